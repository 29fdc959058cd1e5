#pragma once
// Code page 437: the byte set of every file and console text Korvanel handles.
// Only the terminal driver and the companion tools translate it to or from UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// A control byte, 0x00-0x1F or DEL: a terminal or a board takes it for a command, so no text
// that reaches a caller or a record of three lines may hold one as it is.
constexpr bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }
// The same for a character typed in UTF-8, the C1 controls 0x80-0x9F with them.
constexpr bool IsControlCharacter(char32_t codePoint) {
  return codePoint < 0x80 ? IsControlByte(static_cast<unsigned char>(codePoint)) : codePoint < 0xA0;
}

// The Unicode code point of a code page 437 byte, with the graphic glyphs for
// 0x01-0x1F and 0x7F (smileys, arrows, the house) that a PC screen shows for them.
char32_t Cp437ToUnicode(unsigned char byte);

// The byte for a code point, when code page 437 has one (control glyphs excluded:
// only 0x20-0x7E, 0x80-0xFF and the plain controls map back).
std::optional<unsigned char> UnicodeToCp437(char32_t codePoint);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// The whole text as UTF-8, every byte through Cp437ToUnicode (0x00 becomes a blank).
std::string Cp437ToUtf8(std::string_view bytes);

// Decodes the next UTF-8 character at text[pos], advancing pos; nullopt on a malformed sequence.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& pos);

}  // namespace kv

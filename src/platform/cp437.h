#pragma once
// Code page 437: the byte set of every file and console text Korvanel handles.
// Only the terminal driver and the companion tools translate it to or from UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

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

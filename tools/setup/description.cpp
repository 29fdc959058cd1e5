#include "description.h"

#include <cstdio>

#include "doordb/door_record.h"
#include "platform/cp437.h"
#include "quoted.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

std::string CodePointName(char32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

}  // namespace

std::string DescriptionField(std::string_view utf8, DeletedMarker marker) {
  const std::string subject = "description " + Quoted(utf8);
  std::string stored;
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const std::optional<char32_t> codePoint = NextUtf8(utf8, pos);
    ++characters;
    if (!codePoint) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(utf8[start]));
      Refuse(subject + ": byte " + byte + " at character " + std::to_string(characters) +
             " is not UTF-8");
    }
    // Control bytes would reach the callers' terminals raw from the menu file.
    if (*codePoint < 0x20 || *codePoint == 0x7F || (*codePoint >= 0x80 && *codePoint < 0xA0)) {
      Refuse(subject + ": character " + std::to_string(characters) + " is a control character (" +
             CodePointName(*codePoint) + ")");
    }
    const std::optional<unsigned char> byte = UnicodeToCp437(*codePoint);
    if (!byte) {
      Refuse(subject + ": " + Quoted(utf8.substr(start, pos - start)) + " (" + CodePointName(*codePoint) +
             ") has no code page 437 byte");
    }
    stored += static_cast<char>(*byte);
  }
  if (characters > kDescriptionBytes) {
    Refuse(subject + " is " + std::to_string(characters) + " characters long; a description holds at most " +
           std::to_string(kDescriptionBytes));
  }
  if (stored.find_first_not_of(' ') == std::string::npos) {
    Refuse(subject + " is " + (stored.empty() ? "empty" : "all blanks") + ": the menu would show the door as a blank row");
  }
  if (marker == DeletedMarker::kRefused && IsDeleted(stored)) {
    Refuse(subject + " starts with DELETED, which marks a deleted door: the menu would not list it");
  }
  stored.resize(kDescriptionBytes, ' ');
  return stored;
}

}  // namespace kv::setup

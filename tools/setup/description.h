#pragma once
// A door's description: typed in UTF-8, stored in code page 437, 25 bytes.

#include <string>
#include <string_view>

namespace kv::setup {

// The 25 stored bytes for a description given in UTF-8, filled on the right with blanks.
// Refuses (naming the culprit) malformed UTF-8, control characters, characters that code
// page 437 has no byte for, more than 25 characters, and a text starting with DELETED,
// which would hide the door from the menu.
std::string DescriptionField(std::string_view utf8);

}  // namespace kv::setup

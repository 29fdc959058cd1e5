#pragma once
// A door's description: typed in UTF-8, stored in code page 437, 25 bytes.

#include <string>
#include <string_view>

namespace kv::setup {

enum class DeletedMarker { kRefused, kKept };

// The 25 stored bytes for a description given in UTF-8, filled on the right with blanks.
// Refuses (naming the culprit) malformed UTF-8, control characters, characters that code
// page 437 has no byte for, more than 25 characters, an empty or blank text, which would
// make a blank row in the menu, and a text starting with DELETED, which would hide the
// door from the menu (unless kKept: the description of a door that is deleted).
std::string DescriptionField(std::string_view utf8, DeletedMarker marker = DeletedMarker::kRefused);

}  // namespace kv::setup

#include "board_door_list.h"

#include <algorithm>
#include <array>
#include <set>

#include <nlohmann/json.hpp>

#include "ini_reader.h"
#include "platform/ascii_case.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// ordered: the doors come in the order the board lists them.
using Json = nlohmann::ordered_json;

struct BoardForm {
  DoorListBoard board;
  std::string_view name;
  std::string_view file;
};

constexpr std::array<BoardForm, 4> kForms = {{
    {DoorListBoard::kSynchronet, "synchronet", "ctrl/xtrn.ini"},
    {DoorListBoard::kVision3, "vision3", "configs/doors.json"},
    {DoorListBoard::kWwiv, "wwiv", "data/chains.json"},
    {DoorListBoard::kEnigma, "enigma", "the menu file, as hjson-cli -j writes it"},
}};

const BoardForm& FormOf(DoorListBoard board) {
  return *std::find_if(kForms.begin(), kForms.end(), [&](const BoardForm& form) { return form.board == board; });
}

// Synchronet: an online program is a section [prog:SECTION:CODE]; its code is unique on
// the board and its name= is what the board lists.
std::vector<BoardDoor> SynchronetDoors(const std::string& text, const std::string& fileName) {
  std::vector<BoardDoor> doors;
  for (const IniSection& section : ReadIniSections(text, fileName)) {
    if (AsciiLower(section.name.substr(0, 5)) != "prog:") continue;
    const std::size_t colon = section.name.find(':', 5);
    const auto refuse = [&](const std::string& what) {
      Refuse(fileName + ": line " + std::to_string(section.line) + ": [" + section.name + "]: " + what);
    };
    if (colon == std::string::npos || colon + 1 == section.name.size()) {
      refuse("expected [prog:SECTION:CODE]");
    }
    BoardDoor door;
    door.section = section.name.substr(5, colon - 5);
    door.key = AsciiUpper(section.name.substr(colon + 1));
    const std::string* name = section.Value("name");
    if (!name || name->empty()) refuse("no name= line");
    door.name = *name;
    doors.push_back(std::move(door));
  }
  return doors;
}

// nlohmann's message without its "[json.exception.…] " prefix: "parse error at line 3,
// column 5: syntax error while parsing object - …".
std::string WithoutPrefix(const std::string& what) {
  const std::size_t close = what.find("] ");
  return close == std::string::npos ? what : what.substr(close + 2);
}

Json ParsedJson(const std::string& text, const std::string& fileName, DoorListBoard board) {
  try {
    return Json::parse(text, /*cb=*/nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& error) {
    std::string message = fileName + ": not JSON: " + WithoutPrefix(error.what());
    if (board == DoorListBoard::kEnigma) {
      message += " (ENiGMA's menu files are HJSON: give the JSON that \"hjson-cli -j " + fileName + "\" writes)";
    }
    Refuse(message);
  }
}

// A text member of an entry, or nothing when it is missing or empty; refused when it is of
// another type.
std::optional<std::string> TextMember(const Json& entry, const char* member, const std::string& where) {
  const auto found = entry.find(member);
  if (found == entry.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) Refuse(where + ": \"" + member + "\" is not a text");
  std::string text = found->get<std::string>();
  if (text.empty()) return std::nullopt;
  return text;
}

std::string RequiredText(const Json& entry, const char* member, const std::string& where) {
  std::optional<std::string> text = TextMember(entry, member, where);
  if (!text) Refuse(where + ": no \"" + member + "\" (expected a text)");
  return *text;
}

const Json& ListMember(const Json& json, const char* member, const std::string& fileName) {
  const auto found = json.find(member);
  if (found == json.end() || !found->is_array()) {
    Refuse(fileName + ": expected an object with a list \"" + member + "\"");
  }
  return *found;
}

// ViSiON/3: a list of door objects. Its DOOR:CODE menu commands name a door by "code",
// upper-cased; a configuration from before codes names it by "name" alone.
std::vector<BoardDoor> Vision3Doors(const std::string& text, const std::string& fileName) {
  const Json json = ParsedJson(text, fileName, DoorListBoard::kVision3);
  if (!json.is_array()) Refuse(fileName + ": expected a list of doors ([ { \"code\": …, \"name\": … }, … ])");
  std::vector<BoardDoor> doors;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const std::string where = fileName + ": door " + std::to_string(i + 1) + " of the list";
    if (!json[i].is_object()) Refuse(where + ": expected an object");
    BoardDoor door;
    door.name = RequiredText(json[i], "name", where);
    door.key = AsciiUpper(TextMember(json[i], "code", where).value_or(door.name));
    doors.push_back(std::move(door));
  }
  return doors;
}

// WWIV: {"chains": [ {"filename": …, "description": …, "usage": …}, … ]}. A chain is
// started by its command line, which stays when the sysop renames it.
std::vector<BoardDoor> WwivDoors(const std::string& text, const std::string& fileName) {
  const Json json = ParsedJson(text, fileName, DoorListBoard::kWwiv);
  if (!json.is_object()) Refuse(fileName + ": expected an object with a list \"chains\"");
  const Json& chains = ListMember(json, "chains", fileName);
  std::vector<BoardDoor> doors;
  for (std::size_t i = 0; i < chains.size(); ++i) {
    const std::string where = fileName + ": chain " + std::to_string(i + 1) + " of \"chains\"";
    if (!chains[i].is_object()) Refuse(where + ": expected an object");
    BoardDoor door;
    door.key = RequiredText(chains[i], "filename", where);
    door.name = RequiredText(chains[i], "description", where);
    if (const auto usage = chains[i].find("usage"); usage != chains[i].end() && !usage->is_null()) {
      if (!usage->is_number_unsigned()) Refuse(where + ": \"usage\" is not a whole number from 0");
      door.usage = usage->get<std::uint64_t>();
    }
    doors.push_back(std::move(door));
  }
  return doors;
}

// ENiGMA½: the menus whose module is abracadabra are its local doors; the menu's name is
// what other menus call it by, its desc what the board shows (config.name, the key its node
// count is kept under, when there is no desc).
std::vector<BoardDoor> EnigmaDoors(const std::string& text, const std::string& fileName) {
  const Json json = ParsedJson(text, fileName, DoorListBoard::kEnigma);
  const auto menus = json.is_object() ? json.find("menus") : json.end();
  if (menus == json.end() || !menus->is_object()) Refuse(fileName + ": expected an object with an object \"menus\"");
  std::vector<BoardDoor> doors;
  for (const auto& [menu, entry] : menus->items()) {
    if (!entry.is_object()) continue;
    const auto module = entry.find("module");
    if (module == entry.end() || !module->is_string() || *module != "abracadabra") continue;
    const std::string where = fileName + ": menu " + Quoted(menu);
    const auto config = entry.find("config");
    if (config == entry.end() || !config->is_object()) Refuse(where + ": no \"config\" object (expected name, cmd, …)");
    BoardDoor door;
    door.key = menu;
    std::optional<std::string> desc = TextMember(entry, "desc", where);
    door.name = desc ? *desc : RequiredText(*config, "name", where + ": config");
    doors.push_back(std::move(door));
  }
  return doors;
}

}  // namespace

std::optional<DoorListBoard> DoorListBoardNamed(std::string_view name) {
  const std::string lower = AsciiLower(std::string(name));
  for (const BoardForm& form : kForms) {
    if (form.name == lower) return form.board;
  }
  return std::nullopt;
}

std::string_view DoorListBoardName(DoorListBoard board) { return FormOf(board).name; }

std::string_view DoorListFileName(DoorListBoard board) { return FormOf(board).file; }

std::string DoorListBoardNames() {
  std::string names;
  for (std::size_t i = 0; i < kForms.size(); ++i) {
    if (i > 0) names += i + 1 == kForms.size() ? " or " : ", ";
    names += kForms[i].name;
  }
  return names;
}

std::vector<BoardDoor> ReadBoardDoors(DoorListBoard board, const std::string& text, const std::string& fileName) {
  std::vector<BoardDoor> doors;
  switch (board) {
    case DoorListBoard::kSynchronet: doors = SynchronetDoors(text, fileName); break;
    case DoorListBoard::kVision3: doors = Vision3Doors(text, fileName); break;
    case DoorListBoard::kWwiv: doors = WwivDoors(text, fileName); break;
    case DoorListBoard::kEnigma: doors = EnigmaDoors(text, fileName); break;
  }
  std::set<std::string> keys;
  for (const BoardDoor& door : doors) {
    // The key stands in one line of the mapping file, between tabs.
    if (door.key.find_first_of("\t\r\n") != std::string::npos) {
      Refuse(fileName + ": door " + Quoted(door.name) + ": its key " + Quoted(door.key) + " holds a tab or line end");
    }
    if (!keys.insert(door.key).second) {
      Refuse(fileName + ": the key " + Quoted(door.key) + " names two doors (" + Quoted(door.name) + " is the second)");
    }
  }
  return doors;
}

}  // namespace kv::setup

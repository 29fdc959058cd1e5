#include "platform/dos_path.h"

#include "platform/ascii_case.h"

namespace kv {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

void Append(std::string& directory, std::string_view name) {
  if (!directory.empty() && directory.back() != '/') directory += '/';
  directory += name;
}

std::string Join(const std::string& directory, std::string_view name) {
  std::string joined = directory;
  Append(joined, name);
  return joined;
}

// The components of a DOS path and whether it starts at the root.
struct Parsed {
  bool rooted = false;
  std::vector<std::string_view> components;
};

Parsed Parse(std::string_view dosPath) {
  const std::string_view rest = WithoutDrive(dosPath);
  Parsed parsed;
  parsed.rooted = !rest.empty() && IsSeparator(rest[0]);
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (end > start) parsed.components.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  // DOS and Windows drop the blanks and dots that end a path (not a "." or ".." of its own),
  // so "DOORS.MNU " is the board's DOORS.MNU there; so it is here.
  if (!parsed.components.empty() && !IsSeparator(rest.back())) {
    std::string_view& last = parsed.components.back();
    if (last.find_first_not_of('.') != std::string_view::npos) {
      const std::size_t kept = last.find_last_not_of(". ");
      if (kept == std::string_view::npos) {
        parsed.components.pop_back();
      } else {
        last = last.substr(0, kept + 1);
      }
    }
  }
  return parsed;
}

}  // namespace

std::string MapDosPath(Disk& disk, std::string_view dosPath) { return PathMapper(disk).Map(dosPath); }

std::string PathMapper::AsWritten(std::string_view dosPath) {
  const Parsed parsed = Parse(dosPath);
  std::string path = parsed.rooted ? std::string(1, '/') : std::string();
  for (std::string_view component : parsed.components) Append(path, component);
  return path;
}

bool PathMapper::Find(const std::string& directory, const std::string& component, std::string* name) {
  *name = component;
  if (component == "." || component == "..") return true;
  auto listing = listings_.find(directory);
  if (listing == listings_.end()) {
    // The exact name first: a directory is listed only when that fails.
    FileInfo info;
    if (disk_.InfoOfPath(Join(directory, component), &info) == DiskError::kNone) return true;
    Listing read;
    read.readable = disk_.ListDirectory(directory.empty() ? "." : directory, &read.names) == DiskError::kNone;
    listing = listings_.emplace(directory, std::move(read)).first;
  }
  if (!listing->second.readable) return true;  // cannot tell: the name as written
  const std::string* first = nullptr;
  for (const std::string& candidate : listing->second.names) {
    if (candidate == component) return true;
    if (EqualIgnoringAsciiCase(candidate, component) && (first == nullptr || candidate < *first)) first = &candidate;
  }
  if (first == nullptr) return false;
  *name = *first;
  return true;
}

std::string PathMapper::Map(std::string_view dosPath) {
  const Parsed parsed = Parse(dosPath);
  const std::size_t count = parsed.components.size();
  // written[k]: the first k components as written, in host form.
  std::vector<std::string> written(count + 1);
  if (parsed.rooted) written[0] = std::string(1, '/');  // not a ternary of literals: GCC 12 warns of overlap
  for (std::size_t k = 1; k <= count; ++k) {
    written[k] = written[k - 1];
    Append(written[k], parsed.components[k - 1]);
  }
  if (count == 0) return written[0];
  // A path mapped before: the database, say, which a run opens twice.
  if (auto known = directories_.find(written[count]); known != directories_.end()) return known->second;

  // Start from the deepest directory already found this run.
  std::size_t start = 0;
  std::string mapped = written[0];
  for (std::size_t k = count - 1; k > 0; --k) {
    auto found = directories_.find(written[k]);
    if (found != directories_.end()) {
      start = k;
      mapped = found->second;
      break;
    }
  }
  if (start + 1 < count) {
    // A path that exists as written is spelled as on disk, every directory on the way too.
    FileInfo info;
    if (disk_.InfoOfPath(written[count], &info) == DiskError::kNone) {
      for (std::size_t k = start + 1; k <= count; ++k) directories_.emplace(written[k], written[k]);
      return written[count];
    }
  }
  std::string name;
  for (std::size_t k = start; k < count; ++k) {
    const std::string component(parsed.components[k]);
    if (!Find(mapped, component, &name)) {
      // Not there: this component and the rest keep their spelling.
      for (std::size_t rest = k; rest < count; ++rest) Append(mapped, parsed.components[rest]);
      break;
    }
    Append(mapped, name);
    if (k + 1 < count) directories_.emplace(written[k + 1], mapped);
  }
  directories_.emplace(written[count], mapped);
  return mapped;
}

std::string ParentOf(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

std::string NameOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

}  // namespace kv

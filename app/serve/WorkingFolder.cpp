// Path checks against the canonical working folder: the path is resolved through
// every symbolic link that exists, and what it comes to must lie under the root.
#include "app/serve/WorkingFolder.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

// Turns the paths a caller names into canonical absolute ones and refuses those that end up
// outside one root. Open sets that root and has to succeed first, since Inside reads its last
// character. Resolve and Contains test how the path is written, then hand it to Check, which
// follows the links and asks Inside; List sends the folder and then its entries through Resolve.
// Check gives only a reason, and its callers put the quoted path in front.
bool WorkingFolder::Open(const std::string& folder, std::string& error) {
  std::error_code ec;
  fs::path canonical = fs::canonical(folder.empty() ? "." : folder, ec);
  if (ec || !fs::is_directory(canonical, ec)) {
    error = "the working folder " + folder + " is not a folder that exists";
    return false;
  }
  root = canonical.string();
  return true;
}

bool WorkingFolder::Inside(const std::string& canonical) const {
  if (canonical == root) return true;
  // The closing slash keeps siblings out: with root /srv/work, /srv/work2/a does not begin with
  // /srv/work/. A root of / already ends in one.
  std::string prefix = root.back() == '/' ? root : root + "/";
  return canonical.compare(0, prefix.size(), prefix) == 0;
}

bool WorkingFolder::Resolve(const std::string& relative, std::string& resolved, std::string& error) const {
  fs::path p(relative);
  auto refuse = [&](const std::string& why) {
    error = "\"" + relative + "\" " + why;
    return false;
  };
  if (relative.find('\0') != std::string::npos) return refuse("holds a zero byte");
  // Joining drops root when the right side is absolute, so this test has to come before the join
  // below.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
    return refuse("is an absolute path; paths are relative to the working folder");
  // Refused wherever it stands, even in a/../b, which would stay inside.
  for (const fs::path& part : p)
    if (part == "..") return refuse("leaves the working folder");
  std::string why;
  return Check(fs::path(root) / p, resolved, why) || refuse(why);
}

bool WorkingFolder::Contains(const std::string& absolute, std::string& resolved, std::string& error) const {
  std::string why;
  if (absolute.find('\0') != std::string::npos) why = "holds a zero byte";
  else if (!fs::path(absolute).is_absolute()) why = "is not an absolute path";
  else if (Check(absolute, resolved, why)) return true;
  error = "\"" + absolute + "\" " + why;
  return false;
}

bool WorkingFolder::Check(const fs::path& path, std::string& resolved, std::string& why) const {
  std::error_code ec;
  // Resolves the part that exists and appends the rest normalized, so a file yet to be created can
  // pass.
  fs::path full = fs::weakly_canonical(path, ec);
  if (ec) {
    why = "cannot be resolved: " + ec.message();
    return false;
  }
  if (!Inside(full.string())) {
    why = "leads out of the working folder through a symbolic link";
    return false;
  }
  // What is left unresolved does not exist; a link among it points nowhere yet,
  // and writing through it could land anywhere.
  for (fs::path q = full; q.string().size() > root.size(); q = q.parent_path())
    if (fs::is_symlink(fs::symlink_status(q, ec))) {
      why = "is a symbolic link to nowhere";
      return false;
    }
  resolved = full.string();
  return true;
}

bool WorkingFolder::List(const std::string& relative, std::vector<Entry>& entries, std::string& error) const {
  std::string folder;
  if (!Resolve(relative.empty() ? "." : relative, folder, error)) return false;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = "\"" + relative + "\" is not a folder";
    return false;
  }
  // Cleared only now, so a refused folder leaves the caller's list as it was.
  entries.clear();
  // A failed increment sets ec and ends the loop; the test after the loop tells that from the
  // folder's end.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string(), target, why;
    if (!Resolve((fs::path(relative) / name).string(), target, why)) continue;
    // Kept apart from ec, so an entry that cannot be examined does not end the listing.
    std::error_code entryError;
    Entry e;
    e.name = name;
    e.folder = fs::is_directory(target, entryError);
    if (!e.folder) e.size = fs::file_size(target, entryError);
    entries.push_back(e);
  }
  if (ec) {
    error = "cannot list \"" + relative + "\": " + ec.message();
    return false;
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.folder != b.folder ? a.folder : a.name < b.name;
  });
  return true;
}

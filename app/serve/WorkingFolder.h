// The working folder of the browser host: the one folder its files may be read
// from and written to. Every path the page names is relative to it, and one that
// would leave it (an absolute path, "..", a symbolic link pointing out) is refused.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class WorkingFolder {
 public:
  // root must exist; it is kept as its canonical path.
  bool Open(const std::string& root, std::string& error);
  const std::string& Root() const { return root; }

  // The absolute path of relative inside the folder, in resolved; false with
  // error saying why when it would leave the folder. The file need not exist.
  bool Resolve(const std::string& relative, std::string& resolved, std::string& error) const;
  // The same for an absolute path, as a file dialog returns it; error names it.
  bool Contains(const std::string& absolute, std::string& resolved, std::string& error) const;

  struct Entry {
    std::string name;
    bool folder = false;
    std::uintmax_t size = 0;
  };
  // The entries of a folder inside, folders first, each group by name; symbolic
  // links that point out of the folder, or nowhere, are left out.
  bool List(const std::string& relative, std::vector<Entry>& entries, std::string& error) const;

 private:
  bool Inside(const std::string& canonical) const;
  // path, made canonical through every link that exists, inside the folder; why
  // (after the path's name) when it is not.
  bool Check(const std::filesystem::path& path, std::string& resolved, std::string& why) const;
  std::string root;
};

// A test program's own directory under the system's temporary directory: made on first use
// with a unique name and removed, with everything in it, when the program ends. Test programs
// running at once (ctest -j, a normal and a sanitizer build) never share a path.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testtemp {

inline const std::filesystem::path& programDir() {
  struct Dir {
    std::filesystem::path path;
    pid_t owner = ::getpid();
    Dir() {
      std::error_code ec;
      std::filesystem::path base = std::filesystem::temp_directory_path(ec);
      if (ec) base = "/tmp";
      std::string tmpl = (base / "tzvm-test-XXXXXX").string();
      if (!::mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
      }
      path = tmpl;
    }
    ~Dir() {
      // A forked child that exits normally must not take the parent's files with it.
      if (::getpid() != owner) return;
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static Dir dir;
  return dir.path;
}

// A path named `name` inside the program's directory (not made; the caller makes it).
inline std::filesystem::path path(const std::string& name) { return programDir() / name; }

}  // namespace testtemp

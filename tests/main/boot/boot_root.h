// A minimal console root for start-up: the modules' directory on the disc with the system,
// wave and menu resource files, and on the host the name file and the game files start-up
// reads by number (string pages, menu-shape files). Shared by the unit and end-to-end tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/datapack/file_tables.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/string_page.h"

namespace boottest {

constexpr std::uint32_t kStringStamp = 0x1202ED44u;

struct RootOptions {
  bool strings = true;                     // string files 4 and 5
  std::uint32_t stringDate = kStringStamp;
  bool systemFile = true;                  // cdrom0:\MODULES\SYSTEM.RMP
};

inline void writeBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::vector<std::uint8_t> emptyResourceFile(const char* name) {
  datapack::ResourceImage r;
  r.dir(datapack::resName(name)).end();
  return r.bytes();
}

inline std::vector<std::uint8_t> stringFile(std::uint32_t date) {
  std::string source = ".date " + std::to_string(date) + "\n0: boot\n";
  std::vector<std::uint8_t> file;
  std::string error;
  datapack::buildStringPage(source, &file, &error);
  return file;
}

// Writes the root below dir and returns it.
inline std::string makeRoot(const std::filesystem::path& dir, RootOptions o = {}) {
  namespace fs = std::filesystem;
  fs::remove_all(dir);
  fs::path modules = dir / "cdrom0" / "MODULES";
  if (o.systemFile) writeBytes(modules / "SYSTEM.RMP", emptyResourceFile("syst"));
  writeBytes(modules / "WAVE.RMP", emptyResourceFile("wave"));
  writeBytes(modules / "MENU.RMP", emptyResourceFile("menu"));
  fs::path host = dir / "host0";
  std::map<int, std::string> paths;
  auto game = [&](int number, const std::vector<std::uint8_t>& bytes) {
    std::string path = "/image/tzvm/data/" + std::to_string(number) + ".dat";
    writeBytes(host / path.substr(1), bytes);
    paths[number] = path;
  };
  if (o.strings) {
    game(4, stringFile(o.stringDate));
    game(5, stringFile(o.stringDate));
  }
  game(0, emptyResourceFile("zero"));  // the name file must describe number 0
  for (int n : {1, 13, 78, 80, 81, 82, 83}) game(n, emptyResourceFile("shap"));
  std::vector<std::string> list(static_cast<std::size_t>(paths.rbegin()->first + 1));
  for (auto& [number, path] : paths) list[static_cast<std::size_t>(number)] = path;
  writeBytes(host / "image/tzvm/config/data/psfiles.dat", datapack::nameFile(list));
  return dir.string();
}

}  // namespace boottest

// mkdata ROOT: writes the sample installation below the console root ROOT (the devices'
// directories, and settings.txt with the developer settings that go with it).
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/mkdata/sample.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || argv[1][0] == '\0') {
    std::fprintf(argc == 2 ? stdout : stderr,
                 "usage: mkdata ROOT\n"
                 "Writes the sample installation below the console root ROOT and the\n"
                 "developer settings that go with it to ROOT/%s.\n",
                 mkdata::kSettingsFile);
    return argc == 2 && argv[1][0] != '\0' ? 0 : 2;
  }
  std::string error;
  if (!mkdata::writeInstallation(argv[1], {}, &error)) {
    std::fprintf(stderr, "mkdata: %s\n", error.c_str());
    return 1;
  }
  std::printf("mkdata: sample installation written to %s\n", argv[1]);
  return 0;
}

// mkdata [--fresh-install] ROOT: writes the sample installation below the console root ROOT
// (the devices' directories, and settings.txt with the developer settings that go with it).
// With --fresh-install the hard disk holds no game partition yet: the installer makes it; with
// --playing-friends the sample account's friends are online (the friend sweep at log-in).
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/mkdata/sample.h"

int main(int argc, char** argv) {
  mkdata::Options o;
  o.openingMovie = true;
  int first = 1;
  for (; first < argc - 1; ++first) {
    if (std::strcmp(argv[first], "--fresh-install") == 0) o.gamePartitions = false;
    else if (std::strcmp(argv[first], "--playing-friends") == 0) o.playingFriends = true;
    else if (std::strcmp(argv[first], "--message-kinds") == 0) o.messageKinds = true;
    else break;
  }
  const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
  if (help || argc != first + 1 || argv[first][0] == '\0' || argv[first][0] == '-') {
    std::fprintf(help ? stdout : stderr,
                 "usage: mkdata [--fresh-install] [--playing-friends] ROOT\n"
                 "Writes the sample installation below the console root ROOT and the\n"
                 "developer settings that go with it to ROOT/%s. With --fresh-install the\n"
                 "hard disk has no game partition: the installer (--boot installer) makes it.\n"
                 "With --playing-friends the sample account's 45 friends are online: the\n"
                 "zone log-in asks the search server for their characters.\n",
                 mkdata::kSettingsFile);
    return help ? 0 : 2;
  }
  std::string error;
  if (!mkdata::writeInstallation(argv[first], o, &error)) {
    std::fprintf(stderr, "mkdata: %s\n", error.c_str());
    return 1;
  }
  std::printf("mkdata: sample installation written to %s%s\n", argv[first],
              o.gamePartitions ? "" : " (no game partition: a fresh install)");
  return 0;
}

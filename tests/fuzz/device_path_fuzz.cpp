// Device paths: every call that takes a path normalises it and must keep it inside its
// device. The input is a run of requests separated by zero bytes, each an operation byte
// and a path: open and read, list a directory, status, change directory. Files outside the
// devices (beside them in the console root, and above the root) carry a marker and a size no
// device file has; reading, listing or seeing one is an escape.
#include <cstring>
#include <string>

#include "console/io/io.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr char kMarker[] = "OUTSIDE-THE-DEVICES";
constexpr std::size_t kOutsideSize = 777;

void layOut() {
  std::string outside(kOutsideSize, '.');
  std::memcpy(outside.data(), kMarker, sizeof kMarker - 1);
  fuzz::freshConsoleRoot();
  fuzz::writeFile("../outside.bin", outside);
  fuzz::writeFile("outside.bin", outside);
  fuzz::writeFile("cdrom0/DATA/FILE.DAT", "disc file");
  fuzz::writeFile("cdrom0/SYSTEM.CNF", "BOOT2 = cdrom0:\\MAIN.ELF;1\n");
  fuzz::writeFile("host0/dir/a.txt", "host file");
  fuzz::writeFile("mc0/slot/data", "card file");
}

bool isOutsideName(const char* name) {
  for (const char* n : {"outside.bin", "root", "cdrom0", "host0", "mc0", "hdd0"})
    if (std::strcmp(name, n) == 0) return true;
  return false;
}

void request(u8 op, const std::string& path) {
  switch (op % 4) {
    case 0: {
      const int fd = sceOpen(path.c_str(), SCE_RDONLY);
      if (fd < 0) return;
      char buf[64] = {};
      const int n = sceRead(fd, buf, sizeof buf);
      if (n >= static_cast<int>(sizeof kMarker - 1) && std::memcmp(buf, kMarker, sizeof kMarker - 1) == 0)
        fuzz::fail("[%s] opened a file outside the devices", path.c_str());
      if (sceClose(fd) != 0) fuzz::fail("a descriptor of [%s] did not close", path.c_str());
      return;
    }
    case 1: {
      const int fd = sceDopen(path.c_str());
      if (fd < 0) return;
      IoDirent e;
      for (int i = 0; i < 256 && sceDread(fd, &e) > 0; ++i) {
        if (isOutsideName(e.name)) fuzz::fail("listing [%s] showed [%s], outside the devices", path.c_str(), e.name);
      }
      if (sceDclose(fd) != 0) fuzz::fail("a listing of [%s] did not close", path.c_str());
      return;
    }
    case 2: {
      IoStat st;
      if (sceGetstat(path.c_str(), &st) == 0 && st.size == kOutsideSize && !(st.mode & SCE_STM_FDIR))
        fuzz::fail("[%s] has the status of a file outside the devices", path.c_str());
      return;
    }
    default:
      sceChdir(path.c_str());
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool laid = (layOut(), true);  // nothing here writes: once is enough
  (void)laid;
  console::io::reset();
  console::io::setRoot(fuzz::consoleRoot());
  for (std::span<const u8> piece : fuzz::split({data, size}, 0)) {
    if (piece.empty()) continue;
    request(piece[0], std::string(piece.begin() + 1, piece.end()));
  }
  console::io::reset();
  return 0;
}

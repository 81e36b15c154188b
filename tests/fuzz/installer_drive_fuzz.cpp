// The installer's drive check over a scripted hard disk: the input is the drive's sector
// count (four bytes), its formatted flag (a byte; 2 and above: no drive), then partitions
// {name length (one byte, 1-32), name (mapped to legal characters), piece count (one byte,
// 1-64), sizes (four bytes each)}. The check's answer must be the drive's own: no drive,
// not formatted, or whether what every partition but the game's takes, as an unsigned
// difference from the drive's sectors (as its int answer, at most INT_MAX), leaves 8 GiB.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <string>

#include "console/io/io.h"
#include "main/boot/installer/installer.h"
#include "main/platform/sys/sys.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr const char* kGame = "PP.QRUU-58024.0001.TZVM";
const char kLegal[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-_";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u32 sectors = in.u32le();
  const u8 formatted = in.byte();
  fuzz::freshConsoleRoot();
  std::map<std::string, u64> parts;  // name -> sectors
  while (!in.empty() && parts.size() < 40) {
    const std::size_t len = 1 + in.byte() % 32;
    std::string name;
    for (u8 b : in.bytes(len)) name += kLegal[b % (sizeof kLegal - 1)];
    if (name.size() < len) break;  // the input ended inside the name
    // Not a partition's name, or the drive's own file beside the partitions.
    if (name == "." || name == ".." || name == "drive.inf" || parts.count(name)) continue;
    if (in.byte() & 1) name = kGame;  // now and then the game's own
    const int pieces = 1 + in.byte() % 64;
    std::string inf = "type=PFS\n";
    u64 total = 0;
    for (int i = 0; i < pieces; ++i) {
      const u32 s = in.u32le() | 1;  // a piece has sectors
      total += s;
      inf += "piece=" + std::to_string(s) + "\n";
    }
    inf += "formatted=1\nzone=8192\nsalt=00\nfull=\nread=\n";
    if (parts.count(name)) continue;
    parts[name] = total;
    fuzz::writeFile("hdd0/" + name + "/partition.inf", inf);
  }
  if (formatted >= 2) {
    std::filesystem::remove_all(fuzz::consoleRoot() + "/hdd0");
  } else {
    fuzz::writeFile("hdd0/drive.inf", "sectors=" + std::to_string(sectors ? sectors : 1) +
                                          "\nformatted=" + std::to_string(formatted) + "\n");
  }
  NU_INSTMSG got = NU_INSTMSG_END;
  fuzz::runOnEe([&] {
    kvFileResetAll();
    NuInstaller* e = new NuInstaller(NU_SRCMEDIA_DVD, "pfs1:", "", "image/tzvm", kGame, "");
    got = e->checkHdd();
    delete e;
    kvFileResetAll();
  });
  NU_INSTMSG want;
  if (formatted >= 2) {
    want = NU_INSTMSG_NOHDD;
  } else if (formatted == 0) {
    want = NU_INSTMSG_NOTFORMATTED;
  } else {
    u32 used = 0;
    for (auto& [name, s] : parts)
      if (name != kGame) used += static_cast<u32>(s);
    // The drive answers its sector count as a devctl's int: at most INT_MAX.
    const u32 total = std::min<u32>(sectors ? sectors : 1, INT_MAX);
    want = total - used < kNuRequiredSectors ? NU_INSTMSG_NOTENOUGHSPACE : NU_INSTMSG_NONE;
  }
  if (got != want) fuzz::fail("the check answered %d, the drive %d", got, want);
  return 0;
}

// The install registry (pfs2:/pub/all/install.inf on the platform partition). The input is
// the contents number (two bytes), the length of the partition name to register (one byte),
// the name, then the registry file as it lies on the disk. Registering reads the file, removes
// the contents' old record and appends the new one; when it reports success, the file must
// hold the new record where the contents' index entry points.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/io/io.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/sys.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr const char* kPartition = "hdd0:PLATFORM";

// The partition (no password: any opens it) with its pub/all directory, made once.
std::string registryHostPath() {
  static const std::string path = [] {
    fuzz::freshConsoleRoot();
    const int fd = sceOpen("hdd0:PLATFORM,,,128M,PFS", SCE_RDWR | SCE_CREAT);
    if (fd < 0) fuzz::fail("cannot make the platform partition (%d)", fd);
    sceClose(fd);
    if (sceFormat("pfs:", "hdd0:PLATFORM,x", nullptr, 0) != 0) fuzz::fail("cannot format the platform partition");
    const std::string dir = fuzz::consoleRoot() + "/hdd0/PLATFORM/pfs/pub/all";
    std::filesystem::create_directories(dir);
    return dir + "/install.inf";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int contents = in.u16le() % 1100;  // a few past the index's 1024 entries too
  const std::string name = in.text(in.bytes(in.byte()));
  const std::span<const u8> file = in.rest();
  const std::string host = registryHostPath();
  console::io::reset();
  console::io::setRoot(fuzz::consoleRoot());
  {
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  int ok = 0;
  fuzz::runOnEe(
      [&] {
        kvFileResetAll();
        kvOblPlatformReset();
        kvFileInit2(0);
        kvOblSetPlatformPartition(kPartition, kvOblPackPassword("pw"));
        if (kvMountOblPartition(nullptr) != 1) fuzz::fail("the platform partition did not mount");
        ok = kvRegisterOblContents(contents, "secret1", name.c_str());
        kvUmountOblPartition();
        kvOblPlatformReset();
        kvFileResetAll();
      },
      false);
  console::io::reset();
  if (!ok) return 0;

  std::ifstream back(host, std::ios::binary);
  const std::string f((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
  if (f.size() < kvOblRegistryIndexSize || f.size() % 8) fuzz::fail("the registry was left %zu bytes long", f.size());
  const u32 at = (static_cast<u8>(f[static_cast<std::size_t>(contents) * 2]) |
                  static_cast<u8>(f[static_cast<std::size_t>(contents) * 2 + 1]) << 8) * 8u;
  const std::string want = name.substr(0, name.find('\0'));
  if (at + 8 + want.size() + 1 > f.size() || f.compare(at + 8, want.size() + 1, want.c_str(), want.size() + 1) != 0)
    fuzz::fail("contents %d's index entry does not point at its new record", contents);
  return 0;
}

// The installer's misc packs (DATA\MISC.DAT on the disc): the whole input is the pack. The
// engine installs it record by record into the mounted game partition, as the install thread
// steps it, until the pack ends or a record is refused. Whatever the records say, every file
// written lies inside the partition's destination directory, nothing else on any device
// changes, a refused record writes nothing and the heaps come back whole.
#include <filesystem>
#include <set>
#include <string>

#include "console/cdvd/cdvd.h"
#include "console/io/io.h"
#include "main/boot/installer/installer.h"
#include "main/platform/sys/sys.h"
#include "tests/fuzz/fuzz.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kGame = "PP.QRUU-58024.0001.TZVM";

// Every file below the root, by path.
std::set<std::string> files() {
  std::set<std::string> out;
  for (auto& e : fs::recursive_directory_iterator(fuzz::consoleRoot()))
    if (e.is_regular_file()) out.insert(fs::relative(e.path(), fuzz::consoleRoot()).string());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::freshConsoleRoot();
  fuzz::writeFile("cdrom0/DATA/MISC.DAT", std::span<const u8>(data, size));
  {
    const int fd = sceOpen((std::string("hdd0:") + kGame + ",,,128M,PFS").c_str(), SCE_RDWR | SCE_CREAT);
    if (fd < 0) fuzz::fail("cannot make the partition (%d)", fd);
    sceClose(fd);
    if (sceFormat("pfs:", (std::string("hdd0:") + kGame + ",x").c_str(), nullptr, 0) != 0) fuzz::fail("no format");
  }
  const std::set<std::string> before = files();
  std::set<std::string> written;
  int records = 0;
  NU_INSTMSG last = NU_INSTMSG_NONE;
  fuzz::runOnEe([&] {
    console::cdvd::reset();
    kvFileResetAll();
    NuInstaller* e = new NuInstaller(NU_SRCMEDIA_DVD, "pfs1:", "", "image/tzvm", kGame, "");
    if (sceMount("pfs1:", (std::string("hdd0:") + kGame + ",x").c_str(), 0, nullptr, 0) != 0) fuzz::fail("no mount");
    // The install buffer init takes, without the rest of init.
    e->m_memPtr = QeGetMem(kNuInstallBufferSize + 64, MEM_UPPER, "for installing.");
    if (!e->m_memPtr) fuzz::fail("no install buffer");
    e->m_readBuffer = e->m_bufferA =
        reinterpret_cast<u8*>((reinterpret_cast<std::uintptr_t>(e->m_memPtr) + 63) & ~std::uintptr_t{63});
    e->m_isMounted = 1;
    for (records = 0; records < 64; ++records) {
      last = e->miscFiles();
      if (last != NU_INSTMSG_NONE) break;
    }
    e->uninit();
    delete e;
    kvFileResetAll();
  });
  console::cdvd::reset();
  for (const std::string& f : files())
    if (!before.count(f)) written.insert(f);
  const std::string inside = std::string("hdd0/") + kGame + "/pfs/image/tzvm/";
  for (const std::string& f : written)
    if (f.rfind(inside, 0) != 0) fuzz::fail("a record wrote %s, outside the destination", f.c_str());
  if (static_cast<int>(written.size()) > records) fuzz::fail("more files than records installed");
  switch (last) {
    case NU_INSTMSG_NONE:
    case NU_INSTMSG_MISCDONE:
    case NU_INSTMSG_MISCTOOLARGE:
    case NU_INSTMSG_MISCSIZEWRONG:
    case NU_INSTMSG_MISCFILEOPEN:
    case NU_INSTMSG_MISCFILEWRITE:
      break;
    default: fuzz::fail("a pack ended with %d", last);
  }
  return 0;
}

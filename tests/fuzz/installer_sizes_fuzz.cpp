// The installer's size table and archive image of a data set (DATA\STABLE2.DAT and ROM2.DAT,
// on the host link). The input is the table's length (two bytes, in entries), the table, then
// the image. The engine streams the set into the mounted game partition until it ends; it
// must end (no endless repeat), either with the set done, every file of a non-zero size
// holding its bytes of the image at its number and no other file made, or refused as a
// damaged image without a file past what the image holds.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/cdvd/cdvd.h"
#include "console/io/io.h"
#include "main/boot/installer/installer.h"
#include "main/platform/sys/sys.h"
#include "tests/fuzz/fuzz.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kGame = "PP.QRUU-58024.0001.TZVM";

std::string readHost(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::size_t entries = in.u16le() % 512;
  const std::span<const u8> table = in.bytes(entries * 4);
  const std::span<const u8> image = in.rest();
  fuzz::freshConsoleRoot();
  fuzz::writeFile("host0/src/DATA/STABLE2.DAT", table);
  fuzz::writeFile("host0/src/ROM2.DAT", image);
  {
    const int fd = sceOpen((std::string("hdd0:") + kGame + ",,,128M,PFS").c_str(), SCE_RDWR | SCE_CREAT);
    if (fd < 0) fuzz::fail("cannot make the partition (%d)", fd);
    sceClose(fd);
    if (sceFormat("pfs:", (std::string("hdd0:") + kGame + ",x").c_str(), nullptr, 0) != 0) fuzz::fail("no format");
  }
  NU_INSTMSG end = NU_INSTMSG_WORKING;
  fuzz::runOnEe([&] {
    console::cdvd::reset();
    kvFileResetAll();
    NuInstaller* e = new NuInstaller(NU_SRCMEDIA_HOST, "pfs1:", "src", "image/tzvm", kGame, "");
    if (sceMount("pfs1:", (std::string("hdd0:") + kGame + ",x").c_str(), 0, nullptr, 0) != 0) fuzz::fail("no mount");
    e->m_isMounted = 1;
    e->m_currentVerNum = 1;
    NU_INSTMSG r = e->procInit();
    for (int step = 0; r == NU_INSTMSG_NONE || r == NU_INSTMSG_WORKING || r == NU_INSTMSG_RETRY; ++step) {
      if (step > 4 * static_cast<int>(entries) + 64) fuzz::fail("the set does not end (last %d)", r);
      r = e->proc();
    }
    end = r;
    e->uninit();
    delete e;
    kvFileResetAll();
  });
  console::cdvd::reset();
  const fs::path rom2 = fs::path(fuzz::consoleRoot()) / "hdd0" / kGame / "pfs/image/tzvm/ROM2";
  std::vector<std::int32_t> sizes(table.size() / 4);
  std::int64_t total = 0;
  bool sound = true;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    sizes[i] = le::loadS32(table.data() + i * 4);
    if (sizes[i] < 0) sound = false;
    total += sizes[i] > 0 ? sizes[i] : 0;
  }
  sound = sound && total <= 0x7FFFFFFF && total <= static_cast<std::int64_t>(image.size());
  if (end == NU_INSTMSG_DONE) {
    if (!sound) fuzz::fail("a damaged set was installed");
    std::size_t made = 0, at = 0;
    for (std::size_t n = 0; n < sizes.size(); ++n) {
      const fs::path f = rom2 / std::to_string(n / 128) / (std::to_string(n % 128) + ".DAT");
      if (sizes[n] == 0) {
        if (fs::exists(f)) fuzz::fail("file %zu of size 0 was made", n);
        continue;
      }
      ++made;
      const std::string got = readHost(f);
      if (got.size() != static_cast<std::size_t>(sizes[n]) ||
          got.compare(0, got.size(), reinterpret_cast<const char*>(image.data()) + at, got.size()) != 0)
        fuzz::fail("file %zu does not hold its bytes of the image", n);
      at += got.size();
    }
    std::size_t found = 0;
    if (fs::exists(rom2))
      for (auto& e : fs::recursive_directory_iterator(rom2)) found += e.is_regular_file();
    if (found != made) fuzz::fail("%zu files made for %zu", found, made);
  } else if (end == NU_INSTMSG_CORRUPTIMAGE) {
    if (sound) fuzz::fail("a sound set was refused");
  } else {
    fuzz::fail("the set ended with %d", end);
  }
  return 0;
}

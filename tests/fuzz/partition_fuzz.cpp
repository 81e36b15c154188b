// Hard-disk metadata: a partition's partition.inf, the drive's drive.inf and the partition's
// attribute area, as the disk device reads them (zero bytes separate the three, then the
// password to open with). Every call that reads them runs: drive status and size, the
// partition listing and status, open with the password, the attribute area, a sub-partition,
// mounting read-only with a look at the file system, formatting, and a second partition made
// beside it.
#include <string>

#include "console/io/io.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::span<const u8> meta = in.until(0), drive = in.until(0), attr = in.until(0);
  const std::string password = in.text(in.until(0));
  fuzz::freshConsoleRoot();
  fuzz::writeFile("hdd0/P1/partition.inf", meta);
  if (!drive.empty()) fuzz::writeFile("hdd0/drive.inf", drive);
  if (!attr.empty()) fuzz::writeFile("hdd0/P1/attr.bin", attr);
  fuzz::writeFile("hdd0/P1/pfs/file", "x");
  const std::string spec = "hdd0:P1," + password;

  u8 buf[64];
  sceDevctl("hdd0:", SCE_HDD_STATUS, nullptr, 0, buf, sizeof buf);
  sceDevctl("hdd0:", SCE_HDD_TOTAL_SECTORS, nullptr, 0, buf, sizeof buf);
  if (int d = sceDopen("hdd0:"); d >= 0) {
    IoDirent e;
    for (int i = 0; i < 64 && sceDread(d, &e) > 0; ++i) {
    }
    sceDclose(d);
  }
  IoStat st;
  sceGetstat("hdd0:P1", &st);

  if (int fd = sceOpen(spec.c_str(), SCE_RDWR); fd >= 0) {
    sceRead(fd, buf, sizeof buf);
    sceLseek(fd, 512, SCE_SEEK_SET);
    sceWrite(fd, buf, 16);
    sceIoctl2(fd, SCE_HDD_ADD_SUB, "128M", 5, nullptr, 0);
    if (sceClose(fd) != 0) fuzz::fail("a partition's descriptor did not close");
  }
  if (sceMount("pfs0:", spec.c_str(), SCE_MT_RDONLY, nullptr, 0) == 0) {
    sceDevctl("pfs0:", SCE_PFS_ZONE_SIZE, nullptr, 0, buf, sizeof buf);
    sceDevctl("pfs0:", SCE_PFS_ZONE_FREE, nullptr, 0, buf, sizeof buf);
    if (int d = sceDopen("pfs0:/"); d >= 0) {
      IoDirent e;
      for (int i = 0; i < 64 && sceDread(d, &e) > 0; ++i) {
      }
      sceDclose(d);
    }
    if (sceUmount("pfs0:") != 0) fuzz::fail("a read-only mount with nothing open did not unmount");
  }
  const u32 zone = 8192;
  sceFormat("pfs:", spec.c_str(), &zone, sizeof zone);
  if (int fd = sceOpen("hdd0:P2,,,128M,PFS", SCE_RDWR | SCE_CREAT); fd >= 0) sceClose(fd);
  console::io::reset();
  return 0;
}

// The file manager's tables that turn game file numbers into paths: the number tables
// (FTABLE/VTABLE and the expansion sets' ROMn tables), the disc table (CDTABLE) and the debug
// name files. The first byte picks the mode; then files follow as {slot byte, u16 length,
// bytes}: in number mode slot 0 is FTABLE.DAT, 1 VTABLE.DAT, 2..9 the expansion tables
// FTABLEn.DAT and 10..17 VTABLEn.DAT (n = slot - 8); in disc mode any slot is CDTABLE.DAT;
// in name mode slot k is name file k (listed in the order given). Every number the tables
// describe is then turned into a path, the manager is shut down, and its memory must all
// have come back.
#include <cstring>
#include <string>

#include "console/cdvd/cdvd.h"
#include "main/files/file_manager.h"
#include "main/platform/sys/sys.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr int kMaxNumbers = 1 << 16;

std::string numberFile(u8 slot) {
  slot %= 18;
  if (slot == 0) return "host0/data/FTABLE.DAT";
  if (slot == 1) return "host0/data/VTABLE.DAT";
  const int n = slot < 10 ? slot : slot - 8;
  const char* kind = slot < 10 ? "FTABLE" : "VTABLE";
  return "host0/data/ROM" + std::to_string(n) + "/" + kind + std::to_string(n) + ".DAT";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int mode = in.byte() % 3;
  fuzz::freshConsoleRoot();
  console::cdvd::reset();
  std::string names;
  while (!in.empty()) {
    const u8 slot = in.byte();
    const std::span<const u8> bytes = in.bytes(in.u16le());
    if (mode == 0) {
      fuzz::writeFile(numberFile(slot), bytes);
    } else if (mode == 1) {
      fuzz::writeFile("cdrom0/CDTABLE.DAT", bytes);
    } else {
      const std::string name = "names" + std::to_string(slot % 12) + ".dat";
      fuzz::writeFile("host0/" + name, bytes);
      names += name + " ";
    }
  }
  const VM_FILESYSMODE fs[] = {VM_FILESYSMODE_NUMBER, VM_FILESYSMODE_CDVD, VM_FILESYSMODE_DEBUG};
  const VM_DISKMODE disk[] = {VM_DISKMODE_HOST, VM_DISKMODE_DVD, VM_DISKMODE_HOST};
  const char* root[] = {"/data", "", names.c_str()};

  fuzz::runOnEe([&] {
    kvFileResetAll();
    const int blocks = fuzz::usedBlocks();
    auto* fm = new VmFileManager(fs[mode], disk[mode]);
    if (!fm) fuzz::fail("no memory for the file manager");
    if (fm->fileSystemInit(root[mode], 16) == 1) {
      VmFileImpl* impl = fm->impl();
      const int count = static_cast<int>(impl->fileCount());
      for (int i = -1; i < count + 2 && i < kMaxNumbers; ++i) {
        if (impl->_getFileName(i) != 1) continue;
        if (i < 0 || i >= count) fuzz::fail("number %d outside the %d the tables describe has a path", i, count);
        if (strnlen(impl->tempName(), 256) == 256) fuzz::fail("number %d has an unterminated path", i);
      }
    }
    delete fm;
    kvFileResetAll();
    if (fuzz::usedBlocks() != blocks) fuzz::fail("%d blocks stayed taken after the manager was gone", fuzz::usedBlocks() - blocks);
  });
  console::io::reset();
  console::cdvd::reset();
  return 0;
}

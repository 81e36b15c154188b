// The status-effect list's records (main/windows/status/ob_menu_buff.cpp) as the cache takes
// them in. Input: u32 size of the effect file, u16 effect number, then one 3,072-byte record
// (cut or zero-filled; its last byte is the 0xFF marker). The list asks only for effects with a
// whole record inside the file; the record arrives in a slot of the cache: its title and help
// texts end inside their fields, the icon is made exactly when its byte count fits in the
// record, and closing gives every icon back.
#include <algorithm>
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/files/file_manager.h"
#include "main/render/icon.h"
#include "main/windows/status/ob_menu_buff.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u32 fileSize = in.u32le();
  const u16 no = in.u16le();
  std::vector<u8> record(obbuffdat::kSize, 0);
  const auto body = in.rest();
  std::copy_n(body.begin(), std::min(body.size(), record.size()), record.begin());
  record.back() = 0xFF;

  fuzz::runOnEe([&] {
    fuzz::setUpResources();
    VmFileManager fm(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HDD);
    g_vmFileManager = &fm;
    {
      ObBuffData c;
      c.Init(obbuffdat::kFileOther, obbuffdat::kSize, 2, obbuffdat::kIconSize);
      c.m_records = static_cast<s32>(std::min<u32>(fileSize, 0x7FFFFFFFu) / obbuffdat::kSize);
      const bool inFile = static_cast<long long>(no) * obbuffdat::kSize + obbuffdat::kSize <= fileSize;
      if (c.InFile(no) != inFile) fuzz::fail("effect %u in a file of %u bytes: %d", no, fileSize, c.InFile(no));
      c.Open();
      std::copy(record.begin(), record.end(), c.SlotBuffer(0));
      c.m_pSts[0] = ObComDataBuf::kStsReading;
      c.m_pNo[0] = no;
      c.Exec();
      QeIcon* icon = nullptr;
      const u8* got = static_cast<const u8*>(c.GetData(no, &icon));
      if (!got) fuzz::fail("record not ready after its marker");
      char name[obbuffdat::kNameLen + 1], help[obbuffdat::kHelpLen + 1];
      std::memset(name, 0x55, sizeof name);
      std::memset(help, 0x55, sizeof help);
      ObBuffRecordTexts(got, name, help);
      if (std::memchr(name, 0, sizeof name) == nullptr || std::memchr(help, 0, sizeof help) == nullptr)
        fuzz::fail("a text runs past its field");
      if (std::memcmp(name, got + obbuffdat::kName, std::strlen(name)) != 0) fuzz::fail("the name is not the record's");
      const bool fits = console::le::load32(got + obbuffdat::kIconSize) <=
                        static_cast<u32>(obbuffdat::kSize - obbuffdat::kIconSize - 4);
      if (fits != (icon != nullptr)) fuzz::fail("icon %s", icon ? "made past the record" : "missing");
      c.Free();
      if (QeIcon::total != 0) fuzz::fail("%d icons left after closing", QeIcon::total);
    }
    g_vmFileManager = nullptr;
    QeIcon::head = nullptr;
  });
  return 0;
}

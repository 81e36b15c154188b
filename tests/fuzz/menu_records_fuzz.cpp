// A record of the menus' paged cache (main/menus/ob_com.cpp) arriving in a slot. Input: u16
// record size (5 to 4096), u16 icon offset (0xFFFF: no icon; else taken modulo the size),
// then the record's bytes (cut or zero-filled to the size; its last byte is the 0xFF marker).
// The step takes the record in: exactly the scrambled part is descrambled (the datapack writer
// scrambles it back to the input), the rest of the record and the next slot stay as they were,
// an icon is made exactly when its byte count fits in the record, and a second step changes
// nothing.
#include <algorithm>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/files/file_manager.h"
#include "main/ui/ob_com.h"
#include "main/render/icon.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"
#include "tools/datapack/menu_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int dataSize = std::clamp<int>(in.u16le() % 4097, 5, 4096);
  const u16 ofsWord = in.u16le();
  const int iconOfs = ofsWord == 0xFFFF ? -1 : ofsWord % dataSize;
  std::vector<u8> record(static_cast<std::size_t>(dataSize), 0);
  const auto body = in.rest();
  std::copy_n(body.begin(), std::min(body.size(), record.size()), record.begin());
  record.back() = 0xFF;

  fuzz::runOnEe([&] {
    fuzz::setUpResources();
    // A manager that was never started: no read is accepted, none is ever under way.
    VmFileManager fm(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HDD);
    g_vmFileManager = &fm;
    {
      ObComDataBuf c;
      c.Init(0, dataSize, 2, iconOfs);
      if (c.m_bufferCnt != 2) fuzz::fail("no cache of two %d-byte slots", dataSize);
      c.Open();
      // As the worker leaves it: slot 0 read for record 7, slot 1 free with a pattern.
      std::copy(record.begin(), record.end(), c.SlotBuffer(0));
      c.m_pSts[0] = ObComDataBuf::kStsReading;
      c.m_pNo[0] = 7;
      std::fill_n(c.SlotBuffer(1), dataSize, 0x5A);
      c.Exec();

      QeIcon* icon = nullptr;
      u8* got = static_cast<u8*>(c.GetData(7, &icon));
      if (got != c.SlotBuffer(0)) fuzz::fail("record not ready after its marker");
      std::vector<u8> back(got, got + dataSize);
      const std::size_t scrambled = static_cast<std::size_t>(ObComScrambledLength(dataSize));
      datapack::scrambleMenuBytes(back.data(), scrambled);
      if (back != record) fuzz::fail("descrambled more or less than the scrambled part");
      for (int i = 0; i < dataSize; ++i)
        if (c.SlotBuffer(1)[i] != 0x5A) fuzz::fail("the next slot changed at %d", i);

      const bool fits = iconOfs >= 0 && iconOfs + 4 <= dataSize &&
                        console::le::load32(got + iconOfs) <= static_cast<u32>(dataSize - iconOfs - 4);
      if (fits != (icon != nullptr)) fuzz::fail("icon %s", icon ? "made past the record" : "missing");
      if (icon && icon->icon_no != 7) fuzz::fail("icon numbered %d", icon->icon_no);

      const std::vector<u8> once(got, got + dataSize);
      c.Exec();
      QeIcon* again = nullptr;
      c.GetData(7, &again);
      if (std::vector<u8>(got, got + dataSize) != once || again != icon) fuzz::fail("taken in twice");
      c.Close();
      if (QeIcon::total != 0) fuzz::fail("%d icons left after closing", QeIcon::total);
    }
    g_vmFileManager = nullptr;
    QeIcon::head = nullptr;
  });
  return 0;
}

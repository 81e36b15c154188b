// The item containers' user-file body of any bytes (9,084 bytes, cut or zero-filled), as a
// container reads it when it starts: the nine row counts, the lists and the slot entries. Then
// the container syncs with a zone table of a few items, is sorted and rearranged and written
// back. No list holds more than 81 rows or a row naming a slot outside the table, the slot
// entries kept are those at their own place, and a body written and read again gives the same
// lists.
#include <cstring>
#include <memory>
#include <vector>

#include "main/core/core.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/windows/item/item.h"
#include "tests/fuzz/fuzz.h"

namespace {

void checkLists(const UgItem& c, const char* where) {
  for (int m = 0; m < UG_ITEM_SORT_END; ++m) {
    if (c.m_ItemNum[m] > kUgItemSlots) fuzz::fail("%s: list %d holds %d rows", where, m, c.m_ItemNum[m]);
    for (int r = 0; r < c.m_ItemNum[m]; ++r)
      if (c.m_SortTbl[m][r].ItemIndex >= kUgItemSlots) fuzz::fail("%s: a row of list %d names slot %d", where, m, c.m_SortTbl[m][r].ItemIndex);
  }
  for (int s = 0; s < kUgItemSlots; ++s)
    if (c.m_BaseTbl[s].m_ItemNo && c.m_BaseTbl[s].m_Index != s) fuzz::fail("%s: slot %d holds the entry of %d", where, s, c.m_BaseTbl[s].m_Index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<u8> body(kUgItemSaveTableSize, 0);
  std::memcpy(body.data(), data, size < body.size() ? size : body.size());
  fuzz::runOnEe([&] {
    auto zone = std::make_unique<GC_ZONE>();
    GC_ZONE* saved = pGlobalNowZone;
    pGlobalNowZone = zone.get();
    for (auto& container : zone->ItemSys.ItemTbl)
      for (int i = 0; i < kGcItemSlots; ++i) container[i].Head.ItemIndex = static_cast<u8>(i);
    zone->ItemSys.ItemNum[0] = 30;
    // Money and two items with no definition (no item cache): the sync reports them and leaves
    // their slots empty; the money line always syncs.
    zone->ItemSys.ItemTbl[0][0].Head.ItemNo = 0xFFFF;
    zone->ItemSys.ItemTbl[0][3].Head.ItemNo = 0x1001;
    zone->ItemSys.ItemTbl[0][7].Head.ItemNo = 0x4001;
    {
      UgItem c;
      c.Start(SAVE_ITEM_CATEGORY_PROPERTY, nullptr);
      c.SetSaveTable(body.data());
      checkLists(c, "loaded");
      zone->Flg |= GC_ZONE_FLG_ITEM;
      zone->ItemSys.nUpdateCount = 1;
      for (int f = 0; f < 3; ++f) c.Proc();
      checkLists(c, "synced");
      for (int row = 0; row < 4; ++row) c.ItemGet(row);
      c.Move(0, 1);
      c.Sort(0, UG_ITEM_SORT_KIND);
      c.Sort(0xFFFF, UG_ITEM_SORT_POS);
      checkLists(c, "sorted");
      std::vector<u8> written(kUgItemSaveTableSize, 0);
      c.MakeSaveTable(written.data());
      UgItem again;
      again.SetSaveTable(written.data());
      std::vector<u8> rewritten(kUgItemSaveTableSize, 0);
      again.MakeSaveTable(rewritten.data());
      if (written != rewritten) fuzz::fail("a body written and read again differs");
      c.End(nullptr);
    }
    pGlobalNowZone = saved;
  });
  return 0;
}

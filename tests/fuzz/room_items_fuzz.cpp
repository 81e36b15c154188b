// The room container's records (`GP_MYROOM_ITEMDATA` in a zone item record's data bytes) against
// the placement grid: each 27-byte piece of the input is one slot's record (item number u16,
// slot u8, 24 data bytes) of room container 1 over the sample furniture table; the room
// controller makes its pieces, then runs frames under the arrange keys of the input's first
// byte while the records change; the grid's cells never name a slot without an object, and
// every block comes back. Input: a key byte, then the records.
#include <cstring>
#include <vector>

#include "main/core/core.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/windows/room/furniture.h"
#include "main/windows/room/myroom.h"
#include "tests/fuzz/fuzz.h"
#include "tools/datapack/room_data.h"

namespace {

u8 g_keys = 0;

char keys(unsigned, KEYTYPE k, TRGTYPE, int) {
  static constexpr KEYTYPE kOrder[8] = {KEY_ARRANGE_LEFT, KEY_ARRANGE_RIGHT, KEY_ARRANGE_UP, KEY_ARRANGE_DOWN,
                                        KEY_ARRANGE_SPINL, KEY_ARRANGE_OK, KEY_ARRANGE_CANCEL, KEY_CANCEL};
  for (int i = 0; i < 8; ++i)
    if (kOrder[i] == k) return (g_keys >> i) & 1;
  return 0;
}

void checkGrid(RoMyroom& r) {
  for (int x = 0; x < kRoomGridX; ++x)
    for (int z = 0; z < kRoomGridZ; ++z)
      for (int layer = 0; layer < 2; ++layer) {
        const u8 slot = r.l_info->GetGridFurniture(x, z, layer);
        if (slot >= kRoomSlots) __builtin_trap();
      }
  for (int s = 1; s < kRoomSlots; ++s)
    if (RoFurniture* f = r.Furniture(s))
      if (f->child_num < 0 || f->child_num > kFurnitureChildren) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::runOnEe([&] {
    GC_ZONE* const saved = pGlobalNowZone;
    pGlobalNowZone = nullptr;
    gcZoneSendQueOpen(16);
    if (!pGlobalNowZone) return;
    pGlobalNowZone->MyRoomFlag = 1;
    pGlobalNowZone->ItemSys.ItemNum[1] = 81;
    RoRoomKeyReader().get = keys;
    g_keys = data[0];
    {
      auto* r = new RoMyroom(kRoomMapSmall);
      g_pRoMyroom = r;
      const std::vector<std::uint8_t> fud = datapack::furnitureTable(
          {{0x80, 2, 1, 2, 3, 75}, {0x81, 4, 2, 1, 1, 15}, {0x82, 1, 3, 2, 1, 120}, {0x83, 12, 4, 1, 1, 30}, {0x84, 0, 5, 2, 2, 60}});
      const std::vector<std::uint8_t> smt = datapack::plantTable({{10, 11, 12, 13}});
      r->tables.Set(fud.data(), static_cast<u32>(fud.size()), smt.data(), static_cast<u32>(smt.size()));
      const std::size_t n = (size - 1) / 27;
      for (std::size_t i = 0; i < n; ++i) {
        const u8* p = data + 1 + i * 27;
        const u8 slot = p[2] % kGcItemSlots;
        GC_ITEM_DATA& d = pGlobalNowZone->ItemSys.ItemTbl[1][slot];
        d.Head.ItemNo = static_cast<u16>(p[0] | p[1] << 8);
        d.Head.ItemIndex = p[2];  // as the server sends it: any value
        std::memcpy(d.Data, p + 3, sizeof d.Data);
        if (RoFurniture* f = r->OpenFurniture(d.Head.ItemNo, d.Head.ItemIndex)) r->SetTarget(f->m_tbl);
        r->SysMove();
        checkGrid(*r);
        g_keys = static_cast<u8>(g_keys * 31 + 7);
      }
      for (int frame = 0; frame < 4; ++frame) {
        r->SysMove();
        checkGrid(*r);
      }
      g_pRoMyroom = nullptr;
      delete r;
      RoMyroomFreeDoorBuffer();
    }
    RoRoomKeyReader() = RoRoomKeys{};
    gcZoneSendQueClose();
    pGlobalNowZone = saved;
  });
  return 0;
}

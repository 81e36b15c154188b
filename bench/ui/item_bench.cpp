// One frame of the item windows' work with a full inventory: the three containers' frame steps
// (UgItem::Proc with no change from the server) and the inventory's row rebuild (MakeList) over
// 80 items of 80 definitions held by the item cache, the window itself not on screen. Target:
// under 50 µs a frame together.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/on_core.h"
#include "main/core/app.h"
#include "main/core/mcb.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/ui/item_data.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_window.h"
#include "tools/datapack/item_data.h"

namespace {

constexpr int kItems = 80;

// Usable items from 0x1001, every third an armour piece from 0x3001 (two kinds of row colour).
datapack::ItemRecord record(int i) {
  datapack::ItemRecord r;
  const bool armour = i % 3 == 2;
  r.itemNo = armour ? 0x3001u + static_cast<unsigned>(i) : 0x1001u + static_cast<unsigned>(i);
  r.kind = armour ? 5 : 7;
  r.stackMax = armour ? 1 : 12;
  r.sortKey = static_cast<std::uint16_t>(kItems - i);
  r.name = r.enName = r.fullName = "Item " + std::to_string(i);
  r.fullNamePlural = r.fullName + "s";
  r.help = {"A benchmark item."};
  return r;
}

// Asks the cache for the item (no file manager: the request is listed unread) and copies the
// stored record into its definition, as the file worker would.
void land(CDuItemData& cache, const datapack::ItemRecord& r) {
  CDuItemDataMenber* m = cache.GetItemDataMenber(r.itemNo);
  datapack::ItemGroup g{};
  std::string error;
  if (!m || !datapack::itemGroupOf(r.itemNo, &g)) return;
  const std::vector<std::uint8_t> b = datapack::itemRecord(r, g.layout, true, &error);
  if (b.size() == sizeof m->m_Buff) std::memcpy(m->m_Buff, b.data(), b.size());
}

void BM_FullInventoryOneFrame(benchmark::State& state) {
  bench::onCore([&] {
    QeInitHeaps();
    app.lang_kind = LANGUAGE_ENGLISH;
    auto cache = std::make_unique<CDuItemData>();
    g_pDuItemData = cache.get();
    auto zone = std::make_unique<GC_ZONE>();
    pGlobalNowZone = zone.get();
    for (auto& container : zone->ItemSys.ItemTbl)
      for (int i = 0; i < kGcItemSlots; ++i) container[i].Head.ItemIndex = static_cast<u8>(i);
    zone->ItemSys.ItemNum[0] = zone->ItemSys.ItemNum[1] = zone->ItemSys.ItemNum[2] = kItems;
    for (int i = 0; i < kItems; ++i) {
      const datapack::ItemRecord r = record(i);
      land(*cache, r);
      GC_ITEM_DATA& d = zone->ItemSys.ItemTbl[SAVE_ITEM_CATEGORY_PROPERTY][i + 1];
      d.Head.ItemNo = static_cast<u16>(r.itemNo);
      d.Head.stack = r.stackMax;
    }
    zone->Flg |= GC_ZONE_FLG_ITEM;
    ++zone->ItemSys.nUpdateCount;

    auto containers = std::make_unique<UgItem[]>(3);
    for (int c = 0; c < 3; ++c) containers[c].Start(static_cast<SAVE_ITEM_CATEGORY>(c), nullptr);
    g_pUgItemProperty = &containers[0];
    g_pUgItemMyroom = &containers[1];
    g_pUgItemCloset = &containers[2];
    auto window = std::make_unique<RoWndItem>();
    window->m_ctrl = g_pItemCtrlList;
    window->m_data = &containers[0];

    auto oneFrame = [&] {
      for (int c = 0; c < 3; ++c) containers[c].Proc();
      window->MakeList();
      return window->m_idx;
    };
    oneFrame();  // the containers see the lists complete
    oneFrame();  // and take them
    s64 rows = 0;
    for (auto _ : state) rows += oneFrame();
    state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());

    window.reset();
    for (int c = 0; c < 3; ++c) containers[c].End(nullptr);
    g_pUgItemProperty = g_pUgItemMyroom = g_pUgItemCloset = nullptr;
    containers.reset();
    pGlobalNowZone = nullptr;
    g_pDuItemData = nullptr;
    cache.reset();
  });
}
BENCHMARK(BM_FullInventoryOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

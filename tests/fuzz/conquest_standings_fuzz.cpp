// The region-control standings as the map takes them: ConquestCB over any record recolours the
// items with icons inside the 18 the map has (or leaves them while the server recalculates),
// the detail panel's values for every region number the cursor could name (and numbers no row
// has) stay drawable: shares within 0-1, trends 0-4, a controller mark index the panel checks;
// the ranking lines are each taken once, within the panel's three. Input: a byte for the
// region the player is in (its low 5 bits), then the 152-byte record (zeros past the end).
#include <cstring>

#include "main/windows/map/map_windows.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int own = in.byte() & 31;
  u8 raw[sizeof(CONQUESTDATA)] = {};
  const auto rest = in.bytes(sizeof raw);
  std::memcpy(raw, rest.data(), rest.size());
  fuzz::runOnEe([&] {
    RoWndConquestMain* map = new RoWndConquestMain;
    g_pRoWndConquestMain = map;
    CONQUESTDATA d;
    std::memcpy(&d, raw, sizeof d);
    const char recoloured = ConquestCB(&d);
    if (recoloured != (d.isCalcing == 0 ? 1 : 0)) fuzz::fail("ConquestCB answered %d", recoloured);
    for (int r = 0; r < kRoCqRows; ++r) {
      const int icon = static_cast<signed char>(rocq_tbl[r].icon);
      if (recoloured && (icon < 0 || icon >= kRoCqIcons)) fuzz::fail("row %d icon %d", r, icon);
    }
    map->m_exist = own;
    RoWndConquestData& p = *g_pRoWndConquestData;
    for (int area = -2; area <= 40; ++area) {
      map->m_area = area;
      p.Compute();
      for (int i = 0; i < 3; ++i) {
        const float v = p.m_point[i];
        if (p.m_place ? !(v >= 0.0f && v <= 1.0f) : !(v >= 0.0f && v <= 4.0f)) fuzz::fail("area %d value %d", area, i);
      }
      if (!(p.m_ajin >= 0.0f && p.m_ajin <= 1.0f)) fuzz::fail("area %d share", area);
      if (p.m_land < 0) fuzz::fail("area %d mark %d", area, p.m_land);
      if (p.m_top < 0 || p.m_top > 4) fuzz::fail("area %d top %d", area, p.m_top);
    }
    int line[3];
    RoWndConquestPow::RankLines(static_cast<u8>(d.world_info.rank), line);
    bool taken[3] = {};
    for (int l : line) {
      if (l < -1 || l > 2) fuzz::fail("line %d", l);
      if (l >= 0 && taken[l]) fuzz::fail("line %d twice", l);
      if (l >= 0) taken[l] = true;
    }
    delete map;
    if (g_pRoWndConquestMain || g_pRoWndConquestData) fuzz::fail("the map's windows outlived it");
  });
  return 0;
}

// Search replies of any content through the result list's reply callback (AddSearchListItem,
// main/windows/social/search.cpp): a run of hand-overs (zone scope, count, player, item and
// history records, end) read from the bytes. Rows never pass the cache's allocation, every
// filled row points at its own record, and the state is idle after the end.
#include <cstdint>
#include <cstring>

#include "main/windows/social/search.h"
#include "tests/fuzz/fuzz.h"

namespace {

struct Reader {
  const std::uint8_t* p;
  std::size_t n;
  std::uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  void fill(void* out, std::size_t size) {
    std::memset(out, 0, size);
    const std::size_t k = size < n ? size : n;
    std::memcpy(out, p, k);
    p += k;
    n -= k;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static RoWndSearchMain window;
  Reader in{data, size};
  window.m_type = in.byte() % 8;
  SearchResult* cache = window.m_type == 5 || window.m_type == 6 ? g_history : g_normal;
  cache->Free();
  cache->m_result = 0;
  g_data = cache;
  g_check = 1;
  for (int step = 0; in.n && step < 600; ++step) {
    const std::uint8_t op = in.byte() % 6;
    GcCacheCallbackDesc d{};
    TzWCaReplyInfo player;
    TzWCaReplyItemInfo items;
    TzWCaReplyItemHistInfo hist;
    switch (op) {
      case 0:
      case 1: {
        std::uint32_t v = 0;
        in.fill(&v, sizeof v);
        d.type = op == 0 ? GCCACHE_QUERYZONE : GCCACHE_REPLYCOUNT;
        d.data = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(op == 1 ? v % 1000 : v));
        break;
      }
      case 2:
        in.fill(&player, sizeof player);
        d = {GCCACHE_REPLYSTRUCT, GCCACHE_REPLYSTRUCT_RPLINFO, &player};
        break;
      case 3:
        in.fill(&items, sizeof items);
        d = {GCCACHE_REPLYSTRUCT, GCCACHE_REPLYSTRUCT_ITEMINFO, &items};
        break;
      case 4:
        in.fill(&hist, sizeof hist);
        d = {GCCACHE_REPLYSTRUCT, GCCACHE_REPLYSTRUCT_HISTINFO, &hist};
        break;
      default:
        break;
    }
    AddSearchListItem(&window, op == 5 ? nullptr : &d);
    if (cache->m_max >= 0 && cache->m_idx > cache->m_max) fuzz::fail("rows past the allocation");
    for (int i = 0; cache->m_max > 0 && i < cache->m_idx; ++i)
      if (cache->m_item[i].m_user != &cache->m_user[i]) fuzz::fail("row %d not on its record", i);
    if (op == 5 && IsSearchBusy()) fuzz::fail("busy after the end");
  }
  window.SetItem(nullptr, 0);
  cache->Free();
  g_data = nullptr;
  g_check = 4;
  return 0;
}

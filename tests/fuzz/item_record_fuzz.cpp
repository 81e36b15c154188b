// Item records of any bytes as the item definition cache reads them: a flags byte (bit 0 the
// English tables, bits 1-3 the group: symbols, items, materials, armour, weapons, money; bits
// 4-7 the number within the group), then the stored record (3,072 bytes, cut or zero-filled).
// The record lands in the definition the cache made for that item number, as the file worker
// writes it, and is asked for: unscrambled once, taken only when it is the item asked for, its
// help split, its texts copied, a compact record made and turned back (as ready as the
// definition: item 0 never is), and its icon drawn (made from the record's icon bytes on the
// first draw, drawn on the next ones). Every text is a terminated copy no longer than its
// field, the help lines lie in the help field's copy, at most eight, an icon whose size runs
// past the record is never made, and the heaps hold what they held once the cache is gone.
#include <cstring>
#include <string>

#include "console/bytes/bytes.h"
#include "main/core/app.h"
#include "main/core/core.h"
#include "main/ui/item_data.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"

namespace {

constexpr u32 kFirst[6] = {0x0000, 0x1000, 0x2000, 0x3000, 0x4000, 0xFFFF};

void bounded(const char* text, std::size_t field, const char* what) {
  if (!text) return;
  if (std::strlen(text) > field) fuzz::fail("%s: %zu bytes for a field of %zu", what, std::strlen(text), field);
}

void exercise(CDuItemData& cache, u32 itemNo, std::span<const u8> record) {
  CDuItemDataMenber* m = cache.GetItemDataMenber(itemNo);
  if (!m) fuzz::fail("no definition for item %u", itemNo);
  std::memset(m->m_Buff, 0, sizeof m->m_Buff);
  std::memcpy(m->m_Buff, record.data(), record.size() < sizeof m->m_Buff ? record.size() : sizeof m->m_Buff);
  for (int i = 0; i < 3; ++i) {
    const int loaded = cache.IsLoaded(m);
    if (!loaded) {
      if (m->IsReady() || m->GetLongItemName()) fuzz::fail("a definition not loaded answers as ready");
      continue;
    }
    if (m->ItemNo() != itemNo) fuzz::fail("the record of item %u taken for %u", m->ItemNo(), itemNo);
    if (m->m_HelpLineNum < 0 || m->m_HelpLineNum > du_item::kHelpLines) fuzz::fail("%d help lines", m->m_HelpLineNum);
    for (int l = 0; l < m->m_HelpLineNum; ++l) {
      const char* line = m->m_pHelpStr[l];
      if (line < m->m_txtHelp || line > m->m_txtHelp + du_item::kHelpSize) fuzz::fail("help line %d outside its field", l);
      bounded(line, static_cast<std::size_t>(m->m_txtHelp + du_item::kHelpSize - line), "a help line");
    }
    bounded(m->Name(), du_item::kUsNameSize, "the name");
    bounded(m->EnName(), du_item::kUsNameSize, "the English name");
    bounded(m->JpName(), du_item::kNameSize, "the Japanese name");
    bounded(m->GetLongItemName(), du_item::kFullNameSize, "the full name");
    bounded(m->GetLongItemsName(), du_item::kFullNameSize, "the plural name");
    if (const char* k = m->GetKansi(); k && std::strlen(k) > 10) fuzz::fail("an article of %zu bytes", std::strlen(k));
    DUITEM_BINDATA* b = storeItemBin(m);
    CDuItemDataMenber* back = BINDATAtoMenber(b);
    // Item 0 loads but is never ready, nor is its compact record.
    if (!back || back->IsReady() != m->IsReady()) fuzz::fail("the compact record does not turn back");
    bounded(back->Name(), du_item::kNameSize, "the compact record's name");
    for (int d = 0; d < 3; ++d) m->DrawIcon(10, 10, d == 1 ? 0.5f : 1.0f, 0x80808080u);
    if (m->m_pIcon && m->IconBinSize() > du_item::kMaxIconSize) fuzz::fail("an icon of %u bytes was made", m->IconBinSize());
  }
  cache.DrawIcon(itemNo, 4, 4, s16{3}, 0x80808080u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 flags = in.byte();
  const std::span<const u8> record = in.bytes(du_item::kRecordSize);
  const bool english = flags & 1;
  const u32 itemNo = kFirst[((flags >> 1) & 7) % 6] + (flags >> 4);
  fuzz::runOnEe([&] {
    fuzz::setUpResources();
    const LANGUAGE saved = app.lang_kind;
    app.lang_kind = english ? LANGUAGE_ENGLISH : LANGUAGE_JAPANESE;
    const int blocks = fuzz::usedBlocks();
    {
      CDuItemData cache;
      exercise(cache, itemNo, record);
      cache.RemoveItemDataALL();
    }
    DuItemDataReset();
    fuzz::checkHeaps("item_record");
    if (fuzz::usedBlocks() != blocks) fuzz::fail("%d blocks did not come back", fuzz::usedBlocks() - blocks);
    app.lang_kind = saved;
  });
  return 0;
}

// A window layout record and a help record of any bytes: byte 0 the language (low 2 bits), a
// u16 length, that many bytes of layout record, then the help record's texts (its id is the
// layout's first 16 bytes, so that the texts are attached). The records lie in host buffers of
// their exact size, where the sanitizer sees every read past them. A record the check refuses
// is refused by the store with nothing kept; one it accepts is read with every text, header
// and shape id inside its bytes, and after the help texts are attached every text of the
// layout is a terminated string inside one of the two records.
#include <cstdint>
#include <cstring>
#include <vector>

#include "main/ui/du_menu_data.h"
#include "tests/fuzz/fuzz.h"

namespace {

struct Span {
  const u8* begin;
  const u8* end;
  bool holds(const void* p) const { return p >= begin && p < end; }
};

void checkText(const char* t, const Span& a, const Span& b, const char* what) {
  if (!t) return;
  const Span& s = a.holds(t) ? a : b;
  if (!s.holds(t)) fuzz::fail("%s text outside the records", what);
  if (!std::memchr(t, 0, static_cast<std::size_t>(s.end - reinterpret_cast<const u8*>(t))))
    fuzz::fail("%s text not terminated inside its record", what);
}

void checkPart(const CDuMenuRecordPart* part, const Span& layout, const Span& help, const char* what) {
  if (!part->m_pRR) return;
  if (!layout.holds(part->m_pRR) || part->recLen() < 32 || part->m_pRR + part->recLen() > layout.end)
    fuzz::fail("%s header outside the layout", what);
  checkText(part->m_pHelpMsg, layout, help, what);
  checkText(part->m_pTitleMsg, layout, help, what);
  for (int i = 0; i < part->m_ResourceNum; ++i) {
    if (std::strlen(part->m_pResources[i].m_RscID) > 16) fuzz::fail("%s shape id unterminated", what);
  }
}

void checkLayout(CDuMenuData& d, const Span& layout, const Span& help) {
  if (d.GetFrame()) checkPart(d.GetFrame(), layout, help, "frame");
  for (short n = -1; n <= d.m_ButtonNum + 1; ++n) {
    CDuMenuButton* b = d.GetButton(n);
    if ((b != nullptr) != (n >= 1 && n <= d.m_ButtonNum)) fuzz::fail("button %d answered wrongly", n);
    if (b) {
      checkPart(b, layout, help, "button");
      if (b->m_Command && !layout.holds(b->m_Command)) fuzz::fail("command outside the layout");
      checkText(b->m_Command, layout, layout, "command");
    }
    for (short key = 0; key <= 6; ++key) {
      const short to = d.GetJumpTag(n, key);
      if (to && (!b || key < 1 || key > 4)) fuzz::fail("jump target %d for button %d key %d", to, n, key);
    }
    if (d.GetCommand(n) && !b) fuzz::fail("command of button %d that is not there", n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int lang = in.byte() & 3;
  const std::size_t layout_len = in.u16le();
  const auto layout_part = in.bytes(layout_len);
  const auto help_part = in.rest();
  std::vector<u8> layout(layout_part.begin(), layout_part.end());
  std::vector<u8> help(layout.begin(), layout.begin() + static_cast<std::ptrdiff_t>(layout.size() < 16 ? layout.size() : 16));
  help.insert(help.end(), help_part.begin(), help_part.end());

  fuzz::runOnEe([&] {
    const int baseline = fuzz::usedBlocks();
    {
      CDuMenuRecords records;
      const char* why = CDuMenuData::Check(layout.data(), layout.size());
      unsigned char* pos = layout.data();
      const unsigned char* end = layout.data() + layout.size();
      const int r = records.AddResourceMenu(&pos, end, lang);
      if (why && (r != kDuRecordOverrun || records.m_ResourceDatas.GetCount() != 0 || pos != layout.data()))
        fuzz::fail("a refused record (%s) answered %d", why, r);
      if (!why && (r != 1 || pos < layout.data() || pos > end)) fuzz::fail("an accepted record answered %d", r);
      pos = help.data();
      records.AddResourceHelp(&pos, help.data() + help.size());
      if (CDuMenuData* d = records.GetResourceMenu(reinterpret_cast<const char*>(layout.data()))) {
        const Span l{layout.data(), layout.data() + layout.size()};
        const Span h{help.data(), help.data() + help.size()};
        checkLayout(*d, l, h);
        records.RefreshHelp(lang);
        checkLayout(*d, l, h);
      }
    }
    if (fuzz::usedBlocks() != baseline) fuzz::fail("%d blocks not given back", fuzz::usedBlocks() - baseline);
  });
  return 0;
}

// The glyph sheet against the sample's own texts: every character the windows, the string
// pages and the message tables show whose internal code has a cell in the sheet is drawn as a
// glyph of its own (not the placeholder box), and the spaces draw nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "main/actor/event/mess_table.h"
#include "main/text/kvcode.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_data.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/text/strings_fixture.h"
#include "tests/tools/mkdata/game_files.h"
#include "tools/datapack/mtx.h"
#include "tools/mkdata/sample.h"

namespace {

using Bytes = std::vector<u8>;

const std::map<int, Bytes>& gameFiles() { return mkdatatest::sampleGameFiles(); }

// The internal codes of a text's characters (control bytes give negative codes; the in-line
// control pairs 0x7F b, 0x1E b and 0x1F b are no characters and draw nothing).
void collect(const char* text, std::set<int>& codes) {
  if (!text) return;
  for (const char* p = text; *p;) {
    if ((*p == 0x7F || *p == 0x1E || *p == 0x1F) && p[1]) {
      p += 2;
      continue;
    }
    codes.insert(GetKvcodePPCStr(&p));
  }
}

// The frame and button texts of every layout, as each game boot's language shows them.
std::set<int> menuCodes() {
  std::set<int> codes;
  restest::run([&] {
    for (auto [file, lang] : {std::pair{1, kDuLangJapanese}, std::pair{78, kDuLangEnglish}}) {
      QeResourceFile* f = restest::open(gameFiles().at(file));
      ASSERT_NE(f, nullptr);
      CDuMenuRecords records;
      records.ResourceStoreMbp(lang);
      for (__POSITION* p = records.m_ResourceDatas.GetHeadPosition(); p;) {
        auto* d = static_cast<CDuMenuData*>(records.m_ResourceDatas.GetNext(p));
        collect(d->GetFrame()->m_pTitleMsg, codes);
        collect(d->GetFrame()->m_pHelpMsg, codes);
        for (short n = 1; n <= d->m_ButtonNum; ++n) {
          collect(d->GetButton(n)->m_pTitleMsg, codes);
          collect(d->GetButton(n)->m_pHelpMsg, codes);
        }
      }
      f->Release();
    }
  });
  return codes;
}

// Every text of the string pages start-up loads, expanded with sample arguments.
std::set<int> pageCodes() {
  std::set<int> codes;
  std::vector<int> numbers = {mkdata::kStringsJapanese, mkdata::kStringsEnglish};
  for (int page : {mkdata::kStrPageArea, mkdata::kStrPageLobby, mkdata::kStrPageMessages, mkdata::kStrPageNetwork,
                   mkdata::kStrPageDialogs, mkdata::kStrPageCompass, mkdata::kStrPageWeather,
                   mkdata::kStrPageZoneNames, mkdata::kStrPageErrors, mkdata::kStrPageZoneFullNames,
                   mkdata::kStrPageErrorNotes})
    for (int base : {mkdata::kNamePageFileJapanese, mkdata::kNamePageFileEnglish}) numbers.push_back(base + page);
  uitest::runStrings([&] {
    for (int n : numbers) {
      const Bytes& b = gameFiles().at(n);
      if (b.size() < 7 || std::string(reinterpret_cast<const char*>(b.data()), 7) != "STRPAGE") continue;  // taken
      ASSERT_EQ(StringPageLoadImage(0, b.data(), static_cast<u32>(b.size())), 1) << n;
      const char* const strs[] = {"Name", "Word", "Text"};
      const int ints[] = {1, 22, 333};
      for (int i = 0; i < 256; ++i) {
        if (!VmStrGet(0, i)) continue;
        char out[512] = {};
        VmStrArgSnprintf(out, sizeof out, 0, i, strs, ints);
        collect(out, codes);
      }
    }
  });
  return codes;
}

// Every entry of the message tables: the zone's talk, the opening event's messages, the
// monster names and the zone session's general tables, in both languages.
std::set<int> tableCodes() {
  std::set<int> codes;
  std::vector<int> numbers = {mkdata::kSampleZoneTalkJapanese, mkdata::kSampleZoneTalkEnglish,
                              mkdata::kSampleEventMessJapanese, mkdata::kSampleEventMessEnglish,
                              mkdata::kSampleMonsterNames};
  for (int base : {mkdata::kSkillNameFileBase, mkdata::kBitNameFileBase, mkdata::kEmotionMessFileBase,
                   mkdata::kBtlMessFileBase, mkdata::kStatusMessFileBase, mkdata::kSystemMessFileBase,
                   mkdata::kMonWazaMessFileBase})
    for (int english : {0, 1}) numbers.push_back(base + english);
  for (int n : numbers) {
    SCOPED_TRACE(n);
    auto it = gameFiles().find(n);
    EXPECT_NE(it, gameFiles().end());
    if (it == gameFiles().end()) continue;
    Bytes block = it->second;
    MesConv(block.data(), static_cast<s32>(block.size()));
    const u32 size = static_cast<u32>(block.size());
    const int count = MessTableCount(block.data(), size);
    EXPECT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
      const char* e = MessTableEntry(block.data(), size, i);
      if (!e) continue;
      std::string text(e, strnlen(e, MessTableEntryRoom(block.data(), size, i)));
      collect(text.c_str(), codes);
    }
  }
  return codes;
}

// The bits of glyph `index`'s 16 x 16 cell: the texels' bit of the sheet's half it lies in.
std::vector<bool> cellOf(const datapack::MtxTexture& t, int index) {
  std::vector<bool> on;
  const int col = index % 128 % 64, row = index / 128, bit = index % 128 >= 64 ? 2 : 1;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      on.push_back(t.pixels[static_cast<std::size_t>((row * 16 + y) * 1024 + col * 16 + x)] & bit);
  return on;
}

// A cell whose lit texels are exactly the outline of their bounding box.
bool isBox(const std::vector<bool>& c) {
  int x0 = 16, y0 = 16, x1 = -1, y1 = -1;
  for (int i = 0; i < 256; ++i)
    if (c[static_cast<std::size_t>(i)]) {
      x0 = std::min(x0, i % 16), x1 = std::max(x1, i % 16);
      y0 = std::min(y0, i / 16), y1 = std::max(y1, i / 16);
    }
  if (x1 - x0 < 2 || y1 - y0 < 2) return false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool edge = x >= x0 && x <= x1 && y >= y0 && y <= y1 && (x == x0 || x == x1 || y == y0 || y == y1);
      if (c[static_cast<std::size_t>(y * 16 + x)] != edge) return false;
    }
  return true;
}

TEST(SampleGlyphs, EveryCharacterOfTheSampleTextsInTheSheetHasItsOwnGlyph) {
  std::set<int> codes = menuCodes();
  for (const std::set<int>& s : {pageCodes(), tableCodes()}) codes.insert(s.begin(), s.end());
  const datapack::MtxTexture sheet = mkdata::sampleGlyphSheet();
  constexpr int kCells = 256;  // two rows of 128
  constexpr int kSpace = 0, kIdeographicSpace = 96;
  // The full-width punctuation the texts use is among them (the ideographic stop, the long
  // vowel mark and the ellipsis at least).
  for (int c : {98, 123, 131}) EXPECT_TRUE(codes.count(c)) << c;
  for (int c : codes) {
    if (c < 0 || c >= kCells) continue;
    SCOPED_TRACE(c);
    const std::vector<bool> cell = cellOf(sheet, c);
    const bool empty = std::find(cell.begin(), cell.end(), true) == cell.end();
    if (c == kSpace || c == kIdeographicSpace) {
      EXPECT_TRUE(empty);
      continue;
    }
    EXPECT_FALSE(empty);
    EXPECT_FALSE(isBox(cell)) << "the placeholder box";
  }
  // A code no text uses still shows the box, so the test above can tell the two apart.
  EXPECT_FALSE(codes.count(200));
  EXPECT_TRUE(isBox(cellOf(sheet, 200)));
}

}  // namespace

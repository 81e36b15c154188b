// Font availability: which Shift-JIS characters the platform's fonts hold, and the
// replacement of the others by the dummy byte (docs/platform.md, "Font availability").
#include <array>
#include <cstring>

#include "console/ee/ee.h"
#include "main/platform/sys/kv_charcode.h"

namespace {

using FontMap = std::array<u8, kvFontMapSize>;

constexpr void mark(FontMap& m, u32 code) { m[code / 8] = static_cast<u8>(m[code / 8] | (1u << (code % 8))); }

// A JIS X 0208 row and cell (1-94 each) as its Shift-JIS code.
constexpr u32 sjisOfJis(int row, int cell) {
  const int j1 = row + 0x20, j2 = cell + 0x20;
  const int s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  const int s2 = (j1 & 1) ? j2 + (j2 <= 0x5F ? 0x1F : 0x20) : j2 + 0x7E;
  return static_cast<u32>(s1 << 8 | s2);
}

// The cells each row of JIS X 0208 (1990) defines, as ranges; rows not listed define none
// (9-15, 85-94), rows 16-46 and 48-83 all 94.
struct CellRange {
  int row, first, last;
};
constexpr CellRange kJisCells[] = {
    {1, 1, 94},  {2, 1, 14},  {2, 26, 33}, {2, 42, 48}, {2, 60, 74}, {2, 82, 89}, {2, 94, 94},
    {3, 16, 25}, {3, 33, 58}, {3, 65, 90}, {4, 1, 83},  {5, 1, 86},  {6, 1, 24},  {6, 33, 56},
    {7, 1, 33},  {7, 49, 81}, {8, 1, 32},  {47, 1, 51}, {84, 1, 6},
};

// Two-byte Shift-JIS ranges the font adds beyond JIS X 0208, trail bytes 0x40-0x7E and
// 0x80-0xFC within each: NEC's row 13 (83), the IBM extension kanji 0xFA40-0xFC4B (388) and
// the platform's own symbols 0xF040-0xF0CC (140).
struct CodeRange {
  u32 first, last;
};
constexpr CodeRange kExtraCodes[] = {
    {0x8740, 0x875D}, {0x875F, 0x8775}, {0x877E, 0x877E}, {0x8780, 0x879C},
    {0xFA40, 0xFAFC}, {0xFB40, 0xFBFC}, {0xFC40, 0xFC4B}, {0xF040, 0xF0CC},
};

constexpr FontMap builtInMap() {
  FontMap m{};
  for (const CellRange& r : kJisCells)
    for (int c = r.first; c <= r.last; ++c) mark(m, sjisOfJis(r.row, c));
  for (int row = 16; row <= 83; ++row) {
    if (row == 47) continue;
    for (int c = 1; c <= 94; ++c) mark(m, sjisOfJis(row, c));
  }
  for (const CodeRange& r : kExtraCodes)
    for (u32 code = r.first; code <= r.last; ++code) {
      const u32 trail = code & 0xFF;
      if (trail >= 0x40 && trail <= 0xFC && trail != 0x7F) mark(m, code);
    }
  return m;
}

constexpr FontMap kBuiltInMap = builtInMap();
FontMap g_map = kBuiltInMap;

bool isLead(u8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool held(u32 code) { return (g_map[code / 8] >> (code % 8)) & 1u; }

}  // namespace

int kvOrbilaneCheckFontAvailable() { return 1; }

int kvOrbilaneCheckFontAvailable2(const char* text) {
  const u8* t = reinterpret_cast<const u8*>(text);
  const u8 b = t[0];
  if (isLead(b) && t[1] != 0) return held((static_cast<u32>(b) << 8) | t[1]) ? 2 : -2;
  if (b < 127 || (b >= 0xA1 && b <= 0xDF)) return 1;
  return -1;
}

char* kvOrbilaneReplaceStringByDummyCharacter(int language, char* text, int) {
  if (!text) return nullptr;
  char* p = text;
  if (language == 0) {
    while (*p) {
      switch (kvOrbilaneCheckFontAvailable2(p)) {
        case 2:
          p += 2;
          break;
        case -2:
          p[0] = p[1] = kvCharCodeDummy;
          p += 2;
          break;
        case -1:
          *p++ = kvCharCodeDummy;
          break;
        default:
          ++p;
          break;
      }
    }
    return p;
  }
  for (; *p; ++p)
    if (language == 1 && static_cast<u8>(*p) >= 127) *p = kvCharCodeDummy;
  return p;
}

void kvOrbilaneFontSetMapInit(const u8* map) {
  const u8* from = map ? map : kBuiltInMap.data();
  if (std::memcmp(g_map.data(), from, kvFontMapSize) == 0) return;
  std::memcpy(g_map.data(), from, kvFontMapSize);
  scePrintf("kvfont: ** replace fontset map data **\n");
}

const u8* kvOrbilaneFontMap() { return g_map.data(); }

int kvOrbilaneFontMapCount(const u8* map) {
  int n = 0;
  for (int i = 0; i < kvFontMapSize; ++i)
    for (u32 b = map[i]; b; b &= b - 1) ++n;
  return n;
}

void kvCharCodeReset() {
  kvCharCodeSetLoader(nullptr);
  kvCharCodeUTF8toSJIStoReleaseData();
  kvCharCodeSJIStoUTF8ReleaseData();
  g_map = kBuiltInMap;
}

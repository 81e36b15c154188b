/*
 * Reads quest titles and messages in place from a block of memory that the caller keeps alive.
 * SetPointer copies the entry table and checks every offset of an entry, and the accessors rely on
 * that check, giving an empty text, 0 or -1 for an entry that failed it. UnpackAll then decodes
 * the texts inside the block, so it must run after SetPointer and before anything is drawn.
 */
#include "main/ui/ob_quest_data.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "main/core/app.h"
#include "main/text/kvcode.h"
#include "main/ui/ob_list_box.h"

namespace {
// Little-endian and read byte by byte, so offsets need no alignment. The top byte is widened
// before its shift, as 0x80 or more shifted by 24 would not fit an int.
u32 le32(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }
}  // namespace

// Rotates each byte right by 1 to 7 bits, depending on its position: 0x82 at position 0 becomes
// 0x41, 'A'. A non-zero byte never rotates to zero, so the length stays the same. A second pass
// would rotate again and spoil the text.
void UnpackString(char* text) {
  if (!text) return;
  for (std::size_t i = 0; text[i]; ++i) {
    const u8 b = static_cast<u8>(text[i]);
    const int r = static_cast<int>(i % 7) + 1;
    text[i] = static_cast<char>(static_cast<u8>(b >> r | b << (8 - r)));
  }
}

void ObQuestData::Reset() {
  m_block = nullptr;
  m_size = 0;
  m_cnt = 0;
  m_unpacked = false;
  std::memset(m_valid, 0, sizeof m_valid);
}

// Accepts an offset only if a terminator follows inside the block, so later string reads can't run
// past its end.
bool ObQuestData::text(u32 off) const {
  if (off >= m_size) return false;
  return std::memchr(m_block + off, 0, m_size - off) != nullptr;
}

// A list is a line count followed by that many text offsets. The count is checked by division, so
// a huge value can't overflow: with 16 bytes left, at most (16 - 4) / 4 = 3 lines pass. An empty
// list is valid.
bool ObQuestData::lines(u32 off) const {
  if (off > m_size || m_size - off < 4) return false;
  const s32 n = static_cast<s32>(le32(m_block + off));
  if (n < 0 || static_cast<std::size_t>(n) > (m_size - off - 4) / 4) return false;
  for (s32 k = 0; k < n; ++k)
    if (!text(le32(m_block + off + 4 + 4 * static_cast<u32>(k)))) return false;
  return true;
}

// Neither this nor line checks anything: the list must have passed lines(), and k must be below
// its count.
int ObQuestData::lineCount(u32 list) const { return static_cast<int>(le32(m_block + list)); }
const char* ObQuestData::line(u32 list, int k) const {
  return at(le32(m_block + list + 4 + 4 * static_cast<u32>(k)));
}

int ObQuestData::SetPointer(u8* block, std::size_t size) {
  Reset();
  if (!block || size < static_cast<std::size_t>(kObQuestHeadSize)) return 0;
  m_block = block;
  m_size = size;
  const s32 cnt = static_cast<s32>(le32(block + 20));
  // Counts whole entries only, so a table cut short by the block's end loses its last partial
  // entry.
  const std::size_t fit = (size - kObQuestHeadSize) / kObQuestEntrySize;
  std::size_t n = cnt < 0 ? 0 : static_cast<std::size_t>(cnt);
  if (n > fit) n = fit;
  if (n > static_cast<std::size_t>(kMaxEntries)) n = kMaxEntries;
  m_cnt = static_cast<int>(n);
  for (int i = 0; i < m_cnt; ++i) {
    const u8* e = block + kObQuestHeadSize + static_cast<std::size_t>(i) * kObQuestEntrySize;
    Entry& d = m_data[i];
    d.flagIdx = static_cast<s32>(le32(e));
    d.title = le32(e + 4);
    d.titleE = le32(e + 8);
    d.mes = le32(e + 12);
    d.mesE = le32(e + 16);
    // One bad offset rules out the whole entry, but the others keep their numbers.
    m_valid[i] = text(d.title) && text(d.titleE) && lines(d.mes) && lines(d.mesE);
  }
  return 1;
}

// Runs once for each SetPointer, which clears the flag, so a block must hold packed texts whenever
// it is set.
void ObQuestData::UnpackAll() {
  if (m_unpacked || !m_block) return;
  m_unpacked = true;
  // A text is unpacked once however many offsets name it.
  std::vector<u32> starts;
  for (int i = 0; i < m_cnt; ++i) {
    if (!m_valid[i]) continue;
    const Entry& d = m_data[i];
    starts.push_back(d.title);
    starts.push_back(d.titleE);
    for (u32 list : {d.mes, d.mesE})
      for (int k = 0; k < lineCount(list); ++k)
        starts.push_back(static_cast<u32>(reinterpret_cast<const u8*>(line(list, k)) - m_block));
  }
  std::sort(starts.begin(), starts.end());
  // unique drops only neighbouring repeats, hence the sort: 40, 12, 40 becomes 12, 40.
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  for (u32 off : starts) UnpackString(reinterpret_cast<char*>(m_block + off));
}

s32 ObQuestData::FlagIdx(int i) const { return Valid(i) ? m_data[i].flagIdx : -1; }
const char* ObQuestData::at(u32 off) const { return reinterpret_cast<const char*>(m_block + off); }
const char* ObQuestData::Title(int i) const { return Valid(i) ? at(m_data[i].title) : ""; }
const char* ObQuestData::TitleE(int i) const { return Valid(i) ? at(m_data[i].titleE) : ""; }
int ObQuestData::MesCount(int i) const { return Valid(i) ? lineCount(m_data[i].mes) : 0; }
int ObQuestData::MesECount(int i) const { return Valid(i) ? lineCount(m_data[i].mesE) : 0; }
// MesCount is 0 for an invalid entry, so this one range test covers both i and k.
const char* ObQuestData::Mes(int i, int k) const { return k >= 0 && k < MesCount(i) ? line(m_data[i].mes, k) : ""; }
const char* ObQuestData::MesE(int i, int k) const {
  return k >= 0 && k < MesECount(i) ? line(m_data[i].mesE, k) : "";
}

bool ObQuestData::GetFlagBit(s32 flagIdx, int base, int* word, u32* mask) {
  // Flag 35 with base 0 is bit 3 of word 1, mask 8. The sum is 64-bit so that it can't overflow,
  // and a negative one leaves word and mask unwritten.
  const long long bit = static_cast<long long>(flagIdx) + base;
  if (bit < 0) return false;
  *word = static_cast<int>(bit / 32);
  *mask = 1u << (bit % 32);
  return true;
}

bool ObQuestData::IsFlagSet(int i, int base, const u32* set, int words) const {
  int word = 0;
  u32 mask = 0;
  if (!Valid(i) || !set || !GetFlagBit(m_data[i].flagIdx, base, &word, &mask)) return false;
  // A flag beyond the caller's words counts as not set.
  if (word >= words) return false;
  return (set[word] & mask) != 0;
}

namespace {
u32 listColour(u32 colour) { return colour ? colour : ObMenuGetStringColor(0); }
}  // namespace

void ObQuestData::DrawTitle(int i, int x, int y, u32 colour) const {
  const bool first = app.lang_kind == LANGUAGE_JAPANESE || app.lang_kind == LANGUAGE_ENGLISH;
  mojishadow(x, y, first ? Title(i) : TitleE(i), listColour(colour));
}

void ObQuestData::DrawTitleE(int i, int x, int y, u32 colour) const {
  constexpr std::size_t kMax = 128;
  // The extra zeroed byte keeps the text terminated even when all 128 are filled.
  char text[kMax + 1] = {};
  const char* s = TitleE(i);
  // Cut at a character's boundary: a two-byte character never loses its second byte.
  for (std::size_t k = 0; k < kMax && s[k];) {
    const u8 c = static_cast<u8>(s[k]);
    const std::size_t n = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && s[k + 1] ? 2 : 1;
    // A two-byte character at position 127 would need 129 bytes, so the text ends there at 127.
    if (k + n > kMax) break;
    for (std::size_t j = 0; j < n; ++j) text[k + j] = s[k + j];
    k += n;
  }
  if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  mojishadow(x, y, text, listColour(colour));
}

// Line k is drawn k steps down: with a step of 16, the third line is at y + 32. An invalid entry
// has no lines and draws nothing.
void ObQuestData::DrawMessage(int i, int x, int y, int step) const {
  for (int k = 0; k < MesCount(i); ++k) mojishadow(x, y + k * step, Mes(i, k), 0x80808080u);
}

// The message store's tables, its ring of display lines, its counters and the chat-log record.
#include <cstdio>
#include <cstring>

#include "main/text/msg_zur.h"

namespace {

// Kind -> colour id and filter class, ended by kind 0. Mutable: a debug command re-colours
// kind 1 (SetTestColor).
DU_MSGKIND msgKindTable[] = {
    // chat channels (filter 1)
    {1, 84, 1}, {9, 84, 1}, {2, 85, 1}, {10, 85, 1}, {3, 72, 1}, {11, 72, 1}, {4, 86, 1}, {12, 86, 1},
    {5, 87, 1}, {13, 87, 1}, {6, 88, 1}, {14, 88, 1}, {7, 89, 1}, {15, 89, 1}, {8, 105, 1}, {16, 105, 1},
    {17, 90, 1}, {18, 90, 1}, {142, 91, 1}, {143, 91, 1}, {144, 91, 1}, {145, 91, 1}, {150, 91, 1}, {152, 91, 1},
    // other (filter 0)
    {157, 66, 0}, {191, 66, 0}, {160, 67, 0}, {161, 67, 0}, {123, 68, 0}, {124, 68, 0}, {125, 68, 0},
    {126, 68, 0}, {154, 69, 0}, {155, 69, 0}, {156, 69, 0}, {159, 69, 0}, {207, 70, 0}, {158, 79, 0},
    {204, 79, 0}, {200, 81, 0}, {201, 81, 0}, {205, 88, 0}, {146, 91, 0}, {147, 91, 0}, {148, 91, 0},
    {149, 91, 0}, {151, 91, 0}, {153, 91, 0}, {190, 91, 0}, {206, 107, 0},
    // battle and action (filter 2)
    {44, 66, 2}, {54, 66, 2}, {38, 68, 2}, {36, 69, 2}, {141, 69, 2}, {39, 76, 2}, {167, 76, 2},
    {37, 78, 2}, {53, 78, 2}, {166, 78, 2}, {30, 92, 2}, {31, 92, 2}, {28, 93, 2}, {56, 94, 2},
    {81, 94, 2}, {101, 94, 2}, {57, 95, 2}, {82, 95, 2}, {102, 95, 2}, {59, 96, 2}, {29, 97, 2},
    {70, 97, 2}, {84, 97, 2}, {104, 97, 2},
    {22, 98, 2}, {23, 98, 2}, {24, 98, 2}, {27, 98, 2}, {34, 98, 2}, {35, 98, 2}, {42, 98, 2},
    {43, 98, 2}, {162, 98, 2}, {165, 98, 2}, {187, 98, 2}, {188, 98, 2},
    {20, 99, 2}, {25, 99, 2}, {32, 99, 2}, {40, 99, 2}, {163, 99, 2}, {185, 99, 2},
    {60, 100, 2}, {64, 100, 2}, {86, 100, 2}, {91, 100, 2}, {106, 100, 2}, {111, 100, 2},
    {175, 100, 2}, {178, 100, 2}, {183, 100, 2},
    {61, 101, 2}, {65, 101, 2}, {87, 101, 2}, {92, 101, 2}, {107, 101, 2}, {112, 101, 2},
    {174, 101, 2}, {176, 101, 2}, {182, 101, 2},
    {63, 102, 2}, {67, 102, 2}, {68, 102, 2}, {69, 102, 2}, {170, 102, 2}, {189, 102, 2},
    {21, 103, 2}, {26, 103, 2}, {33, 103, 2}, {41, 103, 2}, {71, 103, 2}, {72, 103, 2}, {89, 103, 2},
    {94, 103, 2}, {109, 103, 2}, {114, 103, 2}, {164, 103, 2}, {173, 103, 2}, {181, 103, 2},
    {184, 103, 2}, {186, 103, 2},
    {50, 104, 2}, {51, 104, 2}, {52, 104, 2}, {55, 104, 2}, {58, 104, 2}, {62, 104, 2}, {66, 104, 2},
    {80, 104, 2}, {83, 104, 2}, {85, 104, 2}, {88, 104, 2}, {90, 104, 2}, {93, 104, 2}, {100, 104, 2},
    {103, 104, 2}, {105, 104, 2}, {108, 104, 2}, {110, 104, 2}, {113, 104, 2}, {122, 104, 2},
    {168, 104, 2}, {169, 104, 2}, {171, 104, 2}, {172, 104, 2}, {177, 104, 2}, {179, 104, 2},
    {180, 104, 2},
    {121, 106, 2}, {127, 106, 2}, {128, 106, 2}, {129, 106, 2}, {130, 106, 2}, {131, 106, 2},
    {132, 106, 2}, {133, 106, 2}, {134, 106, 2}, {135, 106, 2}, {136, 106, 2}, {137, 106, 2},
    {138, 106, 2}, {139, 106, 2}, {140, 106, 2},
    {0, 0, 0},
};
static_assert(sizeof msgKindTable / sizeof msgKindTable[0] == 174, "173 kinds and the end row");

// Colour id -> 0xAARRGGBB, ended by id 0. Ids 84-106 follow the player's colour settings.
DU_MSGCOLOR colorTable[] = {
    {65, 0xFF101010}, {66, 0x60808080}, {67, 0x60606060}, {68, 0x60903030}, {69, 0x60A0A000},
    {70, 0x807070A0}, {71, 0x60102090}, {72, 0x707020A0}, {73, 0x50903090}, {74, 0x80808080},
    {75, 0x80909090}, {76, 0x30702020}, {77, 0x60A08080}, {78, 0x60707038}, {79, 0x4020A020},
    {80, 0x40408040}, {81, 0x807050A0}, {82, 0x5020C0A0}, {83, 0x50207030}, {84, 0x60808080},
    {85, 0x60906050}, {86, 0x50903090}, {87, 0x50109080}, {88, 0x50208030}, {89, 0x60403080},
    {90, 0x50709090}, {91, 0x60808080}, {92, 0x60406080}, {93, 0x60784848}, {94, 0x60808080},
    {95, 0x60808080}, {96, 0x60808050}, {97, 0x60808080}, {98, 0x50408090}, {99, 0x58906060},
    {100, 0x60808080}, {101, 0x60808080}, {102, 0x60907030}, {103, 0x60707070}, {104, 0x60707010},
    {105, 0x50804090}, {106, 0x50808020}, {107, 0x50808020}, {111, 0x80802060}, {0, 0},
};
static_assert(sizeof colorTable / sizeof colorTable[0] == 45, "44 colours and the end row");

constexpr u32 kDefaultColor = 0x80808080u;
// Has to name a row of colorTable, since setColor ignores an id that has none.
constexpr int kTestColorId = 111;

int wrapNext(int slot) { return slot + 1 >= CDuMsgZurData::kRingLines ? 0 : slot + 1; }
int wrapPrev(int slot) { return slot - 1 < 0 ? CDuMsgZurData::kRingLines - 1 : slot - 1; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Tables and colours

const DU_MSGKIND* CDuMsgZurData::GetLineKindData(short kind) {
  for (const DU_MSGKIND* row = msgKindTable; row->kind != 0; ++row)
    if (row->kind == kind) return row;
  return nullptr;
}

int CDuMsgZurData::isMsgChat(unsigned char kind) {
  // The filter class decides, not the colour: kinds 145 and 146 both use colour 91, but only 145
  // has filter 1, so 146 gives 0.
  const DU_MSGKIND* row = GetLineKindData(kind);
  return row && row->filterType == 1 ? 1 : 0;
}

u32 CDuMsgZurData::GetColorData(short id) const {
  for (const DU_MSGCOLOR* row = colorTable; row->colorId != 0; ++row)
    if (row->colorId == id) return row->color;
  return kDefaultColor;
}

u32 CDuMsgZurData::GetLineColorData(short kind) const {
  const DU_MSGKIND* row = GetLineKindData(kind);
  // Kind 1 starts with colour id 84 and so gets 0x60808080; kind 19 has no row and gets
  // kDefaultColor.
  return row ? GetColorData(row->colorId) : kDefaultColor;
}

u32 CDuMsgZurData::GetLineColorDataABGR(short kind) const {
  const u32 c = GetLineColorData(kind);
  // Alpha and green stay, red and blue change places: kind 123 has 0x60903030 and gives
  // 0x60303090.
  return (c & 0xFF00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu);
}

int CDuMsgZurData::GetTextColorNo(NU_CONFIG id) {
  const int n = static_cast<int>(id);
  // 27 + 57 = 84 and 49 + 57 = 106. Any other setting gives 1, an id without a row in colorTable,
  // so TextColorCallback then changes nothing.
  return n >= 27 && n <= 49 ? n + 57 : 1;
}

namespace {
// Writes into the file-wide table, so a new colour reaches each message store, not one object.
void setColor(int id, u32 value) {
  for (DU_MSGCOLOR* row = colorTable; row->colorId != 0; ++row)
    if (row->colorId == id) {
      row->color = value;
      return;
    }
}
}  // namespace

int CDuMsgZurData::TextColorCallback(NU_CONFIG id, int value, void*) {
  setColor(GetTextColorNo(id), static_cast<u32>(value));
  return 1;
}

void CDuMsgZurData::SetTestColor(const char* text) {
  unsigned value = 0;
  if (!text || std::sscanf(text, "%x", &value) != 1) return;
  setColor(kTestColorId, value);
  for (DU_MSGKIND* row = msgKindTable; row->kind != 0; ++row)
    if (row->kind == 1) {
      // Giving kind 1 its own id leaves kind 9, which shares id 84, as it was. From here on a new
      // colour for id 84 reaches kind 9 but no longer kind 1.
      row->colorId = kTestColorId;
      break;
    }
}

// ---------------------------------------------------------------------------------------
// Life

CDuMsgZurData::CDuMsgZurData() { InitALL(); }

// Empties the ring but keeps the line numbers and counters: StoreLogString calls this when a
// reload starts, and StoreStrageNextData still needs m_appendDrawLineno afterwards. The first
// MallocLine then takes slot 1, the first MallocLineTOP the last slot.
void CDuMsgZurData::Init() {
  for (Slot& s : m_MessageBuff) s = Slot{};
  m_lastBufferLine = 0;
  m_topBufferLine = 0;
  m_lineCnt = 0;
  m_lineSuu = 8;
}

void CDuMsgZurData::InitALL() {
  Init();
  m_topDrawLineno = 0;
  m_lastDrawLineno = 0;
  m_curDrawLineno = 0;
  m_appendStrageLineno = 0;
  m_appendDrawLineno = 0;
  m_totalLineCnt = 0;
  m_buffedLineno = 0;
  // Not m_lastDrawLineno, which differs in one capital: that one is the newest line in the ring,
  // while this is the bound of a phased reload, which stops at a record numbered at or above it.
  m_lastdrawLineno = 0;
  m_stackCnt_SAY = m_stackCnt_SHOUT = m_stackCnt_TELL = m_stackCnt_PARTY = m_stackCnt_CHIMELINK = 0;
  std::memset(m_updateCnt, 0, sizeof m_updateCnt);
}

// ---------------------------------------------------------------------------------------
// The ring

CDuMsgZurData::Slot* CDuMsgZurData::MallocLine(short) {
  // Takes the slot after the newest line. The caller fills its header before asking for another
  // slot, because the eviction below tells records apart by drawLineno alone.
  const int next = wrapNext(m_lastBufferLine);
  if (m_lineCnt > 0 && next == m_topBufferLine && m_lineCnt >= kStoreLines + 1) {
    // The oldest line goes with the lines after it cut from the same chat-log record.
    const s32 gone = m_MessageBuff[next].hdr.drawLineno;
    // A record goes whole. If some of its lines stayed, m_topDrawLineno would still name it, and
    // StoreStragePrevData, which continues with the record before that one, could not bring the
    // lost lines back. A three-line record lowers m_lineCnt by three, so the next two calls find
    // free slots.
    int scan = next;
    while (m_lineCnt > 0 && m_MessageBuff[scan].hdr.drawLineno == gone) {
      --m_lineCnt;
      scan = wrapNext(scan);
      if (scan == next) break;
    }
    m_topBufferLine = static_cast<s16>(scan);
    // Read before the new slot is cleared below: when one record filled the whole ring, scan is
    // that very slot.
    m_topDrawLineno = m_MessageBuff[scan].hdr.drawLineno;
  }
  // Taken after the eviction, which may have emptied the ring; the new line is then the oldest as
  // well as the newest.
  const bool wasEmpty = m_lineCnt <= 0;
  m_lastBufferLine = static_cast<s16>(next);
  if (wasEmpty) m_topBufferLine = static_cast<s16>(next);
  ++m_lineCnt;
  m_MessageBuff[next] = Slot{};
  return &m_MessageBuff[next];
}

CDuMsgZurData::Slot* CDuMsgZurData::MallocLineTOP(short) {
  // The mirror of MallocLine for the old end. A record's lines must come last line first, as
  // storeBuffKvdata passes them, since each call puts its line before the one stored last.
  const int prev = wrapPrev(m_topBufferLine);
  if (m_lineCnt > 0 && prev == m_lastBufferLine && m_lineCnt >= kStoreLines + 1) {
    // The newest line goes with the lines before it cut from the same record.
    const s32 gone = m_MessageBuff[prev].hdr.drawLineno;
    int scan = prev;
    while (m_lineCnt > 0 && m_MessageBuff[scan].hdr.drawLineno == gone) {
      --m_lineCnt;
      scan = wrapPrev(scan);
      if (scan == prev) break;
    }
    m_lastBufferLine = static_cast<s16>(scan);
    // StoreStrageNextData searches from this number, so it has to follow the drop, or paging
    // forward would pass over the records just dropped.
    m_lastDrawLineno = m_MessageBuff[scan].hdr.drawLineno;
  }
  const bool wasEmpty = m_lineCnt <= 0;
  m_topBufferLine = static_cast<s16>(prev);
  if (wasEmpty) m_lastBufferLine = static_cast<s16>(prev);
  ++m_lineCnt;
  m_MessageBuff[prev] = Slot{};
  return &m_MessageBuff[prev];
}

s16* CDuMsgZurData::GetPrevString(short& slot, DU_LOGDATAHEDDER** hdr) {
  if (slot < 0 || slot >= kRingLines || m_lineCnt <= 0) {
    slot = -1;
    return nullptr;
  }
  Slot& s = m_MessageBuff[slot];
  if (hdr) *hdr = &s.hdr;
  // slot moves to the next older line, or to -1 once the oldest is handed out, so a loop can run
  // until null. The codes and header returned point into the ring and are not copies.
  slot = slot == m_topBufferLine ? -1 : static_cast<short>(wrapPrev(slot));
  return s.codes;
}

short CDuMsgZurData::GetNextLineNo(short slot, DU_LOGDATAHEDDER**) {
  // The -1 that GetPrevString leaves passes through. Otherwise the step wraps to 0 and does not
  // stop at the newest line.
  if (slot < 0) return -1;
  return static_cast<short>((slot + 1) % kRingLines);
}

// ---------------------------------------------------------------------------------------
// Counters

int CDuMsgZurData::GetUpdateCnt(int mode) {
  const int n = mode >= 0 && mode < 6 ? m_updateCnt[mode] : 0;
  // All modes are cleared whichever one was asked for, also when mode is out of range, so a second
  // call for another mode gives 0 until AddLogModeCnt runs again.
  std::memset(m_updateCnt, 0, sizeof m_updateCnt);
  return n;
}

int CDuMsgZurData::GetLogModeCnt(int mode) const {
  switch (mode) {
    case kDuLogAll: return kRingLines;
    case kDuLogParty: return m_stackCnt_PARTY;
    case kDuLogChimeLink: return m_stackCnt_CHIMELINK;
    case kDuLogSay: return m_stackCnt_SAY;
    case kDuLogTell: return m_stackCnt_TELL;
    case kDuLogShout: return m_stackCnt_SHOUT;
    default: return 0;
  }
}

void CDuMsgZurData::SetLogModeCnt(unsigned char mode, int n) {
  const u8 v = static_cast<u8>(n);
  switch (mode) {
    case kDuLogParty: m_stackCnt_PARTY = v; break;
    case kDuLogChimeLink: m_stackCnt_CHIMELINK = v; break;
    case kDuLogSay: m_stackCnt_SAY = v; break;
    case kDuLogTell: m_stackCnt_TELL = v; break;
    case kDuLogShout: m_stackCnt_SHOUT = v; break;
    default: break;
  }
}

void CDuMsgZurData::AddLogModeCnt(unsigned char kind, int n) {
  u8* counter = nullptr;
  int mode = -1;
  // Each channel takes a kind and the one 8 above it, the same pairs isTargetLog accepts. The two
  // switches have to agree, or a counter would include lines that the channel's log does not load.
  switch (kind) {
    case 1: case 9: counter = &m_stackCnt_SAY; mode = kDuLogSay; break;
    case 2: case 10: counter = &m_stackCnt_SHOUT; mode = kDuLogShout; break;
    case 4: case 12: counter = &m_stackCnt_TELL; mode = kDuLogTell; break;
    case 5: case 13: counter = &m_stackCnt_PARTY; mode = kDuLogParty; break;
    case 6: case 14: counter = &m_stackCnt_CHIMELINK; mode = kDuLogChimeLink; break;
    default: return;
  }
  // Summed in int so that the byte cannot wrap before the clamp; m_updateCnt below takes n
  // unclamped.
  const int v = *counter + n;
  *counter = static_cast<u8>(v >= kRingLines ? kRingLines : (v < 0 ? 0 : v));
  m_updateCnt[mode] = static_cast<s16>(m_updateCnt[mode] + n);
}

void CDuMsgZurData::RemoveEventFlg(int drawLineno) {
  for (Slot& s : m_MessageBuff)
    if (s.hdr.drawLineno >= drawLineno) s.hdr.spoolMsgType = 0;
}

int CDuMsgZurData::isTargetLog(const DU_LOGDATAHEDDER& hdr, int mode) {
  const int k = hdr.msghdr.type;
  switch (mode) {
    case kDuLogAll: return 1;
    case kDuLogParty: return k == 5 || k == 13;
    case kDuLogChimeLink: return k == 6 || k == 14;
    case kDuLogSay: return k == 1 || k == 9;
    case kDuLogTell: return k == 4 || k == 12;
    case kDuLogShout: return k == 2 || k == 10;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------
// The chat-log record

namespace {
// 42 digits and 11 commas make 53 characters, and kRecordHeader has to be that length, since
// encoding and decoding both find the text by it. The reads in decodeLogDataHedder follow the same
// fields.
constexpr const char* kRecordFormat = "%02x,%02x,%02x,%08x,%08x,%08x,%04x,%02x,%02x,%02x,%02x,";

// Reads n lower-case hex digits and the comma after them; -1 when they are not there.
long long readHex(const char*& p, int n) {
  // long long keeps a full ffffffff apart from the -1 for failure. "1f," gives 1, then 1 * 16 + 15
  // = 31.
  long long v = 0;
  for (int i = 0; i < n; ++i) {
    const char c = p[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return -1;
    v = v << 4 | d;
  }
  if (p[n] != ',') return -1;
  p += n + 1;
  return v;
}
}  // namespace

int encodeLogDataHedder(char* out, int size, const DU_LOGDATAHEDDER& hdr, char indent, unsigned char colour,
                        const char* text, int textBytes) {
  // The 3 bytes are the 0x1E, the colour and the ending zero, so an empty text still makes a whole
  // record.
  if (!out || size < CDuMsgZurData::kRecordHeader + 3) return 0;
  // Without the u8 casts a negative char would print as eight digits and shift the fields after
  // it. The spool field is written as 0, not taken from the header.
  std::snprintf(out, static_cast<std::size_t>(size), kRecordFormat, hdr.msghdr.type, hdr.msghdr.from, hdr.msghdr.to,
                static_cast<u32>(hdr.color), static_cast<u32>(hdr.strageLineno), static_cast<u32>(hdr.drawLineno),
                hdr.num, 0u, static_cast<u8>(hdr.isTalk), hdr.filterType, static_cast<u8>(indent));
  int at = CDuMsgZurData::kRecordHeader;
  out[at++] = 0x1E;
  // A zero colour byte would end the record as a string, so 0 is written as 1.
  out[at++] = static_cast<char>(colour ? colour : 0x01);
  int n = text && textBytes > 0 ? textBytes : 0;
  if (n > size - at - 1) n = size - at - 1;
  if (n > 0) std::memcpy(out + at, text, static_cast<std::size_t>(n));
  at += n;
  out[at] = '\0';
  return at;
}

const char* decodeLogDataHedder(DU_LOGDATAHEDDER* hdr, char* indent, const char* record) {
  if (!record) return nullptr;
  // The whole header must be there before a field is read, so that readHex cannot run past the end
  // of a short record.
  for (int i = 0; i < CDuMsgZurData::kRecordHeader; ++i)
    if (record[i] == '\0') return nullptr;
  const char* p = record;
  // Declarators are evaluated left to right, so the reads follow kRecordFormat. After a failed
  // field p stays put and later values mean nothing, but one negative value refuses the record
  // with hdr and indent untouched.
  const long long type = readHex(p, 2), from = readHex(p, 2), to = readHex(p, 2);
  const long long color = readHex(p, 8), strage = readHex(p, 8), draw = readHex(p, 8);
  const long long num = readHex(p, 4), spool = readHex(p, 2), talk = readHex(p, 2);
  const long long filter = readHex(p, 2), ind = readHex(p, 2);
  if (type < 0 || from < 0 || to < 0 || color < 0 || strage < 0 || draw < 0 || num < 0 || spool < 0 ||
      talk < 0 || filter < 0 || ind < 0)
    return nullptr;
  if (hdr) {
    hdr->msghdr = DU_DATAHEDDER{static_cast<u8>(type), static_cast<u8>(from), static_cast<u8>(to)};
    // The step through u32 brings a negative number back: ffffffff becomes -1.
    hdr->color = static_cast<s32>(static_cast<u32>(color));
    hdr->strageLineno = static_cast<s32>(static_cast<u32>(strage));
    hdr->drawLineno = static_cast<s32>(static_cast<u32>(draw));
    hdr->num = static_cast<u16>(num);
    hdr->spoolMsgType = 0;
    hdr->isTalk = static_cast<char>(talk);
    hdr->filterType = static_cast<u8>(filter);
  }
  if (indent) *indent = static_cast<char>(ind);
  return record + CDuMsgZurData::kRecordHeader;
}

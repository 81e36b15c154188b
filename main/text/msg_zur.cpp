// The message store's adding: a message's header, its call chime, the hand-offs to the event
// pager and the chat pop-up, its pieces and their display lines, the ring and the chat log.
#include "main/text/msg_zur.h"

#include <algorithm>
#include <cstring>

#include "main/core/hooks.h"
#include "main/sound/sound.h"
#include "main/text/kvcode.h"
#include "main/text/nu_buffered_log.h"
#include "main/text/strings.h"
#include "main/text/text_input.h"

namespace {

DuMsgZurHooks g_hooks;

const char* hooksGap() {
  const DuMsgZurHooks start;
  return QeFirstEmptySlot({{"actor_by_name", g_hooks.actor_by_name != start.actor_by_name},
                           {"control_actor", g_hooks.control_actor != start.control_actor},
                           {"actor_name", g_hooks.actor_name != start.actor_name},
                           {"actor_pos", g_hooks.actor_pos != start.actor_pos},
                           {"set_event_message_flag", g_hooks.set_event_message_flag != start.set_event_message_flag}});
}
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("DuMsgZurHooks", hooksGap);

DuMsgZurWindowHooks g_windows;

const char* windowsGap() {
  const DuMsgZurWindowHooks start;
  return QeFirstEmptySlot({{"event_text", g_windows.event_text != start.event_text},
                           {"remove_event_texts", g_windows.remove_event_texts != start.remove_event_texts},
                           {"close_event_window", g_windows.close_event_window != start.close_event_window},
                           {"chat_popup_line", g_windows.chat_popup_line != start.chat_popup_line},
                           {"log_window_open", g_windows.log_window_open != start.log_window_open},
                           {"log_line_added", g_windows.log_line_added != start.log_line_added}});
}
[[maybe_unused]] const bool g_windowsListed = QeRegisterHookTable("DuMsgZurWindowHooks", windowsGap);

DuChimePlayer g_chime = QeSePlayChime;

// A message's text after the conversion: 511 bytes and the terminator.
constexpr int kTextBytes = 512;

// Bytes of a message's text one host-log note carries: a note is at most a diagnostic line
// long, so a longer text goes on in further notes, never splitting a two-byte character.
constexpr std::size_t kNoteChunk = 192;

// The host log's note of every message ("message [kind]: text"), which the end-to-end tests
// read; it is this rebuild's own, the console has no device for it.
void noteMessage(unsigned kind, const char* text) {
  const std::size_t size = std::strlen(text);
  std::size_t at = 0;
  do {
    std::size_t n = std::min(kNoteChunk, size - at);
    if (at + n < size) {
      // Do not end the note between a character's two bytes.
      std::size_t lead = 0;
      for (std::size_t i = at; i < at + n; ++i) {
        const u8 b0 = static_cast<u8>(text[i]);
        const u8 b1 = i + 1 < size ? static_cast<u8>(text[i + 1]) : 0;
        if (IsMbcLegal(b0, b1)) {
          if (i + 1 == at + n) lead = 1;
          ++i;
        }
      }
      n -= lead;
    }
    QeHostNote(at == 0 ? "message [%u]: %.*s\n" : "message [%u] (continued): %.*s\n", kind, static_cast<int>(n),
               text + at);
    at += n;
  } while (at < size);
}

// ---------------------------------------------------------------------------------------
// The call chime

struct CallRow {
  char word[16];
  u32 chime;
};

// "<call>", "<call0>" .. "<call21>", then the same of "<ncall" and "<scall": the chime of word
// n (the bare word is 0) is "00" and the two digits of 17 + n; "<ncall" adds 0x00800000,
// "<scall" 0x00400000.
constexpr int kCallWords = 23;
constexpr u32 kNCallBit = 0x00800000u;
constexpr u32 kSCallBit = 0x00400000u;

struct CallTable {
  CallRow rows[3 * kCallWords];
  CallTable() : rows{} {
    const char* const stems[3] = {"<call", "<ncall", "<scall"};
    const u32 bits[3] = {0, kNCallBit, kSCallBit};
    int r = 0;
    for (int s = 0; s < 3; ++s)
      for (int w = 0; w < kCallWords; ++w, ++r) {
        CallRow& row = rows[r];
        std::strcpy(row.word, stems[s]);
        int n = 0;
        if (w > 0) {
          n = w - 1;
          char digits[4];
          int d = 0;
          if (n >= 10) digits[d++] = static_cast<char>('0' + n / 10);
          digits[d++] = static_cast<char>('0' + n % 10);
          digits[d] = '\0';
          std::strcat(row.word, digits);
        }
        std::strcat(row.word, ">");
        const int v = 17 + n;
        row.chime = (u32{'0'} << 24 | u32{'0'} << 16 | u32('0' + v / 10) << 8 | u32('0' + v % 10)) | bits[s];
      }
  }
};

const CallTable& callTable() {
  static const CallTable table;
  return table;
}

// The chime a word at `lt` (a "<") names, or 0: the first row whose word starts at one of the
// first (word length) positions from it.
u32 chimeAt(const char* lt) {
  for (const CallRow& row : callTable().rows) {
    const std::size_t len = std::strlen(row.word);
    for (std::size_t i = 0; i < len && lt[i]; ++i)
      if (std::strncmp(lt + i, row.word, len) == 0) return row.chime;
  }
  return 0;
}

// Step 3 of adding: a party line's chime word plays its chime.
void playCallChime(const char* text) {
  char low[kTextBytes];
  std::size_t n = 0;
  for (; n < kTextBytes - 1 && text[n]; ++n) {
    const char c = text[n];
    low[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  low[n] = '\0';
  for (const char* lt = std::strchr(low, '<'); lt; lt = std::strchr(lt + 1, '<')) {
    const char* gt = std::strchr(lt, '>');
    if (!gt) return;
    if (lt > low && lt[-1] == '"' && gt[1] == '"') continue;  // quoted: not a call
    u32 chime = chimeAt(lt);
    if (!chime) continue;
    char force = 1;
    if (chime & kNCallBit) {
      chime &= ~kNCallBit;
      force = static_cast<char>(CDuMsgZurData::IsNCallForce(text));
    } else if (chime & kSCallBit) {
      chime &= ~kSCallBit;
      force = 0;
    }
    g_chime(chime, 1.0f, force != 0);
    return;
  }
}

// ---------------------------------------------------------------------------------------
// Pieces and lines

bool isPieceEnd(char c) { return c == 0x07 || c == 0x0D || c == 0x0A; }

// The spool type of a message kind under the chat pool flags.
u8 spoolType(int kind, s32 cfgSpool) {
  if (kind == 190 || kind == 152) return 1;
  int bit = -1;
  switch (kind) {
    case 1: case 9: bit = 0; break;
    case 2: case 10: bit = 1; break;
    case 4: case 12: bit = 2; break;
    case 5: case 13: bit = 3; break;
    case 6: case 14: bit = 4; break;
    case 7: case 15: bit = 5; break;
    default: break;
  }
  return bit >= 0 && (cfgSpool >> bit & 1) ? 2 : 0;
}

bool logWindowOpen() { return g_windows.log_window_open(); }

}  // namespace

void DuMsgZurSetHooks(const DuMsgZurHooks& hooks) { g_hooks = hooks; }

void DuMsgZurSetWindowHooks(const DuMsgZurWindowHooks& hooks) { g_windows = hooks; }
const DuMsgZurWindowHooks& DuMsgZurGetWindowHooks() { return g_windows; }

void DuMsgZurLogLineAdded() { g_windows.log_line_added(); }

void DuSetEventMessageFlag(int value) { g_hooks.set_event_message_flag(value); }

DuChimePlayer DuMsgZurSetChimePlayer(DuChimePlayer player) {
  const DuChimePlayer was = g_chime;
  g_chime = player ? player : QeSePlayChime;
  return was;
}

CDuMsgZurData* g_pMsgZurData = nullptr;

CDuMsgZurData* DuNewMsgZurData() {
  // The store (a ring of 100 line slots, some 51 KB) lives as long as the program and is never
  // deleted; a static object keeps it out of the console's heaps, whose sizes are the
  // console's and whose blocks the tests account for.
  static CDuMsgZurData store;
  store.InitALL();
  return &store;
}

int CDuMsgZurData::IsNCallForce(const char* text) {
  if (!text || !text[0]) return 0;
  const char* close = std::strchr(text + 1, ')');
  if (!close) return 0;
  const std::size_t len = static_cast<std::size_t>(close - (text + 1));
  if (len == 0 || len >= 32) return 0;
  char name[32];
  std::memcpy(name, text + 1, len);
  name[len] = '\0';
  const void* sender = g_hooks.actor_by_name(name);
  const void* me = g_hooks.control_actor();
  if (!sender || !me) return 0;
  if (sender == me) return 1;
  const char* bufName = g_hooks.actor_name(sender);
  if (!bufName || std::strncmp(bufName, name, len) != 0) return 0;
  float a[3] = {}, b[3] = {};
  g_hooks.actor_pos(sender, a);
  g_hooks.actor_pos(me, b);
  const int dx = static_cast<int>(a[0]) - static_cast<int>(b[0]);
  const int dz = static_cast<int>(a[2]) - static_cast<int>(b[2]);
  return dx * dx + dz * dz < 16 ? 1 : 0;
}

int CDuMsgZurData::AddString(const char* text, DU_DATAHEDDER* hdr, char indentRest, char convert) {
  lg_currentcolor = 0;  // ClearCurrentColor: a colour never runs on into a new message
  if (!text || !hdr) return 0;

  DU_LOGDATAHEDDER header;
  header.strageLineno = m_appendStrageLineno;
  header.msghdr = *hdr;
  header.isTalk = 1;
  const DU_MSGKIND* row = GetLineKindData(hdr->type);
  header.filterType = row ? row->filterType : 0;
  header.color = static_cast<s32>(GetColorData(row ? row->colorId : 0));
  header.spoolMsgType = spoolType(hdr->type, m_cfgSpool);

  if (hdr->type == 5 || hdr->type == 13) playCallChime(text);

  char buffer[kTextBytes];
  if (convert) {
    NuTextInputConvertToString(text, static_cast<int>(std::strlen(text)), buffer, kTextBytes, 1, 0);
  } else {
    std::size_t n = 0;
    for (; n < kTextBytes - 1 && text[n]; ++n) buffer[n] = text[n];
    buffer[n] = '\0';
  }
  buffer[kTextBytes - 1] = '\0';
  noteMessage(hdr->type, buffer);

  if (hdr->type == 150 || hdr->type == 151) {
    g_windows.event_text(buffer, &header, indentRest);
    return 1;
  }
  if (header.spoolMsgType == 2) g_windows.chat_popup_line(buffer, header);

  // The pieces between line ends; a colour pair is never split.
  char indent = indentRest;
  bool first = true;
  for (const char* p = buffer; *p;) {
    const char* start = p;
    while (*p && !isPieceEnd(*p)) p += (*p == 0x1E || *p == 0x1F) && p[1] ? 2 : 1;
    char piece[2 + kTextBytes];
    std::size_t n = 0;
    if (!first && indentRest) {
      piece[n++] = static_cast<char>(0x81);
      piece[n++] = static_cast<char>(0x40);
    }
    std::memcpy(piece + n, start, static_cast<std::size_t>(p - start));
    n += static_cast<std::size_t>(p - start);
    piece[n] = '\0';
    if (*p) ++p;  // the line end
    AddLogString(piece, &header, indent);
    if (header.filterType == 1) indent = 1;
    first = false;
  }
  ++m_appendStrageLineno;
  return 1;
}

int CDuMsgZurData::AddLogString(const char* text, DU_LOGDATAHEDDER* header, char indent) {
  if (!text || !header) return 0;
  // Each line as cut: its codes (cut to a slot), the text it consumed, its colour tail and its
  // indent flag. A piece yields at least one line (an empty piece is a blank line) and at
  // most kPieceLines; the rest of a longer piece is lost.
  struct Cut {
    s16 codes[kLineCodes];
    u16 num;
    const char* from;
    int bytes;
    u8 tail[2];
    char indent;
  };
  Cut cuts[kPieceLines];
  int lines = 0;
  u8 tail[2] = {0x1E, 0x01};
  const char* p = text;
  do {
    short work[kKvLineEntries];
    Cut& c = cuts[lines];
    c.from = p;
    c.indent = indent;
    c.tail[0] = tail[0];
    c.tail[1] = tail[1];
    const int n = SetOneLineKvdata(work, &p, indent, tail);
    c.bytes = static_cast<int>(p - c.from);
    // A line of mostly zero-width control pairs can hold more codes than a slot: it is cut to
    // the slot, its terminator kept.
    const int kept = std::clamp(n, 1, static_cast<int>(kLineCodes));
    std::memcpy(c.codes, work, sizeof(s16) * static_cast<std::size_t>(kept));
    c.codes[kept - 1] = 0;
    c.num = static_cast<u16>(kept);
    ++lines;
    if (header->filterType == 1) indent = 1;
  } while (*p && lines < kPieceLines);

  AddLogModeCnt(header->msghdr.type, lines);

  const bool ring = logWindowOpen();
  for (int i = 0; i < lines; ++i) {
    const Cut& c = cuts[i];
    Slot scratch;
    Slot* slot = ring ? MallocLine(0) : &scratch;
    slot->hdr = *header;
    slot->hdr.num = c.num;
    std::memcpy(slot->codes, c.codes, sizeof(s16) * c.num);
    slot->hdr.drawLineno = m_appendDrawLineno++;
    if (ring) {
      m_lastDrawLineno = slot->hdr.drawLineno;
      if (m_lineCnt == 1) m_topDrawLineno = slot->hdr.drawLineno;
    }
    if (g_pNuBufferedLog) {
      // A record is one line: a line end the cut consumed stays out of it.
      int bytes = c.bytes;
      if (bytes > 0 && isPieceEnd(c.from[bytes - 1])) --bytes;
      char record[kRecordHeader + 2 + 2 * kKvLineEntries + 1];  // a line consumes 2 bytes an entry at most
      encodeLogDataHedder(record, static_cast<int>(sizeof record), slot->hdr, c.indent, c.tail[1], c.from, bytes);
      g_pNuBufferedLog->addString(record);
    }
    DuMsgZurLogLineAdded();
  }
  return 1;
}

int CDuMsgZurData::AddSystemString(const char* text) {
  DU_DATAHEDDER h{121, 3, 0};
  return AddString(text, &h, 0, 1);
}

int CDuMsgZurData::AddErrorString(const char* text) {
  DU_DATAHEDDER h{123, 3, 0};
  return AddString(text, &h, 0, 1);
}

int CDuMsgZurData::AddMsg(int n) {
  if (n < 0 || n > 191) return 0;
  const char* text = VmStrGet(9, n);
  return text ? AddSystemString(text) : 0;
}

int CDuMsgZurData::AddErr(int n) {
  if (n < 0 || n > 164) return 0;
  const char* text = VmStrGet(7, n);
  return text ? AddErrorString(text) : 0;
}

namespace {
// g_DuMsgErrorData: the predefined error messages, by kind and index of string page 7.
constexpr DU_ERRMSGDATA g_DuMsgErrorData[] = {
    {{123, 3, 0}, 66}, {{123, 3, 0}, 67}, {{123, 3, 0}, 68}, {{123, 3, 0}, 69}, {{123, 3, 0}, 70},
    {{123, 3, 0}, 71}, {{123, 3, 0}, 72}, {{123, 3, 0}, 73}, {{123, 3, 0}, 74}, {{123, 3, 0}, 75},
    {{123, 3, 0}, 76}, {{123, 3, 0}, 78}, {{123, 3, 0}, 79}, {{123, 3, 0}, 80}, {{123, 3, 0}, 159},
    {{123, 3, 0}, 81}, {{123, 3, 0}, 82}, {{122, 3, 0}, 85}, {{122, 3, 0}, 86}, {{122, 3, 0}, 87},
    {{122, 3, 0}, 88}, {{122, 3, 0}, 89}, {{122, 3, 0}, 90}, {{122, 3, 0}, 91}, {{122, 3, 0}, 92},
    {{122, 3, 0}, 93}, {{122, 3, 0}, 94}, {{123, 3, 0}, 96}, {{123, 3, 0}, 97},
};
static_assert(sizeof g_DuMsgErrorData / sizeof g_DuMsgErrorData[0] == 29);
}  // namespace

int CDuMsgZurData::AddErrMsg(int n) {
  if (n < 0 || n >= static_cast<int>(sizeof g_DuMsgErrorData / sizeof g_DuMsgErrorData[0])) return 0;
  const char* text = VmStrGet(7, g_DuMsgErrorData[n].msgNo);
  if (!text) return 0;
  DU_DATAHEDDER h = g_DuMsgErrorData[n].hed;
  AddString(text, &h, 0, 1);
  return 1;
}

int CDuMsgZurData::EventMessageRemoveALL() {
  g_windows.remove_event_texts();
  DuSetEventMessageFlag(2);
  g_windows.close_event_window();
  return 1;
}

int NuChatPoolConfigCallback(NU_CONFIG id, int value, void*) {
  if (id == NU_CONFIG_CHATPOOLFLAGS && g_pMsgZurData) g_pMsgZurData->m_cfgSpool = value;
  return 1;
}

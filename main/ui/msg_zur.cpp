/*
 * Holds the latest message lines in one shared store and echoes each to the host's notes. The
 * numbered adders look their text up in a string page, give it a kind and pass it on to AddString,
 * the one place that stores and echoes.
 */
#include "main/ui/msg_zur.h"

#include "main/ui/strings.h"

#include <algorithm>

namespace {

// Bytes of a line's text one log note carries: a note is at most a diagnostic line long, so a
// longer line goes on in further notes, never splitting a two-byte character.
constexpr std::size_t kNoteChunk = 192;

// An empty text still yields one note, because the loop tests at its end.
void noteLine(unsigned kind, const std::string& text) {
  std::size_t at = 0;
  do {
    std::size_t n = std::min(kNoteChunk, text.size() - at);
    if (at + n < text.size()) {
      // Do not end the note between a character's two bytes.
      std::size_t lead = 0;
      // The scan starts at the note's first byte because a second byte can look like a first one.
      // If a pair starts at byte 191 of a 200-byte text, the notes carry 191 and 9 bytes.
      for (std::size_t i = at; i < at + n; ++i) {
        const u8 b0 = static_cast<u8>(text[i]);
        const u8 b1 = i + 1 < text.size() ? static_cast<u8>(text[i + 1]) : 0;
        if (IsMbcLegal(b0, b1)) {
          if (i + 1 == at + n) lead = 1;
          ++i;
        }
      }
      n -= lead;
    }
    QeHostNote(at == 0 ? "message [%u]: %.*s\n" : "message [%u] (continued): %.*s\n", kind, static_cast<int>(n),
               text.c_str() + at);
    at += n;
  } while (at < text.size());
}
}  // namespace

CDuMsgZurData* g_pMsgZurData = nullptr;

CDuMsgZurData* DuNewMsgZurData() {
  // Every call resets and returns this same static object, so callers must not delete it.
  static CDuMsgZurData store;
  store.Clear();
  store.InitALL();
  return &store;
}

int CDuMsgZurData::AddString(const char* line, DU_DATAHEDDER* header, char, char) {
  // With 64 lines held, the oldest goes before the new one is added. A null line is stored as
  // empty text, a null header as zeros.
  if (lines_.size() == 64) lines_.erase(lines_.begin());
  lines_.push_back(Line{line ? line : "", header ? *header : DU_DATAHEDDER{0, 0, 0}});
  noteLine(lines_.back().header.type, lines_.back().text);
  return 1;
}
int CDuMsgZurData::AddErrorString(const char* text) {
  DU_DATAHEDDER h{123, 0, 0};
  return AddString(text, &h, 0, 1);
}
int CDuMsgZurData::AddSystemString(const char* text) {
  DU_DATAHEDDER h{121, 0, 0};
  return AddString(text, &h, 0, 1);
}

// Returns 0 and stores nothing when page 9 has no such string.
int CDuMsgZurData::AddMsg(int n) {
  const char* text = VmStrGet(9, n);
  return text ? AddSystemString(text) : 0;
}
int CDuMsgZurData::AddErr(int n) {
  const char* text = VmStrGet(7, n);
  return text ? AddErrorString(text) : 0;
}

namespace {
// The predefined error messages: kind and index of string page 7.
struct ErrMsgRow {
  u8 kind;
  u8 msgNo;
};
// Callers pass a row's position, so the order matters: 14 picks string 159, and 15 picks 81.
constexpr ErrMsgRow kErrMsgRows[] = {
    {123, 66}, {123, 67}, {123, 68}, {123, 69}, {123, 70}, {123, 71}, {123, 72}, {123, 73},
    {123, 74}, {123, 75}, {123, 76}, {123, 78}, {123, 79}, {123, 80}, {123, 159}, {123, 81},
    {123, 82}, {122, 85}, {122, 86}, {122, 87}, {122, 88}, {122, 89}, {122, 90}, {122, 91},
    {122, 92}, {122, 93}, {122, 94}, {123, 96}, {123, 97},
};
static_assert(sizeof kErrMsgRows / sizeof kErrMsgRows[0] == 29);
}  // namespace

int CDuMsgZurData::AddErrMsg(int n) {
  if (n < 0 || n >= static_cast<int>(sizeof kErrMsgRows / sizeof kErrMsgRows[0])) return 0;
  const char* text = VmStrGet(7, kErrMsgRows[n].msgNo);
  if (!text) return 0;
  DU_DATAHEDDER h{kErrMsgRows[n].kind, 3, 0};
  AddString(text, &h, 0, 1);
  return 1;
}


int CDuMsgZurData::StoreLogString(int, int) { return 0; }
int CDuMsgZurData::storeBuffKvdata(char, const char*, DU_LOGDATAHEDDER*, char) { return 0; }
char CDuMsgZurData::StoreStragePrevData(int) { return 0; }
char CDuMsgZurData::StoreStrageNextData(int) { return 0; }
char CDuMsgZurData::seekStrageData(int) { return 0; }
int NuChatPoolConfigCallback(NU_CONFIG, int, void*) { return 1; }

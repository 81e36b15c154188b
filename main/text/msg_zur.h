// The message store: the one store of chat and system message lines. Adding a message gives
// it its kind's colour and filter class, plays a party line's call chime, hands event texts to
// the event pager and chat lines to the chat pop-up, cuts it into display lines of internal
// codes, keeps those in a ring of 100 lines that the log windows draw, and writes every line
// as a record to the chat log (docs/chat-log.md). The paging operations bring chat-log records
// back into the ring.
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/core/diag.h"  // DU_DATAHEDDER
#include "main/text/config.h"

// The header of every stored display line.
struct DU_LOGDATAHEDDER {
  DU_DATAHEDDER msghdr{};
  s32 color = 0;         // 0xAARRGGBB, from the colour table
  s32 strageLineno = 0;  // message number: all lines of one message share it
  s32 drawLineno = 0;    // line number: one more for every line stored
  u16 num = 0;           // 16-bit codes of the line, terminator included
  u8 spoolMsgType = 0;   // 0 none, 1 kinds 152 and 190, 2 chat line for the chat pop-up
  char isTalk = 0;       // always 1
  u8 filterType = 0;     // 0 other, 1 chat, 2 battle
};

// Row of the kind table and of the colour table.
struct DU_MSGKIND {
  s16 kind;
  u8 colorId;
  u8 filterType;
};
struct DU_MSGCOLOR {
  u8 colorId;
  u32 color;
};
// A predefined error message: its header and its index in string page 7.
struct DU_ERRMSGDATA {
  DU_DATAHEDDER hed;
  u8 msgNo;
};

// Log modes: the filters of the full log viewer, of the channel counters and of the paging.
enum : int {
  kDuLogAll = 0,
  kDuLogParty = 1,
  kDuLogChimeLink = 2,
  kDuLogSay = 3,
  kDuLogTell = 4,
  kDuLogShout = 5,
};

class CDuMsgZurData {
 public:
  static constexpr int kRingLines = 100;
  static constexpr int kLineCodes = 244;     // codes of a slot, terminator included
  static constexpr int kPieceLines = 20;     // display lines one piece or record yields
  static constexpr int kStoreLines = 50;     // display lines one reload brings back
  static constexpr int kStoreRecords = 9;    // records one reload call looks at
  static constexpr int kRecordHeader = 53;   // characters of a chat-log record's header

  // One ring slot: the header and the codes.
  struct Slot {
    DU_LOGDATAHEDDER hdr;
    s16 codes[kLineCodes] = {};
  };

  CDuMsgZurData();

  // Adding; 1 when the message was taken.
  int AddString(const char* text, DU_DATAHEDDER* hdr, char indentRest, char convert);
  int AddMsg(int n);        // page 9 text n (0-191), kind 121 from 3
  int AddErr(int n);        // page 7 text n (0-164), kind 123 from 3
  int AddErrMsg(int n);     // predefined error message n (0-28)
  int AddSystemString(const char* text);  // kind 121 from 3
  int AddErrorString(const char* text);   // kind 123 from 3
  int AddLogString(const char* text, DU_LOGDATAHEDDER* header, char indent);

  // Ring access.
  Slot* MallocLine(short unused);
  Slot* MallocLineTOP(short unused);
  s16* GetPrevString(short& slot, DU_LOGDATAHEDDER** hdr);
  short GetNextLineNo(short slot, DU_LOGDATAHEDDER** unused);
  short GetTailBufferLineNo() const { return m_lastBufferLine; }
  int GetUpdateCnt(int mode);
  int GetLogModeCnt(int mode) const;
  void SetLogModeCnt(unsigned char mode, int n);
  void AddLogModeCnt(unsigned char kind, int n);
  void RemoveEventFlg(int drawLineno);
  int EventMessageRemoveALL();

  // Tables and colours.
  static const DU_MSGKIND* GetLineKindData(short kind);
  static int isMsgChat(unsigned char kind);
  u32 GetColorData(short id) const;
  u32 GetLineColorData(short kind) const;
  u32 GetLineColorDataABGR(short kind) const;
  static int GetTextColorNo(NU_CONFIG id);
  static int TextColorCallback(NU_CONFIG id, int value, void* user);
  static void SetTestColor(const char* text);
  static int IsNCallForce(const char* text);

  // Life.
  void InitALL();
  void Init();

  // Chat-log paging.
  int StoreLogString(int mode, int phase);
  int storeBuffKvdata(char where, const char* text, DU_LOGDATAHEDDER* hdr, char indent);
  char StoreStragePrevData(int mode);
  char StoreStrageNextData(int mode);
  char seekStrageData(int drawLineno);
  static int isTargetLog(const DU_LOGDATAHEDDER& hdr, int mode);

  s32 m_topDrawLineno = 0;
  s32 m_lastDrawLineno = 0;
  s32 m_curDrawLineno = 0;
  s32 m_appendStrageLineno = 0;
  s32 m_appendDrawLineno = 0;
  s16 m_lastBufferLine = 0;
  s16 m_topBufferLine = 0;
  s16 m_lineSuu = 8;
  s16 m_lineCnt = 0;
  s32 m_totalLineCnt = 0;
  Slot m_MessageBuff[kRingLines];
  u8 m_stackCnt_SAY = 0;
  u8 m_stackCnt_SHOUT = 0;
  u8 m_stackCnt_TELL = 0;
  u8 m_stackCnt_PARTY = 0;
  u8 m_stackCnt_CHIMELINK = 0;
  s16 m_buffedLineno = 0;
  s16 m_updateCnt[6] = {};
  s32 m_lastdrawLineno = 0;
  s32 m_cfgSpool = 0;
};
extern CDuMsgZurData* g_pMsgZurData;
// The program's one message store, emptied (InitALL).
CDuMsgZurData* DuNewMsgZurData();

// What the store does without the layers above it (a test, a tool): there are no actors (so no
// "<ncall>" chime), the event flag is kept nowhere, the event texts and chat lines go nowhere and
// no main log window is shown.
namespace du_msg_zur_default {
inline const void* noActorNamed(const char*) { return nullptr; }
inline const void* noActor() { return nullptr; }
inline const char* noName(const void*) { return nullptr; }
inline void origin(const void*, float xyz[3]) { xyz[0] = xyz[1] = xyz[2] = 0.0f; }
inline void noFlag(int) {}
inline void noEventText(const char*, const DU_LOGDATAHEDDER*, char) {}
inline void nothing() {}
inline void noPopupLine(const char*, const DU_LOGDATAHEDDER&) {}
inline bool noLogWindow() { return false; }
}  // namespace du_msg_zur_default

// What the store asks of the layers above it: the actors for a party line's "<ncall>" chime
// (GetActorByString, the controlled actor, an actor's character-buffer name and position; an
// actor is a handle the store only hands back) and the event machine's one-byte message flag
// CliEventMessOpenFlag, which EventMessageRemoveALL sets to 2 and the event windows set when
// they close. The slots of this table and of the windows' below start at their
// du_msg_zur_default answers and are called without a test; start-up installs them
// (VmInstallHooks), and its check names a slot still at its default.
struct DuMsgZurHooks {
  const void* (*actor_by_name)(const char* name) = du_msg_zur_default::noActorNamed;  // null: no such character
  const void* (*control_actor)() = du_msg_zur_default::noActor;              // null: none controlled
  const char* (*actor_name)(const void* actor) = du_msg_zur_default::noName;  // null: no character buffer
  void (*actor_pos)(const void* actor, float xyz[3]) = du_msg_zur_default::origin;
  void (*set_event_message_flag)(int value) = du_msg_zur_default::noFlag;
};
void DuMsgZurSetHooks(const DuMsgZurHooks& hooks);

// What the store hands to its windows, which the window framework keeps above it: event texts
// (kinds 150 and 151) to the event control instead of the ring, chat lines to the chat pop-up,
// and every display line stored to the main log window, which grows by it. The framework's
// start-up installs them (DuInstallMsgZurWindows, main/ui).
struct DuMsgZurWindowHooks {
  void (*event_text)(const char* text, const DU_LOGDATAHEDDER* hdr,
                     char indentRest) = du_msg_zur_default::noEventText;
  // The event control drops every text it holds.
  void (*remove_event_texts)() = du_msg_zur_default::nothing;
  void (*close_event_window)() = du_msg_zur_default::nothing;  // the event text window goes
  void (*chat_popup_line)(const char* text, const DU_LOGDATAHEDDER& hdr) = du_msg_zur_default::noPopupLine;
  bool (*log_window_open)() = du_msg_zur_default::noLogWindow;  // the main log window is shown
  void (*log_line_added)() = du_msg_zur_default::nothing;       // one more line for the main log window
};
void DuMsgZurSetWindowHooks(const DuMsgZurWindowHooks& hooks);
const DuMsgZurWindowHooks& DuMsgZurGetWindowHooks();
// Tells the main log window of one more stored line (its hook; nothing before it is installed).
void DuMsgZurLogLineAdded();
// Sets the event machine's CliEventMessOpenFlag through the hooks (nothing until installed).
void DuSetEventMessageFlag(int value);

// The call chime goes to the sound layer's QeSePlayChime; a test may put its own player in
// its place (null puts QeSePlayChime back). Returns the player that was in force.
using DuChimePlayer = void (*)(u32 chime, float strength, bool force);
DuChimePlayer DuMsgZurSetChimePlayer(DuChimePlayer player);

// The chat-log record of a display line (53-character header, colour pair, text), and its
// reader: null for a null record or one shorter than the header or with a header that does
// not read; else the record's text from the colour pair on.
int encodeLogDataHedder(char* out, int size, const DU_LOGDATAHEDDER& hdr, char indent,
                        unsigned char colour, const char* text, int textBytes);
const char* decodeLogDataHedder(DU_LOGDATAHEDDER* hdr, char* indent, const char* record);

// The configuration callback of the chat pool flags: stores the value in m_cfgSpool.
int NuChatPoolConfigCallback(NU_CONFIG id, int value, void* user);

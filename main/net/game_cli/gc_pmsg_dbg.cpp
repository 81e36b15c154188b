// The developers' console of the platform message service ("//oblmsg"): start and stop,
// the platform's view of the player, every operation by hand, two stress loops and the level
// of the service's diagnostics. Everything it prints goes to the chat log's debug output.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/net/game_cli/gc_cache.h"
#include "main/net/game_cli/gc_pmsg.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/mail/mail.h"

namespace {

using Ctrl = TzPMsg_Ctrl;
// The running controller, or null. Asked afresh at each use, because stopService and
// gcOblMessageProc can clear it between two commands or before a reply arrives.
Ctrl* on() { return Ctrl::pOblMessageCtrl; }

// The attribute lets the compiler check the arguments against the format. Unlike the controller's
// dbg, this prints whatever DbgLevel is, and cuts a line at 1023 characters.
void out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void out(const char* fmt, ...) {
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  gcZoneGetHooks().LogPrint(line);
}

// A missing g_pNtSys counts as down, so the console then stops a running service.
bool connectionDown() { return !g_pNtSys || !g_pNtSys->getOBLCON(); }

// Forced, so it waits in place until the active record ends or its time limit passes. The pointer
// is null afterwards in any case.
void stopService() {
  if (on()) on()->DoTerm(1);
  Ctrl::pOblMessageCtrl = nullptr;
}

// An empty argument counts as missing, so callers can use argv[i] as a non-empty string after
// this.
bool has(int argc, char** argv, int i) { return argc > i && argv[i] && argv[i][0]; }

const char kNotRunning[] = "OBL MESSAGE \x83\x56\x83\x58\x83\x65\x83\x80\x93\xAE\x82\xA2\x82\xC4\x82\xC8\x82\xA2\x82\xE0\x82\xF1\n";
const char kLaunchFailed[] = "\x93\x8A\x93\xFC\x8E\xB8\x94\x73\n";

}  // namespace

// ---- texts --------------------------------------------------------------------------------------

int gcPMsgDbg_DisplayError(TzOblMsg_STATUS status, int code) {
  // Always returns 1, which lets the callbacks below hand its result straight back. The code is
  // used only for TZOBLMSG_ST_NETERR.
  switch (status) {
    case TZOBLMSG_ST_SUCCESS: out("\x90\xAC\x8C\xF7\x82\xBE\x82\xE6\n"); break;
    case TZOBLMSG_ST_TERMINATE:
    // The end of an operation and an abort are expected events, so they print nothing.
    case TZOBLMSG_ST_ABORT: break;
    case TZOBLMSG_ST_INACTIVE: out("\x83\x56\x83\x58\x83\x65\x83\x80\x92\xE2\x8E\x7E\x92\x86\x82\xBE\x82\xE6\n"); break;
    case TZOBLMSG_ST_BUSY: out("\x82\xA2\x82\xDC\x96\x5A\x82\xB5\x82\xA2\n"); break;
    case TZOBLMSG_ST_NOMSG: out("\x82\xC8\x81\x60\x82\xF1\x82\xE0\x82\xB5\x82\xC4\x82\xC8\x82\xA2\n"); break;
    case TZOBLMSG_ST_NETERR:
      // Negative codes come from the platform and are shown. Any other value has no number worth
      // showing and prints the same text as an inactive service.
      if (code < 0)
        out("OBL\x92\xCA\x90\x4D\x83\x47\x83\x89\x81\x5B(%d)\n", code);
      else
        out("\x83\x56\x83\x58\x83\x65\x83\x80\x92\xE2\x8E\x7E\x92\x86\x82\xBE\x82\xE6\n");
      break;
    case TZOBLMSG_ST_NOACTHNDL: out("\x83\x41\x83\x4E\x83\x65\x83\x42\x83\x75\x83\x6E\x83\x93\x83\x68\x83\x8B\x82\xAA\x82\xC8\x82\xA2\n"); break;
    case TZOBLMSG_ST_NOHANDLE: out("\x83\x6E\x83\x93\x83\x68\x83\x8B\x96\xBC\x82\xAA\x82\xC6\x82\xEA\x82\xC8\x82\xA2\n"); break;
    case TZOBLMSG_ST_FRIEND: out("\x82\xC6\x82\xE0\x82\xBE\x82\xBF\x82\xBE\x82\xE6\n"); break;
    case TZOBLMSG_ST_NOTFRIEND: out("\x82\xC6\x82\xE0\x82\xBE\x82\xBF\x82\xC8\x82\xF1\x82\xA9\x82\xB6\x82\xE1\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n"); break;
    case TZOBLMSG_ST_NOHANDLENAME: out("\x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80\x82\xC6\x82\xC2\x82\xC8\x82\xAA\x82\xC1\x82\xC4\x82\xC8\x82\xA2\x82\xE6\n"); break;
    case TZOBLMSG_ST_TOOMANYFRIENDS: out("\x82\xC6\x82\xE0\x82\xBE\x82\xBF\x91\xBD\x89\xDF\x82\xAC...\n"); break;
    case TZOBLMSG_ST_INVALIDMSGTYPE: out("\x8E\xED\x95\xCA\x82\xA8\x82\xA9\x82\xB5\x82\xA2...\n"); break;
    case TZOBLMSG_ST_INVALIDMSGFMT: out("\x8C\x60\x8E\xAE\x82\xA8\x82\xA9\x82\xB5\x82\xA2...\n"); break;
    case TZOBLMSG_ST_NOMESSAGE: out("\x82\xC8\x82\xA2\x82\xE0\x82\xF1...\n"); break;
    case TZOBLMSG_ST_SYSERR: out("\x83\x56\x83\x58\x83\x65\x83\x80\x83\x47\x83\x89\x81\x5B\x82\xBE\x82\xE6\n"); break;
    default: out("\x82\xE6\x82\xAD\x82\xED\x82\xA9\x82\xE7\x82\xC8\x82\xA2\x82\xAF\x82\xC7\x83\x47\x83\x89\x81\x5B\x82\xBE\x82\xE6<%d>\n", static_cast<int>(status)); break;
  }
  return 1;
}

void gcPMsgDbg_ShowHelp(const char* name) {
  // Every line is a format with exactly one %s, filled with the command's own name. A new line
  // must keep to that, as nothing else is passed.
  static const char* const kLines[] = {
      "USAGE: %s show   ; OBL\x8F\xEE\x95\xF1\x95\x5C\x8E\xA6\n",
      "USAGE: %s list   ; \x83\x74\x83\x8C\x83\x93\x83\x68\x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x8A\x83\x58\x83\x67\x95\x5C\x8E\xA6\n",
      "USAGE: %s chr    ; \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x83\x8A\x83\x58\x83\x67\x95\x5C\x8E\xA6\n",
      "USAGE: %s add <name> {<handle>}   ; \x83\x74\x83\x8C\x83\x93\x83\x68\x92\xC7\x89\xC1\n",
      "USAGE: %s send <frname> <title> {<body>}\n",
      "USAGE: %s scan \n",
      "USAGE: %s accept <idx> \n",
      "USAGE: %s reject <frname> \n",
  };
  char line[256];
  for (const char* l : kLines) {
    std::snprintf(line, sizeof line, l, name);
    gcZoneGetHooks().LogPrint(line);
  }
}

// Prints the connection status, and the rest only if that status is 1, since those values belong
// to a live connection.
void gcPMsgDbg_ShowInfo() {
  const int stat = kvOblconGetMessageServiceStat();
  out("Current OBL Server Connection Status = %d\n", stat);
  if (stat != 1) return;
  out("Current OBL IRC Secction Status = %d\n", kvOblconCheckMessageService());
  u64 id = kvOrbilaneGetMyOblId();
  // The id is printed byte by byte in memory order, so on a little-endian machine the lowest byte
  // comes first: 0x0102 shows as 02.01.00 and so on.
  const u8* b = reinterpret_cast<const u8*>(&id);
  out("Current OBLID = %02x.%02x.%02x.%02x.%02x.%02x.%02x.%02x\n", b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
  out("TzVm OBL MESSAGE SUB SYSTEM: %s\n", on() ? "WORKING" : "STOPPED");
  out("OBL ACTIVE HN: %d\n", kvOrbilaneGetActiveHandleNameNumber());
  out("OBL ACTIVE CHR: %d\n", kvOrbilaneGetActiveCharacterIndex());
  out("OBL ONLINE MSG: %d\n", kvOrbilaneGetCurrentOnlineMessageMode());
  if (Ctrl* c = on()) {
    out("EVENT: %s\n", c->DbgAuto ? "ON" : "OFF");
    // The unread figure is the capped one and never shows more than 200.
    out("NEW MSG: %d (UNREAD: %d)\n", c->recvMsgCount, gcPMsgNumberOfUnreadMessage());
    out("NEW MAIL: %d\n", c->recvMailCount);
  }
}

// Lists the player's own characters that belong to this title. Slots that are empty, invalid or of
// another contents class are skipped rather than ending the loop, as used slots may follow.
void gcPMsgDbg_ShowChr() {
  const u16 cls = kvOrbilaneGetCurrentContentsClass();
  for (int i = 0; i < 64; ++i) {
    kvOblCharacter c{};
    if (kvOrbilaneGetCharacterInfo(i, &c) < 0 || !c.Primitive.bValid || c.Primitive.ContentsClass != cls) continue;
    // One byte longer than the 16 copied and zeroed first, so a name that fills the whole field is
    // still terminated.
    char name[17] = {};
    std::memcpy(name, c.Primitive.Name, 16);
    // ContentsUserSubId packs the world into the upper 16 bits and the id into the lower:
    // 0x00210005 prints World=33, ID=5. An unattached character shows HN=-1.
    out("MyChr#%d: <%s>, UserId=%u, World=%d, ID=%u, HN=%d\n", i, name,
        static_cast<unsigned>(c.Primitive.ContentsUserId), static_cast<int>(c.Primitive.ContentsUserSubId >> 16),
        c.Primitive.ContentsUserSubId & 0xFFFF, c.bAttached ? static_cast<int>(c.HandleNumber) : -1);
  }
  out("ACTIVE: %d\n", kvOrbilaneGetActiveCharacterIndex());
}

// Lists the friends with a valid handle name and, under each, their characters of this title; then
// the player's own handle names. Unusable slots are skipped, as in gcPMsgDbg_ShowChr.
void gcPMsgDbg_ListHandleName() {
  const u16 cls = kvOrbilaneGetCurrentContentsClass();
  for (int i = 0; i < 200; ++i) {
    kvOblFriend f{};
    if (kvOrbilaneGetFriendInfo(i, &f) < 0 || !f.HandleNamePrimitive.bValid) continue;
    char name[17] = {};
    std::memcpy(name, f.HandleNamePrimitive.Name, 16);
    const int num = static_cast<int>(f.HandleNamePrimitive.Num);
    const int hid = static_cast<int>(f.HandleNamePrimitive.Id);
    if (f.bIsActiveCharacterExist)
      out("FRIEND#%d: %s %02d-%d (ACT:%d)%s\n", i, name, num, hid, static_cast<int>(f.ActiveCharacterIndex),
          f.bTemporary ? "TEMP" : "");
    else
      out("FRIEND#%d: %s %02d-%d (NOACT)%s\n", i, name, num, hid, f.bTemporary ? "TEMP" : "");
    // A friend entry has room for eight characters, and those of other contents classes are left
    // out.
    for (int k = 0; k < 8; ++k) {
      const kvOblCharacterPrimitive& p = f.CharacterPrimitive[k];
      if (!p.bValid || p.ContentsClass != cls) continue;
      out("  TzVm#%d %u, W:%d, ID:%u\n", k, static_cast<unsigned>(p.ContentsUserId),
          static_cast<int>(p.ContentsUserSubId >> 16), p.ContentsUserSubId & 0xFFFF);
    }
  }
  for (int i = 0; i < 64; ++i) {
    kvOblHandleName h{};
    if (kvOrbilaneGetHandleNameInfo(i, &h) < 0 || !h.Primitive.bValid) continue;
    char name[17] = {};
    std::memcpy(name, h.Primitive.Name, 16);
    out("My HANDLENAME#%d : %s (%02d-%d)\n", i, name, static_cast<int>(h.Primitive.Num),
        static_cast<int>(h.Primitive.Id));
  }
  out("ACTIVE: %d\n", kvOrbilaneGetActiveHandleNameNumber());
}

// ---- callbacks ----------------------------------------------------------------------------------

int gcPMsgDbg_SendFriendReqCB(void*, unsigned short, TzOblMsg_STATUS status, unsigned char* result) {
  int code = 0;
  // On failure the result pointer leads to an int error code, not to text. It is copied out with
  // memcpy, because a byte pointer need not be aligned for an int.
  if (status != TZOBLMSG_ST_SUCCESS && result) std::memcpy(&code, result, sizeof code);
  return gcPMsgDbg_DisplayError(status, code);
}

// Prints each scanned message and remembers the first five ids, which "accept", "reject", "read"
// and "mark" later pick by number.
int gcPMsgDbg_ScanMessageCB(void* data, unsigned short, TzOblMsg_STATUS status, unsigned short,
                            TzOblMsg_MsgStruct* msg) {
  auto* c = static_cast<Ctrl*>(data);
  if (status == TZOBLMSG_ST_SUCCESS && msg && c) {
    const unsigned long id = static_cast<unsigned long>(msg->msgId.Code);
    if (c->DbgMsgCnt < 5) {
      // The count is raised before it is printed, so the shown number starts at 1 and is the one
      // indexed() expects: the first message goes into slot 0 and prints as [1].
      c->DbgMsgIds[c->DbgMsgCnt++] = msg->msgId;
      out("[%d] <%s>(%lu)\n", c->DbgMsgCnt, msg->srcHandleName ? msg->srcHandleName : "", id);
    } else {
      // With five ids stored, further messages are still listed, but with a dot, as no number can
      // select them.
      out("[.] <%s>(%lu)\n", msg->srcHandleName ? msg->srcHandleName : "", id);
    }
  } else if (status == TZOBLMSG_ST_TERMINATE) {
    out("EndOfList\n");
  } else if (status != TZOBLMSG_ST_SUCCESS) {
    gcPMsgDbg_DisplayError(status, 0);
  }
  return 1;
}

namespace {
int codeOf(TzOblMsg_STATUS status, TzOblMsg_MsgStruct* msg) {
  int code = 0;
  // On failure msg points at an int error code instead of a message, so its fields must not be
  // read. A null msg gives code 0.
  if (status != TZOBLMSG_ST_SUCCESS && msg) std::memcpy(&code, msg, sizeof code);
  return code;
}
}  // namespace

int gcPMsgDbg_ReadMessageCB(void*, unsigned short, TzOblMsg_STATUS status, unsigned short, TzOblMsg_MsgStruct* msg) {
  if (status == TZOBLMSG_ST_SUCCESS && msg) {
    if (msg->msgTitle) out("T: %s\n", msg->msgTitle);
    if (msg->msgBody) out("B: %s\n", msg->msgBody);
  }
  // Also reached on success, so the success text follows the title and body.
  return gcPMsgDbg_DisplayError(status, codeOf(status, msg));
}

int gcPMsgDbg_MarkMessageCB(void*, unsigned short, TzOblMsg_STATUS status, unsigned short, TzOblMsg_MsgStruct* msg) {
  return gcPMsgDbg_DisplayError(status, codeOf(status, msg));
}

// On success the bytes are the platform's text; on any other status they hold an error code.
// Success without text falls through and is reported with code 0.
int gcPMsgDbg_ShowErrorMsgCB(void*, unsigned short, TzOblMsg_STATUS status, unsigned char* text) {
  if (status == TZOBLMSG_ST_SUCCESS && text) {
    out("OBL: %s\n", reinterpret_cast<char*>(text));
    return 1;
  }
  int code = 0;
  if (status != TZOBLMSG_ST_SUCCESS && text) std::memcpy(&code, text, sizeof code);
  return gcPMsgDbg_DisplayError(status, code);
}

namespace {
// Selects which operation a found character is used for. The three search callbacks differ in this
// value alone.
enum class Found { Check, Add, Knock };

// Takes a character found by the search and starts the friend check, friend request or knock on
// msgOperation. It needs the world, the global id and the character id; if one is missing, no
// operation is started.
void searchResult(void* data, GcCacheCallbackDesc* desc, Found kind) {
  auto* c = static_cast<Ctrl*>(data);
  // Replies of other kinds, and the call without a descriptor that marks the end of a search,
  // carry no character.
  if (!desc || desc->type != GCCACHE_REPLYSTRUCT || !desc->data) return;
  TzWCaReplyInfo r;
  std::memcpy(&r, desc->data, sizeof r);
  const int world = g_pNtSys ? g_pNtSys->getWorld(static_cast<unsigned int>(g_pNtSys->m_select)) : 0;
  char name[17] = {};
  std::memcpy(name, r.name, 16);
  if (on()) on()->dbg(5, "\x83\x54\x81\x5B\x83\x60\x8C\x8B\x89\xCA\x96\xBC\x91\x4F: %s, ID:%u, GlobalID: %u (WORLD#%d)\n", name, r.id, r.globalID, world);
  // The reply's defs bits tell which fields were filled in. r.globalID and r.id mean something
  // only when their bits are set.
  const bool gid = r.defs & tzWCaBit(TZWCA_CAT_GLOBALID), id = r.defs & tzWCaBit(TZWCA_CAT_CHRID);
  if (!gid && on()) on()->dbg(1, "GlobalID \x96\xA2\x93\xFC\x8E\xE8\n");
  if (!id && on()) on()->dbg(1, "ID \x96\xA2\x93\xFC\x8E\xE8\n");
  if (!world || !gid || !id) return;
  // Builds the local id in the layout of ContentsUserSubId: world 33 with character id 5 gives 33
  // * 65536 + 5 = 2162693.
  const u32 lid = static_cast<u32>(world) << 16 | r.id;
  TzOblMsg_STATUS st = TZOBLMSG_ST_INACTIVE;
  const char* fail = "";
  // The reply may arrive after the service was stopped, so the controller given at submission must
  // still be the running one. Otherwise the status stays inactive and the failure text is printed.
  if (c && on() == c) {
    st = TZOBLMSG_ST_SYSERR;
    // The console works on msgOperation here, which leaves sendOperation to the game's own
    // requests.
    if (TzMsg_MsgOperation* op = c->msgOperation) {
      switch (kind) {
        case Found::Check:
          st = op->InitFriendCheckOperation(c, c->nextOpID(), r.globalID, lid, 1, gcPMsgDbg_SendFriendReqCB, c);
          break;
        case Found::Add:
          // DbgHandleName is read when the reply arrives, not when the command was typed, so it
          // must keep its value in between.
          st = op->InitFriendRequestOperation(c, c->nextOpID(), r.globalID, lid, c->DbgHandleName,
                                              "\x82\xA8\x97\x46\x92\x42\x82\xA9\x82\xE7\x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xA9", "\x82\xE6\x82\xEB\x82\xB5\x82\xAD", gcPMsgDbg_SendFriendReqCB, c);
          break;
        case Found::Knock:
          st = op->InitNormalSendOperation(c, c->nextOpID(), r.globalID, lid, c->DbgHandleName, 3, "\x83\x6D\x83\x62\x83\x4E", "\x82\xC7\x82\xE0\x82\xC7\x82\xE0",
                                           nullptr, 0, gcPMsgDbg_SendFriendReqCB, c);
          break;
      }
    }
  }
  switch (kind) {
    case Found::Check: fail = "\x81\x75\x97\x46\x92\x42\x83\x60\x83\x46\x83\x62\x83\x4E\x81\x76\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x93\x8A\x93\xFC\x8E\xB8\x94\x73\n"; break;
    case Found::Add: fail = "\x81\x75\x82\xA8\x97\x46\x92\x42\x82\xC9\x82\xC8\x82\xEB\x82\xA4\x81\x76\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x93\x8A\x93\xFC\x8E\xB8\x94\x73\n"; break;
    case Found::Knock: fail = "\x81\x75\x83\x6D\x83\x62\x83\x4E\x81\x76\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x93\x8A\x93\xFC\x8E\xB8\x94\x73\n"; break;
  }
  if (st != TZOBLMSG_ST_SUCCESS) out("%s", fail);
}

// Starts a search for one character by name; the given callback gets the reply later, with the
// controller as its data.
void submitByName(const char* name, GcCacheCallback cb) {
  Ctrl* c = on();
  if (!c) {
    out("%s", kNotRunning);
    return;
  }
  char query[32];
  // The name is cut to 15 characters. With the 10 characters in front of it the query has at most
  // 25, which fits the buffer.
  std::snprintf(query, sizeof query, "all =name %.15s", name);
  c->dbg(5, "\x83\x54\x81\x5B\x83\x60: %s\n", query);
  if (!gcCacheSubmitQueryByString(query, 0, GCCACHE_REPLYSTRUCT, cb, c)) out("\x83\x54\x81\x5B\x83\x60\x93\x8A\x93\xFC\x8E\xB8\x94\x73\x82\xBE\x82\xE6\n");
}
}  // namespace

void gcPMsgDbg_ChkFriendCB(void* data, GcCacheCallbackDesc* desc) { searchResult(data, desc, Found::Check); }
void gcPMsgDbg_AddFriendCB(void* data, GcCacheCallbackDesc* desc) { searchResult(data, desc, Found::Add); }
void gcPMsgDbg_SendKnockCB(void* data, GcCacheCallbackDesc* desc) { searchResult(data, desc, Found::Knock); }

void gcPMsgDbg_ChkFriend(const char* name) { submitByName(name, gcPMsgDbg_ChkFriendCB); }

// The search callback receives nothing but the controller, so the handle name is parked there for
// searchResult. Stopped service: nothing is stored, and submitByName reports it.
void gcPMsgDbg_AddFriend(const char* name, const char* handleName) {
  if (Ctrl* c = on()) {
    // Cleared in full first, so a shorter name leaves no rest of the former one and the copy of at
    // most 15 characters ends in a zero.
    std::memset(c->DbgHandleName, 0, sizeof c->DbgHandleName);
    std::strncpy(c->DbgHandleName, handleName, 15);
  }
  submitByName(name, gcPMsgDbg_AddFriendCB);
}

void gcPMsgDbg_SendKnockMessage(const char* name, const char*, const char*) {
  if (Ctrl* c = on()) {
    std::memset(c->DbgHandleName, 0, sizeof c->DbgHandleName);
    std::strncpy(c->DbgHandleName, name, 15);
  }
  submitByName(name, gcPMsgDbg_SendKnockCB);
}

// Sends to a handle name from the platform's own lists, with no character search. Temporary
// friends are accepted, and FindFriend also looks through the black list.
void gcPMsgDbg_SendMessage(const char* frname, const char* title, const char* body) {
  Ctrl* c = on();
  if (!c) {
    out("%s", kNotRunning);
    return;
  }
  kvOblFriend f{};
  if (!c->FindFriend(frname, 1, f)) {
    out("<%s>: \x82\xBB\x82\xF1\x82\xC8\x82\xD0\x82\xC6\x92\x6D\x82\xE7\x82\xC8\x82\xA2\x82\xE0\x82\xF1\n", frname);
    return;
  }
  TzOblMsg_STATUS st = c->msgOperation ? c->msgOperation->InitNormalSendOperation(
                                             c, c->nextOpID(), f.OblId, static_cast<int>(f.HandleNamePrimitive.Num), 0,
                                             title, body, nullptr, 0, gcPMsgDbg_SendFriendReqCB, c)
                                       : TZOBLMSG_ST_SYSERR;
  if (st != TZOBLMSG_ST_SUCCESS) out("\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x93\x8A\x93\xFC\x8E\xB8\x94\x73\n");
}

// Fills msgOperation by hand and launches it with the status table, where the other commands go
// through an Init method. A negative mode leads to friendAuth -1, zero to 0 and a positive one to
// 1, so mode 5 gives 1.
void gcPMsgDbg_SetOblStatus(int mode) {
  Ctrl* c = on();
  if (!c) {
    out("NO MESSAGE\n");
    return;
  }
  TzMsg_MsgOperation* op = c->msgOperation;
  TzOblMsg_STATUS st = TZOBLMSG_ST_SYSERR;
  // The fields below may be written only while the record is free; overwriting a running one would
  // swap its callbacks and data under it.
  if (op && op->opID) st = TZOBLMSG_ST_BUSY;
  if (op && !op->opID) {
    op->pController = c;
    // A non-zero id claims the record, so DoProc will step it and no other console command sees it
    // as free.
    op->opID = c->nextOpID();
    op->sendCB = gcPMsgDbg_SendFriendReqCB;
    op->readCB = nullptr;
    op->direntCB = nullptr;
    op->cbData = c;
    op->handleNumber = -2;
    op->activeCharacter = -2;
    op->onlineMessage = 1;
    op->friendAuth = mode < 0 ? -1 : mode > 0 ? 1 : 0;
    st = op->launch(pmsg::_PMsg_SetOblStatusTbl);
  }
  out(st == TZOBLMSG_ST_SUCCESS ? "\x93\x8A\x93\xFC\x90\xAC\x8C\xF7\n" : "\x93\x8A\x93\xFC\x8E\xB8\x94\x73\n");
}

namespace {
// The search loop's replies: hits, records, the end of a pass.
void searchLoopCB(void* data, GcCacheCallbackDesc* desc) {
  auto* c = static_cast<Ctrl*>(data);
  // A late reply for a stopped service is dropped before it touches the loop's counters.
  if (!c || on() != c) return;
  // No descriptor means the pass is over. Setting the step back to 0 is what lets gcPMsgDbg_Step
  // begin the next pass.
  if (!desc) {
    ++c->DbgSearchLoopCount;
    c->DbgSearchLoopStep = 0;
    out("SEARCH (%d) \x8F\x49\x97\xB9: %d\n", c->DbgSearchLoopCount, c->DbgSearchLoopUser);
    return;
  }
  // The hit count travels in the pointer value itself, so it is converted and never dereferenced.
  // Each record that follows adds one to DbgSearchLoopUser.
  if (desc->type == GCCACHE_REPLYCOUNT)
    out("SEARCH HIT: %d\n", static_cast<int>(reinterpret_cast<std::intptr_t>(desc->data)));
  else if (desc->type == GCCACHE_REPLYSTRUCT)
    ++c->DbgSearchLoopUser;
}

int sendLoopCB(void* data, unsigned short, TzOblMsg_STATUS status, unsigned char* result) {
  auto* c = static_cast<Ctrl*>(data);
  // The end notice, not the success before it, closes a pass and resets the step, so the next send
  // starts only after the operation has reported its end.
  if (status == TZOBLMSG_ST_TERMINATE) {
    if (c && on() == c) {
      ++c->DbgSendLoopCount;
      c->DbgSendLoopStep = 0;
    }
    return 1;
  }
  return gcPMsgDbg_SendFriendReqCB(data, 0, status, result);
}
}  // namespace

void gcPMsgDbg_SearchLoopCB(void* data, GcCacheCallbackDesc* desc) { searchLoopCB(data, desc); }
int gcPMsgDbg_SendLoopCB(void* data, unsigned short u, TzOblMsg_STATUS status, unsigned char* result) {
  return sendLoopCB(data, u, status, result);
}

// Drives both stress loops, once per frame from gcOblMessageProc. The step counts frames 1 to 5
// and the fifth starts a pass; it then rests at 5, so nothing more is started until the callback
// sets it to 0.
void gcPMsgDbg_Step() {
  Ctrl* c = on();
  if (!c) return;
  if (c->DbgSearchLoopBusy) {
    // Tested before the countdown: with a limit of 10 the passes run at counts 0 to 9, and the
    // next call ends the loop.
    if (c->DbgSearchLoopCount >= c->DbgSearchLoopLimit) {
      c->DbgSearchLoopBusy = 0;
    } else if (c->DbgSearchLoopStep < 5) {
      if (++c->DbgSearchLoopStep == 5) {
        // Cleared just before the query, so the figure printed at the end covers this pass alone.
        c->DbgSearchLoopUser = 0;
        if (gcCacheSubmitQueryByString("all", 0, GCCACHE_REPLYSTRUCT, gcPMsgDbg_SearchLoopCB, c))
          out("\x83\x54\x81\x5B\x83\x60\x93\x8A\x93\xFC\n");
        else
          out("\x83\x54\x81\x5B\x83\x60\x93\x8A\x93\xFC\x8E\xB8\x94\x73\x82\xBE\x82\xE6\n");
      }
    }
  }
  if (c->DbgSendLoopBusy) {
    if (c->DbgSendLoopCount >= c->DbgSendLoopLimit) {
      c->DbgSendLoopBusy = 0;
    } else if (c->DbgSendLoopStep < 5) {
      if (++c->DbgSendLoopStep == 5) {
        kvOblFriend f{};
        // The friend is looked up anew for every pass, so a friend removed in the meantime ends
        // the loop.
        if (!c->FindFriend(c->DbgHandleName, 1, f)) {
          out("<%s>: \x82\xBB\x82\xF1\x82\xC8\x82\xD0\x82\xC6\x92\x6D\x82\xE7\x82\xC8\x82\xA2\x82\xE0\x82\xF1\n", c->DbgHandleName);
          c->DbgSendLoopBusy = 0;
          return;
        }
        char title[32], body[32];
        // The pass number goes into title and body, so the messages can be told apart on arrival:
        // the first is TITLE0.
        std::snprintf(title, sizeof title, "TITLE%d", c->DbgSendLoopCount);
        std::snprintf(body, sizeof body, "LOOP MESS:%d", c->DbgSendLoopCount);
        TzOblMsg_STATUS st =
            c->msgOperation ? c->msgOperation->InitNormalSendOperation(c, c->nextOpID(), f.OblId,
                                                                       static_cast<int>(f.HandleNamePrimitive.Num), 0,
                                                                       title, body, nullptr, 0, gcPMsgDbg_SendLoopCB, c)
                            : TZOBLMSG_ST_SYSERR;
        if (st != TZOBLMSG_ST_SUCCESS) {
          out("\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x93\x8A\x93\xFC\x8E\xB8\x94\x73\n");
          // No callback would reset the step after a refused launch, so the loop is ended here.
          c->DbgSendLoopBusy = 0;
        }
      }
    }
  }
}

// ---- the line -----------------------------------------------------------------------------------

namespace {
// The body "send" sends without one: ten each of a-z, then of A-D.
const char* testBody() {
  // Static, because the caller keeps the pointer after the return. Refilled with the same 300
  // characters on each call: index 259 is still z, 260 starts the A block and 299 is D.
  static char body[301];
  for (int i = 0; i < 300; ++i) {
    int k = i / 10;
    body[i] = static_cast<char>(k < 26 ? 'a' + k : 'A' + (k - 26));
  }
  body[300] = 0;
  return body;
}

// Turns the typed number into a message id from the last scan. With three ids stored, 1 to 3 are
// accepted and 3 reads slot 2; atoi makes 0 of a word, which is refused like any other number out
// of range.
bool indexed(Ctrl* c, int argc, char** argv, TzOblMsg_ID* id) {
  if (!has(argc, argv, 2)) return false;
  int i = std::atoi(argv[2]);
  if (i < 1 || i > c->DbgMsgCnt) {
    out("NO MESSAGE\n");
    return false;
  }
  *id = c->DbgMsgIds[i - 1];
  return true;
}
}  // namespace

// The console command. A service whose connection is gone is stopped first, so the commands below
// never work on it. Only "init" is accepted while the service is stopped, and unknown or
// incomplete commands end in the help text.
void gcPMsgDebug(int argc, char** argv) {
  if (on() && connectionDown()) stopService();
  const char* name = argc > 0 && argv && argv[0] ? argv[0] : "???";
  const char* sub = has(argc, argv, 1) ? argv[1] : nullptr;
  // Handled before the test for a running controller, since it creates that state. The service
  // starts paused; "on" lets it run.
  if (sub && std::strcmp(sub, "init") == 0) {
    if (!on()) {
      Ctrl::pOblMessageCtrl = &Ctrl::gOblMessageCtrl;
      Ctrl::gOblMessageCtrl.DoInit();
    }
    return;
  }
  Ctrl* c = on();
  if (!c) {
    out("\x82\xA8\x8B\x78\x82\xDD\x92\x86...\x8E\x67\x97\x70\x8F\x6F\x97\x88\x82\xDC\x82\xB9\x82\xF1\n");
    return;
  }
  if (!sub) {
    gcPMsgDbg_ShowHelp(name);
    return;
  }
  auto is = [&](const char* w) { return std::strcmp(sub, w) == 0; };
  TzOblMsg_ID id{};
  if (is("show")) {
    gcPMsgDbg_ShowInfo();
  } else if (is("list")) {
    gcPMsgDbg_ListHandleName();
  } else if (is("chr")) {
    gcPMsgDbg_ShowChr();
  } else if (is("mail")) {
    s32 n = 0;
    if (kvOrbilaneMailGetOBLReceivedNumber(&n) == 0)
      out("Current Mail Count = %d\n", n);
    else
      out("Failure on kvOrbilaneMailGetOBLReceivedNumber\n");
  } else if (is("on")) {
    // Must be set before DoRestart, which skips its start-up work while DbgAuto is 0.
    c->DbgAuto = 1;
    if (connectionDown())
      stopService();
    else
      c->DoRestart(1);
  } else if (is("off")) {
    // Keeps later DoRestart calls from starting the service's counts again until "on" is typed.
    // The controller itself stays in place, unlike after "term".
    c->DbgAuto = 0;
    c->DoPause();
  } else if (is("term")) {
    stopService();
  } else if (is("check") && has(argc, argv, 2)) {
    gcPMsgDbg_ChkFriend(argv[2]);
  } else if (is("add") && has(argc, argv, 2)) {
    // Without a separate handle name the character's name serves as both.
    gcPMsgDbg_AddFriend(argv[2], has(argc, argv, 3) ? argv[3] : argv[2]);
  } else if (is("send")) {
    if (!has(argc, argv, 2) || !has(argc, argv, 3)) {
      out("\x88\xF8\x90\x94\x91\xAB\x82\xE8\x82\xC8\x82\xA2\n%s send <frname> <title> <body>\n", name);
      return;
    }
    // testBody stands in for a missing body, giving a long message to try out.
    gcPMsgDbg_SendMessage(argv[2], argv[3], has(argc, argv, 4) ? argv[4] : testBody());
  } else if (is("knock")) {
    if (!has(argc, argv, 2) || !has(argc, argv, 3) || !has(argc, argv, 4)) {
      out("\x88\xF8\x90\x94\x91\xAB\x82\xE8\x82\xC8\x82\xA2\n%s send <frname> <title> <body>\n", name);
      return;
    }
    gcPMsgDbg_SendKnockMessage(argv[2], argv[3], argv[4]);
  } else if (is("scan")) {
    // Starts the numbering over. Ids from an earlier scan can no longer be selected, even if the
    // new scan is refused.
    c->DbgMsgCnt = 0;
    if (c->ScanMessage(0, -1, gcPMsgDbg_ScanMessageCB, c) != TZOBLMSG_ST_SUCCESS) out("%s", kLaunchFailed);
  } else if ((is("accept") || is("reject")) && has(argc, argv, 2)) {
    if (!indexed(c, argc, argv, &id)) return;
    // The sender is passed as 0, so the message is named by its id alone. 9 accepts and 10
    // rejects, as in the C entry points.
    if (c->SendReplyMessage(id, 0, is("accept") ? 9 : 10, gcPMsgDbg_SendFriendReqCB, c) != TZOBLMSG_ST_SUCCESS)
      out("%s", kLaunchFailed);
  } else if (is("read") && has(argc, argv, 2)) {
    if (!indexed(c, argc, argv, &id)) return;
    // Shown from DbgLevel 3 upward, which "level 3" turns on.
    c->dbg(3, "READ (%lu)\n", static_cast<unsigned long>(id.Code));
    if (c->ReadMessage(id, 0, gcPMsgDbg_ReadMessageCB, c) != TZOBLMSG_ST_SUCCESS) out("%s", kLaunchFailed);
  } else if (is("mark") && has(argc, argv, 2)) {
    if (!indexed(c, argc, argv, &id)) return;
    c->dbg(3, "MARK (%lu)\n", static_cast<unsigned long>(id.Code));
    if (c->MarkMessage(id, 0, gcPMsgDbg_MarkMessageCB, c) != TZOBLMSG_ST_SUCCESS) out("%s", kLaunchFailed);
  } else if (is("oblstat")) {
    gcPMsgDbg_SetOblStatus(-1);
  } else if (is("authon")) {
    gcPMsgDbg_SetOblStatus(1);
  } else if (is("authoff")) {
    gcPMsgDbg_SetOblStatus(0);
  } else if (is("sloop") && has(argc, argv, 2)) {
    if (c->DbgSearchLoopBusy) {
      out("%s", kNotRunning);
      return;
    }
    int n = std::atoi(argv[2]);
    c->DbgSearchLoopCount = 0;
    c->DbgSearchLoopStep = 0;
    // A limit of zero or less, or a word that atoi reads as 0, becomes 10 passes. The value is
    // kept in 16 bits.
    c->DbgSearchLoopLimit = static_cast<u16>(n <= 0 ? 10 : n);
    // Set after the counters, so that gcPMsgDbg_Step finds a complete loop state on its next call.
    c->DbgSearchLoopBusy = 1;
  } else if (is("xloop") && has(argc, argv, 2) && has(argc, argv, 3)) {
    if (c->DbgSendLoopBusy) {
      out("%s", kNotRunning);
      return;
    }
    int n = std::atoi(argv[2]);
    c->DbgSendLoopCount = 0;
    c->DbgSendLoopStep = 0;
    c->DbgSendLoopLimit = static_cast<u16>(n <= 0 ? 10 : n);
    c->DbgSendLoopBusy = 1;
    // gcPMsgDbg_Step reads this name again for every pass. "add" and "knock" write the same field,
    // so using them during the loop changes its receiver.
    std::memset(c->DbgHandleName, 0, sizeof c->DbgHandleName);
    std::strncpy(c->DbgHandleName, argv[3], 15);
  } else if (is("error") && has(argc, argv, 2)) {
    // Reports only whether the request was accepted; the text itself arrives later in
    // gcPMsgDbg_ShowErrorMsgCB, which needs no data pointer.
    out(c->GetOblErrorMessage(std::atoi(argv[2]), gcPMsgDbg_ShowErrorMsgCB, nullptr) == TZOBLMSG_ST_SUCCESS
            ? "\x93\x8A\x93\xFC\x90\xAC\x8C\xF7\n"
            : "\x93\x8A\x93\xFC\x8E\xB8\x94\x73\n");
  } else if (is("level")) {
    // With a number it sets the level, without one it shows it. Level 1 shows start failures, 3
    // adds the read and mark requests and 5 the character searches.
    if (has(argc, argv, 2))
      c->DbgLevel = static_cast<u16>(std::atoi(argv[2]));
    else
      out("DEBUG LVL: %d\n", c->DbgLevel);
  } else {
    // Also reached by a known command without its arguments: "check" alone fails its condition and
    // falls through to here.
    gcPMsgDbg_ShowHelp(name);
  }
}

/*
 * Backs the command handlers with feedback, look-ups and requests. Text goes to the message store
 * and is dropped without one, while requests go out through the zone connection. Handlers read
 * their arguments with word(), turn them into a character id, and pass that id to action() or
 * buffOf(), which both accept null, so look-ups can be chained unchecked. CommandPlayerReset
 * clears the counters and names that the player commands keep between calls.
 */
#include "main/commandcalc/command_common.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_send.h"
#include "main/commandcalc/commandcalc.h"
#include "main/commandcalc/command_tokens.h"
#include "main/net/game_cli/gc_cache.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/msg_zur.h"
#include "main/ui/input_ctrl.h"

namespace cmdcommon {

void post(const char* text, u8 kind, char indent) {
  if (!g_pMsgZurData || !text) return;
  DU_DATAHEDDER h{kind, 0, 0};
  g_pMsgZurData->AddString(text, &h, indent, 1);
}

// Longer output is cut to 1023 characters plus the terminator, then posted with indent 0.
void postf(u8 kind, const char* format, ...) {
  char line[1024];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  post(line, kind);
}

void err(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddErr(n);
}
void errMsg(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddErrMsg(n);
}
void msg(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddMsg(n);
}

void failed(int line) {
  ErrNoSet("commandcalc", static_cast<u32>(line));
  err_print("ERR_GOTO\n");
}

void systemMessage(u16 n, u32 unique) {
  SYSMES s{};
  s.MesNo = n;
  s.CasUniqueNo = unique;
  s.TarUniqueNo = unique;
  gcZoneGetHooks().PutSystemMessage(&s);
}

char* word(int n) { return n >= 0 && n < argc ? argv[n] : nullptr; }

CHAR_ID* ownId() { return gcZoneCharID(); }

CHAR_ID* mainTargetId() { return g_pDuInputCtrl ? g_pDuInputCtrl->m_MainTarget.GetTargetCharID() : nullptr; }

// A word that resolves to no character falls back to the main target just as a missing one does,
// so the result need not be the character the player typed.
CHAR_ID* targetOrMain(int n) {
  CHAR_ID* id = SeekIdByString(word(n), 1);
  return id ? id : mainTargetId();
}

VmAtelBuff* buffOf(const CHAR_ID* id) { return id ? AtelBuffAt(id->GuideNo) : nullptr; }

bool action(const CHAR_ID* id, u16 kind, u32 param) {
  if (!id) return false;
  // makeActionPacket answers 0 on success, hence the comparison that turns it into true.
  return makeActionPacket(id->GuideNo, id->UniqueNo, kind, param) == 0;
}

bool modeRequest(unsigned command, u32 mode) {
  GP_GAME* slot = gcZoneSendQueSearch(command, 0, 0);
  if (!slot) return false;
  // Mode fills bytes 4 to 7 behind the 4-byte head, which makes up the 8 bytes queued below.
  le::store32(slot->bytes() + 4, mode);
  gcZoneSendQueSet(slot, 8, 0);
  return true;
}

void nameQuery(const char* name, GcCacheCallback cb, void* user) {
  TzWCaQueryInfo query;
  TzWCaInitQueryInfo(&query);
  TzWCaClrQueryZone(&query);
  TzWCaSetQueryName(&query, name);
  gcCacheSubmitQueryByQInfo(&query, 0, GCCACHE_REPLYSTRUCT, cb, user);
}

}  // namespace cmdcommon

#include "main/commandcalc/command_player.h"

void CommandPlayerReset() {
  TALKCOUNT = 0;
  std::memset(g_befriendname, 0, sizeof g_befriendname);
  g_befriendsend = 0;
  std::memset(g_blackname, 0, sizeof g_blackname);
  g_blacksend = 0;
  CachReplyCount = 0;
  LastClMotdTime = 0;
  std::memset(LastClMotdName, 0, sizeof LastClMotdName);
}

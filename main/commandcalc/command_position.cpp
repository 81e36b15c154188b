// The developer words that inspect and move characters on the client side: positions, placing
// the own character, the position, movement and status displays, user control after an event,
// actor indices, a cycling name search, the debug name, an emote by number, the character the
// network statistics follow, the live camera and the resource list. Nothing here sends a
// request (docs/commands.md, "Position and actor words").
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/camera_manager.h"
#include "main/actor/camera_res.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"
#include "main/commandcalc/command_debug.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/command_table.h"
#include "main/commandcalc/commandcalc.h"
#include "main/core/resource.h"
#include "main/effect/scheduler.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/render/lu_rid.h"
#include "main/text/msg_zur.h"
#include "main/ui/input_ctrl.h"

namespace {

constexpr int kNameSearchEnd = 768;  // "//targnpc" searches the buffers below this index
constexpr int kNameBytes = 24;
constexpr int kEmoteFirst = COM_E_POINT;   // 81
constexpr int kEmoteLast = COM_E_SHOCKED;  // 119
constexpr int kEmoteWordBytes = 20;        // "/" and at most 18 further bytes
constexpr int kUcSchedulerFile = 30884;
constexpr u32 kUcSchedulerFirst = 0x30696466;   // "fdi0"
constexpr u32 kUcSchedulerSecond = 0x31696166;  // "fai1"
constexpr u32 kUcSchedulerStart = 30;

// Buffer index of the last match of "//targnpc". It lives between calls so that repeating the word
// moves on to the next character.
int targnpc_index = 0;

// Gives null past the last word, so optional parameters can be tested without looking at argc.
const char* word(int i) { return i < argc ? argv[i] : nullptr; }

// A buffer of the server's characters by an index from a word or a character id: only the
// indices of the table's characters.
VmAtelBuff* bufferAt(u32 index) { return index < static_cast<u32>(kActerBuffCharNum) ? AtelBuffAt(index) : nullptr; }

// Null when the zone's actor index lies outside the table, so each caller has to test it.
VmAtelBuff* ownBuffer() { return bufferAt(gcZoneActIndex()); }

// The own character placed at a position: displayed and server position alike.
void placeOwn(VmAtelBuff& b, const float (&p)[4]) {
  // The fourth component is copied too, which is why the callers fill it with 1. CopyAllPos has to
  // come after this loop to pick up the new values.
  for (int i = 0; i < 4; ++i) b.pos[i] = b.spos[i] = p[i];
  b.CopyAllPos();
}

void systemLine(const char* text) {
  if (g_pMsgZurData) g_pMsgZurData->AddSystemString(text);
}

}  // namespace

// ---- positions -------------------------------------------------------------------------------

int cmdf_COM_POS_common(char*, char*, int cmdnum) {
  // Without a parameter the own character is reported.
  u32 index = gcZoneActIndex();
  if (word(1)) {
    const CHAR_ID* id = SeekIdByString(word(1), 1);
    if (!id) {
      wng_print("COM_POS_* No target (%s)\n", word(1));
      return -cmdnum;
    }
    // The character's GuideNo serves as the buffer index; one outside the table makes bufferAt
    // return null and the command fail.
    index = id->GuideNo;
  }
  const VmAtelBuff* b = bufferAt(index);
  if (!b) return -cmdnum;
  wng_print("%s %08x %08x\n", b->name, static_cast<unsigned>(b->id.UniqueNo), static_cast<unsigned>(b->id.GuideNo));
  // The fourth number on both lines is element 1 of the direction, printed so that the client's
  // and the server's view can be compared.
  wng_print("Cli Pos (%.3f %.3f %.3f) %.3f\n", b->pos[0], b->pos[1], b->pos[2], b->dir[1]);
  wng_print("Serv Pos(%.3f %.3f %.3f) %.3f\n", b->spos[0], b->spos[1], b->spos[2], b->sdir[1]);
  return cmdnum;
}

int cmdf_COM_JUMPINDOOR_common(char*, char*, int cmdnum) {
  const int n = atonN(word(1));
  // A missing word and one that is not a number both give -1 and end the command without a
  // message.
  if (n == -1) return cmdnum;
  float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // A result of 0 means there is no position for this number: a line with the number is printed
  // and the character stays where it is.
  if (GetIndoorPos(p, n) == 0) {
    wng_print("\x8E\x77\x92\xE8\x82\xB5\x82\xBD\x83\x7D\x83\x62\x83\x76\x94\xD4\x8D\x86%d\x82\xCD\x81\x41\x91\xB6\x8D\xDD\x82\xB5"
              "\x82\xDC\x82\xB9\x82\xF1\x81\x42\n",
              n);
    return cmdnum;
  }
  if (VmAtelBuff* own = ownBuffer()) placeOwn(*own, p);
  return cmdnum;
}

int cmdf_COM_POSSET(char*, char*, int cmdnum) {
  // Exactly three coordinates are required, as argc counts the command word too.
  if (argc != 4) {
    wng_print("usage : %s x y z", argv[0]);
    return cmdnum;
  }
  // atof turns text that is not a number into 0, so "1 x 3" places the character at 1, 0, 3.
  const float p[4] = {static_cast<float>(std::atof(argv[1])), static_cast<float>(std::atof(argv[2])),
                      static_cast<float>(std::atof(argv[3])), 1.0f};
  if (VmAtelBuff* own = ownBuffer()) {
    placeOwn(*own, p);
    // The camera is reset only while it is under user control.
    if (enable_user_control_camera == 1) VmAtelBuff::ResetCamera();
  }
  // The line echoes the parsed coordinates even when there was no own buffer to move.
  wng_print("%s %f %f %f\n", argv[0], p[0], p[1], p[2]);
  return cmdnum;
}

// Accepts the word and does nothing.
int cmdf_COM_FPOSSET(char*, char*, int cmdnum) { return cmdnum; }

// ---- the switches --------------------------------------------------------------------------

int cmdf_COM_DISPPOSON(char*, char*, int cmdnum) {
  // This and the five switches below only write a global flag, so repeating one changes nothing
  // further.
  DebugPosFlag = 1;
  return cmdnum;
}
int cmdf_COM_DISPPOSOFF(char*, char*, int cmdnum) {
  DebugPosFlag = 0;
  return cmdnum;
}
int cmdf_COM_STATUSON(char*, char*, int cmdnum) {
  CliStatusFlag = 1;
  return cmdnum;
}
int cmdf_COM_STATUSOFF(char*, char*, int cmdnum) {
  CliStatusFlag = 0;
  return cmdnum;
}
int cmdf_COM_DBMOVEON(char*, char*, int cmdnum) {
  DebugMoveMode = 1;
  return cmdnum;
}
int cmdf_COM_DBMOVEOFF(char*, char*, int cmdnum) {
  DebugMoveMode = 0;
  return cmdnum;
}

int cmdf_COM_UCON(char*, char*, int cmdnum) {
  CliEventUcFlag = 0;
  // The two schedulers are started only while an event is running.
  if (EventExecFlag) {
    LoadStartScheduler(kUcSchedulerFile, kUcSchedulerFirst, nullptr, nullptr, kUcSchedulerStart);
    LoadStartScheduler(kUcSchedulerFile, kUcSchedulerSecond, nullptr, nullptr, kUcSchedulerStart);
    // The flag is read again after the two starts, so the end and the cancel are requested only if
    // the event still counts as running.
    if (EventExecFlag) {
      EventExecEnd = 1;
      CancelEvent = 1;
    }
  }
  // Runs whether or not there was an event. The own buffer is found through LoginActIndex here,
  // and it must have its ResFlag set.
  if (const VmAtelBuff* own = AtelBuffAt(LoginActIndex); own && own->ResFlag) VmActor::EnableUserControlCamera();
  return cmdnum;
}

// ---- characters ------------------------------------------------------------------------------

int cmdf_COM_COMBINE_CHK(char*, char*, int cmdnum) {
  const CHAR_ID* id = argc >= 2 ? SeekIdByString(word(1), 1) : nullptr;
  // The main target is used when no name was given, and also when the given name was not found.
  if (!id && g_pDuInputCtrl) id = g_pDuInputCtrl->m_MainTarget.GetTargetCharID();
  if (!id) return -cmdnum;
  char line[32];
  std::snprintf(line, sizeof line, "actidx:%d", static_cast<int>(id->GuideNo));
  systemLine(line);
  return cmdnum;
}

int cmdf_COM_TARGNPC(char*, char*, int cmdnum) {
  if (!word(1)) return cmdnum;
  // The search starts behind the last match. After index 500 it covers 501 to 767; after 767 the
  // start would be 768, so it goes back to 0.
  int start = targnpc_index + 1;
  if (start >= kNameSearchEnd || start < 0) start = 0;
  CHAR_ID* found = LookForName2GetId(word(1), kNameBytes, start, kNameSearchEnd);
  // The second pass covers the part skipped before, up to and including the last match, so a
  // character whose name is the only match is found again.
  if (!found && start > 0) found = LookForName2GetId(word(1), kNameBytes, 0, start);
  if (found) {
    // A failed search leaves the index alone, so the next try goes on from the same place. A match
    // at index 0 is remembered but not targeted.
    targnpc_index = static_cast<int>(found->GuideNo);
    if (found->GuideNo != 0 && g_pDuInputCtrl) g_pDuInputCtrl->SetTarget(*found, 0);
  }
  return cmdnum;
}

int cmdf_COM_DBNAME(char*, char*, int cmdnum) {
  // Takes the argvAlt form of the word; without one the name stays as it is.
  if (argc > 1 && argvAlt[1]) VmActor::ChangeDebugName(reinterpret_cast<const unsigned char*>(argvAlt[1]));
  return cmdnum;
}

int cmdf_COM_DBG_EMOTE(char* raw, char* line, int cmdnum) {
  const int n = atonN(word(1));
  int emote = -1;
  if (n != -1) {
    // Numbers count from the first emote: 0 gives 81 and 38 gives 119, the last one accepted.
    emote = n + kEmoteFirst;
  } else if (word(1)) {
    char full[kEmoteWordBytes];
    // A word is looked up with a slash in front, so "point" is searched as "/point". The table
    // holds other commands as well, and the range test below rejects those.
    std::snprintf(full, sizeof full, "/%.18s", word(1));
    if (const COMMANDTBL* row = SearchCommandTable(Command_tbl, full)) emote = row->num;
  }
  // The emote's own number replaces cmdnum in the call, so the return value comes from the emote
  // handler.
  if (emote >= kEmoteFirst && emote <= kEmoteLast) return cmdf_COM_EMOTE_ACTION_common(raw, line, emote);
  wng_print("emote number out of range\n");
  return cmdnum;
}

int cmdf_COM_DBG_SRVCHECK(char*, char*, int) {
  if (!pGlobalNowZone) return 0;
  // Cleared before the target is examined, so using the word without a target switches the
  // following off.
  pGlobalNowZone->SrvCheckTarget = 0;
  CDuInputCtrl* in = g_pDuInputCtrl;
  if (!in || !in->m_MainTarget.GetTargetActor()) return 0;
  // While an action callback is set, the character is taken from the old target instead of the
  // main one. The test above still requires the main target to have an actor.
  const VmAtelBuff* b = in->m_pActionCallBack ? in->m_OldTarget.m_pAtelWork : in->m_MainTarget.m_pAtelWork;
  if (b) pGlobalNowZone->SrvCheckTarget = b->id.UniqueNo;
  return 0;
}

// ---- the camera and the resources ----------------------------------------------------------

int cmdf_COM_LIVECAM(char* raw, char* line, int cmdnum) {
  StartLiveCam(raw, line, cmdnum);
  return cmdnum;
}
int cmdf_COM_STOPLIVECAM(char*, char*, int cmdnum) {
  StopLiveCam();
  return cmdnum;
}
int cmdf_COM_READLIST(char*, char*, int cmdnum) {
  DumpResourceList();
  return cmdnum;
}

// Back to 0, so the next search starts at index 1 and reaches index 0 only in its second pass.
void CommandPositionReset() { targnpc_index = 0; }
int CommandTargnpcLast() { return targnpc_index; }

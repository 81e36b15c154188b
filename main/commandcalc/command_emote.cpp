// Rest, sit, talk and emote commands: "/heal" and "/sit" change the posture (rest 232, sit
// 234), the talk to a non-player character checks state, target and distance before its
// action request (kind 0), and the 39 emotes send the motion request (93) with their number,
// mode and the character aimed at (docs/commands.md, "Rest, sit, talk and emotes").
#include <cmath>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event_state.h"
#include "main/commandcalc/command_common.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_player.h"
#include "main/commandcalc/command_tokens.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/command.h"
#include "main/ui/game_status.h"

using namespace cmdcommon;

// Counts talk requests that were actually queued; CommandPlayerReset sets it back to 0.
u32 TALKCOUNT = 0;

namespace {

constexpr u16 kActTalk = 0;
constexpr int kGateSeated = 32, kGateResting = 16;
constexpr int kRiding = 75;            // error text
constexpr u16 kCannotTalk = 9;         // system message: out of reach
constexpr u16 kInvisible = 172;        // system message
constexpr float kTalkReach = 6.0f;     // world units
constexpr u32 kFirstNpcIndex = 0x600;  // actor indices of the zone's own characters
constexpr int kFirstEmote = 81;
constexpr u32 kMotionSize = 12;

// Whether the own character may rest (or sit) in its status.
bool restAllowed(int status) { return status == G_NOR_IDLE || status == G_NOR_OBL || status == G_CAMP; }
bool sitAllowed(int status) { return status == G_NOR_IDLE || status == G_SIT; }

// Shared by rest and sit, which differ in gate, permitted statuses and command number. Only a
// missing own character gives -cmdnum; a closed gate, an unready client or a wrong status ends
// quietly with cmdnum.
int posture(int cmdnum, int gate, bool (*allowed)(int), unsigned command) {
  if (!CheckGameStatus(gate)) return cmdnum;
  VmAtelBuff* own = RoGetOwn();
  if (!own) return -cmdnum;
  if (!IsCliRdy()) return cmdnum;
  // The mode is CheckOnOff's result: 0 without a word, 1 for "on", 2 for "off".
  if (allowed(own->game_status)) modeRequest(command, static_cast<u32>(CheckOnOff(word(1))));
  return cmdnum;
}

}  // namespace

int cmdf_COM_CAMP(char*, char*, int cmdnum) { return posture(cmdnum, kGateSeated, restAllowed, GP_CLI_COMMAND_CAMP); }
int cmdf_COM_SIT(char*, char*, int cmdnum) { return posture(cmdnum, kGateResting, sitAllowed, GP_CLI_COMMAND_SIT); }

// Returns 1 when the talk was queued and also when it was refused with a system message; the other
// refusals return 0. The checks run from cheap state tests to distance, and nothing is sent until
// all have passed.
int Servtalk2NPCRun(CHAR_ID* targetID) {
  // CliEventUcFlag is set below once a talk is queued, so further talks stop here until it is
  // cleared.
  if (EventExecFlag || CliEventUcFlag) return 0;
  if (!targetID) {
    wng_print("servtalk2NPC(), targetID == NULL\n");
    return 0;
  }
  if (LoginActIndex == 0 || targetID->GuideNo == 0) return 0;
  if (IsPloover()) {
    err(kRiding);
    return 0;
  }
  VmAtelBuff* caster = AtelBuffAt(LoginActIndex);
  VmAtelBuff* target = AtelBuffAt(targetID->GuideNo);
  if (!caster) {
    wng_print("pXABcaster == NULL\n");
    return 0;
  }
  if (!target) {
    wng_print("pXABtarget == NULL\n");
    return 0;
  }
  const u32 own = caster->id.UniqueNo;
  // An id whose top byte is zero cannot be talked to: 0x00012345 gives 0 and is refused, while
  // 0x01000001 gives 1 and goes on.
  if ((target->id.UniqueNo >> 24) == 0) {
    systemMessage(kCannotTalk, own);
    return 1;
  }
  // From index 1536 (0x600) upwards the target must have NpcPetFlag set; 1535 passes without it.
  if (target->id.GuideNo >= kFirstNpcIndex && !target->NpcPetFlag) return 0;
  if (!caster->ResFlag) {
    wng_print("pXABcaster->GetResFlag()==0\n");
    return 0;
  }
  if (!target->ResFlag) {
    wng_print("pXABtarget->GetResFlag()==0\n");
    return 0;
  }
  if (target->actp && target->actp->clip_flag.is_hide()) {
    systemMessage(kCannotTalk, own);
    return 1;
  }
  if (caster->InvisFlag) {
    systemMessage(kInvisible, own);
    return 1;
  }
  const float dx = target->pos[0] - caster->pos[0], dy = target->pos[1] - caster->pos[1],
              dz = target->pos[2] - caster->pos[2];
  // The distance includes height, and the limit itself is still in reach: offsets of 4, 2 and 4
  // give the root of 36, exactly 6, and pass.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) > kTalkReach) {
    systemMessage(kCannotTalk, own);
    return 1;
  }
  if (!action(&target->id, kActTalk)) {
    wng_print("makeActionPacket(), fail\n");
    return 0;
  }
  // Set only after the request was queued, so a failed send does not block the next attempt.
  // Targets with TalkUcoffFlag leave the flag alone.
  if (!target->TalkUcoffFlag) CliEventUcFlag = 1;
  CliEventCancelFlag = 0;
  ++TALKCOUNT;
  return 1;
}

int cmdf_COM_TALK(char*, char*, int cmdnum) {
  servtalk2NPC(SeekIdByString(word(1), 1));
  return cmdnum;
}

// One handler serves all emotes; cmdnum tells them apart. The first word is either a mode ("text",
// "motion", "both") or the target itself, and after a mode word the second word may name the
// target.
int cmdf_COM_EMOTE_ACTION_common(char*, char*, int cmdnum) {
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_MOTION, 0, 0);
  if (!slot) return cmdnum;
  u8 mode = 0;
  const char* w1 = word(1);
  if (w1 && std::strcmp(w1, "text") == 0) mode = 1;
  if (w1 && std::strcmp(w1, "motion") == 0) mode = 2;
  CHAR_ID* id = nullptr;
  // "both" keeps mode 0, so it has to be excluded here or it would be looked up as a character's
  // name.
  if (mode == 0 && w1 && std::strcmp(w1, "both") != 0)
    id = SeekIdByString(w1, 1);
  else if (word(2))
    id = SeekIdByString(word(2), 1);
  if (!id) id = mainTargetId();
  // Aiming at oneself counts as no target: both id fields are then sent as 0.
  const bool aimed = id && id->GuideNo != LoginActIndex;
  u8* rec = slot->bytes();
  le::store32(rec + 4, aimed ? id->UniqueNo : 0);
  le::store16(rec + 8, aimed ? static_cast<u16>(id->GuideNo) : 0);
  // The emote's number is its distance from command 81, so 81 sends 0 and 119 sends 38. With the
  // mode in byte 11 the record ends at the 12 bytes of kMotionSize.
  rec[10] = static_cast<u8>(cmdnum - kFirstEmote);
  rec[11] = mode;
  gcZoneSendQueSet(slot, kMotionSize, 0);
  return cmdnum;
}

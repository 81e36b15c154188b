// The event machine's scene opcodes: flags, statuses, positions and directions of characters,
// default motions, emotes and turn waits, event control flags, the map, clock, weather, wind,
// music and sound, the area map and item windows, and the small requests to the server.
//
// Every instruction that names a character skips its effect when the id does not resolve (or
// the buffer lacks the flag it needs) and still advances, so a missing character never holds a
// script. A request waits on its own sub-state byte: 0 sends, 1 waits for the reply.
#include <cmath>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_send.h"
#include "main/actor/atelnet/atel_weather.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_ops.h"
#include "main/actor/event/event_state.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/core/resource.h"
#include "main/effect/scheduler.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/render/lu_vect_collision.h"
#include "main/sound/sound.h"
#include "main/ui/menu_mng.h"
#include "main/ui/window_hooks.h"
#include "main/zone/date_time.h"
#include "main/zone/zone.h"

namespace {

using eventop::advance;
using eventop::fits;
using eventop::yield;

constexpr float kCoordScale = 1000.0f;  // operands are thousandths of a world unit
constexpr float kGroundRange = 50.0f;   // how far SETPOS looks for the ground under the point
constexpr int kByteAt = 1;              // first operand
constexpr int kActorAfterByteAt = 2;    // actor id after a byte operand
constexpr int kAfterActorAt = 5;        // operand after an actor id

// The operand of opMainScheduler is added to this number, so operand 3 asks for file 5115.
constexpr int kMainSchedulerFileBase = 5112;
constexpr u32 kMainScheduleId = QeResName("main");
constexpr u32 kBlankMotion = SklFourCC("    ");
constexpr u8 kEmotionStart = 9;  // ExtMotionMode of a pending emote
// opSetMusic writes this into CurrentMusicNum. As long as it differs from the playing slot's entry
// in MusicBuff, opMusicWait keeps the script waiting.
constexpr u16 kMusicRestart = 0xFFFF;
// As the hour or the weather operand of opSetEnvironment this value leaves that half untouched, so
// a script can change one without the other.
constexpr s32 kEnvironmentKeep = 255;

// The same, only when the character's actor is present.
VmAtelBuff* resolvePresent(VmEvent& e, u32 id) {
  VmAtelBuff* b = e.ActorBuff(id);
  return b && b->ResFlag ? b : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Flags and statuses of the script's character

using OwnByteFn = void (*)(VmAtelBuff&, int);
using OwnFn = void (*)(VmAtelBuff&);
using OwnWordFn = void (*)(VmAtelBuff&, s32);

// B, length 2: the bit takes B AND 1.
template <OwnByteFn F>
void opOwnByte(VmEvent& e) {
  // fits marks the fault itself, so a bare return is enough here. The pointer stays put and the
  // run loop ends the slot.
  if (!fits(e, 2)) return;
  const int bit = e.eventgetbyte(kByteAt) & 1;
  // A script without its own buffer loses the effect but not its place, because the advance below
  // is outside this test.
  if (VmAtelBuff* b = e.OwnBuff()) F(*b, bit);
  advance(e, 2);
}

// Length 1.
template <OwnFn F>
void opOwn(VmEvent& e) {
  if (!fits(e, 1)) return;
  if (VmAtelBuff* b = e.OwnBuff()) F(*b);
  advance(e, 1);
}

// W, length 3.
template <OwnWordFn F>
void opOwnWord(VmEvent& e) {
  if (!fits(e, 3)) return;
  const s32 v = e.getworkofs(kByteAt);
  // getworkofs reports failure through CodeFault and not through its result, so the flag must be
  // tested before the value is used. The other word handlers follow the same pattern.
  if (e.CodeFault) return;
  if (VmAtelBuff* b = e.OwnBuff()) F(*b, v);
  advance(e, 3);
}

void setHide(VmAtelBuff& b, int v) { b.SetEventHideFlag(v); }
void setGround(VmAtelBuff& b, int v) { b.eventgroundflag = static_cast<u32>(v); }
void setSkipSch(VmAtelBuff& b, int v) { b.SkipSch = static_cast<u32>(v); }
void setSkipMapSch(VmAtelBuff& b, int v) { b.SkipMapSch = static_cast<u32>(v); }
void setSkipMagicSch(VmAtelBuff& b, int v) { b.SkipMagicSch = static_cast<u32>(v); }
void setFoodSound(VmAtelBuff& b, int v) { b.FoodSoundFlag = static_cast<u32>(v); }
void setNearAlpha(VmAtelBuff& b, int v) { b.NearAlphaFlag = static_cast<u32>(v); }
void setShadow(VmAtelBuff& b, int v) { b.ShadowFlag = static_cast<u32>(v); }

void moveXzyOn(VmAtelBuff& b) { b.MoveXZYFlag = 1; }
void hideKill(VmAtelBuff& b) {
  b.SetEventHideFlag(1);
  b.KillFlag = 1;
}
// The status is a template argument so that each door opcode gets its own plain function, which
// opOwn can take as its parameter and the dispatch table can hold.
template <s32 Status>
void setStatus(VmAtelBuff& b) {
  b.event_status = static_cast<GAME_STATUS>(Status);
}
void npcStatEnd(VmAtelBuff& b) {
  b.EndEventNpcStat();
  b.ObjectDelete();
}

void setModel(VmAtelBuff& b, s32 n) {
  // The sum is formed in unsigned arithmetic, so a negative operand wraps instead of overflowing a
  // signed type. Operand 2 selects the status two after G_MODEL0.
  b.event_status = static_cast<GAME_STATUS>(static_cast<u32>(G_MODEL0) + static_cast<u32>(n));
}
void setTurnSpeed(VmAtelBuff& b, s32 v) { b.EventTurnSpeed = EventTurnToRadians(v); }
void npcStat(VmAtelBuff& b, s32 v) {
  // Just the low byte of the word is kept: operand 258 arrives as 2.
  b.SetEventNpcStat(static_cast<u8>(v));
  b.ObjectDelete();
}

// ---------------------------------------------------------------------------------------------
// Flags of a named character: B, A, length 6

using OtherByteFn = void (*)(VmAtelBuff&, u8);

// NeedActor chooses the lookup. With true the character must also have ResFlag set, with false a
// resolved buffer is enough. The length is one opcode byte, one value byte and a four-byte actor
// id.
template <OtherByteFn F, bool NeedActor>
void opOtherByte(VmEvent& e) {
  if (!fits(e, 6)) return;
  const u8 v = e.eventgetbyte(kByteAt);
  const u32 id = e.eventgetlong(kActorAfterByteAt);
  VmAtelBuff* b = NeedActor ? resolvePresent(e, id) : e.ActorBuff(id);
  if (b) F(*b, v);
  advance(e, 6);
}

void setSleep(VmAtelBuff& b, u8 v) { b.eventsleepflag = v & 1u; }
// The whole byte is handed on here, without the mask to bit 0 that opOwnByte applies before it
// calls setHide.
void setHideOther(VmAtelBuff& b, u8 v) { b.SetEventHideFlag(v); }
void setHideName(VmAtelBuff& b, u8 v) { b.HideNameFlag = v & 1u; }
void setNoClip(VmAtelBuff& b, u8 v) { b.NoClip = v & 1u; }
// Any nonzero byte switches this on, whereas the masked setters look at bit 0 alone. A byte of 2
// therefore gives 1 here but 0 in setHideName.
void setMouth(VmAtelBuff& b, u8 v) { b.MouthFlag = v != 0; }
void setEventTurnOn(VmAtelBuff& b, u8 v) { b.EventTurnOnFlag = v & 1u; }
void setBlinkEye(VmAtelBuff& b, u8 v) {
  // Blinking belongs to the skeleton actor and not to the buffer, so a character for which
  // EventSkeletonOf returns null is passed over.
  if (VmSkeletonActor* s = EventSkeletonOf(&b)) s->is_blinkeye = v != 0;
}

// ---------------------------------------------------------------------------------------------
// Positions and directions

// SETPOS and SETPOSDIR: the event position (and direction), then the buffer's actor takes it,
// on the ground unless the character may leave it.
void setPosition(VmEvent& e, bool withDir) {
  // One opcode byte plus four words of two bytes make 9. Without the direction there are three
  // words, which make 7.
  const int len = withDir ? 9 : 7;
  if (!fits(e, len)) return;
  const s32 x = e.getworkofs(1), z = e.getworkofs(3), y = e.getworkofs(5);
  const s32 dir = withDir ? e.getworkofs(7) : 0;
  // All operands are read before anything is written, so a faulting instruction leaves the old
  // position and direction whole.
  if (e.CodeFault) return;
  // Operands x=12500, z=-3000, y=250 become Eventpos {12.5, 0.25, -3.0}. The script gives the
  // height last, while the array keeps it in the middle.
  e.Eventpos[0] = static_cast<float>(x) / kCoordScale;
  e.Eventpos[1] = static_cast<float>(y) / kCoordScale;
  e.Eventpos[2] = static_cast<float>(z) / kCoordScale;
  if (withDir) e.Eventdir[1] = EventTurnToRadians(dir);
  if (VmAtelBuff* b = e.OwnBuff()) {
    // These are the same three flags that GroundCorrection tests for moves, and any one of them
    // keeps the height the script gave. The height also stays when VCalibrate finds no ground. A
    // change to this rule has to be made in both places, or a character would be placed by one
    // rule and walk by another.
    if (!b->groundflag && !b->eventgroundflag && !b->HackmoveFlag) {
      float h = 0.0f;
      if (VCalibrate(e.Eventpos[0], e.Eventpos[1], e.Eventpos[2], kGroundRange, &h)) e.Eventpos[1] = h;
    }
    // This has to follow the ground correction, since the copy takes over the event position as it
    // stands at this moment and would otherwise carry the uncorrected height.
    b->CopyAllPosEvent();
    b->ReqExecHitCheck();
  }
  advance(e, len);
}

void opSetPos(VmEvent& e) { setPosition(e, false); }
void opSetPosDir(VmEvent& e) { setPosition(e, true); }

void opSetDir(VmEvent& e) {
  if (!fits(e, 3)) return;
  const s32 dir = e.getworkofs(1);
  if (e.CodeFault) return;
  // Just the heading of the script's own event direction changes. Unlike setPosition, nothing is
  // copied to the buffer here.
  e.Eventdir[1] = EventTurnToRadians(dir);
  advance(e, 3);
}

void opSetDirOther(VmEvent& e) {
  if (!fits(e, 7)) return;
  const u32 id = e.eventgetlong(1);
  const s32 dir = e.getworkofs(kAfterActorAt);
  if (e.CodeFault) return;
  if (VmAtelBuff* b = e.ActorBuff(id)) {
    // CharacterDirection yields a pointer that is written through, so the three assignments change
    // the character itself. The other two angles are cleared, leaving a pure heading as in
    // CodeDTURA.
    float* d = VmEvent::CharacterDirection(b);
    d[0] = 0.0f;
    d[1] = EventTurnToRadians(dir);
    d[2] = 0.0f;
  }
  advance(e, 7);
}

void opGetDir(VmEvent& e) {
  if (!fits(e, 7)) return;
  if (VmAtelBuff* b = e.ActorBuff(e.eventgetlong(1))) {
    // The heading is wrapped before it is converted, and the fraction is then dropped because a
    // work word holds whole units.
    const float heading = EventWrapAngle(VmEvent::CharacterDirection(b)[1]);
    e.setworkofs(kAfterActorAt, EventTruncS32(EventRadiansToTurnUnits(heading)));
  }
  // Storing the result can fault as well, and then the pointer must stay. When the character does
  // not resolve, nothing is stored, the work word keeps its earlier value and the script goes on.
  if (!e.CodeFault) advance(e, 7);
}

void opGetPos(VmEvent& e) {
  if (!fits(e, 11)) return;
  if (VmAtelBuff* b = e.ActorBuff(e.eventgetlong(1))) {
    const float* p = VmEvent::CharacterPosition(b);
    // The inverse of setPosition, in the same x, z, y order: a position of {12.5, 0.25, -3.0} is
    // stored as 12500, -3000, 250. The three words can be fed back to SETPOS as they are.
    e.setworkofs(5, EventTruncS32(p[0] * kCoordScale));
    e.setworkofs(7, EventTruncS32(p[2] * kCoordScale));
    e.setworkofs(9, EventTruncS32(p[1] * kCoordScale));
  }
  if (!e.CodeFault) advance(e, 11);
}

// ---------------------------------------------------------------------------------------------
// Motions, look-at, emotes and turns

void setDefMotion(VmAtelBuff* b, u32 id) {
  if (!b || !b->ResFlag) return;
  b->KillLastAction();
  // DefMotion must be set before IdleDefMotion, which receives no id of its own. The last action
  // is ended before either of them.
  b->DefMotion = id;
  b->IdleDefMotion();
  if (VmSkeletonActor* s = EventSkeletonOf(b)) {
    s->mot_def_resid[0] = id;
    // The blank id is written after IdleDefMotion has run, so it is what mot_resid holds when this
    // function returns.
    s->mot_resid = kBlankMotion;
  }
}

void opSetDefMotion(VmEvent& e) {
  if (!fits(e, 5)) return;
  setDefMotion(e.OwnBuff(), e.eventgetlong(1));
  advance(e, 5);
}

void opSetDefMotionOther(VmEvent& e) {
  if (!fits(e, 9)) return;
  const u32 id = e.eventgetlong(1);
  // The motion id comes first in this instruction and the actor id second, the reverse of
  // opSetDirOther.
  setDefMotion(e.ActorBuff(e.eventgetlong(kAfterActorAt)), id);
  advance(e, 9);
}

void opLookAtOff(VmEvent& e) {
  if (!fits(e, 5)) return;
  // Undoes what lookatone set up. LookIndex keeps its old value, as just the mode and the element
  // point are reset.
  if (VmAtelBuff* b = resolvePresent(e, e.eventgetlong(1))) {
    b->LookAtMode = 0;
    b->LookAtEid = -1;
  }
  advance(e, 5);
}

void opEmotion(VmEvent& e) {
  if (!fits(e, 3)) return;
  const s32 file = e.getworkofs(1);
  if (e.CodeFault) return;
  if (VmAtelBuff* b = e.OwnBuff()) {
    // The yield leaves the pointer on this instruction, so it is tried again next frame. Writing
    // the file number now would replace that of an emote still pending or running.
    if (b->ExtMotionMode != 0) {
      yield(e);  // the running emote first
      return;
    }
    b->EmotionFileNo = file;
    // From here on the mode is nonzero, so a following opEmoteWaitSelf or a second opEmotion holds
    // until it has returned to zero.
    b->ExtMotionMode = kEmotionStart;
  }
  advance(e, 3);
}

// Holds the script on this instruction while the character's emote runs; else advances.
void waitEmote(VmEvent& e, const VmAtelBuff* b, int len) {
  // A null buffer counts as finished. Otherwise waiting for a character that is absent would hold
  // the script.
  if (b && b->ExtMotionMode != 0) {
    yield(e);
    return;
  }
  advance(e, len);
}

void opEmoteWait(VmEvent& e) {
  if (fits(e, 5)) waitEmote(e, resolvePresent(e, e.eventgetlong(1)), 5);
}

void opEmoteWaitSelf(VmEvent& e) {
  if (fits(e, 1)) waitEmote(e, e.OwnBuff(), 1);
}

// Holds the script while the character's event turn runs, then cancels it and advances.
void waitTurn(VmEvent& e, VmAtelBuff* b, int len) {
  if (b) {
    // While the turn runs the instruction repeats each frame. The cancel below is also reached
    // when no turn was running at all.
    if (b->NowEventTurn) {
      yield(e);
      return;
    }
    b->TurnCancel();
  }
  advance(e, len);
}

void opTurnWait(VmEvent& e) {
  if (fits(e, 1)) waitTurn(e, e.OwnBuff(), 1);
}

void opTurnWaitOther(VmEvent& e) {
  if (fits(e, 5)) waitTurn(e, resolvePresent(e, e.eventgetlong(1)), 5);
}

void opMainScheduler(VmEvent& e) {
  if (!fits(e, 3)) return;
  const s32 n = e.getworkofs(1);
  if (e.CodeFault) return;
  VmAtelBuff* player = EventPlayerBuff();
  // The schedule needs the player's actor, which is passed for both actor arguments. Without it no
  // schedule starts and the script still advances.
  if (player && player->ResFlag && player->actp) {
    LoadStartScheduler(kMainSchedulerFileBase + n, kMainScheduleId, player->actp, player->actp, 0);
  }
  advance(e, 3);
}

void opSetSpeed(VmEvent& e) {
  if (!fits(e, 3)) return;
  const s32 v = e.getworkofs(1);
  if (e.CodeFault) return;
  // Tenths of a unit per second: operand 25 gives 2.5. With a neck of 2, a move's Step then covers
  // 2.5 * 2 / 60, about 0.083 units, in one frame.
  e.MainSpeed = static_cast<float>(v) / 10.0f;
  advance(e, 3);
}

void opSetSpeedBase(VmEvent& e) {
  if (!fits(e, 3)) return;
  const s32 v = e.getworkofs(1);
  if (e.CodeFault) return;
  // Scaled the other way from MainSpeed: operand 25 gives 250 here and 2.5 there.
  e.MainSpeedBase = static_cast<float>(v) * 10.0f;
  advance(e, 3);
}

// ---------------------------------------------------------------------------------------------
// Event control

void opSetUcFlag(VmEvent& e) {
  if (!fits(e, 2)) return;
  CliEventUcFlag = e.eventgetbyte(1);
  advance(e, 2);
}

void opUcOffClear(VmEvent& e) {
  // No operand is read, so there is no bounds check, as in the other one-byte instructions of this
  // section.
  ucoff_continue = 0;
  advance(e, 1);
}

// Before the event has applied the cancel permission it is only noted for it; after, it
// takes effect at once.
template <u8 Value>
void opCancel(VmEvent& e) {
  // Opcode 46 uses this with 1 and opcode 66 with 0.
  if (CliEventCancelSetFlag)
    CliEventCancelFlag = Value;
  else
    CliEventCancelSetData = Value;
  advance(e, 1);
}

void opSetMode(VmEvent& e) {
  if (!fits(e, 3)) return;
  const s32 v = e.getworkofs(1);
  if (e.CodeFault) return;
  CliEventModeLocal = static_cast<u16>(v);
  advance(e, 3);
}

void opRectEventSend(VmEvent& e) {
  if (!fits(e, 2)) return;
  // The sense is inverted: operand 0 turns sending on and any other byte turns it off.
  RectEventSendFlag = e.eventgetbyte(1) == 0 ? 1 : 0;
  advance(e, 2);
}

void opEventMesMode(VmEvent& e) {
  if (!fits(e, 5)) return;
  const s32 a = e.getworkofs(1), b = e.getworkofs(3);
  if (e.CodeFault) return;
  // The message window may be absent, so it is tested first. The compass flag below is set either
  // way.
  if (g_pDuEventMsg) g_pDuEventMsg->PresetEventMessageMode(1, static_cast<short>(a), static_cast<short>(b));
  CompassDrow = 1;
  advance(e, 5);
}

void opEventMesModeOff(VmEvent& e) {
  if (g_pDuEventMsg) g_pDuEventMsg->PresetEventMessageMode(0, 0, 0);
  CompassDrow = 0;
  advance(e, 1);
}

// ---------------------------------------------------------------------------------------------
// Zone, clock and world

// Every character's actor goes before the new map opens; the instruction always yields.
void opMapChange(VmEvent& e) {
  if (!fits(e, 3)) return;
  const s32 map = e.getworkofs(1);
  if (e.CodeFault) return;
  for (int i = 0; i < kActerBuffCharNum; ++i) {
    // The buffer table can have empty entries, so each pointer is tested.
    if (ActerBuffPtr[i]) ActerBuffPtr[i]->ObjectDelete();
  }
  VmZone::Open(map);
  EventMapLoadFlag = 1;
  // The advance has to come before the yield. If the pointer stayed here, the next frame would
  // delete the actors and open the map again.
  advance(e, 3);
  yield(e);
}

void opReleaseIndoor(VmEvent& e) {
  if (zone) {
    // The release is put off while extended data is being read, and the instruction repeats until
    // the read ends. Without a zone there is nothing to wait for.
    if (zone->IsReadingExtData()) {
      yield(e);
      return;
    }
    zone->ReleaseIndoor();
  }
  advance(e, 1);
}

void opSetWind(VmEvent& e) {
  if (!fits(e, 5)) return;
  const s32 base = e.getworkofs(1), width = e.getworkofs(3);
  if (e.CodeFault) return;
  if (zone) {
    // The zone's own wind is saved on the first change only. If it is 5 and the script sets 20 and
    // later 30, SaveWindBase still holds 5. Saving each time would leave 20 there and lose the
    // zone's value.
    if (!SaveWindFlag) {
      SaveWindBase = zone->wind_power_base;
      SaveWindWidth = zone->wind_power_width;
      SaveWindFlag = 1;
    }
    zone->wind_power_base = base;
    zone->wind_power_width = width;
  }
  advance(e, 5);
}

void opSetEnvironment(VmEvent& e) {
  if (!fits(e, 5)) return;
  const s32 hour = e.getworkofs(1), weather = e.getworkofs(3);
  if (e.CodeFault) return;
  // Operands 18 and 255 set the clock to 18:00 and leave the weather alone. The game timer is
  // stopped before the clock is read and set, and Environmentflag[0] records that this happened.
  if (hour != kEnvironmentKeep) {
    Environmentflag[0] = 1;
    VmDateTime::DisableGameTimer();
    VmDateTime now = VmDateTime::GetCurrentDateTime();
    now.SetHour(hour);
    now.SetMinute(0);
    VmDateTime::SetCurrentDateTime(now);
  }
  if (weather != kEnvironmentKeep) {
    Environmentflag[1] = 1;
    WeatherNowSet(weather);
  }
  advance(e, 5);
}

void opResetEnvironment(VmEvent& e) {
  // The timer is started again just when the flag says the hour was set, while the weather is
  // reset regardless. Neither flag is cleared here.
  if (Environmentflag[0]) VmDateTime::EnableGameTimer();
  ResetWeatherNow();
  advance(e, 1);
}

void opGetGameTime(VmEvent& e) {
  if (!fits(e, 3)) return;
  // The operand names the work word that receives the time. If the store faults, the pointer stays
  // where it is.
  e.setworkofs(1, static_cast<s32>(ntGameTimeGet()));
  if (!e.CodeFault) advance(e, 3);
}

void opGetLanguage(VmEvent& e) {
  if (!fits(e, 3)) return;
  e.setworkofs(1, static_cast<s32>(app.lang_kind));
  if (!e.CodeFault) advance(e, 3);
}

// ---------------------------------------------------------------------------------------------
// Music and sound

// A slot outside the music table is skipped (the music is still chosen again).
void opSetMusic(VmEvent& e) {
  if (!fits(e, 4)) return;
  const u8 slot = e.eventgetbyte(1);
  const s32 music = e.getworkofs(2);
  if (e.CodeFault) return;
  // The slot comes straight from the script as 0 to 255, so it is checked against the table size
  // before it is used as an index.
  if (slot < kMusicBuffNum) MusicBuff[slot] = static_cast<u16>(music);
  CurrentMusicNum = kMusicRestart;
  advance(e, 4);
}

void opMusicVolume(VmEvent& e) {
  if (!fits(e, 5)) return;
  const s32 a = e.getworkofs(1), b = e.getworkofs(3);
  if (e.CodeFault) return;
  QeMusicServer::Volume(a, b);
  advance(e, 5);
}

// Waits until the slot's music plays and nothing is being read. A playing slot outside the
// table has no music to wait for: only the read is waited for.
void opMusicWait(VmEvent& e) {
  const bool playing = MusicBuffOldPos >= kMusicBuffNum || CurrentMusicNum == MusicBuff[MusicBuffOldPos];
  // Both conditions are needed to advance, but the yield below happens in either case. Even when
  // the music already plays, the script continues next frame at the earliest.
  if (playing && !QeMusicServer::IsReading()) advance(e, 1);
  yield(e);
}

// Bits of the mask operand, which can be combined: mask 5 addresses the effect and zone volumes
// and leaves system and master alone.
enum : s32 { kSoundEffect = 1, kSoundSystem = 2, kSoundZone = 4, kSoundMaster = 8 };

void opSoundMute(VmEvent& e) {
  if (!fits(e, 4)) return;
  const u8 off = e.eventgetbyte(1);
  const s32 mask = e.getworkofs(2);
  if (e.CodeFault) return;
  // The byte means mute, so 0 restores full volume and any other value silences the chosen groups.
  const float v = off == 0 ? 1.0f : 0.0f;
  if (mask & kSoundEffect) QeSoundElem::SetEffectVolume(v);
  if (mask & kSoundSystem) QeSoundElem::SetSystemVolume(v);
  if (mask & kSoundZone) QeSoundElem::SetZoneVolume(v);
  if (mask & kSoundMaster) QeSoundElem::SetMasterVolume(v);
  advance(e, 4);
}

void opSoundFade(VmEvent& e) {
  if (!fits(e, 7)) return;
  const s32 volume = e.getworkofs(1), frames = e.getworkofs(3), mask = e.getworkofs(5);
  if (e.CodeFault) return;
  // Volume is given in thousandths: 500 fades to 0.5 over the given frames. The mask bits are
  // those of opSoundMute.
  const float v = static_cast<float>(volume) / 1000.0f;
  if (mask & kSoundEffect) QeSoundElem::ChangeEffectVolume(v, frames);
  if (mask & kSoundSystem) QeSoundElem::ChangeSystemVolume(v, frames);
  if (mask & kSoundZone) QeSoundElem::ChangeZoneVolume(v, frames);
  if (mask & kSoundMaster) QeSoundElem::ChangeMasterVolume(v, frames);
  advance(e, 7);
}

// ---------------------------------------------------------------------------------------------
// Windows

void closeAreaMap() {
  // Zero means that no map is open; otherwise the flag holds the open map's zone number. It is not
  // cleared here, so each caller has to store the new state itself.
  if (MenuMapOpenFlag) DuWindows().map_close();
}

void openAreaMap(VmEvent& e, bool withFloor) {
  const int len = withFloor ? 5 : 3;
  if (!fits(e, len)) return;
  const s32 zoneNo = e.getworkofs(1);
  // -1 stands for an instruction that names no floor.
  const s32 floor = withFloor ? e.getworkofs(3) : -1;
  if (e.CodeFault) return;
  // A map already open for this zone is left as it is, even if another floor is asked for. Zone 0
  // equals the closed state, so it opens nothing when no map is open.
  if (zoneNo != MenuMapOpenFlag) {
    closeAreaMap();
    DuWindows().map_open(1, zoneNo, floor);
    MenuMapOpenFlag = static_cast<s16>(zoneNo);
  }
  advance(e, len);
}

void opOpenMap(VmEvent& e) { openAreaMap(e, false); }
void opOpenMapAt(VmEvent& e) { openAreaMap(e, true); }

void opCloseMap(VmEvent& e) {
  closeAreaMap();
  MenuMapOpenFlag = 0;
  advance(e, 1);
}

void opItemInfo(VmEvent& e) {
  if (!fits(e, 3)) return;
  const s32 item = e.getworkofs(1);
  if (e.CodeFault) return;
  // Item 0 is the request to close the window.
  if (item == 0) {
    DuWindows().item_info_close();
  } else {
    DuWindows().item_info_show(item);
  }
  advance(e, 3);
}

void opOpenRoomMenu(VmEvent& e) {
  DuWindows().room_menu_open(0);
  advance(e, 1);
}

// ---------------------------------------------------------------------------------------------
// Requests to the server

enum : u8 { kSubSend = 0, kSubWait = 1, kSubRead = 2 };
// Length of the wait form alone. The send form of the same opcode may be longer, 10 bytes in
// opPendingXzyTag and 8 in opRecipe.
constexpr int kSubWaitLen = 2;

// Layouts of the records sent directly (offsets from the record start, the 4-byte header
// first).
constexpr u32 kFriendPassPara = 4;  // u16 0 or 1, then u16 Dammy
constexpr int kFriendPassSize = 28;
constexpr u32 kRecipeSkill = 4;     // u16
constexpr u32 kRecipeLevel = 6;     // u16
constexpr u32 kRecipeItem = 8;      // u16, then 2 bytes of padding
constexpr int kRecipeSize = 12;
// The record is its four-byte header and nothing else, which is why opSubMapNum passes a fill
// function that writes nothing.
constexpr int kSubMapNumSize = 4;

// A sub-state byte the code never holds: the instruction stays, yielding every frame.
void badSubState(VmEvent& e) {
  // The instruction runs again every frame, so the warning is limited to one to keep it from
  // flooding the output.
  if (e.WarnOnce(kEventWarnSubState)) WarningPrintf("event request: sub-state byte out of range\n");
  yield(e);
}

// Sub 1: yields every frame and advances once the reply has cleared the flags.
void waitReply(VmEvent& e, bool pending) {
  // While the reply is pending the pointer stays and the same test is made next frame. The yield
  // comes even after the advance, so the script resumes one frame later.
  if (!pending) advance(e, kSubWaitLen);
  yield(e);
}

// The sub-state byte, or -1 (and the fault mark) when the instruction is cut off.
int subState(VmEvent& e) { return fits(e, 2) ? e.eventgetbyte(1) : -1; }

void opPendingTag(VmEvent& e) {
  const int sub = subState(e);
  if (sub < 0) return;
  if (sub == kSubSend) {
    if (!SendPendingTag()) {
      yield(e);  // no room in the send queue: again next frame
      return;
    }
    // The flag is raised as soon as the request is queued and before the pointer moves on. A wait
    // that found it still zero would pass at once. There is no yield here, so the following
    // instruction runs in the same frame.
    RecPendingFlag = 1;
    advance(e, 2);
  } else if (sub == kSubWait) {
    waitReply(e, RecPendingFlag != 0);
  } else {
    badSubState(e);
  }
}

void opPendingXzyTag(VmEvent& e) {
  const int sub = subState(e);
  if (sub < 0) return;
  if (sub == kSubSend) {
    // subState has checked two bytes only, but the send form holds four more words, 10 bytes in
    // all.
    if (!fits(e, 10)) return;
    const s32 x = e.getworkofs(2), z = e.getworkofs(4), y = e.getworkofs(6), dir = e.getworkofs(8);
    if (e.CodeFault) return;
    if (!SendPendingXzyTag(static_cast<float>(x) / kCoordScale, static_cast<float>(z) / kCoordScale,
                           static_cast<float>(y) / kCoordScale, EventTurnToRadians(dir))) {
      yield(e);
      return;
    }
    RecPendingFlag = 1;
    RecPendingXZYFlag = 1;
    advance(e, 10);
  } else if (sub == kSubWait) {
    // Two flags were raised by the send, and both must be clear before the script goes on.
    waitReply(e, RecPendingFlag != 0 || RecPendingXZYFlag != 0);
  } else {
    badSubState(e);
  }
}

// Queues a record of `command` filled by fill; false when the queue gives no slot.
template <typename Fill>
bool sendRecord(unsigned command, int size, Fill fill) {
  // The record is filled between finding the slot and handing it over with its size. With no slot,
  // fill never runs and the caller leaves its pointer in place, so the request is tried again next
  // frame.
  GP_GAME* slot = gcZoneSendQueSearch(command, 0, 0);
  if (!slot) return false;
  fill(slot->bytes());
  gcZoneSendQueSet(slot, size, 0);
  return true;
}

// Para is known at compile time, so the fill function needs no capture. Opcodes 135 and 136 share
// RecFriendPassFlag, so the wait form of either one waits for the same flag.
template <u32 Para>
void opFriendPass(VmEvent& e) {
  const int sub = subState(e);
  if (sub < 0) return;
  if (sub == kSubSend) {
    const bool sent = sendRecord(GP_CLI_COMMAND_FRIENDPASS, kFriendPassSize,
                                 [](u8* rec) { le::store16(rec + kFriendPassPara, Para); });
    if (sent) {
      RecFriendPassFlag = 1;
      advance(e, 2);
    }
    // Yields after success and failure alike. Only the pointer differs: it has moved past the send
    // form, or it stays for another try.
    yield(e);
  } else if (sub == kSubWait) {
    waitReply(e, RecFriendPassFlag != 0);
  } else {
    badSubState(e);
  }
}

void opRecipe(VmEvent& e) {
  const int sub = subState(e);
  if (sub < 0) return;
  if (sub == kSubSend) {
    if (!fits(e, 8)) return;
    const s32 skill = e.getworkofs(2), level = e.getworkofs(4), item = e.getworkofs(6);
    if (e.CodeFault) return;
    const bool sent = sendRecord(GP_CLI_COMMAND_RECIPE, kRecipeSize, [&](u8* rec) {
      // Each word is cut to its low 16 bits, the width of its field in the record.
      le::store16(rec + kRecipeSkill, static_cast<u16>(skill));
      le::store16(rec + kRecipeLevel, static_cast<u16>(level));
      le::store16(rec + kRecipeItem, static_cast<u16>(item));
    });
    if (sent) {
      RecRecipeFlag = 1;
      advance(e, 8);
    }
    yield(e);
  } else if (sub == kSubWait) {
    waitReply(e, RecRecipeFlag != 0);
  } else {
    badSubState(e);
  }
}

void opSubMapNum(VmEvent& e) {
  const int sub = subState(e);
  if (sub < 0) return;
  if (sub == kSubSend) {
    if (sendRecord(GP_CLI_COMMAND_REQSUBMAPNUM, kSubMapNumSize, [](u8*) {})) {
      recvEventMapNumFlag = 1;
      advance(e, 2);
    }
    yield(e);
  } else if (sub == kSubWait) {
    waitReply(e, recvEventMapNumFlag != 0);
  } else if (sub == kSubRead) {
    // The third step, used after the wait, copies the received number into the work word named at
    // offset 2. On a fault it returns without advancing or yielding.
    if (!fits(e, 4)) return;
    e.setworkofs(2, recvEventMapNum);
    if (e.CodeFault) return;
    advance(e, 4);
    yield(e);
  } else {
    badSubState(e);
  }
}

}  // namespace

// The index is the opcode byte of the script, so moving a line changes what existing scripts do.
// The gaps belong to opcodes entered elsewhere and must stay untouched.
void EventFillSceneOps(EventExecFn* fn) {
  fn[32] = opSetUcFlag;
  fn[34] = opOwnByte<setHide>;
  fn[46] = opCancel<1>;
  fn[47] = opOtherByte<setSleep, false>;
  fn[48] = opUcOffClear;
  fn[50] = opSetSpeed;
  fn[51] = opOwnByte<setGround>;
  fn[52] = opMapChange;
  // Opcodes 52 and 53 share one handler, so a change to opMapChange affects both.
  fn[53] = opMapChange;
  fn[54] = opSetPos;
  fn[55] = opSetPosDir;
  fn[56] = opSetMode;
  fn[57] = opSetDir;
  fn[58] = opGetDir;
  fn[59] = opGetPos;
  fn[66] = opCancel<0>;
  fn[67] = opPendingTag;
  fn[71] = opPendingXzyTag;
  fn[75] = opSetDirOther;
  fn[76] = opOwn<setStatus<G_DOOROPEN>>;
  fn[77] = opOwn<setStatus<G_DOORCLOSE>>;
  fn[78] = opOtherByte<setHideOther, false>;
  fn[79] = opOwnWord<setModel>;
  fn[89] = opOwnWord<setTurnSpeed>;
  fn[92] = opSetMusic;
  fn[93] = opMusicVolume;
  fn[94] = opSetDefMotion;
  fn[95] = opOwnByte<setSkipSch>;
  fn[96] = opOwnByte<setSkipMapSch>;
  fn[97] = opOwnByte<setFoodSound>;
  fn[99] = opEmotion;
  fn[103] = opEventMesMode;
  fn[104] = opEventMesModeOff;
  fn[105] = opSoundMute;
  fn[106] = opSoundFade;
  fn[107] = opSetDefMotionOther;
  fn[112] = opTurnWait;
  fn[116] = opOwnByte<setSkipMagicSch>;
  fn[118] = opTurnWaitOther;
  fn[119] = opSetEnvironment;
  fn[120] = opResetEnvironment;
  fn[123] = opLookAtOff;
  // With true the character's actor must be present; the entries with false act on the buffer
  // alone.
  fn[124] = opOtherByte<setMouth, true>;
  fn[125] = opMainScheduler;
  fn[129] = opOtherByte<setBlinkEye, true>;
  fn[131] = opGetGameTime;
  fn[132] = opOwn<moveXzyOn>;
  fn[133] = opOpenRoomMenu;
  fn[134] = opOtherByte<setEventTurnOn, true>;
  fn[135] = opFriendPass<0>;
  fn[136] = opFriendPass<1>;
  fn[137] = opOpenMap;
  fn[138] = opCloseMap;
  fn[140] = opRecipe;
  fn[141] = opOpenMapAt;
  fn[142] = opOwn<setStatus<G_DOOROPEN2>>;
  fn[143] = opOwn<setStatus<G_DOORCLOSE2>>;
  fn[144] = opOwn<hideKill>;
  fn[145] = opSetSpeedBase;
  fn[146] = opOtherByte<setHideName, false>;
  fn[147] = opItemInfo;
  fn[148] = opOtherByte<setNoClip, false>;
  fn[149] = opOwnWord<npcStat>;
  fn[150] = opOwn<npcStatEnd>;
  fn[151] = opSetWind;
  fn[152] = opReleaseIndoor;
  fn[153] = opEmoteWait;
  fn[154] = opMusicWait;
  fn[155] = opEmoteWaitSelf;
  fn[156] = opGetLanguage;
  fn[158] = opRectEventSend;
  fn[164] = opOwnByte<setNearAlpha>;
  fn[165] = opOwnByte<setShadow>;
  // 166 is the last valid index, as the table has kEventOpcodeNum, that is 167, entries. A higher
  // opcode needs that constant raised first.
  fn[166] = opSubMapNum;
}

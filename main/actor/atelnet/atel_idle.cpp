// The zone session's per-frame step (AtelIdle) and the sample's own notes.
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_char.h"
#include "main/actor/atelnet/atel_dead.h"
#include "main/actor/atelnet/atel_disp.h"
#include "main/actor/atelnet/atel_event.h"
#include "main/actor/atelnet/atel_fade.h"
#include "main/actor/atelnet/atel_gmtell.h"
#include "main/actor/atelnet/atel_music.h"
#include "main/actor/atelnet/atel_send.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/actor/atelnet/atel_weather.h"
#include "main/actor/camera_manager.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_start.h"
#include "main/actor/event/event_state.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/effect/elem.h"
#include "main/effect/generater.h"
#include "main/motion/motion_que.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/render/db.h"
#include "main/render/lu_rid.h"
#include "main/render/print.h"
#include "main/sound/sound.h"
#include "main/text/command.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/window_hooks.h"
#include "main/zone/zone.h"

namespace {

constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr u8 kTargetLockEvent = 0x02;

// ---- The sample's notes -------------------------------------------------------------------
// Notes of the rebuild's own (QeHostNote), not lines of the game: they reach the log in on-line
// play too, where the game's log printer is silent. The end-to-end tests read them.
s32 note_ticks = 0;
u32 noted_motion = 0;
float noted_speed = 0.0f;
const VmActor* noted_actor = nullptr;

VmSkeletonActor* ownSkeleton(VmAtelBuff* own) {
  if (!own || !own->actp || VmActor::control_actor != own->actp) return nullptr;
  if (!own->actp->IsKindOf(&VmSkeletonActor::classVmSkeletonActor)) return nullptr;
  return static_cast<VmSkeletonActor*>(own->actp);
}

// "own motion: ID speed S" whenever the own character's chosen default motion or its speed
// changes: ID is the motion on the newest queue of layer 0 (the file's own id), else the id
// chosen.
void noteOwnMotion(VmSkeletonActor* a) {
  const u32 resid = a->mot_resid;
  const float speed = a->mot_speed;
  if (resid == SklFourCC("    ") || resid == 0) return;
  if (resid == noted_motion && speed == noted_speed) return;
  noted_motion = resid;
  noted_speed = speed;
  u32 id = resid;
  if (PaObject* o = a->obj)
    if (PaQue* q = o->motionMan.motionQueList[0].GetTail()) id = q->GetResId();
  auto ch = [id](int i) {
    const char c = static_cast<char>(id >> (8 * i));
    return c >= 0x20 && c < 0x7F ? c : '?';
  };
  QeHostNote("own motion: %c%c%c%c speed %.2f\n", ch(0), ch(1), ch(2), ch(3), speed);
}

// The characters as the overlay counts them (every actor) and as the server reported them
// (buffers holding a unique number), with the character records dropped: noted when one of
// them changes.
int noted_actors = -1, noted_reported = -1;
u32 noted_drops = 0;
void noteCharacters() {
  const int actors = VmActor::GetActorsNum();
  int reported = 0;
  for (int i = 0; i < kActerBuffCharNum; ++i)
    if (const VmAtelBuff* b = ActerBuffPtr[i]; b && b->id.UniqueNo != 0 && !b->KillFlag) ++reported;
  const u32 drops = AtelCharDropCount();
  if (actors == noted_actors && reported == noted_reported && drops == noted_drops) return;
  noted_actors = actors;
  noted_reported = reported;
  noted_drops = drops;
  QeHostNote("characters: %d actors, %d reported, %u dropped\n", actors, reported, static_cast<unsigned>(drops));
}

// Once a second: the own character's place ("own:"), the camera ("view:"), the running effect
// generators and their living elements ("effects:") and the time of day with the zone's
// weather ("clock:").
void noteSample(VmAtelBuff* own) {
  VmSkeletonActor* a = ownSkeleton(own);
  if (!a) return;
  if (a != noted_actor) {
    noted_actor = a;
    note_ticks = 0;
    noted_motion = 0;
    noted_speed = 0.0f;
    noted_actors = -1;
  }
  noteOwnMotion(a);
  noteCharacters();
  note_ticks += qedb.neck;
  if (note_ticks < 60) return;
  note_ticks %= 60;
  QeHostNote("own: %.2f %.2f %.2f dir %.3f touch %d\n", a->VmActor::pos[0], a->VmActor::pos[1], a->VmActor::pos[2],
             a->VmActor::dir[1], a->IsTouchDown());
  QeHostNote("view: eye %.2f %.2f %.2f at %.2f %.2f %.2f\n", master_camera.eye.x, master_camera.eye.y,
             master_camera.eye.z, master_camera.at.x, master_camera.at.y, master_camera.at.z);
  int running = 0, elements = 0;
  for (QeGenerater* g = QeGenerater::top; g; g = g->next, ++running)
    for (QeElem* e = g->childs; e; e = e->family_next) ++elements;
  QeHostNote("effects: %d running, %d elements\n", running, elements);
  const VmDateTime now = VmDateTime::current_time;
  const u32 w = zone ? zone->GetCurrentWeatherID() : 0;
  const char id[5] = {static_cast<char>(w), static_cast<char>(w >> 8), static_cast<char>(w >> 16),
                      static_cast<char>(w >> 24), 0};
  QeHostNote("clock: %02d:%02d:%02d weather %s\n", now.GetHour(), now.GetMinute(), now.GetSecond(), w ? id : "none");
}

// ---- Steps ----------------------------------------------------------------------------------

// Step 4: the wait for the first reports of the zone's characters; false while it goes on.
bool initialBatchDone() {
  if (RecvKingCounterFlag) return true;
  RecvKingCounter2 -= static_cast<s32>(GetNeck());
  if (RecvKingCounter2 < 0) RecvKingCounterFlag = 1;
  const u16 announced = pGlobalNowZone ? pGlobalNowZone->SendCount : 0;
  if (RecvKingCounter < announced) return false;
  RecvKingCounterFlag = 1;
  return true;
}

// Step 8: the event the log-in named starts once.
void startFirstEvent(VmAtelBuff* own) {
  GC_ZONE* z = pGlobalNowZone;
  if (!z || z->EventNum == 0) return;
  EventLock(1);
  CliEventUcFlag = 1;
  EventExecFlag = 1;
  CliEventMode = z->EventMode;
  InitEvent(z->EventNum, z->EventPara);
  CliEventNum = z->EventNum;
  CliEventPara = z->EventPara;
  CliEventUniqueNo = own ? own->id.UniqueNo : 0;
  CliEventIndex = LoginActIndex;
  z->EventNum = 0;
}

// Step 9: the own character's ready action, once its actor exists; tried again each frame
// while the send queue has no slot (the world does not wait for it).
void readyAction(const VmAtelBuff* own) {
  if (SendResRdyFlag || !own || !own->ResFlag) return;
  if (makeActionPacket(own->id.GuideNo, own->id.UniqueNo, kActionReady, 0) == 0) SendResRdyFlag = 1;
}

// Step 10: the input controller's target lock follows the own character's event.
void eventTargetLock() {
  if (!g_pDuInputCtrl) return;
  if (EventExecFlag)
    g_pDuInputCtrl->m_TargetLock = static_cast<u8>(g_pDuInputCtrl->m_TargetLock | kTargetLockEvent);
  else
    g_pDuInputCtrl->m_TargetLock = static_cast<u8>(g_pDuInputCtrl->m_TargetLock & ~kTargetLockEvent);
}

// Step 11: the event's start is waited for; once it has started the characters in it take
// their visibility.
void waitEventStart() {
  if (!EventExecFlag) {
    EventRdyFlag = 0;
    return;
  }
  if (EventRdyFlag == 1) return;
  EventRdyFlag = static_cast<u8>(EventStartWait());
  if (EventRdyFlag != 1) return;
  for (int i = 0; i < kActerBuffCharNum; ++i)
    if (VmAtelBuff* b = ActerBuffPtr[i])
      if (b->EventFlag) b->EventInitInvis();
}

// Step 12: killed characters outside an event lose their actors (the buffers stay).
void killSweep() {
  EventMapLoadFlag = 0;
  for (int i = 0; i < kActerBuffCharNum; ++i) {
    VmAtelBuff* b = ActerBuffPtr[i];
    if (b && b->KillFlag && !b->EventFlag && !b->EventFlag2 && i != LoginActIndex) b->ObjectDelete();
  }
}

// Step 13: the buckets and the talk candidate are built afresh by the characters' steps.
void frameResets() {
  AtelDispBuffClear();
  TalkMLen = 1000.0f;
  TalkCharID.UniqueNo = 0;
  std::memcpy(SpBossPos, kOrigin, sizeof SpBossPos);
  std::memcpy(SpBossDir, kOrigin, sizeof SpBossDir);
  SpBossCopyFlag = 0;
}

// Step 14: the party's members are marked (and shown first).
void partyMarks() {
  for (int i = 0; i < kActerBuffCharNum; ++i)
    if (VmAtelBuff* b = ActerBuffPtr[i]) {
      b->Partyflag = 0;
      b->CliPriorityFlag2 = 0;
    }
  for (GC_GROUP_MEMBER* m = gcGroupLookStart(kGcGroupParty); m; m = gcGroupLookNext())
    if (VmAtelBuff* b = AtelBuffAt(m->ActIndex)) {
      b->Partyflag = 1;
      b->CliPriorityFlag2 = 1;
    }
}

// Step 15: the own character crossing a zone line asks for the zone change.
void zoneLine(VmAtelBuff* own) {
  if (!own || !own->ResFlag || !own->actp || EventExecFlag || ZoneChgReqFlag) return;
  ZoneChgId = ZoneRectHitCk(own->pos, own->actp->VmActor::pos);
  if (ZoneChgId == -1) return;
  if (own->actp->IsKindOf(&VmControlActor::classVmControlActor))
    static_cast<VmControlActor*>(own->actp)->IsAutoRunning(0);
  CliZoneFadeOutFlag = 1;
  CliEventUcFlag = 1;
  ZoneChgReqFlag = 1;
  app.app_phase = APP_ZONEOUT;
}

// Step 17: every character's step; false when an event began loading a map (the rest wait for
// the next frame). `count` receives the number of buffers.
bool characterSteps(int* count) {
  *count = 0;
  for (int i = 0; i < kActerBuffCharNum; ++i) {
    VmAtelBuff* b = ActerBuffPtr[i];
    if (!b) continue;
    ++*count;
    if (b->KillFlag && !b->EventFlag && !b->EventFlag2 && i != LoginActIndex) continue;
    b->Idle();
    if (EventMapLoadFlag) return false;
  }
  return true;
}

// Step 19: a cancel the server asked for.
void serverCancel() {
  if (!ServerReqEventCancel) return;
  if (!EventExecFlag) {
    ServerReqEventCancel = 0;
    return;
  }
  if (!EventRdyFlag) return;  // pending until the event has started
  ServerReqEventCancel = 0;
  if (CliEventPara2 == CliEventPara) {
    QeSePlayCancel();
    EventExecEnd = 1;
    CancelEvent = 1;
  }
}

// Step 28: the status dump.
void statusDump(int buffers) {
  if (!CliStatusFlag) return;
  QePrint("\n\n\nMESSCOUNTER=%d\n", messcounter);
  char line[kCliStatusNum + 1];
  for (int i = 0; i < kCliStatusNum; ++i) line[i] = CliStatus[i] == 0xFFFF ? '0' : '1';
  line[kCliStatusNum] = 0;
  QePrint("STATUS=%s\n", line);
  QePrint("GAMETIME=%d ", static_cast<int>(ntGameTimeGet()));
  QePrint("VmAtelBuff=%d ", buffers);
  QePrint("WEATHER=%s\n", WeatherNumber < kWeatherNumberNum ? WeatherNameTbl[WeatherNumber] : "?");
  QePrint("UCFLAG=%d EVEFLAG=%d CANCELFLAG=%d\n", CliEventUcFlag, EventExecFlag, CliEventCancelFlag);
}

// Step 29: the debug ports shown while their counters run.
void debugPorts() {
  const s32 neck = static_cast<s32>(GetNeck());
  for (int port = 0; port < 8; ++port) {
    if (DebugCounter[port] <= 0) continue;
    DebugCounter[port] = static_cast<s16>(DebugCounter[port] - neck);
    const u32 v = DebugBuf[port];
    if (port < 4) {
      char bits[33];
      for (int b = 0; b < 32; ++b) bits[b] = (v >> (31 - b)) & 1 ? '1' : '0';
      bits[32] = 0;
      QePrint("%d:$%08x %s\n", port, v, bits);
    } else {
      QePrint("%d:%d\n", port, static_cast<int>(v));
    }
  }
}

}  // namespace

bool AtelCharacterFrame(VmAtelBuff* own, int* buffers) {
  frameResets();
  partyMarks();
  zoneLine(own);
  AtelFollowOwnActor(own);
  if (!characterSteps(buffers)) return false;
  PutDisplayList();
  return true;
}

bool AtelIdle() {
  if (!(gcZoneFlg() & GC_ZONE_FLG_G)) return false;
  if (!ZoneSetUp()) return false;
  if (!ZoneStartOk()) return false;
  if (!initialBatchDone()) return false;
  CliLocalTask();
  if (app.app_phase != APP_ZONEIN) return false;
  VmAtelBuff* own = AtelBuffAt(LoginActIndex);
  startFirstEvent(own);
  readyAction(own);
  eventTargetLock();
  waitEventStart();
  killSweep();
  int buffers = 0;
  if (!AtelCharacterFrame(own, &buffers)) return false;
  serverCancel();
  if (EventExecEnd) EndEvent();
  CommandMainLoop();
  if (own) {
    own->SendCharPos();
    AtelDeadTask();
  }
  if (MessStart) {
    messcounter = 0;
    MessStart->idle();
  }
  NormalMusicPlay();
  if (!EventExecFlag && OpenPufMenuFlag) {
    DuWindows().room_menu_open(IsMyroom ? 0 : 1);
    OpenPufMenuFlag = 0;
  }
  GmTellTask();
  RecWeatherTask();
  statusDump(buffers);
  debugPorts();
  noteSample(own);
  return true;
}

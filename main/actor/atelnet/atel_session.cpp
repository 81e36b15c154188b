/*
 * Takes a zone session from log-in to log-out. InitLogin resets the shared globals and raises two
 * one-time flags. ZoneSetUp waits for the zone record, then opens the map, registers the packet
 * handlers, builds the own character from the log-in data and sets up camera, weather, music and a
 * starting event. ZoneStartOk tells the server that the client is ready, and Logout deletes the
 * buffers. ZoneSetUp and ZoneStartOk return 0 while they cannot proceed and 1 once done; each
 * lowers its flag, so further calls do nothing.
 */
#include "main/actor/atelnet/atel_session.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_battle.h"
#include "main/actor/atelnet/atel_char.h"
#include "main/actor/atelnet/atel_dead.h"
#include "main/actor/atelnet/atel_dig.h"
#include "main/actor/atelnet/atel_disp.h"
#include "main/actor/atelnet/atel_event.h"
#include "main/actor/atelnet/atel_fade.h"
#include "main/actor/atelnet/atel_fishing.h"
#include "main/actor/atelnet/atel_fragments.h"
#include "main/actor/atelnet/atel_gmtell.h"
#include "main/actor/atelnet/atel_message.h"
#include "main/actor/atelnet/atel_mission.h"
#include "main/actor/atelnet/atel_music.h"
#include "main/actor/atelnet/atel_post.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/atelnet/atel_weather.h"
#include "main/actor/atelnet/atel_wpos.h"
#include "main/actor/camera_manager.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_start.h"
#include "main/actor/event/event_state.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/app.h"
#include "main/core/hooks.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/render/db.h"
#include "main/render/lu_bg.h"
#include "main/render/lu_rid.h"
#include "main/render/lu_vect_collision.h"
#include "main/sound/kvs.h"
#include "main/text/command.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/window_hooks.h"
#include "main/zone/zone.h"
#include "main/zone/zone_hooks.h"

s32 ZoneSetUpFlag = 0;
s32 CommandRdyFlag = 0;
char IsMyroom = 0;
s32 RecvKingCounter = 0;
s32 RecvKingCounter2 = 600;
float CameraPos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float TalkPos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float CamPos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float TalkMLen = 1000.0f;
CHAR_ID TalkCharID;
float SpBossPos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float SpBossDir[4] = {0.0f, 0.0f, 0.0f, 1.0f};
s8 SpBossCopyFlag = 0;
char ZoneChgReqFlag = 0;
s32 ZoneChgId = -1;
s32 ZoneChgMode = 0;
char IsCallMotd = 0;
char IsCallClMotd = 0;
// The chat-group slot whose board was shown last. InitLogin does not reset it, so the same slot is
// not shown again in the next zone.
u8 LastClMotd = 0;
char CliStatusFlag = 0;
u32 DebugBuf[8] = {};
s16 DebugCounter[8] = {};
char OpenPufMenuFlag = 0;
s32 messcounter = 0;
s8 DebugMoveMode = 0;
s8 DebugPosFlag = 0;
s8 debugSow = 0;

namespace {

constexpr int kRecvKingWait = 600;
constexpr u16 kMyroomMaps[3] = {0xFD, 0xFE, 0xFF};
constexpr u16 kEventModeOpening = 0x80;
constexpr u32 kGameOkSize = 12;
constexpr float kZoneLineGroundDepth = 30.0f;

// {value, kind} as client information record 0 keeps it; the records are start-up's, reached
// through the network's table as the zone connection's log-in reaches them.
void mark(int value, char kind) {
  // Only the low byte of the value fits: map 0x0123 is marked as 0x23. The step marks rise from 0
  // to 15 through ZoneSetUp, with 1 and 2 used in the private room and 3 to 5 elsewhere, so the
  // last one tells how far the set-up came.
  char m[2] = {static_cast<char>(value & 0xFF), kind};
  ntGetHooks().zone.VmInfoWrite(0, m, 2);
}

void put4(float* dst, const float* src) { std::memcpy(dst, src, 4 * sizeof(float)); }

// The zone session's 50 handlers of table 1, in registration order (the windows' log-out
// handler follows them).
struct Registration {
  unsigned command;
  GC_ZONE_RECV_FUNC func;
};
const Registration kHandlers[] = {
    {GP_SERV_COMMAND_CHAR_PC, RecvCharPc},
    {GP_SERV_COMMAND_CHAR_NPC, RecvCharNpc},
    {GP_SERV_COMMAND_EVENT, RecvEventCalc},
    {GP_SERV_COMMAND_EVENTNUM, RecvEventCalcNum},
    {GP_SERV_COMMAND_EVENTSTR, RecvEventCalcStr},
    {GP_SERV_COMMAND_TELL, RecvMessageTell},
    {GP_SERV_COMMAND_TALK, RecvMessageTalk},
    {GP_SERV_COMMAND_TALKNUM, RecvMessageTalkNum},
    {GP_SERV_COMMAND_TALKNUMNAME, RecvMessageTalkNumName},
    {GP_SERV_COMMAND_TALKNUMWORK, RecvMessageTalkNumWork},
    {GP_SERV_COMMAND_TALKNUMWORK2, RecvMessageTalkNumWork2},
    {GP_SERV_COMMAND_CHAR_DEL, RecvCharDel},
    {GP_SERV_COMMAND_GRAP_LIST, RecvGrapList},
    {GP_SERV_COMMAND_SERVERSTATUS, RecvServerStatus},
    {GP_SERV_COMMAND_MAPSCHEDULOR, RecvMapSchedulor},
    {GP_SERV_COMMAND_MAGICSCHEDULOR, RecvMagicSchedulor},
    {GP_SERV_COMMAND_SCHEDULOR, RecvSchedulor},
    {GP_SERV_COMMAND_EVENTUCOFF, RecvUcOff},
    {GP_SERV_COMMAND_SYSTEMMES, RecvSystemMessage},
    {GP_SERV_COMMAND_MOTIONMES, RecvEmotionMes},
    {GP_SERV_COMMAND_WPOS, RecvWpos},
    {GP_SERV_COMMAND_WPOS2, RecvWpos2},
    {GP_SERV_COMMAND_PENDINGNUM, RecvPendingNum},
    {GP_SERV_COMMAND_DEBUGPRINT, RecvDebufPrint},
    {GP_SERV_COMMAND_AUCTIONHOUSE, RecvAuctionHouse},
    {GP_SERV_COMMAND_PBX_RESULT, RecvReqPostReplyCommon},
    {GP_SERV_COMMAND_AUC, RecvAucCommon},
    {GP_SERV_COMMAND_FRAGMENTS, RecvFragments},
    {GP_SERV_COMMAND_BATTLE2, RecvBattleCalc2},
    {GP_SERV_COMMAND_BATTLE_MESSAGE, RecvBattleMessage},
    {GP_SERV_COMMAND_BATTLE_MESSAGE2, RecvBattleMessage2},
    {GP_SERV_COMMAND_CONQUEST, RecvConquest},
    {GP_SERV_COMMAND_CLISTATUS, RecvCliStatus},
    {GP_SERV_COMMAND_CLISTATUS2, RecvCliStatus2},
    {GP_SERV_COMMAND_MUSIC, RecvMusic},
    {GP_SERV_COMMAND_MUSICVOLUME, RecvMusicVolume},
    {GP_SERV_COMMAND_SCENARIOITEM, RecvScenarioItem},
    {GP_SERV_COMMAND_MISSION, RecvMissionItem},
    {GP_SERV_COMMAND_WEATHER, RecvWeather},
    {GP_SERV_COMMAND_ASSIST, RecvAssist},
    {GP_SERV_COMMAND_EVENTMES, RecvEventMes},
    {GP_SERV_COMMAND_OPENPUFMENU, RecvOpenPufMenu},
    {GP_SERV_COMMAND_DIG, RecvDig},
    {GP_SERV_COMMAND_FRIENDPASS, RecvFriendPass},
    {GP_SERV_COMMAND_EFFECT, RecvEffect},
    {GP_SERV_COMMAND_RES, RecvServRes},
    {GP_SERV_COMMAND_RECIPE, RecvRecipe},
    {GP_SERV_COMMAND_GMSCITEM, RecvGmScitem},
    {GP_SERV_COMMAND_REQSUBMAPNUM, RecvSubMapNum},
    {GP_SERV_COMMAND_REQLOGOUTINFO, RecvLogoutInfo},
};
// A handler added to or removed from the table must be matched by this count, or the build stops.
static_assert(sizeof kHandlers / sizeof kHandlers[0] == 50);

// Also false while the network system object does not exist.
bool freshLogin() { return g_pNtSys && g_pNtSys->m_login != 0; }

// The map: the private room's, or the zone's with its sub-map.
void openMap(GC_ZONE* z) {
  if (gcZoneFlg() & GC_ZONE_FLG_R) {
    // Set for the three listed maps alone, whereas IsMyroom below becomes 1 for every map opened
    // through this branch.
    z->MyRoomFlag = 0;
    for (u16 m : kMyroomMaps)
      if (z->MyroomMapNumber == m) z->MyRoomFlag = 1;
    mark(1, kMarkStep);
    mark(z->MyroomMapNumber, kMarkMap);
    VmZone::Open(z->MyroomMapNumber);
    mark(2, kMarkStep);
    DuWindows().room_controllers_make(true, false);
    IsMyroom = 1;
    MusicBuff[kMusicSlotMyroom] = kMusicMyroom;
    RecvKingCounterFlag = 1;  // no initial batch to wait for in the room
    return;
  }
  mark(3, kMarkStep);
  if (z->PufZoneFlag) DuWindows().room_controllers_make(false, true);
  mark(4, kMarkStep);
  mark(z->MapNumber, kMarkMap);
  VmZone::Open(z->MapNumber);
  mark(5, kMarkStep);
  // A sub-map number of 0, or one equal to the map's own, means that there is no separate indoor
  // part to open.
  if (z->SubMapNumber != z->MapNumber && z->SubMapNumber != 0) {
    mark(z->SubMapNumber, kMarkSubMap);
    if (zone) zone->OpenIndoorWait(z->SubMapNumber);
  }
}

AtelSessionHooks g_sessionHooks;

const char* sessionHooksGap() {
  // A slot still at its default (atel_session.h) was never installed.
  const AtelSessionHooks start;
  // Compared with a fresh object and not with null, because the slot's default is what
  // registerHandlers would call if nothing was installed.
  return QeFirstEmptySlot({{"server_start", g_sessionHooks.server_start != start.server_start}});
}
[[maybe_unused]] const bool g_sessionHooksListed =
    QeRegisterHookTable("AtelSessionHooks", sessionHooksGap);

void registerHandlers() {
  for (const Registration& r : kHandlers) gcZoneRecvCallBack(r.command, r.func);
  g_sessionHooks.server_start();
  prepFragmentWork(0);
  mark(7, kMarkStep);
  gcZoneRecvCallBack(GP_SERV_COMMAND_LOGOUT, DuZoneOutCallBack);
}

// The own character's buffer from the log-in data and its actor; null when the heap has no room.
VmAtelBuff* makeOwnCharacter(GC_ZONE* z) {
  LoginActIndex = gcZoneActIndex();
  float p[4] = {z->vPos[0], z->vPos[1], z->vPos[2], 1.0f};
  float h = 0.0f;
  // Inside a zone rectangle (any result but -1) the log-in height is replaced by the ground found
  // below, less 0.001: ground at 5.0 gives 4.999. If either test fails the height stays as
  // received.
  if (ZoneRectHitCk2(p, p) != -1 && VCalibrate(p[0], p[1], p[2], kZoneLineGroundDepth, &h)) p[1] = h - 0.001f;
  mark(9, kMarkStep);
  // The actor index is the zone connection's, refused beyond the table by its log-in.
  if (LoginActIndex >= kActerBuffCharNum) return nullptr;
  auto* b = new VmAtelBuff;
  if (!b) return nullptr;
  // Reset comes before the fields are filled; after them it could wipe what was copied.
  b->Reset(0);
  // Entered in the table before the equipment is set, because SetPctypeEquip is given the index
  // and not the buffer. From here on the table holds the pointer that Logout deletes.
  ActerBuffPtr[LoginActIndex] = b;
  put4(b->pos, p);
  put4(b->spos, p);
  put4(b->dir, z->vDir);
  put4(b->sdir, z->vDir);
  // The name stops at its NUL (the record's name field is followed by the zone key).
  b->SetName(gcZoneNameGet());
  if (const CHAR_ID* id = gcZoneCharID()) b->id = *id;
  b->server_statsu = b->game_status = static_cast<GAME_STATUS>(z->server_status);
  b->MonsterFlag = z->MonsterFlag;
  b->HpMax = z->HpMax;
  b->hideflag = z->HideFlag;
  b->sleepflag = z->SleepFlag;
  b->groundflag = z->GroundFlag;
  b->PlooverIndex = z->Ploover_Index;
  b->CliPosInitFlag = z->CliPosInitFlag;
  b->GraphSize = z->GraphSize;
  // The record holds speed in tenths: 50 becomes 5.0.
  b->MoveSpeed = static_cast<float>(z->Speed) / 10.0f;
  b->MoveTime = z->MovTime;
  b->LocalMoveFlag = 0;
  // The time to move is the advance since the last known server time. With old time 100, a new 130
  // gives 30; a new 20 means that the count restarted, so the whole 20 is taken. The 8 added below
  // makes these 38 and 28. MoveTimeOld must be updated after the comparison.
  if (b->MoveTime < b->MoveTimeOld) {
    b->MoveMainTime = static_cast<s16>(b->MoveTime);
    b->IdleDefMotionReset();
  } else {
    b->MoveMainTime = static_cast<s16>(b->MoveTime - b->MoveTimeOld);
  }
  b->MoveTimeOld = z->MovTime;
  b->MoveMainTime = static_cast<s16>(b->MoveMainTime + 8);
  b->SevRecFlag = 1;
  b->BtTargetID = z->BtTargetID;
  b->LfgFlag = z->LfgFlag;
  b->AutoPartyFlag = z->AutoPartyFlag;
  b->AnonymousFlag = z->AnonymousFlag;
  b->YellFlag = z->YellFlag;
  b->AwayFlag = z->AwayFlag;
  b->Gender = z->Gender;
  b->OrbilaneFlag = z->OrbileaneFlag;
  b->ChimelinkFlag = z->ChimelinkFlag;
  // CallClMotd works from the active group slot and not from this buffer, so it can run while the
  // character is still being filled.
  if (b->ChimelinkFlag) CallClMotd();
  b->LinkDeadFlag = z->LinkDeadFlag;
  b->TargetCurFlag = z->TargetOffFlag;
  b->TalkUcoffFlag = z->TalkUcoffFlag;
  b->GmLevel = z->GmLevel;
  b->HackmoveFlag = z->HackmoveFlag ? 1 : 0;
  b->PvPFlag = z->PvPFlag;
  // Red ends up in the lowest byte: r 0x10, g 0x20, b 0x30 give 0x302010. The top byte stays 0.
  b->NameIconColor = (static_cast<u32>(z->b) << 16) + (static_cast<u32>(z->g) << 8) + z->r;
  b->FaceTarget = 0;
  b->GMInvisFlag = z->GMInvisFlag;
  b->InvisFlag = z->InvisFlag;
  b->BazaarFlag = z->BazaarFlag;
  b->ShadowFlag = z->ShadowFlag;
  b->GmIconFlag = z->GmIconFlag;
  b->NamedFlag = z->NamedFlag;
  b->SingleFlag = z->SingleFlag;
  b->MotStopFlag = z->MotStopFlag;
  b->CliPriorityFlag = z->CliPriorityFlag;
  b->CharmFlag = 0;
  b->type = 0;
  // The knock-out clock from the log-in data.
  if (z->DeadCounter != 0) {
    // A DeadCounter of 0 in the record means not knocked out, and the value set by ZoneSetUp
    // stays. Otherwise the login offset is taken off; a result below 0 also sets BindWindowFlag to
    // 2.
    DeadCounter = z->DeadCounter - kDeadCounterLoginOffset;
    StartEventBindFlag = 1;
    if (DeadCounter < 0) BindWindowFlag = 2;
  }
  SetPctypeEquip(LoginActIndex, z->GrapIDTbl);
  b->EquipBit = 0;
  // The actor is made last, once position, flags and equipment are in the buffer for it to be
  // built from.
  b->ObjectNew();
  if (g_vmFileManager) g_vmFileManager->finishAll();
  // The actor may not have come into being, so it is tested before it is placed. Placing waits
  // until the file manager has finished its pending work.
  if (b->ResFlag && b->actp && b->type <= 2) b->SetAllPos();
  VmActor::EnableUserControlCamera();
  return b;
}

void placeCamera(VmAtelBuff* own) {
  // CamPos is a start value used once. A fresh log-in clears it; otherwise it still holds what was
  // left there for the new zone.
  if (freshLogin()) {
    const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    put4(CamPos, origin);
    VmControlActor::IsFirstPersonView(0);
  }
  if (own && own->ResFlag && own->actp && qedb.camera_man) {
    qedb.camera_man->SetAt(own->pos);
    qedb.camera_man->SetCameraPos(CamPos, own->actp);
    // Cleared after use so that the old place is not applied again. This happens only if the
    // camera was really set; without an actor or a camera the value remains.
    CamPos[0] = CamPos[1] = CamPos[2] = 0.0f;
  }
}

void setWeather(GC_ZONE* z) {
  // The weather is set twice with the same number. The first call passes the record's second pair
  // of times, scaled by 60 and 3600 (an offset of 2 becomes 7200); the second passes zero times.
  WeatherStartTime = z->WeatherTime2;
  WeatherOffsetTime = z->WeatherOffsetTime2;
  VmDateTime start;
  start.SetTickRealFrame(WeatherStartTime * 60u);
  VmDateTime transition(static_cast<int>(static_cast<u32>(WeatherOffsetTime) * 3600u));
  WeatherNumber = z->WeatherNumber;
  AtelSetZoneWeather(WeatherNumber, start, transition);
  // The globals end up holding the first pair of times, unscaled, for later readers, though the
  // call below does not pass them on.
  WeatherStartTime = z->WeatherTime;
  WeatherOffsetTime = z->WeatherOffsetTime;
  WeatherNumber = z->WeatherNumber;
  AtelSetZoneWeather(WeatherNumber, VmDateTime(0), VmDateTime(0));
}

}  // namespace

// The own character's position follow: the buffer takes the actor's place while the player
// moves it (outside an event, or in an event that lets the player move it, and not charmed).
void AtelFollowOwnActor(VmAtelBuff* own) {
  if (!own || !own->ResFlag || !own->actp) return;
  const bool inEvent = own->EventFlag && EventRdyFlag;
  // In a ready event bit 4 of either mode word decides alone and CharmFlag is not asked.
  // SendCharPos tests the same bit, so the buffer follows the actor in just those events in which
  // its position is reported.
  const bool follow = inEvent ? ((CliEventMode | CliEventModeLocal) & 4) != 0 : !own->CharmFlag;
  if (!follow) return;
  VmActor* a = own->actp;
  // Camera and talk positions take the same place as the buffer, so all three freeze together when
  // the actor is not followed.
  put4(CameraPos, a->VmActor::pos);
  put4(TalkPos, a->VmActor::pos);
  put4(own->pos, a->VmActor::pos);
  put4(own->dir, a->VmActor::dir);
}

char InitLogin() {
  // The pointers are dropped, not deleted, so Logout must have emptied the table first or the old
  // buffers are lost.
  for (VmAtelBuff*& b : ActerBuffPtr) b = nullptr;
  // 0xFFFF marks an empty entry. Zero would not do, since CanIMove treats effect 0 as one that
  // holds the player.
  for (u16& s : CliStatus) s = 0xFFFF;
  RecvKingCounter = 0;
  RecvKingCounter2 = kRecvKingWait;
  RecvKingCounterFlag = 0;
  CommandRdyFlag = 0;
  CommandBoardClear();  // a new log-in shows the chat group's board again
  // These two flags arm ZoneSetUp and ZoneStartOk for one run each.
  ZoneSetUpFlag = 1;
  ZoneStartOkFlag = 1;
  LoginActIndex = 0;
  IsMyroom = 0;
  EventExecFlag = 0;
  EventExecEnd = 0;
  CancelEvent = 0;
  CliEventUcFlag = 0;
  CliEventUcFlag2 = 0;
  MonNameCount = 0;
  DebugMoveMode = 0;
  DebugPosFlag = 0;
  CliEventMode = 0;
  CliStatusFlag = 0;
  CliZoneFadeInFlag = 0;
  CliZoneFadeOutFlag = 0;
  BindWindowFlag = 0;
  ResWindowFlag = 0;
  ResWindowOpenFlag = 0;
  TractarWindowOpenFlag = 0;
  TractarWindowFlag = 0;
  ZoneChgReqFlag = 0;
  ZoneChgMode = 0;
  // The fourth component of each offset is left as it is.
  for (float* o : {StatusOffset1, StatusOffset2, StatusOffset3, StatusOffset4}) o[0] = o[1] = o[2] = 0.0f;
  MusicBuffOldPos = 0;
  ConquestReqFlag = 0;
  CliStatusCallPtr = nullptr;
  EffectFadeFlag = 0;
  CompassDrow = 0;
  OpenPufMenuFlag = 0;
  status_data.RdyFlag = 0;
  FishOpenFlag = 0;
  FishReqCancelFlag = 0;
  CurrentMusicNum = kMusicNone;
  ConquestCallPtr = nullptr;
  IsCallMotd = 0;
  IsCallClMotd = 0;
  LogoutInfoCallPtr = nullptr;
  LogoutInfoCallFlag = 0;
  resTask = 0;
  RecSendResCancel = 0;
  for (int i = 0; i < 8; ++i) {
    MusicBuff[i] = 0;
    DebugCounter[i] = 0;
    DebugBuf[i] = 0;
  }
  // Cleared before the queue is opened, so that its first element starts a new list and is not
  // tied to the last session's.
  MessTail = MessStart = nullptr;
  EventMessQueueOpen();  // the queue's empty first element
  DuZoneIn();
  MissionInit();
  for (int i = 0; i < 16; ++i) {
    ScenarioData.GetItemFlag[i] = 0;
    ScenarioData.LookItemFlag[i] = 0;
  }
  ScenarioData.RdyFlag = 0;
  ScenarioData.CallPtr = nullptr;
  WeatherOffsetTime = 0;
  WeatherNumber = 0;
  WeatherStartTime = 0;
  debugSow = 0;
  EventRdyFlag = 0;
  ReadCliSysFlag = 0;
  GmTellInit();
  DISPOBJMAX = 50;
  SendResRdyFlag = 0;
  ReqWeatherFlag = 0;
  return 1;
}

char Logout() {
  KvsMusicReplayPointClear(-1);
  DuWindows().room_controllers_delete();
  // A running event is ended while the character buffers it may use still exist.
  if (EventExecFlag) EndEvent2();
  if (CliZoneFadeInFlag || CliZoneFadeOutFlag) {
    // A fade under way is moved to state 3 and the local task is run once by hand, so that it can
    // act on that state before the buffers go. A fade that is not running keeps its 0.
    if (CliZoneFadeInFlag) CliZoneFadeInFlag = 3;
    if (CliZoneFadeOutFlag) CliZoneFadeOutFlag = 3;
    CliLocalTask();
  }
  CommandRdyFlag = 0;
  // Taken by reference so that the table entry itself is nulled, leaving no pointer to a deleted
  // buffer behind.
  for (VmAtelBuff*& b : ActerBuffPtr) {
    if (!b) continue;
    delete b;  // its event and actors go with it
    b = nullptr;
  }
  EventMessQueueClose();
  KvsMusicReplayPointClear(-1);
  // The flag guards the release: it is cleared right after, so a second Logout does not free the
  // tables again.
  if (ReadCliSysFlag) AtelZoneTablesFree();
  ReadCliSysFlag = 0;
  MonNameCount = 0;
  MessTail = MessStart = nullptr;
  return 1;
}

char ZoneSetUp() {
  if (!ZoneSetUpFlag) {
    mark(15, kMarkStep);
    return 1;
  }
  GC_ZONE* z = pGlobalNowZone;
  // Returns before ZoneSetUpFlag is lowered, so the set-up can be tried again once the zone record
  // is there.
  if (!z) return 0;
  mark(0, kMarkStep);
  // Must come before makeOwnCharacter, which replaces the counter and the bind flag when the
  // log-in data says that the character is knocked out.
  DeadCounter = kDeadCounterStart;
  StartEventBindFlag = 0;
  ZoneSetUpFlag = 0;
  RectEventSendFlag = 0;

  openMap(z);

  mark(6, kMarkStep);
  registerHandlers();
  // These five hooks may be empty and are tested one by one; a window group without handlers is
  // passed over.
  if (DuWindows().inspect_handlers) DuWindows().inspect_handlers();
  if (DuWindows().party_handlers) DuWindows().party_handlers();
  if (DuWindows().trade_handlers) DuWindows().trade_handlers();
  if (DuWindows().shop_handlers) DuWindows().shop_handlers();
  if (DuWindows().map_handlers) DuWindows().map_handlers();
  mark(8, kMarkStep);

  VmAtelBuff* own = makeOwnCharacter(z);
  mark(10, kMarkStep);

  // Needs the finished own character, because the camera is aimed at its position and tied to its
  // actor. With null only the fresh log-in reset takes place.
  placeCamera(own);
  mark(11, kMarkStep);

  AtelZoneTablesRead(z->ZoneNo);
  mark(12, kMarkStep);

  // Both times must be non-zero for a voyage to be set up; ShipStartMode picks the direction.
  if (z->ShipStart && z->ShipEnd) {
    if (z->ShipStartMode)
      ShipInitReverse(static_cast<int>(z->ShipStart), static_cast<int>(z->ShipEnd), 0);
    else
      ShipInit(static_cast<int>(z->ShipStart), static_cast<int>(z->ShipEnd), 0);
  }
  mark(13, kMarkStep);

  setWeather(z);

  // The record's five numbers fill slots 0 to 4. The slots must be filled before NormalMusicPlay,
  // which starts the zone's music.
  for (int i = 0; i < 5; ++i) MusicBuff[i] = z->MusicNum[i];
  MusicBuff[kMusicSlotDead] = kMusicDead;
  NormalMusicPlay();
  OpeningFlag = 0;
  LiftReadFlag = 0;
  ServerReqEventCancel = 0;

  // Run before CharmFlag is copied from the record. The buffer was made with the flag at 0, so
  // outside an event even a charmed character takes its actor's place once here; in the other
  // order it would be skipped.
  AtelFollowOwnActor(own);
  if (own) own->CharmFlag = z->CharmFlag;
  mark(14, kMarkStep);

  if (z->EventNum != 0) {
    if (z->EventMode & kEventModeOpening) {
      OpeningFlag = 1;
      if (g_pDuEventMsg) g_pDuEventMsg->PresetEventMessageMode(1, 0, 0);
      CompassDrow = 1;
      VmControlActor::IsFirstPersonView(0);
    }
    // The player is held before the event begins: CliEventUcFlag and EventExecFlag each make
    // CanIMove answer 0.
    EventLock(1);
    CliEventUcFlag = 1;
    EventExecFlag = 1;  // the event itself starts in AtelIdle
  } else {
    // The greetings are called here only when no event starts the zone.
    CallMotd();
    CallClMotd();
  }
  mark(15, kMarkStep);
  return 1;
}

char ZoneStartOk() {
  if (!ZoneStartOkFlag) return 1;
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_GAMEOK, 0, 0);
  // With no slot free the flag stays raised and nothing else has changed, so the caller can try
  // again.
  if (!slot) return 0;
  // The slot is live once handed out: the record is filled in place, its length set with it.
  u8* r = slot->bytes();
  slot->SetID(GP_CLI_COMMAND_GAMEOK);
  // The size is given in 4-byte words: 12 bytes make 3.
  slot->SetSize2(kGameOkSize / 4);
  slot->SetSendCnt(0);
  console::le::store32(r + 4, 0);  // ClientState
  // Only bit 0 is cleared; the other bits of the byte stay as they were in the slot.
  r[8] = static_cast<u8>(r[8] & ~1u);  // DebugClientFlg
  ZoneStartOkFlag = 0;
  // With a starting event the fade-in is not requested here.
  if (pGlobalNowZone && pGlobalNowZone->EventNum == 0) CliZoneFadeInFlag = 1;
  CommandRdyFlag = 1;
  CommandBoardRead(1);  // the chat group's board once after the log-in
  ReqCliStatus(nullptr);
  return 1;
}

u8 GetExitMyroomType() {
  const GC_ZONE* z = pGlobalNowZone;
  if (!z) return 0;
  // Each room map belongs to one bit of the mask, and the answer is that bit's position counted
  // from 1. Map 0xFE with mask 0x06 has bit 0x02 set and gives 2; with mask 0x05 it gives 0. Maps
  // that are not rooms, and a missing zone, give 0 as well.
  const u8 mask = static_cast<u8>(z->MyRoomExitBit);
  switch (z->MyroomMapNumber) {
    case 0xD8:
    case 0xFD: return mask & 0x01 ? 1 : 0;
    case 0xD9:
    case 0xFE: return mask & 0x02 ? 2 : 0;
    case 0xDA:
    case 0xFF: return mask & 0x04 ? 3 : 0;
    case 0xD7: return mask & 0x08 ? 4 : 0;
    default: return 0;
  }
}

void CallMotd() {
  // Without the network system object the call is not counted as made, so a later one can still do
  // the work.
  if (IsCallMotd || !g_pNtSys) return;
  if (g_pNtSys->m_login) {
    char line[] = "/servmes";
    CommandCalc(line, 0);
  }
  // Set even when this is no fresh log-in, so the command is not sent later in the same session.
  IsCallMotd = 1;
}

void CallClMotd() {
  // A newly equipped chat-group item shows its group's board (CommandHooks::board_read). The
  // log-in's own read is ZoneStartOk's.
  int slot = 0;
  if (gcGroupComlinkActiveGet(nullptr, &slot)) {
    // With LastClMotd 1, an active slot 1 does nothing, while slot 2 reads the board and is
    // remembered.
    if (slot != LastClMotd) {
      CommandBoardRead(0);
      LastClMotd = static_cast<u8>(slot);
    }
  } else if (!IsCallClMotd) {
    // With no active slot on a fresh log-in the memory is cleared once, so that a slot used before
    // it is shown again.
    if (g_pNtSys && g_pNtSys->m_login) LastClMotd = 0;
    IsCallClMotd = 1;
  }
}

void AtelSetSessionHooks(const AtelSessionHooks& hooks) { g_sessionHooks = hooks; }
const AtelSessionHooks& AtelGetSessionHooks() { return g_sessionHooks; }

void AtelInstallZoneHooks() {
  VmZoneSessionHooks h;
  h.sub_map_entered = [](u16 n) { gcZoneSubMapChangeSet(2, n); };
  VmSetZoneSessionHooks(h);
}

void AtelSessionForget() {
  // Drops every pointer without freeing what it points to, unlike Logout, so it is for use when
  // the memory behind them is already gone or released elsewhere. With both set-up flags at 0,
  // ZoneSetUp and ZoneStartOk do nothing until InitLogin raises them again.
  for (VmAtelBuff*& b : ActerBuffPtr) b = nullptr;
  MessStart = nullptr;
  MessTail = nullptr;
  EventData = nullptr;
  EventMess = nullptr;
  EventExecFlag = 0;
  EventRdyFlag = 0;
  EventExecEnd = 0;
  CancelEvent = 0;
  TalkpQW = nullptr;
  TalkZurFlag = 0;
  QueryReqFlag = 0;
  QueryEndFlag = 0;
  WeatherHead = nullptr;
  WeatherHeadSize = 0;
  WeatherData = nullptr;
  WeatherDataSize = 0;
  LoginActIndex = 0;
  ZoneSetUpFlag = 0;
  ZoneStartOkFlag = 0;
  RecvKingCounterFlag = 0;
  AtelZoneTablesForget();
}

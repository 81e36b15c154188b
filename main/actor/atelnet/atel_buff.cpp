/*
 * Keeps the zone session's table of character records and the session flags around it, and answers
 * questions about them by identity and by whether the own character is busy. Both constructors
 * pass through Reset, which also picks the default motions, and the destructor lets the event
 * script go before the actors. The lookups and the event routines walk ActerBuffPtr directly,
 * where a null entry means no character. A separate helper writes one position and direction into
 * an actor's several copies.
 */
#include "main/actor/atelnet/atel_buff.h"

#include "main/actor/atelnet/atel_place.h"

#include <cstddef>
#include <cstring>

#include "main/actor/collision_actor.h"
#include "main/actor/door_actor.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"
#include "main/actor/lift_actor.h"
#include "main/actor/model_actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/resource.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/sys_ps2/sys_ps2.h"

const QeRuntimeClass VmAtelBuff::classVmAtelBuff = {"VmAtelBuff", sizeof(VmAtelBuff),
                                                    &QeElemObject::classQeElemObject};
const QeRuntimeClass* VmAtelBuff::GetRuntimeClass() const { return &classVmAtelBuff; }

VmAtelBuff* ActerBuffPtr[kActerBuffNum] = {};
u16 LoginActIndex = 0;
s32 ZoneStartOkFlag = 0;
s8 SendResRdyFlag = 0;
STATUS_DATA status_data;
MISSION_DATA MissionData;
s8 LiftReadFlag = 0;

namespace {

void put4(float* dst, const float* src) { std::memcpy(dst, src, 4 * sizeof(float)); }

}  // namespace

VmSkeletonActor* AtelSkeletonOf(VmActor* a) {
  return a && a->IsKindOf(&VmSkeletonActor::classVmSkeletonActor) ? static_cast<VmSkeletonActor*>(a) : nullptr;
}

// The actor classes redeclare pos and dir, so one actor can hold several copies; each IsKindOf
// test that succeeds updates that class's own copy, and the qualified names pick the right one. A
// copy left out would keep the old place. The actor must not be null; p supplies three floats, d
// four.
void AtelPlaceActor(VmActor* a, const float* p, const float* d) {
  // Local copies let p or d point into the actor itself, since put4's memcpy must not overlap. The
  // fourth position component is 1 whatever p holds.
  alignas(16) float at[4] = {p[0], p[1], p[2], 1.0f};
  alignas(16) float dir[4] = {d[0], d[1], d[2], d[3]};
  put4(a->VmActor::pos, at);
  a->VmActor::SetDir(dir);
  if (a->IsKindOf(&VmAtelActor::classVmAtelActor)) put4(static_cast<VmAtelActor*>(a)->VmAtelActor::pos, at);
  if (a->IsKindOf(&VmControlActor::classVmControlActor)) {
    auto* c = static_cast<VmControlActor*>(a);
    c->SetPos(at);
    put4(c->VmControlActor::dir, dir);
  }
  if (a->IsKindOf(&VmCollisionActor::classVmCollisionActor)) put4(static_cast<VmCollisionActor*>(a)->VmCollisionActor::pos, at);
  if (VmSkeletonActor* s = AtelSkeletonOf(a)) {
    put4(s->VmSkeletonActor::pos, at);
    s->SetDir(dir);
  }
  if (a->IsKindOf(&VmDoorActor::classVmDoorActor)) {
    auto* door = static_cast<VmDoorActor*>(a);
    put4(door->pos, at);
    put4(door->dir, dir);
  }
}

// The pointer is only compared, never followed, so one whose actor may already be deleted can be
// tested here. A new actor at the same address would also match. Null gives false.
bool AtelActorListed(const VmActor* a) {
  for (VmActor* b = VmActor::GetHead(); b; b = b->GetNext())
    if (b == a) return true;
  return false;
}

VmAtelBuff::VmAtelBuff() { Reset(0); }
VmAtelBuff::VmAtelBuff(u32 n) { Reset(n); }

VmAtelBuff::~VmAtelBuff() {
  EventDelete();
  ObjectDelete();
}

// Actor and script pointers are set to null without deleting what they point to, so a buffer that
// owns any needs EventDelete and ObjectDelete first.
void VmAtelBuff::Reset(u32 n) {
  static const float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  put4(pos, kOrigin);
  put4(dir, kOrigin);
  put4(spos, kOrigin);
  id = CHAR_ID{};
  std::memset(name, 0, sizeof name);
  Speed = 4.0f;
  SpeedBase = 4.0f;
  actp = nullptr;
  actsubp = nullptr;
  evep = nullptr;
  TalkLen = 0.0f;
  EventTurnSpeed = kEventTurnSpeed;
  TurnSpeed = 0.0f;
  OldDirction = 0.0f;
  next = nullptr;
  HpMax = 0;
  type = 0;
  race = 0;
  LocalMoveCount = 0;
  ActorLockFlag = 0;
  EquipBit = 0;
  RectCounter = 0.0f;
  DoorId = 0;
  std::memset(Equip, 0, sizeof Equip);
  lock_status_cnt = 0;

  // Every bit field but the six that Reset keeps.
  const u32 fishingMode = FishingMode, fishingTask = FishingTask, nowEventTurn = NowEventTurn,
            eventNpcStat = EventNpcStat, putDisplay = PutDisplayFlag, npcPet = NpcPetFlag;
  EventFlag = EventFlag2 = ResFlag = SubResFlag = SubResType = MonsterFlag = DispFlag = 0;
  hideflag = hideflag2 = hidekillflag = eventhideflag = sleepflag = eventsleepflag = 0;
  groundflag = eventgroundflag = CliPosInitFlag = displistoff = 0;
  PlooverIndex = 0;
  ChrReqFlag = 0;
  GraphSize = 0;
  MonStat = 0;
  // MonStat has two bits and holds 0 to 3, so 7 in this three-bit field equals no real state and
  // the two differ after a reset.
  MonStatold = 7;
  KillFlag = 0;
  NpcStat = 0;
  LocalMoveFlag = SevRecFlag = CliMoveMode = CliTargetMode = CliRunMode = 0;
  LfgFlag = AutoPartyFlag = AwayFlag = AnonymousFlag = Partyflag = YellFlag = Gender = 0;
  OrbilaneFlag = ChimelinkFlag = LinkDeadFlag = SkipSch = SkipMapSch = SkipMagicSch = 0;
  FoodSoundFlag = 1;
  EmotReadFlag = TargetNameFlag = TargetCurFlag = TalkUcoffFlag = InvisFlag = OldInvisFlag = 0;
  BazaarFlag = ServerDelFlag = 0;
  GmLevel = 0;
  HackmoveFlag = FreezeFlag = GMInvisFlag = 0;
  MouthFlag = 1;
  ItemEffectFlag = InitCallFlag = MoveXZYFlag = TurnOnFlag = EventTurnOnFlag = 0;
  ReqDigFlag = ReqDigSendFlag = PvPFlag = LookAtMode = ShadowFlag = EventShadowFlag = 0;
  CharmFlag = RecvKingFlag = ReqChrDataFlag = HideNameFlag = NoClip = GmIconFlag = 0;
  NamedFlag = SingleFlag = EventNpcStatMode = 0;
  PetMode = 0;
  PetNewFlag = PetKillFlag = MotStopFlag = NearAlphaFlag = CliPriorityFlag = CliPriorityFlag2 = 0;
  OcclusionoffFlag = 0;
  ExecHitCheck = 0;
  FishingMode = fishingMode;
  FishingTask = fishingTask;
  NowEventTurn = nowEventTurn;
  EventNpcStat = eventNpcStat;
  PutDisplayFlag = putDisplay;
  NpcPetFlag = npcPet;

  ReqPopFlag = 0;
  RecvBit = 0;
  LookIndex = 0;
  LookAtEid = 0;
  MouthCounter = 0;
  MouthWaitCounter = 0;
  MoveSpeed = 4.0f;
  MoveTime = 0;
  MoveTimeOld = 0;
  MoveMainTime = 0;
  server_statsu = G_NOR_IDLE;
  game_status = G_NOR_IDLE;
  actor_status = ACTOR_NORMAL;
  cli_status = CLI_NORMAL;
  ModelTime = 0;
  ModelStartTime = 0;
  BtTargetID = 0;
  CliMoveTime = 0;
  ExtMotionMode = 0;
  ActorInfo = 0;
  NameIconColor = 0;
  PufMotionID = 0;
  FaceTarget = 0;
  PetIndex = 0;
  EventEndReqCounter = 0;
  EventEndReqFlag = 0;

  if (n == kMyroomDoorUniqueNo) {
    id.GuideNo = kMyroomDoorIndex;
    id.UniqueNo = kMyroomDoorUniqueNo;
    ActorInfo |= kActorInfoNpc;
    // The door is marked present while actp is still null, so for this entry ResFlag alone does
    // not prove that there is an actor.
    ResFlag = 1;
  } else {
    // This runs after the statuses and NpcStat are reset because they select the motion set.
    // IdleDefMotionReset must follow, as it copies DefMotionOrg0, which MotionSetChg fills.
    MotionSetChg();
    IdleDefMotionReset();
  }
  evep = nullptr;
  DoorId = 0;
  LastAction = 0;
  LastTarget = nullptr;
  EmotionFileNo = 0xFFFFFFFFu;
}

// The match is exact and case-sensitive: "Ab" does not find "Abc". The result points into this
// buffer and lives only as long as it does.
CHAR_ID* VmAtelBuff::CheckName(const char* cmpname) {
  if (id.UniqueNo == 0 || !cmpname) return nullptr;
  return std::strncmp(name, cmpname, sizeof name) == 0 ? &id : nullptr;
}

void VmAtelBuff::SetName(const char* text) {
  std::size_t n = 0;
  if (text)
    for (; n + 1 < sizeof(name) && text[n]; ++n) name[n] = text[n];
  // Clearing the whole tail terminates the name and removes the rest of a longer old one. A
  // 30-character text stops at n = 24 and leaves one zero byte; a null text gives an empty name.
  std::memset(name + n, 0, sizeof(name) - n);
}

char IsGameOk() { return ZoneStartOkFlag == 0 && RecvKingCounterFlag ? 1 : 0; }

// The ignore bits add up: 0x06 skips the freeze and fishing tests but still reports charm. A
// running event cannot be ignored, even with 0x07.
char IsEvent(u8 ignore) {
  if (EventExecFlag) return 1;
  // Index 0 means the own character is not known yet; without this test, table entry 0 would be
  // taken for it.
  VmAtelBuff* own = LoginActIndex != 0 ? AtelBuffAt(LoginActIndex) : nullptr;
  if (!own) return 0;
  if (!(ignore & 0x04) && own->FreezeFlag) return 1;
  if (!(ignore & 0x01) && own->CharmFlag) return 1;
  if (!(ignore & 0x02)) {
    const GAME_STATUS s = own->game_status;
    if (IsFishingStatus(s)) return 1;
  }
  return 0;
}

char IsCliRdy() { return SendResRdyFlag ? 1 : 0; }

void MissionInit() { MissionData = MISSION_DATA{}; }

// The scan stops before entry 1792, so the private room's door is never found. CheckId also
// matches 0 with 0, so a search for 0 can return the id of a buffer without a number.
CHAR_ID* SearchUniqueID(u32 unique) {
  for (int i = 0; i < kActerBuffCharNum; ++i)
    if (VmAtelBuff* b = ActerBuffPtr[i])
      if (CHAR_ID* id = b->CheckId(unique)) return id;
  return nullptr;
}

void AtelEventIdle() {
  if (!EventRdyFlag) return;
  // Each entry is read again after the previous script ran: a step may change the table.
  for (int i = 0; i < kActerBuffNum; ++i)
    if (VmAtelBuff* b = ActerBuffPtr[i]) b->IdleEventScript();
}

void AtelEventDeleteAll() {
  for (VmAtelBuff* b : ActerBuffPtr) {
    if (!b) continue;
    // EventDelete must come before the flags are cleared: it restores the move mode, the skipped
    // schedules and the default motions only while EventFlag is set.
    b->EventDelete();
    b->EventFlag = 0;
    b->EventFlag2 = 0;
  }
  EventRdyFlag = 0;
}

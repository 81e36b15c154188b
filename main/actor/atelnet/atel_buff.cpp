#include "main/actor/atelnet/atel_buff.h"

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

constexpr u32 kMotDft = AtelMotionId("dft "), kMotDf1 = AtelMotionId("df1 "), kMotArk = AtelMotionId("ark "),
              kMotHsr = AtelMotionId("hsr ");
constexpr u32 kMotSi1 = AtelMotionId("si1 "), kMotIdl = AtelMotionId("idl "), kMotId1 = AtelMotionId("id1 "),
              kMotWlk = AtelMotionId("wlk "), kMotRun = AtelMotionId("run ");
// Ship and model schedules by game_status - G_MODEL0.
constexpr u32 ModelStatusIDTbl[8] = {AtelMotionId("seq0"), AtelMotionId("seq1"), AtelMotionId("seq2"),
                                     AtelMotionId("seq3"), AtelMotionId("seq4"), AtelMotionId("seq5"),
                                     AtelMotionId("seq6"), AtelMotionId("seq7")};

void put4(float* dst, const float* src) { std::memcpy(dst, src, 4 * sizeof(float)); }

VmSkeletonActor* skeletonOf(VmActor* a) {
  return a && a->IsKindOf(&VmSkeletonActor::classVmSkeletonActor) ? static_cast<VmSkeletonActor*>(a) : nullptr;
}

// Every position member of the actor's class chain at p (w 1), every direction member at d
// (angles wrapped; a skeleton actor keeps its own when its direction is locked).
void placeActor(VmActor* a, const float* p, const float* d) {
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
  if (VmSkeletonActor* s = skeletonOf(a)) {
    put4(s->VmSkeletonActor::pos, at);
    s->SetDir(dir);
  }
  if (a->IsKindOf(&VmDoorActor::classVmDoorActor)) {
    auto* door = static_cast<VmDoorActor*>(a);
    put4(door->pos, at);
    put4(door->dir, dir);
  }
}

// Whether the actor is still in the actor list (the zone's close deletes every actor).
bool isListed(const VmActor* a) {
  for (VmActor* b = VmActor::GetHead(); b; b = b->GetNext())
    if (b == a) return true;
  return false;
}

}  // namespace

VmAtelBuff::VmAtelBuff() { Reset(0); }
VmAtelBuff::VmAtelBuff(u32 n) { Reset(n); }

VmAtelBuff::~VmAtelBuff() {
  EventDelete();
  ObjectDelete();
}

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
    ResFlag = 1;
  } else {
    MotionSetChg();
    IdleDefMotionReset();
  }
  evep = nullptr;
  DoorId = 0;
  LastAction = 0;
  LastTarget = nullptr;
  EmotionFileNo = 0xFFFFFFFFu;
}

CHAR_ID* VmAtelBuff::CheckName(const char* cmpname) {
  if (id.UniqueNo == 0 || !cmpname) return nullptr;
  return std::strncmp(name, cmpname, sizeof name) == 0 ? &id : nullptr;
}

void VmAtelBuff::SetName(const char* text) {
  std::size_t n = 0;
  if (text)
    for (; n + 1 < sizeof(name) && text[n]; ++n) name[n] = text[n];
  std::memset(name + n, 0, sizeof(name) - n);
}

const char* VmAtelBuff::GetGameStatusName() {
  static char line[128];
  std::size_t n = 0;
  for (; n + 1 < sizeof(line) && n < sizeof(name) && name[n]; ++n) line[n] = name[n];
  line[n] = 0;
  return line;
}

void VmAtelBuff::MotionSetChg() {
  const u32 st = EventNpcStatMode ? EventNpcStat : NpcStat;
  if (st == 2) {
    DefMotionOrg0 = DefMotion = kMotDft;
    DefMotionOrg1 = kMotDf1;
    WalkMotion = kMotArk;
    RunMotion = kMotHsr;
  } else {
    if (game_status == G_SIT) {
      DefMotionOrg0 = DefMotion = DefMotionOrg1 = kMotSi1;
    } else {
      DefMotionOrg0 = DefMotion = kMotIdl;
      DefMotionOrg1 = kMotId1;
    }
    WalkMotion = kMotWlk;
    RunMotion = kMotRun;
    if (type == 2 && Equip[0] >= 960 && Equip[0] <= 969) DefMotionOrg1 = kMotIdl;
  }
  MotionSetReset();
}

void VmAtelBuff::MotionSetReset() {
  if (!ResFlag) return;
  if (VmSkeletonActor* s = skeletonOf(actp)) {
    s->mot_def_resid[0] = DefMotion;
    s->mot_def_resid[1] = WalkMotion;
    s->mot_def_resid[2] = RunMotion;
  }
}

void VmAtelBuff::IdleDefMotionReset() {
  IdleWaitCounter = MonsterFlag ? 0 : static_cast<s16>(qe::rand() % 600 + 600);
  DefMotion = DefMotionOrg0;
  if (!ResFlag) return;
  if (VmSkeletonActor* s = skeletonOf(actp))
    if (s->mot_def_resid[0] != DefMotion) s->mot_def_resid[0] = DefMotion;
}

bool VmAtelBuff::ObjectNew() {
  const bool during = EventFlag && EventRdyFlag && evep;
  if (ResFlag && actp) {
    if (during)
      placeActor(actp, evep->Eventpos, evep->Eventdir);
    else if (!EventFlag)
      placeActor(actp, pos, dir);
    return true;
  }
  ResFlag = 1;
  game_status = server_statsu;
  InitCallFlag = 0;
  const float* p = during ? evep->Eventpos : pos;
  const float* d = during ? evep->Eventdir : dir;
  VmActor* made = nullptr;
  switch (type) {
    case 3: {
      auto* door = new VmDoorActor();
      if (!door) break;
      door->atel_work = this;
      made = door;
      placeActor(door, pos, dir);
      door->SetDoor(DoorId);
      if (game_status == G_DOOROPEN || game_status == G_DOOROPEN2 || game_status == G_EVSP0 || game_status == G_EVSP3)
        door->InitOpenDoor(game_status == G_DOOROPEN2 ? 1 : 0);
      else
        door->InitCloseDoor();
      break;
    }
    case 4: {
      auto* lift = new VmLiftActor();
      if (!lift) break;
      lift->atel_work = this;
      made = lift;
      placeActor(lift, pos, dir);
      lift->SetLift(DoorId);
      lift->LiftMove(game_status - G_LIFT0);
      LiftReadFlag = 1;
      break;
    }
    case 5: {
      auto* model = new VmModelActor(static_cast<int>(DoorId), this);
      if (!model) break;
      made = model;
      placeActor(model, pos, dir);
      // A status outside G_MODEL0 to G_MODEL7 names no route: the model stands where it is put.
      const int route = game_status - G_MODEL0;
      if (route >= 0 && route < 8)
        model->SetShipAction(ModelStartTime * 60u, ntGameTimeGet() * 60u, ModelStatusIDTbl[route]);
      break;
    }
    default: {
      alignas(16) float at[4] = {p[0], p[1], p[2], 1.0f};
      const u32 st = EventNpcStatMode ? EventNpcStat : NpcStat;
      VmSkeletonActor* s = nullptr;
      if (st == 1)
        s = new VmSkeletonActor(at, this, static_cast<int>(race) - 1, 0u);
      else
        s = new VmSkeletonActor(at, this, 0u);
      if (!s) break;
      made = s;
      placeActor(s, p, d);
      MonStat = 0;
      MonStatold = 7;
      MotionSetChg();
      break;
    }
  }
  if (!made) {
    ResFlag = 0;
    return false;
  }
  actp = made;
  const CHAR_ID* own = gcZoneCharID();
  if (own && id.UniqueNo != 0 && id.UniqueNo == own->UniqueNo && VmActor::can_control) {
    VmActor::control_actor = made;
    if (made->IsKindOf(&VmControlActor::classVmControlActor)) static_cast<VmControlActor*>(made)->IsAutoRunning(0);
  }
  OldDirction = dir[1];
  return true;
}

void VmAtelBuff::ObjectDelete() {
  // An actor the zone's close deleted already is not deleted again.
  if (actsubp) {
    if (isListed(actsubp)) delete actsubp;
    actsubp = nullptr;
  }
  if (actp) {
    if (isListed(actp)) delete actp;
    actp = nullptr;
  }
  ResFlag = 0;
  SubResFlag = 0;
}

void VmAtelBuff::SetAllPos() {
  if (actp) placeActor(actp, pos, dir);
}

void VmAtelBuff::CopyAllSPos() {
  std::memcpy(pos, spos, sizeof pos);
  std::memcpy(dir, sdir, sizeof dir);
  SetAllPos();
}

void VmAtelBuff::CopyAllPosEvent() {
  if (actp && evep) placeActor(actp, evep->Eventpos, evep->Eventdir);
}

void VmAtelBuff::MouthLength(int length) {
  // Two frame periods a byte, at most 10 seconds.
  const int t = length < 0 ? 0 : (length > 300 ? 600 : 2 * length);
  MouthCounter = static_cast<s16>(t);
}

char IsGameOk() { return ZoneStartOkFlag == 0 && RecvKingCounterFlag ? 1 : 0; }

char IsEvent(u8 ignore) {
  if (EventExecFlag) return 1;
  VmAtelBuff* own = LoginActIndex != 0 ? AtelBuffAt(LoginActIndex) : nullptr;
  if (!own) return 0;
  if (!(ignore & 0x04) && own->FreezeFlag) return 1;
  if (!(ignore & 0x01) && own->CharmFlag) return 1;
  if (!(ignore & 0x02)) {
    const GAME_STATUS s = own->game_status;
    if (s == G_NOR_FISHING || (s >= G_NOR_FISHING1 && s <= G_NOR_FISHING6)) return 1;
  }
  return 0;
}

char IsCliRdy() { return SendResRdyFlag ? 1 : 0; }

void MissionInit() { MissionData = MISSION_DATA{}; }

CHAR_ID* SearchUniqueID(u32 unique) {
  for (int i = 0; i < kActerBuffCharNum; ++i)
    if (VmAtelBuff* b = ActerBuffPtr[i])
      if (CHAR_ID* id = b->CheckId(unique)) return id;
  return nullptr;
}

void VmAtelBuff::Idle() {
  if (!EventRdyFlag || !evep || !EventFlag) return;
  if (!eventsleepflag) evep->EventIdle();
  if (ResFlag && actp && evep) {
    actp->SetMoveSpeedBase(evep->MainSpeedBase);
    actp->SetMoveSpeed(evep->MainSpeed);
  }
}

void AtelEventIdle() {
  if (!EventRdyFlag) return;
  // Each entry is read again after the previous script ran: a step may change the table.
  for (int i = 0; i < kActerBuffNum; ++i)
    if (VmAtelBuff* b = ActerBuffPtr[i]) b->Idle();
}

void AtelEventDeleteAll() {
  for (VmAtelBuff* b : ActerBuffPtr) {
    if (!b) continue;
    b->EventDelete();
    b->EventFlag = 0;
    b->EventFlag2 = 0;
  }
  EventRdyFlag = 0;
}

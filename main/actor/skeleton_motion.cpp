// The skeleton actor's motion files and motion requests: the list of motion files a character
// holds (by category: standard, battle, event, emotion, common waist, technique, mount,
// fishing), the file-number rules by race, weapon traits, waist type and game status, the read
// requests and their polling, the search of a motion or a schedule over the files (newest
// first), the system, damage, guard and parry motions, actions and attacks by schedule, the
// look-up of the character's resources for effects, and its element points.
// docs/actors.md "Motion files".
#include <cmath>
#include <new>

#include "console/ee/ee.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"
#include "main/effect/scheduler.h"
#include "main/motion/mod.h"
#include "main/render/math.h"
#include "main/text/msg_zur.h"

namespace ee = console::ee;

u32 is_motion_append = 0;

namespace {

// ---- File-number tables (races 0 to 8; race-pair tables by race x 2 + waist index) --------

constexpr int kTableRaces = 9;
constexpr u16 amot_tab[kTableRaces] = {9652, 9652, 12828, 16004, 19180, 22356, 22356, 25756, 28932};
constexpr u16 amot2_tab[kTableRaces * 2] = {9780,  9908,  9780,  9908,  12956, 13084, 16132, 16260, 19308,
                                            19436, 22484, 22612, 22484, 22612, 25884, 26012, 29060, 29188};
constexpr u16 amot_2sword_r_tab[kTableRaces] = {39895, 39895, 41175, 42455, 43735, 45015, 45015, 46295, 47575};
constexpr u16 amot_2sword_l_tab[kTableRaces] = {39511, 39511, 40791, 42071, 43351, 44631, 44631, 45911, 47191};
constexpr u16 amot2_2sword2_r_tab[kTableRaces * 2] = {40023, 40151, 40023, 40151, 41303, 41431,
                                                      42583, 42711, 43863, 43991, 45143, 45271,
                                                      45143, 45271, 46423, 46551, 47703, 47831};
constexpr u16 amot2_2sword2_l_tab[kTableRaces * 2] = {39639, 39767, 39639, 39767, 40919, 41047,
                                                      42199, 42327, 43479, 43607, 44759, 44887,
                                                      44759, 44887, 46039, 46167, 47319, 47447};
constexpr u16 emot_tab[kTableRaces] = {10036, 10036, 13212, 16388, 19564, 22740, 22964, 26140, 29316};
constexpr u16 emot2_tab[kTableRaces * 2] = {10100, 10164, 10100, 10164, 13276, 13340, 16452, 16516, 19628,
                                            19692, 22804, 22868, 23028, 23092, 26204, 26268, 29380, 29444};
constexpr u16 tech_res_tab[kTableRaces] = {33207, 33207, 33975, 34743, 35511, 36279, 36279, 37047, 37815};
constexpr u16 tech_res_tab2[kTableRaces * 2] = {33463, 33719, 33463, 33719, 34231, 34487, 34999, 35255, 35767,
                                                36023, 36535, 36791, 36535, 36791, 37303, 37559, 38071, 38327};
constexpr u16 extend_res_tab[kTableRaces] = {38583, 38583, 38679, 38775, 38871, 38967, 38967, 39063, 39159};
constexpr u16 extend_res_tab2[kTableRaces * 2] = {38615, 38647, 38615, 38647, 38711, 38743,
                                                  38807, 38839, 38903, 38935, 38999, 39031,
                                                  38999, 39031, 39095, 39127, 39191, 39223};

// Fixed ranges: the special default set (32 sets) and the topic events (70 sets).
constexpr int kDefSetUpper = 32596, kDefSetWaist1 = 32628, kDefSetWaist2 = 32660, kDefSets = 32;
constexpr int kTpcUpper = 32692, kTpcWaist1 = 32762, kTpcWaist2 = 32832, kTpcEvents = 70;
constexpr int kEmotionSets = 64;
constexpr int kMaxWaistType = 2;

// Damage weight by power 0 to 3.
constexpr float pow_scale_tab[4] = {0.0f, 0.25f, 0.5f, 1.0f};

constexpr u32 kMotionMask = 0x00FFFFFFu;
constexpr u32 kAllParts = 0x1FF;
constexpr u32 kBlank = SklFourCC("    ");
constexpr int kMotionLayers = PaMotionMan::kLayers;

// "レイヤー指定がおかしいです。%x"
constexpr char kMsgBadLayer[] =
    "\x83\x8c\x83\x43\x83\x84\x81\x5b\x8e\x77\x92\xe8\x82\xaa\x82\xa8\x82\xa9\x82\xb5\x82\xa2\x82\xc5"
    "\x82\xb7\x81\x42%x\n";
// "Charaのステータスが異常です。"
constexpr char kMsgBadStatus[] =
    "Chara\x82\xcc\x83\x58\x83\x65\x81\x5b\x83\x5e\x83\x58\x82\xaa\x88\xd9\x8f\xed\x82\xc5\x82\xb7\x81\x42\n";
// "そんなイベントモーションファイルはありません。:%s[%d]"
constexpr char kMsgNoTopicEvent[] =
    "\x82\xbb\x82\xf1\x82\xc8\x83\x43\x83\x78\x83\x93\x83\x67\x83\x82\x81\x5b\x83\x56\x83\x87\x83\x93"
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42:%s[%d]\n";
// "指定のエモーション番号のスケジューラはありません。"
constexpr char kMsgNoEmotionSchedule[] =
    "\x8e\x77\x92\xe8\x82\xcc\x83\x47\x83\x82\x81\x5b\x83\x56\x83\x87\x83\x93\x94\xd4\x8d\x86\x82\xcc"
    "\x83\x58\x83\x50\x83\x57\x83\x85\x81\x5b\x83\x89\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1"
    "\x81\x42\n";
// "参照リソースファイルがありません。"
constexpr char kMsgNoPartFile[] =
    "\x8e\x51\x8f\xc6\x83\x8a\x83\x5c\x81\x5b\x83\x58\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0"
    "\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42\n";

// A race outside 0 to 8 takes the motion files of race 1.
int motionRace(int race) { return race >= 0 && race < kTableRaces ? race : 1; }

// Negative weapon motion numbers count as 0.
int atLeast0(int v) { return v < 0 ? 0 : v; }

// A player or non-player character: one the server reports with that type. A figure without
// a buffer (effects, character select, debug) is neither, whatever type it emulates.
bool isPlayerOrNpc(VmActor* a) {
  if (!a->atel_work) return false;
  const s32 t = a->GetType();
  return t == 0 || t == 1;
}

// The model as a file to search: the model itself when it is a file, else the file holding it.
QeResourceFile* modelFile(VmActor* a) {
  QeResource* m = a->GetModel();
  if (!m) return nullptr;
  if (m->IsKindOf(&QeResourceFile::classQeResourceFile)) return static_cast<QeResourceFile*>(m);
  return m->GetRootParent();
}

bool isRead(const PaResfList* n) { return n->resf && n->resf->IsReadDone(); }

PaResfList* tailOf(PaResfList* head) { return head ? static_cast<PaResfList*>(head->GetTail()) : nullptr; }
PaResfList* nextOf(PaResfList* n) { return static_cast<PaResfList*>(n->next); }
PaResfList* prevOf(PaResfList* n) { return static_cast<PaResfList*>(n->prev); }

// The digit of a motion id's fourth character; a non-digit gives 0.
int layerOf(u32 id) {
  const u32 c = id >> 24;
  return c >= '0' && c <= '9' ? static_cast<int>(c - '0') : 0;
}

}  // namespace

// ---- The motion file list ------------------------------------------------------------------

void _ReadMotResCallBack(QeResourceFile* file, unsigned int user, char ok) {
  auto* info = ee::ptr<PaReadMotPackInfo>(user);
  if (!info) return;
  if (ok == 1 && file && info->actor && file->GetType() == QeResource::Rmp) info->actor->StartGeneraters(file);
  info->~PaReadMotPackInfo();
  QeFreeMem(info);
}

namespace {

// Requests motion file `number` for `layer` under category `cate` and lists it; the file, or
// null when the request could not be made.
QeResourceFile* requestMotionFile(VmSkeletonActor* a, int number, int layer, PaResfList::CATEGORY cate) {
  void* mem = QeGetMem(sizeof(PaReadMotPackInfo), MEM_WORK, "PaReadMotPackInfo");
  if (!mem) {
    WarningPrintf("VmSkeletonActor: no memory to request motion file %d\n", number);
    return nullptr;
  }
  auto* info = new (mem) PaReadMotPackInfo{a, static_cast<u32>(layer)};
  QeResourceFile* f = QeResourceFile::ReferenceRead(a, number, nullptr, _ReadMotResCallBack, ee::addr(info), 0);
  if (!f) {
    // No load was started, so no callback will free the record.
    info->~PaReadMotPackInfo();
    QeFreeMem(info);
    return nullptr;
  }
  a->AppendNewResp(f, layer, number, cate);
  return f;
}

}  // namespace

PaResfList* VmSkeletonActor::AppendNewResp(QeResourceFile* file, int layno, int dvdno, PaResfList::CATEGORY cate) {
  auto* n = new PaResfList();
  if (!n) {
    // The file would stay referenced by nobody: give its reference back.
    WarningPrintf("VmSkeletonActor: no memory to list motion file %d\n", dvdno);
    if (file) file->Release();
    return nullptr;
  }
  n->layer_no = layno;
  n->dvdno = dvdno;
  n->resf = file;
  n->cate_no = cate;
  PaNode* head = mod_resf;
  n->Append(&head);
  mod_resf = static_cast<PaResfList*>(head);
  return n;
}

namespace {

// Unlinks and deletes the nodes `match` picks; deleting a node releases its file.
template <class Match>
void deleteNodes(PaResfList*& list, Match match) {
  PaResfList* n = list;
  while (n) {
    PaResfList* next = nextOf(n);
    if (match(n)) {
      PaNode* head = list;
      n->Delete(&head);
      list = static_cast<PaResfList*>(head);
      n->next = n->prev = nullptr;
      delete n;
    }
    n = next;
  }
}

}  // namespace

void VmSkeletonActor::DeleteResp(QeResourceFile* file) {
  deleteNodes(mod_resf, [file](PaResfList* n) { return n->resf == file; });
}

void VmSkeletonActor::DeleteResp(PaResfList::CATEGORY cate) {
  deleteNodes(mod_resf, [cate](PaResfList* n) { return n->cate_no == cate; });
}

void VmSkeletonActor::DeleteAllResp() {
  deleteNodes(mod_resf, [](PaResfList*) { return true; });
}

PaResfList* VmSkeletonActor::FindResfList(int dvdno) {
  for (PaResfList* n = mod_resf; n; n = nextOf(n))
    if (n->dvdno == dvdno) return n;
  return nullptr;
}

PaResfList* VmSkeletonActor::FindResfList(PaResfList::CATEGORY cate) {
  for (PaResfList* n = mod_resf; n; n = nextOf(n))
    if (n->cate_no == cate) return n;
  return nullptr;
}

// ---- File numbers ----------------------------------------------------------------------------

namespace {

// The waist type when it has waist files; above 2 there is none (the race-pair tables would
// reach the next race's files), which is reported.
bool waistTypeKnown(VmSkeletonActor* a) {
  if (a->cib.waist_type <= kMaxWaistType) return true;
  WarningPrintf("VmSkeletonActor: waist type %d has no waist motion files\n", a->cib.waist_type);
  return false;
}

}  // namespace

unsigned int VmSkeletonActor::GetDvdPosUpperBodyLayer(int race) {
  race = motionRace(race);
  if (GetGameStatus() == G_BTL_IDLE) return amot_tab[race] + atLeast0(cib.amot_wep0);
  return base_skeleton_no_tab[race] + 1 + cib.is_shield;
}

unsigned int VmSkeletonActor::GetDvdPosUpperBodyLayer(int race, int lr) {
  race = motionRace(race);
  if (GetGameStatus() == G_BTL_IDLE) {
    return lr ? amot_2sword_l_tab[race] + atLeast0(cib.amot_wep1) : amot_2sword_r_tab[race] + atLeast0(cib.amot_wep0);
  }
  return base_skeleton_no_tab[race] + 1 + cib.is_shield;
}

unsigned int VmSkeletonActor::GetDvdPosWaistLayer(int race, GAME_STATUS status) {
  race = motionRace(race);
  if (!waistTypeKnown(this)) return 0;
  const int w = cib.waist_type;
  const int a0 = atLeast0(cib.amot_wep0);
  if (w > 0) {
    if (status == G_BTL_IDLE) return amot2_tab[race * 2 + w - 1] + a0;
    return base_skeleton_no_tab[race] + w + 2;
  }
  if (status == G_NOR_IDLE) return base_skeleton_no_tab[race] + 3;
  if (status == G_BTL_IDLE) return amot2_tab[race * 2] + a0;
  return 0;
}

unsigned int VmSkeletonActor::GetDvdPosWaistLayer(int race, GAME_STATUS status, int lr) {
  race = motionRace(race);
  if (!waistTypeKnown(this)) return 0;
  const int v = atLeast0(cib.waist_type - 1);
  if (status == G_BTL_IDLE) {
    return lr ? amot2_2sword2_l_tab[race * 2 + v] + atLeast0(cib.amot_wep1)
              : amot2_2sword2_r_tab[race * 2 + v] + atLeast0(cib.amot_wep0);
  }
  return base_skeleton_no_tab[race] + v + 3;
}

// ---- Read requests --------------------------------------------------------------------------

namespace {

// The normal waist file (kept across the standard and battle sets), once.
void requestCommonWaist(VmSkeletonActor* a, int race) {
  const unsigned int waist = a->GetDvdPosWaistLayer(race, G_NOR_IDLE);
  if (waist && !a->FindResfList(static_cast<int>(waist)))
    requestMotionFile(a, static_cast<int>(waist), 2, PaResfList::RFL_COMMON);
}

// The race of the technique, mount and fishing tables, which have no entry outside races 0
// to 8; -1 (reported) for another race.
int extendedRace(VmSkeletonActor* a, const char* what) {
  const int race = a->GetRace();
  if (race >= 0 && race < kTableRaces) return race;
  WarningPrintf("VmSkeletonActor: race %d has no %s motion files\n", race, what);
  return -1;
}

// Waist index 0 for waist type 1, 1 above; -1 when there is no waist file (type 0 or below,
// or an unknown type, which is reported).
int waistPairIndex(VmSkeletonActor* a) {
  if (a->cib.waist_type <= 0 || !waistTypeKnown(a)) return -1;
  return a->cib.waist_type == 1 ? 0 : 1;
}

}  // namespace

void VmSkeletonActor::ReadStdMotionRes() {
  const int race = motionRace(GetRace());
  requestCommonWaist(this, race);
  requestMotionFile(this, static_cast<int>(GetDvdPosUpperBodyLayer(race)), 1, PaResfList::RFL_STANDARD);
  if (GetGameStatus() == G_NOR_PLOOVER) ReadPlooverRes();
}

void VmSkeletonActor::ReadAtkMotionRes() {
  const int race = motionRace(GetRace());
  requestCommonWaist(this, race);
  requestMotionFile(this, static_cast<int>(GetDvdPosUpperBodyLayer(race)), 1, PaResfList::RFL_BATTLE);
  if (const unsigned int waist = GetDvdPosWaistLayer(race, G_BTL_IDLE))
    requestMotionFile(this, static_cast<int>(waist), 2, PaResfList::RFL_BATTLE);
  // Released after the new set is requested, so a file in both is not read again.
  DeleteResp(PaResfList::RFL_STANDARD);
}

void VmSkeletonActor::ReadAtkMotionRes_2Sword() {
  const int race = motionRace(GetRace());
  requestCommonWaist(this, race);
  for (int lr = 0; lr < 2; ++lr)
    requestMotionFile(this, static_cast<int>(GetDvdPosUpperBodyLayer(race, lr)), 1, PaResfList::RFL_BATTLE);
  for (int lr = 0; lr < 2; ++lr)
    if (const unsigned int waist = GetDvdPosWaistLayer(race, G_BTL_IDLE, lr))
      requestMotionFile(this, static_cast<int>(waist), 2, PaResfList::RFL_BATTLE);
  DeleteResp(PaResfList::RFL_STANDARD);
}

void VmSkeletonActor::ReadEMotionRes() {
  if (!isPlayerOrNpc(this)) return;
  const int race = motionRace(GetRace());
  const int i = emotfile_idx;
  requestMotionFile(this, emot_tab[race] + i, 1, PaResfList::RFL_EMOTION0);
  if (cib.waist_type > 0 && waistTypeKnown(this))
    requestMotionFile(this, emot2_tab[race * 2 + cib.waist_type - 1] + i, 2, PaResfList::RFL_EMOTION0);
}

void VmSkeletonActor::ReadDefMotExtRes() {
  const int i = emotfile_idx;
  if (i < 0 || i >= kDefSets) {
    WarningPrintf("VmSkeletonActor: special default motion set %d does not exist\n", i);
    return;
  }
  requestMotionFile(this, kDefSetUpper + i, 1, PaResfList::RFL_STANDARD);
  if (cib.waist_type > 0)
    requestMotionFile(this, (cib.waist_type == 1 ? kDefSetWaist1 : kDefSetWaist2) + i, 2, PaResfList::RFL_STANDARD);
}

void VmSkeletonActor::ReadEMotionRes(int no) {
  if (!isPlayerOrNpc(this)) return;
  if (no < 0) {
    WarningPrintf("VmSkeletonActor: emotion motion set %d does not exist\n", no);
    return;
  }
  if (no >= kEmotionSets) return;
  emotfile_idx = no;
  read_reqno = 3;
}

QeResourceFile* VmSkeletonActor::ReadEventMotionRes(int dvdno) {
  const s32 t = GetType();
  if (!atel_work || (t != 1 && t != 2)) return nullptr;
  return requestMotionFile(this, dvdno, 1, PaResfList::RFL_EVENT);
}

void VmSkeletonActor::ReadTpcEventMotionRes(int ofs) {
  if (!isPlayerOrNpc(this)) return;
  if (ofs < 0 || ofs >= kTpcEvents) {
    WarningPrintf(kMsgNoTopicEvent, GetEnglishName(), ofs);
    return;
  }
  requestMotionFile(this, kTpcUpper + ofs, 1, PaResfList::RFL_EVENT);
  if (cib.waist_type > 0)
    requestMotionFile(this, (cib.waist_type == 1 ? kTpcWaist1 : kTpcWaist2) + ofs, 2, PaResfList::RFL_EVENT);
}

void VmSkeletonActor::ReadTechRes(int no) {
  const int race = extendedRace(this, "technique");
  if (race < 0) return;
  requestMotionFile(this, tech_res_tab[race] + no, 1, PaResfList::RFL_TECH);
  if (const int w = waistPairIndex(this); w >= 0)
    requestMotionFile(this, tech_res_tab2[race * 2 + w] + no, 2, PaResfList::RFL_TECH);
}

void VmSkeletonActor::ReadPlooverRes() {
  const int race = extendedRace(this, "mount");
  if (race < 0) return;
  requestMotionFile(this, extend_res_tab[race], 1, PaResfList::RFL_PLOOVER);
  if (const int w = waistPairIndex(this); w >= 0)
    requestMotionFile(this, extend_res_tab2[race * 2 + w], 2, PaResfList::RFL_PLOOVER);
}

void VmSkeletonActor::ReadFishingRodRes() {
  const int race = extendedRace(this, "fishing");
  if (race < 0) return;
  requestMotionFile(this, extend_res_tab[race] + 1, 1, PaResfList::RFL_FISHING);
  if (const int w = waistPairIndex(this); w >= 0)
    requestMotionFile(this, extend_res_tab2[race * 2 + w] + 1, 2, PaResfList::RFL_FISHING);
}

void VmSkeletonActor::ReadExtMotionRes() {
  int req = 1;
  switch (GetGameStatus()) {
    case G_EFF0: case G_EFF1: case G_EFF2: case G_EFF3:
    case G_EVSP0: case G_EVSP1: case G_EVSP3: case G_EVSP4:
    case G_DOOROPEN: case G_DOORCLOSE: case G_DOOROPEN2: case G_DOORCLOSE2:
      return;
    case G_NOR_DEAD:
      mot_resid = kBlank;
      break;
    case G_BTL_DEAD:
      mot_resid = kBlank;
      if (FindResfList(PaResfList::RFL_BATTLE)) return;
      req = 2;
      break;
    case G_BTL_IDLE:
      req = 2;
      break;
    case G_NOR_PLOOVER: case G_NOR_FISHING:
    case G_NOR_FISHING1: case G_NOR_FISHING2: case G_NOR_FISHING3:
    case G_NOR_FISHING4: case G_NOR_FISHING5: case G_NOR_FISHING6:
    case G_NOR_IDLE: case G_NOR_EVT: case G_NOR_OBL: case G_CAMP: case G_SIT:
    case G_NOR_ITEMMAKE: case G_EVSP2: case G_EVSP5:
      break;
    default:
      if (isPlayerOrNpc(this)) read_reqno = 1;
      WarningPrintf("%s", kMsgBadStatus);
      return;
  }
  if (isPlayerOrNpc(this)) read_reqno = req;
}

// ---- Polling ----------------------------------------------------------------------------------

void VmSkeletonActor::ReadMotionPackPolling() {
  if (isPlayerOrNpc(this)) {
    // Motion files follow the parts: nothing before all nine slots are connected.
    if (is_setup_done != kAllParts) return;
    switch (read_reqno) {
      case 1: ReadStdMotionRes(); break;
      case 2: is_2sword ? ReadAtkMotionRes_2Sword() : ReadAtkMotionRes(); break;
      case 3: ReadEMotionRes(); break;
      case 4: ReadDefMotExtRes(); break;
      default: break;
    }
    if (read_reqno >= 1 && read_reqno <= 4) read_reqno = 0;
  }
  if (initschid && IsReadCompleteResList() == 1) {
    const u32 id = initschid;
    initschid = 0;
    SetAction(id, this, nullptr);
  }
}

char VmSkeletonActor::IsReadCompleteResList() {
  if (read_reqno) return 0;
  for (PaResfList* n = tailOf(mod_resf); n; n = prevOf(n))
    if (!isRead(n)) return 0;
  QeResourceFile* m = modelFile(this);
  return m && m->IsReadDone() ? 1 : 0;
}

// ---- Motion search and system motions -----------------------------------------------------------

void VmSkeletonActor::SetMotion(QeModRes* r, float wt, float sp, int lp, float in, float out, int layno) {
  if (obj) obj->motionMan.Append(this, r, wt, sp, lp, in, out, layno, 0.0f, 0.0f);
}

void VmSkeletonActor::SetMotion(QeResourceFile* rf, unsigned int resid, float wt, float sp, int lp, float in,
                                float out, int layno, int sync, float sframe, float eframe) {
  if (!rf || !obj) return;
  resid &= kMotionMask;
  const bool pc = isPlayerOrNpc(this);
  for (QeResource* r = rf->FindResourceWildMine(nullptr, QeResource::Mod, resid, kMotionMask); r;
       r = rf->FindResourceWildMine(r, QeResource::Mod, resid, kMotionMask)) {
    // The fourth character names the layer, unless the caller asked for an overlay layer.
    if (layno < 5) layno = layerOf(r->GetId());
    if (layno >= kMotionLayers) {
      WarningPrintf(kMsgBadLayer, r->GetId());
      continue;
    }
    if (layno == 2 && pc && cib.waist_type == 0) continue;
    if (is_motion_append & (1u << layno)) continue;
    if (sync)
      obj->motionMan.AppendSync(this, r, wt, sp, lp, in, out, layno, sframe, eframe);
    else
      obj->motionMan.Append(this, r, wt, sp, lp, in, out, layno, sframe, eframe);
    is_motion_append |= 1u << layno;
  }
}

char VmSkeletonActor::SetSystemMotion(unsigned int resid, float wt, float sp, int lp, float in, float out,
                                      int layno, int sync, float sframe, float eframe) {
  is_motion_append = 0;
  if (!obj) return 1;
  bool zombie[3];
  for (int l = 0; l < 3; ++l) zombie[l] = obj->motionMan.motionQueList[l].IsExistZombiQue() != 0;

  // Newest file first, so that on each layer the newest file holding the motion wins; a file
  // still loading stops the request (the caller retries on a later frame).
  bool failed = false;
  for (PaResfList* n = tailOf(mod_resf); n; n = prevOf(n)) {
    if (!isRead(n)) {
      failed = true;
      break;
    }
    SetMotion(n->resf, resid, wt, sp, lp, in, out, layno, sync, sframe, eframe);
  }
  if (failed) return 1;

  // The model's own motions fill the layers no motion file gave.
  bool use_model;
  if (!atel_work) {
    use_model = true;
  } else {
    switch (GetType()) {
      case 2: use_model = true; break;
      case 0: case 1:
        use_model = GetRace() >= 29 || mod_resf || IsPloover() || IsFishingRod();
        break;
      default: use_model = false; break;
    }
  }
  if (use_model)
    if (QeResourceFile* m = modelFile(this)) SetMotion(m, resid, wt, sp, lp, in, out, layno, sync, sframe, eframe);

  // A new base motion ends the finished motions of the base layers it did not replace.
  if (is_motion_append & 1u) {
    for (int l = 0; l < 3; ++l)
      if (zombie[l] && !(is_motion_append & (1u << l))) obj->motionMan.motionQueList[l].DeleteAll();
  }
  return is_motion_append ? 0 : 1;
}

QeResource* VmSkeletonActor::ReverseFindRes(RES_TYPE type, unsigned int resid, unsigned int mask, int count) {
  resid &= mask;
  int n = 0;
  // Returns true when r is the match asked for; the attack schedule is passed over there.
  auto take = [&](QeResource* r) {
    if (n == count) {
      if (type == QeResource::Scheduler && r->GetId() == atksch_resid) return false;
      return true;
    }
    ++n;
    return false;
  };
  auto walk = [&](QeResourceFile* f) -> QeResource* {
    for (QeResource* r = f->FindResourceWildMine(nullptr, type, resid, mask); r;
         r = f->FindResourceWildMine(r, type, resid, mask))
      if (take(r)) return r;
    return nullptr;
  };
  for (PaResfList* node = tailOf(mod_resf); node; node = prevOf(node))
    if (isRead(node))
      if (QeResource* r = walk(node->resf)) return r;
  if (QeResourceFile* m = modelFile(this)) return walk(m);
  return nullptr;
}

int VmSkeletonActor::GetResCount(RES_TYPE type, unsigned int resid, unsigned int mask) {
  resid &= mask;
  auto count = [&](QeResourceFile* f) {
    int c = 0;
    for (QeResource* r = f->FindResourceWildMine(nullptr, type, resid, mask); r;
         r = f->FindResourceWildMine(r, type, resid, mask))
      ++c;
    return c;
  };
  int total = 0;
  if (QeResourceFile* m = modelFile(this)) total += count(m);
  for (PaResfList* n = mod_resf; n; n = nextOf(n))
    if (isRead(n)) total += count(n->resf);
  return total;
}

PaMOD* VmSkeletonActor::FindModResList(unsigned int resid, unsigned int mask) {
  resid &= mask;
  auto modOf = [](QeResource* r) -> PaMOD* {
    QeResource* m = r ? r->GetMaster() : nullptr;
    return m && m->IsKindOf(&QeModRes::classQeModRes) ? static_cast<QeModRes*>(m)->GetMod() : nullptr;
  };
  if (QeResourceFile* m = modelFile(this))
    if (QeResource* r = m->FindResourceWildMine(nullptr, QeResource::Mod, resid, mask)) return modOf(r);
  for (PaResfList* n = mod_resf; n; n = nextOf(n))
    if (isRead(n))
      if (QeResource* r = n->resf->FindResourceWildMine(nullptr, QeResource::Mod, resid, mask)) return modOf(r);
  return nullptr;
}

// ---- Damage, guard and parry ----------------------------------------------------------------------

namespace {

// Damage, guard and parry wait while a schedule holds the character and while it rides.
bool reactsToHits(VmSkeletonActor* a) { return a->ref_cnt == 0 && a->GetGameStatus() != G_NOR_PLOOVER; }

}  // namespace

void VmSkeletonActor::SetDamageMotion(unsigned int dir_kind, int dir_id, float wt, float sp, int lp, float in,
                                      float out, int layno, int pow_no) {
  if (!reactsToHits(this)) return;
  if (atel_work) {
    if (pow_no <= 0) return;
    if (pow_no > 3) pow_no = 3;
  } else {
    pow_no = 3;
  }
  u32 id;
  if (is_moving) {
    id = dir_kind == 2 || (dir_kind == 0 && dir_id == 1) ? SklFourCC("dbm?") : SklFourCC("dfm?");
  } else if (dir_kind == 0) {
    // dir_id is GetDamageDirId's answer: 1 from behind; any other value counts as the front.
    id = dir_id == 1 ? SklFourCC("dbi?") : SklFourCC("dfi?");
  } else {
    id = dir_kind == 2 ? SklFourCC("dbi?") : SklFourCC("dfi?");
  }
  SetSystemMotion(id, wt * pow_scale_tab[pow_no], sp, lp, in, out, layno, 0, 0.0f, 0.0f);
}

void VmSkeletonActor::SetGuardMotion(float wt, float sp, int lp, float in, float out, int layno) {
  if (!reactsToHits(this)) return;
  if (is_moving)
    SetSystemMotion(SklFourCC("gdm?"), wt, sp, lp, in, out, layno, 0, 0.0f, 0.0f);
  else
    SetSystemMotion(SklFourCC("gdi?"), wt, sp, lp, in, out, 0, 0, 0.0f, 0.0f);
}

void VmSkeletonActor::SetParryMotion(float wt, float sp, int lp, float in, float out, int layno) {
  if (!reactsToHits(this)) return;
  if (is_moving)
    SetSystemMotion(SklFourCC("pym?"), wt, sp, lp, in, out, layno, 0, 0.0f, 0.0f);
  else
    SetSystemMotion(SklFourCC("pyi?"), wt, sp, lp, in, out, 0, 0, 0.0f, 0.0f);
}

int VmSkeletonActor::GetDamageDirId(VmSkeletonActor* tar) {
  if (!tar) return 1;
  const float* me = GetPos();
  const float* it = tar->GetPos();
  const float dx = it[0] - me[0], dz = it[2] - me[2];
  // Turned by minus the yaw: the facing (cos yaw, 0, -sin yaw) becomes +x.
  const float yaw = dir[1];
  const float x = dx * std::cos(yaw) - dz * std::sin(yaw);
  return x > 0.0f ? 0 : 1;
}

// ---- Schedule ids -----------------------------------------------------------------------------------

namespace {

u32 withDigit(const char (&three)[5], int n) { return (SklFourCC(three) & kMotionMask) | u32(u8('0' + n)) << 24; }

}  // namespace

unsigned int VmSkeletonActor::GetBattleInSchResId() { return withDigit("in  ", atLeast0(cib.inout_wep0)); }

unsigned int VmSkeletonActor::GetBattleOutSchResId() { return withDigit("out ", atLeast0(cib.inout_wep0)); }

unsigned int VmSkeletonActor::GetEmotionSchResId(int no) {
  if (no < 0 || no > 7) {
    WarningPrintf("%s", kMsgNoEmotionSchedule);
    no = 0;
  }
  return withDigit("em0 ", no);
}

// ---- Actions and attacks ------------------------------------------------------------------------------

void VmSkeletonActor::SetAction(u32 resid, VmActor* tar, CVmSchStatus* st) {
  QeResource* r = ReverseFindRes(QeResource::Scheduler, resid, 0xFFFFFFFFu, 0);
  if (!r && QeResource::sys_file) r = QeResource::sys_file->FindResourceUnder(QeResource::Scheduler, resid);
  // Only a schedule object can run (a chunk whose class is not installed is a plain resource).
  if (r && r->IsKindOf(&QeScheduler::classQeScheduler)) {
    static_cast<QeScheduler*>(r)->Execute(this, tar, 0, st);
    return;
  }
  if (st) st->Release();
}

void VmSkeletonActor::SetAttack(u32 resid, VmActor* tar, char* msg, int, DAMAGE_KIND) {
  SetAction(resid, tar, nullptr);
  if (msg && g_pMsgZurData) {
    DU_DATAHEDDER header{20, 0, 0};
    g_pMsgZurData->AddString(msg, &header, 0, 1);
  }
}

void VmSkeletonActor::ReplaceAttack(u32, VmActor*, char*, int, DAMAGE_KIND) {}

void VmSkeletonActor::SetAttack(CVmSchStatus* st) {
  if (!st) return;
  if (!st->m_pclsData) {
    st->Release();
    return;
  }
  SetAction(st->m_pclsData->m_uCmdArg[0], dynamic_cast<VmActor*>(st->GetTarget()), st);
}

// ---- Resources for effects ----------------------------------------------------------------------------

namespace {

// Calls f on each mesh part's file in part order (a part without one is reported and
// skipped), then on the model file, until f answers true.
template <class F>
void eachResourceFile(VmSkeletonActor* a, F f) {
  if (PaObject* o = a->obj) {
    for (int i = 0; i < o->nbosm; ++i) {
      QeResourceFile* rf = o->GetOsmResFile(i);
      if (!rf) {
        WarningPrintf("%s", kMsgNoPartFile);
        continue;
      }
      if (f(rf)) return;
    }
  }
  if (QeResourceFile* m = a->GetModelFile()) f(m);
}

}  // namespace

QeResource* VmSkeletonActor::ActorFindResource(RES_TYPE type, u32 resid) {
  QeResource* found = nullptr;
  eachResourceFile(this, [&](QeResourceFile* f) { return (found = f->FindResourceUnder(type, resid)) != nullptr; });
  return found;
}

QeResource* VmSkeletonActor::ActorFindResource(RES_TYPE type, u32, int index) {
  if (index < 0) return nullptr;
  QeResource* found = nullptr;
  int n = 0;
  eachResourceFile(this, [&](QeResourceFile* f) {
    for (QeResource* r = f->FindResourceNextUnder(nullptr, type, 0); r; r = f->FindResourceNextUnder(r, type, 0)) {
      if (n++ == index) {
        found = r;
        return true;
      }
    }
    return false;
  });
  return found;
}

int VmSkeletonActor::ActorGetResourceCount(RES_TYPE type, u32) {
  int n = 0;
  eachResourceFile(this, [&](QeResourceFile* f) {
    for (QeResource* r = f->FindResourceNextUnder(nullptr, type, 0); r; r = f->FindResourceNextUnder(r, type, 0)) ++n;
    return false;
  });
  return n;
}

// ---- Element points -------------------------------------------------------------------------------

int VmSkeletonActor::GetElem(int eid, float* v) {
  if (!obj) {
    for (int k = 0; k < 4; ++k) v[k] = pos[k];
    return 0;
  }
  if (clip_flag.is_hide()) {
    obj->GetPos(v);
    return 0;
  }
  const int r = obj->GetElem(static_cast<u32>(eid), v);
  // A rider's own body points sit on the mount's saddle.
  if (GetGameStatus() == G_NOR_PLOOVER && !IsPloover() && obj->GetElemBaseNo(static_cast<u32>(eid)) == 0)
    v[1] -= 1.3f * scale;
  return r;
}

void VmSkeletonActor::GetElemLocal(int eid, float* v) {
  if (!obj || clip_flag.is_hide()) {
    v[0] = v[1] = v[2] = 0.0f;
    v[3] = 1.0f;
    return;
  }
  obj->GetElemLocal(static_cast<u32>(eid), v);
}

void VmSkeletonActor::GetEidMatrix(int eid, float m[4][4]) {
  if (!obj || clip_flag.is_hide()) {
    sceVu0UnitMatrix(m);
    const float* p = obj ? obj->pos : pos;
    for (int k = 0; k < 3; ++k) m[3][k] = p[k];
    return;
  }
  obj->GetEidMatrix(static_cast<u32>(eid), m);
}

float* VmSkeletonActor::GetMinElemPos() { return obj ? obj->min : pos; }

float* VmSkeletonActor::GetMaxElemPos() { return obj ? obj->max : pos; }

float VmSkeletonActor::GetAttackReach() {
  alignas(16) float v[4];
  GetElemLocal(EID_REACH_A, v);
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

float VmSkeletonActor::GetRetIdleFrameTailQue() {
  if (!obj) return 1.0f;
  PaQue* t0 = obj->motionMan.motionQueList[0].GetTail();
  PaQue* t1 = obj->motionMan.motionQueList[1].GetTail();
  if (t0 && t1) return t0->ret_idle_nbframe > t1->ret_idle_nbframe ? t0->ret_idle_nbframe : t1->ret_idle_nbframe;
  if (t0) return t0->ret_idle_nbframe;
  if (t1) return t1->ret_idle_nbframe;
  return 4.0f;
}

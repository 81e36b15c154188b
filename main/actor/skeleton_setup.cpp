// Model set-up of a skeleton actor by its kind, race and equipment: which files it asks for,
// and how the skeleton, the meshes and the model traits of each file are connected to the
// model object when the file has been read (docs/actors.md "Model set-up").
#include <new>

#include "console/ee/ee.h"
#include "main/actor/actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"
#include "main/effect/effect.h"
#include "main/core/load_task.h"
#include "main/motion/osm.h"
#include "main/motion/skd.h"
#include "main/motion/traits.h"

namespace {

// "サブアクター扱い(プローバー)なのに、メインアクターがいません。\n"
constexpr char kMsgPlooverNoMain[] =
    "\x83\x54\x83\x75\x83\x41\x83\x4e\x83\x5e\x81\x5b\x88\xb5\x82\xa2(\x83\x76\x83\x8d\x81"
    "\x5b\x83\x6f\x81\x5b)\x82\xc8\x82\xcc\x82\xc9\x81\x41\x83\x81\x83\x43\x83\x93\x83\x41"
    "\x83\x4e\x83\x5e\x81\x5b\x82\xaa\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42\n";
// "サブアクター扱い(釣り竿)なのに、メインアクターがいません。\n"
constexpr char kMsgRodNoMain[] =
    "\x83\x54\x83\x75\x83\x41\x83\x4e\x83\x5e\x81\x5b\x88\xb5\x82\xa2(\x92\xde\x82\xe8\x8a"
    "\xc6)\x82\xc8\x82\xcc\x82\xc9\x81\x41\x83\x81\x83\x43\x83\x93\x83\x41\x83\x4e\x83\x5e"
    "\x81\x5b\x82\xaa\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42\n";
// "スケルトンリソースにSkdがありませんでした。[dvdpos:%d ref_cnt:%d IsReadComp:%d]\n"
constexpr char kMsgNoSkd[] =
    "\x83\x58\x83\x50\x83\x8b\x83\x67\x83\x93\x83\x8a\x83\x5c\x81\x5b\x83\x58\x82\xc9Skd\x82"
    "\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42[dvdpos:%d r"
    "ef_cnt:%d IsReadComp:%d]\n";
// "スケルトンリソースにCibがありませんでした。[dvdpos:%d ref_cnt:%d IsReadComp:%d]\n"
constexpr char kMsgNoCib[] =
    "\x83\x58\x83\x50\x83\x8b\x83\x67\x83\x93\x83\x8a\x83\x5c\x81\x5b\x83\x58\x82\xc9" "Cib"
    "\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42[dvdpos:"
    "%d ref_cnt:%d IsReadComp:%d]\n";
// "モデルリソースに一つもOSMデータがありませんでした。[%s][%d]\n"
constexpr char kMsgNoOsm[] =
    "\x83\x82\x83\x66\x83\x8b\x83\x8a\x83\x5c\x81\x5b\x83\x58\x82\xc9\x88\xea\x82\xc2\x82\xe0"
    "OSM\x83\x66\x81\x5b\x83\x5e\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82"
    "\xb5\x82\xbd\x81\x42[%s][%d]\n";
// "読み込み要求したファイルと違うファイルでコールバックされました。[%d][%d]\n"
constexpr char kMsgWrongFile[] =
    "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x97\x76\x8b\x81\x82\xb5\x82\xbd\x83\x74\x83\x40\x83\x43"
    "\x83\x8b\x82\xc6\x88\xe1\x82\xa4\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x83\x52\x81\x5b"
    "\x83\x8b\x83\x6f\x83\x62\x83\x4e\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81\x42[%d][%d]"
    "\n";
// "種族番号がおかしいです。(釣り竿アクターセットアップ中です)\n"
constexpr char kMsgRodRace[] =
    "\x8e\xed\x91\xb0\x94\xd4\x8d\x86\x82\xaa\x82\xa8\x82\xa9\x82\xb5\x82\xa2\x82\xc5\x82\xb7"
    "\x81\x42(\x92\xde\x82\xe8\x8a\xc6\x83\x41\x83\x4e\x83\x5e\x81\x5b\x83\x5a\x83\x62\x83"
    "\x67\x83\x41\x83\x62\x83\x76\x92\x86\x82\xc5\x82\xb7)\n";
// "種族番号がおかしいです。\n"
constexpr char kMsgRace[] =
    "\x8e\xed\x91\xb0\x94\xd4\x8d\x86\x82\xaa\x82\xa8\x82\xa9\x82\xb5\x82\xa2\x82\xc5\x82\xb7"
    "\x81\x42\n";
// "ＧＲＰ番号がおかしいです。:%x(cate:%d race:%d)\n"
constexpr char kMsgGrp[] =
    "\x82\x66\x82\x71\x82\x6f\x94\xd4\x8d\x86\x82\xaa\x82\xa8\x82\xa9\x82\xb5\x82\xa2\x82\xc5"
    "\x82\xb7\x81\x42:%x(cate:%d race:%d)\n";

// Races: 1-8 the adult races (0 reads as 1), 9-28 without a model, 29-31 the child figures.
constexpr int kRaceNum = 32;
constexpr int kAdultRaceEnd = 9;   // races below have motion files and a fishing rod
constexpr int kChildRaceFirst = 29;
constexpr int kAdultSlots = 9;
constexpr int kChildSlots = 6;


// The first file of each graphics slot's range; a part's file is that plus the model number.
constexpr u16 ardan_m_model_group_tab[kAdultSlots] = {
    7060, 7092, 7348, 7604, 7860, 8116, 8372, 40279, 9396};
constexpr u16 ardan_f_model_group_tab[kAdultSlots] = {
    10236, 10268, 10524, 10780, 11036, 11292, 11548, 41559, 12572};
constexpr u16 aldren_m_model_group_tab[kAdultSlots] = {
    13412, 13444, 13700, 13956, 14212, 14468, 14724, 42839, 15748};
constexpr u16 aldren_f_model_group_tab[kAdultSlots] = {
    16588, 16620, 16876, 17132, 17388, 17644, 17900, 44119, 18924};
constexpr u16 lollum_m_model_group_tab[kAdultSlots] = {
    19764, 19796, 20052, 20308, 20564, 20820, 21076, 45399, 22100};
constexpr u16 lollum_f_model_group_tab[kAdultSlots] = {
    22932, 19796, 20052, 20308, 20564, 20820, 21076, 45399, 22100};
constexpr u16 felisk_model_group_tab[kAdultSlots] = {
    23164, 23196, 23452, 23708, 23964, 24220, 24476, 46679, 25500};
constexpr u16 borund_model_group_tab[kAdultSlots] = {
    26340, 26372, 26628, 26884, 27140, 27396, 27652, 47959, 28676};
constexpr u16 kids_felisk_model_group_tab[kChildSlots] = {30356, 30548, 30292, 30484, 30612, 30420};
constexpr u16 kids_ardan_f_model_group_tab[kChildSlots] = {29572, 29764, 29508, 29700, 29828, 29636};
constexpr u16 kids_ardan_m_model_group_tab[kChildSlots] = {29964, 30156, 29900, 30092, 30220, 30028};

// The part group table of each race (null: no model).
constexpr const u16* model_group_tab[kRaceNum] = {
    ardan_m_model_group_tab,  ardan_m_model_group_tab,  ardan_f_model_group_tab,
    aldren_m_model_group_tab, aldren_f_model_group_tab, lollum_m_model_group_tab,
    lollum_f_model_group_tab, felisk_model_group_tab,   borund_model_group_tab,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    kids_felisk_model_group_tab, kids_ardan_f_model_group_tab, kids_ardan_m_model_group_tab,
};

// The fishing rod's model file by its holder's race (adult races only).
constexpr u16 fishingrod_model_tab[kAdultRaceEnd] = {39287, 39287, 39319, 39351, 39383,
                                                     39415, 39415, 39447, 39479};

// Model numbers per slot must stay below these.
constexpr u16 pc_limitno_tab[kAdultSlots] = {32, 256, 256, 256, 256, 256, 512, 512, 256};
constexpr u16 child_limitno_tab[kAdultSlots] = {64, 64, 64, 64, 64, 64, 0, 0, 0};

constexpr int kPlooverModelNo = 39255;
constexpr int kMonsterModelBase = 1300;
constexpr int kOffHandSlot = 7;
// Special default motion sets: 32 of them (their file ranges are 32 numbers long).
constexpr int kDefMotSetNum = 32;
// An element point of 121 or more is one the left weapon joint follows.
constexpr int kLeftConstrainFirst = 121;

// Off-hand models that are not weapons (a shield and the like): the character does not
// dual-wield with them.
bool IsOffHandWeapon(int model) {
  return !((model >= 0 && model <= 63) || (model >= 117 && model <= 143) ||
           (model >= 448 && model <= 511));
}

constexpr char kMsgDefMotSet[] =
    "SetUp: special default motion set %d is out of range (0-%d); nothing requested\n";
constexpr char kMsgRodChild[] = "SetUp: there is no fishing rod for race %d; nothing requested\n";
constexpr char kMsgNoInfo[] = "SetUp: no memory for the request of slot %d (file %d)\n";

// The file a model resource belongs to: the resource itself when it is a file.
QeResourceFile* FileOf(QeResource* r) {
  if (!r) return nullptr;
  if (r->IsKindOf(&QeResourceFile::classQeResourceFile)) return static_cast<QeResourceFile*>(r);
  return r->GetParent();
}

// The data file number of a file as the callbacks compare it: 0 for a virtual file.
int FileNumber(QeResourceFile* f) { return f->IsVirtual() ? 0 : static_cast<int>(f->GetDvdPos()); }

// The skeleton resource of a file, or null.
QeSkdRes* SkeletonOf(QeResource* holder) {
  QeResource* r = holder->FindResource(QeResource::Skd, 0);
  QeResource* m = r ? r->GetMaster() : nullptr;
  return m && m->IsKindOf(&QeSkdRes::classQeSkdRes) ? static_cast<QeSkdRes*>(m) : nullptr;
}

// The traits a Cib resource carries, or null when r is none.
bool TraitsOf(QeResource* r, PaCib* out) {
  QeResource* m = r ? r->GetMaster() : nullptr;
  if (!m || !m->IsKindOf(&QeCibRes::classQeCibRes)) return false;
  *out = static_cast<QeCibRes*>(m)->GetCib();
  return true;
}

// Connects the mesh whose list entry is `entry` to `obj` with `file` as its file, taking one
// reference of the file: a cloth part gets a private copy (it is simulated per model). A copy
// made for another model is passed over, and nothing is kept when no slot or no copy could
// be had. True when connected.
bool ConnectMesh(PaObject* obj, QeResource* entry, QeResourceFile* file) {
  QeResource* m = entry->GetMaster();
  if (!m || !m->IsKindOf(&QeOsmRes::classQeOsmRes) || m->IsShadow()) return false;
  auto* res = static_cast<QeOsmRes*>(m);
  QeResource* use = entry;
  bool copy = false;
  if (PaOSM* osm = res->GetOsm())
    if (PaModelHd* hd = osm->GetModelHd(); hd && hd->GetId() == PaModelHd::kIdCloth) {
      use = res->Clone();
      if (!use) return false;
      copy = true;
    }
  const u16 before = obj->nbosm;
  obj->ConnectOSM(use, file);
  if (obj->nbosm == before) {  // every slot taken (reported)
    if (copy) delete use;
    return false;
  }
  file->AddRef(1);
  return true;
}

// Walks the resources of `top` through its nested directories (an Rmp opens one, a
// Terminate closes one, until the walk is back out of `top`), calling f on every Osm entry.
template <class F>
void ForEachMesh(QeResource* top, F f) {
  int depth = 0;
  for (QeResource* r = top; r; r = r->GetNext()) {
    const RES_TYPE t = r->GetType();
    if (t == QeResource::Rmp) {
      ++depth;
    } else if (t == QeResource::Terminate) {
      if (--depth <= 0) break;
    } else if (t == QeResource::Osm) {
      f(r);
    }
    if (depth <= 0) break;  // `top` was no directory: only itself
  }
}

// Takes v into dst while dst is still unset.
void TakeTrait(s8& dst, s8 v) {
  if (v >= 0 && dst < 0) dst = v;
}

// A file request on the actor's behalf: loads still running when it is deleted call back
// with ok 0.
QeResourceFile* Request(VmSkeletonActor* a, int number, QeLoadFinishCB cb, u32 user,
                        char is_shadow) {
  return QeResourceFile::ReferenceRead(a, number, nullptr, cb, user, is_shadow);
}

}  // namespace

// ---- Set-up by kind --------------------------------------------------------------------------

void VmSkeletonActor::SetUp(int dvdno1) {
  const u32 self = ee::addr(this);
  if (IsPloover()) {
    VmActor::SetModel(Request(this, kPlooverModelNo, _SetupMonMdlCallBack, self, 0));
    return;
  }
  if (IsFishingRod()) {
    if (!link_actor) return;
    int race = link_actor->GetRace();
    if (race >= kChildRaceFirst && race < kRaceNum) {
      WarningPrintf(kMsgRodChild, race);
      return;
    }
    if (race < 0 || race >= kAdultRaceEnd) {
      WarningPrintf("%s", kMsgRodRace);
      race = 1;
    }
    VmActor::SetModel(Request(this, fishingrod_model_tab[race], _SetupMonMdlCallBack, self, 0));
    return;
  }
  const int type = GetType();
  if (type == 2) {
    const int number = kMonsterModelBase + GetEquipNum(0);
    VmActor::SetModel(Request(this, number, _SetupMonMdlCallBack, self, 0));
    return;
  }
  if (type != 0 && type != 1) return;

  // A race without a model (or outside the tables, a negative one included) builds race 1.
  int race = GetRace();
  if (race < 0 || race >= kRaceNum || (race >= kAdultRaceEnd && race < kChildRaceFirst)) {
    WarningPrintf("%s", kMsgRace);
    race = 1;
  }
  VmActor::SetModel(Request(this, base_skeleton_no_tab[race], _SetupSkeletonCallBack, self, 1));

  const bool child = race >= kChildRaceFirst;
  const int slots = child ? kChildSlots : kAdultSlots;
  const u16* limits = child ? child_limitno_tab : pc_limitno_tab;
  for (int s = 0; s < slots; ++s) {
    u32 e = GetEquipNum(s);
    if (((e >> 12) & 0xF) != static_cast<u32>(s)) e = (e & 0xFFF) | (static_cast<u32>(s) << 12);
    if ((e & 0xFFF) >= limits[s]) {
      WarningPrintf(kMsgGrp, e, s, race);
      e = static_cast<u32>(s) << 12;
    }
    const int model_no = static_cast<int>(e & 0xFFF);
    if (s == kOffHandSlot) is_2sword = IsOffHandWeapon(model_no) ? 1 : 0;
    const u16* group = model_group_tab[race];
    if (!group) continue;
    const int number = group[s] + model_no;
    void* mem = QeGetMem(sizeof(PaSetupPartsInfo), MEM_ELEM, "PaSetupPartsInfo");
    if (!mem) {
      WarningPrintf(kMsgNoInfo, s, number);
      continue;
    }
    auto* info = new (mem) PaSetupPartsInfo{this, e, static_cast<u32>(number)};
    // A second set-up replaces the slot's file; the model keeps its own references.
    if (QeResourceFile* old = osm_resf[s]) {
      osm_resf[s] = nullptr;
      old->Release();
    }
    osm_resf[s] = Request(this, number, _SetupPartsCallBack, ee::addr(info), 0);
  }

  if (race < kAdultRaceEnd) {
    if (dvdno1 < 0) {
      ReadExtMotionRes();
    } else if (dvdno1 >= kDefMotSetNum) {
      WarningPrintf(kMsgDefMotSet, dvdno1, kDefMotSetNum - 1);
    } else {
      emotfile_idx = dvdno1;
      read_reqno = 4;
    }
  }
}

// ---- Load callbacks --------------------------------------------------------------------------

void _SetupSkeletonCallBack(QeResourceFile* file, unsigned int user, char ok) {
  if (ok != 1 || !file || !file->IsReadDone()) return;
  if (auto* a = ee::ptr<VmSkeletonActor>(user)) a->SetSkeleton(file);
}

void _SetupMonMdlCallBack(QeResourceFile* file, unsigned int user, char ok) {
  if (ok != 1 || !file || !file->IsReadDone()) return;
  if (auto* a = ee::ptr<VmSkeletonActor>(user)) a->SetModel(file);
}

void _SetupPartsCallBack(QeResourceFile* file, unsigned int user, char ok) {
  auto* info = ee::ptr<PaSetupPartsInfo>(user);
  if (!info) return;
  if (ok == 1 && file && file->IsReadDone() && info->actor) {
    const int got = FileNumber(file);
    if (got == static_cast<int>(info->dvdno)) {
      info->actor->SetupPartsCallBack(file, static_cast<int>(info->item_no));
    } else {
      WarningPrintf(kMsgWrongFile, got, static_cast<int>(info->dvdno));
    }
  }
  info->~PaSetupPartsInfo();
  QeFreeMem(info);
}

// ---- Connections -----------------------------------------------------------------------------

void VmSkeletonActor::SetSkeleton(QeResourceFile* file) {
  if (!file) return;
  if (QeSkdRes* skd = SkeletonOf(file)) {
    obj->ConnectSKD(skd);
    if (QeResourceFile* f = skd->GetParent()) f->AddRef(1);
  } else {
    WarningPrintf(kMsgNoSkd, FileNumber(file), static_cast<int>(file->GetRefCnt()),
                  file->IsReadDone() ? 1 : 0);
  }
  PaCib c;
  if (TraitsOf(file->FindResource(QeResource::Cib, 0), &c)) {
    for (int i = 0; i < 4; ++i) cib.scale[i] = c.scale[i];
  } else {
    WarningPrintf(kMsgNoCib, FileNumber(file), static_cast<int>(file->GetRefCnt()),
                  file->IsReadDone() ? 1 : 0);
  }
  scale = cib.GetScale(GetGraphSize());
}

void VmSkeletonActor::SetParts(QeResourceFile* file) {
  if (!file) return;
  int connected = 0;
  ForEachMesh(file, [&](QeResource* r) {
    if (ConnectMesh(obj, r, file)) ++connected;
  });
  if (connected == 0) {
    const char* name = file->GetFileName();
    WarningPrintf(kMsgNoOsm, name ? name : "", FileNumber(file));
  }
  if (file->GetType() == QeResource::Rmp) StartGeneraters(file);
}

void VmSkeletonActor::SetupPartsCallBack(QeResourceFile* file, int item_no) {
  if (!file) return;
  SetParts(file);
  const int slot = (item_no & 0xFF00) >> 12;
  PaCib c;
  if (TraitsOf(file->FindResource(QeResource::Cib, 0), &c)) {
    switch (slot) {
      case 2:
        cib.waist_type = c.waist_type;
        break;
      case 5:
        cib.material_foot = c.material_foot;
        cib.size_foot = c.size_foot;
        break;
      case 6:
        cib.amot_wep0 = c.amot_wep0;
        cib.inout_wep0 = c.inout_wep0;
        cib.constrain_no = c.constrain_no;
        cib.atksch_wep = c.atksch_wep;
        break;
      case kOffHandSlot:
        cib.inout_wep1 = c.inout_wep0;
        cib.constrain_no1 = c.constrain_no;
        cib.atksch_wep1 = c.atksch_wep;
        if (is_2sword) {
          cib.amot_wep1 = c.amot_wep0;
          cib.is_shield = 0;
        } else {
          cib.amot_wep1 = 0;
          cib.is_shield = c.is_shield;
        }
        break;
      case 8:
        cib.wep2_kind = c.wep2_kind;
        break;
      default:
        break;
    }
  }
  obj->ControlHideGroupParts();
  is_setup_done |= 1u << slot;
}

void VmSkeletonActor::SetModel(QeResource* model) {
  VmActor::SetModel(model);
  if (model) {
    if (QeSkdRes* skd = SkeletonOf(model)) {
      obj->ConnectSKD(skd);
      if (QeResourceFile* f = skd->GetParent()) f->AddRef(1);
    }
    QeResourceFile* file = FileOf(GetModel());
    ForEachMesh(GetModel(), [&](QeResource* r) {
      if (file && ConnectMesh(obj, r, file)) obj->ControlHideGroupParts();
    });

    // The first file that gives a trait wins.
    if (QeResourceFile* mf = GetModelFile()) {
      for (QeResource* r = mf->FindResourceNextUnder(nullptr, QeResource::Cib, 0); r;
           r = mf->FindResourceNextUnder(r, QeResource::Cib, 0)) {
        PaCib c;
        if (!TraitsOf(r, &c)) continue;
        TakeTrait(cib.legs4, c.legs4);
        TakeTrait(cib.material_foot, c.material_foot);
        TakeTrait(cib.size_foot, c.size_foot);
        TakeTrait(cib.amot_wep0, c.amot_wep0);
        TakeTrait(cib.inout_wep0, c.inout_wep0);
        TakeTrait(cib.is_shield, c.is_shield);
        TakeTrait(cib.waist_type, c.waist_type);
        TakeTrait(cib.atksch_wep1, c.atksch_wep);
        for (int i = 0; i < 4; ++i)
          if (cib.scale[i] == 0xFF) cib.scale[i] = c.scale[i];
        if (c.constrain_no >= 0)
          TakeTrait(c.constrain_no >= kLeftConstrainFirst ? cib.constrain_no1 : cib.constrain_no,
                    c.constrain_no);
      }
    }

    // Scale: a mount grows with its rider, a rod with its holder.
    VmSkeletonActor* main = link_actor && link_actor->IsKindOf(&classVmSkeletonActor)
                                ? static_cast<VmSkeletonActor*>(link_actor)
                                : nullptr;
    if (IsPloover()) {
      if (main) {
        scale = cib.GetScale(main->cib.scale[3]) * main->cib.GetScale(main->GetGraphSize());
      } else {
        WarningPrintf("%s", kMsgPlooverNoMain);
      }
    } else if (IsFishingRod()) {
      if (main) {
        scale = main->cib.GetScale(main->GetGraphSize());
      } else {
        WarningPrintf("%s", kMsgRodNoMain);
      }
    } else {
      scale = cib.GetScale(GetGraphSize());
    }
    if (!foot_vib_effect_res) {
      if (QeResource* g = ActorFindResource(QeResource::Generater, QeResName("fvib"))) {
        if (auto* c = static_cast<QeGenerater*>(g->Clone())) {
          c->builder = this;
          c->SetCaster(this);
          c->SetTarget(nullptr);
          c->AddRef();
          foot_vib_effect_res = c;
        }
      }
    }
  }
  StartGeneraters(GetModelFile());
}

const u16 base_skeleton_no_tab[32] = {
    7052,  7052,  10228, 13404, 16580, 19756, 19756, 23156, 26332, 7052,  7052,
    7052,  7052,  7052,  7052,  7052,  7052,  7052,  7052,  7052,  7052,  7052,
    7052,  7052,  7052,  7052,  7052,  7052,  7052,  30676, 29892, 30284,
};

#include "main/render/lu_bgalloc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/diag.h"
#include "main/render/db.h"
#include "main/render/lu_rid.h"
#include "main/render/world.h"
#include "main/zone/zone.h"

LU_MapManager MapManager;
s32 current_clip_id = -1;
LU_MapLocation* current_mld_ptr = nullptr;
s32 current_place = 0;
s32 indoor_clip_id = -1;
LU_MapLocation* outdoor_mld_ptr = nullptr;
int LU_ship_path_no = 0;

namespace {

u8* at(u32 a) { return ee::ptr<u8>(a); }

// "無効な範囲の配置データを参照しようとしました。　データ破壊のおそれがあります。[LU_MapLocation::GetGridBBX]\n"
constexpr char kMsgBadGrid[] =
    "\x96\xb3\x8c\xf8\x82\xc8\x94\xcd\x88\xcd\x82\xcc\x94\x7a\x92\x75\x83\x66\x81\x5b\x83\x5e\x82\xf0"
    "\x8e\x51\x8f\xc6\x82\xb5\x82\xe6\x82\xa4\x82\xc6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\x81\x40"
    "\x83\x66\x81\x5b\x83\x5e\x94\x6a\x89\xf3\x82\xcc\x82\xa8\x82\xbb\x82\xea\x82\xaa\x82\xa0\x82\xe8"
    "\x82\xdc\x82\xb7\x81\x42[LU_MapLocation::GetGridBBX]\n";

}  // namespace

// ---- Records --------------------------------------------------------------------------------

void ChipData::GetMatrix(float m[4][4]) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = mat(r, c);
}

float (*PartsData::GetMatrixPtr())[4] {
  static float m[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = mat(r, c);
  m[0][3] = m[1][3] = m[2][3] = 0.0f;
  return m;
}

PartsData* DoorData::part(int i) const {
  return ee::ptr<PartsData>(le::load32(reinterpret_cast<const u8*>(this) + 8 + 4 * i));
}

// ---- Map location ----------------------------------------------------------------------------

QeResource* LU_MapLocation::SlotEntry(u32 i, int level) const {
  return ee::ptr<QeResource>(le::load32(slot(i) + 16 + 4 * level));
}

u32 LU_MapLocation::EnvAreaId(int i) const { return le::load32(at(env_id_list()) + 4 * i); }

const u8* LU_MapLocation::ClipGroup(int clip_id) const {
  if (version() == 0 || clip_id < 0 || clip_id >= group_num()) return nullptr;
  return at(le::load32(at(group_ptr()) + 4 * clip_id));
}

DoorData* LU_MapLocation::Door(int i) const {
  if (i < 0 || i >= door_num()) return nullptr;
  return ee::ptr<DoorData>(le::load32(at(door_data_ptr()) + 4 * i));
}

int LU_MapLocation::AreaCheck(int x, int z) const {
  const int xi = x + (xsize() >> 1), zi = z + (zsize() >> 1);
  return xi >= 0 && xi <= xsize() - 1 && zi >= 0 && zi <= zsize() - 1 ? 1 : 0;
}

LU_LocationData* LU_MapLocation::GetLocationData(int x, int z) const {
  if (!AreaCheck(x, z)) return nullptr;
  const u32 i = static_cast<u32>(x + (xsize() >> 1)) * static_cast<u32>(zsize()) + static_cast<u32>(z + (zsize() >> 1));
  return ee::ptr<LU_LocationData>(le::load32(at(location()) + 4 * i));
}

int LU_MapLocation::GetChipNum(int x, int z) const {
  const LU_LocationData* c = GetLocationData(x, z);
  return c ? c->chip_num() : 0;
}

int LU_MapLocation::GetPartsNum(int x, int z) const {
  const LU_LocationData* c = GetLocationData(x, z);
  return c ? c->parts_num() : 0;
}

ChipData* LU_MapLocation::GetChipData(int c_no, int x, int z) const {
  LU_LocationData* c = GetLocationData(x, z);
  return c ? reinterpret_cast<ChipData*>(reinterpret_cast<u8*>(c) + 16 + ChipData::kBytes * c_no) : nullptr;
}

PartsData* LU_MapLocation::GetPartsData(int x, int z) const {
  LU_LocationData* c = GetLocationData(x, z);
  return c ? reinterpret_cast<PartsData*>(reinterpret_cast<u8*>(c) + 16 + ChipData::kBytes * c->chip_num()) : nullptr;
}

void LU_MapLocation::GetChipMatrix(int c_no, int x, int z, float mat[4][4]) const {
  if (const ChipData* c = GetChipData(c_no, x, z)) c->GetMatrix(mat);
}

const float* LU_MapLocation::GetGridBBX(int x, int z) const {
  const LU_LocationData* c = GetLocationData(x, z);
  if (!c) {
    WarningPrintf("%s", kMsgBadGrid);
    return nullptr;
  }
  if (c->chip_num() == 0 && c->parts_num() == 0) return nullptr;
  return reinterpret_cast<const float*>(reinterpret_cast<const u8*>(this) + c->bbx_ofs());
}

LU_Vum* LU_MapLocation::GetModelFromNo(int no) const {
  if (static_cast<u32>(no) >= fnum()) return nullptr;
  return LU_MeshOf(SlotEntry(static_cast<u32>(no), 0));
}

LU_Vum* LU_MapLocation::GetModelFromNo(int no, const float* lod, float dist, float clip_dist) const {
  if (static_cast<u32>(no) >= fnum()) return nullptr;
  if (clip_dist != 0.0f && dist >= clip_dist) return nullptr;
  const u32 i = static_cast<u32>(no);
  if (SlotEntry(i, 2) && dist > lod[1]) return LU_MeshOf(SlotEntry(i, 2));
  if (SlotEntry(i, 1) && dist > lod[0]) return LU_MeshOf(SlotEntry(i, 1));
  return LU_MeshOf(SlotEntry(i, 0));
}

LU_Vum* LU_MapLocation::GetModel(int c_no, int x, int z) const {
  if (GetChipNum(x, z) == 0) return nullptr;
  return GetModelFromNo(GetChipData(c_no, x, z)->no());
}

LU_Vum* LU_MapLocation::GetModelLOD(int c_no, int x, int z, int nx, int nz) const {
  if (GetChipNum(x, z) == 0) return nullptr;
  const u32 no = static_cast<u32>(GetChipData(c_no, x, z)->no());
  if (no >= fnum()) return nullptr;
  const int dx = x - nx, dz = z - nz;
  if (SlotEntry(no, 1) && dx * dx + dz * dz >= 5) return LU_MeshOf(SlotEntry(no, 1));
  return LU_MeshOf(SlotEntry(no, 0));
}

namespace {

// The last non-zero byte of a 16-byte name (0 for an all-zero name) and the name with a
// trailing h, m or l cleared.
int stripSuffix(const u8* in, u8 out[16]) {
  std::memcpy(out, in, 16);
  int i = 15;
  while (i > 0 && out[i] == 0) --i;
  const u8 c = out[i];
  if (c == 'h' || c == 'm' || c == 'l') {
    out[i] = 0;
    return c;
  }
  return 0;
}

}  // namespace

void LU_MapLocation::SetModelData(LU_Vum* master, QeResource* res) {
  u8 mesh[16];
  const int suffix = stripSuffix(master->selfID(), mesh);
  const int level = suffix == 'l' ? 2 : suffix == 'm' ? 1 : 0;
  for (u32 i = 0; i < fnum(); ++i) {
    u8 name[16];
    stripSuffix(slot(i), name);
    if (std::memcmp(name, mesh, 16) == 0) le::store32(slot(i) + 16 + 4 * level, ee::addr(res));
  }
}

void LU_MapLocation::Mapping(QeResourceFile* resfile) {
  for (u32 i = 0; i < fnum(); ++i)
    for (int k = 0; k < 3; ++k) le::store32(slot(i) + 16 + 4 * k, 0);
  if (resfile) {
    for (RES_TYPE type : {QeResource::Vum, QeResource::Bmd}) {
      for (QeResource* r = resfile->FindResourceNextUnder(nullptr, type, 0); r;
           r = resfile->FindResourceNextUnder(r, type, 0)) {
        if (LU_Vum* v = LU_MeshOf(r)) SetModelData(v, r);
      }
    }
  }
  for (u32 i = 0; i < fnum(); ++i) {
    u8* p = slot(i) + 16;
    if (le::load32(p) == 0) le::store32(p, le::load32(p + 4) ? le::load32(p + 4) : le::load32(p + 8));
  }
}

DoorData* LU_MapLocation::GetDoor(u32 rect_id) const {
  for (int i = 0; i < door_num(); ++i)
    if (DoorData* d = Door(i); d->rect_id() == rect_id) return d;
  return nullptr;
}

void LU_MapLocation::HideIndoorParts(int map_no) {
  u8 key[4] = {0, static_cast<u8>(map_no / 100), static_cast<u8>(map_no % 100 / 10), static_cast<u8>(map_no % 10)};
  const u32 want = le::load32(key);
  for (int i = 0; i < door_num(); ++i) {
    DoorData* d = Door(i);
    if (d->rect_id() == want) {
      for (int p = 0; p < d->parts_num(); ++p) {
        PartsData* part = d->part(p);
        part->setFlag(part->flag() | PartsData::kHidden);
        indoor_clip_id = part->clip_id();
        outdoor_mld_ptr = this;
      }
    } else if ((d->rect_id() & 0xFF) != '_') {
      for (int p = 0; p < d->parts_num(); ++p) {
        PartsData* part = d->part(p);
        part->setFlag(part->flag() & ~PartsData::kHidden);
      }
    }
  }
}

void LU_MapLocation::InitHideParts() {
  for (int i = 0; i < door_num(); ++i) {
    DoorData* d = Door(i);
    const u32 key = d->rect_id();
    s32 v = 0;
    if ((key & 0xFF) == 0) {
      v = static_cast<s8>(key >> 8) * 100 + static_cast<s8>(key >> 16) * 10 + static_cast<s8>(key >> 24);
    }
    for (int p = 0; p < d->parts_num(); ++p) d->part(p)->setHideGroup(v);
  }
}

u32 LU_MapLocation::FindLightPtr(u32 id) const {
  const u8* l = at(light_list());
  for (int i = 0; i < light_num(); ++i)
    if (le::load32(l + 8 * i) == id) return le::load32(l + 8 * i + 4);
  return 0;
}

void LU_MapLocation::SetLightPtr(u32 id, u32 elem) {
  u8* l = at(light_list());
  for (int i = 0; i < light_num(); ++i) {
    if (id != 0 ? le::load32(l + 8 * i) == id : le::load32(l + 8 * i + 4) == elem)
      le::store32(l + 8 * i + 4, id != 0 ? elem : 0);
  }
}

// ---- Checks ----------------------------------------------------------------------------------

namespace {

struct MldChecker {
  const u8* b;
  u32 size;
  std::vector<u32> converted;  // positions of every offset word Open rewrites
  // Tables and cell records (rewritten or read as structure) must not overlap; the records that
  // groups and clip groups reach (written: flags, hide-group words) must keep off the tables
  // and the cell heads.
  LU_BodyRanges all, guard;
  std::vector<u32> refs;

  void table(u64 off, u64 bytes) {
    all.Add(off, bytes);
    guard.Add(off, bytes);
  }

  bool inside(u64 off, u64 bytes) const { return off <= size && bytes <= size - off; }
  s32 s32at(u32 off) const { return le::loadS32(b + off); }
  u32 u32at(u32 off) const { return le::load32(b + off); }

  const char* cell(u32 off) {
    if (!inside(off, 16)) return "cell past the end";
    const s32 chips = s32at(off), parts = s32at(off + 4);
    if (chips < 0 || parts < 0) return "negative placement count";
    if (!inside(off + 16ull, 96ull * (static_cast<u64>(chips) + static_cast<u64>(parts)))) return "placements past the end";
    // Every reader of the box (GetGridBBX's callers) takes it as eight floats whatever the
    // map's version, so it is checked for every cell that has one.
    if (chips + parts > 0) {
      const s32 box = s32at(off + 8);
      if (box < 0 || !inside(static_cast<u32>(box), 32)) return "cell box past the end";
      if (box % 4 != 0) return "cell box not on a word";
    }
    all.Add(off, 16ull + 96ull * (static_cast<u64>(chips) + static_cast<u64>(parts)), true);
    guard.Add(off, 16, true);
    return nullptr;
  }

  const char* grid(u32 table, u64 cells) {
    if (!inside(table, 4 * cells)) return "cell table past the end";
    this->table(table, 4 * cells);
    for (u64 i = 0; i < cells; ++i) {
      const u32 pos = static_cast<u32>(table + 4 * i);
      converted.push_back(pos);
      if (const char* why = cell(u32at(pos))) return why;
    }
    return nullptr;
  }

  const char* run() {
    if (size < LU_MapLocation::kHeadBytes) return "head cut short";
    const s8 version = static_cast<s8>(b[71]);
    const s32 xs = s32at(0), zs = s32at(4);
    if (xs < 0 || zs < 0) return "negative grid size";
    const u64 cells = static_cast<u64>(xs) * static_cast<u64>(zs);
    if (cells > size / 4) return "grid larger than the map";
    if (!inside(LU_MapLocation::kHeadBytes, 32ull * u32at(20))) return "model slots past the end";
    for (u32 f : {16u, 32u, 40u, 52u, 56u}) converted.push_back(f);
    table(0, LU_MapLocation::kHeadBytes + 32ull * u32at(20));
    if (const char* why = grid(u32at(16), cells)) return why;

    const s32 doors = s32at(36);
    if (doors < 0 || !inside(u32at(32), 4ull * static_cast<u32>(doors))) return "part-group table past the end";
    table(u32at(32), 4ull * static_cast<u32>(doors));
    for (s32 i = 0; i < doors; ++i) {
      const u32 pos = u32at(32) + 4 * static_cast<u32>(i);
      converted.push_back(pos);
      const u32 d = u32at(pos);
      if (!inside(d, 8)) return "part group past the end";
      const s32 parts = s32at(d);
      if (parts < 0 || !inside(d + 8ull, 4ull * static_cast<u32>(parts))) return "part group past the end";
      table(d, 8ull + 4ull * static_cast<u32>(parts));
      for (s32 p = 0; p < parts; ++p) {
        const u32 pp = d + 8 + 4 * static_cast<u32>(p);
        converted.push_back(pp);
        if (!inside(u32at(pp), 96)) return "grouped part past the end";
        refs.push_back(u32at(pp));
      }
    }

    const s32 envs = s32at(44);
    if (envs < 0 || !inside(u32at(40), 4ull * static_cast<u32>(envs))) return "environment table past the end";
    if (!inside(u32at(52), 4ull * static_cast<u32>(envs))) return "environment ids past the end";
    table(u32at(40), 4ull * static_cast<u32>(envs));
    table(u32at(52), 4ull * static_cast<u32>(envs));
    for (s32 i = 0; i < envs; ++i) {
      const u32 pos = u32at(40) + 4 * static_cast<u32>(i);
      converted.push_back(pos);
      if (const char* why = grid(u32at(pos), cells)) return why;
    }

    const s32 lights = s32at(60);
    if (lights < 0 || !inside(u32at(56), 8ull * static_cast<u32>(lights))) return "light list past the end";
    table(u32at(56), 8ull * static_cast<u32>(lights));

    if (version != 0) {
      converted.push_back(24);
      const s32 groups = s32at(28);
      if (groups < 0 || !inside(u32at(24), 4ull * static_cast<u32>(groups))) return "clip-group table past the end";
      table(u32at(24), 4ull * static_cast<u32>(groups));
      for (s32 g = 0; g < groups; ++g) {
        const u32 pos = u32at(24) + 4 * static_cast<u32>(g);
        converted.push_back(pos);
        const u32 grp = u32at(pos);
        if (!inside(grp, 4)) return "clip group past the end";
        const u32 n = u32at(grp);
        if (!inside(grp + 4ull, 4ull * n)) return "clip group past the end";
        table(grp, 4ull + 4ull * n);
        for (u32 e = 0; e < n; ++e) {
          const u32 ep = grp + 4 + 4 * e;
          converted.push_back(ep);
          if (!inside(u32at(ep) & 0x7FFFFFFFu, 96)) return "clip-group entry past the end";
          refs.push_back(u32at(ep) & 0x7FFFFFFFu);
        }
      }
    }
    std::sort(converted.begin(), converted.end());
    for (std::size_t i = 1; i < converted.size(); ++i)
      if (converted[i] < converted[i - 1] + 4) return "offset tables overlap";
    if (!all.Disjoint() || !guard.Disjoint()) return "tables and cells overlap";
    for (u32 r : refs)
      if (!guard.Clear(r, 96)) return "a grouped placement overlaps a table";
    return nullptr;
  }
};

}  // namespace

const char* LU_MldCheck(const u8* body, u32 size) {
  if (!body) return "no body";
  MldChecker c{body, size, {}, {}, {}, {}};
  return c.run();
}

// ---- Manager ---------------------------------------------------------------------------------

int LU_MapManager::LookForClipID() {
  const float* eye = qedb.camera_inv.mat[3];
  float h = 0.0f;
  VCalibrate3(eye[0], eye[1] - 0.5f, eye[2], 100.0f, &h);
  current_clip_id = last_found_clip_id;
  current_mld_ptr = last_hit_mld_ptr;
  current_place = last_hit_place;
  if (QeResourceFile* indoor = (zone ? zone->indoor_file : nullptr)) {
    for (QeResource* r = indoor->FindResourceNextUnder(nullptr, QeResource::Mld, 0); r;
         r = indoor->FindResourceNextUnder(r, QeResource::Mld, 0)) {
      if (current_mld_ptr && current_mld_ptr == static_cast<LU_MapLocation*>(r->GetData())) {
        current_mld_ptr = outdoor_mld_ptr;
        current_clip_id = indoor_clip_id;
        break;
      }
    }
  }
  return last_found_clip_id;
}

int LU_MapManager::GetClipID() const { return current_clip_id; }
LU_MapLocation* LU_MapManager::GetCurrentMldPtr() const { return current_mld_ptr; }
int LU_MapManager::GetCurrentPlace() const { return current_place; }

DoorData* LU_MapManager::GetDoor(u32 rect_id) const {
  for (int i = 0; i < map_num; ++i)
    if (DoorData* d = map[i]->GetDoor(rect_id)) return d;
  return nullptr;
}

void LU_MapManager::HideIndoorParts(int map_no) {
  indoor_clip_id = -1;
  outdoor_mld_ptr = nullptr;
  for (int i = 0; i < map_num; ++i) map[i]->HideIndoorParts(map_no);
}

bool LU_MapManager::Register(LU_MapLocation* m) {
  if (map_num >= kMaxRegistered) return false;
  map[map_num++] = m;
  return true;
}

void LU_MapManager::Unregister(LU_MapLocation* m) {
  for (int i = 0; i < map_num; ++i) {
    if (map[i] != m) continue;
    for (int k = i; k + 1 < map_num; ++k) map[k] = map[k + 1];
    map[--map_num] = nullptr;
    break;
  }
  if (current_mld_ptr == m) current_mld_ptr = nullptr;
  if (outdoor_mld_ptr == m) outdoor_mld_ptr = nullptr;
  if (last_hit_mld_ptr == m) last_hit_mld_ptr = nullptr;
}


void LU_ResetWorldState() {
  for (LU_Rid*& r : DataTbl) r = nullptr;
  DataNum = 0;
  CollisionModel = nullptr;
  current_clip_id = indoor_clip_id = last_found_clip_id = -1;
  current_mld_ptr = outdoor_mld_ptr = last_hit_mld_ptr = nullptr;
  current_place = last_hit_place = 0;
  ClearShadowCache();
}

// ---- Deferred parts --------------------------------------------------------------------------

namespace {
void* g_shadow_cache[64];
int g_shadow_cached = 0;
}  // namespace

void ClearShadowCache() { g_shadow_cached = 0; }
void AddShadowCache(void* p) {
  if (g_shadow_cached < 64) g_shadow_cache[g_shadow_cached++] = p;
}
int GetShadowCachedNum() { return g_shadow_cached; }
void* GetShadowModel(int no) { return no >= 0 && no < g_shadow_cached ? g_shadow_cache[no] : nullptr; }

// ---- Entrance fade ---------------------------------------------------------------------------

const QeRuntimeClass LU_EntAnmTask::classLU_EntAnmTask = {"LU_EntAnmTask", sizeof(LU_EntAnmTask),
                                                           &QeSortElem::classQeSortElem};
const QeRuntimeClass* LU_EntAnmTask::GetRuntimeClass() const { return &classLU_EntAnmTask; }

int LU_EntAnmTask::OnMove() {
  time += qedb.neck;
  if (time > life) {
    delete this;
    return 1;
  }
  if (ent && owner && !QeSortElem::IsListed(owner)) ent = nullptr;
  if (ent) {
    const float r = static_cast<float>(time) / static_cast<float>(life);
    const int a = flag ? static_cast<int>(128.0f * r) : static_cast<int>(128.0f - 128.0f * r);
    ent->a = static_cast<u8>(a);
    ent->lr = static_cast<u16>(ent->r * 256);
    ent->lg = static_cast<u16>(ent->g * 256);
    ent->lb = static_cast<u16>(ent->b * 256);
    ent->la = static_cast<u16>(ent->a * 256);
  }
  return 0;
}

void LU_ClearEntTask() {
  for (QeSortElem* e = QeSortElem::top; e;) {
    QeSortElem* next = e->next;
    if (e->IsKindOf(&LU_EntAnmTask::classLU_EntAnmTask)) delete e;
    e = next;
  }
}

// ---- Map resource ----------------------------------------------------------------------------

const QeRuntimeClass QeMldRes::classQeMldRes = {"QeMldRes", sizeof(QeMldRes), &QeResource::classQeResource};
const QeRuntimeClass* QeMldRes::GetRuntimeClass() const { return &classQeMldRes; }

void QeMldRes::Open() {
  auto* body = static_cast<u8*>(GetData());
  const u32 size = GetDataSize();
  if (const char* why = LU_MldCheck(body, size)) {
    ErrPrintf("QeMldRes [%s]: refused: %s\n", GetNameStr(), why);
    if (size >= LU_MapLocation::kHeadBytes) le::store32(body + 48, 0);  // never seen as opened
    return;
  }
  LU_MapLocation* m = Map();
  const u32 base = ee::addr(body);
  auto conv = [&](u8* p) { le::store32(p, le::load32(p) + base); };
  le::store16(body + 68, 0);
  le::store32(body + 64, 0);
  const u32 id = GetId();
  if ((id & 0xFF) == 's' && (id >> 8 & 0xFF) == '_') {
    body[70] = 1;
    // The route's camera "c00<path number>", else "c000"; without one the map draws without
    // route movement (path_data stays null).
    const LU_BgHooks& hooks = LU_GetBgHooks();
    const u32 route = 'c' | u32{'0'} << 8 | u32{'0'} << 16 | static_cast<u32>(static_cast<u8>('0' + LU_ship_path_no)) << 24;
    QeResource* cam = FindResource(QeResource::Camera, route);
    if (!cam) cam = FindResource(QeResource::Camera, QeResName("c000"));
    if (cam) le::store32(body + 64, hooks.make_path(cam, this));
  }
  if (id == QeResName("ship")) body[70] = 2;

  const u64 cells = static_cast<u64>(m->xsize()) * static_cast<u64>(m->zsize());
  conv(body + 16);
  for (u64 i = 0; i < cells; ++i) conv(at(m->location()) + 4 * i);
  conv(body + 32);
  for (int i = 0; i < m->door_num(); ++i) {
    u8* e = at(m->door_data_ptr()) + 4 * i;
    conv(e);
    u8* d = at(le::load32(e));
    for (s32 p = 0; p < le::loadS32(d); ++p) conv(d + 8 + 4 * p);
  }
  le::store32(body + 48, m->location());
  conv(body + 52);
  conv(body + 40);
  for (int i = 0; i < m->env_num(); ++i) {
    u8* e = at(m->env_location()) + 4 * i;
    conv(e);
    for (u64 c = 0; c < cells; ++c) conv(at(le::load32(e)) + 4 * c);
  }
  conv(body + 56);
  for (int i = 0; i < m->light_num(); ++i) le::store32(at(m->light_list()) + 8 * i + 4, 0);
  if (m->version() != 0) {
    conv(body + 24);
    for (int g = 0; g < m->group_num(); ++g) {
      u8* e = at(m->group_ptr()) + 4 * g;
      conv(e);
      u8* grp = at(le::load32(e));
      for (u32 k = 0, n = le::load32(grp); k < n; ++k) {
        const u32 w = le::load32(grp + 4 + 4 * k);
        le::store32(grp + 4 + 4 * k, ((w & 0x7FFFFFFFu) + base) | (w & 0x80000000u));
      }
    }
  }
  QeResourceFile* file = GetParent();
  m->Mapping(file);
  m->InitHideParts();
  if (file) {
    for (QeResource* r = file->FindResourceNextUnder(nullptr, QeResource::Vum, 0); r;
         r = file->FindResourceNextUnder(r, QeResource::Vum, 0)) {
      if (LU_Vum* v = LU_MeshOf(r)) v->SetFlag(1, 1, 0);
    }
  }
  MapManager.Register(m);
}

void QeMldRes::InitArea(QeResourceFile* file) {
  if (!IsValid()) return;
  for (int i = 0; i < Map()->env_num(); ++i) VmAreaMake(file, Map()->EnvAreaId(i));
}

void QeMldRes::Close() {
  if (!IsValid()) return;
  LU_MapLocation* m = Map();
  MapManager.Unregister(m);
  if (const u32 path = m->path_data()) {
    le::store32(static_cast<u8*>(GetData()) + 64, 0);
    LU_GetBgHooks().delete_path(path);
  }
  for (int i = 0; i < m->env_num(); ++i) VmAreaDelete(m->EnvAreaId(i));
  if (zone) zone->is_hide = 0;
}

/*
 * Keeps the furniture of a room: its stored placement, the grid and wall slots it occupies, and
 * the models that show it. A piece starts from its item record, or near the current target if the
 * record holds no valid layout. OnMove then runs it: arranging lifts the piece and its children
 * off the grid, keys move or turn them, and SendPos either locates them again and queues a layout
 * request or restores the stored placement. Positions are whole cells, which SetPosInt turns into
 * world coordinates, and table numbers tie grid cells to objects, with 0 meaning empty.
 */
#include "main/windows/room/furniture.h"

#include <cstring>

#include "main/actor/camera_manager.h"
#include "main/actor/model_actor.h"
#include "main/core/diag.h"
#include "main/core/resource.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_myroom.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/ui/menu_mng.h"
#include "main/ui/yesno.h"
#include "main/windows/room/item_ctrl.h"
#include "main/windows/room/plant.h"
#include "main/windows/room/myroom.h"

namespace {

// Built from single bytes, so the data may sit at any alignment and reads the same on any host.
u16 le16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }
u32 le32(const u8* p) { return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 | static_cast<u32>(p[3]) << 24; }
void put16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}
void put32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

// An odd v is a quarter turn, which swaps the sides: a 3 by 1 piece covers 1 by 3 cells at v 1 or
// 3.
int extentX(const FurnitureProperty& fp, int v) { return (v & 1) ? fp.z : fp.x; }
int extentZ(const FurnitureProperty& fp, int v) { return (v & 1) ? fp.x : fp.z; }

RoMyroom* room() { return g_pRoMyroom; }

}  // namespace

// ---- Records ---------------------------------------------------------------------------------

GP_MYROOM_ITEMDATA GP_MYROOM_ITEMDATA::Read(const GC_ITEM_DATA& item) {
  // The offsets here and in Write must stay paired. Bytes 10 and 11 are not read, and Write sets
  // them to 0. The position bytes are signed, so a stored 0xFF reads as -1 and fails the position
  // check.
  const u8* d = item.Data;
  GP_MYROOM_ITEMDATA r;
  r.Step = d[0];
  r.Flags = d[1];
  r.xtal = le16(d + 2);
  r.seed_no = d[4];
  r.crop_flags = d[5];
  r.x = static_cast<s8>(d[6]);
  r.y = static_cast<s8>(d[7]);
  r.z = static_cast<s8>(d[8]);
  r.v = static_cast<s8>(d[9]);
  r.StartTime = le32(d + 12);
  r.NextStepTime = le32(d + 16);
  return r;
}

void GP_MYROOM_ITEMDATA::Write(GC_ITEM_DATA& item) const {
  u8* d = item.Data;
  d[0] = Step;
  d[1] = Flags;
  put16(d + 2, xtal);
  d[4] = seed_no;
  d[5] = crop_flags;
  d[6] = static_cast<u8>(x);
  d[7] = static_cast<u8>(y);
  d[8] = static_cast<u8>(z);
  d[9] = static_cast<u8>(v);
  d[10] = d[11] = 0;
  put32(d + 12, StartTime);
  put32(d + 16, NextStepTime);
}

void RoRoomTables::Set(const u8* fud, u32 fudSize, const u8* smt, u32 smtSize) {
  // Both tables are copied, so the caller's buffers need not outlive the call. A null pointer
  // leaves that table empty, and a last piece shorter than kBytes is dropped.
  Clear();
  if (fud) {
    fud_.resize(fudSize / FurnitureProperty::kBytes);
    for (std::size_t n = 0; n < fud_.size(); ++n) {
      const u8* p = fud + n * FurnitureProperty::kBytes;
      fud_[n] = {le16(p), le16(p + 2), p[4], p[5], le16(p + 6)};
    }
  }
  if (smt) smt_.assign(smt, smt + smtSize);
}

void RoRoomTables::Clear() {
  fud_.clear();
  smt_.clear();
}

const FurnitureProperty* RoRoomTables::Property(int item) const {
  // The result points into fud_, so it holds only until the next Set or Clear.
  if (item < 0 || static_cast<std::size_t>(item) >= fud_.size()) return nullptr;
  // A record without cells (the table's zero fill) is no furniture.
  const FurnitureProperty& p = fud_[static_cast<std::size_t>(item)];
  return p.x == 0 || p.z == 0 ? nullptr : &p;
}

// Two lookups: a word chosen by the seed gives the byte offset of a second table, where the step
// picks the model. Seed 2 reads at byte 12; if that holds 100, step 3 reads at 100 + 4 + 12 = 116.
// Each read is checked against the table's end, so a bad offset gives kNoPlantModel.
int RoRoomTables::PlantModel(int seed, int step) const {
  if (seed < 0 || step < 0 || step > 0xFFFF || seed > 0xFFFF) return kNoPlantModel;
  auto word = [this](std::size_t at, u32& out) {
    if (at + 4 > smt_.size()) return false;
    out = le32(smt_.data() + at);
    return true;
  };
  u32 sub = 0, model = 0;
  if (!word(4 + 4 * static_cast<std::size_t>(seed), sub)) return kNoPlantModel;
  if (!word(static_cast<std::size_t>(sub) + 4 + 4 * static_cast<std::size_t>(step), model)) return kNoPlantModel;
  // A larger value would not fit the int result.
  return model > 0x7FFFFFFFu ? kNoPlantModel : static_cast<int>(model);
}

bool FurniturePositionValid(const FurnitureProperty& fp, int x, int y, int z, int v) {
  if (v < 0 || v > 3) return false;
  // For a hanging piece x is a wall slot, and y and z are not looked at.
  if (fp.info & FurnitureProperty::kCanHang) return x >= 0 && x < kRoomWallSlots;
  const int xs = extentX(fp, v), zs = extentZ(fp, v);
  if (xs <= 0 || zs <= 0 || y < 0) return false;
  return x >= 0 && z >= 0 && x + xs <= kRoomGridX && z + zs <= kRoomGridZ;
}

// ---- Wall tables -----------------------------------------------------------------------------

const float wall_pos[kRoomWallSlots][4] = {
    {6.4f, -3.0f, 4.55f, 1.0f}, {6.4f, -3.0f, -4.8f, 1.0f}, {-6.4f, -3.0f, -4.8f, 1.0f},
    {-6.4f, -3.0f, 0.0f, 1.0f}, {-6.4f, -3.0f, 4.55f, 1.0f}};
const float wall_pos2[kRoomWallSlots][4] = {
    {6.2f, -3.0f, 4.55f, 1.0f}, {6.2f, -3.0f, -4.8f, 1.0f}, {-6.2f, -3.0f, -4.8f, 1.0f},
    {-6.2f, -3.0f, 0.0f, 1.0f}, {-6.2f, -3.0f, 4.55f, 1.0f}};
// Facing per wall slot: slots 0 and 1 are on the +x side, slots 2 to 4 on the -x side. The order
// must match wall_pos and wall_pos2.
const u8 wall_dir_tbl[kRoomWallSlots] = {1, 1, 3, 3, 3};
// Next slot for directions +z, +x, -z, -x. From slot 0, -z leads to 1 and -x across the room to 4;
// a slot's own number means there is nowhere to go that way.
const u8 wall_move_tbl[kRoomWallSlots][4] = {{0, 0, 1, 4}, {0, 1, 1, 2}, {3, 1, 2, 2}, {4, 0, 2, 3}, {4, 0, 3, 4}};

// ---- The grid --------------------------------------------------------------------------------

void FurnitureLocatedInfo::Init() {
  for (int x = 0; x < kRoomGridX; ++x)
    for (int z = 0; z < kRoomGridZ; ++z) {
      // These cells start with no free bit, so FootprintFits refuses any footprint that touches
      // them.
      const bool reserved = x >= 6 && x <= 13 && z <= 17;
      // Per cell: 0 is the floor piece's table number, 1 the number of the piece on top, 2 the
      // free bits, 3 the floor piece's height. A wall slot holds its piece's number and a free
      // flag.
      info[x][z][0] = info[x][z][1] = info[x][z][3] = 0;
      info[x][z][2] = reserved ? 0 : kCellFreeFloor;
    }
  for (auto& w : wall_info) {
    w[0] = 0;
    w[1] = 1;
    w[2] = w[3] = 0;
  }
}

// Positions are checked before an object is made and moves clamp into the grid; the cell walks
// below still skip anything outside, so no record can write past the grid.
void FurnitureLocatedInfo::Locate(const RoFurniture* f) {
  if (!f || !f->fp) return;
  if (f->CanHang()) {
    if (f->x < 0 || f->x >= kRoomWallSlots) return;
    wall_info[f->x][0] = f->m_tbl;
    wall_info[f->x][1] = 0;
    return;
  }
  for (int cx = f->x; cx < f->x + f->GetXSize(); ++cx)
    for (int cz = f->z; cz < f->z + f->GetZSize(); ++cz) {
      if (!Inside(cx, cz)) continue;
      u8* c = info[cx][cz];
      // The y of the piece picks the layer: 0 is the floor, anything else is on top of another
      // piece.
      if (f->y == 0) {
        c[0] = f->m_tbl;
        if (f->CanBePut()) {
          c[3] = static_cast<u8>(f->fp->height);
          // Opened for a top piece only if none is there yet, so a child located before its parent
          // keeps the cell taken and the order of the two calls does not matter.
          if (c[1] == 0) c[2] = kCellFreeTop;
        } else {
          c[2] = 0;
        }
      } else {
        c[1] = f->m_tbl;
        c[2] = 0;
      }
    }
}

// Searches by table number and not by position, so it still works after x and z have changed. The
// layer comes from the current y, so the call must come before y moves between floor and top.
void FurnitureLocatedInfo::Dislocate(const RoFurniture* f) {
  if (!f || !f->fp) return;
  if (f->CanHang()) {
    for (auto& w : wall_info)
      if (w[0] == f->m_tbl) {
        w[0] = 0;
        w[1] = 1;
      }
    return;
  }
  for (auto& column : info)
    for (auto& c : column) {
      if (f->y == 0) {
        if (c[0] == f->m_tbl) {
          c[0] = 0;
          c[2] = kCellFreeFloor;
          c[3] = 0;
        }
      } else if (c[1] == f->m_tbl) {
        c[1] = 0;
        // With the top piece gone the cell is free on top if a floor piece remains, otherwise free
        // as floor.
        c[2] = c[0] != 0 ? kCellFreeTop : kCellFreeFloor;
      }
    }
}

bool FurnitureLocatedInfo::FootprintFits(int ox, int oz, int xsize, int zsize, int mask) const {
  if (xsize <= 0 || zsize <= 0 || !Inside(ox, oz)) return false;
  // The whole footprint must share one floor piece, so something put on top cannot bridge two
  // tables.
  const u8 base = info[ox][oz][0];
  for (int cx = ox; cx < ox + xsize; ++cx)
    for (int cz = oz; cz < oz + zsize; ++cz) {
      if (!Inside(cx, cz)) return false;
      if ((info[cx][cz][2] & mask) == 0 || info[cx][cz][0] != base) return false;
    }
  return true;
}

char FurnitureLocatedInfo::IsAvailable(const RoFurniture* f) const {
  if (!f || !f->fp) return 0;
  if (f->CanHang()) return WallFree(f->x) ? 1 : 0;
  // Mask 1 asks for free floor, mask 2 for a free top. Only this exact place is tested.
  return FootprintFits(f->x, f->z, f->GetXSize(), f->GetZSize(), f->y == 0 ? 1 : 2) ? 1 : 0;
}

// Asks whether some placement that covers cell (x, z) fits, not whether one starting there does.
// For a 2 by 1 footprint at x 5 the origins 4 and 5 are tried.
char FurnitureLocatedInfo::IsAvailable(int x, int z, int xsize, int zsize, int mask) const {
  for (int ox = x - xsize + 1; ox <= x; ++ox)
    for (int oz = z - zsize + 1; oz <= z; ++oz) {
      if (!Inside(ox, oz)) continue;
      if (FootprintFits(ox, oz, xsize, zsize, mask)) return 1;
    }
  return 0;
}

void FurnitureLocatedInfo::LinkFurnitures(ObjectOf objectOf) {
  if (!objectOf) return;
  for (int x = 0; x < kRoomGridX; ++x)
    for (int z = 0; z < kRoomGridZ; ++z) {
      // A child covering several cells is met once per cell; AddChild refuses the repeats.
      if (info[x][z][1] == 0) continue;
      RoFurniture* parent = objectOf(info[x][z][0]);
      RoFurniture* child = objectOf(info[x][z][1]);
      if (parent && child && parent != child) parent->AddChild(child);
    }
}

u8 FurnitureLocatedInfo::GetGridFurniture(int x, int z, int layer) const {
  if (!Inside(x, z) || layer < 0 || layer > 1) return 0;
  return info[x][z][layer];
}

// Returns y steps, tenths of the stored height: 75 gives 7. Heights below 10 give 0, which Move
// treats as floor.
int FurnitureLocatedInfo::GetGridHeight(int x, int z) const { return Inside(x, z) ? info[x][z][3] / 10 : 0; }

void FurnitureLocatedInfo::DispAvailableGrid(const RoFurniture* f, void (*draw)(int, int, int, u32),
                                             void (*drawWall)(int, u32)) const {
  if (!f || !f->fp) return;
  if (f->CanHang()) {
    for (int s = 0; s < kRoomWallSlots; ++s) drawWall(s, s == f->x ? kGridCurrent : kGridFree);
    return;
  }
  const int xs = f->GetXSize(), zs = f->GetZSize();
  auto passes = [&](int x, int z) {
    // A cell counts if the piece could cover it on the floor or, when it can be put on others, on
    // top of one.
    return IsAvailable(x, z, xs, zs, 1) || (f->CanPutOn() && IsAvailable(x, z, xs, zs, 2));
  };
  for (int x = 0; x < kRoomGridX; ++x)
    for (int z = 0; z < kRoomGridZ; ++z)
      if (passes(x, z)) draw(x, z, info[x][z][3], kGridFree);
  for (int x = f->x; x < f->x + xs; ++x)
    for (int z = f->z; z < f->z + zs; ++z)
      if (Inside(x, z) && passes(x, z)) draw(x, z, info[x][z][3], kGridCurrent);
}

// ---- The furniture object --------------------------------------------------------------------

const QeRuntimeClass RoFurniture::classRoFurniture = {"RoFurniture", sizeof(RoFurniture), &QeObject::classQeObject};
const QeRuntimeClass* RoFurniture::GetRuntimeClass() const { return &classRoFurniture; }

RoFurniture::RoFurniture(unsigned short item, unsigned char table) : m_tbl(table), m_item(item) {
  RoMyroom* r = room();
  fp = r ? r->GetFurnitureProperty(item) : nullptr;
  // A non-null fp also proves that the room exists, so the code below uses r without a test. On
  // this early return model and resource stay null, which the destructor accepts.
  if (!fp) return;  // the room refuses such items before making an object
  m_res = QeResourceFile::ReferenceLoad(kFurnitureModelBase + fp->model_no, nullptr);
  m_model = new VmModelActor(m_res);
  QeElemCore::extend_mem_size = 0;
  if (m_model) {
    m_model->target_flag = 2;
    if (r->IsRent()) m_model->Hide();
    m_model->atel_work = r->atel_work;
    // These are the unturned sides.
    m_model->xsize = fp->x * kRoomCell;
    m_model->ysize = fp->height * 0.01f;
    m_model->zsize = fp->z * kRoomCell;
  }
  GC_ITEM_DATA* rec = Record();
  if (rec && StoredLaidOut()) {
    const GP_MYROOM_ITEMDATA d = GP_MYROOM_ITEMDATA::Read(*rec);
    x = d.x;
    y = d.y;
    z = d.z;
    v = d.v;
    SetPosInt(x, y, z);
    SetDirInt(v);
  } else if (CanHang()) {
    x = 0;
    y = z = 0;
    v = wall_dir_tbl[0];
    SetPosInt(x, y, z);
    SetDirInt(v);
  } else {
    // A new piece starts at cell (9, 12) or at the targeted floor piece, and Move then shifts it
    // back by half its size to centre it: a 4 by 2 piece goes from (9, 12) to (7, 11).
    x = 9;
    z = 12;
    y = 0;
    if (RoFurniture* t = r->GetTargetFurniture(r->m_Target); t && t != this && !t->CanHang()) {
      x = t->x;
      z = t->z;
      y = t->y;
    }
    v = 0;
    SetPosInt(x, y, z);
    SetDirInt(v);
    Move(-(GetXSize() / 2), -(GetZSize() / 2));
  }
  r->SetFurnitureInitedFlag(table);
}

RoFurniture::~RoFurniture() {
  // Each ReferenceLoad is paired with one Release, made after the model built on that resource is
  // deleted.
  DeletePlant();
  delete m_model;
  m_model = nullptr;
  if (m_res) m_res->Release();
  m_res = nullptr;
}

GC_ITEM_DATA* RoFurniture::Record() const {
  // Looked up on every call and not kept, so a change of the item table shows at once.
  GC_ITEM_DATA* d = gcItemIndex(1, m_tbl);
  return d && d->Head.ItemNo != 0 ? d : nullptr;
}

bool RoFurniture::StoredLaidOut() const {
  GC_ITEM_DATA* rec = Record();
  if (!rec || !fp) return false;
  const GP_MYROOM_ITEMDATA d = GP_MYROOM_ITEMDATA::Read(*rec);
  return d.LayoutFlg() && FurniturePositionValid(*fp, d.x, d.y, d.z, d.v);
}

int RoFurniture::GetXSize() const { return fp ? extentX(*fp, v) : 0; }
int RoFurniture::GetZSize() const { return fp ? extentZ(*fp, v) : 0; }

// Refuses null, a child already linked and a full list, so children past kFurnitureChildren stay
// unlinked and do not follow their parent.
bool RoFurniture::AddChild(RoFurniture* c) {
  if (!c || child_num >= kFurnitureChildren) return false;
  for (int i = 0; i < child_num; ++i)
    if (child[i] == c) return false;
  child[child_num++] = c;
  return true;
}

// A model actor's drawing place and facing are taken from its control position and facing
// every frame, so all are set: the drawing ones alone would snap back to the room's origin,
// facing 0, on the next move.
namespace {
void placeModel(VmModelActor* m, const float* p) {
  std::memcpy(m->pos, p, 4 * sizeof(float));
  std::memcpy(m->VmControlActor::pos, p, 4 * sizeof(float));
  std::memcpy(m->VmActor::pos, p, 4 * sizeof(float));
}
}  // namespace

void RoFurniture::SetPosInt(int px, int py, int pz) {
  float p[4];
  if (CanHang()) {
    const int s = px >= 0 && px < kRoomWallSlots ? px : 0;
    const float(&tbl)[kRoomWallSlots][4] = room() && room()->m_mapno == kRoomMapSmall ? wall_pos2 : wall_pos;
    std::memcpy(p, tbl[s], sizeof p);
  } else {
    // Turns the cell at the piece's corner into the model's centre: cell (10, 12) has its corner
    // at world 0, so a piece 2 cells wide at x 10 is centred at one kRoomCell.
    p[0] = (px - 10) * kRoomCell + GetXSize() * kRoomCell * 0.5f;
    // Up is negative: y 7 gives -0.7.
    p[1] = -py * 0.01f * 10.0f;
    p[2] = (pz - 12) * kRoomCell + GetZSize() * kRoomCell * 0.5f;
    p[3] = 1.0f;
  }
  if (m_model) placeModel(m_model, p);
  if (m_plnt_model[0]) {
    float q[4] = {p[0], p[1] - 0.3f, p[2], p[3]};
    placeModel(m_plnt_model[0], q);
  }
}

// Takes the facing but does not store it: callers set v first, because GetXSize and GetZSize read
// v when SetPosInt centres the turned footprint.
void RoFurniture::SetDirInt(int nv) {
  if (nv < 0 || nv >= 4) return;
  if (CanBePut())
    for (int i = 0; i < child_num; ++i)
      if (child[i]) child[i]->RotChild(this, nv);
  const float d[4] = {0.0f, nv * kRoomHalfPi, 0.0f, 1.0f};
  for (VmModelActor* m : {m_model, m_plnt_model[0]})
    if (m) {
      std::memcpy(m->dir, d, sizeof d);
      std::memcpy(m->VmControlActor::dir, d, sizeof d);
      std::memcpy(m->VmActor::dir, d, sizeof d);
    }
  SetPosInt(x, y, z);
}

void RoFurniture::RotChild(RoFurniture* parent, int dir) {
  if (!parent || !parent->fp || !fp) return;
  // Carries the child around one quarter turn, with its size taken before its own v changes. On a
  // 4 by 2 parent that becomes 2 by 4, a 1 by 1 child at offset (3, 0) goes to (2 - 0 - 1, 3) =
  // (1, 3), still on the parent.
  const int dx = x - parent->x, dz = z - parent->z;
  const int px = extentX(*parent->fp, dir);
  const int cz = GetZSize();
  x = parent->x + (px - dz - cz);
  z = parent->z + dx;
  v = v == 0 ? 3 : v - 1;
  SetDirInt(v);
}

char RoFurniture::Move(int dx, int dz) {
  // Clamps into the grid first; a piece already at the edge returns 0 and changes nothing, y
  // included.
  int nx = x + dx < 0 ? 0 : x + dx;
  int nz = z + dz < 0 ? 0 : z + dz;
  if (nx + GetXSize() >= kRoomGridX) nx = kRoomGridX - GetXSize();
  if (nz + GetZSize() >= kRoomGridZ) nz = kRoomGridZ - GetZSize();
  if (nx == x && nz == z) return 0;
  if (CanBePut())
    for (int i = 0; i < child_num; ++i)
      if (child[i]) child[i]->MoveChild(nx - x, nz - z);
  x = nx;
  z = nz;
  y = 0;
  // Takes y from the pieces under the footprint; the last raised cell met decides. The piece has
  // to be off the grid by then, or its own height could count.
  if (CanPutOn() && room())
    for (int cx = x; cx < x + GetXSize(); ++cx)
      for (int cz = z; cz < z + GetZSize(); ++cz)
        if (int h = room()->GetGridHeight(cx, cz); h > 0) y = h;
  SetPosInt(x, y, z);
  return 1;
}

void RoFurniture::MoveChild(int dx, int dz) {
  x += dx;
  z += dz;
  SetPosInt(x, y, z);
}

void RoFurniture::MoveOnWall(int d) {
  const int s = x >= 0 && x < kRoomWallSlots ? x : 0;
  // Masking d keeps the index within the four directions; s was already forced into the wall
  // slots.
  x = wall_move_tbl[s][d & 3];
  v = wall_dir_tbl[x];
  SetDirInt(v);
}

void RoFurniture::ChangeMode(int mode, int) {
  if (mode < 0 || mode > 2) return;
  RoMyroom* r = room();
  switch (mode) {
    case 0:
    case 1:
      if (m_model) m_model->target_flag = mode == 0 ? 2 : 1;
      if (r) r->m_lock = 0;
      break;
    case 2:
      if (r) {
        // Arranging lifts the piece and its children off the grid, so the cells they leave count
        // as free when a new place is tested.
        if (CanBePut())
          for (int i = 0; i < child_num; ++i)
            if (child[i]) r->Dislocate(child[i]);
        r->Dislocate(this);
        r->m_lock = 1;
      }
      break;
  }
  m_mode = static_cast<s8>(mode);
}

void RoFurniture::SendPos(int mode) {
  RoMyroom* r = room();
  if (!r) return;
  // Works from a copy of the child list, so changes to child or child_num on the way do not alter
  // who is visited.
  RoFurniture* copy[kFurnitureChildren];
  const int n = child_num;
  std::memcpy(copy, child, sizeof copy);
  if (mode == 5) {
    r->Locate(this);
    // Only queues the request; OnMove sends it.
    m_packet_send_req = 1;
    if (CanBePut())
      for (int i = 0; i < n; ++i)
        if (copy[i]) copy[i]->SendPos(5);
  } else if (mode == 6) {
    if (GC_ITEM_DATA* rec = Record(); rec && StoredLaidOut()) {
      const GP_MYROOM_ITEMDATA d = GP_MYROOM_ITEMDATA::Read(*rec);
      x = d.x;
      y = d.y;
      z = d.z;
      v = d.v;
      SetPosInt(x, y, z);
      // Turning may also rotate children that are still linked; their own SendPos(6) below then
      // reads their places from their records.
      SetDirInt(v);
      r->Locate(this);
    }
    if (CanBePut()) {
      child_num = 0;
      for (int i = 0; i < n; ++i)
        if (copy[i]) copy[i]->SendPos(6);
    }
  }
}

void RoFurniture::Close() {
  // Set before going to the children, so the m_close_req test ends the recursion even if two
  // pieces link to each other.
  m_close_req = 1;
  for (int i = 0; i < child_num; ++i)
    if (child[i] && child[i] != this && !child[i]->m_close_req) child[i]->Close();
}

char RoFurniture::HasPlant() {
  if (GC_ITEM_DATA* rec = Record(); rec && GP_MYROOM_ITEMDATA::Read(*rec).Step > 0) return 1;
  for (int i = 0; i < child_num; ++i)
    if (child[i])
      if (GC_ITEM_DATA* rec = child[i]->Record(); rec && GP_MYROOM_ITEMDATA::Read(*rec).Step > 0) return 1;
  return 0;
}

void RoFurniture::DeletePlant() {
  delete m_plnt_model[0];
  m_plnt_model[0] = nullptr;
  if (m_plnt_res[0]) m_plnt_res[0]->Release();
  m_plnt_res[0] = nullptr;
}

void RoFurniture::CheckStep() {
  if (!IsPot()) return;
  GC_ITEM_DATA* rec = Record();
  if (!rec) return;
  const GP_MYROOM_ITEMDATA d = GP_MYROOM_ITEMDATA::Read(*rec);
  if (d.Step == m_plnt_step) return;
  DeletePlant();
  // Remembered before the checks below, so a step that yields no model is not tried again on every
  // call, only when Step changes.
  m_plnt_step = d.Step;
  if (d.Step == 0) return;
  RoMyroom* r = room();
  // The plant menus were opened for this pot at its former step, so they and the open question are
  // closed.
  if (r && r->m_mode == 2 && g_pItemCtrlPlnt && g_pItemCtrlPlnt->SelectedItem &&
      g_pItemCtrlPlnt->SelectedItem == gcItemIndex(SAVE_ITEM_CATEGORY_MYROOM, m_tbl)) {
    RoPlantCloseMenus();
    if (g_pRoWndYesno && g_pRoWndYesno->IsOpen()) g_pRoWndYesno->Close(0);
  }
  if (d.Step >= 12) {
    WarningPrintf("\x96\xb3\x8c\xf8\x82\xc8STEP\x82\xaa\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd Step=%d\n",
                  d.Step);
    return;
  }
  if (!r) return;
  // seed_no counts from 1 while the table counts from 0: 1 gives 0 and 2 gives 1; 0 is also read
  // as 0.
  const int seed = d.seed_no - 1 < 0 ? 0 : d.seed_no - 1;
  const int model = r->GetPlantModelNo(seed, d.Step);
  // The second test keeps kFurnitureModelBase + model from overflowing int.
  if (model == kNoPlantModel || model > 0x7FFFFFFF - kFurnitureModelBase) return;
  m_plnt_res[0] = QeResourceFile::ReferenceLoad(kFurnitureModelBase + model, nullptr);
  if (!m_plnt_model[0]) {
    m_plnt_model[0] = new VmModelActor(m_plnt_res[0]);
    QeElemCore::extend_mem_size = 0;
  }
  PlacePlant();
}

void RoFurniture::PlacePlant() {
  VmModelActor* p = m_plnt_model[0];
  if (!p) return;
  if (room() && room()->IsRent()) p->Hide();
  if (m_model) {
    std::memcpy(p->pos, m_model->pos, sizeof p->pos);
    std::memcpy(p->dir, m_model->dir, sizeof p->dir);
  }
  p->pos[1] -= 0.3f;
}

void RoFurniture::TargettingColorAnm() {
  // Brightness pulses with neck. At neck 1 it falls from 255 by 8 to 39; the next step, 31, is
  // below 32, so it restarts at 64 and climbs to 255 again.
  m_color = static_cast<s16>(m_color + m_colv * qedb.neck);
  if (m_color < 32) {
    m_color = 64;
    m_colv = 8;
  } else if (m_color > 255) {
    m_color = 255;
    m_colv = -8;
  }
  const u32 c = static_cast<u32>(m_color);
  // The same value in the three low bytes gives grey: 128 makes 0x40808080.
  const u32 colour = 0x40000000u | c << 16 | c << 8 | c;
  SetColor(colour);
  for (int i = 0; i < child_num; ++i)
    if (child[i]) child[i]->SetColor(colour);
}

void RoFurniture::ResetColor() {
  // Resets only the pulse; the models keep their last colour until SetColor is called.
  m_color = 128;
  m_colv = -8;
  for (int i = 0; i < child_num; ++i)
    if (child[i] && child[i] != this) child[i]->ResetColor();
}

void RoFurniture::SetColor(unsigned int c) {
  if (m_model) m_model->SetColor(c);
  if (m_plnt_model[0]) m_plnt_model[0]->SetColor(c);
}

// Runs the piece once. The result is 0 when its record is empty, or when m_placed is set and the
// record holds no valid layout; a new piece that is still being placed gives 1.
char RoFurniture::OnMove() {
  CheckStep();
  // The flag is cleared only when the request is accepted, so a refused one is tried again on the
  // next call. The close request below works the same way.
  if (m_packet_send_req &&
      gcMyroomLayoutSet(m_tbl, m_item, static_cast<s8>(x), static_cast<s8>(y), static_cast<s8>(z), static_cast<s8>(v)))
    m_packet_send_req = 0;
  if (m_close_req && gcMyroomBankSet(m_tbl, m_item)) m_close_req = 0;
  RoMyroom* r = room();
  if (r && m_model && r->m_Target == m_model) TargettingColorAnm();
  if (m_mode == 2 && r) {
    // An active menu window takes the keys first, so the piece stays still while one is open.
    if (!g_DuMenuMng.HaveActiveWindow()) {
      auto key = [](KEYTYPE k, TRGTYPE t) { return RoRoomKeyReader().get(0, k, t, 0) != 0; };
      if (key(KEY_ARRANGE_OK, JUST)) {
        if (r->IsAvailable(this)) {
          SendPos(5);
          ChangeMode(1, 5);
          r->SetFurnitureColor(kFurnitureNormal);
          r->PlaySE(2);
        } else {
          QeSePlayBeep();
        }
      } else if (key(KEY_ARRANGE_CANCEL, JUST)) {
        GC_ITEM_DATA* rec = Record();
        if (rec && GP_MYROOM_ITEMDATA::Read(*rec).LayoutFlg() && StoredLaidOut()) {
          SendPos(6);
          ChangeMode(1, 6);
          r->SetFurnitureColor(kFurnitureNormal);
        } else {
          // There is no stored place to go back to, so m_placed is set, which makes the return at
          // the end give 0.
          m_placed = 1;
        }
        QeSePlayCancel();
      } else {
        // The arrange keys follow the view: reversed unless the camera looks toward -z.
        const QeCameraManager* cam = qedb.camera_man;
        const bool flip = !(cam && cam->eye.z < cam->at.z);
        static constexpr KEYTYPE kKeys[4] = {KEY_ARRANGE_LEFT, KEY_ARRANGE_RIGHT, KEY_ARRANGE_UP, KEY_ARRANGE_DOWN};
        static constexpr int kDir[4] = {3, 1, 0, 2};
        static constexpr int kStep[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        bool moved = false;
        for (int k = 0; k < 4; ++k) {
          if (!key(kKeys[k], REPT)) continue;
          // XOR with 2 reverses a direction: left is 3 (-x) and becomes 1 (+x), up is 0 (+z) and
          // becomes 2 (-z).
          const int d = flip ? kDir[k] ^ 2 : kDir[k];
          if (CanHang()) {
            MoveOnWall(d);
            moved = true;
          } else {
            moved = Move(kStep[d][0], kStep[d][1]) != 0;
          }
        }
        if (moved) {
          r->PlaySE(0);
        } else if (key(KEY_ARRANGE_SPINL, JUST) && !CanHang()) {
          // Half sizes from before the turn keep the centre in place. A 4 by 2 piece at (7, 11)
          // becomes 2 by 4 and is moved by (1, -1) to (8, 10), so its centre stays at (9, 12).
          const int hx = GetXSize() / 2, hz = GetZSize() / 2;
          v = v == 0 ? 3 : v - 1;
          SetDirInt(v);
          Move(hx - GetXSize() / 2, hz - GetZSize() / 2);
          r->PlaySE(1);
        }
      }
    }
    r->DispAvailableGrid(this);
  }
  GC_ITEM_DATA* rec = Record();
  if (!rec) return 0;
  if (GP_MYROOM_ITEMDATA::Read(*rec).LayoutFlg() && StoredLaidOut()) {
    m_placed = 1;
    return 1;
  }
  return m_placed ? 0 : 1;
}

/*
 * Draws a frame's background by walking the registered maps and turning visible chips, parts and
 * doors into records on the DMA chain. A map is drawn in one pass per environment: the area's
 * lights and fog go into globals, the cells or the clip group are walked, doors follow, and the
 * parts set aside in the shadow cache come last. A placed model goes to recordGroups, which culls
 * and records its triangle groups, or to scisModel, which serves the scissor renderer near the
 * camera. Both read the light, fog and matrix globals, so these must be set before a model is
 * drawn.
 */
#include "main/render/lu_bg.h"

#include <cstring>

#include "console/dma/dma.h"
#include "console/gs/packets.h"
#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/resource.h"
#include "main/core/util.h"
#include "main/render/chain.h"
#include "main/render/colour.h"
#include "main/render/db.h"
#include "main/render/debug_prims.h"
#include "main/render/gs_packet.h"
#include "main/render/light.h"
#include "main/render/lu_scis.h"
#include "main/render/texture.h"
#include "main/render/view_clip.h"
#include "main/render/vmem.h"
#include "main/render/world.h"
#include "main/zone/zone.h"
#include "main/zone/zone.h"

MATRIX LU_local_screen;
MATRIX LU_local_world;
u64 LU_FogCol = 0;

MATRIX ShipPathMat;
float ship_t = 0.0f;
float ship_v = 1.0f / 54000.0f;
char reverse_flag = 0;
int ship_path_number = 0;
QeResource* BGKeyFrameRes = nullptr;
int tex_send_finished = 0;
LU_BgStats lu_bg_stats;

extern QeTexInfoRes* bg_spec_tex;
bool LU_CameraEye(float out[4]);

namespace {

LU_BgHooks g_hooks;

// Names the first hook that is still empty. The drawing code calls game_time, path_camera and
// key_frame_value without testing them, so they have to be installed before a ship or a morph
// curve needs them.
const char* bgHooksGap() {
  return QeFirstEmptySlot({{"key_frame_value", g_hooks.key_frame_value != nullptr},
                           {"game_time", g_hooks.game_time != nullptr},
                           {"path_camera", g_hooks.path_camera != nullptr},
                           {"make_path", g_hooks.make_path != nullptr},
                           {"delete_path", g_hooks.delete_path != nullptr}});
}
[[maybe_unused]] const bool g_bgHooksListed = QeRegisterHookTable("LU_BgHooks", bgHooksGap);

constexpr u64 kFix80 = u64{0x80} << 32;
constexpr u64 kAlphaOpaque = 0x64 | kFix80;  // source colour
constexpr u64 kAlphaBlend = 0x44 | kFix80;   // (source - destination) x source alpha + destination
// recordGroups and scisModel choose among these three: the first for opaque groups of meshes that
// ask for the alpha test, the second for other opaque groups, the third for transparent ones.
// Shadow meshes also take the third.
constexpr u64 kTestAlpha = 0x5060B;
constexpr u64 kTestNoAlpha = 0x5060A;
constexpr u64 kTestTransparent = 0x51001;

// Kind tables (kinds 0-7).
constexpr bool kCulled[8] = {false, false, true, false, false, true, true, true};
// Kinds marked here get a second pass from DrawBGModelWithSpec when they occur in the opaque list
// of a plainly drawn mesh.
constexpr bool kSpecular[8] = {false, false, false, true, true, true, false, true};
// Splits the kinds between the two door passes: a pass records a kind only if its entry here
// equals the pass's ev, so one pass with ev 0 and one with ev 1 cover the eight kinds without
// overlap.
constexpr bool kDoorEv1[8] = {false, true, false, false, true, false, true, true};

// Four-character ids are packed with the first character in the lowest byte, the order a
// little-endian load of the text gives.
constexpr u32 kIdEv10 = 'e' | 'v' << 8 | '1' << 16 | u32{'0'} << 24;
constexpr u32 kIdKfrm = 'k' | 'f' << 8 | 'r' << 16 | u32{'m'} << 24;
constexpr u32 kIdMode = 'm' | 'o' << 8 | 'd' << 16 | u32{'e'} << 24;

bool isMorph(const LU_Vum* m) { return (m->flag() & 0x80) != 0; }
// The first character of a mesh's own id steers its drawing: '#' sends a part to the shadow cache,
// '_' turns on the alpha test for its opaque groups.
bool isShadowName(const LU_Vum* m) { return m->selfID()[0] == '#'; }
int doesAlphaTest(const LU_Vum* m) { return m->selfID()[0] == '_' ? 1 : 0; }

MATRIX fromRows(const float m[4][4]) {
  MATRIX r;
  std::memcpy(r.mat, m, sizeof r.mat);
  return r;
}

// The view depth of a placement's origin: z of the camera applied to row 3 of W.
float originDepth(const MATRIX& W) {
  // Vectors are rows here, so only the third column of the camera matrix is needed, and its row 3
  // adds the translation.
  const MATRIX& c = qedb.camera;
  return W.mat[3][0] * c.mat[0][2] + W.mat[3][1] * c.mat[1][2] + W.mat[3][2] * c.mat[2][2] + c.mat[3][2];
}

void groupBox(const LU_Vum* m, int dir, u32 g, VECTOR& mn, VECTOR& mx) {
  if (dir == LU_Vum::kOpaque)
    m->GetBoundBox(static_cast<int>(g), mn.data(), mx.data());
  else
    m->GetBoundBoxTp(static_cast<int>(g), mn.data(), mx.data());
}

u32 groupKind(const LU_Vum* m, int dir, u32 g) {
  // The kind is the word at byte 48 of a group's block; the stream handed to the records starts at
  // byte 64. A group without a block reads as kind 0.
  const u8* b = m->GroupBlock(dir, g);
  return b ? le::load32(b + 48) : 0;
}

template <class Record>
Record* reserve() {
  // The record lives in the chain's own buffer. On null the callers leave that record out and go
  // on, and the count shows that something was dropped.
  auto* r = static_cast<Record*>(chain_top.GetDmaBuff(sizeof(Record)));
  if (!r) ++lu_bg_stats.refused_records;
  return r;
}

// Continues a run of groups of one kind. The record carries a stream and no matrices, registers or
// program choice of its own, so it must follow a full record of the same mesh and kind.
void appendCont(u8* stream) {
  if (auto* c = reserve<LU_Vu1ContTag>()) {
    c->SetModelData(0, stream);
    chain_top.AddTag(c);
  }
}

void appendClamp(u64 clamp) {
  if (auto* c = reserve<LU_Vu1SetClampReg>()) {
    c->SetRegData(clamp);
    chain_top.AddTag(c);
  }
}

// ---- The group recorder the variants share -----------------------------------------------

enum class Variant { Plain, PointLight, Morph, Shadow };

struct DrawSpec {
  Variant v = Variant::Plain;
  bool door = false;  // only the kinds of the door pass ev are recorded
  int alt = 0;
  int ev = 0;
  int lights = 0;  // usable point lights (point-lit variants)
  LU_PointLight* light[4] = {};
  VECTOR para;     // morph weights
};

// The kind must be 0-7, since it indexes the cull table. A plain mesh of kind 2 gets program 1, or
// 8 when alt is set, while kind 0 gets program 0 either way. Shadows ignore the kind, and so do
// meshes with three or more point lights.
int programFor(const DrawSpec& s, u32 kind) {
  const bool culled = kCulled[kind];
  switch (s.v) {
    case Variant::Shadow: return 10;
    case Variant::Morph: return culled ? (s.alt ? 15 : 14) : 11;
    case Variant::PointLight:
      if (s.lights >= 3) return 9;
      return culled ? (s.alt ? 13 : 12) : 3;
    case Variant::Plain: return culled ? (s.alt ? 8 : 1) : 0;
  }
  return 0;
}

void appendFull(const DrawSpec& s, int program, u8* stream, const MATRIX& W, u64 test, u64 alpha) {
  // Morph meshes need the larger record, which has room for the weights in s.para; the other
  // variants share the second form.
  if (s.v == Variant::Morph) {
    if (auto* r = reserve<LU_BmdTag>()) {
      std::memset(static_cast<void*>(r), 0, sizeof *r);
      r->SetModelData(program, stream);
      r->SetRegData(test, alpha, LU_FogCol);
      r->SetMatrix(LU_local_screen, W, LU_light_color, LU_local_light);
      r->SetVector(LU_fog_value, LU_offset, s.para);
      chain_top.AddTag(r);
    }
    return;
  }
  if (auto* r = reserve<LU_AllocInfo>()) {
    r->SetModelData(program, stream);
    r->SetRegData(test, alpha, LU_FogCol);
    r->SetMatrix(LU_local_screen, W, LU_light_color, LU_local_light);
    r->SetVector(LU_fog_value, LU_offset);
    chain_top.AddTag(r);
  }
}

// Records the groups of one mesh; true when a drawn triangle group has a specular kind.
bool recordGroups(LU_Vum* model, const MATRIX& C, const MATRIX& W, const DrawSpec& s) {
  // Textures are attached again before recording, except for morph meshes.
  if (s.v != Variant::Morph) model->ReAttachTexture();
  if (s.v == Variant::Shadow) {
    // LU_offset is a global that the full records copy from here, so each mesh sets it before its
    // first group: z is -20 for opaque groups and 0 for transparent ones, and shadows use -1 on
    // three axes throughout.
    LU_offset.x = LU_offset.y = LU_offset.z = -1.0f;
  } else {
    LU_offset.z = -20.0f;
  }
  bool specular = false;
  const bool alpha_test = doesAlphaTest(model) != 0;
  for (int dir : {LU_Vum::kOpaque, LU_Vum::kTransparent}) {
    if (dir == LU_Vum::kTransparent && s.v != Variant::Shadow) LU_offset.z = 0.0f;
    // No kind equals -1, so the first recorded group of either list opens with a full record. The
    // signed 64-bit type keeps -1 distinct from every 32-bit kind.
    s64 last = -1;
    const u64 test = dir == LU_Vum::kTransparent || s.v == Variant::Shadow ? kTestTransparent
                     : alpha_test                                       ? kTestAlpha
                                                                        : kTestNoAlpha;
    const u64 alpha = dir == LU_Vum::kTransparent || s.v == Variant::Shadow ? kAlphaBlend : kAlphaOpaque;
    for (u32 g = 0, n = model->GroupNum(dir); g < n; ++g) {
      VECTOR mn, mx;
      groupBox(model, dir, g, mn, mx);
      // A culled group leaves `last` alone: if kinds 2, 2, 2 have a hidden middle group, the third
      // still continues the first one's record.
      if (!VisibleCheck(C, mn, mx)) continue;
      const u32 k = groupKind(model, dir, g);
      if (k > 7) {  // no program row: not drawn, and the run it would break goes on
        ++lu_bg_stats.bad_kinds;
        continue;
      }
      u8* stream = model->GroupBlock(dir, g) + 64;
      if (s.door && kDoorEv1[k] != (s.ev != 0)) {
        last = k;  // not this pass's kind: nothing recorded, the next group opens a full record
        continue;
      }
      // A change of kind may change the program, so it needs a full record. Kinds 0, 0, 3 give one
      // full record, one continuation, then another full record.
      if (static_cast<s64>(k) != last) {
        if (dir == LU_Vum::kOpaque) LU_local_light = LU_normal_light * W;
        // The light packet has to stand in the chain ahead of the record whose program uses it.
        if (s.v == Variant::PointLight) AddLightPosTag(W, s.light, s.lights);
        appendFull(s, programFor(s, k), stream, W, test, alpha);
      } else {
        appendCont(stream);
      }
      last = k;
      // Only opaque groups count, because DrawBGModelWithSpec walks just that list.
      if (dir == LU_Vum::kOpaque && kSpecular[k]) specular = true;
    }
  }
  // Offers the chain for sending after each mesh; with mode 0 it goes out only if the hardware is
  // already idle, otherwise the records keep collecting.
  LU_BgDmaSend(0);
  return specular;
}

// The usable point lights of a placement (at most four).
int usableLights(const LU_MapLocation* m, const u8* light_no, LU_PointLight** out, u32* ids) {
  int n = 0;
  // The list has 8 bytes per light, the id first and then the address. light_no holds four indices
  // into it, with 0xFF for an unused place.
  const u8* list = ee::ptr<u8>(m->light_list());
  for (int i = 0; i < 4 && n < 4; ++i) {
    const u8 no = light_no[i];
    if (no == 0xFF || !list || no >= m->light_num()) continue;  // a number past the list names no light
    auto* e = ee::ptr<LU_PointLight>(le::load32(list + 8 * no + 4));
    // Lights with no clipped power or with flag bit 0 set are passed over, and the rest are packed
    // to the front of `out`. Numbers {5, 0xFF, 2, 0xFF} with both lights usable give n = 2. When
    // ids is given it is filled in the same order.
    if (!e || e->cliped_power == 0.0f || (e->flag & 1)) continue;
    if (ids) ids[n] = le::load32(list + 8 * no);
    out[n++] = e;
  }
  return n;
}

// The four light numbers sit at different offsets in the two record types, so the overload must
// match the placement's type.
const u8* lightNo(const ChipData* c) { return c->b_ + 20; }
const u8* lightNo(const PartsData* p) { return p->b_ + 24; }

MATRIX chipMatrix(const ChipData* c) {
  MATRIX w;
  c->GetMatrix(w.mat);
  return w;
}

// ---- Ship -----------------------------------------------------------------------------

bool g_ship_stepped = false;  // the ship step of this frame has run
MATRIX g_ship_m;
float g_ship_eye[4] = {0, 0, 0, 1};

void shipInit(int start, int end, int path, char reverse) {
  ship_path_number = path;
  // Start and end are on the clock of the game_time hook, and the span is 60 steps for each unit
  // of it. From 100 to 1000 the span is 54000; at 550 the phase is 60 * 450 / 54000 = 0.5.
  const int span = (end - start) * 60;
  const int now = static_cast<int>(g_hooks.game_time());
  // A voyage without length would divide by zero: it stands at its start.
  ship_v = span != 0 ? 1.0f / static_cast<float>(span) : 0.0f;
  ship_t = span != 0 ? 60.0f * static_cast<float>(now - start) / static_cast<float>(span) : 0.0f;
  reverse_flag = reverse;
}

// The ship step of a pass; the passes of a frame share one step (one phase advance).
void shipStep(LU_MapLocation* m, const MATRIX& camera, const MATRIX& clip, float& gxf, float& gzf) {
  // Without path data the ship is drawn like a fixed map: the camera and the caller's grid
  // position stay as they were.
  if (!m->path_data()) return;
  if (!g_ship_stepped) {
    g_ship_stepped = true;
    // Before the start time the phase is negative. The ship is held at the path's beginning while
    // the phase itself goes on counting up to 0.
    const float t = ship_t < 0.0f ? 0.0f : ship_t;
    g_ship_m.Unit();
    g_ship_eye[0] = g_ship_eye[1] = g_ship_eye[2] = 0.0f;
    g_ship_eye[3] = 1.0f;
    g_hooks.path_camera(m->path_data(), t, reverse_flag, g_ship_m.mat, g_ship_eye);
    ship_t += ship_v * static_cast<float>(qedb.neck);
    // Written as a negated test so that a NaN phase also returns to 0, besides one that has run
    // past the end.
    if (!(ship_t <= 1.0f)) ship_t = 0.0f;
  }
  ShipPathMat = g_ship_m;
  // The products start from the camera and clip saved by drawMap, not from qedb, which this
  // function overwrites. Otherwise the ship's matrix would be applied once more in each further
  // environment pass.
  LU_local_screen = (qedb.screen * camera) * g_ship_m;
  qedb.camera = camera * g_ship_m;
  qedb.clip = clip * g_ship_m;
  gxf = g_ship_eye[0] / static_cast<float>(m->xgrid());
  gzf = g_ship_eye[2] / static_cast<float>(m->zgrid());
}

int cellOf(float f) {
  // The cast rounds toward zero, which would put -0.4 in cell 0 together with 0.4. Moving negative
  // values down by one gives -1 instead.
  int g = static_cast<int>(f);
  if (f < 0.0f) g -= 1;
  return g;
}

// ---- Key frames -----------------------------------------------------------------------

QeResourceFile* asFile(QeResource* r) { return static_cast<QeResourceFile*>(r); }

bool inside(QeResource* r, QeResourceFile* f) {
  // Looks through all ancestors, not just the direct parent. A null resource has none and gives
  // false.
  for (QeResourceFile* p = r ? r->GetParent() : nullptr; p; p = p->GetParent())
    if (p == f) return true;
  return false;
}

void findKeyFrameDir() {
  // Cleared first and looked up again each frame, so the pointer does not outlive a change of
  // zone; SelectKeyFrame treats null as no curves.
  BGKeyFrameRes = nullptr;
  QeResourceFile* zf = VmZoneResFile();
  if (!zf) return;
  QeResource* d = zf->FindResourceUnder(QeResource::Rmp, kIdMode);
  // Skips the mode directories that belong to the zone's indoor file, so the curves come from the
  // first one outside it.
  if (QeResourceFile* indoor = (zone ? zone->indoor_file : nullptr))
    while (d && inside(d, indoor)) d = zf->FindResourceNextUnder(d, QeResource::Rmp, kIdMode);
  if (!d) return;
  BGKeyFrameRes = asFile(d)->FindResourceUnder(QeResource::Rmp, kIdKfrm);
}

void fogOfArea(VmArea* area) {
  CalcFogValue(LU_fog_value, area->GetBgFogNear(), area->GetBgFogFar());
  const float* c = area->GetBgFogCol();
  // Components are expected in 0-1: 0.5 becomes 127. There is no clamp, so a larger value would
  // run into the next colour's byte.
  auto ch = [](float v) { return static_cast<u64>(static_cast<u32>(v * 255.0f)); };
  LU_FogCol = ch(c[0]) | ch(c[1]) << 8 | ch(c[2]) << 16;
}

u32 locationOf(const LU_MapLocation* m, int env) {
  // Index -1 stands for the main location, others index a table of 4-byte location values.
  // drawMap's pass e therefore asks for e - 1.
  if (env < 0) return m->main_location();
  return le::load32(ee::ptr<u8>(m->env_location()) + 4 * static_cast<u32>(env));
}

void drawMap(int i) {
  LU_MapLocation* m = MapManager.map[i];
  if (!m) return;
  // Kept by value because a ship map replaces both in qedb during its passes.
  const MATRIX camera = qedb.camera, clip = qedb.clip;
  LU_local_screen = qedb.screen * qedb.camera;
  float eye[4] = {0, 0, 0, 1};
  LU_CameraEye(eye);
  for (int e = 0; e <= m->env_num(); ++e) {
    // The cache belongs to one environment pass: the walks below fill it, and the shadow and
    // transparent draws at the pass's end read it.
    ClearShadowCache();
    // Pass 0 is the main location with area id 0; pass e above that takes its id from environment
    // e - 1. A missing or hidden area skips the whole pass, doors included.
    const u32 id = e == 0 ? 0 : m->EnvAreaId(e - 1);
    VmArea* area = VmArea::Find(id);
    if (!area || area->is_hide) continue;
    LU_SetBgEnv(area);
    fogOfArea(area);
    LU_local_color = LU_light_color;
    m->setLocation(locationOf(m, e - 1));
    float gxf = eye[0] / static_cast<float>(m->xgrid());
    float gzf = eye[2] / static_cast<float>(m->zgrid());
    if (m->ship_flag() == 1) shipStep(m, camera, clip, gxf, gzf);
    // On the current map with a valid clip id, a ready-made list of placements replaces the search
    // through the cells around the eye.
    if (m->version() > 0 && m == MapManager.GetCurrentMldPtr() && MapManager.GetClipID() != -1) {
      m->DrawCurrentArea(e - 1);
    } else {
      const int gx = cellOf(gxf), gz = cellOf(gzf);
      // The radius is in whole cells, rounded down: a clip range of 1000 with a grid of 300 gives
      // 3, so a square of 7 by 7 cells is tried.
      const int r = static_cast<int>(area->GetClipRange() / static_cast<float>(m->xgrid()));
      for (int z = gz - r; z <= gz + r; ++z) {
        for (int x = gx - r; x <= gx + r; ++x) {
          if (!m->AreaCheck(x, z)) continue;
          const LU_LocationData* cell = m->GetLocationData(x, z);
          if (!cell || (cell->chip_num() == 0 && cell->parts_num() == 0)) continue;
          if (!m->VisibleCheck_Block(x, z)) continue;
          m->DrawChips(x, z);
          m->DrawParts(x, z);
          // Only the 5 by 5 cells around the eye's cell get the extra scissored draw, which is
          // meant for geometry close to the camera.
          if ((x - gx <= 2 && gx - x <= 2) && (z - gz <= 2 && gz - z <= 2)) m->ScisDraw(x, z, gx, gz);
        }
      }
    }
    // Doors of all registered maps are offered in this pass; DrawDoorParts decides from the map
    // index, pass and area id which ones belong to it.
    for (int j = 0; j < MapManager.map_num && j < LU_MapManager::kMaxRegistered; ++j)
      if (MapManager.map[j]) MapManager.map[j]->DrawDoorParts(i, e, id);
    // A door draw can switch the location of the map it is called on, which may be this one, so
    // the pass's own location is put back before the cached parts are drawn.
    m->setLocation(locationOf(m, e - 1));
    m->DrawShadowModel();
    m->DrawTransparentModel();
  }
}

// A part's placement, model and depth; false when there is no model.
struct Placed {
  MATRIX W, C;
  float depth = 0;
  LU_Vum* model = nullptr;
};
// W takes the model to the world and C to clip space. The depth of the part's origin, with its two
// LOD distances and its clip distance, selects the model; with none selected the caller skips the
// part.
bool placePart(const LU_MapLocation* m, PartsData* p, Placed& out) {
  out.W = fromRows(p->GetMatrixPtr());
  out.C = qedb.clip * out.W;
  out.depth = originDepth(out.W);
  const float lod[2] = {p->lod(0), p->lod(1)};
  out.model = m->GetModelFromNo(p->no(), lod, out.depth, p->clip_dist());
  return out.model != nullptr;
}

// Draws a placed part by its kind: morph or not, with point lights on maps from version 2 when
// its flag asks; `scissor_plain` also hands a plain part to the scissor renderer (the clip-group
// walk does, the cell walk does not).
void drawPlaced(LU_MapLocation* m, PartsData* p, const Placed& pl, bool scissor_plain) {
  const int alt = p->flag() & 1;
  const bool lit = m->version() >= 2 && (p->flag() & 0x40);
  if (isMorph(pl.model)) {
    float para[4] = {1, 0, 0, 0};
    // Besides giving the weights this advances the part's morph clock, so a part that is not drawn
    // does not move on.
    p->CalcMimePara(para);
    const VECTOR v(para[0], para[1], para[2], para[3]);
    if (lit)
      m->DrawBGModelMIMEWithPointLight(pl.model, pl.C, pl.W, alt, v, pl.depth, lightNo(p));
    else
      m->DrawBGModelMIME(pl.model, pl.C, pl.W, alt, v, pl.depth);
  } else if (lit) {
    m->DrawBGModelWithPointLight(pl.model, pl.C, pl.W, alt, lightNo(p), pl.depth);
  } else {
    m->DrawBGModel(pl.model, pl.C, pl.W, alt);
    if (scissor_plain) m->ScisDrawModel(pl.model, pl.C, pl.W, pl.depth, alt);
  }
}

}  // namespace

void LU_SetBgHooks(const LU_BgHooks& hooks) { g_hooks = hooks; }
const LU_BgHooks& LU_GetBgHooks() { return g_hooks; }

void ShipInit(int start, int end, int path) { shipInit(start, end, path, 0); }
void ShipInitReverse(int start, int end, int path) { shipInit(start, end, path, 1); }

float (*LU_GetShipPathMatrix())[4] { return ShipPathMat.mat; }

void LU_DrawSkyDome(float r, int div_h, int div_v, float (*col)[4], float* div_pos) {
  MATRIX m = qedb.screen * qedb.camera_rot;
  LU_DrawCelestialSphere(m.mat, r, div_h, div_v, col, div_pos);
}

// ---- The frame ----------------------------------------------------------------------------

void LU_BgDrawFrame() {
  lu_bg_stats = {};
  // Has to be 0 before the first send, because mode 2 at the frame's end acts only if nothing was
  // sent since this reset.
  tex_send_finished = 0;
  ShipPathMat.Unit();
  g_ship_stepped = false;
  LU_EnableScisCache();
  findKeyFrameDir();
  chain_top.SwapDB();
  // The vector-unit programs are loaded at the head of the chain, ahead of the records that start
  // them by number.
  if (auto* t = reserve<LU_LoadMCDTag>()) {
    if (t->SetMicroCode(0)) chain_top.AddTag(t);
  }
  chain_top.RegSetStart();
  chain_top.SetReg(0, lu_reg::CLAMP_2);
  chain_top.SetReg(1, lu_reg::COLCLAMP);
  chain_top.SetReg(0x8000 | u64{0x80} << 32, lu_reg::TEXA);
  chain_top.SetReg(0x60, lu_reg::TEX1_2);
  chain_top.SetReg(0x60, lu_reg::TEX1_1);
  chain_top.SetReg(kTestAlpha, lu_reg::TEST_2);
  chain_top.SetReg(kAlphaOpaque, lu_reg::ALPHA_2);
  chain_top.RegSetEnd();
  if (auto* c = reserve<LU_Vu1CommonTag>()) {
    const VmArea* z = VmArea::GetHead();
    // Without a zone the clip range falls back to 4095.
    const float r = z ? z->GetClipRange() : 4095.0f;
    c->SetRegData(VECTOR(0, 0, 0, 0.1f), VECTOR(4095.0f, 4095.0f, 0, r));
    chain_top.AddTag(c);
  }
  const MATRIX camera = qedb.camera, clip = qedb.clip;
  for (int i = 0; i < MapManager.map_num && i < LU_MapManager::kMaxRegistered; ++i) {
    drawMap(i);
    // Returns the map to its main location, since the passes leave it at the last environment
    // drawn.
    if (LU_MapLocation* m = MapManager.map[i]) m->setLocation(m->main_location());
    qedb.camera = camera;
    qedb.clip = clip;
  }
  LU_BgDmaSend(2);
  LU_DisableScisCache();
}

void LU_BgDmaSendChain(int mode, int line) {
  // A chain that is nearly unusable for more records must go out now, so the polite modes are
  // overridden by the waiting one.
  if (chain_top.IsDangerous()) mode = 1;
  switch (mode) {
    case 0:
      // Mode 0 only polls: a nonzero result means a path is still busy, and the records stay in
      // the chain for a later call.
      if (sceGsSyncPath(1, 0) != 0) return;
      break;
    case 2:
      if (tex_send_finished) return;
      [[fallthrough]];
    case 1:
      // Mode 1 waits for the paths to finish. A negative result is a timeout; the status is then
      // logged and the DMA reset so that the send below can go ahead.
      if (sceGsSyncPath(0, 0) < 0) {
        const int status = sceGsSyncPath(1, 0);
        WarningPrintf("DmaTimeOut[%x:%s:%d]\n", status, "lu_bg", line);
        DebugResetDMA();
      }
      break;
    default: return;
  }
  chain_top.SendDB(dmaVif1);
  // After the send, recording moves to the other buffer, so new records do not overwrite the one
  // being transferred.
  chain_top.SwapDB();
  tex_send_finished = 1;
}

// ---- Cells ----------------------------------------------------------------------------------

int LU_MapLocation::VisibleCheck_Block(int x, int z) {
  VECTOR mn, mx;
  // Maps before version 4 are tested with a made-up box: the cell's square, 100 units up and down
  // from the eye's height. With a grid of 300, cell (2, -1) spans x 600 to 900 and z -300 to 0.
  if (version() < 4) {
    float eye[4] = {0, 0, 0, 1};
    LU_CameraEye(eye);
    mn = VECTOR(static_cast<float>(x * xgrid()), eye[1] - 100.0f, static_cast<float>(z * zgrid()), 1.0f);
    mx = VECTOR(static_cast<float>((x + 1) * xgrid()), eye[1] + 100.0f, static_cast<float>((z + 1) * zgrid()), 1.0f);
  } else {
    const float* b = GetGridBBX(x, z);
    // Without a box the cell counts as not visible. Minimum and maximum are four floats apart in
    // the table, with the fourth of each left unread.
    if (!b) return 0;
    mn = VECTOR(b[0], b[1], b[2], 1.0f);
    mx = VECTOR(b[4], b[5], b[6], 1.0f);
  }
  return VisibleCheck(qedb.clip, mn, mx) ? 1 : 0;
}

int LU_MapLocation::VisibleCheck_Block2(float x, float z) {
  // Takes a world position and tests the cell it falls in; callers pass the translation row of a
  // placement.
  return VisibleCheck_Block(cellOf(x / static_cast<float>(xgrid())), cellOf(z / static_cast<float>(zgrid())));
}

void LU_MapLocation::DrawChips(int x, int z) {
  const int n = GetChipNum(x, z);
  for (int c = 0; c < n; ++c) {
    ChipData* chip = GetChipData(c, x, z);
    // Flag bit 0x80 hides a placement; the part and door walks use the same bit or skip it through
    // the cache draws.
    if (!chip || (chip->flag() & 0x80)) continue;
    const MATRIX W = chipMatrix(chip);
    LU_local_world = W;
    const MATRIX C = qedb.clip * W;
    const float depth = originDepth(W);
    const float lod[2] = {chip->lod(0), chip->lod(1)};
    LU_Vum* model = GetModelFromNo(chip->no(), lod, depth, chip->clip_dist());
    if (!model || isMorph(model)) continue;
    // Point lights need both a map of version 2 or later and flag bit 0x40. Bit 0 is the alt
    // choice that selects the other culled program.
    if (version() >= 2 && (chip->flag() & 0x40))
      DrawBGModelWithPointLight(model, C, W, chip->flag() & 1, lightNo(chip), depth);
    else
      DrawBGModel(model, C, W, chip->flag() & 1);
  }
}

void LU_MapLocation::DrawParts(int x, int z) {
  const int n = GetPartsNum(x, z);
  PartsData* first = GetPartsData(x, z);
  for (int k = 0; k < n && first; ++k) {
    PartsData* p = first + k;
    if (p->flag() & 0x80) continue;
    // Parts with bit 0x20 are put aside and drawn by DrawTransparentModel after the pass's other
    // models. Shadow meshes go into the same cache for DrawShadowModel; the flag tells the two
    // apart later.
    if (p->flag() & 0x20) {
      AddShadowCache(p);
      continue;
    }
    Placed pl;
    if (!placePart(this, p, pl)) continue;
    if (isShadowName(pl.model)) {
      AddShadowCache(p);
      continue;
    }
    drawPlaced(this, p, pl, false);
  }
}

void LU_MapLocation::DrawCurrentArea(int env) {
  const u8* g = ClipGroup(MapManager.GetClipID());
  if (!g) return;
  // A clip group is a count followed by that many 4-byte entries. The top bit marks a part and the
  // low 31 bits are its address, so 0x80123450 is a part at 0x00123450; with the bit clear the
  // entry is a chip's address.
  const u32 n = le::load32(g);
  for (u32 i = 0; i < n; ++i) {
    const u32 entry = le::load32(g + 4 + 4 * i);
    if (entry & 0x80000000u) {
      PartsData* p = ee::ptr<PartsData>(entry & 0x7FFFFFFFu);
      // The group mixes placements of several environments, so only those of this pass are taken;
      // -1 is the main location here.
      if (!p || p->env_no() != env || (p->flag() & 0x80)) continue;
      if (p->flag() & 0x20) {
        AddShadowCache(p);
        continue;
      }
      if (!VisibleCheck_Block2(p->mat(3, 0), p->mat(3, 2))) continue;
      Placed pl;
      if (!placePart(this, p, pl)) continue;
      if (isShadowName(pl.model)) {
        AddShadowCache(p);
        continue;
      }
      drawPlaced(this, p, pl, true);
    } else {
      ChipData* chip = ee::ptr<ChipData>(entry);
      if (!chip || chip->env_no() != env || (chip->flag() & 0x80)) continue;
      const MATRIX W = chipMatrix(chip);
      LU_local_world = W;
      if (!VisibleCheck_Block2(W.mat[3][0], W.mat[3][2])) continue;
      const MATRIX C = qedb.clip * W;
      const float depth = originDepth(W);
      const float lod[2] = {chip->lod(0), chip->lod(1)};
      LU_Vum* model = GetModelFromNo(chip->no(), lod, depth, chip->clip_dist());
      if (!model) continue;
      // The plain walk reads a morph mesh with the wrong stride: skipped, as the grid walk does.
      if (isMorph(model)) {
        ++lu_bg_stats.morph_skipped;
        continue;
      }
      const int alt = chip->flag() & 1;
      if (version() >= 2 && (chip->flag() & 0x40)) {
        DrawBGModelWithPointLight(model, C, W, alt, lightNo(chip), depth);
      } else {
        DrawBGModel(model, C, W, alt);
        ScisDrawModel(model, C, W, depth, alt);
      }
    }
  }
}

void LU_MapLocation::DrawDoorParts(int map_index, int pass, u32 env_id) {
  if (version() < 3) return;
  const bool s0 = MapManager.map_num > 0 && MapManager.map[0] && MapManager.map[0]->ship_flag() == 1;
  // Unless map 0 is a ship, passes with area id 0 draw doors only while map 0 is being drawn, so
  // the other maps do not repeat them.
  if (!s0 && map_index != 0 && env_id == 0) return;
  const bool ev10 = env_id == kIdEv10;
  for (int d = 0; d < door_num(); ++d) {
    DoorData* door = Door(d);
    // Only doors whose id begins with '_' are drawn here; the low byte holds the first character.
    if (!door || (door->rect_id() & 0xFF) != '_') continue;
    for (int k = 0; k < door->parts_num(); ++k) {
      PartsData* p = door->part(k);
      if (!p) continue;
      if (!s0 && map_index == 1) {
        if (!ev10) continue;
        setLocation(locationOf(this, p->env_no()));
      }
      // A part normally belongs to the pass of its own environment, numbered one above env_no. The
      // ev10 pass also takes parts of other environments, and then the location must be switched
      // to theirs for the cell test below.
      if (pass != p->env_no() + 1) {
        if (!ev10) continue;
        setLocation(locationOf(this, p->env_no()));
      }
      // Selects which half of the kinds this pass records, so a door's ev10 groups are drawn with
      // that area's light and the rest in the ordinary passes.
      const int ev = ev10 ? 1 : 0;
      if (!VisibleCheck_Block2(p->mat(3, 0), p->mat(3, 2))) continue;
      Placed pl;
      if (!placePart(this, p, pl)) continue;
      if (version() >= 2 && (p->flag() & 0x40))
        DrawDoorModelWithPointLight(pl.model, pl.C, pl.W, p->flag() & 1, lightNo(p), ev, pl.depth);
      else
        DrawDoorModel(pl.model, pl.C, pl.W, p->flag() & 1, ev, pl.depth);
    }
  }
}

void LU_MapLocation::DrawShadowModel() {
  // Shadows are drawn with the three light rows at zero and a flat ambient of 0.5. The saved
  // matrix must come back at the end, because the transparent draw that follows uses the area's
  // own light.
  const MATRIX saved = LU_light_color;
  for (int r = 0; r < 3; ++r)
    for (float& f : LU_light_color.mat[r]) f = 0.0f;
  for (float& f : LU_light_color.mat[3]) f = 0.5f;
  if (GetShadowCachedNum() > 0) {
    appendClamp(5);
    for (int i = 0; i < GetShadowCachedNum(); ++i) {
      auto* p = static_cast<PartsData*>(GetShadowModel(i));
      // 0xA0 joins the hidden bit 0x80 and the transparent bit 0x20, so only the shadow meshes of
      // the shared cache remain.
      if (!p || (p->flag() & 0xA0)) continue;
      if (!VisibleCheck_Block2(p->mat(3, 0), p->mat(3, 2))) continue;
      Placed pl;
      if (!placePart(this, p, pl)) continue;
      DrawShadowBGModel(pl.model, pl.C, pl.W);
    }
    appendClamp(0);
  }
  LU_light_color = saved;
}

void LU_MapLocation::DrawTransparentModel() {
  for (int i = 0; i < GetShadowCachedNum(); ++i) {
    auto* p = static_cast<PartsData*>(GetShadowModel(i));
    // The opposite choice from DrawShadowModel: only cached parts with bit 0x20 are drawn.
    if (!p || (p->flag() & 0x80) || !(p->flag() & 0x20)) continue;
    if (!VisibleCheck_Block2(p->mat(3, 0), p->mat(3, 2))) continue;
    Placed pl;
    if (!placePart(this, p, pl)) continue;
    const int alt = p->flag() & 1;
    if (isMorph(pl.model)) {
      // A morph mesh goes to the morph draw: the plain walk reads its streams with the wrong stride.
      float para[4] = {1, 0, 0, 0};
      p->CalcMimePara(para);
      DrawBGModelMIME(pl.model, pl.C, pl.W, alt, VECTOR(para[0], para[1], para[2], para[3]), pl.depth);
    } else if (version() >= 2 && (p->flag() & 0x40)) {
      DrawBGModelWithPointLight(pl.model, pl.C, pl.W, alt, lightNo(p), pl.depth);
    } else {
      DrawBGModel(pl.model, pl.C, pl.W, alt);
      ScisDrawModel(pl.model, pl.C, pl.W, pl.depth, alt);
    }
  }
}

// ---- Morph weights -------------------------------------------------------------------------

void PartsData::CalcMimePara(float* para) {
  // Bit 0x10 records that the part's clock has been started. The random start in 0-299 keeps parts
  // with the same mesh from moving in step.
  if (!(flag() & 0x10)) {
    setMimeCounter(qe::rand() % 300);
    setFlag(flag() | 0x10);
    SelectKeyFrame();
  }
  s32 counter = mime_counter();
  // The counter runs over 300 steps, so 75 samples the curve at 0.25. A part without a curve gets
  // weight 1, and curve values are clamped to 0-1.
  float v = static_cast<float>(counter) / 300.0f;
  QeResource* curve = ee::ptr<QeResource>(mime_curve());
  v = curve ? g_hooks.key_frame_value(curve, v) : 1.0f;
  if (v < 0.0f) v = 0.0f;
  if (v > 1.0f) v = 1.0f;
  // The first two weights add up to 1; the other two keep what the caller put there.
  para[0] = v;
  para[1] = 1.0f - v;
  counter += qedb.neck;
  // The remainder is carried over, so 299 plus a step of 2 continues at 1 with a newly chosen
  // curve.
  if (counter > 300) {
    counter -= 300;
    SelectKeyFrame();
  }
  setMimeCounter(counter);
}

void PartsData::SelectKeyFrame() {
  // Dropped before the search, so a part with no curves to choose from does not keep an old one.
  setMimeCurve(0);
  if (!BGKeyFrameRes) return;
  QeResourceFile* dir = asFile(BGKeyFrameRes);
  // The choice is among the first 32 curves found; later ones are never picked.
  QeResource* found[32];
  int n = 0;
  for (QeResource* r = dir->FindResourceNextUnder(nullptr, QeResource::KeyFrame, 0); r && n < 32;
       r = dir->FindResourceNextUnder(r, QeResource::KeyFrame, 0))
    found[n++] = r;
  if (n == 0) return;
  setMimeCurve(ee::addr(found[qe::rand() % n]));
}

// ---- Model draw variants -------------------------------------------------------------------

void LU_MapLocation::DrawBGModel(LU_Vum* model, const MATRIX& C, const MATRIX& W, int alt) {
  if (!model) {
    LU_BgDmaSend(0);
    return;
  }
  DrawSpec s;
  s.alt = alt;
  // The specular pass is recorded after the whole mesh, as an addition over the groups already
  // drawn.
  if (recordGroups(model, C, W, s)) DrawBGModelWithSpec(model, C, W);
}

void LU_MapLocation::DrawBGModelWithPointLight(LU_Vum* model, const MATRIX& C, const MATRIX& W, int alt,
                                               const u8* light_no, float depth) {
  DrawSpec s;
  s.v = Variant::PointLight;
  s.alt = alt;
  s.lights = usableLights(this, light_no, s.light, nullptr);
  if (s.lights == 0) {
    // With no usable light left the mesh is drawn plainly. The scissored draw is added here
    // because ScisDrawChips and ScisDrawParts skip placements flagged for point lights.
    DrawBGModel(model, C, W, alt);
    ScisDrawModel(model, C, W, depth, alt);
    return;
  }
  if (!model) {
    LU_BgDmaSend(0);
    return;
  }
  recordGroups(model, C, W, s);
  ScisDrawWithPointLight(model, C, W, s.lights, depth, alt);
}

void LU_MapLocation::DrawBGModelMIME(LU_Vum* model, const MATRIX& C, const MATRIX& W, int alt, const VECTOR& para,
                                     float depth) {
  if (!model) {
    LU_BgDmaSend(0);
    return;
  }
  DrawSpec s;
  s.v = Variant::Morph;
  s.alt = alt;
  s.para = para;
  // The result is ignored, so a morph mesh gets no specular pass.
  recordGroups(model, C, W, s);
  ScisDrawMIME(model, C, W, para, depth, alt);
}

void LU_MapLocation::DrawBGModelMIMEWithPointLight(LU_Vum* model, const MATRIX& C, const MATRIX& W, int alt,
                                                   const VECTOR& para, float depth, const u8* light_no) {
  LU_PointLight* lights[4];
  u32 ids[4];
  const int n = usableLights(this, light_no, lights, ids);
  // recordGroups adds a light packet only for the point-lit variant, so a morph mesh takes its
  // first usable light through the borrowed slot instead, measured from the placement's origin.
  // The slot is cleared afterwards so that the next model does not inherit the light.
  if (n > 0) LU_SetFakePointLight(ids[0], W.mat[3]);
  DrawBGModelMIME(model, C, W, alt, para, depth);
  if (n > 0) LU_ClearFakePointLight();
}

void LU_MapLocation::DrawDoorModel(LU_Vum* model, const MATRIX& C, const MATRIX& W, int alt, int ev, float depth) {
  if (!model) {
    LU_BgDmaSend(0);
    return;
  }
  DrawSpec s;
  s.door = true;
  s.alt = alt;
  s.ev = ev;
  recordGroups(model, C, W, s);
  ScisDoorDraw(model, C, W, depth, ev);
}

void LU_MapLocation::DrawDoorModelWithPointLight(LU_Vum* model, const MATRIX& C, const MATRIX& W, int alt,
                                                 const u8* light_no, int ev, float depth) {
  DrawSpec s;
  s.v = Variant::PointLight;
  s.alt = alt;
  s.lights = usableLights(this, light_no, s.light, nullptr);
  if (s.lights == 0) {
    // The door filter travels with ev, so the fallback records the same kinds the lit draw would
    // have.
    DrawDoorModel(model, C, W, alt, ev, depth);
    return;
  }
  if (!model) {
    LU_BgDmaSend(0);
    return;
  }
  s.door = true;
  s.ev = ev;
  recordGroups(model, C, W, s);
  ScisDoorDrawWithPointLight(model, C, W, s.lights, depth, ev);
}

void DrawShadowBGModel(LU_Vum* model, const MATRIX& C, const MATRIX& W) {
  if (!model) {
    LU_BgDmaSend(0);
    return;
  }
  DrawSpec s;
  s.v = Variant::Shadow;
  recordGroups(model, C, W, s);
}

void AddLightPosTag(const MATRIX& W, LU_PointLight* const* lights, int count) {
  float inv[4][4];
  float w[4][4];
  std::memcpy(w, W.mat, sizeof w);
  // Light positions are moved into the model's space with the inverse of W. The rows past count
  // stay zero.
  LU_CalcInvMat2(inv, w);
  float P[4][4] = {}, K[4][4] = {};
  for (int i = 0; i < count && i < 4; ++i) {
    const LU_PointLight* l = lights[i];
    // Colour and range are prepared as factors: rgb 128 with power 16 gives 1.0, and range 32 with
    // ratio 0.5 gives 16 / 16 = 1.0. A reach of zero stores 0 instead of dividing by it.
    const float k = l->cliped_power / 16.0f;
    for (int c = 0; c < 3; ++c) K[i][c] = static_cast<float>(l->rgb[c]) * k / 128.0f;
    const float reach = l->range * l->range_ratio;
    K[i][3] = reach != 0.0f ? 16.0f / reach : 0.0f;
    for (int c = 0; c < 4; ++c)
      P[i][c] = l->pos[0] * inv[0][c] + l->pos[1] * inv[1][c] + l->pos[2] * inv[2][c] + l->pos[3] * inv[3][c];
  }
  if (void* rec = LU_CreateLightPacket(P, K))
    chain_top.AddTag(rec);
  else
    ++lu_bg_stats.refused_records;
}

void LU_MapLocation::DrawBGModelWithSpec(LU_Vum* model, const MATRIX& C, const MATRIX& W) {
  // Without the zone's "bg_spec " texture the pass has no texture to draw: it is left out.
  QeTexInfoRes::Gs* tex = bg_spec_tex ? bg_spec_tex->GetGs() : nullptr;
  if (!model || !tex || !tex->valid) return;
  const QeVMem& img = tex->tex;
  const QeVMem& clut = tex->clut;
  // TEX0 wants sizes as powers of two, so a width of 128 is entered as 7, while its buffer width
  // counts units of 64 pixels, here 2.
  const u32 tw = static_cast<u32>(num2beki(max2beki(static_cast<int>(img.w))));
  const u32 th = static_cast<u32>(num2beki(max2beki(static_cast<int>(img.h))));
  const u64 tex0 = console::gs::Tex0{.tbp0 = img.addr * 2u, .tbw = img.w / 64u, .psm = img.mode, .tw = tw, .th = th,
                                     .tcc = 1, .cbp = clut.addr * 2u, .cpsm = clut.mode, .cld = 1}
                       .pack();
  // These go to the context 1 registers; the frame's own test and blend settings were written to
  // context 2.
  chain_top.RegSetStart();
  chain_top.SetReg(tex0, lu_reg::TEX0_1);
  chain_top.SetReg(0x58 | kFix80, lu_reg::ALPHA_1);
  chain_top.SetReg(0x53001, lu_reg::TEST_1);
  chain_top.SetReg(5, lu_reg::CLAMP_1);
  chain_top.RegSetEnd();

  float inv[4][4], w[4][4];
  std::memcpy(w, W.mat, sizeof w);
  LU_CalcInvMat2(inv, w);
  float eye[4] = {0, 0, 0, 1};
  LU_CameraEye(eye);
  auto apply = [&inv](const float v[4], float out[4]) {
    for (int c = 0; c < 4; ++c) out[c] = v[0] * inv[0][c] + v[1] * inv[1][c] + v[2] * inv[2][c] + v[3] * inv[3][c];
  };
  // Eye and main light are both taken into model space. The eye has w 1 and so picks up the
  // translation; the light, column 0 of the matrix, has w 0 and is only turned.
  float E[4], L[4];
  apply(eye, E);
  const float l0[4] = {LU_normal_light.mat[0][0], LU_normal_light.mat[1][0], LU_normal_light.mat[2][0], 0.0f};
  apply(l0, L);
  // View matrix from the model's origin along L with y up (0, 1, 0).
  const float pos[4] = {0, 0, 0, 1};
  const float up[4] = {0, 1, 0, 1};
  float frame[4][4];
  LU_LookAt(frame, pos, L, up);
  MATRIX S = fromRows(frame);
  // The inverted view matrix is passed below in the place where the ordinary records carry the
  // local light matrix.
  S.Invers();
  static const float col0[4] = {128.0f, 128.0f, 128.0f, 0.0f};
  static const float col2[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (u32 g = 0, n = model->GroupNum(LU_Vum::kOpaque); g < n; ++g) {
    VECTOR mn, mx;
    groupBox(model, LU_Vum::kOpaque, g, mn, mx);
    const u32 k = groupKind(model, LU_Vum::kOpaque, g);
    // Visits just the opaque groups recordGroups reported on, with the same culling. Each gets a
    // full record with program 6, so no run of kinds has to be tracked.
    if (k > 7 || !kSpecular[k] || !VisibleCheck(C, mn, mx)) continue;
    LU_local_light = LU_normal_light * W;
    auto* r = reserve<LU_AllocInfo>();
    if (!r) continue;
    r->SetModelData(6, model->GroupBlock(LU_Vum::kOpaque, g) + 64);
    r->SetMatrix(LU_local_screen, W, LU_light_color, S);
    // LU_offset still holds what recordGroups left for this mesh, with z at 0 after its
    // transparent list.
    r->SetVector(LU_fog_value, LU_offset);
    r->SetVector_Phong(E, col0, col2);  // row 3 keeps LU_light_color's ambient
    chain_top.AddTag(r);
  }
  LU_BgDmaSend(0);
}

// ---- Scissored drawing ----------------------------------------------------------------------

namespace {

// Shifted left by alt to form the cull mode: 1 becomes 2 when alt is set, while 0 stays 0.
constexpr int kScisCull[8] = {0, 0, 1, 0, 0, 1, 1, 1};

enum class ScisKind { Plain, Morph, Door };

void scisModel(LU_Vum* model, const MATRIX& C, const MATRIX& W, float depth, int alt, int ev, ScisKind kind,
               const VECTOR& para) {
  // Models whose origin lies deeper than their size plus 80 are left out: size 50 is drawn up to
  // depth 130. The cell walk passes depth 0, having limited itself to near cells already.
  if (!model || depth > model->GetModelSize() + 80.0f) return;
  // Morph meshes are accepted only from ScisDrawMIME, which supplies the weights their groups
  // need.
  if (kind != ScisKind::Morph && isMorph(model)) return;
  // Opens the scissor work for this model; the groups drawn below are gathered until LU_AddScisTag
  // closes it, so the two calls must stay paired.
  LU_InitScisTag(LU_FogCol);
  LU_SetScisLWMat(W);
  const MATRIX L = LU_local_screen * W;
  for (int dir : {LU_Vum::kOpaque, LU_Vum::kTransparent}) {
    const bool tp = dir == LU_Vum::kTransparent;
    LU_SetScisTestReg(tp ? kTestTransparent : doesAlphaTest(model) ? kTestAlpha : kTestNoAlpha);
    LU_SetScisAlphaReg(tp ? kAlphaBlend : kAlphaOpaque);
    const VECTOR offset(0, 0, tp ? 1500.0f : -20.0f, 0);
    for (u32 g = 0, n = model->GroupNum(dir); g < n; ++g) {
      const u32 k = groupKind(model, dir, g);
      if (k > 7) continue;
      if (kind == ScisKind::Door && kDoorEv1[k] != (ev != 0)) continue;
      VECTOR mn, mx;
      groupBox(model, dir, g, mn, mx);
      // Needs both matrices: C for the clip test and L for the screen. Groups it rejects are left
      // to the ordinary draw alone.
      if (!ScisCheck(C, mn, mx, L)) continue;
      const int cull = kind == ScisKind::Door ? 0 : kScisCull[k] << alt;
      const int gi = static_cast<int>(g);
      if (kind == ScisKind::Morph) {
        if (tp)
          model->ScisDrawTpMIME(gi, C, L, offset, para, cull);
        else
          model->ScisDrawMIME(gi, C, L, offset, para, cull);
      } else if (tp) {
        model->ScisDrawTp(gi, C, L, offset, cull);
      } else {
        model->ScisDraw(gi, C, L, offset, cull);
      }
    }
  }
  LU_AddScisTag();
  LU_BgDmaSend(0);
}

}  // namespace

void LU_MapLocation::ScisDraw(int x, int z, int cx, int cz) {
  ScisDrawChips(x, z, cx, cz);
  ScisDrawParts(x, z);
}

void LU_MapLocation::ScisDrawChips(int x, int z, int cx, int cz) {
  const int n = GetChipNum(x, z);
  for (int c = 0; c < n; ++c) {
    ChipData* chip = GetChipData(c, x, z);
    if (!chip) continue;
    // The model is chosen by the cell's distance from the eye's cell (cx, cz), not by depth as in
    // DrawChips.
    LU_Vum* model = GetModelLOD(c, x, z, cx, cz);
    // Chips lit by point lights are skipped because DrawBGModelWithPointLight already makes their
    // scissored draw.
    if ((version() >= 2 && (chip->flag() & 0x40)) || !model || (chip->flag() & 0x80)) continue;
    const MATRIX W = chipMatrix(chip);
    LU_local_world = W;
    // Set here because the scissored path does not go through recordGroups, which otherwise
    // prepares the local light.
    LU_local_light = LU_normal_light * W;
    ScisDrawModel(model, qedb.clip * W, W, 0.0f, chip->flag() & 1);
  }
}

void LU_MapLocation::ScisDrawParts(int x, int z) {
  const int n = GetPartsNum(x, z);
  PartsData* first = GetPartsData(x, z);
  for (int k = 0; k < n && first; ++k) {
    PartsData* p = first + k;
    LU_Vum* model = GetModelFromNo(p->no());
    // The same exclusions as for chips: point-lit parts have had their scissored draw, and hidden
    // ones get none.
    if ((version() >= 2 && (p->flag() & 0x40)) || !model || (p->flag() & 0x80)) continue;
    if (isShadowName(model)) {
      AddShadowCache(p);
      continue;
    }
    const MATRIX W = fromRows(p->GetMatrixPtr());
    LU_local_light = LU_normal_light * W;
    ScisDrawModel(model, qedb.clip * W, W, 0.0f, p->flag() & 1);
  }
}

void LU_MapLocation::ScisDrawModel(LU_Vum* model, const MATRIX& C, const MATRIX& W, float depth, int alt) {
  scisModel(model, C, W, depth, alt, 0, ScisKind::Plain, VECTOR());
}

void LU_MapLocation::ScisDrawWithPointLight(LU_Vum* model, const MATRIX& C, const MATRIX& W, int count, float depth,
                                            int alt) {
  // The light count is a shared setting of the scissor renderer, so it is put back to 0 after the
  // draw; otherwise the next plain model would be treated as lit.
  LU_ScisSetPointLightNum(count);
  ScisDrawModel(model, C, W, depth, alt);
  LU_ScisSetPointLightNum(0);
}

void LU_MapLocation::ScisDrawMIME(LU_Vum* model, const MATRIX& C, const MATRIX& W, const VECTOR& para, float depth,
                                  int alt) {
  scisModel(model, C, W, depth, alt, 0, ScisKind::Morph, para);
}

void LU_MapLocation::ScisDoorDraw(LU_Vum* model, const MATRIX& C, const MATRIX& W, float depth, int ev) {
  // Doors pass alt 0, as scisModel uses no culling for them.
  scisModel(model, C, W, depth, 0, ev, ScisKind::Door, VECTOR());
}

void LU_MapLocation::ScisDoorDrawWithPointLight(LU_Vum* model, const MATRIX& C, const MATRIX& W, int count,
                                                float depth, int ev) {
  LU_ScisSetPointLightNum(count);
  ScisDoorDraw(model, C, W, depth, ev);
  LU_ScisSetPointLightNum(0);
}

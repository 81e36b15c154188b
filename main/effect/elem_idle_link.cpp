// The idle codes of links, animation and the world: child generators that follow the
// element, vertex paths, junctions to other generators' idle lists, the disintegration of the
// target, sprite cells, texture animation and scrolling, banking into turns, the area's
// light, the weather's fade and the moon and weekday colours. docs/effects.md.
#include <cmath>
#include <cstring>

#include "console/vu0/vu0.h"
#include "main/effect/effect_internal.h"
#include "main/effect/elem.h"
#include "main/effect/elem_code.h"
#include "main/effect/elem_kinds.h"
#include "main/effect/keyframe.h"
#include "main/render/db.h"
#include "main/render/shape_anm.h"
#include "main/render/texture.h"
#include "main/zone/date_time.h"
#include "main/zone/zone.h"
#include "main/zone/combine_weather.h"

using namespace effect_detail;

namespace {

using elem_code::SetSlotF;
using elem_code::SlotF;
using elem_code::SlotU;

constexpr int kInitDisintegrateVertexPos = 137;

// Tag sizes in bytes, the tag word included.
constexpr u32 kScrollBytes = 8;              // speed
constexpr u32 kJunctionBytes = 12;           // res (generator cache), res_id
constexpr u32 kBunkRollBytes = 16;           // bunk_ratio x, y, z (padding word after)
constexpr u32 kTargetDisintegrateBytes = 28;  // res_id, res, range / xyz, object_mode
constexpr u32 kMoonColorBytes = 40;          // padding, 8 colours r, g, b, a
constexpr u32 kMoonShapeColorBytes = 56;     // padding, 12 colours b, g, r, a
constexpr u32 kTextureAnimateBytes = 120;    // cycle | tex_num, res_id, res, res_list[26]

// IdleTextureAnimate's operands.
constexpr int kTexRes = 3;
constexpr int kTexList = 4;
constexpr int kTexListNum = 26;
constexpr int kTexNameDigit = 8;  // the character of the base name that numbers the frame

// Work slots, in words.
constexpr u32 kPathWords = 9;  // key slot 0-1, last position 4-6, vertex path 8
constexpr int kPathLast = 4;
constexpr int kPathVtx = 8;
constexpr u32 kBankWords = 6;  // position 0-2, displacement 3-5 of the previous pass
constexpr int kBankMove = 3;
constexpr u32 kBaseColourWords = 1;

// The moon and the weekday: the colour of the previous one fades into the current one over
// the first game minute of the day.
constexpr s32 kFadeTicks = VmDateTime::kTicksPerMinute;
constexpr int kMoonShapes = 12;
constexpr int kWeekdays = 8;

// Steps of one sprite cell in one pass at most: a tiny cell time cannot hold the frame.
constexpr int kMaxCellSteps = 0x10000;

// The low 8 bits of a float truncated toward zero (saturated to the s32 range first).
u8 LowByte(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return 0xFF;
  if (v <= -2147483648.0f) return 0;
  return static_cast<u8>(static_cast<s32>(v) & 0xFF);
}

int Wrap(int v, int n) { return ((v % n) + n) % n; }

// ---- Child generators and paths ----------------------------------------------------------------

void IdleMoveSync(QeIdlePass& p, QeCodeTag*) {
  if (p.e && p.e->life != 0 && p.e->child) p.e->child->Idle(p.e);
}

// The child's reference matrix follows the element: its rotation, turned to face the camera
// (billboard) or by the element's own reference rotation, at the element's world position.
void ShaftMoveSync(QeIdlePass& p, bool billboard) {
  QeElem* e = p.e;
  if (!e || !e->child) return;
  QeGenerater* k = e->child;
  float (*ref)[4] = k->MakeRefMatrix();
  if (ref) {
    alignas(16) float m[4][4];
    sceVu0UnitMatrix(m);
    sceVu0RotMatrix(m, m, e->rot.data());
    const float* own = p.gen ? p.gen->fit_pos_scale : nullptr;
    const float* s = &e->scale.x;
    for (int i = 0; i < 3; ++i) k->fit_pos_scale[i] = (own ? own[i] : 1.0f) * s[i];
    if (billboard) {
      sceVu0MulMatrix(m, qedb.camera_inv_rot.mat, m);
    } else if (e->GetRefMatrix()) {
      float (*er)[4] = e->GetRefMatrix();
      alignas(16) float r[4][4];
      std::memcpy(r, er, sizeof r);
      r[3][0] = r[3][1] = r[3][2] = 0.0f;
      r[3][3] = 1.0f;
      sceVu0MulMatrix(m, r, m);
    }
    float w[4];
    e->GetWorldPos(w);
    m[3][0] = w[0];
    m[3][1] = w[1];
    m[3][2] = w[2];
    m[3][3] = 1.0f;
    std::memcpy(ref, m, sizeof m);
  }
  if (e->life != 0 || k->howlong() != 0) k->Idle(e);
}

void IdleShaftMoveSync(QeIdlePass& p, QeCodeTag*) { ShaftMoveSync(p, false); }
void IdleBillboardShaftMoveSync(QeIdlePass& p, QeCodeTag*) { ShaftMoveSync(p, true); }

// The element moves by the change of the path's point, so it keeps its offset from the path.
void IdlePathLineMove(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  u8* s = elem_code::Slot(p, t, kPathWords);
  if (!s) return;
  // The word may name no memory: slots are data, and another code's value can lie there.
  QeVtxRes* path = ee::ptr<QeVtxRes>(SlotU(s, kPathVtx));
  if (!path) return;
  float at = p.k;
  if (elem_code::SlotKey(s)) {
    at = elem_code::Key(s, p.k);
    if (at > 1.0f) at = std::fmod(at, 1.0f);
  }
  float q[4];
  path->GetVtxList().GetSplinePos(q, at);
  float* pos = &p.e->pos.x;
  for (int i = 0; i < 3; ++i) {
    pos[i] += q[i] - SlotF(s, kPathLast + i);
    SetSlotF(s, kPathLast + i, q[i]);
  }
}

// Goes on with another generator's idle list; the generator is looked up by id once and kept
// in the tag. Not found, the list runs on.
void IdleJunction(QeIdlePass& p, QeCodeTag* t) {
  if (!HasBytes(t, kJunctionBytes)) return;
  QeGenerater* self = p.gen ? p.gen : p.owner;
  if (t->u32At(1) == 0 && self) {
    QeResource* r = self->FindResource(QeResourceTypes::Generater, t->u32At(2));
    if (r && r->IsKindOf(&QeGenerater::classQeGenerater)) t->setU32At(1, ee::addr(r));
  }
  const u32 a = t->u32At(1);
  if (!a) return;
  QeGenerater* g = ee::ptr<QeGenerater>(a);
  if (!g->IsUsable() || !g->idle_tag()) return;
  p.jump = g->idle_tag();
  p.jump_owner = g;
}

// ---- Actor, weather and calendar codes ---------------------------------------------------------

void IdleTargetDisintegrate(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !p.gen || !HasBytes(t, kTargetDisintegrateBytes)) return;
  VmAttachActor* target = p.gen->GetTarget();
  if (!target) return;
  float w[4];
  p.e->GetWorldPos(w);
  if (t->u32At(6) & 1u) {
    float half[4] = {t->floatAt(3), t->floatAt(4), t->floatAt(5), 0.0f};
    target->DisintegrateByBBX(w, half);
  } else {
    float sphere[4] = {w[0], w[1], w[2], t->floatAt(3)};
    target->DisintegrateByBSP(sphere);
  }
  if (t->u32At(1) == 0 || t->u32At(2) == 0) return;
  QeGenerater* g = ee::ptr<QeGenerater>(t->u32At(2));
  g->SetCaster(p.gen->GetCaster());
  g->SetTarget(target);
  g->AttachCalc();
  void* list = target->GetDisintegrateVtxList();
  QeCodeTag* init = g->GetCode(static_cast<InitCode>(kInitDisintegrateVertexPos));
  if (init && HasBytes(init, 8)) init->setU32At(1, list ? ee::addr(list) : 0u);
  if (list) g->Idle(p.e);
}

void IdleAreaAmbient2(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  u8* s = elem_code::Slot(p, t, kBaseColourWords);
  if (!s) return;
  VmArea* area = VmArea::GetHead();
  if (!area) return;
  const float* main = area->GetCharaMainLightCol();
  const float* amb = area->GetCharaAmbientCol();
  float c[3] = {main[0] + amb[0], main[1] + amb[1], main[2] + amb[2]};
  if (area->HasSubLight()) {
    const float* sub = area->GetCharaSubLightCol();
    const float d[3] = {sub[0] + amb[0], sub[1] + amb[1], sub[2] + amb[2]};
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) std::memcpy(c, d, sizeof c);
  }
  p.e->rgb.r = LowByte(c[0] * static_cast<float>(s[0]));
  p.e->rgb.g = LowByte(c[1] * static_cast<float>(s[1]));
  p.e->rgb.b = LowByte(c[2] * static_cast<float>(s[2]));
}

void IdleWeatherAlpha(QeIdlePass& p, QeCodeTag*) {
  if (!p.e || !p.gen) return;
  QeObject* b = p.gen->builder;
  if (b && b->IsKindOf(&QeCombineWeather::classQeCombineWeather))
    p.e->alpha_clip *= static_cast<QeCombineWeather*>(b)->effect_alpha;
}

// The cell count of a sprite model; 0 for a model of another type or none.
int ShapeNum(QeResource* model) {
  if (!model || model->GetType() != QeResourceTypes::Anm) return 0;
  return QeAnmShape(model).ShapeNum();
}

void IdleMoonShape(QeIdlePass& p, QeCodeTag*) {
  if (!p.e) return;
  if (p.e->IsKindOf(&QeAnmElem::classQeAnmElem))
    static_cast<QeAnmElem*>(p.e)->shape_index = static_cast<u16>(VmDateTime::GetMoonShapeNo());
  p.e->rot.z = 1.57075f;
  p.e->refresh_matrix = 1;
}

// Colour `cur` of a table of 4-byte colours, faded from `prev` over the first game minute.
void FadeColour(const u8* table, int cur, int prev, float out[4]) {
  const s32 now = VmDateTime::current_time.tick_count;
  const float f = static_cast<float>(now) / static_cast<float>(kFadeTicks);
  for (int i = 0; i < 4; ++i) {
    const float c = table[4 * cur + i], b = table[4 * prev + i];
    out[i] = now < kFadeTicks ? b + f * (c - b) : c;
  }
}

void IdleMoonShapeColor(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, kMoonShapeColorBytes)) return;
  const int s = Wrap(VmDateTime::GetMoonShapeNo(), kMoonShapes);
  float c[4];  // stored blue, green, red, alpha
  FadeColour(t->operand(2), s, Wrap(s - 1, kMoonShapes), c);
  QeLargeRGB& rgb = p.e->rgb;
  rgb.r = LowByte(static_cast<float>(rgb.r) * c[2] / 128.0f);
  rgb.g = LowByte(static_cast<float>(rgb.g) * c[1] / 128.0f);
  rgb.b = LowByte(static_cast<float>(rgb.b) * c[0] / 128.0f);
  rgb.a = LowByte(static_cast<float>(rgb.a) * c[3] / 128.0f);
}

void IdleMoonColor(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, kMoonColorBytes)) return;
  const int day = Wrap(VmDateTime::GetDayOfWeek(), kWeekdays);
  float c[4];  // r, g, b, a
  FadeColour(t->operand(2), day, Wrap(day - 1, kWeekdays), c);
  QeLargeRGB& rgb = p.e->rgb;
  rgb.r = LowByte(c[0]);
  rgb.g = LowByte(c[1]);
  rgb.b = LowByte(c[2]);
  rgb.a = LowByte(c[3]);
}

// ---- Animation codes ---------------------------------------------------------------------------

void IdleShapeAnimate(QeIdlePass& p, QeCodeTag*) {
  if (!p.e || !p.e->IsKindOf(&QeAnmElem::classQeAnmElem)) return;
  QeAnmElem* a = static_cast<QeAnmElem*>(p.e);
  a->interval_wait -= p.n;
  if (!(a->interval_wait < 0.0f)) return;
  // A cell time of 0 (or below, which could never catch up) holds the cell.
  if (a->interval_time > 0.0f) {
    int steps = 0;
    while (a->interval_wait < 0.0f && steps < kMaxCellSteps) {
      a->interval_wait += a->interval_time;
      ++a->shape_index;
      ++steps;
    }
    if (a->interval_wait < 0.0f) a->interval_wait = 0.0f;
  }
  if (a->shape_index >= ShapeNum(a->model)) a->shape_index = 0;
}

// The texture named like the base texture with its ninth character numbering the frame
// ("0"-"9", then "a" on), in the generator's directory or else at the root of its file.
QeTexInfoRes* FindFrameTexture(QeGenerater* gen, const QeTexInfoRes* base, int frame) {
  u8 name[16];
  std::memcpy(name, base->name, sizeof name);
  name[kTexNameDigit] = static_cast<u8>(frame < 10 ? '0' + frame : 'a' + frame - 10);
  QeTexInfoRes* found = nullptr;
  if (QeResourceFile* dir = gen ? gen->GetParent() : nullptr) found = QeTexInfoOf(dir->FindTexture(name));
  if (!found && gen) {
    if (QeResourceFile* root = gen->GetRootParent()) found = QeTexInfoOf(root->FindTexture(name));
  }
  return found;
}

void IdleTextureAnimate(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, kTextureAnimateBytes)) return;
  if (!elem_code::KindOrWarn(p, t, &QeVumElem::classQeVumElem)) return;
  QeVumElem* v = static_cast<QeVumElem*>(p.e);
  const s32 cycle = le::loadS16(t->operand(1));
  const s32 frames = le::loadS16(t->operand(1) + 2) + 1;  // tex_num + 1
  s64 i = 0;
  if (cycle == 0 && v->org_life != 0) {
    if (frames > 0) i = static_cast<s64>(frames) * (static_cast<s64>(v->org_life) - v->life) / v->org_life;
  } else {
    // Without a cycle and without a life the frame stays 0.
    if (cycle != 0 && frames > 0) i = (v->cnt / cycle) % frames;
    v->cnt = static_cast<s32>(static_cast<u32>(v->cnt) + 1u);
  }
  // The tag caches 26 frames; data asking for others gets the nearest.
  if (i < 0) i = 0;
  if (i >= kTexListNum) i = kTexListNum - 1;
  const int slot = kTexList + static_cast<int>(i);
  if (t->u32At(kTexRes) != 0 && t->u32At(slot) == 0) {
    if (const QeTexInfoRes* base = QeTexInfoOf(ee::ptr<QeResource>(t->u32At(kTexRes)))) {
      if (QeTexInfoRes* found = FindFrameTexture(p.gen, base, static_cast<int>(i))) t->setU32At(slot, ee::addr(found));
    }
  }
  if (const u32 cached = t->u32At(slot)) v->animate_tex = ee::ptr<QeTexInfoRes>(cached);
}

void Scroll(QeIdlePass& p, QeCodeTag* t, bool v_axis) {
  if (!p.e || !HasBytes(t, kScrollBytes)) return;
  if (!elem_code::KindOrWarn(p, t, &QeVumElem::classQeVumElem)) return;
  QeVumElem* e = static_cast<QeVumElem*>(p.e);
  float& ofs = v_axis ? e->t_ofs : e->s_ofs;
  ofs = std::fmod(ofs + t->floatAt(1) * p.n, 1.0f);
}

void IdleUScroll(QeIdlePass& p, QeCodeTag* t) { Scroll(p, t, false); }
void IdleVScroll(QeIdlePass& p, QeCodeTag* t) { Scroll(p, t, true); }

// Banks the element into its turn: the change of heading in the ground plane since the last
// pass, times the ratio of each axis.
void IdleBunkRoll(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, kBunkRollBytes)) return;
  u8* s = elem_code::Slot(p, t, kBankWords);
  if (!s) return;
  QeElem* e = p.e;
  const float* pos = &e->pos.x;
  float v[3];
  for (int i = 0; i < 3; ++i) v[i] = pos[i] - SlotF(s, i);
  const float h = std::atan2(SlotF(s, kBankMove + 2), SlotF(s, kBankMove));
  const float sn = std::sin(-h), cs = std::cos(-h);
  const float turn = std::atan2(v[0] * sn + v[2] * cs, v[0] * cs - v[2] * sn);
  float* rot = &e->rot.x;
  for (int i = 0; i < 3; ++i) {
    const float ratio = t->floatAt(1 + i);
    if (ratio != 0.0f) rot[i] = elem_code::WrapAngle(ratio * turn);
  }
  for (int i = 0; i < 3; ++i) {
    SetSlotF(s, i, pos[i]);
    SetSlotF(s, kBankMove + i, v[i]);
  }
  e->refresh_matrix = 1;
}

}  // namespace

void QeFillIdleLinkCodes(QeElemCodeTables& t) {
  t.idle[13] = IdleShapeAnimate;
  t.idle[37] = IdleMoveSync;
  t.idle[39] = IdleUScroll;
  t.idle[40] = IdleVScroll;
  t.idle[51] = IdleShaftMoveSync;
  t.idle[52] = IdlePathLineMove;
  t.idle[69] = IdleMoonShape;
  t.idle[70] = IdleBillboardShaftMoveSync;
  t.idle[71] = IdleTextureAnimate;
  t.idle[78] = IdleMoonColor;
  t.idle[79] = IdleMoonShapeColor;
  t.idle[80] = IdleWeatherAlpha;
  t.idle[81] = IdleJunction;
  t.idle[100] = IdleBunkRoll;
  t.idle[101] = IdleTargetDisintegrate;
  t.idle[105] = IdleAreaAmbient2;
}

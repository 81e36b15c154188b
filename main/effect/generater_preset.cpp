// The load-time set-up of a generator: its model, its fit scales, the reference slots of its
// code lists, the withdrawn junction codes and the codes that do not fit the model's kind.
// The per-frame codes read the slots filled here and never look a resource up themselves.
// docs/effects.md.
#include <algorithm>
#include <cstring>

#include "main/core/diag.h"
#include "main/effect/effect_internal.h"
#include "main/effect/generater.h"
#include "main/effect/keyframe.h"
#include "main/effect/scheduler.h"

using namespace effect_detail;

namespace {

// The init, idle and die codes whose tags hold references.
namespace code {
constexpr u32 kInitBornSync = 60, kInitMoveSync = 68, kInitVertexPos = 78, kInitOrderVertexPos = 79,
              kInitShaftMoveSync = 83, kInitPathLineMove = 84, kInitSpecularElemParam = 85,
              kInitBillboardShaftMoveSync = 106, kInitPathSound = 107, kInitJunction = 113;
constexpr u32 kIdleTextureAnimate = 71, kIdleTargetDisintegrate = 101;
}  // namespace code

// A reference pair: the slot at operand res_op, the 4-character id at id_op.
struct RefPair {
  int res_op;
  int id_op;
};

// Fills the slot of a pair when it is empty: the first resource of the type with that id
// (id 0: the first of the type) in the generator's search order. A slot already filled is left
// as it is and prints nothing; a resource not found leaves the slot empty and is reported.
void resolve(QeGenerater* g, QeCodeTag* t, RefPair p, QeResource::RES_TYPE type, const QeRuntimeClass* cls,
             const char* code_name) {
  if (!HasBytes(t, 4 * (std::max(p.res_op, p.id_op) + 1))) return;
  if (t->u32At(p.res_op) != 0) return;
  const u32 id = t->u32At(p.id_op);
  QeResource* r = g->FindResource(type, id);
  if (r && (!cls || r->IsKindOf(cls))) {
    t->setU32At(p.res_op, ee::addr(r));
    return;
  }
  char idtext[5];
  le::store32(idtext, id);
  idtext[4] = 0;
  char gen[5];
  std::memcpy(gen, g->GetNameStr(), sizeof gen);
  WarningPrintf(kMsgNoResource, code_name ? code_name : "", gen, TypeName(type), idtext, g->GetFileName());
}

// The operand word of a pair, 0 when the tag is too short to hold it.
u32 operand(const QeCodeTag* t, int op) { return HasBytes(t, 4 * (op + 1)) ? t->u32At(op) : 0u; }

constexpr RefPair kKeyPair{1, 2};     // keyframe, vertex-list and generator tags
constexpr RefPair kPathVtx{4, 5};     // the path tag's vertex path
constexpr RefPair kSoundPath{2, 1};   // InitPathSound: id first
constexpr RefPair kSpecular{5, 4};    // InitSpecularElemParam's texture
constexpr RefPair kTexAnimate{3, 2};  // IdleTextureAnimate
constexpr RefPair kDisintegrate{2, 1};

bool isGenerateKeyCode(u32 c) { return (c >= 5 && c <= 9) || (c >= 11 && c <= 16) || (c >= 18 && c <= 20) || c == 23; }

// The codes that only fit some model kinds, and the kinds they fit.
struct KindRule {
  u8 code;
  u8 kinds[2];  // 0: no second kind
};
constexpr KindRule kIdleKinds[] = {
    {35, {QeResource::DistProg, 0}},
    {91, {QeResource::PointLightProg, 0}},
    {92, {QeResource::PointLightProg, 0}},
    {28, {QeResource::Mmd, QeResource::Vum}},
    {29, {QeResource::Mmd, QeResource::Vum}},
    {84, {QeResource::Mmd, QeResource::Vum}},
    {85, {QeResource::Mmd, QeResource::Vum}},
    {39, {QeResource::Mmd, QeResource::Vum}},
    {40, {QeResource::Mmd, QeResource::Vum}},
    {30, {QeResource::Mmd, 0}},
    {31, {QeResource::Mmd, 0}},
    {32, {QeResource::Mmd, 0}},
    {33, {QeResource::Mmd, 0}},
    {34, {QeResource::Mmd, 0}},
    {67, {QeResource::Sep, 0}},
    {71, {QeResource::Vum, 0}},
};
constexpr KindRule kInitKinds[] = {
    {88, {QeResource::PointLightProg, 0}},
    {126, {QeResource::PointLightProg, 0}},
    {127, {QeResource::PointLightProg, 0}},
    {136, {QeResource::Mmd, QeResource::Vum}},
    {74, {QeResource::Vum, 0}},
    {85, {QeResource::Vum, 0}},
    {76, {QeResource::Sep, 0}},
    {107, {QeResource::Sep, 0}},
    {138, {QeResource::Sep, 0}},
    {146, {QeResource::Sep, 0}},
    {87, {QeResource::VuLineProg, 0}},
    {75, {QeResource::Lfd, 0}},
    {58, {QeResource::RingProg, 0}},
};

// Whether code fits a model of that kind (codes without a rule fit every kind).
template <std::size_t N>
bool fits(const KindRule (&rules)[N], u32 code, u32 kind) {
  for (const KindRule& r : rules) {
    if (r.code != code) continue;
    return kind == r.kinds[0] || (r.kinds[1] != 0 && kind == r.kinds[1]);
  }
  return true;
}

}  // namespace

void QeGenerater::PreSet() {
  QeResource* model = GetModel();
  for (int i = 0; i < 3; ++i) fit_pos_scale[i] = fit_model_scale[i] = 1.0f;
  if (!usable_) return;
  const QeRuntimeClass* key = &QeKeyFrame::classQeKeyFrame;
  const QeRuntimeClass* vtx = &QeVtxRes::classQeVtxRes;
  const QeRuntimeClass* gen = &QeGenerater::classQeGenerater;

  for (QeCodeTag* t = generate_tag(); t; t = NextTag(0, t)) {
    const u32 c = t->code();
    if (isGenerateKeyCode(c)) {
      resolve(this, t, kKeyPair, KeyFrame, key, QeGenerateCodeTag::GetName(t));
    } else if (c == GenerateJunction) {
      ErrPrintf("%s", kMsgJunction);
    }
  }

  for (QeCodeTag* t = init_tag(); t; t = NextTag(1, t)) {
    const u32 c = t->code();
    const char* name = QeInitCodeTag::GetName(t);
    if (IsInitKeyCode(c)) {
      resolve(this, t, kKeyPair, KeyFrame, key, name);
    } else if (c == code::kInitVertexPos || c == code::kInitOrderVertexPos) {
      resolve(this, t, kKeyPair, Vtx, vtx, name);
      // The last vertex code of the list gives the generator its vertex path, found or not.
      le::store32(Chunk() + gen_chunk::kVtxPos, operand(t, kKeyPair.res_op));
    } else if (c == code::kInitPathLineMove) {
      resolve(this, t, kPathVtx, Vtx, vtx, name);
      if (operand(t, kKeyPair.id_op) != 0) resolve(this, t, kKeyPair, KeyFrame, key, name);
      le::store32(Chunk() + gen_chunk::kVtxPos, operand(t, kPathVtx.res_op));
    } else if (c == code::kInitBornSync || c == code::kInitMoveSync || c == code::kInitShaftMoveSync ||
               c == code::kInitBillboardShaftMoveSync) {
      resolve(this, t, kKeyPair, Generater, gen, name);
    } else if (c == code::kInitPathSound) {
      resolve(this, t, kSoundPath, Sph, nullptr, name);
    } else if (c == code::kInitSpecularElemParam) {
      if (operand(t, kSpecular.id_op) != 0) resolve(this, t, kSpecular, TexInfo, nullptr, name);
    } else if (c == code::kInitJunction) {
      ErrPrintf("%s", kMsgJunction);
    }
  }

  for (QeCodeTag* t = idle_tag(); t; t = NextTag(2, t)) {
    const u32 c = t->code();
    if (c == code::kIdleTextureAnimate) {
      resolve(this, t, kTexAnimate, TexInfo, nullptr, QeIdleCodeTag::GetName(t));
    } else if (c == code::kIdleTargetDisintegrate && operand(t, kDisintegrate.id_op) != 0) {
      resolve(this, t, kDisintegrate, Generater, gen, QeIdleCodeTag::GetName(t));
    }
  }

  for (QeCodeTag* t = die_tag(); t; t = NextTag(3, t)) {
    if (t->code() == DieReborn) {
      resolve(this, t, kKeyPair, Generater, gen, QeDieCodeTag::GetName(t));
    } else if (t->code() == DieKickScheduler) {
      resolve(this, t, kKeyPair, Scheduler, &QeScheduler::classQeScheduler, QeDieCodeTag::GetName(t));
    }
  }

  if (!model) return;
  // Codes meant for another kind of model: reported on every run, and left in the list.
  const u32 kind = model->GetHeader()->type();
  const char* file = GetFileName();
  char gen_id[5], model_id[5];
  std::memcpy(gen_id, GetNameStr(), sizeof gen_id);
  std::memcpy(model_id, model->GetNameStr(), sizeof model_id);
  // The resource type table carries no names here; the effects' own names stand for them.
  const char* type = TypeName(kind);
  auto misfit = [&](const char* name) {
    WarningPrintf(kMsgBadCommand, name ? name : "", file, gen_id, type, model_id);
  };
  for (QeCodeTag* t = idle_tag(); t; t = NextTag(2, t))
    if (!fits(kIdleKinds, t->code(), kind)) misfit(QeIdleCodeTag::GetName(t));
  for (QeCodeTag* t = init_tag(); t; t = NextTag(1, t))
    if (!fits(kInitKinds, t->code(), kind)) misfit(QeInitCodeTag::GetName(t));
}

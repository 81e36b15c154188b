// The load-time set-up of a generator: its model, its fit scales and the reference slots of
// its code lists. docs/effects.md.
#include <algorithm>
#include "main/core/effect/effect_internal.h"
#include "main/core/effect/generater.h"
#include "main/core/effect/keyframe.h"
#include "main/core/effect/scheduler.h"
#include "main/core/diag.h"

using namespace effect_detail;

// ---- Load-time set-up -----------------------------------------------------------------------------

namespace {

// Turns a resource id in a code tag into an address: finds the resource by type and id, checks its
// class unless cls is null, and stores the address in word res_op. On failure the slot stays 0 and
// a warning names the generator and the id.
void resolve(QeGenerater* g, QeCodeTag* t, int res_op, int id_op, RES_TYPE type, const QeRuntimeClass* cls,
             const char* code_name) {
  // Operands count in 4-byte words with the code in word 0, so operands 1 and 2 need 12 bytes, and
  // 4 and 5 need 24.
  if (!HasBytes(t, 4 * (std::max(res_op, id_op) + 1))) return;
  // A filled slot is left alone, so a second PreSet does not search again.
  if (t->u32At(res_op) != 0) return;
  const u32 id = t->u32At(id_op);
  QeResource* r = g->FindResource(type, id);
  if (r && (!cls || r->IsKindOf(cls))) {
    t->setU32At(res_op, ee::addr(r));
    return;
  }
  // The id is four packed characters, lowest byte first. The added zero makes it printable.
  char idtext[5];
  le::store32(idtext, id);
  idtext[4] = 0;
  WarningPrintf(kMsgNoResource, code_name ? code_name : "", g->GetNameStr(), TypeName(type), idtext, g->GetFileName());
}

}  // namespace

void QeGenerater::PreSet() {
  // Called for its side effect: it stores the model's address in the init tag. The result is not
  // needed here.
  GetModel();
  // Set before the usable_ test, so an unusable generator still has scales of 1.
  for (int i = 0; i < 3; ++i) fit_pos_scale[i] = fit_model_scale[i] = 1.0f;
  if (!usable_) return;
  const QeRuntimeClass* key = &QeKeyFrame::classQeKeyFrame;
  for (QeCodeTag* t = generate_tag(); t; t = NextTag(0, t)) {
    const u32 c = t->code();
    if ((c >= 5 && c <= 9) || (c >= 11 && c <= 16) || (c >= 18 && c <= 20) || c == 23) {
      resolve(this, t, 1, 2, KeyFrame, key, QeGenerateCodeTag::GetName(t));
    } else if (c == GenerateJunction) {
      ErrPrintf("%s", kMsgJunction);
    }
  }
  for (QeCodeTag* t = init_tag(); t; t = NextTag(1, t)) {
    const u32 c = t->code();
    const char* name = QeInitCodeTag::GetName(t);
    if (IsInitKeyCode(c)) {
      resolve(this, t, 1, 2, KeyFrame, key, name);
    } else if (c == 78 || c == 79) {
      resolve(this, t, 1, 2, Vtx, &QeVtxRes::classQeVtxRes, name);
      // Copies the slot into the chunk even when it is still 0. With several such tags the last
      // one counts.
      if (HasBytes(t, 8)) le::store32(Chunk() + gen_chunk::kVtxPos, t->u32At(1));
    } else if (c == 84) {
      resolve(this, t, 4, 5, Vtx, &QeVtxRes::classQeVtxRes, name);
      // The keyframe is optional: an id of 0 means none, and skipping it avoids a needless
      // warning.
      if (HasBytes(t, 24) && t->u32At(2) != 0) resolve(this, t, 1, 2, KeyFrame, key, name);
      if (HasBytes(t, 24)) le::store32(Chunk() + gen_chunk::kVtxPos, t->u32At(4));
    } else if (c == 60 || c == 68 || c == 83 || c == 106) {
      resolve(this, t, 1, 2, Generater, &QeGenerater::classQeGenerater, name);
    } else if (c == 107) {
      // Here the id comes first, in word 1, and the address goes to word 2. No class is checked.
      resolve(this, t, 2, 1, Sph, nullptr, name);
    } else if (c == 85) {
      if (HasBytes(t, 24) && t->u32At(4) != 0) resolve(this, t, 5, 4, TexInfo, nullptr, name);
    } else if (c == 113) {
      ErrPrintf("%s", kMsgJunction);
    }
  }
  for (QeCodeTag* t = idle_tag(); t; t = NextTag(2, t)) {
    const u32 c = t->code();
    if (c == 71) {
      resolve(this, t, 3, 2, TexInfo, nullptr, QeIdleCodeTag::GetName(t));
    } else if (c == 101 && HasBytes(t, 12) && t->u32At(1) != 0) {
      // An id of 0 in word 1 is skipped without a warning.
      resolve(this, t, 2, 1, Generater, &QeGenerater::classQeGenerater, QeIdleCodeTag::GetName(t));
    }
  }
  for (QeCodeTag* t = die_tag(); t; t = NextTag(3, t)) {
    // The two die codes differ only in what word 2 names: a generator to start again from, or a
    // schedule.
    if (t->code() == DieReborn) {
      resolve(this, t, 1, 2, Generater, &QeGenerater::classQeGenerater, QeDieCodeTag::GetName(t));
    } else if (t->code() == DieKickScheduler) {
      resolve(this, t, 1, 2, Scheduler, &QeScheduler::classQeScheduler, QeDieCodeTag::GetName(t));
    }
  }
}

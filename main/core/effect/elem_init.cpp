// The init pass of an element: InitLife makes the element, the other init codes place,
// launch, turn, scale and colour it. docs/effects.md.
#include <cstring>
#include "console/vu0/vu0.h"
#include "main/core/effect/effect_internal.h"
#include "main/core/effect/elem.h"
#include "main/core/effect/elem_code.h"
#include "main/core/effect/generater.h"

using namespace effect_detail;
#include "main/render/db.h"

// Makes one element from the InitLife tag. Returns null when the first tag is another code or too
// short, or when no memory is had. A child hangs from its parent instead of staying in a sort
// list.
QeElem* QeGenerater::ElemGenerate(QeElem* parent) {
  QeCodeTag* life = LifeTag();
  if (life->code() != InitLife || !HasBytes(life, init_life::kTagBytes)) return nullptr;
  if (IsNever() && is_active()) Unlink();
  const u32 st = life->u32At(1);
  const u32 work = life->bytes()[init_life::kSize];
  // A static that sizes the next element's extra memory. It is cleared straight after the new,
  // even when that fails, so no later element inherits it.
  QeElemCore::extend_mem_size = work + ((st & elem_status::self_ref_matrix) ? QeElem::kRefBlockBytes : 0);
  QeElem* e = new QeElem(this);
  QeElemCore::extend_mem_size = 0;
  if (!e) return nullptr;
  // The work slots start cleared: a slot read before anything wrote it is empty, not old
  // heap contents.
  std::memset(e->GetWork(), 0, work);
  if (st & elem_status::self_ref_matrix) {
    // The reference block fills the element's last bytes: the matrix at 0 to 63, the position
    // scale at 64 with 1.0 at 76, the model scale at 80 with 1.0 at 92.
    u8* block = reinterpret_cast<u8*>(e) + e->GetSize() - QeElem::kRefBlockBytes;
    e->ref_mtx = block;
    float m[4][4];
    // The element gets its own copy, so later changes to the generator's matrix do not reach it.
    // Without one it gets the identity.
    if (ref_mtx) {
      std::memcpy(m, ref_mtx, sizeof m);
    } else {
      sceVu0UnitMatrix(m);
    }
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) le::storeF32(block + 16 * i + 4 * j, m[i][j]);
    for (int i = 0; i < 3; ++i) {
      le::storeF32(block + 64 + 4 * i, fit_pos_scale[i]);
      le::storeF32(block + 80 + 4 * i, fit_model_scale[i]);
    }
    le::storeF32(block + 76, 1.0f);
    le::storeF32(block + 92, 1.0f);
  }
  e->status = st;
  const bool screen = (st & elem_status::cam_trans_disable) && (st & elem_status::cam_rot_disable);
  if (screen) {
    e->QeSortElem::Unlink();
    e->Link2();
  }
  e->life = le::loadS16(life->bytes() + init_life::kLife);
  if (const s16 r = le::loadS16(life->bytes() + init_life::kLifeR)) e->life += uirand(r);
  // Taken after the random part, so it holds the life this element really started with.
  e->org_life = e->life;
  for (int i = 0; i < 3; ++i) (&e->pos.x)[i] = le::loadF32(life->bytes() + init_life::kPos + 4 * i);
  // Must be 1 before the matrix below is applied, or its translation would be lost.
  e->pos.w = 1.0f;
  if (st & elem_status::on_attach_screen) sceVu0ApplyMatrix(e->pos.data(), qedb.camera_inv.mat, e->pos.data());
  ++generated_num;
  if (parent) {
    e->depth = parent->depth;
    e->alpha_clip = parent->alpha_clip;
    // Leaves its present list, which for a screen element is the one Link2 chose, before the
    // parent takes it.
    e->QeSortElem::Unlink();
    parent->Link(e);
    e->CalcMatrix();
  } else if (screen) {
    e->CalcMatrix();
    e->CalcTrans();
    e->SortOnScreen();
  } else {
    e->CalcMatrix();
  }
  return e;
}


void QeFillInitCodes(QeElemCodeTables&) {}

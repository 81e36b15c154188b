// The element code passes' shared helpers and their dispatch tables.
#include "main/effect/elem_code.h"

#include <cmath>
#include <cstdio>

#include "main/core/diag.h"
#include "main/effect/effect_internal.h"
#include "main/effect/elem.h"
#include "main/effect/keyframe.h"

// Supplies the table that maps each init and idle code to its step, and the helpers those steps
// share. The table is built once, on the first call, by running the fillers in turn; entries that
// none of them sets stay null. Steps reach their per-element data through Slot and evaluate curves
// stored there with Key and Loop.
const QeElemCodeTables& QeElemCodes() {
  static const QeElemCodeTables tables = [] {
    QeElemCodeTables t;
    QeFillInitCodes(t);
    QeFillInitLinkCodes(t);
    QeFillIdleCodes(t);
    QeFillIdleRangeCodes(t);
    QeFillIdleLinkCodes(t);
    return t;
  }();
  return tables;
}

namespace elem_code {

// The tag's work value counts 32-bit words: work 3 with 2 words covers bytes 12 to 19 and needs an
// area of at least 20.
u8* Slot(u8* w, u32 work_bytes, QeCodeTag* t, u32 words, QeGenerater* gen, const char* code_name) {
  const u32 first = 4 * t->work();
  if (w && first + 4 * words <= work_bytes) return w + first;
  if (!t->error_yet()) {
    t->set_error_yet(true);
    WarningPrintf(effect_detail::kMsgWorkSlot, code_name ? code_name : "", gen ? gen->GetNameStr() : "",
                  t->work(), words, work_bytes);
  }
  return nullptr;
}

// The error_yet flag is shared with Slot, so a tag gives one warning in total.
bool KindOrWarn(QeElem* e, const QeRuntimeClass* kind, QeCodeTag* t, QeGenerater* gen, const char* code_name) {
  if (e->IsKindOf(kind)) return true;
  if (!t->error_yet()) {
    t->set_error_yet(true);
    // GetNameStr answers in one shared buffer: the generator's id is copied first.
    char gen_id[5] = "";
    if (gen) std::snprintf(gen_id, sizeof gen_id, "%s", gen->GetNameStr());
    QeResource* m = e->model;
    const char* type = m ? m->GetTypeStr() : nullptr;  // null for a type the table does not name
    WarningPrintf(effect_detail::kMsgBadCommand, code_name ? code_name : "", gen ? gen->GetFileName() : "", gen_id,
                  type ? type : "", m ? m->GetNameStr() : "");
  }
  return false;
}

// For example 4.0 becomes -2.283.
float WrapAngle(float a) {
  if (a > 3.1415f) return a <= 6.283f ? a - 6.283f : std::fmod(a, 3.1415f);
  if (a < -3.1415f) return a >= -6.283f ? a + 6.283f : std::fmod(a, -3.1415f);
  return a;
}

float Key(const u8* slot, float t) {
  const QeKeyFrame* k = SlotKey(slot);
  if (!k) return 0.0f;
  return CalcMode(SlotU(slot, 1)) == 0 ? k->GetFrameValue(t) : QeKeyFrameSpline(k).GetFrameValue(t);
}

float Key(const u8* slot, float t, float first) {
  const QeKeyFrame* k = SlotKey(slot);
  if (!k) return 0.0f;
  return CalcMode(SlotU(slot, 1)) == 0 ? k->GetFrameValue(t, first) : QeKeyFrameSpline(k).GetFrameValue(t, first);
}

// With a divide of 4, t 0.3 gives 1.2 and so 0.2: the curve plays four times.
float Loop(const u8* slot, float t) {
  const u32 d = KeyDivide(SlotU(slot, 1));
  return d ? std::fmod(t * static_cast<float>(d), 1.0f) : t;
}

}  // namespace elem_code

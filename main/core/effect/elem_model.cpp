// The model of a generator's elements (InitLife's resource) and the kind of element it makes.
#include "main/core/effect/effect_internal.h"
#include "main/core/effect/elem.h"
#include "main/core/effect/generater.h"

using namespace effect_detail;

QeResource* QeGenerater::GetModel() {
  QeCodeTag* t = init_tag();
  if (t->code() != InitLife || !HasBytes(t, init_life::kTagBytes)) return nullptr;
  if (const u32 a = t->u32At(2)) return ee::ptr<QeResource>(a);
  const int type = static_cast<s8>(t->bytes()[init_life::kResType]);
  if (type <= 0 || type >= Max) return nullptr;
  QeResource* r = FindResource(static_cast<RES_TYPE>(type), t->u32At(3));
  if (r) t->setU32At(2, ee::addr(r));
  return r;
}

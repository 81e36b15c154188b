// The model of a generator's elements (InitLife's resource), the checks that the init list
// carries the parameter codes the model and the status flags call for, and the kind of
// element a model makes.
#include <cstdio>
#include <cstring>

#include "main/core/diag.h"
#include "main/effect/effect_internal.h"
#include "main/effect/elem.h"
#include "main/effect/elem_code.h"
#include "main/effect/elem_kinds.h"
#include "main/effect/generater.h"

using namespace effect_detail;

namespace {

// Init codes the checks look for.
constexpr u32 kInitDistElemParam = 50;
constexpr u32 kInitRingElemParam = 58;
constexpr u32 kInitLightMapElemParam = 67;
constexpr u32 kInitLfdElemParam = 75;
constexpr u32 kInitSoundElemParam = 76;
constexpr u32 kInitSpecularElemParam = 85;
constexpr u32 kInitVuLineElemParam = 87;
constexpr u32 kInitPointLightElemParam = 88;

// "Generater:<the display data named is missing>%s\n"
constexpr char kMsgNoModel[] =
    "Generater:\x8ew\x92\xe8\x82\xcc\x95\x5c\x8e\xa6\x83" "f\x81[\x83^\x82\xaa\x82\xc8\x82\xa2%s\n";
// "Generater:<specular is on but there are no parameters>%s\n"
constexpr char kMsgSpecularNoParam[] =
    "Generater:\x83X\x83y\x83L\x83\x85\x83\x89\x81[\x82\xaaon\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83\x89\x83\x81\x81["
    "\x83^\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1%s\n";
// "Generater:<distortion is on but there are no parameters>%s\n"
constexpr char kMsgDistNoParam[] =
    "Generater:\x83" "f\x83" "B\x83X\x83g\x81[\x83V\x83\x87\x83\x93\x82\xaaon\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83"
    "\x89\x83\x81\x81[\x83^\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1%s\n";
// "Generater:LightMap<is on but there are no parameters>%s\n"
constexpr char kMsgLightMapNoParam[] =
    "Generater:LightMap\x82\xaaon\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83\x89\x83\x81\x81[\x83^\x82\xaa\x82\xa0\x82"
    "\xe8\x82\xdc\x82\xb9\x82\xf1%s\n";
// "Generater:Lfd<, yet there are no parameters>%s\n"
constexpr char kMsgLfdNoParam[] =
    "Generater:Lfd\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83\x89\x83\x81\x81[\x83^\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82"
    "\xb9\x82\xf1%s\n";
// "Generater:<not a model, yet specular is on>%s\n"
constexpr char kMsgNotModelSpecular[] =
    "Generater:\x83\x82\x83" "f\x83\x8b\x82\xb6\x82\xe1\x82\xc8\x82\xa2\x82\xcc\x82\xc9\x83X\x83y\x83L\x83\x85\x83\x89"
    "\x81[\x82\xaaon%s\n";
// "Generater:<not a model, yet>lightmap<is on>%s\n"
constexpr char kMsgNotModelLightMap[] =
    "Generater:\x83\x82\x83" "f\x83\x8b\x82\xb6\x82\xe1\x82\xc8\x82\xa2\x82\xcc\x82\xc9lightmap\x82\xaaon%s\n";
// "Generater:Lfd<, yet distortion is on>%s\n"
constexpr char kMsgLfdDist[] =
    "Generater:Lfd\x82\xc8\x82\xcc\x82\xc9\x83" "f\x83" "B\x83X\x83g\x81[\x83V\x83\x87\x83\x93\x82\xaaon%s\n";
// "Generater:Sep<, yet there are no parameters>%s\n"
constexpr char kMsgSepNoParam[] =
    "Generater:Sep\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83\x89\x83\x81\x81[\x83^\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82"
    "\xb9\x82\xf1%s\n";
// "Generater:<not a model, yet distortion is on>%s\n"
constexpr char kMsgNotModelDist[] =
    "Generater:\x83\x82\x83" "f\x83\x8b\x82\xb6\x82\xe1\x82\xc8\x82\xa2\x82\xcc\x82\xc9\x83" "f\x83" "B\x83X\x83g\x81["
    "\x83V\x83\x87\x83\x93\x82\xaaon%s\n";
// "Generater:Ring<, yet there are no parameters>%s\n"
constexpr char kMsgRingNoParam[] =
    "Generater:Ring\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83\x89\x83\x81\x81[\x83^\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82"
    "\xb9\x82\xf1%s\n";
// "Generater:VuLine<, yet there are no parameters>%s\n"
constexpr char kMsgVuLineNoParam[] =
    "Generater:VuLine\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83\x89\x83\x81\x81[\x83^\x82\xaa\x82\xa0\x82\xe8"
    "\x82\xdc\x82\xb9\x82\xf1%s\n";
// "Generater:PointLight<, yet there are no parameters>%s\n"
constexpr char kMsgPointLightNoParam[] =
    "Generater:PointLight\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83\x89\x83\x81\x81[\x83^\x82\xaa\x82\xa0\x82\xe8\x82"
    "\xdc\x82\xb9\x82\xf1%s\n";
// "<there is a generator whose display data is missing>\n"
constexpr char kMsgNoDisplayGen[] =
    "\x8ew\x92\xe8\x82\xcc\x95\x5c\x8e\xa6\x83" "f\x81[\x83^\x82\xaa\x82\xc8\x82\xa2\x83W\x83" "F\x83l\x83\x8c"
    "\x81[\x83^\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7\n";

// The description text is formatted in a buffer of this many bytes (cut when longer).
constexpr std::size_t kDescBytes = 64;

// The first init tag read as InitLife: the message once per tag when it is another code.
QeCodeTag* CheckedLifeTag(QeGenerater* g) {
  QeCodeTag* t = g->init_tag();
  if (t->code() != InitLife && !t->error_yet()) {
    t->set_error_yet(true);
    ErrPrintf("%s", kMsgInitLife);
  }
  return t;
}

bool HasInitCode(QeGenerater* g, u32 code) {
  for (QeCodeTag* t = g->init_tag(); t; t = g->NextTag(1, t))
    if (t->code() == code) return true;
  return false;
}

// "[gen:<generator id>[<type name>:<model id>]:<file path>]", the type and the model id of
// the first InitLife tag of the list (of the first tag when there is none).
void Describe(QeGenerater* g, char (&out)[kDescBytes]) {
  QeCodeTag* life = g->init_tag();
  for (QeCodeTag* t = g->init_tag(); t; t = g->NextTag(1, t)) {
    if (t->code() == InitLife) {
      life = t;
      break;
    }
  }
  char gen_id[5];
  std::snprintf(gen_id, sizeof gen_id, "%s", g->GetNameStr());  // one shared buffer: copied first
  const bool whole = HasBytes(life, init_life::kTagBytes);
  const u32 type = whole ? static_cast<u32>(static_cast<s8>(life->bytes()[init_life::kResType])) : 0u;
  char model_id[5] = {};
  if (whole) le::store32(model_id, life->u32At(init_life::kResId / 4));
  const char* path = g->GetFilePath();
  std::snprintf(out, sizeof out, "[gen:%s[%s:%s]:%s]", gen_id, TypeName(type), model_id, path ? path : "");
}

struct ModelChecks {
  bool specular_param;  // Vum: on_specular needs InitSpecularElemParam
  bool model_params;    // Vum, Mmd: distortion and light-map parameters
  u32 needs;            // a parameter code the type needs (0: none)
  const char* needs_msg;
  bool misfit_specular, misfit_lightmap, misfit_dist;
  const char* dist_msg;
};

bool ChecksOf(int type, ModelChecks& c) {
  c = {false, false, 0, nullptr, false, false, false, kMsgNotModelDist};
  switch (type) {
    case QeResource::Vum:
      c.specular_param = c.model_params = true;
      return true;
    case QeResource::Mmd:
      c.model_params = true;
      return true;
    case QeResource::Lfd:
      c = {false, false, kInitLfdElemParam, kMsgLfdNoParam, true, true, true, kMsgLfdDist};
      return true;
    case QeResource::Sep:
      c = {false, false, kInitSoundElemParam, kMsgSepNoParam, true, true, true, kMsgNotModelDist};
      return true;
    case QeResource::RingProg:
      c = {false, false, kInitRingElemParam, kMsgRingNoParam, true, false, false, kMsgNotModelDist};
      return true;
    case QeResource::VuLineProg:
      c = {false, false, kInitVuLineElemParam, kMsgVuLineNoParam, true, true, true, kMsgNotModelDist};
      return true;
    case QeResource::Anm:
      c = {false, false, 0, nullptr, true, true, true, kMsgNotModelDist};
      return true;
    case QeResource::PointLightProg:
      c = {false, false, kInitPointLightElemParam, kMsgPointLightNoParam, true, true, true, kMsgNotModelDist};
      return true;
    default:
      return false;
  }
}

// The warnings of a model found for the first time.
void CheckModel(QeGenerater* g, int type, u32 status) {
  ModelChecks c;
  if (!ChecksOf(type, c)) return;
  char desc[kDescBytes];
  Describe(g, desc);
  if (c.specular_param && (status & elem_status::on_specular) && !HasInitCode(g, kInitSpecularElemParam))
    WarningPrintf(kMsgSpecularNoParam, desc);
  if (c.model_params) {
    if ((status & elem_status::on_distortion_draw) && !HasInitCode(g, kInitDistElemParam))
      WarningPrintf(kMsgDistNoParam, desc);
    if ((status & elem_status::on_lightmap_draw) && !HasInitCode(g, kInitLightMapElemParam))
      WarningPrintf(kMsgLightMapNoParam, desc);
  }
  if (c.needs && !HasInitCode(g, c.needs)) WarningPrintf(c.needs_msg, desc);
  if (c.misfit_specular && (status & elem_status::on_specular)) WarningPrintf(kMsgNotModelSpecular, desc);
  if (c.misfit_lightmap && (status & elem_status::on_lightmap_draw)) WarningPrintf(kMsgNotModelLightMap, desc);
  if (c.misfit_dist && (status & elem_status::on_distortion_draw)) WarningPrintf(c.dist_msg, desc);
}

// The light id of a point-light element: the parent's when it is a light, else the id of
// the generator (of its master for a clone).
u32 LightId(QeGenerater* g, QeElem* parent) {
  if (parent && parent->IsKindOf(&QePointLightProgElem::classQePointLightProgElem))
    return static_cast<QePointLightProgElem*>(parent)->effect_id;
  QeResource* m = g->GetMaster();
  return (m ? m : g)->GetId();
}

template <class Kind>
Kind* Make(QeGenerater* g) {
  return new Kind(g);
}

// Whether the model type makes a QeElem kind (a sound model makes a sound element instead,
// a Psw model nothing).
bool HasKind(int type) {
  switch (type) {
    case QeResource::Rmp: case QeResource::PointLightProg: case QeResource::NullProg: case QeResource::Anm:
    case QeResource::DisgregaterProg: case QeResource::Vum: case QeResource::DistProg:
    case QeResource::DamValueProg: case QeResource::VuLineProg: case QeResource::RingProg:
    case QeResource::Mmd: case QeResource::Lfd:
      return true;
    default:
      return false;
  }
}

QeElem* Build(QeGenerater* g, int type, u32 status, QeElem* parent) {
  const bool vu = g->on_vu_particle();
  const bool dist = status & elem_status::on_distortion_draw;
  const bool lightmap = status & elem_status::on_lightmap_draw;
  const bool specular = status & elem_status::on_specular;
  switch (type) {
    case QeResource::Rmp: {
      return QeGetElemKindHooks().make_skeleton_elem(g);
    }
    case QeResource::PointLightProg:
      return new QePointLightProgElem(g, LightId(g, parent), g->area_id());
    case QeResource::NullProg:
      return Make<QeNullProgElem>(g);
    case QeResource::Anm:
      return vu ? static_cast<QeElem*>(Make<QeVuAnmElem>(g)) : Make<QeAnmElem>(g);
    case QeResource::DisgregaterProg:
      return new QeDisgregaterProgElem(g, g->GetTarget());
    case QeResource::Vum: {
      QeVumElem* e = dist       ? Make<QeDistVumElem>(g)
                     : lightmap ? static_cast<QeVumElem*>(Make<QeLightMapVumElem>(g))
                     : specular ? static_cast<QeVumElem*>(Make<QeSpecularVumElem>(g))
                                : Make<QeVumElem>(g);
      if (e) e->area_id = g->area_id();
      return e;
    }
    case QeResource::DistProg:
      return vu ? static_cast<QeElem*>(Make<QeVuDistProgElem>(g)) : Make<QeDistProgElem>(g);
    case QeResource::DamValueProg:
      return Make<QeDamValueProgElem>(g);
    case QeResource::VuLineProg:
      return Make<QeVuLineProgElem>(g);
    case QeResource::RingProg:
      return dist ? static_cast<QeElem*>(Make<QeDistRingElem>(g)) : Make<QeRingProgElem>(g);
    case QeResource::Mmd:
      return dist       ? static_cast<QeElem*>(Make<QeDistMmdElem>(g))
             : lightmap ? static_cast<QeElem*>(Make<QeLightMapMmdElem>(g))
                        : Make<QeMmdElem>(g);
    case QeResource::Lfd:
      return Make<QeLfdElem>(g);
    default:
      return nullptr;
  }
}

}  // namespace

QeResource* QeGenerater::GetModel() {
  QeCodeTag* t = CheckedLifeTag(this);
  if (!HasBytes(t, init_life::kTagBytes)) return nullptr;  // too short to be read as InitLife
  // Another code's word at the model slot is its own operand: never taken as a model nor
  // overwritten; such a list looks its model up on every call.
  const bool own_slot = t->code() == InitLife;
  if (const u32 a = own_slot ? t->u32At(init_life::kRes / 4) : 0u) return ee::ptr<QeResource>(a);
  const int type = static_cast<s8>(t->bytes()[init_life::kResType]);
  QeResource* r = nullptr;
  if (type > 0 && type < Max) r = FindResource(static_cast<RES_TYPE>(type), t->u32At(init_life::kResId / 4));
  if (!r) {
    char desc[kDescBytes];
    Describe(this, desc);
    WarningPrintf(kMsgNoModel, desc);
    return nullptr;
  }
  if (!own_slot) return r;
  t->setU32At(init_life::kRes / 4, ee::addr(r));
  CheckModel(this, type, CheckedLifeTag(this)->u32At(init_life::kStatus / 4));
  return r;
}

QeElem* QeMakeElemOfKind(QeGenerater* gen, QeResource* model, u32 status, QeElem* parent) {
  const int type = model ? static_cast<int>(model->GetType()) : 0;
  QeElem* e = nullptr;
  if (!model || !HasKind(type)) {
    if (type != QeResource::Psw && type != QeResource::Sep) WarningPrintf("%s", kMsgNoDisplayGen);
  } else {
    e = Build(gen, type, status, parent);
  }
  QeElemCore::extend_mem_size = 0;
  return e;
}

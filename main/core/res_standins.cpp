// Minimal resource classes for the types whose subsystems come later.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/hooks.h"
#include "main/core/print.h"
#include "main/core/resource.h"

#define QE_RES_RECORD(Name, Base)                                                 \
  const QeRuntimeClass Name::class##Name = {#Name, sizeof(Name), &Base::class##Base}; \
  const QeRuntimeClass* Name::GetRuntimeClass() const { return &class##Name; }

QE_RES_RECORD(QeTexInfoRes, QeResource)
QE_RES_RECORD(QeMtxRes, QeHandleResource)
QE_RES_RECORD(QeOsmRes, QeHandleResource)
QE_RES_RECORD(QeCameraRes, QeEditEnableResource)
QE_RES_RECORD(QeSefRes, QeResource)
QE_RES_RECORD(QeAfbRes, QeResource)
QE_RES_RECORD(QeAnmRes, QeResource)
QE_RES_RECORD(QeLfdRes, QeResource)
QE_RES_RECORD(QeYshRes, QeResource)
QE_RES_RECORD(QeSepRes, QeResource)
QE_RES_RECORD(QeWdRes, QeResource)
QE_RES_RECORD(QeWeatherRes, QeResource)

#undef QE_RES_RECORD

// Every resource object must fit the span in front of its chunk copy.
static_assert(sizeof(QeTexInfoRes) <= kResObjectSpan && sizeof(QeMtxRes) <= kResObjectSpan &&
              sizeof(QeWeatherRes) <= kResObjectSpan && sizeof(QeHandlerResource) <= kResObjectSpan &&
              sizeof(QeResourceFile) <= kResObjectSpan && sizeof(QeTerminateRes) <= kResObjectSpan);

// ---- Textures ----------------------------------------------------------------------------

namespace {
QeMenuMapConvertFunc g_menu_map_convert = nullptr;
}

void QeSetMenuMapConvert(QeMenuMapConvertFunc f) { g_menu_map_convert = f; }
int QeTexMenuMapConvert(void* tex_head, u32 payload_bytes) {
  return g_menu_map_convert ? g_menu_map_convert(tex_head, payload_bytes) : 0;
}

namespace {
QeTexInfoHooks g_tex_hooks;
QeYshHooks g_ysh_hooks;
QeResVideoHooks g_res_video_hooks;

const char* texInfoHooksGap() {
  const QeTexInfoHooks& h = g_tex_hooks;
  return QeFirstEmptySlot({{"open", h.open != nullptr},
                           {"memory_env", h.memory_env != nullptr},
                           {"release_vmem", h.release_vmem != nullptr},
                           {"alloc_same_place", h.alloc_same_place != nullptr},
                           {"menu_map_convert", g_menu_map_convert != nullptr}});
}
const char* yshHooksGap() {
  return QeFirstEmptySlot({{"open", g_ysh_hooks.open != nullptr},
                           {"close", g_ysh_hooks.close != nullptr}});
}
const char* resVideoHooksGap() {
  const QeResVideoHooks& h = g_res_video_hooks;
  return QeFirstEmptySlot({{"vmem_clear", h.vmem_clear != nullptr},
                           {"tex_alloc", h.tex_alloc != nullptr},
                           {"refresh_texture", h.refresh_texture != nullptr}});
}
[[maybe_unused]] const bool g_texInfoHooksListed = QeRegisterHookTable("QeTexInfoHooks", texInfoHooksGap);
[[maybe_unused]] const bool g_yshHooksListed = QeRegisterHookTable("QeYshHooks", yshHooksGap);
[[maybe_unused]] const bool g_resVideoHooksListed =
    QeRegisterHookTable("QeResVideoHooks", resVideoHooksGap);
}  // namespace

void QeSetTexInfoHooks(const QeTexInfoHooks& hooks) { g_tex_hooks = hooks; }
void QeSetYshHooks(const QeYshHooks& hooks) { g_ysh_hooks = hooks; }
void QeSetResVideoHooks(const QeResVideoHooks& hooks) { g_res_video_hooks = hooks; }
const QeResVideoHooks& QeGetResVideoHooks() { return g_res_video_hooks; }

QeTexInfoRes::QeTexInfoRes() {
  QeResourceHeader* h = GetHeader();
  h->setType(TexInfo);
  h->setBnum(kChunkBytes / 16);
}

QeTexInfoRes::~QeTexInfoRes() {
  if (QeResourceFile* f = GetParent()) f->SubTexture(this);
  if (g_tex_hooks.release_vmem) g_tex_hooks.release_vmem(this);
}

void QeTexInfoRes::Close() {
  ReleaseVMem();
  QeResource::Close();
}

void QeTexInfoRes::MemoryEnv() {
  vmem_linked = true;
  if (g_tex_hooks.memory_env) g_tex_hooks.memory_env(this);
}

void QeTexInfoRes::ReleaseVMem() {
  vmem_linked = false;
  if (g_tex_hooks.release_vmem) g_tex_hooks.release_vmem(this);
}

void QeTexInfoRes::AllocSamePlace() {
  vmem_linked = true;
  if (g_tex_hooks.alloc_same_place) g_tex_hooks.alloc_same_place(this);
}

void QeMtxRes::Open() {
  QeResourceFile* dir = GetParent();
  if (!dir) return;
  QeTexInfoRes* t = QeNewResource<QeTexInfoRes>(std::max(QeTexInfoRes::kChunkBytes, g_tex_hooks.chunk_bytes));
  if (!t) {
    QeMessage("QeMtxRes: no memory for the description of texture [%s]\n", GetNameStr());
    return;
  }
  t->SetId(GetId());
  std::memcpy(t->name, GetData(), sizeof t->name);
  t->image = GetHandler() ? static_cast<QeResource*>(GetHandler()) : this;
  dir->Add(t);
  dir->AddTexture(t);
  if (g_tex_hooks.open) g_tex_hooks.open(t);
}

namespace {
QeResClassHooks g_class_hooks;

const char* resClassHooksGap() {
  return QeFirstEmptySlot({{"anm_open", g_class_hooks.anm_open != nullptr},
                           {"sep_close", g_class_hooks.sep_close != nullptr},
                           {"wd_open", g_class_hooks.wd_open != nullptr}});
}
[[maybe_unused]] const bool g_resClassHooksListed = QeRegisterHookTable("QeResClassHooks", resClassHooksGap);
}  // namespace

void QeSetResClassHooks(const QeResClassHooks& hooks) {
  if (hooks.anm_open) g_class_hooks.anm_open = hooks.anm_open;
  if (hooks.sep_close) g_class_hooks.sep_close = hooks.sep_close;
  if (hooks.wd_open) g_class_hooks.wd_open = hooks.wd_open;
}

void QeAnmRes::Open() {
  if (g_class_hooks.anm_open) g_class_hooks.anm_open(this);
}
void QeAnmRes::Close() { QeResource::Close(); }
void QeSepRes::Open() { QeResource::Open(); }
void QeSepRes::Close() {
  if (g_class_hooks.sep_close) g_class_hooks.sep_close(this);
  QeResource::Close();
}
void QeWdRes::Open() {
  if (g_class_hooks.wd_open) g_class_hooks.wd_open(this);
}
void QeWdRes::Close() { QeResource::Close(); }

void QeYshRes::Open() {
  if (g_ysh_hooks.open) g_ysh_hooks.open(this);
}

void QeYshRes::Close() {
  if (g_ysh_hooks.close) g_ysh_hooks.close(this);
  QeResource::Close();
}

// ---- Weather --------------------------------------------------------------------------------

QeWeatherRes::QeWeatherRes() {
  QeResourceHeader* h = GetHeader();
  h->setType(Weather);
  h->setBnum(13);
  std::memset(GetWeather(), 0, kVmWeatherSize);
  le::store32(GetWeather(), 1u << 2);  // an empty set is a shadow set
}

namespace {

u8 colourByte(float v) {
  float x = v * 128.0f;
  if (!(x > 0.0f)) return 0;
  if (x >= 255.0f) return 255;
  return static_cast<u8>(std::lround(x));
}
void colour(u8* out, const u8* rgba_floats) {
  for (int i = 0; i < 4; ++i) out[i] = colourByte(le::loadF32(rgba_floats + 4 * i));
}
u8 countByte(const u8* p) {
  s16 v = le::loadS16(p);
  return static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

void QeWeatherRes::ConvertWeather0611(const u8* old, u8* out) {
  std::memset(out, 0, kVmWeatherSize);
  // Both colour environments take the old light, ambient and fog.
  for (u32 env : {12u, 44u}) {
    u8* e = out + env;
    colour(e + 0, old + 0);    // main light
    colour(e + 8, old + 32);   // ambient
    colour(e + 12, old + 80);  // fog
    le::storeF32(e + 16, le::loadF32(old + 96));
    le::storeF32(e + 20, le::loadF32(old + 100));
    le::storeF32(e + 24, 1.0f);
  }
  u8* w = out + 76;
  colour(w + 0, old + 64);
  le::storeF32(w + 4, le::loadF32(old + 104));
  le::storeF32(w + 8, le::loadF32(old + 108));
  le::storeF32(w + 12, le::loadF32(old + 112));
  w[16] = countByte(old + 116);
  w[17] = countByte(old + 118);
}

// ---- Program markers ----------------------------------------------------------------------------

namespace {
template <class T>
void addMarker(QeResourceFile* sys, RES_TYPE type, u32 name) {
  T* r = QeNewResource<T>(32);
  if (!r) return;
  r->SetType(type);
  r->GetHeader()->setBnum(2);
  r->SetId(name);
  sys->Add(r);
}
}  // namespace

void QeAddProgramResources(QeResourceFile* sys) {
  if (!sys) return;
  addMarker<QeDistProgRes>(sys, QeResource::DistProg, QeResName("dist"));
  addMarker<QeRingProgRes>(sys, QeResource::RingProg, QeResName("ring"));
  addMarker<QeVuLineProgRes>(sys, QeResource::VuLineProg, QeResName("vlin"));
  addMarker<QePointLightProgRes>(sys, QeResource::PointLightProg, QeResName("ligt"));
  addMarker<QeNullProgRes>(sys, QeResource::NullProg, QeResName("nulp"));
  addMarker<QeDisgrenaterProgRes>(sys, QeResource::DisgregaterProg, QeResName("disg"));
  addMarker<QeDamValueProgRes>(sys, QeResource::DamValueProg, QeResName("damv"));
}

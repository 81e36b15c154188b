// Minimal resource classes for the types whose subsystems come later.
#include <cmath>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/resource.h"

#define QE_RES_RECORD(Name, Base)                                                 \
  const QeRuntimeClass Name::class##Name = {#Name, sizeof(Name), &Base::class##Base}; \
  const QeRuntimeClass* Name::GetRuntimeClass() const { return &class##Name; }

QE_RES_RECORD(QeWeatherRes, QeResource)

#undef QE_RES_RECORD

// Every resource object must fit the span in front of its chunk copy.
static_assert(sizeof(QeWeatherRes) <= kResObjectSpan && sizeof(QeHandlerResource) <= kResObjectSpan &&
              sizeof(QeResourceFile) <= kResObjectSpan && sizeof(QeTerminateRes) <= kResObjectSpan);

// ---- Weather --------------------------------------------------------------------------------

QeWeatherRes::QeWeatherRes() {
  QeResourceHeader* h = GetHeader();
  h->setType(Weather);
  h->setBnum(13);
  std::memset(GetWeather(), 0, kVmWeatherSize);
  le::store32(GetWeather(), 1u << 2);  // an empty set is a shadow set
}

namespace {

// trunc(255 x c) for a component in 0.0 to 1.0; outside that range (and NaN) it saturates.
u8 colourByte(float v) {
  const float x = v * 255.0f;
  if (!(x > 0.0f)) return 0;
  if (x >= 255.0f) return 255;
  return static_cast<u8>(x);
}
void colour(u8* out, const u8* rgba_floats) {
  for (int i = 0; i < 4; ++i) out[i] = colourByte(le::loadF32(rgba_floats + 4 * i));
}
// The low byte of a 16-bit step count.
u8 countByte(const u8* p) { return static_cast<u8>(le::loadS16(p) & 0xff); }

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
    le::storeF32(e + 20, le::loadF32(old + 100));  // light power stays 0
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

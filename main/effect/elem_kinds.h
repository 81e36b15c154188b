// The draw kinds of effect elements: each a QeElem that adds the fields its picture needs
// and hands them to one drawing path of the renderer. The element's model type and status
// bits pick the kind when the element is made (QeGenerater::ElemGenerate). Each kind has its
// own runtime class record, whose size is where the element's work area begins.
// docs/effects.md.
#pragma once

#include "main/effect/elem.h"
#include "main/render/vu_particle.h"
#include "main/render/world.h"

class QeTexInfoRes;

class QeNullProgElem : public QeElem {
 public:
  static const QeRuntimeClass classQeNullProgElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeNullProgElem(QeGenerater* gen) : QeElem(gen) {}
  ~QeNullProgElem() override = default;
  int OnMove() override;  // NoDrawOnMove
};

// A sprite animation (model type Anm).
class QeAnmElem : public QeElem {
 public:
  static const QeRuntimeClass classQeAnmElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeAnmElem(QeGenerater* gen) : QeElem(gen) {}
  ~QeAnmElem() override = default;
  void OnDraw() override;

  u16 shape_index = 0;
  float interval_time = 0.0f;  // frames per cell
  float interval_wait = 0.0f;  // frames left of the current cell
};

// The sprite's cells as a particle cloud drawn by the vector unit.
class QeVuAnmElem : public QeAnmElem {
 public:
  static const QeRuntimeClass classQeVuAnmElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeVuAnmElem(QeGenerater* gen) : QeAnmElem(gen) {}
  ~QeVuAnmElem() override = default;
  int OnMove() override;  // VuOnMove
  void OnDraw() override;

  VuParticleInfo info;
};

// A mesh (model type Vum); the base of the mesh kinds.
class QeVumElem : public QeElem {
 public:
  static const QeRuntimeClass classQeVumElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeVumElem(QeGenerater* gen) : QeElem(gen) {}
  ~QeVumElem() override = default;
  int OnMove() override;  // VumOnMove
  void OnDraw() override;
  float GetCameraDistance() override;

  float s_ofs = 0.0f, t_ofs = 0.0f;  // texture scroll
  s32 cnt = 0;                       // texture-animation counter
  u32 area_id = 0;
  u32 point_light_id = 0;
  QeTexInfoRes* animate_tex = nullptr;
};

class QeSpecularVumElem : public QeVumElem {
 public:
  static const QeRuntimeClass classQeSpecularVumElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeSpecularVumElem(QeGenerater* gen) : QeVumElem(gen) {}
  ~QeSpecularVumElem() override = default;
  void OnDraw() override;
  u32* SpecularColor() override { return &specular_color; }

  VECTOR light_rot{0.0f, 0.0f, 0.0f, 1.0f};
  float near_ = 0.0f, far_ = 0.0f;
  QeTexInfoRes* specular_texture = nullptr;
  u32 specular_color = 0;  // bytes r, g, b, a (specular_rgb)
  u8 on_light_rot = 0, on_camera_rot = 0, on_clip = 0;
  u8* specular_rgb() { return reinterpret_cast<u8*>(&specular_color); }
};

class QeDistVumElem : public QeVumElem {
 public:
  static const QeRuntimeClass classQeDistVumElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeDistVumElem(QeGenerater* gen) : QeVumElem(gen) {}
  ~QeDistVumElem() override = default;
  void OnDraw() override;

  float amount = 0.0f;
};

class QeLightMapVumElem : public QeVumElem {
 public:
  static const QeRuntimeClass classQeLightMapVumElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeLightMapVumElem(QeGenerater* gen) : QeVumElem(gen) {}
  ~QeLightMapVumElem() override = default;
  void OnDraw() override;

  u64 dest_alpha = 0;
};

// A morphing mesh (model type Mmd).
class QeMmdElem : public QeVumElem {
 public:
  static const QeRuntimeClass classQeMmdElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeMmdElem(QeGenerater* gen) : QeVumElem(gen) {}
  ~QeMmdElem() override = default;
  void OnDraw() override;

  float blend[8] = {};  // weights 0-4 are used
};

class QeDistMmdElem : public QeMmdElem {
 public:
  static const QeRuntimeClass classQeDistMmdElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeDistMmdElem(QeGenerater* gen) : QeMmdElem(gen) {}
  ~QeDistMmdElem() override = default;
  void OnDraw() override;

  float amount = 0.0f;
};

class QeLightMapMmdElem : public QeMmdElem {
 public:
  static const QeRuntimeClass classQeLightMapMmdElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeLightMapMmdElem(QeGenerater* gen) : QeMmdElem(gen) {}
  ~QeLightMapMmdElem() override = default;
  void OnDraw() override;

  u64 dest_alpha = 0;
};

// A distortion sprite (DistProg).
class QeDistProgElem : public QeElem {
 public:
  static const QeRuntimeClass classQeDistProgElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeDistProgElem(QeGenerater* gen) : QeElem(gen) {}
  ~QeDistProgElem() override = default;
  void OnDraw() override;

  float amount = 0.0f, size = 0.0f;
};

class QeVuDistProgElem : public QeDistProgElem {
 public:
  static const QeRuntimeClass classQeVuDistProgElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeVuDistProgElem(QeGenerater* gen) : QeDistProgElem(gen) {}
  ~QeVuDistProgElem() override = default;
  int OnMove() override;  // VuOnMove
  void OnDraw() override;

  VuParticleInfo info;
};

// A ring (RingProg).
class QeRingProgElem : public QeElem {
 public:
  static const QeRuntimeClass classQeRingProgElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeRingProgElem(QeGenerater* gen) : QeElem(gen) {}
  ~QeRingProgElem() override = default;
  void OnDraw() override;

  float r[4] = {};
  u32 col[4] = {};
  s32 div_num = 0, divr_num = 0;
};

class QeDistRingElem : public QeRingProgElem {
 public:
  static const QeRuntimeClass classQeDistRingElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeDistRingElem(QeGenerater* gen) : QeRingProgElem(gen) {}
  ~QeDistRingElem() override = default;
  void OnDraw() override;

  float amount = 0.0f;
};

// A lens flare (Lfd).
class QeLfdElem : public QeElem {
 public:
  static const QeRuntimeClass classQeLfdElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeLfdElem(QeGenerater* gen) : QeElem(gen) {}
  ~QeLfdElem() override = default;
  void OnDraw() override;

  u32 sc_rgb = 0;  // screen colour; 0 for the default
  float size = 0.0f, screen_coloring_rate = 0.0f;
};

// A stream of line particles (VuLineProg).
class QeVuLineProgElem : public QeElem {
 public:
  static const QeRuntimeClass classQeVuLineProgElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeVuLineProgElem(QeGenerater* gen) : QeElem(gen) {}
  ~QeVuLineProgElem() override = default;
  int OnMove() override;  // VuOnMove
  void OnDraw() override;

  VuParticleInfo info;
  u32 col0 = 0, col1 = 0;
  float line_length = 0.0f;
};

// A point light of the maps (PointLightProg). The maps' light tables hold the address of
// `light`, the part the map renderer reads, which the move step refreshes.
class QePointLightProgElem : public QeElem {
 public:
  static const QeRuntimeClass classQePointLightProgElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  QePointLightProgElem(QeGenerater* gen, u32 effect_id, u32 area_id);
  ~QePointLightProgElem() override;
  int OnMove() override;
  float GetCameraDistance() override;

  float range = 0.0f, power = 0.0f, range_ratio = 1.0f, power_ratio = 1.0f, cliped_power = 0.0f;
  s32 flag = 0;  // bit 0: id begins with "c" or "C"; bit 1: id begins with "bgl"
  u32 effect_id = 0;
  LU_PointLight light;
};

// A damage number (DamValueProg).
class QeDamValueProgElem : public QeElem {
 public:
  static const QeRuntimeClass classQeDamValueProgElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeDamValueProgElem(QeGenerater* gen);
  ~QeDamValueProgElem() override = default;
  void OnDraw() override;
  // The colour the number is drawn in: the element's colour word, or the number's own colour
  // (alpha kept) while the element's colour is the neutral 0x80, 0x80, 0x80.
  u32 DrawColor() const;

  u32 str_color = 0;
  char str[28] = {};
};

// A model falling apart (DisgregaterProg).
class QeDisgregaterProgElem : public QeElem {
 public:
  static const QeRuntimeClass classQeDisgregaterProgElem;
  const QeRuntimeClass* GetRuntimeClass() const override;
  QeDisgregaterProgElem(QeGenerater* gen, VmAttachActor* actor);
  ~QeDisgregaterProgElem() override;
  int OnMove() override;  // VuOnMove
  void OnDraw() override;

  void* tri_list = nullptr;  // owned: the actor's disintegrated triangles (QeGetMem block)
  VuParticleInfo info;

  // The sprite drawn when the actor gave no triangles (an Anm resource of the global list).
  static constexpr u32 kFallbackAnmId = 0x79736965u;  // "eisy"
};

// What the kinds need of the actors, which stand above the effects; start-up installs it
// (main/actor/skeleton_elem.h). Both slots must be installed: the kinds call them without a
// test.
struct QeElemKindHooks {
  // Builds the character-model kind (Rmp) for an element of `gen`; null when it cannot.
  QeElem* (*make_skeleton_elem)(QeGenerater* gen) = nullptr;
  // The triangles of an actor's disintegrated triangle list (GetDisintegratedTriList) as the
  // triangle drawer takes them; false when the list holds none.
  bool (*tri_particles)(void* tri_list, LU_TriParticleList* out) = nullptr;
};
void QeSetElemKindHooks(const QeElemKindHooks& hooks);
const QeElemKindHooks& QeGetElemKindHooks();
// The character-model element through the hook (null when it cannot make one).
QeElem* QeMakeSkeletonElem(QeGenerater* gen);

// The angle wrap of the element codes (3.1415 and 6.283), for the kinds built above the effects.
float QeElemWrapAngle(float a);


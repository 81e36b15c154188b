// Minimal resource classes of the types that open as a class of their own. Each is the
// class its subsystem completes later (textures, meshes, skeletons, motions, generators,
// schedules, cameras, weather, sounds, shapes, ...): for now each has its runtime class
// record and the set-up the opener relies on; the rest is the plain resource.
#pragma once

#include "main/core/resource.h"

#define QE_RES_STANDIN(Name, Base)                                   \
  class Name : public Base {                                         \
   public:                                                           \
    static const QeRuntimeClass class##Name;                         \
    const QeRuntimeClass* GetRuntimeClass() const override;          \
    ~Name() override = default;                                      \
  };

// ---- Textures -------------------------------------------------------------------------

// The 32-byte texture head at the start of an Mtx payload.
struct QeTexHead {
  static constexpr u32 kSize = 32;
  static constexpr u32 kMenuMapBit = 1u << 13;
  static bool MenuMap(const void* head) { return (QeLd32(static_cast<const u8*>(head) + 16) & kMenuMapBit) != 0; }
};

// Converts a menu-map image in place and returns the bytes the payload shrank by. The
// texture subsystem installs the real conversion; until then nothing shrinks.
using QeMenuMapConvertFunc = int (*)(void* tex_head, u32 payload_bytes);
void QeSetMenuMapConvert(QeMenuMapConvertFunc f);
int QeTexMenuMapConvert(void* tex_head, u32 payload_bytes);

// The description the opening of each Mtx chunk makes and adds to the directory's
// texture list.
class QeTexInfoRes : public QeResource {
 public:
  static const QeRuntimeClass classQeTexInfoRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  QeTexInfoRes();
  ~QeTexInfoRes() override;
  void Close() override;
  void MemoryEnv() { vmem_linked = true; }
  void ReleaseVMem() { vmem_linked = false; }

  QeResource* image = nullptr;       // the image's list entry (its handler when movable)
  QeTexInfoRes* next_tex = nullptr;  // texture list link
  u8 name[16] = {};
  bool is_chain_send = false;        // resident: kept in video memory
  bool vmem_linked = false;          // placed in video memory
};

class QeMtxRes : public QeHandleResource {
 public:
  static const QeRuntimeClass classQeMtxRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeMtxRes() override = default;
  void Open() override;
};

// ---- Movable models and motion ---------------------------------------------------------
QE_RES_STANDIN(QeVumRes, QeHandleResource)
QE_RES_STANDIN(QeOsmRes, QeHandleResource)
QE_RES_STANDIN(QeSkdRes, QeHandleResource)
QE_RES_STANDIN(QeModRes, QeHandleResource)

// ---- Effects, schedules, cameras (editable resources) ----------------------------------
QE_RES_STANDIN(QeGeneraterRes, QeEditEnableResource)
QE_RES_STANDIN(QeCameraRes, QeEditEnableResource)
QE_RES_STANDIN(QeSchedulerRes, QeEditEnableResource)
QE_RES_STANDIN(QeKeyFrameRes, QeEditEnableResource)
QE_RES_STANDIN(QeVtxRes, QeResource)

// ---- World data, shapes, sounds --------------------------------------------------------
QE_RES_STANDIN(QeMldRes, QeResource)
QE_RES_STANDIN(QeMmdRes, QeResource)
QE_RES_STANDIN(QeBmdRes, QeResource)
QE_RES_STANDIN(QePswRes, QeResource)
QE_RES_STANDIN(QeRidRes, QeResource)
QE_RES_STANDIN(QeRabRes, QeResource)
QE_RES_STANDIN(QeSphRes, QeResource)
QE_RES_STANDIN(QeSefRes, QeResource)
QE_RES_STANDIN(QeAfbRes, QeResource)
QE_RES_STANDIN(QeAnmRes, QeResource)
QE_RES_STANDIN(QeLfdRes, QeResource)
QE_RES_STANDIN(QeYshRes, QeResource)
QE_RES_STANDIN(QeSepRes, QeResource)
QE_RES_STANDIN(QeWdRes, QeResource)

// Plain data classes without overrides share the record of QeResource.
class QeMtbRes : public QeResource {};
class QeMbpRes : public QeResource {};

// ---- Weather ----------------------------------------------------------------------------

inline constexpr u32 kVmWeatherSize = 172;
inline constexpr u32 kVmWeather0611Size = 128;

// A weather resource: the chunk header followed by one 172-byte weather set.
class QeWeatherRes : public QeResource {
 public:
  static const QeRuntimeClass classQeWeatherRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  QeWeatherRes();  // type Weather, bnum 13, an empty set
  ~QeWeatherRes() override = default;
  u8* GetWeather() { return static_cast<u8*>(GetData()); }
  // Builds a current set from the old 128-byte record (the zone's conversion replaces
  // this one).
  static void ConvertWeather0611(const u8* old_record, u8* out);
};

// ---- Program markers ---------------------------------------------------------------------

class QeDistProgRes : public QeResource {};
class QeRingProgRes : public QeResource {};
class QeVuLineProgRes : public QeResource {};
class QePointLightProgRes : public QeResource {};
class QeNullProgRes : public QeResource {};
class QeDisgrenaterProgRes : public QeResource {};
class QeDamValueProgRes : public QeResource {};

// Adds the seven built-in program markers to the system file.
void QeAddProgramResources(QeResourceFile* sys);

#undef QE_RES_STANDIN

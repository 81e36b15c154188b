// Minimal resource classes of the types that open as a class of their own. Each is the
// class its subsystem completes later (textures, meshes, skeletons, motions, generators,
// schedules, cameras, weather, sounds, shapes, ...): for now each has its runtime class
// record and the set-up the opener relies on; the rest is the plain resource.
#pragma once

#include "console/bytes/bytes.h"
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
  static bool MenuMap(const void* head) { return (le::load32(static_cast<const u8*>(head) + 16) & kMenuMapBit) != 0; }
};

// Converts a menu-map image in place and returns the bytes the payload shrank by. The
// texture subsystem installs the real conversion; until then nothing shrinks.
using QeMenuMapConvertFunc = int (*)(void* tex_head, u32 payload_bytes);
void QeSetMenuMapConvert(QeMenuMapConvertFunc f);
int QeTexMenuMapConvert(void* tex_head, u32 payload_bytes);

// Texture companions. The resource layer keeps here what it walks itself (the file's texture
// list, the name, residency); the graphics side (main/render/texture.h) keeps the GS areas and
// the register block in the companion's payload, implements the graphics operations below and
// installs its hooks at start-up (QeSetTexInfoHooks). Without the hooks a companion only
// records the loader's calls in vmem_linked.
class QeTexInfoRes : public QeResource {
 public:
  static constexpr u32 kChunkBytes = 256;  // the companion's recorded size: 16 units

  static const QeRuntimeClass classQeTexInfoRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  QeTexInfoRes();
  ~QeTexInfoRes() override;
  void Close() override;
  void MemoryEnv();       // resident: record the current places and registers
  void ReleaseVMem();     // give up both GS areas
  void AllocSamePlace();  // resident: take the recorded places again

  // Graphics operations (main/render/texture.cpp).
  int Alloc();
  int SendTexture();
  void Send(char wait);
  void Send2(char wait);
  void ResumeEnv();
  void* GetImageDmaTag();
  struct Gs;
  Gs* GetGs();  // the graphics part; null until the graphics side set it up

  QeResource* image = nullptr;       // the image's list entry (its handler when movable)
  QeTexInfoRes* next_tex = nullptr;  // texture list link
  u8 name[16] = {};
  bool is_chain_send = false;        // resident: kept in video memory
  bool vmem_linked = false;          // the loader placed it (MemoryEnv) or released it
  bool gs_ready = false;             // the graphics part in the payload is constructed
};

struct QeTexInfoHooks {
  u32 chunk_bytes = 0;  // chunk space the graphics part needs (at least kChunkBytes is kept)
  void (*open)(QeTexInfoRes*) = nullptr;          // after the companion is made and listed
  void (*memory_env)(QeTexInfoRes*) = nullptr;
  void (*release_vmem)(QeTexInfoRes*) = nullptr;  // also on Close and destruction
  void (*alloc_same_place)(QeTexInfoRes*) = nullptr;
};
void QeSetTexInfoHooks(const QeTexInfoHooks& hooks);

class QeMtxRes : public QeHandleResource {
 public:
  static const QeRuntimeClass classQeMtxRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeMtxRes() override = default;
  void Open() override;  // makes the companion
};

// Shape files (type Ysh). The graphics side (main/render/menu_shape.h) opens and closes the
// body in place through hooks and implements the statics.
class QeYshRes : public QeResource {
 public:
  static const QeRuntimeClass classQeYshRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeYshRes() override = default;
  void Open() override;
  void Close() override;

  // main/render/menu_shape.cpp
  void RefreshTexture();
  static void SetFile(QeResourceFile* file);
  static void SendTexture();
  static QeResourceFile* file;
};

struct QeYshHooks {
  void (*open)(QeYshRes*) = nullptr;
  void (*close)(QeYshRes*) = nullptr;
};
void QeSetYshHooks(const QeYshHooks& hooks);

// What resource files ask of video memory (the graphics foundation), installed by
// start-up: clear the allocation list, place a resident texture anew, re-bind a shape
// file's textures. Unset entries do nothing.
struct QeResVideoHooks {
  void (*vmem_clear)() = nullptr;                // QeVMem::Clear
  int (*tex_alloc)(QeTexInfoRes*) = nullptr;     // QeTexInfoRes::Alloc
  void (*refresh_texture)(QeYshRes*) = nullptr;  // QeYshRes::RefreshTexture
};
void QeSetResVideoHooks(const QeResVideoHooks& hooks);
const QeResVideoHooks& QeGetResVideoHooks();

// ---- Movable models and motion ---------------------------------------------------------
QE_RES_STANDIN(QeOsmRes, QeHandleResource)

// ---- Cameras (editable resources) -------------------------------------------------------
QE_RES_STANDIN(QeCameraRes, QeEditEnableResource)

// ---- World data, shapes, sounds --------------------------------------------------------
QE_RES_STANDIN(QeSefRes, QeResource)
QE_RES_STANDIN(QeAfbRes, QeResource)
QE_RES_STANDIN(QeLfdRes, QeResource)

// Resource classes whose behaviour lives above the core (the renderer's shape animations,
// the sound library's effect data and wave banks): their Open and Close reach it through
// hooks that those components install at start-up.
#define QE_RES_HOOKED(Name)                                          \
  class Name : public QeResource {                                   \
   public:                                                           \
    static const QeRuntimeClass class##Name;                         \
    const QeRuntimeClass* GetRuntimeClass() const override;          \
    ~Name() override = default;                                      \
    void Open() override;                                            \
    void Close() override;                                           \
  };
QE_RES_HOOKED(QeAnmRes)
QE_RES_HOOKED(QeSepRes)
QE_RES_HOOKED(QeWdRes)

struct QeResClassHooks {
  void (*anm_open)(QeResource*) = nullptr;
  void (*sep_close)(QeSepRes*) = nullptr;
  void (*wd_open)(QeWdRes*) = nullptr;
};
// Each component sets its own entries; null entries leave the others as they are.
void QeSetResClassHooks(const QeResClassHooks& hooks);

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

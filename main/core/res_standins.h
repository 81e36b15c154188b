// Minimal resource classes of the types that open as a class of their own and whose
// subsystems come later (movable models, weather, program markers, ...): for now each has its runtime class record and the set-up the opener relies on;
// the rest is the plain resource. The classes of the components built so far belong to them
// and register with the opener (QeRegisterResClass, main/core/resource.h).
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
  // Builds a current set from the old 128-byte record: colour floats (0.0 to 1.0) become
  // trunc(255 x c) bytes, saturated outside that range; light powers 0.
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

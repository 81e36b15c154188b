// The application record: the phase the application is in, its version, its language and the
// expansion discs present. Start-up fills it; the phase machine moves its phase; everything
// that speaks or decides by phase or language reads it.
#pragma once

#include "console/ee/types.h"

enum APP_PHASE : int {
  APP_INIT = 0,
  APP_INSTALL = 16,
  APP_PATCH = 32,
  APP_TITLE = 48,
  APP_LOBBY = 64,
  APP_WORLD = 80,
  APP_ZONEIN = 96,
  APP_ZONEOUT = 112,
  APP_ZONECHG = 128,
  APP_ERR = 144,
  APP_END = 160,
  APP_OBLIN = 176,
  APP_OBLOUT = 192,
  APP_JOBCHANGEIN = 208,
  APP_JOBCHANGEOUT = 224,
  APP_XXXX = -1,
};

enum LANGUAGE : int {
  LANGUAGE_ALL = 0,
  LANGUAGE_JAPANESE = 1,
  LANGUAGE_ENGLISH = 2,
  LANGUAGE_MAX = 3,
};

struct VmApplication {
  APP_PHASE app_phase;
  s32 app_vergion;
  LANGUAGE lang_kind;
  u32 exist_expansion_disk;  // bit 0: the base game
  u32 exist_expansion_id;
};
extern VmApplication app;

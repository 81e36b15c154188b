// The zone: open and close, the default weather off line, areas from the maps, indoor
// sub-maps and extra textures, texture re-binding, place changes, the frame step and the
// zone's schedules.
#include "main/zone/zone.h"

#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/resource.h"
#include "main/sound/sound.h"
#include "main/zone/combine_weather.h"

// One zone object heads the linked list of areas and is an area itself, so the walks over areas
// start from it. Opening a map closes the old one, loads its file, and has each map resource in it
// set up through a hook. Indoor maps and texture sets load on top of that file, one at a time: a
// request lowers IsReady and its callback raises it again. The display, map, effect and session
// systems are reached only through four hook tables, which must be filled before a zone opens,
// because the calls do not test for empty slots.
VmZone* zone = nullptr;
// 0 from the start of an indoor or texture read until its callback has finished. Both kinds share
// it, and a request made meanwhile is dropped, not queued.
s32 VmZone::IsReady = 1;

namespace {

VmZoneDisplayHooks g_display;
VmZoneMapHooks g_map;
VmZoneEffectHooks g_effects;
VmZoneSessionHooks g_session;

// Names an empty slot for the start-up check. A slot without a row here would go unreported.
const char* displayHooksGap() {
  return QeFirstEmptySlot({{"set_back_color", g_display.set_back_color != nullptr},
                           {"set_fog", g_display.set_fog != nullptr},
                           {"draw_sky", g_display.draw_sky != nullptr},
                           {"reset_blur", g_display.reset_blur != nullptr},
                           {"camera_init_pos", g_display.camera_init_pos != nullptr},
                           {"set_camera_init_timer", g_display.set_camera_init_timer != nullptr},
                           {"kill_all_actors", g_display.kill_all_actors != nullptr}});
}
const char* mapHooksGap() {
  return QeFirstEmptySlot({{"init_area", g_map.init_area != nullptr},
                           {"send_texture", g_map.send_texture != nullptr},
                           {"has_indoor_pos", g_map.has_indoor_pos != nullptr},
                           {"hide_indoor_parts", g_map.hide_indoor_parts != nullptr},
                           {"clear_ent_task", g_map.clear_ent_task != nullptr},
                           {"refind_texture", g_map.refind_texture != nullptr}});
}
const char* effectHooksGap() {
  return QeFirstEmptySlot({{"generater_state", g_effects.generater_state != nullptr},
                           {"activate", g_effects.activate != nullptr},
                           {"deactivate", g_effects.deactivate != nullptr},
                           {"kill_all", g_effects.kill_all != nullptr},
                           {"builder", g_effects.builder != nullptr},
                           {"set_builder", g_effects.set_builder != nullptr},
                           {"running_next", g_effects.running_next != nullptr},
                           {"schedule_execute", g_effects.schedule_execute != nullptr},
                           {"schedule_kill", g_effects.schedule_kill != nullptr},
                           {"schedule_is_moving", g_effects.schedule_is_moving != nullptr},
                           {"focus_override", g_effects.focus_override != nullptr}});
}
// The bool only gives the registration an initialiser to run in during static initialisation; its
// value is not read here.
[[maybe_unused]] const bool g_displayListed = QeRegisterHookTable("VmZoneDisplayHooks", displayHooksGap);
[[maybe_unused]] const bool g_mapListed = QeRegisterHookTable("VmZoneMapHooks", mapHooksGap);
[[maybe_unused]] const bool g_effectsListed = QeRegisterHookTable("VmZoneEffectHooks", effectHooksGap);
const char* sessionHooksGap() {
  return QeFirstEmptySlot({{"sub_map_entered", g_session.sub_map_entered != nullptr}});
}
[[maybe_unused]] const bool g_sessionListed = QeRegisterHookTable("VmZoneSessionHooks", sessionHooksGap);

void subMapEntered(int n) {
  g_session.sub_map_entered(static_cast<u16>(n));
}

// The search for the next resource starts from r after f has run, so f must not delete the
// resource it is given. A null directory gives no calls.
template <class F>
void eachUnder(QeResourceFile* dir, QeResource::RES_TYPE type, F&& f) {
  if (!dir) return;
  for (QeResource* r = dir->FindResourceNextUnder(nullptr, type, 0); r; r = dir->FindResourceNextUnder(r, type, 0))
    f(r);
}

}  // namespace

// The whole table is copied and replaced, so a slot left null in the argument clears an earlier
// hook.
void VmSetZoneDisplayHooks(const VmZoneDisplayHooks& hooks) { g_display = hooks; }
void VmSetZoneMapHooks(const VmZoneMapHooks& hooks) { g_map = hooks; }
void VmSetZoneEffectHooks(const VmZoneEffectHooks& hooks) { g_effects = hooks; }
void VmSetZoneSessionHooks(const VmZoneSessionHooks& hooks) { g_session = hooks; }
const VmZoneSessionHooks& VmZoneSession() { return g_session; }
const VmZoneDisplayHooks& VmZoneDisplay() { return g_display; }
const VmZoneMapHooks& VmZoneMap() { return g_map; }
const VmZoneEffectHooks& VmZoneEffects() { return g_effects; }

// Both numbers start at -1 for none loaded, since 0 is a valid indoor request, the one for
// leaving.
VmZone::VmZone() {
  sub_light_dummy = nullptr;
  current_area = this;
  file = indoor_file = extend_tex_file = nullptr;
  SetCurrentWeather(&VmWeather::default_weather);
  indoor_no = extend_tex_no = -1;
}

void VmZone::SysInit() {
  zone = nullptr;  // the new object must not link itself into an old list
  IsReady = 1;
  zone = new VmZone;
}

void VmZone::Open(int map) {
  if (!zone) return;
  zone->map_num = map;
  OpenByDvdPos(map + 100);
  g_display.set_camera_init_timer();
}

// The old map is closed before the new file loads. If the load gives null, SetFile just stores it
// and the zone stays open without resources. map_num is set first because SetFile prints it.
void VmZone::OpenByDvdPos(int file_no) {
  VmZone* z = zone;
  if (!z) return;
  z->map_num = file_no - 100;
  z->Close();
  QeHandleResource::disable_handle_resource = 1;
  z->SetFile(QeResourceFile::Load(file_no, nullptr));
  g_display.camera_init_pos();
  z->SetPlaceCode(0);
  z->SetCurrentArea(z);
  QeHandleResource::disable_handle_resource = 0;
}

void VmZone::SetFile(QeResourceFile* f) {
  file = f;
  res_file = f;
  if (!f) return;
  f->DisableGC();
  if (!(is_playing && is_netconnected)) {
    if (QeResource* w = f->FindResource(QeResource::Weather, 0))
      VmWeather::SetDefault(reinterpret_cast<VmWeather*>(static_cast<QeWeatherRes*>(w)->GetWeather()));
  }
  // Generators under the weather container are stopped at load, so that they run only once a
  // weather entry starts its own.
  if (QeResource* weat = f->FindResource(QeResource::Rmp, QeCombineWeather::kWeat))
    eachUnder(static_cast<QeResourceFile*>(weat), QeResource::Generater, [](QeResource* g) {
      g_effects.deactivate(g);
    });
  int maps = 0;
  eachUnder(res_file, QeResource::Mld, [&](QeResource* mld) {
    g_map.init_area(mld, res_file);
    ++maps;
  });
  SetCurrentArea(this);
  // A note of the sample (the game gates its own log lines while on line).
  QeHostNote("zone: map %d open (file %d, %d maps)\n", static_cast<int>(map_num), static_cast<int>(map_num) + 100, maps);
}

// The order matters: actors and areas go before the files, and the indoor and texture files go
// while res_file still exists, because releasing them rebinds the textures under it.
void VmZone::Close() {
  g_display.kill_all_actors();
  VmArea::Close();
  while (next) delete next;  // each area unlinks itself
  DeleteCombineWeather();
  ReleaseIndoor();
  ReleaseExtendTexture();
  if (res_file) {
    delete res_file;
    SetFile(nullptr);
  }
  file = nullptr;
  g_display.reset_blur();
}

// Number 0 needs no indoor position. With indoor_no at -1, a request for 0 passes once; it is then
// the current number and a repeat is refused.
bool VmZone::indoorStart(int n) const {
  if (!IsReady || n == indoor_no) return false;
  return n == 0 || g_map.has_indoor_pos(n);
}

void VmZone::OpenIndoor(int n) { openIndoor(n, true); }
void VmZone::OpenIndoorNoSend(int n) { openIndoor(n, false); }

void VmZone::openIndoor(int n, bool send) {
  if (!indoorStart(n)) return;
  if (send) subMapEntered(n);
  ReleaseIndoor();
  g_map.hide_indoor_parts(0);
  // Set after ReleaseIndoor, which resets it to -1.
  indoor_no = n;
  // Leaving ends here: indoor_no is 0, no file is read and IsReady stays 1.
  if (n <= 0) return;
  // Lowered before the read starts, so that it cannot overwrite the 1 set by the callback.
  IsReady = 0;
  indoor_file = QeResourceFile::ReferenceRead(n + 100, res_file, indoorCallback, 0, 1);
  if (!indoor_file) {  // nothing to wait for: take the next request
    IsReady = 1;
    indoor_no = -1;
  }
}

// Loads within the call, so IsReady is never lowered here. Unlike openIndoor, it makes no
// exception for 0, which needs a position too.
void VmZone::OpenIndoorWait(int n) {
  if (!IsReady || n == indoor_no || !g_map.has_indoor_pos(n)) return;
  subMapEntered(n);
  ReleaseIndoor();
  g_map.hide_indoor_parts(0);
  indoor_file = QeResourceFile::Load(n + 100, res_file);
  // Must precede indoorLoaded, which passes the number to the hook for the indoor parts.
  indoor_no = n;
  if (indoor_file) indoorLoaded(indoor_file);
}

void VmZone::indoorCallback(QeResourceFile* f, unsigned int, char ok) {
  if (!zone) return;
  if (!ok || !f) {
    // A failed load would keep every later request out: take requests again.
    WarningPrintf("zone: indoor map %d did not load\n", static_cast<int>(zone->indoor_no));
    IsReady = 1;
    // Back to none, so that the same number can be requested again.
    zone->indoor_no = -1;
    return;
  }
  zone->indoorLoaded(f);
}

void VmZone::indoorLoaded(QeResourceFile* f) {
  f->DisableGC();
  QeResource* maps[kMaxIndoorMaps];
  int count = 0;
  bool more = false;
  eachUnder(f, QeResource::Mld, [&](QeResource* mld) {
    if (count < kMaxIndoorMaps)
      maps[count++] = mld;
    else
      more = true;
  });
  if (more) WarningPrintf("zone: indoor map %d holds more than %d maps; the first %d are used\n",
                          static_cast<int>(indoor_no), kMaxIndoorMaps, kMaxIndoorMaps);
  // Set up from last to first: maps found as A, B, C are initialised as C, B, A.
  while (count > 0)
    g_map.init_area(maps[--count], f);
  g_map.hide_indoor_parts(indoor_no);
  ReAttachTexture();
  // Raised last, so that no new request can release this file during its set-up.
  IsReady = 1;
}

void VmZone::ReleaseIndoor() {
  g_map.clear_ent_task();
  if (indoor_file) delete indoor_file;
  indoor_file = nullptr;
  indoor_no = -1;
  // Runs after the delete, so the textures are bound again from what remains loaded.
  rebindTextures();
}

// Follows the indoor pattern with the same file offset, but any number other than the current one
// is accepted without a position check.
void VmZone::OpenExtendTexture(int n) {
  if (!IsReady || n == extend_tex_no) return;
  ReleaseExtendTexture();
  extend_tex_no = n;
  IsReady = 0;
  extend_tex_file = QeResourceFile::ReferenceRead(n + 100, res_file, textureCallback, 0, 1);
  if (!extend_tex_file) {
    IsReady = 1;
    extend_tex_no = -1;
  }
}

void VmZone::textureCallback(QeResourceFile* f, unsigned int, char ok) {
  if (!zone) return;
  if (!ok || !f) {
    WarningPrintf("zone: texture set %d did not load\n", static_cast<int>(zone->extend_tex_no));
    IsReady = 1;
    zone->extend_tex_no = -1;
    return;
  }
  f->DisableGC();
  zone->ReAttachTexture();
  IsReady = 1;
}

void VmZone::ReleaseExtendTexture() {
  if (extend_tex_file) delete extend_tex_file;
  extend_tex_file = nullptr;
  extend_tex_no = -1;
  rebindTextures();
}

void VmZone::ReAttachTexture() { rebindTextures(); }

// Textures are reallocated before each Vum looks its own up again. Without an open map this does
// nothing, so the release methods may call it at any time.
void VmZone::rebindTextures() {
  if (!res_file) return;
  res_file->ReallocAllTexture();
  eachUnder(res_file, QeResource::Vum, [this](QeResource* vum) {
    g_map.refind_texture(vum, res_file);
  });
}

// The walk includes the zone itself. Code 0 turns rain on in each area and any other code turns it
// off, after that area's weather is updated.
void VmZone::ChangePlace(int code) {
  if (code == place_code) return;
  place_code = code;
  for (VmArea* a = this; a; a = a->next) {
    a->UpdateCombineWeather();
    if (code != 0)
      a->RainDeactivate();
    else
      a->RainActivate();
  }
}

void VmZone::SendTexture() {
  if (res_file) g_map.send_texture(res_file);
}

void VmZone::SysMove() {
  OnMove();
  if (current_weather) {
    const VmWorldEnv& w = current_weather->world_env;
    g_display.set_back_color(w.back_col[0], w.back_col[1], w.back_col[2]);
    // The sky is drawn only from 3 vertical divisions up. Its colour bytes become floats without
    // scaling, so 128 is passed as 128.0.
    if (w.sphere_div_v_num >= 3) {
      float col[8][4];
      float pos[8];
      for (int i = 0; i < 8; ++i) {
        for (int c = 0; c < 4; ++c) col[i][c] = static_cast<float>(w.sphere_col[i][c]);
        pos[i] = w.sphere_div_h_pos[i];
      }
      g_display.draw_sky(w.sphere_r, 8, w.sphere_div_v_num, col, pos);
    }
  }
  // The sound comes from the current area, which need not be the zone, while the back colour and
  // sky above use the zone's own weather.
  if (current_area) SetCurrentSound(current_area->current_sound);
}

void VmZone::SetCurrentSound(QeSepRes* s) { QeSoundElem::SetZoneSound(s); }

// Schedules are looked up in the zone's main file; an unknown id or a closed zone does nothing.
void VmZone::SetAction(unsigned id, VmActor* caster, VmActor* target) {
  QeResource* sch = file ? file->FindResource(QeResource::Scheduler, id) : nullptr;
  if (sch) g_effects.schedule_execute(sch, caster, target);
}

void VmZone::KillAction(unsigned id, VmActor* caster, VmActor* target) {
  QeResource* sch = file ? file->FindResource(QeResource::Scheduler, id) : nullptr;
  if (sch) g_effects.schedule_kill(sch, caster, target);
}

// A schedule that is not found counts as not moving, so a caller waiting for its end does not
// hang.
char VmZone::IsMovingAction(unsigned id, VmActor* caster, VmActor* target) {
  QeResource* sch = file ? file->FindResource(QeResource::Scheduler, id) : nullptr;
  return sch ? g_effects.schedule_is_moving(sch, caster, target) : 0;
}

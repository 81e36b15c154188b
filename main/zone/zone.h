// The zone: the current map of the world, one object for the program (the global `zone`),
// itself the zone-wide area heading the area list. It opens the zone file by map number,
// lets the maps make the areas, loads and drops indoor sub-maps and extra textures, follows
// the place code, steps every area once a frame, sets the background colour, draws the sky
// dome and hands the current area's ambient sound on; docs/weather.md.
#pragma once

#include "main/core/kernel_config.h"
#include "main/zone/area.h"
#include "main/zone/date_time.h"
#include "main/zone/zone_hooks.h"

class VmActor;

class VmZone : public VmArea {
 public:
  static constexpr int kMaxIndoorMaps = 64;

  VmZone();
  ~VmZone() override = default;

  static void SysInit();
  static void Open(int map);
  static void OpenByDvdPos(int file_no);
  void SetFile(QeResourceFile* f);
  void Close();
  void OpenIndoorWait(int n);
  void OpenIndoor(int n);
  void OpenIndoorNoSend(int n);
  void ReleaseIndoor();
  void OpenExtendTexture(int n);
  void ReleaseExtendTexture();
  char IsReadingExtData() const { return IsReady ? 0 : 1; }
  void ReAttachTexture();
  void ChangePlace(int code);
  void SendTexture();
  void SysMove();
  void SetCurrentSound(QeSepRes* s);
  void SetPlaceCode(int code) { place_code = code; }
  void SetCurrentArea(VmArea* a) { current_area = a; }
  void SetAction(unsigned id, VmActor* caster, VmActor* target);
  void KillAction(unsigned id, VmActor* caster, VmActor* target);
  char IsMovingAction(unsigned id, VmActor* caster, VmActor* target);

  QeResourceFile* file = nullptr;
  QeResourceFile* indoor_file = nullptr;
  QeResourceFile* extend_tex_file = nullptr;
  s32 map_num = 0;
  s32 indoor_no = -1;
  s32 extend_tex_no = -1;
  s32 place_code = 0;
  VmArea* current_area = nullptr;
  VmArea* sub_light_dummy = nullptr;

  // 1 while no indoor sub-map or extra texture load runs.
  static s32 IsReady;

 private:
  void openIndoor(int n, bool send);
  bool indoorStart(int n) const;
  void indoorLoaded(QeResourceFile* f);
  static void indoorCallback(QeResourceFile* f, unsigned int user, char ok);
  static void textureCallback(QeResourceFile* f, unsigned int user, char ok);
  void rebindTextures();
};
extern VmZone* zone;

// The zone's resource directory, null without a zone or a zone file.
inline QeResourceFile* VmZoneResFile() { return ::zone ? ::zone->res_file : nullptr; }

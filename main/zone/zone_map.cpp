/*
 * Makes and deletes the areas linked from `zone_env.head`, keeps the zone's hidden mark and indoor
 * file pointer, and forwards two requests to the installed hooks. A request whose hook is empty
 * does nothing.
 */
#include "main/zone/zone_map.h"

#include "main/core/hooks.h"
#include "main/zone/zone_env.h"

namespace {
bool g_is_hide = false;
QeResourceFile* g_indoor_file = nullptr;
VmZoneMapHooks g_hooks;

const char* zoneMapHooksGap() {
  return QeFirstEmptySlot({{"init_area", g_hooks.init_area != nullptr}, {"send_texture", g_hooks.send_texture != nullptr}});
}
[[maybe_unused]] const bool g_zoneMapHooksListed = QeRegisterHookTable("VmZoneMapHooks", zoneMapHooksGap);
}  // namespace

void VmSetZoneMapHooks(const VmZoneMapHooks& hooks) { g_hooks = hooks; }
void VmZoneInitArea(QeResource* mld, QeResourceFile* file) {
  if (g_hooks.init_area) g_hooks.init_area(mld, file);
}
void VmZoneSendTexture(QeResourceFile* file) {
  if (g_hooks.send_texture) g_hooks.send_texture(file);
}

VmArea* VmAreaMake(QeResourceFile*, u32 area_id) {
  // The copy takes over the zone's id and link as well, so both are set anew before the area
  // becomes the head.
  auto* a = new VmArea(zone_env.area);  // the zone's values stand for the default weather's
  a->area_id = area_id;
  a->next = zone_env.head;
  zone_env.head = a;
  return a;
}

void VmAreaDelete(u32 area_id) {
  VmArea* a = VmArea::Find(area_id);
  // Find answers the zone for an unknown id; that area is a member of `zone_env`, not a heap
  // object, and must not reach the delete.
  if (a == &zone_env.area) return;
  for (VmArea** p = &zone_env.head; *p; p = &(*p)->next) {
    if (*p == a) {
      *p = a->next;
      break;
    }
  }
  if (zone_env.current_area == a) zone_env.current_area = nullptr;
  delete a;
}

void VmZoneClearHide() { g_is_hide = false; }
bool VmZoneIsHide() { return g_is_hide; }
QeResourceFile* VmZoneIndoorFile() { return g_indoor_file; }
void VmZoneSetIndoorFile(QeResourceFile* file) { g_indoor_file = file; }

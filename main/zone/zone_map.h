// What the world renderer's maps ask of the zone: the areas of a map's environments, the
// zone's hidden mark and its indoor resource file. Minimal until the zone is built: an area
// made here carries the zone's own light and focus values.
#pragma once

#include "console/ee/types.h"

class QeResource;
class QeResourceFile;
class VmArea;

// VmArea(file, id): a new area with id `area_id`, linked into the zone's list.
VmArea* VmAreaMake(QeResourceFile* file, u32 area_id);
// Deletes the area VmArea::Find(area_id) answers, unless that is the zone itself.
void VmAreaDelete(u32 area_id);
// The zone's hidden mark (VmArea's is_hide of the zone).
void VmZoneClearHide();
bool VmZoneIsHide();
// What the zone asks of the world renderer's maps and textures (installed with the renderer's
// resource classes): a map makes its environment areas, a file's textures are sent.
struct VmZoneMapHooks {
  void (*init_area)(QeResource* mld, QeResourceFile* file) = nullptr;  // QeMldRes::InitArea
  void (*send_texture)(QeResourceFile* file) = nullptr;                // QeSendAllTexture
};
void VmSetZoneMapHooks(const VmZoneMapHooks& hooks);
void VmZoneInitArea(QeResource* mld, QeResourceFile* file);
void VmZoneSendTexture(QeResourceFile* file);

// The zone's indoor resource file, null when none is open.
QeResourceFile* VmZoneIndoorFile();
void VmZoneSetIndoorFile(QeResourceFile* file);

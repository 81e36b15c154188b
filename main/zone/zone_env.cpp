/*
 * Holds the one zone state, `zone_env`, and answers area lookups from it. The request functions
 * load nothing: they store their arguments there or in the area they are called on, and a new
 * request overwrites the last one of its kind.
 */
#include "main/zone/zone_env.h"

#include "main/zone/zone.h"

VmZoneEnv zone_env;

VmArea* VmArea::GetHead() { return zone_env.head; }

void VmArea::SetWeather(u32 weather_id, int start, int length) {
  requested_weather = weather_id;
  requested_weather_start = start;
  requested_weather_length = length;
}

// Never answers null: an id that no listed area has gives the zone's own area, so a caller that
// needs a real match must compare the result with &zone_env.area.
VmArea* VmArea::Find(u32 id) {
  for (VmArea* a = zone_env.head; a; a = a->next)
    if (a->area_id == id) return a;
  return &zone_env.area;
}

const QeRuntimeClass QeCombineWeather::classQeCombineWeather = {"QeCombineWeather", sizeof(QeCombineWeather),
                                                                 &QeElemObject::classQeElemObject};
const QeRuntimeClass* QeCombineWeather::GetRuntimeClass() const { return &classQeCombineWeather; }

QeCombineWeather::QeCombineWeather(VmArea* area, unsigned weather_id, VmDateTime length)
    : parent(area), res_id(weather_id), transition(length), org_transition(length) {}

VmArea* VmZoneArea() { return zone ? &zone_env.area : nullptr; }

void VmZoneOpenIndoor(int no) {
  zone_env.indoor_no = no;
  zone_env.indoor_sent = 1;
}
void VmZoneOpenIndoorNoSend(int no) {
  zone_env.indoor_no = no;
  zone_env.indoor_sent = 0;
}
void VmZoneSetCurrentArea(VmArea* area) { zone_env.current_area = area; }
void VmZoneOpenExtendTexture(int no) { zone_env.extend_texture_no = no; }
void VmZoneChangePlace(int place) { zone_env.place_code = place; }
int RectEventSendCheck() { return zone_env.event_holds_player ? 0 : 1; }

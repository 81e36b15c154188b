// The host debug link's table: its commands reach the zone's weather and clock, the debug
// actor, the text-command interpreter and the display database.
#include "main/actor/actor.h"
#include "main/boot/install.h"
#include "main/core/hooks.h"
#include "main/core/host_link.h"
#include "main/core/kernel_config.h"
#include "main/render/db.h"
#include "main/text/command.h"
#include "main/zone/date_time.h"
#include "main/zone/zone.h"

namespace {

// Takes the clock value in ticks. The current time is set in either case; the zone's sun and moon
// follow only when there is a master camera and a zone to move them in.
void setGameTime(s32 ticks) {
  const VmDateTime time(ticks);
  if (qedb_hooks.master_camera() && zone) zone->SetSunMoonTime(time);
  VmDateTime::SetCurrentTime(time);
}

const char* hostLinkHooksGap() {
  const QeHostLinkHooks& h = QeGetHostLinkHooks();
  return QeFirstEmptySlot({{"weather_set_default", h.weather_set_default != qe_host_link_default::noWeather},
                           {"set_game_time", h.set_game_time != qe_host_link_default::noTime},
                           {"change_debug_name", h.change_debug_name != qe_host_link_default::noName},
                           {"command_calc", h.command_calc != qe_host_link_default::noCommand},
                           {"screen_shot", h.screen_shot != qe_host_link_default::nothing}});
}
// Registration happens as a side effect of static initialisation; nothing reads the variable,
// which exists to have an initialiser to run.
[[maybe_unused]] const bool g_hostLinkHooksListed = QeRegisterHookTable("QeHostLinkHooks", hostLinkHooksGap);

}  // namespace

void VmInstallHostLinkHooks() {
  QeHostLinkHooks h;
  h.weather_set_default = VmWeather::SetDefault;
  h.set_game_time = setGameTime;
  h.change_debug_name = [](const char* name) { VmActor::ChangeDebugName(reinterpret_cast<const unsigned char*>(name)); };
  h.command_calc = [](char* line) { CommandCalc(line, 0); };
  h.screen_shot = [] { qedb.ScreenShot(); };
  QeSetHostLinkHooks(h);
}

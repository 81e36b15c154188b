// Log-out, time, window and room commands: leave for the platform, its web magazine or the
// lobby, the debug ends and the zone change; the version, the play time, the game calendar
// and the message of the day; the key-item, quest, mission, map, region-map and help-desk
// windows; in the private room the safe, the storage, the delivery box and the layout and
// garden modes (docs/commands.md, "Log-out, time and windows").
#include <cstdio>
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_puf.h"
#include "main/commandcalc/command_common.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/commandcalc.h"
#include "main/core/app.h"
#include "main/files/file_manager.h"
#include "main/files/files.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_post.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/text/msg_zur.h"
#include "main/text/ro_codec.h"
#include "main/text/strings.h"
#include "main/ui/game_status.h"
#include "main/ui/menu_mng.h"
#include "main/windows/help/faq_window.h"
#include "main/windows/item/bank.h"
#include "main/windows/item/delivery.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_window.h"
#include "main/windows/item/post.h"
#include "main/windows/map/conquest.h"
#include "main/windows/map/map_main.h"
#include "main/windows/room/myroom.h"
#include "main/windows/room/room_windows.h"
#include "main/windows/social/social_family.h"
#include "main/windows/status/ob_compass.h"

using namespace cmdcommon;

namespace {

// Arguments for CheckGameStatus: 39 guards "/obl" and "/tribune", 35 guards "/logout" and 4 guards
// the private-room commands.
constexpr int kGateLeave = 39, kGateLogout = 35, kGateRoom = 4;
constexpr int kDeliveryOpen = 83, kPostOpen = 84;      // error texts
constexpr int kNotOwnRoom = 6, kNotOwnRoomFlag = 5;    // error messages
constexpr int kResidenceMap = 2;                       // error message
constexpr u32 kResidenceFlag = 0x100;
constexpr u16 kRoomSafe = 46, kRoomLayout = 54;        // private-room messages
constexpr int kDeliveryOpenCommand = 14;
constexpr int kModeRagout = 12, kModeOblout = 21;

bool residence() { return IsPufHouse(0) != 0; }

// Whether the room is busy (its window holds a game time not yet reached).
bool roomBusy() { return g_pDuMyRoom && g_pDuMyRoom->m_time >= ntGameTimeGet(); }

// A status outside these three sends no request and shows no message, because the callers still
// return the plain command number.
bool leaveStatus(int status) { return status == G_NOR_IDLE || status == G_CAMP || status == G_NOR_OBL; }

// Shows the error itself, so a caller only has to stop on true. The delivery box is tested first
// and returns at once, so one call shows at most one error. A window object that does not exist
// counts as closed.
bool deliveryOrPostOpen() {
  if (g_pDuDelivery && g_pDuDelivery->IsOpenDelivery()) {
    err(kDeliveryOpen);
    return true;
  }
  if (g_pDuPost && g_pDuPost->IsOpenPost()) {
    err(kPostOpen);
    return true;
  }
  return false;
}

// The common end of "/obl" and "/tribune": in a leaving status, the request with its mode.
void leaveFor(bool magazine) {
  VmAtelBuff* own = RoGetOwn();
  // The status is tested before anything is changed, so a refused command leaves the data-file
  // parameter and the invite setting as they were.
  if (!own || !leaveStatus(own->game_status)) return;
  // Both paths write the data-file parameter before the request, so an "/obl" does not simply keep
  // what an earlier "/tribune" set.
  if (g_pNtSys) magazine ? g_pNtSys->setDataFileParam2() : g_pNtSys->resetDataFileParam();
  // The magazine request carries mode 0. For "/obl" the mode is whatever CheckOnOff makes of the
  // first word.
  if (!modeRequest(GP_CLI_COMMAND_OBLLOGOUT, magazine ? 0 : static_cast<u32>(CheckOnOff(word(1))))) return;
  // Reached only by "/obl", and only once modeRequest has returned true.
  if (!magazine) gcConfSet2(GC_CONF_KIND_INVITE, 0);
}

// The id is two fields of eight characters padded with spaces, so the blanks in the literals below
// belong to the id and must be kept.
bool menuOpen(const char* id) { return g_DuMenuMng.CreateDrawMenu(id, 1, 0) != nullptr; }

}  // namespace

// The gates run before the own buffer is looked up. A closed gate or an open delivery or post
// window returns the plain number, while a missing own buffer returns it negated.
int cmdf_COM_OBL(char*, char*, int cmdnum) {
  if (!CheckGameStatus(kGateLeave)) return cmdnum;
  if (!IsCliRdy()) return cmdnum;
  if (!RoGetOwn()) return -cmdnum;
  if (deliveryOrPostOpen()) return cmdnum;
  leaveFor(false);
  return cmdnum;
}

int cmdf_COM_TRIVUNE(char*, char*, int cmdnum) {
  // The zone flag comes first: outside a zone with bit 0x100 the command returns negated without a
  // message, and only inside one can the error about the room appear.
  if (!(gcZoneFlg() & kResidenceFlag)) return -cmdnum;
  if (!PufCheck()) {
    errMsg(kNotOwnRoom);
    return cmdnum;
  }
  if (!IsCliRdy() || !CheckGameStatus(kGateLeave)) return cmdnum;
  if (!RoGetOwn()) return -cmdnum;
  if (deliveryOrPostOpen()) return cmdnum;
  leaveFor(true);
  return cmdnum;
}

int cmdf_COM_LOGOUT(char*, char*, int cmdnum) {
  if (!CheckGameStatus(kGateLogout)) return cmdnum;
  VmAtelBuff* own = RoGetOwn();
  if (!own) return -cmdnum;
  if (deliveryOrPostOpen()) return cmdnum;
  // Unlike the two commands above, this one does not ask IsCliRdy. The optional on/off word
  // becomes the mode of the request.
  if (leaveStatus(own->game_status)) modeRequest(GP_CLI_COMMAND_REQLOGOUT, static_cast<u32>(CheckOnOff(word(1))));
  return cmdnum;
}

int cmdf_COM_BYE(char*, char*, int cmdnum) {
  // Neither the status gate nor the open windows are checked here. The log-out status is set to 0
  // only when gcZoneLogOut reports success, so a failed try can simply be repeated.
  if (!gcZoneLogOut()) {
    post("Cannnot logout. Try again\n", kKindOutput);
  } else {
    post("Starting Logout Protocol\n", kKindOutput);
    if (g_pNtSys) g_pNtSys->setLogoutStts(0);
  }
  return cmdnum;
}

int cmdf_COM_RAGOUT(char*, char*, int cmdnum) {
  // Sets the mode directly, with no status gate and no modeRequest; "oblout" below does the same
  // with its own mode.
  if (g_pNtSys) g_pNtSys->modeSet(kModeRagout, 0);
  return cmdnum;
}

int cmdf_COM_OBLOUT(char*, char*, int cmdnum) {
  if (g_pNtSys) g_pNtSys->modeSet(kModeOblout, 0);
  return cmdnum;
}

int cmdf_COM_ZONECHG(char*, char*, int cmdnum) {
  // Only the zone is required. With "100" as the sole parameter, zone and map are both 100 and the
  // four floats are 0.
  if (!word(1)) return -cmdnum;
  // atonN yields -1 when there is no number, and that becomes 0 here; -1 itself therefore cannot
  // be passed. Values go through int, so the floats only take whole numbers.
  const auto number = [](int n) {
    const int v = atonN(word(n));
    return v == -1 ? 0 : v;
  };
  const int zone = number(1);
  // The zone stands in only when the second word is absent. A second word that is not a number
  // gives map 0.
  const int map = word(2) ? number(2) : zone;
  if (g_pNtSys)
    g_pNtSys->setZoneChangeState(static_cast<unsigned>(zone), static_cast<unsigned>(map), static_cast<float>(number(3)),
                                 static_cast<float>(number(4)), static_cast<float>(number(5)),
                                 static_cast<float>(number(6)));
  // Called after the target has been stored, so the zone, map and position are in place when the
  // change starts.
  gcZoneChangeSet();
  wng_print("Starting Zone Protocol\n");
  return cmdnum;
}

// Accepts the word and does nothing.
int cmdf_COM_LBLOGIN(char*, char*, int cmdnum) { return cmdnum; }

int cmdf_COM_VER(char*, char*, int cmdnum) {
  char ver_str[128] = {};
  // The file manager's version string is preferred. Without one, the line is built from the time
  // stamp of a system file instead; either text is cut to fit 127 characters.
  if (const char* v = g_vmFileManager ? g_vmFileManager->getVersionString() : nullptr) {
    std::snprintf(ver_str, sizeof ver_str, "%s", v);
  } else {
    VmFileStat stat;
    if (g_vmFileManager) g_vmFileManager->getSysFileStat("/config/data/psfiles.h", &stat);
    std::snprintf(ver_str, sizeof ver_str, "psfiles date[%d:%d:%d]", stat.m_atime[4], stat.m_atime[3],
                  stat.m_atime[2]);
  }
  postf(kKindOutput, "version %s", ver_str);
  return cmdnum;
}

int cmdf_COM_PLAYTIME(char*, char*, int cmdnum) {
  u32 seconds = 0;
  // Without a play time to report, the command ends without printing a line.
  if (!gcZonePlayTimeGet(&seconds)) return cmdnum;
  // For example, 93784 seconds give 1 day, 2 hours, 3 minutes and 4 seconds: 93784 / 3600 is 26,
  // and 26 % 24 leaves 2.
  const u32 days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60, secs = seconds % 60;
  char line[512] = {};
  // Text 46 takes three numbers and text 47 takes four, starting with the days, so the arguments
  // must stay in step with the chosen text.
  if (days == 0)
    VmStrSnprintf(line, sizeof line, 10, 46, hours, minutes, secs);
  else
    VmStrSnprintf(line, sizeof line, 10, 47, days, hours, minutes, secs);
  post(line, kKindPlayTime);
  return cmdnum;
}

int cmdf_COM_CLOCK(char*, char*, int cmdnum) {
  const u32 real = vmGetTime();
  const u32 t = ntGameTimeGet();
  const char* weekday = VmStrGet(17, static_cast<int>(ntGameDayWeekGet(t)));
  const char* moon = VmStrGet(18, static_cast<int>(ntGameMoonGet(t)));
  // The calendar calls count from zero: year 0, month 0, day 0 is shown as 886, 1, 1. Hour and
  // minute are shown unchanged.
  const int year = static_cast<int>(ntGameYearGet(t)) + 886, month = static_cast<int>(ntGameMonthGet(t)) + 1,
            day = static_cast<int>(ntGameDayGet(t)) + 1, hour = static_cast<int>(ntGameHourGet(t)),
            minute = static_cast<int>(ntGameMinGet(t));
  const bool japanese = app.lang_kind == LANGUAGE_JAPANESE;
  char line[512] = {};
  // Both branches use text 49, but the order differs by language: Japanese takes year, month, day,
  // the others month, day, year and then the moon's percentage. The 2 counts the strings that lead
  // the arguments.
  if (japanese)
    VmStrSnprintfStr(line, sizeof line, 10, 49, 2, weekday ? weekday : "", moon ? moon : "", year, month, day, hour,
                     minute);
  else
    VmStrSnprintfStr(line, sizeof line, 10, 49, 2, weekday ? weekday : "", moon ? moon : "", month, day, year, hour,
                     minute, static_cast<int>(ntGameMoonPerGet(t)));
  post(line, kKindClock);
  const char* when = RoGetTimeString(static_cast<int>(real), japanese ? 1 : 0);
  // Emptied so that the game-time line cannot be posted a second time if the formatting below
  // writes nothing.
  line[0] = 0;
  VmStrSnprintfStr(line, sizeof line, 10, 50, 1, when ? when : "");
  post(line, kKindClock);
  // The two time lines are posted in any case. No parameter toggles the compass clock, a single
  // on/off word sets it, and anything else leaves it alone.
  if (argc == 1)
    ObCompassFlipTime();
  else if (argc == 2 && CheckOnOff(word(1)))
    ObCompassSetTime(CheckOnOff(word(1)) == 1 ? 1 : 0);
  return cmdnum;
}

// The result of menuOpen is dropped here and in the next two commands, so they return the plain
// number even when no window was created.
int cmdf_COM_KEYITEM(char*, char*, int cmdnum) {
  menuOpen("menu    evitem  ");
  return cmdnum;
}
int cmdf_COM_QUEST(char*, char*, int cmdnum) {
  menuOpen("menu    quest00 ");
  return cmdnum;
}
int cmdf_COM_MISSION(char*, char*, int cmdnum) {
  menuOpen("menu    miss00  ");
  return cmdnum;
}

int cmdf_COM_MAP(char*, char*, int cmdnum) {
  if (residence()) {
    errMsg(kResidenceMap);
    return cmdnum;
  }
  // The map window object lives from start-up on: what counts is whether its window is shown.
  if (!g_DuMenuMng.IsDrawWindow("menu    mapframe") && DuItemFamily().open_area_map) DuItemFamily().open_area_map(0);
  return cmdnum;
}

int cmdf_COM_RMAP(char*, char*, int cmdnum) {
  if (!g_pRoWndConquestMain || !pGlobalNowZone) return cmdnum;
  // A set m_pParentMCD means the window is already up, so repeating the command does nothing. The
  // region shown is that of the current zone.
  if (!g_pRoWndConquestMain->m_pParentMCD && DuItemFamily().open_region_map)
    DuItemFamily().open_region_map(pGlobalNowZone->ZoneNo);
  return cmdnum;
}

int cmdf_COM_REPORT(char*, char*, int cmdnum) {
  if (!FaqIsWindowOpened()) FaqMainMenuPopup();
  return cmdnum;
}

namespace {

// "/bank" and "/storage": the read-only list outside the own room, else the room's storage.
int roomStorage(int cmdnum, RoWndItemCtrl* readOnly, RoWndItemCtrl* own, bool roomFlagTest) {
  // A stop on window creation is the first test because each successful path below opens a window.
  if (g_DuMenuMng.m_StopCreate) return -cmdnum;
  if (!CheckGameStatus(kGateRoom)) return cmdnum;
  const auto openReadOnly = [&] {
    if (g_pRoWndItem) g_pRoWndItem->Open(readOnly);
  };
  // Outside a residence the read-only list is the normal result and no error is shown; the
  // refusals further down open the same list but add an error.
  if (!residence()) {
    openReadOnly();
    return cmdnum;
  }
  // A busy room opens nothing at all, not even the read-only list.
  if (roomBusy()) return -cmdnum;
  if (!PufCheck()) {
    openReadOnly();
    errMsg(kNotOwnRoom);
    return cmdnum;
  }
  // Only "/storage" asks for this test, and it is skipped while there is no current zone.
  if (roomFlagTest && pGlobalNowZone && !pGlobalNowZone->MyRoomFlag) {
    openReadOnly();
    errMsg(kNotOwnRoomFlag);
    return cmdnum;
  }
  PutPufMessage(kRoomSafe);
  if (g_pRoWndBank) g_pRoWndBank->Open(own);
  return cmdnum;
}

// "/layout" and "/garden": the room's modes.
int roomMode(int cmdnum, s16 mode, bool roomFlagTest, u16 message) {
  if (!residence() || !g_pRoMyroom) return -cmdnum;
  if (!CheckGameStatus(kGateRoom)) return cmdnum;
  if (roomBusy() || g_DuMenuMng.m_StopCreate) return -cmdnum;
  // The room flag is tested before PufCheck, the reverse of roomStorage, so if both would refuse,
  // the flag's error is the one shown.
  if (roomFlagTest && pGlobalNowZone && !pGlobalNowZone->MyRoomFlag) {
    errMsg(kNotOwnRoomFlag);
    return cmdnum;
  }
  if (!PufCheck()) {
    errMsg(kNotOwnRoom);
    return cmdnum;
  }
  // A message number of 0 means none, as "/garden" passes.
  if (message) PutPufMessage(message);
  g_pRoMyroom->ChangeMode(mode);
  return cmdnum;
}

}  // namespace

int cmdf_COM_BANK(char*, char*, int cmdnum) { return roomStorage(cmdnum, g_pItemCtrlBankList, g_pMyroomBankCtrl, false); }
int cmdf_COM_STORAGE(char*, char*, int cmdnum) {
  return roomStorage(cmdnum, g_pItemCtrlClosetList, g_pClosetBankCtrl, true);
}

int cmdf_COM_MAILBOX(char*, char*, int cmdnum) {
  if (!residence()) return -cmdnum;
  if (!CheckGameStatus(kGateRoom)) return cmdnum;
  if (roomBusy() || g_DuMenuMng.m_StopCreate) return -cmdnum;
  if (!PufCheck()) {
    errMsg(kNotOwnRoom);
    return cmdnum;
  }
  // Only the request goes out here; this handler opens no window itself.
  SendReq_Post_Delivery_Control(kDeliveryOpenCommand);
  return cmdnum;
}

int cmdf_COM_LAYOUT(char*, char*, int cmdnum) { return roomMode(cmdnum, 1, true, kRoomLayout); }
int cmdf_COM_GARDEN(char*, char*, int cmdnum) { return roomMode(cmdnum, 2, false, 0); }

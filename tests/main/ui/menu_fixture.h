// Windows that exist for tests: the window manager gets a table of the test's own rows (each
// naming one of the test's globals, or none) and a layout record per row built with the
// datapack writer, and answers the application phase, the zone connection, the event state,
// the controlled character's status (also the own character's, for the game-status checks) and
// the rest of its hooks as the test sets them, a frame
// count of 1 (qedb.neck) and a field input control when there is none. The records are read
// into the manager's store, so the body must run on the console's heaps (restest::run,
// uitest::onElementHeap).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "main/render/db.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "tools/datapack/menu_layout.h"

namespace uitest {

inline constexpr int kPhaseLobby = 64;
inline constexpr int kPhaseZoneIn = 96;
inline constexpr int kPhaseJobChangeIn = 208;

struct MenuRow {
  std::string id;  // 16 characters
  DuPrimitiveRef window;
  u32 property = 0;
  u8 exclusion = 0x01;
  s8 priority = 1;
  u16 area = 0;
  int buttons = 0;  // buttons of a generated layout: one column, down and up to the neighbours
  std::optional<datapack::MenuLayout> layout;  // replaces the generated one
  bool withLayout = true;                      // false: the id has no layout record
};

// A generated layout: a 100 x 100 frame at (10, 20) and `buttons` buttons of 64 x 16 below
// each other, button i with the command "cmd<i>"; the ends of the column jump to themselves.
inline datapack::MenuLayout columnLayout(const std::string& id, int buttons) {
  datapack::MenuLayout l;
  l.id = id;
  l.frame.x = 10;
  l.frame.y = 20;
  l.frame.w = 100;
  l.frame.h = 100;
  l.buttons = datapack::buttonColumn(buttons, 0, 0, 16, 64, 16);
  return l;
}

class MenuFixture {
 public:
  explicit MenuFixture(std::vector<MenuRow> rows, int phase = kPhaseZoneIn) : phase(phase) {
    savedTable_ = g_DuMenuMng.m_pPrimitiveTBL;
    // In a zone windows need the field input control; a test without one gets the fixture's.
    savedInput_ = g_pDuInputCtrl;
    if (!g_pDuInputCtrl) g_pDuInputCtrl = &input_;
    savedHooks_ = DuMenuMngGetHooks();
    current() = this;
    DuMenuMngHooks h;
    h.app_phase = [] { return current()->phase; };
    h.zone_connected = [] { return current()->zone; };
    h.is_event = [] { return current()->event; };
    h.is_moving_livecam = [] { return current()->liveCamera; };
    h.game_status = [] { return current()->gameStatus; };
    h.gm_level = [] { return current()->gmLevel; };
    h.myroom_mode = [] { return current()->myroomMode; };
    h.yesno_open = [](DuYesnoCallback callback, const char* text) {
      current()->yesnoCallback = callback;
      current()->yesnoText = text ? text : "";
      ++current()->yesnoOpened;
    };
    h.yesno_callback = [] { return current()->yesnoCallback; };
    h.yesno_instance = [] { return current()->yesnoInstance; };
    h.compass_draw = [] { current()->zoneSteps += "c"; };
    h.magic_recast_update = [] { current()->zoneSteps += "m"; };
    h.ability_recast_update = [] { current()->zoneSteps += "a"; };
    h.event_cancel = [] { return current()->eventCancel; };
    h.delivery_instance = [] { return current()->deliveryInstance; };
    h.auto_offline = [](DuAutoOfflineStep step) {
      current()->idleTimerOn = step == DuAutoOfflineStep::Init || step == DuAutoOfflineStep::Start;
    };
    DuMenuMngSetHooks(h);
    // The own character (index 1) exists while a status is set, and has that status.
    savedStatus_ = RoStatusGetHooks();
    RoStatusHooks s;
    s.buff_at = [](int i) -> VmAtelBuff* {
      return i == 1 && current()->gameStatus != kDuNoGameStatus ? reinterpret_cast<VmAtelBuff*>(current()) : nullptr;
    };
    s.login_act_index = [] { return u16{1}; };
    s.read_buff = [](const VmAtelBuff*, RoAtelView* out) {
      out->game_status = current()->gameStatus;
      out->ResFlag = 1;
    };
    RoStatusSetHooks(s);
    savedNeck_ = qedb.neck;
    qedb.neck = 1;
    g_DuMenuMng.DeleteMenuAll();
    for (const MenuRow& r : rows) {
      PRIMITIVE_INFO row{};
      std::memcpy(row.ID, r.id.data(), r.id.size() < 16 ? r.id.size() : 16);
      row.ppMP = r.window;
      row.Property = r.property;
      row.Exclusion = r.exclusion;
      row.Priority = r.priority;
      row.MenuExecluseArea = r.area;
      table_.push_back(row);
      if (r.withLayout) addLayout(r.layout ? *r.layout : columnLayout(r.id, r.buttons));
    }
    table_.push_back(PRIMITIVE_INFO{});
    g_DuMenuMng.m_pPrimitiveTBL = table_.data();
    g_DuMenuMng.Init();
    g_DuMenuMng.m_ActiveRequestNo = 1;
    // What the phase control saw last: this phase, a zone connection, no event, no status.
    // The manager is one global object: these are put back as they were when the fixture goes.
    savedRequestNo_ = g_DuMenuMng.m_ActiveRequestNo;
    savedPhase_ = g_DuMenuMng.m_lastPhase;
    savedZoneConnected_ = g_DuMenuMng.m_lastZoneConnected;
    savedGameStatus_ = g_DuMenuMng.m_lastGameStatus;
    savedSetup_ = g_DuMenuMng.m_Setup;
    g_DuMenuMng.m_lastPhase = phase;
    g_DuMenuMng.m_lastZoneConnected = 1;
    g_DuMenuMng.m_lastGameStatus = 0;
    g_DuMenuMng.m_Setup = 0;
  }
  ~MenuFixture() {
    g_DuMenuMng.DeleteMenuAll();
    g_DuMenuMng.m_pPrimitiveTBL = savedTable_;
    g_DuMenuMng.m_pCurMCD = nullptr;
    g_DuMenuMng.m_ActiveRequestNo = savedRequestNo_;
    g_DuMenuMng.m_lastPhase = savedPhase_;
    g_DuMenuMng.m_lastZoneConnected = savedZoneConnected_;
    g_DuMenuMng.m_lastGameStatus = savedGameStatus_;
    g_DuMenuMng.m_Setup = savedSetup_;
    DuMenuMngSetHooks(savedHooks_);
    RoStatusSetHooks(savedStatus_);
    qedb.neck = savedNeck_;
    if (g_pDuInputCtrl == &input_) g_pDuInputCtrl = savedInput_;
    current() = nullptr;
  }
  MenuFixture(const MenuFixture&) = delete;
  MenuFixture& operator=(const MenuFixture&) = delete;

  // Reads one more layout record into the manager's store.
  void addLayout(const datapack::MenuLayout& l) {
    std::string error;
    std::vector<std::uint8_t>& bytes = records_.emplace_back();
    ASSERT_TRUE(datapack::writeMenuLayout(l, &bytes, &error)) << error;
    unsigned char* pos = bytes.data();
    ASSERT_EQ(g_DuMenuMng.m_Records.AddResourceMenu(&pos, bytes.data() + bytes.size(), kDuLangJapanese), 1);
  }

  // One frame of both passes.
  void frame() {
    g_DuMenuMng.OnCalc();
    g_DuMenuMng.OnDraw();
  }

  int phase;
  bool zone = true;
  bool event = false;
  bool liveCamera = false;
  int gameStatus = kDuNoGameStatus;
  int gmLevel = 0;
  int myroomMode = 0;
  // The shared yes/no dialog as the manager sees it: what it was opened with and how often,
  // and the instance the test names as its window.
  DuYesnoCallback yesnoCallback = nullptr;
  std::string yesnoText;
  int yesnoOpened = 0;
  CDuMenuCtrlData* yesnoInstance = nullptr;
  std::string zoneSteps;  // c compass, m spells' recast, a abilities' recast, in call order
  bool eventCancel = false;                     // the event lets the player cancel
  CDuMenuCtrlData* deliveryInstance = nullptr;  // the delivery-box window's open instance
  bool idleTimerOn = false;  // the platform's idle disconnect as the last step left it

  static MenuFixture*& current() {
    static MenuFixture* f = nullptr;
    return f;
  }

 private:
  std::vector<PRIMITIVE_INFO> table_;
  std::deque<std::vector<std::uint8_t>> records_;  // the layouts point into these bytes
  const PRIMITIVE_INFO* savedTable_ = nullptr;
  u8 savedRequestNo_ = 0;
  s32 savedPhase_ = 0, savedGameStatus_ = 0;
  char savedZoneConnected_ = 0, savedSetup_ = 0;
  DuMenuMngHooks savedHooks_;
  RoStatusHooks savedStatus_;
  s32 savedNeck_ = 0;
  CDuInputCtrl input_;
  CDuInputCtrl* savedInput_ = nullptr;
};

}  // namespace uitest

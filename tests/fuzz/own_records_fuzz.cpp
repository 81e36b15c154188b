// The zone server's records about the player's own character as the zone connection hands
// them to the zone session, with frames of the knock-out block and of fishing between them:
// items until the input ends, each a selector byte; selectors 0 to 9 (modulo 11) are a record
// of the client status (97), its second half (98), the server status (55), the equipment list
// (81), the delivery box (93), the scenario items (85), a mission part (86), a game master's
// item list (183), the region-control standings (94) or an offer to the knocked-out character
// (249), followed by a length byte (Size2, raised to the command's least length as the receiver
// does, at most 65) and the bytes after the header (zeros past the input), in a buffer of
// exactly its length; selector 10 is a frame:
// a status byte, an offer byte (resTask) and a byte of the player's doings (bit 0 answers the
// raise dialog, bit 1 the shared one, through the open dialog's keys: the cursor on yes when bit
// 2 is set, else on no, and OK; bit 3 confirms the return, bits 4-5 the event message state). Whatever the records say: every handler answers 0 or 1, an offer record's
// kind is the pending offer until a frame takes it, status slots hold a
// status byte or 0xFFFF, the mission bits stay within their 18, the knock-out and fishing steps
// stay among their states, every request queued has its record's length, and the game
// master's list names end within their 16 bytes.
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_dead.h"
#include "main/actor/atelnet/atel_fishing.h"
#include "main/actor/atelnet/atel_message.h"
#include "main/actor/atelnet/atel_mission.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/db.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/yesno.h"
#include "main/windows/setup/ro_init.h"
#include "main/windows/setup/window_hooks.h"
#include "main/windows/status/dead_bind.h"
#include "main/windows/status/menus.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/server_record.h"
#include "tests/main/text/chat_log.h"
#include "tools/datapack/menu_layout.h"

namespace {

namespace le = console::le;

constexpr u16 kOwnIndex = 0x123;
constexpr u32 kOwnUnique = 0x401;
constexpr unsigned kCommands[10] = {GP_SERV_COMMAND_CLISTATUS,    GP_SERV_COMMAND_CLISTATUS2,
                                    GP_SERV_COMMAND_SERVERSTATUS, GP_SERV_COMMAND_GRAP_LIST,
                                    GP_SERV_COMMAND_AUCTIONHOUSE, GP_SERV_COMMAND_SCENARIOITEM,
                                    GP_SERV_COMMAND_MISSION,      GP_SERV_COMMAND_GMSCITEM,
                                    GP_SERV_COMMAND_CONQUEST,     GP_SERV_COMMAND_RES};

// The dialogs' windows in a zone: the window table's rows of the two yes/no dialogs over
// layouts of a yes and a no button, and the field input control, so that the knock-out block's
// questions really open and the player's doings answer them through the dialogs' keys.
class DialogWindows {
 public:
  DialogWindows() : savedHooks_(DuMenuMngGetHooks()), savedInput_(g_pDuInputCtrl) {
    DuMenuMngHooks h;
    h.app_phase = [] { return static_cast<int>(kDuAppZoneIn); };
    h.zone_connected = [] { return true; };
    DuMenuMngSetHooks(h);
    if (!g_pDuInputCtrl) g_pDuInputCtrl = &input_;
    const char* const ids[3] = {"menu    comyn   ", "menu    resyn   ", "menu    resynus "};
    for (int i = 0; i < 3; ++i) {
      PRIMITIVE_INFO& row = table_[i];
      std::memcpy(row.ID, ids[i], 16);
      row.ppMP = i == 0 ? DuPrimitiveOf(&g_pRoWndYesno) : DuPrimitiveOf(&g_pRoWndResYesno);
      row.Property = i == 0 ? 0x31002 : 0x11002;
      row.Exclusion = i == 0 ? 0x41 : 0x1;
      row.Priority = i == 0 ? 2 : 1;
    }
    g_DuMenuMng.DeleteMenuAll();
    g_DuMenuMng.m_pPrimitiveTBL = table_;
    g_DuMenuMng.Init();
    for (const char* id : ids) {
      datapack::MenuLayout l;
      l.id = id;
      l.frame.w = 192;
      l.frame.h = 72;
      for (std::uint8_t b = 1; b <= 2; ++b) {
        datapack::MenuButton button;
        button.x = static_cast<std::int16_t>(24 + 80 * (b - 1));
        button.y = 48;
        button.w = 64;
        button.h = 18;
        button.jpUp = button.jpDown = b;
        button.jpLeft = 1;
        button.jpRight = 2;
        l.buttons.push_back(button);
      }
      std::string error;
      std::vector<std::uint8_t>& bytes = records_.emplace_back();
      if (!datapack::writeMenuLayout(l, &bytes, &error)) fuzz::fail("layout: %s", error.c_str());
      unsigned char* pos = bytes.data();
      g_DuMenuMng.m_Records.AddResourceMenu(&pos, bytes.data() + bytes.size(), kDuLangJapanese);
    }
  }
  // A question still open goes with its window, unanswered: the next input starts with free
  // dialogs.
  ~DialogWindows() {
    for (RoWndYesno* d : {g_pRoWndYesno, g_pRoWndResYesno})
      if (d) g_DuMenuMng.DestroyDrawMenu(d->m_pParentMCD, 0);
    g_DuMenuMng.DeleteMenuAll();
    g_DuMenuMng.m_pPrimitiveTBL = nullptr;
    g_DuMenuMng.m_pCurMCD = nullptr;
    DuMenuMngSetHooks(savedHooks_);
    g_pDuInputCtrl = savedInput_;
  }
  DialogWindows(const DialogWindows&) = delete;
  DialogWindows& operator=(const DialogWindows&) = delete;

 private:
  PRIMITIVE_INFO table_[4] = {};
  std::deque<std::vector<std::uint8_t>> records_;  // the layouts point into these bytes
  DuMenuMngHooks savedHooks_;
  CDuInputCtrl input_;
  CDuInputCtrl* savedInput_;
};

// The player answers a dialog's open question: the cursor onto yes or no, then OK.
void answer(RoWndYesno* dialog, bool yes) {
  CDuMenuCtrlData* window = dialog ? dialog->m_pParentMCD : nullptr;
  if (!window) return;
  window->SetCursolNoSelect(yes ? 1 : 2);
  window->OnKeyDown(5);
}

char noteCall() { return 1; }
void noteVoid() {}
char noteConquest(CONQUESTDATA*) { return 1; }

char deliver(unsigned command, GP_GAME* g) {
  switch (command) {
    case GP_SERV_COMMAND_CLISTATUS: return RecvCliStatus(nullptr, nullptr, g);
    case GP_SERV_COMMAND_CLISTATUS2: return RecvCliStatus2(nullptr, nullptr, g);
    case GP_SERV_COMMAND_SERVERSTATUS: return RecvServerStatus(nullptr, nullptr, g);
    case GP_SERV_COMMAND_GRAP_LIST: return RecvGrapList(nullptr, nullptr, g);
    case GP_SERV_COMMAND_AUCTIONHOUSE: return RecvAuctionHouse(nullptr, nullptr, g);
    case GP_SERV_COMMAND_SCENARIOITEM: return RecvScenarioItem(nullptr, nullptr, g);
    case GP_SERV_COMMAND_MISSION: return RecvMissionItem(nullptr, nullptr, g);
    case GP_SERV_COMMAND_GMSCITEM: return RecvGmScitem(nullptr, nullptr, g);
    case GP_SERV_COMMAND_RES: return RecvServRes(nullptr, nullptr, g);
    default: return RecvConquest(nullptr, nullptr, g);
  }
}

// A frame of the player's doings, then the knock-out block and the own fishing step.
void frame(VmAtelBuff* own, u8 status, u8 offer, u8 doings) {
  own->game_status = static_cast<GAME_STATUS>(status % 48);
  resTask = offer;
  CliEventMessOpenFlag = static_cast<s8>((doings >> 4) % 3);
  const bool yes = (doings & 4) != 0;
  if (doings & 1) answer(g_pRoWndResYesno, yes);
  if (doings & 2) answer(g_pRoWndYesno, yes);
  if (doings & 8) CDuDeadBind::DeadBindCallBack(nullptr, 1);
  AtelDeadTask();
  own->FishingIdle();
  if (BindWindowFlag != 0 && BindWindowFlag != 1 && BindWindowFlag != 2 && BindWindowFlag != 3 &&
      BindWindowFlag != 16 && BindWindowFlag != -1)
    fuzz::fail("knocked-out window state %d", static_cast<int>(BindWindowFlag));
  if (own->FishingTask > kFishDone) fuzz::fail("fishing step %u", static_cast<unsigned>(own->FishingTask));
}

void checkState() {
  for (u16 s : CliStatus)
    if (s != kCliStatusNone && s > 254) fuzz::fail("status slot 0x%x", static_cast<unsigned>(s));
  if (MissionData.RecBitFlag & ~0x3FFFFu) fuzz::fail("mission bits 0x%x", static_cast<unsigned>(MissionData.RecBitFlag));
}

unsigned requestSize(unsigned command) {
  switch (command) {
    case GP_CLI_COMMAND_CLISTATUS: return kCliStatusReqSize;
    case GP_CLI_COMMAND_SCENARIOITEM: return cli_scenario_item_rec::kSize;
    case GP_CLI_COMMAND_REQCONQUEST: return kReqConquestSize;
    case GP_CLI_COMMAND_FISHING: return fishing_rec::kSize;
    case GP_CLI_COMMAND_ACTION: return 16;
    default: return 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::runOnEe([&] {
    qedb.neck = 1;
    gcZoneSendQueOpen(8);
    RoInit();
    DuInstallWindowHooks();
    ObInit();
    DialogWindows dialogs;
    CDuMsgZurData* store = DuNewMsgZurData();
    g_pMsgZurData = store;
    uitest::ChatLog chat;  // what the player gets
    auto* own = new VmAtelBuff;
    own->id.GuideNo = kOwnIndex;
    own->id.UniqueNo = kOwnUnique;
    own->SubResFlag = 1;
    own->SubResType = 1;
    own->ActorInfo = kActorInfoOwn;
    own->FishingStart(2);
    ActerBuffPtr[kOwnIndex] = own;
    LoginActIndex = kOwnIndex;
    ScenarioData = SCENARIO_DATA{};
    ScenarioData.CallPtr = noteVoid;
    MissionInit();
    MissionData.CallPtr = noteVoid;
    ReqCliStatus(noteCall);
    ReqConquest(noteConquest);
    SendScenarioItem();
    int items = 0;
    while (!in.empty() && items < 256) {
      ++items;
      const u8 selector = in.byte() % 11;
      if (selector == 10) {
        const u8 status = in.byte(), offer = in.byte(), doings = in.byte();
        frame(own, status, offer, doings);
      } else {
        const unsigned command = kCommands[selector];
        const fuzz::ServerRecord r = fuzz::serverRecord(in, command);
        const char taken = deliver(command, r.game);
        if (taken != 0 && taken != 1) fuzz::fail("command %u answered %d", command, taken);
        if (command == GP_SERV_COMMAND_RES && static_cast<u32>(resTask) != le::load16(r.bytes.get() + res_rec::kType))
          fuzz::fail("offer record of kind %u left offer %d", le::load16(r.bytes.get() + res_rec::kType),
                     static_cast<int>(resTask));
      }
      checkState();
      fuzz::checkQueuedRequests(requestSize);
    }
    for (const uitest::ChatMessage& m : chat.messages()) {
      if (m.text.rfind("UserName:", 0) != 0) continue;
      const std::size_t end = m.text.find(" UniqueNo:");
      if (end == std::string::npos || end - 9 > 16) fuzz::fail("a name beyond its field: %s", m.text.c_str());
    }
    g_pMsgZurData = nullptr;
    for (VmAtelBuff*& b : ActerBuffPtr) {
      delete b;
      b = nullptr;
    }
    LoginActIndex = 0;
    resTask = 0;
    CliStatusCallPtr = nullptr;
    ConquestCallPtr = nullptr;
    ScenarioData = SCENARIO_DATA{};
    MissionInit();
    gcZoneSendQueClose();
  });
  return 0;
}

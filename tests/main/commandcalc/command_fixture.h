// The text commands in a zone without a server: the interpreter in CommandHooks (so that a line
// a callback re-issues comes back to it), a pre-parser, tell partners and an input control of
// the world's own, the zone record with its send queue, the message store with the chat log
// behind it, character buffers in the zone session's table read through the real targeting
// hooks, and the string texts the commands post. Everything is put back when it goes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_target.h"
#include "main/actor/event/event_state.h"
#include "main/commandcalc/command_player.h"
#include "main/commandcalc/commandcalc.h"
#include "main/core/core.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/render/name_plate.h"
#include "main/text/command.h"
#include "main/text/macro.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_acquaintance.h"
#include "main/text/nu_pre_parser.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/status/ob_compass.h"
#include "main/windows/status/status_windows.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/net/game_cli/black_fixture.h"
#include "tests/main/net/game_cli/group_fixture.h"
#include "tests/main/net/game_cli/record_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/text/strings_fixture.h"

namespace commandtest {

constexpr u32 kOwnUnique = 0x00000501;
constexpr u16 kOwnIndex = 0x400;
constexpr int kAppZoneIn = 96;  // the phase in which chat lines are kept

// What the world saw of the layers the commands reach.
struct Seen {
  std::vector<u16> systemMessages;
  std::vector<std::string> warnings;  // the interpreter's traces (wng_print)
  int servmes = 0;
  std::string lastTeller;
};
inline Seen& seen() {
  static Seen s;
  return s;
}

// The string texts the commands and their refusals post, loaded for the object's lifetime:
// page 7's error lines, page 9's answers and page 2's job names.
class CommandTexts {
 public:
  CommandTexts() {
    StringPageInit();
    load(7,
         "66: E66 not now\n67: E67 event\n68: E68 residence\n69: E69 window\n70: E70 no choice\n"
         "75: E75 riding\n76: E76 fishing\n78: E78 knocked out\n79: E79 arranging\n80: E80 resting\n"
         "81: E81 ready your weapon\n112: E112 no chat-group item\n150: E150 charmed\n158: E158 not an npc\n"
         "159: E159 sitting\n161: E161 nobody\n163: E163 only chat now\n");
    load(9, "99: T99 no such player\n100: T100 no result\n114: T114 not changed\n115: T115 added\n116: T116 full\n"
            "118: T118 the command failed\n");
    load(2, "1: WAR\n3: WHM\n7: VeryLongJobName\n");
    load(10, "46: {num $1}:{num $2}:{num $3}\n47: {num $1}d {num $2}:{num $3}:{num $4}\n52: <{str 0}> by {str 1}\n");
  }
  ~CommandTexts() { StringPageDestroyAll(); }
  CommandTexts(const CommandTexts&) = delete;
  CommandTexts& operator=(const CommandTexts&) = delete;

 private:
  static void load(int page, const std::string& texts) {
    EXPECT_TRUE(uitest::loadSource(page, ".version 2\n.date 303230276\n" + texts)) << "page " << page;
  }
};

class CommandWorld {
 public:
  CommandWorld() {
    seen() = Seen{};
    CommandCalcReset();
    forgetPlayerCommands();
    savedReady_ = CommandRdyFlag;
    CommandRdyFlag = 1;
    savedParser_ = g_nuPreParser;
    g_nuPreParser = &parser;
    savedPartners_ = g_pNuAcqContainer;
    g_pNuAcqContainer = &partners;
    savedInput_ = g_pDuInputCtrl;
    g_pDuInputCtrl = &input;
    savedMacro_ = g_pNuMacro;
    savedNameOff_ = is_name_off;
    CommandHooks c;
    c.calc = CommandCalcRun;
    c.main_loop = CommandMainLoopRun;
    c.servmes = [] { ++seen().servmes; };
    CommandSetHooks(c);
    AtelInstallTargetHooks();  // the input control reads the table's buffers

    pGame = &Game;
    pGcMainSys = &GcMainSys;  // the zone connection's own name is read through it
    TimeSys.TimeSec += 10;  // a clock past 0: a search at 0 sets no interval
    gcZoneSendQueOpen(16);
    pGlobalNowZone->UniqueNo = kOwnUnique;
    pGlobalNowZone->ActIndex = kOwnIndex;
    std::memcpy(pGlobalNowZone->sName, "Sample", 7);
    EXPECT_EQ(gcZoneSysInit(pGlobalNowZone), 1);
    NtSysHooks h = savedNt_;
    h.service.appPhase = [] { return kAppZoneIn; };
    h.text.addChatLine = [](const char* line, u8 type) {
      DU_DATAHEDDER header{type, 0, 0};
      g_pMsgZurData->AddString(line, &header, 0, 1);
      return true;
    };
    h.text.VulgarFilter = NtTextHooks{}.VulgarFilter;
    h.text.setLastTeller = [](const char* name) { seen().lastTeller = name; };
    h.text.getLastTeller = []() -> const char* { return seen().lastTeller.empty() ? nullptr : seen().lastTeller.c_str(); };
    ntSetHooks(h);
    GcZoneHooks z = savedZone_;
    z.PutSystemMessage = [](SYSMES* s) -> char {
      seen().systemMessages.push_back(s->MesNo);
      return 1;
    };
    gcZoneSetHooks(z);
  }
  ~CommandWorld() {
    for (VmAtelBuff*& b : ActerBuffPtr) {
      if (!b) continue;
      b->actp = nullptr;  // the tests' actors are stand-ins, not the actor list's
      b->ResFlag = 0;
      delete b;
      b = nullptr;
    }
    LoginActIndex = 0;
    status_data = STATUS_DATA{};
    gcZoneSetHooks(savedZone_);
    ntSetHooks(savedNt_);
    pGame = savedGame_;
    pGcMainSys = savedMainSys_;
    gcZoneSysEnd(pGlobalNowZone);
    gcZoneSendQueClose();
    RoStatusSetHooks(savedStatus_);
    DuInputCtrlSetHooks(savedTarget_);
    CommandSetHooks(savedCommands_);
    g_nuPreParser = savedParser_;
    g_pNuAcqContainer = savedPartners_;
    g_pDuInputCtrl = savedInput_;
    g_pNuMacro = savedMacro_;
    is_name_off = savedNameOff_;
    CommandRdyFlag = savedReady_;
    CommandCalcReset();
    forgetPlayerCommands();
  }
  CommandWorld(const CommandWorld&) = delete;
  CommandWorld& operator=(const CommandWorld&) = delete;

  // Runs a line as CommandCalc does; its result.
  static int run(const std::string& line, u8 origin = 1) {
    std::vector<char> b(line.begin(), line.end());
    b.push_back('\0');
    return CommandCalc(b.data(), origin);
  }
  // The requests committed since the last look, oldest first; then the clock moves on past the
  // commands' one-second interval.
  std::vector<gctest::Sent> sent() {
    std::vector<gctest::Sent> out = gctest::requests();
    TimeSys.TimeSec += 2;
    return out;
  }
  // The messages the store got since the last look: "kind text".
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const uitest::ChatMessage& m : chat.takeNew()) out.push_back(std::to_string(m.msghdr.type) + " " + m.text);
    return out;
  }
  // A character buffer in the table (made with `new`, the table's way), with a stand-in actor
  // unless `actor` is false.
  VmAtelBuff* add(u16 index, u32 unique, const char* name, bool actor = true) {
    auto* b = new VmAtelBuff;
    b->id.GuideNo = index;
    b->id.UniqueNo = unique;
    b->SetName(name);
    if (actor) {
      b->actp = reinterpret_cast<VmActor*>(&actorStandIn_);
      b->ResFlag = 1;
    }
    ActerBuffPtr[index] = b;
    return b;
  }
  VmAtelBuff* addOwn() {
    VmAtelBuff* b = add(kOwnIndex, kOwnUnique, "Sample");
    LoginActIndex = kOwnIndex;
    return b;
  }
  // The main target held on a buffer of the table.
  void target(VmAtelBuff* b) {
    input.m_MainTarget.m_chrId = b->id;
    input.m_MainTarget.m_pAtelWork = b;
    input.m_MainTarget.m_pTargetAct = b->actp;
    input.m_MainTarget.m_IsValidTarget = 1;
  }

  CommandTexts texts;
  uitest::ChatLog chat;
  NuPreParser parser;
  NuAcquaintanceContainer partners;
  CDuInputCtrl input;

 private:
  // The player commands' look-ups, board and the services they reach back at their start.
  static void forgetPlayerCommands() {
    CommandPlayerReset();
    gcCacheReset();
    CDuInspect::Reset();
    ObCompassTimeReset();
  }
  char actorStandIn_ = 0;
  s32 savedReady_ = 0;
  NuPreParser* savedParser_ = nullptr;
  NuAcquaintanceContainer* savedPartners_ = nullptr;
  CDuInputCtrl* savedInput_ = nullptr;
  NuMacroContainer* savedMacro_ = nullptr;
  char savedNameOff_ = 0;
  CommandHooks savedCommands_ = CommandGetHooks();
  RoStatusHooks savedStatus_ = RoStatusGetHooks();
  DuInputCtrlHooks savedTarget_ = DuInputCtrlGetHooks();
  NtSysHooks savedNt_ = ntGetHooks();
  GcZoneHooks savedZone_ = gcZoneGetHooks();
  NT_GAME* savedGame_ = pGame;
  GC_MAIN_SYS* savedMainSys_ = pGcMainSys;
};

// The developer words on (the setting developer-commands) for the object's lifetime.
class DeveloperWords {
 public:
  DeveloperWords() { CommandCalcSetDeveloper(true); }
  ~DeveloperWords() { CommandCalcSetDeveloper(saved_); }
  DeveloperWords(const DeveloperWords&) = delete;
  DeveloperWords& operator=(const DeveloperWords&) = delete;

 private:
  bool saved_ = CommandCalcDeveloper();
};

// Runs body in a world on a console of its own, with the heaps and the message store.
inline void inWorld(const std::function<void(CommandWorld&)>& body) {
  eetest::Scenario s;
  s.run([&] {
    QeInitHeaps();
    g_pMsgZurData = DuNewMsgZurData();
    {
      CommandWorld w;
      body(w);
    }
    g_pMsgZurData = nullptr;
  });
}

// One developer word's line and what it must give: its result, the traces on the debug output
// (in any order), the lines of the message store besides the line of the log type and the
// interpreter's own failure report, and the requests queued (-1: not looked at).
struct WordCase {
  const char* line;
  int result;
  std::vector<const char*> traces;
  std::vector<std::string> shown;
  int sent = -1;
};
inline void runWordCases(CommandWorld& w, const std::vector<WordCase>& cases) {
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.line);
    eetest::LogCapture log;
    EXPECT_EQ(w.run(c.line), c.result);
    for (const char* t : c.traces) EXPECT_NE(log.lines().find(t), std::string::npos) << t << "\n" << log.lines();
    std::vector<std::string> shown = w.shown();
    std::erase_if(shown, [&](const std::string& s) {
      return s == std::string("157 ") + c.line || s.rfind("157 >> ", 0) == 0 || s == "157 T118 the command failed";
    });
    EXPECT_EQ(shown, c.shown);
    const std::size_t sent = w.sent().size();
    if (c.sent >= 0) { EXPECT_EQ(static_cast<int>(sent), c.sent); }
  }
}

// One handler call as the recording table saw it.
struct Call {
  int cmdnum = 0;
  std::vector<std::string> argv;
  std::vector<int> alt;  // where argvAlt's entries begin in the final line
  std::string raw, line;
};
inline std::vector<Call>& calls() {
  static std::vector<Call> c;
  return c;
}
inline int& answer() {  // the recording handlers' result: 0 success (the number), else failure
  static int a = 0;
  return a;
}
inline int record(char* raw, char* line, int cmdnum) {
  Call c;
  c.cmdnum = cmdnum;
  for (int i = 0; i < argc; ++i) {
    c.argv.emplace_back(argv[i] ? argv[i] : "<null>");
    c.alt.push_back(argvAlt[i] ? static_cast<int>(argvAlt[i] - line) : -1);
  }
  c.raw = raw;
  c.line = line;
  calls().push_back(c);
  return answer() ? -cmdnum : cmdnum;
}

// Every command number to the recorder, for the world's lifetime.
class Recording {
 public:
  Recording() {
    calls().clear();
    answer() = 0;
    for (int n = COM_NONE; n < COM_END; ++n) table_.push_back({static_cast<s16>(n), record});
    table_.push_back({COM_END, nullptr});
    CommandCalcSetFuncTable(table_.data());
  }
  ~Recording() {
    CommandCalcSetFuncTable(nullptr);
    calls().clear();
  }

 private:
  std::vector<CMDF_TBL> table_;
};

inline void withRecording(const std::function<void(CommandWorld&)>& body) {
  inWorld([&](CommandWorld& w) {
    Recording r;
    body(w);
  });
}

}  // namespace commandtest

// What the running program gets from the hooks start-up installs, seen through the whole
// game flow: the memory exit, the seed of the game's random numbers, the core's errors in
// the message store, the pad's time and repeat at 30 frames a second, and the start-up
// check of the hook tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "console/cdvd/cdvd.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/actor/camera_manager.h"
#include "main/boot/info.h"
#include "main/core/compact.h"
#include "main/core/mcb.h"
#include "main/core/pad.h"
#include "main/core/resource.h"
#include "main/effect/effect.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/render/sort_elem.h"
#include "main/sound/sound.h"
#include "main/text/kvcode.h"
#include "main/ui/game_status.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_com.h"
#include "main/zone/date_time.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/boot/boot_fixture.h"
#include "tests/main/faq/error_ring.h"
#include "tests/main/text/chat_log.h"

namespace boottest {
namespace {

namespace cl = console::launcher;

cl::LaunchOptions gameBoot() {
  cl::LaunchOptions o;
  o.boot = cl::BootMode::game;
  o.settings["login"] = "-name Tester01 -accunt 0123abcd";
  return o;
}

// Boots the game with a network that stays in the zone; `inZone(frame)` runs at the start
// of every zone frame (frame 0 first) on the main thread.
struct ZoneRun {
  explicit ZoneRun(const char* name, ee::KernelConfig kc = {})
      : c(makeRoot(rootDir(name)), gameBoot(), kc) {
    nt.answer = visits({21}, kZoneFrames);
    nt.onProc = [this](int) {
      if (app.app_phase != APP_ZONEIN || !inZone) return;
      inZone(zoneFrame++);
    };
  }
  ee::RunResult run() {
    return c.run([] { runMain(); });
  }
  static constexpr int kZoneFrames = 40;
  Console c;
  ScriptNt nt;
  std::function<void(int)> inZone;
  int zoneFrame = 0;
};

TEST(Wiring, MemoryExhaustionHandsTheLanguagesMessageToThePlatformAndPowersOff) {
  struct Case {
    LANGUAGE lang;
    std::string text;
  };
  const Case cases[] = {
      {LANGUAGE_ENGLISH, "Memory error encountered."},
      {LANGUAGE_JAPANESE,
       "\x83\x81\x83\x82\x83\x8a\x81\x5b\x82\xc9\x8f\xe1\x8a\x51\x82\xaa\x94\xad\x90\xb6\x82\xb5"
       "\x82\xdc\x82\xb5\x82\xbd\x81\x42"},
      {LANGUAGE_ALL, "Invalid Langauge"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    ZoneRun z("memexit");
    bool returned = false;
    z.inZone = [&](int frame) {
      if (frame != 2) return;
      app.lang_kind = k.lang;  // the message is taken in the language of the moment
      QeGetMem(0x4000000, MEM_WORK);  // more than both heaps together
      returned = true;
    };
    ee::RunResult r = z.run();
    EXPECT_EQ(r.reason, ee::RunResult::stopped);
    EXPECT_FALSE(returned);  // the failed allocation never came back
    cl::ReturnValue v = cl::returnValue();
    EXPECT_EQ(v.code, -1);
    ASSERT_EQ(v.message.size(), k.text.size() + 10) << v.message;
    EXPECT_EQ(v.message.substr(0, k.text.size() + 2), k.text + "\n:");
    // The shutdown ran to the power-off after the zone was reached.
    auto zone = std::find(trace().begin(), trace().end(), "zone");
    auto exit = std::find(zone, trace().end(), "VmExit");
    EXPECT_NE(exit, trace().end());
    EXPECT_EQ(trace().back(), "sceCdPowerOff");
  }
}

TEST(Wiring, TheBatteryClockSeedsTheGamesRandomNumbers) {
  // Seconds and minutes of the local time make the seed; both non-zero here.
  const s64 kMorning = 1714533947;      // 2024-05-01 03:25:47 UTC
  const s64 kMinuteLater = kMorning + 61;
  auto draws = [](s64 utc) {
    console::cdvd::setClock([utc] { return utc; });
    ZoneRun z("seed");
    std::vector<float> out;
    z.nt.onInit = [&] {
      for (int i = 0; i < 6; ++i) out.push_back(frand(1000.0f));
    };
    z.run();
    console::cdvd::setClock(nullptr);
    return out;
  };
  struct Case {
    s64 first, second;
    bool same;
  };
  for (Case k : {Case{kMorning, kMorning, true}, Case{kMorning, kMinuteLater, false}}) {
    std::vector<float> a = draws(k.first), b = draws(k.second);
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a == b, k.same) << k.first << " " << k.second;
  }
}

TEST(Wiring, CoreErrorsAddOneErrorLineAndRaiseTheErrorDisposition) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    int lines;
    const char* starts;  // every line begins so
  };
  alignas(16) static u8 image[64];
  const Case cases[] = {
      {"double free",
       [] {
         void* p = QeGetMem(64, MEM_WORK);
         QeFreeMem(p);
         QeFreeMem(p);
       },
       1, "!Error:nikai free surunja nee!["},
      {"deleted parent",
       [] {
         auto* parent = new QeResourceFile();
         parent->Release();  // its last reference: the directory is destroyed
         EXPECT_EQ(OpenResource(image, sizeof image, 0, parent, nullptr), nullptr);
       },
       1, "!Error:delete\x82\xb3\x82\xea\x82\xbdparent"},
      // The heap lock cannot print; its errors show at the next frame's memory step.
      {"heap semaphore",
       [] {
         QeMcb::OblSuspend();
         QeFreeMem(QeGetMem(32, MEM_WORK));  // two waits on a deleted semaphore
         QeMcb::OblResume();
       },
       2, "!Error:!ERROR:memory sema error"},
  };
  // Each case faults in zone frame 1 and is looked at a whole frame later. Its disposition
  // (2004) leaves for the platform, which ends the visit long before the script would.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ZoneRun z("coreerrors");
    gameTrace() = recordStepsAndFrames;  // after the lobby's answers
    int faultFrame = -1, lines = -1, zoneFrames = 0;
    bool prefixed = false;
    std::unique_ptr<uitest::ChatLog> chat;  // the program's chat log, read on from the fault
    z.inZone = [&](int frame) {
      zoneFrames = frame + 1;
      if (frame != 1) return;
      gcZoneDebugErrPrintFlgSet(1);  // errors show during on-line play only with the flag
      chat.reset(g_pNuBufferedLog ? new uitest::ChatLog(*g_pNuBufferedLog) : nullptr);
      if (chat) chat->takeNew();  // what it held before
      faqtest::resetErrors();
      faultFrame = frames();
      k.fault();
    };
    z.nt.onFrame = [&](int frame) {
      if (faultFrame < 0 || frame != faultFrame + 2 || !chat) return;
      lines = 0;
      prefixed = true;
      for (const uitest::ChatMessage& l : chat->takeNew()) {
        if (l.text.rfind("!Error:", 0) != 0) continue;
        ++lines;
        prefixed &= l.text.rfind(k.starts, 0) == 0 && l.msghdr.type == 123;
      }
    };
    z.run();
    gcZoneDebugErrPrintFlgSet(0);
    EXPECT_EQ(lines, k.lines);
    EXPECT_TRUE(prefixed);
    EXPECT_TRUE(faqtest::reported(kErrDisposeDiag));
    EXPECT_LT(zoneFrames, ZoneRun::kZoneFrames) << "the disposition ended the visit";
    EXPECT_EQ(count(trace(), "platform exit"), 1);
  }
}

TEST(Wiring, PadReadsAreStampedWithTheSystemTimeAndRepeatAfterSixteenSteps) {
  ZoneRun z("padtime");
  z.c.pads.plug(0, console::pad::Controller::digital);
  struct Frame {
    u32 when;
    s64 sys_when;
    s32 neck;
    u64 rept;
  };
  std::vector<Frame> frames;
  z.inZone = [&](int frame) {
    // The reads of the frames before stand in `pad`; the button goes down before frame 5's.
    if (frame > 0) frames.push_back({pad.pad[0].when, sys_when, qedb.sys_neck, pad.pad[0].rept});
    if (frame == 4) z.c.pads.press(0, SCE_PADRright);
  };
  z.run();
  ASSERT_GE(frames.size(), 20u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frames[i].when, static_cast<u32>(frames[i].sys_when));
    EXPECT_EQ(frames[i].neck, 2);  // 30 frames a second: two fields a frame
    if (i > 0) {
      EXPECT_EQ(frames[i].sys_when, frames[i - 1].sys_when + 2);
    }
  }
  // frames[i] holds the read of zone frame i + 1: the press shows in frames[4].
  struct Case {
    std::size_t from, to;
    bool repeats;
  };
  for (Case k : {Case{0, 3, false}, Case{4, 4, true}, Case{5, 12, false}, Case{13, 19, true}}) {
    for (std::size_t i = k.from; i <= k.to; ++i)
      EXPECT_EQ(frames[i].rept != 0, k.repeats) << "read " << i;
  }
}

TEST(Wiring, StartUpNamesTheTableAndSlotLeftEmpty) {
  struct Case {
    const char* table;
    const char* slot;
    void (*empty)();
  };
  static const Case cases[] = {
      {"QeSortElemHooks", "pre_calc_camera", [] { QeSetSortElemHooks(QeSortElemHooks{}); }},
      {"QeAttachWorld", "camera_eye",
       [] {
         QeAttachWorld w;
         w.line_collision = [](const float*, const float*, float*) { return false; };
         QeAttachSetWorld(w);
       }},
      {"QePadHooks", "getEmuKeydata", [] { qe_pad_hooks.getEmuKeydata = QePadHooks{}.getEmuKeydata; }},
      {"QeEffectActorHooks", "camera_shake",
       [] {
         QeEffectActorHooks h = QeGetEffectActorHooks();
         h.camera_shake = nullptr;
         QeSetEffectActorHooks(h);
       }},
      // A resource class left unregistered is named by its chunk type.
      {"QeResClasses", "Cib", [] { QeRegisterResClass(QeResource::Cib, nullptr); }},
      // Single slots set back to null hold their defaults, which count as not installed.
      {"QeMcbEmergency", "emergency", [] { QeMcb::SetEmergencyHandler(nullptr); }},
      {"QeMemorySettings", "exit_handler", [] { QeSetMemoryExitHandler(nullptr); }},
      {"QeResZoneResFile", "zone_res_file", [] { QeResSetZoneResFileHook(nullptr); }},
      {"QeMenuPacket", "get_packet", [] { QeSetMenuPacket(nullptr); }},
      {"VmDateTimeClock", "neck", [] { VmDateTime::SetNeckSource(nullptr); }},
      // A slot put back at its named default counts as never installed: a function, a
      // pointer slot, the file layer's disposer.
      {"DuMenuMngHooks", "gm_level",
       [] {
         DuMenuMngHooks h = DuMenuMngGetHooks();
         h.gm_level = DuMenuMngHooks{}.gm_level;
         DuMenuMngSetHooks(h);
       }},
      {"RoStatusHooks", "login_act_index",
       [] {
         RoStatusHooks h = RoStatusGetHooks();
         h.login_act_index = RoStatusHooks{}.login_act_index;
         RoStatusSetHooks(h);
       }},
      {"VmFileEnvironment", "existExpansionDisk",
       [] {
         VmFileEnvironment e = VmFileGetEnvironment();
         e.existExpansionDisk = VmFileEnvironment{}.existExpansionDisk;
         VmFileSetEnvironment(e);
       }},
      {"VmFileEnvironment", "errDispose", [] { VmFileSetErrorDisposer(vm_file_default::printDispose); }},
      {"GcZoneHooks", "VmInfoRead",
       [] {
         GcZoneHooks h = gcZoneGetHooks();
         h.VmInfoRead = GcZoneHooks{}.VmInfoRead;
         gcZoneSetHooks(h);
       }},
  };
  static const Case* current = nullptr;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    current = &k;
    Console c(makeRoot(rootDir("hookcheck")), gameBoot());
    // Everything is installed by the time the system file loads; the slot goes empty then.
    QeSetTraceHook([](const char* step) {
      recordSteps(step);
      if (std::strcmp(step, "Load SYSTEM.RMP") == 0) current->empty();
    });
    ScriptNt nt;
    c.run([] { runMain(); });
    EXPECT_EQ(count(trace(), "boot done"), 0);
    EXPECT_EQ(count(trace(), "MainFlow"), 0);
    EXPECT_EQ(trace().back(), "sceCdPowerOff");
    cl::ReturnValue v = cl::returnValue();
    EXPECT_EQ(v.code, -1);
    EXPECT_EQ(v.message, std::string("start-up: hook table ") + k.table + " has no " + k.slot);
  }
  // A complete installation boots.
  Console c(makeRoot(rootDir("hookcheck")), gameBoot());
  ScriptNt nt;
  nt.answer = visits({21});
  c.run([] { runMain(); });
  EXPECT_EQ(count(trace(), "boot done"), 1);
}

// User files belong to the lobby list's selected character: without one in the list a call
// fails, and with one its id (in hexadecimal) names the directory.
TEST(Wiring, UserFilesGoToTheSelectedCharactersDirectory) {
  for (const u32 id : {0u, 0x1A2Bu}) {
    SCOPED_TRACE(id);
    static u32 s_id;
    s_id = id;
    ZoneRun z("userdir");
    int written = 0, read = 0;
    char back[8] = {};
    z.inZone = [&](int frame) {
      if (frame != 1) return;
      // The scripted lobby's list gives entry 0 (the selected one) this id, for the calls.
      const NtSysHooks saved = ntGetHooks();
      NtSysHooks h = saved;
      h.lobby.gcLoginGetTZVMID = [](u32 chrno) { return chrno == 0 ? s_id : 0u; };
      ntSetHooks(h);
      char bytes[8] = {'u', 's', 'e', 'r', 'f', 'i', 'l', 'e'};
      written = g_vmFileManager->writeUserFileNow("check.bin", bytes, sizeof bytes, VM_WRITEMODE_TRUNCATE, 0);
      read = g_vmFileManager->readUserFileNow("check.bin", back, sizeof back, 0, 0);
      ntSetHooks(saved);
    };
    z.run();
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(rootDir("userdir")))
      if (e.path().filename() == "check.bin") found.push_back(e.path().parent_path().filename().string());
    if (id == 0) {
      EXPECT_LT(written, 0);
      EXPECT_LT(read, 0);
      EXPECT_TRUE(found.empty());
    } else {
      EXPECT_GE(written, 0);
      EXPECT_EQ(read, 8);
      EXPECT_EQ(std::string(back, 8), "userfile");
      EXPECT_EQ(found, std::vector<std::string>{"1a2b"});
    }
  }
}

// The menus' status-effect test reads the status effects the zone session keeps for the player.
TEST(Wiring, TheMenusSeeThePlayersStatusEffects) {
  ZoneRun z("statuslist");
  int carried = -1, notCarried = -1;
  z.inZone = [&](int frame) {
    if (frame != 1) return;
    const u16 kept = CliStatus[3];
    CliStatus[3] = 42;
    carried = ObComCheckBuffStatus(42);
    notCarried = ObComCheckBuffStatus(43);
    CliStatus[3] = kept;
  };
  z.run();
  EXPECT_EQ(carried, 1);
  EXPECT_EQ(notCarried, 0);
}

// Positioned sounds take the eye and view of the camera the display shows.
TEST(Wiring, SoundHearsFromTheDisplayedCamera) {
  ZoneRun z("soundworld");
  bool checked = false;
  z.inZone = [&](int frame) {
    if (frame != 2) return;
    ASSERT_NE(qedb.camera_man, nullptr);
    float eye[4], cam[16];
    QeSoundElem::world->GetEye(eye);
    QeSoundElem::world->GetCameraMatrix(cam);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(eye[i], qedb.camera_man->eye.data()[i]) << i;
    EXPECT_EQ(std::memcmp(cam, qedb.camera.mat, sizeof cam), 0);
    EXPECT_EQ(QeSoundElem::world->GetScrz(), qedb.scrz);
    EXPECT_NE(eye[1], 0.0f) << "not the default world's camera at the origin";
    checked = true;
  };
  z.run();
  EXPECT_TRUE(checked);
}

// A line the zone prints for the player (the area line of the zone's log-in) reaches the
// program's chat log as a record through the program's own store and pager. (This scripted
// network connects no zone, so the zone's windows stay closed: the end-to-end pictures show the
// line in the log window.)
TEST(Wiring, AZoneLineReachesTheProgramsChatLog) {
  ZoneRun z("arealine");
  constexpr const char* kLine = "=== Area: Wiring Field ===";
  std::vector<uitest::ChatMessage> logged;
  std::unique_ptr<uitest::ChatLog> chat;
  z.inZone = [&](int frame) {
    if (frame == 4) {
      ASSERT_NE(g_pNuBufferedLog, nullptr);
      chat.reset(new uitest::ChatLog(*g_pNuBufferedLog));
      chat->takeNew();
      ntSysChatPrint(24, "%s", kLine);
    }
    if (frame == 5 && chat) logged = chat->takeNew();
  };
  z.run();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].text, kLine);
}

// The dictionary word's marks in a received line are text icons: they advance by their shapes'
// widths once the icon shapes are loaded (the main log window loads them as it first opens),
// so they are never drawn over the letters after them; before that they take no room.
TEST(Wiring, TextIconsAdvanceByTheirShapesOnceLoaded) {
  ZoneRun z("texticons");
  int before = -1, loaded = -1, shape = -1;
  u32 code = 0;
  z.inZone = [&](int frame) {
    if (frame != 1) return;
    code = GetKvcode(0x27EFu);  // the opening mark 0xEF 0x27
    QeMenuShapeFile* kept = g_pMojiShapes;
    g_pMojiShapes = nullptr;
    before = SetIndent(code, 0);
    g_pMojiShapes = QeShapeFile(FindMenuShapeFile("font    usgaiji "));
    ASSERT_NE(g_pMojiShapes, nullptr) << "the sample's icon shapes";
    loaded = SetIndent(code, 0);
    if (QeMenuShape* s = (*g_pMojiShapes)[code - kKvIconFirst]) shape = s->GetWidth();
    g_pMojiShapes = kept;
  };
  z.run();
  EXPECT_GE(code, static_cast<u32>(kKvIconFirst));
  EXPECT_LE(code, static_cast<u32>(kKvIconLast));
  EXPECT_EQ(before, 0);
  EXPECT_GT(shape, 0);
  EXPECT_EQ(loaded, shape);
}

}  // namespace
}  // namespace boottest

// The screenshot: when a shot is allowed, the keys' state machine through the shot, the file
// name and its letter, and whole pictures encoded from a synthetic frame and read back by an
// independent decoder.
#include "main/windows/settings/screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "main/actor/event/event_state.h"
#include "main/core/app.h"
#include "main/core/pad.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/text/ro_jpeg.h"
#include "main/text/text_input.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tests/main/text/jpeg_decode.h"
#include "tests/main/ui/heap_fixture.h"

namespace {

bool g_mapOpen = false;

void padFrame(u64 held, u64 down = 0) {
  QePad& p = pad.pad[0];
  p.key = held;
  p.just = p.rept = down;
  p.just_up = 0;
  p.lx = p.ly = p.rx = p.ry = 128;
}

// Every gate of a shot open (a zone session, the zone phase, hidden windows, no event, no
// map); everything put back afterwards.
class ScreenShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHooks_ = DuKeyGetHooks();
    DuKeyHooks h = savedHooks_;
    h.map_window_open = [] { return g_mapOpen; };
    DuKeySetHooks(h);
    g_mapOpen = false;
    savedPhase_ = app.app_phase;
    app.app_phase = APP_ZONEIN;
    savedZone_ = pGlobalNowZone;
    zone_ = std::make_unique<GC_ZONE>();
    pGlobalNowZone = zone_.get();
    savedEvent_ = EventExecFlag;
    EventExecFlag = 0;
    savedHide_ = g_DuMenuMng.m_MenuHideMode;
    savedLock_ = g_DuMenuMng.m_HideModeLock;
    g_DuMenuMng.m_MenuHideMode = 1;
    g_DuMenuMng.m_HideModeLock = 0;
    savedText_ = g_nuTextInput;
    g_nuTextInput = &text_;
    g_screenshot = 0;
    g_screenshot_num = 0;
    g_screenshot_min = 100;
  }
  void TearDown() override {
    g_screenshot = 0;
    g_screenshot_num = 0;
    g_screenshot_min = 100;
    g_nuTextInput = savedText_;
    g_DuMenuMng.m_MenuHideMode = savedHide_;
    g_DuMenuMng.m_HideModeLock = savedLock_;
    EventExecFlag = savedEvent_;
    pGlobalNowZone = savedZone_;
    app.app_phase = savedPhase_;
    DuKeySetHooks(savedHooks_);
    g_mapOpen = false;
  }

  // Runs body on a kernel with the key state fresh around it.
  void onKeys(const std::function<void()>& body) {
    eetest::Scenario s;
    s.run([&] {
      QeInitHeaps();
      padFrame(0);
      ResetVirtualKey();
      SetKeyLevel(0xFFFF);
      body();
      padFrame(0);
      ResetVirtualKey();
    });
  }

  std::unique_ptr<GC_ZONE> zone_;

 private:
  DuKeyHooks savedHooks_;
  APP_PHASE savedPhase_{};
  GC_ZONE* savedZone_ = nullptr;
  u8 savedEvent_ = 0;
  char savedHide_ = 0, savedLock_ = 0;
  NuPs2TextInput text_;
  NuPs2TextInput* savedText_ = nullptr;
};

TEST_F(ScreenShotTest, EveryGate) {
  struct Case {
    const char* what;
    std::function<void(ScreenShotTest&)> close;
  };
  const Case cases[] = {
      {"an event holds the character", [](ScreenShotTest&) { EventExecFlag = 1; }},
      {"no zone session", [](ScreenShotTest&) { pGlobalNowZone = nullptr; }},
      {"the world phase, not the zone", [](ScreenShotTest&) { app.app_phase = APP_WORLD; }},
      {"the zone change", [](ScreenShotTest&) { app.app_phase = APP_ZONECHG; }},
      {"the windows are shown", [](ScreenShotTest&) { g_DuMenuMng.m_MenuHideMode = 0; }},
      {"the map is open", [](ScreenShotTest&) { g_mapOpen = true; }},
  };
  EXPECT_TRUE(ScreenShotAllowed());
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    c.close(*this);
    EXPECT_FALSE(ScreenShotAllowed()) << c.what;
  }
}

TEST_F(ScreenShotTest, KeysTheShotAndAfter) {
  struct Frame {
    u64 held, down;
    bool allowed;
    int state;  // g_screenshot after the frame
  };
  struct Case {
    const char* what;
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      {"the screenshot key, then the frame before the shot", {{kPadShotBit, kPadShotBit, true, 2}, {0, 0, true, 3}}},
      {"the screenshot key with the windows shown", {{kPadShotBit, kPadShotBit, false, 0}}},
      {"second pad's macro key held, then the soft-keyboard key",
       {{kPadR2, kPadR2, true, 1}, {kPadR2, 0, true, 1}, {kPadR2 | kPadR1, kPadR1, true, 2}}},
      {"the macro key let go", {{kPadR2, kPadR2, true, 1}, {0, 0, true, 0}}},
      {"the macro key held while a shot is not allowed", {{kPadR2, kPadR2, false, 1}, {kPadR2, 0, false, 0}}},
      {"the soft-keyboard key alone does nothing", {{kPadR1, kPadR1, true, 0}}},
      // No file manager here: the shot fails; the state machine starts over and lets the
      // windows go.
      {"the shot ends idle", {{kPadShotBit, kPadShotBit, true, 2}, {0, 0, true, 3}, {0, 0, true, 0}}},
      {"the shot ends with the macro key still held",
       {{kPadR2, kPadR2, true, 1}, {kPadR2 | kPadR1, kPadR1, true, 2}, {kPadR2, 0, true, 3}, {kPadR2, 0, true, 1}}},
  };
  onKeys([&] {
    for (const Case& c : cases) {
      g_screenshot = 0;
      g_DuMenuMng.m_HideModeLock = 0;
      int n = 0;
      for (const Frame& f : c.frames) {
        g_DuMenuMng.m_MenuHideMode = f.allowed ? 1 : 0;
        ResetVirtualKey();
        padFrame(f.held, f.down);
        CalcScreenShot();
        EXPECT_EQ(g_screenshot, f.state) << c.what << ", frame " << n;
        // The windows stay hidden from the trigger to the shot.
        EXPECT_EQ(g_DuMenuMng.m_HideModeLock, f.state >= 2 ? 1 : 0) << c.what << ", frame " << n;
        ++n;
      }
    }
    g_DuMenuMng.m_HideModeLock = 0;
  });
}

TEST(ScreenShotName, FromTheNameAndTheTime) {
  kvTm tm{};
  tm.year = 103;  // 2003, counted from 1900
  tm.mon = 4;
  tm.mday = 3;
  tm.hour = 9;
  tm.min = 5;
  tm.sec = 7;
  struct Case {
    const char* what;
    u8 name[16];
    char letter;
    const char* file;
  };
  const Case cases[] = {
      {"a plain name", {'A', 'l', 'i', 'c', 'e'}, 'a', "Ali030503090507a.jpg"},
      {"digits stay", {'7', 'z', '0'}, 'j', "7z0030503090507j.jpg"},
      {"no path from the server", {'.', '.', '/', 'x'}, 'b', "___030503090507b.jpg"},
      {"a short name", {'A', 'l'}, 'a', "Al_030503090507a.jpg"},
      {"Shift-JIS and controls", {0x82, 0xA0, '\\'}, 'c', "___030503090507c.jpg"},
  };
  for (const Case& c : cases) {
    char out[32];
    ScreenShotName(out, sizeof out, c.name, tm, c.letter);
    EXPECT_STREQ(out, c.file) << c.what;
  }
}

TEST(ScreenShotLetter, CountWithinAGameMinute) {
  // Two shots after start-up in one minute both take 'a'; the third 'b'; the first of a later
  // minute takes the letter the previous minute's count gives.
  struct Shot {
    u32 minute;
    char letter;
  };
  const Shot shots[] = {{5, 'a'}, {5, 'a'}, {5, 'b'}, {6, 'c'}, {6, 'a'}, {9, 'b'}, {9, 'a'}};
  g_screenshot_num = 0;
  g_screenshot_min = 100;
  int n = 0;
  for (const Shot& s : shots) EXPECT_EQ(ScreenShotTakeLetter(s.minute), s.letter) << "shot " << n++;
  // The letter cycles through ten.
  g_screenshot_num = 13;
  g_screenshot_min = 1;
  EXPECT_EQ(ScreenShotTakeLetter(1), 'd');
  g_screenshot_num = 0;
  g_screenshot_min = 100;
}

// A synthetic 512 x 448 frame: smooth gradients, bright enough to show the 1.2 scale, none
// reaching its limit.
std::vector<u32>& frame() {
  static std::vector<u32> f = [] {
    std::vector<u32> px(512 * 448);
    for (int y = 0; y < 448; ++y)
      for (int x = 0; x < 512; ++x) {
        const u32 r = static_cast<u32>(20 + x * 180 / 511);
        const u32 g = static_cast<u32>(100 + 80 * std::sin(x * 0.02) * std::cos(y * 0.015));
        const u32 b = static_cast<u32>(20 + y * 180 / 447);
        px[y * 512 + x] = r | g << 8 | b << 16 | 0x80000000u;
      }
    return px;
  }();
  return f;
}

int g_captures = 0;
char captureFrame(short x, short y, short w, short h, unsigned int* mem) {
  ++g_captures;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int sy = y + r, sx = x + c;
      mem[r * w + c] = sy < 448 && sx < 512 ? frame()[sy * 512 + sx] : 0u;
    }
  return 1;
}

TEST(ScreenShotEncode, PictureReadsBackAsTheFrame) {
  for (int width : {512, 604}) {
    uitest::onElementHeap([&] {
      auto* jpeg = new RoJpeg;
      ASSERT_EQ(jpeg->PrepareEncode(width, 382, 90), 0);
      g_captures = 0;
      ASSERT_EQ(ScreenShotEncode(*jpeg, width, captureFrame), 0);
      jpeg->Finish();
      EXPECT_EQ(g_captures, 25);
      EXPECT_FALSE(jpeg->Overflowed());
      const std::vector<std::uint8_t> file(jpeg->Data(), jpeg->Data() + jpeg->Size());
      delete jpeg;
      const jpegtest::Decoded d = jpegtest::decode(file.data(), file.size());
      ASSERT_TRUE(d.ok) << d.error;
      // The 25th row of units lies past the 382 lines the frame declares: the decoder stops
      // before it and calls the rest extraneous, and finds nothing else wrong.
      EXPECT_FALSE(d.warnings.empty());
      EXPECT_TRUE(d.onlyWarned(JWRN_EXTRANEOUS_DATA));
      ASSERT_EQ(d.width, width);
      ASSERT_EQ(d.height, 382);
      // Against the frame box-resized to the picture and brightened by 1.2.
      double sum = 0;
      for (int y = 0; y < 382; ++y)
        for (int x = 0; x < width; ++x) {
          const double y0 = y * 448.0 / 382.0, y1 = (y + 1) * 448.0 / 382.0;
          const double x0 = x * 512.0 / width, x1 = (x + 1) * 512.0 / width;
          double acc[3] = {}, n = 0;
          for (int sy = static_cast<int>(y0); sy < std::min(448, static_cast<int>(std::ceil(y1))); ++sy)
            for (int sx = static_cast<int>(x0); sx < std::min(512, static_cast<int>(std::ceil(x1))); ++sx) {
              const u32 p = frame()[sy * 512 + sx];
              for (int k = 0; k < 3; ++k) acc[k] += (p >> (8 * k)) & 0xFF;
              ++n;
            }
          for (int k = 0; k < 3; ++k)
            sum += std::abs(std::min(255.0, 1.2 * acc[k] / n) - d.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + k]);
        }
      EXPECT_LT(sum / (382.0 * width * 3), 8.0) << "width " << width;
    });
  }
}

}  // namespace

// ---- Saving over a real file manager -------------------------------------------------------

class ScreenShotSaveTest : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    putNumberSet(root_ + "/host0/data", {datapack::numberTableEntry(0, 0)}, {1});
    savedZone_ = pGlobalNowZone;
    zone_ = std::make_unique<GC_ZONE>();
    std::memcpy(zone_->sName, "Sample01", 9);
    pGlobalNowZone = zone_.get();
    g_screenshot_num = 0;
    g_screenshot_min = 100;
  }
  void TearDown() override {
    g_screenshot_num = 0;
    g_screenshot_min = 100;
    pGlobalNowZone = savedZone_;
    g_vmFileManager = nullptr;
    Fixture::TearDown();
  }
  // The system directory's pictures, by name.
  std::vector<std::string> pictures() {
    std::vector<std::string> out;
    const std::filesystem::path dir = root_ + "/host0/data/image/tzvm";
    if (!std::filesystem::exists(dir)) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".jpg") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  void withManager(const std::function<void()>& body) {
    run([&](eetest::Scenario&) {
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      body();
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
    });
  }
  std::unique_ptr<GC_ZONE> zone_;

 private:
  GC_ZONE* savedZone_ = nullptr;
};

TEST_F(ScreenShotSaveTest, WritesTheNamedFileAndRefusesWhatIsNoPicture) {
  withManager([&] {
    auto* small = new RoJpeg;
    ASSERT_EQ(small->PrepareEncode(16, 16, 90), 0);
    small->EncodeBlock(16, 16, 0, 0, std::vector<u32>(256, 0x336699u).data());
    small->Finish();
    const std::vector<std::uint8_t> bytes(small->Data(), small->Data() + small->Size());

    // What is no picture writes nothing (and still moves the count).
    auto* cut = new RoJpeg;
    std::vector<u32> noise(512 * 256);
    u32 seed = 99;
    for (u32& p : noise) p = (seed = seed * 1103515245u + 12345u) >> 8;
    ASSERT_EQ(cut->PrepareEncode(512, 256, 100), 0);
    for (int y = 0; y < 256; y += 16)
      for (int x = 0; x < 512; x += 16) cut->EncodeBlock(512, 256, x, y, noise.data());
    cut->Finish();
    ASSERT_TRUE(cut->Overflowed());
    EXPECT_EQ(ScreenShotSave(*cut, true), 0) << "output beyond the buffer";
    EXPECT_EQ(ScreenShotSave(*small, false), 0) << "a band did not go in";
    pGlobalNowZone = nullptr;
    EXPECT_EQ(ScreenShotSave(*small, true), 0) << "no zone session";
    pGlobalNowZone = zone_.get();
    VmFileManager* fm = g_vmFileManager;
    g_vmFileManager = nullptr;
    EXPECT_EQ(ScreenShotSave(*small, true), 0) << "no file manager";
    g_vmFileManager = fm;
    EXPECT_TRUE(pictures().empty());

    // A picture: the character's name, the time and the letter the count gives (the four
    // refusals above took a, a, b and c in this game minute: now d).
    EXPECT_EQ(ScreenShotSave(*small, true), 1);
    const std::vector<std::string> files = pictures();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex("Sam[0-9]{12}d\\.jpg"))) << files[0];
    EXPECT_EQ(get(root_ + "/host0/data/image/tzvm/" + files[0]), std::string(bytes.begin(), bytes.end()));
    delete small;
    delete cut;
  });
}

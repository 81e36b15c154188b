// The installer application and its dialogs without the program around them: the partition a
// platform argument selects, the text tables and the text drawing, the bar and the minutes
// left, the yes/no window's cursor and answers, the questions' way, the option menu, the
// slides, the retry warning, the power button and the quit step; the sample's texts and bar.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/cdvd/cdvd.h"
#include "main/boot/nu_dialogs.h"
#include "main/boot/vm_installer.h"
#include "main/boot/vm_oblreboot.h"
#include "main/core/app.h"
#include "main/core/pad.h"
#include "main/text/strings.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/keys.h"
#include "main/windows/lobby/lobby_windows.h"
#include "tests/main/text/strings_fixture.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/support/reset.h"
#include "tools/mkdata/sample.h"

namespace installer_app_test {
namespace {

// What the dialogs drew through the text hook: position, text, colour.
struct Drawn {
  int x, y;
  std::string text;
  unsigned colour;
  bool operator==(const Drawn&) const = default;
};
std::vector<Drawn>& drawn() {
  static std::vector<Drawn> d;
  return d;
}
int& widthAnswer() {
  static int w = 0;
  return w;
}

// The text hooks record instead of drawing; widths answer widthAnswer().
struct TextTap {
  TextTap() {
    drawn().clear();
    VmTextFieldHooks h;
    h.draw_string = [](int x, int y, const char* t, unsigned c) { drawn().push_back({x, y, t, c}); };
    h.string_width = [](const char*) { return widthAnswer(); };
    VmTextFieldSetHooks(h);
  }
  ~TextTap() { VmTextFieldSetHooks(VmTextFieldHooks{}); }
};

// An installer with its presentation pieces and an install thread that never starts: the
// test publishes the thread's values itself.
struct App {
  VmInstaller* a = new VmInstaller;
  App() {
    a->m_frame = new NuFrame;
    a->m_movie = new NuMovie;
    a->m_credits = new NuCredits;
    a->m_slideShow = new NuSlideShow;
    a->m_cursor = new NuInstallerCursor;
    a->m_movieCredits = new NuMovieCredits;
    a->m_installThread = new NuInstallThread(nullptr);
    g_VmInstaller = a;
  }
  ~App() { delete a; }
  NuInstallThreadSync* sync() const { return a->m_installThread->m_threadSync; }
  VmInstaller* operator->() const { return a; }
};

// Page 24 with text "tN" for every number N from 0 to 53.
std::string page24() {
  std::string src = ".version 2\n.date 1\n";
  for (int i = 0; i <= 53; ++i) src += std::to_string(i) + ": t" + std::to_string(i) + "\n";
  return src;
}

class AppTest : public ::testing::Test {
 protected:
  void TearDown() override {
    tzvmtest::resetAll({"main/boot", "main/boot/installer"});
    pad.pad[0].just = 0;
  }
};

TEST(InstallerPartition, TheArgumentsRegionPicksThePartition) {
  const std::pair<const char*, const char*> cases[] = {
      {"hdd0:PP.QRST-VIEWER", kVmPartitionFirstRegion}, {"hdd0:pp.qrst-viewer", kVmPartitionFirstRegion},
      {"xQrStx", kVmPartitionFirstRegion},                {"", kVmPartitionFirstRegion},
      {nullptr, kVmPartitionFirstRegion},                 {"hdd0:__platform", kVmPartitionSecondRegion},
      {"QRS", kVmPartitionSecondRegion},                  {"QR ST", kVmPartitionSecondRegion},
  };
  for (auto [arg, want] : cases) EXPECT_STREQ(VmInstallerPartitionFor(arg), want) << (arg ? arg : "null");
}

TEST_F(AppTest, TextTablesLookUpPage24) {
  uitest::runStrings([] {
    ASSERT_TRUE(uitest::loadSource(kNuStringPage, page24()));
    EXPECT_STREQ(NuInstallerMessage::GetMessage(NU_INSTMSG_NONE), "t3");
    EXPECT_STREQ(NuInstallerMessage::GetMessage(NU_INSTMSG_RETRY), "t36");
    EXPECT_STREQ(NuInstallerMessage::GetMessage(NU_INSTMSG_LASTFILE), "t38");
    EXPECT_EQ(NuInstallerMessage::GetMessage(NU_INSTMSG_HDDLOCKED), nullptr) << "no text";
    EXPECT_EQ(NuInstallerMessage::GetMessage(NU_INSTMSG_END), nullptr);
    EXPECT_STREQ(NuInstallerNotice::GetNotice(NU_INSTNOTICE_NONE), "t40");
    EXPECT_STREQ(NuInstallerNotice::GetNotice(NU_INSTNOTICE_CLEANINSTALL), "t51");
    EXPECT_STREQ(NuInstallerNotice::GetNotice(NU_INSTNOTICE_INSTALLING), "t42");
    EXPECT_STREQ(NuInstallerNotice::GetNotice(NU_INSTNOTICE_ASKDEBUGINSTALL), "t49");
    EXPECT_EQ(NuInstallerNotice::GetNotice(NU_INSTNOTICE_END), nullptr);
  });
}

// The sample's string files carry, as page 24 of both languages, a text for every result and
// notice the dialogs show (the locked drive has none, the empty notice shows nothing).
TEST_F(AppTest, TheSampleHasEveryTextTheDialogsShow) {
  const std::map<int, std::vector<u8>> files = mkdata::gameFiles();
  for (int number : {mkdata::kStringsJapanese, mkdata::kStringsEnglish}) {
    SCOPED_TRACE(::testing::Message() << "string file " << number);
    const std::vector<u8>& file = files.at(number);
    uitest::runStrings([&] {
      ASSERT_EQ(StringPageLoadImage(kNuStringPage, file.data(), static_cast<u32>(file.size())), 1);
      for (const NuInstallerMessage* m = NuInstallerMessage::s_installerMsg; m->m_messageNum != NU_INSTMSG_END; ++m) {
        if (m->m_message < 0) continue;
        const char* t = NuInstallerMessage::GetMessage(m->m_messageNum);
        EXPECT_TRUE(t && *t) << "result " << m->m_messageNum << ", text " << m->m_message;
      }
      for (const NuInstallerNotice* n = NuInstallerNotice::s_installerNotice; n->m_noticeNum != NU_INSTNOTICE_END; ++n) {
        if (n->m_noticeNum == NU_INSTNOTICE_NONE) continue;
        const char* t = NuInstallerNotice::GetNotice(n->m_noticeNum);
        EXPECT_TRUE(t && *t) << "notice " << n->m_noticeNum << ", text " << n->m_notice;
      }
    });
  }
}

TEST_F(AppTest, TextsDrawPlainCentredAndLineByLine) {
  TextTap tap;
  widthAnswer() = 101;  // each character's width
  NuDrawCenter(200, 30, "o", 0x80808080u);
  NuDrawReturn(10, 50, "one\ntwo\n", 0x80808080u);
  NuDrawReturn(10, 100, "a\n\nb", 0x80808080u);
  NuNoticeDraw(NU_NOTICEDRAWMODE_NORMAL, 7, 8, "plain", 0x80808080u);
  NuNoticeDraw(7, 7, 8, "no mode", 0x80808080u);
  NuDrawReturn(0, 0, std::string(600, 'w').c_str(), 0x80808080u);
  const unsigned c = 0x80808080u;
  // (An empty line draws nothing, but takes its 16 pixels.)
  ASSERT_EQ(drawn().size(), 7u);
  EXPECT_EQ(drawn()[0], (Drawn{150, 30, "o", c})) << "half of 101 is 50";
  EXPECT_EQ(drawn()[1], (Drawn{10, 50, "one", c}));
  EXPECT_EQ(drawn()[2], (Drawn{10, 66, "two", c})) << "nothing after the last line feed";
  EXPECT_EQ(drawn()[3], (Drawn{10, 100, "a", c}));
  EXPECT_EQ(drawn()[4], (Drawn{10, 132, "b", c}));
  EXPECT_EQ(drawn()[5], (Drawn{7, 8, "plain", c}));
  EXPECT_EQ(drawn()[6].text, std::string(511, 'w')) << "a line holds 511 characters";
}

TEST_F(AppTest, TheWindowShowsTheMinutesLeft) {
  uitest::onElementHeap([] {
    App app;
    TextTap tap;
    NuIWindowMenu window(app.a);
    const std::pair<int, const char*> cases[] = {{0, "40 min"}, {500, "20 min"}, {999, "1 min"}, {1000, "0 min"}};
    for (auto [percent, text] : cases) {
      drawn().clear();
      app->m_percent = percent;
      window.OnDrawPrimitive();  // also while the window is closed
      ASSERT_EQ(drawn().size(), 1u) << percent;
      EXPECT_EQ(drawn()[0], (Drawn{430, 352, text, 0x80808080u})) << percent;
    }
  });
}

// The bar: shape 93 of the language's installer shape file, from its left edge, 0.02 of its
// width per percent.
class BarTest : public uitest::DrawTest {};

TEST_F(BarTest, TheBarGrowsWithTheProgressInTheLanguagesFile) {
  std::vector<uitest::PlainShape> shapes(93, uitest::PlainShape{4, 4, 0x80000000u});
  shapes.push_back({100, 12, 0x8040A040u});
  run({uitest::plainShapes("menu    installu", shapes)}, [&] {
    App app;
    NuIBarMenu bar(app.a);
    const VmApplication saved = ::app;
    ::app.lang_kind = LANGUAGE_ENGLISH;
    for (auto [percent, width] : std::vector<std::pair<int, int>>{{500, 100}, {999, 199}, {1000, 200}, {250, 50}}) {
      app->m_percent = percent;
      const auto draws = frame([&] { bar.OnDrawPrimitive(); });
      ASSERT_EQ(draws.size(), 1u) << percent;
      EXPECT_EQ(draws[0].x, 135) << percent;
      EXPECT_EQ(draws[0].y, 320) << percent;
      EXPECT_EQ(draws[0].w, width) << percent;
      EXPECT_EQ(draws[0].h, 12) << percent;
    }
    ::app.lang_kind = LANGUAGE_JAPANESE;  // "menu    installp" is not loaded
    app->m_percent = 500;
    EXPECT_TRUE(frame([&] { bar.OnDrawPrimitive(); }).empty());
    ::app = saved;
  });
}

// The sample's own installer shape file has the bar where the dialog draws it from (its
// cells sampling the fixture's texture for the sample's).
TEST_F(BarTest, TheSamplesBarShapeIsThere) {
  datapack::YshFile sample = mkdata::installerFrameShapes("menu    installu");
  sample.textures.assign(sample.textures.size(), uitest::plainTextureName());
  run({sample}, [&] {
    App app;
    NuIBarMenu bar(app.a);
    const VmApplication saved = ::app;
    ::app.lang_kind = LANGUAGE_ENGLISH;
    app->m_percent = 1000;
    const auto draws = frame([&] { bar.OnDrawPrimitive(); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].w, 2 * mkdata::kInstallerBarWidth);
    EXPECT_GT(draws[0].h, 0);
    ::app = saved;
  });
}

// The window manager with the installer's windows, each with a layout of its buttons.
std::vector<uitest::MenuRow> installerRows() {
  auto row = [](const char* id, CDuMenuPrimitive** global, u32 property, int buttons) {
    uitest::MenuRow r;
    r.id = id;
    r.window = DuPrimitiveOf(global);
    r.property = property;
    r.exclusion = 0xFF;
    r.buttons = buttons;
    return r;
  };
  return {row("screens iyesno  ", &g_nuIYesNoMenu, 0x10022, 2), row("screens iwindow ", &g_nuIWindowMenu, 0x2A, 1),
          row("screens iwarn   ", &g_nuIWarnMenu, 0x22, 0), row("screens iok     ", &g_nuIOkMenu, 0x22, 1)};
}

TEST_F(AppTest, TheYesNoCursorStartsOnNoExceptWhereTheLayoutChooses) {
  uitest::onElementHeap([] {
    App app;
    uitest::MenuFixture menus(installerRows(), kDuAppInstall);
    for (auto [screen, button] : std::vector<std::pair<VM_INSTALLMENU, int>>{
             {VM_INSTALLMENU_CANCELCHECK, 2}, {VM_INSTALLMENU_PREINSTALLED, 2}, {VM_INSTALLMENU_FINALCHECK, 2},
             {VM_INSTALLMENU_CLEANINSTALL, 1}, {VM_INSTALLMENU_ASKDEBUGINSTALL, 1}}) {
      app->m_currentMenu = screen;
      CDuMenuCtrlData* w = g_DuMenuMng.CreateDrawMenu("screens iyesno  ", 1, 0);
      ASSERT_NE(w, nullptr);
      ASSERT_NE(w->m_pCurDCB, nullptr);
      EXPECT_EQ(w->m_pCurDCB->m_ButtonNo, button) << VmInstallMenuStep(screen);
      EXPECT_EQ(w->m_EnableSeOk, 0);
      EXPECT_EQ(w->m_EnableSeCancel, 0);
      g_DuMenuMng.DeleteDrawMenu(w);
    }
  });
}

TEST_F(AppTest, TheYesNoAnswersByScreenAndCloseTheWindowFirst) {
  uitest::onElementHeap([] {
    App app;
    NuIYesNoMenu yesno(app.a);
    struct Case {
      VM_INSTALLMENU screen;
      int first, other;
    };
    const Case cases[] = {{VM_INSTALLMENU_FINALCHECK, 12, 27},    {VM_INSTALLMENU_CLEANINSTALL, 14, 13},
                          {VM_INSTALLMENU_PREINSTALLED, 28, 23},  {VM_INSTALLMENU_CANCELCHECK, 20, 19},
                          {VM_INSTALLMENU_ASKDEBUGINSTALL, 35, 4}, {VM_INSTALLMENU_DONE, 12, 23}};
    for (const Case& c : cases) {
      app->m_currentMenu = c.screen;
      EXPECT_EQ(yesno.answer(1), c.first) << c.screen;
      EXPECT_EQ(yesno.answer(2), c.other) << c.screen;
    }
    // OK on "go on" in the cancel question: the window closes, the installation goes on.
    uitest::MenuFixture menus(installerRows(), kDuAppInstall);
    app->onEvent(18);
    CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData("screens iyesno  ");
    ASSERT_NE(w, nullptr);
    w->GetDrawCtrlFrame()->m_NeckTime = 10;  // still opening: the key is not taken
    g_nuIYesNoMenu->OnKeyDown(5, 2);
    EXPECT_EQ(app->m_currentMenu, VM_INSTALLMENU_CANCELCHECK);
    w->GetDrawCtrlFrame()->m_NeckTime = 0;
    g_nuIYesNoMenu->OnKeyDown(6, 2);  // not OK
    EXPECT_EQ(app->m_currentMenu, VM_INSTALLMENU_CANCELCHECK);
    g_nuIYesNoMenu->OnKeyDown(5, 2);
    EXPECT_EQ(app->m_currentMenu, VM_INSTALLMENU_INSTALLING);
    EXPECT_EQ(app->m_cancelCheck, 0);
    EXPECT_TRUE(w->m_ReqestDestroy) << "the answer closed its window";
  });
}

// Installing over the old partition and then declining at the final check returns to the
// first question, where the choice is made again.
TEST_F(AppTest, DecliningAtTheFinalCheckReturnsToTheFirstQuestion) {
  {
    uitest::runStrings([] {
      ASSERT_TRUE(uitest::loadSource(kNuStringPage, page24()));
      App app;
      NuIYesNoMenu yesno(app.a);
      auto answer = [&](short button) { app->onEvent(yesno.answer(button)); };
      app->onEvent(27);
      EXPECT_EQ(app->m_currentMenu, VM_INSTALLMENU_PREINSTALLED);
      answer(1);
      EXPECT_EQ(app->m_currentMenu, VM_INSTALLMENU_CLEANINSTALL);
      answer(1);  // install over the old data
      EXPECT_EQ(app->m_currentMenu, VM_INSTALLMENU_FINALCHECK);
      EXPECT_EQ(app->m_cleanInstall, 0);
      app->onDraw();
      EXPECT_STREQ(app->getMainMessage(), "t53");
      answer(2);  // no
      EXPECT_EQ(app->m_currentMenu, VM_INSTALLMENU_PREINSTALLED);
      answer(1);
      answer(2);  // a new partition
      EXPECT_EQ(app->m_cleanInstall, 1);
      app->onDraw();
      EXPECT_STREQ(app->getMainMessage(), "t52");
      answer(1);
      EXPECT_EQ(app->m_currentMenu, VM_INSTALLMENU_INSTALLMENUSTART);
    });
  }
}

// A fresh installation asks nothing: the light's end leads straight to the installation.
TEST_F(AppTest, OnlyAnExistingInstallationAsks) {
  uitest::onElementHeap([] {
    for (u8 pre : {0, 1}) {
      App app;
      app->m_preInstalled = pre;
      app->onEvent(11);
      EXPECT_EQ(app->m_currentMenu, VM_INSTALLMENU_CRYSTALSTART1);
      // The picture fades in by 3 a frame from 0: 128 after 43 frames, and only then the
      // screen goes on.
      for (int f = 0; f < 42; ++f) app->onDraw();
      app->onIdle();
      EXPECT_EQ(app->m_currentMenu, VM_INSTALLMENU_CRYSTALSTART1);
      app->onDraw();
      EXPECT_EQ(app->m_movie->m_fadeValue, 128u);
      app->onIdle();
      EXPECT_EQ(app->m_currentMenu, pre ? VM_INSTALLMENU_PREINSTALLED : VM_INSTALLMENU_INSTALLMENUSTART) << int(pre);
    }
  });
}

// The option menu opens on the present sound mode; OK takes the row's mode, cancel keeps it,
// and both go back to the title menu on row 2.
TEST_F(AppTest, TheOptionMenuStartsOnTheSoundModeAndReturnsOnRowTwo) {
  uitest::onElementHeap([] {
    App app;
    for (auto [sound, row] : std::vector<std::pair<NU_MOVIESOUND, int>>{
             {NU_MOVIESOUND_AC3, 0}, {NU_MOVIESOUND_STEREO, 1}, {NU_MOVIESOUND_MONO, 2}}) {
      app->m_opening->m_sound = sound;
      app->onEvent(8);
      EXPECT_EQ(app->m_cursorPos, row) << sound;
      EXPECT_EQ(app->m_frame->m_page, 2);
    }
    app->m_cursorPos = 0;
    ResetVirtualKey();  // as every frame begins
    pad.pad[0].just = KeyConfirmButton();
    app->onIdle();
    EXPECT_EQ(app->m_opening->m_sound, NU_MOVIESOUND_AC3);
    EXPECT_EQ(app->m_currentMenu, VM_INSTALLMENU_TITLEMENU);
    EXPECT_EQ(app->m_cursorPos, 2);
    app->onEvent(8);
    app->m_cursorPos = 1;
    ResetVirtualKey();
    pad.pad[0].just = KeyCancelButton();
    app->onIdle();
    EXPECT_EQ(app->m_opening->m_sound, NU_MOVIESOUND_AC3) << "cancel keeps the mode";
    EXPECT_EQ(app->m_currentMenu, VM_INSTALLMENU_TITLEMENU);
    EXPECT_EQ(app->m_cursorPos, 2);
  });
}

// Slides change as soon as there is progress and then every 25 tenths of a percent past the
// last change, each change holding the install thread for a frame, and only while the
// installation window is the current one.
TEST_F(AppTest, SlidesChangeFromTheFirstProgressThenEveryTwentyFive) {
  uitest::onElementHeap([] {
    App app;
    uitest::MenuFixture menus(installerRows(), kDuAppInstall);
    app->m_currentMenu = VM_INSTALLMENU_INSTALLING;
    app.sync()->setStatus(QE_INSTALLSTATUS_INSTALLING);
    // No pictures to read (the slide show's own tests read them): each change is over at once.
    app->m_slideShow->m_isDone = 1;
    auto held = [&] {
      SemaParam st;
      ReferSemaStatus(app.sync()->m_pauseSema.id(), &st);
      return st.count == 0;
    };
    auto frame = [&](int percent) {
      app.sync()->updatePercentDone(percent);
      app->onIdle();
    };
    frame(3);
    EXPECT_EQ(app->m_changing, 0) << "no installation window";
    g_DuMenuMng.CreateDrawMenu("screens iwindow ", 1, 0);
    g_DuMenuMng.OnCalc();
    // percent of the frame, a change under way after it, the last change's percent
    const struct {
      int percent;
      bool changing;
      int last;
    } steps[] = {{3, true, 0},   {10, false, 10}, {27, false, 10}, {35, true, 10}, {40, false, 40},
                 {64, false, 40}, {65, true, 40}, {70, false, 70}};
    for (auto st : steps) {
      frame(st.percent);
      EXPECT_EQ(app->m_changing != 0, st.changing) << st.percent;
      EXPECT_EQ(held(), st.changing) << st.percent;
      EXPECT_EQ(app->m_lastPercent, st.last) << st.percent;
    }
  });
}

// The retry warning: 40 frames of the thread's RETRY first, then the warning; it goes when the
// condition does; while the cancel question is open it takes the question's place.
TEST_F(AppTest, TheRetryWarningAfterFortyFramesTakesTheQuestionsPlace) {
  {
    uitest::runStrings([] {
      ASSERT_TRUE(uitest::loadSource(kNuStringPage, page24()));
      App app;
      uitest::MenuFixture menus(installerRows(), kDuAppInstall);
      app->m_currentMenu = VM_INSTALLMENU_INSTALLING;
      app->onEvent(18);  // the cancel question over the installation
      app.sync()->setStatus(QE_INSTALLSTATUS_INSTALLING);
      app.sync()->setError(NU_INSTMSG_RETRY);
      for (int i = 0; i < kVmRetryFrames; ++i) app->onIdle();
      EXPECT_EQ(app->m_retrying, 0);
      EXPECT_NE(g_DuMenuMng.GetMenuCtrlData("screens iyesno  "), nullptr);
      app->onIdle();
      EXPECT_EQ(app->m_retrying, 1);
      EXPECT_STREQ(app->getMainMessage(), "t36");
      EXPECT_NE(g_DuMenuMng.GetMenuCtrlData("screens iwarn   "), nullptr);
      CDuMenuCtrlData* q = g_DuMenuMng.GetMenuCtrlData("screens iyesno  ");
      EXPECT_TRUE(!q || q->m_ReqestDestroy) << "the question gave way";
      app->onDraw();
      EXPECT_STREQ(app->getMainMessage(), "t36") << "the warning's text while it is up";
      app.sync()->setError(NU_INSTMSG_NONE);
      app->onIdle();
      EXPECT_EQ(app->m_retrying, 0);
      q = g_DuMenuMng.GetMenuCtrlData("screens iyesno  ");
      ASSERT_NE(q, nullptr);
      EXPECT_FALSE(q->m_ReqestDestroy) << "the question is back";
      app->onDraw();
      EXPECT_STREQ(app->getMainMessage(), "t43");
    });
  }
}

// The power button cancels the installation; the installer reports the power-off once the
// thread no longer runs: never started, cancelled, failed, or finished (its partition stays).
TEST_F(AppTest, ThePowerButtonWaitsForTheThreadToStop) {
  uitest::onElementHeap([] {
    const std::pair<NU_INSTALLSTATUS, VM_INSTALLER> cases[] = {
        {QE_INSTALLSTATUS_CHECKING, VM_INSTALLER_POWEROFF},   {QE_INSTALLSTATUS_INSTALLING, VM_INSTALLER_WORKING},
        {QE_INSTALLSTATUS_FINISHING, VM_INSTALLER_WORKING},   {QE_INSTALLSTATUS_CANCELLED, VM_INSTALLER_POWEROFF},
        {QE_INSTALLSTATUS_ERROR, VM_INSTALLER_POWEROFF},      {QE_INSTALLSTATUS_DONE, VM_INSTALLER_POWEROFF}};
    for (auto [status, want] : cases) {
      App app;
      app->m_currentMenu = VM_INSTALLMENU_INSTALLING;
      app.sync()->setStatus(status);
      app->onPowerOff();
      EXPECT_EQ(app->m_currentMenu, VM_INSTALLMENU_POWEROFFSTART);
      EXPECT_EQ(app.sync()->checkCancel(), 1);
      app->onIdle();
      app->onPowerOff();  // again while the power-off is pending
      app->onIdle();
      EXPECT_EQ(app->m_status, want) << status;
    }
  });
}

// The quit step closes an open tray, waits for the disc to come out and ends ten frames
// after the drive reports ready without one; with the disc in it asks for it.
TEST_F(AppTest, TheQuitStepEndsOnceTheDiscIsOut) {
  console::cdvd::reset();
  console::cdvd::insertDisc();
  VM_INSTALLMENU withDisc = VM_INSTALLMENU_TITLE;
  int frames = 0;
  bool trayClosed = false;
  uitest::onElementHeap([&] {
    App app;
    app->onEvent(29);
    console::cdvd::setTrayOpen(true);
    app->onIdle();
    trayClosed = sceCdStatus() != SCECdStatShellOpen;
    withDisc = app->m_currentMenu;
    app->onEvent(29);
    console::cdvd::removeDisc();
    while (app->m_status == VM_INSTALLER_WORKING && frames < 100) {
      app->onIdle();
      ++frames;
    }
  });
  console::cdvd::reset();
  EXPECT_TRUE(trayClosed);
  EXPECT_EQ(withDisc, VM_INSTALLMENU_QUITRETRY);
  EXPECT_EQ(frames, 11);
}

}  // namespace
}  // namespace installer_app_test

namespace installer_app_test {
namespace {

// ---- The platform-return screens --------------------------------------------------------

// The screens' application without files: the frame and the cursor find nothing to load, the
// opening movie and its credits end at once.
struct Reboot {
  VmOblReboot* r = new VmOblReboot;
  Reboot() { r->init(); }
  ~Reboot() { delete r; }
  VmOblReboot* operator->() const { return r; }
  // One frame, with `buttons` going down in it.
  void frame(u64 buttons = 0) {
    ResetVirtualKey();
    pad.pad[0].just = buttons;
    r->onIdle();
    r->onDraw();
    pad.pad[0].just = 0;
  }
  // On to the title, its cursor's data taken as loaded.
  void toTitle() {
    until(VM_REBPHASE_TITLESTART);
    r->m_cursor.m_bLoaded = 1;
    until(VM_REBPHASE_TITLE);
  }
  // Frames until the phase is `phase` (at most `limit`); the frames it took.
  int until(VM_REBPHASE phase, int limit = 2000) {
    int n = 0;
    while (r->m_rebootPhase != phase && n < limit) {
      frame();
      ++n;
    }
    return n;
  }
};

TEST_F(AppTest, TheReturnScreensStartOnTheLogoAndIgnoreKeysThere) {
  uitest::onElementHeap([] {
    uitest::MenuFixture menus(installerRows(), kDuAppInstall);
    Reboot r;
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_LOGOSTART);
    EXPECT_EQ(r->m_currentError, NU_INSTMSG_NONE);
    EXPECT_EQ(r->m_playMovie, 0);
    ASSERT_NE(g_nuIOkMenu, nullptr);
    // The logo fades in by 5 to 64: the load's frame at 0, then 13 steps.
    EXPECT_EQ(r.until(VM_REBPHASE_LOGO), 14);
    for (int i = 0; i < 180; ++i) r.frame(i % 2 ? KeyConfirmButton() : kPadUp);
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_LOGO) << "keys change nothing";
    r.frame();
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_LOGOEND) << "after 180 frames";
    EXPECT_EQ(r.until(VM_REBPHASE_TITLESTART), 13) << "fade(5) from 64";
    EXPECT_EQ(r.until(VM_REBPHASE_TITLE, 40), 40) << "waits for the cursor's data";
    r->m_cursor.m_bLoaded = 1;
    r.frame();
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_TITLE);
    EXPECT_EQ(r->m_frame.m_page, 0);
  });
}

// Left alone the title starts the movie after 480 frames; the movie (ending at once here) goes
// on to its credits and they back to the logo. A key in the movie fades it out to the logo.
TEST_F(AppTest, TheReturnScreensAttractLoopRunsTitleMovieCreditsLogo) {
  uitest::onElementHeap([] {
    const QeDB savedDb = qedb;  // the movie's end restores the in-game frame buffers
    uitest::MenuFixture menus(installerRows(), kDuAppInstall);
    Reboot r;
    r.toTitle();
    EXPECT_EQ(r.until(VM_REBPHASE_TITLEEND), 481);
    EXPECT_EQ(r->m_playMovie, 1);
    r.until(VM_REBPHASE_MOVIE);
    EXPECT_EQ(r->m_frame.m_file, nullptr) << "the frame is unloaded";
    r.frame();
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_MOVIECREDITS) << "no movie on the disc: played at once";
    int frames = 0;
    for (; frames < 1300 && r->m_rebootPhase == VM_REBPHASE_MOVIECREDITS; ++frames) r.frame();
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_LOGOSTART);
    EXPECT_EQ(frames, 1200) << "six pages of 200 frames";
    // A key during the movie: the fade-out, then the logo without the credits.
    r->onEvent(VM_REBPHASE_MOVIE);
    r.frame(KeyConfirmButton());
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_MOVIEFADEOUT);
    EXPECT_EQ(r->m_timer, 60);
    r.frame();
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_MOVIEFADEOUTDONE) << "the movie is done";
    r.frame();
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_LOGOSTART);
    if (qedb.frame_copy_tag != savedDb.frame_copy_tag) QeFreeMem(qedb.frame_copy_tag);
    qedb = savedDb;
  });
}

// The title menu: the first key opens it; the cursor stops at rows 0 and 2; OK on row 0 ends
// into the message, on row 1 into the movie, on row 2 opens the options, whose OK takes the
// row's sound and whose cancel keeps it, both back on row 2.
TEST_F(AppTest, TheReturnScreensMenusMoveStopAndChoose) {
  uitest::onElementHeap([] {
    uitest::MenuFixture menus(installerRows(), kDuAppInstall);
    Reboot r;
    r.toTitle();
    r.frame(kPadUp);
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_TITLE) << "the directions are no key for the title";
    r.frame(kPadStart);
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_TITLEMENU);
    EXPECT_EQ(r->m_frame.m_page, 1);
    const u64 up = kPadUp, down = kPadDown;
    const std::pair<u64, int> moves[] = {{up, 0}, {down, 1}, {down, 2}, {down, 2}, {up, 1}, {up, 0}, {up, 0}};
    for (auto [b, row] : moves) {
      r.frame(b);
      EXPECT_EQ(r->m_cursorPos, row);
    }
    r->m_cursorPos = 2;
    r.frame(KeyConfirmButton());
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_OPTIONMENU);
    EXPECT_EQ(r->m_frame.m_page, 2);
    EXPECT_EQ(r->m_cursorPos, 1) << "stereo, the present mode";
    r->m_cursorPos = 2;
    r.frame(KeyConfirmButton());
    EXPECT_EQ(r->m_opening->m_sound, NU_MOVIESOUND_MONO);
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_TITLEMENU);
    EXPECT_EQ(r->m_cursorPos, 2);
    r.frame(KeyConfirmButton());
    r->m_cursorPos = 0;
    r.frame(KeyCancelButton());
    EXPECT_EQ(r->m_opening->m_sound, NU_MOVIESOUND_MONO) << "cancel keeps the mode";
    EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_TITLEMENU);
    EXPECT_EQ(r->m_cursorPos, 2);
    for (auto [row, movie] : std::vector<std::pair<int, char>>{{1, 1}, {0, 0}}) {
      r->onEvent(VM_REBPHASE_TITLEMENU);
      r->m_cursorPos = row;
      r.frame(KeyConfirmButton());
      EXPECT_EQ(r->m_rebootPhase, VM_REBPHASE_TITLEEND);
      EXPECT_EQ(r->m_playMovie, movie);
    }
    r.until(VM_REBPHASE_MESSAGE);
    EXPECT_NE(g_DuMenuMng.GetMenuCtrlData("screens iok     "), nullptr) << "the OK dialog is open";
  });
}

// The OK dialog's event ends the screens in the frame it comes, closing the dialog; the message
// phases show page 24's texts 2 and 1 and the error phase the installer message.
TEST_F(AppTest, TheReturnScreensEndOnTheOkDialogWithTheirMessage) {
  uitest::runStrings([] {
    ASSERT_TRUE(uitest::loadSource(kNuStringPage, page24()));
    uitest::MenuFixture menus(installerRows(), kDuAppInstall);
    const struct {
      VM_REBPHASE start;
      const char* text;
    } cases[] = {{VM_REBPHASE_MESSAGESTART, "t2"}, {VM_REBPHASE_GAMEMESSAGESTART, "t1"}, {VM_REBPHASE_ERRORSTART, "t3"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      Reboot r;
      r->onEvent(c.start);
      ASSERT_NE(g_DuMenuMng.GetMenuCtrlData("screens iok     "), nullptr);
      r.frame();
      r.frame();
      EXPECT_STREQ(r->getMainMessage(), c.text);
      static_cast<NuIOkMenu*>(g_nuIOkMenu)->m_application->onEvent(VM_REBPHASE_MESSAGEEND);
      EXPECT_EQ(r->m_rebootState, VM_REBSTATE_WORKING);
      r.frame();
      EXPECT_EQ(r->m_rebootState, VM_REBSTATE_DONE);
      const CDuMenuCtrlData* ok = g_DuMenuMng.GetMenuCtrlData("screens iok     ");
      EXPECT_TRUE(!ok || ok->m_ReqestDestroy) << "the dialog is closing";
      r->onEvent(40);  // outside the phases: ignored
      EXPECT_EQ(r->m_rebootState, VM_REBSTATE_DONE);
    }
  });
}

// ---- The slide show ---------------------------------------------------------------------

// The change's timeline: from a shown picture the fade-out, the new picture at frame 20 and
// the change's end at 37; the first picture from counter 15 (open at frame 5, over at 22).
// While the yes/no question is open the change stands still and nothing is drawn.
TEST_F(AppTest, SlideChangesFollowTheirTimelineAndPauseForTheQuestion) {
  uitest::onElementHeap([] {
    uitest::MenuFixture menus(installerRows(), kDuAppInstall);
    NuSlideShow s;
    ASSERT_NE(s.m_readBuffer, nullptr);
    const mkdata::Bytes picture = mkdata::sampleSlideFile(0);
    auto load = [&] {
      std::memcpy(s.m_readBuffer, picture.data(), picture.size());
      s.m_readBytes = static_cast<s32>(picture.size());
    };
    load();
    s.switchNext();
    std::vector<int> alphas;
    int opened = 0, frames = 0;
    while (s.m_isSwitching && frames < 100) {
      s.onIdle();
      ++frames;
      alphas.push_back(s.m_alpha);
      if (!opened && s.m_slideResource) opened = frames;
    }
    EXPECT_EQ(opened, 5);
    EXPECT_EQ(frames, 22);
    EXPECT_EQ(alphas[19], 128);
    EXPECT_EQ(s.m_current, 0);
    load();
    s.switchNext();
    alphas.clear();
    int dropped = 0;
    opened = frames = 0;
    while (s.m_isSwitching && frames < 100) {
      if (frames == 5) {
        CDuMenuCtrlData* question = g_DuMenuMng.CreateDrawMenu("screens iyesno  ", 1, 0);
        ASSERT_NE(question, nullptr);
        for (int i = 0; i < 10; ++i) s.onIdle();
        EXPECT_EQ(s.m_alpha, 128 - 5 * 8) << "stands still";
        g_DuMenuMng.DeleteDrawMenu(question);
      }
      QeResourceFile* before = s.m_slideResource;
      s.onIdle();
      ++frames;
      alphas.push_back(s.m_alpha);
      if (before && !s.m_slideResource) dropped = frames;
      if (!before && s.m_slideResource) opened = frames;
    }
    EXPECT_EQ(frames, 37);
    EXPECT_EQ(dropped, 19);
    EXPECT_EQ(opened, 20);
    const std::vector<int> head = {120, 112, 104, 96, 88, 80, 72, 64, 56, 48, 40, 32, 24, 16, 0};
    EXPECT_EQ(std::vector<int>(alphas.begin(), alphas.begin() + 15), head);
    EXPECT_EQ(alphas[20], 8);
    EXPECT_EQ(alphas[33], 112);
    EXPECT_EQ(alphas[34], 128);
    EXPECT_EQ(s.m_current, 1);
  });
}

// Without a file manager no read can be queued: the tray flag goes up and the read is asked
// for again at each poll; after the 38th picture the show is done, the last picture fades out
// and a change does nothing.
TEST_F(AppTest, SlideReadsRetryAndTheShowEndsAfterFile69) {
  uitest::onElementHeap([] {
    NuSlideShow s;
    EXPECT_EQ(NuSlideShow::s_slideNum[0], 11);
    EXPECT_EQ(NuSlideShow::s_slideNum[37], 69);
    s.requestLoadNext();
    EXPECT_EQ(s.m_isReading, 1);
    EXPECT_EQ(s.isTrayOpen(), 1);
    EXPECT_EQ(s.isLoadDone(), 0);
    s.switchNext();
    EXPECT_EQ(s.m_isSwitching, 0) << "no change while reading";
    s.m_isReading = 0;
    s.m_current = 37;
    s.m_alpha = 20;
    s.requestLoadNext();
    EXPECT_EQ(s.m_isDone, 1);
    EXPECT_EQ(s.isLoadDone(), 1);
    s.switchNext();
    EXPECT_EQ(s.m_isSwitching, 0);
    s.onIdle();
    EXPECT_EQ(s.m_alpha, 12);
    s.onIdle();
    EXPECT_EQ(s.m_alpha, 0) << "below 5 becomes 0";
  });
}

}  // namespace
}  // namespace installer_app_test

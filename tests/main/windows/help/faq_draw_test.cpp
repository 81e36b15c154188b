// What the help desk's window draws, as pictures (tests/main/windows/help/golden): the sample
// questionnaire's first page (a selection page, the anchor on its second topic) and its
// question page with the first question answered, over plain test shapes: the window frames,
// the item mark (shape 35 of the frames' file) and the six-frame anchor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/faq/faq.h"
#include "main/faq/faq_reader.h"
#include "main/faq/libfdt/fdt_dataset.h"
#include "main/faq/libfdt/fdt_system.h"
#include "main/faq/libgn/gn_mem.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/windows/help/faq_window.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/windows/help/scripted_reader.h"
#include "tools/datapack/string_page.h"
#include "tools/mkdata/sample.h"

namespace faq_draw_test {
namespace {

constexpr char kFrames[] = "menu    frames  ";
constexpr u32 kMarkColour = 0x80406080u, kAnchorColour = 0x8020C0E0u;

// The frame shapes, fillers up to 34, and the item mark 35 (10 x 10).
datapack::YshFile framesWithMark(const std::string& name) {
  datapack::YshFile f = uitest::frameShapes(name);
  const datapack::YshFile fillers = uitest::plainShapes(name, std::vector<uitest::PlainShape>(25, {4, 4, 0x80303030u}));
  f.shapes.insert(f.shapes.end(), fillers.shapes.begin(), fillers.shapes.end());
  f.shapes.push_back(uitest::plainShape(10, 10, kMarkColour));
  return f;
}

// The anchor's six frames, 12 x 12, each a shade lighter.
datapack::YshFile anchorShapes() {
  std::vector<uitest::PlainShape> shapes;
  for (u32 k = 0; k < 6; ++k) shapes.push_back({12, 12, kAnchorColour + k * 0x00080808u});
  return uitest::plainShapes("anc     anc_s   ", shapes);
}

class FaqDrawTest : public uitest::DrawTest {
 protected:
  ~FaqDrawTest() override {
    g_DuMenuMng.m_FrameShape = nullptr;
    for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
    for (QeMenuShapeFile*& f : g_shape) f = nullptr;
  }

  // The window of 300 x 240 at (40, 40) over the sample questionnaire, the first page arrived
  // and the window opened; body gets a frame function; everything put back after it.
  void withDesk(const std::function<void(const std::function<void()>&)>& body) {
    uitest::drawLanguage() = 2;
    run({uitest::menuFontFile(), framesWithMark(kFrames), framesWithMark("menu    framesus"), anchorShapes(),
         uitest::scrollShapes()},
        [&] {
          RoCommonInit();
          g_DuMenuMng.m_FrameShape = shapeFile(kFrames);
          ASSERT_NE(g_DuMenuMng.m_FrameShape, nullptr);
          ObGraInitShape();
          const DuMenuSounds savedSounds = DuGetMenuSounds();
          DuMenuSounds quiet;
          quiet.cursor = quiet.click = quiet.cancel = quiet.beep = [] { return 0; };
          DuSetMenuSounds(quiet);
          std::vector<u8> page;
          std::string error;
          ASSERT_TRUE(datapack::buildStringPage(faqtest::kLabels, &page, &error)) << error;
          ASSERT_EQ(StringPageLoadImage(9, page.data(), static_cast<u32>(page.size())), 1);
          FDtVmInit();
          _FDtGmParam.Status = 1;  // GMs on duty
          gcZoneSendQueOpen(30);
          {
            datapack::MenuLayout l = uitest::columnLayout(kFaqMainMenuId, 0);
            l.frame.x = 40;
            l.frame.y = 40;
            l.frame.w = 300;
            l.frame.h = 240;
            uitest::MenuFixture menus(
                {{kFaqMainMenuId, DuPrimitiveOf(&g_pFaqMainWindow), 0x20002, 0x1, 1, 0x1C, 0, l, true}});
            FaqSystemInit();
            FDtTzVmBrowser::p_GlobalTzVmBrowser = new faqtest::ScriptedReader(mkdata::sampleQuestionnaire());
            FaqMainMenuPopup();
            const std::function<void()> step = [&] { frame([&] { menus.frame(); }); };
            for (int i = 0; i < 40; ++i) step();
            body(step);
          }
          FaqSystemEnd();
          gcZoneSendQueClose();
          FDtVmTerminate();
          GnPoolForget();
          FDtDataSet::pSystemGlobalDesc = nullptr;
          FDtVmErrorReportCtrl::pGlobalReportCtrl = nullptr;
          FDtTzVmBrowser::p_GlobalTzVmBrowser = nullptr;
          _FDtGmNotice = FDtVmGmNoticeBuffer{};
          _FDtGmParam = FDtVmGmParam{};
          StringPageDestroy(9);
          DuSetMenuSounds(savedSounds);
          g_Backup[0] = '\0';
          g_BackupPos = -1;
        });
  }
  // The window's picture, 8 pixels around its frame, on a cleared screen.
  console::host::Image windowPicture(const std::function<void()>& step) {
    clear(0);
    step();
    DURECT r;
    g_DuMenuMng.GetMenuCtrlData(kFaqMainMenuId)->GetWindowLocate(r);
    return picture(r.left - 8, r.top - 8, r.right - r.left + 16, r.bottom - r.top + 16);
  }
  // A key to the window, then frames until the reader has stopped on the next page.
  void key(const std::function<void()>& step, short code) {
    g_pFaqMainWindow->OnKeyDown(code, 0);
    for (int i = 0; i < 40; ++i) step();
  }

};

constexpr short kDown = 1, kOk = 5;

// The first page with the anchor on "I am stuck": the header, four topics each behind its mark
// (the current one behind the anchor) and the exit item.
TEST_F(FaqDrawTest, TheSelectionPage) {
  withDesk([&](const std::function<void()>& step) {
    ASSERT_TRUE(FaqIsWindowOpened());
    ASSERT_EQ(FDtTzVmBrowser::p_GlobalTzVmBrowser->CurNode()->ObjID(), 0u);
    key(step, kDown);
    key(step, kDown);
    ASSERT_EQ(g_pFaqMainWindow->m_curPos, 2);
    uitest::expectGolden("help_desk_selection.png", windowPicture(step));
  });
}

// "Report a problem": the question page with the first answer in its brackets, the second
// empty ("[]"), then send, back and exit; the anchor on the second question. The first answer
// is cut with "..." at the box's width less 30 pixels.
TEST_F(FaqDrawTest, TheQuestionPage) {
  withDesk([&](const std::function<void()>& step) {
    key(step, kDown);
    key(step, kOk);
    FDtTzVmBrowser* const reader = FDtTzVmBrowser::p_GlobalTzVmBrowser;
    ASSERT_EQ(reader->CurNode()->ObjID(), 10u);
    reader->_hist->SetAttrValue("GMREPORT", "DETAIL", GNString("The door does not open."));
    key(step, kDown);  // shows the anchor
    key(step, kDown);
    ASSERT_EQ(g_pFaqMainWindow->m_curPos, 2);
    uitest::expectGolden("help_desk_question_page.png", windowPicture(step));
  });
}

}  // namespace
}  // namespace faq_draw_test

// What the query window and the text-entry dialog draw, decoded from the frame's 2D packet: the
// choice window's comment and its three shown choices on their buttons in the choice colour
// (and as a picture, golden/query_window.png); the dialog's caption, its text line (the shown
// name, the field's text, the blinking cursor while typing) and its key tops by mode, cursor
// and press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/query_window.h"
#include "main/ui/string_dlg.h"
#include "tests/main/text/bare_engine.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/ui/query_fixture.h"

namespace query_draw_test {

using uitest::DrawnQuad;

const std::string kCursorFile = "menu    qcursor ";
constexpr u32 kCursorColour = 0x8030A0E0u;
constexpr u32 kEnterColour = 0x8000C000u, kConfirmColour = 0x80C0C000u, kCancelColour = 0x800000C0u;

// The sample's choice window: 224 x 84 at (144, 136), three choice buttons of 200 x 16 from
// (16, 24), 18 apart, the cursor left of them.
constexpr int kQueryX = 144, kQueryY = 136;
datapack::MenuLayout queryLayout() {
  datapack::MenuLayout l = uitest::columnLayout(kDuQueryMenuId, 0);
  l.frame.x = kQueryX;
  l.frame.y = kQueryY;
  l.frame.w = 224;
  l.frame.h = 84;
  l.frame.shapes = {{6, 0, kCursorFile}};
  l.buttons = datapack::buttonColumn(3, 16, 24, 18, 200, 16);
  for (datapack::MenuButton& b : l.buttons) {
    b.cursolX = -14;
    b.cursolY = 2;
  }
  return l;
}

// The key tops: shapes 53 (enter), 56 (confirm) and 59 (cancel) as 64 x 18 plates.
datapack::YshFile keyTops() {
  std::vector<uitest::PlainShape> shapes(60, {4, 4, 0x80808080u});
  shapes[CDuStringDlg::kShapeEnter] = {64, 18, kEnterColour};
  shapes[CDuStringDlg::kShapeConfirm] = {64, 18, kConfirmColour};
  shapes[CDuStringDlg::kShapeCancel] = {64, 18, kCancelColour};
  return uitest::plainShapes("menu    keytops3", shapes);
}

std::vector<DrawnQuad> glyphs(const std::vector<DrawnQuad>& d) {
  std::vector<DrawnQuad> out;
  for (const DrawnQuad& q : d)
    if (q.prim == 6) out.push_back(q);
  return out;
}
std::vector<DrawnQuad> ofColour(const std::vector<DrawnQuad>& d, u32 rgba) {
  std::vector<DrawnQuad> out;
  for (const DrawnQuad& q : d)
    if (q.prim != 6 && (q.rgba & 0xFFFFFF) == (rgba & 0xFFFFFF)) out.push_back(q);
  return out;
}

class QueryDrawTest : public uitest::DrawTest {
 protected:
  ~QueryDrawTest() override {
    g_DuMenuMng.m_FrameShape = nullptr;
    for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
  }

  // The body runs with the windows' rows, a message store for the choice colour and the
  // frame, scroll bar, cursor and key-top shapes loaded.
  void withWindows(const std::function<void()>& body) {
    run({uitest::frameShapes(), uitest::scrollShapes(), uitest::plainShapes(kCursorFile, {{10, 10, kCursorColour}}),
         keyTops()},
        [&] {
          g_DuMenuMng.m_FrameShape = shapeFile("menu    frames  ");
          ASSERT_NE(g_DuMenuMng.m_FrameShape, nullptr);
          ObGraInitShape();
          CDuMsgZurData* const savedStore = g_pMsgZurData;
          g_pMsgZurData = DuNewMsgZurData();
          CDuStringDlg dialog;
          CDuStringDlg* const savedDialog = g_pDuStringDlg;
          g_pDuStringDlg = &dialog;
          textest::BareEngine engine;
          VmTextInputManager manager(engine.get());
          VmTextInputManager* const savedManager = g_vmTextInputManager;
          g_vmTextInputManager = &manager;
          VmTextFieldHooks t;
          t.draw_string = mojishadow;
          t.string_width = SjisFontWidthGetStr;
          VmTextFieldSetHooks(t);
          {
            uitest::MenuRow query = uitest::queryRow();
            query.layout = queryLayout();
            uitest::MenuFixture f({query, {kDuStringDlgMenuId, DuPrimitiveOf(&g_pDuStringDlg), 0x10002, 0x1, 1, 0x0, 0,
                                           uitest::stringDlgLayout(), true}});
            body();
          }
          VmTextFieldSetHooks({});
          g_vmTextInputManager = savedManager;
          g_pDuStringDlg = savedDialog;
          g_pMsgZurData = savedStore;
        });
  }

  // Frames of both passes into the packet, not sent to the GS (the opening zoom runs out).
  static void quiet(int frames) {
    for (int i = 0; i < frames; ++i) {
      ObPktOpenPacket();
      g_DuMenuMng.OnCalc();
      g_DuMenuMng.OnDraw();
      ObPktClosePacket();
    }
  }
  std::vector<DrawnQuad> drawFrame() {
    return frame([&] {
      g_DuMenuMng.OnCalc();
      g_DuMenuMng.OnDraw();
    });
  }
};

// Five choices scrolled to the second: the comment at the window's corner, choices 2 to 4 on
// buttons 1 to 3 (the cursor's button one pixel up and left), each line with its terminator,
// all in the colour of message kind 153 at alpha 0x7F; choices 1 and 5 are not drawn.
TEST_F(QueryDrawTest, TheCommentAndThreeChoicesStandOnTheirButtons) {
  withWindows([&] {
    CDuQueryWindow* q = CDuMenuMng::CreateQueryWindow();
    ASSERT_NE(q, nullptr);
    q->AddComment("Which way?");
    for (const char* c : {"north", "east", "south", "west", "home"}) q->AddItem(c, 1);
    quiet(25);
    for (int i = 0; i < 3; ++i) uitest::pressKey(1);
    const std::vector<DrawnQuad> g = glyphs(drawFrame());
    const std::vector<std::pair<const char*, tagPOINT>> lines = {
        {"Which way?", {kQueryX + 4, kQueryY + 7}},
        {"east", {kQueryX + 16, kQueryY + 24}},
        {"south", {kQueryX + 16, kQueryY + 42}},
        {"west", {kQueryX + 15, kQueryY + 59}},  // the cursor's button
    };
    std::size_t at = 0;
    const u32 colour = (g_pMsgZurData->GetLineColorDataABGR(153) & 0xFFFFFFu) | 0x7F000000u;
    for (const auto& [text, p] : lines) {
      SCOPED_TRACE(text);
      ASSERT_LT(at, g.size());
      EXPECT_EQ(g[at].x, p.x);
      EXPECT_EQ(g[at].y, p.y);
      const std::size_t n = std::string(text).size() + 1;
      for (std::size_t i = at; i < at + n && i < g.size(); ++i) EXPECT_EQ(g[i].rgba, colour) << i - at;
      at += n;
    }
    EXPECT_EQ(at, g.size()) << "nothing but the comment and the three shown choices";
    uitest::expectGolden("query_window.png", picture(kQueryX - 16, kQueryY - 8, 224 + 32, 84 + 16));
  });
}

// The dialog's key tops: the one under the cursor in the highlight (at its place when the
// window opened), popping while pressed (the plate at its pressed place and a growing ghost),
// the other at its place as it is; the OK top is the confirmation's in mode 2.
TEST_F(QueryDrawTest, TheDialogsKeyTopsFollowTheModeTheCursorAndThePress) {
  struct Case {
    const char* what;
    char mode;
    std::vector<short> keys;
    int okPlates, okAt;       // plates of the OK top drawn, and its x
    bool okPlain;             // the OK top in its own colour
    u32 okColour;
  } cases[] = {
      {"the cursor on the line", 1, {}, 1, 24, true, kEnterColour},
      {"the cursor on OK", 1, {1}, 1, 24, false, kEnterColour},
      {"OK pressed", 2, {1, 5}, 2, 25, false, kConfirmColour},
      {"the confirmation", 2, {}, 1, 24, true, kConfirmColour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWindows([&] {
      CDuMenuCtrlData* it = g_DuMenuMng.CreateDrawMenu(kDuStringDlgMenuId, 1, 0);
      ASSERT_NE(it, nullptr);
      if (c.mode != 1) g_pDuStringDlg->SetMode(c.mode);
      quiet(25);
      for (short k : c.keys) uitest::pressKey(k);
      const std::vector<DrawnQuad> d = drawFrame();
      std::vector<DrawnQuad> ok, cancel;
      for (const DrawnQuad& q : d) {
        if (q.prim == 6 || q.w < 64 || q.w >= 100 || q.h < 18) continue;  // the key tops and their pop
        (q.x >= 100 ? cancel : ok).push_back(q);
      }
      ASSERT_EQ(cancel.size(), 1u);
      EXPECT_EQ(cancel[0].x, 104);
      EXPECT_EQ(cancel[0].y, 176);
      EXPECT_EQ(cancel[0].rgba & 0xFFFFFF, kCancelColour & 0xFFFFFF);
      ASSERT_EQ(static_cast<int>(ok.size()), c.okPlates);
      EXPECT_EQ(ok[0].x, c.okAt);
      EXPECT_EQ((ok[0].rgba & 0xFFFFFF) == (c.okColour & 0xFFFFFF), c.okPlain);
    });
  }
}

// The text line: the shown name in place of the field; the field's text; while typing the
// field's display text whose cursor shows for 20 frames of every 30.
TEST_F(QueryDrawTest, TheDialogsTextLineShowsTheNameTheFieldAndTheBlinkingCursor) {
  withWindows([&] {
    CDuMenuCtrlData* it = g_DuMenuMng.CreateDrawMenu(kDuStringDlgMenuId, 1, 0);
    ASSERT_NE(it, nullptr);
    g_pDuStringDlg->SetCaptionString("To");
    quiet(25);
    // Glyphs on the text line's row (the caption stands above it).
    auto lineGlyphs = [&] {
      int n = 0;
      for (const DrawnQuad& q : glyphs(drawFrame()))
        if (q.y == 144 + 30) ++n;
      return n;
    };
    auto captionAt = [&] {
      const std::vector<DrawnQuad> g = glyphs(drawFrame());
      return g.empty() ? tagPOINT{-1, -1} : tagPOINT{g[0].x, g[0].y};
    };
    const tagPOINT cap = captionAt();
    EXPECT_EQ(cap.x, 16 + 18 - 8);
    EXPECT_EQ(cap.y, 144 + 8 - 2);
    EXPECT_EQ(lineGlyphs(), 0) << "an empty field";
    g_pDuStringDlg->m_pOverWriteName = "Kaiya";
    EXPECT_EQ(lineGlyphs(), 5);
    g_pDuStringDlg->m_pOverWriteName = nullptr;
    g_pDuStringDlg->m_textContext->setString("Ro");
    EXPECT_EQ(lineGlyphs(), 2);
    uitest::pressKey(5);  // typing: "Ro" and the cursor
    std::string shown;
    for (int frame = 1; frame <= 31; ++frame) shown += lineGlyphs() == 3 ? '|' : '.';
    EXPECT_EQ(shown, std::string(19, '|') + std::string(10, '.') + "||");
  });
}

}  // namespace query_draw_test

// The status-effect list over the window manager: its rows follow the client status every
// frame (empty places skipped, the cursor kept inside), OK asks for the removal of an effect
// from 32 to 127 only, and an effect the effect file has no record of is never asked for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/status/ob_menu_buff.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace ob_menu_buff_test {
namespace {

constexpr short kKeyRight = 3, kKeyOk = 5, kKeyCancel = 6;

datapack::MenuLayout buffLayout() {
  datapack::MenuLayout l;
  l.id = kObMenuBuffMenuId;
  l.frame.x = 16;
  l.frame.y = 100;
  l.frame.w = 244;
  l.frame.h = 112;
  for (int i = 0; i < 36; ++i) {
    datapack::MenuButton b;
    b.x = static_cast<std::int16_t>(4 + 26 * (i % 9));
    b.y = static_cast<std::int16_t>(4 + 26 * (i / 9));
    b.w = b.h = 26;
    b.jpUp = b.jpDown = b.jpRight = b.jpLeft = static_cast<std::uint8_t>(i + 1);  // the list moves itself
    l.buttons.push_back(b);
  }
  return l;
}

// The list open and current on its layout, a zone connection for its requests, the client
// status and the help and title lines of the test; everything put back with it.
class World {
 public:
  World() {
    for (int i = 0; i < kCliStatusNum; ++i) saved_[i] = CliStatus[i];
    for (u16& s : CliStatus) s = kCliStatusNone;
    savedWindow_ = g_pObMenuBuff;
    savedData_ = l_pBuffData;
    savedHelp_ = g_pDuHelp;
    savedTitle_ = g_pDuTitle;
    g_pObMenuBuff = &window;
    l_pBuffData = &data_;
    g_pDuHelp = &help_;
    g_pDuTitle = &title_;
    savedZone_ = pGlobalNowZone;
    pGlobalNowZone = nullptr;
    gcZoneSendQueOpen(16);
    menus_ = std::make_unique<uitest::MenuFixture>(std::vector<uitest::MenuRow>{
        {kObMenuBuffMenuId, DuPrimitiveOf(&g_pObMenuBuff), 0x13, 0x15, 1, 0, 0, buffLayout(), true}});
  }
  ~World() {
    g_DuMenuMng.DestroyDrawMenu(kObMenuBuffMenuId);
    frame(10);
    menus_.reset();
    gcZoneSendQueClose();
    pGlobalNowZone = savedZone_;
    g_pDuHelp = savedHelp_;
    g_pDuTitle = savedTitle_;
    g_pObMenuBuff = savedWindow_;
    l_pBuffData = savedData_;
    for (int i = 0; i < kCliStatusNum; ++i) CliStatus[i] = saved_[i];
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) menus_->frame();
  }
  CDuMenuCtrlData* open() {
    g_DuMenuMng.CreateDrawMenu(kObMenuBuffMenuId, 1, 1);
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(kObMenuBuffMenuId);
    // The list never becomes current by itself: the input control carries the focus to it.
    if (m) g_DuMenuMng.ActiveDrawMenu(m, 1);
    for (int i = 0; i < 40 && m && (g_DuMenuMng.m_pCurMCD != m || m->m_InputDelay > 0); ++i) frame();
    return m;
  }
  bool current() const { return g_DuMenuMng.IsCurrentWindow(window.m_pParentMCD) != 0; }
  std::vector<u16> rows() const { return {window.m_buffNo, window.m_buffNo + window.m_listCnt}; }
  // The removal requests queued since the last call.
  std::vector<u16> removals() {
    std::vector<u16> out;
    gcZoneSendQueFlush(
        [](const GP_GAME& r, void* user) {
          if (r.ID() == GP_CLI_COMMAND_BUFFCANCEL)
            static_cast<std::vector<u16>*>(user)->push_back(console::le::load16(r.bytes() + 4));
        },
        &out);
    return out;
  }

  ObMenuBuff window;

 private:
  ObBuffData data_;
  CDuHelp help_;
  CDuTitle title_;
  std::unique_ptr<uitest::MenuFixture> menus_;
  u16 saved_[kCliStatusNum] = {};
  ObListBox* savedWindow_ = nullptr;
  ObBuffData* savedData_ = nullptr;
  CDuHelp* savedHelp_ = nullptr;
  CDuTitle* savedTitle_ = nullptr;
  GC_ZONE* savedZone_ = nullptr;
};

void withWorld(const std::function<void(World&)>& body) {
  uitest::onElementHeap([&] {
    World w;
    body(w);
  });
}

TEST(StatusEffectList, RowsAreTheEffectsInOrderWithoutEmptyPlaces) {
  withWorld([](World& w) {
    ASSERT_NE(w.open(), nullptr);
    EXPECT_EQ(w.window.m_split, 9);
    EXPECT_EQ(w.window.m_drawCnt, 36);
    EXPECT_EQ(w.window.m_pParentMCD->m_EnableWindowDraw, 0) << "no frame";
    EXPECT_TRUE(w.rows().empty());
    CliStatus[0] = 40;
    CliStatus[1] = 0;  // 0 and 0xFFFF are empty places
    CliStatus[5] = 13;
    CliStatus[31] = 41;
    w.frame();
    EXPECT_EQ(w.rows(), (std::vector<u16>{40, 13, 41}));
  });
}

// An effect wearing off under the cursor on the last row: the cursor moves to the new last
// row and the texts are asked for anew; with the last effect gone the window stays, empty.
TEST(StatusEffectList, TheCursorFollowsEffectsThatWearOff) {
  withWorld([](World& w) {
    CliStatus[0] = 40;
    CliStatus[1] = 13;
    CliStatus[2] = 41;
    ASSERT_NE(w.open(), nullptr);
    w.frame();
    ASSERT_TRUE(w.current());
    w.window.SetCursor(2);
    w.frame();
    w.window.m_dispHelp = 1;
    CliStatus[2] = kCliStatusNone;
    w.frame();
    EXPECT_EQ(w.rows(), (std::vector<u16>{40, 13}));
    EXPECT_EQ(w.window.m_idx, 1);
    EXPECT_EQ(w.window.m_dispHelp, 0) << "the texts are refreshed";
    CliStatus[0] = CliStatus[1] = kCliStatusNone;
    w.frame(3);
    EXPECT_TRUE(w.rows().empty());
    EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kObMenuBuffMenuId));
  });
}

TEST(StatusEffectList, OkRemovesOnlyEffectsFromThirtyTwoToOneHundredTwentySeven) {
  struct Case {
    u16 effect;
    bool sent;
  };
  const Case cases[] = {{20, false}, {31, false}, {32, true}, {40, true}, {127, true}, {128, false}, {200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    withWorld([&](World& w) {
      CliStatus[3] = c.effect;
      ASSERT_NE(w.open(), nullptr);
      w.frame();
      ASSERT_TRUE(w.current());
      w.removals();
      w.window.OnKeyDown(kKeyOk, 1);
      EXPECT_EQ(w.removals(), c.sent ? std::vector<u16>{c.effect} : std::vector<u16>{});
    });
  }
}

// Cancel is taken and does nothing; OK on an empty list sends nothing; the other keys move
// the cursor along the grid.
TEST(StatusEffectList, CancelDoesNothingAndOtherKeysMoveTheCursor) {
  withWorld([](World& w) {
    ASSERT_NE(w.open(), nullptr);
    w.window.OnKeyDown(kKeyOk, 1);
    EXPECT_TRUE(w.removals().empty());
    CliStatus[0] = 40;
    CliStatus[1] = 41;
    w.frame();
    w.window.OnKeyDown(kKeyCancel, 1);
    EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kObMenuBuffMenuId));
    w.window.EnableDrawCursor();
    w.window.OnKeyDown(kKeyRight, 1);
    EXPECT_EQ(w.window.m_idx, 1);
    w.window.OnKeyDown(kKeyOk, 2);
    EXPECT_EQ(w.removals(), std::vector<u16>{41});
  });
}

// Only effects with a record in the file are asked for: the rest leave their cells empty.
TEST(StatusEffectList, EffectsOutsideTheFileAreNeverAskedFor) {
  withWorld([](World& w) {
    CliStatus[0] = 40;
    CliStatus[1] = 41;
    CliStatus[2] = 0xFFFE;
    ASSERT_NE(w.open(), nullptr);
    ASSERT_NE(l_pBuffData, nullptr);
    EXPECT_EQ(l_pBuffData->m_records, 0) << "no file manager: no records";
    l_pBuffData->m_records = 41;  // records 0 to 40
    w.frame();
    EXPECT_GE(l_pBuffData->ReqSearch(40, l_pBuffData->m_cnt), 0);
    EXPECT_LT(l_pBuffData->ReqSearch(41, l_pBuffData->m_cnt), 0);
    EXPECT_LT(l_pBuffData->ReqSearch(0xFFFE, l_pBuffData->m_cnt), 0);
  });
}

}  // namespace
}  // namespace ob_menu_buff_test

// The Ro window set's start-up and the debug switches: each object made once and kept by a
// second start-up, the objects' first states, the revive dialog's layout by the application's
// language and the two dialogs' cancel rights; the debug word's toggles, its keywords, its
// parameter text and its start value.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/text/kvcode.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_debug.h"
#include "main/ui/yesno.h"
#include "main/windows/item/bank.h"
#include "main/windows/item/combine.h"
#include "main/windows/item/delivery.h"
#include "main/windows/item/item_window.h"
#include "main/windows/item/post.h"
#include "main/windows/map/conquest.h"
#include "main/windows/map/map_main.h"
#include "main/windows/room/item_ctrl.h"
#include "main/windows/room/layout.h"
#include "main/windows/room/plant.h"
#include "main/windows/setup/ro_init.h"
#include "main/windows/shop/auction.h"
#include "main/windows/shop/bazaar.h"
#include "main/windows/shop/guild.h"
#include "main/windows/shop/shop.h"
#include "main/windows/social/black_list.h"
#include "main/windows/social/clink.h"
#include "main/windows/social/friend.h"
#include "main/windows/social/message.h"
#include "main/windows/social/net_stat.h"
#include "main/windows/social/party.h"
#include "main/windows/social/search.h"
#include "tests/main/ui/dialog_fixture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace ro_init_test {

// The word and the parameter as the program starts (read before any test runs).
const u32 g_atStart = rodbmode;
// The string copies the characters, so later writes to rodbparam don't show in it; a pointer kept
// here would show whatever the last test left in the buffer.
const std::string g_paramAtStart = rodbparam;

// Each test's changes to the debug word and parameter are undone.
class RoDebug : public testing::Test {
 protected:
  // The whole buffer is copied, not just the text up to its terminator, because a test may fill
  // every byte of it; TearDown then brings back the bytes behind the terminator too.
  void SetUp() override {
    saved_ = rodbmode;
    std::memcpy(savedParam_, rodbparam, sizeof savedParam_);
  }
  // Runs after a failed assertion as well, so a test that stops halfway still leaves the word and
  // the parameter as it found them.
  void TearDown() override {
    rodbmode = saved_;
    std::memcpy(rodbparam, savedParam_, sizeof savedParam_);
  }

 private:
  u32 saved_ = 0;
  char savedParam_[kRoDebugParamSize] = {};
};

// Reads the copies taken at start-up instead of the live globals, so the result doesn't depend on
// which tests ran before.
TEST_F(RoDebug, TheWordStartsWithTheQaBitAndAnEmptyParameter) {
  EXPECT_EQ(g_atStart, 0x80u);
  EXPECT_EQ(g_paramAtStart, "");
}

// A change with any of its bits set clears them all, otherwise sets them all; 0 clears the word.
TEST_F(RoDebug, ChangesToggleTheGivenBitsTogether) {
  // The word before, the bits given and the word after. 0x0A0 with 0x30 has 0x20 in common, so
  // both bits are cleared and 0x080 is left; 0x080 with 0x30 has none in common, so both are set
  // and give 0x0B0. -1 has every bit, so any word that isn't 0 is cleared whole.
  struct Case {
    u32 before;
    int bits;
    u32 after;
  } cases[] = {
      {0x010, 0x30, 0x000}, {0x000, 0x30, 0x030}, {0x030, 0x30, 0x000}, {0x0A0, 0x30, 0x080},
      {0x080, 0x30, 0x0B0}, {0x1FF, 0, 0x000},    {0x000, 0, 0x000},    {0x100, -1, 0x000},
  };
  for (const Case& c : cases) {
    rodbmode = c.before;
    RoChangeDebug(c.bits);
    EXPECT_EQ(rodbmode, c.after) << std::hex << c.before << " " << c.bits;
    EXPECT_EQ(RoGetDebug(), static_cast<int>(c.after));
  }
  // Twice with 0x10 set: both bits go, then both come.
  rodbmode = 0x10;
  // 0x10 and 0x30 share a bit, so this call clears to 0 instead of adding the missing 0x20. The
  // next call finds neither bit set and sets both, so two calls don't bring back the word they
  // began with.
  RoChangeDebug(0x30);
  EXPECT_EQ(rodbmode, 0u);
  RoChangeDebug(0x30);
  EXPECT_EQ(rodbmode, 0x30u);
}

TEST_F(RoDebug, AskingForBitsAnswersWhetherAnyIsSet) {
  struct Case {
    u32 word;
    int bits;
    // The answer is exactly 1 or 0, not the masked bits: 0x100 asked with 0x1FF leaves 0x100,
    // which would be cut to 0 in an 8-bit char, and the last row expects 1.
    char set;
  } cases[] = {{0x20, 0x20, 1}, {0x20, 0x10, 0}, {0x20, 0x30, 1}, {0x20, -1, 1}, {0x0, -1, 0}, {0x100, 0x1FF, 1}};
  for (const Case& c : cases) {
    rodbmode = c.word;
    EXPECT_EQ(RoIsDebug(c.bits), c.set) << std::hex << c.word << " " << c.bits;
  }
}

// Every keyword toggles its own bit and empties the parameter; any other word, also one that
// differs only in case or is a keyword's start, changes neither.
TEST_F(RoDebug, KeywordsToggleTheirBitAndEmptyTheParameter) {
  struct Case {
    const char* word;
    u32 bit;
  } cases[] = {{"normal", 0x001},    {"userfile", 0x002},   {"language", 0x004}, {"atok", 0x008},      {"userfill", 0x010},
               {"itemcheck", 0x020}, {"dictionary", 0x040}, {"qa", 0x080},       {"localtime", 0x100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // 0x200 belongs to none of the nine keywords, so it has to survive both calls: "qa" takes the
    // word from 0x200 to 0x280 and back to 0x200.
    rodbmode = 0x200;
    // The parameter is filled afresh for each keyword; otherwise the empty text expected below
    // could be left over from the round before.
    RoChangeDebugParam("2024 1 1");
    std::string word = c.word;
    EXPECT_EQ(RoChangeDebugByStr(word.data()), 1);
    EXPECT_EQ(rodbmode, 0x200u | c.bit);
    EXPECT_STREQ(RoGetDebugParam(), "");
    EXPECT_EQ(RoChangeDebugByStr(word.data()), 1);
    EXPECT_EQ(rodbmode, 0x200u) << "toggled back";
  }
  // In turn: other case, a keyword's start, a keyword with a space behind it, the empty word and
  // an unrelated one. A match has to cover the whole word, its length included.
  for (const char* other : {"ItemCheck", "item", "itemcheck ", "", "debug"}) {
    SCOPED_TRACE(other);
    // Holds the bits of "normal" and "itemcheck", so a loose match of the near misses would clear
    // 0x20 and leave 0x01.
    rodbmode = 0x21;
    RoChangeDebugParam("kept");
    EXPECT_EQ(RoChangeDebugByStr(other), 0);
    EXPECT_EQ(rodbmode, 0x21u);
    EXPECT_STREQ(RoGetDebugParam(), "kept");
  }
  // A null word is answered like an unknown one. The parameter still holds "kept" from the last
  // round of the loop.
  EXPECT_EQ(RoChangeDebugByStr(nullptr), 0);
  EXPECT_STREQ(RoGetDebugParam(), "kept");
}

TEST_F(RoDebug, TheParameterKeepsAtMost63Characters) {
  // The first text has 71 characters and is cut to 63, which leaves one byte for the terminator in
  // a buffer of 64; the second fits exactly and loses nothing.
  struct Case {
    std::string text;
    std::string kept;
  } cases[] = {
      {std::string(70, 'x') + "!", std::string(63, 'x')},
      {std::string(63, 'y'), std::string(63, 'y')},
      {"2024 12 31", "2024 12 31"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // Leaves no terminator anywhere in the buffer, so the change has to write its own: even the
    // empty text must put one at the first byte, or the z's would be read back.
    std::memset(rodbparam, 'z', sizeof rodbparam);
    RoChangeDebugParam(c.text.c_str());
    EXPECT_EQ(std::string(RoGetDebugParam()), c.kept) << "terminated after what it kept";
  }
  RoChangeDebugParam("abc");
  RoChangeDebugParam(nullptr);
  EXPECT_EQ(std::string(RoGetDebugParam()), "abc") << "null changes nothing";
}

// ---- RoInit ---------------------------------------------------------------------------------

// Every object of the set by its global.
std::vector<std::pair<const char*, std::function<const void*()>>> objects() {
  // Each entry reads its global when it is called, not when the list is built, so the same list
  // serves before and after a start-up. The cast to a plain address gives the different classes
  // one type to compare.
  return {
      {"map", [] { return static_cast<const void*>(g_pRoWndMapMain); }},
      {"conquest", [] { return static_cast<const void*>(g_pRoWndConquestMain); }},
      {"clink item", [] { return static_cast<const void*>(g_pRoWndClinkItem); }},
      {"clink list", [] { return static_cast<const void*>(g_pRoWndClinkList); }},
      {"friend", [] { return static_cast<const void*>(g_pRoWndFriendMain); }},
      {"black list", [] { return static_cast<const void*>(g_pRoWndBlackMain); }},
      {"search", [] { return static_cast<const void*>(g_pRoWndSearchMain); }},
      {"net stat", [] { return static_cast<const void*>(g_pRoWndNetStat); }},
      {"message", [] { return static_cast<const void*>(g_pRoWndMessage); }},
      {"yes/no", [] { return static_cast<const void*>(g_pRoWndYesno); }},
      {"revive", [] { return static_cast<const void*>(g_pRoWndResYesno); }},
      {"combine", [] { return static_cast<const void*>(g_pRoWndCombine); }},
      {"bank", [] { return static_cast<const void*>(g_pRoWndBank); }},
      {"item", [] { return static_cast<const void*>(g_pRoWndItem); }},
      {"shop", [] { return static_cast<const void*>(g_pRoWndShop); }},
      {"bazaar", [] { return static_cast<const void*>(g_pRoWndBazarMenu); }},
      {"guild", [] { return static_cast<const void*>(g_pRoWndGuildMain); }},
      {"auction", [] { return static_cast<const void*>(g_pRoWndAuctionMain); }},
      {"auction items", [] { return static_cast<const void*>(g_pRoWndAuctionItem); }},
      {"layout 1", [] { return static_cast<const void*>(g_pRoMenuLayout1); }},
      {"layout 2", [] { return static_cast<const void*>(g_pRoMenuLayout2); }},
      {"plant 1", [] { return static_cast<const void*>(g_pRoMenuPlant1); }},
      {"plant 2", [] { return static_cast<const void*>(g_pRoMenuPlant2); }},
      {"plant 3", [] { return static_cast<const void*>(g_pRoMenuPlant3); }},
      {"plant 4", [] { return static_cast<const void*>(g_pRoMenuPlant4); }},
      {"plant 5", [] { return static_cast<const void*>(g_pRoMenuPlant5); }},
      {"plant 6", [] { return static_cast<const void*>(g_pRoMenuPlant6); }},
      {"planting", [] { return static_cast<const void*>(g_pItemCtrlPlnt); }},
      {"crystals", [] { return static_cast<const void*>(g_pItemCtrlCrystal); }},
      {"seeds", [] { return static_cast<const void*>(g_pItemCtrlSeed); }},
      {"party list", [] { return static_cast<const void*>(g_pRoWndPartyList); }},
      {"delivery", [] { return static_cast<const void*>(g_pDuDelivery); }},
      {"post", [] { return static_cast<const void*>(g_pDuPost); }},
  };
}

// A second start-up makes nothing: every global keeps its object, and the objects their state.
TEST(RoInit, ASecondCallMakesNothing) {
  uitest::onElementHeap([] {
    RoInit();
    std::vector<const void*> first;
    for (const auto& [name, get] : objects()) {
      EXPECT_NE(get(), nullptr) << name;
      first.push_back(get());
    }
    // These values differ from the ones the objects have otherwise, so an object that was kept but
    // set up again would show, which comparing addresses alone would miss.
    g_pRoWndNetStat->m_mode = 7;
    g_pItemCtrlPlnt->lastcur = 9;
    g_pRoWndPartyList->m_manual = 1;
    RoInit();
    std::size_t i = 0;
    // Compares by position, which works because objects() gives the same order on every call.
    for (const auto& [name, get] : objects()) EXPECT_EQ(get(), first[i++]) << name;
    EXPECT_EQ(g_pRoWndNetStat->m_mode, 7);
    EXPECT_EQ(g_pItemCtrlPlnt->lastcur, 9);
    EXPECT_EQ(g_pRoWndPartyList->m_manual, 1);
    // The objects stay in their globals after this test, and later start-ups keep them as they
    // are, so the changed fields must go back by hand.
    g_pRoWndNetStat->m_mode = 1;
    g_pItemCtrlPlnt->lastcur = 0;
    g_pRoWndPartyList->m_manual = 0;
  });
}

// What a global still null gets: the objects' first states and, for the revive dialog, the
// layout of the application's language.
TEST(RoInit, NewObjectsStartAsTheSetWantsThemAndTheReviveDialogFollowsTheLanguage) {
  struct Case {
    int language;
    const char* revive;
  } cases[] = {{1, "menu    resyn   "}, {2, "menu    resynus "}, {0, "menu    resyn   "}};
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.language);
      // Only a null global gets a new object. These four are set aside and nulled so that RoInit
      // makes them anew in each round, while objects already in the other globals stay.
      RoWndYesno* const savedCommon = g_pRoWndYesno;
      RoWndYesno* const savedRevive = g_pRoWndResYesno;
      RoWndNetStat* const savedNet = g_pRoWndNetStat;
      RoWndItemCtrlPlnt* const savedPlnt = g_pItemCtrlPlnt;
      g_pRoWndYesno = nullptr;
      g_pRoWndResYesno = nullptr;
      g_pRoWndNetStat = nullptr;
      g_pItemCtrlPlnt = nullptr;
      // Static because the hook below is a lambda without captures, which can't read a local of
      // the loop; it is assigned separately since a static's initializer would run in the first
      // round only.
      static int language;
      language = c.language;
      KvTextHooks kv;
      kv.language = [] { return language; };
      KvSetTextHooks(kv);
      RoInit();
      // The language matters only while RoInit runs. The default hooks return before the first
      // ASSERT, which on failure leaves the lambda at once.
      KvSetTextHooks({});
      ASSERT_NE(g_pRoWndResYesno, nullptr);
      ASSERT_NE(g_pRoWndYesno, nullptr);
      EXPECT_STREQ(g_pRoWndResYesno->MenuId(), c.revive);
      EXPECT_STREQ(g_pRoWndYesno->MenuId(), "menu    comyn   ");
      EXPECT_FALSE(g_pRoWndYesno->IsOpen());
      ASSERT_NE(g_pRoWndNetStat, nullptr);
      EXPECT_EQ(g_pRoWndNetStat->m_mode, 1);
      EXPECT_EQ(g_pRoWndNetStat->m_time, 0);
      ASSERT_NE(g_pItemCtrlPlnt, nullptr);
      EXPECT_EQ(g_pItemCtrlPlnt->is_active, 0);
      EXPECT_EQ(g_pItemCtrlPlnt->lastcur, 0);
      EXPECT_EQ(g_pItemCtrlPlnt->SelectedItem, nullptr);
      // The round's own objects are deleted while the globals still point at them; restoring the
      // saved pointers first would lose the new objects and delete the old ones.
      delete g_pRoWndYesno;
      delete g_pRoWndResYesno;
      delete g_pRoWndNetStat;
      delete g_pItemCtrlPlnt;
      g_pRoWndYesno = savedCommon;
      g_pRoWndResYesno = savedRevive;
      g_pRoWndNetStat = savedNet;
      g_pItemCtrlPlnt = savedPlnt;
    }
  });
}

// The set's common dialog may be cancelled when its question allows it; the revive dialog never.
TEST(RoInit, TheCommonDialogMayBeCancelledTheReviveDialogNever) {
  uitest::onElementHeap([] {
    RoInit();
    static int answered;
    // Both dialogs get the same question, arguments and key, so a different outcome can only come
    // from how RoInit set them up.
    for (RoWndYesno* d : {g_pRoWndYesno, g_pRoWndResYesno}) {
      SCOPED_TRACE(d->MenuId());
      answered = 0;
      uitest::MenuFixture f(wintest::dialogRows());
      ASSERT_EQ(d->Open([](void*, char) { ++answered; }, nullptr, "?", 1, nullptr, 1), 1);
      f.frame();
      g_DuMenuMng.OnKeyDown(6);
      // The common dialog calls back once and closes; the revive dialog gives no answer and stays
      // open.
      EXPECT_EQ(answered, d == g_pRoWndYesno ? 1 : 0);
      EXPECT_EQ(d->IsOpen(), d != g_pRoWndYesno);
      // Needed for the revive dialog, still open here, before its menu fixture ends with the
      // round. The common dialog is already closed, so for it this is a close without effect on
      // IsOpen.
      d->Close(0);
      EXPECT_FALSE(d->IsOpen());
    }
  });
}

}  // namespace ro_init_test

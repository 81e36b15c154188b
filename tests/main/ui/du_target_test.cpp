// The target window over the window manager with a test layout: the name in the target's
// colour, the HP bar and how it starts for a new target, the head icon, the lock mark, the
// animated arrow over the target and the tinted one over a window's candidate, the window's
// own end, and ids that name no character. Drawn into the frame's 2D packet (decoded) and as
// a picture (golden/target_window.png).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "main/render/db.h"
#include "main/ui/du_target.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace du_target_test {

using uitest::DrawnQuad;

const std::string kTargetId = "menu    targetwi";
constexpr u32 kNeutral = 0x80808080u;

// ---- Shape files: every cell samples texel column = its shape number and row = its file's
// mark, so a decoded draw tells which shape of which file it was; cells carry colours so the
// picture tells the parts apart.

enum Mark { kFontMark = 0, kPartsMark = 1, kArrowMark = 6 };

datapack::YshShape markedShape(int w, int h, int n, int mark, u32 colour) {
  datapack::YshShape s;
  datapack::YshCell c = datapack::yshRectCell(0, 0, 0, w, h, static_cast<u32>(n), static_cast<u32>(mark));
  for (u32& k : c.cols) k = colour;
  s.cells = {c};
  return s;
}

// The font: glyphs of bytes 32 to 147 (6 wide), the head icons among them (codes 0x80 up).
datapack::YshFile fontFile() {
  datapack::YshFile f;
  f.name = "font    fontshp ";
  f.textures = {uitest::plainTextureName()};
  for (int n = 0; n < 116; ++n) {
    const bool icon = n + 0x20 >= 0x80;
    f.shapes.push_back(markedShape(icon ? 16 : 6, icon ? 16 : 8, n, kFontMark, icon ? 0x8000A0A0u : kNeutral));
  }
  return f;
}
// The window parts: the HP fill 97 and its base 38, the lock mark 212.
datapack::YshFile partsFile() {
  datapack::YshFile f;
  f.name = "menu    windowps";
  f.textures = {uitest::plainTextureName()};
  for (int n = 0; n <= 212; ++n) {
    if (n == 97) f.shapes.push_back(markedShape(50, 4, n, kPartsMark, 0x8000C000u));
    else if (n == 38) {
      // The base is drawn over the fill: translucent, so that the fill shows through.
      f.shapes.push_back(markedShape(60, 6, n, kPartsMark, 0x40606060u));
      f.shapes.back().cells[0].alpha_enable = true;
      f.shapes.back().cells[0].alpha = uitest::kScrollTrackAlpha;
    }
    else if (n == 212) f.shapes.push_back(markedShape(10, 10, n, kPartsMark, 0x800000C0u));
    else f.shapes.push_back(markedShape(4, 4, n, kPartsMark, kNeutral));
  }
  return f;
}
// Five arrow frames.
datapack::YshFile arrowFile(int frames = 5) {
  datapack::YshFile f;
  f.name = "anc     anc_l   ";
  f.textures = {uitest::plainTextureName()};
  for (int n = 0; n < frames; ++n) f.shapes.push_back(markedShape(12, 12, n, kArrowMark, 0x80C0C0C0u));
  return f;
}

struct Put {
  int mark, shape, x, y;
  s32 w16;
  u32 rgba;
};
std::vector<Put> puts(const std::vector<DrawnQuad>& draws) {
  std::vector<Put> out;
  for (const DrawnQuad& d : draws)
    out.push_back({static_cast<int>(d.v0 >> 4), static_cast<int>(d.u0 >> 4), d.x, d.y, d.w16, d.rgba});
  return out;
}
std::vector<Put> of(const std::vector<Put>& all, int mark, int shape = -1) {
  std::vector<Put> out;
  for (const Put& p : all)
    if (p.mark == mark && (shape < 0 || p.shape == shape)) out.push_back(p);
  return out;
}
// The glyphs (not the icons) as text, and the number of lines they make.
std::string textOf(const std::vector<Put>& all) {
  std::string s;
  for (const Put& p : of(all, kFontMark))
    if (p.shape + 0x20 < 0x80) s += static_cast<char>(p.shape + 0x20);
  return s;
}
int linesOf(const std::vector<Put>& all) {
  std::set<int> ys;
  for (const Put& p : of(all, kFontMark))
    if (p.shape + 0x20 < 0x80) ys.insert(p.y);
  return static_cast<int>(ys.size());
}

// ---- The world the window reads: characters by actor index and actors (opaque pointers).

struct World {
  std::map<u32, DuTargetCharacter> characters;
  std::map<const VmActor*, std::pair<s16, s16>> onScreen;  // arrow points; absent: off screen
  std::map<const VmActor*, u32> nameCol;
  std::vector<u32> lookedUp;  // indices the window asked for
};
World& world() {
  static World w;
  return w;
}
VmActor* actor(int n) {
  static char slots[8];
  return reinterpret_cast<VmActor*>(&slots[n]);
}

class TargetWindowTest : public uitest::DrawTest {
 protected:
  // The window open in a zone over the three shared shape files, with the test's world.
  void withWindow(const std::function<void()>& body, int frame_w = 120, int arrows = 5) {
    run({fontFile(), partsFile(), arrowFile(arrows)}, [&] {
      world() = World{};
      DuTargetHooks h;
      h.character = [](u32 index, DuTargetCharacter* out) {
        world().lookedUp.push_back(index);
        auto it = world().characters.find(index);
        if (it == world().characters.end()) return false;
        *out = it->second;
        return true;
      };
      h.arrow_point = [](VmActor* a, s16* x, s16* y) {
        auto it = world().onScreen.find(a);
        if (it == world().onScreen.end()) return false;
        *x = it->second.first;
        *y = it->second.second;
        return true;
      };
      h.name_colour = [](VmActor* a) {
        auto it = world().nameCol.find(a);
        return it == world().nameCol.end() ? kNeutral : it->second;
      };
      const DuTargetHooks saved = DuTargetGetHooks();
      DuTargetSetHooks(h);
      RoCommonInit();

      CDuTarget window;
      CDuTarget* const savedWindow = g_pDuTarget;
      g_pDuTarget = &window;
      CDuInputCtrl input;
      CDuInputCtrl* const savedInput = g_pDuInputCtrl;
      g_pDuInputCtrl = &input;
      window_ = &window;
      input_ = &input;
      {
        datapack::MenuLayout layout = uitest::columnLayout(kTargetId, 0);
        layout.frame.x = 300;
        layout.frame.y = 300;
        layout.frame.w = static_cast<s16>(frame_w);
        layout.frame.h = 40;
        uitest::MenuFixture f({{kTargetId, DuPrimitiveOf(&g_pDuTarget), 0x2401, 0x01, 1, 0, 0, layout, true}});
        fixture_ = &f;
        body();
        fixture_ = nullptr;
      }
      g_pDuInputCtrl = savedInput;
      g_pDuTarget = savedWindow;
      DuTargetSetHooks(saved);
      for (QeMenuShapeFile*& file : g_shape) file = nullptr;
    });
  }

  // Targets the character at actor index `index` shown by actor `a`.
  void target(u32 index, u32 unique, VmActor* a) {
    CObTarget& t = input_->m_MainTarget;
    t.m_chrId = CHAR_ID{index, unique};
    t.m_pTargetAct = a;
    t.m_IsValidTarget = 1;
    t.m_IsModelActor = 0;
  }
  // Opens the window as the input control does, with the name set first, and runs frames
  // until its opening zoom is over and it has drawn once.
  void open(const char* name) {
    window_->SetName(name);
    ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kTargetId.c_str(), 1, 1), nullptr);
    ASSERT_EQ(window_->m_helped, 0);
    for (int i = 0; i < 30 && !window_->m_helped; ++i) step();
    ASSERT_EQ(window_->m_helped, 1);
  }
  // One frame of the manager's passes, decoded.
  std::vector<Put> step() { return puts(frame([&] { fixture_->frame(); })); }

  CDuTarget* window_ = nullptr;
  CDuInputCtrl* input_ = nullptr;
  uitest::MenuFixture* fixture_ = nullptr;
};

TEST(DuTarget, NamesAreCutTo25Bytes) {
  struct Case {
    const char* name;
    std::string kept;
  };
  const Case cases[] = {
      {"Short", "Short"},
      {"ExactlyTwentyFiveBytes...", "ExactlyTwentyFiveBytes..."},
      {"ThisNameIsLongerThanTwentyFiveBytes", "ThisNameIsLongerThanTwent"},
      {nullptr, ""},
  };
  CDuTarget w;
  for (const Case& c : cases) {
    w.SetName("previous name");
    w.SetName(c.name);
    EXPECT_EQ(std::string(w.m_NameString), c.kept) << (c.name ? c.name : "null");
    EXPECT_EQ(w.m_NameString[CDuTarget::kNameMax], 0);
  }
}

// The whole window: arrow over the target, name in the target's colour, HP bar, head icon and
// the lock mark while the notice is on.
TEST_F(TargetWindowTest, NameBarIconArrowAndLock) {
  withWindow([&] {
    world().characters[12] = {0x00000012u, 60, 0, 0x8E};
    world().onScreen[actor(0)] = {250, 200};
    world().nameCol[actor(0)] = 0x80FF8000u;  // red in bits 16-23
    target(12, 0x12, actor(0));
    input_->m_IsNotice = 1;
    open("Leaf-Warden");
    const TKRECT r = window_->m_Rect;
    ASSERT_LT(r.left, r.right);

    // The name is drawn in the name colour with its lowest and third bytes exchanged.
    const std::vector<Put> reference = puts(frame([] { RoDrawString(0, 0, "L", 0x800080FFu); }));
    ASSERT_EQ(reference.size(), 1u);
    const std::vector<Put> drawn = step();
    EXPECT_EQ(textOf(drawn), "Leaf-Warden");
    for (const Put& g : of(drawn, kFontMark, 'L' - 0x20)) {
      EXPECT_EQ(g.rgba, reference[0].rgba);
      EXPECT_EQ(g.x, r.left + 5);
      EXPECT_EQ(g.y, r.top + 12) << "one line, placed 6 lower";
    }
    const std::vector<Put> fill = of(drawn, kPartsMark, 97), base = of(drawn, kPartsMark, 38);
    ASSERT_EQ(fill.size(), 1u);
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0].x, r.left + 28);
    EXPECT_EQ(base[0].y, r.top + 29);
    EXPECT_NEAR(fill[0].w16, 60 * 50 * 16 / 100, 1) << "60 percent of the fill";
    const std::vector<Put> icon = of(drawn, kFontMark, 0x8E - 0x20);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].x, r.right - 24);
    EXPECT_EQ(icon[0].y, r.top - 8);
    const std::vector<Put> lock = of(drawn, kPartsMark, 212);
    ASSERT_EQ(lock.size(), 1u);
    EXPECT_EQ(lock[0].x, r.left);
    EXPECT_EQ(lock[0].y, r.top);
    const std::vector<Put> arrow = of(drawn, kArrowMark);
    ASSERT_EQ(arrow.size(), 1u);
    EXPECT_EQ(arrow[0].x, 250);
    EXPECT_EQ(arrow[0].y, 200);
    EXPECT_EQ(arrow[0].rgba, 0x80C0C0C0u);
    EXPECT_EQ(window_->m_helped, 1);

    uitest::expectGolden("target_window.png", picture(240, 190, 200, 120));

    // The notice off: no lock mark.
    input_->m_IsNotice = 0;
    EXPECT_TRUE(of(step(), kPartsMark, 212).empty());
  });
}

// The frames drawn step after step as runs: (frame, steps shown).
std::vector<std::pair<int, int>> runsOf(const std::vector<int>& seen) {
  std::vector<std::pair<int, int>> runs;
  for (int v : seen) {
    if (runs.empty() || runs.back().first != v) runs.push_back({v, 0});
    ++runs.back().second;
  }
  return runs;
}

// Five frames in turn, each shown for four ticks: four steps at one tick a frame, two at two
// ticks a frame; after the last the first again.
TEST_F(TargetWindowTest, TheArrowCyclesItsFrames) {
  struct Case {
    s32 neck;
    int steps;  // each frame's
  };
  for (const Case c : {Case{1, 4}, Case{2, 2}}) {
    SCOPED_TRACE(c.neck);
    withWindow([&] {
      world().onScreen[actor(0)] = {100, 100};
      target(3, 3, actor(0));
      open("A");
      EXPECT_EQ(window_->m_AnkShapeMax, 5);
      qedb.neck = c.neck;
      std::vector<int> seen;
      for (int i = 0; i < 60; ++i) {
        const std::vector<Put> arrow = of(step(), kArrowMark);
        ASSERT_EQ(arrow.size(), 1u);
        seen.push_back(arrow[0].shape);
      }
      std::vector<std::pair<int, int>> runs = runsOf(seen);
      ASSERT_GT(runs.size(), 7u);
      // The first and last runs may be cut by the start and end of the watch.
      for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
        EXPECT_EQ(runs[i].second, c.steps) << "run " << i;
        EXPECT_EQ(runs[i].first, (runs[i - 1].first + 1) % 5) << "run " << i;
      }
    });
  }
}

// A target whose arrow point is off screen: no arrow, the rest as usual.
TEST_F(TargetWindowTest, AnOffScreenTargetHasNoArrow) {
  withWindow([&] {
    world().characters[7] = {7, 50, 0, 0x8E};
    target(7, 7, actor(1));
    input_->m_IsNotice = 1;
    open("Far");
    const std::vector<Put> drawn = step();
    EXPECT_EQ(window_->m_AnkX, 0);
    EXPECT_TRUE(of(drawn, kArrowMark).empty());
    EXPECT_EQ(textOf(drawn), "Far");
    EXPECT_EQ(of(drawn, kPartsMark, 97).size(), 1u);
    EXPECT_EQ(of(drawn, kPartsMark, 212).size(), 1u);
    EXPECT_EQ(of(drawn, kFontMark, 0x8E - 0x20).size(), 1u);
  });
}

// A character that shows its name only: no HP bar, and the name may take three lines.
TEST_F(TargetWindowTest, TargetNameFlagDropsTheBarAndSplitsTheName) {
  struct Case {
    const char* what;
    char nameOnly;
    int lines;
    bool bar;
  };
  const Case cases[] = {
      {"with the bar: two lines", 0, 2, true},
      {"name only: three lines", 1, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWindow(
        [&] {
          world().characters[5] = {5, 40, c.nameOnly, 0};
          world().onScreen[actor(0)] = {100, 100};
          target(5, 5, actor(0));
          open("AAAAA BBBBB CCCCC DDDDD EEEEE");
          const std::vector<Put> drawn = step();
          EXPECT_EQ(linesOf(drawn), c.lines);
          EXPECT_EQ(of(drawn, kPartsMark, 97).empty(), !c.bar);
          EXPECT_EQ(of(drawn, kPartsMark, 38).empty(), !c.bar);
        },
        60);
  }
}

// A new target's bar starts at its own value; the same target's bar follows a change.
TEST_F(TargetWindowTest, ANewTargetsBarDoesNotSlide) {
  withWindow([&] {
    world().characters[1] = {0x101, 80, 0, 0};
    world().characters[2] = {0x202, 20, 0, 0};
    world().onScreen[actor(0)] = {100, 100};
    world().onScreen[actor(1)] = {150, 100};
    target(1, 0x101, actor(0));
    open("First");
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(window_->m_hp, 80);

    struct Case {
      const char* what;
      u32 index, unique;
      u8 hp;  // the character's value now
      u8 shown;  // the bar's value after one frame
    };
    const Case cases[] = {
        {"the same character loses HP: the bar follows by 15% of the gap", 1, 0x101, 20, 71},
        {"another character: its value at once", 2, 0x202, 20, 20},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      world().characters[1].hp_max = 80;
      window_->m_hp = 80;
      window_->m_target = 0x101;
      world().characters[c.index].hp_max = c.hp;
      target(c.index, c.unique, c.index == 1 ? actor(0) : actor(1));
      const std::vector<Put> fill = of(step(), kPartsMark, 97);
      EXPECT_EQ(window_->m_hp, c.shown);
      EXPECT_EQ(window_->m_target, c.unique);
      ASSERT_FALSE(fill.empty());
      EXPECT_NEAR(fill[0].w16, 20 * 50 * 16 / 100, 1) << "the fill shows the actual value";
    }
  });
}

// While a window picks a target: the tinted arrow 10 pixels above the candidate (the main
// target now), the neutral one over the target held before.
TEST_F(TargetWindowTest, PickingDrawsTheTintedArrowOverTheCandidate) {
  struct Case {
    const char* what;
    bool candidateOnScreen;
    bool heldBefore;
    bool tinted, neutral;
  };
  const Case cases[] = {
      {"both on screen", true, true, true, true},
      {"the candidate off screen: no tinted arrow", false, true, false, true},
      {"nothing held before: only the tinted arrow", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWindow([&] {
      world().characters[9] = {9, 100, 0, 0};
      if (c.candidateOnScreen) world().onScreen[actor(2)] = {200, 150};
      world().onScreen[actor(3)] = {300, 160};
      target(9, 9, actor(2));
      if (c.heldBefore) {
        input_->m_OldTarget.m_chrId = CHAR_ID{4, 4};
        input_->m_OldTarget.m_pTargetAct = actor(3);
        input_->m_OldTarget.m_IsValidTarget = 1;
      }
      input_->m_pActionCallBack = [](VmActor*, CHAR_ID*) {};
      open("Pick");
      const std::vector<Put> arrows = of(step(), kArrowMark);
      std::vector<Put> tinted, neutral;
      for (const Put& p : arrows) (p.rgba == 0x80C0C0C0u ? neutral : tinted).push_back(p);
      ASSERT_EQ(tinted.size(), c.tinted ? 1u : 0u);
      ASSERT_EQ(neutral.size(), c.neutral ? 1u : 0u);
      if (c.tinted) {
        EXPECT_EQ(tinted[0].x, 200);
        EXPECT_EQ(tinted[0].y, 140);
        EXPECT_NE(tinted[0].rgba, 0x80C0C0C0u);
      }
      if (c.neutral) {
        EXPECT_EQ(neutral[0].x, 300);
        EXPECT_EQ(neutral[0].y, 160);
      }
      EXPECT_EQ(window_->m_Sub, 1);
      input_->m_pActionCallBack = nullptr;
    });
  }
}

// The window ends itself once no main target is left.
TEST_F(TargetWindowTest, TheWindowClosesWithoutAMainTarget) {
  withWindow([&] {
    world().onScreen[actor(0)] = {100, 100};
    target(3, 3, actor(0));
    open("Gone");
    step();
    ASSERT_TRUE(g_DuMenuMng.IsDrawWindow(kTargetId.c_str()));
    input_->m_MainTarget = CObTarget{};
    for (int i = 0; i < 30 && g_DuMenuMng.IsDrawWindow(kTargetId.c_str()); ++i) step();
    EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kTargetId.c_str()));
    EXPECT_EQ(window_->m_AnkX, 0);
    EXPECT_EQ(window_->m_AnkY, 0);
  });
}

// Ids that name no character: an actor index past the table is never looked up, an empty
// entry and a model actor give no bar and no icon; the name is still shown.
TEST_F(TargetWindowTest, IdsWithoutACharacterShowOnlyTheName) {
  struct Case {
    const char* what;
    u32 index;
    bool model;
    std::vector<u32> lookedUp;
  };
  const Case cases[] = {
      {"index 1793", 1793, false, {}},
      {"index 0xFFFFFFFF", 0xFFFFFFFFu, false, {}},
      {"an empty entry", 40, false, {40}},
      {"a model actor", 0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWindow([&] {
      world().onScreen[actor(0)] = {100, 100};
      world().characters[0] = {0, 90, 0, 0x8E};  // a real character at index 0
      target(c.index, 0x77, actor(0));
      input_->m_MainTarget.m_IsModelActor = c.model ? 1 : 0;
      open("Nobody");
      world().lookedUp.clear();
      const std::vector<Put> drawn = step();
      EXPECT_EQ(world().lookedUp, c.lookedUp);
      EXPECT_EQ(textOf(drawn), "Nobody");
      EXPECT_TRUE(of(drawn, kPartsMark, 97).empty());
      EXPECT_TRUE(of(drawn, kFontMark, 0x8E - 0x20).empty());
      EXPECT_EQ(of(drawn, kArrowMark).size(), 1u);
    });
  }
}

}  // namespace du_target_test

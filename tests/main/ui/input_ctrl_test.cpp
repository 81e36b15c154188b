// The field input control on synthetic characters (tests/main/ui/target_fixture.h) and the
// window manager with test layouts, a frame at a time on the stepped console: the target keys,
// loss, the notice, the action on the target, a window's pick, the input modes, resting and
// standing up, and the battle's automatic target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/text/command.h"
#include "main/text/config.h"
#include "main/text/text_input.h"
#include "main/ui/du_log_window.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "tests/main/text/command_recorder.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/ui/target_fixture.h"
#include "tests/support/config_store.h"

namespace input_ctrl_test {

using targettest::Char;

// The ids are sixteen characters long, two halves of eight padded with spaces. The padding belongs
// to the id, and the same constants serve the window table and the look-ups.
constexpr char kActionMenu[] = "menu    playermo";
constexpr char kTargetWindow[] = "menu    targetwi";
constexpr char kLogWindow[] = "menu    logwindo";
constexpr char kStatusWindow[] = "menu    buff    ";

// Unlike the numbers npc() and monster() build, the own unique number has no 0x01000000 bit.
constexpr u32 kOwnIndex = 0x10;
constexpr u32 kOwnUnique = 0x00000101;
// Kind bits as a character carries them in ActorInfo. The kinds a window asks for when it picks
// are numbered differently: there 0x20 stands for enemies.
constexpr u32 kEnemy = 0x0010;
constexpr u32 kHostileSide = 0x0400;

// The window table is given the addresses of these pointers, so they must exist before a Scene
// does. Its constructor points them at its own windows and its destructor clears them.
CDuMenuPrimitive* g_actionMenu = nullptr;
CDuMenuPrimitive* g_statusWindow = nullptr;

// The key events the controlled character gets, in order ("0" notice on ... "3" walk off).
std::string& events() {
  // The text is shared by all scenes because the receivers are plain functions without a context.
  // Each Scene empties it when it starts.
  static std::string e;
  return e;
}
// One digit is added per event, so "01" reads as notice on, then notice off. The value sent along
// has to be 0.
void noteEvent(u32 event, u32 value) {
  events() += std::to_string(event);
  EXPECT_EQ(value, 0u);
}

// A row as the program's window table has it (property, exclusion, area).
uitest::MenuRow row(const char* id, DuPrimitiveRef window, u32 property, u8 exclusion, u16 area) {
  uitest::MenuRow r;
  r.id = id;
  r.window = window;
  r.property = property;
  r.exclusion = exclusion;
  r.area = area;
  return r;
}

// The scene: the windows of the table, the characters, the controller; one frame runs the
// controller, then both passes of the window manager.
struct Scene {
  tzvmtest::ConfigStore config;  // first: the settings outlive the scene
  // Tests compare counts or the last line. Where setting up may already issue something, they take
  // the count first and check the difference.
  commandtest::CommandRecorder commands;  // the lines the controller issues
  Scene()
      : f({row(kActionMenu, DuPrimitiveOf(&g_actionMenu), 0x11C02, 0x21, 0x4),
           row(kTargetWindow, DuPrimitiveOf(&g_pDuTarget), 0x2401, 0x21, 0x2),
           row(kLogWindow, DuPrimitiveOf(&g_pDrawMessageWindow), 0x93, 0x25, 0x0),
           row(kStatusWindow, DuPrimitiveOf(&g_statusWindow), 0x93, 0x15, 0x40)}) {
    // The program's globals are kept here and put back by the destructor, so that scenes do not
    // see each other's windows or controller.
    savedTarget = g_pDuTarget;
    savedLog = g_pDrawMessageWindow;
    savedInput = g_pDuInputCtrl;
    g_pDuTarget = &targetWindow;
    g_actionMenu = &actionMenu;
    g_statusWindow = &statusWindow;
    g_pDrawMessageWindow = &logWindow;
    w.statusWindow = &statusWindow;
    g_pDuInputCtrl = &ctrl;
    // All four events go to the same receiver. The text is emptied afterwards, which removes what
    // an earlier scene left in it.
    for (u32 e = 0; e < 4; ++e) CDuInputCtrl::KeyEventRecvCallBack(e, noteEvent);
    events().clear();
    own = &w.addOwn(kOwnIndex, kOwnUnique);
  }
  ~Scene() {
    // The receivers go first, so nothing that happens while the windows are deleted is noted as an
    // event.
    for (auto& receiver : CDuInputCtrl::duKeyCallBack) receiver = nullptr;
    // The windows are members of this scene, so the manager has to let go of them before they are
    // destroyed. This also happens before onElementHeap compares its block count.
    g_DuMenuMng.DeleteMenuAll();
    g_pDuInputCtrl = savedInput;
    g_pDuTarget = savedTarget;
    g_pDrawMessageWindow = savedLog;
    g_actionMenu = g_statusWindow = nullptr;
  }
  void frame() {
    // The controller runs before the window manager, so a key it acts on has been handled by the
    // time the windows get their pass.
    w.frame(ctrl);
    f.frame();
  }
  // The unique number is built from the index: 0x20 gives 0x01000020 here and 0x220 for pc(). The
  // last argument is the kind bits.
  Char& npc(u32 index, float x = 5.0f) { return w.add(index, 0x01000000u | index, "Npc", x, 0x0002); }
  Char& pc(u32 index, float x = 5.0f) { return w.add(index, 0x00000200u | index, "Pc", x, 0x0001); }
  // A monster has the same form of unique number as npc(). Only the kind bit and MonsterFlag tell
  // them apart.
  Char& monster(u32 index, float x = 5.0f) {
    Char& c = w.add(index, 0x01000000u | index, "Mob", x, kEnemy);
    c.v.MonsterFlag = 1;
    return c;
  }
  // Holds c as the main target.
  void target(Char& c) { ASSERT_EQ(ctrl.SetTarget(c.actor.vm(), 0), 1); }
  // This is the checked form, which also gives null for a model actor. Tests that have to tell
  // "nothing held" from "a model held" use HaveTarget or CheckValidTarget.
  VmActor* held() { return ctrl.GetTargetACTORwithCheck(); }
  bool open(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }

  uitest::MenuFixture f;
  targettest::World w;
  CDuInputCtrl ctrl;
  CDuTarget targetWindow;
  CDuMenuPrimitive actionMenu;
  CDuMenuPrimitive statusWindow;
  CDuDrawMessageWindow logWindow;
  Char* own = nullptr;
  CDuTarget* savedTarget = nullptr;
  CDuDrawMessageWindow* savedLog = nullptr;
  CDuInputCtrl* savedInput = nullptr;
};

// The scene lives inside the heap scenario, so its destructor has run before the element heap's
// blocks are counted again.
void inScene(const std::function<void(Scene&)>& body) {
  uitest::onElementHeap([&] {
    Scene s;
    body(s);
  });
}

// ---- Holding a target ----------------------------------------------------------------------------

TEST(InputCtrl, SettingATargetBlinksItsNameAndOpensTheNameWindow) {
  inScene([](Scene& s) {
    Char& a = s.npc(0x20);
    Char& b = s.pc(0x21);
    s.target(a);
    EXPECT_EQ(s.held(), a.actor.vm());
    EXPECT_EQ(a.actor.blinking, 1);
    EXPECT_TRUE(s.open(kTargetWindow));
    EXPECT_STREQ(s.targetWindow.m_NameString, "Npc");
    EXPECT_EQ(s.w.userControlTarget, a.actor.vm());
    // The second target is set without a cancel in between, so the change itself has to stop the
    // first one's blinking and rename the window.
    s.target(b);
    EXPECT_EQ(a.actor.blinking, 0) << "the previous target stops blinking";
    EXPECT_EQ(b.actor.blinking, 1);
    EXPECT_STREQ(s.targetWindow.m_NameString, "Pc");
    s.ctrl.CancelTarget();
    EXPECT_EQ(s.held(), nullptr);
    EXPECT_FALSE(s.open(kTargetWindow));
    EXPECT_STREQ(s.targetWindow.m_NameString, "");
    EXPECT_EQ(s.w.userControlTarget, nullptr);
  });
}

// A target is named by index and unique number together, and both must match the table. 1792 is
// the last valid index; 1793 is refused even with the unique number of the character at 1792.
TEST(InputCtrl, OnlyCharactersTheTableStillHoldsAreTargets) {
  inScene([](Scene& s) {
    Char& a = s.npc(0x20);
    s.w.add(1792, 0x01000700, "Last");
    struct Case {
      const char* what;
      CHAR_ID id;
      char set;
    } cases[] = {
        {"a shown character", {0x20, 0x01000020}, 1},
        {"another unique number", {0x20, 0x01000021}, 0},
        {"the last index", {1792, 0x01000700}, 1},
        {"an index past the table", {1793, 0x01000700}, 0},
        {"a 16-bit index far past it", {0xFFFF, 0x01000700}, 0},
        {"an empty entry", {0x30, 0x01000030}, 0},
    };
    for (const Case& c : cases) {
      // Without this, a refused row could still find the target of the row before it.
      s.ctrl.ClearTarget();
      EXPECT_EQ(s.ctrl.SetTarget(c.id, 0), c.set) << c.what;
      EXPECT_EQ(s.ctrl.HaveTarget(), c.set) << c.what;
    }
    // A character whose buffer has no actor: reported, the target cleared.
    s.target(a);
    Char& bare = s.npc(0x22);
    // The table entry is valid but has no actor. This refusal also clears the target that was held
    // and marks it as directly lost, unlike the refused actor without a character in the next
    // test.
    bare.hasActor = false;
    EXPECT_EQ(s.ctrl.SetTarget(CHAR_ID{0x22, 0x01000022}, 0), 0);
    EXPECT_EQ(s.ctrl.HaveTarget(), 0);
    EXPECT_EQ(s.ctrl.m_IsDirectLost, 1);
    // A character that leaves the table or changes its unique number is no longer held.
    s.target(a);
    a.v.ResFlag = 0;
    EXPECT_EQ(s.ctrl.CheckValidTarget(), nullptr);
    // The entry is made valid again first, so that the next loss can only come from the changed
    // unique number.
    a.v.ResFlag = 1;
    s.target(a);
    a.v.UniqueNo = 0x01000099;
    EXPECT_EQ(s.ctrl.HaveTarget(), 0);
  });
}

TEST(InputCtrl, AModelActorIsHeldWithoutItsCharacter) {
  inScene([](Scene& s) {
    // The low bits of this unique number are zero, whereas npc() puts the index there. The
    // controller holds such a character as a bare model.
    Char& chest = s.w.add(0x40, 0x01000000, "Chest", 3.0f);
    s.target(chest);
    ASSERT_NE(s.ctrl.CheckValidTarget(), nullptr);
    EXPECT_EQ(s.ctrl.m_MainTarget.m_IsModelActor, 1);
    // The target is valid although its unique number reads 0, so a zero here does not mean that
    // nothing is held.
    EXPECT_EQ(s.ctrl.CheckValidTarget()->UniqueNo, 0u);
    EXPECT_EQ(s.ctrl.GetTargetACTORwithCheck(), nullptr) << "the camera and the character never face it";
    EXPECT_STREQ(s.targetWindow.m_NameString, "actor") << "named by the actor itself";
    // An actor without a character is refused and changes nothing.
    targettest::Actor loose;
    // The chest stays the target after the refusal: a failed SetTarget with an unknown actor does
    // not clear what was held.
    EXPECT_EQ(s.ctrl.SetTarget(loose.vm(), 0), 0);
    EXPECT_EQ(s.ctrl.m_MainTarget.m_pTargetAct, chest.actor.vm());
  });
}

TEST(InputCtrl, ADeletedActorIsReleasedFromBothHolders) {
  inScene([](Scene& s) {
    Char& a = s.npc(0x20);
    s.target(a);
    // The release empties the target at once but leaves m_IsDirectLost set. The next frame's loss
    // test reads that mark and resets it.
    s.ctrl.ReleaseActor(a.actor.vm());
    EXPECT_EQ(s.ctrl.HaveTarget(), 0);
    EXPECT_EQ(s.ctrl.m_IsDirectLost, 1);
    s.frame();
    EXPECT_EQ(s.ctrl.m_IsDirectLost, 0) << "the next loss test reports the loss once";
  });
}

// ---- Loss ----------------------------------------------------------------------------------------

TEST(InputCtrl, ATargetIsLostPastFiftyUnitsWhenHiddenOrAsADeadMonster) {
  // Each change is made after the target was accepted, so the rows test losing a target and not
  // refusing one. The distance limit is inclusive: 50.0 is kept and 50.01 is lost. Death loses a
  // monster but not a player character.
  struct Case {
    const char* what;
    void (*change)(Char&);
    bool monster;
    bool lost;
  } cases[] = {
      {"50.0 away", [](Char& c) { c.actor.pos[0] = 50.0f; }, false, false},
      {"just farther", [](Char& c) { c.actor.pos[0] = 50.01f; }, false, true},
      {"not targetable", [](Char& c) { c.actor.targetFlag = 2; }, false, true},
      {"display off", [](Char& c) { c.actor.dispOff = true; }, false, true},
      {"a dead monster", [](Char& c) { c.v.game_status = kGStatNorDead; }, true, true},
      {"a monster dead in battle", [](Char& c) { c.v.game_status = kGStatBtlDead; }, true, true},
      {"a dead player character", [](Char& c) { c.v.game_status = kGStatNorDead; }, false, false},
      {"gone from the table", [](Char& c) { c.v.ResFlag = 0; }, false, true},
  };
  for (const Case& c : cases) {
    inScene([&](Scene& s) {
      Char& t = c.monster ? s.monster(0x20) : s.pc(0x20);
      s.target(t);
      // The notice is set directly and not through SetNotice, so no "0" is sent. A lost target
      // then leaves just "1", and a kept one leaves nothing.
      s.ctrl.m_IsNotice = 1;
      c.change(t);
      s.frame();
      EXPECT_EQ(s.ctrl.HaveTarget(), c.lost ? 0 : 1) << c.what;
      EXPECT_EQ(s.open(kTargetWindow), !c.lost) << c.what;
      EXPECT_EQ(events(), c.lost ? "1" : "") << c.what << ": a running notice ends";
      EXPECT_EQ(t.actor.blinking, c.lost ? 0 : 1) << c.what;
    });
  }
}

// ---- Target keys ---------------------------------------------------------------------------------

TEST(InputCtrl, ConfirmWithoutATargetTakesTheAutomaticOneOrOpensTheActionMenu) {
  inScene([](Scene& s) {
    Char& a = s.pc(0x20);
    // The same key has two results: with an automatic candidate it takes that one and opens no
    // menu, and without one it opens the action menu.
    s.w.autoPick = a.actor.vm();
    s.w.press(KEY_TARGETOK);
    s.frame();
    EXPECT_EQ(s.held(), a.actor.vm());
    EXPECT_FALSE(s.open(kActionMenu));
    s.ctrl.CancelTarget();
    s.w.autoPick = nullptr;
    s.w.press(KEY_TARGETOK);
    s.frame();
    EXPECT_EQ(s.held(), nullptr);
    EXPECT_TRUE(s.open(kActionMenu)) << "the action menu without a target";
  });
}

// The unique number alone does not decide, since the monster's is the same as the non-player
// character's. Kind 0x0100 opens the menu as well, unless NpcPetFlag is set, which makes the same
// character one to talk to.
TEST(InputCtrl, ConfirmOnATargetTalksToANonPlayerCharacterAndOpensTheActionMenuOtherwise) {
  struct Case {
    const char* what;
    u32 unique;
    u32 kinds;
    u8 monster, npcPet;
    bool talk;
  } cases[] = {
      {"a non-player character", 0x01000020, 0x0002, 0, 0, true},
      {"a player character", 0x00000120, 0x0001, 0, 0, false},
      {"a monster", 0x01000020, kEnemy, 1, 0, false},
      {"a non-player character of the other side", 0x01000020, 0x0100, 0, 0, false},
      {"the pet of a non-player character", 0x01000020, 0x0100, 0, 1, true},
  };
  for (const Case& c : cases) {
    inScene([&](Scene& s) {
      Char& t = s.w.add(0x20, c.unique, "T", 5.0f, c.kinds);
      t.v.MonsterFlag = c.monster;
      t.v.NpcPetFlag = c.npcPet;
      s.target(t);
      // The count is taken just before the key, so only what this frame issues is compared.
      const std::size_t talks = s.commands.talks().size();
      s.w.press(KEY_TARGETOK);
      s.frame();
      EXPECT_EQ(s.commands.talks().size() - talks, c.talk ? 1u : 0u) << c.what;
      if (c.talk) { EXPECT_EQ(s.commands.talks().back().UniqueNo, c.unique) << c.what; }
      EXPECT_EQ(s.open(kActionMenu), !c.talk) << c.what;
      // The list must not be empty, because the next line reads its last element. The key found
      // there is KEY_OK although KEY_TARGETOK was pressed.
      ASSERT_FALSE(s.w.processed.empty()) << c.what;
      EXPECT_EQ(s.w.processed.back(), KEY_OK) << c.what << ": the confirm key is consumed";
    });
  }
}

TEST(InputCtrl, InTheOwnRoomTheRoomDecidesOnEverythingButTalking) {
  inScene([](Scene& s) {
    // The counter is static because the callback is a plain function pointer, which a lambda with
    // captures cannot become. It is set to 0 again for each run.
    static int asked = 0;
    asked = 0;
    s.w.ownRoom = true;
    // Returning 0 refuses the action, and the menu stays closed. For the non-player character the
    // callback is not asked, so the count stays at 1.
    s.ctrl.SetTargetMyroomCallBack([](VmActor*) -> char {
      ++asked;
      return 0;
    });
    Char& p = s.pc(0x20);
    s.target(p);
    s.ctrl.ExecTargetAction();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(s.open(kActionMenu)) << "the room refused";
    Char& n = s.npc(0x21);
    s.target(n);
    const std::size_t talks = s.commands.talks().size();
    s.ctrl.ExecTargetAction();
    EXPECT_EQ(s.commands.talks().size() - talks, 1u);
    EXPECT_EQ(asked, 1) << "talking needs no room decision";
  });
}

// Next and previous wrap around, while right does not: at the rightmost character it goes to the
// own one. From index 2, KEY_NEXTTARGET gives 0 but KEY_TARGETRIGHT gives the own character.
TEST(InputCtrl, NextAndPreviousWrapAroundTheScreenOrder) {
  struct Case {
    const char* what;
    int from;  // index into the order
    KEYTYPE key;
    int to;  // -1 the own character
  } cases[] = {
      {"next", 0, KEY_NEXTTARGET, 1},
      {"next at the rightmost wraps to the leftmost", 2, KEY_NEXTTARGET, 0},
      {"previous", 2, KEY_PREVTARGET, 1},
      {"previous at the leftmost wraps to the rightmost", 0, KEY_PREVTARGET, 2},
      {"right", 1, KEY_TARGETRIGHT, 2},
      {"left", 1, KEY_TARGETLEFT, 0},
      {"right at the rightmost: the own character", 2, KEY_TARGETRIGHT, -1},
  };
  for (const Case& c : cases) {
    inScene([&](Scene& s) {
      Char* order[] = {&s.pc(0x20, 1.0f), &s.pc(0x21, 2.0f), &s.pc(0x22, 3.0f)};
      for (Char* o : order) s.w.screenOrder.push_back(o->actor.vm());
      s.target(*order[c.from]);
      // Left and right are fed as repeating keys, next and previous as single presses.
      if (c.key == KEY_TARGETLEFT || c.key == KEY_TARGETRIGHT)
        s.w.repeat(c.key);
      else
        s.w.press(c.key);
      s.frame();
      EXPECT_EQ(s.held(), c.to < 0 ? s.own->actor.vm() : order[c.to]->actor.vm()) << c.what;
    });
  }
}

TEST(InputCtrl, DuringANoticeOnlyConfirmActs) {
  inScene([](Scene& s) {
    Char& a = s.pc(0x20, 1.0f);
    Char& b = s.npc(0x21, 2.0f);
    // The order and the party entry are chosen so that right, next and the party key would all
    // lead to b. Still holding a therefore shows that the notice blocked them.
    s.w.screenOrder = {a.actor.vm(), b.actor.vm()};
    s.w.party[1] = b.actor.vm();
    s.target(a);
    s.w.press(KEY_NOTICE);
    s.frame();
    ASSERT_EQ(s.ctrl.m_IsNotice, 1);
    EXPECT_EQ(events(), "0");
    for (KEYTYPE k : {KEY_TARGETRIGHT, KEY_NEXTTARGET, KEY_TARGETP2, KEY_TARGETUP}) {
      s.w.press(k);
      s.frame();
      EXPECT_EQ(s.held(), a.actor.vm()) << k;
    }
    // The target is a player character, so confirm opens the menu and does not talk.
    s.w.press(KEY_TARGETOK);
    s.frame();
    EXPECT_TRUE(s.open(kActionMenu)) << "confirm still acts";
    // The same key ends the notice, which adds the "1" to the "0" from its start.
    s.w.press(KEY_NOTICE);
    s.frame();
    EXPECT_EQ(s.ctrl.m_IsNotice, 0);
    EXPECT_EQ(events(), "01");
  });
}

TEST(InputCtrl, ANewTargetEndsTheNotice) {
  inScene([](Scene& s) {
    Char& a = s.pc(0x20, 1.0f);
    Char& b = s.pc(0x21, 2.0f);
    s.target(a);
    // SetNotice sends "0", and taking b then sends "1". The notice does not pass to the new
    // target.
    s.ctrl.SetNotice();
    EXPECT_EQ(s.ctrl.m_IsNotice, 1);
    s.target(b);
    EXPECT_EQ(s.ctrl.m_IsNotice, 0);
    EXPECT_EQ(events(), "01");
    // No notice on the own character, nor while dead.
    s.target(*s.own);
    s.ctrl.SetNotice();
    EXPECT_EQ(s.ctrl.m_IsNotice, 0);
    // The target goes back to b first, so the refusal below is due to the death and not to holding
    // the own character.
    s.target(b);
    s.own->v.game_status = kGStatNorDead;
    s.ctrl.SetNotice();
    EXPECT_EQ(s.ctrl.m_IsNotice, 0);
  });
}

// Either lock stops the keys on its own. A window's pick overrides target lock 1 but not lock 2.
TEST(InputCtrl, TargetLocksStopTheKeysUnlessAWindowPicks) {
  struct Case {
    const char* what;
    u8 lock;
    s16 menuLock;
    bool picking;
    bool moves;
  } cases[] = {
      {"no lock", 0, 0, false, true},
      {"a lock", 1, 0, false, false},
      {"a window keeping the target", 0, 1, false, false},
      {"a lock while a window picks", 1, 0, true, true},
      {"the event lock while a window picks", 2, 0, true, false},
  };
  for (const Case& c : cases) {
    inScene([&](Scene& s) {
      Char& a = s.pc(0x20, 1.0f);
      Char& b = s.pc(0x21, 2.0f);
      s.w.screenOrder = {a.actor.vm(), b.actor.vm()};
      s.target(a);
      // The pick is started before the locks are set, so they are tested against the key alone and
      // not against the call that starts it.
      if (c.picking) { ASSERT_EQ(s.ctrl.SetTargetActionCallBack([](VmActor*, CHAR_ID*) {}, 0x7F), 1); }
      s.ctrl.m_TargetLock = c.lock;
      s.ctrl.m_MenuTargetLock = c.menuLock;
      s.w.repeat(KEY_TARGETRIGHT);
      s.frame();
      EXPECT_EQ(s.held(), c.moves ? b.actor.vm() : a.actor.vm()) << c.what;
    });
  }
}

TEST(InputCtrl, CancelDropsTheTargetAndClearsTheKeys) {
  inScene([](Scene& s) {
    Char& a = s.pc(0x20);
    s.target(a);
    s.w.press(KEY_TARGETCANCEL);
    s.frame();
    EXPECT_EQ(s.held(), nullptr);
    // Cancelling also clears the keys, exactly once.
    EXPECT_EQ(s.w.keyClears, 1);
    EXPECT_FALSE(s.open(kTargetWindow));
    // The event's input lock leaves only the cancel key working.
    s.target(a);
    Char& b = s.pc(0x21);
    s.w.screenOrder = {a.actor.vm(), b.actor.vm()};
    // The right key would move to b, so still holding a shows that the lock stopped it. The cancel
    // key gets through under the same lock.
    s.w.ucFlag = true;
    s.w.repeat(KEY_TARGETRIGHT);
    s.frame();
    EXPECT_EQ(s.held(), a.actor.vm());
    s.w.press(KEY_TARGETCANCEL);
    s.frame();
    EXPECT_EQ(s.held(), nullptr);
  });
}

TEST(InputCtrl, NearestAndSelfKeys) {
  inScene([](Scene& s) {
    Char& n = s.npc(0x20);
    Char& m = s.monster(0x21);
    Char& p = s.pc(0x22);
    // The key looks for an enemy first and then for any kind. With a plain non-player character as
    // the nearest one, the first search finds nothing and the second takes it.
    s.w.nearestNpc = n.actor.vm();
    s.w.nearestPc = p.actor.vm();
    s.w.press(KEY_TARGETNPC);
    s.frame();
    EXPECT_EQ(s.held(), n.actor.vm()) << "no enemy nearby: any kind";
    s.w.nearestNpc = m.actor.vm();
    s.w.press(KEY_TARGETNPC);
    s.frame();
    EXPECT_EQ(s.held(), m.actor.vm()) << "an enemy first";
    s.w.press(KEY_TARGETPC);
    s.frame();
    EXPECT_EQ(s.held(), p.actor.vm());
    s.w.press(KEY_TARGETSELF);
    s.frame();
    EXPECT_EQ(s.held(), s.own->actor.vm());
  });
}

// ---- A window's pick ----------------------------------------------------------------------------

TEST(InputCtrl, PickingNarrowsTheKindsAndKeepsOrChoosesTheTarget) {
  // The kinds are the bits a window asks for. The held target is kept if it meets them; otherwise
  // one that does is chosen, as with 0x01, which gives the own character whether or not an enemy
  // was held.
  struct Case {
    const char* what;
    u32 kinds;
    bool enemyHeld;
    char answer;
    int expect;  // 0 the enemy, 1 the own character, 2 none
  } cases[] = {
      {"enemies while an enemy is held", 0x20, true, 1, 0},
      {"only the own character", 0x01, true, 1, 1},
      {"only the own character, nothing held", 0x01, false, 1, 1},
      {"kinds no character meets", 0x40, true, 0, 0},
  };
  for (const Case& c : cases) {
    inScene([&](Scene& s) {
      Char& m = s.monster(0x20);
      if (c.enemyHeld) s.target(m);
      EXPECT_EQ(s.ctrl.SetTargetActionCallBack([](VmActor*, CHAR_ID*) {}, c.kinds), c.answer) << c.what;
      // A refused pick has to leave no trace: all kinds allowed again, no callback and no
      // remembered target. The enemy held before stays held.
      if (c.answer == 0) {
        EXPECT_EQ(s.ctrl.m_targetType, 0xFFFFFFFFu) << c.what << ": the kinds come back";
        EXPECT_EQ(s.ctrl.m_pActionCallBack, nullptr) << c.what;
        EXPECT_EQ(s.ctrl.m_IsMemoryMode, 0) << c.what;
      }
      VmActor* want = c.expect == 0 ? m.actor.vm() : c.expect == 1 ? s.own->actor.vm() : nullptr;
      EXPECT_EQ(s.held(), want) << c.what;
    });
  }
}

TEST(InputCtrl, TheOwnSideOfAPlayerFightIsAddedToEnemies) {
  inScene([](Scene& s) {
    // The bit is added to the own character's kinds here, but replaces the rival's on the line for
    // it. The rival is left without any other bit that could make it an enemy.
    s.own->v.ActorInfo |= kHostileSide;
    Char& rival = s.pc(0x20);
    rival.v.ActorInfo = kHostileSide;
    s.target(rival);
    EXPECT_EQ(s.ctrl.SetTargetActionCallBack([](VmActor*, CHAR_ID*) {}, 0x20), 1);
    // The asked 0x20 becomes 0x10 | 0x400 = 0x410. The second bit is there because the own
    // character carries it.
    EXPECT_EQ(s.ctrl.m_targetType, kEnemy | kHostileSide);
    EXPECT_EQ(s.held(), rival.actor.vm()) << "a rival of a player fight counts as an enemy";
  });
}

TEST(InputCtrl, AfterAPickThePreviousTargetAndNoticeComeBack) {
  inScene([](Scene& s) {
    // The callbacks are plain functions without captures, so their results go into statics, which
    // are set anew for each run.
    static VmActor* picked = nullptr;
    static int cancels = 0;
    picked = nullptr;
    cancels = 0;
    Char& a = s.pc(0x20, 1.0f);
    Char& b = s.pc(0x21, 2.0f);
    s.w.screenOrder = {a.actor.vm(), b.actor.vm()};
    s.target(a);
    s.ctrl.SetNotice();
    // The notice's own start event is dropped here; the checks below look at m_IsNotice instead.
    events().clear();
    // Starting the pick remembers the target and its notice, which m_IsMemoryMode shows. Both come
    // back when the pick ends.
    ASSERT_EQ(s.ctrl.SetTargetActionCallBack([](VmActor* actor, CHAR_ID*) { picked = actor; }, 0x10), 1);
    s.ctrl.SetTargetCancelCallBack([](u16, void*) { ++cancels; });
    EXPECT_EQ(s.ctrl.m_IsMemoryMode, 1);
    // A notice normally blocks this key. The pick lets it through, and the notice ends because the
    // target changes.
    s.w.repeat(KEY_TARGETRIGHT);
    s.frame();
    EXPECT_EQ(s.held(), b.actor.vm()) << "picking moves even during the notice";
    EXPECT_EQ(s.ctrl.m_IsNotice, 0) << "the candidate changed";
    // The callback gets b, and only then does the controller return to a with its notice. A
    // confirmed pick does not call the cancel callback.
    s.w.press(KEY_TARGETOK);
    s.frame();
    EXPECT_EQ(picked, b.actor.vm());
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(s.ctrl.m_pActionCallBack, nullptr);
    EXPECT_EQ(s.held(), a.actor.vm()) << "the target before the pick";
    EXPECT_EQ(s.ctrl.m_IsNotice, 1) << "and its notice";
    EXPECT_EQ(s.ctrl.m_targetType, 0xFFFFFFFFu);
    // A cancelled pick tells the window and restores the same way.
    ASSERT_EQ(s.ctrl.SetTargetActionCallBack([](VmActor* actor, CHAR_ID*) { picked = actor; }, 0x10), 1);
    s.ctrl.SetTargetCancelCallBack([](u16, void*) { ++cancels; });
    // During a pick this ends the pick and restores a. Without one, the same call leaves no target
    // at all.
    s.ctrl.CancelTarget();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(s.held(), a.actor.vm());
  });
}

// ---- Input modes --------------------------------------------------------------------------------

TEST(InputCtrl, WindowChangeCyclesTheModesAndCancelReturnsToTheField) {
  inScene([](Scene& s) {
    // Both windows are open before the modes are changed, and one frame lets the manager take them
    // in.
    ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kLogWindow, 1, 0), nullptr);
    ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kStatusWindow, 1, 0), nullptr);
    s.f.frame();
    // The mode starts at 0, the field, so four presses go through the whole cycle and enter mode 1
    // again. That is why the log window is the current one afterwards.
    const u16 modes[] = {1, 2, 0, 1};
    for (u16 mode : modes) {
      s.w.repeat(KEY_WINDOWCHANGE);
      s.frame();
      EXPECT_EQ(s.ctrl.m_DefaultMode, mode);
    }
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, s.logWindow.m_pParentMCD);
    s.w.press(KEY_CANCEL);
    s.frame();
    EXPECT_EQ(s.ctrl.m_DefaultMode, 0);
    ASSERT_FALSE(s.w.processed.empty());
    EXPECT_EQ(s.w.processed.back(), KEY_CANCEL) << "the cancel key is consumed";
    // Locked, or while a window picks, the modes stay.
    s.ctrl.m_ModeChangeLock = 1;
    s.w.repeat(KEY_WINDOWCHANGE);
    s.frame();
    EXPECT_EQ(s.ctrl.m_DefaultMode, 0);
    // The lock is lifted so that the callback alone has to hold the mode. It is stored directly,
    // which leaves the target and the remembered state untouched.
    s.ctrl.m_ModeChangeLock = 0;
    s.ctrl.m_pActionCallBack = [](VmActor*, CHAR_ID*) {};
    s.w.repeat(KEY_WINDOWCHANGE);
    s.frame();
    EXPECT_EQ(s.ctrl.m_DefaultMode, 0);
  });
}

TEST(InputCtrl, TheSoftwareKeyboardKeySkipsTheModesForTheFrame) {
  inScene([](Scene& s) {
    NuPs2TextInput text;
    text.m_inputMode = NU_INPUTMODE_INLINESTANDBY;  // the chat line ready
    NuPs2TextInput* saved = g_nuTextInput;
    // The engine and its hooks are globals outside the Scene. They are put back right after the
    // frame and before the checks, since the engine is a local of this lambda.
    g_nuTextInput = &text;
    const NuTextInputHooks savedHooks = NuTextInputGetHooks();
    // Starting from a copy of the current hooks changes game_ok alone and keeps the others.
    NuTextInputHooks h = savedHooks;
    h.game_ok = [] { return true; };
    NuTextInputSetHooks(h);
    // Both keys arrive in the same frame. A mode of 0 at the end shows that the window change was
    // skipped and not just handled later.
    s.w.press(KEY_SOFTKEY);
    s.w.repeat(KEY_WINDOWCHANGE);
    s.frame();
    NuTextInputSetHooks(savedHooks);
    g_nuTextInput = saved;
    EXPECT_EQ(text.m_isSoftkey, 1) << "the software keyboard's key reached the engine";
    EXPECT_EQ(text.m_inputMode, NU_INPUTMODE_INLINE);
    EXPECT_EQ(s.ctrl.m_DefaultMode, 0);
  });
}

// ---- Resting and standing up --------------------------------------------------------------------

TEST(InputCtrl, PushingTheStickStandsUpUntilTheStatusChanges) {
  inScene([](Scene& s) {
    s.own->v.game_status = kGStatSit;
    // The stick stays pushed until it is set to 0 below, so the later steps differ only in the
    // character's status.
    s.w.axes[KEY_MOVEVERTICAL] = 0.8f;
    for (int i = 0; i < 3; ++i) s.frame();
    EXPECT_EQ(s.commands.count(), 3u) << "sent every frame while the character sits";
    EXPECT_STREQ(s.commands.last(), "/sit off");
    // Once the character stands while the stick is still pushed, m_isJustMove is set. It holds
    // back the command for the rest begun next, until the stick is let go.
    s.own->v.game_status = 0;
    s.frame();
    EXPECT_EQ(s.ctrl.m_isJustMove, 1);
    s.own->v.game_status = kGStatCamp;
    s.frame();
    EXPECT_EQ(s.commands.count(), 3u) << "latched: a rest begun while pushing is kept";
    // Letting go clears the latch. Only a new push may end the rest.
    s.w.axes[KEY_MOVEVERTICAL] = 0.0f;
    s.frame();
    EXPECT_EQ(s.ctrl.m_isJustMove, 0);
    // The other axis and a negative value count as a push too. The command follows the status:
    // "/heal off" for camping, "/sit off" for sitting.
    s.w.axes[KEY_MOVEHIGH] = -0.6f;
    s.frame();
    EXPECT_STREQ(s.commands.last(), "/heal off");
    // The setting off: nothing.
    SetConfig(NU_CONFIG_MOVESTANDUP, 0);
    // Emptying the list makes the count below cover just this frame, in which the stick is still
    // pushed and the character still camps.
    s.commands.clear();
    s.frame();
    EXPECT_EQ(s.commands.count(), 0u);
  });
}

// The key sends the same "/heal" for resting and for getting up. Camping comes before the target
// test: a camping character gets the command even with a target held, a standing one only without.
TEST(InputCtrl, TheCampKeyRestsOrStandsUp) {
  struct Case {
    const char* what;
    int status;
    bool target;
    bool heal;
  } cases[] = {
      {"camping", kGStatCamp, true, true},
      {"no target", 0, false, true},
      {"a target held", 0, true, false},
  };
  for (const Case& c : cases) {
    inScene([&](Scene& s) {
      if (c.target) s.target(s.pc(0x20));
      s.own->v.game_status = c.status;
      s.w.press(KEY_CAMP);
      s.frame();
      EXPECT_EQ(s.commands.count(), c.heal ? 1u : 0u) << c.what;
      if (c.heal) { EXPECT_STREQ(s.commands.last(), "/heal") << c.what; }
    });
  }
}

// ---- Walking, death, battle --------------------------------------------------------------------

TEST(InputCtrl, TheWalkKeyTogglesWalking) {
  inScene([](Scene& s) {
    s.w.press(KEY_WALK);
    s.frame();
    s.w.press(KEY_WALK);
    s.frame();
    // The first press sends 2 (walk on), the second 3 (walk off).
    EXPECT_EQ(events(), "23");
    EXPECT_EQ(s.ctrl.m_IsWalk, 0);
    // Without a receiver SendKeyEvent answers 0. Events run from 0 to 3, so registering a receiver
    // for 4 is refused.
    for (auto& receiver : CDuInputCtrl::duKeyCallBack) receiver = nullptr;
    EXPECT_EQ(CDuInputCtrl::SendKeyEvent(0, 0), 0) << "no receiver";
    EXPECT_EQ(CDuInputCtrl::KeyEventRecvCallBack(4, noteEvent), 0);
  });
}

TEST(InputCtrl, DeathEndsTheNotice) {
  inScene([](Scene& s) {
    s.target(s.pc(0x20));
    s.ctrl.SetNotice();
    // The status is changed after the notice has begun, so the "1" comes from the controller's
    // frame and not from SetNotice refusing.
    s.own->v.game_status = kGStatBtlDead;
    s.frame();
    EXPECT_EQ(s.ctrl.m_IsNotice, 0);
    EXPECT_EQ(events(), "01");
  });
}

TEST(InputCtrl, InBattleTheFirstAttackerBecomesTheTarget) {
  inScene([](Scene& s) {
    s.own->v.game_status = kGStatBtlIdle;
    // The monsters are added out of index order, so the choice cannot follow the order of
    // creation. 0x20 attacks somebody else and 0x21 is dead, which leaves 0x22 ahead of 0x30.
    Char& far = s.monster(0x30);
    Char& near = s.monster(0x22);
    Char& dead = s.monster(0x21);
    Char& other = s.monster(0x20);
    for (Char* m : {&far, &near, &dead}) m->v.BtTargetID = kOwnUnique;
    dead.v.game_status = kGStatBtlDead;
    other.v.BtTargetID = 0x999;
    s.frame();
    EXPECT_EQ(s.held(), near.actor.vm()) << "the first live one by index";
    // A second frame must not choose again while the target is still valid.
    s.frame();
    EXPECT_EQ(s.held(), near.actor.vm());
    // Outside battle nothing is chosen.
    s.ctrl.CancelTarget();
    s.own->v.game_status = 0;
    s.frame();
    EXPECT_EQ(s.held(), nullptr);
  });
}

TEST(InputCtrl, NothingMovesOutsideTheGameOrDuringAnEvent) {
  inScene([](Scene& s) {
    Char& a = s.pc(0x20);
    // With this candidate a confirm would take a target, as an earlier test shows. Holding nothing
    // afterwards means the key was not acted on.
    s.w.autoPick = a.actor.vm();
    s.w.gameOk = false;
    s.w.press(KEY_TARGETOK);
    s.frame();
    EXPECT_EQ(s.held(), nullptr);
    // The first condition is lifted before the event is set, so each of the two is shown to be
    // enough alone.
    s.w.gameOk = true;
    s.w.event = true;
    s.w.press(KEY_TARGETOK);
    s.frame();
    EXPECT_EQ(s.held(), nullptr);
    EXPECT_EQ(s.ctrl.SetTarget(a.actor.vm(), 0), 0) << "no target is set during an event";
  });
}

TEST(InputCtrl, InitEmptiesEverything) {
  inScene([](Scene& s) {
    s.target(s.pc(0x20));
    // The fields get values other than their initial ones, so that each check below can fail if
    // Init leaves one out.
    s.ctrl.m_DefaultMode = 2;
    s.ctrl.m_TargetLock = 3;
    s.ctrl.m_IsWalk = 1;
    s.ctrl.m_pActionCallBack = [](VmActor*, CHAR_ID*) {};
    s.ctrl.Init();
    EXPECT_EQ(s.ctrl.HaveTarget(), 0);
    // An empty target is marked by this unique number and not by 0, which a held model actor
    // reports.
    EXPECT_EQ(s.ctrl.m_MainTarget.m_chrId.UniqueNo, 0x04000000u);
    EXPECT_EQ(s.ctrl.m_DefaultMode, 0);
    EXPECT_EQ(s.ctrl.m_TargetLock, 0);
    EXPECT_EQ(s.ctrl.m_IsWalk, 0);
    EXPECT_EQ(s.ctrl.m_pActionCallBack, nullptr);
    EXPECT_EQ(s.ctrl.m_targetType, 0xFFFFFFFFu);
  });
}

}  // namespace input_ctrl_test

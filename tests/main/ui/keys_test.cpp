// The logical keys over the pad, the keyboard (its state record and caches) and the mouse
// object: classes and levels, consumption, text input, language, the keyboard assignments,
// the combined predicates, the analog rule and the pointer's visibility.
#include <gtest/gtest.h>

#include <functional>

#include "main/core/pad.h"
#include "main/text/config.h"
#include "main/text/text_input.h"
#include "main/ui/du_mouse.h"
#include "main/ui/key_emu.h"
#include "main/ui/keys.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/ui/kbd_state.h"
#include "tests/support/config_store.h"

namespace {

using kbdtest::hold;

// A frame of the first pad: held buttons, those that went down (also repeating) and went up.
void padFrame(u64 held, u64 down = 0, u64 up = 0) {
  // The three words are independent: a button listed only in `down` isn't held, and one listed
  // only in `held` has no trigger. A case that models a real press passes the button in both.
  QePad& p = pad.pad[0];
  p.key = held;
  // A press sets the repeat word along with the just word, so REPT and JUST queries both see it in
  // the same frame.
  p.just = p.rept = down;
  p.just_up = up;
  // 128 is a stick at rest. The analog cases below follow (value - 128) / 128: 0 gives -1.0, 64
  // gives -0.5 and 192 gives 0.5, so any other value here would leak movement into the analog
  // queries.
  p.lx = p.ly = p.rx = p.ry = 128;
}

// Guards the global key state for one test. The default initializer of `savedText` runs before the
// constructor body, so it captures the old pointer before `text` replaces it. The destructor body
// puts that pointer back before `text` is destroyed, so the global never points at a dead object.
struct KeyState {
  NuPs2TextInput text;
  NuPs2TextInput* savedText = g_nuTextInput;
  KeyState() {
    g_nuTextInput = &text;
    reset();
  }
  ~KeyState() {
    reset();
    g_nuTextInput = savedText;
  }
  // Runs on entry and exit, so a consumed frame, a narrowed level, disabled shortcuts or a hook
  // set by one test doesn't reach the next. Shortcut assignments and the mouse pointer aren't
  // covered; tests that change those restore them themselves.
  static void reset() {
    padFrame(0);
    ResetVirtualKey();
    // With all sixteen class bits set, the level filters out no key class used here, so a test
    // sees only the effect it sets up.
    SetKeyLevel(0xFFFF);
    SetEnableShortcut(1);
    DuKeySetHooks(DuKeyHooks{});
  }
};

// Runs the body on a kernel (the keyboard's state record lives in main memory) with the key
// state reset around it.
void onKernel(const std::function<void()>& body) {
  eetest::Scenario s;
  s.run([&] {
    // Constructed inside the scenario so that both resets, the one on entry and the one in the
    // destructor, happen while the kernel and its memory exist.
    KeyState k;
    body();
  });
}

// The language hook reads this global each time it is called, so a case changes the answer by
// assigning here.
int g_language = 0;

TEST(Keys, ClassZeroTheNullKeyAndValuesOutsideTheTableNeverAnswer) {
  KeyState k;
  // Every bit is set in the held, pressed and released words, so an answer of 0 below can't come
  // from a button that wasn't down.
  padFrame(~0ull, ~0ull, ~0ull);
  for (KEYTYPE key : {KEY_NULL, KEY_WINDOWUP, KEY_WINDOWDOWN, KEYTYPE(35), KEY_END, KEYTYPE(-7), KEYTYPE(100000)}) {
    for (TRGTYPE t : {REPT, JUST, KEY, JUSTUP}) EXPECT_EQ(GetKey(0x3F, key, t, -1), 0) << key << " " << t;
    EXPECT_EQ(GetAnalogKey(0x3F, key), 0.0f) << key;
  }
  // Value 29 has no name but the class of every key: it has no binding, so it answers 0 too.
  EXPECT_EQ(GetKey(0x3F, KEYTYPE(29), KEY, -1), 0);
  // An unknown trigger answers 0 for a key that is held.
  EXPECT_EQ(GetKey(0x3F, KEY_UP, TRGTYPE(6), -1), 0);
  EXPECT_EQ(GetKey(0x3F, KEY_UP, TRGTYPE(-1), -1), 0);
  // The counterpart of the zeros above: the same key in the same frame answers a known trigger, so
  // the two unknown triggers alone caused the refusals.
  EXPECT_EQ(GetKey(0x3F, KEY_UP, KEY, -1), 1);
}

TEST(Keys, AConsumedFrameHidesEveryTriggerButTheHeldState) {
  KeyState k;
  padFrame(kKeyOkButton, kKeyOkButton);
  EXPECT_EQ(GetKey(0x3F, KEY_OK, JUST, -1), 1);
  // This marks the whole frame as consumed and leaves the pad's words alone. That is why the JUST
  // query answers again after ResetVirtualKey without a new padFrame.
  KeyProcessed(KEY_OK);
  for (TRGTYPE t : {REPT, JUST, REPTOFF, JUSTOFF, JUSTUP}) EXPECT_EQ(GetKey(0x3F, KEY_OK, t, -1), 0) << t;
  EXPECT_EQ(GetKey(0x3F, KEY_OK, KEY, -1), 1);
  EXPECT_EQ(GetKey(0x3F, KEY_DO, JUST, -1), 0) << "every key, not only the one named";
  ResetVirtualKey();
  EXPECT_EQ(GetKey(0x3F, KEY_OK, JUST, -1), 1);
}

TEST(Keys, TheLevelDecidesWhichClassesAnswer) {
  KeyState k;
  // A key answers when its class and the level share a bit. At level 0x42, class 0x003E gives 0x02
  // and answers, while 0x0020 gives 0 and doesn't. Even class 0xFFFF is silent at level 0. The
  // first argument of GetKey, 0x3F, lacks bit 0x40, yet KEY_ARRANGE_OK answers at 0x42, so the
  // level decides here.
  struct Case {
    unsigned int level;
    KEYTYPE key;
    u64 button;
    char answer;
  } cases[] = {
      {0x3E, KEY_OK, kKeyOkButton, 1},            // class 0xFFFF
      {0x3E, KEY_TARGETOK, kKeyOkButton, 0},      // class 0x0001
      {0x3E, KEY_MENUOK, kKeyOkButton, 1},        // class 0x003E
      {0x3E, KEY_MAINMENU, kPadRLeft, 1},         // class 0x0004
      {0x3E, KEY_ARRANGE_OK, kKeyOkButton, 0},    // class 0x0040
      {0x42, KEY_CHAT, kPadL1, 1},                // class 0x0002
      {0x42, KEY_SHORTCUT1, kPadL2, 1},
      {0x42, KEY_ARRANGE_OK, kKeyOkButton, 1},
      {0x42, KEY_ARRANGE_SPINL, kPadRLeft, 1},
      {0x42, KEY_OK, kKeyOkButton, 1},
      {0x42, KEY_MAINMENU, kPadRLeft, 0},
      {0x42, KEY_AUTORUNLOCK, kPadL1, 0},          // movement
      {0x42, KEY_VIEWSELECT, kPadR3, 0},           // camera
      {0x42, KEY_TRANS, kPadRUp, 0},               // 0x0020
      {0x42, KEY_TARGETUP, kPadUp, 0},
      {0x42, KEY_MENUOK, kKeyOkButton, 1},         // 0x003E shares bit 0x0002 with the level
      {0x26, KEY_TRANS, kPadRUp, 1},
      {0x26, KEY_MENUHIGH, kPadUp, 1},
      {0x26, KEY_MOVEUP, 0, 0},
      {0x00, KEY_OK, kKeyOkButton, 0},
  };
  for (const Case& c : cases) {
    SetKeyLevel(c.level);
    padFrame(c.button, c.button);
    // KEY_MENUHIGH is checked through its analog value, where the pad's up direction reads as 1.0
    // and a class shut out by the level reads as 0.0.
    const bool analog = c.key == KEY_MENUHIGH;
    if (analog) {
      EXPECT_EQ(GetAnalogKey(0x3F, c.key), c.answer ? 1.0f : 0.0f) << c.level << " " << c.key;
    } else {
      EXPECT_EQ(GetKey(0x3F, c.key, JUST, -1), c.answer) << c.level << " " << c.key;
    }
  }
  SetKeyLevel(0x3E);
  // CanIGetKey compares a class with the current level without looking at any key, so it needs no
  // pad frame.
  EXPECT_EQ(CanIGetKey(kKeyClassMenu), 1);
  EXPECT_EQ(CanIGetKey(kKeyClassTarget), 0);
  EXPECT_EQ(GetKeyLevel(), 0x3Eu);
}

TEST(Keys, ConfirmAndCancelFollowTheLanguage) {
  KeyState k;
  struct Case {
    int language;
    u64 button;
    char ok, cancel;
  } cases[] = {
      {1, kPadRRight, 1, 0}, {1, kPadRDown, 0, 1},   // Japanese
      {2, kPadRRight, 0, 1}, {2, kPadRDown, 1, 0},   // English
      {0, kPadRDown, 1, 0},  {0, kPadRRight, 0, 1},  // any other language
  };
  for (const Case& c : cases) {
    g_language = c.language;
    DuKeyHooks h;
    h.language = [] { return g_language; };
    DuKeySetHooks(h);
    padFrame(c.button, c.button);
    for (KEYTYPE key : {KEY_OK, KEY_DO, KEY_MENUOK, KEY_TARGETOK, KEY_ARRANGE_OK})
      EXPECT_EQ(GetKey(0x3F, key, JUST, -1), c.ok) << c.language << " " << key;
    for (KEYTYPE key : {KEY_CANCEL, KEY_MENUCANCEL, KEY_MSGLINESUB, KEY_MOVESHIFT})
      EXPECT_EQ(GetKey(0x3F, key, JUST, -1), c.cancel) << c.language << " " << key;
    // A button read as an analog key gives exactly 1.0 or 0.0, and it goes through the same
    // language choice as the trigger query.
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_OK), c.ok ? 1.0f : 0.0f) << c.language;
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_CANCEL), c.cancel ? 1.0f : 0.0f) << c.language;
  }
}

TEST(Keys, ConsumingTriggersTakesThemFromTheFrameButNotTheHeldWord) {
  KeyState k;
  // REPTOFF twice: the repeat bit once, then 0; held stays.
  padFrame(kPadL1, kPadL1);
  // The first REPTOFF reports the press and takes the repeat and just bits out of the pad's words.
  // A second reader in the same frame therefore gets 0, whichever of the two triggers it asks for.
  EXPECT_EQ(GetKey(0x3F, KEY_AUTORUNLOCK, REPTOFF, -1), 1);
  EXPECT_EQ(GetKey(0x3F, KEY_AUTORUNLOCK, REPTOFF, -1), 0);
  EXPECT_EQ(GetKey(0x3F, KEY_AUTORUNLOCK, JUST, -1), 0) << "the just bit went with it";
  EXPECT_EQ(GetKey(0x3F, KEY_AUTORUNLOCK, KEY, -1), 1);
  // JUSTOFF takes the release bit too.
  padFrame(0, 0, kPadR3);
  // The answer is 0 because nothing was pressed, but the query still removes the release bit. The
  // next JUSTUP fails for that reason, and the frame is built again to show that it would
  // otherwise answer.
  EXPECT_EQ(GetKey(0x3F, KEY_VIEWSELECT, JUSTOFF, -1), 0);
  EXPECT_EQ(GetKey(0x3F, KEY_VIEWSELECT, JUSTUP, -1), 0);
  padFrame(0, 0, kPadR3);
  EXPECT_EQ(GetKey(0x3F, KEY_VIEWSELECT, JUSTUP, -1), 1);
  // L1+L3 with JUSTOFF consumes L1 even when L3 is not pressed.
  padFrame(kPadL1, kPadL1);
  // The parts of a combination are consumed even if the whole answers 0. Asking for a combination
  // with JUSTOFF before asking for its single button therefore takes the press away from the
  // single button.
  EXPECT_EQ(GetKey(0x3F, KEY_USERFILE_B, JUSTOFF, -1), 0);
  EXPECT_EQ(GetKey(0x3F, KEY_AUTORUNLOCK, JUST, -1), 0);
  // KeyClear: triggers, repeat and sticks go; held buttons stay.
  padFrame(kPadL1, kPadL1, kPadR1);
  // The stick and repeat counter are moved off their rest values first, so the checks after
  // KeyClear show that it wrote 128 and 0 itself.
  pad.pad[0].lx = 0;
  pad.pad[0].repeat_cnt = 9;
  KeyClear();
  EXPECT_EQ(pad.pad[0].key, kPadL1);
  EXPECT_EQ(pad.pad[0].just | pad.pad[0].rept | pad.pad[0].just_up, 0u);
  EXPECT_EQ(pad.pad[0].lx, 128);
  EXPECT_EQ(pad.pad[0].repeat_cnt, 0.0f);
}

TEST(Keys, CombinedPredicates) {
  KeyState k;
  // `held` feeds the KEY trigger, and `down` feeds JUST and REPT. Rows that ask for KEY leave
  // `down` at 0, and rows that ask for JUST pass the same buttons in both.
  struct Case {
    const char* what;
    KEYTYPE key;
    TRGTYPE trg;
    u64 held, down;
    char answer;
  } cases[] = {
      {"move high on the stick's vertical travel", KEY_MOVEHIGH, KEY, QE_PAD_LSTICK_DOWN, 0, 1},
      {"move high not on its horizontal", KEY_MOVEHIGH, KEY, QE_PAD_LSTICK_LEFT, 0, 0},
      {"move vertical on horizontal travel", KEY_MOVEVERTICAL, KEY, QE_PAD_LSTICK_RIGHT, 0, 1},
      {"R1+R3", KEY_USERFILE_A, KEY, kPadR1 | kPadR3, 0, 1},
      {"R1 alone", KEY_USERFILE_A, KEY, kPadR1, 0, 0},
      {"L2 L3 R2 R3", KEY_USERFILE_D, KEY, kPadL2 | kPadL3 | kPadR2 | kPadR3, 0, 1},
      {"three of the four", KEY_USERFILE_D, KEY, kPadL2 | kPadL3 | kPadR2, 0, 0},
      {"window up needs R-up held", KEY_SHORTCUT1, JUST, kPadL2, kPadL2, 1},
      {"any: a face button", KEY_ANYKEY, JUST, kPadRUp, kPadRUp, 1},
      {"any: Start", KEY_ANYKEY, JUST, kPadStart, kPadStart, 1},
      {"any: not the directions", KEY_ANYKEY, JUST, kPadUp | kPadLeft, kPadUp | kPadLeft, 0},
      {"any: not the sticks", KEY_ANYKEY, JUST, QE_PAD_LSTICK_UP, QE_PAD_LSTICK_UP, 0},
      {"any: never with REPT", KEY_ANYKEY, REPT, 0xFFF, 0xFFF, 0},
      {"any: never held", KEY_ANYKEY, KEY, 0xFFF, 0xFFF, 0},
      {"walk bit", KEY_WALK, JUST, kPadWalkBit, kPadWalkBit, 1},
      {"zoom bit", KEY_ZOOMIN, KEY, kPadZoomBit, 0, 1},
      {"zoom is not R1", KEY_ZOOMIN, KEY, kPadR1, 0, 0},
      {"fade bit", KEY_MAPZOOMOUT, KEY, kPadFadeBit, 0, 1},
      {"shot bit", KEY_SCREENSHOT, JUST, kPadShotBit, kPadShotBit, 1},
  };
  for (const Case& c : cases) {
    padFrame(c.held, c.down);
    EXPECT_EQ(GetKey(0x3F, c.key, c.trg, -1), c.answer) << c.what;
  }
  padFrame(kPadL2, kPadL2);
  EXPECT_EQ(isWindowUp(JUST), 0);
  // Only L2 is newly pressed; R-up is merely held. The trigger applies to L2 while R-up is read
  // from the held word, so the player can keep R-up down and tap L2.
  padFrame(kPadL2 | kPadRUp, kPadL2);
  EXPECT_EQ(isWindowUp(JUST), 1);
  EXPECT_EQ(isWindowDown(JUST), 0);
}

TEST(Keys, AnalogSourcesAndTheLargerMagnitude) {
  onKernel([] {
    kbdtest::Keyboard kb;
    // The movement-down key from the shortcut assignment: Ctrl + S gives the keyboard +1.0.
    SetShortcutVkcode(KEY_MOVEDOWN, 'S');
    // The stick byte and the keyboard compete by magnitude. With `ly` at 64 the stick gives -0.5
    // and loses to the keyboard's 1.0. At 0 it gives -1.0, equal in size, and the keyboard still
    // wins, so the result is positive.
    struct Case {
      const char* what;
      u16 ly;
      bool keyboardDown;
      float answer;
    } cases[] = {
        {"stick alone", 64, false, -0.5f},
        {"keyboard alone", 128, true, 1.0f},
        {"keyboard larger", 64, true, 1.0f},
        {"a tie goes to the keyboard", 0, true, 1.0f},
        {"stick strictly larger", 0, false, -1.0f},
    };
    for (const Case& c : cases) {
      padFrame(0);
      pad.pad[0].ly = c.ly;
      // Ctrl is held along with S because the shortcut assignment answers only in that
      // combination; the other rows release both.
      hold(c.keyboardDown ? std::initializer_list<u8>{'S'} : std::initializer_list<u8>{}, c.keyboardDown ? kbdtest::kCtrl : 0);
      EXPECT_EQ(GetAnalogKey(0x3F, KEY_MOVEVERTICAL), c.answer) << c.what;
    }
    // The assignment is global and KeyState::reset doesn't clear it, so it is removed here before
    // the remaining checks and later tests.
    SetShortcutVkcode(KEY_MOVEDOWN, 0);
    // Sticks, the direction pad and buttons.
    padFrame(kPadUp | kPadLeft | kPadR3);
    pad.pad[0].rx = 192;
    pad.pad[0].lx = 0;
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_CAMERAHIGH), 0.5f);
    // As an analog key this reads the stick's horizontal byte, `lx` = 0 giving -1.0, although its
    // digital form in CombinedPredicates answers to vertical travel. The held D-pad directions
    // don't affect it.
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_MOVEHIGH), -1.0f);
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_MENUHIGH), 1.0f);      // D-pad Y: up
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_MENUVERTICAL), -1.0f); // D-pad X: left
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_VIEWSELECT), 1.0f);
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_TARGET), 0.0f) << "no source";
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_MOUSEOK), 0.0f);
    // A keyboard-only source: Page Up holds the map zoom-in key.
    hold({0x21});
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_ZOOMIN), 1.0f);
    // The map scale takes the zoom-in value with its sign turned: Page Up gives 1.0 for KEY_ZOOMIN
    // and -1.0 here.
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_MAPSCALEVERTICAL), -1.0f) << "zoom inverted (right stick at rest)";
    hold({0x22});
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_ZOOMOUT), -1.0f);
    // The level applies to analog queries too.
    SetKeyLevel(0x04);
    // `rx` is still 192, which gave 0.5 above; level 0x04 alone turns the answer into 0.
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_CAMERAHIGH), 0.0f);
  });
}

bool g_unreachable = false;

TEST(Keys, AnUnreachableZoneStopsMovementButNotTheCamera) {
  KeyState k;
  DuKeyHooks h;
  h.network_unreachable = [] { return g_unreachable; };
  DuKeySetHooks(h);
  // The reachable pass comes first and proves that these stick values do move the character, so
  // the zeros of the second pass come from the hook.
  for (bool unreachable : {false, true}) {
    g_unreachable = unreachable;
    padFrame(0);
    pad.pad[0].lx = pad.pad[0].ly = pad.pad[0].rx = 0;
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_MOVEHIGH), unreachable ? 0.0f : -1.0f);
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_MOVEVERTICAL), unreachable ? 0.0f : -1.0f);
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_CAMERAHIGH), -1.0f);
    EXPECT_EQ(GetAnalogKey(0x3F, KEY_MAPHIGH), -1.0f);
  }
}

TEST(Keys, KeyboardAssignmentsAndTheirConditions) {
  onKernel([] {
    kbdtest::Keyboard kb;
    // A row with `vk` 0 presses no key and only holds its modifiers, which is how keys bound to
    // Shift, Ctrl or Alt themselves are tested.
    struct Case {
      const char* what;
      KEYTYPE key;
      TRGTYPE trg;
      u8 vk;
      u16 modifiers;
      bool shortcuts;
      char answer;
    } cases[] = {
        {"Enter alone is OK", KEY_OK, JUST, 0x0D, 0, true, 1},
        {"Enter held", KEY_OK, KEY, 0x0D, 0, true, 1},
        {"Y alone is not", KEY_OK, JUST, 'Y', 0, true, 0},
        {"Ctrl+Y is", KEY_OK, JUST, 'Y', kbdtest::kCtrl, true, 1},
        {"Alt+Y is", KEY_OK, JUST, 'Y', kbdtest::kLeftAlt, true, 1},
        {"Ctrl+Y with shortcuts off", KEY_OK, JUST, 'Y', kbdtest::kCtrl, false, 0},
        {"Esc cancels without Ctrl", KEY_CANCEL, JUST, 0x1B, 0, true, 1},
        {"not with Ctrl", KEY_CANCEL, JUST, 0x1B, kbdtest::kCtrl, true, 0},
        {"menu up: the arrow without Shift", KEY_MENUUP, REPT, 0x26, 0, true, 1},
        {"menu up: not with Shift", KEY_MENUUP, REPT, 0x26, kbdtest::kShift, true, 0},
        {"keypad minus opens the main menu", KEY_MAINMENU, JUST, 0x6D, 0, true, 1},
        {"minus needs Ctrl or Alt", KEY_MAINMENU, JUST, 0xBD, 0, true, 0},
        {"Ctrl+minus", KEY_MAINMENU, JUST, 0xBD, kbdtest::kCtrl, true, 1},
        {"Shift+Ctrl+1: shortcut 1", KEY_SHORTCUT_1, JUST, '1', kbdtest::kShift | kbdtest::kCtrl, true, 1},
        {"Ctrl+1 without Shift", KEY_SHORTCUT_1, JUST, '1', kbdtest::kCtrl, true, 0},
        {"Alt+1", KEY_SHORTCUT_A_1, JUST, '1', kbdtest::kLeftAlt, true, 1},
        {"Ctrl+1", KEY_SHORTCUT_C_1, JUST, '1', kbdtest::kCtrl, true, 1},
        {"Shift+Tab: previous target", KEY_PREVTARGET, JUST, 0x09, kbdtest::kShift, true, 1},
        {"Tab: next target", KEY_NEXTTARGET, JUST, 0x09, 0, true, 1},
        {"Tab with Shift is not next", KEY_NEXTTARGET, JUST, 0x09, kbdtest::kShift, true, 0},
        {"Home centres the camera", KEY_CAMCENTER, KEY, 0x24, 0, true, 1},
        {"a keyboard key never answers JUSTUP", KEY_OK, JUSTUP, 0x0D, 0, true, 0},
        {"Shift itself, held", KEY_SHIFTLR, KEY, 0, kbdtest::kShift, true, 1},
        {"Shift itself answers only KEY", KEY_SHIFTLR, JUST, 0, kbdtest::kShift, true, 0},
        {"macro one: Ctrl held", KEY_MACRO_ONE, KEY, 0, kbdtest::kCtrl, true, 1},
        {"macro one: never JUST", KEY_MACRO_ONE, JUST, 0x11, kbdtest::kCtrl, true, 0},
        {"macro two: Alt held", KEY_MACRO_TWO, KEY, 0, kbdtest::kLeftAlt, true, 1},
        {"move shift: Shift held", KEY_MOVESHIFT, KEY, 0, kbdtest::kShift, true, 1},
    };
    for (const Case& c : cases) {
      padFrame(0);
      kb.kb.keyboardTrgClear();
      // The pending triggers and the key cache are emptied before each row. Neighbouring rows
      // often use the same key, such as Enter in the first two, and leftovers from one could
      // otherwise decide the next.
      std::fill(std::begin(kb.kb.m_keyCache), std::end(kb.kb.m_keyCache), 0);
      if (c.vk) kb.press(c.vk, c.modifiers);
      else hold({}, c.modifiers);
      SetEnableShortcut(c.shortcuts ? 1 : 0);
      EXPECT_EQ(GetKey(0x3F, c.key, c.trg, -1), c.answer) << c.what;
    }
    SetEnableShortcut(1);
    // A keyboard trigger consumed by REPTOFF is gone for the next reader.
    kb.press(0x26);
    // Consuming works for the keyboard as for the pad: the trigger is gone for later readers,
    // while the key still counts as held.
    EXPECT_EQ(GetKey(0x3F, KEY_MENUUP, REPTOFF, -1), 1);
    EXPECT_EQ(GetKey(0x3F, KEY_MENUUP, REPT, -1), 0);
    EXPECT_EQ(GetKey(0x3F, KEY_MENUUP, KEY, -1), 1);
    // Without the keyboard object no assignment answers.
    NuKeyboard* saved = g_nuKeyboard;
    // The arrow is still held, as the KEY query just above shows, so the zeros come from the null
    // pointer. The pointer is put back before `kb` goes out of scope.
    g_nuKeyboard = nullptr;
    EXPECT_EQ(GetKey(0x3F, KEY_MENUUP, KEY, -1), 0);
    EXPECT_EQ(isKeyboard(0x26, KEY), 0);
    g_nuKeyboard = saved;
  });
}

TEST(Keys, OpenTextInputHidesTheFieldKeysButNotTheWindowKeys) {
  onKernel([] {
    kbdtest::Keyboard kb;
    g_nuTextInput->m_inputMode = NU_INPUTMODE_INLINE;
    kb.press(0x0D);
    // Enter and the pad's confirm button are both pressed, so each 0 below means that both sources
    // are hidden, not just the keyboard.
    padFrame(kKeyOkButton, kKeyOkButton);
    EXPECT_EQ(GetKey(0x3F, KEY_OK, JUST, -1), 0);
    EXPECT_EQ(GetKey(0x3F, KEY_TARGETOK, JUST, -1), 0);
    EXPECT_EQ(GetKey(0x3F, KEY_ARRANGE_OK, JUST, -1), 0);
    EXPECT_EQ(GetKey(0x3F, KEY_MENUOK, JUST, -1), 1) << "Enter and the pad still answer the window keys";
    padFrame(0);
    EXPECT_EQ(GetKey(0x3F, KEY_MENUOK, JUST, -1), 1) << "Enter alone";
    // Keypad * camps only while no text is typed (its own condition; the class is movement).
    kb.press(0x6A);
    EXPECT_EQ(GetKey(0x3F, KEY_CAMP, JUST, -1), 0);
    g_nuTextInput->m_inputMode = NU_INPUTMODE_OFF;
    // The same key press answers once the input mode is off: the refused JUST query didn't consume
    // it.
    EXPECT_EQ(GetKey(0x3F, KEY_CAMP, JUST, -1), 1);
  });
}

TEST(Keys, TheAnsweringKeyShowsOrHidesThePointer) {
  KeyState k;
  CDuMouse mouse;
  QeMouseListener* saved = g_pDuMouse;
  g_pDuMouse = &mouse;
  // The steps depend on their order, because `shown` carries over. The macro key and the
  // unanswered key expect 1 only because the extra button before them showed the pointer; moved
  // after the hiding step, they would expect 0.
  struct Step {
    const char* what;
    KEYTYPE key;
    u64 pad;
    int mouseJust;
    char answer;
    char shown;
  } steps[] = {
      {"a mouse key shows it", KEY_MOUSEOK, 0, 1, 1, 1},
      {"another key hides it", KEY_OK, kKeyOkButton, 0, 1, 0},
      {"the extra button shows it", KEY_MOUSEEXTRA, 0, 4, 1, 1},
      {"a macro key leaves it", KEY_MACRO_PAD_ONE, kPadL2, 0, 1, 1},
      {"a key that does not answer leaves it", KEY_CANCEL, 0, 0, 0, 1},
      {"the right button", KEY_MOUSECANCEL, 0, 2, 1, 1},
  };
  for (const Step& s : steps) {
    padFrame(s.pad, s.pad);
    // The button bits go into all three words, as a fresh press would. In these steps 1 answers
    // KEY_MOUSEOK, 2 KEY_MOUSECANCEL and 4 KEY_MOUSEEXTRA.
    mouse.m_key = mouse.m_just = mouse.m_rept = s.mouseJust;
    EXPECT_EQ(GetKey(0x3F, s.key, JUST, -1), s.answer) << s.what;
    EXPECT_EQ(mouse.m_enableDraw, s.shown) << s.what;
  }
  // The mouse words are consumed as the pad's are.
  mouse.m_key = mouse.m_just = mouse.m_rept = mouse.m_just_up = 1;
  // One JUSTOFF query clears the just, repeat and release words together, and `m_key` stays, so
  // the KEY query after it still answers.
  EXPECT_EQ(GetKey(0x3F, KEY_MOUSEOK, JUSTOFF, -1), 1);
  EXPECT_EQ(mouse.m_just | mouse.m_rept | mouse.m_just_up, 0);
  EXPECT_EQ(GetKey(0x3F, KEY_MOUSEOK, KEY, -1), 1);
  g_pDuMouse = nullptr;
  EXPECT_EQ(isMouseLButton(KEY), 0);
  // `mouse` is a local object, so the global pointer must leave it before the test returns.
  g_pDuMouse = saved;
}

TEST(Keys, TheEventLockIsKept) {
  // EventLock returns the state it has just set, not the previous one. The test ends with the lock
  // at 0, so later tests start unlocked.
  EXPECT_EQ(EventLock(1), 1);
  EXPECT_EQ(EventLocked(), 1);
  EXPECT_EQ(EventLock(0), 0);
  EXPECT_EQ(EventLocked(), 0);
}

TEST(Config, DefaultsRangesAndUnknownIds) {
  tzvmtest::ConfigStore config;
  EXPECT_EQ(GetConfig(NU_CONFIG_CAMERAFOVY), 350);
  EXPECT_EQ(GetConfig(NU_CONFIG_CAMERA_H), 0);
  EXPECT_EQ(GetConfig(NU_CONFIG_CAMERA_V), 0);
  EXPECT_EQ(GetConfig(NU_CONFIG_TVMODE), 0);
  EXPECT_EQ(SetConfig(NU_CONFIG_CAMERAFOVY, 500), 1);
  EXPECT_EQ(GetConfig(NU_CONFIG_CAMERAFOVY), 500);
  // Out of range: the default is stored.
  EXPECT_EQ(SetConfig(NU_CONFIG_CAMERAFOVY, 1000), 1);
  EXPECT_EQ(GetConfig(NU_CONFIG_CAMERAFOVY), 350);
  EXPECT_EQ(SetConfig(NU_CONFIG_CAMERAFOVY, 10), 1);
  EXPECT_EQ(GetConfig(NU_CONFIG_CAMERAFOVY), 350);
  EXPECT_EQ(SetConfig(NU_CONFIG_CAMERA_H, 5), 1);
  EXPECT_EQ(GetConfig(NU_CONFIG_CAMERA_H), 0);
  // Only an unknown id yields -1, and it does so from both functions. The ids 131 and -1 check the
  // lookup beyond both ends.
  EXPECT_EQ(SetConfig(NU_CONFIG(200), 1), -1);
  EXPECT_EQ(GetConfig(NU_CONFIG(-1)), -1);
  EXPECT_EQ(GetConfig(NU_CONFIG(131)), -1);
  config.defaults();
  EXPECT_EQ(GetConfig(NU_CONFIG_CAMERAFOVY), 350);
}

}  // namespace

// The keyboard's pad emulation (rows, modifiers, windows, language, the forced sticks), the
// assignment setters and the keyboard's analog readers.
#include <gtest/gtest.h>

#include "main/text/text_input.h"

#include <string>

#include "main/core/pad.h"
#include "main/text/text_input.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_primitive.h"
#include "main/ui/key_emu.h"
#include "main/ui/keys.h"
#include "main/windows/settings/settings_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/kbd_state.h"
#include "tests/main/ui/menu_fixture.h"

namespace {

using kbdtest::hold;

// Adds nothing to the base window. The tests need only an object whose address can stand in a menu
// row or in one of the assignment window slots.
struct EmuWindow : CDuMenuPrimitive {};
// The menu row is given the address of this pointer, not the window itself, so withEmu sets it
// before the MenuFixture is built and clears it again after the menus are deleted.
CDuMenuPrimitive* g_emuWindow = nullptr;

// Installs its hooks for as long as it lives. The fields are read when a hook is called, so a test
// can change h.language or h.compact between two readings without installing anything again. One
// object at a time: a second would take over current().
struct EmuHooks {
  bool compact = true;
  bool shortcutKey = false;  // every key code counts as a shortcut's
  int language = 1;
  bool map = false, mapList = false;
  // The hooks are lambdas without captures and can't carry the object, so they find it here. The
  // reference returned lets the constructor and destructor assign the pointer.
  static EmuHooks*& current() {
    static EmuHooks* h = nullptr;
    return h;
  }
  EmuHooks() {
    current() = this;
    // The compact keyboard's choice comes through text entry's IsCompactKeyboard.
    savedText_ = NuTextInputGetHooks();
    // Starts from the saved set, so that only the compact keyboard answer changes and every other
    // text entry hook keeps working.
    NuTextInputHooks t = savedText_;
    t.compact_keyboard = [] { return current()->compact; };
    NuTextInputSetHooks(t);
    DuKeyHooks h;
    h.shortcut_assigned = [](u8) { return current()->shortcutKey; };
    h.language = [] { return current()->language; };
    h.map_window_open = [] { return current()->map; };
    h.map_list_window_open = [] { return current()->mapList; };
    h.keyboard_settings_open = NuKeyboardSettingsOpen;
    DuKeySetHooks(h);
  }
  ~EmuHooks() {
    // The key hooks go back to their defaults and the text hooks to the saved set. Both happen
    // before current() becomes null, since an installed hook would dereference it.
    DuKeySetHooks(DuKeyHooks{});
    NuTextInputSetHooks(savedText_);
    current() = nullptr;
  }
  NuTextInputHooks savedText_;
};

// The body runs on the heaps with a keyboard object, a window manager with one window row
// ("menu    emuwind ") and the test's hooks.
void withEmu(const std::function<void(EmuHooks&, uitest::MenuFixture&)>& body) {
  uitest::onElementHeap([&] {
    // Declaration order matters: locals are destroyed in reverse, so the menu fixture goes first,
    // then the hooks, the keyboard and last the window that the menu row refers to.
    EmuWindow w;
    g_emuWindow = &w;
    kbdtest::Keyboard kb;
    EmuHooks hooks;
    uitest::MenuFixture f({{"menu    emuwind ", DuPrimitiveOf(&g_emuWindow), 0, 0x01, 1, 0, 2, {}, true}});
    QePad& p = pad.pad[0];
    // 128 is the centre of a stick. Emulation writes 0 or 0xFF into these bytes, so a test can
    // tell a forced axis from an untouched one.
    p.lx = p.ly = p.rx = p.ry = 128;
    ResetVirtualKey();
    body(hooks, f);
    g_DuMenuMng.DeleteMenuAll();
    g_emuWindow = nullptr;
  });
}

// Opens the test's window (once) and makes it current, or leaves no current window.
bool activeWindow(bool on) {
  if (!on) {
    // Only the current window is cleared. The window itself stays with the manager until withEmu
    // deletes all menus.
    g_DuMenuMng.m_pCurMCD = nullptr;
    return true;
  }
  CDuMenuCtrlData* m = g_DuMenuMng.CreateDrawMenu("menu    emuwind ", 1, 0);
  if (!m) return false;
  g_DuMenuMng.m_pCurMCD = m;
  // The answer comes from the manager, so an ASSERT_TRUE on this function also proves that the
  // window counts as active.
  return g_DuMenuMng.HaveActiveWindow() != 0;
}

TEST(KeyEmu, RowsByKeyModifierAndWindow) {
  withEmu([](EmuHooks& h, uitest::MenuFixture&) {
    struct Case {
      const char* what;
      u8 vk;
      u16 modifiers;
      bool window;
      u64 bits;
    } cases[] = {
        {"W walks forward", 'W', 0, false, QE_PAD_LSTICK_UP},
        {"V: first person", 'V', 0, false, kPadR3},
        {"Z: walk", 'Z', 0, false, kPadWalkBit},
        {"I without a window: camera up", 'I', 0, false, QE_PAD_RSTICK_UP},
        {"Shift+I without a window", 'I', kbdtest::kShift, false, QE_PAD_RSTICK_UP},
        {"I with a window: cursor up", 'I', 0, true, kPadUp},
        {"Shift+I with a window: camera up", 'I', kbdtest::kShift, true, QE_PAD_RSTICK_UP},
        {"L with a window: cursor right", 'L', 0, true, kPadRight},
        {"Ctrl+I: no row", 'I', kbdtest::kCtrl, false, 0},
        {"minus with every modifier", 0xBD, kbdtest::kCtrl | kbdtest::kLeftAlt | kbdtest::kShift, false, kPadRLeft},
        {"comma with Ctrl", 0xBC, kbdtest::kCtrl, true, kPadFadeBit},
        {"full stop with Alt", 0xBE, kbdtest::kLeftAlt, false, kPadZoomBit},
        {"left bracket", 0xDB, kbdtest::kShift, false, kPadShotBit},
        {"right bracket", 0xDD, 0, true, kPadSelect},
        {"a key of no row", 'Q', 0, false, 0},
    };
    for (const Case& c : cases) {
      // The current window carries over from the case before, so each case sets its own state
      // before reading.
      ASSERT_TRUE(activeWindow(c.window)) << c.what;
      hold({c.vk}, c.modifiers);
      EXPECT_EQ(GetEmuKeydata(), c.bits) << c.what;
    }
    // Without the compact keyboard nothing is emulated.
    activeWindow(false);
    // W gave the left stick in the first case, so the 0 here comes from the keyboard choice alone.
    h.compact = false;
    hold({'W'});
    EXPECT_EQ(GetEmuKeydata(), 0u);
  });
}

TEST(KeyEmu, SticksAreForcedInRowOrder) {
  withEmu([](EmuHooks&, uitest::MenuFixture&) {
    // GetEmuKeydata does more than return bits: it also writes the pad's stick bytes, which are
    // checked here.
    QePad& p = pad.pad[0];
    hold({'W'});
    EXPECT_EQ(GetEmuKeydata(), QE_PAD_LSTICK_UP);
    EXPECT_EQ(p.ly, 0);
    // Back to the centre, so the next value can't be left over from W. With W and S held, row 0
    // writes 0 and row 1 then writes 0xFF, while the returned bits keep both directions.
    p.ly = 128;
    hold({'W', 'S'});
    EXPECT_EQ(GetEmuKeydata(), QE_PAD_LSTICK_UP | QE_PAD_LSTICK_DOWN);
    EXPECT_EQ(p.ly, 0xFF) << "row 1 (S) after row 0 (W)";
    hold({'A', 'D'});
    EXPECT_EQ(GetEmuKeydata(), QE_PAD_LSTICK_LEFT | QE_PAD_LSTICK_RIGHT);
    EXPECT_EQ(p.lx, 0xFF);
    hold({'J'});
    GetEmuKeydata();
    EXPECT_EQ(p.rx, 0);
    hold({'K'});
    GetEmuKeydata();
    EXPECT_EQ(p.ry, 0xFF);
  });
}

TEST(KeyEmu, CtrlMovesOnlyWhenTheKeyIsNoShortcuts) {
  withEmu([](EmuHooks& h, uitest::MenuFixture&) {
    // Plain W and Ctrl+W give the same bits. The shortcut hook is what separates them, and it
    // matters only with the modifier held.
    hold({'W'}, kbdtest::kCtrl);
    h.shortcutKey = false;
    EXPECT_EQ(GetEmuKeydata(), QE_PAD_LSTICK_UP);
    h.shortcutKey = true;
    EXPECT_EQ(GetEmuKeydata(), 0u);
    hold({'W'});
    EXPECT_EQ(GetEmuKeydata(), QE_PAD_LSTICK_UP) << "no modifier: a shortcut's key still moves";
  });
}

TEST(KeyEmu, YAndNStayConfirmAndCancelInEitherLanguage) {
  withEmu([](EmuHooks& h, uitest::MenuFixture&) {
    struct Case {
      int language;
      u8 vk;
      u64 bits;
    } cases[] = {{1, 'Y', kPadRRight}, {1, 'N', kPadRDown}, {2, 'Y', kPadRDown}, {2, 'N', kPadRRight}};
    for (const Case& c : cases) {
      h.language = c.language;
      hold({c.vk});
      const u64 bits = GetEmuKeydata();
      EXPECT_EQ(bits, c.bits) << c.language << " " << c.vk;
      // Through the pad it reads as that language's confirm or cancel.
      QePad& p = pad.pad[0];
      // Copies the emulated bits into the pad words that GetKey reads. In language 2, for example,
      // Y gives kPadRDown, and GetKey must take that same button as KEY_OK.
      p.key = p.just = p.rept = bits;
      p.just_up = 0;
      EXPECT_EQ(GetKey(0x3F, c.vk == 'Y' ? KEY_OK : KEY_CANCEL, JUST, -1), 1) << c.language << " " << c.vk;
      // Cleared so that the next case doesn't start with this one's button held.
      p.key = p.just = p.rept = 0;
    }
  });
}

TEST(KeyEmu, NothingInTheLobbyWhileTypingOrWhileAKeyAssignmentWindowIsOpen) {
  withEmu([](EmuHooks&, uitest::MenuFixture& f) {
    hold({'W'});
    ASSERT_EQ(GetEmuKeydata(), QE_PAD_LSTICK_UP);
    f.phase = uitest::kPhaseLobby;
    EXPECT_EQ(GetEmuKeydata(), 0u);
    f.phase = uitest::kPhaseZoneIn;
    NuPs2TextInput text;
    NuPs2TextInput* saved = g_nuTextInput;
    g_nuTextInput = &text;
    text.m_inputMode = NU_INPUTMODE_INLINE;
    EXPECT_EQ(GetEmuKeydata(), 0u);
    // The text object is still installed, so it is the input mode, not the object's presence, that
    // stops emulation.
    text.m_inputMode = NU_INPUTMODE_OFF;
    EXPECT_EQ(GetEmuKeydata(), QE_PAD_LSTICK_UP);
    g_nuTextInput = saved;
    // The keyboard and shortcut assignment windows.
    for (CDuMenuPrimitive** slot : {&g_pNuKeyboardConfigMenu, &g_pNuShortcutConfigMenu}) {
      // The slot is lent the test's window and then given back. The window stays current for both
      // readings, so only the slot's pointer can explain the change from 0 to movement.
      CDuMenuPrimitive* kept = *slot;
      *slot = g_emuWindow;
      ASSERT_TRUE(activeWindow(true));
      EXPECT_EQ(GetEmuKeydata(), 0u);
      *slot = kept;
      EXPECT_EQ(GetEmuKeydata(), QE_PAD_LSTICK_UP) << "the same window under another name";
    }
    // Without the keyboard object.
    NuKeyboard* kb = g_nuKeyboard;
    g_nuKeyboard = nullptr;
    EXPECT_EQ(GetEmuKeydata(), 0u);
    g_nuKeyboard = kb;
  });
}

TEST(KeyEmu, AssignmentSettersAndTheirRanges) {
  withEmu([](EmuHooks&, uitest::MenuFixture&) {
    // Emulation rows: the user's key for the unassigned cursor row 27.
    EXPECT_EQ(GetVkcode(0), 'W');
    EXPECT_EQ(GetVkcode(27), 0);
    SetVkcode(27, 'T');
    hold({'T'});
    EXPECT_EQ(GetEmuKeydata(), kPadUp);
    SetVkcode(27, 0);
    EXPECT_EQ(GetEmuKeydata(), 0u);
    SetVkcode(0, 0);
    hold({'W'});
    EXPECT_EQ(GetEmuKeydata(), 0u) << "row 0 unassigned";
    SetVkcode(0, 'W');
    // Rows outside 0-39 are ignored: the table's end stays.
    for (int row : {40, 41, -1, 127, -128}) {
      SetVkcode(static_cast<char>(row), 'W');
      EXPECT_EQ(GetVkcode(static_cast<char>(row)), 0) << row;
    }
    // Row 0 still works after the writes outside the table.
    hold({'W'});
    EXPECT_EQ(GetEmuKeydata(), QE_PAD_LSTICK_UP);

    // Shortcut codes: the first assignment word.
    EXPECT_EQ(GetShortcutVkcode(KEY_SHORTCUT_E), 'E');
    // The low byte is the key code: 'E' is 0x45 and 'Q' is 0x51, giving 0x1045 and 0x1051. Code 0
    // clears the whole word, and the next assignment brings the upper part back.
    EXPECT_EQ(GetKeyAssign(KEY_SHORTCUT_E, 0), 0x1045);
    SetShortcutVkcode(KEY_SHORTCUT_E, 0);
    EXPECT_EQ(GetShortcutVkcode(KEY_SHORTCUT_E), 0);
    EXPECT_EQ(GetKeyAssign(KEY_SHORTCUT_E, 0), 0);
    SetShortcutVkcode(KEY_SHORTCUT_E, 'Q');
    EXPECT_EQ(GetKeyAssign(KEY_SHORTCUT_E, 0), 0x1051);
    ResetVirtualKey();
    // hold() writes only the keyboard record, so the "just pressed" cache that JUST needs is set
    // by hand.
    g_nuKeyboard->m_justCache['Q'] = 1;
    hold({'Q'}, kbdtest::kCtrl);
    EXPECT_EQ(GetKey(0x3F, KEY_SHORTCUT_E, JUST, -1), 1);
    SetEnableShortcut(0);
    EXPECT_EQ(GetKey(0x3F, KEY_SHORTCUT_E, JUST, -1), 0);
    EXPECT_EQ(IsEnableShortcut(), 0);
    SetEnableShortcut(1);
    g_nuKeyboard->m_justCache['Q'] = 0;
    // Put back by hand: the assignment outlives ResetVirtualKey, as the Q above shows.
    SetShortcutVkcode(KEY_SHORTCUT_E, 'E');
    // Keys outside the table are ignored and read 0.
    for (int key : {166, 200, -1, -32768}) {
      SetShortcutVkcode(static_cast<short>(key), 'E');
      EXPECT_EQ(GetShortcutVkcode(static_cast<short>(key)), 0) << key;
    }
  });
}

TEST(KeyEmu, TheKeyboardsAnalogReaders) {
  withEmu([](EmuHooks& h, uitest::MenuFixture&) {
    // Map zoom by Page Up / Page Down (no modifier) and its inversion.
    hold({0x21});
    EXPECT_EQ(getKeyboardZoom(), 1.0f);
    EXPECT_EQ(getKeyboardZoomInverted(), -1.0f);
    hold({0x22});
    EXPECT_EQ(getKeyboardZoom(), -1.0f);
    hold({});
    EXPECT_EQ(getKeyboardZoom(), 0.0f);
    // The movement keys from shortcut assignments, when the keypad gives nothing.
    SetShortcutVkcode(KEY_MOVEUP, 'U');
    SetShortcutVkcode(KEY_MOVELEFT, 'O');
    // Both keys are held at once, and each axis must pick out its own: up and left both read as
    // -1.
    hold({'U', 'O'}, kbdtest::kCtrl);
    EXPECT_EQ(getKeyboardNumV(), -1.0f);
    EXPECT_EQ(getKeyboardNumV_NOMOUSE(), -1.0f);
    EXPECT_EQ(getKeyboardNumH(), -1.0f);
    EXPECT_EQ(getKeyboardShiftH(), 0.0f);
    // Code 0 removes the assignments, so U and O don't stay movement keys for later tests.
    SetShortcutVkcode(KEY_MOVEUP, 0);
    SetShortcutVkcode(KEY_MOVELEFT, 0);
    // The map's camera reader answers nothing unless the map (and not its list) is open.
    struct Case {
      bool map, list;
    } cases[] = {{false, false}, {true, true}, {false, true}};
    for (const Case& c : cases) {
      h.map = c.map;
      h.mapList = c.list;
      EXPECT_EQ(getKeyboardDirHMap(), 0.0f) << c.map << c.list;
    }
  });
}

}  // namespace

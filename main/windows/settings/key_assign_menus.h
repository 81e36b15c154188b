// The keyboard assignment menus: which key of the USB keyboard stands for each of 28 pad
// functions ("menu    k1assign") and for each of 26 shortcuts ("menu    k2assign"), and the
// picture of the keyboard with the keys of 20 pad functions ("menu    keylayou"). While the
// game runs the assignments live in the key layer's tables (the emulation rows and the
// shortcut keys); the menus read them when they open and write them back, and to the
// settings store, when they close.
#pragma once

#include "console/ee/types.h"
#include "main/text/config.h"
#include "main/ui/du_primitive.h"

class CShape;
class QeMenuShapeFile;

// The key-top character of each key code; 0 for a key that cannot be assigned.
extern const u8 (&DikAsciiTable)[256];
// The drawing of each key-top character in the key-top shape file; 0 for none.
extern const s16 (&keytopsShapeno)[256];
// The keyboard item shown on each button of the key layout picture, ended by -1.
extern const s16 assinKeyinfoTable[21];

// One keyboard item: the emulation rows that take its code (255 none) and its default code.
struct NuAssinMenuRow {
  s8 rows[4];
  u8 defaultCode;
};
// One shortcut item: the shortcut key and the keys sharing its code (-1 none), its default.
struct NuAssinShortcutRow {
  s16 keys[5];
  u8 defaultCode;
};
extern const NuAssinMenuRow AssinMenuTable[28];
extern const NuAssinShortcutRow AssinShortcutTable[26];
// Item labels: text numbers on string page 11.
extern const s32 KeyboardCompactVmStrMenuIdxTbl[28];
extern const s32 KeyboardShortcutVmStrMenuIdxTbl[26];

class NuKeyboardConfigMenuInterface : public CDuMenuPrimitive {
 public:
  static constexpr int kItems = 32;  // the settings each menu writes

  NuKeyboardConfigMenuInterface();

  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short cursor) override;
  // Takes the key pressed this frame as the key of the item under the cursor.
  void OnDrawCalc(char isActive) override;

  virtual void setConfig(NU_CONFIG id, int value);
  // Restores the default codes into the menu and the live tables.
  virtual void setDefaultConfig();
  // A key of the keyboard; kept for the next frame while the window is open.
  virtual void HardkeyInputs(unsigned char a, unsigned char code, unsigned char b, unsigned char c);
  virtual int _getKeyboardValue(int, int);
  virtual int _getChatPoolValue(int, int);
  virtual void _cycleNextSetting(int, int, int);
  virtual int _getIcon(int item, int a, int b);
  virtual int _getKeyboardIndex(int item);
  virtual int _getKeyboardPoolIndex(int item);

  s32 m_itemNum = 0;
  s32 m_startingPos = 0;
  s32 m_KeyboardValues = 8;
  s32 m_chatPoolValues = 0;
  s32 m_systemFilterLevel = 0;
  s32 m_itemMax = 0;
  u8 m_keycode = 0;
  u8 m_assinValues[kItems] = {};
  u8 m_orignalValues[kItems] = {};
  const s32* m_vmStrMenuIdxTbl = nullptr;
  CShape* m_yesFilter = nullptr;
  CShape* m_noFilter = nullptr;
  CShape* m_pool = nullptr;

 protected:
  // The list shown: itemMax items labelled by table (both within the 32 entries).
  void openList(int itemMax, const s32* labels);
  void closeList(NU_CONFIG first);
  // Assigns `code` to the item under `cursor` (the assignment rules); true when it was taken.
  void assign(u8 code, short cursor);
};

class NuKeyboardConfigMenu : public NuKeyboardConfigMenuInterface {
 public:
  static constexpr int kAssignable = 28;

  NuKeyboardConfigMenu();
  ~NuKeyboardConfigMenu() override;

  static int ConfigCallback(NU_CONFIG id, int value, void* menu);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawCalc(char isActive) override;
  void setDefaultConfig() override;

  // Reads the items from the emulation rows and clears the rows (the pad emulation is off
  // until keyboardStoreToAssin); a second call before that keeps the items it read.
  void keyboardStoreToMenu();
  // Writes every item's code into its emulation rows.
  void keyboardStoreToAssin();

  u8 m_savedValues[kItems] = {};

 private:
  bool m_rowsCleared = false;
};

class NuShortcutConfigMenu : public NuKeyboardConfigMenuInterface {
 public:
  static constexpr int kAssignable = 26;

  NuShortcutConfigMenu();
  ~NuShortcutConfigMenu() override;

  static int ConfigCallback(NU_CONFIG id, int value, void* menu);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  // Digits (main row and keypad) cannot be shortcuts: they beep.
  void OnDrawCalc(char isActive) override;
  void setDefaultConfig() override;

  // The items from the shortcut keys, then the keyboard menu's.
  void keyboardStoreToMenu();
  // The items into the shortcut keys (and the fixed keys they take over), then the keyboard
  // menu's.
  void keyboardStoreToAssin();
  // Whether `code` is the key of one of the 26 shortcuts.
  static char isShortcutAssined(unsigned char code);

  u8 m_savedValues[kItems] = {};
};

class NuKeyLayoutMenu : public CDuMenuPrimitive {
 public:
  static constexpr int kButtons = 32;
  static constexpr s16 kBlankKey = 21;

  NuKeyLayoutMenu();
  ~NuKeyLayoutMenu() override;

  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;

  QeMenuShapeFile* m_pKeytopShapes = nullptr;  // the resource's
  u16 m_assinValues[kButtons] = {};            // shape number of each picture button
};

// The keyboard menu object, or null (the start-up made none).
NuKeyboardConfigMenu* NuKeyboardMenu();
NuShortcutConfigMenu* NuShortcutMenu();

// The equipment window ("menu    equip   ") and the inspect window ("menu    inspect "): the
// sixteen equipment slots as a four-by-four grid of item icons. The equipment window shows the
// player's own slots with the status values and changes them through the game-state client,
// driving the inventory window with its own controller (the item family's RoWndItemCtrlEquip,
// which reaches back here through DuItemFamilyHooks); the inspect window shows another
// character's slots, jobs, chat-group badge and bazaar comment. Behaviour: docs/windows.md,
// "The equipment and inspect windows".
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_item.h"
#include "main/ui/du_primitive.h"
#include "main/ui/tzw_label.h"

class CDuItemDataMenber;
struct GC_ZONE;
struct GP_GAME_PACKET_HEAD;
class GP_GAME;

inline constexpr char kEquipMenuId[] = "menu    equip   ";
inline constexpr char kInspectMenuId[] = "menu    inspect ";
inline constexpr char kPersonaMenuId[] = "menu    persona ";
inline constexpr char kEquipMoneyMenuId[] = "menu    money   ";
inline constexpr char kItemInfoWindowId[] = "menu    iteminfo";
inline constexpr char kActionMenuId[] = "menu    playermo";

enum SelectionMode { EquipSelect = 0, EquipBrowse = 1, EquipNone = 2 };

// The slot-to-button table and the buttons in reading order (row by row).
extern const u8 buttonOffset[16];
extern const u8 buttonOrderTbl[16];

class CDuEquipBase : public CDuMenuPrimitive {
 public:
  ~CDuEquipBase() override;
  // Inactive: the targeting lock's bit 0 goes; active: it comes, and the description follows.
  void OnActive(unsigned char active) override;
  virtual void showItemInfo(char force) = 0;

  // The slot under a button (1-16), -1 for none; the button of a slot, 0 for none.
  static int SlotOfButton(int button);
  static int ButtonOfSlot(int slot);
  // The grid's next button from `button` for a cursor key (1 down, 2 up, 3 right, 4 left),
  // wrapping within its column or row; the button itself for another key.
  static int GridMove(int button, short key);
  // Moves the window's cursor by GridMove, with its help and the cursor sound.
  void moveCursor(short key);

  u16 m_ForcusedItemNo = 0;
  u16 m_OpenCount = 0;
};

class CDuEquip : public CDuEquipBase {
 public:
  CDuEquip();
  ~CDuEquip() override;

  // Opens the status panel (equipment mode), the money window, the inventory with the
  // equipment controller and this window; refused while synthesising (error 77) or fishing
  // (76), and silently while the item description or this window is open.
  void OpenEquip();
  void CloseEquip();

  // Whether an inventory slot is equipped (from the window's copy while open, else from the
  // game state); whether any inventory item of that number is.
  char IsEquipment(u8 itemIndex) const;
  char IsEquipmentNo(u16 itemNo) const;
  // Whether the player may wear the item: its race, job bits and level against the own
  // character's race and the status's main job and level.
  char CanEquipment(CDuItemDataMenber* idm) const;
  // The slot a name stands for (-1: none). A name that begins with a Latin letter is
  // lower-cased in the caller's buffer first.
  static int GetEquipNoByName(char* name);
  // Puts the item into the slot (null: empties it), with the sub-weapon rules; 1 when the
  // request was made. Emptying always sends, and answers 1 only when the slot held an item.
  char SetEquipPos(const GC_ITEM_DATA* item, int slot);
  // Equips at the cursor's slot, or takes the item off when it is the one there.
  char SetEquip(const GC_ITEM_DATA* item);
  // The slots a picked item may go to (narrowed to its own slot when it is worn); the cursor
  // goes to the first of them.
  void SetPlace(const GC_ITEM_DATA* item, CDuItemDataMenber* idm);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char current) override;
  void showItemInfo(char force) override;

  // The inventory window's side (RoWndItemCtrlEquip forwards here): the colour of a row, a key
  // on a row, the window's opening.
  u32 ItemRowColour(const GC_ITEM_DATA* item, CDuItemDataMenber* idm) const;
  void ItemKey(short key, GC_ITEM_DATA* item);
  void ItemsCreated() { m_select = 0; }

  u8 m_EquipIndex[16] = {};
  SelectionMode m_SelectionMode = EquipNone;
  u16 m_SelectedPosBitInfo = 0;
  TzwSmallFont m_ParamDrawFont;
  TzwDrawArea m_BaseDrawArea;
  TzwNumLabel m_EquipStatusParam[10];
  // The item picked in the inventory in browse mode (the controller's state).
  char m_select = 0;
  u8 m_idx = 0;
  const GC_ITEM_DATA* m_pID = nullptr;

 private:
  int cursorButton() const;
  int cursorSlot() const { return SlotOfButton(cursorButton()); }
  void setCursor(int button);
  void placeLabels();
};

class CDuInspect : public CDuEquipBase {
 public:
  ~CDuInspect() override;

  // Starts an inspection of the character with that unique number (0: the current target).
  static void BeginInspect(u32 uniqNo, char fromCommand);
  // The inspection's first answer: opens this window beside the item description.
  static void gcEquipOpenInspectWindow() { OpenWindows(); }
  static void OpenWindows();
  static void CloseWindows();
  // Registers RecvBazar for the inspect message (0xCA); 1, or 0 when it failed.
  static char EquipCallBackInit();
  static char RecvBazar(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);
  static void StopBazar();
  // The comment the last inspect message carried, made safe to show (control bytes are
  // blanks); "" for none. Kept until the next message or the window's close.
  static const char* ViewedComment();
  // Back to the start: no request counted, no bazaar, no comment.
  static void Reset();

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnUpdatePrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnActive(unsigned char active) override;
  void OnDrawCalc(char current) override;
  void OnRecvRequest(unsigned int bits) override;
  void showItemInfo(char force) override;

  static u32 LastInspectTime;

  u32 m_TargetUniqNo = 0;
  u16 m_ItemTbl[16] = {};
  char m_TargetName[24] = {};
  char m_JobInfo[48] = {};
  char m_ComlinkName[32] = {};
  s16 m_lastbtn = 0;
  s16 m_retbtn = 0;
  s16 m_lastcur = 0;
  char m_shortcut = 0;

 private:
  void buildJobInfo();
};

extern char g_Bazar;
extern char g_BazarFirst;
extern s16 g_BazarRetry;

// The chat-group windows. A chat group is joined by carrying a chat-group item (item kind 6);
// at most one is equipped. The item list ("menu    link5   ") with its panel ("menu    link6   "),
// the five action menus of a row ("menu    link1   " ... "link4", "link13"), the naming window
// that founds a group ("menu    link11  "), and the member list of the equipped group
// ("menu    link12  ") with its four member menus ("link7" ... "link10"). Every change is a
// request to the server; the windows only show what the item tables say.
// docs/social-windows.md.
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_group.h"
#include "main/text/text_input_types.h"
#include "main/ui/du_primitive.h"
#include "main/ui/ro_wnd_list.h"
#include "main/windows/social/search.h"

class QeMenuShape;
class CShape;
class VmTextInputContext;

// The 24-byte extension of a chat-group item as the server sends it.
struct NETCOMMON_COMLINK_DATA {
  static constexpr int kSize = 24;
  static constexpr int kNameBytes = 15;
  u32 GroupID = 0;
  u16 GroupKey = 0;
  u8 r = 0, g = 0, b = 0, a = 0;  // 4-bit channels
  u8 ComlinkFlg = 0;             // 0 new, 1-3 the holder's rank, else unusable
  char sComlinkName[kNameBytes] = {};  // packed name (6-bit codes)
};
// Decodes the extension bytes; false (out untouched) for a null pointer or fewer than 24 bytes.
bool RoComlinkDecode(const u8* bytes, int size, NETCOMMON_COMLINK_DATA* out);
// The tint word of 4-bit channels: 0x80000000 | (13r+56) << 16 | (13g+56) << 8 | (13b+56).
// Channels are taken modulo 16.
u32 RoComlinkTint(int r, int g, int b);
// The equipped chat-group item: its slot and decoded extension; false when none is equipped.
bool RoComlinkEquipped(int* slot, NETCOMMON_COMLINK_DATA* data);

// One row of the item list.
struct _RO_COMLINK_ITEM_DATA {
  u8 ItemIndex = 0;  // inventory slot
  u8 Kind = 0;       // 0 new, 1-3 rank, 4 unusable, 5 no extension record
  char name[20] = {};
};

class RoWndClinkItem : public RoWndList {
 public:
  static constexpr int kRows = 81;  // the inventory's slots
  // m_exec bits.
  static constexpr char kExecEquip = 0x1, kExecMake = 0x2;

  // Makes the panel, the naming window and the five menus when their globals are null.
  RoWndClinkItem();
  // Closes the list and deletes what the constructor made.
  ~RoWndClinkItem() override;
  RoWndClinkItem(const RoWndClinkItem&) = delete;
  RoWndClinkItem& operator=(const RoWndClinkItem&) = delete;

  // Closes everything, builds the rows, opens the panel and the list.
  void OpenClinkItem();
  // Closes the list, the panel and the item menus; the rows are freed.
  void CloseClinkItem();
  // The rows from the inventory (every frame while open). The row arrays are made at the
  // first build and reused until the list closes.
  void MakeList();
  // The selected row's record, or null.
  _RO_COMLINK_ITEM_DATA* SelectedRow();

  void OnDestroy() override;
  void OnCalc(char active) override;
  char OnKeyOK(short index) override;
  void DrawStr(short x, short y, char* text, unsigned long colour) override;
  void DrawStrLimited(short width, short x, short y, char* text, unsigned long colour) override;

  s32 m_max = -1;
  RoWndListItem* m_item = nullptr;
  _RO_COMLINK_ITEM_DATA* m_user = nullptr;
  QeMenuShape* m_curres = nullptr;
  QeMenuShape* m_icon[1] = {};
  char m_loaded = 0;
  char m_exec = 0;
};

// The equipped group's name and icon.
class RoWndClinkData : public CDuMenuPrimitive {
 public:
  ~RoWndClinkData() override { ReleaseInstance(); }
  void OnDrawPrimitive() override;
};

// Founds a group: buttons 1 name, 2/3/4 channels r/g/b, 5 create, 6 cancel.
class RoWndClinkName : public CDuMenuPrimitive {
 public:
  static constexpr int kNameChars = 19;

  ~RoWndClinkName() override;
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char active) override;

  // Ends what is running: a colour adjustment restored unless `keep`, typing keeping its text.
  void DisableEdit(char keep);
  // The adjusted channel moved by `step` (left -1, right +1), kept within 0-15.
  void StepChannel(int step);
  static void NameEditCallBack(NU_TEXTINPUT result, char* text, void* user);

  s32 m_mode = 0;  // 0 idle, 1 typing, 2/3/4 adjusting r/g/b
  CShape* m_bar = nullptr;
  CShape* m_gauge = nullptr;
  u64 m_barcolor[3] = {0x70808080u, 0x70008000u, 0x70000080u};
  VmTextInputContext* m_edit = nullptr;
  s8 m_color[3] = {7, 7, 7};
  s8 m_bakcolor = 0;
  char m_name[20] = {};

 private:
  void endTyping();
  void cursorOn(bool on);
  void backToList(bool reopen);
};

class RoWndClinkItemMenu1A : public CDuMenuPrimitive {
 public:
  ~RoWndClinkItemMenu1A() override { ReleaseInstance(); }
  void OnKeyDown(short key, short button) override;
  static void DisposeCallback(void* user, char yes);
};

// The base of the menus that draw the equip/unequip glyph on button m_idx themselves.
class RoWndClinkItemMenuEq : public CDuMenuPrimitive {
 public:
  RoWndClinkItemMenuEq(s16 idx, char canmake) : m_idx(idx), m_canmake(canmake) {}
  ~RoWndClinkItemMenuEq() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  static void EquipCallback(void* user, char yes);
  static void DisposeCallback(void* user, char yes);

  s16 m_idx = 1;
  s16 m_kind = 1;  // 0 unequip, 1 equip
  s16 m_x = 0, m_y = 0;
  CShape* m_btn[2] = {};
  char m_canmake = 0;
  char m_canuse = 0;
  char m_helped = 0;

 protected:
  // The glyph button: equip (with a question when another item is equipped) or unequip.
  void equipToggle();
};

class RoWndClinkItemMenu1B : public RoWndClinkItemMenuEq {
 public:
  RoWndClinkItemMenu1B() : RoWndClinkItemMenuEq(2, 1) {}
  void OnKeyDown(short key, short button) override;
};
class RoWndClinkItemMenu2 : public RoWndClinkItemMenuEq {
 public:
  RoWndClinkItemMenu2() : RoWndClinkItemMenuEq(2, 1) {}
  void OnKeyDown(short key, short button) override;
};
class RoWndClinkItemMenu3 : public RoWndClinkItemMenuEq {
 public:
  RoWndClinkItemMenu3() : RoWndClinkItemMenuEq(2, 0) {}
  void OnKeyDown(short key, short button) override;
};
class RoWndClinkItemMenu4 : public RoWndClinkItemMenuEq {
 public:
  RoWndClinkItemMenu4() : RoWndClinkItemMenuEq(1, 0) {}
  void OnKeyDown(short key, short button) override;
};

// The members of the equipped group, over the search list's group query.
class RoWndClinkList : public RoWndSearchList {
 public:
  static constexpr int kIcons = 4;

  // Makes the four member menus when their globals are null.
  RoWndClinkList();
  ~RoWndClinkList() override;
  RoWndClinkList(const RoWndClinkList&) = delete;
  RoWndClinkList& operator=(const RoWndClinkList&) = delete;

  char OnKeyOK(short index) override;
  void OpenWindow() override;
  void CloseWindow() override;
  int EditLine(RoWndListItem* row, _RO_SEARCH_DATA* data) override;

  // The member row under the cursor, or null.
  TzWCaReplyInfo* CurMember();
  static void ComlinkKickCallBack(void* user, char yes);

  QeMenuShape* m_icon[kIcons] = {};
};

class RoWndClinkListMenuEq : public CDuMenuPrimitive {
 public:
  ~RoWndClinkListMenuEq() override { ReleaseInstance(); }
};
// Own rank 1, member rank 3: tell, promote, remove.
class RoWndClinkListMenu1A : public RoWndClinkListMenuEq {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short key, short button) override;
};
// Own rank 1, member rank 2: tell, demote, remove.
class RoWndClinkListMenu1B : public RoWndClinkListMenuEq {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short key, short button) override;
};
// Own rank 2: tell, remove.
class RoWndClinkListMenu2 : public RoWndClinkListMenuEq {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short key, short button) override;
};
// Own rank 3, or a rank-1 member for rank 1: tell only.
class RoWndClinkListMenu3 : public RoWndClinkListMenuEq {
 public:
  void OnKeyDown(short key, short button) override;
};

// The zone set-up's registration of the item handlers (30, 31 and 32).
char SetClinkCallback();
char RecvItemChange(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);
char RecvItemAttrChange(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);

// The removal question's text: allocated on first use, freed by its answer.
extern char* kickstr;

extern RoWndClinkItem* g_pRoWndClinkItem;  // made by RoInit
extern RoWndClinkList* g_pRoWndClinkList;  // made by RoInit

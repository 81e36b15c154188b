/*
 * Lists the inventory items of kind 6, whose extension holds a group's id, colour, rank flag and
 * name, and lists the members of the equipped item's group. A chosen row opens a menu by its kind
 * and by whether it is equipped, and the menu sends the request to equip, name, make or dispose of
 * an item. m_exec marks requests under way until a rebuild or an item packet clears them. The two
 * lists take turns: showing the members closes the item list, and closing them opens it again. The
 * windows reach each other through global pointers, so these are tested for null before use.
 */
#include "main/windows/social/clink.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_cache.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/kvcode.h"
#include "main/text/ro_codec.h"
#include "main/text/strings.h"
#include "main/text/text_input.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/item_data.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"
#include "main/windows/social/social_family.h"
#include "main/windows/social/social_windows.h"

// The text of the removal question, from askRemoval until ComlinkKickCallBack frees it. It is used
// again if a second question comes before an answer.
char* kickstr = nullptr;

namespace {

constexpr char kListId[] = "menu    link5   ";
constexpr char kDataId[] = "menu    link6   ";
constexpr char kNameId[] = "menu    link11  ";
constexpr char kMenu1AId[] = "menu    link1   ";
constexpr char kMenu1BId[] = "menu    link2   ";
constexpr char kMenu2Id[] = "menu    link3   ";
constexpr char kMenu3Id[] = "menu    link4   ";
constexpr char kMenu4Id[] = "menu    link13  ";
constexpr char kMembersId[] = "menu    link12  ";
constexpr char kMember1AId[] = "menu    link7   ";
constexpr char kMember1BId[] = "menu    link8   ";
constexpr char kMember2Id[] = "menu    link9   ";
constexpr char kMember3Id[] = "menu    link10  ";
constexpr char kCommentId[] = "menu    comment ";
const char* const kItemMenus[] = {kMenu1AId, kMenu1BId, kMenu2Id, kMenu3Id, kMenu4Id};
const char* const kMemberMenus[] = {kMember1AId, kMember1BId, kMember2Id, kMember3Id};

constexpr int kComlinkKind = 6;  // SAVE_ITEM_KIND_COMLINK
constexpr int kNoSlot = 255;
constexpr u8 kLockHidden = 25;
constexpr u32 kLoadedBits = 0x800 | 0x1000;  // the item tables complete, or taken by the container
constexpr u32 kNeutral = 0x80808080u, kEquippedText = 0x80509050u, kGreyText = 0x80505050u;
constexpr u32 kPanelEmpty = 0x80804040u;
constexpr u32 kGlyphOn = 0x80805020u, kGlyphOnOff = 0x40402810u, kGlyphOff = 0x30808080u;
constexpr int kShapesMenu = 1, kShapesIcons = 2;
constexpr int kCursorShape = 75, kUnequipGlyph = 122, kEquipGlyph = 121, kBarShape = 97;
// Indexed by rank 1 to 3; entry 0 repeats the icon of rank 1.
constexpr int kRankIcon[4] = {513, 513, 514, 515};
constexpr int kPageEmpty = 7, kTextEmpty = 103, kTextNothingEquipped = 112;
constexpr int kPageQuestion = 9, kTextEquipQuestion = 7, kTextDisposeQuestion = 8;
constexpr int kPageHelp = 14, kHelpRow = 0, kHelpEquip = 1, kHelpUnequip = 2;
constexpr int kPageKick = 10, kTextKick = 54;
constexpr int kKickBytes = 1024;
constexpr unsigned kLoadBit = 0x20;
constexpr int kOk = 5, kCancel = 6, kDecide = 17, kLeft = 4, kRight = 3;
constexpr int kEngineOk = 1, kEngineLeft = 4, kEngineRight = 5;
constexpr unsigned kKeyLevel = 0x3F;
constexpr int kFieldWidth = 330, kCandidateX = 15, kCandidateY = 276, kNameWidth = 162;
constexpr int kBlendBars = 9;

// Three columns: icon, item name, group name (table end 355).
s16 roclink_offset[4] = {0, 18, 160, 355};
// Five columns of the member list (table end 300).
s16 roclinklist_offset[6] = {1, 18, 156, 160, 270, 300};
// The same four icons as g_searchmess_icon, in the same order: 0x1F0 is 496.
constexpr int clinkumsgicontbl[RoWndClinkList::kIcons] = {496, 497, 498, 499};

QeMenuShape* shapeOf(int file, int shape) {
  QeMenuShapeFile* f = GetMenuRes(file);
  return f ? (*f)[shape] : nullptr;
}

// Tests first, so the closing code can run through its menus without knowing which of them is
// open.
void destroy(const char* id) {
  if (g_DuMenuMng.IsDrawWindow(id)) g_DuMenuMng.DestroyDrawMenu(id);
}

ObHelpMes* helpMes() { return g_pDuHelp ? &g_pDuHelp->m_helpMes : nullptr; }

RoWndClinkItem* list() { return g_pRoWndClinkItem; }

// Null while the item list is closed or has no row under the cursor; callers test for that before
// using the row.
_RO_COMLINK_ITEM_DATA* selected() { return list() ? list()->SelectedRow() : nullptr; }

// The equip mark is cleared by RecvItemAttrChange, the make mark by the next MakeList.
void setExec(char bit) {
  if (list()) list()->m_exec = static_cast<char>(list()->m_exec | bit);
}

// Opens a yes/no question with the cursor on "no"; the slot is the callback's user value.
void ask(RoWndYesno::Callback cb, int slot, int page, int text) {
  if (!g_pRoWndYesno) return;
  g_pRoWndYesno->Open(cb, reinterpret_cast<void*>(static_cast<intptr_t>(slot)), VmStrGet(page, text), 0, nullptr, 1);
}
// Undoes the cast in ask: the pointer carries a number and must not be dereferenced. The slot is
// fixed when the question opens, so the answer concerns that item even if the cursor has moved
// since.
int slotOf(void* user) { return static_cast<int>(reinterpret_cast<intptr_t>(user)); }

// The equipped group's members: the group query on its id.
void openMembers() {
  NETCOMMON_COMLINK_DATA e;
  // Takes the group from the equipped item, not from the row under the cursor; with nothing
  // equipped no search starts.
  if (!RoComlinkEquipped(nullptr, &e) || !g_pRoWndClinkList) return;
  TzWCaQueryGrpInfo* area = gcCacheGetQueryGrpInfoArea();
  if (!area) return;
  TzWCaInitQueryGroupInfo(area);
  TzWCaSetComlinkID(area, e.GroupID);
  g_pRoWndClinkList->OpenSearch(2, area, 0, 0);
}

void makeItem() {
  if (!RoComlinkEquipped(nullptr, nullptr)) return;
  if (gcGroupComlinkMakeSet(0)) setExec(RoWndClinkItem::kExecMake);
}

void openBoard() { g_DuMenuMng.CreateDrawMenu(kCommentId, 1, 0); }

// The request needs a name and copies a whole 15-byte name field: "dummy" in such a field.
constexpr char kDummyName[16] = "dummy";

// Kind 1 puts the item on and 0 takes it off, the same values as m_kind in the menus. Only the
// naming window sends a real name and colours.
void equipRequest(int slot, int kind) {
  if (gcGroupComlinkActiveSet(slot, kind, kDummyName, 0, 0, 0)) setExec(RoWndClinkItem::kExecEquip);
}

void disposeRequest(int slot) {
  if (gcItemDumpSet(0, static_cast<u8>(slot), 1)) setExec(RoWndClinkItem::kExecMake);
}

// A name of a reply record, terminated.
void nameOf(const TzWCaReplyInfo& info, char (&out)[sizeof info.name + 1]) {
  // The record's name may fill its whole field, so the copy is one byte longer and gets its own
  // terminator.
  std::memcpy(out, info.name, sizeof info.name);
  out[sizeof info.name] = '\0';
}

}  // namespace

// ---- the extension ----------------------------------------------------------------------------

bool RoComlinkDecode(const u8* bytes, int size, NETCOMMON_COMLINK_DATA* out) {
  if (!bytes || !out || size < NETCOMMON_COMLINK_DATA::kSize) return false;
  out->GroupID = console::le::load32(bytes + 0);
  out->GroupKey = console::le::load16(bytes + 4);
  // Four bits for each channel, lowest first: 0x0F7A gives r = 10, g = 7, b = 15 and a = 0.
  const u16 c = console::le::load16(bytes + 6);
  out->r = c & 0xF;
  out->g = (c >> 4) & 0xF;
  out->b = (c >> 8) & 0xF;
  out->a = (c >> 12) & 0xF;
  out->ComlinkFlg = bytes[8];
  // The name stays packed and may lack a terminator here; unpackName adds one before decoding.
  std::memcpy(out->sComlinkName, bytes + 9, NETCOMMON_COMLINK_DATA::kNameBytes);
  return true;
}

// Maps 0-15 to 56-251, so even colour 0 stays visible and no channel runs into its neighbour. (15,
// 0, 7) gives 251, 56 and 147, that is 0x80FB3893.
u32 RoComlinkTint(int r, int g, int b) {
  auto channel = [](int c) { return static_cast<u32>(13 * (c & 0xF) + 56); };
  return 0x80000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// Both outputs are optional and are written only on success. A caller that presets its variable,
// as MakeList does with kNoSlot, keeps that value when nothing is equipped.
bool RoComlinkEquipped(int* slot, NETCOMMON_COMLINK_DATA* data) {
  const u8* item = nullptr;
  int s = 0;
  if (gcGroupComlinkActiveGet(&item, &s) != 1) return false;
  NETCOMMON_COMLINK_DATA d;
  if (!RoComlinkDecode(item, NETCOMMON_COMLINK_DATA::kSize, &d)) return false;
  if (slot) *slot = s;
  if (data) *data = d;
  return true;
}

namespace {
// The unpacked name of a packed 15-byte field.
void unpackName(const char (&packed)[NETCOMMON_COMLINK_DATA::kNameBytes], char (&out)[20]) {
  // One byte longer than the packed field and zeroed, so the decoder finds an end even when all
  // the name bytes are used.
  char field[NETCOMMON_COMLINK_DATA::kNameBytes + 1] = {};
  std::memcpy(field, packed, sizeof packed);
  std::snprintf(out, sizeof out, "%s", FromCompressStr(field));
}
}  // namespace

// ---- the item list ------------------------------------------------------------------------------

RoWndClinkItem::RoWndClinkItem() : RoWndList(10) {
  if (!g_pRoWndClinkData) g_pRoWndClinkData = new (std::nothrow) RoWndClinkData;
  if (!g_pRoWndClinkName) g_pRoWndClinkName = new (std::nothrow) RoWndClinkName;
  if (!g_pRoWndClinkItemMenu1A) g_pRoWndClinkItemMenu1A = new (std::nothrow) RoWndClinkItemMenu1A;
  if (!g_pRoWndClinkItemMenu1B) g_pRoWndClinkItemMenu1B = new (std::nothrow) RoWndClinkItemMenu1B;
  if (!g_pRoWndClinkItemMenu2) g_pRoWndClinkItemMenu2 = new (std::nothrow) RoWndClinkItemMenu2;
  if (!g_pRoWndClinkItemMenu3) g_pRoWndClinkItemMenu3 = new (std::nothrow) RoWndClinkItemMenu3;
  if (!g_pRoWndClinkItemMenu4) g_pRoWndClinkItemMenu4 = new (std::nothrow) RoWndClinkItemMenu4;
}

RoWndClinkItem::~RoWndClinkItem() {
  // The windows come off the screen before the objects behind them are deleted.
  CloseClinkItem();
  for (CDuMenuPrimitive** g : {&g_pRoWndClinkData, &g_pRoWndClinkName, &g_pRoWndClinkItemMenu1A,
                               &g_pRoWndClinkItemMenu1B, &g_pRoWndClinkItemMenu2, &g_pRoWndClinkItemMenu3,
                               &g_pRoWndClinkItemMenu4}) {
    delete *g;
    *g = nullptr;
  }
  ReleaseInstance();
}

void RoWndClinkItem::OpenClinkItem() {
  CloseClinkItem();
  m_curres = shapeOf(kShapesMenu, kCursorShape);
  m_icon[0] = shapeOf(kShapesIcons, 0);
  m_cur = m_curres;
  SetLine(10);
  m_column = 3;
  m_offset = roclink_offset;
  m_h = 18;
  m_loaded = 0;
  // The rows are built before the windows are created, so the list has its contents from the
  // start.
  MakeList();
  g_DuMenuMng.CreateDrawMenu(kDataId, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kListId, 1, 0);
}

void RoWndClinkItem::CloseClinkItem() {
  destroy(kListId);
  destroy(kDataId);
  for (const char* id : kItemMenus) destroy(id);
  m_cur = nullptr;
  m_curres = nullptr;
  // The base list drops its rows before the arrays are freed. m_max then goes to -1, which tells a
  // closed list from an open one without items (0).
  SetItem(nullptr, 0);
  m_defstr = nullptr;
  m_defx = kDefX;
  m_defy = kDefY;
  delete[] m_user;
  delete[] m_item;
  m_user = nullptr;
  m_item = nullptr;
  m_max = -1;
}

void RoWndClinkItem::OnDestroy() {
  CloseClinkItem();
  // Only here are the marks of running requests dropped. CloseClinkItem keeps them, since it also
  // runs when the list is reopened or gives way to the member list.
  m_exec = 0;
}

// The rows are rebuilt on each call, so changes to the inventory or the equipped item show without
// a separate notice.
void RoWndClinkItem::OnCalc(char) { MakeList(); }

void RoWndClinkItem::MakeList() {
  m_loaded = 1;
  // The rows live from the first build until the list closes: a rebuild allocates nothing.
  if (!m_item) m_item = new (std::nothrow) RoWndListItem[kRows];
  if (!m_user) m_user = new (std::nothrow) _RO_COMLINK_ITEM_DATA[kRows];
  m_max = 0;
  if (!m_item || !m_user) {
    SetItem(nullptr, 0);
    return;
  }
  int equipped = kNoSlot;
  if (!RoComlinkEquipped(&equipped, nullptr)) equipped = kNoSlot;
  const DuSocialFamilyHooks& family = DuSocialFamily();
  int count = 0;
  // Until the item tables are loaded the count stays 0 and the list shows its empty text instead
  // of a partial inventory.
  if ((gcZoneFlg() & kLoadedBits) && family.inventory_count && family.inventory_item) count = family.inventory_count();
  for (int i = 0; i < count && m_max < kRows; ++i) {
    const GC_ITEM_DATA* it = family.inventory_item(i);
    // Skips empty places and items with the hidden lock. m_max grows only at the end of a full
    // pass, so a skipped item leaves no gap and m_item[n] keeps matching m_user[n].
    if (!it || it->Head.ItemIndex == 0 || it->Head.LockFlg == kLockHidden) continue;
    const DUITEM_BINDATA* def = g_pDuItemData ? g_pDuItemData->LoadItemDataNow_NOICON(it->Head.ItemNo) : nullptr;
    if (!def || def->m_Kind != kComlinkKind) continue;
    u32 tint = kNeutral, text = kNeutral;
    if (it->Head.ItemIndex == equipped) text = kEquippedText;
    _RO_COMLINK_ITEM_DATA& d = m_user[m_max];
    d = _RO_COMLINK_ITEM_DATA{};
    d.ItemIndex = it->Head.ItemIndex;
    NETCOMMON_COMLINK_DATA e;
    // Kind 5 is an item without a readable extension, 0 one that has no group yet, 1 to 3 the
    // rank, and 4 any higher flag.
    if (!RoComlinkDecode(RoGetItemDataCategory(0, d.ItemIndex), NETCOMMON_COMLINK_DATA::kSize, &e)) {
      d.Kind = 5;
    } else if (e.ComlinkFlg == 0) {
      d.Kind = 0;
      // Greyed while another item is equipped, because OnKeyOK then refuses to open a menu for
      // this row.
      if (equipped != kNoSlot) text = kGreyText;
    } else if (e.ComlinkFlg <= 3) {
      d.Kind = e.ComlinkFlg;
      unpackName(e.sComlinkName, d.name);
      tint = RoComlinkTint(e.r, e.g, e.b);
    } else {
      d.Kind = 4;
      std::snprintf(d.name, sizeof d.name, "%s", "Broken");
      text = kGreyText;
      tint = RoComlinkTint(e.r, e.g, e.b);
    }
    RoWndListItem& row = m_item[m_max];
    row = RoWndListItem();
    // The item number itself travels in the pointer argument; it is not an address. The icon
    // column takes the group's colour, the name column the state's colour.
    const auto number = reinterpret_cast<void*>(static_cast<uintptr_t>(it->Head.ItemNo));
    row.Set(0, 12, number, tint);
    row.Set(1, 14, number, text);
    row.Set(2, 24, d.name, kNeutral);
    row.m_user = &d;
    row.m_help = const_cast<char*>(VmStrGet(kPageHelp, kHelpRow));
    ++m_max;
  }
  SetItem(m_item, static_cast<short>(m_max));
  m_defstr = const_cast<char*>(VmStrGet(kPageEmpty, kTextEmpty));
  m_defx = 32;
  m_defy = 24;
  m_exec = static_cast<char>(m_exec & ~kExecMake);
}

_RO_COMLINK_ITEM_DATA* RoWndClinkItem::SelectedRow() {
  if (!m_item || m_max <= 0 || !IsDrawWindow()) return nullptr;
  // The list may have become shorter under the cursor, so the position is checked against the
  // present count. The row returned is rewritten by the next MakeList and freed when the list
  // closes, so callers take what they need at once.
  const int pos = GetCurPos();
  if (pos < 0 || pos >= m_max) return nullptr;
  return static_cast<_RO_COMLINK_ITEM_DATA*>(m_item[pos].m_user);
}

char RoWndClinkItem::OnKeyOK(short index) {
  if (!m_item || index < 0 || index >= m_max) return 0;
  const auto* d = static_cast<const _RO_COMLINK_ITEM_DATA*>(m_item[index].m_user);
  if (!d) return 0;
  int equipped = kNoSlot;
  const bool any = RoComlinkEquipped(&equipped, nullptr);
  // The equipped item gets the menu of its rank. An equipped row of another kind has no menu and
  // the key is refused.
  if (any && equipped == d->ItemIndex) {
    CDuMenuPrimitive* menu = d->Kind == 1   ? g_pRoWndClinkItemMenu1B
                             : d->Kind == 2 ? g_pRoWndClinkItemMenu2
                             : d->Kind == 3 ? g_pRoWndClinkItemMenu3
                                            : nullptr;
    if (!menu) return 0;
    // Set before the window is created, since the menu's OnInitialUpdatePrimitive picks its help
    // text by it: 0 offers to take the item off, 1 to put it on.
    static_cast<RoWndClinkItemMenuEq*>(menu)->m_kind = 0;
    g_DuMenuMng.CreateDrawMenu(d->Kind == 1 ? kMenu1BId : d->Kind == 2 ? kMenu2Id : kMenu3Id, 1, 0);
    return 1;
  }
  // An item without a group can be named only while nothing is equipped.
  if (d->Kind == 0) {
    if (any) return 0;
    g_DuMenuMng.CreateDrawMenu(kMenu1AId, 1, 0);
    return 1;
  }
  // The rest are unequipped items of kinds 1 to 5. Kind 4 comes here as well, but the menu
  // disables its equip button.
  if (g_pRoWndClinkItemMenu4) static_cast<RoWndClinkItemMenuEq*>(g_pRoWndClinkItemMenu4)->m_kind = 1;
  g_DuMenuMng.CreateDrawMenu(kMenu4Id, 1, 0);
  return 1;
}

// Item names are not cut to their column.
void RoWndClinkItem::DrawStr(short x, short y, char* text, unsigned long colour) {
  mojishadow(x, y + 2, text, static_cast<u32>(colour));
}
void RoWndClinkItem::DrawStrLimited(short, short x, short y, char* text, unsigned long colour) {
  mojishadow(x, y + 2, text, static_cast<u32>(colour));
}

// ---- the panel ------------------------------------------------------------------------------

void RoWndClinkData::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocateCompen(&r);
  int slot = 0;
  NETCOMMON_COMLINK_DATA e;
  // Read afresh at each draw, so the panel follows the equipped item and not the row under the
  // cursor.
  if (!RoComlinkEquipped(&slot, &e)) {
    mojishadow(r.left + 64, r.top + 20, VmStrGet(kPageEmpty, kTextNothingEquipped), kPanelEmpty);
    return;
  }
  char name[20];
  unpackName(e.sComlinkName, name);
  mojishadow(r.left + 64, r.top + 20, name, kNeutral);
  if (g_pDuItemData)
    g_pDuItemData->DrawIcon(RoGetItemNo(slot), static_cast<s16>(r.left + 10), static_cast<s16>(r.top + 12), 1.0f,
                            RoComlinkTint(e.r, e.g, e.b));
}

// ---- the naming window ----------------------------------------------------------------------

RoWndClinkName::~RoWndClinkName() {
  DisableEdit(0);
  ReleaseInstance();
}

void RoWndClinkName::OnInitialUpdatePrimitive() {
  m_bar = m_gauge = DuShapeOf(GetMenuRes(kShapesMenu), kBarShape);
  // Mode 0 is the plain menu, 1 typing the name, and 2 to 4 setting the colour channel m_mode - 2.
  // The modes equal the numbers of the buttons that start them, which OnKeyDown relies on. Each
  // opening starts over with an empty name and the middle grey 7, 7, 7.
  m_mode = 0;
  m_color[0] = m_color[1] = m_color[2] = 7;
  m_name[0] = '\0';
}

void RoWndClinkName::OnDestroyPrimitive() { DisableEdit(0); }

void RoWndClinkName::cursorOn(bool on) {
  if (!m_pParentMCD) return;
  m_pParentMCD->m_EnableCursolMove = on ? 1 : 0;
  m_pParentMCD->m_EnableCursolDraw = on ? 1 : 0;
}

void RoWndClinkName::endTyping() {
  if (m_edit) {
    // The text is copied out before the field that holds it is deleted. Cancelling comes through
    // here as well, so what was typed is kept either way.
    const char* text = m_edit->getString(0);
    std::snprintf(m_name, sizeof m_name, "%s", text ? text : "");
    delete m_edit;
    m_edit = nullptr;
  }
  if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOn(nullptr);
  m_mode = 0;
  cursorOn(true);
}

// `keep` matters only for a colour: with 0 the channel returns to the value it had when its button
// was pressed, so 7 moved to 10 becomes 7 again.
void RoWndClinkName::DisableEdit(char keep) {
  if (m_mode >= 2 && m_mode <= 4) {
    if (!keep) m_color[m_mode - 2] = m_bakcolor;
    m_mode = 0;
    cursorOn(true);
  } else if (m_mode == 1 || m_edit) {
    endTyping();
  }
}

void RoWndClinkName::StepChannel(int step) {
  if (m_mode < 2 || m_mode > 4) return;
  s8& c = m_color[m_mode - 2];
  const int v = c + step;
  // Held at the ends without wrapping: a step up from 15 stays at 15, a step down from 0 at 0.
  c = static_cast<s8>(v < 0 ? 0 : v > 15 ? 15 : v);
}

// Any result, cancelled ones too, is passed on as the decide key, which ends typing.
void RoWndClinkName::NameEditCallBack(NU_TEXTINPUT, char*, void* user) {
  if (auto* w = static_cast<RoWndClinkName*>(user)) w->OnKeyDown(kDecide, 1);
}

void RoWndClinkName::OnDrawCalc(char) {
  if (m_mode < 2 || m_mode > 4) return;
  // The keys are polled with repeat here, so holding one keeps moving the colour; OnKeyDown
  // handles only OK and cancel in these modes. When both keys are down, left wins.
  if (GetKey(kKeyLevel, KEY_LEFT, REPT, -1)) StepChannel(-1);
  else if (GetKey(kKeyLevel, KEY_RIGHT, REPT, -1)) StepChannel(1);
}

void RoWndClinkName::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocateCompen(&r);
  // Shows the item in the colours chosen so far, so each step is visible before anything is sent.
  if (g_pDuItemData)
    g_pDuItemData->DrawIcon(kRankIcon[1], static_cast<s16>(r.left + 10), static_cast<s16>(r.top + 12), 1.0f,
                            RoComlinkTint(m_color[0], m_color[1], m_color[2]));
  DURECT b;
  m_pParentMCD->GetButtonLocate(b, 1);
  if (m_mode == 1 && m_edit) {
    m_edit->displayText(m_edit->getDisplayString(), m_edit->getDisplayStringLen(), b.left + 1, b.top + 8, kNameWidth, 1);
  } else {
    RoDrawStringLimited(kNameWidth, static_cast<short>(b.left + 1), static_cast<short>(b.top + 8), m_name, kNeutral);
  }
  if (!m_bar) return;
  for (int i = 0; i < 3; ++i) {
    // Buttons 2 to 4 carry the three channels. The gauge's width is the share of 15, so channel
    // value 7 fills about 47 percent.
    m_pParentMCD->GetButtonLocate(b, 2 + i);
    m_bar->ExtraDraw(b.left + 2 + 12, b.top + 1, static_cast<float>(m_color[i]) / 15.0f, 1.0f,
                     static_cast<u32>(m_barcolor[i]), 0, kBlendBars, 0);
  }
}

void RoWndClinkName::backToList(bool reopen) {
  g_DuMenuMng.DestroyDrawMenu(kNameId);
  // The panel was taken down when the naming window opened, so it is created again here. `reopen`
  // also closes and rebuilds the whole item list, which only button 6 asks for.
  g_DuMenuMng.CreateDrawMenu(kDataId, 1, 0);
  if (list()) g_DuMenuMng.ActiveDrawMenu(list(), 0);
  if (reopen && list()) list()->OpenClinkItem();
}

void RoWndClinkName::OnKeyDown(short key, short button) {
  // While something is being edited the cursor is held on its button, whose number equals m_mode.
  if (m_mode != 0 && m_pParentMCD) {
    m_pParentMCD->SetCursol(static_cast<short>(m_mode), 0);
    m_pParentMCD->SetButtonHelp();
  }
  if (m_mode == 1) {
    if (key == kLeft || key == kRight) {
      if (g_vmTextInputManager) g_vmTextInputManager->doKeydown(key == kLeft ? kEngineLeft : kEngineRight);
    } else if (key == kDecide || key == kCancel) {
      endTyping();
    } else if (key == kOk) {
      if (g_vmTextInputManager) g_vmTextInputManager->doKeydown(kEngineOk);
    }
    return;
  }
  // OK keeps the new colour and cancel restores the old one. Other keys stop here, so no second
  // button can start while a channel is being set.
  if (m_mode >= 2 && m_mode <= 4) {
    if (key == kOk) DisableEdit(1);
    else if (key == kCancel) DisableEdit(0);
    return;
  }
  if (key == kCancel) {
    backToList(false);
    return;
  }
  if (key != kOk) return;
  switch (button) {
    case 1:
      if (!m_edit)
        m_edit = new (std::nothrow) VmTextInputContext(VM_CONTEXT_NAME, kNameChars, this, NameEditCallBack, m_name,
                                                       kFieldWidth, kCandidateX, kCandidateY);
      if (!m_edit) return;
      if (g_vmTextInputManager) {
        g_vmTextInputManager->textInputManagerOff();
        g_vmTextInputManager->textInputManagerOn(m_edit);
      }
      m_mode = 1;
      cursorOn(false);
      break;
    case 2:
    case 3:
    case 4:
      // Remembered before the first step, as it is what DisableEdit(0) restores.
      m_bakcolor = m_color[button - 2];
      m_mode = button;
      cursorOn(false);
      break;
    case 5: {
      // Without a name the window stays open for another try. After a request it closes even if
      // the request was refused with a beep.
      if (m_name[0] == '\0') {
        QeSePlayBeep();
        return;
      }
      if (const _RO_COMLINK_ITEM_DATA* d = selected()) {
        // The name is packed first, as the item's extension stores it. The slot comes from the row
        // still selected in the list behind this window.
        if (gcGroupComlinkActiveSet(d->ItemIndex, 1, ToCompressStr(m_name), m_color[0], m_color[1], m_color[2]))
          setExec(RoWndClinkItem::kExecEquip);
        else
          QeSePlayBeep();
      }
      backToList(false);
      break;
    }
    case 6:
      backToList(true);
      break;
    default:
      break;
  }
}

// ---- the item menus -------------------------------------------------------------------------

void RoWndClinkItemMenu1A::OnKeyDown(short key, short button) {
  if (key != kOk) return;
  if (button == 1) {
    // The naming window draws its own icon at the panel's position, so the panel is closed;
    // backToList brings it back.
    g_DuMenuMng.CreateDrawMenu(kNameId, 1, 0);
    destroy(kDataId);
  } else if (button == 2) {
    if (const _RO_COMLINK_ITEM_DATA* d = selected()) ask(DisposeCallback, d->ItemIndex, kPageQuestion, kTextDisposeQuestion);
  }
  g_DuMenuMng.DestroyDrawMenu(kMenu1AId);
}

void RoWndClinkItemMenu1A::DisposeCallback(void* user, char yes) {
  if (!yes) return;
  disposeRequest(slotOf(user));
  // Control returns to the list only after a "yes"; a "no" leaves before this line.
  if (list()) g_DuMenuMng.ActiveDrawMenu(list(), 0);
}

void RoWndClinkItemMenuEq::OnInitialUpdatePrimitive() {
  m_btn[0] = DuShapeOf(GetMenuRes(kShapesMenu), kUnequipGlyph);
  m_btn[1] = DuShapeOf(GetMenuRes(kShapesMenu), kEquipGlyph);
  CDuMenuCtrlData* c = m_pParentMCD;
  if (!c) return;
  DURECT r;
  // The glyph of this button is drawn by hand in OnDrawPrimitive, so its place is stored and the
  // window's own drawing of the button is switched off below.
  c->GetButtonLocate(r, m_idx);
  m_x = static_cast<s16>(r.left);
  m_y = static_cast<s16>(r.top);
  c->DisableDrawButton(m_idx, 1);
  c->SetButtonHelpString(m_idx, VmStrGet(kPageHelp, m_kind == 0 ? kHelpUnequip : kHelpEquip));
  // The menu's window may be reused: a button disabled for the last row is enabled again.
  m_canuse = 1;
  c->SetButtonStatus(DU_MENUCTRL_ENABLE, m_idx);
  // A broken item cannot be equipped. m_canuse also dims the glyph, which the disabled status
  // alone would not do because the glyph is drawn by hand.
  if (const _RO_COMLINK_ITEM_DATA* d = selected(); d && d->Kind == 4) {
    c->SetButtonStatus(DU_MENUCTRL_DISABLE, m_idx);
    m_canuse = 0;
  }
  u8 free = 0;
  // Making another item needs a free inventory place. The check is made once on opening, and only
  // for menus that offer button 3.
  if (m_canmake) c->SetButtonStatus(gcItemOneSpeaceGet(&free) ? DU_MENUCTRL_ENABLE : DU_MENUCTRL_DISABLE, 3);
}

void RoWndClinkItemMenuEq::OnDrawPrimitive() {
  CDuMenuCtrlData* c = m_pParentMCD;
  // Entry 0 is the glyph for taking off and 1 the one for putting on, matching m_kind.
  CShape* glyph = m_btn[m_kind ? 1 : 0];
  if (!c || !glyph) return;
  if (c->m_CursolNum == m_idx) {
    if (c->m_ActiveButtonNeckTime > 0) c->Blur4Draw(glyph, m_x, m_y, 30, c->m_ActiveButtonNeckTime);
    else glyph->ExtraDraw(m_x, m_y, 1.0f, 1.0f, m_canuse ? kGlyphOn : kGlyphOnOff, 0, 0, 0);
  } else if (m_canuse) {
    glyph->Draw(m_x, m_y, kNeutral, 0, 0);
  } else {
    glyph->ExtraDraw(m_x, m_y, 1.0f, 1.0f, kGlyphOff, 0, 0, 0);
  }
}

void RoWndClinkItemMenuEq::equipToggle() {
  const _RO_COMLINK_ITEM_DATA* d = selected();
  if (!d) return;
  // The question comes only when putting an item on would replace an equipped one. Taking off, or
  // equipping with nothing worn, is requested at once.
  if (m_kind == 1 && RoComlinkEquipped(nullptr, nullptr)) ask(EquipCallback, d->ItemIndex, kPageQuestion, kTextEquipQuestion);
  else equipRequest(d->ItemIndex, m_kind);
}

void RoWndClinkItemMenuEq::EquipCallback(void* user, char yes) {
  if (yes) equipRequest(slotOf(user), 1);
}

void RoWndClinkItemMenuEq::DisposeCallback(void* user, char yes) {
  if (yes) disposeRequest(slotOf(user));
}

void RoWndClinkItemMenu1B::OnKeyDown(short key, short button) {
  if (key != kOk) return;
  if (button == 1) openMembers();
  else if (button == 2) equipToggle();
  else if (button == 3) makeItem();
  else if (button == 4) openBoard();
  // Closed through destroy and its test, because CloseClinkItem takes the item menus down as well
  // and the window may already be gone when the member list opens.
  destroy(kMenu1BId);
}

void RoWndClinkItemMenu2::OnKeyDown(short key, short button) {
  if (key != kOk) return;
  if (button == 1) openMembers();
  else if (button == 2) equipToggle();
  else if (button == 3) makeItem();
  else if (button == 4) openBoard();
  destroy(kMenu2Id);
}

void RoWndClinkItemMenu3::OnKeyDown(short key, short button) {
  if (key != kOk) return;
  // This rank's menu has two buttons; making an item and the comment window are offered only by
  // the menus for kinds 1 and 2.
  if (button == 1) openMembers();
  else if (button == 2) equipToggle();
  destroy(kMenu3Id);
}

void RoWndClinkItemMenu4::OnKeyDown(short key, short button) {
  if (key != kOk) return;
  if (button == 1) {
    equipToggle();
  } else if (button == 2) {
    // Reached only for items that are not equipped, since OnKeyOK gives the equipped one another
    // menu.
    if (const _RO_COMLINK_ITEM_DATA* d = selected()) ask(DisposeCallback, d->ItemIndex, kPageQuestion, kTextDisposeQuestion);
  }
  destroy(kMenu4Id);
}

// ---- the item handlers ------------------------------------------------------------------------

namespace {
void itemsChanged() {
  // A closed list needs no notice, because opening it builds the rows anew.
  if (!list() || !list()->IsDrawWindow()) return;
  list()->m_loaded = 0;
  if (ObHelpMes* h = helpMes()) h->ResetLoadMes(kLoadBit);
}
}  // namespace

char RecvItemChange(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) {
  itemsChanged();
  return 1;
}

char RecvItemAttrChange(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) {
  itemsChanged();
  // An attribute change ends the equip request even while the list is closed, so the mark cannot
  // outlast it.
  if (list()) list()->m_exec = static_cast<char>(list()->m_exec & ~RoWndClinkItem::kExecEquip);
  return 1;
}

char SetClinkCallback() {
  // The chain stops at the first registration that fails, and the result is then 0.
  const bool ok = gcZoneRecvCallBack(GP_SERV_COMMAND_ITEM_NUM, RecvItemChange) &&
                  gcZoneRecvCallBack(GP_SERV_COMMAND_ITEM_LIST, RecvItemChange) &&
                  gcZoneRecvCallBack(GP_SERV_COMMAND_ITEM_ATTR, RecvItemAttrChange);
  return ok ? 1 : 0;
}

// ---- the member list ----------------------------------------------------------------------------

namespace {
bool g_membersShown = false;

void closeMembers() { destroy(kMembersId); }

// -1 without an equipped item, which disableRemove excludes before comparing ranks.
int ownRank() {
  NETCOMMON_COMLINK_DATA e;
  return RoComlinkEquipped(nullptr, &e) ? e.ComlinkFlg : -1;
}

TzWCaReplyInfo* member() { return g_pRoWndClinkList ? g_pRoWndClinkList->CurMember() : nullptr; }

// Rank 1 members and members of the player's own rank cannot be removed.
void disableRemove(CDuMenuCtrlData* c, int button) {
  if (!c) return;
  c->SetButtonStatus(DU_MENUCTRL_ENABLE, button);  // the window may be reused
  if (!g_pRoWndClinkList || !g_pRoWndClinkList->IsDrawWindow()) return;
  const TzWCaReplyInfo* m = member();
  if (!m) return;
  const int own = ownRank();
  // With own rank 2, a member of rank 2 or 1 disables the button and one of rank 3 leaves it
  // enabled.
  if (m->comlinkFlag == 1 || (own >= 0 && own == m->comlinkFlag)) c->SetButtonStatus(DU_MENUCTRL_DISABLE, button);
}

// Only a plain name goes onto the chat line.
void tell() {
  if (TzWCaReplyInfo* m = member()) {
    if (!SearchNameSafe(m->name, sizeof m->name)) {
      QeSePlayBeep();
    } else if (g_nuTextInput) {
      char name[sizeof m->name + 1];
      nameOf(*m, name);
      // Room for "/tell", a blank, the name, a blank and the terminator: a name of 6 letters needs
      // 14 bytes and gets 15.
      const std::size_t size = std::strlen("/tell") + std::strlen(name) + 4;
      if (char* line = new (std::nothrow) char[size]) {
        std::snprintf(line, size, "%s %s ", "/tell", name);
        g_nuTextInput->openCommandline(line);
        delete[] line;
      }
    }
  }
  // The member list closes on each path, a refused name included.
  closeMembers();
}

void changeRank(int rank) {
  if (TzWCaReplyInfo* m = member()) {
    // The name is copied out of the reply record, so the request gets a terminated string.
    char name[sizeof m->name + 1];
    nameOf(*m, name);
    gcGroupChangeSet2(1, name, rank);
  }
  closeMembers();
}

// The removal question; the member list stays open until its answer.
void askRemoval() {
  TzWCaReplyInfo* m = member();
  if (!m) {
    QeSePlayBeep();
    return;
  }
  const int race = m->race;
  // Goes into the question's text as its last argument: race 8 gives 0, race 7 gives 1, and a
  // number outside 1 to 8 gives 2.
  const int selector = (race == 1 || race == 3 || race == 5 || race == 8)   ? 0
                       : (race == 2 || race == 4 || race == 6 || race == 7) ? 1
                                                                            : 2;
  if (!kickstr) kickstr = new (std::nothrow) char[kKickBytes];
  if (!kickstr) return;
  char name[sizeof m->name + 1];
  nameOf(*m, name);
  VmStrSnprintfStr(kickstr, kKickBytes, kPageKick, kTextKick, 1, name, selector);
  if (g_pRoWndYesno) g_pRoWndYesno->Open(RoWndClinkList::ComlinkKickCallBack, nullptr, kickstr, 0, nullptr, 1);
}
}  // namespace

RoWndClinkList::RoWndClinkList() : RoWndSearchList(10) {
  if (!g_pRoWndClinkListMenu1A) g_pRoWndClinkListMenu1A = new (std::nothrow) RoWndClinkListMenu1A;
  if (!g_pRoWndClinkListMenu1B) g_pRoWndClinkListMenu1B = new (std::nothrow) RoWndClinkListMenu1B;
  if (!g_pRoWndClinkListMenu2) g_pRoWndClinkListMenu2 = new (std::nothrow) RoWndClinkListMenu2;
  if (!g_pRoWndClinkListMenu3) g_pRoWndClinkListMenu3 = new (std::nothrow) RoWndClinkListMenu3;
}

RoWndClinkList::~RoWndClinkList() {
  // Cleared before the window goes, so a CloseWindow from here on would not open the item list
  // again.
  g_membersShown = false;
  destroy(kMembersId);
  for (CDuMenuPrimitive** g :
       {&g_pRoWndClinkListMenu1A, &g_pRoWndClinkListMenu1B, &g_pRoWndClinkListMenu2, &g_pRoWndClinkListMenu3}) {
    delete *g;
    *g = nullptr;
  }
  SetItem(nullptr, 0);
  ReleaseInstance();
}

void RoWndClinkList::OpenWindow() {
  for (int i = 0; i < kIcons; ++i) m_icon[i] = shapeOf(kShapesMenu, clinkumsgicontbl[i]);
  m_iconres = m_icon;
  m_cur = m_curres = shapeOf(kShapesMenu, kCursorShape);
  SetLine(10);
  m_column = 5;
  m_offset = roclinklist_offset;
  m_h = 18;
  // Has to come before the panel is created: CloseClinkItem destroys the panel too, so the other
  // order would leave the member list without it.
  if (g_pRoWndClinkItem) g_pRoWndClinkItem->CloseClinkItem();
  g_DuMenuMng.CreateDrawMenu(kDataId, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kMembersId, 1, 0);
  g_membersShown = true;
}

// The search list calls this also when a query starts: only a shown member list brings the
// item list back.
void RoWndClinkList::CloseWindow() {
  destroy(kMembersId);
  for (const char* id : kMemberMenus) destroy(id);
  if (!g_membersShown) return;
  // Cleared before the item list opens, so another CloseWindow call does not open it a second
  // time.
  g_membersShown = false;
  if (g_pRoWndClinkItem) g_pRoWndClinkItem->OpenClinkItem();
}

int RoWndClinkList::EditLine(RoWndListItem* row, _RO_SEARCH_DATA* data) {
  TzWCaReplyInfo& info = data->info;
  // A flag other than 2 or 3 counts as rank 1, so the index into kRankIcon is always valid.
  const int rank = info.comlinkFlag == 3 ? 3 : info.comlinkFlag == 2 ? 2 : 1;
  row->Set(0, 12, reinterpret_cast<void*>(static_cast<uintptr_t>(kRankIcon[rank])), kNeutral);
  row->Set(1, 11, &info, kNeutral);
  if (info.status & 0x10) {
    const u32 g = info.msgType;
    // Turns the sent type bit back into its kind: 2 gives icon 0, 4 icon 1, 8 icon 2, and anything
    // else icon 3.
    row->Set(2, 10, m_icon[g & 2 ? 0 : g & 4 ? 1 : g & 8 ? 2 : 3], kNeutral);
  }
  row->Set(3, 26, &info, kNeutral);
  // The zone is named only for members who are somewhere other than the player.
  if (pGlobalNowZone && info.zone != pGlobalNowZone->ZoneNo)
    row->Set(4, 20, const_cast<char*>(RoGetZoneName(info.zone, 0)), kNeutral);
  return 1;
}

TzWCaReplyInfo* RoWndClinkList::CurMember() {
  _RO_SEARCH_DATA* d = GetCurData();
  // Only rows of type 0 hold a member; for others the result is null, which the member actions
  // test for.
  return d && d->type == 0 ? &d->info : nullptr;
}

char RoWndClinkList::OnKeyOK(short) {
  NETCOMMON_COMLINK_DATA e;
  if (!RoComlinkEquipped(nullptr, &e)) return 0;
  TzWCaReplyInfo* m = CurMember();
  const char* menu = nullptr;
  // Chosen by the player's own rank. Rank 3 may only send a tell and rank 2 may also remove, while
  // for rank 1 the member's rank decides: 3 opens the menu that raises to 2, and 2 the one that
  // changes to 3.
  switch (e.ComlinkFlg) {
    case 3:
      menu = kMember3Id;
      break;
    case 2:
      menu = kMember2Id;
      break;
    case 1:
      if (!m) return 0;
      menu = m->comlinkFlag == 3 ? kMember1AId : m->comlinkFlag == 2 ? kMember1BId : m->comlinkFlag == 1 ? kMember3Id : nullptr;
      break;
    default:
      break;
  }
  if (menu) g_DuMenuMng.CreateDrawMenu(menu, 1, 0);
  // Runs whether or not a menu was opened, as long as the row is a member.
  if (m) ReadMessage(m);
  return 1;
}

void RoWndClinkList::ComlinkKickCallBack(void*, char yes) {
  if (yes) {
    // The question carries no name, so the member is looked up again from the row under the
    // cursor. This is why the list closes only after the answer.
    if (TzWCaReplyInfo* m = member()) {
      char name[sizeof m->name + 1];
      nameOf(*m, name);
      gcGroupStrike2Set(1, name);
    }
  }
  // Freed on "no" as well; the null makes the next askRemoval allocate a new buffer.
  delete[] kickstr;
  kickstr = nullptr;
  closeMembers();
}

// The button number has to match the one that leads to askRemoval in the same menu's OnKeyDown: 3
// in this menu and the next, 2 in the third.
void RoWndClinkListMenu1A::OnInitialUpdatePrimitive() { disableRemove(m_pParentMCD, 3); }
void RoWndClinkListMenu1B::OnInitialUpdatePrimitive() { disableRemove(m_pParentMCD, 3); }
void RoWndClinkListMenu2::OnInitialUpdatePrimitive() { disableRemove(m_pParentMCD, 2); }

void RoWndClinkListMenu1A::OnKeyDown(short key, short button) {
  if (key != kOk) return;
  // The menu closes before the action runs, so a question or the chat line does not open beneath
  // it.
  destroy(kMember1AId);
  if (button == 1) tell();
  else if (button == 2) changeRank(2);
  else if (button == 3) askRemoval();
}

void RoWndClinkListMenu1B::OnKeyDown(short key, short button) {
  if (key != kOk) return;
  destroy(kMember1BId);
  if (button == 1) tell();
  else if (button == 2) changeRank(3);
  else if (button == 3) askRemoval();
}

void RoWndClinkListMenu2::OnKeyDown(short key, short button) {
  if (key != kOk) return;
  // This menu has no change of rank, so removal moves up to button 2.
  destroy(kMember2Id);
  if (button == 1) tell();
  else if (button == 2) askRemoval();
}

void RoWndClinkListMenu3::OnKeyDown(short key, short button) {
  if (key != kOk) return;
  destroy(kMember3Id);
  // The only action here; other buttons just close the menu.
  if (button == 1) tell();
}

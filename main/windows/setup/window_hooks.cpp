/*
 * Connects the window families to the layers below them and to one another by filling tables of
 * callbacks. DuInstallWindowHooks first lets five functions build and hand over one family table
 * each, then passes a single DuWindowHooks through six helpers and hands that over last. The
 * lambdas capture nothing and read the global window pointers when they are called, not when they
 * are installed, so installing may come before the windows are made. Where a lambda tests a
 * pointer and finds null, it does nothing or gives a default answer.
 */
#include "main/windows/setup/window_hooks.h"

#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/ui/menu_mng.h"
#include "main/ui/window_hooks.h"
#include "main/windows/entry/macro_editor.h"
#include "main/windows/entry/shortcuts.h"
#include "main/windows/help/faq_window.h"
#include "main/windows/item/cast_time.h"
#include "main/windows/item/delivery.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/item_use.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_use_menu.h"
#include "main/windows/item/item_window.h"
#include "main/windows/item/item_windows.h"
#include "main/windows/item/loot.h"
#include "main/windows/item/menu_wind.h"
#include "main/windows/item/post.h"
#include "main/windows/map/conquest.h"
#include "main/windows/map/map_main.h"
#include "main/windows/room/myroom.h"
#include "main/windows/room/myroom_menu.h"
#include "main/windows/shop/auction.h"
#include "main/windows/shop/bazaar.h"
#include "main/windows/social/bazar_message.h"
#include "main/windows/shop/shop.h"
#include "main/windows/settings/settings_family.h"
#include "main/windows/social/clink.h"
#include "main/windows/social/party_menu.h"
#include "main/windows/social/search.h"
#include "main/windows/social/social_family.h"
#include "main/windows/status/dead_bind.h"
#include "main/windows/status/ob_menu_ability.h"
#include "main/windows/status/ob_menu_magic.h"
#include "main/windows/status/status_family.h"
#include "main/windows/status/status_windows.h"
#include "main/windows/item/equip_ctrl.h"
#include "main/windows/jobchange/job_change.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/vm_err.h"
#include "main/ui/du_mouse.h"

namespace {

// The delivery and post slots look their object up at each call, because the global may be set or
// replaced after installation. With no object, the delivery enter request answers 0 and both open
// tests answer false.
void installItems(DuWindowHooks& h) {
  h.item_use_cancel = RoWndItemUseCancelCallBack;
  h.trade_handlers = CDuTrade::CallBackInit;
  h.delivery_enter = []() -> char { return g_pDuDelivery ? g_pDuDelivery->RequestEnterDeliveryMode() : 0; };
  h.delivery_exit = [] {
    if (g_pDuDelivery) g_pDuDelivery->RequestExitDeliveryMode();
  };
  h.delivery_open = [] { return g_pDuDelivery && g_pDuDelivery->IsOpenDelivery(); };
  h.delivery_log = [](const GP_GAME* r) {
    if (g_pDuDelivery) g_pDuDelivery->Log_Operation(r);
  };
  h.post_enter = [] {
    if (g_pDuPost) g_pDuPost->RequestEnterPostMode();
  };
  h.post_exit = [] {
    if (g_pDuPost) g_pDuPost->RequestExitPostMode();
  };
  h.post_open = [] { return g_pDuPost && g_pDuPost->IsOpenPost(); };
  h.post_log = [](const GP_GAME* r) {
    if (g_pDuPost) g_pDuPost->Log_Operation(r);
  };
  // The window is opened before it gets its item, and the chase call comes last. The item number
  // is cut to 16 bits, so 65537 would show item 1.
  h.item_info_show = [](int item) {
    if (CDuItemInfo* w = g_pDuItemInfo) {
      w->Open(0, 1, 0);
      w->SetItemInfo(static_cast<u16>(item), 0, SAVE_ITEM_CATEGORY_PROPERTY);
      w->ChaseMessage();
    }
  };
  h.item_info_close = [] { g_DuMenuMng.DestroyDrawMenu(kItemInfoMenuId); };
  // Tells whether the object exists, not whether its window is on screen.
  h.item_info_exists = [] { return g_pDuItemInfo != nullptr; };
}

// In party_handlers the & runs both registrations, where && would skip the second as soon as the
// first gave 0. The answer is the bitwise and of the two: 1 and 1 give 1, 1 and 0 give 0.
void installStatus(DuWindowHooks& h) {
  h.inspect_handlers = CDuInspect::EquipCallBackInit;
  // The party's invitation handler and the chat-group item listeners, at each zone set-up.
  h.party_handlers = [] { return static_cast<char>(RoWndPartyList::CallBackInit() & SetClinkCallback()); };
  h.magic_action = ObMenuMagicActionCallBack;
  h.magic_use = ObMenuMagicUseCallBack;
  h.magic_cancel = ObMenuMagicCancelCallBack;
  h.ability_use = ObMenuAbilityUseCallBack;
  h.ability_cancel = ObMenuAbilityCancelCallBack;
  h.ability_recast = ObMenuAbilitySetRecastTime;
  h.dead_bind_shown = [] { return g_pDuDeadBind && g_pDuDeadBind->IsDrawWindow(); };
  h.dead_bind_open = [](u16 seconds) {
    if (g_pDuDeadBind) g_pDuDeadBind->OpenDeadBind(seconds);
  };
  h.dead_bind_close = [] {
    if (g_pDuDeadBind) g_pDuDeadBind->CloseDeadBind();
  };
  // Reads the flag from the object itself without asking whether the window is drawn, so the
  // answer can still be fetched after the window has closed.
  h.dead_bind_confirmed = [] { return g_pDuDeadBind && g_pDuDeadBind->m_IsBindOK; };
}

void installShops(DuWindowHooks& h) {
  h.shop_handlers = [] { return ShopCallBackInit(); };
}

// The two answer slots need no guard of their own: RecvAuctionFee and RecvAuctionResult turn away
// null and short records themselves, and a result is handled even when no auction window is open.
void installAuction(DuWindowHooks& h) {
  h.auction_main_open = [] {
    if (g_pRoWndAuctionMain) g_pRoWndAuctionMain->Open();
  };
  h.auction_main_close = [] {
    if (g_pRoWndAuctionMain) g_pRoWndAuctionMain->Close();
  };
  // Mode 0 starts a market search and mode 1 shows the own listings; `again` has an effect in mode
  // 0 only.
  h.auction_item_open = [](char mode, char again) {
    if (g_pRoWndAuctionItem) g_pRoWndAuctionItem->Open(mode, again);
  };
  h.auction_fee = [](GP_GAME* answer) { RecvAuctionFee(answer); };
  h.auction_result = [](GP_GAME* answer) { RecvAuctionResult(answer); };
}

// These hooks own the two room controllers: the make slot allocates each one at most once, and the
// delete slot frees both.
void installRoom(DuWindowHooks& h) {
  h.own_room_in_use = [] { return g_pRoMyroom && !g_pRoMyroom->IsRent(); };
  h.room_controllers_make = [](bool room, bool puf) {
    // Without a current zone the room is made with the large map's number as its default.
    if (room && !g_pRoMyroom)
      g_pRoMyroom = new RoMyroom(pGlobalNowZone ? pGlobalNowZone->MyroomMapNumber : kRoomMapLarge);
    if (puf && !g_pRoMyroom2) g_pRoMyroom2 = new RoMyroom2{};
  };
  h.room_controllers_delete = [] {
    delete g_pRoMyroom;
    // Cleared right after the delete, because the make slot tests for null: a stale pointer would
    // keep it from making a new room. Deleting null does nothing, so it does not matter which of
    // the two controllers was made.
    g_pRoMyroom = nullptr;
    RoMyroomFreeDoorBuffer();  // the log-out: the door's buffer goes with the room
    delete g_pRoMyroom2;
    g_pRoMyroom2 = nullptr;
  };
  h.room_menu_open = OpenMyroomMenu;
}

void installMap(DuWindowHooks& h) {
  h.map_open = OpenMap2;
  // Asks for the object, as the other map slots do before they use it, and not for a drawn window.
  h.map_is_open = [] { return g_pRoWndMapMain != nullptr; };
  h.map_close = [] {
    if (g_pRoWndMapMain) g_pRoWndMapMain->Close();
  };
  h.map_add_mark = [](int group, int mark, float x, float z) {
    if (g_pRoWndMapMain) g_pRoWndMapMain->AddMark(group, mark, x, z);
  };
  h.map_rename_mark = [](int group, int mark, const char* name) {
    if (g_pRoWndMapMain) g_pRoWndMapMain->RenameMark(group, mark, name);
  };
  h.map_show_mark = [](int group, int mark) {
    if (g_pRoWndMapMain) g_pRoWndMapMain->ShowMark(group, mark);
  };
  h.map_handlers = [] { return static_cast<char>(MapCallBackInit()); };
}

// What the item windows ask of the families beside them.
void installItemFamily() {
  DuItemFamilyHooks h;
  // Without an equipment window the answer is 0 for each slot.
  h.is_equipment = [](u8 slot) -> char { return g_pDuEquip ? g_pDuEquip->IsEquipment(slot) : 0; };
  // Minimal until the status, chat-group and map windows are built: their windows open by
  // their ids (the status window in the mode it has, the chat-group list,
  // the region map whose window object exists); the search query
  // back to the current zone alone before the search menu opens.
  h.open_status = [] { g_DuMenuMng.CreateDrawMenu("menu    persona ", 1, 0); };
  h.open_equipment = [] {
    if (g_pDuEquip) g_pDuEquip->OpenEquip();
  };
  h.open_party = OpenPartyMenu;
  h.reset_search = [] {
    if (g_pRoWndSearchMain) g_pRoWndSearchMain->InitInfo(0);
  };
  h.open_chat_groups = [] {
    if (g_pRoWndClinkItem) g_pRoWndClinkItem->OpenClinkItem();
  };
  h.open_region_map = [](u32 zone) {
    // False tells the caller that there is no region map window to open. True says only that Open
    // was called, since its own result is not looked at.
    if (!g_pRoWndConquestMain) return false;
    g_pRoWndConquestMain->Open(static_cast<int>(zone));
    return true;
  };
  h.open_area_map = OpenMap;
  // The equipment window behind the inventory's equipment controller.
  h.equip_row_colour = [](const GC_ITEM_DATA* item, CDuItemDataMenber* def) -> u32 {
    return g_pDuEquip ? g_pDuEquip->ItemRowColour(item, def) : 0;
  };
  h.equip_item_key = [](short key, GC_ITEM_DATA* item) {
    if (g_pDuEquip) g_pDuEquip->ItemKey(key, item);
  };
  h.equip_items_created = [] {
    if (g_pDuEquip) g_pDuEquip->ItemsCreated();
  };
  DuItemFamilySetHooks(h);
}

// What the social windows ask of the families beside them: the help desk's window opens as
// "/report" opens it, without asking whether it is open.
void installSocialFamily() {
  DuSocialFamilyHooks h;
  h.open_help_desk = FaqMainMenuPopup;
  h.open_macro_select = [] {
    if (g_pNuMacroEditor) g_pNuMacroEditor->openMacroEditSelect();
  };
  // The treasure pool's row under its cursor, whether the pool holds anything, and the other
  // players browsing the own bazaar.
  h.loot_slot = []() -> u16 { return g_pDuLoot ? g_pDuLoot->GetCurLootSlotNo() : CDuLoot::kNone; };
  // Asks the class and not the window object, so it answers even when no loot window has been
  // made.
  h.loot_has_items = [] { return CDuLoot::HaveData(); };
  // A guide number of 0 stands for no request.
  h.trade_requested = [] { return g_pDuTrade && g_pDuTrade->m_RequestId.GuideNo != 0; };
  h.bazaar_shoppers = [] { return static_cast<int>(g_BazarCnt); };
  // Count and item go together: without the property list the count is 0, so a loop over the rows
  // ends before it asks for one, and a direct question gets null.
  h.inventory_count = [] { return g_pUgItemProperty ? g_pUgItemProperty->Count() : 0; };
  h.inventory_item = [](int row) -> GC_ITEM_DATA* { return g_pUgItemProperty ? g_pUgItemProperty->ItemGet(row) : nullptr; };
  DuSocialFamilySetHooks(h);
}

// The windows the keyboard shortcuts open; the items open the inventory on its own list.
void installShortcutWindows() {
  NuShortcutWindowHooks h;
  h.open_equipment = [] {
    if (g_pDuEquip) g_pDuEquip->OpenEquip();
  };
  h.open_items = [] {
    // The null stands where the equipment and item-use hooks pass a list controller.
    if (g_pRoWndItem) g_pRoWndItem->Open(nullptr);
  };
  h.begin_inspect = [] { CDuInspect::BeginInspect(0, 1); };
  h.open_ability = [](int kind) { ObMenuAbilityOpenMenu(kind, 0, 1); };
  h.open_magic = [] { ObMenuMagicOpenMenu(0, 1); };
  NuShortcutSetWindowHooks(h);
}

// The inspect window's bazaar: browsing opens the shop list with the bazaar's buy controller,
// a received comment goes to the comment window (the own one too, which makes it editable),
// and the comment window opens beside the inspection in its view-only mode.
void installBazaarNeighbours(DuStatusFamilyHooks& h) {
  h.bazaar_open = [] {
    // Both the window and the buy controller are needed; if either is missing, nothing opens.
    if (g_pRoWndShop && g_pBazarBuyCtrl) g_pRoWndShop->Open(g_pBazarBuyCtrl);
  };
  h.bazaar_message = [](const char* text, int own) {
    if (g_pRoWndBazarMessage) g_pRoWndBazarMessage->SetMessage(text, own ? 1 : 0);
  };
  h.bazaar_comment_open = [] {
    if (!g_pRoWndBazarMessage) return;
    // Written before the menu is created, so the mode is already in force when the window comes
    // up.
    g_pRoWndBazarMessage->m_mode = RoWndBazarMessage::kOtherBazaar;
    g_DuMenuMng.CreateDrawMenu(kBazarMessageMenuId, 1, 0);
  };
}

// The equipment and inspect windows' neighbours.
void installEquipmentNeighbours(DuStatusFamilyHooks& h) {
  h.equip_items_open = [] {
    if (g_pRoWndItem) g_pRoWndItem->Open(g_pItemCtrlEquip);
  };
  h.items_close = [] {
    if (g_pRoWndItem) g_pRoWndItem->Close();
  };
  h.items_open = [] { return g_pRoWndItem && g_pRoWndItem->IsDrawWindow(); };
  h.items_front = [] {
    // The object can exist without a menu, and then m_pParentMCD is null; both are tested before
    // the menu manager gets the pointer.
    if (g_pRoWndItem && g_pRoWndItem->m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(g_pRoWndItem->m_pParentMCD, 0);
  };
  // The sort order travels as a plain int and is cast back here without a range check, so callers
  // must pass a value of UG_ITEM_SORT.
  h.items_sort = [](u16 filter, int sort) {
    if (g_pUgItemProperty) g_pUgItemProperty->Sort(filter, static_cast<UG_ITEM_SORT>(sort));
  };
  h.items_sort_set = [](u16 filter, int sort) {
    if (g_pUgItemProperty) g_pUgItemProperty->SortSet(filter, static_cast<UG_ITEM_SORT>(sort));
  };
  h.items_first_row = [] {
    if (!g_pRoWndItem) return;
    g_pRoWndItem->m_listcur = 0;
    // Has to follow the assignment, so that the clipping works from the new row and not from the
    // old one.
    g_pRoWndItem->ClipCursor();
  };
  h.pointer_on_items = [] {
    CDuMouse* mouse = DuGetMouse();
    // The tests end with false before any position is fetched when there is no mouse, when no menu
    // has locked it or when the inventory has no menu to compare with.
    if (!mouse || !mouse->IsLockedByMenu() || !g_pRoWndItem || !g_pRoWndItem->m_pParentMCD) return false;
    tagPOINT p;
    g_DuMenuMng.GetMousePoint(p);
    return g_pRoWndItem->m_pParentMCD->IsOnWindow(p) != 0;
  };
  // A missing info window counts as blocking as well, so false means that a window exists and is
  // free to be opened.
  h.item_info_blocks = [] { return !g_pDuItemInfo || g_pDuItemInfo->IsDrawWindow(); };
  h.item_info_set = [](u16 itemNo) {
    if (g_pDuItemInfo) g_pDuItemInfo->SetItemInfo(itemNo, 0, SAVE_ITEM_CATEGORY_PROPERTY);
  };
  h.item_info_show = [](u16 itemNo) {
    if (!g_pDuItemInfo) return;
    // A window on screen just gets the new item, while a hidden one is opened on it. The
    // item_info_set slot above makes no such difference.
    if (g_pDuItemInfo->IsDrawWindow())
      g_pDuItemInfo->SetItemInfo(itemNo, 0, SAVE_ITEM_CATEGORY_PROPERTY);
    else
      g_pDuItemInfo->OpenInfo(0, itemNo, 0, SAVE_ITEM_CATEGORY_PROPERTY);
  };
  h.item_info_beside = [] {
    if (g_pDuItemInfo) g_pDuItemInfo->Open(0, 1, 0);
  };
  h.shop_close = [] {
    if (g_pRoWndShop) g_pRoWndShop->Close();
  };
  installBazaarNeighbours(h);
}

// What the status windows ask of the families beside them.
void installStatusFamily() {
  DuStatusFamilyHooks h;
  h.open_item_use = [] {
    // Sorted by kind before the window opens, so the list with the use controller starts out in
    // that order.
    if (g_pUgItemProperty) g_pUgItemProperty->SortSet(0, UG_ITEM_SORT_KIND);
    if (g_pRoWndItem) g_pRoWndItem->Open(g_pItemCtrlUse);
  };
  h.open_trade = []() -> char { return g_pDuMenuWind ? g_pDuMenuWind->OpenTrade() : 0; };
  // Stored as it is, so the caller chooses both arguments; the shortcut table fixes them to 0 and
  // 1.
  h.begin_inspect = CDuInspect::BeginInspect;
  h.loot_have_data = [] { return CDuLoot::HaveData(); };
  h.open_loot = [] {
    if (g_pDuLoot) g_pDuLoot->OpenLoot();
  };
  h.open_cast_time = [](u8 t) {
    if (g_pDuCastTime) g_pDuCastTime->OpenCastTime(t);
  };
  installEquipmentNeighbours(h);
  h.job_change_pick = [](int job) {
    // The job is handed over before the menu is created, so the choice is in place when the window
    // comes up. The menu is requested even if the root object is missing.
    if (g_pWoJobChangeRoot) g_pWoJobChangeRoot->SetJob(job);
    g_DuMenuMng.CreateDrawMenu("menu    jobchang", 1, 0);
  };
  h.job_change_exit = RozevaJobChangeExit;
  DuStatusFamilySetHooks(h);
}

// What the settings windows ask of the lobby family: its OK dialog and the error dialogs of a
// lost connection.
void installSettingsFamily() {
  NuSettingsFamilyHooks h;
  h.ok_dialog = [](const char* text, void (*callback)(void*)) {
    // Without the dialog object the hook returns at once and never runs the callback, so a caller
    // must not wait for it.
    if (!g_pEfOkMenu) return;
    g_pEfOkMenu->SetErrorString(text);
    g_pEfOkMenu->Open(callback, nullptr);
  };
  h.error_dialogs = [](bool on) { on ? EnableVmErr() : DisableVmErr(); };
  NuSettingsFamilySetHooks(h);
}

}  // namespace

void DuInstallWindowHooks() {
  installItemFamily();
  installSettingsFamily();
  installSocialFamily();
  installShortcutWindows();
  installStatusFamily();
  DuWindowHooks h;
  installItems(h);
  installStatus(h);
  installAuction(h);
  installShops(h);
  installRoom(h);
  installMap(h);
  // Must stay last: h is a local that the six helpers fill step by step, so a new helper has to
  // run before this call.
  DuSetWindowHooks(h);
}

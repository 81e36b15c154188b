/*
 * Fills two tables of callbacks, one for status queries and one for targeting, and hands each over
 * in one call. The entries are plain functions or lambdas without captures, so they look up
 * globals when called, and a zone that loads or goes away later needs no new installation. For
 * that reason the entries that read pGlobalNowZone test it on each call.
 */
#include "main/actor/atelnet/atel_target.h"

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_mission.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event_state.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_myroom.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/ob_list_box.h"

// Indices from the window side go straight to AtelBuffAt, so the build stops if the two sizes
// drift apart.
static_assert(kRoAtelBuffNum == kActerBuffNum);

namespace {

// Fills the view with the values of this moment; a later change needs another read. actp travels
// with ResFlag, the pair to test before touching the actor.
void readBuff(const VmAtelBuff* b, RoAtelView* out) {
  out->GuideNo = b->id.GuideNo;
  out->UniqueNo = b->id.UniqueNo;
  out->actp = b->actp;
  out->name = b->name;
  out->ActorInfo = b->ActorInfo;
  out->game_status = static_cast<int>(b->game_status);
  out->server_statsu = static_cast<int>(b->server_statsu);
  out->BtTargetID = b->BtTargetID;
  out->PetIndex = b->PetIndex;
  out->HpMax = b->HpMax;
  out->ResFlag = b->ResFlag;
  out->MonsterFlag = b->MonsterFlag;
  out->CharmFlag = b->CharmFlag;
  out->NpcPetFlag = b->NpcPetFlag;
}

void installStatus() {
  RoStatusHooks h;
  h.buff_at = [](int index) { return AtelBuffAt(index); };
  h.login_act_index = [] { return LoginActIndex; };
  h.read_buff = readBuff;
  h.zone_flag = gcZoneFlg;
  // -1 stands for "no zone", which keeps it apart from a flag of 0.
  h.puf_zone_flag = [] { return pGlobalNowZone ? static_cast<int>(pGlobalNowZone->PufZoneFlag) : -1; };
  h.item_data = [](int cate, int tbl) -> u8* {
    if (!pGlobalNowZone) return nullptr;
    GC_ITEM_SYS& items = pGlobalNowZone->ItemSys;
    // The container test comes first, so category 3 reaches the trade slots only when that test
    // refuses it. Anything else out of range gives null.
    if (cate >= 0 && cate < kGcItemContainers && tbl >= 0 && tbl < kGcItemSlots) return items.ItemTbl[cate][tbl].Data;
    if (cate == 3 && tbl >= 0 && tbl < kGcItemTradeSlots) return items.Trade.ItemTbl[tbl].Data;
    return nullptr;
  };
  h.item_no = [](int tbl) -> u16 {
    // 0 answers both a missing zone and a slot out of range. Only container 0 is looked at.
    if (!pGlobalNowZone || tbl < 0 || tbl >= kGcItemSlots) return 0;
    return pGlobalNowZone->ItemSys.ItemTbl[0][tbl].Head.ItemNo;
  };
  // Start and next share one position kept by the client, so finish one walk before starting
  // another. -1 ends it.
  h.item_look_start = [](int cate) {
    const GC_ITEM_DATA* d = gcItemLookStart(cate);
    return d ? static_cast<int>(d->Head.ItemNo) : -1;
  };
  h.item_look_next = [] {
    const GC_ITEM_DATA* d = gcItemLookNext();
    return d ? static_cast<int>(d->Head.ItemNo) : -1;
  };
  h.key_item_bits = []() -> const u8* { return reinterpret_cast<const u8*>(ScenarioData.GetItemFlag); };
  RoStatusSetHooks(h);
}

void installTargeting() {
  DuInputCtrlHooks h;
  h.actor_buff = [](VmActor* a) { return a->atel_work; };
  h.actor_id = [](VmActor* a) { return a->GetId(); };
  h.actor_disp_off = [](VmActor* a) { return static_cast<char>(a->clip_flag.is_atel_disp_off() ? 1 : 0); };
  h.actor_name = [](VmActor* a) { return a->GetEnglishName(); };
  h.set_name_blinking = [](VmActor* a, char on) { a->is_name_blinking = on; };
  h.check_distance = VmActor::CheckTargetDistance;
  // A variable, unlike the functions assigned directly below, so it is wrapped: storing its value
  // here would freeze whichever actor was controlled at installation.
  h.control_actor = [] { return VmActor::control_actor; };
  h.set_user_control_target = [](VmActor* a) { VmControlActor::user_control_target = a; };
  h.target_auto = VmActor::GetTargetAuto;
  h.target_nearest_npc = VmActor::GetTargetNearestNPC;
  h.target_nearest_pc = VmActor::GetTargetNearestPC;
  h.target_left = VmActor::GetTargetLeft;
  h.target_right = VmActor::GetTargetRight;
  h.target_screen = VmActor::GetTargetScreen;
  h.is_game_ok = IsGameOk;
  h.is_event = [] { return IsEvent(0); };
  h.event_uc_flag = [] { return static_cast<char>(CliEventUcFlag != 0); };
  h.in_own_room = gcMyRoomCheck;
  // An empty party for runs without the windows; start-up puts the party list's answers in
  // these slots afterwards (RoPartyTargetSlots, main/windows/social).
  h.party_actor = [](int) -> VmActor* { return nullptr; };
  h.party_is_member = [](u32, char) -> char { return 0; };
  h.party_check_actor = [](VmAtelBuff*) {};
  h.party_active_ctrl = [] {};
  h.party_cursor_actor = []() -> VmActor* { return nullptr; };
  // Read at call time as well, because the status window can change after installation.
  h.status_window = []() -> CDuMenuPrimitive* { return g_pObMenuBuff; };
  DuInputCtrlSetHooks(h);
}

}  // namespace

void AtelInstallTargetHooks() {
  installStatus();
  installTargeting();
}

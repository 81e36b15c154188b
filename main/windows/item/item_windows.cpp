#include "main/windows/item/item_windows.h"

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/ui/menu_mng.h"
#include "main/windows/item/bank.h"
#include "main/windows/item/item_family.h"

CDuTrade* g_pDuTrade = nullptr;
CDuGift* g_pDuGift = nullptr;
CDuLoot* g_pDuLoot = nullptr;
CDuLootMenu* g_pDuLootMenu = nullptr;
CDuHandOver* g_pDuHandOver = nullptr;
CDuPostCtrl* g_pDuPostCtrl = nullptr;
RoWndBank* g_pRoWndBank = nullptr;

char CDuTrade::TradeMenuSelected(const CHAR_ID& target) {
  m_Selected = target;
  g_DuMenuMng.CreateDrawMenu("menu    trade   ", 1, 0);
  return 1;
}

void CDuTrade::ShowInvalidTargetMessage(const CHAR_ID& target) {
  m_Selected = target;
  ++m_InvalidShown;
}

namespace {

constexpr float kNearSquared = 36.0f;  // 6 units
constexpr u16 kMsgNotHere = 9;         // the trade's system message: the character is not near

char notHere(const CHAR_ID& target) {
  SYSMES m{};
  m.CasUniqueNo = m.TarUniqueNo = target.UniqueNo;
  m.MesNo = kMsgNotHere;
  DuItemPutSystemMessage(&m);
  return 0;
}

}  // namespace

char CDuTrade::CheckTargetDist(const CHAR_ID& target, char strict) {
  const CHAR_ID* own = gcZoneCharID();
  if (!own || own->UniqueNo == 0 || target.UniqueNo == 0) return notHere(target);
  const VmAtelBuff* mine = AtelBuffAt(own->GuideNo);
  const VmAtelBuff* theirs = AtelBuffAt(target.GuideNo);
  VmActor* a = mine ? mine->actp : nullptr;
  VmActor* b = theirs ? theirs->actp : nullptr;
  if (!a || !b) return notHere(target);
  if (strict) return VmActor::CheckTargetDistance(a, b, kNearSquared) ? 1 : notHere(target);
  const float dx = a->pos[0] - b->pos[0], dy = a->pos[1] - b->pos[1], dz = a->pos[2] - b->pos[2];
  return dx * dx + dy * dy + dz * dz <= kNearSquared ? 1 : notHere(target);
}

void RoWndBank::Open(RoWndItemCtrl* ctrl) {
  m_ctrl = ctrl;
  g_DuMenuMng.CreateDrawMenu("menu    bank    ", 1, 0);
}

char CDuHandOver::HandOverStart(const CHAR_ID& target) {
  m_Target = target;
  g_DuMenuMng.CreateDrawMenu("menu    handover", 1, 0);
  return 1;
}

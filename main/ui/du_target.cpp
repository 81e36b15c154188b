#include "main/ui/du_target.h"

#include <cstring>

#include "main/core/hooks.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"

CDuTarget* g_pDuTarget = nullptr;

namespace {

DuTargetHooks g_hooks;

const char* hooksGap() {
  const DuTargetHooks start;
  return QeFirstEmptySlot({{"character", g_hooks.character != start.character},
                           {"arrow_point", g_hooks.arrow_point != start.arrow_point},
                           {"name_colour", g_hooks.name_colour != start.name_colour}});
}
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("DuTargetHooks", hooksGap);

constexpr int kHeadIconBase = 0x20;  // head icon code of shape 0 in shared shape file 0

VmActor* mainActor() { return g_pDuInputCtrl ? g_pDuInputCtrl->m_MainTarget.GetTargetActor() : nullptr; }
VmActor* subActor() { return g_pDuInputCtrl ? g_pDuInputCtrl->m_OldTarget.GetTargetActor() : nullptr; }
bool picking() { return g_pDuInputCtrl && g_pDuInputCtrl->m_pActionCallBack; }
bool noticeOn() { return g_pDuInputCtrl && g_pDuInputCtrl->m_IsNotice; }

// The main target's character buffer. A model actor has none, and an id whose actor index
// lies outside the character table names none: it is not looked up.
bool mainCharacter(DuTargetCharacter* out) {
  if (!g_pDuInputCtrl) return false;
  CObTarget& target = g_pDuInputCtrl->m_MainTarget;
  const CHAR_ID* id = target.GetTargetCharID();
  if (!id || target.m_IsModelActor || id->GuideNo >= kDuActorIndexNum) return false;
  return g_hooks.character(id->GuideNo, out);
}

// The actor's arrow point, (0, 0) while it is off screen.
void arrowOf(VmActor* actor, s16& x, s16& y) {
  x = y = 0;
  if (actor && !g_hooks.arrow_point(actor, &x, &y)) x = y = 0;
}

// A name colour (red in bits 16-23) as a draw colour (red in the low byte).
u32 drawColourOf(u32 nameCol) {
  return (nameCol & 0xFF00FF00u) | ((nameCol >> 16) & 0xFFu) | ((nameCol & 0xFFu) << 16);
}

}  // namespace

void DuTargetSetHooks(const DuTargetHooks& hooks) { g_hooks = hooks; }
const DuTargetHooks& DuTargetGetHooks() { return g_hooks; }

CDuTarget::CDuTarget() { SetName(nullptr); }

void CDuTarget::SetName(const char* name) {
  std::memset(m_NameString, 0, sizeof m_NameString);
  if (!name) return;
  for (int i = 0; i < kNameMax && name[i]; ++i) m_NameString[i] = name[i];
}

void CDuTarget::readRect() {
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  m_Rect.left = static_cast<s16>(r.left);
  m_Rect.top = static_cast<s16>(r.top);
  m_Rect.right = static_cast<s16>(r.right);
  m_Rect.bottom = static_cast<s16>(r.bottom);
}

void CDuTarget::OnInitialUpdatePrimitive() {
  if (!m_pParentMCD) return;
  if (!m_lock) m_lock = DuShapeOf(GetMenuRes(1), kLockShape);
  g_DuMenuMng.FlashChase(2, m_pParentMCD);
  m_NeckCnt = 0;
  readRect();
  MakeTargetShape();
  m_helped = 0;
}

void CDuTarget::OnUpdatePrimitive() { readRect(); }

void CDuTarget::MakeTargetShape() {
  QeMenuShapeFile* file = GetMenuRes(kArrowFile);
  int n = 0;
  for (; n < kArrowMax; ++n) {
    CShape* s = DuShapeOf(file, n);
    if (!s) break;
    m_pAnkShape[n] = s;
  }
  for (int i = n; i < kArrowMax; ++i) m_pAnkShape[i] = nullptr;
  m_AnkShapeMax = static_cast<u8>(n);
  if (m_AnkNum >= m_AnkShapeMax) m_AnkNum = 0;
}

void CDuTarget::OnDrawCalc(char) {
  VmActor* main = mainActor();
  VmActor* sub = subActor();
  if (!main) {
    m_AnkX = m_AnkY = 0;
    if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    return;
  }

  // Each frame of the arrow shows for four ticks.
  m_NeckCnt = static_cast<s8>(m_NeckCnt - DuFrameNeck());
  if (m_NeckCnt < 0) {
    m_NeckCnt = 3;
    if (++m_AnkNum >= m_AnkShapeMax) m_AnkNum = 0;
  }

  if (picking()) {
    // The tinted arrow over the candidate, the plain one over the target held before.
    arrowOf(main, m_SubAnkX, m_SubAnkY);
    m_SubAnkY = static_cast<s16>(m_SubAnkY - 10);
    m_Sub = 1;
    if (sub) {
      arrowOf(sub, m_AnkX, m_AnkY);
    } else {
      m_AnkX = 0;
    }
  } else {
    arrowOf(main, m_AnkX, m_AnkY);
    m_Sub = 0;
  }
}

void CDuTarget::OnDrawPrimitive() {
  CShape* arrow = m_AnkNum < m_AnkShapeMax ? m_pAnkShape[m_AnkNum] : nullptr;
  if (arrow && m_AnkX != 0) arrow->Draw(m_AnkX, m_AnkY, kNeutral, 0, 0);
  if (arrow && m_Sub && m_SubAnkX != 0) arrow->ExtraDraw(m_SubAnkX, m_SubAnkY, 1.0f, 1.0f, kPickTint, 0, 0, 0);

  const TKRECT& r = m_Rect;
  char split = 1;
  DuTargetCharacter who;
  if (mainCharacter(&who)) {
    if (!who.target_name_flag) {
      // A new character's bar starts at its value instead of sliding from the last one's.
      if (who.unique_no != m_target) {
        m_hp = who.hp_max;
        m_target = who.unique_no;
      }
      RoDrawHPBar2(static_cast<short>(r.left + 28), static_cast<short>(r.top + 29), who.hp_max, &m_hp);
      split = 0;
    }
    if (who.head_icon != 0) {
      if (CShape* icon = DuShapeOf(GetMenuRes(0), who.head_icon - kHeadIconBase))
        icon->Draw(r.right - 24, r.top - 8, kNeutral, 0, 0);
    }
  }

  VmActor* main = mainActor();
  const u32 colour = main ? drawColourOf(g_hooks.name_colour(main)) : kNeutral;
  RoDrawStringSplit(static_cast<short>(r.right - (r.left + 13)), static_cast<short>(r.left + 5),
                    static_cast<short>(r.top + 6), m_NameString, colour, 1, split);

  if (noticeOn() && m_lock) m_lock->Draw(r.left, r.top, kNeutral, 0, 0);
  m_helped = 1;
}

/*
 * Draws the player's money and runs the entry that edits an amount one decimal place at a time.
 * Open clamps the amount and limit and keeps the callback before it creates the window; the key
 * handling inherited from DuNumberDialog then calls down, up, left and right, which change m_num
 * and m_rate. Drawing reads both, so the marked digit is the one the next step changes.
 */
#include "main/windows/item/money.h"

#include <cstdio>
#include <cstring>

#include "main/net/game_cli/gc_item.h"
#include "main/text/ro_codec.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"

CDuMoney* g_pDuMoney = nullptr;
CDuMoneyCtrl* g_pDuMoneyCtrl = nullptr;

namespace {

constexpr u32 kNeutral = 0x80808080u;
constexpr u32 kMoneyMax = 999999999u;
constexpr unsigned kKeyLevel = 62;
// Button 1 of "menu    moneyctr", the amount.
constexpr short kButtonAmount = 1;

// The money text in a buffer of the caller (RoGetMoneyString answers one static text).
void moneyText(char* out, std::size_t size, long long amount) {
  // Clamped while still 64 bits wide, so the cast to int below cannot overflow.
  if (amount < 0) amount = 0;
  if (amount > kMoneyMax) amount = kMoneyMax;
  std::snprintf(out, size, "%s", RoGetMoneyString(static_cast<int>(amount), 1));
}

int digits(s32 v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

}  // namespace

// ---- the money window --------------------------------------------------------------------------

int CDuMoney::DrawMoneyStringRA(u32 amount, s16 x, s16 y, char withMark) {
  // Capped before the cast: a u32 sum above the int range would otherwise turn negative.
  const u32 shown = amount > kMoneyMax ? kMoneyMax : amount;
  char text[32];
  std::snprintf(text, sizeof text, "%s", RoGetMoneyString(static_cast<int>(shown), withMark));
  return RoDrawStringReverse(x, y, text, kNeutral, 0);
}

u32 CDuMoney::OwnMoney() {
  const GC_ITEM_DATA* money = gcItemIndex(0, 0);
  return money ? money->Head.stack : 0;
}

void CDuMoney::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
}

void CDuMoney::OnUpdatePrimitive() {
  if (m_pParentMCD && m_Reposition) m_pParentMCD->GetWindowLocate(m_rect);
}

void CDuMoney::OnDrawPrimitive() {
  if (const GC_ITEM_DATA* money = gcItemIndex(0, 0))
    DrawMoneyStringRA(money->Head.stack, static_cast<s16>(m_rect.left + 103), static_cast<s16>(m_rect.top + 31), 1);
}

// ---- the money entry ---------------------------------------------------------------------------

void CDuMoneyCtrl::Open(int num, int max, Callback call, void* user) {
  m_num = num < 0 ? 0 : num;
  // A limit of 0 stands for the money carried, so with no money the limit stays 0 and the amount
  // can only be 0. The amount is clamped last because it depends on the final limit.
  if (max == 0) {
    const u32 own = CDuMoney::OwnMoney();
    max = static_cast<int>(own > kMoneyMax ? kMoneyMax : own);
  }
  m_max = max < 0 ? 0 : max;
  if (m_num > m_max) m_num = m_max;
  m_call = call;
  m_user = user;
  g_DuMenuMng.CreateDrawMenu(kMoneyCtrlMenuId, 1, 0);
}

// Resets only the editing state; m_num, m_max and the callback are what Open has set.
void CDuMoneyCtrl::OnInitialUpdatePrimitive() {
  m_lastKey = 0;
  m_rate = 1;
  m_multNeck = kHoldFrames;
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
}

// Refuses rather than borrowing below zero: 250 at the hundreds goes to 150, then 50, and stays
// there.
void CDuMoneyCtrl::down() {
  if (m_num < m_rate) return;
  m_num -= m_rate;
  if (m_num < 0) m_num = 0;
}

void CDuMoneyCtrl::up() {
  if (m_num >= m_max) return;
  // Added in 64 bits, then cut to the limit: 450 plus 100 under a limit of 500 gives 500.
  const long long n = static_cast<long long>(m_num) + m_rate;
  m_num = static_cast<s32>(n > m_max ? m_max : n);
}

void CDuMoneyCtrl::right() {
  if (m_rate >= 2) m_rate /= 10;
  else m_num = 0;
}

// m_rate stays a power of ten no greater than a non-zero limit. With a limit of 500 it goes 1, 10,
// 100; the next press finds 500 / 100 below 10 and sets the amount to 500.
void CDuMoneyCtrl::left() {
  if (m_max / m_rate >= 10) m_rate *= 10;
  else m_num = m_max;
}

void CDuMoneyCtrl::OnDrawCalc(char) {
  if (m_pParentMCD && !GetKey(kKeyLevel, KEY_MOUSEOK, KEY, -1) && m_pParentMCD->m_CursolNum != kButtonAmount)
    m_pParentMCD->SetCursol(kButtonAmount, 0);
}

void CDuMoneyCtrl::OnDrawPrimitive() {
  // The amount with the edited digit marked: below the digit's place value the zeros up to it
  // show ("005  G" for 5 at the hundreds).
  char text[32];
  // Adding the place value forces the leading zeros out: 5 at the hundreds is formatted as 105,
  // and its first character is then overwritten to read 005.
  if (m_num < m_rate) {
    moneyText(text, sizeof text, static_cast<long long>(m_rate) + m_num);
    text[0] = '0';
  } else {
    moneyText(text, sizeof text, m_num);
  }
  // Characters from the marked digit to the end of the number: its place plus one separator from
  // the thousands and another from the millions. The 3 taken off below is the two spaces and the
  // G.
  const int k = digits(m_rate) + (m_rate >= 1000 ? 1 : 0) + (m_rate >= 1000000 ? 1 : 0);
  const int len = static_cast<int>(std::strlen(text));
  int p = len - 3 - k;
  if (p < 0) p = 0;
  if (p >= len) p = len - 1;
  char after[32], before[32], digit[2] = {text[p], '\0'};
  std::snprintf(after, sizeof after, "%s", text + p + 1);
  std::snprintf(before, sizeof before, "%.*s", p, text);
  // Drawn from right to left in three pieces, each ending at the left x the previous one returned.
  const int ax = RoDrawStringReverse(static_cast<short>(m_rect.left + 127), static_cast<short>(m_rect.top + 22), after,
                                     kNeutral, 0);
  const int dx = RoDrawStringReverse(static_cast<short>(ax), static_cast<short>(m_rect.top + 22), digit, kMarkColour, 0);
  if (before[0]) RoDrawStringReverse(static_cast<short>(dx), static_cast<short>(m_rect.top + 22), before, kNeutral, 0);
  RoDrawString(static_cast<short>(m_rect.left + 128), static_cast<short>(m_rect.top + 36), "/", kNeutral);
  char limit[32];
  moneyText(limit, sizeof limit, m_max);
  RoDrawString(static_cast<short>(m_rect.left + 136), static_cast<short>(m_rect.top + 36), limit, kNeutral);
}

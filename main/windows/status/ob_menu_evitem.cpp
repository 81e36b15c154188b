/*
 * Lists the key items whose flags are set in ScenarioData, asks before one is opened for the first
 * time, and shows its message. m_sts steers drawing and keys: 0 waits for the scenario data, 1 is
 * the list, 2 the details of one item. Create runs a second time from LBoxOnDrawCalc once the data
 * is ready. An unopened item goes through the question window, whose answer returns to YNCallBack;
 * an item already opened goes straight to its details.
 */
#include "main/windows/status/ob_menu_evitem.h"

#include <new>

#include "main/actor/atelnet/atel_mission.h"
#include "main/core/app.h"
#include "main/text/kvcode.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_data.h"
#include "main/ui/ob_gra.h"
#include "main/windows/status/ob_menu_quest.h"

ObMenuEvitem* g_pObMenuEventItem = nullptr;
ObMenuEvitemSub* g_pObMenuEventItemSub = nullptr;

namespace {

constexpr short kKeyOk = 5, kKeyCancel = 6;
constexpr u32 kPlain = 0x80808080u;
constexpr int kMessPage = 9;
constexpr RES_TYPE kKeyItemType = static_cast<RES_TYPE>(81);

const char* const kNameJapanese[2] = {"menu    sc_item ", nullptr};
const char* const kNameOther[2] = {"menu    sc_item_", nullptr};

ObQuestData l_KeyItemData;
// Null while there is no key-item data; the list is then empty and nothing is drawn from it.
const ObQuestData* l_ResData = nullptr;

alignas(ObMenuEvitem) unsigned char g_listStore[sizeof(ObMenuEvitem)];
alignas(ObMenuEvitemSub) unsigned char g_subStore[sizeof(ObMenuEvitemSub)];
ObMenuEvitem* g_list = nullptr;
ObMenuEvitemSub* g_sub = nullptr;

bool japanese() { return app.lang_kind == LANGUAGE_JAPANESE; }

// The key item's name as the list and the question show it.
const char* nameOf(int entry) { return japanese() ? l_ResData->Title(entry) : l_ResData->TitleE(entry); }

// Uses l_ResData without a test, so callers must have checked it for null.
void drawName(int entry, int x, int y, u32 colour) {
  if (japanese())
    l_ResData->DrawTitle(entry, x, y, colour);
  else
    l_ResData->DrawTitleE(entry, x, y, colour);
}

void showList(ObMenuEvitem* w) {
  w->EnableDraw();
  w->EnableDrawScroll();
}

// Needs drawing to be enabled already: it only takes away the button and the scroll bar.
void showDetails(ObMenuEvitem* w) {
  w->DisableDrawButton();
  w->DisableDrawScroll();
  w->m_sts = 2;
}

}  // namespace

int ObMenuEvitem::CheckHaveItem(int i) {
  return l_ResData && l_ResData->IsFlagSet(i, 0, ScenarioData.GetItemFlag, kScenarioWords) ? 1 : 0;
}

int ObMenuEvitem::CheckOpenItem(int i) {
  if (!l_ResData || !l_ResData->Valid(i)) return 0;
  // The flag has the reverse sense: a set bit means not yet opened. An invalid entry also counts
  // as unopened.
  return l_ResData->IsFlagSet(i, 0, ScenarioData.LookItemFlag, kScenarioWords) ? 0 : 1;
}

void ObMenuEvitem::OpenItem(int i) {
  int word = 0;
  u32 mask = 0;
  // The word index is checked before the write below, so an entry whose flag lies beyond the table
  // changes nothing.
  if (!l_ResData || !l_ResData->Valid(i) || !ObQuestData::GetFlagBit(l_ResData->FlagIdx(i), 0, &word, &mask) ||
      word >= kScenarioWords)
    return;
  // Clears just this item's bit: a word of 0xC with mask 0x8 becomes 0x4. The local flag changes
  // before the send, so the list shows the item as opened without waiting for a reply.
  ScenarioData.LookItemFlag[word] &= ~mask;
  SendScenarioItem();
}

void ObMenuEvitem::Create() {
  // Until the data is ready an empty list stands in, with the loading message up. State 0 lets
  // LBoxOnDrawCalc call Create again later.
  if (!ScenarioData.RdyFlag) {
    ObListBox::Create(nullptr, 0, 0, kPage);
    ObMenuLogLoadMes(true);
    DisableDrawCursor();
    m_sts = 0;
    return;
  }
  int n = 0;
  if (l_ResData)
    for (int i = 0; i < l_ResData->Count() && n < kMaxRows; ++i)
      if (CheckHaveItem(i)) m_rows[n++] = static_cast<s16>(i);
  ObListBox::Create(DrawEvitemList, 0, n, kPage);
  m_split = 1;
  m_sts = 1;
}

void ObMenuEvitem::LBoxOnDrawCalc(char) {
  if (m_sts == 0 && ScenarioData.RdyFlag) {
    Create();
    ObMenuLogLoadMes(false);
  }
}

void ObMenuEvitem::LBoxOnDestroyPrimitive() {
  // A window closed while still waiting has to take its loading message down; in the other states
  // that has already been done.
  if (m_sts == 0) ObMenuLogLoadMes(false);
  m_sts = 0;
}

void ObMenuEvitem::OnDrawPrimitive() {
  int x = 0, y = 0;
  GetXY(&x, &y);
  if (m_sts == 0) {
    ObMenuQuestDrawReadyMessage(x, y);
    return;
  }
  if (m_sts == 1) {
    if (m_listCnt <= 0)
      if (const char* s = VmStrGet(kMessPage, 94)) mojishadow(x + 20, y + 20, s, kPlain);
    ObListBox::OnDrawPrimitive();
    return;
  }
  // State 2: the list is not drawn, and the item under the cursor gives the title and message.
  const int entry = RowEntry(m_idx);
  if (!l_ResData || entry < 0) return;
  ObMenuLogBullet(x + 20, y + 25);
  drawName(entry, x + 32, y + 20, 0);
  l_ResData->DrawMessage(entry, x + 40, y + 50, 18);
}

void ObMenuEvitem::OnKeyDown(short key, short button) {
  if (m_sts == 0) {
    if (key == kKeyCancel) {
      ObMenuLogLoadMes(false);
      if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    }
    return;
  }
  if (m_sts == 2) {
    // Either key leads back to the list; the others are ignored, so the cursor can't move while
    // details are shown.
    if (key == kKeyOk || key == kKeyCancel) {
      EnableDrawButton();
      EnableDrawScroll();
      m_sts = 1;
    }
    return;
  }
  if (key == kKeyOk) {
    const int entry = RowEntry(m_idx);
    if (entry < 0) return;
    if (!CheckOpenItem(entry)) {
      // The list is hidden while the question is up. YNCallBack shows it again whatever the
      // answer, and the failure branch below does so when no question window could be made.
      DisableDraw();
      DisableDrawScroll();
      if (g_DuMenuMng.CreateDrawMenu(kObMenuEvitemSubId, 1, 0) && g_pObMenuEventItemSub)
        g_pObMenuEventItemSub->Create(entry);
      else
        showList(this);  // no question to ask: the list stays
    } else {
      showDetails(this);
    }
    return;
  }
  if (key == kKeyCancel) {
    if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    return;
  }
  ObListBox::OnKeyDown(key, button);
}

void ObMenuEvitem::DrawEvitemList(ObListBox* box, void*, int x, int y, int index, u32 colour) {
  auto* self = static_cast<ObMenuEvitem*>(box);
  const int entry = self ? self->RowEntry(index) : -1;
  if (!l_ResData || entry < 0) return;
  ObMenuLogBullet(x + 6, y + 5);
  int tx = x + 18;
  // An unopened item gets a mark at the left, and its name moves from x + 18 to x + 36 to make
  // room.
  if (!CheckOpenItem(entry)) {
    if (CShape* mark = ObGraGetShape(3, 170)) mark->Draw(x, y + 1, kPlain, 0, 0);
    tx += 18;
  }
  drawName(entry, tx, y, colour);
}

void ObMenuEvitem::YNCallBack(int answer) {
  ObMenuEvitem* w = g_pObMenuEventItem;
  if (!w) return;
  // Has to come before showDetails, which hides the scroll bar again; in the other order it would
  // stay visible over the details.
  showList(w);
  if (answer != 1) return;
  // The cursor still stands on the item the question was about, because the list takes no cursor
  // keys of its own in between.
  OpenItem(w->RowEntry(w->m_idx));
  showDetails(w);
}

void ObMenuEvitemSub::Create(int entry) {
  // Emptied first, so the question has a valid, if blank, caption when there is no key-item data.
  m_captionBuf[0] = 0;
  if (l_ResData) VmStrSnprintfStr(m_captionBuf, sizeof m_captionBuf, kMessPage, 93, 1, nameOf(entry));
  ObMenuYN::Create(ObMenuEvitem::YNCallBack, 0, m_captionBuf, 28, 30, 0);
}

void ObMenuEvitemInit() {
  // Earlier windows are destroyed before their stores are reused; the public pointers are set only
  // after both new ones exist.
  if (g_list) g_list->~ObMenuEvitem();
  if (g_sub) g_sub->~ObMenuEvitemSub();
  g_list = new (g_listStore) ObMenuEvitem();
  g_sub = new (g_subStore) ObMenuEvitemSub();
  g_pObMenuEventItem = g_list;
  g_pObMenuEventItemSub = g_sub;
  ObMenuEvitemSetBlock(nullptr);
  ObMenuPrepareBlocks(japanese() ? kNameJapanese : kNameOther, &l_KeyItemData, &l_ResData, kKeyItemType);
  ObMenuEvitemSetBlock(l_ResData);
}

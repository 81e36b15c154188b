/*
 * Rebuilds a grid of status-effect icons from the client status on every draw pass and shows the
 * texts of the effect under the cursor. MakeRows fills m_buffNo, which the drawer, the help
 * display and the removal request all read by row. Records and icons come from the shared cache
 * l_pBuffData, set up and opened with the window and freed with it. m_dispHelp is 0 while texts
 * are still due: ResetHelp clears it, and LBoxOnDrawCalc sets it once the record has arrived.
 */
#include "main/windows/status/ob_menu_buff.h"

#include <cstring>
#include <new>

#include "main/actor/atelnet/atel_send.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/core/app.h"
#include "main/files/file_manager.h"
#include "main/render/icon.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"

ObBuffData* l_pBuffData = nullptr;

namespace {

constexpr short kKeyOk = 5, kKeyCancel = 6;
constexpr int kTextSlot = 2;
constexpr u32 kNeutral = 0x80808080u;
constexpr float kIconScale = 1.5f;

// A text field of a record, ended within its width.
void field(const u8* rec, int offset, int width, char* out) {
  // Copies the full width whatever the text's length, so out needs width + 1 bytes.
  std::memcpy(out, rec + offset, static_cast<std::size_t>(width));
  out[width] = '\0';
}

void clearTexts() {
  if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, kTextSlot);
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kTextSlot);
}

alignas(ObMenuBuff) unsigned char g_windowStore[sizeof(ObMenuBuff)];
alignas(ObBuffData) unsigned char g_dataStore[sizeof(ObBuffData)];
ObMenuBuff* g_window = nullptr;

}  // namespace

void ObBuffRecordTexts(const u8* rec, char* name, char* help) {
  field(rec, obbuffdat::kName, obbuffdat::kNameLen, name);
  field(rec, obbuffdat::kHelp, obbuffdat::kHelpLen, help);
}

void ObBuffData::Setup() {
  const int file = app.lang_kind == LANGUAGE_JAPANESE ? obbuffdat::kFileJapanese : obbuffdat::kFileOther;
  Init(file, obbuffdat::kSize, obbuffdat::kBuffers, obbuffdat::kIconSize);
  const int bytes = g_vmFileManager ? g_vmFileManager->getFileSize(file) : 0;
  // Only whole records count: a file of 7,000 bytes holds 2, so InFile accepts 0 and 1. Without a
  // file the count is 0 and nothing is asked for.
  m_records = bytes > 0 ? bytes / obbuffdat::kSize : 0;
}

void ObMenuBuff::MakeRows() {
  int n = 0;
  for (u16 no : CliStatus)
    if (no != 0 && no != kCliStatusNone) m_buffNo[n++] = no;
  // Places past the last effect are zeroed so that no effect that has ended stays behind in the
  // array.
  for (int i = n; i < kRows; ++i) m_buffNo[i] = 0;
  SetListCnt(n);
}

void ObMenuBuff::LBoxOnInitialUpdatePrimitive() {
  // Starts with no rows, since MakeRows sets the count on each draw pass. A page of 36 is four
  // lines of 9, enough for all 32 places.
  Create(DrawBuffList, 0, 0, kPage);
  m_split = kSplit;
  DisableDrawCursor();
  m_cnt = 0;
  // Holds the texts back until ResetHelp asks for them, which happens at the latest when a changed
  // row count is noticed in the current window.
  m_dispHelp = 1;
  if (CDuMenuCtrlData* mcd = m_pParentMCD) {
    mcd->m_EnableWindowDraw = 0;
    mcd->SetCursolScale(0.74f);
    mcd->SetCursolOffsetADD(-5, -5);
  }
  if (l_pBuffData) {
    // Setup has to come before Open, because it chooses the file and the record size.
    l_pBuffData->Setup();
    l_pBuffData->Open();
  }
}

void ObMenuBuff::LBoxOnDestroyPrimitive() {
  // The icons go with the window, and the slots too: the next opening sets the cache up anew.
  if (l_pBuffData) l_pBuffData->Free();
}

void ObMenuBuff::LBoxOnActive(unsigned char state) {
  if (state == 1) {
    EnableDrawCursor();
  } else if (state == 0) {
    DisableDrawCursor();
    clearTexts();
  }
}

void ObMenuBuff::OnKeyDown(short key, short param) {
  if (key == kKeyOk) {
    if (m_listCnt > 0 && m_idx >= 0 && m_idx < m_listCnt) CancelMagic();
    return;
  }
  // Swallowed here, so the list box never sees the cancel key.
  if (key == kKeyCancel) return;
  ObListBox::OnKeyDown(key, param);
}

void ObMenuBuff::CursorUpdate() {
  if (m_listCnt > 0) ResetHelp();
}

void ObMenuBuff::CancelMagic() {
  if (m_idx < 0 || m_idx >= m_listCnt || m_idx >= kRows) return;
  const u16 no = m_buffNo[m_idx];
  // Effects outside 32 to 127 are dropped without a request or a message. The row is not removed
  // here; it goes when the client status no longer holds the effect.
  if (no >= kCancelFirst && no <= kCancelLast) SendBuffCancel(no);
}

void ObMenuBuff::ResetHelp() {
  // The text slot is also used by other windows, so only the current window may clear it.
  if (!g_DuMenuMng.IsCurrentWindow(m_pParentMCD)) return;
  clearTexts();
  m_dispHelp = 0;
}

void ObMenuBuff::LBoxOnDrawCalc(char) {
  if (m_pParentMCD) m_pParentMCD->m_EnableWindowDraw = 0;
  MakeRows();
  // A changed count can put another effect under the cursor, so the texts are fetched anew.
  if (m_listCnt != m_cnt) ResetHelp();
  m_cnt = m_listCnt;
  const bool current = g_DuMenuMng.IsCurrentWindow(m_pParentMCD) != 0;
  if (m_listCnt <= 0) {
    if (current && g_pDuInputCtrl) g_pDuInputCtrl->ResetAllFlg();
    return;
  }
  ObBuffData* data = l_pBuffData;
  if (!data) return;
  data->Exec();
  if (!current || m_dispHelp) return;
  const u16 no = m_buffNo[m_idx < kRows ? m_idx : 0];
  // Tested before GetData, so no record beyond the end of the file is requested.
  if (!data->InFile(no)) return;
  const u8* rec = static_cast<const u8*>(data->GetData(no, nullptr));
  // m_dispHelp is still 0 here, so the next frame tries again until the record has arrived.
  if (!rec) return;
  char help[obbuffdat::kHelpLen + 1], name[obbuffdat::kNameLen + 1];
  ObBuffRecordTexts(rec, name, help);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(help, kTextSlot);
  if (g_pDuTitle) g_pDuTitle->SetMessage(name, kTextSlot);
  m_dispHelp = 1;
}

void DrawBuffList(ObListBox* box, void*, int x, int y, int index, u32) {
  auto* self = static_cast<ObMenuBuff*>(box);
  ObBuffData* data = l_pBuffData;
  if (!self || !data || index < 0 || index >= ObMenuBuff::kRows) return;
  const u16 no = self->m_buffNo[index];
  if (!data->InFile(no)) return;
  QeIcon* icon = nullptr;
  if (data->GetData(no, &icon) && icon) icon->Draw(x + 1, y + 1, kIconScale, kNeutral);
}

void ObMenuBuffInit() {
  // Both objects are built in fixed stores, so the earlier ones are destroyed before their bytes
  // are reused.
  if (g_window) g_window->~ObMenuBuff();
  if (l_pBuffData) l_pBuffData->~ObBuffData();
  g_window = new (g_windowStore) ObMenuBuff();
  l_pBuffData = new (g_dataStore) ObBuffData();
  g_pObMenuBuff = g_window;
}

/*
 * Asks yes or no in two forms, each of which turns an OK or cancel key into a callback and closes
 * its window. ObMenuYesNo works on window buttons and closes before it calls back; ObMenuYN works
 * on list rows and calls back before it closes. Texts are held by pointer in both, so they must
 * outlive the question.
 */
#include "main/ui/ob_menu_yn.h"

#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"

ObMenuYesNo* g_pObMenuMenuYN = nullptr;

namespace {

constexpr short kKeyOk = 5, kKeyCancel = 6;
constexpr short kYesButton = 1, kNoButton = 2;
constexpr int kTitleSlot = 2, kHelpSlot = 1;
// String page 12: the yes and no rows of the list question.
constexpr int kItemPage = 12, kYesText = 42, kNoText = 43;
constexpr int kYesRow = 0, kNoRow = 1, kCaptionRow = 2;

u8* text(const char* s) { return reinterpret_cast<u8*>(const_cast<char*>(s)); }

}  // namespace

ObMenuYesNo::~ObMenuYesNo() {
  ReleaseInstance();
}

char ObMenuYesNo::Open(Callback callback, void* user, const char* help, const char* title, char yes) {
  // Tested before any member is written, so a refused call leaves an open question as it was.
  if (!callback) return 0;
  m_pCallBack = callback;
  m_pArg = user;
  m_pHelp = help;
  m_pTitle = title;
  // The members are filled before the window is created because the window hooks read the title
  // and help from them.
  CDuMenuCtrlData* window = g_DuMenuMng.CreateDrawMenu(kObMenuYesNoMenuId, 1, 0);
  if (window && !yes) window->SetCursolNoSelect(kNoButton);
  return 1;
}

void ObMenuYesNo::OnInitialUpdatePrimitive() {
  if (m_pTitle && g_pDuTitle) g_pDuTitle->SetMessage(m_pTitle, kTitleSlot);
}

void ObMenuYesNo::OnDestroyPrimitive() {
  if (m_pTitle && g_pDuTitle) g_pDuTitle->ClearTitleString(kTitleSlot);
}

void ObMenuYesNo::OnDrawCalc(char) {
  // Fills the help line only while it is empty, so a message put there by someone else stays.
  if (m_pHelp && g_pDuHelp && g_pDuHelp->m_helpMes.IsEmpty()) g_pDuHelp->SetHelpString(m_pHelp, kHelpSlot);
}

void ObMenuYesNo::OnKeyDown(short key, short button) {
  if (key == kKeyOk) {
    if (button == kYesButton) answer(1);
    else if (button == kNoButton) answer(0);
  } else if (key == kKeyCancel) {
    answer(0);
  } else if (m_pHelp && g_pDuHelp) {
    g_pDuHelp->SetHelpString(m_pHelp, kHelpSlot);
  }
}

void ObMenuYesNo::answer(char yes) {
  // Taken before the call: a second answer before the window has gone finds no callback, and a
  // question the callback asks anew keeps its own.
  const Callback callback = m_pCallBack;
  void* user = m_pArg;
  m_pCallBack = nullptr;
  // The window is told to go before the callback runs, so a callback that calls Open creates its
  // window after this one.
  g_DuMenuMng.DestroyDrawMenu(kObMenuYesNoMenuId);
  if (callback) callback(user, yes);
}

void ObMenuYN::Create(Callback callback, int, const char* caption, int captionX, int captionY, int extra) {
  // The caption's row object lies past the two list rows, so the list never draws it as a row.
  // This call also sets the row count to 0, so SetListCnt has to follow it.
  ObListBox::Create(extra + 3, 2);
  if (ObLBoxItem* yes = GetItem(kYesRow)) yes->m_pDat = text(VmStrGet(kItemPage, kYesText));
  if (ObLBoxItem* no = GetItem(kNoRow)) no->m_pDat = text(VmStrGet(kItemPage, kNoText));
  SetListCnt(2);
  if (ObLBoxItem* c = GetItem(kCaptionRow)) c->m_pDat = text(caption);
  m_pCallBack = callback;
  m_captionX = captionX;
  m_captionY = captionY;
}

void ObMenuYN::OnDrawPrimitive() {
  ObLBoxItem* caption = GetItem(kCaptionRow);
  if (m_listCnt > 0 && caption && caption->m_pDat) {
    // GetXY leaves both values alone without a window, hence the zeros.
    int x = 0, y = 0;
    GetXY(&x, &y);
    caption->Draw(x + m_captionX, y + m_captionY, ObMenuGetStringColor(0));
  }
  ObListBox::OnDrawPrimitive();
}

void ObMenuYN::OnKeyDown(short key, short cursor) {
  // -1 means that the key is no answer and belongs to the list box.
  int yes = -1;
  if (key == kKeyCancel) yes = 0;
  else if (key == kKeyOk) yes = m_idx == kYesRow ? 1 : 0;
  if (yes < 0) {
    ObListBox::OnKeyDown(key, cursor);
    return;
  }
  if (m_pCallBack) m_pCallBack(yes);
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, m_closeFlag);
}

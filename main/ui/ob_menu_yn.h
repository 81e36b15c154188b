// The menus' shared questions. ObMenuYesNo ("menu    sortyn  ", g_pObMenuMenuYN) asks yes or no
// for a callback with a help text and a title: the spell arranging and the inventory's use and
// sort windows ask through it (buttons 1 yes, 2 no). ObMenuYN is a two-row yes/no list box
// with a caption, the base of the menus' list questions (rows 0 yes, 1 no, 2 the caption).
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"
#include "main/ui/ob_list_box.h"

inline constexpr char kObMenuYesNoMenuId[] = "menu    sortyn  ";

class ObMenuYesNo : public CDuMenuPrimitive {
 public:
  // The answer: (the caller's user pointer, 1 yes / 0 no or cancelled).
  using Callback = void (*)(void* user, char answer);

  ~ObMenuYesNo() override;

  // 0 with a null callback (nothing opens). Otherwise keeps the four values (replacing those of
  // a question still open), opens the window and, when it exists and `yes` is 0, puts the
  // cursor on no; 1. The texts are not copied.
  char Open(Callback callback, void* user, const char* help, const char* title, char yes);

  // A given title goes to title slot 2, and leaves it with the window.
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  // OK on button 1 answers 1, on button 2 0 (other buttons nothing); cancel answers 0; any other
  // key puts the help text back on help slot 1. The callback runs at most once a question.
  void OnKeyDown(short key, short button) override;
  // A given help text goes to help slot 1 while the help line is empty.
  void OnDrawCalc(char isActive) override;

  Callback m_pCallBack = nullptr;
  void* m_pArg = nullptr;
  const char* m_pHelp = nullptr;
  const char* m_pTitle = nullptr;

 private:
  void answer(char yes);
};
extern ObMenuYesNo* g_pObMenuMenuYN;  // made by the menus' start-up (ObMenuInit)

class ObMenuYN : public ObListBox {
 public:
  using Callback = void (*)(int answer);

  // Rows 0 and 1 the yes and no texts (string page 12, texts 42 and 43), row object 2 the
  // caption, `extra` more row objects; two rows, two a page, the default row drawer. The second
  // argument is not read.
  void Create(Callback callback, int unused, const char* caption, int captionX, int captionY, int extra);

  // The caption at the list's place plus its offset (list colour 0), then the rows.
  void OnDrawPrimitive() override;
  // Cancel answers 0, OK 1 on row 0 and 0 on row 1; other keys go to the list box. An answer
  // reaches the callback, then the window is destroyed with m_closeFlag.
  void OnKeyDown(short key, short cursor) override;

  Callback m_pCallBack = nullptr;
  int m_captionX = 0;
  int m_captionY = 0;
  char m_closeFlag = 0;  // nothing sets it: the manager gets 0
};

// The lobby's dialogs: the OK dialog (blocking from the lobby task, or with a callback from
// anywhere), the yes/no dialog in its three modes (plain question, backup-slot chooser, world
// list), the delete confirmation, and the warning, terms and version-up pages, which no flow
// opens; how an error code becomes the OK dialog's text; and the two layout helpers every
// dialog draws with (docs/lobby-screens.md).
//
// Every dialog is idle until a ...Const procedure (or its caller) resets it and opens its menu
// id; it then waits with m_IsEnd 0 until the OK key sets it to 1. A blocking procedure runs in
// the lobby task and yields a frame at a time while it waits.
#pragma once

#include "console/ee/types.h"
#include "main/text/rect.h"
#include "main/ui/du_primitive.h"

inline constexpr char kEfOkMenuId[] = "menu    ok      ";
inline constexpr char kEfWarnMenuId[] = "menu    ptc2warn";
inline constexpr char kEfYesNoMenuId[] = "menu    ptc6yesn";
inline constexpr char kEfConfirmId[] = "menu    ptc9dele";
inline constexpr char kEfLicenceMenuId[] = "menu    ptc8lice";
inline constexpr char kEfVerUpMenuId[] = "menu    ptc7vup ";

// Window key codes of the framework (OnKeyDown's first argument).
inline constexpr short kEfKeyDown = 1, kEfKeyUp = 2, kEfKeyRight = 3, kEfKeyLeft = 4, kEfKeyOk = 5,
                       kEfKeyCancel = 6, kEfKeyPlaced = 9;
// The neutral text and shape colour.
inline constexpr u32 kEfNeutral = 0x80808080u;

// The OK dialog. Made by the window framework's start-up (the world uses it too).
class CEfOkMenu : public CDuMenuPrimitive {
 public:
  static constexpr int kErrSize = 560;
  // A dialog going away takes g_ErrMsg off its buffer (back to the empty text).
  ~CEfOkMenu() override;
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;
  void OnDestroyPrimitive() override;

  // The error text the dialog shows next: while no callback use is pending, keeps at most 559
  // bytes of text (cut before a two-byte character that would not fit whole) in m_errstring
  // and points m_msg and g_ErrMsg at it; while a callback is set the text is ignored. A null
  // text counts as the empty text.
  void SetErrorString(const char* text);
  // Non-blocking: shows g_ErrMsg; call(user) runs when the user confirms, and the dialog
  // closes itself.
  void Open(void (*call)(void*), void* user);

  void (*m_call)(void*) = nullptr;
  void* m_user = nullptr;
  char m_errstring[kErrSize] = {};
  const char* m_msg = nullptr;
  char m_debug = 0;  // nonzero: the dialog closes itself when confirmed
  int m_IsEnd = 0;
};
extern CEfOkMenu* g_pEfOkMenu;
// The last error text stored (m_errstring of the OK dialog, or a buffer of its own while there
// is no dialog object); the empty text at start.
extern const char* g_ErrMsg;

// The warning page (no flow opens it).
class CEfWarnMenu : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

  int m_filecheckmode = 0;
  int m_msg = 0;
  int m_IsEnd = 0;
  char m_string[256] = {};
};
extern CEfWarnMenu* g_pEfWarnMenu;

// The terms page (no flow opens it).
class CEfLicenceMenu : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;
  void OnUpdatePrimitive() override;

  int m_msg = 0;
  int m_select = 1;
  int m_IsEnd = 0;
};
extern CEfLicenceMenu* g_pEfLicenceMenu;

// One entry of the world list.
struct EfWorldEntry {
  int no;
  char name[16];
};

// The yes/no dialog: m_mode 0 a question (message m_msg), 1 the backup-slot chooser, 2 the
// world list.
class CEfYesNoMenu : public CDuMenuPrimitive {
 public:
  static constexpr int kWorlds = 200;
  static constexpr int kRows = 9;   // world-list rows shown
  static constexpr int kSlots = 4;  // backup slots A to D

  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawCalc(char isActive) override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;
  // Prepares the world list: every known world from 1 to 199 but "unknown" ones and exclude.
  void init2(char* exclude);

  int m_select = 1;
  int m_msg = 0;
  int m_errcode = 0;
  char m_string[16] = {};
  int m_IsEnd = 0;
  EfWorldEntry m_worldlist[kWorlds] = {};
  int m_pageix = 0;
  int m_cursorix = 0;
  int m_totalworldcnt = 0;
  int m_mode = 0;
  int m_loadidx = -1;
  char m_loadname[16] = {};
  char m_loadtime[64] = {};
};
extern CEfYesNoMenu* g_pEfYesNoMenu;

// The delete confirmation.
class CEfConfirm : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

  int m_select = 0;
  int m_msg = 0;
  int m_errcode = 0;
  char m_string[16] = {};
  int m_IsEnd = 0;
};
extern CEfConfirm* g_pEfConfirm;

// The version-up notice (no flow opens it).
class CEfVerUpMenu : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

  int m_msg = 0;
  int m_IsEnd = 0;
  int m_select = 0;
};
extern CEfVerUpMenu* g_pEfVerUpMenu;

// Clamps r to 16 pixels inside the window manager's screen rectangle.
void MarginComp(DURECT* r);
// Draws a null-terminated list of lines centred in r with its bottom raised by 28 pixels (room
// for the buttons), each line cut to the usable width, 16 pixels apart, shadowed in neutral.
void EfPutMes(const char* const* lines, const DURECT& r);

// The error text of a code for the OK dialog: 108 and negative codes the platform way, the
// others through the error disposition at 3000 + code. sw 0 in the lobby task (its waits are
// lobby frames), 1 from outside it (its waits run the game's frame).
void EfSetErrorStringMain(int code, int sw);
// EfSetErrorStringMain(code, 1), for the application phase machine.
void EfSetErrorString2(int code);
// Stores a text as SetErrorString does; without a dialog object in a buffer of its own.
void EfStoreErrorString(const char* text);
// Without a dialog object: the stored text becomes the empty text again (tests).
void EfForgetErrorString();

// Blocking OK dialog with text (a fade-in first); 0.
int EfOkMenuConst(const char* text);
// The OK dialog with text, closing itself when confirmed; returns at once; 0.
int EfOkMenuConst2(const char* text);
// 1 when text fits the OK dialog's rectangle, -1 when it does not.
int EfOkMenuConstCheck(const char* text);
// Blocking yes/no question msg (name inserted where the message takes one); the button chosen
// (0 first, 1 second; the cursor starts on the second).
int EfYesNoMenuConst2(int msg, int errcode, char* string);
// Blocking delete confirmation; the button chosen (0 first, 1 second, the start).
int EfConfirmConst();
// Sets the OK dialog up for a blocking or self-closing use (m_debug); a pending callback use
// keeps its end flag, callback and text.
void EfOkMenuPrepare(char debug);

// The backup slot file's comment ("NAME-SECONDS", at most 255 bytes): the name up to the "-"
// (at most 15 characters) and the seconds after it (0 when they are not a decimal number);
// false without a "-".
bool EfParseSaveComment(const char* comment, char (&name)[16], int* seconds);

// The lobby's network phases: every lobby step that talks to a server is a chain of network
// modes asked for with NT_SYS::modeSet and polled with modeGet once a frame from inside the
// lobby task, while the wait window shows the lobby client's information text and the bar
// window its progress. Also the lobby's frame waits and fades, and its error dialog.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

inline constexpr char kEfNetWaitId[] = "menu    netwait ";
inline constexpr char kEfNetBarId[] = "menu    netbar  ";
// The fades: schedules of file 33173.
inline constexpr int kEfFadeFile = 33173;

// The wait window: the lobby client's information text.
class CEfNetZur : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  char m_str[512] = {};
};
extern CEfNetZur* g_pEfNetZur;

// The progress bar: shape 77 of "menu    lobbyps2" grown from its left edge to twice its
// width; nothing at 0.01 or below, or at 1.1 or above.
class CEfNetZurSub1 : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  float m_percent = 0.0f;
};
extern CEfNetZurSub1* g_pEfNetZurSub1;

// The wait window's text list {m_str, null}.
extern const char* msg[2];

// One frame; 8 frames.
void wait8f();
// The fade-in ("sfin" and "ffin", 8 frames), the fade-out ("sfot" and "ffot", 34 frames) and
// the fade-in of the screen alone ("sfin", 8 frames).
void effdi();
void effdo();
void effdi2();

// A log-in phase: flg1 resets the mode machine first; flg3 loads the platform's character list
// after the log-in; flg4 0 nothing more, 1 select param, 2 delete param, 3 create param, 4
// reserve name and world for param, 5 rename param, 6 move the game master's character param.
// 0 done, -1 a step failed (its error shown), -2 the character list could not be reloaded.
int EfNetLoginPhase(int flg1, int unused, int flg3, int flg4, int param);
// Creates a platform handle name (flg 0, mode 18) or binds the character to it (mode 17); 0 or
// -1 (the error shown).
int EfNetOblOperationPhase(int flg);
// Shows the error text of code in the OK dialog and waits until the user confirms it; 0.
int EfErrorConst(int code);
// The platform status word polircstts.
int _EfGetOblIrcStts();

// Game-master tells: a game master's question with up to eight answers, kept (at most four)
// until the game-master tell window can show it, answered by tell with the chosen answer, no
// answer, or busy. The chat handler passes every game-master tell to OpenGmTellMessage; the
// zone session clears them at log-in and steps them once a frame. docs/zone-session.md
// ("Game-master tells").
#pragma once

#include "console/ee/ee.h"

class CDuGMTellWindow;

inline constexpr int kGmTellEntries = 4;
inline constexpr int kGmTellAnswers = 8;
inline constexpr int kGmTellNameSize = 24;
inline constexpr int kGmTellMessSize = 256;

// Texts of string page 9 that answer a tell.
inline constexpr int kGmTellBusyText = 128;      // busy when the tell arrives
inline constexpr int kGmTellFullText = 129;      // no room for it
inline constexpr int kGmTellBusyShownText = 130; // busy while shown: own name, title
inline constexpr int kGmTellNoAnswerText = 131;  // own name, title
inline constexpr int kGmTellAnswerText = 132;    // own name, title, answer

struct GMTELLMES {
  u8 name[kGmTellNameSize];      // the game master's name, terminated
  u8* title;                     // inside orgMess once its fields are cut
  u8* mess[kGmTellAnswers];      // the answers inside orgMess
  u8 orgMess[kGmTellMessSize];   // the received text, terminated, cut into fields in place
  u8 info;                       // 1: waiting to be shown or answered; 0: free
  s16 time;                      // not used
};
extern GMTELLMES GmTellMess[kGmTellEntries];
extern CDuGMTellWindow* GmQW;    // the open window, or null
extern s32 GmOpenWindowFlag;     // 1 while a question is shown
extern s32 NowGmOpenWindow;      // the entry whose window was built last

// Forgets every tell (the zone log-in); a window still open is closed.
void GmTellInit();
// Takes a received tell: answered busy during an own event, or when all four entries wait.
void OpenGmTellMessage(char* name, char* mess);
// Once a frame: during an own event every waiting tell is answered busy and freed; else the
// shown question's answer goes out, or the next waiting one is shown.
void GmTellTask();
// Builds and opens the window of entry n; 1 when shown, 0 when the tell has no title or no
// answer (it is dropped without an answer).
char MakeGmQuery(int n);
// Ends the field that starts at p and returns the start of the next one (past separators),
// or the text's terminating zero.
u8* SplitField(u8* p);

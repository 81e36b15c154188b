#include "main/actor/atelnet/atel_gmtell.h"

#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event_state.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/text/strings.h"
#include "main/ui/menu_mng.h"
#include "main/ui/query_window.h"

GMTELLMES GmTellMess[kGmTellEntries] = {};
CDuGMTellWindow* GmQW = nullptr;
s32 GmOpenWindowFlag = 0;
s32 NowGmOpenWindow = 0;

namespace {

constexpr int kTextPage = 9;

const char* str(const u8* p) { return reinterpret_cast<const char*>(p); }

const char* ownName() {
  const VmAtelBuff* own = AtelBuffAt(LoginActIndex);
  return own ? own->name : "";
}

// A tell to the GM; the chat module may upper-case the name's first letter in place.
void tell(u8* name, const char* text) {
  if (text && *text) gcChatNameSend(reinterpret_cast<char*>(name), nullptr, text);
}

void tellPlain(char* name, int text) { tell(reinterpret_cast<u8*>(name), VmStrGet(kTextPage, text)); }

template <class... A>
void tellFormatted(GMTELLMES& e, int text, A... args) {
  char out[256] = {};
  if (VmStrSnprintfStr(out, sizeof out, kTextPage, text, static_cast<int>(sizeof...(A)), args...) > 0)
    tell(e.name, out);
}

// Copies at most size - 1 bytes of a text that need not be terminated, and terminates it.
void copyBounded(u8* dst, const char* src, std::size_t size) {
  const std::size_t n = src ? strnlen(src, size - 1) : 0;
  if (n) std::memcpy(dst, src, n);
  std::memset(dst + n, 0, size - n);
}

bool isBlank(u8 c) { return c == ' ' || c == '\t'; }

// Cuts the entry's text into its title and answers; the number of answers (0 without a title).
int cutFields(GMTELLMES& e) {
  for (u8*& m : e.mess) m = nullptr;
  e.title = e.orgMess;
  u8* next = SplitField(e.orgMess);
  if (*e.title == ' ') ++e.title;  // the opening quote became a blank
  if (*e.title == 0) return 0;
  int n = 0;
  for (; n < kGmTellAnswers && *next; ++n) {
    e.mess[n] = next;
    next = SplitField(next);
    if (*e.mess[n] == ' ') ++e.mess[n];
  }
  return n;
}

void closeWindow() {
  if (GmQW) {
    CDuMenuMng::DestroyGMTellWindow(GmQW);
    GmQW = nullptr;
  }
}

// Closes the shown question's window and frees its entry.
void closeShown() {
  if (GmQW) {
    closeWindow();
    if (NowGmOpenWindow >= 0 && NowGmOpenWindow < kGmTellEntries) GmTellMess[NowGmOpenWindow].info = 0;
  }
  GmOpenWindowFlag = 0;
}

bool anyWaiting() {
  for (const GMTELLMES& e : GmTellMess)
    if (e.info) return true;
  return false;
}

}  // namespace

void GmTellInit() {
  closeWindow();
  for (GMTELLMES& e : GmTellMess) {
    e.info = 0;
    e.time = 0;
  }
  GmOpenWindowFlag = 0;
}

void OpenGmTellMessage(char* name, char* mess) {
  if (!name) return;
  if (EventExecFlag) {
    tellPlain(name, kGmTellBusyText);
    return;
  }
  for (GMTELLMES& e : GmTellMess) {
    if (e.info) continue;
    copyBounded(e.name, name, sizeof e.name);
    copyBounded(e.orgMess, mess, sizeof e.orgMess);
    e.title = nullptr;
    for (u8*& m : e.mess) m = nullptr;
    e.info = 1;
    return;
  }
  tellPlain(name, kGmTellFullText);
}

void GmTellTask() {
  if (EventExecFlag && anyWaiting()) {
    // Busy: every waiting tell gets one answer naming its own question, and is freed. The
    // question already shown has its fields cut; the others are cut here.
    for (int i = 0; i < kGmTellEntries; ++i) {
      GMTELLMES& e = GmTellMess[i];
      if (!e.info) continue;
      const bool shown = GmQW && i == NowGmOpenWindow;
      if (shown || cutFields(e) > 0) tellFormatted(e, kGmTellBusyShownText, ownName(), str(e.title));
      e.info = 0;
    }
    closeWindow();
    GmOpenWindowFlag = 0;
    return;
  }
  if (GmOpenWindowFlag) {
    if (!GmQW || NowGmOpenWindow < 0 || NowGmOpenWindow >= kGmTellEntries) {
      GmOpenWindowFlag = 0;
      return;
    }
    const int r = GmQW->IsOK();
    if (r == CDuQueryWindow::kUndecided) return;
    GMTELLMES& e = GmTellMess[NowGmOpenWindow];
    if (r > 0 && r <= kGmTellAnswers && r != CDuQueryWindow::kCancelled && e.mess[r - 1]) {
      tellFormatted(e, kGmTellAnswerText, ownName(), str(e.title), str(e.mess[r - 1]));
    } else {
      tellFormatted(e, kGmTellNoAnswerText, ownName(), str(e.title));
    }
    closeShown();
    return;
  }
  for (int i = 0; i < kGmTellEntries; ++i) {
    if (GmTellMess[i].info) {
      MakeGmQuery(i);
      return;
    }
  }
}

char MakeGmQuery(int n) {
  if (n < 0 || n >= kGmTellEntries) return 0;
  NowGmOpenWindow = n;
  closeWindow();
  GmQW = CDuMenuMng::CreateGMTellWindow();
  GmOpenWindowFlag = 1;
  GMTELLMES& e = GmTellMess[n];
  const int answers = cutFields(e);
  if (!GmQW || answers == 0) {
    // No title or no answer: dropped without an answer.
    closeWindow();
    e.info = 0;
    GmOpenWindowFlag = 0;
    return 0;
  }
  GmQW->AddComment(str(e.title));
  for (int i = 0; i < answers; ++i) GmQW->AddItem(str(e.mess[i]), i + 1);
  return 1;
}

u8* SplitField(u8* p) {
  bool quoted = false;
  if (*p == '"') {
    *p++ = ' ';
    quoted = true;
  }
  while (*p) {
    if (*p & 0x80) {
      if (p[1] == 0) {
        *p = 0;  // a lone lead byte ends the text
        return p;
      }
      p += 2;
      continue;
    }
    if (quoted ? *p == '"' : isBlank(*p)) {
      *p++ = 0;
      while (isBlank(*p)) ++p;
      return p;
    }
    ++p;
  }
  return p;
}

#include "main/windows/social/bazar_message.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "main/core/diag.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/text/msg_zur.h"
#include "main/text/ro_codec.h"
#include "main/text/settings.h"
#include "main/text/strings.h"
#include "main/text/text_input.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/render/menu_shape.h"
#include "main/ui/ro_common.h"

RoWndBazarMessage* g_pRoWndBazarMessage = nullptr;

// Indexed by m_submode, so kind 0 sends 2 and kind 3 sends 1. The member list's EditLine in
// clink.cpp turns these bits back into kinds, so the two have to change together.
const u32 submodecnvtbl[4] = {2, 4, 8, 1};
const u16 g_searchmess_icon[4] = {0x1F0, 0x1F1, 0x1F2, 0x1F3};

const RoAuctionMarket MarketTbl[] = {{230, 1}, {232, 1}, {247, 1}, {234, 2}, {235, 2}, {252, 2}, {239, 3},
                                     {241, 3}, {250, 3}, {243, 4}, {244, 4}, {245, 4}, {246, 4}, {0, 0}};

// A linear walk up to the {0, 0} pair, so a new pair has to stand before it. Zone 235 matches the
// fifth pair and gives market 2.
int GetAuctionNum(int zone) {
  for (const RoAuctionMarket* m = MarketTbl; m->zone != 0 || m->market != 0; ++m)
    if (m->zone == zone) return m->market;
  return 0;
}

namespace {

constexpr short kKeyDown = 1, kKeyUp = 2, kKeyRight = 3, kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6, kKeyOption = 8,
                kKeyDecide = 17, kKeySupplement = 18;
constexpr int kLineSlot = 3;
constexpr int kTitlePage = 13, kTitleText = 15, kHelpPage = 14, kHelpText = 50, kJobPage = 19;
constexpr u32 kPropNoFocus = 0x1, kPropFollowsOpener = 0x1000;
constexpr u32 kTextColour = 0x80808080u;
constexpr int kCandidateX = 15, kCandidateDrop = 136, kLineHeight = 16;
constexpr int kSearchIndent = 20, kSearchWidth = 335, kPrintWidth = 335;
constexpr u8 kPrintKind = 204, kPrintFrom = 3;
constexpr u32 kDefsShown = 0x40;
constexpr u16 kStatusAnonymous = 0x4000;

// Bytes of a fixed-form field: up to 40, stopping at the text's terminator.
int fieldLength(const char* text, int field) {
  // Walks from the start of the text, not of the field, so nothing past an early terminator is
  // read. A 50-byte text gives 40 for field 0, 10 for field 1 and 0 for field 2.
  int at = 0;
  while (at < field * RoWndBazarMessage::kLineBytes && text[at] != '\0') ++at;
  if (at < field * RoWndBazarMessage::kLineBytes) return 0;
  int n = 0;
  while (n < RoWndBazarMessage::kLineBytes && text[at + n] != '\0') ++n;
  return n;
}

// A field's bytes without its trailing spaces into out (41 bytes).
void trimmedField(const char* text, int field, char* out) {
  int n = fieldLength(text, field);
  std::memcpy(out, text + field * RoWndBazarMessage::kLineBytes, static_cast<std::size_t>(n));
  while (n > 0 && out[n - 1] == ' ') --n;
  // A full field puts the terminator into out[40]; a field of spaces alone ends up as an empty
  // string.
  out[n] = '\0';
}

// The parameters are array references, so sizeof covers the whole set, 3 x 41 = 123 bytes. With
// plain pointers it would be the size of a pointer.
void copyLines(char (&to)[RoWndBazarMessage::kLines][RoWndBazarMessage::kLineBytes + 1],
               const char (&from)[RoWndBazarMessage::kLines][RoWndBazarMessage::kLineBytes + 1]) {
  std::memcpy(to, from, sizeof to);
}

bool validSet(int set) { return set >= 0 && set < RoWndBazarMessage::kSets; }

// Stored dictionary words as display text; without the text-input engine the bytes as stored.
void toDisplay(const char* stored, char* out, int outLen) {
  const int len = static_cast<int>(std::strlen(stored));
  out[0] = '\0';
  // A negative result falls through to the plain copy below. The terminator goes to out[outLen],
  // so out needs outLen + 1 bytes: OnDrawPrimitive passes 256 with a 257-byte buffer.
  if (g_nuTextInput && g_nuTextInput->convertToString(stored, len, out, outLen, 1, 0) >= 0) {
    out[outLen] = '\0';
    return;
  }
  std::snprintf(out, static_cast<std::size_t>(outLen) + 1, "%s", stored);
}

void drawIcon(int icon, int x, int y) {
  QeMenuShapeFile* f = GetMenuRes(1);
  if (CShape* s = f ? static_cast<CShape*>((*f)[static_cast<u32>(icon)]) : nullptr) s->Draw(x, y, kTextColour, 0, 0);
}

}  // namespace

RoWndBazarMessage::RoWndBazarMessage() = default;

// Drops the text of an open field; storing and sending belong to OnDestroyPrimitive. Without a
// field DisableEdit is skipped, since it would also detach whatever field the text-input manager
// holds.
RoWndBazarMessage::~RoWndBazarMessage() {
  if (m_edit) DisableEdit(0);
  ReleaseInstance();
}

// Works because modes 0 to 3 are set numbers as well. The saved copies 4 to 6 are never returned,
// so the editor cannot write into them.
int RoWndBazarMessage::EditedSet() const {
  return m_mode >= kOwnBazaar && m_mode <= kChatGroup ? static_cast<int>(m_mode) : -1;
}

// ---- storage -------------------------------------------------------------------------------------

void RoWndBazarMessage::ClearAll() { std::memset(m_str, 0, sizeof m_str); }

void RoWndBazarMessage::Clear(int set) {
  if (validSet(set)) std::memset(m_str[set], 0, sizeof m_str[set]);
}

void RoWndBazarMessage::Clear(char own) { Clear(own ? 0 : 1); }

// A set number out of range counts as empty.
int RoWndBazarMessage::CheckEmpty(int set) const {
  if (!validSet(set)) return 1;
  for (const auto& line : m_str[set])
    for (const char* p = line; *p; ++p)
      if (*p != ' ') return 0;
  return 1;
}

// A set number out of range counts as equal, so the closing code sends nothing for it. Bytes
// behind a line's terminator do not matter.
int RoWndBazarMessage::CheckDiff(int a, int b) const {
  if (!validSet(a) || !validSet(b)) return 0;
  for (int i = 0; i < kLines; ++i)
    if (std::strcmp(m_str[a][i], m_str[b][i]) != 0) return 1;
  return 0;
}

void RoWndBazarMessage::Encode(unsigned char* out, int set, int saved) {
  std::memset(out, ' ', kEncodedChars);
  out[kEncodedChars] = 0;
  if (!validSet(set)) return;
  for (int i = 0; i < kLines; ++i)
    std::memcpy(out + kLineBytes * i, m_str[set][i], strnlen(m_str[set][i], kLineBytes));
  // The saved copy is updated on encoding, not on an answer from the server, so closing again
  // without an edit sends nothing.
  if (validSet(saved)) copyLines(m_str[saved], m_str[set]);
}

void RoWndBazarMessage::Encode2(unsigned char* out, int set, int saved) {
  out[0] = 0;
  if (!validSet(set)) return;
  std::size_t at = 0;
  for (int i = 0; i < kLines; ++i) {
    const std::size_t n = strnlen(m_str[set][i], kLineBytes);
    if (n == 0) continue;
    // The break is written only after earlier text, so empty lines leave no stray breaks: "ab",
    // "", "cd" becomes "ab\ncd". The longest result is 40 + 1 + 40 + 1 + 40 = 122 bytes, which
    // fits with its terminator.
    if (at > 0) out[at++] = '\n';
    std::memcpy(out + at, m_str[set][i], n);
    at += n;
  }
  out[at] = 0;
  if (validSet(saved)) copyLines(m_str[saved], m_str[set]);
}

void RoWndBazarMessage::SetMessage(const char* text, char own) {
  const int set = own ? 0 : 1;
  if (!text) {
    Clear(set);
    return;
  }
  for (int i = 0; i < kLines; ++i) {
    trimmedField(text, i, m_str[set][i]);
    // Another player's bytes: no control pair reaches the screen or the editor.
    gcChatScrub(m_str[set][i]);
  }
  // The received own comment becomes the saved copy too, so opening and closing the window without
  // an edit sends nothing.
  if (own) {
    copyLines(m_str[kSavedOwnBazaar], m_str[0]);
    m_loaded = 1;
  }
}

void RoWndBazarMessage::DecodePrint(unsigned char* text, TzWCaReplyInfo* owner) {
  if (!text || text[0] == 0 || !g_pMsgZurData) return;
  DU_DATAHEDDER header{kPrintKind, kPrintFrom, 0};
  char line[160];
  if (owner && (owner->defs & kDefsShown)) {
    char name[sizeof owner->name + 1];
    std::memcpy(name, owner->name, sizeof owner->name);
    name[sizeof owner->name] = '\0';
    gcChatScrub(name);
    auto job = [](u16 n) {
      const char* s = VmStrGet(kJobPage, n);
      return s ? s : "";
    };
    // For an anonymous owner a fixed text replaces jobs and levels. Otherwise the second job is
    // printed only when its number is not 0.
    if (owner->status & kStatusAnonymous)
      std::snprintf(line, sizeof line, "%s (\x81\x48\x81\x40\x81\x48\x81\x40\x81\x48):", name);
    else if (owner->job[1] != 0)
      std::snprintf(line, sizeof line, "%s (Lv%d %s / Lv%d %s):", name, owner->level[0], job(owner->job[0]),
                    owner->level[1], job(owner->job[1]));
    else
      std::snprintf(line, sizeof line, "%s (Lv%d %s):", name, owner->level[0], job(owner->job[0]));
  } else {
    std::snprintf(line, sizeof line, "??????:");
  }
  g_pMsgZurData->AddString(line, &header, 0, 1);
  const char* src = reinterpret_cast<const char*>(text);
  for (int i = 0; i < kLines; ++i) {
    char field[kLineBytes + 1];
    trimmedField(src, i, field);
    gcChatScrub(field);
    // The three spare bytes are for the dots. A cut happens at byte 81 at the latest, so "..." and
    // its terminator end at index 84 of the 86-byte buffer.
    constexpr int kShown = 82;
    char shown[kShown + 1 + 3] = {};
    toDisplay(field, shown, kShown);
    // Codes are deleted and words filtered before the width is measured, so the cut is made on the
    // text as it will be printed. Empty fields still print as blank lines.
    RoCodeDeleteString(reinterpret_cast<unsigned char*>(shown));
    VulgarFilter(shown);
    const int fits = RoGetWidthString16(kPrintWidth, shown);
    if (fits >= 0 && static_cast<std::size_t>(fits) < std::strlen(shown)) std::strcpy(shown + fits, "...");
    g_pMsgZurData->AddString(shown, &header, 1, 1);
  }
}

// ---- the window ----------------------------------------------------------------------------------

void RoWndBazarMessage::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (m_mode == kOtherBazaar) {
    if (w) w->m_MenuProperty |= kPropNoFocus;
    return;
  }
  if (w) w->m_MenuProperty |= kPropFollowsOpener;
  // m_line is the line whose field is open, -1 for none. m_cur is the chosen line and survives the
  // closing of the field, which is how OnKeyDown steps from one line to the next.
  m_line = -1;
  m_cur = 0;
  EnableEdit(0);
  if (m_mode == kOwnBazaar && g_pDuTitle) g_pDuTitle->SetMessage(VmStrGet(kTitlePage, kTitleText), kLineSlot);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(VmStrGet(kHelpPage, kHelpText), kLineSlot);
}

void RoWndBazarMessage::EnableEdit(int line) {
  const int set = EditedSet();
  if (set < 0 || set == kOtherBazaar || line < 0 || line >= kLines) return;
  CDuMenuCtrlData* w = m_pParentMCD;
  DURECT r{};
  if (w) w->GetWindowLocate(r);
  // An open field is used again with the text it has, so a move to another line needs DisableEdit
  // first; otherwise the old line's text would be stored under the new number.
  if (!m_edit)
    m_edit = new (std::nothrow)
        VmTextInputContext(VM_CONTEXT_JAPANESE_NOHISTORY, kLineBytes, this, MessEditCallBack, m_str[set][line],
                           r.right - r.left - 8, kCandidateX, r.top + kLineHeight * line - kCandidateDrop);
  if (!m_edit) return;
  if (g_vmTextInputManager) {
    g_vmTextInputManager->textInputManagerOff();
    g_vmTextInputManager->textInputManagerOn(m_edit);
  }
  m_line = static_cast<s8>(line);
  if (w) {
    w->m_EnableCursolMove = 0;
    w->m_EnableCursolDraw = 0;
  }
}

void RoWndBazarMessage::DisableEdit(char store) {
  const int set = EditedSet();
  if (m_edit && store && set >= 0 && m_line >= 0 && m_line < kLines) {
    // However long the field's text, the line keeps 40 bytes and its terminator.
    const char* text = m_edit->getString(0);
    char* line = m_str[set][static_cast<int>(m_line)];
    // Clearing all 41 bytes first removes the rest of a longer old text and leaves the terminator
    // in place.
    std::memset(line, 0, kLineBytes + 1);
    if (text) std::memcpy(line, text, strnlen(text, kLineBytes));
  }
  delete m_edit;
  m_edit = nullptr;
  if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOn(nullptr);
  m_line = -1;
  if (CDuMenuCtrlData* w = m_pParentMCD) {
    w->m_EnableCursolMove = 1;
    w->m_EnableCursolDraw = 1;
  }
}

// Turns the field's result into a key, so typing and menu keys share one path: a decided text acts
// as key 17, which moves down. Other results are ignored.
void RoWndBazarMessage::MessEditCallBack(NU_TEXTINPUT result, char*, void* user) {
  auto* w = static_cast<RoWndBazarMessage*>(user);
  if (!w) return;
  if (result == NU_TEXTINPUT_DECIDED) w->OnKeyDown(kKeyDecide, 0);
  else if (result == NU_TEXTINPUT_CANCELLED || result == NU_TEXTINPUT_ESCDECIDED) w->OnKeyDown(kKeyCancel, 0);
}

void RoWndBazarMessage::OnKeyDown(short key, short) {
  // Another player's comment is only shown: nothing to edit, cancel closes.
  if (m_mode == kOtherBazaar || EditedSet() < 0) {
    if (key == kKeyCancel && m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    return;
  }
  auto keydown = [](int k) {
    if (g_vmTextInputManager) g_vmTextInputManager->doKeydown(k);
  };
  switch (key) {
    case kKeyUp:
      DisableEdit(1);
      if (m_cur > 0) --m_cur;
      EnableEdit(m_cur);
      break;
    case kKeyDown:
    case kKeyDecide:
      // On the last line m_cur stays at 2, so the text is stored and the same line opens again.
      DisableEdit(1);
      if (m_cur < kLines - 1) ++m_cur;
      EnableEdit(m_cur);
      break;
    case kKeyCancel:
      DisableEdit(1);
      if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
      break;
    // The text engine numbers its keys differently from the menus: menu OK 5 becomes 1, left 4
    // stays 4, right 3 becomes 5 and option 8 becomes 3.
    case kKeyOk: keydown(1); break;
    case kKeyLeft: keydown(4); break;
    case kKeyRight: keydown(5); break;
    case kKeyOption: keydown(3); break;
    case kKeySupplement:
      if (g_nuTextInput) g_nuTextInput->onMenuEvent(2, 0, 0);
      break;
    default: break;
  }
}

void RoWndBazarMessage::OnDrawPrimitive() {
  CDuMenuPrimitive::OnDrawPrimitive();
  CDuMenuCtrlData* w = m_pParentMCD;
  const int set = EditedSet();
  if (!w || set < 0) return;
  DURECT r{};
  w->GetWindowLocate(r);
  int x = r.left + 4, width = r.right - r.left - 8;
  if (m_mode == kSearch) {
    x = r.left + kSearchIndent;
    width = kSearchWidth;
  }
  for (int i = 0; i < kLines; ++i) {
    const int y = r.top + 4 + kLineHeight * i;
    if (m_edit && i == m_line) {
      m_edit->m_candidateXCoord = x;
      m_edit->m_candidateYCoord = y - kCandidateDrop;
      m_edit->displayText(m_edit->getDisplayString(), m_edit->getDisplayStringLen(), x, y, width, 1);
      continue;
    }
    char buffer[257];
    toDisplay(m_str[set][i], buffer, 256);
    RoDrawStringLimited16(static_cast<short>(width), static_cast<short>(x), static_cast<short>(y), buffer, kTextColour,
                          m_mode == kOtherBazaar ? 1 : 0);
  }
  if (m_mode == kSearch && m_submode >= 0 && m_submode < 4) drawIcon(g_searchmess_icon[static_cast<int>(m_submode)], r.left + 8, r.top + 8);
}

void RoWndBazarMessage::OnDestroyPrimitive() {
  // Has to come first: the comparisons below read m_str, which lacks the open line's text until
  // now.
  DisableEdit(1);
  unsigned char buffer[kEncodedBytes] = {};
  switch (m_mode) {
    case kOwnBazaar:
      if (CheckDiff(0, kSavedOwnBazaar)) {
        Encode(buffer, 0, kSavedOwnBazaar);
        gcInspectMessageSet(reinterpret_cast<const char*>(buffer));
      }
      break;
    case kSearch:
      // A change of kind alone is sent too. After a login m_lastsubmode is -1, so the first close
      // with a kind from 0 to 3 sends even unchanged text.
      if ((CheckDiff(kSearch, kSavedSearch) || m_submode != m_lastsubmode) && m_submode >= 0 && m_submode < 4) {
        // An emptied comment goes out as the empty string in the zeroed buffer, not as the 123
        // spaces Encode would make. Encode is skipped, so the saved copy is updated by hand.
        if (CheckEmpty(kSearch)) copyLines(m_str[kSavedSearch], m_str[kSearch]);
        else Encode(buffer, kSearch, kSavedSearch);
        gcUserMessageSetWithType(submodecnvtbl[static_cast<int>(m_submode)], reinterpret_cast<const char*>(buffer));
        m_lastsubmode = m_submode;
      }
      break;
    case kChatGroup:
      if (CheckDiff(kChatGroup, kSavedChatGroup)) {
        if (CheckEmpty(kChatGroup)) copyLines(m_str[kSavedChatGroup], m_str[kChatGroup]);
        else Encode2(buffer, kChatGroup, kSavedChatGroup);
        const char* text = reinterpret_cast<const char*>(buffer);
        gcGroupSetComlinkMessage(text, static_cast<int>(std::strlen(text)));
      }
      break;
    default: break;
  }
  // The view-only mode set neither title nor help on opening, so it leaves both slots alone.
  if (m_mode != kOtherBazaar) {
    if (g_pDuTitle) g_pDuTitle->ClearTitleString(kLineSlot);
    if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, kLineSlot);
  }
}

void RoWndBazarMessage::OnZoneChange(char leaving, char loginZone) {
  if (leaving) {
    Clear(0);
    Clear(1);
    Clear(kSavedOwnBazaar);
    m_loaded = 0;
  } else if (loginZone) {
    // The cast picks Clear(int). Mode has char as its underlying type, so a bare kSearch could
    // choose Clear(char) and empty set 0 instead of set 2.
    Clear(static_cast<int>(kSearch));
    Clear(kSavedSearch);
    m_lastsubmode = -1;
  }
}

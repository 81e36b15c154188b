/*
 * Draws the line being typed and passes the window's keys on to the text engine. Each frame
 * OnDrawPrimitive fetches the display string, _displayText cuts it to the field and draws it in
 * colour runs, and the same string without its codes decides the chat mode tag. In that string a
 * 0x7F byte and the byte after it form one display code. The scroll position m_drawPoint is shared
 * by drawing and getCurrentPos, which both hand it to NuDisplayStringDrawArea.
 */
#include "main/windows/entry/text_input_display.h"

#include <cstring>

#include "console/ee/ee.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_common.h"
#include "main/render/print.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"

namespace {

constexpr unsigned int kNormal = 0x80808080u;
constexpr int kTagFile = 15;
constexpr int kTagRise = 12;

struct ModeTag {
  NU_CMD_INDEX mode;
  int shape;  // shape n of the tag file is its element n - 1
};
constexpr ModeTag kTags[] = {
    {NU_CMD_SAY, 11}, {NU_CMD_LOUD, 12}, {NU_CMD_TALK, 13}, {NU_CMD_PARTY, 14}, {NU_CMD_CHIMELINK, 15}};

bool isCode(const char* p, unsigned char code) {
  return static_cast<unsigned char>(p[0]) == 0x7F && static_cast<unsigned char>(p[1]) == code;
}

}  // namespace

// The letter picks a line colour kind from the message data, and the top byte is then replaced. An
// unlisted letter, or no message data, gives the neutral colour: 0x80808080 becomes 0x7F808080.
unsigned int NuTextInputDisplay::_getColor(char colorCode) {
  short kind = 0;
  switch (colorCode) {
    case 'e': kind = 160; break;
    case 'f': kind = 158; break;
    case 'g':
    case 'h': kind = 159; break;
    case 'i': kind = 207; break;
    default: break;
  }
  const unsigned int c = kind && g_pMsgZurData ? g_pMsgZurData->GetLineColorData(kind) : kNormal;
  return (c & 0x00FFFFFFu) | 0x7F000000u;
}

void NuTextInputDisplay::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->m_EnableCursolDraw = 0;
  m_drawPoint = 0;
  m_currentMode = NU_CMD_OTHER;
  if (g_pDrawMessageWindow) {
    g_pDrawMessageWindow->AddLine();
    g_pDrawMessageWindow->AddLine();
  }
}

void NuTextInputDisplay::OnDestroyPrimitive() {
  if (m_textInputPtr) m_textInputPtr->m_isEnterLock = 0;
  _closeModeTag();
}

void NuTextInputDisplay::_filterSpecialCharacters(char* result, int resultLen, const char* buffer, int bufferLen) {
  int o = 0;
  for (int i = 0; i < bufferLen && o < resultLen;) {
    // A code is skipped as a pair, so its letter never reaches the mode check as typed text.
    if (static_cast<unsigned char>(buffer[i]) == 0x7F) {
      i += 2;
      continue;
    }
    result[o++] = buffer[i++];
  }
}

// A command word typed in the line wins over the parser's current mode; say is the answer when
// there is no parser.
NU_CMD_INDEX NuTextInputDisplay::_findMode(const char* buffer) {
  const NU_CMD_INDEX typed = NuPreParser::isCommandIndex(buffer);
  if (typed != NU_CMD_ERROR) return typed;
  return g_nuPreParser ? g_nuPreParser->getCommandIndex() : NU_CMD_SAY;
}

void NuTextInputDisplay::_openModeTag(NU_CMD_INDEX currentMode) {
  // A mode without a row in kTags leaves the shape null, and no tag is drawn.
  m_modeshape = nullptr;
  for (const ModeTag& t : kTags)
    if (t.mode == currentMode) m_modeshape = DuShapeOf(GetMenuRes(kTagFile), t.shape - 1);
}

void NuTextInputDisplay::_displayText(const char* text, int textLen, int xCoord, int yCoord, int fieldLength,
                                      char cursor) {
  // Tested before the copy: 360 bytes and the zero just fill the 361 bytes of the buffer.
  if (textLen > kDisplayBytes) {
    scePrintf("Inline Buffer Overflow Error.\n");
    return;
  }
  if (!text || textLen < 0) return;
  if (textLen >= 2 && isCode(text, 0xFE)) {
    text += 2;
    textLen -= 2;
  }
  char copy[kDisplayBytes + 1];
  std::memcpy(copy, text, static_cast<size_t>(textLen));
  copy[textLen] = '\0';
  // A zero inside the string ends it here, whatever length the caller gave.
  const int len = static_cast<int>(strnlen(copy, static_cast<size_t>(textLen)));
  char shown[kDisplayBytes];
  const int n = NuDisplayStringDrawArea(copy, len, shown, kDisplayBytes, fieldLength, &m_drawPoint);
  if (n < 0) {
    nuDrawString(xCoord, yCoord, "Error: in _getDrawArea", kNormal);
    return;
  }
  // Room for 360 shown bytes, the one cursor bar and the zero.
  char run[kDisplayBytes + 2];
  int runLen = 0;
  int x = xCoord;
  unsigned int colour = kNormal;
  // Draws the run in the current colour, moves x past it and empties it. It has to run before the
  // colour changes, or the earlier text would take the new colour.
  const auto flush = [&] {
    run[runLen] = '\0';
    if (runLen > 0) nuDrawString(x, yCoord, run, colour);
    x += nuGetStringWidth(run);
    runLen = 0;
  };
  for (int i = 0; i < n; ++i) {
    // A 0x7F in the last byte has no partner and is kept as text.
    if (static_cast<unsigned char>(shown[i]) == 0x7F && i + 1 < n) {
      const auto code = static_cast<unsigned char>(shown[++i]);
      if (code == 0xFF) {
        if (cursor == 1) {
          run[runLen++] = '|';  // only the first cursor mark is drawn
          flush();
          cursor = 0;
        }
      } else if (code != 0xFE) {
        flush();
        colour = _getColor(static_cast<char>(code));
      }
      continue;
    }
    run[runLen++] = shown[i];
  }
  flush();
}

void NuTextInputDisplay::OnDrawPrimitive() {
  int x = 100, y = 100;
  if (m_pParentMCD) {
    DURECT r;
    m_pParentMCD->GetWindowLocate(r);
    x = r.left + 2;
    y = r.top + 3;
  } else {
    NuReport("Shouldn't happen.  NuTextInputDisplay().OnDrawPrimitive() error.\n");
  }
  if (!m_textInputPtr) return;
  m_textInputPtr->m_isEnterLock = 0;
  char text[kDisplayBytes + 1];
  const int n = m_textInputPtr->getDisplayString(text, kDisplayBytes);
  char shown = 0;
  // Counts 0 to 9 hide the bar, 10 to 24 show it, and the frame that finds 25 hides it and starts
  // over.
  if (m_curserCounter >= kBlinkEnd) {
    m_curserCounter = 0;
  } else {
    shown = m_curserCounter >= kBlinkShow ? 1 : 0;
    ++m_curserCounter;
  }
  _displayText(text, n, x, y, kFieldWidth, shown);
  SetFontCol(kNormal);  // the debug font back to neutral

  // The tag follows the chat mode the line would go out in. The filtered text has no zero of
  // its own: the buffer keeps one after its 32 bytes.
  char plain[kTagBytes + 1] = {};
  _filterSpecialCharacters(plain, kTagBytes, text, n);
  const NU_CMD_INDEX mode = _findMode(plain);
  // The shape is looked up only when the mode changes, not in each frame.
  if (mode != m_currentMode) {
    _closeModeTag();
    _openModeTag(mode);
    m_currentMode = mode;
  }
  if (m_modeshape) {
    // Takes the text margin off again to get the window's corner: a window top of 276 gives y 279
    // and puts the tag at 264.
    const int left = x - 2, top = y - 3;
    m_modeshape->Draw(left, top - kTagRise, kNormal, 0, 0);
  }
}

void NuTextInputDisplay::OnKeyDown(short onKeys, short) {
  unsigned int event = 0;
  switch (onKeys) {
    case 17:
    case 5: event = 1; break;
    case 18: event = 2; break;
    case 12: event = 3; break;
    case 4: event = 4; break;
    case 3: event = 5; break;
    case 10: event = 6; break;
    case 11: event = 7; break;
    case 6: event = 8; break;
    // Keys without an event are dropped before the engine is called.
    default: return;
  }
  if (g_nuTextInput) g_nuTextInput->onMenuEvent(event, 0, 0);
}

void NuTextInputDisplay::OnRecvRequest(unsigned int req) {
  switch (req) {
    case 0x200:
      if (g_nuPreParser) g_nuPreParser->setDefaultHeader(NU_CMD_SAY, nullptr);
      if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOff();
      break;
    case 0x400:
      if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOn(nullptr);
      m_wasOpen = 0;
      break;
    case 8:
      // Request 8 closes both windows and notes that they were open; request 4 reopens them only
      // on that note. Requests 0x400 and 0x2000 clear it, so a later 4 opens nothing.
      if (g_DuMenuMng.IsDrawWindow(NuTextInput::kInlineWindow)) {
        m_wasOpen = 1;
        g_DuMenuMng.DestroyDrawMenu(NuTextInput::kInlineWindow);
        g_DuMenuMng.DestroyDrawMenu(NuTextInput::kPaletteWindow);
      }
      break;
    case 4:
      if (m_wasOpen) {
        g_DuMenuMng.CreateDrawMenu(NuTextInput::kInlineWindow, 1, 0);
        g_DuMenuMng.CreateDrawMenu(NuTextInput::kPaletteWindow, 1, 0);
        m_wasOpen = 0;
      }
      break;
    case 0x2000:
      VmTextInputHandTo(nullptr);
      m_wasOpen = 0;
      break;
    default: break;
  }
}

int NuTextInputDisplay::getCurrentPos() {
  if (!m_textInputPtr) return 0;
  char text[kDisplayBytes + 1];
  const int n = m_textInputPtr->getDisplayString(text, kDisplayBytes);
  // A string that begins with this code reports offset 0; _displayText strips the same code before
  // drawing.
  if (n >= 2 && isCode(text, 0xFE)) return 0;
  char shown[kDisplayBytes];
  const int len = NuDisplayStringDrawArea(text, n, shown, kDisplayBytes, kFieldWidth, &m_drawPoint);
  for (int i = 0; i + 1 < len; ++i) {
    if (static_cast<unsigned char>(shown[i]) != 0x7F) continue;
    // The first of these codes sets the offset, measured over the bytes shown before it. Other
    // codes are stepped over as pairs, so a code's second byte is not read as the start of
    // another.
    if (isCode(shown + i, 'g') || isCode(shown + i, 0xFF) || isCode(shown + i, 0xFE))
      return nuGetStringWidthN(shown, i);
    ++i;
  }
  return 0;
}

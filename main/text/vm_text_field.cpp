/*
 * Keeps the text of editable window fields and moves it to and from the one text-input engine as
 * the manager gives or takes the keyboard. On activation a field's stored text and editing rules
 * go to the engine; while the field is active its getters fetch the engine's line back, and on
 * release that line is collected one last time. Drawing runs the display string through a scroll
 * window whose position, m_drawPoint, is shared by displayText and getCurrentPos, then splits it
 * into runs of one colour. Field and manager point at each other, so both destructors undo the
 * link. The font hooks must be installed before anything is drawn or measured.
 */
#include "main/text/vm_text_field.h"

#include <cstring>

#include "console/ee/ee.h"
#include "main/core/hooks.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_common.h"
#include "main/text/text_input_hooks.h"

VmTextInputManager* g_vmTextInputManager = nullptr;

namespace {
VmTextFieldHooks g_hooks;
const char* hooksGap() {
  return QeFirstEmptySlot({{"draw_string", g_hooks.draw_string != nullptr},
                           {"string_width", g_hooks.string_width != nullptr}});
}
// The constant exists for its initialiser: the registration runs during static initialisation,
// before the hooks are set, so the table is given a function to ask later rather than a result.
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("VmTextFieldHooks", hooksGap);

// All four bytes are equal, so the red and blue swap in nuDrawString leaves this colour unchanged.
constexpr unsigned int kNormalColour = 0x80808080;
constexpr int kDrawBytes = VmTextInputContext::kDrawBytes;

// Shift-JIS lead bytes. The gap from 0xA0 to 0xDF holds the half-width katakana, which are single
// bytes.
bool isLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The longest prefix of text (at most max bytes, stopping at its zero) that ends on a whole
// unit: a character, a display code, an indexed word.
int wholeUnits(const char* text, int max) {
  // With max 3 and two two-byte characters, the first takes i to 2, the second would reach 4, and
  // the result is 2. A unit cut short by the terminator is left out as well.
  int i = 0;
  while (i < max && text[i]) {
    int u = NuGetLetterByte(static_cast<unsigned char>(text[i]));
    if (u <= 0) u = 1;
    bool whole = i + u <= max;
    for (int k = 1; whole && k < u; ++k) whole = text[i + k] != '\0';
    if (!whole) break;
    i += u;
  }
  return i;
}

void draw(int x, int y, const char* text, unsigned int colour) {
  if (text[0]) g_hooks.draw_string(x, y, text, colour);
}
}  // namespace

void VmTextFieldSetHooks(const VmTextFieldHooks& hooks) { g_hooks = hooks; }

namespace {

// The five flags are copied into the field at construction; the two masks and functionMask are
// handed to the engine through engineModes each time the field becomes active.
struct KindRow {
  VM_CONTEXTTYPE kind;
  char wide, history, space, number, symbols;
  NU_INPUTMASK inputMask;
  NU_HANKAKUMASK hankakuMask;
  int functionMask;
};
// Rows are found by their kind, not by position, so their order is free. A kind without a row gets
// all flags 0 and is refused by engineModes.
constexpr KindRow kKinds[] = {
    {VM_CONTEXT_NAME, 0, 0, 0, 0, 0, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_NAME, 11},
    {VM_CONTEXT_NAME_NOCURSORMV, 0, 0, 0, 0, 0, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_NAME, 0},
    {VM_CONTEXT_EISUU, 0, 0, 1, 1, 0, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_EISUU, 11},
    {VM_CONTEXT_BYTEEISUU, 0, 0, 0, 1, 0, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_BYTEEISUU, 11},
    {VM_CONTEXT_BYTE, 0, 0, 1, 1, 1, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_BYTE, 11},
    {VM_CONTEXT_DIALOG, 0, 0, 1, 1, 1, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_ALL, 11},
    {VM_CONTEXT_JAPANESE_NOHISTORY, 1, 0, 1, 1, 1, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 14},
    {VM_CONTEXT_JAPANESE, 1, 1, 1, 1, 1, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 11},
    {VM_CONTEXT_NUMBER, 0, 0, 0, 1, 0, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_NUMBER, 11},
    {VM_CONTEXT_NUMBER_NOCURSORMV, 0, 0, 0, 1, 0, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_NUMBER, 0},
};
const KindRow* kindRow(VM_CONTEXTTYPE kind) {
  for (const KindRow& r : kKinds)
    if (r.kind == kind) return &r;
  return nullptr;
}

constexpr int kOverflowLine = 293, kMemcpyLine = 302;
constexpr char kSourceName[] = "VmTextModule";

// The message colours the field's colour codes name.
unsigned int fieldColour(unsigned char code) {
  short kind = 0;
  switch (code) {
    case 101: kind = 160; break;
    case 102: kind = 158; break;
    case 103:
    case 104: kind = 159; break;
    case 105: kind = 207; break;
    default: return kNormalColour;
  }
  return g_pMsgZurData ? g_pMsgZurData->GetLineColorData(kind) : kNormalColour;
}

}  // namespace

// The length is clamped so that text and terminator fit the 451-byte buffers: 500 becomes 450 and
// -1 becomes 0. setString relies on that limit, so it runs in the body, after the initialisers.
VmTextInputContext::VmTextInputContext(VM_CONTEXTTYPE contextType, int bufferLen, void* userData,
                                       Callback callback, const char* initBuffer, int fieldLen,
                                       int candidateXCoord, int candidateYCoord)
    : m_contextType(contextType),
      m_maxString(bufferLen < 0 ? 0 : (bufferLen >= kStringBytes ? kStringBytes - 1 : bufferLen)),
      m_userData(userData),
      m_callback(callback),
      m_candidateXCoord(candidateXCoord),
      m_candidateYCoord(candidateYCoord),
      m_fieldLen(fieldLen) {
  setString(initBuffer);
  if (const KindRow* r = kindRow(contextType)) {
    m_wideCharacterInput = r->wide;
    m_history = r->history;
    m_space = r->space;
    m_number = r->number;
    m_kigou = r->symbols;
  }
}

// The manager is switched off while the buffers still exist, because release writes the engine's
// line into them. Switching off leaves m_currentContext set, so the pointer is cleared separately,
// also for a field that is no longer active.
VmTextInputContext::~VmTextInputContext() {
  if (m_active && m_textManager) m_textManager->textInputManagerOff();
  if (g_vmTextInputManager && g_vmTextInputManager->m_currentContext == this)
    g_vmTextInputManager->m_currentContext = nullptr;
}

bool VmTextInputContext::engineModes(NU_INPUTMASK* inputMask, NU_HANKAKUMASK* hankakuMask, int* functionMask) const {
  const KindRow* r = kindRow(m_contextType);
  if (!r) return false;
  *inputMask = r->inputMask;
  *hankakuMask = r->hankakuMask;
  *functionMask = r->functionMask;
  return true;
}

// The output size is m_maxString + 1, at most 451, which is exactly the size of m_convertedstring.
void VmTextInputContext::convert() {
  m_contentLen = NuTextInputConvertToString(m_string, static_cast<int>(std::strlen(m_string)), m_convertedstring,
                                            m_maxString + 1, 0, 0);
}

// The buffers are emptied before string is read, so it must not point into this field's own
// buffers.
int VmTextInputContext::setString(const char* string) {
  m_string[0] = m_convertedstring[0] = m_displayString[0] = '\0';
  m_contentLen = m_displayStringLen = 0;
  if (!string) return 1;
  const int n = wholeUnits(string, m_maxString);
  std::memcpy(m_string, string, static_cast<size_t>(n));
  m_string[n] = '\0';
  convert();
  // Text that converts to nothing is dropped in both forms; the display string was emptied above
  // and stays so.
  if (m_contentLen <= 0) {
    m_string[0] = m_convertedstring[0] = '\0';
    m_contentLen = 0;
    return 1;
  }
  std::memcpy(m_displayString, m_string, static_cast<size_t>(n) + 1);
  m_displayStringLen = n;
  return 1;
}

// The result points at a member buffer, which the next call on an active field overwrites.
char* VmTextInputContext::getString(char converted) {
  // A manager without an engine has no line to give: the field keeps its own text.
  if (m_active && m_textManager && m_textManager->m_textInput) {
    m_textManager->copyString(m_string, m_maxString + 1);
    convert();
  }
  return converted == 1 ? m_convertedstring : m_string;
}

char* VmTextInputContext::getDisplayString() {
  if (m_active && m_textManager && m_textManager->m_textInput) {
    const int n = m_textManager->copyDisplayString(m_displayString, kDisplayBytes - 1);
    m_displayStringLen = n < 0 ? 0 : n;
  }
  return m_displayString;
}

int VmTextInputContext::getDisplayStringLen() {
  getDisplayString();
  return m_displayStringLen;
}

void VmTextInputContext::unlockEnterKey() {
  if (m_textManager) m_textManager->unlockEnterKey();
}

void VmTextInputContext::displayText(const char* text, int textLen, int xCoord, int yCoord, int fieldLength,
                                     char cursor) {
  const NuTextInputHooks& h = NuTextInputGetHooks();
  if (textLen > kDrawBytes) {
    h.report_error(kSourceName, kOverflowLine, "(VmTextInputContext::displayText)Buffer overflow error.\n");
    return;
  }
  char copy[kDrawBytes + 1];
  if (textLen < 0 || NuMemcpy(copy, text, textLen) != 0) {
    h.report_error(kSourceName, kMemcpyLine, "(VmTextInputContext::displayText)Memcpy error.\n");
    return;
  }
  copy[textLen] = '\0';
  // A zero inside the given length ends the text early.
  const int len = static_cast<int>(strnlen(copy, static_cast<size_t>(textLen)));
  char part[kDrawBytes];
  // m_drawPoint goes in by address, so the scroll position carries over from one call to the next.
  const int n = NuDisplayStringDrawArea(copy, len, part, kDrawBytes, fieldLength, &m_drawPoint);
  if (n < 0) {
    nuDrawString(xCoord, yCoord, "Error: in _getDrawArea", kNormalColour);
    return;
  }
  // A full run of 1050 bytes still leaves room for the bar and the terminator.
  char run[kDrawBytes + 2];
  int runLen = 0;
  int x = xCoord;
  unsigned int colour = kNormalColour;
  // Starting as already shown suppresses the bar when cursor is not 1; otherwise the first cursor
  // code sets it and later ones are ignored.
  bool cursorShown = cursor != 1;
  const auto flush = [&](bool withBar) {
    run[runLen] = '\0';
    // The width is measured before the bar is added: a run at x 100 that is 24 wide puts the next
    // at 124, with or without the bar.
    const int w = nuGetStringWidth(run);
    if (withBar) {
      run[runLen] = '|';
      run[runLen + 1] = '\0';
    }
    if (run[0]) nuDrawString(x, yCoord, run, colour);
    x += w;  // the bar takes no room
    runLen = 0;
  };
  for (int i = 0; i < n; ++i) {
    if (part[i] == 0x7F && i + 1 < n) {
      const auto code = static_cast<unsigned char>(part[++i]);
      if (code == 0xFF) {
        if (!cursorShown) {
          flush(true);
          cursorShown = true;
        }
      } else if (code != 0xFE) {
        // The pending run must be drawn before the colour changes, since flush uses whatever
        // colour holds at that moment.
        flush(false);
        colour = fieldColour(code);
      }
      continue;
    }
    run[runLen++] = part[i];
  }
  flush(false);
}

int VmTextInputContext::getCurrentPos() {
  const char* text = getDisplayString();
  const int len = m_displayStringLen;
  if (len >= 2 && static_cast<unsigned char>(text[0]) == 0x7F && static_cast<unsigned char>(text[1]) == 0xFE) return 0;
  char part[kDrawBytes];
  const int n = NuDisplayStringDrawArea(text, len, part, kDrawBytes, m_fieldLen, &m_drawPoint);
  // The first code 103, 0xFF or 0xFE marks the place, and the result is the width of the bytes
  // before it. Other codes are stepped over together with their code byte. A negative n skips the
  // loop and gives 0.
  for (int i = 0; i + 1 < n; ++i) {
    if (part[i] != 0x7F) continue;
    const auto code = static_cast<unsigned char>(part[i + 1]);
    if (code == 103 || code == 0xFF || code == 0xFE) return nuGetStringWidthN(part, i);
    ++i;
  }
  return 0;
}

// ---- the manager ----

void VmTextInputHandTo(VmTextInputContext* field) {
  if (!g_vmTextInputManager) return;
  // Switching off first makes even the field already being edited collect the engine's line.
  // textInputManagerOn alone skips that for the same field and would load its older stored text
  // into the engine.
  g_vmTextInputManager->textInputManagerOff();
  g_vmTextInputManager->textInputManagerOn(field);
}

VmTextInputManager::~VmTextInputManager() {
  if (m_currentContext && m_currentContext->m_textManager == this) {
    m_currentContext->m_active = 0;
    m_currentContext->m_textManager = nullptr;
  }
}

// getString asks the engine only while m_active is set, so it has to come before the flag and the
// manager pointer are cleared.
void VmTextInputManager::release(VmTextInputContext* field) {
  if (!field || !field->m_active) return;
  field->getString(0);  // the engine's line, converted again
  field->m_active = 0;
  field->m_textManager = nullptr;
}

int VmTextInputManager::textInputManagerOn(VmTextInputContext* context) {
  // The previous field collects its line before the engine is given new text. The m_textManager
  // test leaves alone a field that another manager has since taken over.
  if (m_currentContext && m_currentContext != context && m_currentContext->m_textManager == this)
    release(m_currentContext);
  m_currentContext = context;
  m_inputOn = 1;
  if (context) {
    context->m_active = 1;
    context->m_textManager = this;
  }
  if (!m_textInput) return 1;
  const NuTextInputHooks& h = NuTextInputGetHooks();
  // m_inputOn stays 1 for the chat line, so doKeydown keeps passing events on.
  if (!context) {
    m_textInput->changeMode(NU_INPUTMODE_INLINESTANDBY, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL,
                            NuTextInput::kDefaultLength, nullptr, nullptr, nullptr, NuTextInput::kStandardFunctions);
    h.candidate_follow(nullptr);
    return 1;
  }
  NU_INPUTMASK inputMask;
  NU_HANKAKUMASK hankakuMask;
  int functionMask;
  if (!context->engineModes(&inputMask, &hankakuMask, &functionMask)) return 1;  // never editable
  m_textInput->changeMode(NU_INPUTMODE_DIALOG, inputMask, hankakuMask, context->m_maxString, context,
                          context->m_userData, context->m_callback, functionMask);
  m_textInput->setDecidedString(context->m_string);
  h.candidate_follow(context);
  return 1;
}

int VmTextInputManager::textInputManagerOff() {
  // A repeated call does nothing, so the line is collected once, before the engine changes mode.
  if (!m_inputOn) return 1;
  m_inputOn = 0;
  if (m_currentContext && m_currentContext->m_textManager == this) release(m_currentContext);
  if (m_textInput)
    m_textInput->changeMode(NU_INPUTMODE_OFF, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, NuTextInput::kDefaultLength,
                            nullptr, nullptr, nullptr, NuTextInput::kStandardFunctions);
  return 1;
}

int VmTextInputManager::doKeydown(int keyType) {
  if (!m_inputOn) return -1;
  if (m_textInput) m_textInput->onMenuEvent(static_cast<unsigned int>(keyType), 0, 0);
  return 1;
}

void VmTextInputManager::unlockEnterKey() {
  if (m_textInput) m_textInput->m_isEnterLock = 0;
}

int VmTextInputManager::copyString(char* buffer, int bufferLen) {
  if (!buffer || bufferLen <= 0) return 0;
  char line[kLineBytes] = {};
  const int got = m_textInput ? m_textInput->copyDecidedString(line, sizeof line) : 0;
  // With bufferLen 11 at most 10 bytes are kept; a two-byte character starting at offset 9 would
  // end at 11, so the copy stops at 9.
  const int n = got > 0 ? wholeUnits(line, bufferLen - 1) : 0;
  std::memcpy(buffer, line, static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

int VmTextInputManager::copyDisplayString(char* buffer, int bufferLen) {
  if (!buffer || bufferLen <= 0) return 0;
  if (!m_textInput) {
    buffer[0] = '\0';
    return 0;
  }
  return m_textInput->getDisplayString(buffer, bufferLen);
}

namespace {
// The width of one character as the font measures it (its bytes alone, terminated).
int charWidth(const char* p, int n) {
  char one[3] = {p[0], n > 1 ? p[1] : '\0', '\0'};
  return g_hooks.string_width(one);
}
}  // namespace

void nuDrawString(int xCoord, int yCoord, const char* string, unsigned int color) {
  if (!string) return;
  // Exchanges the lowest and the third byte: 0x80112233 becomes 0x80332211.
  const unsigned int swapped = (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
  draw(xCoord, yCoord, string, swapped);
}

int nuGetStringWidthN(const char* s, int n) {
  if (!s) return 0;
  int total = 0;
  for (int i = 0; i < n && s[i];) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0x7F) {  // a display code and its code byte take no room
      i += 2;
      continue;
    }
    // A lead byte whose second byte lies beyond n or is the terminator is measured alone.
    if (isLead(c) && i + 1 < n && s[i + 1]) {
      total += charWidth(s + i, 2);
      i += 2;
    } else {
      total += charWidth(s + i, 1);
      i += 1;
    }
  }
  return total;
}

int nuGetStringWidth(const char* string) {
  if (!string) return 0;
  // The scan stops after 1051 bytes; 1050 bytes are still measured, one more gives the message and
  // width 0.
  if (strnlen(string, kDrawBytes + 1) > kDrawBytes) {
    nuDrawString(100, 100, "Unreasonable string!", kNormalColour);
    return 0;
  }
  return nuGetStringWidthN(string, kDrawBytes + 1);
}

void NuDrawStringClipped(int x, int y, const char* text, unsigned int colour, int width) {
  if (!text) return;
  // The work buffer holds 1049 bytes and the terminator; a longer text is cut to whole units.
  char work[kDrawBytes];
  int len = 0;
  while (text[len]) {
    int n = NuGetLetterByte(static_cast<unsigned char>(text[len]));
    for (int k = 1; k < n; ++k)
      if (!text[len + k]) n = k;  // a unit cut short by the end stays as it is
    if (len + n > kDrawBytes - 1) break;
    len += n;
  }
  std::memcpy(work, text, static_cast<size_t>(len));
  work[len] = '\0';
  // 14 pixels are kept for the dots, also when the text fits.
  const int room = width - 14;
  bool cut = false;
  // Whole units are taken off the end until the rest fits. With width 100 the room is 86: eight
  // characters of 12 pixels measure 96, so one goes and the dots start at x + 84. With a width
  // below 14 the text is cut to nothing and the dots stand alone.
  while (len > 0 && nuGetStringWidth(work) > room) {
    const int step = NuGetBeforeLetterByte(work, 0, len);
    // Without a step back the length would not shrink and the loop would not end.
    if (step <= 0) break;
    len -= step;
    work[len] = '\0';
    cut = true;
  }
  if (!cut) {
    nuDrawString(x, y, work, colour);
    return;
  }
  nuDrawString(x, y, work, colour);
  nuDrawString(x + nuGetStringWidth(work), y, "...", colour);
}

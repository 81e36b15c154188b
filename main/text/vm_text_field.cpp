#include "main/text/vm_text_field.h"

#include <cstring>

#include "console/ee/ee.h"
#include "main/core/hooks.h"
#include "main/text/nu_common.h"

VmTextInputManager* g_vmTextInputManager = nullptr;

namespace {
VmTextFieldHooks g_hooks;
const char* hooksGap() {
  return QeFirstEmptySlot({{"draw_string", g_hooks.draw_string != nullptr},
                           {"string_width", g_hooks.string_width != nullptr}});
}
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("VmTextFieldHooks", hooksGap);

constexpr char kCursorCode = static_cast<char>(0xFF);
constexpr char kMarkerCode = static_cast<char>(0xFE);
constexpr unsigned int kNormalColour = 0x80808080;
constexpr int kDrawBytes = 1050;

bool isLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// Bytes of the letter at p (2 for a lead byte with its trail, else 1).
int letterBytes(const char* p) {
  return isLead(static_cast<unsigned char>(p[0])) && p[1] ? 2 : 1;
}

// The longest prefix of text (at most n bytes) that ends on a letter boundary.
int wholeLetters(const char* text, int n) {
  int i = 0;
  while (i < n && text[i]) {
    const int len = letterBytes(text + i);
    if (i + len > n) break;
    i += len;
  }
  return i;
}

int widthOf(const char* text) { return g_hooks.string_width(text); }
void draw(int x, int y, const char* text, unsigned int colour) {
  if (text[0]) g_hooks.draw_string(x, y, text, colour);
}

// The prefix of text (whole letters) no wider than width pixels, copied into out (n bytes).
void clip(char* out, int n, const char* text, int width) {
  int i = 0;
  char probe[kDrawBytes + 1];
  while (text[i] && i < n - 2) {
    const int len = letterBytes(text + i);
    std::memcpy(probe, text, static_cast<size_t>(i + len));
    probe[i + len] = '\0';
    if (widthOf(probe) > width) break;
    i += len;
  }
  std::memcpy(out, text, static_cast<size_t>(i));
  out[i] = '\0';
}
}  // namespace

void VmTextFieldSetHooks(const VmTextFieldHooks& hooks) { g_hooks = hooks; }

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
}

VmTextInputContext::~VmTextInputContext() {
  if (m_active && m_textManager) m_textManager->textInputManagerOff();
  if (g_vmTextInputManager && g_vmTextInputManager->m_currentContext == this)
    g_vmTextInputManager->m_currentContext = nullptr;
}

int VmTextInputContext::setString(const char* string) {
  const int n = string ? wholeLetters(string, m_maxString) : 0;
  if (n > 0) std::memcpy(m_string, string, static_cast<size_t>(n));
  m_string[n] = '\0';
  std::memcpy(m_convertedstring, m_string, static_cast<size_t>(n) + 1);
  std::memcpy(m_displayString, m_string, static_cast<size_t>(n) + 1);
  m_contentLen = m_displayStringLen = n;
  return 1;
}

char* VmTextInputContext::getString(char converted) {
  if (m_active && m_textManager) {
    m_textManager->copyString(m_string, m_maxString + 1);
    std::memcpy(m_convertedstring, m_string, sizeof m_string);
    m_contentLen = static_cast<int>(std::strlen(m_convertedstring));
  }
  return converted == 1 ? m_convertedstring : m_string;
}

char* VmTextInputContext::getDisplayString() {
  if (m_active && m_textManager)
    m_displayStringLen = m_textManager->copyDisplayString(m_displayString, kDisplayBytes - 2);
  return m_displayString;
}

int VmTextInputContext::getDisplayStringLen() {
  getDisplayString();
  return m_displayStringLen;
}

void VmTextInputContext::displayText(const char* text, int textLen, int xCoord, int yCoord, int fieldLength,
                                     char cursor) {
  if (textLen > kDrawBytes) {
    scePrintf("(VmTextInputContext::displayText)Buffer overflow error.\n");
    return;
  }
  if (!text) {
    scePrintf("(VmTextInputContext::displayText)Memcpy error.\n");
    return;
  }
  char part[kDrawBytes + 1];
  const int n = textLen < 0 ? 0 : textLen;
  std::memcpy(part, text, static_cast<size_t>(n));
  part[n] = '\0';
  // The runs between codes, each drawn in its colour and cut where the field ends.
  char run[kDrawBytes + 2];
  int runLen = 0;
  int x = xCoord;
  const int right = xCoord + fieldLength;
  unsigned int colour = kNormalColour;
  bool cursorShown = false;
  auto flush = [&](bool withCursor) {
    run[runLen] = '\0';
    char shown[kDrawBytes + 2];
    clip(shown, sizeof shown, run, right - x);
    const int w = widthOf(shown);
    if (withCursor) {
      const size_t len = std::strlen(shown);
      shown[len] = '|';
      shown[len + 1] = '\0';
    }
    draw(x, yCoord, shown, colour);
    x += w;
    runLen = 0;
  };
  for (int i = 0; i < n && part[i]; ++i) {
    if (part[i] == 0x7F && i + 1 < n) {
      const char code = part[++i];
      if (code == kCursorCode) {
        if (cursor == 1 && !cursorShown) {
          flush(true);
          cursorShown = true;
        }
      } else if (code != kMarkerCode) {
        flush(false);
        colour = kNormalColour;  // the message colours of codes 101 to 105 come with the engine
      }
      continue;
    }
    run[runLen++] = part[i];
  }
  flush(false);
}

VmTextInputContext* VmTextInputManager::activeField() const {
  return m_inputOn && m_currentContext && m_currentContext->m_active ? m_currentContext : nullptr;
}

int VmTextInputManager::textInputManagerOn(VmTextInputContext* context) {
  if (VmTextInputContext* old = activeField(); old && old != context) {
    old->m_active = 0;
    old->m_textManager = nullptr;
  }
  m_currentContext = context;
  m_inputOn = 1;
  if (context) {
    context->m_active = 1;
    context->m_textManager = this;
    std::memcpy(m_line, context->m_string, sizeof context->m_string);
    m_line[sizeof context->m_string] = '\0';
    m_cursor = static_cast<int>(std::strlen(m_line));
  }
  return 1;
}

int VmTextInputManager::textInputManagerOff() {
  if (!m_inputOn) return 1;
  m_inputOn = 0;
  if (VmTextInputContext* f = m_currentContext; f && f->m_active) {
    copyString(f->m_string, f->m_maxString + 1);
    std::memcpy(f->m_convertedstring, f->m_string, sizeof f->m_string);
    f->m_contentLen = static_cast<int>(std::strlen(f->m_string));
    f->m_active = 0;
    f->m_textManager = nullptr;
  }
  return 1;
}

int VmTextInputManager::doKeydown(int keyType) {
  if (!m_inputOn) return -1;
  VmTextInputContext* f = activeField();
  if (!f) return 1;
  switch (keyType) {
    case 1:
    case 8: {
      // The result goes to the field's owner, which usually ends the entry from the callback.
      char text[kLineBytes];
      copyString(text, sizeof text);
      if (f->m_callback)
        f->m_callback(keyType == 1 ? NU_TEXTINPUT_DECIDED : NU_TEXTINPUT_CANCELLED, text, f->m_userData);
      break;
    }
    case 4:
      if (m_cursor > 0) {
        int prev = 0;
        for (int i = 0; i < m_cursor; i += letterBytes(m_line + i)) prev = i;
        m_cursor = prev;
      }
      break;
    case 5:
      if (m_line[m_cursor]) m_cursor += letterBytes(m_line + m_cursor);
      break;
    default:
      break;
  }
  return 1;
}

int VmTextInputManager::inputString(const char* text) {
  VmTextInputContext* f = activeField();
  if (!f || !text) return 0;
  const int used = static_cast<int>(std::strlen(m_line));
  const int room = f->m_maxString - used;
  const int n = room > 0 ? wholeLetters(text, room) : 0;
  if (n == 0) return 0;
  std::memmove(m_line + m_cursor + n, m_line + m_cursor, static_cast<size_t>(used - m_cursor) + 1);
  std::memcpy(m_line + m_cursor, text, static_cast<size_t>(n));
  m_cursor += n;
  return n;
}

int VmTextInputManager::copyString(char* buffer, int bufferLen) const {
  if (!buffer || bufferLen <= 0) return 0;
  const int n = wholeLetters(m_line, bufferLen - 1);
  std::memcpy(buffer, m_line, static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

int VmTextInputManager::copyDisplayString(char* buffer, int bufferLen) const {
  if (!buffer || bufferLen <= 0) return 0;
  int o = 0;
  for (int i = 0; m_line[i] || i == m_cursor; ++i) {
    if (i == m_cursor) {
      if (o + 2 >= bufferLen) break;
      buffer[o++] = 0x7F;
      buffer[o++] = kCursorCode;
    }
    if (!m_line[i] || o + 1 >= bufferLen) break;
    buffer[o++] = m_line[i];
  }
  buffer[o] = '\0';
  return o;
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
  while (len > 0 && nuGetStringWidth(work) > room) {
    const int step = NuGetBeforeLetterByte(work, 0, len);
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

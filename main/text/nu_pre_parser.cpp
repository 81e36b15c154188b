/*
 * Puts the default header before typed text that has no slash, and turns indexed words into plain
 * text except in chat commands. setDefaultHeader chooses the mode and header that processCommand
 * later reads, and popDefaultHeader brings back the saved pair after a shout or message. Mode and
 * header are saved and restored together, and typed text is cut only between whole units.
 */
#include "main/text/nu_pre_parser.h"

#include <algorithm>
#include <cstring>

#include "main/text/nu_acquaintance.h"
#include "main/text/nu_common.h"
#include "main/text/text_input.h"
#include "main/text/text_input_hooks.h"

const char* const s_communicationCommand[kNuCommunicationCommands] = {
    "/say",      "/s",  "/shout",  "/sh", "/tell",      "/t",  "/party",        "/p",
    "/chimelink", "/l",  "/emote",  "/em", "/message",   "/me", "//scream",      "//sm",
    "//worldmes", "//wm", "/chimelinkmes", "/clmes", "/nominate", "/propose"};

namespace {

constexpr int kNullTextLine = 41;  // the source line the null text is reported with

NuPreParser g_startParser;

// The header text of each mode; null where the mode has none of its own (error, other, tell).
const char* headerOf(NU_CMD_INDEX index) {
  switch (index) {
    case NU_CMD_SAY: return "/say ";
    case NU_CMD_LOUD: return "/shout ";
    case NU_CMD_PARTY: return "/party ";
    case NU_CMD_CHIMELINK: return "/chimelink ";
    case NU_CMD_FEELING: return "/emote ";
    case NU_CMD_MESSAGE: return "/message ";
    case NU_CMD_YELL: return "//scream ";
    case NU_CMD_WORLDMES: return "//worldmes ";
    default: return nullptr;
  }
}

// Copies whole text units of `src` (a pair, a display code, an indexed word) while they fit
// `max` bytes; a unit the terminator cuts short ends the copy. The bytes copied (no terminator).
int copyUnits(char* dst, const char* src, int max) {
  // A unit is copied only when all of it fits: with max 5 and 4 bytes copied, a two-byte unit
  // would need 6, so the copy ends at 4. The caller writes the terminator at the returned
  // position.
  int n = 0;
  while (src[n] != '\0') {
    const int u = NuGetLetterByte(static_cast<unsigned char>(src[n]));
    if (n + u > max) break;
    // The first byte alone gives the unit's size, so the others are tested before memcpy could
    // read past the end of src.
    bool whole = true;
    for (int k = 1; k < u && whole; ++k) whole = src[n + k] != '\0';
    if (!whole) break;
    std::memcpy(dst + n, src + n, static_cast<size_t>(u));
    n += u;
  }
  return n;
}

bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Whether the text begins with a chat command word and a blank.
bool chatLine(const char* text) {
  for (const char* word : s_communicationCommand) {
    const size_t n = std::strlen(word);
    // Testing for the blank keeps "/s" from matching "/say hello", where text[2] is 'a'.
    if (std::strncmp(text, word, n) == 0 && text[n] == ' ') return true;
  }
  return false;
}

}  // namespace

NuPreParser* g_nuPreParser = &g_startParser;

NuPreParser::NuPreParser(NuTextInput* textInput) : m_textInput(textInput) {}

NuTextInput* NuPreParser::engine() const { return m_textInput ? m_textInput : g_nuTextInput; }

void NuPreParser::processCommand(const char* buffer, char* line, int lineLen) {
  if (!buffer) {
    NuTextInputGetHooks().report_error("NuPreParser", kNullTextLine, "(NuPreParser::processcommand)NULL pointer.\n");
    return;
  }
  if (!line || lineLen <= 0) return;
  const char* p = buffer;
  while (*p == ' ') ++p;
  if (*p == '\0') {
    line[0] = '\0';
    return;
  }
  // The first word converted, so that an indexed word standing for a command is the command.
  const int typedLen = static_cast<int>(std::strlen(buffer));
  char first[kWorkBytes] = {};
  const NuTextInput* e = engine();
  int r = -1;
  if (e) {
    r = e->convertFirstWord(buffer, typedLen, first, kWorkBytes);
  } else if (typedLen < kWorkBytes) {
    std::memcpy(first, buffer, static_cast<size_t>(typedLen) + 1);
    r = typedLen;
  }
  // A failed conversion counts as text without a slash. Without an engine that happens from 248
  // bytes on, and the text then follows the header, cut to 120 bytes.
  if (r < 0) first[0] = '\0';
  char work[kWorkBytes] = {};
  int n = 0;
  if (first[0] != '/') {
    // The typed text comes from buffer, not from first, so its indexed words survive for the chat
    // test below. The longest header, 127 bytes, and 120 typed bytes make 247, which leaves one
    // byte of work for the terminator.
    n = copyUnits(work, m_defaultHeader, kHeaderBytes - 1);
    n += copyUnits(work + n, buffer, std::min(kTypedBytes, kWorkBytes - 1 - n));
  } else {
    n = copyUnits(work, first, kWorkBytes - 1);
  }
  work[n] = '\0';
  const char* result = work;
  char converted[1024];
  if (NuTextInput::isIndexed(work)) {
    if (e)
      e->convertToString(work, n, converted, static_cast<int>(sizeof converted) - 1, 0, 0);
    else
      NuTextInputConvertToString(work, n, converted, sizeof converted, 0, 0);
    // The command is judged on the converted text, but a chat line is passed on from work, with
    // its indexed words in place.
    if (!chatLine(converted)) result = converted;
  }
  const int out = copyUnits(line, result, lineLen - 1);
  line[out] = '\0';
}

void NuPreParser::setDefaultHeader(NU_CMD_INDEX index, const char* buffer) {
  // One-off modes are not saved: going from say to shout to message leaves say as the saved mode,
  // so popDefaultHeader returns there.
  if (m_currentIndex != NU_CMD_LOUD && m_currentIndex != NU_CMD_MESSAGE) {
    m_oldIndex = m_currentIndex;
    std::memcpy(m_oldHeader, m_defaultHeader, sizeof m_oldHeader);
  }
  NuAcquaintanceContainer* partners = g_pNuAcqContainer;
  switch (index) {
    case NU_CMD_TALK: {
      m_defaultHeader[0] = '\0';
      if (buffer) {
        int n = copyUnits(m_defaultHeader, "/tell ", kHeaderBytes);
        // After the 6 bytes of "/tell " up to 120 bytes of name fit, so the blank lands at index
        // 126 at the latest and the terminator at 127.
        n += copyUnits(m_defaultHeader + n, buffer, kHeaderBytes - 2 - n);
        m_defaultHeader[n++] = ' ';
        m_defaultHeader[n] = '\0';
      }
      m_currentIndex = NU_CMD_TALK;
      if (partners) partners->notifyDefaultTell(buffer);
      return;
    }
    case NU_CMD_OTHER:
      m_defaultHeader[0] = '\0';
      m_currentIndex = NU_CMD_OTHER;
      if (buffer) {
        int n = copyUnits(m_defaultHeader, buffer, kHeaderBytes - 2);
        m_defaultHeader[n++] = ' ';
        m_defaultHeader[n] = '\0';
        // The blank must be in place first, because the prefixes end in one: "/p" becomes "/p "
        // and gives NU_CMD_PARTY.
        m_currentIndex = isCommandIndex(m_defaultHeader);
      }
      break;
    default:
      m_currentIndex = index;
      if (const char* h = headerOf(index)) std::strcpy(m_defaultHeader, h);
      break;
  }
  if (partners) partners->m_currentDefaultTellPerson = -1;
}

void NuPreParser::popDefaultHeader() {
  if (m_currentIndex != NU_CMD_LOUD && m_currentIndex != NU_CMD_MESSAGE) return;
  m_currentIndex = m_oldIndex;
  std::memcpy(m_defaultHeader, m_oldHeader, sizeof m_defaultHeader);
}

NU_CMD_INDEX NuPreParser::isCommandIndex(const char* buffer) {
  if (!buffer) return NU_CMD_ERROR;
  static const struct {
    const char* prefix;
    NU_CMD_INDEX index;
  } kPrefixes[] = {{"/say ", NU_CMD_SAY},         {"/s ", NU_CMD_SAY},     {"/tell ", NU_CMD_TALK},
                   {"/t ", NU_CMD_TALK},          {"/party ", NU_CMD_PARTY}, {"/p ", NU_CMD_PARTY},
                   {"/shout ", NU_CMD_LOUD},      {"/sh ", NU_CMD_LOUD},   {"/chimelink ", NU_CMD_CHIMELINK},
                   {"/l ", NU_CMD_CHIMELINK}};
  for (const auto& k : kPrefixes)
    if (startsWith(buffer, k.prefix)) return k.index;
  return buffer[0] == '/' ? NU_CMD_OTHER : NU_CMD_ERROR;
}

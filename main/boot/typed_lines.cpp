/*
 * Hands texts set in advance to the chat line's callback, each at its own video field. The setter
 * clears the table and refills it from the setting; the step then sends due entries in table
 * order. An entry goes once, as its `done` flag is set before the callback runs.
 */
#include "main/boot/typed_lines.h"

#include <cstdlib>
#include <cstring>

#include "console/ee/ee.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/core/diag.h"
#include "main/text/text_input.h"

namespace {

constexpr int kLines = 16;
constexpr int kLineBytes = 151;

struct TypedLine {
  unsigned long field = 0;
  char text[kLineBytes] = {};
  // True by default, so the step skips slots that hold no entry.
  bool done = true;
};
TypedLine g_lines[kLines];

}  // namespace

void VmSetTypedLines(const char* setting) {
  for (TypedLine& l : g_lines) l = TypedLine{};
  int n = 0;
  for (const char* p = setting ? setting : ""; *p && n < kLines;) {
    const char* end = std::strchr(p, ';');
    const std::size_t len = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
    char entry[kLineBytes + 16] = {};
    // Works on a zero-terminated copy of one entry; text beyond 150 characters is cut.
    std::memcpy(entry, p, len < sizeof entry - 1 ? len : sizeof entry - 1);
    char* rest = nullptr;
    const unsigned long field = std::strtoul(entry, &rest, 10);
    if (rest != entry && *rest == ' ') {
      TypedLine& l = g_lines[n++];
      l.field = field;
      std::strncpy(l.text, rest + 1, kLineBytes - 1);
      l.done = false;
    }
    p += len + (end ? 1 : 0);
  }
}

void VmTypedLinesStep() {
  if (!CommandRdyFlag) return;
  const unsigned long now = static_cast<unsigned long>(ee::fieldNow());
  for (TypedLine& l : g_lines) {
    if (l.done || l.field > now) continue;
    l.done = true;
    char line[kLineBytes];
    std::memcpy(line, l.text, sizeof line);
    QeHostNote("typed line at field %lu: %s\n", now, line);
    NuTextInput::defaultCB(NU_TEXTINPUT_DECIDED, line, nullptr);
  }
}

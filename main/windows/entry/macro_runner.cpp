// The macro runner's step (docs/macros.md "Running"): one line a frame to the text commands as a
// macro's line (origin 2), "/wait" lines paused on the network clock, nothing while a target is
// being picked. The runner's state is the container's (main/text/macro.h).
#include <cstdio>
#include <cstring>

#include "main/net/sys_ps2/nt_time.h"
#include "main/text/command.h"
#include "main/text/macro.h"
#include "main/text/text_input.h"
#include "main/ui/input_ctrl.h"

namespace {
constexpr int kMaxWaitSeconds = 20;
constexpr unsigned char kMacroOrigin = 2;
}  // namespace

int NuMacroContainer::onMacroProc() {
  if (m_macroIndex < 0) return 1;
  // A target is being picked (perhaps for this macro's last line): the macro waits, a pause
  // goes on counting.
  if (g_pDuInputCtrl && g_pDuInputCtrl->m_pActionCallBack) return 1;
  const char* line = m_macroIndex < NuMacro::kLines ? m_currentMacro.m_string[m_macroIndex] : nullptr;
  if (!line || line[0] == '\0') {
    m_macroIndex = -1;
    return 0;
  }
  if (m_waitTotalTime != 0) {
    if (ntTimeNowGet() - m_startWaitTime < m_waitTotalTime) return 1;
    m_waitTotalTime = 0;
    m_startWaitTime = 0;
    return 1;
  }
  if (_checkWaitCommand(line, &m_startWaitTime, &m_waitTotalTime)) {
    ++m_macroIndex;
    return 1;
  }
  // The index moves on first: a stop issued while the line is interpreted stands.
  ++m_macroIndex;
  char copy[NuMacro::kLineBytes];
  std::memcpy(copy, line, sizeof copy);
  copy[sizeof copy - 1] = '\0';
  CommandCalc(copy, kMacroOrigin);
  return 1;
}

int NuMacroContainer::_checkWaitCommand(const char* string, unsigned int* startTime, unsigned int* waitTime) {
  if (!string) return 0;
  char shown[512];
  const int n = static_cast<int>(strnlen(string, NuMacro::kLineBytes));
  NuTextInputConvertToString(string, n, shown, sizeof shown, 0, 0);
  char word[64] = {};
  int seconds = 0;
  const int got = std::sscanf(shown, "%63s %d", word, &seconds);
  if (got < 1 || std::strcmp(word, "/wait") != 0) return 0;
  if (got == 1) seconds = 1;
  if (seconds < 0 || seconds > kMaxWaitSeconds) return 0;
  if (startTime) *startTime = ntTimeNowGet();
  if (waitTime) *waitTime = static_cast<unsigned int>(seconds) * 1000u;
  return 1;
}

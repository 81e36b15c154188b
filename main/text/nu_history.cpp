#include "main/text/nu_history.h"

#include <cstring>

#include "main/text/nu_common.h"

namespace {

// The bytes of text (n long) that fit below `room` without cutting a unit: a Shift-JIS pair, a
// display code or an indexed word is kept whole or left out.
int wholeUnits(const char* text, int n, int room) {
  int i = 0;
  while (i < n) {
    int u = NuGetLetterByte(static_cast<unsigned char>(text[i]));
    if (u <= 0) break;
    if (i + u > n || i + u > room) break;
    i += u;
  }
  return i;
}

}  // namespace

int NuHistory::setString(const char* stringPtr, int stringLen) {
  if (!stringPtr) return 1;
  char* slot = m_stringBuffer[m_selected];
  const int n = static_cast<int>(strnlen(stringPtr, kSlotBytes));
  if (stringLen < kSlotBytes && n < kSlotBytes) {
    std::memcpy(slot, stringPtr, static_cast<size_t>(n));
    slot[n] = '\0';
    m_stringLen[m_selected] = n + 1;
    return 1;
  }
  // Too long: the first 149 bytes, fewer when that would split a unit. Only the text's own
  // bytes are read.
  const int kept = wholeUnits(stringPtr, n, kCutBytes);
  std::memcpy(slot, stringPtr, static_cast<size_t>(kept));
  slot[kept] = '\0';
  m_stringLen[m_selected] = kept + 1;
  return 1;
}

int NuHistory::addString(const char* stringPtr, int stringLen) {
  if (stringLen >= kSlotBytes) return -1;
  for (int i = kSlots - 1; i > 0; --i) {
    std::memcpy(m_stringBuffer[i], m_stringBuffer[i - 1], kSlotBytes);
    m_stringLen[i] = m_stringLen[i - 1];
  }
  m_stringBuffer[0][0] = '\0';
  m_stringLen[0] = 0;
  const int saved = m_selected;
  m_selected = 0;
  if (stringPtr && stringPtr[0] != '\0') setString(stringPtr, stringLen);
  m_selected = saved;
  if (m_stringNum < kSlots - 1) ++m_stringNum;
  return 1;
}

int NuHistory::getString(char* buffer, int bufferLen) const {
  const int recorded = m_stringLen[m_selected];
  if (recorded <= 0 || !buffer || bufferLen <= 0) return 0;
  const char* slot = m_stringBuffer[m_selected];
  if (recorded > bufferLen) {
    const int n = wholeUnits(slot, recorded - 1, bufferLen - 2);
    std::memcpy(buffer, slot, static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
  }
  std::memcpy(buffer, slot, static_cast<size_t>(recorded));
  return recorded - 1;
}

int NuHistory::prev() {
  if (m_selected >= m_stringNum) return -1;
  ++m_selected;
  return 1;
}

int NuHistory::next() {
  if (m_selected <= 0) return -1;
  --m_selected;
  return 1;
}

int NuHistory::reset() {
  m_selected = 0;
  m_stringBuffer[0][0] = '\0';
  m_stringLen[0] = 0;
  return 1;
}

// Word completion in the engine: the completion list and its selection, the search that fills
// it (dictionary words, then tell partners), and the candidate lists the candidate window and
// the platform driver read.
#include <cstring>
#include <new>

#include "main/text/nu_common.h"
#include "main/text/text_input.h"

// Fills, moves through and hands out one list of completion entries. updateWordCompletion rebuilds
// m_wordList from the search engine, the selector methods move m_selection over its m_wordListLen
// entries, and getCandidateList renders those entries as text into a NuCandidateList owned by the
// caller. Events from the candidate window are turned into key presses for onKeyDown, except the
// shortcut, which moves the selection directly. g_lastselection outlives a single update, so the
// selection can return to where the last keyed search found it.
int g_lastselection = 0;

namespace {

constexpr int kCandidateNullLine = 687;
constexpr int kPage = 7;

enum CandidateEvent : unsigned int {
  kEventUp = 1,
  kEventDown = 2,
  kEventLeft = 3,
  kEventRight = 4,
  kEventEnter = 5,
  kEventEscape = 6,
  kEventTab = 7,
  kEventShortcut = 8,
  kEventLeft2 = 9,
  kEventRight2 = 10,
};

}  // namespace

// ---- candidate lists ----

void NuCandidateList::init(int candidateNum, int bufferLen) {
  uninit();
  if (candidateNum < kInlineCandidates + 1 && bufferLen < kInlineBytes) return;
  // Set before the allocations on purpose: if they fail, m_reserveMax stays 0 and append refuses
  // every entry.
  m_usingReserve = 1;
  char* candidates = nullptr;
  char* texts = nullptr;
  // The division keeps the byte count passed to nuGetMem within an int.
  if (candidateNum > 0 && bufferLen > 0 && candidateNum <= 0x7FFFFFFF / static_cast<int>(sizeof(NuCandidate))) {
    nuGetMem(&candidates, candidateNum * static_cast<int>(sizeof(NuCandidate)), "\x8C\xF3\x95\xE2\x83\x8A\x83\x58\x83\x67");
    nuGetMem(&texts, bufferLen, "\x8C\xF3\x95\xE2\x83\x6F\x83\x62\x83\x74\x83\x40\x81\x5B");
  }
  if (!candidates || !texts) {
    // Without its reserve the list takes nothing rather than overrun the inline arrays.
    nuFree(candidates);
    nuFree(texts);
    return;
  }
  // nuGetMem hands back a char block, so the candidates are constructed in place before append
  // assigns to them.
  m_reserve = new (candidates) NuCandidate[static_cast<size_t>(candidateNum)];
  m_reserveMax = candidateNum;
  m_reserveBuffer = texts;
  m_reserveBufferMax = bufferLen;
}

// Resets every field, so init can call it first and a second call frees nothing.
void NuCandidateList::uninit() {
  if (m_usingReserve) {
    nuFree(m_reserve);
    nuFree(m_reserveBuffer);
  }
  m_reserve = nullptr;
  m_reserveBuffer = nullptr;
  m_reserveMax = 0;
  m_reserveBufferMax = 0;
  m_usingReserve = 0;
  m_stringLen = 0;
  m_candidateNum = 0;
  for (NuCandidate& c : m_candidate) c = NuCandidate();
  std::memset(m_stringBuffer, 0, sizeof m_stringBuffer);
}

int NuCandidateList::append(const char* text, int len, NU_ID id) {
  const int max = m_usingReserve ? m_reserveMax : kInlineCandidates;
  const int room = m_usingReserve ? m_reserveBufferMax : kInlineBytes;
  // The extra byte is the terminating zero. With 60 of 64 bytes used, a text of 3 fits exactly and
  // one of 4 is refused, leaving the list unchanged.
  if (m_candidateNum >= max || len < 0 || m_stringLen + len + 1 > room) return -1;
  char* at = (m_usingReserve ? m_reserveBuffer : m_stringBuffer) + m_stringLen;
  if (len > 0) std::memcpy(at, text, static_cast<size_t>(len));
  at[len] = '\0';
  NuCandidate& c = m_usingReserve ? m_reserve[m_candidateNum] : m_candidate[m_candidateNum];
  // Points into the shared text buffer, so it holds only until the next init or uninit.
  c.m_stringPtr = at;
  c.m_stringLen = len;
  c.m_stringID = id;
  m_stringLen += len + 1;
  ++m_candidateNum;
  return 1;
}

int NuCandidateList::addCandidate(const NuWordEntry& wordEntry, const NuPhraseConstructor* constructor) {
  char text[kEntryBytes + 1];
  int n = 0;
  // Without a constructor the entry still takes a slot, with empty text and its id.
  if (constructor)
    n = constructor->convertPhrase(wordEntry.getString(), wordEntry.getStringLen(), text, kEntryBytes, 0, 0);
  return append(text, n, wordEntry.m_id);
}

int NuCandidateList::addCandidate(const char* string, int len) {
  if (!string) {
    NuTextInputGetHooks().report_error("nutextinput", kCandidateNullLine, "NuCandidateList::addCandidate)NULL pointer.\n");
    return -1;
  }
  return append(string, len, NU_ID());
}

NuCandidate* NuCandidateList::getCandidateAt(int index) {
  if (index < 0 || index >= m_candidateNum) return nullptr;
  return m_usingReserve ? &m_reserve[index] : &m_candidate[index];
}

// ---- the engine's completion ----

int NuTextInput::turnOffWordCompletion() {
  // The list itself stays filled; clearing this flag is what makes getCandidateList and
  // getCandidateListIndex answer -1.
  m_wordCompletionOn = 0;
  m_selectChange = 0;
  m_selection = 0;
  return 1;
}

// A null key restarts with an empty search: the domain and the resolving state are cleared first,
// because the request below reads the domain.
int NuTextInput::updateWordCompletion(const char* key, int keyLen) {
  if (!key) {
    m_searchDomain = NU_ID();
    m_phraseConstructor.resetResolving();
    keyLen = 0;
  } else {
    g_lastselection = m_selection;
  }
  const int change = m_wordCompletion.requestEntryList(key ? key : "", keyLen, m_searchDomain);
  if (!m_wordCompletion.isEntryListDone()) m_wordCompletion.processWordCompletion();
  // A result that does not fit the list (255 entries or more) leaves it empty, not stale.
  m_wordListLen = kWordListMax;
  // m_wordListLen goes in as the capacity and comes back as the count.
  m_wordCompletion.getEntryList(m_wordList, &m_wordListLen);
  if (m_wordListLen < 0 || m_wordListLen > kWordListMax) m_wordListLen = 0;
  // Partners are appended behind the dictionary words, within the room left, and only for a real
  // key.
  if (g_pNuAcqContainer && key)
    m_wordListLen += g_pNuAcqContainer->getCandidates(m_wordList + m_wordListLen, kWordListMax - m_wordListLen, key, keyLen);
  // Inside a domain a changed list starts at the top. Otherwise the saved index returns: with 3
  // saved by a keyed call, a later null key that changes the list selects 3 again.
  if (change) m_selection = m_searchDomain.isNull() ? g_lastselection : 0;
  return 1;
}

void NuTextInput::incrementSelector() {
  ++m_selectChange;
  // Single steps wrap: with 20 entries, 19 goes to 0, and decrementSelector takes 0 to 19.
  m_selection = m_selection + 1 == m_wordListLen ? 0 : m_selection + 1;
}

void NuTextInput::decrementSelector() {
  ++m_selectChange;
  m_selection = m_selection == 0 ? m_wordListLen - 1 : m_selection - 1;
}

void NuTextInput::incrementSelectorPage() {
  ++m_selectChange;
  m_selection += kPage;
  // Pages stop at the ends instead of wrapping: with 20 entries, 17 + 7 = 24 becomes 19. An empty
  // list gives -1.
  if (m_selection > m_wordListLen - 1) m_selection = m_wordListLen - 1;
}

void NuTextInput::decrementSelectorPage() {
  ++m_selectChange;
  m_selection -= kPage;
  if (m_selection < 0) m_selection = 0;
}

NuWordEntry* NuTextInput::getCurrentCompletedWord() {
  // The range test matters because the selection can be -1 or a restored index beyond a shorter
  // list.
  return m_selection >= 0 && m_selection < m_wordListLen ? &m_wordList[m_selection] : nullptr;
}

NU_ID* NuTextInput::getCurrentCompletedID() {
  // One static object serves every call, so a caller must copy the id before the next call
  // overwrites it.
  static NU_ID id;
  if (!m_phraseConstructor.isResolving() || m_selection < 0 || m_selection >= m_wordListLen) return nullptr;
  id = m_wordList[m_selection].m_id;
  return &id;
}

int NuTextInput::getCandidateList(NuCandidateList* candidateListBuffer) {
  if (!m_wordCompletionOn || !candidateListBuffer) return -1;
  // init drops the previous contents, then sizes the list for the current entries.
  candidateListBuffer->init(m_wordListLen, m_wordListLen * NuCandidateList::kEntryBytes);
  for (int i = 0; i < m_wordListLen; ++i) candidateListBuffer->addCandidate(m_wordList[i], &m_phraseConstructor);
  return 1;
}

int NuTextInput::getCandidateListIndex() { return m_wordCompletionOn ? m_selection : -1; }

void NuTextInput::onCandidateListEvent(unsigned int argument, unsigned int wparam, unsigned int lparam) {
  // Drops the cached display string, since the shortcut case changes the selection without passing
  // through onKeyDown.
  m_cacheValid = 0;
  const auto shift = static_cast<unsigned char>(wparam), alt = static_cast<unsigned char>(lparam);
  switch (argument) {
    // The numbers are Windows virtual-key codes, such as 38 for the up arrow.
    case kEventUp: onKeyDown(38, shift, alt); break;
    case kEventDown: onKeyDown(40, shift, alt); break;
    case kEventLeft:
    case kEventLeft2: onKeyDown(37, shift, alt); break;
    case kEventRight:
    case kEventRight2: onKeyDown(39, shift, alt); break;
    case kEventEnter: onKeyDown(13, shift, alt); break;
    case kEventEscape: onKeyDown(27, shift, alt); break;
    case kEventTab: onKeyDown(9, shift, alt); break;
    case kEventShortcut:
      if (m_setting.m_buttonShortcut == 1) incrementSelector();
      break;
    default: break;
  }
}

int NuTextInput::closeCandidateWindow() {
  NuTextInputGetHooks().close_window(kCandidateWindow);
  // Only the change count is reset; completion stays on and the selection is kept, unlike in
  // turnOffWordCompletion.
  m_selectChange = 0;
  return 1;
}

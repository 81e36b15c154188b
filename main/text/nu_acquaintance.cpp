/*
 * Keeps a saved list of tell partners and an unsaved list of tell senders, and picks name
 * completions. findOrAdd edits m_tellPerson, the memory registered as the user file's body, and
 * update copies it to m_tellPersonBackup when no text entry holds the lock, so getCandidates reads
 * names that do not shift during typing. loadCallback sets both arrays together, from the file or
 * to zeros. The senders share no state with the partners.
 */
#include "main/text/nu_acquaintance.h"

#include <cstring>

#include "main/text/text_input_hooks.h"
#include "main/text/word_completion.h"

NuAcquaintanceContainer* g_pNuAcqContainer = nullptr;

// Changing kTellPersons or kNameBytes changes the saved file's layout as well as the memory; 8
// names of 16 bytes give the 128.
static_assert(sizeof(NuAcquaintanceContainer::m_tellPerson) == 128, "acq.dat's body");

namespace {

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A name acq.dat can hold: 1 to 15 ASCII letters (the first 15 bytes are looked at).
bool fileName(const char* name) {
  if (!name || !name[0]) return false;
  for (int i = 0; i < NuAcquaintanceContainer::kNameBytes - 1 && name[i]; ++i)
    if (!isLetter(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// The name's first 15 bytes, zero-filled to the field's end.
void putName(char (&field)[NuAcquaintanceContainer::kNameBytes], const char* name) {
  // The whole field is written, so no bytes of a longer former name stay behind the zero and reach
  // the file.
  char cut[NuAcquaintanceContainer::kNameBytes] = {};
  for (size_t i = 0; i + 1 < sizeof cut && name[i]; ++i) cut[i] = name[i];
  std::memcpy(field, cut, sizeof field);
}

}  // namespace

NuAcquaintanceContainer::NuAcquaintanceContainer() {
  // The archive gets the addresses of this object and its array, so the object must stay where it
  // is until the destructor unregisters that same array address.
  if (g_pNuUserDataArchive)
    g_pNuUserDataArchive->registerUserData(kFileVersion, kFileName, &m_tellPerson[0][0], sizeof m_tellPerson,
                                           loadCallback, this, 1);
}

NuAcquaintanceContainer::~NuAcquaintanceContainer() {
  if (g_pNuUserDataArchive) g_pNuUserDataArchive->unregisterUserData(&m_tellPerson[0][0]);
}

void NuAcquaintanceContainer::loadCallback(NU_LOADRESULT result, void* data) {
  auto* list = static_cast<NuAcquaintanceContainer*>(data);
  if (!list) return;
  bool loaded = result == NU_LOADRESULT_LOADED;
  for (auto& field : list->m_tellPerson) {
    if (!loaded) break;
    for (int i = 0; i < kNameBytes - 1; ++i) {
      if (field[i] == '\0') {
        // Bytes after the first zero are not checked as letters, only wiped.
        std::memset(field + i, 0, static_cast<size_t>(kNameBytes - i));
        break;
      }
      if (!isLetter(static_cast<unsigned char>(field[i]))) {
        loaded = false;
        break;
      }
    }
    field[kNameBytes - 1] = '\0';
  }
  if (!loaded) {
    std::memset(list->m_tellPerson, 0, sizeof list->m_tellPerson);
    std::memset(list->m_tellPersonBackup, 0, sizeof list->m_tellPersonBackup);
    // The count of 1 covers the empty first name, which findOrAdd then fills before it appends.
    list->m_tellPersonNum = list->m_tellPersonBackupNum = 1;
    return;
  }
  int count = 0;
  while (count < kTellPersons && list->m_tellPerson[count][0]) ++count;
  std::memcpy(list->m_tellPersonBackup, list->m_tellPerson, sizeof list->m_tellPerson);
  list->m_tellPersonNum = list->m_tellPersonBackupNum = count;
}

int NuAcquaintanceContainer::update() {
  // m_changed stays set while the lock holds, so an edit made during typing is copied by the first
  // update after it.
  if (!m_locked && m_changed) {
    std::memcpy(m_tellPersonBackup, m_tellPerson, sizeof m_tellPerson);
    m_tellPersonBackupNum = m_tellPersonNum;
    m_changed = 0;
  }
  return 1;
}

int NuAcquaintanceContainer::findOrAdd(const char* name) {
  m_changed = 1;
  // A name the file could not hold would make the whole saved list unreadable: it is not kept.
  if (!fileName(name)) return -1;
  char cut[kNameBytes];
  putName(cut, name);
  // The count is limited before it is used as an index. The search below compares the cut name, so
  // a 20-letter name finds the 15 letters stored for it earlier.
  const int held = m_tellPersonNum < 0 ? 0 : m_tellPersonNum > kTellPersons ? kTellPersons : m_tellPersonNum;
  for (int i = 0; i < held; ++i)
    if (std::strcmp(m_tellPerson[i], cut) == 0) return i;
  // The empty name a file not loaded leaves is taken first: a list saved with an empty first
  // name would load as an empty list, losing the names after it.
  for (int i = 0; i < held; ++i) {
    if (!m_tellPerson[i][0]) {
      putName(m_tellPerson[i], cut);
      return i;
    }
  }
  if (held < kTellPersons) {
    putName(m_tellPerson[held], cut);
    m_tellPersonNum = held + 1;
    return held;
  }
  std::memmove(m_tellPerson[0], m_tellPerson[1], sizeof m_tellPerson[0] * (kTellPersons - 1));
  putName(m_tellPerson[kTellPersons - 1], cut);
  return kTellPersons - 1;
}

int NuAcquaintanceContainer::addTellPerson(const char* name) {
  findOrAdd(name);
  return 1;
}

int NuAcquaintanceContainer::notifyDefaultTell(const char* name) {
  // No partner is current after a null name or one that findOrAdd refuses; both give -1.
  m_currentDefaultTellPerson = name ? findOrAdd(name) : -1;
  return 1;
}

int NuAcquaintanceContainer::getCandidates(NuWordEntry* wordList, int wordListLen, const char* key, int keyLen) const {
  if (!wordList || !key || keyLen <= 0 || keyLen >= kNameBytes) return 0;
  char second[kNameBytes] = {};
  std::memcpy(second, key, static_cast<size_t>(keyLen));
  // Key "bo" also tries "Bo", as 'b' is 98 and 98 - 32 = 66 is 'B'.
  second[0] = static_cast<char>(second[0] - 32);
  int added = 0;
  // `max`: the bytes the name's field holds.
  auto offer = [&](const char* name, size_t max) {
    if (!name || added + 1 >= wordListLen) return;
    const int len = static_cast<int>(strnlen(name, max));
    // A length equal to max means no zero was found within the field, and such a name is passed
    // over.
    if (len < keyLen || len >= static_cast<int>(max)) return;
    const size_t n = static_cast<size_t>(keyLen);
    if (std::strncmp(name, key, n) != 0 && std::strncmp(name, second, n) != 0) return;
    for (int i = 0; i < added; ++i)
      if (wordList[i].compare(name, len) == 0) return;
    wordList[added++].set(name, len, NU_ID());
  };
  for (const auto& name : m_tellPersonBackup) {
    if (added >= wordListLen) return added;
    offer(name, sizeof name);
  }
  const NuTextInputHooks& h = NuTextInputGetHooks();
  // A character's name is zero-terminated within its 25-byte field.
  constexpr size_t kCharacterName = 25;
  if (added < wordListLen) offer(h.target_name(), kCharacterName);
  for (int row = 0; row < kPartyRows && added < wordListLen; ++row) offer(h.party_member_name(row), kCharacterName);
  return added;
}

void NuAcquaintanceContainer::setRecvPerson(const char* name) {
  if (!name || !name[0]) return;
  // Copied first because name may point into m_telledPerson, as getRecvPerson's result does, and
  // the move below shifts those rows.
  char cut[kNameBytes];
  putName(cut, name);
  int held = m_telled < 0 ? 0 : m_telled > kSenders ? kSenders : m_telled;
  int at = held;  // where the name is, or past the senders
  for (int i = 0; i < held; ++i)
    if (std::strcmp(m_telledPerson[i], cut) == 0) at = i;
  if (at == held && held < kSenders) ++held;
  if (at >= held) at = held - 1;  // a full list: the seventh falls off
  // Only the rows before the name's old place move. With A, B, C held, a tell from B has at = 1
  // and gives B, A, C; a new D has at = 3 and gives D, A, B, C.
  std::memmove(m_telledPerson[1], m_telledPerson[0], sizeof m_telledPerson[0] * static_cast<size_t>(at));
  putName(m_telledPerson[0], cut);
  m_telled = static_cast<signed char>(held);
}

const char* NuAcquaintanceContainer::getRecvPerson(unsigned int idx) const {
  if (m_telled <= 0) return nullptr;
  const int held = m_telled > kSenders ? kSenders : m_telled;
  // With 3 held, idx 4 gives row 1, so a caller can keep counting up and go round. The row's
  // content changes with the next setRecvPerson.
  return m_telledPerson[idx % static_cast<unsigned int>(held)];
}

void NuAcquaintanceContainer::clearRecvPerson() {
  std::memset(m_telledPerson, 0, sizeof m_telledPerson);
  m_telled = 0;
}

/*
 * Keeps one set of text macros in memory and moves it to and from that set's file, with two
 * neighbouring pages sharing a set. The container gives the user data archive two of its own
 * buffers, one for the page number and one for the packed macros. Pack functions fill these
 * buffers from the live state and load callbacks decode them again: the page's callback picks the
 * set and starts its load, and the set's callback fills the macros. A page change saves first,
 * because the file name comes from the current page.
 */
#include "main/text/macro.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "console/bytes/bytes.h"
#include "main/text/strings.h"

NuMacroContainer* g_pNuMacro = nullptr;
NuMacroContainer* NuMacroContainer::s_oneContainer = nullptr;

namespace {

constexpr int kDebugFill = 16;  // the window framework's fill test
constexpr int kDefaultsPage = 9;

// The length of a field's text: the bytes before its first zero, or `room` when it has none.
std::size_t fieldLength(const char* field, std::size_t room) {
  // The search is bounded because a field copied raw from a record may hold no zero at all.
  const void* zero = std::memchr(field, 0, room);
  return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : room;
}

// A text into a zero-filled field when it fits with its zero.
bool putField(char* field, std::size_t room, const char* text) {
  if (!text) return false;
  const std::size_t n = std::strlen(text);
  // A text that is too long is refused, not cut, and the field keeps its old content. With room 8,
  // seven bytes fit and eight do not.
  if (n >= room) return false;
  // Clears the whole field, since writeRecord copies all of it and the tail of a longer old text
  // would go along.
  std::memset(field, 0, room);
  std::memcpy(field, text, n);
  return true;
}

// Set 1's defaults: a name and the page-9 texts of its lines (slot 4 has none).
struct DefaultMacro {
  int slot;
  const char* name;
  // Both ends count: 159 to 164 gives up to six lines.
  int first, last;
};
constexpr DefaultMacro kDefaults[] = {
    {0, "Find", 133, 134},      {1, "Pos", 135, 136},       {2, "Help", 137, 138},
    {3, "Link", 139, 140},      {5, "NameSW", 141, 142},    {6, "InviteSW", 143, 144},
    {7, "AnonSW", 145, 146},    {8, "NoMP", 147, 148},      {9, "TP", 149, 150},
    {10, "Yes", 151, 152},      {11, "No", 153, 154},       {12, "Wave", 155, 156},
    {13, "PartyAdd", 157, 158}, {14, "JoinPT", 159, 164},   {15, "SoloPlay", 165, 169},
    {16, "Nominate", 170, 171}, {17, "LeftAns", 172, 173},  {18, "RightAns", 174, 175},
    {19, "Entice", 176, 180},
};

void warn(const char* text) { NuUserDataGetHooks().warning(text); }

}  // namespace

// ---- One macro ------------------------------------------------------------------------------

NuMacro& NuMacro::operator=(const NuMacro& other) {
  // Without this test, clear() would wipe the source before it is copied.
  if (this == &other) return *this;
  clear();
  // Copies at most one byte less than the field, so the zero left by clear() still ends the name
  // even when the source has none. The lines below follow the same rule.
  std::memcpy(m_name, other.m_name, fieldLength(other.m_name, kNameBytes - 1));
  for (int k = 0; k < kLines; ++k)
    std::memcpy(m_string[k], other.m_string[k], fieldLength(other.m_string[k], kLineBytes - 1));
  return *this;
}

void NuMacro::clear() {
  std::memset(m_string, 0, sizeof m_string);
  std::memset(m_name, 0, sizeof m_name);
}

int NuMacro::check() {
  if (NuUserDataGetHooks().debug_mode() & kDebugFill) {
    std::memset(m_name, 'x', kNameBytes - 1);
    m_name[kNameBytes - 1] = '\0';
    for (auto& line : m_string) {
      std::memset(line, 'x', kLineBytes - 1);
      line[kLineBytes - 1] = '\0';
    }
    return 1;
  }
  // A field whose length equals its full size has no terminator. One such field is enough to clear
  // the whole macro, name and lines alike.
  int broken = fieldLength(m_name, kNameBytes) == kNameBytes ? 1 : 0;
  for (const auto& line : m_string)
    if (fieldLength(line, kLineBytes) == kLineBytes) ++broken;
  if (broken == 0) return 1;
  clear();
  return 0;
}

// Copies the fields raw, terminated or not, so check() has to run before they are used as strings;
// readSet calls it right after.
void NuMacro::readRecord(const u8* record) {
  for (int k = 0; k < kLines; ++k)
    std::memcpy(m_string[k], record + kRecordLinesOffset + k * kLineBytes, kLineBytes);
  std::memcpy(m_name, record + kRecordNameOffset, kNameBytes);
}

void NuMacro::writeRecord(u8* record) const {
  // Bytes of the record outside the lines and the name are written as zero.
  std::memset(record, 0, kRecordSize);
  for (int k = 0; k < kLines; ++k)
    std::memcpy(record + kRecordLinesOffset + k * kLineBytes, m_string[k], kLineBytes);
  std::memcpy(record + kRecordNameOffset, m_name, kNameBytes);
}

// ---- The container --------------------------------------------------------------------------

NuMacroContainer* NuMacroContainer::Create() {
  // A second call returns null, not the existing container.
  if (s_oneContainer) return nullptr;
  s_oneContainer = new NuMacroContainer;
  return s_oneContainer;
}

void NuMacroContainer::Destroy(NuMacroContainer* instance) {
  if (!instance || instance != s_oneContainer) return;
  delete instance;
  s_oneContainer = nullptr;
}

NuMacroContainer::NuMacroContainer() {
  if (!g_pNuUserDataArchive) {
    warn("User Data module not initialized.\n");
    return;
  }
  NuUserData page(kFileVersion, kPageFileName, reinterpret_cast<char*>(m_pageBody), kPageBodySize,
                  loadPageCallback, this, 1);
  page.m_prepare = packPage;
  g_pNuUserDataArchive->registerUserData(&page);
}

NuMacroContainer::~NuMacroContainer() {
  if (g_pNuUserDataArchive) {
    // The buffers are members and vanish with the container, so the archive has to drop them
    // first. The buffer's address identifies the registration.
    g_pNuUserDataArchive->unregisterUserData(reinterpret_cast<char*>(m_pageBody));
    g_pNuUserDataArchive->unregisterUserData(reinterpret_cast<char*>(m_setBody));
  }
}

int NuMacroContainer::setLine(int macroNum, int indexNum, const char* string) {
  if (macroNum < 0 || macroNum >= kMacros || indexNum < 0 || indexNum >= NuMacro::kLines) return -1;
  return putField(m_macro[macroNum].m_string[indexNum], NuMacro::kLineBytes, string) ? 1 : -1;
}

char* NuMacroContainer::getLine(int macroNum, int indexNum) {
  if (macroNum < 0 || macroNum >= kMacros || indexNum < 0 || indexNum >= NuMacro::kLines) return nullptr;
  return m_macro[macroNum].m_string[indexNum];
}

int NuMacroContainer::setName(int macroNum, const char* string) {
  if (macroNum < 0 || macroNum >= kMacros) return -1;
  return putField(m_macro[macroNum].m_name, NuMacro::kNameBytes, string) ? 1 : -1;
}

char* NuMacroContainer::getName(int macroNum) {
  // An empty name reads as null, while getLine returns a pointer to an empty line as it is.
  if (macroNum < 0 || macroNum >= kMacros || m_macro[macroNum].m_name[0] == '\0') return nullptr;
  return m_macro[macroNum].m_name;
}

// Set 0 gives "mcr.dat" and set 3 gives "mcr3.dat".
void NuMacroContainer::setFileName(int set, char* name, std::size_t room) {
  char built[kFileNameBytes];
  if (set == 0)
    std::snprintf(built, sizeof built, "%s%s", "mcr", ".dat");
  else
    std::snprintf(built, sizeof built, "%s%d%s", "mcr", set % 100, ".dat");
  if (room) std::snprintf(name, room, "%s", built);
}

int NuMacroContainer::readSet(const u8* body, std::size_t size) {
  if (!body || size != static_cast<std::size_t>(kSetBodySize)) {
    for (NuMacro& m : m_macro) m.clear();
    return 0;
  }
  for (int i = 0; i < kMacros; ++i) {
    m_macro[i].readRecord(body + i * NuMacro::kRecordSize);
    // Each macro is checked by itself, so a broken one is emptied and the others stay.
    m_macro[i].check();
  }
  return 1;
}

void NuMacroContainer::writeSet(u8* body) const {
  for (int i = 0; i < kMacros; ++i) m_macro[i].writeRecord(body + i * NuMacro::kRecordSize);
}

int NuMacroContainer::readPage(const u8* body, std::size_t size) {
  if (!body || size != static_cast<std::size_t>(kPageBodySize)) return -1;
  const s32 page = static_cast<s32>(le::load32(body));
  return page >= 0 && page < kPages ? page : -1;
}

void NuMacroContainer::packSet(void* data) {
  auto* c = static_cast<NuMacroContainer*>(data);
  if (c) c->writeSet(c->m_setBody);
}

void NuMacroContainer::packPage(void* data) {
  auto* c = static_cast<NuMacroContainer*>(data);
  if (c) le::store32(c->m_pageBody, static_cast<u32>(c->m_currentPage));
}

void NuMacroContainer::loadPageCallback(NU_LOADRESULT result, void* data) {
  auto* c = static_cast<NuMacroContainer*>(data);
  if (!c) return;
  const int page = result == NU_LOADRESULT_LOADED ? readPage(c->m_pageBody, kPageBodySize) : -1;
  // A number outside the pages loads set 1, and the page follows it so that the page and the
  // set file registered for saving agree.
  c->m_currentPage = page < 0 ? 0 : page;
  // Pages 6 and 7 both give set 3.
  c->LoadPage(c->m_currentPage / 2);
}

void NuMacroContainer::loadCallback(NU_LOADRESULT result, void* data) {
  auto* c = static_cast<NuMacroContainer*>(data);
  if (!c) return;
  if (result == NU_LOADRESULT_LOADED) {
    c->readSet(c->m_setBody, kSetBodySize);
    return;
  }
  // Cleared first because the defaults overwrite only the slots and lines they name; slot 4 stays
  // empty.
  for (NuMacro& m : c->m_macro) m.clear();
  c->fillDefaults();
}

void NuMacroContainer::cureCallback(NU_LOADRESULT result, void* data) {
  auto* c = static_cast<NuMacroContainer*>(data);
  if (!c) return;
  // A failed load has zero-filled the body: twenty empty macros.
  (void)result;
  c->readSet(c->m_setBody, kSetBodySize);
}

void NuMacroContainer::fillDefaults() {
  for (const DefaultMacro& d : kDefaults) {
    char block[NuMacro::kLines][NuMacro::kLineBytes] = {};
    int k = 0;
    for (int n = d.first; n <= d.last && k < NuMacro::kLines; ++n) {
      const char* text = VmStrGet(kDefaultsPage, n);
      // Stops at the first missing text, because _setMacro also ends at the first empty line.
      if (!text || !*text) break;
      std::snprintf(block[k], sizeof block[k], "%s", text);
      ++k;
    }
    _setMacro(&m_macro[d.slot], d.name, block);
  }
}

void NuMacroContainer::_setMacro(NuMacro* macro, const char* name, const char (*data)[NuMacro::kLineBytes]) {
  if (!macro || !name || std::strlen(name) > NuMacro::kNameBytes - 1) return;
  putField(macro->m_name, NuMacro::kNameBytes, name);
  // Lines after the last one given are not touched. Null data sets the name alone.
  for (int i = 0; i < NuMacro::kLines && data && data[i][0] != '\0'; ++i) {
    const std::size_t n = fieldLength(data[i], NuMacro::kLineBytes);
    if (n > NuMacro::kLineBytes - 1) break;
    std::memset(macro->m_string[i], 0, NuMacro::kLineBytes);
    std::memcpy(macro->m_string[i], data[i], n);
  }
}

// Takes a set number, not a page. Only set 0 gets the callback that falls back to the defaults.
void NuMacroContainer::LoadPage(int set) {
  char name[kFileNameBytes];
  setFileName(set, name, sizeof name);
  NuUserData record(kFileVersion, name, reinterpret_cast<char*>(m_setBody), kSetBodySize,
                    set == 0 ? loadCallback : cureCallback, this, 1);
  record.m_prepare = packSet;
  if (!g_pNuUserDataArchive) {
    // Nothing can be saved or registered: the macros in memory stay as they are.
    warn("User Data module not initialized.\n");
    return;
  }
  record.load(0);
  // Every set uses the same buffer, so the previous set's registration is removed before this one
  // takes its place.
  g_pNuUserDataArchive->unregisterUserData(reinterpret_cast<char*>(m_setBody));
  g_pNuUserDataArchive->registerUserData(&record);
}

void NuMacroContainer::saveCurrent() {
  if (!g_pNuUserDataArchive) return;
  char name[kFileNameBytes];
  setFileName(m_currentPage / 2, name, sizeof name);
  NuUserData record(kFileVersion, name, reinterpret_cast<char*>(m_setBody), kSetBodySize, nullptr, this, 0);
  record.m_prepare = packSet;
  record.save();
}

int NuMacroContainer::changePage(int p) {
  // Wraps once in either direction: kPages becomes 0 and -1 becomes kPages - 1. A number still
  // outside after that becomes page 0.
  if (p >= kPages)
    p -= kPages;
  else if (p < 0)
    p += kPages;
  if (p < 0 || p >= kPages) p = 0;
  // Must come before m_currentPage changes, or the old macros would be saved under the new set's
  // file name. It also has to precede LoadPage, which replaces the macros in memory.
  saveCurrent();
  m_currentPage = p;
  LoadPage(p / 2);
  return m_currentPage;
}

int NuMacroContainer::setPage(int page) { return changePage(page); }
int NuMacroContainer::incrementPage(int page) { return changePage(m_currentPage + page); }
int NuMacroContainer::decrementPage(int page) {
  int p = m_currentPage - page;
  if (p < 0) p += kPages;
  return changePage(p);
}

int NuMacroContainer::runMacro(int macroNum) {
  if (macroNum < 0 || macroNum >= kMacros) return -1;
  // Runs from a copy, so a later setLine or page change does not alter the macro already started.
  // The line index and the wait time start again from zero.
  m_currentMacro = m_macro[macroNum];
  m_macroIndex = 0;
  m_waitTotalTime = 0;
  return 1;
}

/*
 * Builds and searches a word dictionary for text entry. loadImage copies one language's categories
 * from the file's bytes into an arena, each category indexes its records, and prepareAllData
 * merges the indexes into one list sorted by reading. A lookup takes three steps sharing m_key,
 * m_compStatus and the result pointer: requestEntryList notes the key, processWordCompletion
 * searches, getEntryList copies the matches out. Entries point into the arenas, so categories must
 * let go of them before an arena is cleared or freed, and rebuilding the merged list drops the
 * current result.
 */
#include "main/text/word_completion.h"

#include <cstring>
#include <new>

#include "console/bytes/bytes.h"
#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/files/file_manager.h"
#include "main/text/nu_common.h"

namespace {

constexpr const char kArenaLabel[] = "\x8E\xAB\x8F\x91\x97\x70";  // "dictionary"
constexpr const char kListLabel[] = "\x8C\x9F\x8D\xF5\x83\x66\x81\x5B\x83\x5E\x81\x41\x95\xE2\x8A\xAE";
constexpr const char kItemNameJapanese[] = "\x81\x6B\x83\x41\x83\x43\x83\x65\x83\x80\x81\x6C";
constexpr const char kItemReadJapanese[] = "\x82\xA0\x82\xA2\x82\xC4\x82\xDE";
constexpr const char kItemNameEnglish[] = "\x81\x6Bitem\x81\x6C";
constexpr const char kItemReadEnglish[] = "item";

int fold(int c, bool caseSensitive) { return !caseSensitive && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// a against b over n bytes, each read as ending with a zero after its length (strncmp's order).
int compareBounded(const char* a, int alen, const char* b, int blen, int n) {
  const bool cs = NuWordCaseSensitive();
  // n decides between prefix and whole match: "it" against "item" is 0 for n = 2, but for n = 3
  // the key's end counts as 0 against 'e' and the result is negative.
  for (int i = 0; i < n; ++i) {
    const int ca = fold(i < alen ? static_cast<unsigned char>(a[i]) : 0, cs);
    const int cb = fold(i < blen ? static_cast<unsigned char>(b[i]) : 0, cs);
    if (ca != cb) return ca - cb;
    // Both bytes are 0 here, so both strings have ended and the rest of n does not matter.
    if (ca == 0) return 0;
  }
  return 0;
}

// The low byte of a 32-bit length field as a signed 8-bit value.
int lengthField(const char* p) { return static_cast<s8>(static_cast<u8>(p[0])); }

// Selection sort by reading: j replaces m when j's reading sorts before m's over m's length.
void sortByReading(NuWordEntry** list, int n) {
  // A shorter reading ends up before the longer ones it begins: with "item" at m and "ite" at j,
  // the fourth byte compares 0 with 'm' and j wins, while the other way round three bytes compare
  // equal and m stays. processWordCompletion's binary search needs this order.
  for (int i = 0; i < n; ++i) {
    int m = i;
    for (int j = i + 1; j < n; ++j)
      if (list[m]->compare(list[j], list[m]->m_readLen) < 0) m = j;
    if (m != i) {
      NuWordEntry* t = list[i];
      list[i] = list[m];
      list[m] = t;
    }
  }
}

// Copies n bytes leaving out control bytes 0x01..0x1F and the display-code byte 0x7F; an
// indexed word inside (0xFD, four identifier bytes, 0xFD) and an inline phrase element (0xFD 6,
// three identifier bytes, a length, the template, a closing byte) go as they stand.
int copyClean(char* out, const char* src, int n) {
  // The output is at most as long as the input, so a caller needs room for n bytes and no more.
  int o = 0;
  for (int i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(src[i]);
    // Six bytes must remain because both forms are told apart by reading up to src[i + 5].
    if (c == 0xFD && n - i >= 6) {
      int whole = 0;
      if (static_cast<unsigned char>(src[i + 1]) == 6) {
        const int len = static_cast<s8>(static_cast<u8>(src[i + 5]));
        // Six leading bytes, the template and the closing byte: a length of 3 makes 10 bytes. A
        // negative length or one running past n leaves whole at 0.
        if (len >= 0 && n - i >= len + 7) whole = len + 7;
      } else if (static_cast<unsigned char>(src[i + 5]) == 0xFD) {
        whole = 6;
      }
      // Copied as a block because the identifier bytes can fall in 0x01..0x1F and would be dropped
      // one by one below. With whole at 0 the 0xFD goes through as an ordinary byte.
      if (whole) {
        std::memcpy(out + o, src + i, static_cast<size_t>(whole));
        o += whole;
        i += whole;
        continue;
      }
    }
    ++i;
    // A zero byte is not in the range and is kept, so a stored terminator counts in the returned
    // length.
    if ((c >= 0x01 && c <= 0x1F) || c == 0x7F) continue;
    out[o++] = static_cast<char>(c);
  }
  return o;
}

}  // namespace

// Read from app at each comparison and independent of the dictionary's m_language. Sorting and
// searching have to run under the same rule, or the binary search meets a list in another order.
bool NuWordCaseSensitive() { return app.lang_kind == LANGUAGE_JAPANESE; }

// ---- NU_ID ----------------------------------------------------------------------------------

NU_ID::NU_ID(char language, unsigned short itemNo) : m_language(static_cast<u8>(language)) {
  // The kind records which half of the number was zero, and 0xFF fills that half: 0x0105 becomes
  // kind 7 with bytes 1 and 5, 0x0005 kind 9 with 0xFF and 5, 0x0100 kind 10 with 1 and 0xFF.
  const u8 hi = static_cast<u8>(itemNo >> 8), lo = static_cast<u8>(itemNo);
  if (!hi && !lo) {
    m_type = 8, m_id = 0xFF, m_wordId = 0xFF;
  } else if (!hi) {
    m_type = 9, m_id = 0xFF, m_wordId = lo;
  } else if (!lo) {
    m_type = 10, m_id = hi, m_wordId = 0xFF;
  } else {
    m_type = 7, m_id = hi, m_wordId = lo;
  }
}

unsigned short NU_ID::itemNo() const {
  // Undoes the constructor's split by ignoring the 0xFF filler of kinds 8 to 10. A real 0xFF half
  // has kind 7 and is taken as it stands: 0x01FF comes back as 0x01FF.
  switch (m_type) {
    case 8: return 0;
    case 9: return m_wordId;
    case 10: return static_cast<unsigned short>(m_id << 8);
    default: return static_cast<unsigned short>(m_id << 8 | m_wordId);
  }
}

// ---- NuWordEntry ----------------------------------------------------------------------------

int NuWordEntry::set(const char* text, int len, NU_ID id) { return set(text, len, text, len, id); }

int NuWordEntry::set(const char* text, int len, const char* read, int readLen, NU_ID id) {
  if (len < 0) return 0;
  m_stringPtr = text;
  m_stringLen = len;
  m_readPtr = read;
  m_readLen = readLen < 0 ? 0 : readLen;
  m_id = id;
  return 1;
}

int NuWordEntry::compare(const char* key, int n) const {
  // The 1 for a missing key or reading means "no match" to the searches and "do not move" to the
  // sort, which acts on negative values only.
  if (!key || !m_readPtr) return 1;
  // The key ends at its first zero byte or at n. With n of 0 or less nothing is compared and the
  // result is 0, a match.
  const int klen = static_cast<int>(strnlen(key, n > 0 ? static_cast<size_t>(n) : 0));
  return compareBounded(key, klen, m_readPtr, m_readLen, n);
}

int NuWordEntry::compare(const NuWordEntry* e, int n) const {
  if (!e || !e->m_readPtr || !m_readPtr) return 1;
  return compareBounded(e->m_readPtr, e->m_readLen, m_readPtr, m_readLen, n);
}

int NuWordEntry::compareLen(const NuWordEntry* e) const {
  if (!e || e->m_stringLen != m_stringLen) return 1;
  // Two entries without text count as the same; one with and one without do not.
  if (!e->m_stringPtr || !m_stringPtr) return e->m_stringPtr == m_stringPtr ? 0 : 1;
  // Texts may hold zero bytes (a stored length that counts the terminator): compare them all.
  const bool cs = NuWordCaseSensitive();
  for (int i = 0; i < m_stringLen; ++i) {
    const int a = fold(static_cast<unsigned char>(e->m_stringPtr[i]), cs);
    const int b = fold(static_cast<unsigned char>(m_stringPtr[i]), cs);
    if (a != b) return a - b;
  }
  return 0;
}

// ---- NU_CATEGORYHEADER ----------------------------------------------------------------------

NU_CATEGORYHEADER NU_CATEGORYHEADER::read(const u8* p) {
  // Fields are read at fixed offsets instead of overlaying the struct: identifier at 0, name at 4,
  // reading at 36, word count at 68, record size at 72. write must keep the same offsets.
  NU_CATEGORYHEADER h;
  h.m_id = NU_ID::read(p);
  std::memcpy(h.m_name, p + 4, kNameBytes);
  std::memcpy(h.m_read, p + 36, kNameBytes);
  h.m_wordNum = console::le::loadS32(p + 68);
  h.m_size = console::le::loadS32(p + 72);
  return h;
}

void NU_CATEGORYHEADER::write(u8* p) const {
  m_id.write(p);
  std::memcpy(p + 4, m_name, kNameBytes);
  std::memcpy(p + 36, m_read, kNameBytes);
  console::le::store32(p + 68, static_cast<u32>(m_wordNum));
  console::le::store32(p + 72, static_cast<u32>(m_size));
}

// ---- NuWordCategory -------------------------------------------------------------------------

int NuWordCategory::init() {
  unloadData();
  // Only the entry part is assigned, since a category itself cannot be copied; the array fields
  // were already reset by unloadData.
  static_cast<NuWordEntry&>(*this) = NuWordEntry();
  return 1;
}

void NuWordCategory::unloadData() {
  // Frees the arrays but leaves the category's own name and identifier, which still point into the
  // header bytes. The entries need no destructor calls, as they hold only plain values. The
  // pointers are nulled because the destructor comes through here again.
  nuFree(m_wordHead);
  nuFree(m_sortedListHead);
  nuFree(m_wordData);
  m_wordHead = m_sortedListHead = nullptr;
  m_wordData = nullptr;
  m_wordNum = m_sortedListNum = 0;
}

int NuWordCategory::loadData(const char* header, const char* data, int size) {
  unloadData();
  const auto* h = reinterpret_cast<const u8*>(header);
  const NU_CATEGORYHEADER hd = NU_CATEGORYHEADER::read(h);
  // The entry must point into the caller's header, not into hd, which ends with this call. strnlen
  // bounds a name that fills all 32 bytes without a terminator.
  const char* name = header + 4;
  const char* read = header + 36;
  set(name, static_cast<int>(strnlen(name, NU_CATEGORYHEADER::kNameBytes)), read,
      static_cast<int>(strnlen(read, NU_CATEGORYHEADER::kNameBytes)), hd.m_id);

  const u8 language = hd.m_id.m_language;
  const bool withWords = language == NU_LANGUAGE_JAPANESE || language == NU_LANGUAGE_ENGLISH;
  // A category in any other language keeps its own entry but gets no words, whatever its header
  // claims.
  const int n = withWords ? hd.m_wordNum : 0;
  // Every record takes at least 8 bytes: a count the records cannot hold is a lie.
  if (n < 0 || size < 0 || (n > 0 && (!data || n > size / 8))) return 0;

  char* head = nullptr;
  char* sorted = nullptr;
  char* entries = nullptr;
  // One slot more than the words, for the category's own entry at index 0.
  nuGetMem(&head, static_cast<int>(sizeof(NuWordEntry*)) * (n + 1), "category data for word completion.");
  nuGetMem(&sorted, static_cast<int>(sizeof(NuWordEntry*)) * (n > 0 ? n : 1),
           "sorted category data for word completion.");
  nuGetMem(&entries, static_cast<int>(sizeof(NuWordEntry)) * (n + 1), "category data for word completion.");
  // All three arrays or none: whichever were obtained are given back, and the members stay null.
  if (!head || !sorted || !entries) {
    nuFree(head);
    nuFree(sorted);
    nuFree(entries);
    return 0;
  }
  m_wordHead = reinterpret_cast<NuWordEntry**>(head);
  m_sortedListHead = reinterpret_cast<NuWordEntry**>(sorted);
  m_wordData = reinterpret_cast<NuWordEntry*>(entries);
  for (int i = 0; i <= n; ++i) {
    // The memory is raw, so each entry is constructed first. Slots whose record is not reached
    // below stay without text, and prepareAllData skips those.
    new (&m_wordData[i]) NuWordEntry();
    m_wordHead[i] = &m_wordData[i];
  }
  m_wordNum = n + 1;
  // Has to come after the set call above, as it copies the name, reading and identifier stored
  // there.
  m_wordData[0] = static_cast<const NuWordEntry&>(*this);

  const bool japanese = language == NU_LANGUAGE_JAPANESE;
  int pos = 0;
  int readNum = 0;
  // A record is a 4-byte identifier, a 4-byte length and the text; Japanese words below the item
  // kind add a 4-byte length and a reading. Text of 4 bytes with a reading of 6 moves pos on by 8
  // + 4 + 4 + 6 = 22.
  for (int i = 1; i <= n; ++i) {
    // A record that does not lie whole within the category's bytes is not read, and neither
    // are the ones after it.
    if (size - pos < 8) break;
    const NU_ID id = NU_ID::read(reinterpret_cast<const u8*>(data + pos));
    const int textLen = lengthField(data + pos + 4);
    // A low length byte of 0x80 or more reads as negative and discards all the category's words,
    // unlike a truncated record, which keeps the ones before it.
    if (textLen < 0) {
      unloadData();
      return 0;
    }
    if (size - pos - 8 < textLen) break;
    const char* text = data + pos + 8;
    int next = pos + 8 + textLen;
    const char* reading = text;
    int readLen = textLen;
    // Otherwise no reading is stored and the text serves as its own reading, as set up just above.
    if (japanese && id.kind() < NU_ID::kItemType) {
      if (size - next < 4) break;
      readLen = lengthField(data + next);
      if (readLen < 0) {
        unloadData();
        return 0;
      }
      if (size - next - 4 < readLen) break;
      reading = data + next + 4;
      next += 4 + readLen;
    }
    m_wordData[i].set(text, textLen, reading, readLen, id);
    // Filled without gaps from the records really read, so its count can be smaller than m_wordNum
    // - 1.
    m_sortedListHead[readNum++] = &m_wordData[i];
    pos = next;
  }
  m_sortedListNum = readNum;
  sortByReading(m_sortedListHead, m_sortedListNum);
  return 1;
}

NuWordEntry* NuWordCategory::getWordEntry(NU_ID id) const {
  // Only the word number is used; language and kind are not checked. An identifier written in one
  // language therefore gives the word at the same position in the dictionary now loaded. With 10
  // words, 0 to 10 are valid.
  return m_wordHead && id.m_wordId < m_wordNum ? m_wordHead[id.m_wordId] : nullptr;
}

// ---- NuMemory -------------------------------------------------------------------------------

void NuMemory::create(int size) {
  destroy();
  nuGetMem(&m_data, size, kArenaLabel);
  // The length stays 0 on failure, and addData then refuses every request.
  m_length = m_data ? size : 0;
  m_currentPos = 0;
}

void NuMemory::destroy() {
  nuFree(m_data);
  m_data = nullptr;
  m_length = m_currentPos = 0;
}

char* NuMemory::addData(int n) {
  if (!m_data || n < 0) return nullptr;
  // Rounds up in 64 bits so that a large n cannot overflow: 33 becomes 64, 76 becomes 96. 0 stays
  // 0 and yields the current position without using space.
  const long long rounded = (static_cast<long long>(n) + kGranule - 1) / kGranule * kGranule;
  // The last granule is never handed out: an area of 8192 bytes holds at most 8160.
  if (m_currentPos + rounded >= m_length) return nullptr;
  char* p = m_data + m_currentPos;
  std::memset(p + n, 0, static_cast<size_t>(rounded - n));
  m_currentPos += static_cast<int>(rounded);
  return p;
}

char* NuMemory::addData(const char* src, int n) {
  char* p = addData(n);
  if (p && n > 0) std::memcpy(p, src, static_cast<size_t>(n));
  return p;
}

void NuMemory::clear() {
  // Pointers handed out earlier now lead to zeroed bytes that will be reused, so their holders
  // must be reset first.
  m_currentPos = 0;
  if (m_data) std::memset(m_data, 0, static_cast<size_t>(m_length));
}

// ---- NuWordCompletion -----------------------------------------------------------------------

NuWordCompletion::~NuWordCompletion() {
  // unload keeps the item arena when a dictionary was loaded, so that arena is destroyed
  // separately below.
  unload();
  for (NuWordCategory& c : m_wordCategory) c.unloadData();
  nuFree(m_wordList);
  m_item.destroy();
  m_data.destroy();
}

void NuWordCompletion::init(NU_LANGUAGE language) {
  unload();
  m_compStatus = NU_COMPSTATUS_IDLE;
  for (NuWordCategory& c : m_wordCategory) c.init();
  m_categoryNum = 0;
  m_language = language;
  // An empty stored key also means that the next non-empty request cannot pass for a repeat.
  m_key[0] = '\0';
  m_keyLen = 0;
  m_categoryOption = NU_ID();
  m_resultLen = 0;
  m_resultPtr = nullptr;
  nuFree(m_wordList);
  m_wordList = nullptr;
  m_wordNum = m_validWordNum = 0;
  m_data.destroy();
  m_item.destroy();
  m_itemNum = -1;
}

void NuWordCompletion::setLanguage(NU_LANGUAGE language) {
  m_language = language;
  // Words of other languages were not kept at load time, so a change of language needs the file
  // again. If that read fails, the dictionary ends up unloaded.
  if (m_loaded) load();
}

int NuWordCompletion::unload() {
  if (m_loaded) {
    // Categories are reset while the arena they point into still exists. This includes the item
    // category, whose arena stays allocated for reuse by SetupActive.
    for (NuWordCategory& c : m_wordCategory) c.init();
    m_data.destroy();
    nuFree(m_wordList);
    m_wordList = nullptr;
    m_wordNum = m_validWordNum = 0;
    m_resultLen = 0;
    m_resultPtr = nullptr;
    m_loaded = 0;
    m_categoryNum = 0;
    m_itemNum = -1;
    return 1;
  }
  // SetupActive does not require a loaded file, so an item category can exist here too. It is
  // dropped before its arena goes.
  dropItemCategory();
  m_item.destroy();
  return 0;
}

void NuWordCompletion::failLoad(char* buffer) {
  // The common way out of a failed load: it frees the read buffer if given one and leaves an
  // empty, unloaded dictionary. Callers that do not own the buffer pass null.
  nuFree(buffer);
  for (NuWordCategory& c : m_wordCategory) c.init();
  m_categoryNum = 0;
  m_itemNum = -1;
  nuFree(m_wordList);
  m_wordList = nullptr;
  m_wordNum = m_validWordNum = 0;
  m_resultLen = 0;
  m_resultPtr = nullptr;
  m_loaded = 0;
  m_data.destroy();
}

int NuWordCompletion::load() {
  char* buffer = nullptr;
  nuGetMem(&buffer, kReadBytes, "hokan dictionary read buffer");
  if (!buffer) {
    failLoad(nullptr);
    return 0;
  }
  LogPrintf("Read hokan dictionary.\n");
  // A missing file manager is treated like a read error.
  const int got = g_vmFileManager ? g_vmFileManager->readFileNow(kFileNo, buffer, kReadBytes, 0) : -1;
  if (got < 0) {
    failLoad(buffer);
    return 0;
  }
  const int ok = loadImage(reinterpret_cast<const u8*>(buffer), got > kReadBytes ? kReadBytes : got);
  // The buffer can go at once because loadImage copied everything it keeps into m_data.
  nuFree(buffer);
  if (ok) LogPrintf("Hokan dictionary: %d categories.\n", m_categoryNum);
  return ok;
}

int NuWordCompletion::loadImage(const u8* bytes, int size) {
  if (!bytes || size < 0) {
    failLoad(nullptr);
    return 0;
  }
  // A reload replaces every category.
  for (NuWordCategory& c : m_wordCategory) c.init();
  // The item category is forgotten with the rest; it returns with the next SetupActive.
  m_categoryNum = 0;
  m_itemNum = -1;
  m_resultLen = 0;
  m_resultPtr = nullptr;
  if (m_data.exists())
    m_data.clear();
  else
    m_data.create(kDataBytes);
  if (!m_data.exists()) {
    failLoad(nullptr);
    return 0;
  }
  int pos = 0;
  while (pos < size) {
    // A header or a category that runs past the bytes read ends the load.
    if (size - pos < NU_CATEGORYHEADER::kBytes) {
      failLoad(nullptr);
      return 0;
    }
    const NU_CATEGORYHEADER h = NU_CATEGORYHEADER::read(bytes + pos);
    // Compared with the bytes left rather than added to pos, so a huge size cannot overflow.
    if (h.m_size < 0 || h.m_size > size - pos - NU_CATEGORYHEADER::kBytes) {
      failLoad(nullptr);
      return 0;
    }
    const auto* src = reinterpret_cast<const char*>(bytes + pos);
    // Categories that match neither test are stepped over, but their headers are still checked,
    // since m_size leads to the next one.
    if (h.m_id.m_language == m_language || h.m_id.kind() == 1) {
      if (m_categoryNum >= kCategories) {
        failLoad(nullptr);
        return 0;
      }
      // Header and records take separate blocks, rounded up to 32 bytes each, so a header uses 96.
      // A category of size 0 still gets a non-null pointer for its words.
      const char* header = m_data.addData(src, NU_CATEGORYHEADER::kBytes);
      const char* words = header ? m_data.addData(src + NU_CATEGORYHEADER::kBytes, h.m_size) : nullptr;
      if (!words) {
        failLoad(nullptr);
        return 0;
      }
      NuWordCategory& c = m_wordCategory[m_categoryNum++];
      c.init();
      c.loadData(header, words, h.m_size);  // a category whose words cannot be read stays without
    }
    pos += NU_CATEGORYHEADER::kBytes + h.m_size;
  }
  // Fails only when the merged list cannot be allocated. An image of 0 bytes loads as a dictionary
  // without categories.
  if (!prepareAllData()) {
    failLoad(nullptr);
    return 0;
  }
  m_loaded = 1;
  return 1;
}

int NuWordCompletion::prepareAllData() {
  // The search list changes under any result: it is forgotten.
  m_resultLen = 0;
  m_resultPtr = nullptr;
  int total = 0;
  // Counts each category's own entry as well, so a category can be found by its reading like a
  // word. The total is an upper limit, as some entries are skipped below.
  for (int c = 0; c < m_categoryNum; ++c) total += m_wordCategory[c].getWordEntryListNum();
  // A list of the same size is reused; its old pointers are overwritten below.
  if (m_wordList && total != m_wordNum) {
    nuFree(m_wordList);
    m_wordList = nullptr;
  }
  m_wordNum = total;
  m_validWordNum = 0;
  if (total == 0) return 1;
  if (!m_wordList) {
    char* p = nullptr;
    nuGetMem(&p, static_cast<int>(sizeof(NuWordEntry*)) * total, kListLabel);
    if (!p) {
      m_wordNum = 0;
      return 0;
    }
    m_wordList = reinterpret_cast<NuWordEntry**>(p);
  }
  const NuWordEntry* previous = nullptr;
  int n = 0;
  for (int c = 0; c < m_categoryNum; ++c) {
    NuWordEntry** list = m_wordCategory[c].getWordEntryList();
    for (int i = 0; i < m_wordCategory[c].getWordEntryListNum(); ++i) {
      NuWordEntry* e = list[i];
      // Leaves out entries with no text, such as slots whose record was not read.
      if (!e->m_stringPtr || e->m_stringLen == 0) continue;
      // A six-byte text starting with 0xFD has the shape of an indexed word. It stays out of the
      // general search but remains in its category's own list.
      if (e->m_stringLen == 6 && static_cast<unsigned char>(e->m_stringPtr[0]) == 0xFD) continue;
      // Compares over the length of the last kept reading, so e is skipped when its reading begins
      // with that one: "items" directly after "item" is left out. The check carries over from one
      // category to the next and depends on file order, so it must come before the sort.
      if (previous && previous->compare(e) == 0) continue;
      m_wordList[n++] = e;
      previous = e;
    }
  }
  m_validWordNum = n;
  sortByReading(m_wordList, n);
  return 1;
}

int NuWordCompletion::categoryById(u8 id) const {
  // Matches the category byte alone and takes the first hit. Language is ignored, which lets
  // identifiers from another language's text resolve here.
  for (int c = 0; c < m_categoryNum; ++c)
    if (m_wordCategory[c].m_id.m_id == id) return c;
  return -1;
}

void NuWordCompletion::dropItemCategory() {
  if (m_itemNum < 0) return;
  m_wordCategory[m_itemNum].init();
  // Shortening the table by one is right only because the item category is its last element:
  // SetupActive appends it, and a load resets m_itemNum before filling the table.
  --m_categoryNum;
  m_itemNum = -1;
  // The merged list still points at the removed entries until it is rebuilt.
  prepareAllData();
}

int NuWordCompletion::ConvertItemCache(char* out, int size) {
  if (!out) return 0;
  int o = 0;
  for (int i = 0; i < kItemRecords; ++i) {
    unsigned int itemNo = 0;
    const char* name = nullptr;
    if (!NuTextInputGetHooks().item_record(i, &itemNo, &name) || itemNo == 0) continue;
    // At most 86 bytes, so the stored length with its terminator is at most 87 and stays positive
    // when loadData reads it as a signed byte.
    const int len = name ? static_cast<int>(strnlen(name, kItemNameBytes)) : 0;
    if (size - o < 8 + len + 1) break;
    NU_ID(static_cast<char>(m_language), static_cast<unsigned short>(itemNo)).write(reinterpret_cast<u8*>(out + o));
    // The terminator is part of the stored length: a 5-byte name is stored as 6 and its record
    // takes 14 bytes.
    console::le::store32(reinterpret_cast<u8*>(out + o + 4), static_cast<u32>(len + 1));
    if (len > 0) std::memcpy(out + o + 8, name, static_cast<size_t>(len));
    out[o + 8 + len] = '\0';
    o += 8 + len + 1;
  }
  return o;
}

int NuWordCompletion::SetupActive() {
  // A first pass to size the block. It must skip and measure exactly as ConvertItemCache does, or
  // the header's count and size would not fit the records written.
  int items = 0, recordBytes = 0;
  for (int i = 0; i < kItemRecords; ++i) {
    unsigned int itemNo = 0;
    const char* name = nullptr;
    if (!NuTextInputGetHooks().item_record(i, &itemNo, &name) || itemNo == 0) continue;
    ++items;
    recordBytes += 8 + (name ? static_cast<int>(strnlen(name, kItemNameBytes)) : 0) + 1;
  }
  // The old item category points into the arena: it goes before the arena is cleared.
  if (m_itemNum >= 0) m_wordCategory[m_itemNum].unloadData();
  if (m_item.exists())
    m_item.clear();
  else
    m_item.create(kItemBytes);
  if (items == 0) {
    dropItemCategory();
    return 0;
  }
  char* header = m_item.addData(NU_CATEGORYHEADER::kBytes);
  // Items go in all together or not at all. The header's 96 bytes leave at most 8064 for the
  // records; beyond that the whole category is dropped.
  char* records = header ? m_item.addData(recordBytes) : nullptr;
  if (!records) {
    dropItemCategory();
    return 0;
  }
  NU_CATEGORYHEADER h;
  h.m_id = NU_ID(NU_ID::kItemType, static_cast<u8>(m_language), 0, 0);
  const bool japanese = m_language == NU_LANGUAGE_JAPANESE;
  std::memcpy(h.m_name, japanese ? kItemNameJapanese : kItemNameEnglish,
              japanese ? sizeof kItemNameJapanese : sizeof kItemNameEnglish);
  std::memcpy(h.m_read, japanese ? kItemReadJapanese : kItemReadEnglish,
              japanese ? sizeof kItemReadJapanese : sizeof kItemReadEnglish);
  h.m_wordNum = items;
  h.m_size = recordBytes;
  h.write(reinterpret_cast<u8*>(header));
  ConvertItemCache(records, recordBytes);
  // An existing item category keeps its slot; a new one is appended, so it stays the last in the
  // table.
  if (m_itemNum < 0) {
    if (m_categoryNum >= kCategories) {
      prepareAllData();
      return 0;
    }
    m_itemNum = m_categoryNum++;
  }
  NuWordCategory& c = m_wordCategory[m_itemNum];
  c.init();
  c.loadData(header, records, recordBytes);
  // Puts the new item entries into the merged list, and drops any result that pointed at the old
  // ones.
  prepareAllData();
  return 1;
}

int NuWordCompletion::requestEntryList(const char* key, int keyLen, NU_ID category) {
  if (!key || keyLen < 0 || keyLen > kKeyBytes) return 0;
  // The key ends at its first zero byte, so a non-zero keyLen can still mean an empty key.
  const int klen = static_cast<int>(strnlen(key, static_cast<size_t>(keyLen)));
  auto store = [&] {
    std::memcpy(m_key, key, static_cast<size_t>(klen));
    m_key[klen] = '\0';
    m_keyLen = klen;
    m_categoryOption = category;
  };
  if (klen == 0) {
    m_compStatus = NU_COMPSTATUS_IDLE;
    // No key and no category asks for the list of categories, which getEntryList gives for a
    // result length of 0. This is also when the item category is refreshed.
    if (category.isNull()) {
      m_resultLen = 0;
      m_resultPtr = nullptr;
      store();
      SetupActive();
      return 1;
    }
    const int c = categoryById(category.m_id);
    if (c >= 0) {
      // An empty key matches every word, so the category's sorted list is the result right away
      // and no search step is needed.
      m_resultPtr = m_wordCategory[c].getSortedWordEntryList();
      m_resultLen = m_wordCategory[c].getSortedWordEntryListNum();
    } else {
      m_resultPtr = nullptr;
      // -1 marks an unknown category, which getEntryList answers with the error text; 0 would give
      // the category list.
      m_resultLen = -1;
    }
    store();
    return 1;
  }
  // The keys are compared byte for byte even when searching ignores case, so "It" after "it" is a
  // new request. Empty keys were handled above and never count as repeats.
  if (klen == m_keyLen && std::memcmp(key, m_key, static_cast<size_t>(klen)) == 0 && category == m_categoryOption) {
    m_compStatus = NU_COMPSTATUS_IDLE;
    return 0;
  }
  // Only notes the request; the result appears once processWordCompletion has run.
  m_compStatus = NU_COMPSTATUS_SEARCHING;
  store();
  return 1;
}

void NuWordCompletion::processWordCompletion() {
  if (m_compStatus != NU_COMPSTATUS_SEARCHING) return;
  m_compStatus = NU_COMPSTATUS_IDLE;
  if (!m_loaded) return;
  NuWordEntry** list = m_wordList;
  int n = m_validWordNum;
  if (!m_categoryOption.isNull()) {
    const int c = categoryById(m_categoryOption.m_id);
    if (c < 0) return;
    list = m_wordCategory[c].getSortedWordEntryList();
    n = m_wordCategory[c].getSortedWordEntryListNum();
  }
  m_resultPtr = nullptr;
  m_resultLen = 0;
  if (n <= 0 || !list) return;
  // Compares over the key's length only, so 0 means that the reading begins with the key. Negative
  // means the key sorts before entry i.
  auto cmp = [&](int i) { return list[i]->compare(m_key, m_keyLen); };
  int lo = 0, hi = n - 1, mid = (n - 1) / 2;
  bool equal = false;
  // Runs while mid has a neighbour on both sides within the range, and so leaves one or two
  // untested entries. With n = 5, mid is 2; a key sorting after it gives lo = 3, hi = 4, mid = 3,
  // and the loop ends.
  while (lo < mid && mid < hi) {
    const int r = cmp(mid);
    if (r < 0)
      hi = mid - 1;
    else if (r > 0)
      lo = mid + 1;
    else {
      equal = true;
      break;
    }
    mid = lo + (hi - lo) / 2;
  }
  if (!equal) {
    if (mid < 0 || mid >= n) return;
    if (cmp(mid) != 0) {
      // With two entries left, mid is the lower one, so the upper one has to be tried as well: in
      // the example, entry 4 after entry 3.
      if (!(mid == lo && lo != hi) || mid + 1 >= n || cmp(mid + 1) != 0) return;
      ++mid;
    }
  }
  // Matches lie side by side in a sorted list, so widening from any one of them finds all. The
  // result points into that list and is not a copy.
  int first = mid, last = mid;
  while (first > 0 && cmp(first - 1) == 0) --first;
  while (last + 1 < n && cmp(last + 1) == 0) ++last;
  m_resultPtr = list + first;
  m_resultLen = last - first + 1;
}

int NuWordCompletion::getEntryList(NuWordEntry* out, int* num) {
  // Also returns 1 while a search is pending, with out and *num untouched; isEntryListDone tells
  // the two cases apart.
  if (m_compStatus == NU_COMPSTATUS_SEARCHING) return 1;
  m_compStatus = NU_COMPSTATUS_IDLE;
  if (!out || !num) return 0;
  const int capacity = *num;
  auto single = [&](const char* text, int len) {
    if (capacity < 1) {
      *num = 0;
      return 0;
    }
    out[0].set(text, len, NU_ID());
    *num = 1;
    return 0;
  };
  if (!m_loaded) return single(kNuMemoryErrorText, sizeof kNuMemoryErrorText - 1);
  if (m_resultLen > 0) {
    // The extra place is for the key. The test uses the count before duplicates are removed, and
    // applies to an empty key too.
    if (capacity < m_resultLen + 1) {
      *num = 0;  // no stale entries: the caller's list reads as empty
      return 0;
    }
    int n = 0;
    for (int i = 0; i < m_resultLen; ++i) {
      const NuWordEntry* e = m_resultPtr[i];
      bool seen = false;
      // Words with the same text appear once, under the identifier of the first.
      for (int k = 0; k < n && !seen; ++k) seen = out[k].compareLen(e) == 0;
      if (!seen) out[n++] = *e;
    }
    if (m_keyLen > 0) {
      // The copied entry points at m_key, so its text changes with the next stored request.
      m_keyCopy.set(m_key, m_keyLen, NU_ID());
      out[n++] = m_keyCopy;
    }
    *num = n;
    return 1;
  }
  // Reached for a request without key or category, and also for a search that found nothing.
  // Categories beyond the capacity are left out.
  if (m_resultLen == 0) {
    int n = 0;
    for (int c = 0; c < m_categoryNum && n < capacity; ++c) out[n++] = static_cast<const NuWordEntry&>(m_wordCategory[c]);
    *num = n;
    return 1;
  }
  return single(kNuErrorText, sizeof kNuErrorText - 1);
}

int NuWordCompletion::lookUp(NU_ID id, char* out, int max) {
  if (!out) {
    NuTextInputGetHooks().report_error("NuWordCompletion", __LINE__, "(NuWordCompletion::lookUp)NULL pointer.\n");
    return -1;
  }
  if (!m_loaded) {
    // Asks for 27 bytes because the terminator is copied too, though the returned length is 26.
    if (max < static_cast<int>(sizeof kNuNotLoadedText)) return -1;
    std::memcpy(out, kNuNotLoadedText, sizeof kNuNotLoadedText);
    return static_cast<int>(sizeof kNuNotLoadedText) - 1;
  }
  const NuWordEntry* e = nullptr;
  if (id.isItem()) {
    const unsigned short itemNo = id.itemNo();
    // Number 0 stands for the item category itself and gives its name, if there is one.
    if (itemNo == 0 && m_itemNum >= 0) {
      e = &m_wordCategory[m_itemNum];
    } else {
      // The name comes from the hook by number, since the item category holds only items that
      // item_record reported.
      const char* name = NuTextInputGetHooks().item_name(itemNo);
      if (!name) return -1;
      const int len = static_cast<int>(strnlen(name, kItemNameBytes));
      // Measured before cleaning; copyClean can only shorten the text, so what it writes fits too.
      if (len > max) return -1;
      return copyClean(out, name, len);
    }
  } else {
    const int c = categoryById(id.m_id);
    if (c < 0) return -1;
    e = m_wordCategory[c].getWordEntry(id);
  }
  // Covers a word number past the list, a slot whose record was not read and a text too long for
  // out.
  if (!e || !e->m_stringPtr || e->m_stringLen > max) return -1;
  return copyClean(out, e->m_stringPtr, e->m_stringLen);
}

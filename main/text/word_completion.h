// The completion dictionary: fixed words and phrases by category, in Japanese and English, from
// game data file 0x818D, plus one category built from the names of the items held. It answers
// a prefix search on the words' readings, the list of categories, and the text of one word
// identifier (an indexed word in a line is shown in the reader's own dictionary language). The
// file format is in docs/text-entry.md. One dictionary lives in the text-input engine.
#pragma once

#include "console/ee/types.h"
#include "main/text/text_input_hooks.h"

enum NU_LANGUAGE : int {
  NU_LANGUAGE_ALL = 0,
  NU_LANGUAGE_JAPANESE = 1,
  NU_LANGUAGE_ENGLISH = 2,
};

enum NU_COMPSTATUS : int {
  NU_COMPSTATUS_IDLE = 0,
  NU_COMPSTATUS_SEARCHING = 1,
  NU_COMPSTATUS_DONE = 2,
};

// A word identifier, four bytes as the file and the text hold them: kind, language, category
// (an item number's high byte), word number from 1 (0 the category itself; an item number's
// low byte). Kinds: 1 a category loaded in every language, 6 an inline phrase element, 7 and
// above an item reference; all zero is the null identifier (plain text).
struct NU_ID {
  u8 m_type = 0;
  u8 m_language = 0;
  u8 m_id = 0;
  u8 m_wordId = 0;

  static constexpr int kBytes = 4;
  static constexpr u8 kItemType = 7;

  NU_ID() = default;
  NU_ID(u8 type, u8 language, u8 id, u8 wordId) : m_type(type), m_language(language), m_id(id), m_wordId(wordId) {}
  // An item reference with no zero byte (texts holding identifiers are zero-terminated).
  NU_ID(char language, unsigned short itemNo);

  static NU_ID read(const u8* p) { return NU_ID(p[0], p[1], p[2], p[3]); }
  void write(u8* p) const {
    p[0] = m_type;
    p[1] = m_language;
    p[2] = m_id;
    p[3] = m_wordId;
  }
  // The kind as comparisons count it: every kind of 7 or more is 7.
  u8 kind() const { return m_type >= kItemType ? kItemType : m_type; }
  bool isNull() const { return !m_type && !m_language && !m_id && !m_wordId; }
  bool isItem() const { return kind() == kItemType; }
  // The item number an item reference stands for.
  unsigned short itemNo() const;
  bool operator==(const NU_ID& o) const {
    return kind() == o.kind() && m_language == o.m_language && m_id == o.m_id && m_wordId == o.m_wordId;
  }
};
static_assert(sizeof(NU_ID) == 4);

// One completion candidate: its text and reading (not owned: they point into the dictionary's
// data or a fixed text) and its identifier. A small value callers copy as a whole.
class NuWordEntry {
 public:
  // Text and reading both text/len; 0 (nothing changed) for a negative len.
  int set(const char* text, int len, NU_ID id);
  int set(const char* text, int len, const char* read, int readLen, NU_ID id);
  // key against this reading over n bytes under the case rule, key first: negative when the
  // key sorts before. 1 when the key or the reading is null. A reading (and the key) read as
  // ending with a zero byte after its stored length: nothing past it is compared.
  int compare(const char* key, int n) const;
  // e's reading taken as the key; 1 for a null e.
  int compare(const NuWordEntry* e, int n) const;
  int compare(const NuWordEntry* e) const { return compare(e, m_readLen); }
  // 0 when e shows the same text (same length, same bytes under the case rule), else non-zero.
  int compareLen(const NuWordEntry* e) const;
  const char* getString() const { return m_stringPtr; }
  int getStringLen() const { return m_stringLen; }

  const char* m_stringPtr = nullptr;
  int m_stringLen = 0;
  const char* m_readPtr = nullptr;
  int m_readLen = 0;
  NU_ID m_id;
};

// The case rule of every comparison: byte for byte when the application's language is
// Japanese, else ASCII letters without regard to case.
bool NuWordCaseSensitive();

// The file's category header (76 bytes, little-endian).
struct NU_CATEGORYHEADER {
  static constexpr int kBytes = 76;
  static constexpr int kNameBytes = 32;
  NU_ID m_id;
  char m_name[kNameBytes] = {};
  char m_read[kNameBytes] = {};
  s32 m_wordNum = 0;
  s32 m_size = 0;

  static NU_CATEGORYHEADER read(const u8* p);
  void write(u8* p) const;
};

// A category: its own entry (name, reading, identifier) and its words. Element 0 of the word
// list is the category's own entry, 1 to N the words in file order; the sorted list holds the
// words that were read, by reading. The arrays come from the work heap.
class NuWordCategory : public NuWordEntry {
 public:
  NuWordCategory() = default;
  ~NuWordCategory() { unloadData(); }
  NuWordCategory(const NuWordCategory&) = delete;
  NuWordCategory& operator=(const NuWordCategory&) = delete;

  int init();
  // Builds the entries from the 76 header bytes and `size` bytes of word records (the entries
  // point into both, which must outlive the category). 0 when the records cannot be read (the
  // category then has no words) or memory runs out.
  int loadData(const char* header, const char* data, int size);
  void unloadData();

  NuWordEntry** getWordEntryList() const { return m_wordHead; }
  int getWordEntryListNum() const { return m_wordNum; }
  NuWordEntry** getSortedWordEntryList() const { return m_sortedListHead; }
  int getSortedWordEntryListNum() const { return m_sortedListNum; }
  // Word m_wordId (0 the category itself); null past the list.
  NuWordEntry* getWordEntry(NU_ID id) const;

  NuWordEntry** m_wordHead = nullptr;
  int m_wordNum = 0;
  NuWordEntry** m_sortedListHead = nullptr;
  int m_sortedListNum = 0;
  NuWordEntry* m_wordData = nullptr;
};

// A bump arena in 32-byte granules over one zero-filled work-heap block (label "辞書用").
class NuMemory {
 public:
  static constexpr int kGranule = 32;
  NuMemory() = default;
  ~NuMemory() { destroy(); }
  NuMemory(const NuMemory&) = delete;
  NuMemory& operator=(const NuMemory&) = delete;

  // Allocates the area (m_length 0 when that fails).
  void create(int size);
  void destroy();
  bool exists() const { return m_data != nullptr; }
  // n bytes rounded up to the granule, src copied in and the rest zeroed; only while the new
  // end stays strictly below the capacity. Null when refused.
  char* addData(const char* src, int n);
  char* addData(int n);
  void clear();

  char* m_data = nullptr;
  int m_length = 0;
  int m_currentPos = 0;
};

class NuWordCompletion {
 public:
  static constexpr int kFileNo = 0x818D;
  static constexpr int kReadBytes = 102400;
  static constexpr int kDataBytes = 54272;
  static constexpr int kItemBytes = 8192;
  static constexpr int kCategories = 64;
  static constexpr int kKeyBytes = 450;
  static constexpr int kItemRecords = 200;
  static constexpr int kItemNameBytes = 86;  // the name field of an item record

  NuWordCompletion() = default;
  ~NuWordCompletion();
  NuWordCompletion(const NuWordCompletion&) = delete;
  NuWordCompletion& operator=(const NuWordCompletion&) = delete;

  void init(NU_LANGUAGE language);
  void setLanguage(NU_LANGUAGE language);
  NU_LANGUAGE getLanguage() const { return m_language; }
  // Reads file 0x818D (one read of at most 102,400 bytes) and builds the dictionary; 1, or 0
  // when the file cannot be read or parsed or the arena or category table is full.
  int load();
  // The same from bytes already read (the parse of load).
  int loadImage(const u8* bytes, int size);
  int unload();
  bool isLoaded() const { return m_loaded != 0; }
  int categoryNum() const { return m_categoryNum; }
  const NuWordCategory& category(int i) const { return m_wordCategory[i]; }

  // The item category from the items held now; 1, or 0 when there are none or no room.
  int SetupActive();
  // The item records of the items held into out (at most size bytes); the bytes written.
  int ConvertItemCache(char* out, int size);

  // Starts a request; 1 when taken, 0 for a null key, a key longer than 450 bytes or a repeat
  // of the previous non-empty request.
  int requestEntryList(const char* key, int keyLen, NU_ID category);
  void processWordCompletion();
  char isEntryListDone() const { return m_compStatus != NU_COMPSTATUS_SEARCHING; }
  // Copies the result into out; *num gives its capacity and receives the count. A result that
  // does not fit (capacity below the matches plus the key) returns 0 with *num set to 0 and the
  // array untouched.
  int getEntryList(NuWordEntry* out, int* num);
  // The text of an identifier into out (at most max bytes, no terminator, display codes and
  // control bytes left out); its length, or -1.
  int lookUp(NU_ID id, char* out, int max);

 private:
  int categoryById(u8 id) const;
  int prepareAllData();
  void dropItemCategory();
  void failLoad(char* buffer);

  char m_loaded = 0;
  NU_LANGUAGE m_language = NU_LANGUAGE_JAPANESE;
  NuWordEntry** m_wordList = nullptr;
  int m_wordNum = 0;
  int m_validWordNum = 0;
  NuWordEntry m_keyCopy;
  char m_key[kKeyBytes + 1] = {};
  int m_keyLen = 0;
  NU_ID m_categoryOption;
  int m_resultLen = 0;
  NuWordEntry** m_resultPtr = nullptr;
  NU_COMPSTATUS m_compStatus = NU_COMPSTATUS_IDLE;
  NuMemory m_data;
  NuMemory m_item;
  int m_itemNum = -1;
  int m_categoryNum = 0;
  NuWordCategory m_wordCategory[kCategories];
};

// The fixed answers of an unloaded dictionary and of a category that is not there.
inline constexpr char kNuMemoryErrorText[] = "\x83\x81\x83\x82\x83\x8A\x81\x5B\x83\x47\x83\x89\x81\x5B";
inline constexpr char kNuNotLoadedText[] =
    "\x8E\xAB\x8F\x91\x82\xAA\x93\xC7\x82\xDD\x8D\x9E\x82\xDC\x82\xEA\x82\xC4\x82\xDC\x82\xB9\x82\xF1\x81\x42";
inline constexpr char kNuErrorText[] = "\x83\x47\x83\x89\x81\x5B";
static_assert(sizeof kNuMemoryErrorText - 1 == 14 && sizeof kNuNotLoadedText - 1 == 26 && sizeof kNuErrorText - 1 == 6);

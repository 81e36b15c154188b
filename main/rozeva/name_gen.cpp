/*
 * Makes a random name for a race in one of two ways. Syllable races are built at once into the
 * caller's buffer and NameGen returns 0; list races queue reads of 16-byte records and return -1.
 * For those, newRequest raises a serial number that travels with each read, the completion
 * callbacks compare it and set a ready flag, and NameGenUpdate joins, checks and delivers the
 * words to a text field. The word buffers and flags are file statics that hold one request at a
 * time, so a new request replaces the last one. Table contents and their counts are kept by hand
 * and must change together.
 */
#include "main/rozeva/name_gen.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "main/core/diag.h"
#include "main/core/util.h"
#include "main/files/file_manager.h"
#include "main/text/settings.h"
#include "main/text/vm_text_field.h"

const int ARDAN_FILE_LENGTHS[kArdanFiles] = {18765, 25987, 20081, 25865, 91057, 104481};
const int Borund_Noun_File_Lengths[kBorundSegments] = {2, 56, 149, 171, 173, 169, 127, 81, 34, 17, 2};
const int Borund_Adj_File_Segment_Lengths[kBorundSegments] = {21, 74, 153, 220, 264, 317, 190, 99, 51, 12, 9};
// The running sum of the lengths above: segment 2 starts at 21 + 74 = 95. A changed segment length
// moves every later start, and the sum of all eleven must stay kBorundAdjectives.
const int Borund_Adj_Seg_Starting_Points[kBorundSegments] = {0, 21, 95, 248, 468, 732, 1049, 1239, 1338, 1389, 1401};

namespace {

const char* const kAF0[] = {"a",  "al", "ame", "ba", "be", "bi", "bo", "bu", "ca", "ce", "ci",
                            "co", "da", "de",  "di", "do", "du", "e",  "el", "i",  "o",  "u"};
const char* const kAF1[] = {"bri", "de", "do",   "ge", "gi",  "gle", "lau", "li",  "ma",  "mau", "meau",
                            "mi",  "mo", "nau",  "no", "sia", "tau", "trau", "tre", "ve", "vi"};
const char* const kAF2[] = {"laut", "lot", "m", "map", "mor", "naur", "nor", "tol", "lam", "caur", "raph", "ref"};
const char* const kAF3[] = {"la", "le", "lie", "nie", "lle"};
const char* const kAF4[] = {"a", "ame", "ane", "e", "elie", "elle", "ielle", "eille"};
const char* const kAF5[] = {"ie", "illa", "ille", "ine", "ise"};

const char* const kAM0[] = {"a",  "al",  "ba",  "bau", "be",   "beu", "bi",  "bo",  "da",  "de",  "deu", "fa",
                            "fe", "fi",  "fo",  "fu",  "ga",   "go",  "gue", "gui", "ha",  "hau", "heau", "ho",
                            "ja", "je",  "jeau", "ji", "jo",   "ju",  "la",  "lau", "le",  "leau", "leu", "li",
                            "lo", "pa",  "pau", "pe",  "peu",  "pha", "phe", "phi", "pho", "phu", "pi",  "po",
                            "ra", "rau", "re",  "reau", "reu", "ri",  "ro",  "ta",  "te",  "teu", "the", "thi",
                            "ti", "va",  "vau", "ve",  "veu",  "vi",  "vu"};
const char* const kAM1[] = {"b", "c", "d", "f", "g", "h", "j", "l", "m", "n", "p", "r", "s", "t", "v"};
const char* const kAM2[] = {"bl", "br", "cl", "cr", "dr", "fr", "gl", "pl", "pr", "tr"};
const char* const kAM3[] = {"a", "au", "e", "eau", "eu", "i", "o"};
const char* const kAM4[] = {"ab", "ac", "al", "ar",  "at",  "av",  "eb",  "ec",  "el",  "er",  "et", "ev",
                            "ib", "ic", "il", "ir",  "it",  "iv",  "ob",  "oc",  "ol",  "or",  "ot", "oub",
                            "ouc", "oul", "our", "out", "ouv", "ov", "ub", "uc", "ul", "ur", "ut", "uv"};
const char* const kAM5[] = {"bant", "baud", "baut", "be",  "bent", "bian", "biont", "bond", "bont",
                            "cant", "ce",   "cent", "ciont", "dant", "de", "ge",   "gue"};
const char* const kAM6[] = {"an", "ant", "aud", "aut", "ian", "iant", "ien", "ion", "iont", "ond", "ont", "out"};

}  // namespace

// joinColumns draws a row below these counts, so a count larger than its column would read past
// the array, and a smaller one would leave the last syllables undrawn.
const int NUM_ROWS_AF_SYLS[kAldrenFCols] = {22, 21, 12, 5, 8, 5};
const int NUM_ROWS_AM_SYLS[kAldrenMCols] = {67, 15, 10, 7, 36, 17, 12};
const char* const* const AldrenFSyls[kAldrenFCols] = {kAF0, kAF1, kAF2, kAF3, kAF4, kAF5};
const char* const* const AldrenMSyls[kAldrenMCols] = {kAM0, kAM1, kAM2, kAM3, kAM4, kAM5, kAM6};

// The figures here are typed again, not taken from the count arrays, so a new syllable in a
// checked column needs both places changed.
static_assert(sizeof kAF0 / sizeof *kAF0 == 22 && sizeof kAF1 / sizeof *kAF1 == 21 && sizeof kAF2 / sizeof *kAF2 == 12);
static_assert(sizeof kAM0 / sizeof *kAM0 == 67 && sizeof kAM4 / sizeof *kAM4 == 36 && sizeof kAM5 / sizeof *kAM5 == 17);

namespace {



// The two word buffers. A request's reads carry its serial number; an answer of an earlier
// request is not counted as ready, so a word still in flight never joins a later name.
char s_nameBuffer[17];
// 17 bytes hold a full 16-byte record and a closing zero, so strlen stays inside the buffer even
// when a word fills its record.
char s_nameSuffix[17];
// One flag per word, since the adjective and the noun come from separate reads and each is marked
// when its own read completes.
int s_nameBufferReady = 0;
int s_nameSuffixReady = 0;
std::uintptr_t s_request = 0;  // serial of the last file-read request
bool s_requestBorund = false;  // the last request wants a noun after its word

void* requestTag() { return reinterpret_cast<void*>(s_request); }

// Copies at most 15 letters and a zero, so out needs 16 bytes. memmove lets the two ranges
// overlap.
void cut15(const char* in, char* out) {
  std::size_t n = std::strlen(in);
  if (n > static_cast<std::size_t>(kNameGenMax)) n = kNameGenMax;
  std::memmove(out, in, n);
  out[n] = '\0';
}

// Draws one random syllable from each of the n columns in cols, in that order, and cuts the joined
// text to 15 letters. The strncat limit is the room left less one, because strncat adds its zero
// beyond the count it is given.
void joinColumns(const char* const* const* table, const int* counts, const int* cols, int n, char* out) {
  char work[64] = {};
  for (int i = 0; i < n; ++i) {
    const int c = cols[i];
    std::strncat(work, table[c][qe::rand() % counts[c]], sizeof work - std::strlen(work) - 1);
  }
  cut15(work, out);
}

// A new request: both flags cleared, earlier answers no longer count.
void newRequest(bool borund) {
  s_nameBufferReady = 0;
  s_nameSuffixReady = 0;
  ++s_request;
  s_requestBorund = borund;
}

int fileManagerRead(int file, int offset, int length, void* user, VmFileResultCallback done,
                    VmFileMemoryCallback alloc) {
  // Without a file manager the read counts as not queued, which callers see as a negative result.
  if (!g_vmFileManager) return -1;
  return g_vmFileManager->readFileCB(file, offset, length, user, done, alloc);
}
NameGenReader s_nameReader = fileManagerRead;

// Turns a record number into a byte offset: record 100 is read from byte 1600.
int queue(int file, int record, VmFileResultCallback done, VmFileMemoryCallback alloc) {
  return s_nameReader(file, record * kNameRecordBytes, kNameRecordBytes, requestTag(), done, alloc);
}

// A word as delivered: 1 to 16 bytes a-z, then zeros.
bool wordOk(const char* w) {
  if (!*w) return false;
  for (const char* p = w; *p; ++p)
    if (*p < 'a' || *p > 'z') return false;
  return true;
}

}  // namespace

// A read larger than one record gets no buffer, as it would run over the 17 bytes.
char* NameGenReadAlloc(int size) { return size >= 0 && size <= kNameRecordBytes ? s_nameBuffer : nullptr; }
char* NameGenReadAllocSuffix(int size) { return size >= 0 && size <= kNameRecordBytes ? s_nameSuffix : nullptr; }

// Accepts an answer only if it carries the current serial and landed in this buffer. The bytes
// after the delivered length are zeroed, so a short word never keeps letters of an earlier, longer
// one.
void NameGenReadDone(char* buffer, int length, void* user) {
  if (user != requestTag() || buffer != s_nameBuffer) return;
  // A short or failed read leaves an empty word, which is refused when delivered.
  if (length < 0 || length > kNameRecordBytes) length = 0;
  std::memset(s_nameBuffer + length, 0, sizeof s_nameBuffer - static_cast<std::size_t>(length));
  s_nameBufferReady = 1;
}

void NameGenReadDoneSuffix(char* buffer, int length, void* user) {
  if (user != requestTag() || buffer != s_nameSuffix) return;
  if (length < 0 || length > kNameRecordBytes) length = 0;
  std::memset(s_nameSuffix + length, 0, sizeof s_nameSuffix - static_cast<std::size_t>(length));
  s_nameSuffixReady = 1;
}

void NameGenSetReader(NameGenReader reader) { s_nameReader = reader ? reader : fileManagerRead; }

void NameGenReset() {
  // Raising the serial is what drops the reads still in flight: their tags no longer match when
  // they complete.
  newRequest(false);
  std::memset(s_nameBuffer, 0, sizeof s_nameBuffer);
  std::memset(s_nameSuffix, 0, sizeof s_nameSuffix);
}

void NameGenUpdate(VmTextInputContext* field) {
  if (s_nameBufferReady != 1) return;
  // A Borund name waits for its noun, which is queued first and so is normally ready.
  if (s_requestBorund && s_nameSuffixReady != 1) return;
  // Both buffers hold at most 16 letters and a zero.
  char name[40] = {};
  bool ok = wordOk(s_nameBuffer);
  const std::size_t main = std::strlen(s_nameBuffer);
  std::memcpy(name, s_nameBuffer, main);
  if (s_requestBorund) {
    ok = ok && wordOk(s_nameSuffix);
    std::memcpy(name + main, s_nameSuffix, std::strlen(s_nameSuffix));
  }
  // Cleared before any check can return, so a refused word is dropped once and not examined again
  // on every frame.
  s_nameBufferReady = 0;
  s_nameSuffixReady = 0;
  if (!ok) {
    QeHostNote("name: a word of the lists is not a-z; dropped\n");
    return;
  }
  // Two valid words can still be too long together: 9 and 7 letters make 16 and are refused, not
  // cut.
  if (std::strlen(name) >= 16 || VulgarNameCheck(name) != 0 || !field) return;
  if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOff();
  field->setString(name);
  if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOn(field);
}

void Create_Aldren_Female_Names(char* namestring) {
  // Column numbers in joining order; -1 in the last place marks a three-syllable pattern. The
  // first four patterns have 10 chances in 100 each, the last two 30 each. A draw of 45 picks {0,
  // 1, 2, 4}, for example al + bri + lot + e = albrilote.
  static constexpr int kPatterns[6][4] = {{0, 1, 3, -1}, {0, 1, 5, -1}, {0, 2, 4, -1},
                                          {0, 2, 5, -1}, {0, 1, 2, 4},  {0, 1, 2, 5}};
  const int r = qe::rand() % 100;
  const int p = r < 10 ? 0 : r < 20 ? 1 : r < 30 ? 2 : r < 40 ? 3 : r < 70 ? 4 : 5;
  const int n = kPatterns[p][3] < 0 ? 3 : 4;
  joinColumns(AldrenFSyls, NUM_ROWS_AF_SYLS, kPatterns[p], n, namestring);
}

void Create_Aldren_Male_Names(char* namestring) {
  static constexpr int kPatterns[9][4] = {{1, 3, 5, -1}, {1, 4, 6, -1}, {2, 3, 5, -1}, {2, 4, 6, -1}, {3, 0, 5, -1},
                                          {0, 1, 6, -1}, {0, 1, 3, 5},  {0, 2, 3, 5},  {0, 2, 4, 6}};
  // Upper bounds of the draw for patterns 0 to 7; anything from 82 up falls to pattern 8. The six
  // short patterns get 7 draws each and the three long ones 20 each, 102 in all, which is why the
  // draw is modulo 102. A draw of 50 stops at 62, pattern 6.
  static constexpr int kBounds[8] = {7, 14, 21, 28, 35, 42, 62, 82};
  const int r = qe::rand() % 102;
  int p = 0;
  while (p < 8 && r >= kBounds[p]) ++p;
  const int n = kPatterns[p][3] < 0 ? 3 : 4;
  joinColumns(AldrenMSyls, NUM_ROWS_AM_SYLS, kPatterns[p], n, namestring);
}

// The divisor is a little below ln 2, so exact powers of two land just above the whole number and
// truncate correctly: 8 gives 3, not 2. Zero is handled first because it has no logarithm.
int BorundAdjSegment(int r) {
  if (r <= 0) return 1;
  return static_cast<int>(std::log(static_cast<double>(r)) / 0.69314718);
}

void Create_Borund_Names(char* namestring) {
  const int n = qe::rand() % kBorundNouns;
  int k = 0, sum = 0;
  // Finds the segment k that holds noun n. The lengths add up to kBorundNouns, so the loop always
  // breaks with k at most 10. Noun 100 passes sums 2 and 58 and stops at 207, k = 2.
  for (; k < kBorundSegments; ++k) {
    sum += Borund_Noun_File_Lengths[k];
    if (sum > n) break;
  }
  const int b = 10 - k > 0 ? 10 - k : 0;
  if (queue(kNameFileBorundNoun, n, NameGenReadDoneSuffix, NameGenReadAllocSuffix) < 0) namestring[0] = '\0';
  // The noun's segment limits the adjective's: k = 2 gives b = 8, a draw below 511 and a segment
  // of at most 8. Within that limit each segment from 2 up is about twice as likely as the one
  // before. With b = 0 the draw can only be 0, which gives segment 1.
  const int m = (1 << (b + 1)) - 1;
  const int j = BorundAdjSegment(qe::rand() % m);
  if (j < 0 || j >= kBorundSegments) {
    QeHostNote("Error: Selected adj file not in range 0<%d<%d \n", j, kBorundSegments);
    namestring[0] = '\0';
    return;
  }
  const int a = qe::rand() % Borund_Adj_File_Segment_Lengths[j] + Borund_Adj_Seg_Starting_Points[j];
  if (queue(kNameFileBorundAdj, a, NameGenReadDone, NameGenReadAlloc) < 0) namestring[0] = '\0';
}

// The list races return from inside the switch, so the second attempt serves the builders that may
// leave name empty.
int NameGen(int raceNdx, int headNdx, const char* OblHandle, char* name) {
  if (!OblHandle) OblHandle = "";
  for (int attempt = 0; attempt < 2; ++attempt) {
    switch (raceNdx) {
      case kNameRaceArdanMale:
      case kNameRaceArdanFemale: {
        const bool male = raceNdx == kNameRaceArdanMale;
        // Style 3 unless the head picks another. Lists alternate female and male, so style 2 is
        // list 2 for a female and list 3 for a male.
        int style = 3;
        if (male && headNdx == 5) style = 1;
        if (male && headNdx == 7) style = 2;
        if (!male && headNdx == 5) style = 2;
        if (!male && headNdx == 6) style = 1;
        const int i = male ? 2 * style - 1 : 2 * style - 2;
        newRequest(false);
        const int record = qe::rand() % ARDAN_FILE_LENGTHS[i];
        if (queue(kNameFileArdan + i, record, NameGenReadDone, NameGenReadAlloc) < 0) name[0] = '\0';
        return -1;
      }
      case kNameRaceAldrenMale:
        Create_Aldren_Male_Names(name);
        break;
      case kNameRaceAldrenFemale:
        Create_Aldren_Female_Names(name);
        break;
      case kNameRaceLollumMale:
        Create_Lollum_Male_Names(name);
        break;
      case kNameRaceLollumFemale:
        Create_Lollum_Female_Names(name);
        break;
      case kNameRaceFelisk: {
        char work[16] = {};
        cut15(OblHandle, name);
        Parse_Handle_Name(name, work);
        Make_Feliskish(work);
        cut15(work, name);
        // A result equal to the handle, or shorter than 3 letters, is emptied to count as a failed
        // attempt.
        if (std::strcmp(name, OblHandle) == 0 || std::strlen(name) < 3) name[0] = '\0';
        break;
      }
      case kNameRaceBorund:
        newRequest(true);
        Create_Borund_Names(name);
        return -1;
      default:
        break;
    }
    if (name[0]) return 0;
  }
  return name[0] ? 0 : -1;
}

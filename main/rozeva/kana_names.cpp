// Lollum and Felisk names from the weighted kana table.
#include <cstring>
#include <string>

#include "main/core/util.h"
#include "main/rozeva/name_gen.h"

// The columns run a, i, u, e, o, the same order as kVowels, and the rows match kana_chances one to
// one. Row 0 must stay the bare vowels, because a firstRow of 1 is how callers ask for a syllable
// that starts with a consonant.
const char* const katakana[kKanaRows][kKanaCols] = {
    {"a", "i", "u", "e", "o"},           {"ka", "ki", "ku", "ke", "ko"},      {"kya", "kyi", "kyu", "kye", "kyo"},
    {"ga", "gi", "gu", "ge", "go"},      {"gya", "gyi", "gyu", "gye", "gyo"}, {"sa", "si", "su", "se", "so"},
    {"sha", "shi", "shu", "she", "sho"}, {"za", "zi", "zu", "ze", "zo"},      {"ja", "ji", "ju", "je", "jo"},
    {"ta", "ti", "tu", "te", "to"},      {"cha", "chi", "chu", "che", "cho"}, {"tsa", "tsi", "tsu", "tse", "tso"},
    {"da", "di", "du", "de", "do"},      {"na", "ni", "nu", "ne", "no"},      {"nya", "nyi", "nyu", "nye", "nyo"},
    {"ha", "hi", "hu", "he", "ho"},      {"hya", "hyi", "hyu", "hye", "hyo"}, {"fa", "fi", "fu", "fe", "fo"},
    {"fya", "fyi", "fyu", "fye", "fyo"}, {"ba", "bi", "bu", "be", "bo"},      {"bya", "byi", "byu", "bye", "byo"},
    {"va", "vi", "vu", "ve", "vo"},      {"vya", "vyi", "vyu", "vye", "vyo"}, {"pa", "pi", "pu", "pe", "po"},
    {"pya", "pyi", "pyu", "pye", "pyo"}, {"ma", "mi", "mu", "me", "mo"},      {"mya", "myi", "myu", "mye", "myo"},
    {"ya", "yi", "yu", "ye", "yo"},      {"ra", "ri", "ru", "re", "ro"},      {"la", "li", "lu", "le", "lo"},
    {"rya", "ryi", "ryu", "rye", "ryo"}, {"wa", "wi", "wu", "we", "wo"},
};

// Relative weights, not percentages: "kya" has 5 of the 17 in its row. The pickers divide by sums
// taken from this table, so a weight can be changed without adjusting the others.
const int kana_chances[kKanaRows][kKanaCols] = {
    {10, 10, 10, 10, 10}, {10, 10, 10, 10, 10}, {5, 1, 5, 1, 5},      {10, 10, 10, 10, 10}, {5, 1, 5, 1, 5},
    {10, 5, 10, 10, 10},  {10, 10, 10, 8, 10},  {2, 1, 2, 1, 2},      {5, 5, 5, 5, 5},      {10, 10, 10, 10, 10},
    {10, 10, 10, 10, 10}, {5, 1, 5, 1, 5},      {10, 5, 5, 10, 10},   {10, 10, 10, 10, 10}, {5, 1, 5, 1, 5},
    {10, 10, 10, 10, 10}, {2, 1, 2, 1, 2},      {5, 3, 5, 3, 5},      {3, 1, 3, 1, 3},      {10, 10, 10, 10, 10},
    {2, 1, 2, 1, 2},      {1, 1, 1, 1, 1},      {2, 1, 2, 1, 2},      {10, 10, 10, 10, 10}, {5, 1, 5, 1, 5},
    {10, 10, 10, 10, 10}, {5, 1, 5, 1, 5},      {10, 5, 10, 5, 10},   {10, 10, 10, 10, 10}, {8, 8, 8, 8, 8},
    {3, 1, 3, 1, 3},      {5, 1, 5, 1, 5},
};

// Zero until Calculate_Chances has run. pickCell and pickColInRow use these sums as the modulus of
// a draw, so the weighted pickers must not be called before it.
int kana_chances_sum_rows[kKanaRows] = {};
int kana_chances_sum_cols[kKanaCols] = {};
int kana_chances_total_sum = 0;

// Indexed by a 4-bit mask saying which of four letters threeByThree doubles. The weights add up to
// 1000, and without the last entry to 998; both numbers appear as draw limits there.
const int Glot_Stop_Chances_3x3[16] = {818, 25, 25, 10, 25, 10, 10, 5, 25, 10, 10, 5, 10, 5, 5, 2};

namespace {


constexpr char kVowels[kKanaCols] = {'a', 'i', 'u', 'e', 'o'};

// n must be above zero, as it is the divisor.
int rnd(int n) { return qe::rand() % n; }

bool vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// out needs room for kNameGenMax characters and the terminator; anything longer is cut.
void out15(const std::string& s, char* out) {
  const std::size_t n = s.size() < static_cast<std::size_t>(kNameGenMax) ? s.size() : kNameGenMax;
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

// A cell by weight: rows from `firstRow`, walked row by row.
void pickCell(int firstRow, int* row, int* col) {
  // The strict comparison gives a cell of weight w exactly w of the possible draws. With firstRow
  // 0, draw 12 passes "a" (sum 10) and stops at "i" (sum 20). The assignment after the loops is
  // reached only if the row sums disagree with the table.
  int total = 0;
  for (int r = firstRow; r < kKanaRows; ++r) total += kana_chances_sum_rows[r];
  const int draw = rnd(total);
  int sum = 0;
  for (int r = firstRow; r < kKanaRows; ++r)
    for (int c = 0; c < kKanaCols; ++c) {
      sum += kana_chances[r][c];
      if (sum > draw) {
        *row = r;
        *col = c;
        return;
      }
    }
  *row = kKanaRows - 1;
  *col = kKanaCols - 1;
}

// A row down column c by weight, from `firstRow`.
int pickRowInCol(int col, int firstRow) {
  // Adds up the column itself instead of using a stored sum, because the total has to leave out
  // the rows before firstRow.
  int total = 0;
  for (int r = firstRow; r < kKanaRows; ++r) total += kana_chances[r][col];
  const int draw = rnd(total);
  int sum = 0;
  for (int r = firstRow; r < kKanaRows; ++r) {
    sum += kana_chances[r][col];
    if (sum > draw) return r;
  }
  return kKanaRows - 1;
}

// A column along row r by weight.
int pickColInRow(int row) {
  // In the "kya" row the sum is 17, and a draw of 5 passes "kya" (5) and stops at "kyi" (6).
  const int draw = rnd(kana_chances_sum_rows[row]);
  int sum = 0;
  for (int c = 0; c < kKanaCols; ++c) {
    sum += kana_chances[row][c];
    if (sum > draw) return c;
  }
  return kKanaCols - 1;
}

// The endings of a syllable: the letter, or 0 for none.
char ending(int r) {
  // With a draw out of 100 this means 9% n, 1% each for p, m and t, and otherwise no ending. pairM
  // narrows or shifts the range to force or exclude certain letters.
  if (r < 9) return 'n';
  if (r == 9) return 'p';
  if (r == 10) return 'm';
  if (r == 11) return 't';
  return 0;
}

enum Ext { kNone = 0, kH = 1, kLong = 2 };

std::string syllableF(int type) {
  // Adds at most one h or repeated vowel and one closing consonant to a cell of up to three
  // letters, so a syllable has at most five, as in "choon". Type 2 skips the vowel row.
  int row = 0, col = 0;
  pickCell(type == 2 ? 1 : 0, &row, &col);
  std::string s = katakana[row][col];
  int r = rnd(100);
  if (r < 4) s += 'h';
  else if (r < 8) s += kVowels[col];
  r = rnd(100);
  if (r < 9) s += 'n';
  else if (r == 11) s += 'p';
  else if (r == 12) s += 'm';
  else if (r == 13) s += 't';
  return s;
}

// Builds two syllables that echo each other. b keeps the vowel of a or, when its row comes out the
// same, the consonant. Extension and closing letter are then drawn with odds that favour a match,
// unless the two are already the same cell, where the odds favour a difference.
void pairM(std::string& a, std::string& b, int type) {
  const int firstRow = type == 2 ? 1 : 0;
  int ra = 0, c = 0;
  pickCell(firstRow, &ra, &c);
  a = katakana[ra][c];
  int r = rnd(100);
  const Ext eA = r < 4 ? kH : (r < 8 ? kLong : kNone);
  if (eA == kH) a += 'h';
  if (eA == kLong) a += kVowels[c];
  r = rnd(100);
  const char nA = r < 9 ? 'n' : (r == 11 ? 'p' : (r == 12 ? 'm' : (r == 13 ? 't' : 0)));
  if (nA) a += nA;

  const int rb = pickRowInCol(c, firstRow);
  // When the row repeats, the column is drawn afresh, so "ka" is paired with something like "ko".
  // Only if that draw repeats as well are the two cells the same.
  const int cb = rb == ra ? pickColInRow(ra) : c;
  const bool same = rb == ra && cb == c;

  Ext eB = kNone;
  r = rnd(100);
  if (eA != kNone) {
    // Different cells copy the extension 90% of the time, identical ones only 10%. The single
    // value r == p swaps h and the long vowel.
    const int p = same ? 10 : 90;
    if (r < p) eB = eA;
    else if (r == p) eB = eA == kH ? kLong : kH;
  } else if (same) {
    eB = r < 45 ? kH : (r < 90 ? kLong : kNone);
  } else {
    eB = r < 5 ? kH : (r < 10 ? kLong : kNone);
  }

  char nB = 0;
  if (nA) {
    int p = 40;
    if (same && eA == eB) {
      p = 0;
      // After n the draw runs from 9 to 14, which can give p, m, t or nothing but not another n.
      // For the other letters a repeat is still possible and is settled by the 'l' below.
      r = nA == 'n' ? 9 + rnd(6) : rnd(22);
    } else {
      r = rnd(100);
    }
    if (r < p) nB = nA;
    else nB = ending(r - p);
  } else {
    // For syllables identical so far the limit is 12, and each value below 12 yields a letter, so
    // b gets an ending that a lacks.
    r = same && eA == eB ? rnd(12) : (same ? rnd(50) : rnd(100));
    nB = ending(r);
  }
  // The last resort that keeps the pair apart: 'l' is not among the letters nA can hold.
  if (same && eA == eB && nA == nB) nB = 'l';

  b = katakana[rb][cb];
  if (eB == kH) b += 'h';
  // rnd(10) is drawn only when the closing letters match. One time in ten the vowel of a is then
  // used, so "ko" after "ka" becomes "koa" instead of "koo".
  if (eB == kLong) b += (nA == nB && rnd(10) == 0) ? kVowels[c] : kVowels[cb];
  if (nB) b += nB;
}

std::string first(const std::string& s) { return s.substr(0, 1); }

// The pattern is a c b c, with c as the refrain. For a "ka", b "ta", c "ro" and r 5, both c's are
// doubled and the name is "karrotarro".
std::string twoByTwo() {
  std::string a, b;
  pairM(a, b, 0);
  const std::string c = syllableF(0);
  int r = rnd(100);
  if (r < 50) b = syllableF(0);
  else r -= 50;
  // 49 lies outside the doubling ranges, so a c that starts with a vowel is not doubled.
  if (vowel(c[0])) r = 49;
  std::string n = a;
  if (r < 7) n += first(c);
  n += c + b;
  if (r >= 3 && r < 10) n += first(c);
  return n + c;
}

// The pattern is a c b d c. The draw decides whether b and d are new, whether b repeats a, or
// which of them takes the syllable paired with a.
std::string twoByThree() {
  std::string a, b;
  pairM(a, b, 0);
  const std::string c = syllableF(0);
  std::string d;
  const int r = rnd(80);
  if (r < 26) {
    b = syllableF(0);
    d = syllableF(0);
  } else if (r < 44) {
    b = a;
    d = syllableF(0);
  } else if (r < 62) {
    d = syllableF(0);
  } else {
    // d has to take the paired syllable before b is overwritten.
    d = b;
    b = syllableF(0);
  }
  // Below 20 the value picks the doubled letters: the first c, d, the last c, the first c with d,
  // or both c's. 99 means none.
  const int q = vowel(c[0]) ? 99 : rnd(100);
  std::string n = a;
  if (q < 6 || (q >= 14 && q < 20)) n += first(c);
  n += c + b;
  if ((q >= 6 && q < 10) || (q >= 14 && q < 17)) n += first(d);
  n += d;
  if ((q >= 10 && q < 14) || (q >= 17 && q < 20)) n += first(c);
  return n + c;
}

// The pattern is a b c d c. In the last branch b and d become a pair of their own, unrelated to a.
std::string threeByTwo() {
  std::string a, b;
  pairM(a, b, 0);
  const std::string c = syllableF(0);
  std::string d;
  const int r = rnd(84);
  if (r < 20) {
    b = syllableF(0);
    d = syllableF(0);
  } else if (r < 36) {
    b = syllableF(0);
    d = a;
  } else if (r < 52) {
    b = syllableF(0);
    d = b;
  } else if (r < 68) {
    d = b;
    b = syllableF(0);
  } else {
    pairM(b, d, 0);
  }
  const int q = vowel(c[0]) ? 99 : rnd(100);
  std::string n = a;
  if (q < 3 || (q >= 9 && q < 13)) n += first(b);
  n += b;
  if ((q >= 3 && q < 6) || (q >= 9 && q < 11)) n += first(c);
  n += c + d;
  if ((q >= 6 && q < 9) || (q >= 11 && q < 13)) n += first(c);
  return n + c;
}

// The pattern is a d c b e c, where a is paired with b and d with e. Half of the draws replace b
// and make e repeat d; the other branches keep, repeat or replace the paired syllables.
std::string threeByThree() {
  std::string a, b, d, e;
  pairM(a, b, 0);
  const std::string c = syllableF(0);
  pairM(d, e, 0);
  const int r = rnd(100);
  if (r < 50) {
    b = syllableF(0);
    e = d;
  } else if (r < 60) {
    e = d;
  } else if (r < 70) {
    b = a;
  } else if (r < 80) {
  } else if (r < 85) {
    b = syllableF(0);
  } else {
    b = syllableF(0);
    e = syllableF(0);
  }
  const std::size_t len = a.size() + d.size() + b.size() + e.size() + c.size();
  int mask = 0;
  if (len < 15) {
    // From 12 letters on the limit drops to 998, the sum of the first 15 weights, so mask 15, all
    // four doublings, cannot be drawn.
    const int draw = rnd(len >= 12 ? 998 : 1000);
    int sum = 0;
    for (int m = 0; m < 16; ++m) {
      sum += Glot_Stop_Chances_3x3[m];
      if (sum > draw) {
        mask = m;
        break;
      }
    }
  }
  // Longer names get fewer doublings. This step turns three bits into two and the next turns two
  // into one, so the order matters: at 14 letters a mask of 7 passes through both and ends as a
  // single bit.
  if (len >= 13 && (mask == 7 || mask == 11 || mask == 13 || mask == 14)) {
    static constexpr int kTwoBits[6] = {5, 3, 6, 9, 12, 10};
    mask = kTwoBits[rnd(6)];
  }
  if (len >= 14 && (mask == 3 || mask == 5 || mask == 6 || mask == 9 || mask == 10 || mask == 12))
    mask = 1 << rnd(4);
  // The bits are 8 for d, 4 for the first c, 2 for e and 1 for the last c. Those whose syllable
  // begins with a vowel are cleared, so only consonants are doubled.
  if (vowel(c[0])) mask &= ~(4 | 1);
  if (vowel(d[0])) mask &= ~8;
  if (vowel(e[0])) mask &= ~2;
  std::string n = a;
  if (mask & 8) n += first(d);
  n += d;
  if (mask & 4) n += first(c);
  n += c + b;
  if (mask & 2) n += first(e);
  n += e;
  if (mask & 1) n += first(c);
  return n + c;
}

// Appends within the working strings' 30 characters.
constexpr std::size_t kWorkMax = 30;
// Letters beyond the limit are dropped silently, so the callers need no length checks.
void put(std::string& s, char c) {
  if (s.size() < kWorkMax) s += c;
}

char randomVowel() {
  const int r = rnd(110);
  if (r < 20) return 'a';
  if (r < 40) return 'e';
  if (r < 60) return 'i';
  if (r < 80) return 'o';
  if (r < 100) return 'u';
  return 'y';
}

}  // namespace

// Starts from zero each time, so running it before every name does not pile the sums up.
void Calculate_Chances() {
  kana_chances_total_sum = 0;
  for (int c = 0; c < kKanaCols; ++c) kana_chances_sum_cols[c] = 0;
  for (int r = 0; r < kKanaRows; ++r) {
    kana_chances_sum_rows[r] = 0;
    for (int c = 0; c < kKanaCols; ++c) {
      kana_chances_sum_rows[r] += kana_chances[r][c];
      kana_chances_sum_cols[c] += kana_chances[r][c];
    }
    kana_chances_total_sum += kana_chances_sum_rows[r];
  }
}

// The target needs 6 bytes, five letters and the terminator. The sums must have been calculated
// before.
void Get_Next_Syllable_F(char* next_syllable_s, int type) { std::strcpy(next_syllable_s, syllableF(type).c_str()); }

void Get_Next_Syllables_M(char* next_syllable_s, char* next_syllable_dash_s, int type) {
  std::string a, b;
  pairM(a, b, type);
  std::strcpy(next_syllable_s, a.c_str());
  std::strcpy(next_syllable_dash_s, b.c_str());
}

// The male builders write their whole name; callers give at least 64 bytes (five syllables of
// at most five letters and their doubled letters).
void Lollum_Male_Two_by_Two_Syllable_Name(char* name_s) { std::strcpy(name_s, twoByTwo().c_str()); }
void Lollum_Male_Two_by_Three_Syllable_Name(char* name_s) { std::strcpy(name_s, twoByThree().c_str()); }
void Lollum_Male_Three_by_Two_Syllable_Name(char* name_s) { std::strcpy(name_s, threeByTwo().c_str()); }
void Lollum_Male_Three_by_Three_Syllable_Name(char* name_s) { std::strcpy(name_s, threeByThree().c_str()); }

// With "ka", "mi" and "no", r = 10 gives "kanono", 82 "kanno" and 96 "kanonno". The result is cut
// by out15.
void LollumFemalePattern(int r, const char* g0, const char* g1, const char* g2, char* namestring) {
  const std::string a = g0, b = g1, c = g2;
  std::string n;
  if (r < 40) n = a + c + c;
  else if (r < 80) n = a + b + c + c;
  else if (r < 85) n = a + first(c) + c;
  else if (r < 90) n = a + first(b) + b + c + c;
  else if (r < 95) n = a + b + first(c) + c + c;
  else if (r < 98) n = a + c + first(c) + c;
  else n = a + b + c + first(c) + c;
  out15(n, namestring);
}

void Create_Lollum_Female_Names(char* namestring) {
  Calculate_Chances();
  const int r = rnd(100);
  // The last syllable is of type 2 because the patterns double its first letter, which therefore
  // has to be a consonant.
  const std::string g0 = syllableF(0), g1 = syllableF(1), g2 = syllableF(2);
  LollumFemalePattern(r, g0.c_str(), g1.c_str(), g2.c_str(), namestring);
}

void Create_Lollum_Male_Names(char* namestring) {
  Calculate_Chances();
  const int r = rnd(100);
  std::string n = r < 40 ? twoByTwo() : (r < 55 ? twoByThree() : (r < 58 ? threeByTwo() : threeByThree()));
  // A name of 16 letters or more gets one new try in the threeByTwo form. If that is too long as
  // well, two syllables are used, ten letters at most.
  if (n.size() >= 16) n = threeByTwo();
  if (n.size() >= 16) {
    std::string x, y;
    pairM(x, y, 0);
    if (rnd(100) < 10) y = syllableF(0);
    n = x + y;
  }
  out15(n, namestring);
}

// ---- Felisk ------------------------------------------------------------------------------------

void Get_Syllable_Felisk(char* next_syllable_s) {
  // Every cell is equally likely here, so the weight sums are not needed. The endings match
  // syllableF, but h and the repeated vowel come up 8% of the time each instead of 4%.
  const int row = rnd(kKanaRows), col = rnd(kKanaCols);
  std::string s = katakana[row][col];
  int r = rnd(100);
  if (r < 8) s += 'h';
  else if (r < 16) s += kVowels[col];
  r = rnd(100);
  if (r < 9) s += 'n';
  else if (r == 11) s += 'p';
  else if (r == 12) s += 'm';
  else if (r == 13) s += 't';
  std::strcpy(next_syllable_s, s.c_str());
}

void Add_Random_Syllables(const char* in_name, char* out_name) {
  char syl[8];
  Get_Syllable_Felisk(syl);
  // Both inputs are copied before anything is written, so in_name and out_name may be the same
  // buffer, which Parse_Handle_Name relies on.
  const std::string in = in_name, s = syl;
  std::string n;
  const int r = rnd(10);
  if (r < 3) {
    n = s + in;
  } else if (r < 6) {
    const std::size_t p = static_cast<std::size_t>(qe::rand()) % (in.size() + 1);
    n = in.substr(0, p);
    // An inserted syllable is shortened to the space left, so the letters already in the name
    // survive. In the prefix case out15 cuts the end of the old name instead, and in the suffix
    // case the end of the new syllable.
    const std::size_t room = static_cast<std::size_t>(kNameGenMax) > in.size() ? kNameGenMax - in.size() : 0;
    n += s.substr(0, room);
    n += in.substr(p);
  } else {
    n = in + s;
  }
  out15(n, out_name);
}

void Parse_Handle_Name(const char* in_handlename, char* out_handlename) {
  std::string kept;
  for (int i = 0; i < 30 && in_handlename[i] && in_handlename[i] != '\n'; ++i) {
    const char c = in_handlename[i];
    // Only lowercase letters pass; capitals are dropped, not converted, so "Max7x" becomes "axx".
    if (c >= 'a' && c <= 'z' && kept.size() < static_cast<std::size_t>(kNameGenMax)) kept += c;
  }
  out15(kept, out_handlename);
  const std::size_t n = kept.size();
  const int r = rnd(100);
  int k = 0;
  // The shorter the kept text, the more syllables are added. Fewer than two letters get at least
  // one, so an empty handle still produces a name; from 12 letters on nothing is added.
  if (n < 2) k = r < 10 ? 1 : (r < 70 ? 2 : 3);
  else if (n < 4) k = r < 40 ? 1 : (r < 80 ? 2 : (r < 90 ? 3 : 0));
  else if (n < 8) k = r < 40 ? 1 : (r < 60 ? 2 : 0);
  else if (n < 12) k = r < 30 ? 1 : 0;
  for (int i = 0; i < k; ++i) Add_Random_Syllables(out_handlename, out_handlename);
}

// Rewrites the name in place from a copy. The first pass loosens consonant clusters, and the
// second changes single letters of that result. Any character that is not one of the five vowels
// counts as a consonant.
void Make_Feliskish(char* felisk_name) {
  const std::string in = felisk_name;
  const std::size_t n = in.size();
  auto consonant = [&](std::size_t i) { return i < n && !vowel(in[i]); };

  // Pass 1: consonant clusters broken by vowels.
  std::string p1;
  std::size_t i = 0;
  while (i < n) {
    // The length test comes first because n - 2 is unsigned and would wrap for shorter names.
    if (n >= 3 && i < n - 2 && consonant(i) && consonant(i + 1) && consonant(i + 2)) {
      const int r = rnd(100);
      if (r < 20) {
        put(p1, in[i]);
        // Moves on by one letter only, so the remaining consonants are examined again as a cluster
        // of their own. The other two branches consume all three: "rst" becomes something like
        // "rast" or "rsat".
        i += 1;
      } else if (r < 60) {
        put(p1, in[i]);
        put(p1, randomVowel());
        put(p1, in[i + 1]);
        put(p1, in[i + 2]);
        i += 3;
      } else {
        put(p1, in[i]);
        put(p1, in[i + 1]);
        put(p1, randomVowel());
        put(p1, in[i + 2]);
        i += 3;
      }
    } else if (n >= 2 && i < n - 1 && consonant(i) && consonant(i + 1)) {
      // Nine pairs out of ten stay as they are; the second letter is looked at again on the next
      // round.
      if (rnd(100) < 90) {
        put(p1, in[i]);
        i += 1;
        continue;
      }
      const char copied = in[i], nextc = in[i + 1];
      put(p1, copied);
      const int r = rnd(120);
      char w;
      if (r < 20) w = 'a';
      else if (r < 40) w = 'e';
      else if (r < 60) w = 'i';
      else if (r < 80) w = 'o';
      else if (r < 100) w = 'u';
      else if (r < 110 && copied != 'y' && nextc != 'y') w = 'y';
      else if (copied != 'h' && nextc != 'h') w = 'h';
      else w = (r & 1) ? 'a' : 'i';
      put(p1, w);
      put(p1, nextc);
      i += 2;
    } else {
      put(p1, in[i]);
      i += 1;
    }
  }

  // Pass 2: letter by letter.
  std::string p2;
  const std::size_t m = p1.size();
  for (std::size_t k = 0; k < m; ++k) {
    const char x = p1[k];
    // Neighbours are read from the result of pass 1, not from what this pass has written, so
    // changes made here do not influence later letters.
    const char prev = k > 0 ? p1[k - 1] : 0;
    const char next = k + 1 < m ? p1[k + 1] : 0;
    // In words of fewer than four letters the final letter follows the rules for the middle, which
    // drop consonants far less often.
    const bool last = m >= 4 && k == m - 1;
    // Used when the intended change would repeat a neighbouring letter: 1% drops x, 1% puts a y
    // before it, and the rest keep it.
    auto fallback = [&] {
      const int r2 = rnd(100);
      if (r2 == 0) return;
      if (r2 == 1) put(p2, 'y');
      put(p2, x);
    };
    const int r = rnd(100);
    if (x == 'a' || x == 'i' || x == 'e' || x == 'o' || x == 'u') {
      if (x == 'a') {
        if (r < 25) {
          // Doubling needs both neighbours to differ, otherwise three equal vowels would stand in
          // a row.
          if (prev != 'a' && next != 'a') put(p2, 'a'), put(p2, 'a');
          else fallback();
        } else if (r < 30) {
          if (next != 'h') put(p2, 'a'), put(p2, 'h');
          else fallback();
        } else if (r < 35) {
          if (prev != 'h') put(p2, 'h'), put(p2, 'a');
          else fallback();
        } else if (r == 35) {
          if (prev != 'y') put(p2, 'y');
          put(p2, 'a');
        } else if (r == 36) {
          put(p2, 'a');
          if (next != 'y') put(p2, 'y');
        } else {
          put(p2, 'a');
        }
        continue;
      }
      // i: double < 10, "hi" < 20, "ih" < 50, y before 50, y after 51; e/o/u: < 4, < 10, < 22,
      // 22, 23.
      const int d = x == 'i' ? 10 : 4, h1 = x == 'i' ? 20 : 10, h2 = x == 'i' ? 50 : 22;
      if (r < d) {
        if (prev != x && next != x) put(p2, x), put(p2, x);
        else fallback();
      } else if (r < h1) {
        if (prev != 'h') put(p2, 'h'), put(p2, x);
        else fallback();
      } else if (r < h2) {
        if (next != 'h') put(p2, x), put(p2, 'h');
        else fallback();
      } else if (r == h2) {
        if (prev != 'y') put(p2, 'y');
        put(p2, x);
      } else if (r == h2 + 1) {
        put(p2, x);
        if (next != 'y') put(p2, 'y');
      } else {
        put(p2, x);
      }
    } else if (x == 'f' && !last) {
      if (r < 5) {
        // Next to another f the letter is dropped for 0 to 2 and kept for 3 and 4. Of the later
        // draws, 5 to 9 give "ph", 10 and 11 drop the letter, and the rest keep it.
        if (next != 'f') put(p2, 'f'), put(p2, 'f');
        else if (r >= 3) put(p2, 'f');
      } else if (r < 10) {
        put(p2, 'p');
        if (next != 'h') put(p2, 'h');
      } else if (r >= 12) {
        put(p2, 'f');
      }
    } else if (x == 'c' && !last) {
      if (r < 10) {
        // Before a k the c stays, which avoids "kk". 15 and 16 drop the letter.
        put(p2, next != 'k' ? 'k' : 'c');
      } else if (r < 15) {
        put(p2, 'c');
        if (next != 'h') put(p2, 'h');
      } else if (r >= 17) {
        put(p2, 'c');
      }
    } else if (x == 'f') {
      // The last letter: ff or ph now and then, dropped for 5-15.
      if (r < 2) put(p2, 'f'), put(p2, 'f');
      else if (r < 5) put(p2, 'p'), put(p2, 'h');
      else if (r >= 16) put(p2, 'f');
    } else if (x == 'c') {
      if (r < 10) put(p2, 'k');
      else if (r < 15) put(p2, 'c'), put(p2, 'h');
      else if (r >= 26) put(p2, 'c');
    } else if (last) {
      // Other final consonants are doubled for 10 and dropped for 0 to 9 and for 11, so about one
      // in nine disappears.
      if (r == 10) put(p2, x), put(p2, x);
      else if (r >= 12) put(p2, x);
    } else if (r != 0) {
      put(p2, x);
    }
  }
  // p2 can hold up to 30 letters, so this is where the name is brought down to its final length.
  out15(p2, felisk_name);
}

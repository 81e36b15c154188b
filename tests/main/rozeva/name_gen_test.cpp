// The random name generator: every race's names are 1-15 lower-case letters; Aldren names parse
// back into their column patterns; the Borund segment draw; the word reads of the Ardan and
// Borund races through a recording reader, with the stale noun of an earlier request never
// joining a later name, words outside a-z dropped and a name the filter refuses or cannot check
// never placed; the kana table's weights, the echo syllable never equal to its first, the female
// patterns and the handle-name builders.
#include "main/rozeva/name_gen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "main/core/util.h"
#include "main/text/vm_text_field.h"
#include "tests/main/text/name_filter_scope.h"

namespace {

bool lowerLetters(const std::string& s, std::size_t min, std::size_t max) {
  if (s.size() < min || s.size() > max) return false;
  for (char c : s)
    if (c < 'a' || c > 'z') return false;
  return true;
}

// Every case starts from the same seed and leaves the generator at its start value.
class NameGenTest : public testing::Test {
 protected:
  void SetUp() override {
    qe::srand(1);
    NameGenReset();
  }
  void TearDown() override {
    NameGenSetReader(nullptr);
    NameGenReset();
    qe::srand(1);
  }
};

TEST_F(NameGenTest, EverySynchronousRaceGivesOneToFifteenLowerCaseLetters) {
  struct Case {
    int race;
    const char* handle;
  };
  for (Case k : {Case{kNameRaceAldrenMale, ""}, Case{kNameRaceAldrenFemale, ""}, Case{kNameRaceLollumMale, ""},
                 Case{kNameRaceLollumFemale, ""}, Case{kNameRaceFelisk, ""}, Case{kNameRaceFelisk, "Tester01"},
                 Case{kNameRaceFelisk, "abcdefghijklmnopqrstuvwxyz"}}) {
    SCOPED_TRACE(testing::Message() << k.race << " \"" << k.handle << "\"");
    qe::srand(static_cast<unsigned>(100 + k.race));
    int made = 0;
    for (int i = 0; i < 10000; ++i) {
      char name[16];
      std::memset(name, 'X', sizeof name);
      name[15] = '\0';
      name[0] = '\0';
      const int r = NameGen(k.race, 0, k.handle, name);
      if (r != 0) {
        // Only the Felisk race may fail (both attempts gave the handle or under 3 letters).
        EXPECT_EQ(k.race, kNameRaceFelisk);
        EXPECT_STREQ(name, "");
        continue;
      }
      ++made;
      ASSERT_TRUE(lowerLetters(name, k.race == kNameRaceFelisk ? 3 : 1, 15)) << name;
      if (k.race == kNameRaceFelisk) { EXPECT_STRNE(name, k.handle); }
    }
    EXPECT_GT(made, 5000);
  }
}

// The ways a name splits into one syllable of each column of the pattern, in order.
bool parses(const std::string& s, const char* const* const* table, const int* counts, const std::vector<int>& cols,
            std::size_t at = 0, std::size_t c = 0) {
  if (c == cols.size()) return at == s.size();
  const int col = cols[c];
  for (int i = 0; i < counts[col]; ++i) {
    const std::string syl = table[col][i];
    if (s.compare(at, syl.size(), syl) == 0 && parses(s, table, counts, cols, at + syl.size(), c + 1)) return true;
  }
  return false;
}

TEST_F(NameGenTest, AldrenNamesParseBackIntoTheirColumnPatterns) {
  const std::vector<std::vector<int>> male = {{1, 3, 5}, {1, 4, 6}, {2, 3, 5},    {2, 4, 6},   {3, 0, 5},
                                              {0, 1, 6}, {0, 1, 3, 5}, {0, 2, 3, 5}, {0, 2, 4, 6}};
  const std::vector<std::vector<int>> female = {{0, 1, 3}, {0, 1, 5}, {0, 2, 4}, {0, 2, 5}, {0, 1, 2, 4}, {0, 1, 2, 5}};
  struct Case {
    bool isMale;
    const std::vector<std::vector<int>>* patterns;
  };
  for (Case k : {Case{true, &male}, Case{false, &female}}) {
    qe::srand(7);
    std::set<std::size_t> seen;
    for (int i = 0; i < 10000; ++i) {
      char name[16];
      if (k.isMale) Create_Aldren_Male_Names(name);
      else Create_Aldren_Female_Names(name);
      const std::string s = name;
      if (s.size() >= 15) continue;  // may have been cut
      bool ok = false;
      for (std::size_t p = 0; p < k.patterns->size() && !ok; ++p) {
        const auto& cols = (*k.patterns)[p];
        ok = k.isMale ? parses(s, AldrenMSyls, NUM_ROWS_AM_SYLS, cols) : parses(s, AldrenFSyls, NUM_ROWS_AF_SYLS, cols);
        if (ok) seen.insert(p);
      }
      ASSERT_TRUE(ok) << s;
    }
    // Every pattern turns up.
    EXPECT_EQ(seen.size(), k.patterns->size());
  }
}

TEST_F(NameGenTest, BorundAdjectiveSegmentIsTheBaseTwoLogarithm) {
  struct Case {
    int r, segment;
  };
  for (Case c : {Case{0, 1}, Case{1, 0}, Case{2, 1}, Case{3, 1}, Case{4, 2}, Case{7, 2}, Case{8, 3}, Case{1023, 9},
                 Case{1024, 10}, Case{2046, 10}})
    EXPECT_EQ(BorundAdjSegment(c.r), c.segment) << c.r;
  // The segment tables add up to the files' records.
  int nouns = 0, adjectives = 0;
  for (int k = 0; k < kBorundSegments; ++k) {
    nouns += Borund_Noun_File_Lengths[k];
    adjectives += Borund_Adj_File_Segment_Lengths[k];
    if (k > 0) {
      EXPECT_EQ(Borund_Adj_Seg_Starting_Points[k],
                Borund_Adj_Seg_Starting_Points[k - 1] + Borund_Adj_File_Segment_Lengths[k - 1]);
    }
  }
  EXPECT_EQ(nouns, kBorundNouns);
  EXPECT_EQ(adjectives, kBorundAdjectives);
}

// ---- Word reads -------------------------------------------------------------------------------

struct NameRead {
  int file, offset, length;
  void* user;
  void (*done)(char*, int, void*);
  char* (*alloc)(int);
};
std::vector<NameRead> g_nameReads;
bool g_refuseAfterFirst = false;

int recordRead(int file, int offset, int length, void* user, void (*done)(char*, int, void*), char* (*alloc)(int)) {
  if (g_refuseAfterFirst && !g_nameReads.empty()) return -1;
  g_nameReads.push_back({file, offset, length, user, done, alloc});
  return 1;
}

// Serves the read with the word as its record.
void serve(const NameRead& r, const std::string& word) {
  char* buf = r.alloc(r.length);
  ASSERT_NE(buf, nullptr);
  std::memset(buf, 0, static_cast<std::size_t>(r.length));
  std::memcpy(buf, word.data(), std::min<std::size_t>(word.size(), static_cast<std::size_t>(r.length)));
  r.done(buf, r.length, r.user);
}

class NameReadTest : public NameGenTest {
 protected:
  void SetUp() override {
    NameGenTest::SetUp();
    g_nameReads.clear();
    g_refuseAfterFirst = false;
    NameGenSetReader(recordRead);
  }
  void TearDown() override {
    g_nameReads.clear();
    g_refuseAfterFirst = false;
    NameGenTest::TearDown();
  }
  VmTextInputContext field{VM_CONTEXT_NAME_NOCURSORMV, 15, nullptr, nullptr, "keep", 330, 15, 276};
  // Names reach the field only past the name filter, as on the creation screen.
  texttest::NameFilterScope names_;
};

TEST_F(NameReadTest, ANameTheFilterRefusesOrCannotCheckIsNotPlaced) {
  ASSERT_TRUE(names_.mapped());
  char name[16] = "x";
  EXPECT_EQ(NameGen(0, 5, "", name), -1);
  ASSERT_EQ(g_nameReads.size(), 1u);
  serve(g_nameReads[0], "dratwin");
  NameGenUpdate(&field);
  EXPECT_STREQ(field.getString(0), "keep") << "a forbidden word";
  NuVulgar* filter = g_pNuVulgar;
  g_pNuVulgar = nullptr;
  g_nameReads.clear();
  EXPECT_EQ(NameGen(0, 5, "", name), -1);
  ASSERT_EQ(g_nameReads.size(), 1u);
  serve(g_nameReads[0], "oswin");
  NameGenUpdate(&field);
  g_pNuVulgar = filter;
  EXPECT_STREQ(field.getString(0), "keep") << "no filter: the check answers -1";
}

TEST_F(NameReadTest, ArdanReadsOneRecordOfTheListTheFaceChooses) {
  struct Case {
    int race, face, file;
  };
  // Male styles: face 5 style 1, face 7 style 2, else 3; female: face 5 style 2, 6 style 1.
  for (Case c : {Case{0, 5, 31725}, Case{0, 7, 31727}, Case{0, 0, 31729}, Case{1, 5, 31726}, Case{1, 6, 31724},
                 Case{1, 3, 31728}}) {
    g_nameReads.clear();
    char name[16] = "x";
    EXPECT_EQ(NameGen(c.race, c.face, "", name), -1);
    ASSERT_EQ(g_nameReads.size(), 1u);
    const NameRead r = g_nameReads[0];
    EXPECT_EQ(r.file, c.file);
    EXPECT_EQ(r.length, kNameRecordBytes);
    EXPECT_EQ(r.offset % kNameRecordBytes, 0);
    EXPECT_LT(r.offset / kNameRecordBytes, ARDAN_FILE_LENGTHS[c.file - kNameFileArdan]);
    NameGenUpdate(&field);
    EXPECT_STREQ(field.getString(0), "keep") << "nothing before the read is done";
    serve(r, "oswin");
    NameGenUpdate(&field);
    EXPECT_STREQ(field.getString(0), "oswin");
    field.setString("keep");
    NameGenUpdate(&field);
    EXPECT_STREQ(field.getString(0), "keep") << "a word is delivered once";
  }
}

TEST_F(NameReadTest, BorundJoinsAdjectiveAndNounAndDropsWhatDoesNotFit) {
  struct Case {
    const char* adjective;
    const char* noun;
    const char* shown;
  };
  const Case cases[] = {
      {"grim", "hammer", "grimhammer"},
      {"stoutbearded", "axe", "stoutbeardedaxe"},
      {"stoutbearded", "anvil", "keep"},  // 17 letters
      {"iron", "fist", "ironfist"},
      {"iron", "Fist", "keep"},  // a byte outside a-z
      {"", "fist", "keep"},      // an empty word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    g_nameReads.clear();
    field.setString("keep");
    char name[16] = "x";
    EXPECT_EQ(NameGen(kNameRaceBorund, 0, "", name), -1);
    ASSERT_EQ(g_nameReads.size(), 2u);
    // The noun first, then its adjective, each within its file.
    EXPECT_EQ(g_nameReads[0].file, kNameFileBorundNoun);
    EXPECT_LT(g_nameReads[0].offset / kNameRecordBytes, kBorundNouns);
    EXPECT_EQ(g_nameReads[1].file, kNameFileBorundAdj);
    EXPECT_LT(g_nameReads[1].offset / kNameRecordBytes, kBorundAdjectives);
    serve(g_nameReads[0], c.noun);
    serve(g_nameReads[1], c.adjective);
    NameGenUpdate(&field);
    EXPECT_STREQ(field.getString(0), c.shown);
  }
}

TEST_F(NameReadTest, ANounOfAnEarlierRequestNeverJoinsALaterName) {
  // The adjective cannot be queued after its noun was: no name now.
  g_refuseAfterFirst = true;
  char name[16] = "x";
  NameGen(kNameRaceBorund, 0, "", name);
  EXPECT_STREQ(name, "");
  ASSERT_EQ(g_nameReads.size(), 1u);
  const NameRead staleNoun = g_nameReads[0];
  g_refuseAfterFirst = false;
  // An Ardan request follows; the old noun arrives before its word, and again after.
  NameGen(kNameRaceArdanMale, 0, "", name);
  ASSERT_EQ(g_nameReads.size(), 2u);
  serve(staleNoun, "hammer");
  serve(g_nameReads[1], "oswin");
  NameGenUpdate(&field);
  EXPECT_STREQ(field.getString(0), "oswin");

  // A noun already delivered for a refused Borund request is not kept for the next either.
  g_nameReads.clear();
  g_refuseAfterFirst = true;
  NameGen(kNameRaceBorund, 0, "", name);
  serve(g_nameReads[0], "anvil");
  g_refuseAfterFirst = false;
  NameGen(kNameRaceArdanFemale, 0, "", name);
  serve(g_nameReads[1], "elna");
  NameGenUpdate(&field);
  EXPECT_STREQ(field.getString(0), "elna");
}

TEST_F(NameReadTest, AReadThatCannotBeQueuedEmptiesTheName) {
  NameGenSetReader([](int, int, int, void*, void (*)(char*, int, void*), char* (*)(int)) { return -1; });
  for (int race : {kNameRaceArdanMale, kNameRaceBorund}) {
    char name[16] = "old";
    EXPECT_EQ(NameGen(race, 0, "", name), -1);
    EXPECT_STREQ(name, "");
  }
}

// ---- Kana names -------------------------------------------------------------------------------

TEST_F(NameGenTest, TheKanaWeightsAddUpAsTheTableGives) {
  Calculate_Chances();
  EXPECT_EQ(kana_chances_total_sum, 987);
  struct Row {
    int row, sum;
  };
  for (Row r : {Row{0, 50}, Row{2, 17}, Row{5, 45}, Row{6, 48}, Row{7, 8}, Row{12, 40}, Row{17, 21}, Row{21, 5},
                Row{29, 40}, Row{31, 17}})
    EXPECT_EQ(kana_chances_sum_rows[r.row], r.sum) << r.row;
  int cols = 0;
  for (int c = 0; c < kKanaCols; ++c) cols += kana_chances_sum_cols[c];
  EXPECT_EQ(cols, 987);
  int glot = 0;
  for (int w : Glot_Stop_Chances_3x3) glot += w;
  EXPECT_EQ(glot, 1000);
}

TEST_F(NameGenTest, TheEchoSyllableNeverEqualsTheFirst) {
  Calculate_Chances();
  qe::srand(42);
  for (int type : {0, 2}) {
    for (int i = 0; i < 100000; ++i) {
      char a[16], b[16];
      Get_Next_Syllables_M(a, b, type);
      ASSERT_STRNE(a, b);
      ASSERT_TRUE(lowerLetters(a, 1, 5)) << a;
      ASSERT_TRUE(lowerLetters(b, 1, 5)) << b;
      // Type 2 never starts with a bare vowel.
      if (type == 2) { ASSERT_EQ(std::strchr("aiueo", a[0]), nullptr) << a; }
    }
  }
}

TEST_F(NameGenTest, FemalePatternsRepeatTheLastSyllable) {
  struct Case {
    int r;
    const char* name;
  };
  // g0 "ka", g1 "mi", g2 "to"; x' is the first letter of x.
  for (Case c : {Case{0, "katoto"}, Case{39, "katoto"}, Case{40, "kamitoto"}, Case{80, "katto"}, Case{85, "kammitoto"},
                 Case{90, "kamittoto"}, Case{95, "katotto"}, Case{98, "kamitotto"}}) {
    char out[16];
    LollumFemalePattern(c.r, "ka", "mi", "to", out);
    EXPECT_STREQ(out, c.name) << c.r;
  }
  char out[16];
  LollumFemalePattern(85, "shoon", "chaan", "ryuut", out);
  EXPECT_STREQ(out, "shooncchaanryuu") << "cut to 15";
}

TEST_F(NameGenTest, HandleNamesKeepTheirLowerCaseLettersAndGainSyllables) {
  for (int seed = 1; seed <= 200; ++seed) {
    qe::srand(static_cast<unsigned>(seed));
    char out[16];
    // 12 letters or more: the first 15 kept, nothing gained.
    Parse_Handle_Name("abcdefghijklmnopqrstuvwxyz", out);
    EXPECT_STREQ(out, "abcdefghijklmno");
    Parse_Handle_Name("Ab1cdefghijklmn\nxyz", out);
    EXPECT_STREQ(out, "bcdefghijklmn") << "capitals, digits and the line after a line feed dropped";
    // An empty handle: one to three syllables only.
    Parse_Handle_Name("", out);
    EXPECT_TRUE(lowerLetters(out, 1, 15)) << out;
    // A short one keeps its letters in order among the syllables.
    Parse_Handle_Name("Zed", out);
    const std::string s = out;
    EXPECT_TRUE(lowerLetters(s, 2, 15)) << s;
    const std::size_t e = s.find('e');
    EXPECT_TRUE(e != std::string::npos && s.find('d', e) != std::string::npos) << s;
  }
}

TEST_F(NameGenTest, FeliskReshapingKeepsToFifteenLetters) {
  const char* inputs[] = {"", "a", "ff", "cc", "strngthsxyzzzz", "aaaaaaaaaaaaaaa", "fffffffffffffff", "qwrtyplkjhgfdsz"};
  for (int seed = 1; seed <= 500; ++seed) {
    qe::srand(static_cast<unsigned>(seed));
    for (const char* in : inputs) {
      char name[16];
      std::snprintf(name, sizeof name, "%s", in);
      Make_Feliskish(name);
      ASSERT_TRUE(lowerLetters(name, 0, 15)) << in << " -> " << name;
    }
    char grown[16];
    Add_Random_Syllables("abcdefghijklmn", grown);
    ASSERT_TRUE(lowerLetters(grown, 14, 15)) << grown;
    char same[16] = "abc";
    Add_Random_Syllables(same, same);
    ASSERT_TRUE(lowerLetters(same, 4, 15)) << same;
  }
}

}  // namespace

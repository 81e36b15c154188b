// The MIME library's strings and substring functions, its allocator hooks and the assertions
// that stop it on a negative length.
#include <cstdlib>

#include "tests/main/platform/mail/mime/mime_fixture.h"

namespace stringstest {

using mimetest::MimeTest;
using mimetest::take;

TEST_F(MimeTest, WithoutHooksNothingIsMadeAndNothingGrows) {
  run([] {
        EXPECT_EQ(R3MA_MIME_String_Create2("abc"), nullptr);
        EXPECT_EQ(R3MA_MIME_String_Create1(nullptr, 0), nullptr);
        EXPECT_EQ(R3MA_MIME_AllocMemory(8), nullptr);
        char* s = nullptr;
        // Appending reports 0 for failure and 1 for success. The holder stays null here, so a
        // failed first append leaves nothing to dispose of.
        EXPECT_EQ(R3MA_MIME_FString_Add(&s, "abc"), 0);
        EXPECT_EQ(R3MA_MIME_FString_AddSubstr(&s, "abc", 3), 0);
        EXPECT_EQ(s, nullptr);
        R3MA_MIME_FreeMemory(nullptr);  // nothing to call: nothing happens
      },
      0, 0);
}

TEST_F(MimeTest, CreatingAndAppending) {
  run([] {
    char* s = R3MA_MIME_String_Create1("abcdef", 3);
    EXPECT_EQ(take(s), "abc");
    EXPECT_EQ(s, nullptr) << "disposing clears the holder";
    R3MA_MIME_String_DisposeEx(&s);  // nothing held: nothing happens
    // The length of 5 is ignored when there is no text to copy. With an allocator the result is a
    // real, empty string that has to be disposed of, not null as in the test above.
    s = R3MA_MIME_String_Create1(nullptr, 5);
    EXPECT_EQ(take(s), "") << "no text gives the empty string";

    // Add makes an absent string; AddSubstr on the pool cannot resize an absent one.
    EXPECT_EQ(R3MA_MIME_FString_Add(&s, "head"), 1);
    // A null text adds nothing and still counts as success.
    EXPECT_EQ(R3MA_MIME_FString_Add(&s, nullptr), 1);
    // Two bytes of the longer text are taken, so the length becomes 4 + 2 = 6.
    EXPECT_EQ(R3MA_MIME_FString_AddSubstr(&s, "er-and-more", 2), 1);
    EXPECT_EQ(R3MA_MIME_FString_GetLength(s), 6);
    EXPECT_EQ(take(s), "header");
    EXPECT_EQ(R3MA_MIME_FString_GetLength(nullptr), 0);
    char* absent = nullptr;
    EXPECT_EQ(R3MA_MIME_FString_AddSubstr(&absent, "abc", 3), 0);
    EXPECT_EQ(absent, nullptr);

    // A failed growth leaves the string as it was.
    s = R3MA_MIME_String_Create2("keep");
    const std::string huge(64, 'x');
    // The string is made before the filler, which leaves less than 4096 bytes free. Growing to
    // 8004 characters then fits neither in place nor elsewhere, and the pool's refused resize
    // keeps the old block.
    void* filler = kvMimeMalloc(mimetest::kRegionSize - 4096);
    ASSERT_NE(filler, nullptr);
    std::string big(8000, 'y');
    EXPECT_EQ(R3MA_MIME_FString_Add(&s, big.c_str()), 0);
    EXPECT_EQ(take(s), "keep");
    kvMimeFree(filler);
  });
}

TEST_F(MimeTest, DeletingCharacters) {
  run([] {
    const struct {
      const char* text;
      int position, count;
      const char* result;
    } cases[] = {
        {"abcd", 2, 5, "ab"},   // at most up to the end
        {"abcdef", 1, 2, "adef"},
        {"abcd", 4, 1, "abcd"},  // at the end: nothing
        {"abcd", -1, 1, "abcd"},
        {"abcd", 0, 0, "abcd"},
        {"abcd", 0, -3, "abcd"},
    };
    for (const auto& c : cases) {
      char* s = R3MA_MIME_String_Create2(c.text);
      // The characters are removed in place, and the result is 1 even when nothing goes. In the
      // first case the count of 5 is cut to the 2 characters left from position 2.
      EXPECT_EQ(R3MA_MIME_FString_DeleteString(s, c.position, c.count), 1);
      EXPECT_EQ(take(s), c.result) << c.text << " " << c.position << " " << c.count;
    }
  });
}

TEST(MimeSubstrings, ComparisonsAndSearches) {
  EXPECT_EQ(wave_strncmp("abc", "abd", 2), 0);
  EXPECT_LT(wave_strncmp("abc", "abd", 3), 0);
  EXPECT_EQ(wave_strncmp("ab", "ab\0x", 4), 0) << "stops at a terminator in the first";
  // As unsigned bytes E9 is 233 and the letter a is 97; as signed ones E9 would be negative and
  // sort first.
  EXPECT_GT(wave_strncmp("\xe9", "a", 1), 0) << "bytes compare unsigned";
  EXPECT_EQ(wave_strncmp_nocase("Content-Type", "content-type", 12), 0);
  EXPECT_EQ(R3MA_MIME_FString_CompareNoCaseSS("MIME", "mime", 4), 0);
  EXPECT_NE(R3MA_MIME_FString_CompareSS("MIME", "mime", 4), 0);

  const char* line = "content-type: text/plain";
  EXPECT_EQ(wave_strstr_nocase(line, "Content-Type"), line);
  EXPECT_EQ(wave_strstr_nocase(line, "TEXT/"), line + 14);
  EXPECT_EQ(wave_strstr_nocase(line, "html"), nullptr);
  EXPECT_EQ(wave_strstr_nocase(nullptr, "x"), nullptr);

  const char* t = "abcabc";
  EXPECT_EQ(wave_strstr_substring(t, 6, "cab", 3), t + 2);
  // The first 4 bytes are abca. The key starts at offset 2 and would need the byte at offset 4,
  // which is outside the range.
  EXPECT_EQ(wave_strstr_substring(t, 4, "cab", 3), nullptr) << "only the first length bytes";
  EXPECT_EQ(wave_strstr_substring(t, 6, "", 0), t) << "an empty key";
  EXPECT_EQ(wave_strstr_substring(t, 2, "abc", 3), nullptr) << "a key longer than the text";

  const char* at = nullptr;
  int count = -1;
  EXPECT_EQ(wave_strchr_substring(t, 6, 'c', &at, &count), 1);
  EXPECT_EQ(at, t + 2);
  // The match is at offset 2 of 6, which leaves 6 - 2 = 4 with the match itself counted.
  EXPECT_EQ(count, 4) << "bytes from it to the end of the range";
  // A failed search still writes both outputs, so the values of the search before do not survive
  // it.
  EXPECT_EQ(wave_strchr_substring(t, 2, 'c', &at, &count), 0);
  EXPECT_EQ(at, t + 2) << "the end of the range";
  EXPECT_EQ(count, 0);
  EXPECT_EQ(wave_strchr_nocase_substring("xYz", 3, 'y', &at, &count), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(wave_strrchr_substring(t, 6, 'a', &at, &count), 1);
  EXPECT_EQ(at, t + 3);
  // The last a is at offset 3, so 6 - 3 = 3.
  EXPECT_EQ(count, 3) << "its 1-based distance from the end";
  EXPECT_EQ(wave_strrchr_substring(t, 6, 'z', &at, &count), 0);

  char out[4] = {};
  // The buffer starts as zeros, so the comparison below finds a terminator after the two bytes
  // whether or not the call writes one.
  EXPECT_EQ(wave_format_substring(out, "xyz", 2), 2);
  EXPECT_STREQ(out, "xy");
}

TEST(MimeHooks, TimeAndTheLocalTimeFunction) {
  R3MA_MIME_SetCurrentTime(1234);
  EXPECT_EQ(R3MA_MIME_GetCurrentTime(), 1234u);
  SetLocalTimeFunc([](const u32*) -> void* { return nullptr; });
  EXPECT_NE(gLocalTimeFunc, nullptr);
  // The time and the function are global, so the reset also keeps them from reaching later tests.
  kvMimeReset();
  EXPECT_EQ(R3MA_MIME_GetCurrentTime(), 0u);
  EXPECT_EQ(gLocalTimeFunc, nullptr);
}

using MimeDeathTest = MimeTest;

// GoogleTest runs suites whose names end in DeathTest before the others; the alias gives the usual
// fixture such a name.
TEST_F(MimeDeathTest, ANegativeLengthStopsTheLibrary) {
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[] { R3MA_MIME_String_Create1("x", -1); }, "assertion \"in_len >= 0\" failed: file \"r3ma_mime\""},
      {[] { wave_strncmp("a", "b", -1); }, "assertion \"in_s2len >= 0\" failed: file \"r3ma_wvstring\""},
      {[] { wave_strstr_substring("a", 1, "a", -1); }, "assertion \"in_keylen >= 0\" failed: file \"r3ma_wvstring\""},
      {[] { wave_strchr_substring("a", -1, 'a', nullptr, nullptr); },
       "assertion \"in_slen >= 0\" failed: file \"r3ma_wvstring\""},
      {[] {
         char s[] = "abc";
         R3MA_MIME_move_string_before(s, -1);
       },
       "assertion \"in_c >= 0\" failed: file \"r3ma_mime\""},
  };
  // The console's output goes to the error stream, where the death test reads it.
  auto toStderr = [] { ee::setLogSink([](ee::LogEntry, const char* text) { std::fputs(text, stderr); }); };
  // EXPECT_DEATH runs its statement in a child process. The sink is set inside that statement, so
  // it changes there and not in the test's own process, and the comma puts it before the call. The
  // message is matched as a regular expression against the child's error stream.
  for (const auto& c : cases) EXPECT_DEATH((toStderr(), run(c.call)), c.message);
}

}  // namespace stringstest

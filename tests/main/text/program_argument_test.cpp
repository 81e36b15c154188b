// The holder of the program's first argument: what argc 0, long entries, a null first entry and
// later entries leave in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/text/settings.h"

namespace program_argument_test {

// `SetArgument` copies the first entry into one fixed buffer of up to 63 characters and a
// terminator. An argc of zero or less empties it, and a null first entry leaves the earlier text
// standing. Since that buffer is global, its contents are copied at the start and written back at
// the end.
TEST(ProgramArgument, OnlyTheFirstEntryIsKeptCutTo63Characters) {
  const std::string saved = VmOblArguments::GetArgument();
  const std::string s63(63, 'a'), s64(64, 'b'), s100(100, 'c');
  struct Case {
    const char* why;
    std::string before;
    int argc;
    std::vector<const char*> argv;
    std::string after;
  } cases[] = {
      {"argc 0 empties it whatever argv holds", "kept", 0, {"ignored"}, ""},
      {"a negative argc empties it", "kept", -1, {"ignored"}, ""},
      {"63 characters whole", "", 1, {s63.c_str()}, s63},
      {"64 cut to 63", "", 1, {s64.c_str()}, std::string(63, 'b')},
      {"100 cut to 63", "", 1, {s100.c_str()}, std::string(63, 'c')},
      {"a null first entry leaves it", "kept", 1, {nullptr}, "kept"},
      {"a null first entry at start-up", "", 2, {nullptr, "x"}, ""},
      {"only the first of two", "", 2, {"hdd0:disc", "second"}, "hdd0:disc"},
      {"only the first of two, over what was kept", "kept", 2, {"abc", "second"}, "abc"},
      {"a shorter entry ends at its own terminator", s63, 1, {"abc"}, "abc"},
      {"an empty first entry empties it", "kept", 1, {""}, ""},
  };
  // The address is taken once and compared after each case, so callers may hold on to the pointer
  // while the text behind it changes.
  char* const buffer = VmOblArguments::GetArgument();
  ASSERT_NE(buffer, nullptr);
  for (const Case& c : cases) {
    std::vector<char> before(c.before.begin(), c.before.end());
    before.push_back('\0');
    char* keep[] = {before.data()};
    // Seeds the earlier text through the same call; an argc of 0 produces the empty state. A
    // leftover from the previous row would otherwise decide the null-entry rows.
    VmOblArguments::SetArgument(c.before.empty() ? 0 : 1, keep);
    std::vector<char*> argv;
    for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
    VmOblArguments::SetArgument(c.argc, argv.data());
    EXPECT_EQ(std::string(VmOblArguments::GetArgument()), c.after) << c.why;
    EXPECT_EQ(VmOblArguments::GetArgument(), buffer) << c.why << ": always the one buffer";
  }
  std::vector<char> back(saved.begin(), saved.end());
  back.push_back('\0');
  char* restore[] = {back.data()};
  VmOblArguments::SetArgument(saved.empty() ? 0 : 1, restore);
}

}  // namespace program_argument_test

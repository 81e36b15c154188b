#include "tests/support/reset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> ran;

// The program's registry as a case found it, put back when the case ends.
struct ResetRegistryTest : ::testing::Test {
  void SetUp() override {
    saved = tzvmtest::resets();
    tzvmtest::resets().clear();
    ran.clear();
  }
  void TearDown() override {
    tzvmtest::resets() = saved;
    ran.clear();
  }
  std::vector<tzvmtest::Reset> saved;
};

template <int N>
void record() { ran.push_back("r" + std::to_string(N)); }

// Lower components first whatever the order the program's files registered them in (a network
// object forgotten before the zone connection that would close its sockets); by name within a
// rank, so every program runs them alike.
TEST_F(ResetRegistryTest, RunsByRankThenName) {
  tzvmtest::ResetRegistrar a("main/net/game_cli", 21, record<1>);
  tzvmtest::ResetRegistrar b("main/sound", 16, record<2>);
  tzvmtest::ResetRegistrar c("main/net/sys_ps2", 18, record<3>);
  tzvmtest::ResetRegistrar d("main/files", 16, record<4>);
  tzvmtest::resetAll({"main/sound"});
  EXPECT_EQ(ran, (std::vector<std::string>{"r4", "r2", "r3", "r1"}));
}

// A component the caller relies on whose reset the program does not link, or one registered
// twice, stops the program instead of leaving globals as a previous case did.
TEST_F(ResetRegistryTest, MissingOrTwiceStops) {
  tzvmtest::ResetRegistrar a("main/core", 14, record<1>);
  EXPECT_DEATH(tzvmtest::resetAll({"main/core", "main/zone"}), "no reset of main/zone");
  EXPECT_DEATH(tzvmtest::ResetRegistrar("main/core", 14, record<2>), "main/core is registered twice");
  EXPECT_TRUE(ran.empty());
}

}  // namespace

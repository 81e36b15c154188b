// Lockstep with the peer host on a stepped clock: however long the peer takes, and however it
// writes its answer, the answer lands at the same field, run after run.
#include "tests/main/platform/online/online_fixture.h"

namespace {

using onlinetest::OnlineTest;

struct Landing {
  u64 online = 0;  // the field the console came on line in
  u64 answer = 0;  // the field the load ended in
  int result = 0;
  bool operator==(const Landing&) const = default;
};

struct LockstepTest : OnlineTest {
  Landing once(const std::string& fault) {
    Landing l;
    startPeers(fault.empty() ? std::vector<std::string>{} : std::vector<std::string>{fault});
    run([&] {
      EXPECT_TRUE(stack->lockstepActive());
      EXPECT_EQ(bringOnLine(), 28);
      l.online = ee::fieldNow();
      int s = kvOrbilaneLoadHandleNameList();
      l.result = wait([&] { return kvOrbilaneLoadHandleNameListCheck(s); });
      l.answer = ee::fieldNow();
      EXPECT_TRUE(stack->lockstepActive()) << "no settle was given up";
      EXPECT_GT(stack->settles(), 0u);
    });
    TearDown();
    return l;
  }
};

TEST_F(LockstepTest, AnswersLandAtTheSameFieldWhateverThePeersTiming) {
  const Landing plain = once("");
  EXPECT_EQ(plain.result, 1);
  EXPECT_EQ(plain.answer, plain.online + 1) << "answered at the next field's settle";
  for (const char* fault : {"platform:any:delay:50", "platform:load-handles:split:30"}) {
    SCOPED_TRACE(fault);
    EXPECT_EQ(once(fault), plain);
    EXPECT_EQ(once(fault), plain);
  }
}

TEST_F(LockstepTest, SilenceAndACloseLandTheSameTwice) {
  for (const char* fault : {"platform:load-handles:silent", "platform:load-handles:drop"}) {
    SCOPED_TRACE(fault);
    Landing a = once(fault), b = once(fault);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.result, std::string(fault).find("silent") != std::string::npos ? KV_OBL_ERR_TIMEOUT
                                                                                 : KV_OBL_ERR_LINK_LOST);
  }
}

}  // namespace

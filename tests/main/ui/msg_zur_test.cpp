// The error dispositions: which codes are in force.
#include <gtest/gtest.h>

#include "main/ui/msg_zur.h"

namespace {

// Every case starts and ends with nothing in force and disposition switched on.
struct ErrDisposition : ::testing::Test {
  void SetUp() override { VmErrDisposeReset(); }
  void TearDown() override { VmErrDisposeReset(); }
};

TEST_F(ErrDisposition, InForceFromRaiseUntilDoneAndOnlyWhileSwitchedOn) {
  EXPECT_FALSE(VmErrInForce(4001));
  VmErrDispose(4001);
  VmErrDispose(4001);  // raised again every frame: still the one disposition
  EXPECT_TRUE(VmErrInForce(4001));
  EXPECT_FALSE(VmErrInForce(2001));
  VmErrDisposeDone(4001);
  EXPECT_FALSE(VmErrInForce(4001));
  VmErrDispose(4001);  // a new raise after its dialog closed
  EXPECT_TRUE(VmErrInForce(4001));

  DisableVmErr();
  VmErrDispose(2003);
  EXPECT_FALSE(VmErrInForce(2003));
  EXPECT_TRUE(VmErrInForce(4001));  // switching off does not close what is shown
  EnableVmErr();
  VmErrDispose(2003);
  EXPECT_TRUE(VmErrInForce(2003));

  DisableVmErr();
  VmErrDisposeReset();  // a new console: nothing in force, disposition on again
  EXPECT_FALSE(VmErrInForce(4001));
  EXPECT_FALSE(VmErrInForce(2003));
  VmErrDispose(2001);
  EXPECT_TRUE(VmErrInForce(2001));
}

}  // namespace

// The network status window's pictures and its sound over the platform message service's
// counts: how long each picture stays for what waits, the sound only for a rising count with
// the message-ring setting on (and again after a log-in zone entry), and the quality icon with
// its animation step. Each case puts the service's counts, the settings, the sound world and
// the frame step back as it found them.
#include <gtest/gtest.h>

#include <string>

#include "main/net/game_cli/gc_pmsg.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/text/config.h"
#include "main/windows/social/net_stat.h"
#include "tests/console/ee/ee_fixture.h"

namespace net_stat_test {
namespace {

// A sound world that counts the lookups of the message sound ("0039"); finding nothing, every
// play looks it up again.
struct CountingWorld : QeSoundWorld {
  int rings = 0;
  QeSepRes* FindSystemSep(u32 name) override {
    if (name == QeSoundName("0039")) ++rings;
    return nullptr;
  }
};

class NetStatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCtrl_ = TzPMsg_Ctrl::pOblMessageCtrl;
    TzPMsg_Ctrl& c = TzPMsg_Ctrl::gOblMessageCtrl;
    saved_[0] = c.unreadMsgCount;
    saved_[1] = c.recvMailCount;
    saved_[2] = c.systemMsgCount;
    TzPMsg_Ctrl::pOblMessageCtrl = &c;
    savedConfig_ = g_pNuConfig;
    g_pNuConfig = &config_;
    savedWorld_ = QeSoundElem::world;
    QeSoundElem::world = &world_;
    savedNeck_ = qedb.neck;
    qedb.neck = 1;
    counts(0, 0, 0);
  }
  void TearDown() override {
    TzPMsg_Ctrl& c = TzPMsg_Ctrl::gOblMessageCtrl;
    c.unreadMsgCount = saved_[0];
    c.recvMailCount = saved_[1];
    c.systemMsgCount = saved_[2];
    TzPMsg_Ctrl::pOblMessageCtrl = savedCtrl_;
    g_pNuConfig = savedConfig_;
    QeSoundElem::world = savedWorld_;
    qedb.neck = savedNeck_;
  }
  static void counts(u16 unread, u16 mail, u16 system) {
    TzPMsg_Ctrl& c = TzPMsg_Ctrl::gOblMessageCtrl;
    c.unreadMsgCount = unread;
    c.recvMailCount = mail;
    c.systemMsgCount = system;
  }
  // Frames until the window leaves its current picture (limit: give up).
  static int framesInPicture(RoWndNetStat& w, int limit = 2000) {
    const int mode = w.m_mode;
    for (int n = 1; n <= limit; ++n) {
      w.OnDrawCalc(0);
      if (w.m_mode != mode) return n;
    }
    return -1;
  }

  NuConfig config_;
  CountingWorld world_;

 private:
  TzPMsg_Ctrl* savedCtrl_ = nullptr;
  u16 saved_[3] = {};
  NuConfig* savedConfig_ = nullptr;
  QeSoundWorld* savedWorld_ = nullptr;
  s32 savedNeck_ = 0;
};

TEST_F(NetStatTest, PicturesStayByWhatWaits) {
  struct Case {
    const char* name;
    u16 unread, mail;
    int network, notices;  // frames in each picture; -1: it stays
  } cases[] = {
      {"nothing waits", 0, 0, -1, -1},
      {"only mail", 0, 2, 361, 61},  // more than 360 and 60
      {"a message", 1, 0, 121, 61},
      {"a message and mail", 3, 1, 121, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoWndNetStat w;
    counts(c.unread, c.mail, 0);
    w.OnDrawCalc(0);  // the first frame reads the counts
    EXPECT_EQ(framesInPicture(w), c.network);
    if (c.network < 0) {
      EXPECT_EQ(w.m_mode, 1);
      EXPECT_EQ(w.m_time, 0);
      continue;
    }
    EXPECT_EQ(w.m_mode, 0);
    EXPECT_EQ(framesInPicture(w), c.notices);
    EXPECT_EQ(w.m_mode, 1);
  }
  // Several frames at once count as several.
  RoWndNetStat w;
  counts(1, 0, 0);
  w.OnDrawCalc(0);
  qedb.neck = 100;
  w.OnDrawCalc(0);
  EXPECT_EQ(w.m_mode, 1);
  w.OnDrawCalc(0);
  EXPECT_EQ(w.m_mode, 0);
}

TEST_F(NetStatTest, SoundsOnlyForARisingCountWithTheRingOn) {
  struct Case {
    const char* name;
    int ring;
    u16 unread0, mail0, unread1, mail1;
    int rings;
  } cases[] = {
      {"a message arrives", 1, 0, 0, 1, 0, 1},
      {"mail arrives", 1, 0, 0, 0, 1, 1},
      {"both rise", 1, 1, 1, 2, 2, 2},
      {"ring off", 0, 0, 0, 3, 1, 0},
      {"the count falls", 1, 4, 2, 1, 0, 0},
      {"no change", 1, 2, 2, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetConfig(NU_CONFIG_MESSAGERING, c.ring);
    RoWndNetStat w;
    counts(c.unread0, c.mail0, 0);
    w.OnDrawCalc(0);
    world_.rings = 0;
    counts(c.unread1, c.mail1, 0);
    w.OnDrawCalc(0);
    EXPECT_EQ(world_.rings, c.rings);
  }
  // A log-in zone entry forgets the counts: what already waits rings once more; a plain zone
  // change does not.
  SetConfig(NU_CONFIG_MESSAGERING, 1);
  RoWndNetStat w;
  counts(2, 0, 0);
  w.OnDrawCalc(0);
  world_.rings = 0;
  w.OnZoneChange(0, 0);
  w.OnDrawCalc(0);
  EXPECT_EQ(world_.rings, 0);
  w.OnZoneChange(0, 1);
  w.OnDrawCalc(0);
  EXPECT_EQ(world_.rings, 1);
}

TEST_F(NetStatTest, NoticeIconFollowsSystemMessages) {
  RoWndNetStat w;
  counts(1, 0, 0);
  w.OnDrawCalc(0);
  EXPECT_EQ(w.m_vuz.m_mode, 0);
  counts(1, 0, 2);
  w.OnDrawCalc(0);
  EXPECT_EQ(w.m_vuz.m_mode, 1);
  EXPECT_EQ(w.m_vuz.m_mess, 1);
}

TEST(NetStatIcon, QualityPicksTheIconAndItsStep) {
  struct Case {
    int quality;
    int icon;                // at step 0
    std::string stepsAt;     // of draws 0-22: '1' where the animation moves on
  } cases[] = {
      {100, 0, "00000000000000000000000"},   // a perfect connection: the still icon
      {95, 9, "10000000000100000000001"},    // loss 5: every 11th draw
      {75, 9, "10000000010000000010000"},    // loss 25: every 9th
      {50, 5, "10000010000010000010000"},    // loss 50: every 6th
      {30, 1, "10001000100010001000100"},    // loss 70: every 4th
      {0, 1, "11111111111111111111111"},     // loss 100: every draw
      {-50, 1, "00000000000000000000000"},   // out of range: no step, no division by zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    RoNetData n;
    EXPECT_EQ(n.IconIndex(c.quality), c.icon);
    std::string steps;
    for (u32 d = 0; d < 23; ++d) steps += RoNetData::StepsAt(d, c.quality) ? '1' : '0';
    EXPECT_EQ(steps, c.stepsAt);
    n.m_frame = 3;
    if (c.quality != 100) {
      EXPECT_EQ(n.IconIndex(c.quality), c.icon + 3);
    }
  }
  // The step wraps from the fourth icon to the first.
  RoNetData n;
  n.m_frame = 3;
  for (int i = 0; i < 5 && n.m_frame != 0; ++i) n.Advance(0);
  EXPECT_EQ(n.m_frame, 0);
}

}  // namespace
}  // namespace net_stat_test

// The install thread: what it publishes before it starts and by state, a whole installation
// on it, a cancel while a step is being repeated, the pause that holds only at a chunk
// boundary, and an error that ends it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/main/boot/installer/installer_fixture.h"

namespace installer_thread_test {
namespace {

using namespace insttest;
namespace fs = std::filesystem;

class Thread : public insttest::Fixture {
 protected:
  // Waits (a field at a time, at most `fields`) until the thread reports an end.
  static NU_INSTALLSTATUS waitEnd(NuInstallThread* t, int fields = 600) {
    for (int i = 0; i < fields; ++i) {
      NU_INSTALLSTATUS s = t->installStatus();
      if (s == QE_INSTALLSTATUS_DONE || s == QE_INSTALLSTATUS_CANCELLED || s == QE_INSTALLSTATUS_ERROR) return s;
      sceGsSyncV(0);
    }
    return t->installStatus();
  }
};

// Progress is published by state: the streaming states show it, the last step and the end
// show 1000, the rest 0; before the start the state is CHECKING.
TEST(InstallThreadSync, PercentByStatus) {
  eetest::Scenario s;
  s.run([] {
    QeInitHeaps();
    NuInstallThread* t = new NuInstallThread(nullptr);
    EXPECT_EQ(t->installStatus(), QE_INSTALLSTATUS_CHECKING);
    EXPECT_EQ(t->percentDone(), 0);
    EXPECT_EQ(t->installError(), NU_INSTMSG_NONE);
    NuInstallThreadSync* sync = t->m_threadSync;
    sync->updatePercentDone(420);
    const std::pair<NU_INSTALLSTATUS, int> cases[] = {
        {QE_INSTALLSTATUS_CHECKING, 0},      {QE_INSTALLSTATUS_MISC2, 0},       {QE_INSTALLSTATUS_INSTALLINGINIT, 0},
        {QE_INSTALLSTATUS_INSTALLING, 420},  {QE_INSTALLSTATUS_INSTALLINGINIT2, 420},
        {QE_INSTALLSTATUS_INSTALLING2, 420}, {QE_INSTALLSTATUS_FINISHING, 1000}, {QE_INSTALLSTATUS_DONE, 1000},
        {QE_INSTALLSTATUS_CANCELLED, 0},     {QE_INSTALLSTATUS_ERROR, 0},
    };
    for (auto [status, want] : cases) {
      sync->setStatus(status);
      EXPECT_EQ(t->percentDone(), want) << status;
    }
    delete t;
  });
}

TEST_F(Thread, AWholeInstallationEndsDoneWithThePartition) {
  writeSource(smallSource(), NU_SRCMEDIA_DVD);
  NU_INSTALLSTATUS end = QE_INSTALLSTATUS_CHECKING;
  NU_INSTMSG error = NU_INSTMSG_END;
  int started = 0, percent = -1;
  run([&](eetest::Scenario&) {
    NuInstaller* e = engine(NU_SRCMEDIA_DVD);
    NuInstallThread* t = new NuInstallThread(e);
    started = t->startInstall();
    EXPECT_EQ(t->startInstall(), -1) << "once";
    end = waitEnd(t);
    error = t->installError();
    percent = t->percentDone();
    delete t;
    delete e;
  });
  EXPECT_EQ(started, 1);
  EXPECT_EQ(end, QE_INSTALLSTATUS_DONE);
  EXPECT_EQ(error, NU_INSTMSG_NONE);
  EXPECT_EQ(percent, 1000);
  EXPECT_EQ(installed("config.sys"), "marker");
  EXPECT_EQ(installed("patch.ver"), "patch 7\n");
  EXPECT_EQ(installed("image/tzvm/ROM2/0/1.DAT"), "second one");
}

// With the tray open the key file's copy fails again and again: the thread repeats init and
// publishes RETRY; a cancel then ends it as cancelled, not failed, and the partition goes.
TEST_F(Thread, ACancelDuringRetriesEndsCancelled) {
  writeSource(smallSource(), NU_SRCMEDIA_HOST);  // the icon from the host: the partition is made
  NU_INSTMSG during = NU_INSTMSG_END;
  NU_INSTALLSTATUS statusDuring = QE_INSTALLSTATUS_DONE, end = QE_INSTALLSTATUS_DONE;
  bool partitionDuring = false;
  run([&](eetest::Scenario&) {
    NuInstaller* e = engine(NU_SRCMEDIA_HOST);
    NuInstallThread* t = new NuInstallThread(e);
    console::cdvd::setTrayOpen(true);
    ASSERT_EQ(t->startInstall(), 1);
    for (int i = 0; i < 30; ++i) sceGsSyncV(0);  // the main thread runs between the repeats
    during = t->installError();
    statusDuring = t->installStatus();
    partitionDuring = fs::exists(partitionDir());
    t->cancelInstall();
    end = waitEnd(t);
    console::cdvd::setTrayOpen(false);
    delete t;
    delete e;
  });
  EXPECT_EQ(during, NU_INSTMSG_RETRY);
  EXPECT_EQ(statusDuring, QE_INSTALLSTATUS_INITIALIZING);
  EXPECT_TRUE(partitionDuring);
  EXPECT_EQ(end, QE_INSTALLSTATUS_CANCELLED);
  EXPECT_FALSE(fs::exists(partitionDir()));
}

// A pause taken before the start holds the thread only at the first chunk boundary: init and
// the misc packs run, the first set's files wait until the pause is given back.
TEST_F(Thread, APauseHoldsOnlyAtTheFirstChunkBoundary) {
  writeSource(smallSource(), NU_SRCMEDIA_DVD);
  NU_INSTALLSTATUS held = QE_INSTALLSTATUS_CHECKING, end = QE_INSTALLSTATUS_CHECKING;
  bool miscHeld = false, fileHeld = true;
  run([&](eetest::Scenario&) {
    NuInstaller* e = engine(NU_SRCMEDIA_DVD);
    NuInstallThread* t = new NuInstallThread(e);
    t->pauseInstallThread();
    ASSERT_EQ(t->startInstall(), 1);
    for (int i = 0; i < 60; ++i) sceGsSyncV(0);
    held = t->installStatus();
    miscHeld = installedExists("image/tzvm/readme.txt");
    fileHeld = installedExists("image/tzvm/ROM/0/0.DAT");
    t->resumeInstallThread();
    end = waitEnd(t);
    delete t;
    delete e;
  });
  EXPECT_EQ(held, QE_INSTALLSTATUS_INSTALLING);
  EXPECT_TRUE(miscHeld);
  EXPECT_FALSE(fileHeld);
  EXPECT_EQ(end, QE_INSTALLSTATUS_DONE);
}

// An error other than RETRY ends the thread with that code, and the partition is removed: a
// write the hard disk refuses while the first set streams.
TEST_F(Thread, AWriteFaultEndsInErrorWithoutAPartition) {
  writeSource(smallSource(), NU_SRCMEDIA_DVD);
  NU_INSTALLSTATUS end = QE_INSTALLSTATUS_CHECKING;
  NU_INSTMSG error = NU_INSTMSG_NONE;
  run([&](eetest::Scenario&) {
    NuInstaller* e = engine(NU_SRCMEDIA_DVD);
    NuInstallThread* t = new NuInstallThread(e);
    // The thread runs ahead (init and the misc packs) until it waits for the first chunk; the
    // first file's write then fails.
    ASSERT_EQ(t->startInstall(), 1);
    ASSERT_EQ(t->installStatus(), QE_INSTALLSTATUS_INSTALLING);
    console::io::injectFault({console::io::Call::write, "pfs1", 0, 1, -SCE_ENOSPC});
    end = waitEnd(t);
    error = t->installError();
    delete t;
    delete e;
  });
  EXPECT_EQ(end, QE_INSTALLSTATUS_ERROR);
  EXPECT_EQ(error, NU_INSTMSG_DESTFILEWRITE);
  EXPECT_FALSE(fs::exists(partitionDir()));
}

}  // namespace
}  // namespace installer_thread_test

// The select window's keys (the choice, the option mark, cancel, the beep on an empty entry),
// its held user-file keys and their order, the name buttons' cut and the English counters; and
// the user-file backup into save data and back, with the names a restore may write, the
// failures it reports as failures and the archive that cannot take a file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "main/core/pad.h"
#include "main/files/file_manager.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/text/ro_zip.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/ro_common.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/select_menu.h"
#include "main/windows/lobby/user_backup.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/files/file_manager_fixture.h"

namespace select_test {

// The sounds the window plays, counted; the framework's put back afterwards.
struct Sounds {
  static inline int cursor = 0, click = 0, cancel = 0, beep = 0;
  DuMenuSounds saved = DuGetMenuSounds();
  Sounds() {
    cursor = click = cancel = beep = 0;
    DuSetMenuSounds({[] { return ++cursor; }, [] { return ++click; }, [] { return ++cancel; }, [] { return ++beep; }});
  }
  ~Sounds() { DuSetMenuSounds(saved); }
};

// A select window with characters in entries 0 and 1 (the rest empty), shown in an instance
// whose cursor the test places.
void withWindow(const std::function<void(CEfSelectMenu&, CDuMenuCtrlData&)>& body) {
  restest::run([&] {
    Sounds sounds;
    auto* s = new CEfSelectMenu;
    s->init();
    auto* w = new CDuMenuCtrlData;
    s->m_pParentMCD = w;
    s->m_form[0].enable = s->m_form[1].enable = 1;
    const char userfile = g_userfile;
    body(*s, *w);
    g_userfile = userfile;
    s->m_pParentMCD = nullptr;
    delete w;
    delete s;
  });
}

TEST(SelectWindow, KeysChooseMarkTheWorldMoveAndCancel) {
  struct Case {
    const char* what;
    short key, button;
    int select, isEnd, gm, clicks, beeps, cancels;
  } cases[] = {
      {"OK on a character", kEfKeyOk, 2, 1, 1, 0, 1, 0, 0},
      {"OK on an empty entry beeps", kEfKeyOk, 3, 2, 0, 0, 0, 1, 0},
      {"the option key marks the move and chooses", 8, 1, 0, 1, 1, 1, 0, 0},
      {"the option key on an empty entry marks it and beeps", 8, 5, 4, 0, 1, 0, 1, 0},
      {"cancel", kEfKeyCancel, 2, -1, 1, 0, 0, 0, 1},
      {"down moves the cursor only", kEfKeyDown, 2, 1, 0, 0, 0, 0, 0},
      {"another key does nothing", 12, 2, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWindow([&](CEfSelectMenu& s, CDuMenuCtrlData&) {
      s.OnKeyDown(c.key, c.button);
      EXPECT_EQ(s.m_select, c.select);
      EXPECT_EQ(s.m_IsEnd, c.isEnd);
      EXPECT_EQ(s.m_gmtransf, c.gm);
      EXPECT_EQ(Sounds::click, c.clicks);
      EXPECT_EQ(Sounds::beep, c.beeps);
      EXPECT_EQ(Sounds::cancel, c.cancels);
      // A window holding a choice takes no more keys.
      if (c.isEnd) {
        s.OnKeyDown(kEfKeyCancel, 1);
        EXPECT_EQ(s.m_select, c.select);
      }
    });
  }
}

TEST(SelectWindow, TheOptionMarkGoesWithTheNextKeyAndCursorMovesSoundOnlyOnANewEntry) {
  withWindow([](CEfSelectMenu& s, CDuMenuCtrlData&) {
    s.OnKeyDown(8, 5);  // empty entry: marked, beeps, no choice
    EXPECT_EQ(s.m_gmtransf, 1);
    s.OnKeyDown(kEfKeyDown, 1);
    EXPECT_EQ(s.m_gmtransf, 0) << "the next key of any kind clears the mark";
    EXPECT_EQ(Sounds::cursor, 0) << "entry 0 was the last under the cursor";
    s.OnKeyDown(kEfKeyDown, 2);
    s.OnKeyDown(kEfKeyPlaced, 2);
    EXPECT_EQ(Sounds::cursor, 1);
    s.OnKeyDown(kEfKeyOk, 17);  // past the sixteen buttons
    EXPECT_EQ(s.m_IsEnd, 0);
  });
}

TEST(SelectWindow, HeldUserFileKeysAreReadInTheirOrderOnlyInUserFileMode) {
  constexpr u64 kRestore = kPadR1 | kPadR3, kBackup = kPadL1 | kPadL3, kDelete = kPadL2 | kPadL3 | kPadR2 | kPadR3;
  struct Frame {
    u64 held;
    int userfile, backup, resume, isEnd;
  };
  struct Case {
    const char* what;
    char mode;
    int cursor;
    std::vector<Frame> frames;
  } cases[] = {
      {"backup, then restore", 1, 2, {{kBackup, 0, 1, 0, 1}, {kBackup | kRestore, 0, 1, 1, 1}}},
      {"delete keeps the other two as they were", 1, 1,
       {{kBackup, 0, 1, 0, 1}, {kDelete | kBackup, 1, 1, 0, 1}, {kDelete, 1, 1, 0, 1}, {0, 0, 0, 0, 1}}},
      {"an empty entry is not chosen", 1, 4, {{kRestore, 0, 0, 1, 0}}},
      {"off on the delete screen", 0, 1, {{kDelete | kBackup | kRestore, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWindow([&](CEfSelectMenu& s, CDuMenuCtrlData& w) {
      g_userfile = c.mode;
      w.m_CursolNum = static_cast<s16>(c.cursor);
      const QePad saved = pad.pad[0];
      for (const Frame& f : c.frames) {
        pad.pad[0].key = f.held;
        s.OnDrawCalc(1);
        EXPECT_EQ(s.m_userfile, f.userfile);
        EXPECT_EQ(s.m_backupfile, f.backup);
        EXPECT_EQ(s.m_resumefile, f.resume);
        EXPECT_EQ(s.m_IsEnd, f.isEnd);
        if (f.isEnd) EXPECT_EQ(s.m_select, c.cursor - 1);
      }
      pad.pad[0] = saved;
    });
  }
}

TEST(SelectWindow, TheEnglishCountersSayCharacterForOneFreeSlotOnly) {
  char line[64];
  for (auto [n, text] : std::vector<std::pair<int, const char*>>{{0, "(0 more characters can be made.)"},
                                                                {1, "(1 more character can be made.)"},
                                                                {2, "(2 more characters can be made.)"}}) {
    EfFreeSlotsText(n, line);
    EXPECT_STREQ(line, text);
  }
}

// ---- User-file backup ---------------------------------------------------------------------

class BackupTest : public fmtest::Fixture {
 protected:
  static constexpr u32 kId = 0x21;
  std::string userDir() const { return root_ + "/host0/data/image/tzvm/testUser/21/"; }
  // The character's user files as bytes (an empty string: a file of 0 bytes).
  void files(const std::vector<std::pair<const char*, std::string>>& f) {
    for (auto& [n, d] : f) put(userDir() + n, d);
  }
  void inManager(const std::function<void()>& body) {
    putNumberSet(root_ + "/host0/data", {datapack::numberTableEntry(0, 0)}, {1});
    bool done = false;
    run([&](eetest::Scenario&) {
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      body();
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      done = true;
    });
    EXPECT_TRUE(done);
  }
  static std::string text(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }
};

TEST_F(BackupTest, TheBufferHoldsEveryFileWith128BytesOfHeadroom) {
  files({{"mcr.sys", text(1000, 'a')}, {"mcr.dat", text(2000, 'b')}, {"acq.dat", ""}});
  inManager([] {
    BackupInfo b{};
    b.m_id = kId;
    g_vmFileManager->execUserDirectory(kId, SizeCalcCB, &b);
    EXPECT_EQ(b.m_size, 3384);
    // A file that does not exist counts nothing.
    BackupInfo none{};
    none.m_id = 0x77;
    g_vmFileManager->execUserDirectory(0x77, SizeCalcCB, &none);
    EXPECT_EQ(none.m_size, 0);
  });
}

TEST_F(BackupTest, ABackupRestoresTheArchivedFilesAndLeavesTheOthers) {
  files({{"mcr.sys", text(1000, 'a')}, {"mcr.dat", text(300, 'b')}});
  inManager([&] {
    char name[] = "Abc";
    const u32 before = vmGetTime();
    ASSERT_EQ(UserFileBackupExec(kId, 2, 1, name), 0);
    // The comment: the name and the time, zero-padded to 255 bytes.
    char comment[256] = {};
    std::vector<char> data(4096);
    ASSERT_GT(g_vmFileManager->readSaveDataFileNow("TZVM2.DAT", comment, data.data(), 4096), 0);
    const std::string c = comment;
    EXPECT_TRUE(c == "Abc-" + std::to_string(before) || c == "Abc-" + std::to_string(before + 1)) << c;
    char back[16];
    int seconds = 0;
    EXPECT_TRUE(EfParseSaveComment(comment, back, &seconds));
    EXPECT_STREQ(back, "Abc");

    // Changed since, and a file the backup did not hold.
    files({{"mcr.sys", "changed"}, {"mcr.dat", text(5000, 'z')}, {"acq.dat", "kept"}});
    ASSERT_EQ(UserFileBackupExec(kId, 2, 0, name), 0);
    EXPECT_EQ(get(userDir() + "mcr.sys"), text(1000, 'a'));
    EXPECT_EQ(get(userDir() + "mcr.dat"), text(300, 'b')) << "replaced whole (truncated)";
    EXPECT_EQ(get(userDir() + "acq.dat"), "kept");
  });
}

TEST_F(BackupTest, FailuresAreReportedAsFailures) {
  inManager([&] {
    char name[] = "Abc";
    // Nothing to back up, and no save data to restore.
    EXPECT_EQ(UserFileBackupExec(kId, 0, 1, name), -1);
    EXPECT_EQ(UserFileBackupExec(kId, 1, 0, name), -1);
    EXPECT_EQ(UserFileBackupExec(kId, 4, 1, name), -1) << "slots A to D only";
    // Save data that holds only its comment: a restore that reads nothing fails.
    ASSERT_GE(g_vmFileManager->writeSaveDataFileNow("TZVM3.DAT", "Abc-1", nullptr, 0, VM_WRITEMODE_TRUNCATE), 0);
    EXPECT_EQ(UserFileBackupExec(kId, 3, 0, name), -1);
  });
}

// The packing into a buffer too small for a file (the file grew after the sizing, or a name's
// headers took more than the headroom): the backup is marked failed, nothing lands past the
// buffer, and a smaller file that fits still packs whole.
TEST_F(BackupTest, AFileTheArchiveCannotTakeFailsTheBackupWithinItsBuffer) {
  files({{"mcr.sys", text(3000, 'a')}, {"acq.dat", "tiny"}});
  inManager([] {
    struct Case {
      const char* file;
      int capacity;
      bool failed;
    };
    const Case cases[] = {{"mcr.sys", 200, true}, {"mcr.sys", 0, true}, {"acq.dat", 200, false}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.file) + " into " + std::to_string(c.capacity));
      constexpr int kGuard = 64;
      std::vector<char> mem(static_cast<std::size_t>(c.capacity + kGuard), '\x5A');
      RoZip zip;
      zip.Open(mem.data(), c.capacity);
      BackupInfo b{};
      b.m_id = kId;
      b.m_zip = &zip;
      char file[16];
      std::snprintf(file, sizeof file, "%s", c.file);
      EXPECT_EQ(PackingCB(file, &b), 1) << "the walk goes on";
      EXPECT_EQ(b.m_failed != 0, c.failed);
      EXPECT_LE(zip.m_size, c.capacity);
      for (int i = c.capacity; i < c.capacity + kGuard; ++i) ASSERT_EQ(mem[static_cast<std::size_t>(i)], '\x5A') << i;
    }
  });
}

TEST_F(BackupTest, ARestoreWritesOnlyTheUserDirectorysOwnNames) {
  inManager([&] {
    // An archive as a foreign save-data file could hold it.
    std::vector<char> mem(4096);
    RoZip zip;
    zip.Open(mem.data(), static_cast<int>(mem.size()));
    const char* names[] = {"../escape.dat", "sub/mcr.sys", "other.dat", "acq.dat"};
    for (const char* n : names) zip.Set("data", 4, 1000, n);
    zip.Close();
    ASSERT_GE(g_vmFileManager->writeSaveDataFileNow("TZVM1.DAT", "X-1", mem.data(), zip.m_size, VM_WRITEMODE_TRUNCATE), 0);
    char name[] = "X";
    EXPECT_EQ(UserFileBackupExec(kId, 1, 0, name), 0);
    EXPECT_EQ(get(userDir() + "acq.dat"), "data");
    EXPECT_FALSE(std::filesystem::exists(userDir() + "other.dat"));
    EXPECT_FALSE(std::filesystem::exists(userDir() + "../escape.dat"));
    EXPECT_FALSE(std::filesystem::exists(userDir() + "sub"));
  });
  for (const char* n : {"mcr.sys", "mcr.dat", "acq.dat"}) EXPECT_TRUE(EfIsUserFileName(n)) << n;
  for (const char* n : {"mcr.sys/", "../mcr.sys", "MCR.SYS", "", "acq.da"}) EXPECT_FALSE(EfIsUserFileName(n)) << n;
}

}  // namespace select_test

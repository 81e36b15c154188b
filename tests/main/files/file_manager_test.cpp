// File numbers into paths, read sources, named files, save data and user directories.
#include <cerrno>
#include <cstring>

#include "tests/main/files/file_manager_fixture.h"

namespace {

using fmtest::Fixture;
using datapack::numberTableEntry;

// Follows a file request from the start-up tables to the bytes that come back. Tests lay out
// tables and files in host directories, start a VmFileManager inside run, and compare its paths,
// return values and recorded fatal codes with what was laid out. The number tests look at the path
// that _getFileName leaves in tempName, while the named-file tests put the same manager on a game
// partition and check the host side afterwards. A manager is created and destroyed inside run,
// because it needs the kernel and heaps set up there.
class FileNumbersTest : public Fixture {};

// Base set with expansions 3 and 5 both claiming number 2, a set 4 without its file table.
TEST_F(FileNumbersTest, NumberTablesVersionsAndExpansionsBecomePaths) {
  std::string data = root_ + "/host0/data";
  // An entry packs directory and file as directory * 128 + file: 0x0105 is 261 = 2 * 128 + 5,
  // giving /ROM/2/5.DAT, and 0x0002 gives /ROM/0/2.DAT.
  putNumberSet(data, {0x0105, numberTableEntry(0, 7), numberTableEntry(3, 1), 0x0002},
               {1, 1, 1, 1});
  // Expansion 3 takes numbers 1 and 2; expansion 5 takes number 2 again.
  putBytes(data + "/ROM3/FTABLE3.DAT",
           datapack::fileTable({0, numberTableEntry(9, 9), numberTableEntry(8, 8), 0}));
  // Byte i tells whether this expansion claims number i: its own number 3 claims, 0 leaves the
  // earlier owner in place. Here numbers 1 and 2 are taken.
  putBytes(data + "/ROM3/VTABLE3.DAT", {0, 3, 3, 0});
  putBytes(data + "/ROM5/FTABLE5.DAT",
           datapack::fileTable({0, 0, numberTableEntry(4, 4), 0}));
  // Number 2 is claimed a second time, and the later expansion wins: its path becomes
  // /ROM5/4/4.DAT, not /ROM3/8/8.DAT.
  putBytes(data + "/ROM5/VTABLE5.DAT", {0, 0, 5, 0});
  putBytes(data + "/ROM4/VTABLE4.DAT", {4, 4, 4, 4});  // no FTABLE4: ignored

  struct Case {
    int number;
    const char* path;  // nullptr: fails
  };
  // Four entries make 0 to 3 the valid range, so 4 and -1 test both sides of it.
  const Case cases[] = {
      {0, "/ROM/2/5.DAT"}, {1, "/ROM3/9/9.DAT"}, {2, "/ROM5/4/4.DAT"},
      {3, "/ROM/0/2.DAT"}, {4, nullptr},         {-1, nullptr},
  };
  run([&](eetest::Scenario&) {
    VmFileManager* fm = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(fm, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.number);
      // The path goes into a buffer of the manager that the next lookup reuses, so it is compared
      // before the loop moves on.
      int r = fm->impl()->_getFileName(c.number);
      if (c.path) {
        EXPECT_EQ(r, 1);
        EXPECT_STREQ(fm->impl()->tempName(), c.path);
      } else {
        EXPECT_EQ(r, -1);
        EXPECT_FALSE(fm->isReadingFile(c.number));
        char buf[4];
        EXPECT_EQ(fm->readFile(c.number, buf, 4, 0), -1);
      }
    }
    // Expansion n sets bit n - 1: 3 and 5 give 4 + 16 = 20. Expansion 4 sets none, since it has no
    // file table.
    EXPECT_EQ(fmtest::expansionBits(), (1u << 2) | (1u << 4));
    char buf[16] = {};
    // The immediate read returns the byte count, 5 for "file0"; the zeroed buffer supplies the
    // terminator.
    EXPECT_EQ(fm->readFileNow(0, buf, sizeof buf, 0), 5);
    EXPECT_STREQ(buf, "file0");
    EXPECT_EQ(fm->getFileSize(0), 5);
    delete fm;
  });
  // The refused numbers 4 and -1 are ordinary errors for a queued read and leave no fatal code.
  EXPECT_TRUE(fmtest::disposed().empty());
}

TEST_F(FileNumbersTest, TableShapesThatFailOrFallBack) {
  std::string data = root_ + "/host0/data";
  run([&](eetest::Scenario&) {
    // Without VTABLE every number is the base set.
    putNumberSet(data, {0x0105, 0x0010}, {});
    // A fresh manager is started after each change to the tables, so that its start-up meets the
    // new shape.
    VmFileManager* fm = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(fm, nullptr);
    // Entry 0x0010 is 0 * 128 + 16, hence directory 0 and file 16.
    EXPECT_EQ(fm->impl()->_getFileName(1), 1);
    EXPECT_STREQ(fm->impl()->tempName(), "/ROM/0/16.DAT");
    delete fm;

    // A VTABLE shorter than FTABLE: the missing numbers are the base set, never read past.
    putBytes(data + "/VTABLE.DAT", {1});
    fm = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(fm, nullptr);
    EXPECT_EQ(fm->impl()->_getFileName(1), 1);
    EXPECT_STREQ(fm->impl()->tempName(), "/ROM/0/16.DAT");
    delete fm;

    // An expansion version table of the wrong length fails the whole start.
    putBytes(data + "/VTABLE.DAT", {1, 1});
    putBytes(data + "/ROM2/FTABLE2.DAT", datapack::fileTable({0, 5}));
    putBytes(data + "/ROM2/VTABLE2.DAT", {0, 2, 2});
    // Built directly because startManager would count the expected -1 as a test failure. The
    // object still has to be deleted after a failed start.
    fm = new VmFileManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST);
    EXPECT_EQ(fm->fileSystemInit("/data", 64), -1);
    delete fm;

    // An expansion whose file table is shorter than the numbers it claims takes only
    // what it holds.
    putBytes(data + "/ROM2/FTABLE2.DAT", datapack::fileTable({numberTableEntry(1, 1)}));
    // Both numbers are claimed but the file table holds one entry, so number 0 moves to ROM2 and
    // number 1 stays with the base set.
    putBytes(data + "/ROM2/VTABLE2.DAT", {2, 2});
    fm = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(fm, nullptr);
    EXPECT_EQ(fm->impl()->_getFileName(0), 1);
    EXPECT_STREQ(fm->impl()->tempName(), "/ROM2/1/1.DAT");
    EXPECT_EQ(fm->impl()->_getFileName(1), 1);
    EXPECT_STREQ(fm->impl()->tempName(), "/ROM/0/16.DAT");
    delete fm;

    // No FTABLE at all.
    std::filesystem::remove(data + "/FTABLE.DAT");
    // The version table and the ROM2 set are still in place, so the missing base FTABLE alone
    // makes this start fail.
    fm = new VmFileManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST);
    EXPECT_EQ(fm->fileSystemInit("/data", 64), -1);
    delete fm;
  });
}

TEST_F(FileNumbersTest, DiscTableNamesCdromPaths) {
  // Disc entries pack differently from the number tables: 65 is 2 * 30 + 5, which gives directory
  // 2 and file 5.
  putBytes(root_ + "/cdrom0/CDTABLE.DAT", datapack::fileTable({65, 0}));
  put(root_ + "/cdrom0/CDROM/2/5.DAT", "disc data");
  run([&](eetest::Scenario&) {
    VmFileManager* fm = fmtest::startManager(VM_FILESYSMODE_CDVD, VM_DISKMODE_DVD, "");
    ASSERT_NE(fm, nullptr);
    EXPECT_EQ(fm->impl()->_getFileName(0), 1);
    EXPECT_STREQ(fm->impl()->tempName(), "\\CDROM\\2\\5.DAT");
    // The table has two entries, so number 2 is the first one outside it.
    EXPECT_EQ(fm->impl()->_getFileName(2), -1);
    char buf[16] = {};
    // Offset 5 skips "disc ", which leaves the 4 bytes of "data".
    EXPECT_EQ(fm->readFileNow(0, buf, sizeof buf, 5), 4);
    EXPECT_STREQ(buf, "data");
    delete fm;
  });
}

TEST_F(FileNumbersTest, NameFilesDescribeNumbersInLoadOrder) {
  std::string cfg = root_ + "/host0/cfg";
  // First file: numbers 0..3, 2 left to the second file; the second stops at number 2,
  // so number 3 must not be looked up past its end. Share prefixes are stripped.
  putBytes(cfg + "/a.dat",
           datapack::nameFile({"/d/zero.dat", "//tzvm-fs/prjbeta/d/one.dat", "",
                               "//tzvm-fs/prj/d/three.dat"}));
  putBytes(cfg + "/b.dat", datapack::nameFile({"/d/other.dat", "/d/b1.dat", "/d/two.dat"}));
  put(cfg + "/bad.dat", std::string("\x04\0\0\0", 4));  // counts no entry
  put(root_ + "/host0/d/two.dat", "two!");
  // The writer gives no output when the first name is empty, although an empty name further on, as
  // in a.dat, is accepted.
  EXPECT_TRUE(datapack::nameFile({"", "/x"}).empty());

  run([&](eetest::Scenario&) {
    // The text is a list of name files separated by spaces; NONE fills a place without naming a
    // file and does not stop the start.
    VmFileManager* fm =
        fmtest::startManager(VM_FILESYSMODE_DEBUG, VM_DISKMODE_HOST, "/cfg/a.dat NONE /cfg/b.dat");
    ASSERT_NE(fm, nullptr);
    // The first file that names a number wins, so 0 and 1 come from a.dat although b.dat names
    // them too. Only 2, left empty in a.dat, falls through to b.dat.
    const char* expect[] = {"/d/zero.dat", "/d/one.dat", "/d/two.dat", "/d/three.dat"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(fm->impl()->_getFileName(i), 1) << i;
      EXPECT_STREQ(fm->impl()->tempName(), expect[i]);
    }
    EXPECT_EQ(fm->impl()->_getFileName(4), -1);
    char buf[8] = {};
    EXPECT_EQ(fm->readFileNow(2, buf, sizeof buf, 0), 4);
    EXPECT_STREQ(buf, "two!");
    delete fm;

    fm = new VmFileManager(VM_FILESYSMODE_DEBUG, VM_DISKMODE_HOST);
    EXPECT_EQ(fm->fileSystemInit("/cfg/bad.dat", 64), -1);
    delete fm;
    fm = new VmFileManager(VM_FILESYSMODE_DEBUG, VM_DISKMODE_HOST);
    EXPECT_EQ(fm->fileSystemInit("/cfg/missing.dat", 64), -1);
    delete fm;
  });
}

TEST_F(FileNumbersTest, FailedDataReadsAreFatalOthersAreNot) {
  std::string data = root_ + "/host0/data";
  putBytes(data + "/FTABLE.DAT", datapack::fileTable({0x0105}));
  run([&](eetest::Scenario&) {
    VmFileManager* fm = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(fm, nullptr);
    char buf[4];
    EXPECT_EQ(fm->readFileNow(0, buf, 4, 0), -1);  // file missing
    EXPECT_EQ(fm->getFileSize(7), -1);             // number outside the table
    EXPECT_EQ(fm->readSysFileNow("none.dat", buf, 4, 0), -1);
    int called = 0;
    // The lambda captures nothing, so the count travels through the user pointer.
    auto cb = [](char*, int, void* u) { ++*static_cast<int*>(u); };
    EXPECT_EQ(fm->readFileCB(9, 0, 0, &called, cb), -1);  // refused, no callback
    // Number 0 is in the table, so it is the null callback that gets this request refused.
    EXPECT_EQ(fm->readFileCB(0, 0, 0, &called, nullptr), -1);
    // Waiting for the queue first makes the zero count meaningful: a callback queued by mistake
    // would have run by now.
    EXPECT_EQ(fm->finishAll(), 1);
    EXPECT_EQ(called, 0);
    delete fm;
  });
  // Five calls fail above but two codes are recorded: the system file and the refused callback
  // reads add none.
  EXPECT_EQ(fmtest::disposed(), (std::vector<int>{2003, 2003}));
}

TEST(FileReadSources, EverySourceOfTheStartUpTable) {
  VmFileReadSourceConfig none;
  // Both flags on plus a path; cpath below has the path alone, so flags and path can be told apart
  // in the results.
  VmFileReadSourceConfig ex2{true, true, "d:/inst"};
  VmFileReadSourceConfig cpath{false, false, "c:/x"};
  struct Case {
    int source;
    const VmFileReadSourceConfig* config;
    VM_FILESYSMODE fs;
    VM_DISKMODE disk;
    const char* text;
    NU_SRCMEDIA media;
    const char* installSource;
  };
  // The path acts differently by source. Source 1 takes just the drive of "c:/x" and puts it
  // before its own directory. Source 4 uses "d:/inst" whole when the flags are on; with the flags
  // off, "c:/x" merely changes the install source from "image/tzvm/archive/ps2" to the same path
  // with a leading slash.
  const Case cases[] = {
      {0, &none, VM_FILESYSMODE_DEBUG, VM_DISKMODE_HOST, "/image/tzvm/config/data/psfiles.dat",
       NU_SRCMEDIA_NONE, ""},
      {0, &ex2, VM_FILESYSMODE_DEBUG, VM_DISKMODE_HOST,
       "/image/tzvm/config/data/psfiles.dat /image/tzvm/config/data/psfiles2.dat "
       "/image/tzvm/config/data/psfiles3.dat",
       NU_SRCMEDIA_NONE, ""},
      {1, &none, VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/image/tzvm/archive/ps2",
       NU_SRCMEDIA_NONE, ""},
      {1, &cpath, VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "c:/image/tzvm/archive/ps2",
       NU_SRCMEDIA_NONE, ""},
      {2, &none, VM_FILESYSMODE_NUMBER, VM_DISKMODE_DVD, "", NU_SRCMEDIA_NONE, ""},
      {3, &none, VM_FILESYSMODE_NUMBER, VM_DISKMODE_HDD, "/image/tzvm", NU_SRCMEDIA_NONE, ""},
      {4, &none, VM_FILESYSMODE_DEBUG, VM_DISKMODE_HOST, "/image/tzvm/config/data/psfiles.dat",
       NU_SRCMEDIA_HOST, "image/tzvm/archive/ps2"},
      {4, &ex2, VM_FILESYSMODE_DEBUG, VM_DISKMODE_HOST, "/image/tzvm/config/data/psfiles.dat",
       NU_SRCMEDIA_HOST, "d:/inst"},
      {4, &cpath, VM_FILESYSMODE_DEBUG, VM_DISKMODE_HOST, "/image/tzvm/config/data/psfiles.dat",
       NU_SRCMEDIA_HOST, "/image/tzvm/archive/ps2"},
      {5, &none, VM_FILESYSMODE_CDVD, VM_DISKMODE_DVD, "", NU_SRCMEDIA_DVD, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    VmFileReadSource out;
    // Stops the test on failure, because the strings compared below are filled in by this call.
    ASSERT_EQ(VmFileGetReadSource(c.source, *c.config, &out), 1);
    EXPECT_EQ(out.fileSysMode, c.fs);
    EXPECT_EQ(out.diskMode, c.disk);
    EXPECT_STREQ(out.text, c.text);
    EXPECT_EQ(out.installerMedia, c.media);
    EXPECT_STREQ(out.installerSource, c.installSource);
    // The destination matters just for sources with an installer medium, so it is not checked for
    // the others.
    if (c.media != NU_SRCMEDIA_NONE) {
      EXPECT_STREQ(out.installerDestination, "image/tzvm");
    }
  }
  VmFileReadSource out;
  // Sources run from 0 to 5, and the values on both sides of that range are refused.
  EXPECT_EQ(VmFileGetReadSource(6, none, &out), -1);
  EXPECT_EQ(VmFileGetReadSource(-1, none, &out), -1);
}

// ---- Named files on the game partition -------------------------------------------------

class NamedFilesTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // makePartition unmounts what it made, so the manager under test has to mount pfs1: itself,
    // with the password the base fixture set.
    pfs_ = makePartition();
    // Number mode does not start without a file table, so even tests that use only named files
    // need this one-entry set.
    putNumberSet(pfs_ + "/image/tzvm", {0x0105}, {1});
  }
  VmFileManager* start() {
    return fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HDD, "/image/tzvm");
  }
  std::string pfs_;
};

std::vector<std::string> opened;
void recordOpen(const char* call, const char* path) {
  if (std::string(call) == "open") opened.push_back(path);
}

TEST_F(NamedFilesTest, UserTempAndSystemFilesLiveInTheirDirectories) {
  opened.clear();
  run([&](eetest::Scenario&) {
    VmFileManager* fm = start();
    ASSERT_NE(fm, nullptr);
    char data[] = "macro";
    // No character selected: id 0 names no directory.
    EXPECT_EQ(fm->writeUserFileNow("mcr.dat", data, 5, VM_WRITEMODE_TRUNCATE, 0), -1);
    // The id becomes a directory name in lower-case hexadecimal: 0x1A2B gives USER/1a2b.
    fmtest::characterId() = 0x1A2B;
    // Observed for a single write, so the first recorded open is the one for mcr.dat.
    kvFileSetCallObserver(recordOpen);
    EXPECT_EQ(fm->writeUserFileNow("mcr.dat", data, 5, VM_WRITEMODE_TRUNCATE, 0), 1);
    kvFileSetCallObserver(nullptr);
    // Passing the id outright reaches the same directory as 0, which means the current character:
    // 5 bytes plus 3 appended make the 8 checked next.
    EXPECT_EQ(fm->writeUserFileNow("mcr.dat", data, 3, VM_WRITEMODE_APPEND, 0x1A2B), 1);
    EXPECT_EQ(fm->getUserFileSize("mcr.dat", 0), 8);
    char back[16] = {};
    EXPECT_EQ(fm->readUserFileNow("mcr.dat", back, sizeof back, 5, 0), 3);
    EXPECT_STREQ(back, "mac");

    EXPECT_EQ(fm->writeTempFileNow("t.bin", data, 2, VM_WRITEMODE_TRUNCATE), 1);
    EXPECT_EQ(fm->getTempFileSize("t.bin"), 2);
    // This write is only queued, and 1 means accepted. finishAll has to come before the checks
    // that expect the file to exist.
    EXPECT_EQ(fm->writeSysFile("info00.bin", data, 2, VM_WRITEMODE_TRUNCATE), 1);
    EXPECT_EQ(fm->finishAll(), 1);
    EXPECT_TRUE(fm->sysFileExists("info00.bin"));
    EXPECT_FALSE(fm->sysFileExists("info01.bin"));
    VmFileStat st;
    EXPECT_EQ(fm->getSysFileStat("info00.bin", &st), 1);
    EXPECT_EQ(st.m_size, 2);
    EXPECT_EQ(fm->getAnyFileStat("/image/tzvm/TEMP/t.bin", &st), 1);
    EXPECT_EQ(st.m_size, 2);
    // Removal reports 0 for success, unlike the writes, which report 1; removing the same file
    // again is negative.
    EXPECT_EQ(fm->removeSysFileNow("info00.bin"), 0);
    EXPECT_LT(fm->removeSysFileNow("info00.bin"), 0);
    EXPECT_EQ(fm->removeUserFileNow("mcr.dat", 0x1A2B), 0);
    // A name that does not fit a path is refused without a request.
    std::string longName(300, 'n');
    EXPECT_EQ(fm->writeSysFile(longName.c_str(), data, 1, VM_WRITEMODE_TRUNCATE), -1);
    EXPECT_FALSE(fm->isWritingSysFile(longName.c_str()));
    delete fm;
  });
  // Guards the index below: with nothing recorded, opened[0] would read past the end.
  ASSERT_FALSE(opened.empty());
  // The double slash comes from joining "pfs1:/" with a root that begins with a slash itself.
  EXPECT_EQ(opened[0], "pfs1://image/tzvm/USER/1a2b/mcr.dat");
  EXPECT_EQ(get(pfs_ + "/image/tzvm/TEMP/t.bin"), "ma");
  EXPECT_FALSE(std::filesystem::exists(pfs_ + "/image/tzvm/SYS/info00.bin"));
  EXPECT_FALSE(std::filesystem::exists(pfs_ + "/image/tzvm/USER/1a2b/mcr.dat"));
}

// A game partition that does not mount is reported with the result of the mount call and its
// error number, whatever the host's own error state.
class MountReportTest : public NamedFilesTest {
 protected:
  // A function-local static, since the message hook captures nothing and has to reach the text by
  // itself.
  static std::string& said() {
    static std::string s;
    return s;
  }
  // The text is cleared after the base set-up, so it holds only what the test body causes.
  void SetUp() override {
    NamedFilesTest::SetUp();
    said().clear();
    QeSetMessageHook([](const char* t) { said() += t; });
  }
  // Unhooked before the base tear-down, so that later messages do not end up in this text.
  void TearDown() override {
    QeSetMessageHook(nullptr);
    NamedFilesTest::TearDown();
  }
};

TEST_F(MountReportTest, AFailedMountReportsTheCallsOwnError) {
  // The partition was made with the fixture's password, so it exists and the mount is refused with
  // an access error.
  VmFileSetPartitionPassword("not-it");
  run([&](eetest::Scenario&) {
    errno = 0;  // the host's error state says nothing of the console call
    auto* fm = new VmFileManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HDD);
    // The result is ignored on purpose: the test is about the message, not about what start-up
    // returns.
    fm->fileSystemInit("/image/tzvm", 64);
    delete fm;
  });
  // The call's negative result comes first, then the same code as a positive error number.
  const std::string want = "ERROR: Cannot mount partition, " + std::to_string(-SCE_EACCES) + ", " +
                           std::to_string(SCE_EACCES) + "\n";
  EXPECT_NE(said().find(want), std::string::npos) << said();
}

TEST_F(NamedFilesTest, SaveDataRoundTripWithItsHeaderBlock) {
  run([&](eetest::Scenario&) {
    VmFileManager* fm = start();
    ASSERT_NE(fm, nullptr);
    char data[] = "0123456789abcdef";
    // The returned count includes the fixed 255-byte header block, 255 + 16 = 271, whereas the
    // read below counts the data alone and returns 16.
    EXPECT_EQ(fm->writeSaveDataFileNow("save.dat", "ten chars!", data, 16,
                                       VM_WRITEMODE_TRUNCATE),
              255 + 16);
    EXPECT_EQ(fm->getSaveDataFileSize("save.dat"), 255 + 16);
    char header[255];
    char back[32] = {};
    EXPECT_EQ(fm->readSaveDataFileNow("save.dat", header, back, 32), 16);
    EXPECT_STREQ(header, "ten chars!");
    EXPECT_EQ(std::string(back, 16), data);
    // A null data buffer with length 0 reads just the header, and 0 is then success.
    EXPECT_EQ(fm->readSaveDataFileNow("save.dat", header, nullptr, 0), 0);

    // A header longer than its block keeps 254 characters and its terminator.
    std::string longHeader(400, 'h');
    // The block size does not grow with the text: 255 header bytes plus 1 data byte are 256.
    EXPECT_EQ(fm->writeSaveDataFileNow("long.dat", longHeader.c_str(), data, 1,
                                       VM_WRITEMODE_TRUNCATE),
              256);
    EXPECT_EQ(fm->readSaveDataFileNow("long.dat", header, back, 1), 1);
    EXPECT_EQ(std::strlen(header), 254u);

    // A file shorter than the header block reads as no data.
    EXPECT_EQ(fm->writeSysFileNow("short.dat", data, 10, VM_WRITEMODE_TRUNCATE), 1);
    EXPECT_EQ(fm->readSaveDataFileNow("short.dat", header, back, 4), -1);
    // The header buffer is written on this failure too, so a caller must not expect its old
    // contents back.
    EXPECT_STREQ(header, "NO DATA!-0");
    delete fm;
  });
  std::string raw = get(pfs_ + "/image/tzvm/SYS/save.dat");
  ASSERT_EQ(raw.size(), 271u);
  EXPECT_EQ(raw.substr(0, 10), "ten chars!");
  // The 10 characters are padded with 245 zeros to 255, which puts the data at a fixed offset.
  EXPECT_EQ(raw.substr(10, 245), std::string(245, '\0'));
  EXPECT_EQ(raw.substr(255), "0123456789abcdef");
}

TEST_F(NamedFilesTest, UserDirectoryTimeStampDeletionAndVisit) {
  std::string user = pfs_ + "/image/tzvm/USER/1a2b";
  put(user + "/mcr.dat", "m");
  put(user + "/acq.dat", "a");
  put(pfs_ + "/image/tzvm/TEMP/old.tmp", "t");
  // The subdirectory is what makes deleting id 0x77 fail further down.
  put(pfs_ + "/image/tzvm/USER/77/sub/deep.dat", "d");
  std::vector<std::string> visited;
  run([&](eetest::Scenario&) {
    VmFileManager* fm = start();
    ASSERT_NE(fm, nullptr);
    fmtest::characterId() = 0x1A2B;
    EXPECT_EQ(fm->touchUserDirectory(), -1);  // not in a zone
    EXPECT_FALSE(std::filesystem::exists(user + "/timestamp.dat"));
    fmtest::zoneIn() = true;
    EXPECT_EQ(fm->touchUserDirectory(), 1);
    // The fixture's game time 0x01020304 is stored low byte first, so 04 leads.
    EXPECT_EQ(get(user + "/timestamp.dat"), std::string("\x04\x03\x02\x01", 4));

    EXPECT_EQ(fm->deleteUserDirectory(0x1A2B), 1);
    // A directory holding a subdirectory cannot be cleared; the worker is released anyway.
    EXPECT_LT(fm->deleteUserDirectory(0x77), 0);
    char buf[8] = {};
    // Reads by number must still be served after the failed deletion; a worker left on hold would
    // show here.
    EXPECT_EQ(fm->readFileNow(0, buf, sizeof buf, 0), 5);

    // The directory is already gone, and mcr.sys was never put there: the names come from a fixed
    // list, not from a directory scan. Returning 0 lets the walk go on to the next name.
    fm->execUserDirectory(0x1A2B, [](char* name, void* u) -> char {
      static_cast<std::vector<std::string>*>(u)->push_back(name);
      return 0;
    }, &visited);
    delete fm;
  });
  EXPECT_FALSE(std::filesystem::exists(user));
  EXPECT_TRUE(std::filesystem::is_directory(pfs_ + "/image/tzvm/TEMP"));
  // No call in the body names TEMP, yet old.tmp is gone by the end while the directory itself
  // stays.
  EXPECT_TRUE(std::filesystem::is_empty(pfs_ + "/image/tzvm/TEMP"));
  EXPECT_TRUE(std::filesystem::exists(pfs_ + "/image/tzvm/USER/77/sub/deep.dat"));
  EXPECT_EQ(visited, (std::vector<std::string>{"mcr.sys", "mcr.dat", "acq.dat"}));
}

TEST_F(NamedFilesTest, MakeDirectoryCreatesMissingParentsAndItself) {
  run([&](eetest::Scenario&) {
    VmFileManager* fm = start();
    ASSERT_NE(fm, nullptr);
    // Unlike _createPath, this makes the last component as well, so c becomes a directory.
    EXPECT_EQ(fm->impl()->_makeDirectory("pfs1://image/tzvm/a/b/c"), 1);
    // A directory that already exists counts as success, so callers need not check first.
    EXPECT_EQ(fm->impl()->_makeDirectory("pfs1://image/tzvm/a/b/c"), 1);
    delete fm;
  });
  EXPECT_TRUE(std::filesystem::is_directory(pfs_ + "/image/tzvm/a/b/c"));
}

TEST_F(NamedFilesTest, CopyToHostInPiecesAndReportsMissingFiles) {
  // Distinct first and last bytes make a lost tail or a misplaced piece visible in the comparison.
  std::string big(8196, 'x');
  big[0] = 'A';
  big[8195] = 'Z';
  put(pfs_ + "/exact.bin", big);
  std::vector<std::string> errors;
  // Static because the hook is a lambda without captures; it is assigned separately so that a
  // repeated run points at the new vector.
  static std::vector<std::string>* sink;
  sink = &errors;
  run([&](eetest::Scenario&) {
    // The environment is replaced as a whole, so a copy is changed and the fixture's other hooks
    // stay in force.
    VmFileEnvironment env = VmFileGetEnvironment();
    env.addErrorString = [](const char* t) { sink->push_back(t); };
    VmFileSetEnvironment(env);
    VmFileManager* fm = start();
    ASSERT_NE(fm, nullptr);
    // Only the file name is kept for the copy: /exact.bin lands in image/tzvm/TEMP on the host.
    EXPECT_EQ(fm->copyFileToHost("/exact.bin"), 1);
    // A missing source gives 0 here, not the -1 used by most other calls.
    EXPECT_EQ(fm->copyFileToHost("/dir/missing.bin"), 0);
    delete fm;
  });
  EXPECT_EQ(get(root_ + "/host0/image/tzvm/TEMP/exact.bin"), big);
  // The source path is reported for both copies, the successful one included; the error text
  // follows only the failed one.
  EXPECT_EQ(errors, (std::vector<std::string>{"pfs1:/exact.bin", "pfs1:/dir/missing.bin",
                                              "read err..."}));
}

TEST_F(NamedFilesTest, TheFacadeRefusesCallsWithoutAnImplementation) {
  run([&](eetest::Scenario&) {
    // Construction makes no implementation: fileSystemInit brings it and fileSystemUninit takes it
    // away, so the calls before and after that pair must fail without crashing.
    VmFileManager fm(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HDD);
    EXPECT_EQ(fm.getVersionString(), nullptr);
    char buf[4];
    EXPECT_EQ(fm.readFile(0, buf, 4, 0), -1);
    EXPECT_EQ(fm.finishAll(), -1);
    EXPECT_FALSE(fm.isReadingFile(0));
    EXPECT_EQ(fm.fileSystemInit("/image/tzvm", 64), 1);
    EXPECT_STREQ(fm.getVersionString(), "T10K version.");
    EXPECT_EQ(fm.fileSystemUninit(), 1);
    EXPECT_EQ(fm.readFileNow(0, buf, 4, 0), -1);
  });
}

}  // namespace

// Low-level file access by full device path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/io/io.h"
#include "main/files/files.h"
#include "main/platform/sys/sys.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/console/io/io_fixture.h"

namespace {

// Exercises VmFileBase against real host directories: put and get touch the host side directly,
// while run hands a test an initialised object that reaches the same files through pfs1:, host0:
// and cdrom0: paths. Most results are captured in locals during run and checked once it has
// returned. The call observer receives no user pointer, so it reports through the global mkdirs,
// which a test has to clear before it starts to record.
std::vector<std::string> mkdirs;
void observe(const char* call, const char* path) {
  if (std::string(call) == "mkdir") mkdirs.push_back(path);
}

class VmFileBaseTest : public iotest::RootFixture {
 protected:
  void SetUp() override {
    RootFixture::SetUp();
    kvFileResetAll();
    pfs_ = mountPartition("GAME", "pw123456");
  }
  void TearDown() override {
    kvFileResetAll();
    RootFixture::TearDown();
  }
  // Brackets the body with init and uninit on the same kernel, so descriptors a body opens must be
  // closed before it returns.
  void run(const std::function<void(VmFileBase&)>& body) {
    ee::KernelConfig cfg;
    cfg.mainPriority = 2;
    cfg.fieldLimit = 2000;
    eetest::Scenario s(cfg);
    s.run([&] {
      VmFileBase files;  // no state of its own: a plain object serves
      EXPECT_EQ(files.init(), 1);
      body(files);
      EXPECT_EQ(files.uninit(), 1);
    });
  }
  // The temporary stream is closed at the end of its statement, so the bytes are on disk before
  // the code under test looks for them.
  void put(const std::string& path, const std::string& data) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << data;
  }
  // A file that cannot be opened gives an empty string, so absence has to be checked with exists
  // instead.
  std::string get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string pfs_;
};

TEST_F(VmFileBaseTest, TruncatingOpenMakesDirectoriesAppendingOpenDoesNot) {
  put(pfs_ + "/five.dat", "12345");
  // No call is expected to give -2, so a variable that was never assigned fails its check.
  int truncFd = -2, appendMissing = -2, stored = -2, size = -2;
  run([&](VmFileBase& f) {
    truncFd = f.open(&stored, "pfs1:/SYS/new/a.dat", VM_OPENMODE_WRONLY_TRUNCATE);
    char data[] = "abc";
    EXPECT_EQ(f.write(truncFd, data, 3), 3);
    f.close(truncFd);
    appendMissing = f.open(nullptr, "pfs1:/SYS/other/b.dat", VM_OPENMODE_WRONLY_APPEND);
    int fd = f.open(nullptr, "pfs1:/five.dat", VM_OPENMODE_WRONLY_APPEND);
    EXPECT_EQ(f.write(fd, data, 3), 3);
    f.close(fd);
    size = f.getFileSize("pfs1:/five.dat");
    EXPECT_EQ(f.open(nullptr, nullptr, VM_OPENMODE_RDONLY), -1);
    // five.dat exists, so the -1 comes from the mode value and not from the path.
    EXPECT_EQ(f.open(nullptr, "pfs1:/five.dat", static_cast<VM_OPENMODE>(3)), -1);
  });
  EXPECT_GE(truncFd, 0);
  EXPECT_EQ(stored, truncFd);
  EXPECT_EQ(get(pfs_ + "/SYS/new/a.dat"), "abc");
  EXPECT_EQ(appendMissing, -1);
  EXPECT_FALSE(std::filesystem::exists(pfs_ + "/SYS/other"));
  // 5 bytes from put plus 3 appended; a truncating open would have left 3.
  EXPECT_EQ(size, 8);
  EXPECT_EQ(get(pfs_ + "/five.dat"), "12345abc");
}

TEST_F(VmFileBaseTest, CreatePathTriesEveryPrefixInOrder) {
  mkdirs.clear();
  int r = 0, nullResult = 0;
  run([&](VmFileBase& f) {
    kvFileSetCallObserver(observe);
    r = f._createPath("pfs1://image/tzvm/USER/1a2b/mcr.dat");
    nullResult = f._createPath(nullptr);
    kvFileSetCallObserver(nullptr);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(nullResult, -1);
  // The path is cut before each slash in turn, hence "pfs1:" and "pfs1:/" from the double slash.
  // The last component, mcr.dat, is taken as a file name and not made.
  EXPECT_EQ(mkdirs, (std::vector<std::string>{"pfs1:", "pfs1:/", "pfs1://image", "pfs1://image/tzvm",
                                              "pfs1://image/tzvm/USER",
                                              "pfs1://image/tzvm/USER/1a2b"}));
  EXPECT_TRUE(std::filesystem::is_directory(pfs_ + "/image/tzvm/USER/1a2b"));
  EXPECT_FALSE(std::filesystem::exists(pfs_ + "/image/tzvm/USER/1a2b/mcr.dat"));
}

TEST_F(VmFileBaseTest, SizesStatusAndSeeks) {
  put(root_ + "/cdrom0/DATA/ROM.DAT", std::string(1234, 'x'));
  put(pfs_ + "/s.dat", "0123456789");
  int cdSize = 0, pfsSize = 0, missingSize = 0, existsPfs = -9, existsMissing = 0;
  int hostState = 0, pfsState = 0, missingState = 0, badSeek = 0, goodSeek = 0;
  s32 statSize = -1;
  int year = 0;
  bool hostCleared = false;
  run([&](VmFileBase& f) {
    // Backslashes and the ";1" version suffix still have to find the plain host file DATA/ROM.DAT.
    cdSize = f.getFileSize("cdrom0:\\DATA\\ROM.DAT;1");
    pfsSize = f.getFileSize("pfs1:/s.dat");
    missingSize = f.getFileSize("pfs1:/none");
    existsPfs = f.exists("pfs1:/s.dat");
    existsMissing = f.exists("pfs1:/none");
    VmFileStat st;
    // A nonzero size beforehand proves that the zero seen next was written by the call.
    st.m_size = 77;
    hostState = f.getFileState("host0:whatever/none.dat", &st);
    hostCleared = st.m_size == 0 && st.m_mtime[7] == 0;
    pfsState = f.getFileState("pfs1:/s.dat", &st);
    statSize = st.m_size;
    // The year is stored low byte first: 2020 would be 0xE4 in byte 6 and 0x07 in byte 7.
    year = st.m_mtime[6] | st.m_mtime[7] << 8;
    missingState = f.getFileState("pfs1:/none", &st);
    int fd = f.open(nullptr, "pfs1:/s.dat", VM_OPENMODE_RDONLY);
    // Success is reported as 1, not as the new offset 4; the byte read next proves the position.
    goodSeek = f.seek(fd, 4, VM_SEEKMODE_BEGIN);
    char c = 0;
    f.read(fd, &c, 1);
    EXPECT_EQ(c, '4');
    badSeek = f.seek(fd, 0, static_cast<VM_SEEKMODE>(7));
    f.close(fd);
    EXPECT_EQ(f.remove("pfs1:/s.dat"), 0);
  });
  EXPECT_EQ(cdSize, 1234);
  EXPECT_EQ(pfsSize, 10);
  EXPECT_EQ(missingSize, -1);
  // exists gives a number, not a truth value: a missing file is negative and would pass a plain
  // if.
  EXPECT_GE(existsPfs, 0);
  EXPECT_LT(existsMissing, 0);
  // On host0 a file that is not there still yields 1, with a zeroed stat, whereas pfs1 yields -1.
  EXPECT_EQ(hostState, 1);
  EXPECT_TRUE(hostCleared);
  EXPECT_EQ(pfsState, 1);
  EXPECT_EQ(statSize, 10);
  EXPECT_GE(year, 2020);
  EXPECT_EQ(missingState, -1);
  EXPECT_EQ(goodSeek, 1);
  EXPECT_EQ(badSeek, -1);
  EXPECT_FALSE(std::filesystem::exists(pfs_ + "/s.dat"));
}

}  // namespace

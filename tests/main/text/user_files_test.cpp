// Per-character user files over a real file manager on a temporary console root: the file form
// (checked against an independent MD5), the ways a load fails and what the owner then holds,
// the test mode, and the archive of registered files. Files are written with the data tools.
#include "main/text/nu_user_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/files/file_manager.h"
#include "main/text/text_input.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tools/datapack/user_files.h"

namespace {

// The lowercase hex form of this id, 2a, is written out as a folder name in userPath, so the two
// must change together.
constexpr u32 kCharacter = 0x2A;

// A user file as the data tools write it.
std::string userFile(u32 version, const std::string& body, u32 reserved = 0) {
  // The bytes written are a 24-byte header (version, reserved word, 16-byte MD5) and then the
  // body; tests below that cut or alter a file count their offsets from 24.
  const std::vector<std::uint8_t> f = datapack::userFile(version, std::vector<std::uint8_t>(body.begin(), body.end()), reserved);
  return std::string(f.begin(), f.end());
}

// Each listener call as "<file> <result>", in order.
std::vector<std::string> g_calls;
// data has to point to a zero-terminated name, because it is turned into a string here. Tests pass
// the file's own name, so that g_calls shows which entry was loaded and when. A result other than
// NU_LOADRESULT_LOADED is recorded as not loaded.
void record(NU_LOADRESULT result, void* data) {
  g_calls.push_back(std::string(static_cast<const char*>(data)) + (result == NU_LOADRESULT_LOADED ? " loaded" : " not loaded"));
}

// Texts passed to the warning hook, kept whole with their line end. Being global, the list is
// emptied in SetUp, and again by tests that loop over cases.
std::vector<std::string> g_warnings;

// Installs recording hooks for the test's lifetime, as start-up installs the real ones.
class HooksScope {
 public:
  // The previous hooks are saved before the new ones go in. The lambdas capture nothing and read
  // the mode and clock from statics, which all scopes share, so scopes should follow one another
  // and not overlap.
  explicit HooksScope(int debugMode = 0, u32 clock = 0) : saved_(NuUserDataGetHooks()) {
    s_mode = debugMode;
    s_clock = clock;
    NuUserDataHooks h;
    h.debug_mode = [] { return s_mode; };
    h.net_time = [] { return s_clock; };
    h.warning = [](const char* text) { g_warnings.emplace_back(text); };
    NuUserDataSetHooks(h);
  }
  ~HooksScope() { NuUserDataSetHooks(saved_); }
  // A copy would put the saved hooks back a second time, possibly over hooks installed since.
  HooksScope(const HooksScope&) = delete;
  HooksScope& operator=(const HooksScope&) = delete;

 private:
  static inline int s_mode = 0;
  static inline u32 s_clock = 0;
  NuUserDataHooks saved_;
};

// The path helpers work directly on the temporary root, so a test can prepare and inspect files
// outside withFiles, while the code under test reaches the same files through host0:/data inside
// it.
class UserFileTest : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    putNumberSet(root_ + "/host0/data", {datapack::numberTableEntry(0, 0)}, {1});
    // Set again for every test, so a test that selects another character does not affect the next
    // one.
    fmtest::characterId() = kCharacter;
    g_calls.clear();
    g_warnings.clear();
  }
  void TearDown() override {
    // The pointers are dropped without deleting anything: a body that left early at a failed
    // ASSERT may not have reached its own clean-up, and the next test must not find an old
    // address.
    g_vmFileManager = nullptr;
    g_pNuUserDataArchive = nullptr;
    Fixture::TearDown();
  }

  // Runs body on the stepped kernel with the heaps and g_vmFileManager over host0:/data.
  void withFiles(const std::function<void()>& body, bool manager = true) {
    // A failed ASSERT returns only from the lambda it stands in, so a manager that does not start
    // would skip the body unnoticed by the caller. The flag is set at the very end and shows that
    // the whole sequence ran.
    bool finished = false;
    run([&](eetest::Scenario&) {
      if (manager) {
        g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
        ASSERT_NE(g_vmFileManager, nullptr);
      }
      body();
      EXPECT_EQ(NuUserDataArchive::s_address, nullptr) << "the body destroys its archive";
      // With manager false the pointer is expected to be null here, and deleting null does
      // nothing, so both kinds of run share this ending.
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      finished = true;
    });
    EXPECT_TRUE(finished);
  }

  std::string userPath(const std::string& name) { return root_ + "/host0/data/image/tzvm/testUser/2a/" + name; }
  std::string file(const std::string& name) { return get(userPath(name)); }
  bool fileExists(const std::string& name) { return std::filesystem::exists(userPath(name)); }
  void putFile(const std::string& name, const std::string& bytes) { put(userPath(name), bytes); }
};

// The length is explicit because the blocks are raw bytes: they may hold zeros and have no
// terminator.
std::string text(const char* block, int n) { return std::string(block, static_cast<std::size_t>(n)); }

// ---- One file -------------------------------------------------------------------------------

TEST_F(UserFileTest, SaveWritesTheHeaderAndBodyAndLoadReadsThemBack) {
  HooksScope hooks;
  char block[128];
  // Since 7 is odd, the 128 values all differ in their low byte, so a shifted or swapped body
  // would show. Byte 73 is 73 * 7 + 1 = 512, stored as 0, which also proves that the body is not
  // handled as a zero-terminated string.
  for (int i = 0; i < 128; ++i) block[i] = static_cast<char>(i * 7 + 1);
  const std::string body = text(block, 128);
  withFiles([&] {
    NuUserData data(1, "acq.dat", block, 128, record, const_cast<char*>("acq.dat"), 1);
    EXPECT_EQ(data.save(), 1);
    // Overwrites the block so that the comparison with body can only succeed if load really filled
    // it.
    std::memset(block, 0x55, sizeof block);
    EXPECT_EQ(data.load(0), 1);
  });
  EXPECT_EQ(file("acq.dat"), userFile(1, body)) << "version 1, reserved 0, MD5, body";
  EXPECT_EQ(text(block, 128), body);
  // One entry for a save and a load: saving does not call the listener.
  EXPECT_EQ(g_calls, std::vector<std::string>{"acq.dat loaded"});
  EXPECT_TRUE(g_warnings.empty());
}

TEST_F(UserFileTest, ARejectedFileClearsTheBlockAndTellsTheOwner) {
  const std::string body(64, 'b');
  std::string altered = userFile(8, body);
  // Flips the lowest bit of the 18th body byte, 'b' to 'c', and leaves the stored digest as it
  // was.
  altered[24 + 17] ^= 0x01;
  // warned separates the silent failures (missing file, empty file, other version) from those that
  // end at the checksum. The ten-byte file belongs to the latter: it still holds the version and
  // the reserved word, but only two of the sixteen digest bytes.
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
    bool warned;
  } cases[] = {
      {"missing", false, "", false},
      {"one body byte altered", true, altered, true},
      {"version 7", true, userFile(7, body), false},
      {"body one byte short", true, userFile(8, body).substr(0, 24 + 63), true},
      {"header only", true, userFile(8, body).substr(0, 24), true},
      {"shorter than the header", true, userFile(8, body).substr(0, 10), true},
      {"empty", true, "", false},
  };
  HooksScope hooks;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_calls.clear();
    g_warnings.clear();
    if (c.present) putFile("is.dat", c.bytes);
    // The block holds the good body already: a short file must not pass on what it held.
    char block[64];
    std::memset(block, 'b', sizeof block);
    // Neither 0 nor 1, so a load that never ran cannot pass for a refused one.
    char result = -1;
    withFiles([&] {
      NuUserData data(8, "is.dat", block, 64, record, const_cast<char*>("is.dat"), 1);
      result = data.load(0);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text(block, 64), std::string(64, '\0')) << "cleared";
    EXPECT_EQ(g_calls, std::vector<std::string>{"is.dat not loaded"});
    EXPECT_EQ(g_warnings, c.warned ? std::vector<std::string>{"Checksum does not match. Clearing.\n"}
                                   : std::vector<std::string>{});
    // Each case starts without the previous file. In the missing case there is nothing to delete,
    // and remove then just returns false.
    std::filesystem::remove(userPath("is.dat"));
  }
}

TEST_F(UserFileTest, WithoutClearARejectedBodyKeepsWhatWasRead) {
  HooksScope hooks;
  putFile("mix.dat", userFile(2, "abcd"));
  char block[4] = {'w', 'x', 'y', 'z'};
  withFiles([&] {
    // The file is version 2 and the entry expects 1. With the last argument 0 the refused body
    // stays in the block, so such an owner has to go by load's result and not by the contents. The
    // null listener is accepted.
    NuUserData data(1, "mix.dat", block, 4, nullptr, nullptr, 0);
    EXPECT_EQ(data.load(0), 0) << "another version";
  });
  EXPECT_EQ(text(block, 4), "abcd");
}

TEST_F(UserFileTest, TheReservedBytesMayHoldAnything) {
  HooksScope hooks;
  // Zero, one, all bits set and the top bit alone: the load must neither check the word nor refuse
  // a file because of it.
  for (u32 reserved : {0u, 1u, 0xFFFFFFFFu, 0x80000000u}) {
    SCOPED_TRACE(reserved);
    putFile("aix.dat", userFile(1, "body", reserved));
    // A fresh zeroed block each round, so the text of an earlier round cannot satisfy the
    // comparison.
    char block[4] = {};
    withFiles([&] {
      NuUserData data(1, "aix.dat", block, 4, nullptr, nullptr, 1);
      EXPECT_EQ(data.load(0), 1);
    });
    EXPECT_EQ(text(block, 4), "body");
  }
}

TEST_F(UserFileTest, TheTestModeFillsThePatternWithoutReading) {
  // Byte i is the low byte of (-i - 1) * (i + 3) * t: with t = 1 that is -3, -8, -15, -24;
  // with t = 0x01000001 the high factor drops out of the low byte.
  for (u32 clock : {1u, 0x01000001u}) {
    SCOPED_TRACE(clock);
    HooksScope hooks(2, clock);
    g_calls.clear();
    // A valid file is present on purpose: if the test mode read it, the block would hold "good"
    // instead of the pattern.
    putFile("acq.dat", userFile(1, "good"));
    char block[4] = {};
    withFiles([&] {
      NuUserData data(1, "acq.dat", block, 4, record, const_cast<char*>("acq.dat"), 1);
      EXPECT_EQ(data.load(0), 1);
    });
    EXPECT_EQ(text(block, 4), std::string("\xFD\xF8\xF1\xE8", 4));
    EXPECT_EQ(g_calls, std::vector<std::string>{"acq.dat loaded"});
  }
  // Other debug modes read the file.
  HooksScope other(3, 1);
  char block[4] = {};
  // The file left by the loop above is read here. The clock is 1 as in the first round, so the
  // mode alone makes the difference.
  withFiles([&] {
    NuUserData data(1, "acq.dat", block, 4, nullptr, nullptr, 1);
    EXPECT_EQ(data.load(0), 1);
  });
  EXPECT_EQ(text(block, 4), "good");
}

TEST_F(UserFileTest, AFailedHeaderWriteIsReportedOnTheConsole) {
  HooksScope hooks;
  char block[4] = {'a', 'b', 'c', 'd'};
  struct Case {
    const char* what;
    bool manager;
    u32 character;
  } cases[] = {{"no file manager", false, kCharacter}, {"no character selected", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Character id 0 stands for no selection; the other case keeps a valid id, so that the absent
    // manager is the sole cause of its failure.
    fmtest::characterId() = c.character;
    eetest::LogCapture log;
    withFiles(
        [&] {
          NuUserData data(1, "acq.dat", block, 4, nullptr, nullptr, 1);
          EXPECT_EQ(data.save(), 0);
        },
        c.manager);
    EXPECT_NE(log.tty().find("user file error.\n"), std::string::npos) << log.tty();
  }
  EXPECT_FALSE(fileExists("acq.dat"));
}

// Runs without withFiles, since constructing and copying entries needs no file manager. The block
// belongs to the caller, and both objects point to it, while each has its own storage for the
// name.
TEST_F(UserFileTest, TheCopyConstructorTakesEveryFieldAndSharesTheBuffer) {
  char block[4] = {};
  const std::string longName(300, 'n');
  NuUserData first(5, longName.c_str(), block, 4, record, block, 1);
  EXPECT_EQ(std::string(first.m_fileName), longName.substr(0, 255)) << "the name is cut to 255";
  NuUserData copy(&first);
  EXPECT_EQ(copy.m_version, 5u);
  EXPECT_STREQ(copy.m_fileName, first.m_fileName);
  EXPECT_NE(copy.m_fileName, first.m_fileName);
  EXPECT_EQ(copy.m_buffer, block);
  EXPECT_EQ(copy.m_bufferLen, 4);
  EXPECT_EQ(copy.m_callback, &record);
  EXPECT_EQ(copy.m_data, block);
  EXPECT_EQ(copy.m_clear, 1);
}

// ---- The archive ----------------------------------------------------------------------------

TEST_F(UserFileTest, OneArchiveForTheRun) {
  withFiles([&] {
    NuUserDataInit();
    NuUserDataArchive* a = g_pNuUserDataArchive;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(NuUserDataArchive::s_address, a);
    EXPECT_EQ(NuUserDataArchive::Create(), nullptr) << "a second one is refused";
    // Passes the address of the local variable a, which differs from the archive's address.
    // Destroy has to ignore it and leave s_address set.
    NuUserDataArchive::Destroy(reinterpret_cast<NuUserDataArchive*>(&a));  // not the archive
    EXPECT_EQ(NuUserDataArchive::s_address, a);
    NuUserDataUninit();
    EXPECT_EQ(g_pNuUserDataArchive, nullptr);
    EXPECT_EQ(NuUserDataArchive::s_address, nullptr);
    NuUserDataArchive* again = NuUserDataArchive::Create();
    EXPECT_NE(again, nullptr) << "after Destroy a new one can be built";
    // Needed before the body ends, because withFiles checks that s_address is null again.
    NuUserDataArchive::Destroy(again);
  });
}

TEST_F(UserFileTest, SaveAllWritesNothingUntilTheFirstLoadAll) {
  HooksScope hooks;
  putFile("acq.dat", userFile(1, "kept"));
  char block[4] = {'n', 'e', 'w', '!'};
  withFiles([&] {
    NuUserDataArchive* a = NuUserDataArchive::Create();
    ASSERT_NE(a, nullptr);
    // Returns 1 even with an empty list, but m_loaded stays 0, so this call does not yet permit
    // saving.
    EXPECT_EQ(a->loadAll(), 1);
    EXPECT_EQ(a->m_loaded, 0) << "nothing registered: not loaded";
    ASSERT_EQ(a->registerUserData(1, "acq.dat", block, 4, nullptr, nullptr, 1), 1);
    // The result is 1 although nothing is written. Without the m_loaded condition the block's
    // initial "new!" would replace the character's stored file before it was ever read.
    EXPECT_EQ(a->saveAll(), 1);
    EXPECT_EQ(file("acq.dat"), userFile(1, "kept")) << "a run that never entered the world";
    EXPECT_EQ(std::string(block, 4), "new!");
    EXPECT_EQ(a->loadAll(), 1);
    EXPECT_EQ(a->m_loaded, 1);
    EXPECT_EQ(std::string(block, 4), "kept");
    // One changed byte is enough to tell this save from the file already on disk, and the file
    // must carry a digest of the new body.
    block[0] = 'K';
    EXPECT_EQ(a->saveAll(), 1);
    EXPECT_EQ(file("acq.dat"), userFile(1, "Kept"));
    NuUserDataArchive::Destroy(a);
  });
}

TEST_F(UserFileTest, RegisteredFilesLoadAndSaveInOrderAndUnregisterByBuffer) {
  HooksScope hooks;
  putFile("acq.dat", userFile(1, "AAAA"));
  putFile("mcr.sys", userFile(1, "MMMM"));
  // Bytes after the body are not read: only the block's length is.
  putFile("mix.dat", userFile(1, "XXXX") + "trailing");
  char acq[4] = {}, mcr[4] = {}, mix[4] = {}, page[4] = {};
  withFiles([&] {
    NuUserDataArchive* a = NuUserDataArchive::Create();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->unregisterUserData(acq), 0) << "nothing registered";
    a->registerUserData(1, "acq.dat", acq, 4, record, const_cast<char*>("acq.dat"), 1);
    // Registers through a ready-made object instead of separate arguments; both forms end up in
    // the same list, in the order of the calls.
    NuUserData macro(1, "mcr.sys", mcr, 4, record, const_cast<char*>("mcr.sys"), 1);
    a->registerUserData(&macro);
    a->registerUserData(1, "mix.dat", mix, 4, record, const_cast<char*>("mix.dat"), 1);
    a->registerUserData(1, "page.dat", page, 4, record, const_cast<char*>("page.dat"), 1);
    EXPECT_EQ(a->unregisterUserData(page), 1);
    EXPECT_EQ(a->unregisterUserData(page), 0) << "gone already";
    EXPECT_EQ(a->unregisterUserData(reinterpret_cast<char*>(&macro)), 0) << "the buffer, not the object, names it";
    // The same buffer twice: two entries, both saved.
    a->registerUserData(1, "copy.dat", acq, 4, nullptr, nullptr, 1);
    // Entries load in registration order. copy.dat has no listener and so leaves no line in
    // g_calls, but it runs last and, being missing, clears the buffer that acq.dat had just filled
    // with "AAAA".
    a->loadAll();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"acq.dat loaded", "mcr.sys loaded", "mix.dat loaded"}));
    EXPECT_EQ(text(acq, 4), std::string(4, '\0')) << "copy.dat, missing, cleared the shared buffer last";
    std::memcpy(acq, "aaaa", 4);
    // Writes "aaaa" to both acq.dat and copy.dat. The missing file during loadAll does not stop
    // later saves.
    a->saveAll();
    // Removes one entry per call, the earliest with this buffer, here acq.dat. The next save
    // therefore puts "bbbb" into copy.dat alone.
    EXPECT_EQ(a->unregisterUserData(acq), 1) << "the first of the two";
    std::memcpy(acq, "bbbb", 4);
    a->saveAll();
    NuUserDataArchive::Destroy(a);
  });
  EXPECT_EQ(file("acq.dat"), userFile(1, "aaaa")) << "unregistered before the second save";
  EXPECT_EQ(file("copy.dat"), userFile(1, "bbbb"));
  EXPECT_EQ(file("mcr.sys"), userFile(1, "MMMM"));
  // The bytes that followed the body are gone: a save writes just the header and the block.
  EXPECT_EQ(file("mix.dat"), userFile(1, "XXXX"));
  EXPECT_FALSE(fileExists("page.dat"));
  // Neither the missing copy.dat nor the extra bytes behind mix.dat count as a checksum failure.
  EXPECT_TRUE(g_warnings.empty());
}

}  // namespace

namespace {

// The tell-partner list registers its list as "acq.dat" while it is built and unregisters it
// when it goes. A loaded list is counted up to its first empty name, each name cut within its
// 16 bytes; a partner told later joins it and is saved; a file that does not load, or one with a
// byte that is no letter in a name, leaves a list of one empty name.
TEST_F(UserFileTest, TheTellPartnerListKeepsItsListInAcqDat) {
  HooksScope hooks;
  // 128 bytes make eight names of 16 bytes, so name n starts at byte 16 * n: "Alpha" at 0, the Z
  // name at 16, an empty name at 32 and "Beta" at 48.
  std::string body(128, '\0');
  body.replace(0, 5, "Alpha");
  body.replace(16, 16, std::string(16, 'Z'));  // no zero of its own
  body.replace(48, 4, "Beta");                 // after an empty name: not counted
  putFile("acq.dat", userFile(1, body));
  withFiles([&] {
    NuUserDataInit();
    {
      // The inner block sets the lifetime: the list registers with the archive when built and
      // unregisters when it goes, so it must be created after NuUserDataInit and be gone before
      // NuUserDataUninit.
      NuAcquaintanceContainer list;
      g_pNuUserDataArchive->loadAll();
      EXPECT_STREQ(list.getTellPerson(0), "Alpha");
      EXPECT_EQ(std::string(list.getTellPerson(1)), std::string(15, 'Z'));
      EXPECT_EQ(list.m_tellPersonBackupNum, 2);
      EXPECT_EQ(list.m_tellPersonNum, 2);
      // With two names counted, the new one goes into slot 2, at byte 32, the empty name that
      // ended the count.
      list.addTellPerson("Gamma");
      g_pNuUserDataArchive->saveAll();
    }
    EXPECT_EQ(g_pNuUserDataArchive->m_userDataHead, nullptr) << "unregistered as it went";
    NuUserDataUninit();
  });
  // The expected file is the loaded body with two changes: the zero that cuts the Z name to 15
  // letters at byte 31, and "Gamma" at 32. "Beta" at 48 is written back untouched although it was
  // not counted.
  std::string saved = body;
  saved[31] = '\0';
  saved.replace(32, 5, "Gamma");
  EXPECT_EQ(file("acq.dat"), userFile(1, saved));

  // The name with a digit comes in a file whose version and digest are right, so there the refusal
  // comes from the list's own check of the letters and not from the file's load.
  struct Case {
    const char* what;
    std::string file;
  } refused[] = {
      {"another version", userFile(2, saved)},
      {"a name with a digit", userFile(1, std::string("Walker01") + std::string(120, '\0'))},
      {"a damaged digest", userFile(1, saved).replace(30, 1, "x")},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    putFile("acq.dat", c.file);
    withFiles([&] {
      NuUserDataInit();
      {
        NuAcquaintanceContainer list;
        // A value that differs from the expected 1, so that the count checked below must have been
        // set by the load.
        list.m_tellPersonBackupNum = 5;
        g_pNuUserDataArchive->loadAll();
        EXPECT_STREQ(list.getTellPerson(0), "");
        EXPECT_EQ(list.m_tellPersonBackupNum, 1) << "one empty name";
        EXPECT_EQ(list.m_tellPersonNum, 1);
      }
      NuUserDataUninit();
    });
  }
}

}  // namespace

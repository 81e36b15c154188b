// Platform directories, the install registry, contents save data and the return value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/launcher/launcher.h"
#include "console/pad/pad.h"
#include "main/platform/sys/kv_platform.h"
#include "tests/main/platform/sys/sys_fixture.h"

namespace {

// Drives the kvObl and kvOrbilane calls and compares paths, sizes, return codes and file bytes
// with values worked out by hand. The root directory, hooks, cipher, keys and return value outlive
// a call, so the two fixtures reset the platform around each case and the order of calls within a
// case matters. The directory, password and save-data cases need no console set up, the pad case
// runs inside a Scenario, and the Registry cases mount the platform partition inside run. What the
// library wrote to the partition is then read back from the host side.
int userIndex3() { return 3; }

class PlatformDirs : public ::testing::Test {
 protected:
  void SetUp() override { kvOblPlatformReset(); }
  void TearDown() override { kvOblPlatformReset(); }
};

std::string dir(int type, int contents) {
  char buf[1024];
  int n = kvOrbilaneGetDirectoryName(type, buf, sizeof buf, contents);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "<none>";
}
std::string dirNamed(int type, const char* name) {
  char buf[1024];
  int n = kvOrbilaneGetDirectoryName(type, buf, sizeof buf, name);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "<none>";
}

TEST_F(PlatformDirs, DirectoryTypesFollowTheUserIndexAndContents) {
  // The root goes in with a backslash and no closing slash, 9 characters, and reads back with
  // forward slashes and a closing one, 10 characters.
  kvOrbilaneSetRootDirName("pfs2:\\obl");
  char root[64];
  EXPECT_EQ(kvOrbilaneGetRootDirName(root, sizeof root), 10);
  EXPECT_STREQ(root, "pfs2:/obl/");
  KvOblConsoleHooks hooks;
  hooks.getUserIndex = userIndex3;
  kvOblSetConsoleHooks(hooks);
  // Type 27 shows a path without the user index, while the other paths here carry home03 from the
  // hook. For type 36 the number becomes four digits, so 7 gives Contents0007, and 1024 lies past
  // the range and leaves just the parent directory. Types 38 and -1 give no path.
  struct Case {
    int type;
    int contents;
    const char* path;
  } cases[] = {
      {17, 0, "pfs2:/obl/pub/home03/"},
      {1, 0, "pfs2:/obl/pub/home03/mail/s/b/"},
      {0, 0, "pfs2:/obl/usr/home03/"},
      {8, 0, "pfs2:/obl/pub/home03/msg/r/a/"},
      {27, 0, "pfs2:/obl/default/pub/home/"},
      {33, 1, "pfs2:/obl/pub/home03/open/ScreenShots/TaurzenVM/"},
      {36, 7, "pfs2:/obl/pub/home03/open/ContentsData/Contents0007/"},
      {36, 1024, "pfs2:/obl/pub/home03/open/ContentsData/"},
      {37, 0, "pfs2:/obl/pub/home03/log/"},
      {38, 0, "<none>"},
      {-1, 0, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(dir(c.type, c.contents), c.path);
  }
  EXPECT_EQ(dirNamed(24, "Game"), "pfs2:/obl/pub/home03/open/Game/");
  // A null name is replaced by "Unknown" rather than refused.
  EXPECT_EQ(dirNamed(25, nullptr), "pfs2:/obl/pub/home03/hidden/Unknown/");

  // A buffer one byte short of the path and its zero gives nothing.
  char small[22];
  EXPECT_EQ(kvOrbilaneGetDirectoryName(17, small, 21, nullptr), 0);
  // "pfs2:/obl/pub/home03/" has 21 characters, so 22 bytes hold it with its zero. The result
  // counts the characters without the zero.
  EXPECT_EQ(kvOrbilaneGetDirectoryName(17, small, 22, nullptr), 21);

  char file[256];
  // File type 8 takes a number and pads it to three digits, 5 becoming fnt005. Type 12 takes none,
  // and type 13 is past the last type accepted here.
  ASSERT_GT(kvOrbilaneGetFileName(8, file, sizeof file, 5), 0);
  EXPECT_STREQ(file, "pfs2:/obl/data/font/fnt005.bin");
  ASSERT_GT(kvOrbilaneGetFileName(12, file, sizeof file), 0);
  EXPECT_STREQ(file, "pfs2:/obl/data/dic/vulgar2.dic");
  EXPECT_EQ(kvOrbilaneGetFileName(13, file, sizeof file), 0);

  // A negative user index means none: home00. A root shorter than 3 characters: nothing.
  hooks.getUserIndex = [] { return -1; };
  kvOblSetConsoleHooks(hooks);
  // The same type gave home03 above, so the path has to follow the hook's present answer and not a
  // remembered one.
  EXPECT_EQ(dir(17, 0), "pfs2:/obl/pub/home00/");
  kvOrbilaneSetRootDirName("a");
  EXPECT_EQ(dir(17, 0), "<none>");
}

TEST_F(PlatformDirs, ShotAndSaveNamesAreCheckedByCharacterAndLength) {
  // One table serves both checks, so screenshot and save names must keep to the same rules. The
  // length limit lies between 30 and 31 characters. The last name is a two-byte character, whose
  // bytes are refused like the space and the slash.
  struct Case {
    std::string name;
    int legal;
  } cases[] = {
      {"shot_01.bmp", 1},        {"A#-.@^_z9", 1},       {std::string(30, 'a'), 1},
      {std::string(31, 'a'), 0}, {"with space", 0},      {"", 0},
      {"slash/name", 0},         {"\x82\xA0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kvOrbilaneIsScreenShotFileNameLegal(c.name.c_str()), c.legal);
    EXPECT_EQ(kvOrbilaneIsContentsSaveDataFileNameLegal(c.name.c_str()), c.legal);
  }
  EXPECT_EQ(kvOrbilaneIsScreenShotFileNameLegal(nullptr), 0);
}

TEST_F(PlatformDirs, PackedPasswordsRoundTrip) {
  for (const char* pw : {"pw123456", "!", "~~~~~~~~", "abc", ""}) {
    SCOPED_TRACE(pw);
    u64 packed = kvOblPackPassword(pw);
    // The low 4 bits hold the length. It is needed because "!" is digit 0 and looks the same as an
    // unused position: "!" and "!!" differ in the count alone.
    EXPECT_EQ(packed & 0xF, std::strlen(pw));
    char back[9];
    kvFileGetPartitionPassword(back, packed);
    EXPECT_STREQ(back, pw);
  }
  // Only the first 8 characters count.
  char back[9];
  kvFileGetPartitionPassword(back, kvOblPackPassword("123456789"));
  EXPECT_STREQ(back, "12345678");
  // A worked value: "!" is digit 0 at the top, count 1.
  EXPECT_EQ(kvOblPackPassword("!"), 1u);
  // The quote mark follows "!" and is digit 1. The first character is the highest of eight base-94
  // digits, so it weighs 94^7; times 16 moves it above the count, and 1 is the count. Eight digits
  // stay below 94^8 * 16, about 9.8e16, which fits in 64 bits.
  EXPECT_EQ(kvOblPackPassword("\""), 94ull * 94 * 94 * 94 * 94 * 94 * 94 * 16 + 1);
}

// A stand-in block cipher for the tests: XOR with the key, and a closing block that holds
// the key's sum of the plain bytes so that a wrong key does not decipher.
u64 checksum(const u8* key, const u8* p, int n) {
  u64 s = 0;
  for (int i = 0; i < n; ++i) s = s * 31 + (p[i] ^ key[i % 8]);
  return s;
}
// Works from a copy of the input, so in and out may be the same memory. It writes and returns
// length + 8 bytes, and the output buffer needs that room.
int toyEncrypt(const void* key, const void* in, void* out, int length) {
  const u8* k = static_cast<const u8*>(key);
  std::vector<u8> plain(static_cast<const u8*>(in), static_cast<const u8*>(in) + length);
  u8* o = static_cast<u8*>(out);
  for (int i = 0; i < length; ++i) o[i] = plain[static_cast<std::size_t>(i)] ^ k[i % 8];
  u64 s = checksum(k, plain.data(), length);
  std::memcpy(o + length, &s, 8);
  return length + 8;
}
int toyDecrypt(const void* key, const void* in, void* out, int length) {
  // The length must cover the closing 8 bytes and be a multiple of 8. What is left after them is
  // the plain length: 72 bytes in give 64 out.
  if (length < 8 || length % 8) return -1;
  const u8* k = static_cast<const u8*>(key);
  std::vector<u8> c(static_cast<const u8*>(in), static_cast<const u8*>(in) + length);
  int n = length - 8;
  std::vector<u8> plain(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) plain[static_cast<std::size_t>(i)] = c[static_cast<std::size_t>(i)] ^ k[i % 8];
  u64 s;
  std::memcpy(&s, c.data() + n, 8);
  if (s != checksum(k, plain.data(), n)) return -2;
  // The output is first written here, so both error returns leave the caller's buffer as it was.
  std::memcpy(out, plain.data(), static_cast<std::size_t>(n));
  return n;
}

TEST_F(PlatformDirs, ContentsSaveDataRoundTripsUnderTheFileNamesKey) {
  alignas(8) u8 data[64];
  for (int i = 0; i < 64; ++i) data[i] = static_cast<u8>(i * 7);
  alignas(8) u8 image[64 + 520 + 8];
  // Without the cipher and its key nothing is made.
  EXPECT_EQ(kvOrbilaneCreateContentsSaveData(data, 64, image, sizeof image, "T", "a/save1"),
            KV_OBL_SD_NO_DECIPHER);
  kvOrbilaneSetFileCipher(toyEncrypt, toyDecrypt);
  kvOrbilaneSetContentsSaveDataKey(0x0123456789ABCDEFull);

  EXPECT_EQ(kvOrbilaneGetContentsSaveDataSize(64), 584);
  // Sizes have to be multiples of 8 above zero: 60 fails the first condition, 0 the second.
  EXPECT_EQ(kvOrbilaneGetContentsSaveDataSize(60), KV_OBL_SD_BAD_SIZE);
  EXPECT_EQ(kvOrbilaneGetContentsSaveDataSize(0), KV_OBL_SD_BAD_SIZE);
  // 583 is one byte less than the 584 that 64 bytes of data need.
  EXPECT_EQ(kvOrbilaneCreateContentsSaveData(data, 64, image, 583, "T", "a/save1"),
            KV_OBL_SD_BAD_SIZE);
  // 56 is itself an accepted size, so the odd address data + 1 is the one reason left for the
  // refusal.
  EXPECT_EQ(kvOrbilaneCreateContentsSaveData(data + 1, 56, image, sizeof image, "T", "a/save1"),
            KV_OBL_SD_MISALIGNED);
  ASSERT_EQ(kvOrbilaneCreateContentsSaveData(data, 64, image, sizeof image, "My title",
                                             "pfs2:/dir/save1"),
            584);

  alignas(8) u8 back[64] = {};
  char title[32] = {};
  // The key comes from the name's last component only.
  EXPECT_EQ(kvOrbilaneGetContentsSaveData(image, 584, back, sizeof back, "other/save1", title,
                                          sizeof title),
            64);
  EXPECT_EQ(std::memcmp(back, data, 64), 0);
  EXPECT_STREQ(title, "My title");

  // A null title of size 0 is allowed; the name alone changes here, from save1 to save2, and with
  // it the key.
  EXPECT_EQ(kvOrbilaneGetContentsSaveData(image, 584, back, sizeof back, "save2", nullptr, 0),
            KV_OBL_SD_NO_DECIPHER);
  EXPECT_EQ(kvOrbilaneGetContentsSaveData(image, 511, back, sizeof back, "save1", nullptr, 0),
            KV_OBL_SD_NO_DECIPHER);
  // An image cut short of the size its header records is refused, not read past.
  EXPECT_EQ(kvOrbilaneGetContentsSaveData(image, 580, back, sizeof back, "save1", nullptr, 0),
            KV_OBL_SD_NO_DECIPHER);
  // The image is whole and the key right, but 56 bytes cannot take the 64 recorded. This gives the
  // size error, not the decipher error.
  EXPECT_EQ(kvOrbilaneGetContentsSaveData(image, 584, back, 56, "save1", nullptr, 0),
            KV_OBL_SD_BAD_SIZE);
}

TEST_F(PlatformDirs, ReturnValueTextIsBoundedAndReachesTheLauncher) {
  std::vector<char> area(2048, 'x');  // no zero within the first 1024 bytes
  kvOblSetReturnValue2(5, area.data());
  EXPECT_EQ(kvOblGetReturnValue(), 5);
  // The text is held in 1024 bytes with its zero, so 1023 characters of the 2048 remain.
  EXPECT_EQ(std::strlen(kvOblGetReturnValue2()), 1023u);
  EXPECT_EQ(console::launcher::returnValue().code, 5);
  EXPECT_EQ(console::launcher::returnValue().message, std::string(1023, 'x'));

  // A short text at the end of a readable area: nothing past its zero is read.
  std::vector<char> tail(4);
  std::memcpy(tail.data(), "url", 4);
  kvOblSetReturnValue2(0, tail.data());
  EXPECT_STREQ(kvOblGetReturnValue2(), "url");
  EXPECT_EQ(console::launcher::returnValue().message, "url");

  // Setting a code without a text must also clear the earlier "url", here and in the launcher.
  kvOblSetReturnValue(-1);
  EXPECT_EQ(kvOblGetReturnValue(), -1);
  EXPECT_STREQ(kvOblGetReturnValue2(), "");
  EXPECT_EQ(console::launcher::returnValue().message, "");

  // The version can be set once. The first call returns 1 and keeps 15 characters; the second
  // returns 0 and changes nothing.
  EXPECT_EQ(kvOblSetVersion("1.02 long version text"), 1);
  EXPECT_EQ(kvOblSetVersion("2.00"), 0);
  EXPECT_STREQ(kvOblGetVersion(), "1.02 long versi");

  // With a null id the number 3 is not taken either, and both values read -1.
  kvOblSetKeyboardId(nullptr, 3);
  EXPECT_EQ(kvOblGetKeyboardId(), -1);
  EXPECT_EQ(kvOblGetKeyboardNo(), -1);
  EXPECT_EQ(kvLanguageGetCurrentCode(), 0);

  // One block can be out at a time. A request of 0x580001 bytes is refused, the next gets address
  // 0x280000, and another gets 0 while that block is held. The second release returns 0 because
  // nothing is held by then.
  EXPECT_EQ(kvObllnkGetExtendedWork(0x580001), 0u);
  EXPECT_EQ(kvObllnkGetExtendedWork(0x1000), 0x280000u);
  EXPECT_EQ(kvObllnkGetExtendedWork(0x1000), 0u);
  EXPECT_EQ(kvObllnkReleaseExtendedWork(0x280000), 1);
  EXPECT_EQ(kvObllnkReleaseExtendedWork(0x280000), 0);
}

// Lives outside the test because the callback is a lambda without captures and could not reach a
// local counter.
int regularCalls = 0;
TEST_F(PlatformDirs, RegularTaskPollsTheMessageServiceThenTheContentsTask) {
  EXPECT_EQ(kvOblRegularTask(), 1);  // no platform connection
  KvOblConsoleHooks hooks;
  hooks.checkMessageService = [] { return -12; };
  kvOblSetConsoleHooks(hooks);
  regularCalls = 0;
  kvOblSetContentsRegularTaskFunc([] { return ++regularCalls; });
  // The service's -12 is the result even though the contents task returned 1, and the error does
  // not keep that task from running.
  EXPECT_EQ(kvOblRegularTask(), -12);
  EXPECT_EQ(regularCalls, 1);
}

// ---- Pad notice ----------------------------------------------------------------------------

int notices = 0;
void countNotice(int) { ++notices; }

TEST_F(PlatformDirs, PadNoticeOnButtonsOrMovedSticksOnly) {
  console::pad::Pads pads;
  pads.plug(0, console::pad::Controller::analog);
  eetest::Scenario s;
  s.run([&] {
    // The pad library goes on using this buffer until the port is closed, so it is static, and it
    // needs 64-byte alignment.
    alignas(64) static u8 dma[256];
    u8 data[32];
    scePadInit(0);
    // A failed ASSERT leaves this lambda alone; the test body would carry on after run.
    ASSERT_EQ(scePadPortOpen(0, 0, dma), 1);
    while (scePadGetState(0, 0) != scePadStateStable) sceGsSyncV(0);
    kvPadSetNoticeFunc(countNotice);
    // Digital mode: no sticks in the record, so only a button wakes.
    notices = 0;
    EXPECT_EQ(kvPadRead(0, 0, data), 4);
    EXPECT_EQ(notices, 0);
    pads.press(0, SCE_PADRup);
    // A press reaches the pad record with a later frame, so a read without this wait could still
    // see the old buttons.
    sceGsSyncV(0);
    kvPadRead(0, 0, data);
    EXPECT_EQ(notices, 1);
    pads.release(0, SCE_PADRup);

    // The mode change is only a request. The loop below waits until it is done, after which a read
    // returns 8 bytes with the sticks instead of 4.
    ASSERT_EQ(scePadSetMainMode(0, 0, 1, 3), 1);
    while (scePadGetReqState(0, 0) == scePadReqStateBusy) sceGsSyncV(0);
    // Stick values from 64 to 191 count as at rest. 63 and 192 are the first values outside, one
    // tried on x and one on y.
    struct Case {
      u8 x, y;
      int notices;
    } cases[] = {{128, 128, 0}, {64, 191, 0}, {63, 128, 1}, {128, 192, 1}};
    for (const Case& c : cases) {
      // Puts both axes into one number for the failure message: 63 and 128 show as 63128.
      SCOPED_TRACE(static_cast<int>(c.x) * 1000 + c.y);
      pads.setStick(0, console::pad::Stick::left, c.x, c.y);
      sceGsSyncV(0);
      notices = 0;
      EXPECT_EQ(kvPadRead(0, 0, data), 8);
      EXPECT_EQ(notices, c.notices);
    }
    // Without a notice function the read is only a read.
    kvPadSetNoticeFunc(nullptr);
    notices = 0;
    kvPadRead(0, 0, data);
    EXPECT_EQ(notices, 0);
    scePadPortClose(0, 0);
    scePadEnd();
  });
}

// ---- The install registry on the platform partition ---------------------------------------

class Registry : public systest::SysFixture {
 protected:
  void SetUp() override {
    SysFixture::SetUp();
    kvOblPlatformReset();
    // The base fixture leaves pfs1: mounted; it has to come down before these cases mount the
    // partition themselves.
    ASSERT_EQ(sceUmount("pfs1:"), 0);
  }
  void TearDown() override {
    kvOblPlatformReset();
    SysFixture::TearDown();
  }
  // Reads the file through the host directory behind pfs2, in binary so that sizes and zero bytes
  // stay exact. A file that does not open gives an empty string.
  std::string registry() {
    std::ifstream in(console::io::deviceDirectory("pfs2") + "/pub/all/install.inf",
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(Registry, ScreenshotSpaceCountsFilesAndBytesAgainstTheLimits) {
  kvOrbilaneSetRootDirName("pfs2:/obl");
  kvOblSetPlatformPartition("hdd0:GAME", kvOblPackPassword("pw123456"));
  std::string shots;
  int results[3] = {};
  // A negative argument stands for a null pointer, which selects the default size. The first call
  // gives an error or a number to poll with, and waitFor repeats the check until it has a result.
  auto count = [&](int expected) {
    int d = kvOrbilaneIsScreenShotDiskSpaceAvailable(0, expected < 0 ? nullptr : &expected);
    if (d < 0) return d;
    return systest::waitFor([&] { return kvOrbilaneIsScreenShotDiskSpaceAvailableCheck(d); });
  };
  run([&] {
    ASSERT_EQ(kvMountOblPartition(nullptr), 1);
    shots = console::io::deviceDirectory("pfs2") + "/obl/pub/home00/open/ScreenShots";
    std::filesystem::create_directories(shots);
    std::ofstream(shots + "/a.bmp") << "x";
    // The limit is 20971520 bytes. With 51200 left free the default size fits exactly, and asking
    // for 51201 is one byte too many.
    std::filesystem::resize_file(shots + "/a.bmp", 20971520 - 51200);
    results[0] = count(-1);  // the default expected size just fits
    results[1] = count(51201);
    std::filesystem::resize_file(shots + "/a.bmp", 1);
    // Together with a.bmp this makes 99 files of one byte, so the count is the limit reached, not
    // the space.
    for (int i = 0; i < 98; ++i) std::ofstream(shots + "/s" + std::to_string(i) + ".bmp") << "x";
    results[2] = count(1);  // 99 files
    kvUmountOblPartition();
  });
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(results[1], KV_OBL_SS_NO_SPACE);
  EXPECT_EQ(results[2], KV_OBL_SS_TOO_MANY_FILES);
}

// The registry starts with a table of two-byte little-endian entries, one for each contents
// number. The casts to u8 keep bytes from 0x80 up from turning negative when they are combined.
u16 indexOf(const std::string& f, int contents) {
  return static_cast<u16>(static_cast<u8>(f[contents * 2]) |
                          (static_cast<u8>(f[contents * 2 + 1]) << 8));
}

TEST_F(Registry, RegisteringReplacesTheRecordAndAppendsItAtTheEnd) {
  run([&] {
    EXPECT_EQ(kvMountOblPartition(nullptr), 0);  // no partition key: no mount
    kvOblSetPlatformPartition("hdd0:GAME", kvOblPackPassword("pw123456"));
    ASSERT_EQ(kvMountOblPartition(nullptr), 1);
    // No registry yet: nothing is written.
    EXPECT_EQ(kvRegisterOblContents(1, "pass0001", "PART.ONE"), 0);
    ASSERT_GE(kvSceMkdirReentrant("pfs2:/pub", 0777), 0);
    ASSERT_GE(kvSceMkdirReentrant("pfs2:/pub/all", 0777), 0);
    int fd = kvSceOpenReentrant(kvOblInstallRegistryPath, SCE_WRONLY | SCE_CREAT);
    ASSERT_GE(fd, 0);
    // 2048 zero bytes are a table of 1024 empty entries, for contents 0 to 1023. That is why 1024
    // is refused below.
    std::vector<u8> empty(2048, 0);
    ASSERT_EQ(kvSceWriteReentrant(fd, empty.data(), 2048), 2048);
    kvSceCloseReentrant(fd);

    // The long name makes this record bigger than its replacement, so contents 2 has to move when
    // it is removed.
    EXPECT_EQ(kvRegisterOblContents(1, "pass0001", "PART.ONE.LONGER"), 1);
    EXPECT_EQ(kvRegisterOblContents(2, "pw2", "P2"), 1);
    EXPECT_EQ(kvRegisterOblContents(1, "pass0009", "P1"), 1);
    EXPECT_EQ(kvRegisterOblContents(1024, "x", "P"), 0);
    EXPECT_EQ(kvUmountOblPartition(), 1);
  });
  // Contents 1's first record was removed: contents 2 moved down to 256, and contents 1's
  // new record follows it; the file ends there.
  std::string f;
  {
    // The partition was unmounted inside run, so it is mounted again by hand, with the plain
    // password after the comma.
    ASSERT_EQ(sceMount("pfs2:", "hdd0:GAME,pw123456", 0, nullptr, 0), 0);
    f = registry();
    sceUmount("pfs2:");
  }
  ASSERT_EQ(f.size(), 2048u + 16 + 16);
  // Entries count in units of 8 bytes from the start of the file: 256 * 8 = 2048, just after the
  // table, and 258 * 8 = 2064, one 16-byte record later. An entry of 0 means not registered.
  EXPECT_EQ(indexOf(f, 2), 256);
  EXPECT_EQ(indexOf(f, 1), 258);
  EXPECT_EQ(indexOf(f, 0), 0);
  // A record is 8 bytes of packed password and then the name with its zero. The length 3 is given
  // because the literal would otherwise end before that zero.
  EXPECT_EQ(f.substr(2048 + 8, 3), std::string("P2\0", 3));
  EXPECT_EQ(f.substr(2064 + 8, 3), std::string("P1\0", 3));
  u64 packed = 0;
  // The password is stored low byte first, so the loop runs from the highest byte down.
  for (int i = 7; i >= 0; --i) packed = (packed << 8) | static_cast<u8>(f[2064 + i]);
  char pw[9];
  kvFileGetPartitionPassword(pw, packed);
  EXPECT_STREQ(pw, "pass0009");
}

}  // namespace

// The platform's enciphered data files: offensive-word dictionaries, the option and
// environment files, the error-text table; and the user id text and icon names. The files
// are written with the data tools and read through the library's real file cipher.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/launcher/launcher.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_platform_data.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/platform/sys/sys_fixture.h"
#include "tools/datapack/platform_data.h"
#include "tools/mkdata/sample.h"

namespace platform_data_test {

using Bytes = std::vector<std::uint8_t>;
using Key = std::array<std::uint8_t, 8>;
// Builds data files with the datapack tools, enciphers them and reads them back through the
// library's own cipher, both whole and deliberately damaged. The fixture installs the cipher, one
// key for each kind of file and a root on the host, and drops them afterwards, so a case may
// change or remove a key freely. Dictionaries and error tables are mapped from memory that the
// test owns, while option and environment files can also be loaded from disk in steps polled
// inside run. The last case repeats the reading with the sample installation and the keys from its
// settings.
const Key kWildKey = {1, 2, 3, 4, 5, 6, 7, 8};
const Key kWholeKey = {9, 10, 11, 12, 13, 14, 15, 16};
const Key kOptionKey = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28};
const Key kEnvKey = {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38};
const Key kErrorKey = {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48};

// The library's cipher and every key set; each case forgets them, and all it read.
class PlatformData : public systest::SysFixture {
 protected:
  void SetUp() override {
    SysFixture::SetUp();
    // The cipher and the keys must be in place before anything is mapped or loaded, since a file
    // without its key is refused.
    kvOrbilaneSetFileCipher(kvEncryptFile, kvDecryptFile);
    kvOrbilaneSetDataKey(KV_DATA_KEY_VULGAR, kWildKey.data());
    kvOrbilaneSetDataKey(KV_DATA_KEY_VULGAR_NW, kWholeKey.data());
    kvOrbilaneSetDataKey(KV_DATA_KEY_OPTION, kOptionKey.data());
    kvOrbilaneSetDataKey(KV_DATA_KEY_ENVIRONMENT, kEnvKey.data());
    kvOrbilaneSetDataKey(KV_DATA_KEY_ERROR_TEXT, kErrorKey.data());
    // putBytes writes under host0/obl in the host directory, which is the place this root names.
    // The two have to change together.
    kvOrbilaneSetRootDirName("host0:/obl");
  }
  // Undoes the set-up in reverse: the platform data and settings go first, while the base
  // fixture's system is still up.
  void TearDown() override {
    kvOrbilanePlatformDataReset();
    kvOblPlatformReset();
    SysFixture::TearDown();
  }
  void putBytes(const std::string& rel, const Bytes& b) { putHost("host0/obl/" + rel, std::string(b.begin(), b.end())); }
};

// ---- Offensive words ---------------------------------------------------------------------------

// A mapped wildcard dictionary; the image lives with it.
struct Wild {
  Bytes image;
  // Made from the memory of image, which is declared first and so is built first. A copied Wild
  // would still hold the handle made from the other object's image.
  void* handle = nullptr;
  // Null settings leave the ones stored in the image in force.
  explicit Wild(const datapack::WordDictionary& d, const kvOrbilaneVulgarConvert* settings = nullptr)
      : image(datapack::wildcardDictionary(d, kWildKey)) {
    handle = kvOrbilaneVulgarMapDictionary(image.data(), settings, static_cast<int>(image.size()));
  }
  // The library overwrites the text in place and never changes its length, so a by-value copy is
  // enough to work on.
  std::string replaced(std::string text) const {
    kvOrbilaneVulgarReplaceOffensiveWord(handle, text.data(), static_cast<int>(text.size()));
    return text;
  }
};

datapack::WordDictionary words(std::vector<std::string> w, std::vector<std::string> exceptions = {}) {
  return datapack::WordDictionary{std::move(w), std::move(exceptions)};
}

int len(const std::string& s) { return static_cast<int>(s.size()); }

using Words = PlatformData;

TEST_F(Words, ReplacementKeepsDelimitersAndSkipsExceptions) {
  Wild w(words({"bad", "\x88\xab"}, {"badge"}));  // and "悪"
  ASSERT_NE(w.handle, nullptr);
  // Delimiters inside a word are passed over in matching and kept in the result, so "b.a.d"
  // becomes "X.X.X". Marks are counted in bytes: three full-width letters give six. "badge"
  // contains "bad" but is spared as an exception, while the "bad" after it is still replaced.
  const struct {
    std::string in, out;
  } cases[] = {
      {"a b.a.d day", "a X.X.X day"},
      {"BAD Bad", "XXX XXX"},
      {"\x82\x61\x82\x60\x82\x63!", "XXXXXX!"},  // full-width capitals fold to the word
      {"badge bad", "badge XXX"},
      {"x\x88\xab\x82\xa2", "xXX\x82\xa2"},  // a two-byte word: both bytes of it
      {"goodbye", "goodbye"},
  };
  for (const auto& c : cases) EXPECT_EQ(w.replaced(c.in), c.out) << c.in;
  std::string t = "bad bad";
  // The result is the number of words replaced, not of characters.
  EXPECT_EQ(kvOrbilaneVulgarReplaceOffensiveWord(w.handle, t.data(), len(t)), 2);
  // The settings handed over replace the image's.
  const kvOrbilaneVulgarConvert question{0, '?', {0x81, 0x9B}, 0};
  Wild q(words({"bad"}), &question);
  EXPECT_EQ(q.replaced("so bad"), "so ???");
}

TEST_F(Words, OneCharacterByTheSeedInModeOne) {
  datapack::WordDictionary d = words({"bad", "\x88\xab\x88\xab"});
  // Mode 1 replaces one character of the word instead of the whole word.
  d.mode = 1;
  Wild w(d);
  // Seed 1 x 523928881 = 0x1F3A8531: 7994, then 32127 and 25064; modulo the characters.
  EXPECT_EQ(w.replaced("bad"), "baX");                                   // 7994 % 3 = 2
  // The modulo counts characters, not bytes: the word has two, and number 1 is the second. A
  // two-byte character gets the two-byte mark, so the length stays the same.
  EXPECT_EQ(w.replaced("\x88\xab\x88\xab"), "\x88\xab\x81\x9B");         // 32127 % 2 = 1
  // Delimiters are not counted as characters, so number 2 is the "d".
  EXPECT_EQ(w.replaced("b-a-d"), "b-a-X");                               // 25064 % 3 = 2
}

TEST_F(Words, FrontBackAndAnywhere) {
  Wild w(words({"bad"}));
  // Front and back are judged after skipping blanks and dots, so "...bad..." counts as both.
  // "xbadx" is found by the anywhere test alone, because letters stand on both sides.
  const struct {
    std::string text;
    int anywhere, front, back;
  } cases[] = {
      {"  bad guy", 1, 1, 0},
      {"so bad!!", 1, 0, 1},
      {"xbadx", 1, 0, 0},
      {"...bad...", 1, 1, 1},
      {"fine", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kvOrbilaneVulgarStringOffensiveWordTest(w.handle, c.text.c_str(), len(c.text)), c.anywhere) << c.text;
    EXPECT_EQ(kvOrbilaneVulgarStringOffensiveWordTestFront(w.handle, c.text.c_str(), len(c.text)), c.front) << c.text;
    EXPECT_EQ(kvOrbilaneVulgarStringOffensiveWordTestBack(w.handle, c.text.c_str(), len(c.text)), c.back) << c.text;
  }
  // A null dictionary or a length of 0 finds nothing, and a replacement through a null dictionary
  // leaves the text as it was.
  EXPECT_EQ(kvOrbilaneVulgarStringOffensiveWordTest(nullptr, "bad", 3), 0);
  EXPECT_EQ(kvOrbilaneVulgarStringOffensiveWordTest(w.handle, "bad", 0), 0);
  std::string t = "bad";
  EXPECT_EQ(kvOrbilaneVulgarReplaceOffensiveWord(nullptr, t.data(), 3), 0);
  EXPECT_EQ(t, "bad");
}

TEST_F(Words, WholeWordsIgnoreDelimitersAndCapitals) {
  Bytes image = datapack::wholeWordDictionary({"badname", "\x88\xab\x82\xa2"}, kWholeKey);
  void* d = kvOrbilaneVulgarMapDictionaryNonWildCard(image.data(), static_cast<int>(image.size()));
  ASSERT_NE(d, nullptr);
  // The entire text has to equal an entry once delimiters and capitals are set aside. One letter
  // more at either end, or one fewer, is no match.
  const struct {
    std::string text;
    int expect;
  } cases[] = {
      {"badname", 1},  {"Bad-Name", 1}, {"bad name!", 1}, {"badnames", 0}, {"abadname", 0},
      {"badnam", 0},   {"", 0},
      {"\x88\xab\x82\xa2", 1},  // bytes from 0x80 match (both sides compared unsigned)
  };
  for (const auto& c : cases)
    EXPECT_EQ(kvOrbilaneVulgarStringOffensiveWordTestNonWildCard(d, c.text.c_str(), len(c.text)), c.expect) << c.text;
  EXPECT_EQ(kvOrbilaneVulgarStringOffensiveWordTestNonWildCard(nullptr, "badname", 7), 0);
}

TEST_F(Words, TheNameSetTestsEachFormInTurn) {
  datapack::NameSet set;
  set.whole = {"rogue"};
  set.anywhere = words({"bad"});
  set.front = words({"evil"});
  set.back = words({"vile"});
  Bytes file = datapack::nameSetFile(set, kWildKey, kWholeKey);
  void* s = kvOrbilaneVulgarMapCharaEntryDictionary(file.data(), static_cast<int>(file.size()));
  ASSERT_NE(s, nullptr);
  // The misses matter as much as the hits. "Devil" contains "evil" but not at the front, "Viler"
  // contains "vile" but not at the back, and "Rogues" is longer than the whole word "rogue".
  // "Abadon" falls to the word looked for anywhere.
  const struct {
    std::string name;
    int expect;
  } cases[] = {
      {"Ro-gue", 1}, {"Rogues", 0}, {"Abadon", 1}, {"Evilyn", 1}, {"Devil", 0},
      {"Novile", 1}, {"Viler", 0},  {"Alto", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(kvOrbilaneVulgarCharaEntryTest(s, c.name.c_str(), len(c.name)), c.expect) << c.name;
}

TEST_F(Words, ImagesThatDoNotMapFindNothing) {
  eetest::LogCapture log;
  datapack::NameSet set;
  set.whole = {"rogue"};
  set.anywhere = words({"bad"});
  Bytes file = datapack::nameSetFile(set, kWildKey, kWholeKey);
  // The header still describes the full file, so the 8 missing bytes show as two different sizes
  // in the log.
  Bytes shorter(file.begin(), file.end() - 8);
  EXPECT_EQ(kvOrbilaneVulgarMapCharaEntryDictionary(shorter.data(), static_cast<int>(shorter.size())), nullptr);
  // Overlapping parts: the second made to start where the first does.
  Bytes overlap = file;
  le::store32(&overlap[8], 0);
  le::store32(&overlap[16], le::load32(&overlap[16]) + le::load32(&overlap[12]));
  EXPECT_EQ(kvOrbilaneVulgarMapCharaEntryDictionary(overlap.data(), static_cast<int>(overlap.size())), nullptr);
  // Without the whole-word key its part does not decipher; the set is left unmapped.
  kvOrbilaneSetDataKey(KV_DATA_KEY_VULGAR_NW, nullptr);
  EXPECT_EQ(kvOrbilaneVulgarMapCharaEntryDictionary(file.data(), static_cast<int>(file.size())), nullptr);
  // The bytes are tested directly here, although mapping them failed, and must not be taken for a
  // usable set.
  EXPECT_EQ(kvOrbilaneVulgarCharaEntryTest(file.data(), "rogue", 5), 0);
  const std::string size = std::to_string(file.size());
  // The second message shows two equal sizes: the overlapping parts are refused even though the
  // total agrees with the file.
  EXPECT_EQ(log.tty(), "file header is broken " + std::to_string(shorter.size()) + " " + size +
                           "\nfile header is broken " + size + " " + size + "\ncan't map non wild card dic\n");
  // A wildcard image under another key, and one too short for its tables.
  Bytes other = datapack::wildcardDictionary(words({"bad"}), kWholeKey);
  EXPECT_EQ(kvOrbilaneVulgarMapDictionary(other.data(), nullptr, static_cast<int>(other.size())), nullptr);
  // These 64 bytes decipher under the right key, so it is their length that fails, not the cipher.
  Bytes tiny = datapack::encipherPlatformFile(Bytes(64, 0), kWildKey);
  EXPECT_EQ(kvOrbilaneVulgarMapDictionary(tiny.data(), nullptr, static_cast<int>(tiny.size())), nullptr);
}

TEST_F(Words, DamagedTreesAndListsNeverLoop) {
  // "ab" and "ac": the root of "a" is a branch; both children pointed back at it.
  Bytes plain = datapack::wildcardDictionaryPlain(words({"ab", "ac"}));
  const std::uint32_t tree = le::load32(&plain[18992]);
  // The table of root nodes at tree + 18164 has one 16-bit entry for each of the 256 byte values,
  // 512 bytes, which brings it to 18676, where the data starts.
  const std::uint32_t data = tree + 18676;
  const std::uint16_t root = le::load16(&plain[tree + 18164 + 2 * 'a']);
  const std::uint32_t nodes = data + le::load32(&plain[tree + 12]);
  // Nodes are 8 bytes each, and the field at offset 2 gives the first place in the child table
  // used by this branch.
  const std::uint16_t slot = le::load16(&plain[nodes + 8 * root + 2]);
  const std::uint32_t child = data + le::load32(&plain[tree]);
  // Both children now lead back to the root of "a", which closes the tree into a ring. The file is
  // still well formed for its key, so it maps, and the search itself has to cope.
  le::store16(&plain[child + 2 * slot], root);
  le::store16(&plain[child + 2 * (slot + 1)], root);
  Bytes image = datapack::encipherPlatformFile(plain, kWildKey);
  void* d = kvOrbilaneVulgarMapDictionary(image.data(), nullptr, static_cast<int>(image.size()));
  ASSERT_NE(d, nullptr);
  // Each "b" could carry the search round the ring once more, so the text is long enough to keep a
  // search without a bound going.
  const std::string text = "a" + std::string(5000, 'b');
  EXPECT_EQ(kvOrbilaneVulgarStringOffensiveWordTest(d, text.c_str(), len(text)), 0);
  // A node number past the node table finds nothing.
  le::store16(&plain[tree + 18164 + 2 * 'a'], 0xFFFF);
  // The changed plain bytes must be enciphered and mapped again; the earlier handle was made from
  // the old image.
  image = datapack::encipherPlatformFile(plain, kWildKey);
  d = kvOrbilaneVulgarMapDictionary(image.data(), nullptr, static_cast<int>(image.size()));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(kvOrbilaneVulgarStringOffensiveWordTest(d, "ab", 2), 0);
  // A whole-word list that comes back to itself is refused.
  Bytes whole = datapack::wholeWordDictionaryPlain({"badname"});
  const std::uint32_t entry = 4096;
  // The entry's link to the next one is set to the entry itself. Unlike the damaged tree, this is
  // found while mapping, and the map call returns null.
  le::store32(&whole[entry + 4], entry);
  image = datapack::encipherPlatformFile(whole, kWholeKey);
  EXPECT_EQ(kvOrbilaneVulgarMapDictionaryNonWildCard(image.data(), static_cast<int>(image.size())), nullptr);
}

TEST_F(Words, FileNamesAreCutToTheBuffer) {
  char name[64];
  // The result is the length without the zero: 33 characters.
  EXPECT_EQ(kvOrbilaneGetVulgarDictionaryFileName(name, sizeof name), 33);
  EXPECT_STREQ(name, "/orbilane/common/vulgar/entry.dic");
  kvOrbilaneGetVulgarNonWildCardDictionaryFileName(name, sizeof name);
  EXPECT_STREQ(name, "/orbilane/common/vulgar/entrynw.dic");
  // Ten bytes hold the 9 characters of "/orbilane" and the zero, so a name that is too long is cut
  // and not refused.
  char small[10];
  kvOrbilaneGetVulgarFrontDictionaryFileName(small, sizeof small);
  EXPECT_STREQ(small, "/orbilane");
}

// ---- Option and environment files ------------------------------------------------------------

std::vector<datapack::OptionRecord> sampleOptions() {
  // Type 0 is a number and type 1 a text. The pair is the range of a number, with 0 to 0 meaning
  // no limit, or for a text its greatest length, 6 for "nick".
  datapack::OptionRecord volume{"volume", 0, {0, 10}, 5, 7, "", "", "The volume"};
  datapack::OptionRecord any{"anything", 0, {0, 0}, -3, 0, "", "", ""};
  datapack::OptionRecord nick{"nick", 1, {0, 6}, 0, 0, "Alto", "Guest", "Your name"};
  return {volume, any, nick};
}

using Options = PlatformData;

TEST_F(Options, LoadsStepByStepChangesAndStoresBack) {
  putBytes("pub/home00/option.bin", datapack::optionFile(sampleOptions(), 3, kOptionKey));
  eetest::LogCapture log;
  int phases = 0, loaded = 0, stored = 0, reloaded = 0, version = -1;
  std::string nick, help, fallback;
  s32 volume = -1, anything = 0;
  run([&] {
    kvOrbilaneInitOption();
    ASSERT_EQ(kvOrbilaneLoadOption(), 0);
    // A second load is refused while the first is still under way; the first goes on undisturbed.
    EXPECT_EQ(kvOrbilaneLoadOption(), -1) << "one at a time";
    // Each call takes at most one step and returns 0 while work is left, so the loop lets a frame
    // pass and counts the calls still pending.
    for (; (loaded = kvOrbilaneLoadOptionCheck()) == 0; ++phases) sceGsSyncV(0);
    version = kvOrbilaneGetOptionVersion();
    kvOblOption_tag* v = kvOrbilaneGetOption("volume");
    kvOblOption_tag* n = kvOrbilaneGetOption("nick");
    kvOblOption_tag* a = kvOrbilaneGetOption("anything");
    ASSERT_TRUE(v && n && a);
    EXPECT_EQ(kvOrbilaneGetOption("missing"), nullptr);
    const s32 eleven = 11, nine = 9, huge = INT_MIN;
    // A number outside 0 to 10 is refused and the old value stays, which is why 9 is what comes
    // back after the reload.
    EXPECT_EQ(kvOrbilaneSetOption(v, &eleven), 0);
    EXPECT_EQ(kvOrbilaneSetOption(v, &nine), 1);
    EXPECT_EQ(kvOrbilaneSetOption(a, &huge), 1) << "the range 0 to 0 takes anything";
    // Here 0 does not mean refused: the text is stored, cut to "Sopran", as the reload shows.
    EXPECT_EQ(kvOrbilaneSetOption(n, "Soprano"), 0) << "longer than 6: cut";
    // Copied into strings at once, because the reset further down drops the options these pointers
    // belong to.
    help = kvOrbilaneGetOptionText(n, KV_OPTION_TEXT_HELP);
    fallback = kvOrbilaneGetOptionText(n, KV_OPTION_TEXT_DEFAULT);
    // A number option has no text to give, so the answer is null.
    EXPECT_EQ(kvOrbilaneGetOptionText(v, KV_OPTION_TEXT_DATA), nullptr);
    ASSERT_EQ(kvOrbilaneStoreOption(), 0);
    stored = systest::waitFor(kvOrbilaneStoreOptionCheck);
    kvOrbilanePlatformDataReset();  // forget what is held; the keys come back below
    // Of the fixture's settings, just the option key is set again before the reload, so the cipher
    // and the root directory have to survive the data reset.
    kvOrbilaneSetDataKey(KV_DATA_KEY_OPTION, kOptionKey.data());
    kvOrbilaneInitOption();
    ASSERT_EQ(kvOrbilaneLoadOption(), 0);
    reloaded = systest::waitFor(kvOrbilaneLoadOptionCheck);
    volume = kvOrbilaneGetOption("volume")->Data;
    anything = kvOrbilaneGetOption("anything")->Data;
    nick = kvOrbilaneGetOptionText(kvOrbilaneGetOption("nick"), KV_OPTION_TEXT_DATA);
    kvOrbilaneUnInitOption();
  });
  EXPECT_EQ(loaded, 1);
  EXPECT_GE(phases, 3) << "the open, two seeks and the read, one step a call";
  EXPECT_EQ(version, 3);
  EXPECT_EQ(help, "Your name");
  EXPECT_EQ(fallback, "Guest");
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(reloaded, 1);
  EXPECT_EQ(volume, 9);
  EXPECT_EQ(anything, INT_MIN);
  EXPECT_EQ(nick, "Sopran");
  const std::string path = "host0:/obl/pub/home00/option.bin";
  EXPECT_NE(log.tty().find("option file [" + path + "]\n"), std::string::npos) << log.tty();
  EXPECT_NE(log.tty().find("write "), std::string::npos);
}

TEST_F(Options, RefusedFiles) {
  const Bytes good = datapack::optionFile(sampleOptions(), 1, kOptionKey);
  Bytes odd = good;
  odd.push_back(0);
  // A string whose storage runs past the file.
  Bytes plain = datapack::optionFilePlain(sampleOptions(), 1);
  // Records of 32 bytes follow an 8-byte header, so this is a field of the third record, "nick".
  // The position lies two bytes before the end: the start is inside the file and the storage is
  // not, so checking the start alone would let it through.
  le::store32(&plain[8 + 32 * 2 + 24], static_cast<std::uint32_t>(plain.size() - 2));
  // A record count larger than the records there.
  Bytes many = datapack::optionFilePlain(sampleOptions(), 1);
  le::store32(&many[0], 1000);
  // An odd size gives -1, since it is turned down before deciphering. A wrong key, a misplaced
  // string and a false count share the decipher error, as those show once the content is looked
  // at.
  const struct {
    const char* why;
    Bytes file;
    bool defaultFile;
    int expect;
  } cases[] = {
      {"a size that is not a multiple of 8", odd, false, -1},
      {"another key", datapack::optionFile(sampleOptions(), 1, kEnvKey), false, KV_OBL_ERR_OPTION_DECIPHER},
      {"a string stored past the end", datapack::encipherPlatformFile(plain, kOptionKey), false, KV_OBL_ERR_OPTION_DECIPHER},
      {"too many records", datapack::encipherPlatformFile(many, kOptionKey), false, KV_OBL_ERR_OPTION_DECIPHER},
      {"the default file", good, true, 1},
  };
  for (const auto& c : cases) {
    // Each pass starts a new run, so file work left from the previous one is cleared first.
    kvFileResetAll();
    putBytes(c.defaultFile ? "default/pub/home/option.bin" : "pub/home00/option.bin", c.file);
    int r = 0, version = 0;
    run([&] {
      kvOrbilaneInitOption();
      ASSERT_EQ(c.defaultFile ? kvOrbilaneLoadOptionDefault() : kvOrbilaneLoadOption(), 0);
      r = systest::waitFor(kvOrbilaneLoadOptionCheck);
      version = kvOrbilaneGetOptionVersion();
      kvOrbilaneUnInitOption();
    });
    EXPECT_EQ(r, c.expect) << c.why;
    // After a failed load no version is held and the call reads -1.
    EXPECT_EQ(version, c.expect == 1 ? 1 : -1) << c.why;
    // The user's file must go before the next pass, or the default-file case and the missing-file
    // check below would still find it.
    std::remove((root_ + "/host0/obl/pub/home00/option.bin").c_str());
  }
  int missing = 0;
  kvFileResetAll();
  run([&] {
    // The default file written by the last pass is still on disk, so the not-found result also
    // shows that this call does not fall back to it.
    ASSERT_EQ(kvOrbilaneLoadOption(), 0);
    missing = systest::waitFor(kvOrbilaneLoadOptionCheck);
  });
  EXPECT_EQ(missing, KV_FILE_ERR_NOT_FOUND);
}

using Environment = PlatformData;

TEST_F(Environment, VersionsLinesAndValues) {
  run([&] {
    // Versions "1.0" and "1" are accepted, "1.1" and "2.0" are not, and neither is a first line
    // that is no number. The line of control characters is skipped, and the Port line after it
    // does not make the file fail.
    const struct {
      std::string text;
      int expect;
    } files[] = {
        {datapack::envText({{"Server", "a.example"}, {"Port", "123"}}, "1.0"), 1},
        {"1\nServer,b.example\n\x01\x02\nPort,9\n", 1},
        {datapack::envText({{"Server", "x"}}, "2.0"), KV_OBL_ERR_OPTION_DECIPHER},
        {datapack::envText({{"Server", "x"}}, "1.1"), KV_OBL_ERR_OPTION_DECIPHER},
        {"version\n", KV_OBL_ERR_OPTION_DECIPHER},
    };
    for (const auto& f : files) {
      const Bytes image = datapack::envFile(f.text, kEnvKey);
      EXPECT_EQ(kvOrbilaneEnvVariableInitEx(image.data(), static_cast<int>(image.size())), f.expect) << f.text;
      kvOrbilaneEnvVariableUnInitEx();
    }
    // Carriage returns must not end up in names or values. The name with a space in it is dropped,
    // while the lines after it are still read.
    const Bytes image = datapack::envFile("1.0\r\nServer,a.example\r\nbad name,x\r\nPort,123\r\nrevreS,other\r\n", kEnvKey);
    ASSERT_EQ(kvOrbilaneEnvVariableInitEx(image.data(), static_cast<int>(image.size())), 1);
    kvOblEnvWork work;
    // Filled with a value other than 0, so that the zero bytes checked at the end prove the work
    // area was cleared.
    std::memset(&work, 0xAA, sizeof work);
    char value[8];
    EXPECT_EQ(kvOrbilaneGetEnvVariableChk("Server", &work, value, sizeof value), 1);
    // Eight bytes hold 7 characters and the zero, so "a.example" is cut while the call still
    // reports success.
    EXPECT_STREQ(value, "a.examp");
    // "revreS" is "Server" backwards and shares its bucket, so a lookup has to compare the full
    // name and not take the first entry it meets.
    EXPECT_EQ(kvOrbilaneGetEnvVariableChk("revreS", &work, value, sizeof value), 1) << "the same bucket";
    EXPECT_STREQ(value, "other");
    EXPECT_EQ(kvOrbilaneGetEnvVariableChk("Port", &work, value, sizeof value), 1);
    EXPECT_STREQ(value, "123");
    EXPECT_EQ(kvOrbilaneGetEnvVariableChk("bad name", &work, value, sizeof value), -1);
    EXPECT_EQ(kvOrbilaneGetEnvVariableChk("Missing", &work, value, sizeof value), -1);
    EXPECT_EQ(kvOrbilaneGetEnvVariable(&work), 0);
    EXPECT_EQ(work.bytes[0] | work.bytes[15], 0);
    // One byte less breaks the multiple of 8, which gives -1 and not the decipher error.
    Bytes odd(image.begin(), image.end() - 1);
    EXPECT_EQ(kvOrbilaneEnvVariableInitEx(odd.data(), static_cast<int>(odd.size())), -1);
  });
}

TEST_F(Environment, ReadFromTheDataDirectoryStepByStep) {
  putBytes("data/utf/env.dat", datapack::envFile(datapack::envText({{"Mail", "mail.example"}}), kEnvKey));
  int r = 0, found = 0;
  char value[32] = {};
  run([&] {
    ASSERT_EQ(kvOrbilaneEnvVariableInit(), 0);
    r = systest::waitFor(kvOrbilaneEnvVariableInitChk);
    // The work area may be null; the value is still delivered.
    found = kvOrbilaneGetEnvVariableChk("Mail", nullptr, value, sizeof value);
    kvOrbilaneEnvVariableUnInit();
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(found, 1);
  EXPECT_STREQ(value, "mail.example");
}

TEST(UserIds, BothWays) {
  // The number before the dash is the id divided by 100000000000, with at least two digits, and
  // the rest follows without leading zeros. 12345678901234 gives 123 and 45678901234. Reading back
  // must therefore multiply and add: joining the digits of "01-5" would give 15.
  const struct {
    u64 id;
    const char* text;
  } cases[] = {
      {5, "00-5"}, {12345678901234ull, "123-45678901234"}, {0, "00-0"}, {100000000000ull, "01-0"},
      {100000000005ull, "01-5"},  // not 15: the digits after the "-" lost their leading zeros
      {kvOblFriendIdMax, "175-92186044415"},
  };
  for (const auto& c : cases) {
    char text[kvOblFriendIdTextSize];
    kvOrbilaneGetFriendId2Ascii(text, c.id);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(kvOrbilaneGetAscii2FriendId(text), c.id) << c.text;
  }
  // Starts as "x" to show that an id past the maximum empties the text and does not just leave it
  // alone.
  char text[kvOblFriendIdTextSize] = "x";
  kvOrbilaneGetFriendId2Ascii(text, kvOblFriendIdMax + 1);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(kvOrbilaneGetAscii2FriendId("id 1 2 3"), 123u) << "without a dash: every digit";
}

TEST_F(PlatformData, IconFileNames) {
  const struct {
    int kind, icon, index;
    const char *name, *full;
  } cases[] = {
      {1, 13, 1, "cicn_l003.png", "host0:/obl/data/icon/cicn_l003.png"},
      {2, 4, 0, "cicn_s001.png", "host0:/obl/data/icon/cicn_s001.png"},
      {0, 17, 1, "hnf002.png", "host0:/obl/data/icon/download/hnf002.png"},
  };
  for (const auto& c : cases) {
    char name[64], full[64];
    // The result is an index, not a length, and both forms of the name have to agree on it.
    EXPECT_EQ(kvOrbilaneGetIconFileName(name, sizeof name, c.kind, c.icon), c.index);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(kvOrbilaneGetIconFileNameEx(full, sizeof full, c.kind, c.icon), c.index);
    EXPECT_STREQ(full, c.full);
  }
  char name[8];
  EXPECT_EQ(kvOrbilaneGetIconFileName(name, sizeof name, 3, 1), -1);
  EXPECT_EQ(kvOrbilaneGetIconFileNameEx(name, sizeof name, 3, 1), -1);
  // The index comes back as usual although the name was cut, so the caller cannot tell from the
  // result that the buffer was too small.
  EXPECT_EQ(kvOrbilaneGetIconFileName(name, sizeof name, 1, 13), 1);
  EXPECT_STREQ(name, "cicn_l0") << "cut to the buffer";
}

// ---- Error codes --------------------------------------------------------------------------------

using Errors = PlatformData;

TEST_F(Errors, WhichCodesAreRecoverable) {
  // The pairs sit on both sides of the limits: -200 is recoverable and -201 not, -2047 is and
  // -2048 not. Positive 1540 is not recoverable. INT_MIN is included because it cannot be negated
  // in an int.
  const struct {
    int code, expect;
  } cases[] = {{-201, 0}, {-200, 1}, {-2047, 1}, {-2048, 0}, {-100000, 0}, {INT_MIN, 0},
               {-35, 0},  {-1537, 1}, {-1660, 0}, {1540, 0},  {0, 1}};
  for (const auto& c : cases) EXPECT_EQ(kvOrbilaneIsRecoverableError(c.code), c.expect) << c.code;
  kvOrbilaneSetErrorLevel(3);
  EXPECT_EQ(kvOrbilaneGetErrorLevel(), 3);
  // A negative code is turned down with 0 and a positive one is stored with 1.
  EXPECT_EQ(__kvOblSetAuthErrorCode(-12), 0);
  EXPECT_EQ(__kvOblSetAuthErrorCode(12), 1);
}

int thirtyDays() { return 30; }

TEST_F(Errors, TextsWithTheirSuffixes) {
  // 222 and 224 lie in 200 to 299 as well. Their own rows stand earlier and give the text in the
  // lookups below, so the order of the rows counts.
  const std::vector<datapack::ErrorRange> ranges = {
      {1536, 1663, "auth failed", "Could not sign in"},
      {222, 222, "days", "%d days left"},
      {224, 224, "days", "%s days"},
      {2068, 2068, "link", "No link"},
      {200, 299, "server", "Server error"},
  };
  Bytes image = datapack::errorTableFile(ranges, kErrorKey);
  void* t = kvOrbilaneMapErrorCode(image.data(), static_cast<int>(image.size()));
  ASSERT_NE(t, nullptr);
  char b[64];
  auto user = [&](int code) {
    kvOrbilaneGetUserErrorCode(t, code, b, sizeof b);
    return std::string(b);
  };
  auto debug = [&](int code) {
    kvOrbilaneGetDebugErrorCode(t, code, b, sizeof b);
    return std::string(b);
  };
  // Codes are looked up by size without the sign, so -1540 falls in 1536 to 1663. No suffix
  // appears because no auth code has been set yet, so this line must come before the two calls
  // below.
  EXPECT_EQ(user(-1540), "Could not sign in");
  __kvOblSetAuthErrorCode(12);
  __kvOblSetAolErrorCode(7);
  // The suffix depends on the range: the auth range takes the auth code as s0012, while the server
  // range and unknown codes take the other code as a0007.
  EXPECT_EQ(user(-1540), "Could not sign in(s0012)");
  EXPECT_EQ(debug(1540), "auth failed(s0012)");
  EXPECT_EQ(user(-250), "Server error(a0007)");
  EXPECT_EQ(user(-2068), "No link") << "never a suffix";
  EXPECT_EQ(user(-5000), "UNKNOWN ERROR [5000](a0007)");
  // INT_MIN has no positive counterpart, so it is printed with its sign and gets no suffix.
  EXPECT_EQ(user(INT_MIN), "UNKNOWN ERROR [-2147483648]");
  // Without a day function the count is 0. A user text with the days filled in carries no suffix,
  // although the debug text for the same code does.
  EXPECT_EQ(user(-222), "0 days left");
  kvOrbilaneSetAccountDayFunc(thirtyDays);
  EXPECT_EQ(user(-222), "30 days left");
  EXPECT_EQ(user(-224), "%s days") << "a format reading a missing argument stays text";
  EXPECT_EQ(debug(-222), "days(a0007)");
  char small[8];
  // The result is the number of characters written, 7 here, and not the length the full text would
  // have.
  EXPECT_EQ(kvOrbilaneGetUserErrorCode(t, -1540, small, sizeof small), 7);
  EXPECT_STREQ(small, "Could n");
  // A null table still gives a text: 17 characters for the message and 7 for the suffix make 24.
  EXPECT_EQ(kvOrbilaneGetUserErrorCode(nullptr, -1, b, sizeof b), 24);
  EXPECT_STREQ(b, "UNKNOWN ERROR [1](a0007)");
}

TEST_F(Errors, TablesThatDoNotMap) {
  Bytes plain = datapack::errorTablePlain({{1, 2, "a", "b"}});
  Bytes past = plain;
  // The text position in the first row is set to the file's size, which is the first byte outside
  // it.
  le::store32(&past[8 + 12], static_cast<std::uint32_t>(past.size()));
  Bytes many = plain;
  // The table claims 100 rows but holds one.
  le::store32(&many[4], 100);
  for (Bytes image : {datapack::encipherPlatformFile(past, kErrorKey), datapack::encipherPlatformFile(many, kErrorKey),
                      datapack::encipherPlatformFile(plain, kWildKey)})
    EXPECT_EQ(kvOrbilaneMapErrorCode(image.data(), static_cast<int>(image.size())), nullptr);
  kvOrbilaneSetDataKey(KV_DATA_KEY_ERROR_TEXT, nullptr);
  Bytes image = datapack::encipherPlatformFile(plain, kErrorKey);
  EXPECT_EQ(kvOrbilaneMapErrorCode(image.data(), static_cast<int>(image.size())), nullptr) << "no key";
}

}  // namespace platform_data_test

// ---- The sample installation's files ---------------------------------------------------------

namespace platform_data_test {

// The sample's files decipher under the keys of its settings, as start-up sets them.
class SampleFiles : public PlatformData {
 protected:
  // The base set-up comes first because it installs the cipher and the test keys; the loop then
  // replaces the five keys with those from the settings.
  void SetUp() override {
    PlatformData::SetUp();
    std::string error;
    std::map<std::string, std::string> settings;
    ASSERT_TRUE(console::launcher::parseSettings(mkdata::sampleSettings(), settings, error)) << error;
    const std::pair<const char*, int> keys[] = {{"vulgar-dic-key", KV_DATA_KEY_VULGAR},
                                                {"vulgar-nw-dic-key", KV_DATA_KEY_VULGAR_NW},
                                                {"error-text-key", KV_DATA_KEY_ERROR_TEXT},
                                                {"option-file-key", KV_DATA_KEY_OPTION},
                                                {"env-file-key", KV_DATA_KEY_ENVIRONMENT}};
    for (const auto& [name, which] : keys) {
      // A setting that is absent is created empty by this lookup, and the length check on the next
      // line catches it.
      const std::string& hex = settings[name];
      ASSERT_EQ(hex.size(), 16u) << name;
      u8 key[8];
      // Each pair of hex digits makes one byte, so the 16 digits give 8; "1f" would become 31.
      for (int i = 0; i < 8; ++i) key[i] = static_cast<u8>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
      kvOrbilaneSetDataKey(which, key);
    }
    files_ = mkdata::installation();
    ASSERT_FALSE(files_.empty());
  }
  // Returns a reference into the map, so what is mapped from it stays valid as long as files_
  // does. A name that is not there yields a new empty file, which the callers' checks then fail
  // on.
  Bytes& file(const std::string& name) { return files_[std::string(mkdata::kPlatformRoot) + name]; }
  std::map<std::string, Bytes> files_;
};

TEST_F(SampleFiles, EveryFileMapsUnderItsKey) {
  Bytes& chat = file("data/dic/vulgar2.dic");
  const kvOrbilaneVulgarConvert record{0, '*', {0x81, 0x9B}, 0};
  void* d = kvOrbilaneVulgarMapDictionary(chat.data(), &record, static_cast<int>(chat.size()));
  ASSERT_NE(d, nullptr);
  std::string line = "Drat! Blastoff, zounds.";
  kvOrbilaneVulgarReplaceOffensiveWord(d, line.data(), len(line));
  // The record passed in sets the mark to "*", one for each letter: 4 for "Drat" and 6 for
  // "zounds". Punctuation is left as it was.
  EXPECT_EQ(line, "****! Blastoff, ******.");
  Bytes& names = file("data/dic/entryz.dic");
  void* set = kvOrbilaneVulgarMapCharaEntryDictionary(names.data(), static_cast<int>(names.size()));
  ASSERT_NE(set, nullptr);
  for (const char* bad : {"GMAlto", "Altoadmin", "Staff", "Dratan"})
    EXPECT_EQ(kvOrbilaneVulgarCharaEntryTest(set, bad, static_cast<int>(std::strlen(bad))), 1) << bad;
  EXPECT_EQ(kvOrbilaneVulgarCharaEntryTest(set, "Alto", 4), 0);
  for (const char* f : {"data/dic/entry.dic", "data/dic/entry_f.dic", "data/dic/entry_b.dic"})
    EXPECT_NE(kvOrbilaneVulgarMapDictionary(file(f).data(), nullptr, static_cast<int>(file(f).size())), nullptr) << f;
  Bytes& whole = file("data/dic/entrynw.dic");
  EXPECT_NE(kvOrbilaneVulgarMapDictionaryNonWildCard(whole.data(), static_cast<int>(whole.size())), nullptr);
  Bytes& errors = file("data/doc/oblerr.bin");
  void* table = kvOrbilaneMapErrorCode(errors.data(), static_cast<int>(errors.size()));
  ASSERT_NE(table, nullptr);
  char text[64];
  kvOrbilaneGetUserErrorCode(table, -222, text, sizeof text);
  // No day function is set in this case, so the count reads 0.
  EXPECT_STREQ(text, "0 days remain on this account.");
  run([&] {
    Bytes& env = file("data/utf/env.dat");
    ASSERT_EQ(kvOrbilaneEnvVariableInitEx(env.data(), static_cast<int>(env.size())), 1);
    char value[32];
    EXPECT_EQ(kvOrbilaneGetEnvVariableChk("MailServer", nullptr, value, sizeof value), 1);
    EXPECT_STREQ(value, "mail.tzvm.test");
    kvOrbilaneEnvVariableUnInitEx();
  });
  // The other files are handed over from memory, but options are loaded by path, so this one has
  // to be put on disk first.
  putBytes("default/pub/home/option.bin", file("default/pub/home/option.bin"));
  int loaded = 0, volume = -1;
  run([&] {
    ASSERT_EQ(kvOrbilaneLoadOptionDefault(), 0);
    loaded = systest::waitFor(kvOrbilaneLoadOptionCheck);
    // If the option is missing, volume keeps its -1 and the check below fails instead of the test
    // reading through a null pointer.
    if (kvOblOption_tag* o = kvOrbilaneGetOption("volume")) volume = o->Data;
  });
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(volume, 7);
}

}  // namespace platform_data_test

// The word filter over a real file manager and dictionaries the data tools encipher: the chat
// filter's switch and when it reads its dictionary, what masking does to a text, the failures
// that switch only the object off, the name dictionary's load, check and release, and the free
// functions without the object.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/files/file_manager.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_platform_data.h"
#include "main/text/settings.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tests/support/config_store.h"
#include "tools/datapack/platform_data.h"

namespace word_filter_test {

constexpr std::array<std::uint8_t, 8> kWordKey = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
constexpr std::array<std::uint8_t, 8> kWholeKey = {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01};
// "ちぇっ": a word of two-byte characters.
const std::string kKanaWord = "\x82\xBF\x82\xA5\x82\xC1";

std::string bytesOf(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

const datapack::WordDictionary kChatWords{{"drat", "zounds", kKanaWord}, {"dratted"}};

std::string chatDictionary(const std::array<std::uint8_t, 8>& key = kWordKey) {
  return bytesOf(datapack::wildcardDictionary(kChatWords, key));
}

// The chat dictionary with a 32-bit word of its plain image replaced before it is enciphered:
// at `at`, or (when `inWords`) at `at` bytes into the words' tree header.
std::string hostileDictionary(std::uint32_t at, std::uint32_t value, bool inWords = false) {
  std::vector<std::uint8_t> plain = datapack::wildcardDictionaryPlain(kChatWords);
  if (inWords) at += console::le::load32(&plain[18992]);
  console::le::store32(&plain[at], value);
  return bytesOf(datapack::encipherPlatformFile(plain, kWordKey));
}

std::string nameDictionary() {
  datapack::NameSet names;
  names.whole = {"staff"};
  names.anywhere.words = {"drat"};
  names.front.words = {"gm"};
  names.back.words = {"admin"};
  return bytesOf(datapack::nameSetFile(names, kWordKey, kWholeKey));
}

class WordFilterTest : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    putNumberSet(root_ + "/host0/data", {datapack::numberTableEntry(0, 0)}, {1});
    kvOrbilaneSetFileCipher(kvEncryptFile, kvDecryptFile);
    kvOrbilaneSetDataKey(KV_DATA_KEY_VULGAR, kWordKey.data());
    kvOrbilaneSetDataKey(KV_DATA_KEY_VULGAR_NW, kWholeKey.data());
  }
  void TearDown() override {
    kvOrbilanePlatformDataReset();
    kvOrbilaneSetFileCipher(nullptr, nullptr);
    g_pNuVulgar = nullptr;
    g_vmFileManager = nullptr;
    Fixture::TearDown();
  }

  std::string dictPath(const char* name) { return root_ + "/host0/data/image/obl/install/ps2/data/dic/" + name; }
  void putChat(const std::string& bytes) { put(dictPath("vulgar2.dic"), bytes); }
  void putNames(const std::string& bytes) { put(dictPath("entryz.dic"), bytes); }
  void removeChat() { std::filesystem::remove(dictPath("vulgar2.dic")); }

  // Runs body on the stepped kernel with the heaps and a file manager over host0:/data, with
  // the filter object made and deleted as the miscellaneous start-up and shut-down do.
  void withFilter(const std::function<void(NuVulgar&)>& body) {
    bool finished = false;
    run([&](eetest::Scenario&) {
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      g_pNuVulgar = new NuVulgar;
      ASSERT_NE(g_pNuVulgar, nullptr);
      body(*g_pNuVulgar);
      delete g_pNuVulgar;
      g_pNuVulgar = nullptr;
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      finished = true;
    });
    EXPECT_TRUE(finished);
  }
};

std::string filtered(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  EXPECT_EQ(VulgarFilter(buffer.data()), 1);
  return std::string(buffer.data());
}

// The masked text, or "-1" when the filter answered -1 (the text then left alone).
std::string filteredOrMinusOne(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  const int r = VulgarFilter(buffer.data());
  EXPECT_EQ(std::string(buffer.data()), text);
  return r == -1 ? "-1" : std::string(buffer.data());
}

// ---- The chat filter ---------------------------------------------------------------------------

TEST_F(WordFilterTest, TextsStayAsTheyAreUntilTheSwitchIsSetOnAndThenWordsAreMasked) {
  putChat(chatDictionary());
  withFilter([&](NuVulgar& v) {
    EXPECT_EQ(v.m_filterSwitch, -1);
    EXPECT_EQ(filtered("oh drat"), "oh drat") << "before the listener has run";
    EXPECT_EQ(v.setConfig(1), 1);
    EXPECT_EQ(filtered("oh drat"), "oh drat") << "switched off";
    EXPECT_EQ(v.m_vulgarDictBuffer, nullptr) << "off reads nothing";
    EXPECT_EQ(v.setConfig(-5), 1);
    EXPECT_EQ(v.m_filterSwitch, 0) << "a negative value is on";
    ASSERT_NE(v.m_vulgarDictHandle, nullptr);
    struct Case {
      const char* why;
      std::string text, shown;
    } cases[] = {
        {"every letter of a word", "oh drat!", "oh ????" "!"},
        {"capitals fold", "DRAT it", "???? it"},
        {"two words", "zounds, drat", "??????, ????"},
        {"a two-byte character becomes two marks", "x" + kKanaWord + "y", "x??????y"},
        // Delimiters inside a found word are the dictionary's kept characters: skipped by the
        // search and left as they are.
        {"kept punctuation inside a word", "d-r a.t", "?-? ?.?"},
        {"a kept full-width space inside a word",
         "\x82\xBF\x81\x40\x82\xA5\x82\xC1", "??\x81\x40????"},
        {"full-width capitals fold to the word", "\x82\x63\x82\x71\x82\x60\x82\x73!", "????????!"},
        {"an allowed word that holds one", "dratted", "dratted"},
        {"nothing to mask", "hello there", "hello there"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
      const std::string out = filtered(c.text);
      EXPECT_EQ(out, c.shown) << c.why;
      EXPECT_EQ(out.size(), c.text.size()) << c.why << ": the length in bytes is kept";
    }
    EXPECT_EQ(v.setConfig(1), 1);
    EXPECT_EQ(v.m_vulgarDictHandle, nullptr);
    EXPECT_EQ(v.m_vulgarDictBuffer, nullptr);
    EXPECT_EQ(v.m_vulgarDictSize, 0) << "switching off releases the dictionary";
    EXPECT_EQ(filtered("oh drat"), "oh drat");
  });
}

TEST_F(WordFilterTest, SettingOnTwiceReadsTheDictionaryOnce) {
  putChat(chatDictionary());
  withFilter([&](NuVulgar& v) {
    v.setConfig(0);
    char* first = v.m_vulgarDictBuffer;
    ASSERT_NE(first, nullptr);
    removeChat();
    v.setConfig(0);
    EXPECT_EQ(v.m_vulgarDictBuffer, first) << "held, not read again";
    EXPECT_EQ(v.m_filterSwitch, 0);
    EXPECT_EQ(filtered("drat"), "????");
  });
}

TEST_F(WordFilterTest, AnUnusableDictionarySwitchesOnlyTheObjectOffAndTheNextOnTriesAgain) {
  struct Case {
    const char* why;
    bool present;
    std::string bytes;
    bool mapFailureNoted;
  } cases[] = {
      {"no file", false, "", false},
      {"enciphered under another key", true, chatDictionary(kWholeKey), true},
      {"cut short", true, chatDictionary().substr(0, 40), true},
      {"empty", true, "", true},
      // Hostile images that decipher well: their trees are checked against the image when
      // mapping, so the search never walks them.
      {"the words' tree past the image", true, hostileDictionary(18992, 0x7FFFFF00u), true},
      {"the exceptions' tree inside the tables", true, hostileDictionary(18996, 100), true},
      {"the words' node table past the image", true, hostileDictionary(12, 0xFFFFF000u, true), true},
      {"the words' string pool past the image", true, hostileDictionary(8, 0x00100000u, true), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    removeChat();
    if (c.present) putChat(c.bytes);
    eetest::LogCapture log;
    withFilter([&](NuVulgar& v) {
      EXPECT_EQ(v.setConfig(0), 1);
      EXPECT_EQ(v.m_filterSwitch, 1);
      EXPECT_EQ(v.m_vulgarDictHandle, nullptr);
      EXPECT_EQ(v.m_vulgarDictBuffer, nullptr);
      EXPECT_EQ(v.m_vulgarDictSize, 0);
      EXPECT_EQ(filtered("drat"), "drat");
      putChat(chatDictionary());
      EXPECT_EQ(v.setConfig(0), 1);
      EXPECT_EQ(v.m_filterSwitch, 0) << "a good file later is read";
      EXPECT_EQ(filtered("drat"), "????");
    });
    EXPECT_EQ(log.tty().find("dictionary map failed.\n") != std::string::npos, c.mapFailureNoted) << log.tty();
  }
}

TEST_F(WordFilterTest, TheListenerTakesOnlyTheChatFilterSetting) {
  putChat(chatDictionary());
  withFilter([&](NuVulgar& v) {
    EXPECT_EQ(NuVulgar::VulgarConfigCallback(NU_CONFIG_CHATFILTERFLAGS, 0, &v), -1);
    EXPECT_EQ(v.m_filterSwitch, -1);
    EXPECT_EQ(NuVulgar::VulgarConfigCallback(NU_CONFIG_CHATFILTER, 0, &v), 1);
    EXPECT_EQ(v.m_filterSwitch, 0);
    EXPECT_NE(v.m_vulgarDictHandle, nullptr);
  });
}

TEST_F(WordFilterTest, TheMiscellaneousStartUpMakesTheFilterAndTheChatSettingDrivesIt) {
  putChat(chatDictionary());
  bool finished = false;
  run([&](eetest::Scenario&) {
    ASSERT_EQ(g_pNuConfig, nullptr) << "a store of an earlier case would keep this listener";
    g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(g_vmFileManager, nullptr);
    EXPECT_EQ(filteredOrMinusOne("drat"), "-1") << "before the miscellaneous start-up";
    NuMiscInit();
    ASSERT_NE(g_pNuVulgar, nullptr);
    EXPECT_EQ(filtered("drat"), "drat") << "before the listener is registered";
    {
      tzvmtest::ConfigStore store;
      // Registering hears the current value (0, on) at once, as the configuration start-up's.
      EXPECT_EQ(RegisterConfigCallback(NU_CONFIG_CHATFILTER, NuVulgar::VulgarConfigCallback, g_pNuVulgar), 1);
      EXPECT_EQ(filtered("oh drat"), "oh ????");
      EXPECT_EQ(SetConfig(NU_CONFIG_CHATFILTER, 1), 1);
      EXPECT_EQ(filtered("oh drat"), "oh drat") << "switched off in the settings";
      removeChat();
      EXPECT_EQ(SetConfig(NU_CONFIG_CHATFILTER, 0), 1);
      EXPECT_EQ(GetConfig(NU_CONFIG_CHATFILTER), 0) << "the store keeps the value";
      EXPECT_EQ(g_pNuVulgar->m_filterSwitch, 1) << "the unreadable file switched only the object off";
      EXPECT_EQ(filtered("oh drat"), "oh drat");
    }
    NuMiscUninit();
    EXPECT_EQ(g_pNuVulgar, nullptr);
    EXPECT_EQ(filteredOrMinusOne("drat"), "-1") << "after the shut-down";
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
    finished = true;
  });
  EXPECT_TRUE(finished);
}

// ---- The name dictionary -----------------------------------------------------------------------

TEST_F(WordFilterTest, TheNameDictionaryIsLoadedOnceCheckedAndReleased) {
  putNames(nameDictionary());
  withFilter([&](NuVulgar& v) {
    EXPECT_EQ(VulgarNameCheck("Ardent"), -1) << "before the load";
    EXPECT_EQ(LoadNameFilterDict(), 1);
    char* first = v.m_nameDictBuffer;
    EXPECT_EQ(LoadNameFilterDict(), -1) << "already held";
    EXPECT_EQ(v.m_nameDictBuffer, first);
    struct Case {
      const char* name;
      int answer;
    } cases[] = {
        {"Ardent", 0}, {"Dratsu", 1}, {"Undrat", 1}, {"Gmark", 1}, {"Markgm", 0},
        {"Badmin", 1}, {"Adminka", 0}, {"Staff", 1}, {"Staffan", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VulgarNameCheck(c.name), c.answer) << c.name;
    EXPECT_EQ(VulgarNameCheck(nullptr), -1);
    EXPECT_EQ(v.m_filterSwitch, -1) << "the name dictionary does not touch the chat switch";
    EXPECT_EQ(UnloadNameFilterDict(), 1);
    EXPECT_EQ(v.m_nameDictBuffer, nullptr);
    EXPECT_EQ(v.m_nameDictSize, 0);
    EXPECT_EQ(VulgarNameCheck("Dratsu"), -1) << "after the release";
    EXPECT_EQ(UnloadNameFilterDict(), 1) << "releasing nothing";
  });
}

TEST_F(WordFilterTest, AMissingOrBrokenNameDictionaryLeavesTheCheckAtMinusOne) {
  struct Case {
    const char* why;
    bool present;
    std::string bytes;
    const char* noted;
  } cases[] = {
      {"no file", false, "", "dictionary load failed.\n"},
      {"sections that do not add up", true, nameDictionary() + "xx", "dictionary map failed.\n"},
      {"too short for its head", true, "abc", "dictionary map failed.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::remove(dictPath("entryz.dic"));
    if (c.present) putNames(c.bytes);
    eetest::LogCapture log;
    withFilter([&](NuVulgar& v) {
      EXPECT_EQ(LoadNameFilterDict(), -1);
      EXPECT_EQ(v.m_nameDictBuffer, nullptr);
      EXPECT_EQ(v.m_nameDictHandle, nullptr);
      EXPECT_EQ(v.m_nameDictSize, 0);
      EXPECT_EQ(VulgarNameCheck("Ardent"), -1);
    });
    EXPECT_NE(log.tty().find(c.noted), std::string::npos) << log.tty();
  }
}

TEST_F(WordFilterTest, WithoutTheObjectEveryFreeFunctionAnswersMinusOne) {
  char text[] = "drat";
  EXPECT_EQ(VulgarFilter(text), -1);
  EXPECT_STREQ(text, "drat");
  EXPECT_EQ(LoadNameFilterDict(), -1);
  EXPECT_EQ(VulgarNameCheck("Ardent"), -1);
  EXPECT_EQ(UnloadNameFilterDict(), -1);
}

}  // namespace word_filter_test

// The input-method manager and the conversion engine's glue over the real engine on a console:
// the conversion status, the on/off key, the notices, the events of key sequences, half-width
// candidates left out and the shown indices, registration and its last errors, the user
// dictionary's image and its working copy, the engine's start over bad dictionaries, and words
// that survive a stop and a new start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/io/io.h"
#include "main/platform/sys/kv_atok.h"
#include "main/platform/sys/kv_fep.h"
#include "main/platform/sys/kv_skb.h"
#include "main/platform/sys/kv_imm.h"
#include "main/platform/sys/kv_platform.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/platform/sys/atok_rig.h"

namespace imm_test {
namespace {

using atoktest::events;
using atoktest::Rig;

// Runs body on a stepped kernel with the engine's rig; the developer log kept in `log`.
void onConsole(const std::function<void(Rig&)>& body, std::vector<u8> systemDic = {}, std::vector<u8> userDic = {},
               std::string* log = nullptr) {
  eetest::Scenario s;
  std::string lines;
  ee::setLogSink([&](ee::LogEntry, const char* l) { lines += l; });
  s.run([&] {
    Rig rig({}, std::move(systemDic), std::move(userDic));
    events().clear();
    body(rig);
  });
  ee::setLogSink({});
  events().clear();
  if (log) *log = lines;
}

void start() {
  ASSERT_EQ(kvImmInit3(atoktest::recordEvent, atoktest::work()), 1);
  kvImmSetOpenStatus(1, 1);
  events().clear();
}

void type(const char* romaji) {
  for (const char* p = romaji; *p; ++p) kvImmKeyTyped(static_cast<u8>(*p), 0);
}

std::vector<std::string> take() {
  std::vector<std::string> e = events();
  events().clear();
  return e;
}

std::string composition() {
  char b[512] = {};
  const int n = kvImmGetCompositionString(1, kvImmCompStr, b, sizeof b);
  return std::string(b, static_cast<std::size_t>(n > 0 ? n : 0));
}

TEST(ImmManager, ConversionStatusMapsModeAndInputStyle) {
  onConsole([](Rig&) {
    struct Case {
      unsigned set, reported;
    } cases[] = {{19, 27}, {3, 11}, {2, 8}, {1, 9}, {17, 25}, {0, 8}};
    for (bool running : {false, true}) {
      if (running) start();
      for (const Case& c : cases) {
        ASSERT_EQ(kvImmSetConversionStatus(1, c.set, 0), 1);
        unsigned conversion = 0, sentence = 0;
        kvImmGetConversionStatus(1, &conversion, &sentence);
        EXPECT_EQ(conversion, c.reported) << c.set << (running ? " running" : "");
        EXPECT_EQ(sentence, 8u);
      }
    }
    // Kana input reaches the engine: a half-width kana byte composes.
    kvImmSetConversionStatus(1, 1, 0);
    kvImmKeyTyped('q', 0xB6);
    EXPECT_EQ(composition(), "\x82\xA9");
  });
}

TEST(ImmManager, TheKanjiKeyTogglesAloneOrWithAltButPassesOnWithCtrlAndAlt) {
  onConsole([](Rig&) {
    start();
    struct Case {
      u8 shift, alt, ctrl;
      bool toggles;
    } cases[] = {{0, 0, 0, true}, {0, 1, 0, true}, {1, 0, 0, true}, {0, 1, 1, false}, {0, 0, 1, false}, {1, 1, 0, false}};
    for (const Case& c : cases) {
      const int before = kvImmGetOpenStatus(1);
      kvImmNotifyKeyInput(0, 0, 25, c.shift, c.alt, c.ctrl);
      EXPECT_EQ(kvImmGetOpenStatus(1) != before, c.toggles) << int(c.shift) << int(c.alt) << int(c.ctrl);
      kvImmSetOpenStatus(1, 1);
    }
    // Off, any key comes back as event 0 unless flagged.
    kvImmSetOpenStatus(1, 0);
    take();
    kvImmKeyPushed(0x41, 0, 0, 0);
    kvImmKeyPushed(0x8041, 0, 0, 0);
    kvImmKeyPushed(13, 0, 0, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"0 65 0", "0 13 0", "1 10 0"}));
  });
}

TEST(ImmManager, NoticesPropertiesAndLearningSizes) {
  onConsole([](Rig&) {
    start();
    EXPECT_EQ(kvImmNotifyIME(1, 23, 0, 9), 1);
    EXPECT_EQ(take(), std::vector<std::string>{"5 0 447"}) << "a page size gives one event";
    EXPECT_EQ(kvImmNotifyIME(1, 22, 0, 0), 1);
    EXPECT_EQ(take(), std::vector<std::string>{"5 0 447"});
    EXPECT_EQ(kvImmNotifyIME(1, 19, 0, 0), 0) << "another action";
    struct Case {
      unsigned index;
      const char* after;  // the composition after the notice ("" none)
      bool converting;
    } cases[] = {{1, "", false}, {2, "\x89\xC6" "0", true}, {3, "\x82\xA9", false}, {4, "", false}};
    for (const Case& c : cases) {
      type("ka");
      if (c.index == 3) kvImmKeyPushed(32, 0, 0, 0);
      EXPECT_EQ(kvImmNotifyIME(1, 21, c.index, 0), 1);
      EXPECT_EQ(composition(), c.after) << c.index;
      EXPECT_EQ(kvAtokIsConverting(), c.converting ? 1 : 0) << c.index;
      kvImmNotifyIME(1, 21, 4, 0);
    }
    EXPECT_EQ(kvImmGetProperty(0, 4), 0x70000);
    EXPECT_EQ(kvImmGetProperty(0, 24), 3);
    EXPECT_EQ(kvImmGetProperty(0, 5), 0);
    const int sizes[] = {28, 32792, 19252, 32768, 16384};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(kvImmGetLearnSize(i), sizes[i]);
    EXPECT_EQ(kvImmGetLearnSize(5), -1);
    EXPECT_EQ(kvImmGetLearnSize(-1), -1);
  });
}

// Key sequences and the exact events they send.
TEST(ImmGlue, KeySequencesGiveTheirEvents) {
  onConsole([](Rig&) {
    start();
    type("k");
    EXPECT_EQ(take(), (std::vector<std::string>{"3 0 0", "5 0 447"})) << "a composition starts";
    type("a");
    EXPECT_EQ(take(), std::vector<std::string>{"5 0 447"});
    kvImmKeyPushed(32, 0, 0, 0);  // converts
    EXPECT_EQ(take(), (std::vector<std::string>{"5 0 447", "5 0 447"})) << "the conversion, then its first clause";
    kvImmKeyPushed(32, 0, 0, 0);  // the list opens
    EXPECT_EQ(take(), (std::vector<std::string>{"5 0 447", "2 5 0"}));
    kvImmKeyPushed(32, 0, 0, 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"5 0 447", "2 3 0"}));
    kvImmKeyPushed(13, 0, 0, 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"5 0 7680", "2 4 0", "4 0 0"}));
    // Backspace on the last character ends the composition.
    type("a");
    take();
    kvImmKeyPushed(8, 0, 0, 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"5 0 0", "4 0 0"}));
    // With nothing composed, Space gives a full-width space as the result; Shift a typed space.
    kvImmKeyPushed(32, 0, 0, 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"0 32 0", "3 0 0", "5 0 7680", "4 0 0"}));
    kvImmKeyPushed(32, 1, 0, 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"0 32 0", "1 32 0"}));
  });
}

// The attributes: 2 everywhere while converting, 1 the focused clause (3 in a form), 0 while
// composing; the cursor in bytes.
TEST(ImmGlue, AttributesAndCursor) {
  onConsole([](Rig&) {
    start();
    type("nihonka");  // nihon | ka
    u8 attr[32] = {};
    ASSERT_EQ(kvImmGetCompositionString(1, kvImmCompAttr, attr, sizeof attr), 8);
    EXPECT_EQ(std::vector<u8>(attr, attr + 8), std::vector<u8>(8, 0));
    EXPECT_EQ(kvImmGetCompositionString(1, kvImmCursorPos, nullptr, 0), 8);
    kvImmKeyPushed(32, 0, 0, 0);
    ASSERT_EQ(kvImmGetCompositionString(1, kvImmCompAttr, attr, sizeof attr), 7);
    EXPECT_EQ(std::vector<u8>(attr, attr + 7), (std::vector<u8>{1, 1, 1, 1, 2, 2, 2}));
    kvImmKeyPushed(39, 0, 0, 0);  // the next clause
    kvImmKeyPushed(118, 0, 0, 0);  // F7: katakana form
    ASSERT_EQ(kvImmGetCompositionString(1, kvImmCompAttr, attr, sizeof attr), 6);
    EXPECT_EQ(std::vector<u8>(attr, attr + 6), (std::vector<u8>{2, 2, 2, 2, 3, 3}));
    EXPECT_EQ(composition(), "\x93\xFA\x96\x7B\x83\x4A");
    char small[4];
    EXPECT_EQ(kvImmGetCompositionString(1, kvImmCompStr, small, sizeof small), 0) << "nothing past the buffer";
  });
}

// A dictionary whose "ka" has a half-width katakana word first and 20 words after it.
std::vector<u8> halfFirst() {
  std::vector<datapack::AtokEntry> w = atoktest::words(0);
  w.push_back({atoktest::kKa, "\xB6\xDE", 1});
  for (int i = 0; i < 20; ++i) w.push_back({atoktest::kKa, "\x89\xC6" + std::to_string(i), 1});
  return datapack::atokSystemDictionary(w);
}

std::vector<std::string> shownList() {
  const int need = kvImmGetCandidateList(1, 0, nullptr, 0);
  std::vector<u8> b(static_cast<std::size_t>(need));
  EXPECT_EQ(kvImmGetCandidateList(1, 0, reinterpret_cast<kvtagCANDIDATELIST*>(b.data()), need - 1), 0)
      << "a buffer too small gets nothing";
  EXPECT_EQ(kvImmGetCandidateList(1, 0, reinterpret_cast<kvtagCANDIDATELIST*>(b.data()), need), need);
  std::vector<std::string> out;
  const u32 count = le::load32(&b[8]);
  for (u32 i = 0; i < count; ++i) out.push_back(reinterpret_cast<const char*>(&b[le::load32(&b[24 + 4 * i])]));
  out.push_back("selection " + std::to_string(le::load32(&b[12])));
  return out;
}

TEST(ImmGlue, HalfWidthCandidatesArePassedOverAndNeverListed) {
  onConsole([](Rig&) {
    start();
    type("ka");
    kvImmKeyPushed(32, 0, 0, 0);
    EXPECT_EQ(composition(), "\x89\xC6" "0") << "the half-width first candidate passed over";
    kvImmNotifyIME(1, 23, 0, 9);
    kvImmNotifyIME(1, 22, 0, 0);
    kvImmKeyPushed(32, 0, 0, 0);
    kvImmKeyPushed(38, 0, 0, 0);  // back to the first shown
    const std::vector<std::string> list = shownList();
    ASSERT_EQ(list.size(), 23u) << "20 words and two kana forms";
    for (const std::string& s : list) EXPECT_EQ(s.find('\xB6'), std::string::npos) << s;
    EXPECT_EQ(list.front(), "\x89\xC6" "0");
    EXPECT_EQ(list.back(), "selection 0");
    EXPECT_EQ(kvAtokGetRealIndex(0), 1);
    EXPECT_EQ(kvAtokGetVirtualIndex(1), 0);
    // "2" on the page of nine from shown 9: shown 10, engine 11 (one left out below).
    kvImmNotifyIME(1, 22, 0, 9);
    kvImmKeyTyped('2', 0);
    EXPECT_EQ(sceAtokGetCandidateIndex(&g_Atok), 11);
    EXPECT_EQ(shownList().back(), "selection 10");
    kvImmKeyTyped('0', 0);
    EXPECT_EQ(sceAtokGetCandidateIndex(&g_Atok), 11) << "0 chooses nothing";
    // Every following previous passes over the half-width candidate: never shown.
    for (int i = 0; i < 30; ++i) {
      kvImmKeyPushed(38, 0, 0, 0);
      EXPECT_NE(composition(), "\xB6\xDE");
    }
  }, halfFirst());
}

// "ka" with 40 half-width katakana words ("\xB6" and a number) before two others: the first 32
// are left out, the rest are shown, and every shown index reaches its own engine candidate.
std::vector<u8> manyHalf() {
  std::vector<datapack::AtokEntry> w = atoktest::words(0);
  for (int i = 0; i < 40; ++i) w.push_back({atoktest::kKa, "\xB6" + std::to_string(i), 1});
  for (int i = 0; i < 2; ++i) w.push_back({atoktest::kKa, "\x89\xC6" + std::to_string(i), 1});
  return datapack::atokSystemDictionary(w);
}

TEST(ImmGlue, PastThirtyTwoHalfWidthCandidatesTheRestAreShownAndIndicesHold) {
  onConsole([](Rig&) {
    start();
    type("ka");
    kvImmKeyPushed(32, 0, 0, 0);
    EXPECT_EQ(composition(), "\x89\xC6" "0") << "all 40 half-width words passed over";
    kvImmNotifyIME(1, 23, 0, 9);
    kvImmNotifyIME(1, 22, 0, 0);
    kvImmKeyPushed(32, 0, 0, 0);  // the list opens
    ASSERT_EQ(sceAtokGetInputState(&g_Atok), 7);
    const std::vector<std::string> list = shownList();
    // Engine candidates: 40 half-width words, 2 words, the hiragana, katakana and half-width
    // katakana forms; 32 left out, 13 shown.
    ASSERT_EQ(list.size(), 14u);
    EXPECT_EQ(kvAtokLeftOutCount(), 32);
    EXPECT_EQ(list[0], "\xB6" "32");
    EXPECT_EQ(list[7], "\xB6" "39");
    EXPECT_EQ(list[8], "\x89\xC6" "0");
    EXPECT_EQ(list[12], "\xB6") << "the 41st half-width form is shown";
    EXPECT_EQ(list.back(), "selection 9") << "the list opened on the second word";
    struct Pick {
      int shown, engine;
    } picks[] = {{0, 32}, {7, 39}, {8, 40}, {12, 44}};
    for (const Pick& p : picks) {
      EXPECT_EQ(kvAtokGetRealIndex(p.shown), p.engine) << p.shown;
      EXPECT_EQ(kvAtokGetVirtualIndex(p.engine), p.shown) << p.engine;
    }
    EXPECT_EQ(kvAtokGetVirtualIndex(31), -1) << "a left-out candidate has no shown index";
    // Typed digits choose by shown index on each page.
    struct Typed {
      int pageStart;
      char digit;
      int engine;
      std::string text;
    } typed[] = {{0, '1', 32, "\xB6" "32"}, {0, '9', 40, "\x89\xC6" "0"}, {9, '4', 44, "\xB6"}, {9, '5', 44, "\xB6"}};
    for (const Typed& t : typed) {
      kvImmNotifyIME(1, 22, 0, t.pageStart);
      kvImmKeyTyped(static_cast<u8>(t.digit), 0);
      EXPECT_EQ(sceAtokGetCandidateIndex(&g_Atok), t.engine) << t.pageStart << " " << t.digit;
      EXPECT_EQ(composition(), t.text) << t.digit;
      EXPECT_EQ(shownList().back(), "selection " + std::to_string(t.engine - 32)) << t.digit;
    }
  }, manyHalf());
}

// The left-out indices belong to the focused clause's list: choosing in another clause's list
// must not use those of the list built before.
TEST(ImmGlue, ChoosingUsesTheLeftOutIndicesOfTheListShownNow) {
  onConsole([](Rig&) {
    start();
    type("kago");  // ka | go
    kvImmNotifyIME(1, 23, 0, 9);
    kvImmNotifyIME(1, 22, 0, 0);
    kvImmKeyPushed(32, 0, 0, 0);
    kvImmKeyPushed(32, 0, 0, 0);
    ASSERT_EQ(sceAtokGetInputState(&g_Atok), 7);
    shownList();  // "ka": its half-width first word left out
    ASSERT_EQ(kvAtokGetRealIndex(0), 1);
    kvImmKeyPushed(39, 0, 0, 0);  // the next clause, "go": only its half-width form is left out
    kvImmKeyPushed(32, 0, 0, 0);
    kvImmKeyPushed(32, 0, 0, 0);
    ASSERT_EQ(sceAtokGetInputState(&g_Atok), 7);
    kvImmKeyTyped('1', 0);  // no list fetched in between
    EXPECT_EQ(sceAtokGetCandidateIndex(&g_Atok), 0);
    EXPECT_EQ(composition(), "\x89\xC6" "1" "\x8C\xEA") << "ka as the list left it, go its word";
  }, halfFirst());
}

TEST(ImmRegistration, RecordsLastErrorsAndEnumeration) {
  onConsole([](Rig&) {
    start();
    constexpr int kRecords = 3;  // the header and two words
    std::vector<u8> area(kRecords * kvAtokRecordBytes + kvAtokUserDicMax);
    ASSERT_EQ(kvImmRegisterWordInit(area.data(), static_cast<int>(area.size())), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(area.data()), 4), "ATOK");
    const std::string reading = "\x82\xB3\x82\xF1";  // san
    EXPECT_EQ(kvImmRegisterWord(1, reading.c_str(), 2, "\x8E\x4F"), 1);
    EXPECT_EQ(kvImmRegisterWordGetLastError(0), 0);
    EXPECT_EQ(kvImmRegisterWord(1, reading.c_str(), 2, "\x8E\x4F"), 0) << "the word is there";
    EXPECT_EQ(kvImmRegisterWordGetLastError(0), 6);
    EXPECT_EQ(kvImmRegisterWordGetLastError(1), 9);
    EXPECT_EQ(kvImmRegisterWord(1, "abc", 2, "x"), 0);
    EXPECT_EQ(kvImmRegisterWordGetLastError(0), 2) << "a reading that is not kana";
    EXPECT_EQ(kvImmRegisterWord(1, std::string(60, 'a').c_str(), 2, "x"), 0);
    EXPECT_EQ(kvImmRegisterWordGetLastError(0), kvImmRegisterErrTooLong) << "too long for its record";
    EXPECT_EQ(kvImmRegisterWord(1, reading.c_str(), 1, "\x8E\x52"), 1);
    EXPECT_EQ(kvImmRegisterWord(1, reading.c_str(), 1, "\x8E\x53"), 0) << "every record used";
    EXPECT_EQ(kvImmRegisterWordGetLastError(0), 7);
    // The user word converts first.
    type("san");
    kvImmKeyPushed(32, 0, 0, 0);
    EXPECT_EQ(composition(), "\x8E\x4F");
    kvImmNotifyIME(1, 21, 4, 0);
    struct Seen {
      std::vector<std::string> words;
    } seen;
    auto collect = [](const char*, int, const char* word, void* data) {
      static_cast<Seen*>(data)->words.push_back(word);
      return 5;
    };
    EXPECT_EQ(kvImmEnumRegisterWord(1, collect, nullptr, 0, nullptr, &seen), 5);
    EXPECT_EQ(seen.words, (std::vector<std::string>{"\x8E\x4F", "\x8E\x52"}));
    seen.words.clear();
    kvImmEnumRegisterWord(1, collect, nullptr, 1, nullptr, &seen);
    EXPECT_EQ(seen.words, std::vector<std::string>{"\x8E\x52"}) << "by part of speech";
    EXPECT_EQ(kvImmUnregisterWord(1, reading.c_str(), 2, "\x8E\x52"), 0) << "another part of speech";
    EXPECT_EQ(kvImmUnregisterWord(1, reading.c_str(), 1, "\x8E\x52"), 1);
    EXPECT_EQ(area[2 * kvAtokRecordBytes], 0) << "its record cleared";
    EXPECT_EQ(kvImmRegisterWord(1, reading.c_str(), 1, "\x8E\x53"), 1) << "the record is free again";
    kvImmRegisterWordUninit();
  });
}

TEST(ImmRegistration, AFullUserDictionaryGivesLastErrorSeven) {
  onConsole([](Rig&) {
    start();
    const int records = console::iop::kAtokUserWordsMax + 2;
    std::vector<u8> area(static_cast<std::size_t>(records) * kvAtokRecordBytes + kvAtokUserDicMax);
    ASSERT_EQ(kvImmRegisterWordInit(area.data(), static_cast<int>(area.size())), 1);
    for (int i = 0; i < console::iop::kAtokUserWordsMax; ++i)
      ASSERT_EQ(kvImmRegisterWord(1, atoktest::kKa.c_str(), 1, ("w" + std::to_string(i)).c_str()), 1) << i;
    EXPECT_EQ(kvImmRegisterWord(1, atoktest::kKa.c_str(), 1, "more"), 0);
    EXPECT_EQ(kvImmRegisterWordGetLastError(0), 7);
    EXPECT_EQ(kvImmRegisterWordGetLastError(1), 10);
    kvImmRegisterWordUninit();
  });
}

// Registered words reach the user dictionary when the manager stops, and the next start reads
// them back; the partition is mounted again (the round trip of a browser switch). The user
// dictionary is the player's "AtokUser.dic" (directory type 17), copied from the platform's
// (type 19) when missing; with neither, the partition's default one.
TEST(ImmRegistration, WordsSurviveAStopAndANewStart) {
  const std::string home = std::string(Rig::kPlatformDir) + "pub/home00/AtokUser.dic";
  const std::string platform = std::string(Rig::kPlatformDir) + "data/dic/AtokUser.dic";
  const std::string fallback = "hdd0/__sysconf/pfs/atok/atokpyou.dic";
  const std::string empty = [] {
    const std::vector<u8> d = datapack::atokUserDictionary({});
    return std::string(d.begin(), d.end());
  }();
  const struct {
    const char* what;
    bool inHome, inPlatform;
    std::string expectedIn;
  } cases[] = {
      {"the player's own", true, false, home},
      {"copied from the platform's", false, true, home},
      {"neither: the default one", false, false, fallback},
  };
  for (const auto& c : cases) {
    onConsole([&](Rig& rig) {
      if (c.inHome) rig.put(home, empty);
      if (c.inPlatform) rig.put(platform, empty);
      start();
      EXPECT_EQ(rig.get(home).empty(), !(c.inHome || c.inPlatform)) << c.what;
      EXPECT_EQ(sceAtokDicRegWordAndExpand(&g_Atok, 1, atoktest::kKa.c_str(), "\x89\xC2", rig.root_.data(), 1), 1);
      kvImmUninit();
      EXPECT_EQ(kvImmGetOpenStatus(1), 0);
      for (const std::string& file : {home, fallback, platform}) {
        const std::string bytes = rig.get(file);
        if (bytes.empty()) continue;
        std::vector<console::iop::AtokWord> words;
        ASSERT_TRUE(console::iop::parseAtokDictionary(reinterpret_cast<const u8*>(bytes.data()), bytes.size(),
                                                      console::iop::kAtokUserMagic, &words))
            << c.what << " " << file;
        EXPECT_EQ(words.size(), file == c.expectedIn ? 1u : 0u) << c.what << " " << file;
      }
      start();
      type("ka");
      kvImmKeyPushed(32, 0, 0, 0);
      EXPECT_EQ(composition(), "\x89\xC2") << c.what << ": the user word first after the new start";
    });
  }
}

// The user dictionary's image at descriptor 127: reads, writes and seeks inside it; a write past
// its bound moves to the working copy; closing writes back.
TEST(ImmUserDictionary, TheImageItsBoundAndItsWriteBack) {
  onConsole([](Rig& rig) {
    std::vector<u8> area(2 * kvAtokRecordBytes + kvAtokUserDicMax);
    ASSERT_EQ(kvImmRegisterWordInit(area.data(), static_cast<int>(area.size())), 1);
    rig.put("host0/AtokUser.dic", "abcdef");
    const int fd = wnnOpen("host0:/AtokUser.dic", SCE_RDWR);
    ASSERT_EQ(fd, kvAtokUserFd);
    char b[8] = {};
    EXPECT_EQ(wnnRead(fd, b, 4), 4);
    EXPECT_EQ(std::string(b, 4), "abcd");
    EXPECT_EQ(wnnLseek(fd, 0, SCE_SEEK_END), 6);
    EXPECT_EQ(wnnLseek(fd, kvAtokUserDicMax + 1, SCE_SEEK_SET), -1) << "no seek past the image";
    EXPECT_EQ(wnnLseek(fd, -7, SCE_SEEK_END), -1);
    EXPECT_EQ(wnnRead(fd, b, 8), 0) << "at the end";
    EXPECT_EQ(wnnLseek(fd, 2, SCE_SEEK_SET), 2);
    EXPECT_EQ(wnnWrite(fd, "XY", 2), 2);
    EXPECT_EQ(rig.get("host0/AtokUser.dic"), "abcdef") << "the file waits for the close";
    EXPECT_EQ(wnnClose(fd), 0);
    EXPECT_EQ(rig.get("host0/AtokUser.dic"), "abXYef");
    // Past the bound: the working copy (directory type 9) takes over, holding what the image
    // held, and comes back on close.
    const std::string working = std::string(Rig::kPlatformDir) + "tmp/AtokUser.dic";
    const int fd2 = wnnOpen("host0:/AtokUser.dic", SCE_RDWR);
    ASSERT_EQ(fd2, kvAtokUserFd);
    ASSERT_EQ(wnnLseek(fd2, kvAtokUserDicMax - 2, SCE_SEEK_SET), kvAtokUserDicMax - 2);
    EXPECT_EQ(wnnWrite(fd2, "1234", 4), 4);
    const std::string copy = rig.get(working);
    ASSERT_EQ(copy.size(), static_cast<std::size_t>(kvAtokUserDicMax + 2)) << "the write went to the working copy";
    EXPECT_EQ(copy.substr(0, 6), "abXYef");
    EXPECT_EQ(copy.substr(copy.size() - 4), "1234");
    EXPECT_EQ(rig.get("host0/AtokUser.dic"), "abXYef") << "the file waits for the close";
    EXPECT_EQ(wnnLseek(fd2, 0, SCE_SEEK_SET), 0) << "seeks go to the working copy too";
    EXPECT_EQ(wnnRead(fd2, b, 4), 4);
    EXPECT_EQ(std::string(b, 4), "abXY");
    EXPECT_EQ(wnnClose(fd2), 0);
    const std::string back = rig.get("host0/AtokUser.dic");
    ASSERT_EQ(back.size(), static_cast<std::size_t>(kvAtokUserDicMax + 2));
    EXPECT_EQ(back.substr(0, 6), "abXYef");
    EXPECT_EQ(back.substr(back.size() - 4), "1234");
    kvImmRegisterWordUninit();
  });
}

TEST(ImmUserDictionary, CopyDicCopiesWholeFilesOnly) {
  onConsole([](Rig& rig) {
    std::string big(40000, 'x');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    rig.put("host0/src.dic", big);
    EXPECT_EQ(kvAtokCopyDic("host0:/dst.dic", "host0:/src.dic"), 1);
    EXPECT_EQ(rig.get("host0/dst.dic"), big);
    EXPECT_EQ(kvAtokCopyDic("host0:/dst2.dic", "host0:/missing.dic"), 0);
    // A short transfer of any chunk fails the copy: here the second chunk's write.
    for (console::io::Call call : {console::io::Call::write, console::io::Call::read}) {
      console::io::Fault f;
      f.call = call;
      f.skip = 1;
      f.code = -28;
      console::io::injectFault(f);
      EXPECT_EQ(kvAtokCopyDic("host0:/dst3.dic", "host0:/src.dic"), 0) << static_cast<int>(call);
      console::io::clearFaults();
    }
  });
}

// A bad system dictionary refuses the start with one log line; a bad user dictionary falls back
// to the default one.
TEST(ImmStart, BadDictionaries) {
  std::vector<u8> bad = datapack::atokSystemDictionary(atoktest::words());
  bad[8] ^= 0x40;
  std::string log;
  onConsole([](Rig&) {
    EXPECT_EQ(kvImmInit3(atoktest::recordEvent, atoktest::work()), 0);
    EXPECT_EQ(kvImmGetOpenStatus(1), 0);
    EXPECT_EQ(kvImmSetOpenStatus(1, 1), 0) << "not running";
    kvImmKeyTyped('a', 0);
    EXPECT_EQ(events(), std::vector<std::string>{"1 97 0"}) << "entry goes on without conversion";
  }, bad, {}, &log);
  std::size_t lines = 0;
  for (std::size_t at = log.find("kvAtokInit:"); at != std::string::npos; at = log.find("kvAtokInit:", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << log;
  // The user dictionary on the partition is broken: the start takes the default one... which is
  // the same file here, so a broken default refuses the start too; a good one converts.
  onConsole([](Rig&) {
    EXPECT_EQ(kvImmInit3(atoktest::recordEvent, atoktest::work()), 0);
  }, {}, datapack::atokSystemDictionary({}));
}

TEST(ImmStart, OnlyForTheJapaneseLanguageCode) {
  onConsole([](Rig&) {
    kvLanguageSetCurrentCode(1);
    EXPECT_EQ(kvImmInit3(atoktest::recordEvent, atoktest::work()), 0);
    kvLanguageSetCurrentCode(0);
    EXPECT_EQ(kvImmInit3(atoktest::recordEvent, atoktest::work()), 1);
    EXPECT_EQ(kvImmInit3(atoktest::recordEvent, atoktest::work()), 0) << "running already";
  });
}

}  // namespace
}  // namespace imm_test

namespace imm_test {
namespace {

TEST(Fep, KindsOptionsAndCodes) {
  onConsole([](Rig&) {
    start();
    struct Case {
      int kind, reported;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}, {0, 0}};
    for (const Case& c : cases) {
      EXPECT_EQ(kvFepSetConversionStatus(1, c.kind), 1);
      EXPECT_EQ(kvFepGetConversionStatus(1), c.reported) << c.kind;
    }
    EXPECT_EQ(kvFepSetOptionValue(1, 1, 1), 1) << "romaji off";
    unsigned conversion = 0, sentence = 0;
    kvImmGetConversionStatus(1, &conversion, &sentence);
    EXPECT_EQ(conversion & kvImmCmodeRoman, 0u);
    EXPECT_EQ(kvFepSetOptionValue(1, 1, 0), 1);
    kvImmGetConversionStatus(1, &conversion, &sentence);
    EXPECT_EQ(conversion & kvImmCmodeRoman, kvImmCmodeRoman);
    EXPECT_EQ(kvFepSetOptionValue(1, 5, 1), 1);
    EXPECT_EQ(kvFepGetConvertShortCut(), 116);
    EXPECT_EQ(kvFepSetOptionValue(1, 3, 2), 0) << "a width is 0 or 1";
    EXPECT_EQ(kvFepSetOptionValue(1, 7, 0), 0) << "no such option";
  });
  struct Step {
    u16 from, to;
  } steps[] = {{0x9FFC, 0xE040}, {0x9872, 0x989F}, {0x88FC, 0x8940}, {0x817E, 0x8180}, {0x8140, 0x8141}};
  for (const Step& s : steps) EXPECT_EQ(kvFepSjisCountUp(s.from), s.to) << std::hex << s.from;
  EXPECT_EQ(kvFepGetAddressStringsCount(), 32);
  for (int i = 0; i < 32; ++i) ASSERT_NE(kvFepGetAddressStringsPointer(i), nullptr) << i;
  EXPECT_EQ(kvFepGetAddressStringsPointer(32), nullptr);
  EXPECT_EQ(kvFepGetAddressStringsPointer(-1), nullptr);
}

}  // namespace
}  // namespace imm_test

namespace imm_test {
namespace {

std::vector<std::string>& skbEvents() {
  static std::vector<std::string> e;
  return e;
}
void recordSkb(int e, int a, int b) { skbEvents().push_back(std::to_string(e) + " " + std::to_string(a) + " " + std::to_string(b)); }

TEST(SoftKeyboard, CursorMovesWrapInTheGrid) {
  onConsole([](Rig&) {
    skbEvents().clear();
    kvSkbInit(recordSkb);
    EXPECT_EQ(kvSkbGetCursorPos(), 1);
    struct Move {
      u16 button;
      int to;
    } moves[] = {{0x8000, 10}, {0x2000, 1}, {0x1000, 51}, {0x4000, 1}, {0x4000, 11}, {0x2000, 12}};
    for (const Move& m : moves) {
      kvSkbKeyPushed(0, 0, m.button);
      EXPECT_EQ(kvSkbGetCursorPos(), m.to) << std::hex << m.button;
    }
    EXPECT_EQ(skbEvents().back(), "0 12 0");
    kvSkbKeyPushed(0, 0x2000, 0);
    EXPECT_EQ(kvSkbGetCursorPos(), 12) << "held without a new press: no move";
    kvSkbResetForTest();
  });
}

TEST(SoftKeyboard, TheKeyTopCyclePassesOverTypesNothingOfWhichIsAllowed) {
  onConsole([](Rig&) {
    start();
    kvSkbInit(recordSkb);
    kvSkbSetInputDisableAll();
    ASSERT_EQ(kvSkbSetInputEnableAscii('A', 'Z'), 1);
    EXPECT_EQ(kvSkbSetKeyBoardTypeId(kvSkbHiragana), kvSkbAlphabet) << "no kana allowed: on to the letters";
    EXPECT_EQ(kvSkbSetKeyBoardTypeId(kvSkbSymbol), kvSkbAlphabet) << "round the cycle";
    kvSkbSetInputDisableAll();
    ASSERT_EQ(kvSkbSetInputEnableSjis(0x8160, 0x8170), 1);  // signs of the symbol key tops only
    EXPECT_EQ(kvSkbSetKeyBoardTypeId(kvSkbHiragana), kvSkbSymbol) << "only symbols allowed now";
    // Ranges: 20 at most.
    kvSkbSetInputDisableAll();
    for (int i = 0; i < 20; ++i) ASSERT_EQ(kvSkbSetInputEnableAscii(i, i), 1) << i;
    EXPECT_EQ(kvSkbSetInputEnableAscii(40, 41), 0) << "a 21st range";
    EXPECT_EQ(kvSkbSetInputEnableAscii(9, 3), 0);
    EXPECT_EQ(kvSkbSetInputEnableControlKey(91, 1), 0);
    kvSkbResetForTest();
  });
}

TEST(SoftKeyboard, ConvertKeysOnlyForJapaneseAndKeysTypeThroughTheManager) {
  onConsole([](Rig&) {
    start();
    kvSkbInit(recordSkb);
    for (int code : {0, 1}) {
      kvLanguageSetCurrentCode(code);
      for (int key : {80, 81}) EXPECT_EQ(kvSkbCheckRegulation(key, 0, kvSkbHiragana), code == 0 ? 1 : 0) << key;
      EXPECT_EQ(kvSkbCheckRegulation(76, 0, kvSkbHiragana), 1);
    }
    kvLanguageSetCurrentCode(0);
    // Letters type into the composition, control keys push their virtual keys.
    kvSkbKeyTopChange(kvSkbAlphabet);
    kvImmSetOpenStatus(1, 1);
    for (int p : {1, 2}) EXPECT_EQ(kvSkbPushed(p), 1);  // A, B
    EXPECT_EQ(kvSkbCursorPosToCharAscii(1), 'A');
    EXPECT_EQ(kvSkbCursorPosToCharSjis(1), 0x8260);
    EXPECT_EQ(kvSkbCursorPosToVirtualKey(51), 8);
    EXPECT_EQ(composition(), "\x82\x60\x82\x61");
    EXPECT_EQ(kvSkbPushed(51), 1);  // Backspace
    EXPECT_EQ(composition(), "\x82\x60");
    kvSkbSetInputEnableControlKey(78, 0);
    skbEvents().clear();
    EXPECT_EQ(kvSkbPushed(51), 0);
    EXPECT_EQ(skbEvents(), std::vector<std::string>{"5 0 0"}) << "refused";
    kvSkbResetForTest();
  });
}

// The compact kana grid: four lines of the syllabary in its scroll rows over the control row.
// Up and down scroll at the rows' edges while there are lines to see, else move by the grid; a
// gap brought under the cursor is corrected.
TEST(SoftKeyboard, CompactScrollRowsScrollThenMoveAndAvoidGaps) {
  onConsole([](Rig&) {
    skbEvents().clear();
    kvSkbInit(recordSkb);
    ASSERT_EQ(kvSkbSetKeyBoardTypeId(kvSkbCompactKana), kvSkbCompactKana);
    EXPECT_EQ(kvSkbGetCursorPos(), 5) << "the compact grid's own place";
    EXPECT_EQ(kvSkbCursorPosToCharSjis(5), 0x82A8);  // o
    struct Step {
      u16 button;
      int cursor, scroll;
      u16 under;  // the character under the cursor, 0 a control key
    } steps[] = {
        {0x1000, 25, 0, 0},       // up at the top with nothing above: round to the control row
        {0x4000, 5, 0, 0x82A8},   // and back
        {0x4000, 10, 0, 0x82B1},  // ko
        {0x4000, 15, 0, 0x82BB},  // so
        {0x4000, 20, 0, 0x82C6},  // to
        {0x4000, 20, 1, 0x82CC},  // no: the lines scroll
        {0x4000, 20, 2, 0x82D9},  // ho
        {0x4000, 20, 3, 0x82E0},  // mo
        {0x4000, 20, 4, 0x82E6},  // yo
        {0x4000, 20, 5, 0x82EB},  // ro
        {0x4000, 19, 6, 0x815B},  // the wa line has no fifth key: one to the left
        {0x4000, 24, 6, 0},       // the last line shown: on to the control row
        {0x1000, 19, 6, 0x815B},
        {0x1000, 14, 6, 0x82EA},  // re
        {0x2000, 15, 6, 0x82EB},  // ro
        {0x1000, 10, 6, 0x82E6},  // yo
        {0x1000, 5, 6, 0x82E0},   // mo
        {0x1000, 5, 5, 0x82D9},   // ho: back up the lines
        {0x8000, 4, 5, 0x82D6},   // he
        {0x2000, 5, 5, 0x82D9},
        {0x2000, 1, 5, 0x82CD},   // round the row: ha
    };
    for (const Step& st : steps) {
      skbEvents().clear();
      kvSkbKeyPushed(0, 0, st.button);
      kvSkbKeytopData d{};
      ASSERT_EQ(kvSkbGetKeytopData(kvSkbCompactKana, &d), 1);
      EXPECT_EQ(kvSkbGetCursorPos(), st.cursor) << std::hex << st.button << std::dec << " to " << st.cursor;
      EXPECT_EQ(d.scroll, st.scroll) << st.cursor;
      EXPECT_EQ(kvSkbCursorPosToCharSjis(kvSkbGetCursorPos()), st.under) << st.cursor;
      EXPECT_EQ(skbEvents(), std::vector<std::string>{"0 " + std::to_string(st.cursor) + " 0"});
    }
    kvSkbKeytopData d{};
    ASSERT_EQ(kvSkbGetKeytopData(kvSkbCompactKana, &d), 1);
    EXPECT_EQ(d.columns, 5);
    EXPECT_EQ(d.rows, 5);
    EXPECT_EQ(d.scrollRows, 4);
    EXPECT_EQ(d.lines, 10);
    // The compact letters look at the whole set five at a time; other key tops start at the top.
    ASSERT_EQ(kvSkbSetKeyBoardTypeId(kvSkbCompactAlphabet), kvSkbCompactAlphabet);
    ASSERT_EQ(kvSkbGetKeytopData(kvSkbCompactAlphabet, &d), 1);
    EXPECT_EQ(d.scroll, 0);
    EXPECT_EQ(d.lines, 11);
    EXPECT_EQ(kvSkbCursorPosToCharAscii(1), 'A');
    for (int i = 0; i < 10; ++i) kvSkbKeyPushed(0, 0, 0x4000);
    EXPECT_EQ(kvSkbGetCursorPos(), 16);
    EXPECT_EQ(kvSkbCursorPosToCharAscii(16), '+') << "the last line";
    EXPECT_EQ(kvSkbCursorPosToCharAscii(17), 0);
    EXPECT_EQ(kvSkbGetKeytopData(kvSkbTypes, &d), 0);
    EXPECT_EQ(kvSkbGetKeytopData(kvSkbHiragana, nullptr), 0);
    ASSERT_EQ(kvSkbGetKeytopData(kvSkbHiragana, &d), 1);
    EXPECT_EQ(d.scrollRows, 0);
    kvSkbResetForTest();
  });
}

// The pad's cross closes the keyboard (input method off, then the close key's event), but from
// the compact scroll rows it first moves to the close key.
TEST(SoftKeyboard, CrossClosesOrLeavesTheCompactScrollRowsFirst) {
  onConsole([](Rig&) {
    start();
    kvSkbInit(recordSkb);
    kvSkbSwitch(1);
    struct Case {
      int type;
      int from;
      std::vector<std::string> first;  // the events of the first press
      int cursor;
    } cases[] = {
        {kvSkbHiragana, 1, {"2 0 0", "8 77 0"}, 1},
        {kvSkbCompactKana, 7, {"0 25 0"}, 25},
        {kvSkbCompactKana, 22, {"2 0 0", "8 77 0"}, 22},  // the control row is no scroll row
    };
    for (const Case& c : cases) {
      kvSkbKeyTopChange(c.type);
      kvSkbSwitch(1);
      kvSkbMouseMoved(c.from);
      ASSERT_EQ(kvImmGetOpenStatus(1), 1) << c.type;
      skbEvents().clear();
      kvSkbKeyPushed(0, 0, 0x40);
      EXPECT_EQ(skbEvents(), c.first) << c.type << " from " << c.from;
      EXPECT_EQ(kvSkbGetCursorPos(), c.cursor);
      EXPECT_EQ(kvSkbIsActive(), c.first.size() == 1 ? 1 : 0);
      EXPECT_EQ(kvImmGetOpenStatus(1), c.first.size() == 1 ? 1 : 0);
      if (c.first.size() == 1) {
        skbEvents().clear();
        kvSkbKeyPushed(0, 0, 0x40);
        EXPECT_EQ(skbEvents(), (std::vector<std::string>{"2 0 0", "8 77 0"})) << "the second press closes";
        EXPECT_EQ(kvSkbIsActive(), 0);
      }
    }
    kvSkbResetForTest();
  });
}

// The square button steps the key tops on to the next allowed type; its event carries the image
// the button showed, and the key-top buttons' images follow the restrictions at each change.
TEST(SoftKeyboard, SquareStepsTheKeyTopsAndTheImagesFollow) {
  onConsole([](Rig&) {
    start();
    kvSkbInit(recordSkb);
    EXPECT_EQ(kvSkbGetKeyImageChange(), kvSkbImageMode + kvSkbKatakana);
    struct Step {
      int to;
      unsigned conversion;  // the manager's after the change, 0: off
    } steps[] = {{kvSkbKatakana, 11}, {kvSkbAlphabet, 0}, {kvSkbSymbol, 0}, {kvSkbHiragana, 9}};
    for (const Step& st : steps) {
      skbEvents().clear();
      kvSkbKeyPushed(0, 0, 0x80);
      EXPECT_EQ(kvSkbGetKeyBoardTypeId(), st.to);
      EXPECT_EQ(skbEvents(), (std::vector<std::string>{"1 " + std::to_string(st.to) + " 0",
                                                       "8 " + std::to_string(kvSkbImageMode + st.to) + " 0"}));
      unsigned conversion = 0, sentence = 0;
      kvImmGetConversionStatus(1, &conversion, &sentence);
      EXPECT_EQ(kvImmGetOpenStatus(1) ? conversion & 11u : 0u, st.conversion) << st.to;
    }
    // Letters only: the kana and symbol buttons grey at the next change, and the square passes
    // over the katakana.
    kvSkbSetInputDisableAll();
    kvSkbSetInputEnableControlKey(76, 1);
    ASSERT_EQ(kvSkbSetInputEnableAscii('A', 'Z'), 1);
    EXPECT_EQ(kvSkbGetKeyImageKeytopMode(1), kvSkbImageMode + kvSkbKatakana) << "until the key tops change";
    EXPECT_EQ(kvSkbGetKeyImageChange(), kvSkbImageMode + kvSkbAlphabet);
    skbEvents().clear();
    kvSkbKeyPushed(0, 0, 0x80);
    EXPECT_EQ(kvSkbGetKeyBoardTypeId(), kvSkbAlphabet);
    EXPECT_EQ(skbEvents().back(), "8 " + std::to_string(kvSkbImageMode + kvSkbAlphabet) + " 0");
    const int modes[] = {kvSkbImageModeOff + kvSkbHiragana, kvSkbImageModeOff + kvSkbKatakana,
                         kvSkbImageMode + kvSkbAlphabet, kvSkbImageModeOff + kvSkbSymbol};
    for (int b = 0; b < 4; ++b) EXPECT_EQ(kvSkbGetKeyImageKeytopMode(b), modes[b]) << b;
    EXPECT_EQ(kvSkbGetKeyImageKeytopMode(4), kvSkbImageNone);
    EXPECT_EQ(kvSkbGetKeyImageChange(), kvSkbImageMode + kvSkbAlphabet) << "nothing else to go to";
    // The Enter button's image: space on the letters, refused until the space key is allowed.
    EXPECT_EQ(kvSkbGetKeyImageReturn(), kvSkbImageNone);
    kvSkbSetInputEnableControlKey(88, 1);
    ASSERT_EQ(kvSkbSetInputEnableAscii(' ', ' '), 1);
    EXPECT_EQ(kvSkbGetKeyImageReturn(), kvSkbImageSpace);
    kvSkbSetInputEnableAll();
    kvSkbKeyTopChange(kvSkbHiragana);
    EXPECT_EQ(kvSkbGetKeyImageReturn(), kvSkbImageEnter);
    kvSkbResetForTest();
  });
}

// Triangle: Enter on the letters; on kana key tops the convert shortcut's key while composing
// (converting what is composed), nothing without a composition.
TEST(SoftKeyboard, TriangleEntersOnLettersAndConvertsOnKana) {
  onConsole([](Rig&) {
    start();
    kvSkbInit(recordSkb);
    struct Case {
      int shortCut;
      int key;
    } cases[] = {{28, 80}, {116, 81}};
    for (const Case& c : cases) {
      kvSkbSetConvertShortCut(c.shortCut);
      kvSkbKeyTopChange(kvSkbHiragana);
      skbEvents().clear();
      kvSkbKeyPushed(0, 0, 0x10);
      EXPECT_TRUE(skbEvents().empty()) << "nothing composed";
      type("nihongo");
      take();
      kvSkbKeyPushed(0, 0, 0x10);
      EXPECT_EQ(skbEvents(), std::vector<std::string>{"8 " + std::to_string(c.key) + " 0"});
      EXPECT_EQ(composition(), atoktest::kNihongoWord) << c.shortCut;
      kvImmKeyPushed(27, 0, 0, 0);
      kvImmKeyPushed(27, 0, 0, 0);
      take();
    }
    // The letters: the manager is off, so Enter comes back as the typed character 13.
    kvSkbKeyTopChange(kvSkbAlphabet);
    take();
    skbEvents().clear();
    kvSkbKeyPushed(0, 0, 0x10);
    EXPECT_TRUE(skbEvents().empty());
    EXPECT_EQ(take(), (std::vector<std::string>{"0 13 0", "1 13 0"}));
    kvSkbSetInputEnableControlKey(76, 0);
    kvSkbKeyPushed(0, 0, 0x10);
    EXPECT_TRUE(take().empty()) << "Enter not allowed";
    kvSkbResetForTest();
  });
}

// Off the kana key tops a full-width sign, digit or letter is checked as its ASCII form; on kana
// key tops and without an ASCII form the two-byte code itself.
TEST(SoftKeyboard, FullWidthSignsCountAsAsciiOffTheKanaKeyTops) {
  onConsole([](Rig&) {
    kvSkbInit(recordSkb);
    kvSkbSetInputDisableAll();
    ASSERT_EQ(kvSkbSetInputEnableAscii('@', '@'), 1);
    ASSERT_EQ(kvSkbSetInputEnableAscii('0', '9'), 1);
    ASSERT_EQ(kvSkbSetInputEnableSjis(0x8141, 0x8141), 1);  // the Japanese comma
    struct Case {
      int type;
      u16 character;
      int allowed;
    } cases[] = {
        {kvSkbSymbol, 0x8197, 1},    // full-width at sign
        {kvSkbSymbol, 0x8143, 0},    // full-width comma: ',' is not allowed
        {kvSkbSymbol, 0x8141, 1},    // no ASCII form: the code itself
        {kvSkbAlphabet, 0x8250, 1},  // full-width 1
        {kvSkbAlphabet, 0x8260, 0},  // full-width A
        {kvSkbHiragana, 0x8197, 0},  // kana key tops: the code itself
        {kvSkbHiragana, 0x8141, 1},
        {kvSkbSymbol, '@', 1},
    };
    for (const Case& c : cases)
      EXPECT_EQ(kvSkbCheckRegulation(0, c.character, c.type), c.allowed) << c.type << " " << std::hex << c.character;
    kvSkbResetForTest();
  });
}

// Key-top colours: the cursor's key, control keys, refused keys, each type's character keys, and
// none where there is no key; a change of key tops moves the cursor off a gap.
TEST(SoftKeyboard, KeyTopColoursAndTheCursorOffGaps) {
  onConsole([](Rig&) {
    start();
    kvSkbInit(recordSkb);
    const u32 hiragana = kvSkbGetKeytopColor(2);
    EXPECT_NE(hiragana, 0u);
    EXPECT_NE(kvSkbGetKeytopColor(1), hiragana) << "the cursor's key";
    EXPECT_EQ(kvSkbGetKeytopColor(18), 0u) << "the ya line's gap";
    EXPECT_EQ(kvSkbGetKeytopColor(61), 0u);
    EXPECT_EQ(kvSkbGetKeytopColor(0), 0u);
    const u32 control = kvSkbGetKeytopColor(51);
    EXPECT_NE(control, hiragana);
    kvSkbSetInputEnableControlKey(78, 0);
    const u32 refused = kvSkbGetKeytopColor(51);
    EXPECT_NE(refused, control);
    kvSkbSetInputDisableAll();
    ASSERT_EQ(kvSkbSetInputEnableSjis(0x82A0, 0x82A6), 1);  // the a line only
    EXPECT_EQ(kvSkbGetKeytopColor(11), hiragana);
    EXPECT_EQ(kvSkbGetKeytopColor(2), refused) << "ka";
    kvSkbSetInputEnableAll();
    kvSkbKeyTopChange(kvSkbKatakana);
    EXPECT_NE(kvSkbGetKeytopColor(2), hiragana) << "katakana have their own colour";
    // Gaps: from a letter key onto kana key tops, the cursor leaves the gap.
    struct Gap {
      int at, to;
    } gaps[] = {{18, 8}, {38, 28}, {50, 49}, {17, 17}};
    for (const Gap& g : gaps) {
      kvSkbKeyTopChange(kvSkbAlphabet);
      kvSkbMouseMoved(g.at);
      kvSkbKeyTopChange(kvSkbHiragana);
      EXPECT_EQ(kvSkbGetCursorPos(), g.to) << g.at;
      EXPECT_NE(kvSkbCursorPosToCharSjis(kvSkbGetCursorPos()), 0) << g.at;
    }
    kvSkbResetForTest();
  });
}

}  // namespace
}  // namespace imm_test

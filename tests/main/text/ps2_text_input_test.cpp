// The engine's platform driver over the sample dictionary and the input method's calls: its
// start and stop around the platform, the working string and candidates from the input method,
// the software-keyboard and command-line openers, and the keys of the USB keyboard: the standby
// openers, the page keys, conversion, Enter and Escape with a composition, the Kana key with
// Alt and the ten-key width, over the input-method manager and its engine (a small dictionary of
// ours). The calls that carry keys to the input method are read back from the manager's trace
// (the thread's ring is bypassed: g_atok clear).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/core/app.h"
#include "main/platform/sys/kv_imm.h"
#include "main/text/candidate_record.h"
#include "main/text/config.h"
#include "main/text/text_input.h"
#include "main/text/text_input_thread.h"
#include "tests/main/platform/sys/atok_rig.h"
#include "tests/main/text/engine_fixture.h"

namespace driver_test {
namespace {

using nutest::line;
using nutest::working;

class DriverTest : public nutest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    savedPhase_ = app.app_phase;
    compact() = false;
    openWindows().clear();
    NuTextInputHooks h = NuTextInputGetHooks();
    h.open_window = [](const char* id) { openWindows().push_back(nutest::trimmed(id)); };
    h.close_window = [](const char* id) { std::erase(openWindows(), nutest::trimmed(id)); };
    h.window_open = [](const char* id) {
      return std::find(openWindows().begin(), openWindows().end(), nutest::trimmed(id)) != openWindows().end();
    };
    h.compact_keyboard = [] { return compact(); };
    NuTextInputSetHooks(h);
  }
  void TearDown() override {
    app.app_phase = savedPhase_;
    EngineFixture::TearDown();
  }
  static bool& compact() {
    static bool c = false;
    return c;
  }
  static std::vector<std::string>& openWindows() {
    static std::vector<std::string> w;
    return w;
  }

  // An engine started as start-up starts it (Japanese entry: the input method with the
  // driver's callback, over the conversion engine with `kaWords` words read "ka"), as
  // g_nuTextInput, with the commands for the input method called at once.
  void withDriver(LANGUAGE language, const std::function<void(NuPs2TextInput&)>& body, int kaWords = 2) {
    withEngine(language, [&](NuPs2TextInput& e) {
      atoktest::Rig rig(root_, datapack::atokSystemDictionary(atoktest::words(kaWords)));
      g_nuTextInput = &e;
      if (language == LANGUAGE_JAPANESE) {
        kvImmUninit();
        ASSERT_EQ(kvImmInit3(ps2FepCallback, atoktest::work()), 1);
      }
      g_atok = false;
      body(e);
      g_nuTextInput = nullptr;
    });
  }

  APP_PHASE savedPhase_ = APP_INIT;
};

// The keys carried to the input method since the last look.
std::vector<std::string> takeCalls() {
  std::vector<std::string> out;
  for (int i = 0; i < kvImmTraceCount(); ++i) out.push_back(kvImmTrace(i));
  kvImmTraceClear();
  return out;
}
int countOf(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void key(NuPs2TextInput& e, unsigned code, unsigned ascii = 0, char alt = 0) { e.onHardkeyEvent(code, ascii, 0, 0, alt); }

// A candidate-list record: `count` candidates of two strings (the text, then "r"), the
// selection, and the head's size as written (0: the real one).
std::vector<u8> candidates(int count, int selection, int claimedSize = 0) {
  std::vector<u8> r(24 + 4 * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    le::store32(&r[24 + 4 * static_cast<std::size_t>(i)], static_cast<u32>(r.size()));
    const std::string text = "c" + std::to_string(i);
    r.insert(r.end(), text.begin(), text.end());
    r.push_back(0);
    r.push_back('r');
    r.push_back(0);
  }
  le::store32(&r[0], claimedSize ? static_cast<u32>(claimedSize) : static_cast<u32>(r.size()));
  le::store32(&r[8], static_cast<u32>(count));
  le::store32(&r[12], static_cast<u32>(selection));
  return r;
}
// Japanese entry in the chat line with the input method on and a composition typed in romaji.
void composing(NuPs2TextInput& e, const char* romaji = "ka") {
  nutest::open(e, NU_INPUTMODE_INLINE);
  kvImmSetOpenStatus(e.m_himc, 1);
  for (const char* p = romaji; *p; ++p) kvImmKeyTyped(static_cast<u8>(*p), 0);
  takeCalls();
}

// The composition converted, its candidate list open on shown candidate `selection`.
void converting(NuPs2TextInput& e, int selection) {
  kvImmKeyPushed(32, 0, 0, 0);
  kvImmNotifyIME(e.m_himc, 21, 2, 0);
  kvImmNotifyIME(e.m_himc, 23, 0, 32);
  kvImmNotifyIME(e.m_himc, 22, 0, 0);
  kvImmNotifyIME(e.m_himc, 18, 0, static_cast<unsigned>(selection));
  takeCalls();
}

const std::string kKana = "\x82\xA9\x82\xC8";  // "kana" in hiragana

// ---- start and stop ------------------------------------------------------------------------

TEST_F(DriverTest, InitStartsTheInputMethodOnlyForJapaneseEntryWhilePlayingOnLine) {
  struct Case {
    const char* what;
    LANGUAGE language;
    bool onLine;
    NU_INPUTMODE mode;
    bool started;
  } cases[] = {
      {"off line: nothing starts", LANGUAGE_JAPANESE, false, NU_INPUTMODE_UNINIT, false},
      {"non-Japanese entry: no input method", LANGUAGE_ENGLISH, true, NU_INPUTMODE_OFF, false},
      {"Japanese entry", LANGUAGE_JAPANESE, true, NU_INPUTMODE_OFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putDictionary(mkdata::sampleDictionary(nullptr));
    onDictionaryHeap([&] {
      atoktest::Rig rig(root_);
      app.lang_kind = c.language;
      is_netconnected = c.onLine ? 1 : 0;
      auto* e = new NuPs2TextInput;
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->init(ps2FepCallback), 1);
      EXPECT_EQ(e->m_inputMode, c.mode);
      EXPECT_EQ(kvImmSetOpenStatus(1, 1), c.started ? 1 : 0) << "the input method runs";
      EXPECT_EQ(g_atok, c.started);
      EXPECT_EQ(e->m_isWnnOn, c.started);
      EXPECT_EQ(e->m_himc, c.onLine ? 1u : 0u);
      EXPECT_EQ(e->isZenkaku() | e->isKana() | e->isFepOn(), c.started ? 1 : 0);
      e->unInit();
      EXPECT_EQ(e->m_inputMode, NU_INPUTMODE_UNINIT);
      EXPECT_EQ(kvImmSetOpenStatus(1, 1), 0) << "stopped";
      delete e;
      g_atok = false;
      is_netconnected = 1;
    });
  }
}

TEST_F(DriverTest, ThePlatformsBrowserPausesAndRestartsTheInputMethod) {
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    e.m_isSoftkey = 1;
    e.pauseWnn();
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_UNINIT);
    EXPECT_FALSE(e.m_isWnnOn);
    EXPECT_EQ(e.m_isSoftkey, 0);
    EXPECT_EQ(kvImmSetOpenStatus(1, 1), 0);
    e.m_fepCallback = ps2FepCallback;
    e.startWnn();
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_INLINESTANDBY) << "the chat line ready again";
    EXPECT_TRUE(e.m_isWnnOn);
    EXPECT_EQ(kvImmSetOpenStatus(1, 1), 1);
    nutest::open(e, NU_INPUTMODE_OFF);
    e.startWnn();
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_OFF) << "running: nothing to restart";
  });
}

// ---- the working string, candidates and the openers ----------------------------------------

TEST_F(DriverTest, TheWorkingStringComesFromTheInputMethodWhileItIsOn) {
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    nutest::open(e, NU_INPUTMODE_INLINE);
    e.m_eisuuBuffer.append('x');
    EXPECT_EQ(e.getWorkingStringPtr(), e.m_eisuuBuffer.m_buffer) << "off: the half-width buffer";
    EXPECT_EQ(e.getWorkingCursorPos(), 1);
    kvImmSetOpenStatus(e.m_himc, 1);
    EXPECT_EQ(e.getWorkingStringPtr(), nullptr) << "on, no composition";
    EXPECT_EQ(e.getWorkingStringLen(), 0);
    for (char ch : std::string("kana")) kvImmKeyTyped(static_cast<u8>(ch), 0);
    kvImmKeyPushed(37, 0, 0, 0);  // the cursor one character back
    EXPECT_TRUE(e.m_hasWorkingString) << "the composition's event";
    EXPECT_EQ(std::string(e.getWorkingStringPtr()), kKana);
    EXPECT_EQ(e.getWorkingStringLen(), 4);
    EXPECT_EQ(e.getWorkingCursorPos(), 2);
    EXPECT_EQ(e.currentTextInputStep(), NU_INPUTSTEP_TYPE);
    e.m_fepCounter = 1;
    EXPECT_EQ(e.currentTextInputStep(), NU_INPUTSTEP_HENKANADJUSTING);
    openWindows().push_back("fep");
    EXPECT_EQ(e.currentTextInputStep(), NU_INPUTSTEP_HENKAN);
    e.m_isConverting = true;
    EXPECT_EQ(e.getWorkingCursorPos(), -1) << "converting";
    // A commit of nothing clears the conversion's counters and commits nothing.
    e.m_workingStringAttrLen = 3;
    kvImmNotifyIME(e.m_himc, 21, 4, 0);  // cancelled
    e.onPs2ImmComposition(0, 0x800);
    EXPECT_FALSE(e.m_hasWorkingString);
    EXPECT_EQ(e.m_fepCounter, 0);
    EXPECT_FALSE(e.m_isConverting);
    EXPECT_EQ(e.m_workingStringAttrLen, 0);
    EXPECT_EQ(line(e), "");
    // A typed character goes into the composition; Enter decides it and it joins the line.
    EXPECT_EQ(kvImmKeyTyped('a', 0), 1);
    EXPECT_EQ(line(e), "");
    EXPECT_EQ(kvImmKeyPushed(13, 0, 0, 0), 1);
    EXPECT_EQ(line(e), "\x82\xA0");
  });
  withDriver(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    nutest::open(e, NU_INPUTMODE_INLINE);
    e.m_eisuuBuffer.append('x');
    EXPECT_EQ(e.hasWorkingString(), 0) << "non-Japanese entry has no working string";
  });
}

TEST_F(DriverTest, CandidateListsOfTheInputMethod) {
  // "ka" with n words: the words, then its hiragana and katakana forms (the half-width form is
  // left out by the input method).
  struct Case {
    const char* what;
    int words;
    int count;
    bool reserve;
    int selected;
  } cases[] = {
      {"30 candidates: the inline arrays", 28, 30, false, 4},
      {"31 candidates: the reserve", 29, 31, true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
      composing(e);
      converting(e, c.selected);
      NuCandidateList list;
      EXPECT_EQ(e.getCandidateList(&list), 1);
      EXPECT_EQ(list.getCandidateNum(), c.count);
      EXPECT_EQ(list.usingReserve(), c.reserve);
      const NuCandidate* first = list.getCandidateAt(0);
      ASSERT_NE(first, nullptr);
      EXPECT_STREQ(first->getStringPtr(), "\x89\xC6" "0");
      EXPECT_EQ(first->getStringLen(), 7) << "both strings and both zeros";
      EXPECT_EQ(std::string(first->getStringPtr() + 4), atoktest::kKa) << "the reading follows";
      EXPECT_EQ(e.getCandidateListIndex(), c.selected);
      list.uninit();
    }, c.words);
  }
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    NuCandidateList list;
    EXPECT_EQ(e.getCandidateList(&list), -1) << "neither completion nor the input method";
    EXPECT_EQ(e.getCandidateListIndex(), -1);
  });
}

// Records from outside: what the driver's reader keeps of a record that does not hold together.
TEST(CandidateRecord, ARecordThatDoesNotHoldTogetherKeepsWhatLiesWhole) {
  struct Case {
    const char* what;
    std::vector<u8> record;
    int count;
  } cases[] = {
      {"a selection past the count", candidates(3, 3), 3},
      {"a size the record does not hold ends it", candidates(2, 0, 200), 2},
      {"a head that claims less than its offsets", candidates(5, 0, 30), 0},
  };
  for (const Case& c : cases) {
    const NuCandidateRecord head = NuReadCandidateRecord(c.record.data(), static_cast<int>(c.record.size()));
    EXPECT_EQ(head.count, c.count) << c.what;
    EXPECT_LE(head.size, static_cast<int>(c.record.size())) << c.what;
  }
}

TEST_F(DriverTest, SoftwareKeyboardAndCommandLineOpenersByMode) {
  struct Case {
    const char* what;
    NU_INPUTMODE mode;
    char softkeyUp;
    int softResult;
    NU_INPUTMODE after;
    int lineResult;  // openCommandline
  } cases[] = {
      {"standby opens the line", NU_INPUTMODE_INLINESTANDBY, 0, 1, NU_INPUTMODE_INLINE, 1},
      {"the line", NU_INPUTMODE_INLINE, 0, 1, NU_INPUTMODE_INLINE, 1},
      {"a field", NU_INPUTMODE_DIALOG, 0, 1, NU_INPUTMODE_DIALOG, -1},
      {"off", NU_INPUTMODE_OFF, 0, -1, NU_INPUTMODE_OFF, -1},
      {"a keyboard already up", NU_INPUTMODE_INLINESTANDBY, 1, 1, NU_INPUTMODE_INLINESTANDBY, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withDriver(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
      e.m_inputMode = c.mode;
      e.m_isSoftkey = c.softkeyUp;
      EXPECT_EQ(e.onSoftKeyTrigger(), c.softResult);
      EXPECT_EQ(e.m_inputMode, c.after);
      EXPECT_EQ(e.m_isSoftkey, c.softResult == 1 ? 1 : 0);
    });
    withDriver(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
      e.m_inputMode = c.mode;
      e.setDecidedString("old");
      EXPECT_EQ(e.openCommandline("/tell "), c.lineResult);
      EXPECT_EQ(line(e), c.lineResult == 1 ? "/tell " : "old");
    });
  }
  // In a zone that does not take input yet nothing opens.
  withDriver(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    app.app_phase = APP_ZONEIN;
    e.m_inputMode = NU_INPUTMODE_INLINESTANDBY;
    EXPECT_EQ(e.onSoftKeyTrigger(), 1);
    EXPECT_EQ(e.openCommandline("x"), 1);
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_INLINESTANDBY);
    EXPECT_EQ(e.m_isSoftkey, 0);
  });
}

// ---- keys of the USB keyboard --------------------------------------------------------------

// In standby: Space opens the line without typing; the slash (and colon) opens it half-width
// with the slash typed; a letter opens it and is typed; Page Up, the ten-key and the yen key do
// not open it; with the compact keyboard chosen only Space and the slash do.
TEST_F(DriverTest, KeysThatOpenTheLineFromStandby) {
  struct Case {
    const char* what;
    bool compact;
    unsigned code, ascii;
    bool opens;
    const char* typed;  // the working string (Japanese entry, the input method off)
    int immAfter;
  } cases[] = {
      {"Space", false, 0x20, ' ', true, "", 1},
      {"the slash key", false, 0xBF, '/', true, "/", 0},
      {"the colon key", false, 0xBA, ':', true, ":", 0},
      {"a letter", false, 0x41, 'a', true, "", 1},
      {"Page Up", false, 0x21, '!', false, "", 1},
      {"a ten-key digit", false, 0x65, '5', false, "", 1},
      {"the yen key", false, 0xDC, 0xA5, false, "", 1},
      {"compact: a letter", true, 0x41, 'a', false, "", 1},
      {"compact: Space", true, 0x20, ' ', true, "", 1},
      {"compact: the slash key", true, 0xBF, '/', true, "/", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
      compact() = c.compact;
      nutest::open(e, NU_INPUTMODE_INLINESTANDBY);
      kvImmSetOpenStatus(e.m_himc, 1);
      takeCalls();
      key(e, c.code, c.ascii);
      EXPECT_EQ(e.m_inputMode, c.opens ? NU_INPUTMODE_INLINE : NU_INPUTMODE_INLINESTANDBY);
      EXPECT_EQ(working(e), c.typed);
      EXPECT_EQ(kvImmGetOpenStatus(e.m_himc), c.immAfter);
      EXPECT_EQ(e.m_isRevertMode, c.immAfter == 0);
      // A letter with the input method on goes to it as a typed character (and is decided).
      const bool letter = std::string(c.what) == "a letter";
      EXPECT_EQ(countOf(takeCalls(), "type 97 0"), letter ? 1 : 0);
      compact() = false;
    });
  }
  // After a slash-opened line the next line opened otherwise has the input method on again.
  for (unsigned opener : {0x20u, 0x41u}) {
    withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
      nutest::open(e, NU_INPUTMODE_INLINESTANDBY);
      kvImmSetOpenStatus(e.m_himc, 1);
      key(e, 0xBF, '/');
      ASSERT_EQ(kvImmGetOpenStatus(e.m_himc), 0);
      nutest::open(e, NU_INPUTMODE_INLINESTANDBY);
      key(e, opener, opener == 0x20 ? ' ' : 'a');
      EXPECT_EQ(kvImmGetOpenStatus(e.m_himc), 1) << opener;
      EXPECT_FALSE(e.m_isRevertMode);
    });
  }
}

TEST_F(DriverTest, PageKeysStepTheConversionsSelectionBySevenAtMost) {
  struct Case {
    const char* what;
    unsigned code;
    int count, selection;
    int downs, ups;
  } cases[] = {
      {"Page Down near the end", 0x22, 10, 8, 1, 0},
      {"Page Down from the top", 0x22, 20, 0, 7, 0},
      {"Page Up by the index", 0x21, 20, 3, 0, 3},
      {"Page Up far down", 0x21, 20, 12, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
      composing(e);
      converting(e, c.selection);
      key(e, c.code);
      const std::vector<std::string> calls = takeCalls();
      EXPECT_EQ(countOf(calls, "push 40"), c.downs);
      EXPECT_EQ(countOf(calls, "push 38"), c.ups);
    }, c.count - 2);
  }
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    nutest::open(e, NU_INPUTMODE_INLINE);
    takeCalls();
    key(e, 0x21);
    key(e, 0x22);
    EXPECT_TRUE(takeCalls().empty()) << "neither completion nor the input method: nothing";
  });
}

// Space with a composition starts the conversion (the candidate window opens at the first
// press); Escape while converting goes back to the composition.
TEST_F(DriverTest, ConversionStartsAtTheFirstPressAndEscapeReturns) {
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    composing(e);
    key(e, 0x20, ' ');
    // The press converts; its character goes to the input method too (the composition holds it).
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"push 32", "notify 21 2 0", "push 38", "notify 23 0 32",
                                                     "notify 22 0 0", "type 32 0"}));
    EXPECT_EQ(e.m_fepCounter, 1);
    EXPECT_TRUE(e.m_isConverting);
    EXPECT_TRUE(NuTextInputGetHooks().window_open(NuTextInput::kCandidateWindow)) << "the candidate window opened";
    key(e, 0x1C);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"push 28"}) << "the next press only converts";
    EXPECT_EQ(e.m_fepCounter, 2);
    key(e, 0x1B, 0x1B);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"push 27"});
    EXPECT_FALSE(e.m_isConverting);
    EXPECT_FALSE(NuTextInputGetHooks().window_open(NuTextInput::kCandidateWindow)) << "the candidate window closed";
    EXPECT_EQ(e.m_fepCounter, 0);
  });
  // Without a composition Convert does nothing and Space goes to the engine.
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    nutest::open(e, NU_INPUTMODE_INLINE);
    takeCalls();
    key(e, 0x1C);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(e.m_fepCounter, 0);
  });
}

// Enter with a composition lets the input method commit it; Escape drops it.
TEST_F(DriverTest, EnterCommitsTheCompositionAndEscapeDropsIt) {
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    composing(e, "kana");
    key(e, 0x0D, 0x0D);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"push 13"});
    EXPECT_EQ(line(e), kKana) << "committed through the input method's event";
    EXPECT_FALSE(e.m_hasWorkingString);
    EXPECT_EQ(nutest::results().size(), 0u) << "the line is not finished yet";
    char shown[400];
    e.getDisplayString(shown, sizeof shown);  // a frame draws the line: Enter may finish it again
    key(e, 0x0D, 0x0D);
    ASSERT_EQ(nutest::results().size(), 1u);
    EXPECT_EQ(nutest::results()[0].line, kKana) << "a second Enter decides the line";
  });
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    composing(e, "kana");
    key(e, 0x1B, 0x1B);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"push 27"});
    EXPECT_EQ(e.getWorkingStringLen(), 0) << "the composition dropped";
    EXPECT_EQ(line(e), "");
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_INLINE) << "the line stays open";
  });
}

// The Kana key with Alt chooses kana input only from the exact status 0x19.
TEST_F(DriverTest, TheKanaKeyWithAltChoosesTheInputMethodsInput) {
  struct Case {
    unsigned status;
    int inputMethod;
  } cases[] = {{0x19, 1}, {0x1B, 0}, {0x09, 0}};
  for (const Case& c : cases) {
    withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
      NuConfig store;
      NuConfig* const saved = g_pNuConfig;
      g_pNuConfig = &store;
      composing(e);
      kvImmSetConversionStatus(e.m_himc, c.status, 8);
      SetConfig(NU_CONFIG_INPUTMETHOD, 1 - c.inputMethod);
      key(e, 0x15, 0, 1);
      EXPECT_EQ(GetConfig(NU_CONFIG_INPUTMETHOD), c.inputMethod) << std::hex << c.status;
      g_pNuConfig = saved;
    });
  }
}

// With the ten-key width setting 1 a ten-key digit commits the composition, switches the input
// method off and is typed half-width; otherwise it goes to the input method.
TEST_F(DriverTest, ATenKeyDigitWithWidthOneIsTypedHalfWidth) {
  for (int width : {1, 0}) {
    withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
      composing(e, "ka");
      e.m_setting.m_tenkeyWidth = width;
      key(e, 0x61, '1');
      const std::vector<std::string> calls = takeCalls();
      if (width == 1) {
        EXPECT_EQ(line(e), atoktest::kKa);
        EXPECT_EQ(kvImmGetOpenStatus(e.m_himc), 0);
        EXPECT_EQ(working(e), "1");
        EXPECT_EQ(countOf(calls, "push 97"), 0);
      } else {
        EXPECT_EQ(kvImmGetOpenStatus(e.m_himc), 1);
        EXPECT_EQ(countOf(calls, "push 97"), 1);
        EXPECT_EQ(countOf(calls, "type 49 0"), 1);
      }
    });
  }
}

// With the ring in use each command takes a slot, written in full before its mode; a full ring
// drops the key without notice.
TEST_F(DriverTest, WithTheThreadTheCommandsGoIntoTheRing) {
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    composing(e);
    g_atok = true;
    TextInputCache.Init();
    key(e, 0x25);
    EXPECT_TRUE(takeCalls().empty()) << "queued, not called";
    ASSERT_EQ(TextInputCache.m_cache[0].mode, kImmSlotPushed);
    EXPECT_EQ(TextInputCache.m_cache[0].push.code, 0x25);
    key(e, 0x20, ' ');
    EXPECT_EQ(TextInputCache.m_cache[1].mode, kImmSlotPushed);
    EXPECT_EQ(TextInputCache.m_cache[2].mode, kImmSlotConvert);
    EXPECT_EQ(TextInputCache.m_cache[2].push.himc, &e.m_himc);
    while (_IMMPUSHTYPEDATA* slot = TextInputCache.Search()) slot->mode = kImmSlotPushed;
    key(e, 0x27);
    EXPECT_EQ(TextInputCache.m_end, 0) << "dropped: the ring stays full";
    TextInputCache.Init();
    g_atok = false;
  });
}


// ---- the windows' events -------------------------------------------------------------------

unsigned status(NuPs2TextInput& e) {
  unsigned conversion = 0, sentence = 0;
  kvImmGetConversionStatus(e.m_himc, &conversion, &sentence);
  return conversion;
}

// Soft-key events 5 and 6 move between the input method and half-width typing, committing
// what was pending either way.
TEST_F(DriverTest, SoftKeyCharactersCommitWhatIsPendingAndSwitchTheInputMethod) {
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    composing(e, "ka");
    e.onSoftKeyEvent(5, 'x', 0);
    EXPECT_EQ(line(e), atoktest::kKa) << "the composition is committed";
    EXPECT_EQ(kvImmGetOpenStatus(e.m_himc), 0) << "the input method is off";
    EXPECT_EQ(working(e), "x") << "the character is typed half-width";
    EXPECT_FALSE(e.m_hasWorkingString);
    e.onSoftKeyEvent(6, 0xA082, 0);  // あ
    // The half-width text is committed first; the typed kana goes to the input method, which
    // composes it (nothing decided).
    EXPECT_EQ(line(e), atoktest::kKa + std::string("x"));
    EXPECT_EQ(kvImmGetOpenStatus(e.m_himc), 1);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"type 177 177"}) << "the letter goes to the input method";
  });
}

// The three masks: everything in a free field, only the editing keys of event 3 in a
// half-width field, nothing in a letters-only field or with the engine off.
TEST_F(DriverTest, SoftKeyEventsByMask) {
  withDriver(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    nutest::open(e, NU_INPUTMODE_DIALOG, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_ALL);
    e.onSoftKeyEvent(5, 'a', 0);
    e.onSoftKeyEvent(5, 'b', 0);
    ASSERT_EQ(line(e), "ab");
    e.onSoftKeyEvent(3, 0x20, 0);
    EXPECT_EQ(line(e), "ab") << "Space is dropped in a half-width field";
    e.onSoftKeyEvent(3, 0x08, 0);
    EXPECT_EQ(line(e), "a") << "Backspace is handled";
    e.onSoftKeyEvent(8, 0, 0);
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_DIALOG) << "end of entry in a half-width field only resets";
  });
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    nutest::open(e, NU_INPUTMODE_DIALOG, NU_INPUTMASK_ALPHAONLY);
    e.onSoftKeyEvent(5, 'a', 0);
    e.onSoftKeyEvent(3, 0x08, 0);
    EXPECT_EQ(working(e), "");
    EXPECT_EQ(line(e), "");
    e.changeMode(NU_INPUTMODE_OFF, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 120, nullptr, nullptr, nullptr, 11);
    e.onSoftKeyEvent(5, 'a', 0);
    EXPECT_EQ(working(e), "");
  });
  withDriver(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    nutest::open(e, NU_INPUTMODE_INLINE);
    e.onSoftKeyEvent(6, 0x6082, 0);  // Ａ
    EXPECT_EQ(line(e), "\x82\x60") << "non-Japanese entry adds the letter to the line";
    e.onSoftKeyEvent(3, 0x0D, 0);
    ASSERT_EQ(nutest::results().size(), 1u);
    EXPECT_EQ(nutest::results()[0].line, "\x82\x60");
  });
}

// Decide hands the working string to a bound callback; the chat line's own callback makes it
// Enter; end of entry drops everything and closes the line.
TEST_F(DriverTest, SoftKeyDecideAndEndOfEntry) {
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    nutest::open(e, NU_INPUTMODE_DIALOG);
    nutest::type(e, "ab");
    e.onSoftKeyEvent(7, 0, 0);
    ASSERT_EQ(nutest::results().size(), 1u);
    EXPECT_EQ(nutest::results()[0], (nutest::Result{NU_TEXTINPUT_DECIDED, "ab", nutest::kUser}));
  });
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    e.changeMode(NU_INPUTMODE_INLINE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 120, nullptr, nullptr, nullptr, 11);
    nutest::type(e, "ab");
    e.onSoftKeyEvent(7, 0, 0);
    EXPECT_EQ(line(e), "ab") << "Enter joined the working string to the line";
    EXPECT_EQ(working(e), "");
    e.onSoftKeyEvent(8, 0, 0);
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_INLINESTANDBY);
    EXPECT_TRUE(commands_.lines().empty()) << "end of entry delivers nothing";
  });
}

// Menu events 4 to 7 step aside while the USB keyboard holds the same arrow (that key has
// moved the cursor already); events 8 are Escapes, as the log-out disposition sends two.
TEST_F(DriverTest, MenuEventsOfTheInlineWindow) {
  withDriver(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    NuKeyboard keyboard(&e);
    NuKeyboard* const saved = g_nuKeyboard;
    g_nuKeyboard = &keyboard;
    nutest::open(e, NU_INPUTMODE_DIALOG);
    nutest::type(e, "abc");
    keyboard.m_keyCache[0x25] = 1;
    e.onMenuEvent(4, 0, 0);
    e.onMenuEvent(6, 0, 0);
    e.onChar('x');
    EXPECT_EQ(line(e), "abcx") << "the held Left moved nothing";
    keyboard.m_keyCache[0x25] = 0;
    e.onMenuEvent(4, 0, 0);
    e.onChar('y');
    EXPECT_EQ(line(e), "abcyx");
    e.onMenuEvent(2, 0, 0);
    e.onMenuEvent(8, 0, 0);
    e.onMenuEvent(8, 0, 0);
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_DIALOG) << "two Escapes keep a window's field";
    g_nuKeyboard = saved;
  });
}

// Candidate event 6 with the input method on gives the composition back as the working string.
TEST_F(DriverTest, CandidateCancelReopensTheWorkingString) {
  withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    composing(e, "kanji");
    e.m_hasWorkingString = false;
    openWindows().push_back(nutest::trimmed(NuTextInput::kCandidateWindow));
    e.onCandidateListEvent(6, 0, 0);
    EXPECT_EQ(std::string(e.m_workingBuffer), "\x82\xA9\x82\xF1\x82\xB6") << "the composition's kana";
    EXPECT_FALSE(NuTextInputGetHooks().window_open(NuTextInput::kCandidateWindow));
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"push 27"});
  });
}

// A full-width letter enters the input method with the input it needs: symbols directly, the
// status kept; kana with kana input of their kind; other letters in native input.
TEST_F(DriverTest, InsertSjisSetsTheInputTheLetterNeeds) {
  struct Case {
    unsigned short letter;
    unsigned before, after;
    std::vector<std::string> calls;
  } cases[] = {
      {0x7581, 0x19, 0x19, {"insert 30081"}},     // 「 directly, status kept
      {0x4183, 0x19, 0x0B, {"type 177 177"}},     // ア: katakana kana input
      {0xA082, 0x1B, 0x09, {"type 177 177"}},     // あ: hiragana kana input
      {0x6082, 0x19, 0x09, {"type 65 65"}},       // Ａ: native
      {0x6082, 0x1B, 0x0B, {"type 65 65"}},       // Ａ in katakana keeps it
      {0x4081, 0x19, 0x19, {"insert 16513"}},     // the full-width space directly
  };
  for (const Case& c : cases) {
    withDriver(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
      nutest::open(e, NU_INPUTMODE_INLINE);
      kvImmSetOpenStatus(e.m_himc, 1);
      kvImmSetConversionStatus(e.m_himc, c.before, 8);
      takeCalls();
      e._insertSJIS(c.letter);
      EXPECT_EQ(status(e) & 0x1B, c.after) << std::hex << c.letter;
      EXPECT_EQ(takeCalls(), c.calls) << std::hex << c.letter;
    });
  }
}

}  // namespace
}  // namespace driver_test

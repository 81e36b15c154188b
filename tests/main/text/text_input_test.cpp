// The text-input engine over the sample dictionary, read by number through a file manager, in
// both language forms: modes and the client protocol, line editing by keys and characters,
// word completion with its candidate lists, and the display string of the line being typed.
#include "main/text/text_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/text/command.h"
#include "tests/main/text/command_recorder.h"
#include "tests/main/text/dictionary_fixture.h"
#include "tools/datapack/dictionary.h"
#include "tools/mkdata/sample.h"

namespace engine_test {
namespace {

using Bytes = std::vector<u8>;

// Language numbers as dictionary ids hold them. They differ from the engine's
// m_setting.m_language, where Japanese is 0 and English is 1.
constexpr u8 kEn = 2, kJa = 1;
// Category numbers of the sample dictionary. Expected lines and search domains are built from
// them, so they have to match the sample's data.
constexpr u8 kGreetings = 1, kJobs = 2, kPlaces = 3;
constexpr int kRoom = 752;  // a shower's display buffer

// Marks the engine puts into a display string, each two bytes starting with 0x7F. The tests about
// room count on that size: a lone cursor mark needs 3 bytes with the final zero.
const std::string kCursor = "\x7F\xFF", kLead = "\x7F\xFE", kTyped = "\x7F\x66", kDefault = "\x7F\x64";
const std::string kWordColour = "\x7F\x69";
const std::string kKurumadoushi = "\x8D\x95\x96\x82\x93\xB9\x8E\x6D";  // black mage
const std::string kShokugyo = "\x90\x45\x8B\xC6";                      // jobs

// The encoded form a dictionary word has inside a line, as opposed to the text shown for it. The
// Jobs words used below take 6 bytes each, which the copying tests rely on.
std::string word(u8 language, u8 category, u8 no) {
  return datapack::indexedWord(datapack::DictionaryId{2, language, category, no});
}

// One call of the result callback. The user pointer is part of the comparison, so a result
// delivered with the wrong client data fails a test even when its kind and text are right.
struct Result {
  NU_TEXTINPUT kind;
  std::string line;
  void* user;
  bool operator==(const Result& o) const { return kind == o.kind && line == o.line && user == o.user; }
};
// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison. It shows
// the kind and the line; the user pointer is compared but not printed.
void PrintTo(const Result& r, std::ostream* os) { *os << "{" << r.kind << ", \"" << r.line << "\"}"; }

// The callback is a plain function with no object to write to, so what it sees is kept in a static
// shared by all tests. SetUp empties it; a test that runs several engines clears it between them.
std::vector<Result>& results() {
  static std::vector<Result> v;
  return v;
}
std::vector<std::string>& windows() {  // "+id" opened, "-id" closed, as the engine asked
  static std::vector<std::string> v;
  return v;
}
std::vector<std::string>& errors() {
  static std::vector<std::string> v;
  return v;
}
// What the windows_blocked hook answers. A test sets it before changing mode; SetUp puts it back
// to false.
bool& blocked() {
  static bool b = false;
  return b;
}

// A display field that counts its resets, so a test can tell how often the engine asked for the
// shower's scroll to start over.
struct Field : NuTextDisplayField {
  int resets = 0;
  int resetDrawPoint() override { return ++resets; }
};
// The field handed out by the inline_field hook. The engine uses it when a client passes no field
// of its own.
Field& inlineWindow() {
  static Field f;
  return f;
}

// Copies the line at once, so later edits of the engine's buffer cannot change a recorded result.
// A null line is stored as "<null>" to keep it apart from an empty one.
void record(NU_TEXTINPUT r, char* line, void* user) { results().push_back({r, line ? line : "<null>", user}); }

// Reduces a padded window id to its last word: trailing blanks go first, then everything up to the
// last remaining blank. Without a blank, rfind gives npos and npos + 1 is 0, so the whole id is
// kept.
std::string trimmed(const char* id) {
  std::string s(id);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s.substr(s.rfind(' ') + 1);
}

class EngineTest : public nutest::DictionaryFixture {
 protected:
  // The globals are saved before anything is replaced, and the records are emptied before the
  // hooks that write to them are installed.
  void SetUp() override {
    DictionaryFixture::SetUp();
    savedLanguage_ = app.lang_kind;
    savedEngine_ = g_nuTextInput;
    savedPartners_ = g_pNuAcqContainer;
    // With no partner container the candidate lists hold dictionary entries and the key alone.
    // Tests about /tell partners or the lock install one of their own.
    g_pNuAcqContainer = nullptr;
    results().clear();
    windows().clear();
    errors().clear();
    blocked() = false;
    inlineWindow().resets = 0;
    NuTextInputHooks h;
    h.report_error = [](const char* source, int line, const char* text) {
      errors().push_back(std::string(source) + ":" + std::to_string(line) + ": " + text);
    };
    h.windows_blocked = [] { return blocked(); };
    h.open_window = [](const char* id) { windows().push_back("+" + trimmed(id)); };
    h.close_window = [](const char* id) { windows().push_back("-" + trimmed(id)); };
    h.window_open = [](const char*) { return false; };
    h.inline_field = []() -> NuTextDisplayField* { return &inlineWindow(); };
    NuTextInputSetHooks(h);
  }
  // The recording hooks are removed first and the saved globals put back before the base fixture
  // takes its own state down. The driver flag and the last selection return to fixed values,
  // because tests change them through the engine.
  void TearDown() override {
    NuTextInputSetHooks(NuTextInputHooks());
    app.lang_kind = savedLanguage_;
    g_nuTextInput = savedEngine_;
    g_pNuAcqContainer = savedPartners_;
    g_atok = false;
    g_lastselection = 0;
    DictionaryFixture::TearDown();
  }

  // Runs body with an engine of the language, initialised over `dictionary` (the sample's by
  // default) and left in mode OFF.
  void withEngine(LANGUAGE language, const std::function<void(NuPs2TextInput&)>& body,
                  const Bytes& dictionary = mkdata::sampleDictionary(nullptr)) {
    // The dictionary file must be in place, and the language set, before init, which loads the one
    // in the form the other asks for.
    putDictionary(dictionary);
    onDictionaryHeap([&] {
      app.lang_kind = language;
      auto* e = new NuPs2TextInput;
      ASSERT_NE(e, nullptr);
      // A failed start is reported without leaving the function, so the delete below is still
      // reached. A fatal assertion inside body returns from body only, so the engine is deleted in
      // that case too.
      if (e->init(nullptr) == 1)
        body(*e);
      else
        ADD_FAILURE() << "the engine did not start";
      delete e;
    });
  }

  LANGUAGE savedLanguage_ = LANGUAGE_ENGLISH;
  commandtest::CommandRecorder commands_;  // the lines the chat line hands over
  NuPs2TextInput* savedEngine_ = nullptr;
  NuAcquaintanceContainer* savedPartners_ = nullptr;
};

// A mode for a client that records its results (user data: the engine's own address 0x1).
void* const kUser = reinterpret_cast<void*>(0x1);
// Opens an entry for the recording client. The default function mask 11 is 8 + 2 + 1; bit 8
// enables the cursor keys, so a test passes 3 to switch them off. A length of 120 is also what a
// newly initialised engine has.
int open(NuTextInput& e, NU_INPUTMODE mode, NU_INPUTMASK mask = NU_INPUTMASK_ALL,
         NU_HANKAKUMASK hankaku = NU_HANKAKUMASK_ALL, int length = 120, int functions = 11) {
  return e.changeMode(mode, mask, hankaku, length, nullptr, kUser, record, functions);
}
// Feeds the bytes one by one as typed characters and drops the results. A test that cares whether
// a character was refused calls onChar itself.
void type(NuTextInput& e, const std::string& s) {
  for (char c : s) e.onChar(c);
}
// The line in its stored form, with dictionary words still encoded. It is taken by length, not up
// to a zero, and a null pointer counts as an empty line.
std::string line(const NuTextInput& e) {
  const char* p = e.m_phraseConstructor.getIndexedString();
  return p ? std::string(p, static_cast<size_t>(e.m_phraseConstructor.getIndexedStringLen())) : "";
}
// The characters typed but not yet put into the line. In Japanese entry they wait here; in English
// entry they go straight to the line, so this stays empty.
std::string working(const NuTextInput& e) {
  return std::string(e.m_eisuuBuffer.m_buffer, static_cast<size_t>(e.m_eisuuBuffer.m_contentSize));
}
// Eight guard bytes of 0x55 follow the room, and both the returned length and the guard are
// checked at every call. Asking for the display string also has effects: it can fill the cache,
// and it ends the Enter lock, so where a test calls this matters.
std::string display(NuTextInput& e, int room = kRoom) {
  std::vector<char> b(static_cast<size_t>(room) + 8, '\x55');
  const int n = e.getDisplayString(b.data(), room);
  EXPECT_EQ(std::strlen(b.data()), static_cast<size_t>(n)) << "the length returned is the string's";
  for (size_t i = static_cast<size_t>(room); i < b.size(); ++i) EXPECT_EQ(b[i], '\x55') << "written past the room";
  return std::string(b.data(), static_cast<size_t>(n));
}
// The candidates in list order, so a comparison covers their order as well as their text.
std::vector<std::string> list(const NuTextInput& e) {
  std::vector<std::string> out;
  for (int i = 0; i < e.m_wordListLen; ++i)
    out.push_back(std::string(e.m_wordList[i].getString(), static_cast<size_t>(e.m_wordList[i].getStringLen())));
  return out;
}
using Texts = std::vector<std::string>;

// ---- the engine's class, modes and client protocol ----------------------------------------

TEST_F(EngineTest, InitLoadsTheDictionaryInTheApplicationsLanguage) {
  for (LANGUAGE l : {LANGUAGE_ENGLISH, LANGUAGE_JAPANESE}) {
    withEngine(l, [&](NuPs2TextInput& e) {
      EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_OFF);
      EXPECT_EQ(e.m_setting.m_language, l == LANGUAGE_JAPANESE ? 0 : 1);
      EXPECT_EQ(e.m_wordCompletion.getLanguage(), l == LANGUAGE_JAPANESE ? NU_LANGUAGE_JAPANESE : NU_LANGUAGE_ENGLISH);
      EXPECT_EQ(e.m_inputLength, 120);
      EXPECT_EQ(e.m_resultCB, &NuTextInput::defaultCB);
      // Only the completion's language is checked here. Each call swaps it for the other one, so
      // an even number of calls changes nothing.
      e.changeLanguage();
      EXPECT_EQ(e.m_wordCompletion.getLanguage(), l == LANGUAGE_JAPANESE ? NU_LANGUAGE_ENGLISH : NU_LANGUAGE_JAPANESE);
      e.changeLanguage();
      EXPECT_EQ(e.m_wordCompletion.getLanguage(), l == LANGUAGE_JAPANESE ? NU_LANGUAGE_JAPANESE : NU_LANGUAGE_ENGLISH)
          << "twice: back to the first language";
    });
  }
}

// Without its dictionary the engine refuses work for good.
TEST_F(EngineTest, AnEngineWithoutItsDictionaryRefusesWork) {
  // An empty file is put where the dictionary should be, so the loading itself fails.
  putDictionary({});
  std::string console;
  ee::setLogSink([&](ee::LogEntry kind, const char* t) {
    if (kind == ee::LogEntry::tty) console += t;
  });
  onDictionaryHeap([&] {
    app.lang_kind = LANGUAGE_ENGLISH;
    NuPs2TextInput e;
    EXPECT_EQ(e.init(nullptr), -1);
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_UNINIT);
    // The refused mode change must leave the engine uninitialised; otherwise one attempt to open a
    // line would let later calls through.
    EXPECT_EQ(open(e, NU_INPUTMODE_INLINE), -1);
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_UNINIT);
    EXPECT_EQ(e.setDecidedString("x"), -1);
    char out[kRoom] = "unchanged";
    EXPECT_EQ(e.copyDecidedString(out, sizeof out), -1);
    // Unlike the calls above, which answer -1, this one answers 0 and empties the buffer, so a
    // caller that draws the result draws nothing.
    EXPECT_EQ(e.getDisplayString(out, sizeof out), 0);
    EXPECT_STREQ(out, "");
  });
  // The sink refers to the local console string, so it has to be gone before that string is.
  ee::setLogSink(nullptr);
  for (const char* t : {"ERROR(NUTEXTINPUT): word completion could not be loaded.\n",
                        "ERROR(NUTEXTINPUT): Tried to setDecidedString() without data.\n",
                        "ERROR(NUTEXTINPUT): Tried to copyDecidedString() without data.\n",
                        "CAUTION(NUTEXTINPUT): text input not loaded.\n"})
    EXPECT_NE(console.find(t), std::string::npos) << t;
}

TEST_F(EngineTest, ChangeModeSetsTheEntryUpAsItsModeSays) {
  struct Case {
    const char* what;
    LANGUAGE language;
    NU_INPUTMODE from, to;
    NU_INPUTMASK mask;
    bool blocked;
    NU_INPUTMODE mode;  // afterwards
    NU_INPUTMASK maskAfter;
    char completion, escapeFinish, lock;
    Texts windows;
  };
  // Each row starts from a chosen mode and gives the whole state afterwards. The blocked row shows
  // that mask, callback, length and field are taken over even when the mode is not. The English
  // rows ask for other masks and end up half-width, yet the English field still allows completion,
  // while a Japanese half-width field does not.
  const Case cases[] = {
      {"a field takes Tab with every character", LANGUAGE_JAPANESE, NU_INPUTMODE_OFF, NU_INPUTMODE_DIALOG,
       NU_INPUTMASK_ALL, false, NU_INPUTMODE_DIALOG, NU_INPUTMASK_ALL, 1, 1, 1, {"-feppalle", "-inline"}},
      {"a half-width field takes none", LANGUAGE_JAPANESE, NU_INPUTMODE_OFF, NU_INPUTMODE_DIALOG,
       NU_INPUTMASK_HANKAKU, false, NU_INPUTMODE_DIALOG, NU_INPUTMASK_HANKAKU, 0, 1, 1, {"-feppalle", "-inline"}},
      {"the chat line opens", LANGUAGE_JAPANESE, NU_INPUTMODE_INLINESTANDBY, NU_INPUTMODE_INLINE, NU_INPUTMASK_ALL,
       false, NU_INPUTMODE_INLINE, NU_INPUTMASK_ALL, 1, 0, 1, {}},
      {"blocked windows keep the mode but take the rest", LANGUAGE_JAPANESE, NU_INPUTMODE_INLINESTANDBY,
       NU_INPUTMODE_INLINE, NU_INPUTMASK_ALPHAONLY, true, NU_INPUTMODE_INLINESTANDBY, NU_INPUTMASK_ALPHAONLY, 1, 0, 0, {}},
      {"standby closes the line", LANGUAGE_JAPANESE, NU_INPUTMODE_INLINE, NU_INPUTMODE_INLINESTANDBY,
       NU_INPUTMASK_ALL, false, NU_INPUTMODE_INLINESTANDBY, NU_INPUTMASK_ALL, 1, 0, 0, {"-feppalle", "-inline"}},
      {"off", LANGUAGE_JAPANESE, NU_INPUTMODE_INLINE, NU_INPUTMODE_OFF, NU_INPUTMASK_ALL, false, NU_INPUTMODE_OFF,
       NU_INPUTMASK_ALL, 1, 0, 0, {"-feppalle", "-inline"}},
      {"another mode value changes no mode", LANGUAGE_JAPANESE, NU_INPUTMODE_OFF, static_cast<NU_INPUTMODE>(9),
       NU_INPUTMASK_ALL, false, NU_INPUTMODE_OFF, NU_INPUTMASK_ALL, 1, 0, 0, {}},
      {"non-Japanese entry is always half-width", LANGUAGE_ENGLISH, NU_INPUTMODE_OFF, NU_INPUTMODE_DIALOG,
       NU_INPUTMASK_ALL, false, NU_INPUTMODE_DIALOG, NU_INPUTMASK_HANKAKU, 1, 1, 1, {"-feppalle", "-inline"}},
      {"non-Japanese chat line", LANGUAGE_ENGLISH, NU_INPUTMODE_INLINESTANDBY, NU_INPUTMODE_INLINE,
       NU_INPUTMASK_ALPHAONLY, false, NU_INPUTMODE_INLINE, NU_INPUTMASK_HANKAKU, 1, 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withEngine(c.language, [&](NuPs2TextInput& e) {
      NuAcquaintanceContainer partners;
      g_pNuAcqContainer = &partners;
      // The starting state is written directly, without passing through other mode changes.
      // Completion is disallowed but running, and both the line and the working string hold text,
      // so whatever changeMode sets or clears can be seen.
      e.m_inputMode = c.from;
      e.m_enableWordComp = 0;
      e.m_wordCompletionOn = 1;
      e.setDecidedString("abc");
      e.m_eisuuBuffer.append('x');
      blocked() = c.blocked;
      // Windows asked for during the preparation must not count; the list compared below holds
      // only what changeMode itself did.
      windows().clear();
      Field field;
      EXPECT_EQ(e.changeMode(c.to, c.mask, NU_HANKAKUMASK_NUMBER, 40, &field, kUser, record, 8), 1);
      EXPECT_EQ(e.m_inputMode, c.mode);
      EXPECT_EQ(e.m_inputMask, c.maskAfter);
      EXPECT_EQ(e.m_hankakuMask, NU_HANKAKUMASK_NUMBER);
      EXPECT_EQ(e.m_inputLength, 40);
      EXPECT_EQ(e.m_phraseConstructor.getMaxLen(), 40);
      EXPECT_EQ(e.m_functionMask, 8);
      EXPECT_EQ(e.m_resultCB, &record);
      EXPECT_EQ(e.m_userData, kUser);
      EXPECT_EQ(e.m_displayField, &field);
      // Opening a field or switching off ends completion and drops the working string. Rows that
      // go to the chat line or to standby make no claim about either.
      if (c.to == NU_INPUTMODE_DIALOG || c.to == NU_INPUTMODE_OFF) {
        EXPECT_EQ(e.m_wordCompletionOn, 0);
        EXPECT_EQ(working(e), "");
      }
      // Whether completion is allowed is decided on a real mode change. In the blocked row and the
      // unknown-mode row the mode stays, so their completion column is not compared.
      if (c.mode != c.from && c.to != static_cast<NU_INPUTMODE>(9)) {
        EXPECT_EQ(e.m_enableWordComp, c.completion);
      }
      EXPECT_EQ(e.m_EscapeFinish, c.escapeFinish);
      EXPECT_EQ(partners.m_locked, c.lock);
      EXPECT_EQ(windows(), c.windows);
      EXPECT_EQ(line(e), "") << "a new maximum starts an empty line";
      // Tab shows what the completion flag does: where it is set the key starts completion and
      // answers 1, otherwise it is refused with -1 and completion stays off.
      if (c.to == NU_INPUTMODE_DIALOG) {
        EXPECT_EQ(e.onKeyDown(9, 0, 0), c.completion ? 1 : -1) << "Tab";
        EXPECT_EQ(e.m_wordCompletionOn, c.completion);
      }
      // The container is a local of this body, so the global must let go of it before the body
      // returns.
      g_pNuAcqContainer = nullptr;
    });
  }
}

TEST_F(EngineTest, NullClientPartsAreTheDefaults) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    // Null for the field, the user data and the callback in turn: the engine then uses the inline
    // window, its own address and defaultCB.
    e.changeMode(NU_INPUTMODE_DIALOG, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 120, nullptr, nullptr, nullptr, 11);
    EXPECT_EQ(e.m_resultCB, &NuTextInput::defaultCB);
    EXPECT_EQ(e.m_userData, &e);
    EXPECT_EQ(e.m_displayField, &inlineWindow());
    // The default callback runs a decided line as a text command, typed by the player.
    char said[] = "/say hi";
    // A cancelled line must run no command, so the recorder is still empty after this call. Only
    // the decided result below hands the same text over.
    NuTextInput::defaultCB(NU_TEXTINPUT_CANCELLED, said, nullptr);
    EXPECT_EQ(commands_.count(), 0u);
    NuTextInput::defaultCB(NU_TEXTINPUT_DECIDED, said, nullptr);
    EXPECT_EQ(commands_.count(), 1u);
    EXPECT_STREQ(commands_.last(), "/say hi");
    EXPECT_EQ(commands_.lastOrigin(), 1) << "typed by the player";
  });
}

TEST_F(EngineTest, TheChatLineOpensClosesAndResets) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    // openCommandline works from standby or on a line already open. After init the engine is in
    // OFF, so this call is refused.
    EXPECT_EQ(e.openCommandline("/tell Ann "), -1) << "not in OFF";
    e.m_inputMode = NU_INPUTMODE_INLINESTANDBY;
    EXPECT_EQ(e.openCommandline("/tell Ann "), 1);
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_INLINE);
    EXPECT_EQ(line(e), "/tell Ann ");
    EXPECT_EQ(e.m_resultCB, &NuTextInput::defaultCB);
    EXPECT_EQ(e.openCommandline("/p "), 1) << "an open line takes the new text";
    EXPECT_EQ(line(e), "/p ");
    char out[NuTextInput::kLineCopyBytes] = {};
    // The result is the length without the final zero: "/p " is 3 characters, its trailing blank
    // included.
    EXPECT_EQ(e.copyDecidedString(out, sizeof out), 3);
    EXPECT_STREQ(out, "/p ");
    EXPECT_EQ(e.closeCommandline(), 1);
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_INLINESTANDBY);
    // Closing has emptied the line. The copy still writes a final zero, so the old "/p " does not
    // stay in the buffer.
    EXPECT_EQ(e.copyDecidedString(out, sizeof out), 0);
    EXPECT_STREQ(out, "") << "an empty line copies as an empty string";

    // resetTextInput: the chat line falls back to standby, a field stays open.
    e.m_inputMode = NU_INPUTMODE_INLINE;
    e.resetTextInput();
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_INLINESTANDBY);
    // The same reset is tried on a field, which has no standby to fall back to and must keep its
    // mode.
    open(e, NU_INPUTMODE_DIALOG);
    e.resetTextInput();
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_DIALOG);

    EXPECT_EQ(e.setDecidedString(nullptr), -1);
    // The whole list is compared, so the null pointer is reported exactly once and nothing earlier
    // in this test reported an error.
    EXPECT_EQ(errors(), Texts{"nutextinput:1675: (NuTextInput::setDecidedString)NULL pointer.\n"});
  });
}

TEST_F(EngineTest, CopyDecidedStringKeepsToItsRoomOnUnitBoundaries) {
  withEngine(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    open(e, NU_INPUTMODE_DIALOG);
    // The units end at bytes 1, 7, 9 and 10. The size passed includes the final zero: 10 leaves 9
    // bytes and takes everything but "b"; 9 leaves 8, which would cut the two-byte character, so 7
    // are copied; 7 leaves 6, which would cut the dictionary word, so only "a" is.
    const std::string stored = "a" + word(kJa, kJobs, 3) + "\x82\xA0" + "b";  // 1 + 6 + 2 + 1 bytes
    ASSERT_EQ(e.setDecidedString(stored.c_str()), 1);
    struct Case {
      int size;
      std::string copied;
    } cases[] = {{64, stored}, {11, stored}, {10, stored.substr(0, 9)}, {9, stored.substr(0, 7)},
                 {7, "a"}, {2, "a"}, {1, ""}};
    for (const Case& c : cases) {
      char out[80];
      std::memset(out, 0x55, sizeof out);
      EXPECT_EQ(e.copyDecidedString(out, c.size), static_cast<int>(c.copied.size())) << c.size;
      EXPECT_EQ(std::string(out), c.copied) << c.size;
      EXPECT_EQ(out[c.size], '\x55') << "nothing past the room";
    }
    char out[4];
    // With no room even for the final zero the call is refused; a size of 1 is accepted and gives
    // an empty string.
    EXPECT_EQ(e.copyDecidedString(out, 0), -1);
  });
}

TEST_F(EngineTest, TheSettingsStoreSetsTheEngine) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    struct Case {
      NU_CONFIG key;
      int value;
      int softkey, shortcut, tenkey;
    } cases[] = {{NU_CONFIG_SOFTKEYTYPE, 1, 1, 0, 0}, {NU_CONFIG_TRIANGLEBUTTONTYPE2, 1, 1, 1, 0},
                 {NU_CONFIG_TENKEYWIDTH, 2, 1, 1, 2}, {NU_CONFIG_LINEMAX, 7, 1, 1, 2}, {NU_CONFIG_INPUTMETHOD, 1, 1, 1, 2}};
    // One engine goes through all rows, so the expected values add up: each row repeats what
    // earlier rows set. The last two keys are accepted with 1 but leave these three settings
    // alone.
    for (const Case& c : cases) {
      // The callback is static and gets its engine through the user pointer, which is why the
      // engine's address is passed last.
      EXPECT_EQ(NuTextInput::TextInputConfigCallback(c.key, c.value, &e), 1);
      EXPECT_EQ(e.m_setting.m_softkey, c.softkey) << c.key;
      EXPECT_EQ(e.m_setting.m_buttonShortcut, c.shortcut) << c.key;
      EXPECT_EQ(e.m_setting.m_tenkeyWidth, c.tenkey) << c.key;
    }
    NuTextInputSetting s;
    // All three values differ from the ones the engine holds by now, so what setSetting takes and
    // what it leaves can be told apart.
    s.m_language = 0;
    s.m_softkey = 5;
    s.m_buttonShortcut = 0;
    EXPECT_EQ(e.setSetting(s), 1);
    EXPECT_EQ(e.m_setting.m_language, 0);
    EXPECT_EQ(e.m_setting.m_softkey, 5);
    EXPECT_EQ(e.m_setting.m_buttonShortcut, 1) << "only the language and the keyboard kind are taken";
  });
}

// ---- line editing -----------------------------------------------------------------------

// A script of keys and characters on an engine in one mode, and what it leaves.
struct Step {
  enum Kind { chars, key, draw } kind;
  std::string text;  // chars: the characters
  int code = 0;      // key: the virtual-key code
};
Step chars(const std::string& t) { return {Step::chars, t}; }
Step key(int code) { return {Step::key, "", code}; }
// Drawing is a step of its own because it changes what the next Enter does: a line just completed
// ignores Enter until it has been drawn.
Step drawn() { return {Step::draw, ""}; }
// Returns the result of the last character or key. A draw step does not change it, and a chars
// step leaves the result of its final character.
int run(NuTextInput& e, const std::vector<Step>& steps) {
  int last = 0;
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::chars:
        for (char c : s.text) last = e.onChar(c);
        break;
      case Step::key: last = e.onKeyDown(static_cast<unsigned char>(s.code), 0, 0); break;
      case Step::draw: display(e); break;
    }
  }
  return last;
}

// What a script must leave behind: the last result, the line, the working string, every result
// delivered and the mode. Most cases leave the cursor at -1, which skips its check.
struct KeyCase {
  const char* what;
  LANGUAGE language;
  NU_INPUTMODE mode;
  std::vector<Step> steps;
  int result;  // of the last step
  std::string line, working;
  std::vector<Result> results;
  NU_INPUTMODE after;
  int cursor = -1;  // the line's cursor afterwards, when not -1
};

// Must be called inside withEngine, which supplies the dictionary and the heap; the engine
// withEngine makes is not the one tested. Every case gets a new engine, so neither text nor
// history passes from one case to the next.
void runKeyCases(EngineTest* t, const std::vector<KeyCase>& cases, int functions = 11) {
  (void)t;
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before init, which chooses the entry's language from it.
    app.lang_kind = c.language;
    results().clear();
    auto* e = new NuPs2TextInput;
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->init(nullptr), 1);
    // The chat line is opened from standby; fields and standby itself are opened from the OFF mode
    // that init leaves.
    if (c.mode == NU_INPUTMODE_INLINE) e->m_inputMode = NU_INPUTMODE_INLINESTANDBY;
    open(*e, c.mode, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 120, functions);
    EXPECT_EQ(run(*e, c.steps), c.result);
    EXPECT_EQ(line(*e), c.line);
    EXPECT_EQ(working(*e), c.working);
    EXPECT_EQ(results(), c.results);
    EXPECT_EQ(e->m_inputMode, c.after);
    if (c.cursor >= 0) {
      EXPECT_EQ(e->m_phraseConstructor.getCursorPos(), c.cursor);
    }
    delete e;
  }
}

// Virtual-key codes as onKeyDown takes them. Page Up (33) and Page Down (34) appear as plain
// numbers further down.
constexpr int kBs = 8, kTab = 9, kEnter = 13, kEsc = 27, kSpace = 32, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
              kDel = 46;
constexpr LANGUAGE kJapanese = LANGUAGE_JAPANESE, kEnglish = LANGUAGE_ENGLISH;
constexpr NU_INPUTMODE kInline = NU_INPUTMODE_INLINE, kDialog = NU_INPUTMODE_DIALOG, kStandby = NU_INPUTMODE_INLINESTANDBY;

TEST_F(EngineTest, KeysEditDecideAndCancelTheLine) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput&) {
    // Most behaviour comes in pairs, because Japanese entry collects characters in the working
    // string while English entry has none. For Japanese "ab", the first Enter moves it into the
    // line, a second one before drawing does nothing, and one after drawing decides the line. A
    // decided line can still be read afterwards, although the chat line is back in standby. Escape
    // on a chat line with text delivers "" and keeps it open; only on an empty line does it close.
    const std::vector<KeyCase> cases = {
        // Enter
        {"ja: Enter puts the working string into the line", kJapanese, kInline, {chars("ab"), key(kEnter)}, 1, "ab", "",
         {}, kInline},
        {"ja: Enter right after it does nothing", kJapanese, kInline, {chars("ab"), key(kEnter), key(kEnter)}, 1, "ab", "",
         {}, kInline},
        {"ja: once the line is drawn Enter decides it", kJapanese, kInline,
         {chars("ab"), key(kEnter), drawn(), key(kEnter)}, 1, "ab", "", {{NU_TEXTINPUT_DECIDED, "ab", kUser}}, kStandby},
        {"en: characters go straight into the line", kEnglish, kInline, {chars("ab"), key(kEnter)}, 1, "ab", "",
         {{NU_TEXTINPUT_DECIDED, "ab", kUser}}, kStandby},
        {"en: Enter on an empty line delivers \"\" and refuses", kEnglish, kInline, {key(kEnter)}, -1, "", "",
         {{NU_TEXTINPUT_DECIDED, "", kUser}}, kStandby},
        {"ja: the same", kJapanese, kInline, {key(kEnter)}, -1, "", "", {{NU_TEXTINPUT_DECIDED, "", kUser}}, kStandby},
        {"a field decides and stays open", kEnglish, kDialog, {chars("ok"), key(kEnter)}, 1, "ok", "",
         {{NU_TEXTINPUT_DECIDED, "ok", kUser}}, kDialog},
        // Space
        {"ja: a space with a working string joins it", kJapanese, kInline, {chars("a b")}, 1, "", "a b", {}, kInline},
        {"ja: a space without one goes into the line", kJapanese, kInline, {chars(" ")}, 1, " ", "", {}, kInline},
        {"the Space key types nothing", kEnglish, kInline, {key(kSpace)}, 1, "", "", {}, kInline},
        // Backspace and Delete
        {"ja: Backspace takes the working string's last letter", kJapanese, kInline, {chars("ab"), key(kBs)}, 1, "",
         "a", {}, kInline},
        {"ja: then the line's", kJapanese, kInline, {chars("ab"), key(kEnter), key(kBs)}, 1, "a", "", {}, kInline},
        {"en: Backspace takes the line's last letter", kEnglish, kInline, {chars("ab"), key(kBs)}, 1, "a", "", {},
         kInline},
        {"en: Delete at the end takes nothing", kEnglish, kInline, {chars("ab"), key(kDel)}, 1, "ab", "", {}, kInline},
        {"en: Delete takes the letter at the cursor", kEnglish, kInline, {chars("abc"), key(kLeft), key(kLeft), key(kDel)},
         1, "ac", "", {}, kInline, 1},
        {"ja: Delete in the working string", kJapanese, kInline, {chars("abc"), key(kLeft), key(kDel)}, 1, "", "ab", {},
         kInline},
        // Escape
        {"ja: Escape drops the working string", kJapanese, kInline, {chars("ab"), key(kEsc)}, 1, "", "", {}, kInline},
        {"en: Escape cancels the line and leaves it open", kEnglish, kInline, {chars("ab"), key(kEsc)}, 1, "", "",
         {{NU_TEXTINPUT_CANCELLED, "", kUser}}, kInline},
        {"en: Escape on an empty line closes it", kEnglish, kInline, {key(kEsc)}, 1, "", "",
         {{NU_TEXTINPUT_CANCELLED, "", kUser}}, kStandby},
        {"en: a field delivers its line on Escape", kEnglish, kDialog, {chars("ab"), key(kEsc)}, 1, "ab", "",
         {{NU_TEXTINPUT_ESCDECIDED, "ab", kUser}}, kDialog},
        {"Escape outside an entry does nothing", kEnglish, kStandby, {chars("ab"), key(kEsc)}, 1, "ab", "", {}, kStandby},
        // Left and Right (function bit 8 set)
        {"en: the cursor moves in the line", kEnglish, kInline, {chars("ab"), key(kLeft), chars("x")}, 1, "axb", "", {},
         kInline, 2},
        {"en: and back right", kEnglish, kInline, {chars("ab"), key(kLeft), key(kRight), chars("x")}, 1, "abx", "", {},
         kInline, 3},
        {"ja: in the working string while there is one", kJapanese, kInline, {chars("ab"), key(kLeft), chars("x")}, 1,
         "", "axb", {}, kInline},
        {"ja: in the line without one", kJapanese, kInline, {chars("ab"), key(kEnter), key(kLeft), chars("x"), key(kEnter)},
         1, "axb", "", {}, kInline, 2},
        // Up and Down outside completion: the history of the chat line (below)
        {"ja: Down on the newest line puts the working string in", kJapanese, kInline, {chars("ab"), key(kDown)}, 1, "ab",
         "", {}, kInline},
        {"Up in a field does nothing", kEnglish, kDialog, {chars("ab"), key(kUp)}, 1, "ab", "", {}, kDialog},
        // Tab while completion is off and not allowed
        {"any other key does nothing", kEnglish, kInline, {chars("ab"), key(112)}, 1, "ab", "", {}, kInline},
    };
    runKeyCases(this, cases);
  });
}

// Without the cursor bit of the function mask the cursor keys do nothing.
TEST_F(EngineTest, CursorKeysNeedTheirFunctionBit) {
  // The mask 3 lacks bit 8. Left then leaves the cursor at the end, so "x" lands after "ab" and
  // not between the letters, as it does with the full mask.
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput&) {
    runKeyCases(this,
                {{"en: no cursor bit", kEnglish, kInline, {chars("ab"), key(kLeft), chars("x")}, 1, "abx", "", {}, kInline},
                 {"ja: no cursor bit", kJapanese, kInline, {chars("ab"), key(kLeft), chars("x")}, 1, "", "abx", {},
                  kInline}},
                3);
  });
}

TEST_F(EngineTest, UpAndDownWalkTheHistoryOfTheChatLine) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    // Each line is typed and decided, since deciding is what puts it into the history. After the
    // loop "two" is the newest entry and "one" the oldest.
    for (const char* l : {"one", "two"}) {
      e.m_inputMode = NU_INPUTMODE_INLINESTANDBY;
      open(e, NU_INPUTMODE_INLINE);
      type(e, l);
      ASSERT_EQ(e.onKeyDown(kEnter, 0, 0), 1);
    }
    e.m_inputMode = NU_INPUTMODE_INLINESTANDBY;
    ASSERT_EQ(e.openCommandline(""), 1);
    // Zeroed after the line is open, so that only resets caused by the keys below are counted.
    inlineWindow().resets = 0;
    type(e, "thr");
    e.onKeyDown(kUp, 0, 0);
    EXPECT_EQ(line(e), "two");
    e.onKeyDown(kUp, 0, 0);
    EXPECT_EQ(line(e), "one");
    e.onKeyDown(kUp, 0, 0);
    EXPECT_EQ(line(e), "one") << "no older line";
    // The first Down goes from "one" back to "two"; the second leaves the history and restores the
    // unfinished "thr". Of the five key presses, the third Up found nothing older, which leaves
    // the four resets expected below.
    e.onKeyDown(kDown, 0, 0);
    e.onKeyDown(kDown, 0, 0);
    EXPECT_EQ(line(e), "thr") << "the line being typed comes back";
    EXPECT_EQ(inlineWindow().resets, 4) << "each recall resets the shower's scroll";
  });
}

TEST_F(EngineTest, CharactersPassTheHalfWidthMasks) {
  struct Case {
    LANGUAGE language;
    NU_INPUTMASK mask;
    NU_HANKAKUMASK hankaku;
    char character;
    int result;
    std::string line;
  };
  // onChar answers 2 for this character and 1 for ordinary ones, so the result follows the form
  // the character takes and not whether it was kept.
  const std::string kana = "\x85\x71";  // the half-width katakana 0xB1 in its two-byte form
  // A character the mask drops still answers 1 or 2; only the line shows that it did not enter.
  // The English rows pass the full mask but are half-width all the same, which is why the hankaku
  // mask applies to them.
  const Case cases[] = {
      {kEnglish, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 'a', 1, "a"},
      {kEnglish, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, '\x01', 1, ""},
      {kEnglish, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, '\x7F', 1, ""},
      {kEnglish, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, '\xB1', 2, kana},
      {kEnglish, NU_INPUTMASK_ALL, NU_HANKAKUMASK_BYTE, '\xB1', 2, ""},
      {kEnglish, NU_INPUTMASK_ALL, NU_HANKAKUMASK_BYTE, ' ', 1, " "},
      {kEnglish, NU_INPUTMASK_ALL, NU_HANKAKUMASK_NUMBER, 'a', 1, ""},
      {kEnglish, NU_INPUTMASK_ALL, NU_HANKAKUMASK_NUMBER, '7', 1, "7"},
      {kEnglish, NU_INPUTMASK_ALL, NU_HANKAKUMASK_NAME, '7', 1, ""},
      {kEnglish, NU_INPUTMASK_ALL, NU_HANKAKUMASK_NAME, 'Q', 1, "Q"},
      {kEnglish, NU_INPUTMASK_ALL, NU_HANKAKUMASK_EISUU, '7', 1, "7"},
      {kEnglish, NU_INPUTMASK_ALL, NU_HANKAKUMASK_BYTEEISUU, '-', 1, ""},
      {kJapanese, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_NUMBER, 'a', 1, ""},
      {kJapanese, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_NUMBER, '4', 1, "4"},
      {kJapanese, NU_INPUTMASK_ALL, NU_HANKAKUMASK_NUMBER, 'a', 1, ""},  // into the working string
      {kJapanese, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, '\x00', -1, ""},
  };
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput&) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.language << " " << c.mask << " " << c.hankaku << " "
                                        << static_cast<int>(static_cast<u8>(c.character)));
      app.lang_kind = c.language;
      // A new engine for every row, so the line compared holds at most the one character typed.
      NuPs2TextInput e;
      ASSERT_EQ(e.init(nullptr), 1);
      open(e, NU_INPUTMODE_DIALOG, c.mask, c.hankaku);
      EXPECT_EQ(e.onChar(c.character), c.result);
      EXPECT_EQ(line(e), c.line);
    }
  });
}

TEST_F(EngineTest, ALineAtItsMaximumRefusesMore) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    // The maximum is 3 bytes, exactly filled by "abc", so the next character is the first one too
    // many.
    open(e, NU_INPUTMODE_DIALOG, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 3);
    type(e, "abc");
    EXPECT_EQ(e.onChar('d'), -1) << "non-Japanese entry refuses, with the beep";
    EXPECT_EQ(line(e), "abc");
  });
  withEngine(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    open(e, NU_INPUTMODE_DIALOG, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_ALL, 3);
    type(e, "abc");
    EXPECT_EQ(e.onChar('d'), 1) << "a half-width Japanese field drops it silently";
    EXPECT_EQ(line(e), "abc");
    // Opening again empties the line. "ab" goes into it by Enter, and "c" then fills the last
    // place as the working string, so a further letter or a space is refused although the line
    // itself holds only two bytes.
    open(e, NU_INPUTMODE_DIALOG, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 3);
    type(e, "ab");
    e.onKeyDown(kEnter, 0, 0);
    EXPECT_EQ(e.onChar('c'), 1);
    EXPECT_EQ(e.onChar('d'), -1) << "the working string and the line together";
    EXPECT_EQ(e.onChar(' '), -1);
    EXPECT_EQ(working(e), "c");
  });
}

TEST_F(EngineTest, TheWorkingBufferKeepsTwoByteCharactersWhole) {
  NuTextBuffer b;
  // The literal is split because a hex escape takes in every hex digit that follows: "\xA0b" would
  // be read as one oversized escape.
  for (char c : std::string("a\x82\xA0" "b")) ASSERT_EQ(b.append(c), 1);
  b.moveCursorLeft();
  // The buffer is a, pair, b: four bytes with the cursor at 4. One step left passes "b" to 3, the
  // next passes the whole pair to 1.
  EXPECT_EQ(b.m_cursorPos, 3);
  b.moveCursorLeft();
  EXPECT_EQ(b.m_cursorPos, 1) << "a pair is one step";
  // The answer is 0 although the pair was removed; backspace answers 1 for the same kind of
  // success. The cursor stays at 1, in front of "b".
  EXPECT_EQ(b.deleteNextChar(), 0);
  EXPECT_EQ(std::string(b.m_buffer), "ab");
  // Moves the cursor to the end, since the pair appended next goes in at the cursor.
  b.m_cursorPos = 2;
  b.append('\x82');
  b.append('\xA0');
  EXPECT_EQ(b.backspace(), 1);
  EXPECT_EQ(std::string(b.m_buffer), "ab") << "Backspace after a pair takes both bytes";
  EXPECT_EQ(b.backspace(), 1);
  EXPECT_EQ(std::string(b.m_buffer), "a") << "after a one-byte letter, one byte";
  // Looks through the whole buffer and not just up to the first zero, so bytes left over from the
  // removed pairs would be found.
  EXPECT_EQ(std::string(b.m_buffer, NuTextBuffer::kBytes).find_first_not_of('\0', 1), std::string::npos)
      << "zeros follow the content";
  NuTextBuffer full;
  for (int i = 0; i < NuTextBuffer::kMaxContent; ++i) ASSERT_EQ(full.append('x'), 1);
  EXPECT_EQ(full.append('x'), -1);
  EXPECT_EQ(full.m_contentSize, 449);
}

TEST_F(EngineTest, AFullWidthSpaceTypedAfterItsLeadByteIsAPlainSpace) {
  withEngine(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    open(e, NU_INPUTMODE_DIALOG);
    e.onChar('a');
    e.m_eisuuBuffer.append('\x81');  // a lead byte the platform driver appended
    // 0x81 0x40 is the full-width space in Shift-JIS. The trail byte completes it, and the pair is
    // replaced by a single 0x20. The answer is -1 even though the working string changed.
    EXPECT_EQ(e.onChar('\x40'), -1);
    EXPECT_EQ(working(e), "a ");
  });
}

TEST_F(EngineTest, AFinishedLineTooLongForItsBufferIsReportedNotDelivered) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    open(e, NU_INPUTMODE_DIALOG);
    // 451 bytes are one too many; the 450 further down are the most that is delivered. The long
    // line must reach no client and must not change the mode.
    std::string longLine(451, 'x');
    e.onFinish(longLine.data(), 451, 1);
    EXPECT_EQ(errors(), Texts{"nutextinput:2386: Buffer overflow in text input.\n"});
    EXPECT_TRUE(results().empty());
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_DIALOG);
    std::string fits(450, 'y');
    e.onFinish(fits.data(), 450, 1);
    EXPECT_EQ(results(), (std::vector<Result>{{NU_TEXTINPUT_DECIDED, fits, kUser}}));
  });
}

TEST_F(EngineTest, TheLastSectionIsTheLineAfterItsLastBlankOrCode) {
  struct Case {
    std::string line;
    int result;
    std::string section;
  } cases[] = {{"abc def", 3, "def"}, {"abc ", 0, "<untouched>"}, {"abc", 3, "abc"}, {"", 0, ""},
               {"a\x7F\x69" "bc", 2, "bc"}, {"x " + word(kEn, kJobs, 1), 6, word(kEn, kJobs, 1)},
               {"\x82\xA0\x82\xA0", 4, "\x82\xA0\x82\xA0"}};
  // The result is the section's length. Zero has two meanings: after a trailing blank the buffer
  // is left untouched, while an empty line writes an empty string. An encoded dictionary word
  // counts as one section of 6 bytes, and two-byte characters are not split.
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    for (const Case& c : cases) {
      // Opening again empties the line, so each section comes from its own row. The empty row
      // would otherwise find the "abc" of the row before it.
      open(e, NU_INPUTMODE_DIALOG);
      e.m_phraseConstructor.addString(c.line.data(), static_cast<int>(c.line.size()));
      char section[NuTextInput::kLineCopyBytes] = "<untouched>";
      EXPECT_EQ(e._getLastSection(section), c.result) << c.line;
      EXPECT_EQ(std::string(section), c.section) << c.line;
    }
  });
}

// ---- word completion ----------------------------------------------------------------------

TEST_F(EngineTest, SelectionMovesWrapAndPagesStop) {
  // The list has entries 0 to 4. Arrows, Tab and Space wrap from one end to the other, while the
  // page keys stop at the ends: Page Down from 2 gives 4 and Page Up from 3 gives 0.
  struct Case {
    const char* what;
    int from;
    int key;
    bool shift;
    int to;
  } cases[] = {
      {"Down from the last entry", 4, kDown, false, 0}, {"Up from the first", 0, kUp, false, 4},
      {"Tab steps on", 1, kTab, false, 2},             {"Tab with Shift steps back", 0, kTab, true, 4},
      {"Space steps on", 4, kSpace, false, 0},         {"Page Down from 2", 2, 34, false, 4},
      {"Page Up from 3", 3, 33, false, 0},
  };
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    open(e, NU_INPUTMODE_DIALOG);
    e.m_wordCompletionOn = 1;
    // Only the length is set and no entries are filled in, because the moves tested here work on
    // the index alone.
    e.m_wordListLen = 5;
    for (const Case& c : cases) {
      e.m_selection = c.from;
      e.m_selectChange = 0;
      // The second argument carries the Shift state; 1 makes Tab step backwards.
      e.onKeyDown(static_cast<unsigned char>(c.key), c.shift ? 1 : 0, 0);
      EXPECT_EQ(e.m_selection, c.to) << c.what;
      EXPECT_EQ(e.m_selectChange, 1) << c.what;
    }
    e.m_wordListLen = 0;
    e.m_selection = 0;
    e.decrementSelector();
    EXPECT_EQ(e.m_selection, -1) << "an empty list leaves no entry selected";
    EXPECT_EQ(e.getCurrentCompletedWord(), nullptr);
    EXPECT_EQ(e.getCandidateListIndex(), -1);
  });
}

TEST_F(EngineTest, CompletionOfTheEnglishLineTakesItsLastWord) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    e.m_inputMode = NU_INPUTMODE_INLINESTANDBY;
    open(e, NU_INPUTMODE_INLINE);
    // Only "W", the part after the last blank, becomes the key. "hi " stays in the line and is
    // still there once the word is chosen.
    type(e, "hi W");
    windows().clear();
    EXPECT_EQ(e.onKeyDown(kTab, 0, 0), 1);
    EXPECT_EQ(list(e), (Texts{"Warrior", "White Mage", "W"})) << "the key last";
    EXPECT_EQ(windows(), Texts{"+fep"});
    EXPECT_EQ(e.currentTextInputStep(), NU_INPUTSTEP_HOKAN);
    EXPECT_EQ(e.onChar(' '), -1) << "no space while completing";
    // During completion Tab no longer starts anything; it moves the selection from "Warrior" to
    // "White Mage".
    e.onKeyDown(kTab, 0, 0);
    EXPECT_EQ(e.getCandidateListIndex(), 1);
    // Shown in place of the typed word: the entry in the typing colour, the cursor before it.
    EXPECT_EQ(display(e), "hi " + kCursor + kTyped + "White Mage" + kTyped + kTyped + kDefault + kCursor);
    EXPECT_EQ(e.onKeyDown(kEnter, 0, 0), 1);
    // The typed "W" has been replaced by the encoded word, not by its letters, so the line can be
    // shown in its colour and in either language.
    EXPECT_EQ(line(e), "hi " + word(kEn, kJobs, 2));
    EXPECT_EQ(e.m_wordCompletionOn, 0);
    EXPECT_EQ(display(e), "hi " + kWordColour + "White Mage" + kDefault + kCursor);
    // The display call above has drawn the line, so this Enter is no longer held back and decides
    // it.
    e.onKeyDown(kEnter, 0, 0);
    EXPECT_EQ(results(), (std::vector<Result>{{NU_TEXTINPUT_DECIDED, "hi " + word(kEn, kJobs, 2), kUser}}));
  });
}

// A phrase with two places makes the engine offer their categories in turn; only the last
// choice puts the word and its fillers into the line, in that order.
TEST_F(EngineTest, APhraseAsksForItsPlacesInTurn) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    e.m_inputMode = NU_INPUTMODE_INLINESTANDBY;
    open(e, NU_INPUTMODE_INLINE);
    type(e, "Let");
    e.onKeyDown(kTab, 0, 0);
    // The phrase and the typed key "Let". The phrase comes first and is therefore what the next
    // Enter takes.
    ASSERT_EQ(list(e).size(), 2u);
    EXPECT_EQ(e.getCurrentCompletedID(), nullptr) << "no category is being resolved";
    EXPECT_EQ(e.onKeyDown(kEnter, 0, 0), 1);
    // Taking the phrase does not finish completion. The search domain now names the category of
    // its first place, with 0xFF as the word number, and the list holds that category's words.
    EXPECT_EQ(e.m_searchDomain, NU_ID(2, kEn, kPlaces, 0xFF)) << "the first place's category";
    EXPECT_EQ(list(e), (Texts{"Forest", "Harbor Town", "Mines"}));
    EXPECT_EQ(e.m_selection, 0);
    ASSERT_NE(e.getCurrentCompletedID(), nullptr);
    // "Forest" comes first in the list but is word 2 of its category, so the position in the list
    // must not be used as the word's number.
    EXPECT_EQ(*e.getCurrentCompletedID(), NU_ID(2, kEn, kPlaces, 2));
    EXPECT_EQ(line(e), "") << "nothing enters the line yet";
    // The place being resolved shows the selected entry; the one still to come shows the name of
    // its category, Jobs.
    EXPECT_EQ(display(e), kWordColour + "Let's go to " + kCursor + kTyped + "Forest" + kTyped + kTyped +
                              " with a Jobs." + kDefault + kDefault + kCursor);
    e.onKeyDown(kEnter, 0, 0);
    EXPECT_EQ(list(e), (Texts{"Black Mage", "Thief", "Warrior", "White Mage"}));
    // Two steps from "Black Mage" past "Thief" to "Warrior", which is word 1 of Jobs.
    e.onKeyDown(kDown, 0, 0);
    e.onKeyDown(kDown, 0, 0);
    EXPECT_EQ(e.onKeyDown(kEnter, 0, 0), 1);
    EXPECT_EQ(line(e), word(kEn, kGreetings, 5) + word(kEn, kPlaces, 2) + word(kEn, kJobs, 1));
    EXPECT_EQ(e.m_wordCompletionOn, 0);
    EXPECT_EQ(display(e), kWordColour + "Let's go to Forest with a Warrior." + kDefault + kCursor);
  });
}

TEST_F(EngineTest, JapaneseCompletionGoesFromTheCategoriesToTheirWords) {
  withEngine(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    e.m_inputMode = NU_INPUTMODE_INLINESTANDBY;
    open(e, NU_INPUTMODE_INLINE);
    inlineWindow().resets = 0;
    EXPECT_EQ(e.onKeyDown(kTab, 0, 0), 1);
    EXPECT_EQ(inlineWindow().resets, 1);
    ASSERT_EQ(list(e).size(), 4u) << "an empty key lists the categories";
    // Entry 1 is the Jobs category. The Down below selects it, and Escape must later come back to
    // this same index.
    EXPECT_EQ(list(e)[1], kShokugyo);
    e.onKeyDown(kDown, 0, 0);
    EXPECT_EQ(e.hasWorkingString(), 1) << "completion counts as a working string";
    EXPECT_EQ(e.onKeyDown(kEnter, 0, 0), 1);
    EXPECT_EQ(e.m_selection, 0) << "a category starts at its first word";
    ASSERT_EQ(list(e).size(), 4u);
    // The word is number 3 of its category but comes first here.
    EXPECT_EQ(list(e)[0], kKurumadoushi) << "sorted by reading";
    // Escape inside the category: back to the top level, its selection restored.
    e.onKeyDown(kEsc, 0, 0);
    EXPECT_EQ(e.m_searchDomain, NU_ID());
    EXPECT_EQ(e.m_selection, 1);
    EXPECT_EQ(e.m_wordCompletionOn, 1);
    // The first Enter goes into the category again, the second takes its first word, so the line
    // gets word 3 of Jobs.
    e.onKeyDown(kEnter, 0, 0);
    e.onKeyDown(kEnter, 0, 0);
    EXPECT_EQ(line(e), word(kJa, kJobs, 3));
    EXPECT_EQ(display(e), kWordColour + kKurumadoushi + kDefault + kCursor);
    // Escape at the top level ends completion and drops the key typed.
    type(e, "/w");
    e.onKeyDown(kTab, 0, 0);
    // The key, typed into the working string, starts a new search beside the word already in the
    // line. It stands last in the list as in English.
    EXPECT_EQ(list(e), (Texts{"/wave", "/w"}));
    e.onKeyDown(kTab, 0, 0);
    // Typing during completion extends the key and searches again. The list is just as long as
    // before, so index 1 is now "/wa".
    type(e, "a");
    EXPECT_EQ(list(e), (Texts{"/wave", "/wa"}));
    EXPECT_EQ(e.m_selection, 1) << "one more letter keeps the selection";
    e.onKeyDown(kBs, 0, 0);
    EXPECT_EQ(e.m_wordCompletionOn, 0) << "Backspace cancels completion as Escape does";
    // The whole typed key is gone, not only its last letter, while the word chosen before it stays
    // in the line.
    EXPECT_EQ(working(e), "");
    EXPECT_EQ(line(e), word(kJa, kJobs, 3));
  });
}

TEST_F(EngineTest, TellPartnersFillTheSlotsTheDictionaryLeaves) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    // Stands in for the player's recent /tell partners. As a local it has to be taken out of the
    // global again before this body ends.
    NuAcquaintanceContainer partners;
    std::strcpy(partners.m_tellPersonBackup[0], "Walt");
    std::strcpy(partners.m_tellPersonBackup[1], "wendy");
    std::strcpy(partners.m_tellPersonBackup[2], "Wal");  // "Walt" begins with it: offered once
    std::strcpy(partners.m_tellPersonBackup[3], "Wanda");
    g_pNuAcqContainer = &partners;
    open(e, NU_INPUTMODE_DIALOG);
    EXPECT_EQ(e.updateWordCompletion("w", 1), 1);
    EXPECT_EQ(list(e), (Texts{"Warrior", "White Mage", "w", "Walt", "wendy", "Wanda"}))
        << "after the dictionary; a lower-case key's first letter also upper case";
    // "wendy" drops out because the key's second letter no longer fits; "Walt" and "Wanda" stay.
    e.updateWordCompletion("Wa", 2);
    EXPECT_EQ(list(e), (Texts{"Warrior", "Wa", "Walt", "Wanda"}));
    // The dictionary search ignores case, so "Warrior" still matches. Partner names are compared
    // with case, and "WA" fits neither "Walt" nor "Wanda".
    e.updateWordCompletion("WA", 2);
    EXPECT_EQ(list(e), (Texts{"Warrior", "WA"})) << "an upper-case key offers no partner in lower case";
    g_pNuAcqContainer = nullptr;
  });
}

// A search of 255 results or more is not listed: the list is empty, not an earlier one.
TEST_F(EngineTest, AResultTooLargeForTheListLeavesItEmpty) {
  datapack::DictionaryCategory many{{2, kEn, 1, 0}, "Many", "Many", {}, {}, {}};
  // The words run from z1000 to z1259. A key "z" matches all 260, past the limit, while "z11"
  // matches z1100 to z1199, exactly 100.
  for (int i = 0; i < 260; ++i) many.words.push_back({"z" + std::to_string(1000 + i), {}, {}});
  many.words.push_back({"yes", {}, {}});
  std::string error;
  const Bytes file = datapack::writeDictionary({many}, &error);
  ASSERT_EQ(error, "");
  withEngine(
      LANGUAGE_ENGLISH,
      [&](NuPs2TextInput& e) {
        NuAcquaintanceContainer partners;
        std::strcpy(partners.m_tellPersonBackup[0], "Zed");
        g_pNuAcqContainer = &partners;
        open(e, NU_INPUTMODE_DIALOG);
        // Fills the list with a small result first. If the large search left the list as it was,
        // "yes" and "y" would still be in it afterwards.
        e.updateWordCompletion("y", 1);
        EXPECT_EQ(list(e), (Texts{"yes", "y"}));
        e.updateWordCompletion("z", 1);
        // The key itself is missing as well. "Zed" is found because a lower-case key's first
        // letter is also tried in upper case.
        EXPECT_EQ(list(e), Texts{"Zed"}) << "no dictionary entry, no stale one; the partners still come";
        e.updateWordCompletion("z11", 3);
        EXPECT_EQ(list(e).size(), 101u) << "100 matches and the key fit";
        g_pNuAcqContainer = nullptr;
      },
      file);
}

// With no entry selected (the list shrank under the selection) the word shows as the cursor
// alone, and Enter ends completion keeping what was typed.
TEST_F(EngineTest, WithNoSelectedEntryEnterEndsCompletionAndKeepsTheText) {
  for (LANGUAGE l : {kEnglish, kJapanese}) {
    SCOPED_TRACE(l);
    withEngine(l, [&](NuPs2TextInput& e) {
      e.m_inputMode = NU_INPUTMODE_INLINESTANDBY;
      open(e, NU_INPUTMODE_INLINE);
      type(e, "/w");
      e.onKeyDown(kTab, 0, 0);
      // Puts the selection past the end of the list, so that no entry belongs to it.
      e.m_selection = 7;
      EXPECT_EQ(e.getCurrentCompletedWord(), nullptr);
      EXPECT_EQ(display(e), kCursor) << "the word shows only the cursor mark";
      // This Enter is refused and only ends completion: nothing is delivered, and "/w" stays where
      // it was typed, in the line for English and in the working string for Japanese.
      EXPECT_EQ(e.onKeyDown(kEnter, 0, 0), -1);
      EXPECT_EQ(e.m_wordCompletionOn, 0);
      EXPECT_EQ(l == kEnglish ? line(e) : working(e), "/w");
      EXPECT_TRUE(results().empty());
    });
  }
}

TEST_F(EngineTest, CandidateEventsAreKeys) {
  struct Case {
    unsigned int event;
    bool shortcut;
    int selection;  // from 1 on a list of 5
    std::string working;
  } cases[] = {{1, false, 0, "ab"}, {2, false, 2, "ab"}, {7, false, 2, "ab"}, {8, false, 1, "ab"},
               {8, true, 2, "ab"},  {3, false, 1, "ab"}, {9, false, 1, "ab"}, {99, false, 1, "ab"}};
  withEngine(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    // Starting from index 1, event 1 steps back and events 2 and 7 step on. Event 8 steps on only
    // with the button shortcut set. The remaining numbers leave the selection alone, and none of
    // the rows changes the working string.
    for (const Case& c : cases) {
      open(e, NU_INPUTMODE_DIALOG);
      type(e, "ab");
      e.m_wordCompletionOn = 1;
      e.m_wordListLen = 5;
      e.m_selection = 1;
      e.m_setting.m_buttonShortcut = c.shortcut ? 1 : 0;
      // Marked valid beforehand, so it shows that every one of these events makes the display
      // string be built again, even a number that does nothing else.
      e.m_cacheValid = 1;
      e.onCandidateListEvent(c.event, 0, 0);
      EXPECT_EQ(e.m_selection, c.selection) << c.event;
      EXPECT_EQ(working(e), c.working) << c.event;
      EXPECT_EQ(e.m_cacheValid, 0) << c.event;
    }
    // Escape (6) ends completion at the top level.
    e.onCandidateListEvent(6, 0, 0);
    EXPECT_EQ(e.m_wordCompletionOn, 0);
    EXPECT_EQ(e.getCandidateListIndex(), -1);
  });
}

TEST_F(EngineTest, CandidateListsUseTheInlineArraysOrTheReserve) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    open(e, NU_INPUTMODE_DIALOG);
    NuCandidateList l;
    EXPECT_EQ(e.getCandidateList(&l), -1) << "completion is off";
    e.m_wordCompletionOn = 1;
    // An empty key lists the categories. They stay as entries 0 to 3 while the loop below
    // lengthens the list behind them.
    e.updateWordCompletion("", 0);  // the four categories
    struct Case {
      int entries;
      bool reserve;
    } cases[] = {{4, false}, {8, false}, {9, true}, {31, true}};
    // Eight entries still fit the inline arrays and nine go to the reserve. The number of entries
    // does not decide this alone: init(30, 100) in the next test stays inline. The same list
    // object is refilled each time, so it also has to change from one storage to the other.
    for (const Case& c : cases) {
      e.m_wordListLen = c.entries;
      for (int i = 4; i < c.entries; ++i) e.m_wordList[i].set("Thief", 5, NU_ID());
      ASSERT_EQ(e.getCandidateList(&l), 1) << c.entries;
      EXPECT_EQ(l.usingReserve(), c.reserve) << c.entries;
      EXPECT_EQ(l.getCandidateNum(), c.entries);
      ASSERT_NE(l.getCandidateAt(c.entries - 1), nullptr);
      // An index equal to the count gives null instead of an unused slot.
      EXPECT_EQ(l.getCandidateAt(c.entries), nullptr);
      EXPECT_STREQ(l.getCandidateAt(1)->getStringPtr(), "Jobs");
      // Word number 0 stands for the category itself.
      EXPECT_EQ(l.getCandidateAt(1)->m_stringID, NU_ID(2, kEn, kJobs, 0));
    }
    // The list is used again straight after this, so giving up its storage must leave it ready for
    // another fill.
    l.uninit();
    // A word's text is converted: its placeholders show their categories.
    e.updateWordCompletion("Let", 3);
    ASSERT_EQ(e.getCandidateList(&l), 1);
    EXPECT_STREQ(l.getCandidateAt(0)->getStringPtr(), "Let's go to Places with a Jobs.");
    // The length belongs to the converted text with "Places" and "Jobs" filled in, not to the
    // stored word.
    EXPECT_EQ(l.getCandidateAt(0)->getStringLen(), 31);
    EXPECT_STREQ(l.getCandidateAt(1)->getStringPtr(), "Let");
    EXPECT_EQ(l.getCandidateAt(1)->m_stringID, NU_ID()) << "the key is plain text";
    l.clearList();
  });
}

TEST_F(EngineTest, ACandidateListNeverWritesPastItsBuffers) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput&) {
    NuCandidateList l;
    // Thirty candidates of two letters need far fewer than 100 text bytes, so it is the number of
    // candidates that stops the next one.
    l.init(30, 100);
    EXPECT_FALSE(l.usingReserve());
    for (int i = 0; i < 30; ++i) ASSERT_EQ(l.addCandidate("ab", 2), 1);
    EXPECT_EQ(l.addCandidate("ab", 2), -1) << "30 candidates fill it";
    EXPECT_EQ(l.getCandidateNum(), 30);
    l.init(31, 20);
    ASSERT_TRUE(l.usingReserve());
    // 19 letters and their final zero use up the 20 text bytes. The next candidate fails for lack
    // of text room although 30 places are still free.
    EXPECT_EQ(l.addCandidate(std::string(19, 'x').c_str(), 19), 1);
    EXPECT_EQ(l.addCandidate("y", 1), -1) << "its 20 text bytes are taken";
    EXPECT_EQ(l.addCandidate(nullptr, 1), -1);
    // One entry in the whole list: the null pointer is reported, while the refusals of a full list
    // are not.
    EXPECT_EQ(errors(), Texts{"nutextinput:687: NuCandidateList::addCandidate)NULL pointer.\n"});
    // More text than the heap can supply. The list still says that it uses the reserve, so a
    // caller learns of the failure only when addCandidate refuses.
    l.init(31, 0x7FFFFFFF);
    EXPECT_TRUE(l.usingReserve());
    EXPECT_EQ(l.addCandidate("y", 1), -1) << "a reserve that could not be had takes nothing";
  });
}

// ---- the display string -------------------------------------------------------------------

TEST_F(EngineTest, DisplayStringsMarkTheCurrentWordUp) {
  // Each row prepares an opened engine and gives the exact string shown. Typed text stands between
  // the typing colour and the default colour, with the cursor mark inside it. The last row stores
  // a word under its Japanese id, and the English engine shows it in English.
  struct Case {
    const char* what;
    LANGUAGE language;
    std::function<void(NuTextInput&)> set;
    std::string shown;
  };
  const Case cases[] = {
      {"an empty line: the cursor alone", kJapanese, [](NuTextInput&) {}, kCursor},
      {"the working string at the end of the line", kJapanese,
       [](NuTextInput& e) {
         // setDecidedString fills the line while type fills the working string, so "ab" is shown
         // plain and "cd" in the typing colour.
         e.setDecidedString("ab");
         type(e, "cd");
         e.m_eisuuBuffer.m_cursorPos = 1;
       },
       "ab" + kTyped + "c" + kCursor + "d" + kDefault},
      {"inside the line", kJapanese,
       [](NuTextInput& e) {
         e.setDecidedString("ab");
         // The cursor now stands between "a" and "b"; the working string is shown at that point
         // and not at the end.
         e.onKeyDown(kLeft, 0, 0);
         type(e, "x");
       },
       "a" + kTyped + "x" + kCursor + kDefault + "b"},
      {"English: the cursor in the line", kEnglish,
       [](NuTextInput& e) {
         e.setDecidedString("ab");
         e.onKeyDown(kLeft, 0, 0);
       },
       "a" + kCursor + "b"},
      {"a plain entry with the working cursor past it", kJapanese,
       [](NuTextInput& e) {
         // Four letters are typed but the entry has three, so the working cursor at 4 lies past
         // its end and the mark is shown directly after "Ann".
         type(e, "Anne");
         e.m_wordCompletionOn = 1;
         // The empty id makes this a plain entry, like a partner's name, shown behind the lead
         // mark and not as a dictionary word.
         e.m_wordList[0].set("Ann", 3, NU_ID());
         e.m_wordListLen = 1;
       },
       kLead + kTyped + "Ann" + kCursor + kDefault},
      {"a plain entry with the cursor inside it", kJapanese,
       [](NuTextInput& e) {
         type(e, "An");
         e.m_eisuuBuffer.m_cursorPos = 1;
         e.m_wordCompletionOn = 1;
         e.m_wordList[0].set("Ann", 3, NU_ID());
         e.m_wordListLen = 1;
       },
       kLead + kTyped + "A" + kCursor + "nn" + kDefault},
      {"dictionary words in their colour", kEnglish,
       [](NuTextInput& e) { e.setDecidedString(("I am " + word(kJa, kJobs, 1) + "!").c_str()); },
       "I am " + kWordColour + "Warrior" + kDefault + "!" + kCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withEngine(c.language, [&](NuPs2TextInput& e) {
      open(e, NU_INPUTMODE_DIALOG);
      c.set(e);
      EXPECT_EQ(display(e), c.shown);
    });
  }
}

TEST_F(EngineTest, TheCurrentWordKeepsToItsRoom) {
  withEngine(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    open(e, NU_INPUTMODE_DIALOG);
    type(e, "abcd");
    e.m_eisuuBuffer.m_cursorPos = 2;
    char out[80];
    struct Case {
      int room;
      int result;
      std::string word;
    } cases[] = {{64, 10, kTyped + "ab" + kCursor + "cd" + kDefault},
                 {8, 8, kTyped + "ab" + kCursor + "cd"},
                 {7, 7, kTyped + "ab" + kCursor + "c"},
                 {6, 6, kTyped + "ab" + kCursor},
                 {5, -1, ""}};
    // The full string is five parts of two bytes, 10 in all. With 8 the default colour is left
    // out, with 7 also "d", and with 6 it ends at the cursor mark. Five cannot hold the text up to
    // and including the cursor, so the call is refused.
    for (const Case& c : cases) {
      std::memset(out, 0x55, sizeof out);
      EXPECT_EQ(e.setCurrentWordString(out, c.room), c.result) << c.room;
      if (c.result > 0) {
        // Compared by the returned count: the room may be filled completely, and no final zero is
        // written after the text.
        EXPECT_EQ(std::string(out, static_cast<size_t>(c.result)), c.word) << c.room;
      }
      EXPECT_EQ(out[c.room], '\x55') << "nothing past the room " << c.room;
    }
    // A dictionary entry's word goes whole or not at all.
    e.m_wordCompletionOn = 1;
    // Entry and id are set by hand so that the word's length is known; with this id it is treated
    // as a dictionary word and not as plain text.
    e.m_wordList[0].set("Warrior", 7, NU_ID(2, kJa, kJobs, 1));
    e.m_wordListLen = 1;
    e.m_selection = 0;
    EXPECT_EQ(e.setCurrentWordString(out, 64), 31);
    // The full string takes 31 bytes. At 30 the final two-byte mark no longer fits and is dropped
    // whole, which leaves 29.
    EXPECT_EQ(e.setCurrentWordString(out, 30), 29) << "the last cursor mark left out";
    // Zero and -1 are different answers: with 26 bytes the call succeeds but nothing fits, with 13
    // it is refused.
    EXPECT_EQ(e.setCurrentWordString(out, 26), 0) << "the element and its word are one unit";
    EXPECT_EQ(e.setCurrentWordString(out, 13), -1);
  });
}

TEST_F(EngineTest, TheDisplayStringComesFromItsCacheUntilTheLineChanges) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    open(e, NU_INPUTMODE_DIALOG);
    type(e, "ab");
    const std::string first = display(e);
    EXPECT_EQ(first, "ab" + kCursor);
    EXPECT_EQ(e.m_cacheValid, 1);
    // Changed behind the engine's back: the cache still answers...
    e.m_phraseConstructor.addString("z", 1);
    // The text was added to the phrase constructor directly, which does not clear the cache; only
    // the engine's own edits do. The same room therefore still gets the old string.
    EXPECT_EQ(display(e), first);
    // Another room makes the engine build the string again, and "z" appears. The cache now belongs
    // to a room of 100.
    EXPECT_EQ(display(e, 100), "abz" + kCursor) << "...for the room it was built for";
    // ...unless the driver works through its thread.
    e.m_phraseConstructor.addString("y", 1);
    g_atok = true;
    // The cache for this room was filled a moment ago, so the new "y" can only show because the
    // flag bypasses it.
    EXPECT_EQ(display(e, 100), "abzy" + kCursor);
    g_atok = false;
    // Every edit invalidates it.
    e.onChar('x');
    // The same room as before and the flag off again, so this passes only because onChar cleared
    // the cache.
    EXPECT_EQ(display(e, 100), "abzyx" + kCursor);
    // The Enter lock of a finalize lasts until the line is next drawn.
    e.onFinalize("w", 1);
    EXPECT_EQ(e.m_isEnterLock, 1);
    // Called for its effect alone: drawing the line is what releases Enter.
    display(e, 100);
    EXPECT_EQ(e.m_isEnterLock, 0);
  });
  // A display string the cache cannot hold is rebuilt at every call.
  withEngine(LANGUAGE_JAPANESE, [&](NuPs2TextInput& e) {
    open(e, NU_INPUTMODE_DIALOG, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 449);
    std::string words;
    for (int i = 0; i < 44; ++i) words += word(kJa, kGreetings, 1);  // 10 bytes, 14 shown
    ASSERT_EQ(e.setDecidedString(words.c_str()), 1);
    ASSERT_EQ(line(e), words);
    // Appended straight to the buffer, past the length check onChar makes, to get a display string
    // longer than the cache.
    for (int i = 0; i < 300; ++i) e.m_eisuuBuffer.append('b');
    const std::string shown = display(e, 1200);
    // 44 words of 14 bytes make 616. The 300 letters and three two-byte marks (typing colour,
    // cursor, default colour) add 306, which gives 922.
    EXPECT_EQ(shown.size(), 44u * 14u + 306u);
    EXPECT_EQ(e.m_cacheValid, 0);
    EXPECT_EQ(display(e, 1200), shown);
    // Two words take 28 bytes and a third would need 42, so the string stops at 28 instead of
    // filling the 40 with part of a word.
    EXPECT_EQ(display(e, 40).size(), 28u) << "a smaller room ends before a word it would cut";
  });
}

TEST_F(EngineTest, TheDisplayStringChecksItsCaller) {
  withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
    open(e, NU_INPUTMODE_DIALOG);
    // A null buffer is answered with 0, the same as an empty result, so the reported error is the
    // only sign of the wrong call.
    EXPECT_EQ(e.getDisplayString(nullptr, 10), 0);
    EXPECT_EQ(errors(), Texts{"nutextinput:1284: (NuTextInput::getDisplayString)NULL pointer.\n"});
    EXPECT_EQ(display(e, 1), "");
    EXPECT_EQ(display(e, 2), "") << "the cursor mark and its zero need 3 bytes";
    EXPECT_EQ(display(e, 3), kCursor);
  });
}

}  // namespace
}  // namespace engine_test

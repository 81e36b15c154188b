// The text-input engine over the sample dictionary for tests of the engine and its platform
// driver: a fixture whose hooks record the windows the engine opens and closes, its reports and
// its results, runs an engine of either language form over a dictionary (the sample's by
// default) and puts back every global it touched; and helpers that read the line, the working
// string, the display string and the completion list.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/platform/sys/kv_imm.h"
#include "main/text/command.h"
#include "main/text/text_input.h"
#include "tests/main/text/command_recorder.h"
#include "tests/main/text/dictionary_fixture.h"
#include "tools/mkdata/sample.h"

namespace nutest {

using Bytes = std::vector<u8>;
constexpr int kRoom = 752;  // a shower's display buffer

struct Result {
  NU_TEXTINPUT kind;
  std::string line;
  void* user;
  bool operator==(const Result& o) const { return kind == o.kind && line == o.line && user == o.user; }
};
inline void PrintTo(const Result& r, std::ostream* os) { *os << "{" << r.kind << ", \"" << r.line << "\"}"; }

inline std::vector<Result>& results() {
  static std::vector<Result> v;
  return v;
}
inline std::vector<std::string>& windows() {  // "+id" opened, "-id" closed, as the engine asked
  static std::vector<std::string> v;
  return v;
}
inline std::vector<std::string>& errors() {
  static std::vector<std::string> v;
  return v;
}
inline bool& blocked() {
  static bool b = false;
  return b;
}

struct Field : NuTextDisplayField {
  int resets = 0;
  int resetDrawPoint() override { return ++resets; }
};
inline Field& inlineWindow() {
  static Field f;
  return f;
}

inline void record(NU_TEXTINPUT r, char* line, void* user) { results().push_back({r, line ? line : "<null>", user}); }

inline std::string trimmed(const char* id) {
  std::string s(id);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s.substr(s.rfind(' ') + 1);
}

class EngineFixture : public DictionaryFixture {
 protected:
  void SetUp() override {
    DictionaryFixture::SetUp();
    savedLanguage_ = app.lang_kind;
    savedEngine_ = g_nuTextInput;
    // The platform form starts only while playing on line.
    savedPlaying_ = is_playing;
    savedOnLine_ = is_netconnected;
    is_playing = is_netconnected = 1;
    savedPartners_ = g_pNuAcqContainer;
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
  void TearDown() override {
    NuTextInputSetHooks(NuTextInputHooks());
    app.lang_kind = savedLanguage_;
    g_nuTextInput = savedEngine_;
    g_pNuAcqContainer = savedPartners_;
    g_atok = false;
    g_lastselection = 0;
    is_playing = savedPlaying_;
    is_netconnected = savedOnLine_;
    kvImmResetForTest();
    DictionaryFixture::TearDown();
  }

  // Runs body with an engine of the language, initialised over `dictionary` (the sample's by
  // default) and left in mode OFF.
  void withEngine(LANGUAGE language, const std::function<void(NuPs2TextInput&)>& body,
                  const Bytes& dictionary = mkdata::sampleDictionary(nullptr)) {
    putDictionary(dictionary);
    onDictionaryHeap([&] {
      app.lang_kind = language;
      auto* e = new NuPs2TextInput;
      ASSERT_NE(e, nullptr);
      if (e->init(nullptr) == 1)
        body(*e);
      else
        ADD_FAILURE() << "the engine did not start";
      delete e;
    });
  }

  LANGUAGE savedLanguage_ = LANGUAGE_ENGLISH;
  u8 savedPlaying_ = 0, savedOnLine_ = 0;
  commandtest::CommandRecorder commands_;  // the lines the chat line hands over
  NuPs2TextInput* savedEngine_ = nullptr;
  NuAcquaintanceContainer* savedPartners_ = nullptr;
};

// A mode for a client that records its results (user data: the engine's own address 0x1).
inline void* const kUser = reinterpret_cast<void*>(0x1);
inline int open(NuTextInput& e, NU_INPUTMODE mode, NU_INPUTMASK mask = NU_INPUTMASK_ALL,
         NU_HANKAKUMASK hankaku = NU_HANKAKUMASK_ALL, int length = 120, int functions = 11) {
  return e.changeMode(mode, mask, hankaku, length, nullptr, kUser, record, functions);
}
inline void type(NuTextInput& e, const std::string& s) {
  for (char c : s) e.onChar(c);
}
inline std::string line(const NuTextInput& e) {
  const char* p = e.m_phraseConstructor.getIndexedString();
  return p ? std::string(p, static_cast<size_t>(e.m_phraseConstructor.getIndexedStringLen())) : "";
}
inline std::string working(const NuTextInput& e) {
  return std::string(e.m_eisuuBuffer.m_buffer, static_cast<size_t>(e.m_eisuuBuffer.m_contentSize));
}
inline std::string display(NuTextInput& e, int room = kRoom) {
  std::vector<char> b(static_cast<size_t>(room) + 8, '\x55');
  const int n = e.getDisplayString(b.data(), room);
  EXPECT_EQ(std::strlen(b.data()), static_cast<size_t>(n)) << "the length returned is the string's";
  for (size_t i = static_cast<size_t>(room); i < b.size(); ++i) EXPECT_EQ(b[i], '\x55') << "written past the room";
  return std::string(b.data(), static_cast<size_t>(n));
}
inline std::vector<std::string> list(const NuTextInput& e) {
  std::vector<std::string> out;
  for (int i = 0; i < e.m_wordListLen; ++i)
    out.push_back(std::string(e.m_wordList[i].getString(), static_cast<size_t>(e.m_wordList[i].getStringLen())));
  return out;
}
using Texts = std::vector<std::string>;

}  // namespace nutest

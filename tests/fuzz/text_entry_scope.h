// What the text-entry targets share: the sample dictionary, and the language and the text-entry
// hook table an input runs under.
#pragma once

#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/text/text_input_hooks.h"
#include "tools/mkdata/sample.h"

namespace fuzz {

inline const std::vector<u8>& sampleDictionary() {
  static const std::vector<u8> bytes = [] {
    std::string error;
    return mkdata::sampleDictionary(&error);
  }();
  return bytes;
}

// The application's language (English or Japanese) and a hook table whose error report is
// silent, while it lives; both are put back when it goes.
class TextEntryScope {
 public:
  explicit TextEntryScope(bool english) : saved_(app.lang_kind) {
    app.lang_kind = english ? LANGUAGE_ENGLISH : LANGUAGE_JAPANESE;
    NuTextInputHooks h;
    h.report_error = [](const char*, int, const char*) {};
    NuTextInputSetHooks(h);
  }
  ~TextEntryScope() {
    NuTextInputSetHooks(NuTextInputHooks());
    app.lang_kind = saved_;
  }
  TextEntryScope(const TextEntryScope&) = delete;
  TextEntryScope& operator=(const TextEntryScope&) = delete;

 private:
  LANGUAGE saved_;
};

}  // namespace fuzz

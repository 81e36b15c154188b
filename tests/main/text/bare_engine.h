// A text-input engine for tests of windows that own text fields: the platform form without its
// dictionary (plain text only: no completion, no dictionary words), in mode OFF as start-up
// leaves it, held in g_nuTextInput while the object lives; non-Japanese entry (typed text goes
// straight into the line) unless Japanese entry is asked for. Typing goes the way the USB
// keyboard's keys go, through the driver's key handling. Make it on the console's element heap
// (it is a heap object of the game).
#pragma once

#include <cctype>
#include <string>

#include "main/text/text_input.h"

namespace textest {

class BareEngine {
 public:
  explicit BareEngine(bool japanese = false) : saved_(g_nuTextInput) {
    engine_ = new NuPs2TextInput;
    if (engine_) {
      engine_->m_inputMode = NU_INPUTMODE_OFF;
      engine_->m_setting.m_language = japanese ? 0 : 1;
    }
    g_nuTextInput = engine_;
  }
  ~BareEngine() {
    g_nuTextInput = saved_;
    delete engine_;
  }
  BareEngine(const BareEngine&) = delete;
  BareEngine& operator=(const BareEngine&) = delete;

  NuPs2TextInput* get() const { return engine_; }
  NuPs2TextInput& operator*() const { return *engine_; }
  NuPs2TextInput* operator->() const { return engine_; }

  // Each character as a key of the keyboard: its virtual-key code (letters upper case, digits,
  // the space; 0 for the other characters, which carry only their byte) and its byte.
  void type(const std::string& text) const {
    for (char c : text) {
      const auto b = static_cast<unsigned char>(c);
      unsigned code = 0;
      if (std::isalpha(b)) code = static_cast<unsigned>(std::toupper(b));
      else if (std::isdigit(b) || b == ' ') code = b;
      engine_->onHardkeyEvent(code, b, 0, 0, 0);
    }
  }
  // A key without a character (Enter, Escape, the arrows, Backspace, Delete, Tab).
  void key(unsigned code) const { engine_->onHardkeyEvent(code, code == 0x0D || code == 0x1B ? code : 0, 0, 0, 0); }
  void enter() const { key(0x0D); }
  void escape() const { key(0x1B); }

 private:
  NuPs2TextInput* saved_;
  NuPs2TextInput* engine_ = nullptr;
};

}  // namespace textest

// A recording interpreter in CommandHooks' calc slot, for the tests of the components below the
// text commands: every line handed to CommandCalc is kept with its origin, and nothing runs, or,
// made with passThrough, the line then goes on to the interpreter that was installed (a booted
// game's); the talk slot records the characters asked for. It puts the slots back as they were
// when it goes.
#pragma once

#include <string>
#include <vector>

#include "main/text/command.h"

namespace commandtest {

class CommandRecorder {
 public:
  explicit CommandRecorder(bool passThrough = false) : saved_(CommandGetHooks()) {
    clear();
    next() = passThrough ? saved_.calc : nullptr;
    CommandHooks h = saved_;
    h.calc = &record;
    h.talk = &recordTalk;
    CommandSetHooks(h);
  }
  ~CommandRecorder() {
    CommandSetHooks(saved_);
    next() = nullptr;
    clear();
  }
  CommandRecorder(const CommandRecorder&) = delete;
  CommandRecorder& operator=(const CommandRecorder&) = delete;

  unsigned count() const { return static_cast<unsigned>(lines().size()); }
  // The last line, "" before any.
  const char* last() const { return lines().empty() ? "" : lines().back().c_str(); }
  int lastOrigin() const { return origins().empty() ? -1 : origins().back(); }
  void clear() {
    lines().clear();
    origins().clear();
    talks().clear();
  }
  // The characters the talk (servtalk2NPC, CommandHooks::talk) was asked for, oldest first; the
  // recorder answers 0 (nothing sent), as the talk does when it sends nothing.
  static std::vector<CHAR_ID>& talks() {
    static std::vector<CHAR_ID> v;
    return v;
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> v;
    return v;
  }
  static std::vector<int>& origins() {
    static std::vector<int> v;
    return v;
  }

 private:
  using Calc = int (*)(char*, unsigned char);
  static Calc& next() {
    static Calc c = nullptr;
    return c;
  }
  static int record(char* line, unsigned char origin) {
    lines().push_back(line ? line : "<null>");
    origins().push_back(origin);
    return next() ? next()(line, origin) : 0;
  }
  static int recordTalk(CHAR_ID* id) {
    talks().push_back(id ? *id : CHAR_ID{});
    return 0;
  }
  CommandHooks saved_;
};

}  // namespace commandtest

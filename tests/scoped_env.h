// An environment variable set or removed for one scope and put back as it was when the scope
// ends, however it ends (an ASSERT_* returns early): later tests see the environment the
// program started with.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testenv {

class ScopedEnv {
 public:
  // value nullptr removes the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_)
      ::setenv(name_.c_str(), saved_->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace testenv

// Runs test scenarios as EE threads on a stepped kernel.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/ee/ee.h"

namespace eetest {

// A thread body; kept alive by the Scenario for the whole run.
struct Body {
  std::function<void()> f;
};

inline void trampoline(void* p) { static_cast<Body*>(p)->f(); }

class Scenario {
 public:
  explicit Scenario(ee::KernelConfig cfg = {}) : kernel_(cfg) {}

  // Creates and starts a thread at `priority`; returns its id.
  int spawn(int priority, std::function<void()> f) {
    int id = create(priority, std::move(f));
    StartThread(id, &bodies_.back());
    return id;
  }
  int create(int priority, std::function<void()> f) {
    bodies_.push_back(Body{std::move(f)});
    ThreadParam p;
    p.entry = trampoline;
    p.initPriority = priority;
    return CreateThread(&p);
  }
  Body* lastBody() { return &bodies_.back(); }

  ee::RunResult run(std::function<void()> main) {
    bodies_.push_back(Body{std::move(main)});
    return kernel_.run(trampoline, &bodies_.back());
  }

  void log(std::string s) { log_.push_back(std::move(s)); }
  std::string trace() const {
    std::string out;
    for (auto& s : log_) out += (out.empty() ? "" : " ") + s;
    return out;
  }
  ee::Kernel& kernel() { return kernel_; }

 private:
  ee::Kernel kernel_;
  std::deque<Body> bodies_;
  std::vector<std::string> log_;
};

inline int newSema(int init, int max) {
  SemaParam p;
  p.init_count = init;
  p.max_count = max;
  return CreateSema(&p);
}

}  // namespace eetest

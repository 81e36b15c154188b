// The --log file's steps: start-up, shutdown and flow steps ("step: NAME (field N)") and the
// frames (the frame loop's first step, "1 caller").
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/sample_run.h"

namespace e2e {

struct Log {
  std::vector<std::string> steps;  // without the frame loop's numbered steps
  std::vector<long> stepFields;
  std::vector<long> frames;        // the field each frame began in
  long fieldOf(const std::string& step) const {
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (steps[i] == step) return stepFields[i];
    return -1;
  }
  // The steps whose names start with `prefix`, in their order.
  std::vector<std::string> starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& s : steps)
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }
};

inline Log readLog(const std::filesystem::path& path) {
  Log log;
  std::istringstream in(readText(path));
  std::string line;
  while (std::getline(in, line)) {
    auto at = line.find("step: ");
    auto open = line.rfind(" (field ");
    if (at == std::string::npos || open == std::string::npos || open < at) continue;
    std::string name = line.substr(at + 6, open - at - 6);
    long field = std::stol(line.substr(open + 8));
    if (name == "1 caller") {
      log.frames.push_back(field);
    } else if (!(name[0] >= '0' && name[0] <= '9')) {
      log.steps.push_back(name);
      log.stepFields.push_back(field);
    }
  }
  return log;
}

}  // namespace e2e

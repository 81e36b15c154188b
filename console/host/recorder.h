// What both presenters do with every frame: check it, keep the last one, write screenshots.
#pragma once

#include <memory>
#include <string>

#include "console/host/host.h"

namespace console::host {

LogFn defaultLog();

class FrameRecorder {
 public:
  // Opens the screenshot directory when one is named; false (with error) when it cannot.
  bool open(const PresenterOptions& o, const LogFn& log, std::string& error);

  // False for a malformed frame (logged once, then ignored).
  bool frame(const Frame& f);
  bool finish(std::string& error);
  bool saveLast(const std::string& path, std::string& error) const;
  const Frame* last() const { return haveLast_ ? &last_ : nullptr; }

 private:
  LogFn log_;
  std::unique_ptr<ScreenshotWriter> shots_;
  Frame last_;
  bool haveLast_ = false;
  bool badFrameLogged_ = false;
  bool finished_ = false;
};

}  // namespace console::host

// The SDL2 window presenter. One host thread of its own owns SDL's video side (window,
// renderer, events): present() only hands the frame over, so the core never waits for the
// window, and SDL is only ever used from one thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/host/host.h"

namespace console::host {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// Where a frame of fw x fh goes in an output of ow x oh: the largest integer scale that
// fits, centred; when even scale 1 does not fit, the largest size with the frame's aspect.
Rect fitFrame(int fw, int fh, int ow, int oh);

class WindowPresenter final : public Presenter {
 public:
  static std::unique_ptr<WindowPresenter> open(const PresenterOptions& options,
                                               std::string& error);
  ~WindowPresenter() override;

  void present(const Frame& frame) override;
  void poll() override;
  bool finish(std::string& error) override;
  bool saveLastFrame(const std::string& path, std::string& error) override;
  bool windowed() const override { return true; }
  void endHolds() override;

  // Draws the newest frame and reads back the window's pixels (for tests); nullopt when the
  // window thread does not answer within the timeout or the read fails.
  std::optional<Image> capture(int timeoutMs = 5000);

  struct Impl;

 private:
  WindowPresenter();
  std::unique_ptr<Impl> impl_;
};

}  // namespace console::host

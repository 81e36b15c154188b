// An X server of the test's own (Xvfb on a free display number) and a client of it that finds
// the program's window, reads back what it shows, types into it and closes it as a window
// manager would. Xlib stays inside x_display.cpp: its macros (None, Bool, Status...) never
// reach the test's own code.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "console/host/host.h"

namespace e2e {

// Xvfb with one 24-bit screen, no TCP listener and no key auto-repeat (a key held while the
// program runs stays one press), started on the first free display number it finds
// (-displayfd), stopped with the object.
class XServer {
 public:
  // Xvfb's own messages go to `log`.
  XServer(int width, int height, const std::string& log);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"
  const std::string& why() const { return why_; }          // why it did not start

 private:
  pid_t pid_ = -1;
  std::string display_, why_;
};

class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool ok() const;
  // The last protocol error the server reported since the previous call ("" for none).
  std::string takeError();

  // Moves the pointer to a place of the root window.
  void pointerTo(int x, int y);
  // The top-level window with this title, or 0.
  unsigned long findWindow(const std::string& title);
  // The window's size; false when it is gone.
  bool size(unsigned long window, int& width, int& height);
  // What the window shows, as RGBA (alpha 255); nullopt when it cannot be read.
  std::optional<console::host::Image> readBack(unsigned long window);
  // Gives the window the keyboard focus.
  void focus(unsigned long window);
  // Presses or releases the key of an X keysym name ("Pause", "KP_8") through the XTEST
  // extension, as a keyboard would; false when there is no such key.
  bool key(const std::string& keysym, bool down);
  // Asks the window to close: the WM_DELETE_WINDOW message a window manager sends.
  void close(unsigned long window);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace e2e

// Xvfb and its client for the window tests (Xlib and the XTEST extension). Last in the test
// program's unit, so that Xlib's macros come after every other file.
#include "tests/e2e/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace e2e {

namespace {

// How long Xvfb may take to say which display it took.
constexpr int kXvfbStartMs = 30000;

// Xlib keeps one error handler for the whole process and hands it no user pointer, so the text has
// to live at file scope; a later error overwrites an earlier one.
std::string g_xError;  // the last protocol error, for takeError()

// Xlib's default handler ends the process on a protocol error. This one returns, so the failing
// call reports its failure and the test goes on.
int recordXError(Display* dpy, XErrorEvent* e) {
  char text[256] = {};
  XGetErrorText(dpy, e->error_code, text, sizeof text);
  g_xError = std::string(text) + " (request " + std::to_string(e->request_code) + ")";
  return 0;
}

// The lowest set bit of a colour mask and its width: where a channel sits in a pixel.
void maskShift(unsigned long mask, int& shift, int& bits) {
  // A mask of 0xFF0000 gives shift 16 and 8 bits. An empty mask must leave early, since the first
  // loop waits for a set bit; its 0 bits make channel() return 0.
  shift = bits = 0;
  if (!mask) return;
  while (!(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++bits;
  }
}

// Brings a channel of any width to 0..255. Wider ones drop their low bits (10 bits: 1023 >> 2 =
// 255); narrower ones are stretched so that full stays full (5 bits: 16 * 255 / 31 = 131, 31 gives
// 255).
u8 channel(unsigned long pixel, int shift, int bits) {
  if (bits <= 0) return 0;
  unsigned long v = (pixel >> shift) & ((1ul << bits) - 1);
  return static_cast<u8>(bits >= 8 ? v >> (bits - 8) : v * 255 / ((1ul << bits) - 1));
}

}  // namespace

XServer::XServer(int width, int height, const std::string& log) {
  // Close-on-exec, so that no other child the test starts keeps the pipe open; Xvfb alone
  // inherits its end.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    why_ = "no pipe for -displayfd";
    return;
  }
  // Everything the child needs is made before the fork.
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The array only points into fd and screen, so both strings must stay alive and unchanged until
  // the exec.
  std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                                   "-nolisten", "tcp", "-noreset", "-r", nullptr};
  pid_ = ::fork();
  if (pid_ == 0) {
    ::fcntl(fds[1], F_SETFD, 0);
    int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::execvp("Xvfb", const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    why_ = "fork failed";
    return;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The parent has closed its copy of the write end, so a child that exits early shows up as end
  // of file here instead of using up the wait. The time limit applies to each byte's poll, and an
  // interrupted poll starts again.
  while (number.empty() || number.back() != '\n') {
    int r = ::poll(&p, 1, kXvfbStartMs);
    if (r < 0 && errno == EINTR) continue;
    char c;
    if (r <= 0 || ::read(fds[0], &c, 1) != 1) break;
    number += c;
  }
  ::close(fds[0]);
  // "99\n" becomes ":99". pid_ stays set, which leaves stopping the server to the destructor.
  if (!number.empty() && number.back() == '\n') {
    number.pop_back();
    display_ = ":" + number;
    return;
  }
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // The child is already reaped; -1 keeps the destructor from signalling a process id that may
  // since belong to another process.
  pid_ = -1;
  // 127 is what the child exits with when execvp returns. The SIGTERM above does not change the
  // status of a child that had already ended.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    why_ = "Xvfb is not installed (scripts/deps.sh installs it)";
  else
    why_ = "Xvfb did not name a display within " + std::to_string(kXvfbStartMs / 1000) + " s (its messages: " + log + ")";
}

XServer::~XServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status;
  ::waitpid(pid_, &status, 0);
}

struct XClient::Impl {
  Display* dpy = nullptr;
  XErrorHandler previous = nullptr;
  bool xtest = false;
};

// Callers check ok() first: apart from takeError(), the methods hand dpy to Xlib without testing
// it.
XClient::XClient(const std::string& display) : impl_(std::make_unique<Impl>()) {
  impl_->dpy = XOpenDisplay(display.c_str());
  if (!impl_->dpy) return;
  impl_->previous = XSetErrorHandler(recordXError);
  int event = 0, error = 0, major = 0, minor = 0;
  impl_->xtest = XTestQueryExtension(impl_->dpy, &event, &error, &major, &minor);
}

XClient::~XClient() {
  if (!impl_->dpy) return;
  // Closing can still deliver late errors, so the recorder stays installed until afterwards; the
  // text is then cleared for the next client.
  XCloseDisplay(impl_->dpy);
  XSetErrorHandler(impl_->previous);
  g_xError.clear();
}

bool XClient::ok() const { return impl_->dpy && impl_->xtest; }

std::string XClient::takeError() {
  // Requests are buffered and errors arrive later; the sync waits until the server has handled
  // everything sent so far.
  if (impl_->dpy) XSync(impl_->dpy, False);
  std::string e;
  e.swap(g_xError);
  return e;
}

void XClient::pointerTo(int x, int y) {
  XWarpPointer(impl_->dpy, None, DefaultRootWindow(impl_->dpy), 0, 0, 0, 0, x, y);
  XSync(impl_->dpy, False);
}

unsigned long XClient::findWindow(const std::string& title) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(impl_->dpy, DefaultRootWindow(impl_->dpy), &root, &parent, &children, &count)) return 0;
  // Looks only at direct children of the root, where top-level windows sit as long as no window
  // manager puts them in frames.
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(impl_->dpy, children[i], &name) && name) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

bool XClient::size(unsigned long window, int& width, int& height) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(impl_->dpy, window, &a)) return false;
  width = a.width;
  height = a.height;
  return true;
}

std::optional<console::host::Image> XClient::readBack(unsigned long window) {
  int w = 0, h = 0;
  if (!size(window, w, h) || w <= 0 || h <= 0) return std::nullopt;
  // The server refuses this for a window that is unmapped or partly off the screen; the result is
  // then null and the reason waits in takeError().
  XImage* x = XGetImage(impl_->dpy, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!x) return std::nullopt;
  int rs, rb, gs, gb, bs, bb;
  maskShift(x->red_mask, rs, rb);
  maskShift(x->green_mask, gs, gb);
  maskShift(x->blue_mask, bs, bb);
  console::host::Image img;
  img.width = static_cast<u32>(w);
  img.height = static_cast<u32>(h);
  img.pixels.resize(std::size_t(img.width) * img.height * 4);
  u8* out = img.pixels.data();
  for (int y = 0; y < h; ++y) {
    for (int i = 0; i < w; ++i, out += 4) {
      unsigned long p = XGetPixel(x, i, y);
      out[0] = channel(p, rs, rb);
      out[1] = channel(p, gs, gb);
      out[2] = channel(p, bs, bb);
      out[3] = 0xFF;
    }
  }
  XDestroyImage(x);
  return img;
}

void XClient::focus(unsigned long window) {
  XSetInputFocus(impl_->dpy, window, RevertToPointerRoot, CurrentTime);
  XSync(impl_->dpy, False);
}

// The fake event names no window: it goes wherever the keyboard focus is, so focus() comes first.
bool XClient::key(const std::string& keysym, bool down) {
  KeySym sym = XStringToKeysym(keysym.c_str());
  KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(impl_->dpy, sym);
  if (!code || !impl_->xtest) return false;
  XTestFakeKeyEvent(impl_->dpy, code, down ? True : False, CurrentTime);
  XSync(impl_->dpy, False);
  return true;
}

void XClient::close(unsigned long window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(impl_->dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(impl_->dpy, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window, which itself
  // decides how to close.
  XSendEvent(impl_->dpy, window, False, NoEventMask, &e);
  XSync(impl_->dpy, False);
}

}  // namespace e2e

// The tool's side of the link through a Unix-domain socket: one host thread accepts a tool,
// reads its bytes into the transport and writes the console's packets to it.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "console/deci2/deci2.h"
#include "console/ee/ee.h"

namespace console::deci2 {

namespace {
// Bytes the link holds for a tool that reads slowly; past it the console's sends wait.
constexpr std::size_t kBacklog = 16u << 20;
}  // namespace

// One host thread runs the link in run(), while other threads hand over packets through room() and
// send(). Packets cross in `queue` as plain bytes: send() appends under `mu` and wakes the thread,
// which writes them out and then tells the transport that there is room again. `toolFd` belongs to
// the thread, and the destructor touches it only after the join, so it needs no lock. `connected`
// is the locked copy of that state for callers on other threads.
struct SocketLink::Impl : HostSide {
  explicit Impl(Transport& t) : transport(t) {}

  Transport& transport;
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  int listenFd = -1, toolFd = -1;
  int wake[2] = {-1, -1};
  std::thread thread;
  std::mutex mu;  // the queue; never held while calling the transport
  std::deque<u8> queue;
  bool connected = false;
  bool stopping = false;

  std::size_t room() override {
    std::lock_guard<std::mutex> lk(mu);
    // Without a tool the room is 0, so a sender waits instead of filling a queue that nobody
    // empties.
    return connected && queue.size() < kBacklog ? kBacklog - queue.size() : 0;
  }

  bool send(std::vector<u8> packet) override {
    {
      std::lock_guard<std::mutex> lk(mu);
      if (!connected) return false;
      // The size is not checked against the backlog here; callers ask room() first.
      queue.insert(queue.end(), packet.begin(), packet.end());
    }
    poke();
    return true;
  }

  // The pipe does not block. When it is full the write fails, which does no harm: the bytes
  // already in it wake the thread.
  void poke() {
    const char c = 1;
    [[maybe_unused]] ssize_t r = ::write(wake[1], &c, 1);
  }

  // Runs on the link thread. Unsent bytes are thrown away so that the next tool does not start in
  // the middle of a packet meant for this one.
  void dropTool(const char* why) {
    {
      std::lock_guard<std::mutex> lk(mu);
      connected = false;
      queue.clear();
    }
    ::close(toolFd);
    toolFd = -1;
    transport.disconnect();
    ee::logLine((std::string("deci2: the tool went (") + why + ")\n").c_str());
  }

  void run() {
    std::vector<u8> buffer(65536);
    for (;;) {
      bool writing = false;
      {
        std::lock_guard<std::mutex> lk(mu);
        if (stopping) return;
        writing = !queue.empty();
      }
      // POLLOUT is asked for only while bytes are queued; an idle socket is nearly always
      // writable, and poll would then return at once for ever. The choice is made before poll
      // sleeps, which is why send() has to poke.
      pollfd fds[3] = {{wake[0], POLLIN, 0}, {listenFd, POLLIN, 0}, {toolFd, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0}};
      const nfds_t count = toolFd >= 0 ? 3 : 2;
      if (::poll(fds, count, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents & POLLIN) {
        char drain[64];
        while (::read(wake[0], drain, sizeof drain) > 0) {
        }
      }
      if (fds[1].revents & POLLIN) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0 && toolFd >= 0) {
          ::close(fd);  // one tool at a time
          ee::logLine("deci2: a second tool was turned away\n");
        } else if (fd >= 0) {
          toolFd = fd;
          {
            std::lock_guard<std::mutex> lk(mu);
            // Set before the transport hears of the tool, so room() already offers space if the
            // transport asks for it inside connect(). The lock is released first because room()
            // and send() take it again.
            connected = true;
          }
          transport.connect(this);
          ee::logLine("deci2: a tool connected\n");
          continue;
        }
      }
      if (toolFd < 0 || count < 3) continue;
      // A hang-up or error also goes through recv, which delivers any bytes still waiting before
      // it returns 0 or the error that ends the connection.
      if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t n = ::recv(toolFd, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
          if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
          dropTool(n == 0 ? "closed" : std::strerror(errno));
          continue;
        }
        transport.receive(std::span<const u8>(buffer.data(), static_cast<std::size_t>(n)));
      }
      if (toolFd >= 0 && (fds[2].revents & POLLOUT)) {
        std::vector<u8> chunk;
        {
          std::lock_guard<std::mutex> lk(mu);
          const std::size_t n = std::min<std::size_t>(queue.size(), 65536);
          chunk.assign(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
        }
        // The accepted socket blocks by default, so MSG_DONTWAIT keeps a slow tool from stopping
        // this thread, and MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
        const ssize_t w = ::send(toolFd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w < 0 && errno != EAGAIN && errno != EINTR) {
          dropTool(std::strerror(errno));
          continue;
        }
        if (w > 0) {
          {
            std::lock_guard<std::mutex> lk(mu);
            // Only this thread removes bytes and send() only appends, so the front of the queue is
            // still what was copied. If 20000 of 65536 bytes went out, the rest is sent in a later
            // round.
            queue.erase(queue.begin(), queue.begin() + w);
          }
          transport.hostReady();
        }
      }
    }
  }
};

SocketLink::SocketLink(Transport& transport) : impl_(std::make_unique<Impl>(transport)) {}

SocketLink::~SocketLink() {
  Impl& i = *impl_;
  if (i.thread.joinable()) {
    {
      std::lock_guard<std::mutex> lk(i.mu);
      i.stopping = true;
    }
    i.poke();
    // After the join nothing else uses the descriptors, so they can be closed without the lock.
    // The transport must still exist here, since it may have to be told that the tool went.
    i.thread.join();
  }
  if (i.toolFd >= 0) {
    ::close(i.toolFd);
    i.transport.disconnect();
  }
  if (i.listenFd >= 0) {
    ::close(i.listenFd);
    // Removed only while it is still the socket made here.
    struct stat st;
    if (::lstat(i.path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == i.device && st.st_ino == i.inode)
      ::unlink(i.path.c_str());
  }
  for (int fd : i.wake)
    if (fd >= 0) ::close(fd);
}

bool SocketLink::listen(const std::string& path, std::string* error) {
  Impl& i = *impl_;
  auto fail = [&](const std::string& why) {
    if (error) *error = "--debug-link " + path + ": " + why;
    return false;
  };
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating zero must fit too, so a path as long as sun_path is already refused.
  if (path.empty() || path.size() >= sizeof address.sun_path) return fail("the path is empty or too long for a socket");
  struct stat st;
  // lstat does not follow links, so even a dangling symbolic link counts as an existing path.
  if (::lstat(path.c_str(), &st) == 0) return fail("the path exists");
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(std::strerror(errno));
  // Made with mode 0600: only this user's tools reach the console.
  const mode_t old = ::umask(0177);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // Kept at once, because umask and close may change errno before the message is made.
  const int err = errno;
  ::umask(old);
  if (bound != 0) {
    ::close(fd);
    return fail(std::strerror(err));
  }
  // The device and inode read here identify the socket for the destructor. The pipe comes last, so
  // a failure in this chain leaves no pipe open.
  if (::lstat(path.c_str(), &st) != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 1) != 0 ||
      ::pipe2(i.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    const std::string why = std::strerror(errno);
    ::close(fd);
    ::unlink(path.c_str());
    return fail(why);
  }
  i.path = path;
  i.device = st.st_dev;
  i.inode = st.st_ino;
  i.listenFd = fd;
  // Started last, when all the fields the thread reads are set. A link listens once: assigning
  // over a running thread would end the program.
  i.thread = std::thread([&i] { i.run(); });
  return true;
}

}  // namespace console::deci2

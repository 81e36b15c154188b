/*
 * Opens a listener on a loopback port the system picks and takes over one accepted link, whose
 * bytes are read only when drain is called and then pile up in received_. A failed step in the
 * constructor leaves listener_ at -1, which the later calls test before using it. fillBacklog and
 * accept each work once per object, as filler_ and link_ are kept until the destructor closes
 * them.
 */
#include "tests/main/net/sys_ps2/host_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tcphost {

namespace {

int loopbackSocket(std::uint16_t* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  // The port in a is 0, so bind picks a free one and getsockname reads back which.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l) != 0) {
    ::close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

HostStream::HostStream(int backlog, int receiveBuffer) {
  listener_ = loopbackSocket(&port_);
  if (listener_ < 0) return;
  // Set on the listener, the size is inherited by the links it accepts (and bounds the window
  // they offer from the start).
  if (receiveBuffer > 0) ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  if (::listen(listener_, backlog) != 0) {
    ::close(listener_);
    listener_ = -1;
  }
}

HostStream::~HostStream() {
  for (int fd : {link_, filler_, listener_})
    if (fd >= 0) ::close(fd);
}

bool HostStream::fillBacklog() {
  if (listener_ < 0 || filler_ >= 0) return false;
  filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port_);
  return filler_ >= 0 && ::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

bool HostStream::accept(int ms) {
  if (listener_ < 0 || link_ >= 0) return false;
  pollfd p{listener_, POLLIN, 0};
  // A time-out (0) and a failed poll (-1) both end here.
  if (::poll(&p, 1, ms) != 1) return false;
  link_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  return link_ >= 0;
}

std::size_t HostStream::drain() {
  if (link_ < 0) return 0;
  std::size_t total = 0;
  std::uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::recv(link_, buf, sizeof buf, MSG_DONTWAIT);
    // Nothing waiting, an orderly close and an error all end the read alike.
    if (n <= 0) return total;
    received_.insert(received_.end(), buf, buf + n);
    total += static_cast<std::size_t>(n);
  }
}

std::uint16_t HostStream::closedPort() {
  std::uint16_t port = 0;
  int fd = loopbackSocket(&port);
  // Bound but not listened on; when no socket could be had the port returned is 0.
  if (fd >= 0) ::close(fd);
  return port;
}

}  // namespace tcphost

// Loopback TCP on the host side, for what the stand-in servers cannot be made to do: a listener
// whose links read only when told (the console's sends then fill the window and are taken in
// part) and a listener whose backlog is full (a connect to it is never answered). Kept in a
// library of its own so that the test programs, which see the console's own socket records,
// never include the host's socket headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tcphost {

class HostStream {
 public:
  // Listens on 127.0.0.1 (an ephemeral port) with the backlog given; a receiveBuffer above 0
  // is the receive buffer of the links it accepts.
  HostStream(int backlog, int receiveBuffer);
  ~HostStream();
  HostStream(const HostStream&) = delete;
  HostStream& operator=(const HostStream&) = delete;

  bool listening() const { return listener_ >= 0; }
  std::uint16_t port() const { return port_; }
  // A connection of the host's own, left unaccepted in the backlog: with a backlog of 0 the
  // listener then answers no further connect.
  bool fillBacklog();
  // Accepts one connection, waiting up to ms.
  bool accept(int ms);
  // Reads what the accepted link holds now, without waiting; the count read.
  std::size_t drain();
  const std::vector<std::uint8_t>& received() const { return received_; }

  // A loopback port nobody listens on (a connect to it is refused).
  static std::uint16_t closedPort();

 private:
  int listener_ = -1;
  int filler_ = -1;
  int link_ = -1;
  std::uint16_t port_ = 0;
  std::vector<std::uint8_t> received_;
};

}  // namespace tcphost

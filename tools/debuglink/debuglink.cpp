// tzvm_debuglink --socket PATH [--timeout S] config FILE | screenshot | command LINE | heapmap
//
// The host tool of the debug link: talks to a development console's program (tzvm_t10k
// --devkit --debug-link PATH) over its Unix-domain socket. "config" loads the configuration
// record written from FILE's "name = value" lines, "screenshot" asks for a screenshot,
// "command" types a text command, "heapmap" asks for the map of both heaps and prints it.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "tools/datapack/debug_link.h"
#include "tools/debuglink/heap_map.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tzvm_debuglink --socket PATH [--timeout S] config FILE | screenshot | command LINE | heapmap\n");
  return 2;
}

// Loops because send may take only part of the bytes; an interrupted call is repeated from the
// same place. MSG_NOSIGNAL makes a closed peer come back as an error here instead of a SIGPIPE
// that would end the program.
bool sendAll(int fd, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string socketPath, what, argument;
  int timeout = 60;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last, without its value, fails this test, is taken as the command or as a
    // surplus word, and so ends in the usage text.
    if (a == "--socket" && i + 1 < argc) {
      socketPath = argv[++i];
    } else if (a == "--timeout" && i + 1 < argc) {
      timeout = std::atoi(argv[++i]);
    } else if (what.empty()) {
      what = a;
      if ((what == "config" || what == "command") && i + 1 < argc) argument = argv[++i];
    } else {
      return usage();
    }
  }
  // atoi gives 0 for text that is not a number, so that is refused here too.
  if (socketPath.empty() || timeout <= 0) return usage();
  std::vector<std::uint8_t> packet;
  if (what == "config") {
    std::ifstream in(argument, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // False when the file could not be opened. An empty file sets the fail bit of text, not of in,
    // and goes on to configRecord as an empty string.
    if (!in) {
      std::fprintf(stderr, "tzvm_debuglink: %s cannot be read\n", argument.c_str());
      return 1;
    }
    std::string error;
    auto record = datapack::configRecord(text.str(), &error);
    if (!record) {
      std::fprintf(stderr, "tzvm_debuglink: %s: %s\n", argument.c_str(), error.c_str());
      return 1;
    }
    packet = datapack::linkPacket(11, *record);
  } else if (what == "screenshot") {
    packet = datapack::linkPacket(13);
  } else if (what == "command" && !argument.empty()) {
    packet = datapack::linkCommand(argument);
  } else if (what == "heapmap") {
    packet = datapack::linkPacket(32);
  } else {
    return usage();
  }
  // A packet's length travels in 16 bits, as the receive loop below reads it.
  if (packet.size() > 0xFFFF) {
    std::fprintf(stderr, "tzvm_debuglink: the packet is too long\n");
    return 1;
  }

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path exactly as long as sun_path is refused too, since the copy below includes the
  // terminating zero.
  if (socketPath.size() >= sizeof address.sun_path) {
    std::fprintf(stderr, "tzvm_debuglink: the socket path is too long\n");
    return 1;
  }
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // connect runs only when socket succeeded, so errno belongs to whichever of the two failed.
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    std::fprintf(stderr, "tzvm_debuglink: cannot connect to %s: %s\n", socketPath.c_str(), std::strerror(errno));
    return 1;
  }
  if (!sendAll(fd, packet)) {
    std::fprintf(stderr, "tzvm_debuglink: the console went before the packet was sent\n");
    return 1;
  }
  // Only the heap map has an answer to wait for. For the others, exit status 0 means the bytes
  // were handed to the socket, not that the console acted on them.
  if (what != "heapmap") {
    ::close(fd);
    return 0;
  }

  // The console's packets, framed by their length, until the map's end.
  debuglink::HeapMapReader reader;
  // The stream keeps no packet boundaries, so pending carries an incomplete packet over to the
  // next recv.
  std::vector<std::uint8_t> pending, buffer(65536);
  // One deadline covers the whole map; arriving packets do not extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
  while (!reader.done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    // The remaining time is tested first because poll takes a negative timeout as "wait without
    // limit".
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      std::fprintf(stderr, "tzvm_debuglink: no heap map within %d s\n", timeout);
      return 1;
    }
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n <= 0) {
      std::fprintf(stderr, "tzvm_debuglink: the console closed the link\n");
      return 1;
    }
    pending.insert(pending.end(), buffer.begin(), buffer.begin() + n);
    // One recv can complete several packets: 40 pending bytes may hold one of 16 and one of 24. A
    // length below 16, even 0, cannot keep this loop spinning, because add refuses it and the
    // program ends.
    while (pending.size() >= 8 && pending.size() >= le::load16(pending.data()) && !reader.done()) {
      const std::size_t length = le::load16(pending.data());
      if (!reader.add(std::span<const std::uint8_t>(pending.data(), length))) {
        std::fprintf(stderr, "tzvm_debuglink: a malformed packet from the console\n");
        return 1;
      }
      // Erased only after add has copied the payload, since the span points into pending.
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(length));
    }
  }
  ::close(fd);
  std::string error;
  auto map = debuglink::parseHeapMap(reader.dump(), &error);
  if (!map) {
    std::fprintf(stderr, "tzvm_debuglink: %s\n", error.c_str());
    return 1;
  }
  std::fputs(debuglink::formatHeapMap(*map).c_str(), stdout);
  return 0;
}

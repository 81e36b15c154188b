/*
 * Keeps one partition's record as key=value text lines in a small file inside the partition's
 * directory, and checks the names, sizes and passwords given for it. Files are reached relative to
 * a directory descriptor the caller has open, and a link under the final name is refused. Saving
 * writes a second file and renames it over the first, so a load finds the old record or the new
 * one, not a half-written one. Passwords enter the record only as salted digests, which matching
 * recomputes and compares.
 */
#include "console/io/partition.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <sstream>

#include "console/digest/sha256.h"

namespace console::io {

namespace {
constexpr int kDigestRounds = 4096;
constexpr const char* kMetaFile = "partition.inf";
constexpr const char* kMetaNew = "partition.inf.new";

bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // A write may take fewer bytes than asked, so the loop goes on from the count done; a return
    // of 0 counts as failure, or the loop could spin.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}
}  // namespace

u64 PartitionInfo::sectors() const {
  u64 s = 0;
  for (u64 p : pieces) s += p;
  return s;
}

bool validPartitionName(const std::string& name) {
  if (name.empty() || name.size() > 32 || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c <= 0x20 || c >= 0x7F || c == '/' || c == '\\' || c == ',' || c == ':') return false;
  return true;
}

u64 parsePartitionSize(const std::string& text) {
  if (text.size() < 2) return 0;
  char unit = text.back();
  u64 n = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    // Testing n before it is multiplied keeps a long row of digits from overflowing.
    if (text[i] < '0' || text[i] > '9' || n > 100000) return 0;
    n = n * 10 + u64(text[i] - '0');
  }
  // A power of two shares no bit with the number below it: 128 & 127 is 0, while 384 & 383 is 256
  // and is refused.
  if (n == 0 || (n & (n - 1)) != 0) return 0;
  u64 mib = 0;
  if (unit == 'M' || unit == 'm') mib = n;
  else if (unit == 'G' || unit == 'g') mib = n * 1024;
  if (mib < 128 || mib > 32 * 1024) return 0;
  // "1G" is 1024 MiB and gives 2097152 sectors; "64M" falls below the smallest size and gives 0.
  return mib * 2048;  // 512-byte sectors
}

std::string passwordDigest(const std::string& salt, const std::string& password) {
  // The zero byte marks where the salt ends, so "ab" with "c" and "a" with "bc" give different
  // input.
  std::string data = salt + '\0' + password;
  digest::Sha256Digest d = digest::sha256(data.data(), data.size());
  wipe(data);
  // The hash above is round one, hence the start at 1. Changing the count makes stored digests
  // stop matching.
  for (int i = 1; i < kDigestRounds; ++i) d = digest::sha256(d.data(), d.size());
  return digest::toHex(d.data(), d.size());
}

std::string newSalt() {
  std::random_device rd;
  u8 b[16];
  for (u8& x : b) x = u8(rd());
  return digest::toHex(b, sizeof b);
}

bool passwordMatches(const PartitionInfo& info, const std::string& password, bool readOnly) {
  if (info.fullDigest.empty()) return true;
  std::string d = passwordDigest(info.salt, password);
  if (d == info.fullDigest) return true;
  return readOnly && !info.readDigest.empty() && d == info.readDigest;
}

bool readSmallFile(int dir, const char* name, std::string& out, std::size_t limit) {
  out.clear();
  // O_NONBLOCK keeps the open from waiting for a pipe's writer; the S_ISREG test then turns the
  // pipe away.
  int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && u64(st.st_size) <= limit;
  char buf[4096];
  while (ok) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // The limit is tested again while reading, because the file can grow after fstat.
    if (n < 0 || out.size() + std::size_t(n) > limit) ok = false;
    if (n <= 0) break;
    out.append(buf, std::size_t(n));
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

bool loadPartition(int dir, PartitionInfo& info) {
  std::string text;
  if (!readSmallFile(dir, kMetaFile, text)) return false;
  std::istringstream in(text);
  // Fields gather in a local record, so the caller's info stays untouched when a later line is
  // bad. Unknown keys are skipped.
  PartitionInfo r;
  std::string line;
  bool typed = false;
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "type") {
      typed = value == "PFS";
    } else if (key == "piece") {
      unsigned long long s = 0;
      if (std::sscanf(value.c_str(), "%llu", &s) != 1 || s == 0) return false;
      r.pieces.push_back(s);
    } else if (key == "formatted") {
      r.formatted = value == "1";
    } else if (key == "zone") {
      unsigned long z = 0;
      if (std::sscanf(value.c_str(), "%lu", &z) != 1 || z < 512 || (z & (z - 1))) return false;
      r.zoneSize = u32(z);
    } else if (key == "salt") {
      r.salt = value;
    } else if (key == "full") {
      r.fullDigest = value;
    } else if (key == "read") {
      r.readDigest = value;
    }
  }
  if (!typed || r.pieces.empty() || int(r.pieces.size()) > kMaxPartitionPieces) return false;
  info = r;
  return true;
}

bool savePartition(int dir, const PartitionInfo& info) {
  std::ostringstream s;
  s << "type=PFS\n";
  for (u64 p : info.pieces) s << "piece=" << p << "\n";
  s << "formatted=" << (info.formatted ? 1 : 0) << "\n";
  s << "zone=" << info.zoneSize << "\n";
  s << "salt=" << info.salt << "\n";
  s << "full=" << info.fullDigest << "\n";
  s << "read=" << info.readDigest << "\n";
  ::unlinkat(dir, kMetaNew, 0);  // a stale one (or a link planted there) goes first
  int fd = ::openat(dir, kMetaNew, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = writeAll(fd, s.str());
  // close comes first in the expression so that the descriptor is released even after a failed
  // write.
  ok = ::close(fd) == 0 && ok;
  if (ok && ::renameat(dir, kMetaNew, dir, kMetaFile) == 0) return true;
  ::unlinkat(dir, kMetaNew, 0);
  return false;
}

void wipe(std::string& s) {
  // Writing through volatile keeps the compiler from dropping stores to a string that is about to
  // be cleared.
  volatile char* p = s.data();
  for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

}  // namespace console::io

#include "console/io/partition.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "console/io/sha256.h"

namespace console::io {

namespace {
constexpr int kDigestRounds = 4096;
constexpr const char* kMetaFile = "/partition.inf";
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
    if (text[i] < '0' || text[i] > '9' || n > 100000) return 0;
    n = n * 10 + u64(text[i] - '0');
  }
  if (n == 0 || (n & (n - 1)) != 0) return 0;
  u64 mib = 0;
  if (unit == 'M' || unit == 'm') mib = n;
  else if (unit == 'G' || unit == 'g') mib = n * 1024;
  if (mib < 128 || mib > 32 * 1024) return 0;
  return mib * 2048;  // 512-byte sectors
}

std::string passwordDigest(const std::string& salt, const std::string& password) {
  std::string data = salt + '\0' + password;
  Sha256Digest d = sha256(data.data(), data.size());
  wipe(data);
  for (int i = 1; i < kDigestRounds; ++i) d = sha256(d.data(), d.size());
  return toHex(d.data(), d.size());
}

std::string newSalt() {
  std::random_device rd;
  u8 b[16];
  for (u8& x : b) x = u8(rd());
  return toHex(b, sizeof b);
}

bool passwordMatches(const PartitionInfo& info, const std::string& password, bool readOnly) {
  if (info.fullDigest.empty()) return true;
  std::string d = passwordDigest(info.salt, password);
  if (d == info.fullDigest) return true;
  return readOnly && !info.readDigest.empty() && d == info.readDigest;
}

bool loadPartition(const std::string& dir, PartitionInfo& info) {
  std::ifstream in(dir + kMetaFile);
  if (!in) return false;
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

bool savePartition(const std::string& dir, const PartitionInfo& info) {
  std::ostringstream s;
  s << "type=PFS\n";
  for (u64 p : info.pieces) s << "piece=" << p << "\n";
  s << "formatted=" << (info.formatted ? 1 : 0) << "\n";
  s << "zone=" << info.zoneSize << "\n";
  s << "salt=" << info.salt << "\n";
  s << "full=" << info.fullDigest << "\n";
  s << "read=" << info.readDigest << "\n";
  std::string tmp = dir + kMetaFile + ".new";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return false;
    out << s.str();
    if (!out.flush()) return false;
  }
  return std::rename(tmp.c_str(), (dir + kMetaFile).c_str()) == 0;
}

void wipe(std::string& s) {
  volatile char* p = s.data();
  for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

}  // namespace console::io

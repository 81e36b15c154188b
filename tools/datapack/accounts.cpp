// The peers' accounts file, and the SHA-256 its identifier checks are made with (FIPS 180-4).
#include <cstdio>

#include "tools/datapack/datapack.h"

namespace datapack {

namespace {

constexpr std::uint32_t kK[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

std::uint32_t rotr(std::uint32_t x, int n) { return x >> n | x << (32 - n); }

std::string hex(const std::uint8_t* p, std::size_t n) {
  std::string s;
  char b[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    s += b;
  }
  return s;
}

// A quoted text: Shift-JIS and other bytes outside printable ASCII as \xNN.
std::string quote(const std::string& s) {
  std::string q = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c == '\n') {
      q += "\\n";
    } else if (c < 0x20 || c >= 0x7F) {
      char b[5];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      q += b;
    } else {
      q += static_cast<char>(c);
    }
  }
  return q + "\"";
}

std::string num(std::uint64_t v) { return std::to_string(v); }

}  // namespace

std::array<std::uint8_t, 32> sha256(const std::vector<std::uint8_t>& data) {
  std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::vector<std::uint8_t> m = data;
  const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
  m.push_back(0x80);
  while (m.size() % 64 != 56) m.push_back(0);
  for (int i = 7; i >= 0; --i) m.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  for (std::size_t block = 0; block < m.size(); block += 64) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = static_cast<std::uint32_t>(m[block + 4 * i]) << 24 | static_cast<std::uint32_t>(m[block + 4 * i + 1]) << 16 |
             static_cast<std::uint32_t>(m[block + 4 * i + 2]) << 8 | m[block + 4 * i + 3];
    for (int i = 16; i < 64; ++i) {
      std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
      std::uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kK[i] + w[i];
      std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      k = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
  }
  std::array<std::uint8_t, 32> out{};
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) out[static_cast<std::size_t>(4 * i + j)] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
  return out;
}

std::string accountsText(const AccountsFile& file) {
  std::string t = "# The platform's accounts (docs/peers.md), written by the data tools.\n";
  for (auto& [id, name] : file.worlds) t += "world " + num(static_cast<std::uint64_t>(id)) + " " + quote(name) + "\n";
  for (auto& a : file.accounts) {
    t += "account " + quote(a.name) + "\n";
    std::vector<std::uint8_t> in(a.salt.begin(), a.salt.end());
    in.insert(in.end(), a.identifier.begin(), a.identifier.end());
    auto d = sha256(in);
    t += "  identifier sha256:" + hex(a.salt.data(), a.salt.size()) + ":" + hex(d.data(), d.size()) + "\n";
    t += "  user-id " + num(a.userId) + "\n";
    t += "  user-index " + num(static_cast<std::uint64_t>(a.userIndex)) + "\n";
    t += "  status";
    if (a.activeHandle >= 0) t += " handle=" + num(static_cast<std::uint64_t>(a.activeHandle));
    if (a.activeCharacter >= 0) t += " character=" + num(static_cast<std::uint64_t>(a.activeCharacter));
    t += " online-message=" + num(static_cast<std::uint64_t>(a.onlineMessage)) +
         " open=" + num(static_cast<std::uint64_t>(a.open)) + " friend-mode=" + num(static_cast<std::uint64_t>(a.friendMode)) +
         " contents=" + num(static_cast<std::uint64_t>(a.contents)) + "\n";
    for (auto& h : a.handles) {
      t += "  handle " + num(static_cast<std::uint64_t>(h.number)) + " " + quote(h.name) + " id=" + num(h.id) +
           " open=" + num(static_cast<std::uint64_t>(h.open)) + " face=" + num(static_cast<std::uint64_t>(h.face));
      if (!h.memo.empty()) t += " memo=" + quote(h.memo);
      t += "\n";
    }
    for (auto& c : a.characters) {
      t += "  character " + num(static_cast<std::uint64_t>(c.index)) + " " + quote(c.name) +
           " class=" + num(static_cast<std::uint64_t>(c.contentsClass)) + " world=" + num(static_cast<std::uint64_t>(c.world)) +
           " id=" + num(static_cast<std::uint64_t>(c.id)) + " user-id=" + num(c.userId);
      if (c.handle >= 0) t += " handle=" + num(static_cast<std::uint64_t>(c.handle));
      t += "\n";
    }
    for (int list = 0; list < 2; ++list)
      for (auto& f : list == 0 ? a.friends : a.blacks)
        t += std::string(list == 0 ? "  friend " : "  black ") + num(static_cast<std::uint64_t>(f.number)) +
             " user-id=" + num(f.userId) + " handle=" + num(static_cast<std::uint64_t>(f.handle)) + " name=" + quote(f.name) +
             " handle-id=" + num(f.handleId) + " level=" + num(static_cast<std::uint64_t>(f.level)) +
             " temporary=" + (f.temporary ? "1" : "0") + "\n";
    for (auto& m : a.messages)
      t += "  message from=" + num(m.from) + " from-handle=" + num(static_cast<std::uint64_t>(m.fromHandle)) +
           " from-name=" + quote(m.fromName) + " to-handle=" + num(static_cast<std::uint64_t>(m.toHandle)) +
           " type=" + num(static_cast<std::uint64_t>(m.type)) + " title=" + quote(m.title) + " body=" + quote(m.body) + "\n";
    if (a.mails) t += "  mail " + num(static_cast<std::uint64_t>(a.mails)) + "\n";
    for (auto& l : a.lobbyCharacters) {
      t += "  lobby-character";
      for (auto& [k, v] : l) t += " " + k + "=" + quote(v);
      t += "\n";
    }
  }
  return t;
}

}  // namespace datapack

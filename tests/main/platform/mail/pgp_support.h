// Builders for the OpenPGP tests: packets and armours assembled here (for the cases GnuPG
// does not make: version 3 keys and signatures, MD5, forged padding), hex text, and the
// signing of a block with a fixture's secret key through the platform's big numbers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail.h"
#include "main/platform/mail/pgp.h"

namespace pgptest {

using Bytes = std::vector<std::uint8_t>;

inline std::string hex(const std::uint8_t* p, int n) {
  static const char d[] = "0123456789ABCDEF";
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline void append(Bytes& out, const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); }
inline void be16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
inline void be32(Bytes& out, std::uint32_t v) {
  be16(out, v >> 16);
  be16(out, v & 0xFFFF);
}

// A new-format packet with a one-, two- or five-octet length as its size needs.
inline Bytes packet(int tag, const Bytes& body) {
  Bytes out{static_cast<std::uint8_t>(0xC0 | tag)};
  const std::size_t n = body.size();
  if (n < 192) {
    out.push_back(static_cast<std::uint8_t>(n));
  } else if (n < 8384) {
    out.push_back(static_cast<std::uint8_t>(((n - 192) >> 8) + 192));
    out.push_back(static_cast<std::uint8_t>((n - 192) & 0xFF));
  } else {
    out.push_back(0xFF);
    be32(out, static_cast<std::uint32_t>(n));
  }
  append(out, body);
  return out;
}

// An OpenPGP number from big-endian bytes (leading zeros dropped).
inline Bytes mpi(Bytes v) {
  while (!v.empty() && v[0] == 0) v.erase(v.begin());
  int bits = static_cast<int>(v.size()) * 8;
  if (!v.empty())
    for (int b = 7; b >= 0 && !(v[0] >> b & 1); --b) --bits;
  Bytes out;
  be16(out, static_cast<std::uint32_t>(bits));
  append(out, v);
  return out;
}

// The armour of some packets: a header line, the Base64 lines (64 letters), the checksum.
inline std::string armour(const Bytes& data, const char* what = "SIGNATURE") {
  static const char t[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const std::uint32_t v = static_cast<std::uint32_t>(data[i]) << 16 |
                            (i + 1 < data.size() ? static_cast<std::uint32_t>(data[i + 1]) << 8 : 0) |
                            (i + 2 < data.size() ? data[i + 2] : 0);
    b64 += t[v >> 18 & 63];
    b64 += t[v >> 12 & 63];
    b64 += i + 1 < data.size() ? t[v >> 6 & 63] : '=';
    b64 += i + 2 < data.size() ? t[v & 63] : '=';
  }
  std::string out = std::string("-----BEGIN PGP ") + what + "-----\r\n\r\n";
  for (std::size_t i = 0; i < b64.size(); i += 64) out += b64.substr(i, 64) + "\r\n";
  const std::uint32_t crc = kvDECAACRC24CheckSum(data.data(), static_cast<int>(data.size()));
  const std::uint32_t c = crc;
  out += "=";
  out += t[c >> 18 & 63];
  out += t[c >> 12 & 63];
  out += t[c >> 6 & 63];
  out += t[c & 63];
  out += "\r\n-----END PGP " + std::string(what) + "-----\r\n";
  return out;
}

// The big-endian bytes of a number, `length` of them.
inline Bytes bytesOfNumber(const kvMPINumber& n, int length) {
  Bytes out(static_cast<std::size_t>(length), 0);
  for (int i = 0; i < length && i / 4 < static_cast<int>(n.ByteCapacity / 4); ++i)
    out[static_cast<std::size_t>(length - 1 - i)] = static_cast<std::uint8_t>(n.pValue[i / 4] >> (8 * (i % 4)));
  return out;
}

// block^d mod n with a key record's n (slot 0) and d (slot 2): the signature's bytes.
inline Bytes rsaSign(const kvPGPKey& key, const Bytes& block) {
  kvMPINumber m{}, s{};
  const int bits = static_cast<int>(key.number[0].BitLength);
  kvMPIMakeNumber(&m, bits);
  kvMPIMakeNumber(&s, bits);
  std::vector<std::uint32_t> words((block.size() + 3) / 4, 0);
  for (std::size_t i = 0; i < block.size(); ++i)
    words[i / 4] |= static_cast<std::uint32_t>(block[block.size() - 1 - i]) << (8 * (i % 4));
  kvMPISetNumber(&m, words.data(), static_cast<int>(words.size()));
  kvMPIlimitedmontgomeryexp(&m, &key.number[2], &key.number[0], &s);
  Bytes out = bytesOfNumber(s, (bits + 7) / 8);
  kvMPIDestoryNumber(&m);
  kvMPIDestoryNumber(&s);
  return out;
}

// The PKCS #1 v1.5 block of k bytes for a DigestInfo: 00 01 FF... 00 T.
inline Bytes pkcs1(const Bytes& t, int k) {
  Bytes out{0x00, 0x01};
  out.insert(out.end(), static_cast<std::size_t>(k) - 3 - t.size(), 0xFF);
  out.push_back(0x00);
  append(out, t);
  return out;
}

inline const Bytes kSha1Prefix = {0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E,
                                  0x03, 0x02, 0x1A, 0x05, 0x00, 0x04, 0x14};
inline const Bytes kMd5Prefix = {0x30, 0x20, 0x30, 0x0C, 0x06, 0x08, 0x2A, 0x86, 0x48,
                                 0x86, 0xF7, 0x0D, 0x02, 0x05, 0x05, 0x00, 0x04, 0x10};

inline Bytes sha1(const Bytes& data) {
  kvSHA1Context c;
  kvSHA1Init(&c);
  kvSHA1Update(&c, data.data(), static_cast<int>(data.size()));
  Bytes d(20);
  kvSHA1Final(d.data(), &c);
  return d;
}
inline Bytes md5(const Bytes& data) {
  kvMd5Context c;
  kvMd5Init(&c);
  kvMd5Update(&c, data.data(), static_cast<int>(data.size()));
  Bytes d(16);
  kvMd5Final(d.data(), &c);
  return d;
}

}  // namespace pgptest

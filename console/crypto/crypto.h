// Digests and big-number arithmetic the console's platform library offers the game, over the
// host's libcrypto: MD5 (RFC 1321), SHA-1 (FIPS 180-1), and multiplication, division, modular
// inverse and Montgomery exponentiation on numbers given as little-endian 32-bit words.
#pragma once

#include <cstddef>
#include <vector>

#include "console/ee/types.h"

namespace console::crypto {

// A digest's whole state lives in these bytes, so the caller's context record can be copied,
// kept in any memory and dropped without a release.
constexpr std::size_t kDigestStateSize = 128;

void md5Init(u8* state);
void md5Update(u8* state, const void* data, std::size_t size);
void md5Final(u8* state, u8 digest[16]);
void sha1Init(u8* state);
void sha1Update(u8* state, const void* data, std::size_t size);
void sha1Final(u8* state, u8 digest[20]);

// Numbers: little-endian 32-bit words, least significant first; leading zero words allowed.
using Words = std::vector<u32>;
int compare(const Words& a, const Words& b);                        // -1, 0, 1
Words multiply(const Words& a, const Words& b);
bool divide(const Words& a, const Words& m, Words* quotient, Words* remainder);  // false: m is 0
bool modInverse(const Words& a, const Words& m, Words* inverse);                 // false: none
// base^exponent mod modulus by Montgomery multiplication; false for an even or zero modulus.
bool modExp(const Words& base, const Words& exponent, const Words& modulus, Words* result);
u32 bitLength(const Words& a);

}  // namespace console::crypto

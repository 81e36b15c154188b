// The zone datagrams' 64-bit block cipher: Blowfish's key schedule, 16-round Feistel network
// and initial tables, with its own round function and key-byte widening:
//   F(x) = S0[x0] + g(S1[x1]) + S2[x2] + g(S3[x3]), g(v) = (v & 1) ^ 0x20,
// x0 the least significant byte of x; key bytes are taken as signed and widened to 32 bits.
// Blocks are two little-endian words (L at byte 0, R at byte 4), enciphered in place one
// after another (no chaining, no padding). See docs/zone-protocol.md.
#pragma once

struct BlowfishKey {
  unsigned int P[18];
  unsigned int S[4][256];
};

// Blowfish's initial P-array and S-boxes: the hexadecimal digits of pi's fractional part.
extern const unsigned int P_orig[18];
extern const unsigned int S_orig[4][256];

// Builds the schedule from keyLen key bytes (a keyLen of 0 or less keys with nothing: the
// P-array is then P_orig before the schedule's encipherings). size is not used; returns 0.
char newBlowfishKey(BlowfishKey* keyStructure, unsigned int size, const char* key, int keyLen);
// Enciphers the length / 8 whole blocks at the start of message; the last length mod 8 bytes
// stay as they are.
void blowfishEncryptString(const BlowfishKey* keyStructure, char* message, unsigned int length);
void blowfishDecryptString(const BlowfishKey* keyStructure, char* message, unsigned int length);

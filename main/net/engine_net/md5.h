// MD5 digests (RFC 1321) behind the two interfaces the client uses: the reference interface
// of the lobby protocol, whose final step clears the context, and the nu_MD5 interface of
// the datagram codec and the user files, whose final step leaves the digest in the context.
// One compression core serves both.
#pragma once

// The lobby's context.
struct MD5_CTX {
  unsigned int state[4];  // chaining values A, B, C, D
  unsigned int count[2];  // message bits modulo 2^64, low word first
  unsigned char buffer[64];
};

void MD5Init(MD5_CTX* context);
void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int inputLen);
// Pads, writes the 16-byte digest, then clears the whole context to zero.
void MD5Final(unsigned char* digest, MD5_CTX* context);
// One 64-byte block into the chaining values.
void MD5Transform(unsigned int* state, const unsigned char* block);

namespace nu {
// The codec's context: the digest stays in it after nu_MD5Final.
struct MD5_CTX {
  unsigned int i[2];    // message bits modulo 2^64, low word first
  unsigned int buf[4];  // chaining values
  unsigned char in[64];
  unsigned char digest[16];
};
}  // namespace nu

void nu_MD5Init(nu::MD5_CTX* mdContext);
void nu_MD5Update(nu::MD5_CTX* mdContext, const unsigned char* inBuf, unsigned int inLen);
void nu_MD5Final(nu::MD5_CTX* mdContext);
// One block given as 16 little-endian words.
void Transform(unsigned int* buf, const unsigned int* in);

// The lobby's packet key step: x + 1, wrapping.
unsigned int GetMD5NextKey(unsigned int x);
// digest = MD5 of the len bytes of passwd followed by key as 4 little-endian bytes. Any
// length is digested (streamed, no work buffer); a negative len counts as 0.
void makeMD5len(int key, const char* passwd, char* digest, int len);
// makeMD5len over the text up to its terminating zero.
void makeMD5(int key, const char* passwd, char* digest);

// The plain MD5 calls of libcrypto, so that the comparison is core against core.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <cstddef>

void libcryptoMd5(const unsigned char* p, std::size_t n, unsigned char* digest) {
  MD5_CTX c;
  MD5_Init(&c);
  MD5_Update(&c, p, n);
  MD5_Final(digest, &c);
}

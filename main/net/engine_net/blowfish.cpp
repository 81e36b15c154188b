// The four blocks of a group run their rounds as scalar code: vectorised, the scattered table
// look-ups turn into shuffles that cost about a third more time than they save.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-vectorize")
#endif

#include "main/net/engine_net/blowfish.h"

#include "main/net/engine_net/blowfish_core.h"

using en_blowfish::SignedKeyBytes;
using en_blowfish::ZoneRound;

char newBlowfishKey(BlowfishKey* keyStructure, unsigned int, const char* key, int keyLen) {
  en_blowfish::schedule<ZoneRound, SignedKeyBytes>(keyStructure, key, keyLen);
  return 0;
}

void blowfishEncryptString(const BlowfishKey* keyStructure, char* message, unsigned int length) {
  en_blowfish::blocks<ZoneRound, true>(*keyStructure, message, length);
}

void blowfishDecryptString(const BlowfishKey* keyStructure, char* message, unsigned int length) {
  en_blowfish::blocks<ZoneRound, false>(*keyStructure, message, length);
}

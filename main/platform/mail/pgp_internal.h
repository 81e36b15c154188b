// Inside the mail library's OpenPGP reader: what its files share.
#pragma once

#include <cstddef>

#include "main/platform/mail/mail.h"
#include "main/platform/mail/pgp.h"

namespace pgp {

// Records with host pointers from the armour's allocator, zeroed, at 8-byte boundaries.
void* allocRecord(std::size_t size);
void freeRecord(void* record);

// Big-endian readers.
inline u32 be16(const u8* p) { return static_cast<u32>(p[0]) << 8 | p[1]; }
inline u32 be32(const u8* p) {
  return static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 | static_cast<u32>(p[2]) << 8 | p[3];
}

// Makes a number able to hold `bits` bits (at least 64, as the numbers' allocation needs);
// false without memory or for more than kvPGPMaxNumberBits.
bool makeNumber(kvMPINumber* number, int bits);
void destroyNumber(kvMPINumber* number);
// The bit count an OpenPGP number at `mpi` announces; -1 when fewer than 2 bytes are left.
int mpiBits(const u8* mpi, int available);
// Reads `count` numbers from `mpi` (at most `available` bytes), each made with the size of the
// first: the bytes used, or -1 (the numbers read are destroyed again).
int readNumbers(const u8* mpi, int available, kvMPINumber* numbers, int count);

// The key record of the block that carries this key id (the primary or the subkey), else null.
const kvPGPKey* keyById(const kvPGPKeyBlock* block, const u8 keyId[8]);

}  // namespace pgp

// The zone datagram codec. A datagram is the 28-byte clear head, then the content: the coding
// flag, the Huffman bits (or the sub-packets unchanged behind flag 0), the bit count (u32
// little-endian), and the MD5 digest of those; the ⌊(L - 28) / 8⌋ whole blocks after the head
// enciphered. The plain form (no cipher state) is the head, the sub-packets and their digest.
// Layouts and limits: docs/zone-protocol.md.
#pragma once

#include "main/net/engine_net/blowfish.h"
#include "main/net/engine_net/en_hooks.h"
#include "main/net/engine_net/huffman.h"

constexpr unsigned int EN_ACV_CHECKSUM_LEN = 16;
constexpr unsigned int EN_ACV_HEAD_LEN = 28;
constexpr unsigned int EN_ACV_MAX_LEN = 1400;  // the longest datagram, sent or taken
constexpr unsigned int EN_ACV_MIN_LEN = 45;    // the shortest datagram taken

// The cipher state of one direction of a zone connection.
struct EN_ACV {
  BlowfishKey keyStructure;
  unsigned char sPass[80];  // the key text as handed in; the first PassSize bytes key the cipher
  int PassSize;             // 16
  int debugcnt;             // enAcvChange calls
};

// Clears the record, keeps pPass up to its first zero byte (at most 79 bytes), keys the cipher
// with the first 16 bytes of sPass and reports the record's address and PassSize (never the
// key) through the caller's context. Returns 1.
char enAcvCreate(EN_ACV* pAcv, const unsigned char* pPass, const EnNetHooks& hooks);
// Counts a step; the key stays the one of the record's creation. Returns 1.
char enAcvChange(EN_ACV* pAcv);
// Builds the datagram for head plus sub-packets pText (TextLen bytes) in pCode (capacity
// CodeLen): with a cipher state, coded, sealed and enciphered; without one, the plain form
// (an empty body still takes the coded form, unenciphered). The datagram's length, or -1
// (reported through hooks) when it does not fit.
int enAcvSet(unsigned char* pCode, unsigned int CodeLen, const EN_ACV* pAcv,
             const unsigned char* pText, unsigned int TextLen, const HuffmanTable* huffmanTable,
             const EnNetHooks& hooks);
// Turns the received coded datagram pCode (CodeLen bytes, 45 to 1400) into head plus
// sub-packets in pText (capacity TextLen, at least CodeLen); pAcv null: not enciphered. The
// plain length (28 or more); 0 when the digest does not match (pText untouched); -1 for a
// wrong length, a bit count outside the content, or a body that does not fit; each reported
// through hooks. pCode is not changed.
int enAcvGet(unsigned char* pText, unsigned int TextLen, const EN_ACV* pAcv,
             const HuffmanTree* huffmanTree, const unsigned char* pCode, unsigned int CodeLen,
             const EnNetHooks& hooks);
// The log-in ticket: MD5 of the account bytes followed by the key bytes, into pTestTicket.
// 16, or -1 without writing when testTicketSize is below 16. Negative sizes count as 0.
int createLoginTicket(unsigned char* pTestTicket, int testTicketSize,
                      const unsigned char* accountName, int accountNameSize,
                      const unsigned char* key, int keySize);
// The next pseudo-random number of the connection's host (hooks.random; 0 without one).
int enRnd(const EnNetHooks& hooks);

// Directions: one byte on the wire, 256 steps a turn; single precision with 2π the float of
// bits 0x40C90FDA.
// Dir brought into 0..2π by the system's loop; a non-finite Dir gives 0, and one too large
// for the loop to change is wrapped with fmodf first.
float enDirCli(float Dir);
unsigned char enDirCliToNet(float Dir);
float enDirNetToCli(unsigned char Dir);

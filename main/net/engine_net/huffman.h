// The fixed Huffman code of zone datagram bodies: the built-in code table, the encoder table
// and decoder tree built from it, and the coder. A coded buffer is a flag byte (1: code words
// follow, packed from bit 0 of each byte; 0: the input follows unchanged) and its bit count,
// kept by the caller, includes the flag byte's 8 bits. Layout: docs/zone-protocol.md.
#pragma once

#include <cstdint>

using HuffmanDat = unsigned char;
constexpr unsigned int kHuffmanDatSize = 2304;
constexpr unsigned int kHuffmanTableSize = 2048;
constexpr unsigned int kHuffmanTreeSize = 10224;  // what the network work passes; not checked

// 256 rows of 9 bytes: the byte value, its code word (u32, bit 0 sent first) and the code's
// length in bits (u32), both little-endian. Row i is byte value (i + 128) mod 256.
extern const HuffmanDat (&Huffman_Buffer)[kHuffmanDatSize];

// The encoder table, indexed by the byte value read as a signed character plus 128. A code
// word has no bits above its length.
struct HuffmanTable {
  unsigned int m_bitString[256];
  unsigned int m_bitLength[256];
};
static_assert(sizeof(HuffmanTable) == kHuffmanTableSize);

struct NodeStruct {
  NodeStruct* m_left;    // child for bit 0
  NodeStruct* m_right;   // child for bit 1
  NodeStruct* m_parent;
  int m_value;           // the byte of a leaf
  int m_bitValue;        // not used by the coder
  int m_weight;          // not used by the coder
};

// The decoder tree: 511 nodes hold the 255 inner nodes and 256 leaves of a complete code.
// m_fast is derived from the tree when it is built: for each 12-bit window of the coded
// bits (bit 0 first) the leaf reached and the bits it took, 0 where no leaf is reached
// within 12 bits; decoding walks the tree itself past it.
struct HuffmanTree {
  static constexpr unsigned int kNodes = 511;
  static constexpr unsigned int kFastBits = 12;
  NodeStruct* m_root;
  NodeStruct m_nodes[kNodes];
  std::uint16_t m_fast[1u << kFastBits];  // bits | value << 8
};

// Fills the encoder table from Huffman_Buffer: 0, or -1 when tableSize is below 2,048.
char newHuffmanTable(HuffmanTable* table, unsigned int tableSize);
// createHuffmanTree over Huffman_Buffer.
char newHuffmanTree(HuffmanTree* tree, unsigned int treeSize);
// Builds the decoder tree from a code table: 0, or -1 when datSize is below 2,304 or the
// table does not make a tree of at most 511 nodes (a code of more than 32 bits, or more
// codes than a prefix code has room for). treeSize is not checked.
char createHuffmanTree(HuffmanTree* tree, unsigned int treeSize, const HuffmanDat* dat,
                       unsigned int datSize);

// Codes bufferLen bytes into resultBuffer (capacity resultBufferLen): the bit count with the
// flag byte, or -1 when neither form fits. The coded form is taken while its bits stay below
// 8 x (resultBufferLen - 1); else the input is stored behind flag 0, the output cleared
// first. The bits after the last code word in its byte keep what the buffer held.
int huffman_packet_encode(const char* buffer, unsigned int bufferLen, char* resultBuffer,
                          unsigned int resultBufferLen, const HuffmanTable* table);
// Bytes the code words of the input fill: ceil(sum of code lengths / 8), flag byte excluded.
int huffman_packet_encoded_length(const char* buffer, unsigned int bufferLen,
                                  const HuffmanTable* table);
// Decodes a coded buffer of codedBufferLen bits (flag byte included) into originalBuffer:
// the bytes written, or -1 when the output reaches originalBufferLen bytes (a decoded body is
// always shorter than its buffer), when a stored body is longer than the output, or when the
// bit count is below 8. A flag other than 1 means a stored body. The bits of an unfinished
// last code word are ignored.
int huffman_packet_decode(const char* codedBuffer, unsigned int codedBufferLen,
                          char* originalBuffer, unsigned int originalBufferLen,
                          const HuffmanTree* tree);

// Bit index of a byte string: bit (index mod 8), from the least significant, of byte index / 8.
char getBitAt(const char* bitString, unsigned int index);
// Copies copyingBitNum bits from bit newBufferIndex of newBuffer to bit bitIndex of bitBuffer,
// leaving the destination's other bits; -1 without writing when either buffer is too short
// for its range, else 0.
char insertBits(char* bitBuffer, unsigned int bitBufferByteLen, unsigned int bitIndex,
                const char* newBuffer, unsigned int newBufferByteLen, unsigned int newBufferIndex,
                unsigned int copyingBitNum);

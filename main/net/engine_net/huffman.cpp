#include "main/net/engine_net/huffman.h"

#include <bit>
#include <cstring>

#include "console/bytes/bytes.h"

namespace {

using u8 = unsigned char;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

// The row of a byte: its value read as a signed character, plus 128.
inline unsigned int rowOf(char c) { return static_cast<u8>(c) ^ 0x80u; }

bool isLeaf(const NodeStruct* n) { return !n->m_left && !n->m_right; }

// The leaf that the bits from the window's bit 0 reach within HuffmanTree::kFastBits bits.
std::uint16_t fastEntry(const HuffmanTree* tree, unsigned int window) {
  const NodeStruct* n = tree->m_root;
  for (unsigned int bits = 1; bits <= HuffmanTree::kFastBits; ++bits) {
    n = (window >> (bits - 1) & 1) ? n->m_right : n->m_left;
    if (!n) return 0;
    if (isLeaf(n)) return static_cast<std::uint16_t>(bits | (n->m_value & 0xFF) << 8);
  }
  return 0;
}

}  // namespace

char newHuffmanTable(HuffmanTable* table, unsigned int tableSize) {
  if (!table || tableSize < kHuffmanTableSize) return -1;
  for (unsigned int row = 0; row < 256; ++row) {
    table->m_bitString[row] = le::load32(Huffman_Buffer + 9 * row + 1);
    table->m_bitLength[row] = le::load32(Huffman_Buffer + 9 * row + 5);
  }
  return 0;
}

char newHuffmanTree(HuffmanTree* tree, unsigned int treeSize) {
  return createHuffmanTree(tree, treeSize, Huffman_Buffer, kHuffmanDatSize);
}

char createHuffmanTree(HuffmanTree* tree, unsigned int, const HuffmanDat* dat,
                       unsigned int datSize) {
  if (!tree || !dat || datSize < kHuffmanDatSize) return -1;
  for (unsigned int row = 0; row < 256; ++row) {
    if (le::load32(dat + 9 * row + 5) > 32) return -1;
  }
  std::memset(tree, 0, sizeof *tree);
  tree->m_root = &tree->m_nodes[0];
  unsigned int next = 1;
  for (unsigned int row = 0; row < 256; ++row) {
    const HuffmanDat* r = dat + 9 * row;
    u32 code = le::load32(r + 1), length = le::load32(r + 5);
    NodeStruct* n = tree->m_root;
    for (u32 bit = 0; bit < length; ++bit) {
      NodeStruct*& child = (code >> bit & 1) ? n->m_right : n->m_left;
      if (!child) {
        if (next == HuffmanTree::kNodes) {
          std::memset(tree, 0, sizeof *tree);
          return -1;
        }
        child = &tree->m_nodes[next++];
        child->m_parent = n;
      }
      n = child;
    }
    if (length != 0) n->m_value = r[0];
  }
  for (unsigned int w = 0; w < (1u << HuffmanTree::kFastBits); ++w)
    tree->m_fast[w] = fastEntry(tree, w);
  return 0;
}

int huffman_packet_encode(const char* buffer, unsigned int bufferLen, char* resultBuffer,
                          unsigned int resultBufferLen, const HuffmanTable* table) {
  if (!resultBuffer || resultBufferLen == 0 || !table || (bufferLen && !buffer)) return -1;
  const u64 capacity = 8ull * (resultBufferLen - 1);
  u8* const start = reinterpret_cast<u8*>(resultBuffer) + 1;
  u8* out = start;
  u64 pending = 0;   // bits coded and not yet stored, the oldest in bit 0
  unsigned int held = 0;
  unsigned int i = 0;
  const u32* const codes = table->m_bitString;
  const u32* const lengths = table->m_bitLength;

  // Two code words at a time while the pair and a 4-byte store stay well below the
  // capacity, for tables whose lengths and words fit 16 bits (the built-in one): two words
  // then always fit in the 64 bits beside fewer than 32 waiting ones, so the bits are those
  // of one word at a time. The word at `out` is stored after every pair whether or not its
  // 32 bits are complete (no branch on it); what the buffer held there is kept in `orig` and
  // put back before the careful loop takes over.
  u32 outside = 0;
  for (unsigned int row = 0; row < 256; ++row)
    outside |= static_cast<u32>(lengths[row] > 16) | codes[row] >> 16;
  if (outside == 0 && capacity > 64) {
    u32 orig = le::load32(out);
    const u64 room = capacity - 64;  // 2 x 16 bits and a whole word
    while (i + 2 <= bufferLen && 8ull * static_cast<u64>(out - start) + held < room) {
      const unsigned int r0 = rowOf(buffer[i]), r1 = rowOf(buffer[i + 1]);
      pending |= u64{codes[r0]} << held;
      held += lengths[r0];
      pending |= u64{codes[r1]} << held;
      held += lengths[r1];
      i += 2;
      le::store32(out, static_cast<u32>(pending));
      const bool full = held >= 32;
      out += full ? 4 : 0;
      pending = full ? pending >> 32 : pending;
      held &= 31;
      const u32 next = le::load32(out);
      orig = full ? next : orig;
    }
    le::store32(out, orig);
  }

  u64 p = 8ull * static_cast<u64>(out - start) + held;  // bits coded
  // Stores the whole bytes still held, then the last partial byte over what the buffer held
  // there: the same bytes as copying each code word's bits in place.
  auto flush = [&] {
    for (; held >= 8; held -= 8, pending >>= 8) *out++ = static_cast<u8>(pending);
    if (held) {
      const u8 keep = static_cast<u8>(0xFFu << held);
      *out = static_cast<u8>((*out & keep) | (pending & ~keep));
    }
  };

  for (; i < bufferLen; ++i) {
    const unsigned int row = rowOf(buffer[i]);
    const u32 n = lengths[row];
    if (n > 32 || p + n >= capacity) {
      flush();
      if (resultBufferLen < bufferLen + 1) return -1;
      std::memset(resultBuffer, 0, resultBufferLen);
      std::memcpy(resultBuffer + 1, buffer, bufferLen);
      resultBuffer[0] = 0;
      return static_cast<int>(8 * (bufferLen + 1));
    }
    pending |= u64{codes[row]} << held;
    held += n;
    p += n;
    if (held >= 32) {  // 32 coded bits: four whole bytes below the capacity
      le::store32(out, static_cast<u32>(pending));
      out += 4;
      pending >>= 32;
      held -= 32;
    }
  }
  flush();
  resultBuffer[0] = 1;
  return static_cast<int>(p + 8);
}

int huffman_packet_encoded_length(const char* buffer, unsigned int bufferLen,
                                  const HuffmanTable* table) {
  if (!table || (bufferLen && !buffer)) return 0;
  const u32* const lengths = table->m_bitLength;
  // Four sums side by side; each stays far below 2^64.
  u64 a = 0, b = 0, c = 0, d = 0;
  unsigned int i = 0;
  for (; i + 4 <= bufferLen; i += 4) {
    a += lengths[rowOf(buffer[i])];
    b += lengths[rowOf(buffer[i + 1])];
    c += lengths[rowOf(buffer[i + 2])];
    d += lengths[rowOf(buffer[i + 3])];
  }
  for (; i < bufferLen; ++i) a += lengths[rowOf(buffer[i])];
  return static_cast<int>((a + b + c + d + 7) / 8);
}

int huffman_packet_decode(const char* codedBuffer, unsigned int codedBufferLen,
                          char* originalBuffer, unsigned int originalBufferLen,
                          const HuffmanTree* tree) {
  if (!codedBuffer || codedBufferLen < 8) return -1;
  const u8* in = reinterpret_cast<const u8*>(codedBuffer) + 1;
  const u32 nbits = codedBufferLen - 8;

  if (static_cast<u8>(codedBuffer[0]) != 1) {
    u32 n = nbits / 8;
    if (n > originalBufferLen) return -1;
    if (n) std::memcpy(originalBuffer, in, n);
    return static_cast<int>(n);
  }

  if (!tree || !tree->m_root) return -1;
  u32 written = 0;
  u32 pos = 0;
  // Whole code words through the 12-bit windows while a window lies within the bits: the
  // coming bits wait in `held`, refilled a word at a time, never past the coded bytes.
  const u8* next = in;
  const u8* end = in + (nbits + 7) / 8;
  u64 held = 0;
  unsigned int have = 0;
  auto refill = [&] {
    if (end - next >= 8) {
      held |= le::load64(next) << have;
      const unsigned int take = (63 - have) >> 3;
      next += take;
      have += 8 * take;
    } else {
      while (have <= 56 && next < end) {
        held |= u64{*next++} << have;
        have += 8;
      }
    }
  };
  const std::uint16_t* fast = tree->m_fast;
  constexpr u32 kMask = (1u << HuffmanTree::kFastBits) - 1;
  // Four code words at a time while four windows lie within the bits and four bytes fit
  // below the output's end: one refill holds them all. An entry's low byte is the bits its
  // word takes, so it shifts the buffer as it is (the shift takes its low six bits).
  while (u64{pos} + 4 * HuffmanTree::kFastBits <= nbits && written + 4 < originalBufferLen) {
    refill();
    unsigned int taken = 0;
    int k = 0;
    for (; k < 4; ++k) {
      const unsigned int e = fast[held & kMask];
      if (!e) break;
      originalBuffer[written + k] = static_cast<char>(e >> 8);
      held >>= e & 63;
      taken += e & 0xFF;
    }
    have -= taken;
    pos += taken;
    written += k;
    if (k < 4) break;
  }
  while (u64{pos} + HuffmanTree::kFastBits <= nbits) {
    if (have < HuffmanTree::kFastBits) refill();
    const std::uint16_t e = fast[held & kMask];
    if (!e) break;
    originalBuffer[written++] = static_cast<char>(e >> 8);
    if (written == originalBufferLen) return -1;
    const unsigned int bits = e & 0xFF;
    held >>= bits;
    have -= bits;
    pos += bits;
  }
  // The rest, and any code longer than a window, bit by bit through the tree.
  const NodeStruct* n = tree->m_root;
  for (; pos < nbits; ++pos) {
    n = (in[pos >> 3] >> (pos & 7) & 1) ? n->m_right : n->m_left;
    if (!n) return -1;  // a bit string no code word begins: only an incomplete table has one
    if (isLeaf(n)) {
      originalBuffer[written++] = static_cast<char>(n->m_value);
      if (written == originalBufferLen) return -1;
      n = tree->m_root;
    }
  }
  return static_cast<int>(written);
}

char getBitAt(const char* bitString, unsigned int index) {
  return static_cast<char>(static_cast<u8>(bitString[index / 8]) >> (index % 8) & 1);
}

char insertBits(char* bitBuffer, unsigned int bitBufferByteLen, unsigned int bitIndex,
                const char* newBuffer, unsigned int newBufferByteLen, unsigned int newBufferIndex,
                unsigned int copyingBitNum) {
  if ((u64{bitIndex} + copyingBitNum + 7) / 8 > bitBufferByteLen) return -1;
  if ((u64{newBufferIndex} + copyingBitNum + 7) / 8 > newBufferByteLen) return -1;
  for (unsigned int k = 0; k < copyingBitNum; ++k) {
    unsigned int d = bitIndex + k;
    u8 mask = static_cast<u8>(1u << (d % 8));
    u8& byte = reinterpret_cast<u8&>(bitBuffer[d / 8]);
    byte = getBitAt(newBuffer, newBufferIndex + k) ? (byte | mask) : (byte & ~mask);
  }
  return 0;
}

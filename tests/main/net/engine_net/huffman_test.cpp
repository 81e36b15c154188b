#include "main/net/engine_net/huffman.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/main/net/engine_net/bytes.h"

namespace {

using en_test::le32;

class Huffman : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(newHuffmanTable(&table, sizeof table), 0);
    ASSERT_EQ(newHuffmanTree(&tree, kHuffmanTreeSize), 0);
  }

  // Codes into a buffer first filled with fill; the result and the bit count.
  std::vector<unsigned char> encode(const std::vector<unsigned char>& in, unsigned int cap,
                                    int* bits, unsigned char fill = 0) {
    std::vector<unsigned char> out(cap, fill);
    *bits = huffman_packet_encode(reinterpret_cast<const char*>(in.data()),
                                  static_cast<unsigned int>(in.size()),
                                  reinterpret_cast<char*>(out.data()), cap, &table);
    return out;
  }
  int decode(const std::vector<unsigned char>& coded, unsigned int bits,
             std::vector<unsigned char>* out, unsigned int cap) {
    out->assign(cap, 0xEE);
    int n = huffman_packet_decode(reinterpret_cast<const char*>(coded.data()), bits,
                                  reinterpret_cast<char*>(out->data()), cap, &tree);
    if (n >= 0) out->resize(n);
    return n;
  }

  HuffmanTable table;
  HuffmanTree tree;
};


TEST_F(Huffman, TheCodeTableIsACompletePrefixCodeOverSignedRows) {
  std::map<unsigned int, int> lengths;
  unsigned int kraft = 0;  // sum of 2^(12 - length): 4096 for a complete code
  std::vector<std::string> words;
  for (unsigned int row = 0; row < 256; ++row) {
    const unsigned char* r = Huffman_Buffer + 9 * row;
    EXPECT_EQ(r[0], (row + 128) & 0xFF);
    unsigned int code = le32(r + 1), length = le32(r + 5);
    ASSERT_GE(length, 1u);
    ASSERT_LE(length, 12u);
    EXPECT_EQ(code >> length, 0u);
    ++lengths[length];
    kraft += 1u << (12 - length);
    std::string w;
    for (unsigned int b = 0; b < length; ++b) w += (code >> b & 1) ? '1' : '0';
    words.push_back(w);
    EXPECT_EQ(table.m_bitString[row], code);
    EXPECT_EQ(table.m_bitLength[row], length);
  }
  EXPECT_EQ(kraft, 4096u);
  for (const std::string& a : words) {
    for (const std::string& b : words) {
      if (&a != &b) {
        EXPECT_NE(b.rfind(a, 0), 0u) << a << " begins " << b;
      }
    }
  }
  const std::map<unsigned int, int> expect = {{1, 1},  {3, 1},  {5, 2},  {6, 4},   {7, 13},
                                              {8, 3},  {9, 12}, {10, 36}, {11, 136}, {12, 48}};
  EXPECT_EQ(lengths, expect);
  // The examples of the table's description: 0x00 is 1, 0x15 is 001, 0x80 is 01101 (22).
  EXPECT_EQ(words[0x00 ^ 0x80], "1");
  EXPECT_EQ(words[0x15 ^ 0x80], "001");
  EXPECT_EQ(words[0x80 ^ 0x80], "01101");
  EXPECT_EQ(table.m_bitString[0], 22u);
}

TEST_F(Huffman, HandWorkedCodings) {
  struct Case {
    std::vector<unsigned char> in;
    int bits;
    std::vector<unsigned char> out;  // flag byte and code bytes
  };
  const Case cases[] = {
      // 1 | 001 | 01101, bit 0 first: 0x69, then a last bit.
      {{0x00, 0x15, 0x80}, 17, {1, 0x69, 0x01}},
      {{}, 8, {1}},
      {std::vector<unsigned char>(100, 0), 108,
       {1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.size());
    int bits = 0;
    std::vector<unsigned char> out = encode(c.in, 64, &bits);
    EXPECT_EQ(bits, c.bits);
    EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + c.out.size()), c.out);
    EXPECT_EQ(huffman_packet_encoded_length(reinterpret_cast<const char*>(c.in.data()),
                                            static_cast<unsigned int>(c.in.size()), &table),
              (bits - 8 + 7) / 8);
    std::vector<unsigned char> back;
    EXPECT_EQ(decode(out, static_cast<unsigned int>(bits), &back, 200),
              static_cast<int>(c.in.size()));
    EXPECT_EQ(back, c.in);
  }
}

TEST_F(Huffman, BitsAfterTheLastCodeWordKeepWhatTheBufferHeld) {
  int bits = 0;
  std::vector<unsigned char> out = encode({0x00, 0x15, 0x80}, 8, &bits, 0xA6);
  EXPECT_EQ(out[2], 0xA7);  // bit 0 coded, bits 1..7 of 0xA6 left; nothing beyond written
  EXPECT_EQ(out[3], 0xA6);
}

// The coder against code words copied one by one with insertBits into a buffer that holds
// a fill pattern: the same bytes everywhere, the bits past the last word left as they were,
// near the capacity and far from it, with the built-in table and with one whose long words
// (20 bits) keep the coder on its word-at-a-time path.
TEST_F(Huffman, CoderWritesExactlyTheBitsOfItsCodeWords) {
  HuffmanTable longWords = table;
  longWords.m_bitString[0x00 ^ 0x80] = 0xABCDE;  // byte 0x00: 20 bits
  longWords.m_bitLength[0x00 ^ 0x80] = 20;
  std::mt19937 rng(9);
  for (const HuffmanTable* t : {&table, &longWords}) {
    for (int round = 0; round < 200; ++round) {
      std::vector<unsigned char> in(round < 20 ? round : rng() % 1400);
      for (auto& b : in)
        b = static_cast<unsigned char>(rng() % 3 == 0 ? rng() : rng() % 3 == 0 ? rng() % 4 : 0);
      const unsigned int need = static_cast<unsigned int>(
          huffman_packet_encoded_length(reinterpret_cast<const char*>(in.data()),
                                        static_cast<unsigned int>(in.size()), t));
      // Around the size the code needs (flag byte included), and well above it.
      const unsigned int cap = round % 4 == 3 ? need + 40 : need + 1 + rng() % 3;
      const unsigned char fill = static_cast<unsigned char>(rng());
      SCOPED_TRACE(testing::Message() << "round " << round << " cap " << cap);

      std::vector<unsigned char> want(cap, fill);
      int wantBits = 0;
      unsigned long long pos = 0;
      for (unsigned char b : in) {
        const unsigned int row = b ^ 0x80u;
        const unsigned int n = t->m_bitLength[row];
        if (pos + n >= 8ull * (cap - 1)) {
          wantBits = -1;
          break;
        }
        unsigned char word[4];
        for (int k = 0; k < 4; ++k)
          word[k] = static_cast<unsigned char>(t->m_bitString[row] >> 8 * k);
        ASSERT_EQ(insertBits(reinterpret_cast<char*>(want.data() + 1), cap - 1,
                             static_cast<unsigned int>(pos), reinterpret_cast<const char*>(word),
                             4, 0, n),
                  0);
        pos += n;
      }
      if (wantBits == 0) {
        want[0] = 1;
        wantBits = static_cast<int>(pos + 8);
      } else if (cap >= in.size() + 1) {
        want.assign(cap, 0);
        std::copy(in.begin(), in.end(), want.begin() + 1);
        wantBits = static_cast<int>(8 * (in.size() + 1));
      } else {
        want.assign(cap, fill);  // refused: the coder gives up
      }

      std::vector<unsigned char> out(cap, fill);
      const int bits = huffman_packet_encode(reinterpret_cast<const char*>(in.data()),
                                             static_cast<unsigned int>(in.size()),
                                             reinterpret_cast<char*>(out.data()), cap, t);
      ASSERT_EQ(bits, wantBits);
      if (bits > 0) {
        EXPECT_EQ(out, want);
      }
    }
  }
}

TEST_F(Huffman, CodeThatWouldReachTheCapacityIsStoredPlainOrRefused) {
  // Seven zero bytes code to 7 bits, which stay below 8 x (2 - 1); eight reach it, and their
  // stored form needs 9 bytes.
  int bits = 0;
  encode(std::vector<unsigned char>(7, 0), 2, &bits);
  EXPECT_EQ(bits, 15);
  encode(std::vector<unsigned char>(8, 0), 2, &bits);
  EXPECT_EQ(bits, -1);

  // Bytes of 12-bit codes: four need 48 bits, more than 8 x (6 - 1).
  const std::vector<unsigned char> in = {0xFF, 0xFF, 0xFF, 0xFF};
  std::vector<unsigned char> out = encode(in, 6, &bits, 0x55);
  EXPECT_EQ(bits, 40);
  EXPECT_EQ(out, (std::vector<unsigned char>{0, 0xFF, 0xFF, 0xFF, 0xFF, 0}));
  std::vector<unsigned char> back;
  EXPECT_EQ(decode(out, 40, &back, 4), 4);  // a stored body may fill its output
  EXPECT_EQ(back, in);
}

TEST_F(Huffman, DecodingRefusesWhatDoesNotFitItsOutput) {
  int bits = 0;
  std::vector<unsigned char> coded = encode({1, 2, 3}, 16, &bits);
  std::vector<unsigned char> back;
  // A decoded body is always shorter than its buffer, even when the bits end right there.
  EXPECT_EQ(decode(coded, bits, &back, 3), -1);
  EXPECT_EQ(decode(coded, bits, &back, 4), 3);

  // Flags other than 1 are stored bodies: copied when they fit, refused when longer.
  const std::vector<unsigned char> stored = {2, 'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(decode(stored, 8 * 6, &back, 5), 5);
  EXPECT_EQ(back, (std::vector<unsigned char>{'a', 'b', 'c', 'd', 'e'}));
  EXPECT_EQ(decode(stored, 8 * 6, &back, 4), -1);
  EXPECT_EQ(decode(stored, 8 * 4 + 5, &back, 4), 3);  // whole bytes only
  // A bit count without its flag byte.
  EXPECT_EQ(decode(stored, 7, &back, 8), -1);
}

// The decoder's bits one by one through the tree, as its description walks them.
std::vector<unsigned char> walk(const HuffmanTree& tree, const std::vector<unsigned char>& coded,
                                unsigned int bits) {
  std::vector<unsigned char> out;
  const NodeStruct* n = tree.m_root;
  for (unsigned int i = 0; i + 8 < bits; ++i) {
    n = getBitAt(reinterpret_cast<const char*>(coded.data()) + 1, i) ? n->m_right : n->m_left;
    if (!n->m_left && !n->m_right) {
      out.push_back(static_cast<unsigned char>(n->m_value));
      n = tree.m_root;
    }
  }
  return out;
}

TEST_F(Huffman, AnyBitStringDecodesDroppingOnlyAnUnfinishedLastCodeWord) {
  std::mt19937 rng(77);
  for (int round = 0; round < 200; ++round) {
    std::vector<unsigned char> coded(1 + rng() % 80);
    for (auto& b : coded) b = static_cast<unsigned char>(rng());
    coded[0] = 1;
    const unsigned int bits = 8 + static_cast<unsigned int>(rng() % (8 * (coded.size() - 1) + 1));
    std::vector<unsigned char> back;
    ASSERT_GE(decode(coded, bits, &back, 4096), 0);
    EXPECT_EQ(back, walk(tree, coded, bits)) << round;
  }
  // Two bits begin no whole code word.
  std::vector<unsigned char> back;
  EXPECT_EQ(decode({1, 0x02}, 10, &back, 8), 0);
}

TEST_F(Huffman, RandomBodiesRoundTrip) {
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    std::vector<unsigned char> in(rng() % 1500);
    // Sub-packet-like bytes: mostly zeros and small values, some noise.
    for (auto& b : in)
      b = static_cast<unsigned char>(rng() % 4 == 0 ? rng() : rng() % 3 == 0 ? rng() % 16 : 0);
    int bits = 0;
    std::vector<unsigned char> coded = encode(in, 1356, &bits);
    ASSERT_GT(bits, 0);
    std::vector<unsigned char> back;
    ASSERT_EQ(decode(coded, static_cast<unsigned int>(bits), &back, 4000),
              static_cast<int>(in.size()));
    EXPECT_EQ(back, in) << round;
  }
}

TEST_F(Huffman, TablesAndTreesRefuseShortBuffersAndImpossibleCodes) {
  EXPECT_EQ(newHuffmanTable(&table, kHuffmanTableSize - 1), -1);
  EXPECT_EQ(createHuffmanTree(&tree, kHuffmanTreeSize, Huffman_Buffer, kHuffmanDatSize - 1), -1);

  // 256 distinct 32-bit codes need far more than 511 nodes.
  std::vector<unsigned char> dat(Huffman_Buffer, Huffman_Buffer + kHuffmanDatSize);
  for (unsigned int row = 0; row < 256; ++row) {
    unsigned char* r = dat.data() + 9 * row;
    unsigned int code = row * 0x01010101u;
    for (int k = 0; k < 4; ++k) r[1 + k] = static_cast<unsigned char>(code >> 8 * k);
    r[5] = 32;
  }
  EXPECT_EQ(createHuffmanTree(&tree, kHuffmanTreeSize, dat.data(), kHuffmanDatSize), -1);
  dat[5] = 33;  // longer than a code word holds
  EXPECT_EQ(createHuffmanTree(&tree, kHuffmanTreeSize, dat.data(), kHuffmanDatSize), -1);
}

TEST(HuffmanBits, InsertBitsCopiesAcrossBytesAndLeavesTheRest) {
  struct Case {
    unsigned int dstIndex, srcIndex, count;
    unsigned char expect[3];
  };
  // Source 0b1011'0110 0b0000'0001; destination starts 0xF0 0x0F 0xAA.
  const Case cases[] = {
      {0, 0, 8, {0xB6, 0x0F, 0xAA}},
      {4, 1, 3, {0xB0, 0x0F, 0xAA}},   // bits 1..3 of 0xB6 (1, 1, 0) to bits 4..6
      {6, 4, 5, {0xF0, 0x0E, 0xAA}},   // 1, 1, 0, 1, 1 across into the second byte
      {12, 7, 2, {0xF0, 0x3F, 0xAA}},  // bits 7 and 8 of the source: 1, 1
      {0, 0, 0, {0xF0, 0x0F, 0xAA}},
  };
  const char src[2] = {static_cast<char>(0xB6), 0x01};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dstIndex);
    char dst[3] = {static_cast<char>(0xF0), 0x0F, static_cast<char>(0xAA)};
    EXPECT_EQ(insertBits(dst, 2, c.dstIndex, src, 2, c.srcIndex, c.count), 0);
    EXPECT_EQ(std::memcmp(dst, c.expect, 3), 0);
  }
  char dst[3] = {};
  EXPECT_EQ(insertBits(dst, 2, 12, src, 2, 0, 5), -1);  // needs 3 destination bytes
  EXPECT_EQ(insertBits(dst, 3, 0, src, 2, 12, 5), -1);  // needs 3 source bytes
  EXPECT_EQ(std::memcmp(dst, "\0\0\0", 3), 0);
  EXPECT_EQ(getBitAt(src, 1), 1);
  EXPECT_EQ(getBitAt(src, 3), 0);
  EXPECT_EQ(getBitAt(src, 8), 1);
}

}  // namespace

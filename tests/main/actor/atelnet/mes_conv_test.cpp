// MesConv: a scrambled message file comes back as the plain one the writer makes; a restored
// or plain block stays as it is; short, null and foreign-flag blocks are left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/actor/atelnet/mes_conv.h"
#include "tools/datapack/message_table.h"

namespace {

using Bytes = std::vector<u8>;

// Every byte value appears, with Shift-JIS pairs and control codes among them.
std::vector<std::string> sampleEntries() {
  std::string all;
  for (int v = 1; v < 256; ++v) all += static_cast<char>(v);
  return {"Hello.", "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd", "\x01\x7f\x31\x05 code \x0a", "", all};
}

void conv(Bytes& b) { MesConv(b.data(), static_cast<s32>(b.size())); }

TEST(MesConv, RestoresAScrambledFileToThePlainOneAndIsIdempotent) {
  const Bytes plain = datapack::writeMessageTable(sampleEntries(), false);
  Bytes file = datapack::writeMessageTable(sampleEntries(), true);
  ASSERT_EQ(file.size(), plain.size());
  EXPECT_EQ(file[3], kMesConvScrambled);
  EXPECT_NE(file, plain);
  // The scramble is a right rotation by 3: the first offset (0x14 for five entries) reads 0x82.
  EXPECT_EQ(plain[4], 0x14);
  EXPECT_EQ(file[4], 0x82);
  conv(file);
  EXPECT_EQ(file, plain);
  conv(file);
  EXPECT_EQ(file, plain) << "a restored file changes again";
  Bytes still = plain;
  conv(still);
  EXPECT_EQ(still, plain) << "a plain file was changed";
}

TEST(MesConv, LeavesShortNullAndForeignFlagBlocksAlone) {
  // Only the header, flag set: nothing after it to restore, the flag is cleared.
  Bytes header = {1, 2, 3, kMesConvScrambled};
  conv(header);
  EXPECT_EQ(header, (Bytes{1, 2, 3, kMesConvPlain}));
  // Shorter than the header: not touched, the byte past the size included.
  Bytes shortBlock = {0xAA, 0xBB, 0xCC, kMesConvScrambled};
  MesConv(shortBlock.data(), 3);
  EXPECT_EQ(shortBlock, (Bytes{0xAA, 0xBB, 0xCC, kMesConvScrambled}));
  MesConv(shortBlock.data(), -5);
  EXPECT_EQ(shortBlock, (Bytes{0xAA, 0xBB, 0xCC, kMesConvScrambled}));
  MesConv(nullptr, 64);
  // A flag that is neither plain nor scrambled: left as it is.
  Bytes other = {0, 0, 0, 8, 0x82, 0x01};
  conv(other);
  EXPECT_EQ(other, (Bytes{0, 0, 0, 8, 0x82, 0x01}));
}

TEST(MesConv, OnlyTheBytesInsideTheSizeAreRestored) {
  Bytes file = datapack::writeMessageTable({"ab"}, true);
  const Bytes before = file;
  MesConv(file.data(), 6);  // header and two of the offset's bytes
  EXPECT_EQ(file[3], kMesConvPlain);
  EXPECT_EQ(file[4], 4);  // the offset's low byte restored
  for (std::size_t i = 6; i < file.size(); ++i) EXPECT_EQ(file[i], before[i]) << "byte " << i;
}

}  // namespace

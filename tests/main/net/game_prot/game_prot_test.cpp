#include "main/net/game_prot/game_prot.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GpGame, HeaderFieldsShareTheirBytesWithoutDisturbingEachOther) {
  // ID 13 in 9 bits, Size2 2 in the top 7 bits of byte 1, SendCnt 1.
  unsigned char b[GP_GAME::kSizeMax] = {0x0D, 0x04, 0x01, 0x00};
  GP_GAME* g = GP_GAME::at(b);
  EXPECT_EQ(g->ID(), 13u);
  EXPECT_EQ(g->Size2(), 2u);
  EXPECT_EQ(g->Size(), 8u);
  EXPECT_EQ(g->SendCnt(), 1u);

  // ID's ninth bit lives in byte 1 beside Size2.
  g->SetID(0x1FF);
  g->SetSize2(0x7F);
  EXPECT_EQ(g->ID(), 0x1FFu);
  EXPECT_EQ(g->Size2(), 0x7Fu);
  EXPECT_EQ(b[0], 0xFF);
  EXPECT_EQ(b[1], 0xFF);
  g->SetID(GP_SERV_COMMAND_REQLOGOUTINFO);  // 271: bit 8 set
  g->SetSize2(65);
  EXPECT_EQ(g->ID(), 271u);
  EXPECT_EQ(g->Size2(), 65u);
  EXPECT_EQ(b[0], 271 & 0xFF);
  EXPECT_EQ(b[1], 65 << 1 | 1);
  g->SetID(12);
  EXPECT_EQ(b[1], 65 << 1);
  // Values wider than their fields keep to them.
  g->SetSize2(128 + 3);
  EXPECT_EQ(g->Size2(), 3u);
  EXPECT_EQ(g->ID(), 12u);
  g->SetSendCnt(0xABCD);
  EXPECT_EQ(b[2], 0xCD);
  EXPECT_EQ(b[3], 0xAB);
  EXPECT_EQ(g->Data(), b + 4);
}

TEST(GpGamePacketHead, FieldsAreLittleEndianAtTheirOffsets) {
  unsigned char b[GP_GAME_PACKET_HEAD::kSize];
  std::memset(b, 0, sizeof b);
  GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(b);
  h->SetMyCnt(0x0102);
  h->SetYouCnt(0x0304);
  h->SetntTime(999);
  h->SetGameTime(0x0A0B0C0D);
  h->SetPacketFlag(1);
  h->SetMyCertificate(0, -2);
  h->SetMyCertificate(1, 0x11223344);
  const unsigned char expect[GP_GAME_PACKET_HEAD::kSize] = {
      0x02, 0x01, 0x04, 0x03, 0xE7, 0x03, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 1, 0, 0, 0,
      0xFE, 0xFF, 0xFF, 0xFF, 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(b, expect, sizeof b), 0);
  EXPECT_EQ(h->MyCnt(), 0x0102);
  EXPECT_EQ(h->YouCnt(), 0x0304);
  EXPECT_EQ(h->ntTime(), 999u);
  EXPECT_EQ(h->GameTime(), 0x0A0B0C0Du);
  EXPECT_EQ(h->MyCertificate(0), -2);
  EXPECT_EQ(h->MyCertificate(1), 0x11223344);
}

TEST(GpServCommandMinSize, EveryDispatchedCommandHasASizeAFullSubPacketMeets) {
  for (unsigned int c = 0; c < GP_SERV_COMMAND_END; ++c) {
    SCOPED_TRACE(c);
    EXPECT_GE(gpServCommandMinSize(c), GP_GAME::kHeadSize);
    EXPECT_LE(gpServCommandMinSize(c), GP_GAME::kSizeMax);
  }
  // Records whose handlers read past a short record without it.
  EXPECT_EQ(gpServCommandMinSize(GP_SERV_COMMAND_LOGIN), 260u);
  EXPECT_EQ(gpServCommandMinSize(GP_SERV_COMMAND_CHAR_PC), 76u);
  EXPECT_EQ(gpServCommandMinSize(GP_SERV_COMMAND_ITEM_ATTR), 41u);
  EXPECT_EQ(gpServCommandMinSize(GP_SERV_COMMAND_ECHO), GP_GAME::kHeadSize);
  // 272 and above, up to the 9-bit field's 511, are never dispatched.
  EXPECT_EQ(gpServCommandMinSize(GP_SERV_COMMAND_END), 0u);
  EXPECT_EQ(gpServCommandMinSize(511), 0u);
}

}  // namespace

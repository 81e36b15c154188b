// The character records: the first full report, refused partial updates (and the request for
// the character that follows at once), recycling of moved unique numbers, removal, the move
// time, the sub-kinds of the server's characters, the name sources, and records a faulty peer
// sends (indices beyond the table, short records).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_char.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "tests/main/core/res_fixture.h"

namespace atel_char_test {

constexpr u8 kFullPc = 0x1F;
constexpr u8 kFullNpc = 0x07;

// A character record of `size` bytes (a multiple of 4) with its position header.
struct Rec {
  Rec(unsigned size, u32 unique, u16 index, u8 flg) : bytes(260, 0) {
    GP_GAME* g = game();
    g->SetSize2(size / 4);
    le::store32(at(4), unique);
    le::store16(at(8), index);
    bytes[10] = flg;
  }
  GP_GAME* game() { return GP_GAME::at(bytes.data()); }
  u8* at(unsigned off) { return bytes.data() + off; }
  Rec& pos(float x, float y, float z, u8 dir) {
    le::storeF32(at(12), x);
    le::storeF32(at(16), y);
    le::storeF32(at(20), z);
    bytes[11] = dir;
    return *this;
  }
  // Sets bits of the position header's word at `off`.
  Rec& word(unsigned off, u32 v) {
    le::store32(at(4 + off), le::load32(at(4 + off)) | v);
    return *this;
  }
  Rec& movTime(u32 t) { return word(20, t & 0x1FFF); }
  Rec& name(unsigned off, const char* s) {
    std::memcpy(at(off), s, std::strlen(s));
    return *this;
  }
  std::vector<u8> bytes;
};

Rec pc(u32 unique, u16 index, u8 flg) { return Rec(kCharPcSize + 24, unique, index, flg); }
Rec npc(u32 unique, u16 index, u8 flg, u16 subKind, unsigned size) {
  Rec r(size, unique, index, flg);
  le::store16(r.at(48), subKind);
  return r;
}

char sendPc(Rec& r) { return RecvCharPc(nullptr, nullptr, r.game()); }
char sendNpc(Rec& r) { return RecvCharNpc(nullptr, nullptr, r.game()); }

// The table and the send queue of one test, emptied afterwards.
struct World {
  World() { gcZoneSendQueOpen(8); }
  ~World() {
    for (VmAtelBuff*& b : ActerBuffPtr) {
      delete b;
      b = nullptr;
    }
    gcZoneSendQueClose();
    MonName = nullptr;
    MonNameCount = 0;
    RecvKingCounter = 0;
  }
  // The requests queued since the last call.
  std::vector<std::vector<u8>> sent() {
    std::vector<std::vector<u8>> out;
    gcZoneSendQueFlush(
        [](const GP_GAME& g, void* user) {
          static_cast<std::vector<std::vector<u8>>*>(user)->emplace_back(g.bytes(), g.bytes() + 8);
        },
        &out);
    return out;
  }
};

TEST(CharRecords, AFirstFullPlayerReportFillsTheBuffer) {
  restest::run([] {
    World w;
    Rec r = pc(0x00000123, 40, kFullPc);
    r.pos(10.0f, -2.5f, 30.0f, 64).movTime(90).name(kCharPcNameAt, "Traveller");
    r.bytes[4 + 24] = 45;  // Speed
    r.bytes[4 + 25] = 40;  // SpeedBase
    r.bytes[4 + 26] = 77;  // HpMax
    r.bytes[4 + 27] = 33;  // server status
    r.word(20, 1u << 13 | 1u << 15 | 123u << 17);              // run mode, ground, face target 123
    r.word(28, 1u << 1 | 2u << 3 | 5u << 5 | 6u << 24 | 1u << 27);  // hidden, MonStat 2, mount 5, GM 6, hack-move
    r.word(32, 0x00332211u | 1u << 31);                     // colour, auto party
    r.word(36, 1u << 7 | 1u << 6);                          // occlusion off, pet flag
    le::store32(r.at(44), 0xABCD);                          // BtTargetID
    for (int k = 0; k < 9; ++k) le::store16(r.at(54 + 2 * k), static_cast<u16>(k == 0 ? 0x0203 : 100 + k));
    EXPECT_EQ(sendPc(r), 1);
    VmAtelBuff* b = AtelBuffAt(40);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->RecvBit, kFullPc);
    EXPECT_EQ(b->id.GuideNo, 40u);
    EXPECT_EQ(b->id.UniqueNo, 0x123u);
    EXPECT_EQ(b->type, 0);
    EXPECT_STREQ(b->name, "Traveller");
    EXPECT_FLOAT_EQ(b->spos[0], 10.0f);
    EXPECT_FLOAT_EQ(b->pos[2], 30.0f);
    EXPECT_NEAR(b->dir[1], 1.5708f, 1e-4f);
    EXPECT_FLOAT_EQ(b->sdir[1], b->dir[1]);
    EXPECT_FLOAT_EQ(b->MoveSpeed, 4.5f);
    EXPECT_FLOAT_EQ(b->SpeedBase, 4.0f);
    EXPECT_EQ(b->MoveMainTime, 98);  // 90 after 0, plus 8
    EXPECT_EQ(b->SevRecFlag, 1u);
    EXPECT_EQ(b->CliRunMode, 1u);
    EXPECT_EQ(b->CliTargetMode, 0u);
    EXPECT_EQ(b->groundflag, 1u);
    EXPECT_EQ(b->FaceTarget, 123);
    EXPECT_EQ(b->HpMax, 77);
    EXPECT_EQ(static_cast<int>(b->server_statsu), 33);
    EXPECT_EQ(b->hideflag, 1u);
    EXPECT_EQ(b->MonStat, 2u);
    EXPECT_EQ(b->PlooverIndex, 5u);
    EXPECT_EQ(b->GmLevel, 6u);
    EXPECT_EQ(b->HackmoveFlag, 1u);
    EXPECT_EQ(b->NameIconColor, 0x332211u);
    EXPECT_EQ(b->AutoPartyFlag, 1u);
    EXPECT_EQ(b->NpcPetFlag, 1u);
    EXPECT_EQ(b->OcclusionoffFlag, 0u);  // players never take it
    EXPECT_EQ(b->BtTargetID, 0xABCDu);
    EXPECT_EQ(b->race, 2);
    EXPECT_EQ(b->Equip[0], 3);
    EXPECT_EQ(b->Equip[8], 108);
    EXPECT_EQ(b->EquipBit, 0x1FF);
    EXPECT_TRUE(w.sent().empty());
  });
}

TEST(CharRecords, APartialUpdateWithoutAFullReportAsksForTheCharacter) {
  restest::run([] {
    World w;
    Rec r = pc(0x456, 300, 0x01);
    r.pos(5.0f, 0.0f, 5.0f, 0);
    EXPECT_EQ(sendPc(r), 0);
    VmAtelBuff* b = AtelBuffAt(300);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ReqChrDataFlag, 1u);
    EXPECT_EQ(b->id.UniqueNo, 0u);
    EXPECT_FLOAT_EQ(b->pos[0], 0.0f);
    const auto sent = w.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(le::load16(sent[0].data()) & 0x1FF, GP_CLI_COMMAND_CHARREQ);
    EXPECT_EQ(le::load16(sent[0].data() + 4), 300);

    // A non-player record too, with its own full mask: 0x03 is partial.
    Rec n = npc(0x01000010, 310, 0x03, 0, kCharNpcSize);
    EXPECT_EQ(sendNpc(n), 0);
    const auto sent2 = w.sent();
    ASSERT_EQ(sent2.size(), 1u);
    EXPECT_EQ(le::load16(sent2[0].data() + 4), 310);
    // Once the full report comes, partial updates apply.
    Rec full = pc(0x456, 300, kFullPc);
    EXPECT_EQ(sendPc(full), 1);
    EXPECT_EQ(sendPc(r), 1);
    EXPECT_FLOAT_EQ(AtelBuffAt(300)->pos[0], 5.0f);
  });
}

TEST(CharRecords, AMovedUniqueNumberEmptiesItsOldEntry) {
  restest::run([] {
    World w;
    Rec first = pc(0x777, 7, kFullPc);
    first.name(kCharPcNameAt, "Old");
    ASSERT_EQ(sendPc(first), 1);
    Rec moved = pc(0x777, 20, kFullPc);
    ASSERT_EQ(sendPc(moved), 1);
    ASSERT_NE(AtelBuffAt(7), nullptr);  // the block stays
    EXPECT_EQ(AtelBuffAt(7)->id.UniqueNo, 0u);
    EXPECT_EQ(AtelBuffAt(7)->name[0], 0);
    EXPECT_EQ(AtelBuffAt(20)->id.UniqueNo, 0x777u);

    // Another character at an index: the old owner goes, the new one needs a full report.
    Rec other = pc(0x888, 20, 0x01);
    EXPECT_EQ(sendPc(other), 0);
    EXPECT_EQ(AtelBuffAt(20)->id.UniqueNo, 0u);
  });
}

TEST(CharRecords, ARemovalKillsAndHidesWithoutApplyingTheRest) {
  restest::run([] {
    struct Case {
      bool inServerEvent;
      u32 hidden;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
      World w;
      Rec first = pc(0x99, 50, kFullPc);
      first.pos(1.0f, 2.0f, 3.0f, 0).name(kCharPcNameAt, "Here");
      ASSERT_EQ(sendPc(first), 1);
      VmAtelBuff* b = AtelBuffAt(50);
      b->EventFlag2 = c.inServerEvent;
      Rec gone = pc(0x99, 50, 0x3F);
      gone.pos(9.0f, 9.0f, 9.0f, 0).name(kCharPcNameAt, "Gone");
      gone.word(28, 1u << 2);
      EXPECT_EQ(sendPc(gone), 1);
      EXPECT_EQ(b->KillFlag, 1u);
      EXPECT_EQ(b->RecvBit, 0);
      EXPECT_EQ(b->hideflag, c.hidden);
      EXPECT_STREQ(b->name, "Here");
      EXPECT_FLOAT_EQ(b->pos[0], 1.0f);
      EXPECT_EQ(b->sleepflag, 0u);
    }
  });
}

TEST(CharRecords, TheMoveTimeGivesTheSmoothingFrames) {
  restest::run([] {
    struct Case {
      u32 before, now;
      s16 frames;
    };
    for (const Case c : {Case{90, 100, 18}, Case{8000, 5, 13}, Case{0, 0, 8}}) {
      World w;
      Rec a = pc(0x42, 60, kFullPc);
      a.movTime(c.before);
      ASSERT_EQ(sendPc(a), 1);
      VmAtelBuff* b = AtelBuffAt(60);
      b->IdleWaitCounter = -5;
      Rec m = pc(0x42, 60, 0x01);
      m.movTime(c.now);
      ASSERT_EQ(sendPc(m), 1);
      EXPECT_EQ(b->MoveMainTime, c.frames) << c.before << " then " << c.now;
      EXPECT_EQ(b->MoveTimeOld, c.now);
      // Only a stamp that went back resets the idle wait (600 to 1199 then).
      EXPECT_EQ(b->IdleWaitCounter >= 600, c.now < c.before) << c.before << " then " << c.now;
    }
  });
}

TEST(CharRecords, ServerCharactersTakeTheirKindFromTheSubKind) {
  restest::run([] {
    struct Case {
      u16 subKind;
      unsigned size;
      u16 grap;   // the word at 50
      u32 id, time;
      u16 endTime;
      u8 flg;
      bool pet;
      u8 type, race;
      u16 equip0;
      u32 targetName;
      u32 doorId, start, modelTime;
    };
    const Case cases[] = {
        {0, kCharNpcSize, 540, 0, 0, 0, kFullNpc, false, 2, 3, 540, 0, 0, 0, 0},
        {0, kCharNpcSize, 55, 0, 0, 0, kFullNpc, false, 2, 0, 55, 1, 0, 0, 0},
        {0, kCharNpcSize, 553, 0, 0, 0, kFullNpc, false, 2, 0, 553, 0, 0, 0, 0},
        {0, kCharNpcSize, 816, 0, 0, 0, kFullNpc, false, 2, 0, 816, 1, 0, 0, 0},
        {1, kCharNpc2Size, 0x0501, 0, 0, 0, 0x17, false, 1, 5, 1, 0, 0, 0, 0},
        {1, kCharNpc2Size, 0x0501, 0, 0, 0, 0x17, true, 0, 5, 1, 0, 0, 0, 0},
        {2, kCharDoorSize, 0, 0x1234, 1000, 60, kFullNpc, false, 3, 0, 0, 1, 0x1234, 0, 0},
        {3, kCharDoorSize, 0, 0x22, 1000, 60, kFullNpc, false, 4, 0, 0, 1, 0x22, 1000, 1060},
        {4, kCharDoorSize, 0, 0x33, 7, 3, kFullNpc, false, 5, 0, 0, 1, 0x33, 7, 10},
    };
    for (const Case& c : cases) {
      World w;
      Rec r = npc(0x01000100, 100, c.flg, c.subKind, c.size);
      le::store16(r.at(50), c.grap);
      if (c.subKind >= 2) {
        le::store32(r.at(52), c.id);
        le::store32(r.at(56), c.time);
        le::store16(r.at(60), c.endTime);
      }
      if (c.pet) r.word(36, 1u << 6);
      const std::string what = "sub-kind " + std::to_string(c.subKind) + " word " + std::to_string(c.grap);
      ASSERT_EQ(sendNpc(r), 1) << what;
      VmAtelBuff* b = AtelBuffAt(100);
      EXPECT_EQ(b->type, c.type) << what;
      EXPECT_EQ(b->race, c.race) << what;
      EXPECT_EQ(b->Equip[0], c.equip0) << what;
      EXPECT_EQ(b->TargetNameFlag, c.targetName) << what;
      EXPECT_EQ(b->DoorId, c.doorId) << what;
      EXPECT_EQ(b->ModelStartTime, c.start) << what;
      EXPECT_EQ(b->ModelTime, c.modelTime) << what;
      EXPECT_EQ(b->NameIconColor, 0u) << what;
    }
  });
}

TEST(CharRecords, ServerCharactersStatusAndTheInitialBatchCount) {
  restest::run([] {
    World w;
    Rec r = npc(0x01000200, 200, kFullNpc, 0, kCharNpcSize);
    r.word(20, 1u << 16);                // KingFlag
    r.word(28, 3u << 3 | 1u << 27);      // state 3, hack-move bit (not for server characters)
    r.word(32, 0x00FFFFFFu);             // colour (not for server characters)
    r.word(36, 1u << 7);                 // occlusion off
    ASSERT_EQ(sendNpc(r), 1);
    VmAtelBuff* b = AtelBuffAt(200);
    EXPECT_EQ(b->NpcStat, 3u);
    EXPECT_EQ(b->MonStat, 0u);
    EXPECT_EQ(b->HackmoveFlag, 0u);
    EXPECT_EQ(b->NameIconColor, 0u);
    EXPECT_EQ(b->OcclusionoffFlag, 1u);
    EXPECT_EQ(RecvKingCounter, 1);
    ASSERT_EQ(sendNpc(r), 1);
    EXPECT_EQ(RecvKingCounter, 1);  // once per buffer

    // A monster's state goes to MonStat.
    Rec m = npc(0x01000201, 201, kFullNpc, 0, kCharNpcSize);
    m.word(28, 1u | 2u << 3);
    ASSERT_EQ(sendNpc(m), 1);
    EXPECT_EQ(AtelBuffAt(201)->MonStat, 2u);
    EXPECT_EQ(AtelBuffAt(201)->NpcStat, 0u);

    // SendFlg 0 is ignored before anything else.
    Rec none = npc(0x01000300, 300, 0, 0, kCharNpcSize);
    EXPECT_EQ(sendNpc(none), 0);
    EXPECT_EQ(AtelBuffAt(300), nullptr);
  });
}

TEST(CharRecords, NamesComeFromTheRecordOrTheMonsterTable) {
  restest::run([] {
    World w;
    // Two table records: the second's number matches only in its low 10 bits.
    u8 table[2 * monster_name_rec::kSize] = {};
    std::memcpy(table, "Goblin", 6);
    le::store32(table + monster_name_rec::kNum, 0x01000105);
    std::memcpy(table + monster_name_rec::kSize, "Impostor", 8);
    le::store32(table + monster_name_rec::kSize + monster_name_rec::kNum, 0x01000106 & 0x3FF);
    MonName = table;
    MonNameCount = 2;
    struct Case {
      u32 unique;
      u16 index;
      const char* recordName;
      const char* name;
    };
    const Case cases[] = {
        {0x01000105, 100, "Ignored", "Goblin"},
        {0x01000106, 101, "Ignored", "NPC"},   // all 32 bits must match
        {0x01000107, 0x600, "Guard", "Guard"},  // from 1536 the record names it
        {0x01000108, 0x601, "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNO"},  // 15 bytes at most
    };
    for (const Case& c : cases) {
      Rec r = npc(c.unique, c.index, kFullNpc | kCharSendName, 0, kCharNpcSize + 24);
      r.name(kCharNpcNameAt, c.recordName);
      ASSERT_EQ(sendNpc(r), 1) << c.name;
      EXPECT_STREQ(AtelBuffAt(c.index)->name, c.name);
    }
    // The name stops at the record's end: the copy reads no byte beyond Size2 x 4 (80 here).
    Rec shortName(kCharPcSize + 4, 0x55, 70, kFullPc);
    shortName.name(kCharPcNameAt, "ABCDEFGH");
    ASSERT_EQ(sendPc(shortName), 1);
    EXPECT_STREQ(AtelBuffAt(70)->name, "ABCD");
  });
}

TEST(CharRecords, RecordsBeyondTheTableOrShortOfTheirLayoutAreDroppedAndCounted) {
  restest::run([] {
    World w;
    struct Case {
      const char* what;
      bool player;
      u16 index;
      u16 subKind;
      unsigned size;
    };
    const Case cases[] = {
        {"player at 1792", true, 1792, 0, kCharPcSize},
        {"player at 2000", true, 2000, 0, kCharPcSize},
        {"player short", true, 10, 0, kCharPcSize - 4},
        {"npc at 1792", false, 1792, 0, kCharNpcSize},
        {"npc short", false, 11, 0, kCharNpcSize - 4},
        {"npc2 short", false, 12, 1, kCharNpc2Size - 4},
        {"door short", false, 13, 2, kCharDoorSize - 4},
        {"lift short", false, 14, 3, kCharDoorSize - 4},
        {"ship short", false, 15, 4, kCharDoorSize - 4},
    };
    for (const Case& c : cases) {
      const u32 before = AtelCharDropCount();
      Rec r = c.player ? Rec(c.size, 0x1, c.index, kFullPc) : npc(0x01000001, c.index, 0x17, c.subKind, c.size);
      const char got = c.player ? sendPc(r) : sendNpc(r);
      EXPECT_EQ(got, 0) << c.what;
      EXPECT_EQ(AtelCharDropCount(), before + 1) << c.what;
      if (c.index < kActerBuffNum) {
        EXPECT_EQ(ActerBuffPtr[c.index], nullptr) << c.what;
      }
    }
    // Unknown sub-kinds 5 to 7 read the short layout and set no kind.
    Rec odd = npc(0x01000002, 16, kFullNpc, 6, kCharNpcSize);
    EXPECT_EQ(sendNpc(odd), 1);
    EXPECT_EQ(AtelBuffAt(16)->type, 0);
    // A position that is not a number is stored as sent; nothing reads it as an integer here.
    Rec nan = pc(0x3, 17, kFullPc);
    nan.pos(std::nanf(""), 0.0f, 1e30f, 255);
    EXPECT_EQ(sendPc(nan), 1);
    EXPECT_TRUE(std::isnan(AtelBuffAt(17)->pos[0]));
    // The removal record of its own command changes nothing.
    Rec del(12, 0x3, 17, 0);
    EXPECT_EQ(RecvCharDel(nullptr, nullptr, del.game()), 1);
    EXPECT_EQ(AtelBuffAt(17)->KillFlag, 0u);
  });
}

TEST(CharRecords, TheSameModelTableTwiceMarksNoChange) {
  restest::run([] {
    World w;
    Rec r = pc(0x10, 30, kFullPc);
    ASSERT_EQ(sendPc(r), 1);
    VmAtelBuff* b = AtelBuffAt(30);
    const u16 tbl[9] = {0x0102, 2, 3, 4, 5, 6, 7, 8, 9};
    b->EquipBit = 0;
    b->Equip[10] = 55;
    SetPctypeEquip(30, tbl);
    EXPECT_EQ(b->EquipBit, 0x1FF);
    b->EquipBit = 0;
    SetPctypeEquip(30, tbl);
    EXPECT_EQ(b->EquipBit, 0);
    EXPECT_EQ(b->Equip[10], 55);
    SetPctypeEquip(31, tbl);  // no buffer there: nothing
    EXPECT_EQ(AtelBuffAt(31), nullptr);
  });
}

}  // namespace atel_char_test

// The lobby screens' accessors over the main work's copy of the lobby work record: the lists,
// the world-name look-up, the error choice, the version text, indices the list does not have,
// and the character-make setters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/net/game_cli/gc_login.h"
#include "main/net/lobby_clt/ntlogin.h"
#include "main/net/sys_ps2/nt_game.h"

namespace {

// Views the bytes of GcMainSys.work as the lobby record. It returns a reference, so a test's write
// lands in the memory the accessors read through pGcMainSys.
lpkt_work& work() { return *reinterpret_cast<lpkt_work*>(GcMainSys.work); }

// Each test starts from the same record: two characters counted but only entry 0 filled, two
// worlds counted and a third filled in behind them.
struct LoginAccess : ::testing::Test {
  void SetUp() override {
    gcLoginProcBreak();
    pGcMainSys = &GcMainSys;
    // TearDown drops only the pointer and leaves the record filled, so it is zeroed here. Entry 1
    // and oblError therefore start empty, which the writer and error tests rely on.
    std::memset(static_cast<void*>(&GcMainSys), 0, sizeof GcMainSys);
    lpkt_work& w = work();
    w.characters = 2;
    lpkt_chr_info_sub2& a = w.character_info[0];
    a.tzvm_id = 0x1001;
    // Differs from worldid below, so gcLoginGetWorld returning 1 shows which of the two fields it
    // reads.
    a.tzvm_id_world = 7;
    a.worldid = 1;
    a.status = 3;
    a.renamef = 1;
    std::strcpy(a.character_name, "Rin");
    std::strcpy(a.world_name, "Sample");
    a.character_info.mon_no = 2;
    a.character_info.mjob_no = 4;
    a.character_info.face_no = 5;
    a.character_info.town_no = 1;
    a.character_info.hair_no = 1;
    a.character_info.size = 2;
    a.character_info.zone_no = 230;
    a.character_info.mjob_level = 9;
    a.character_info.GrapIDTbl[3] = 0x3011;
    w.sumofworld = 2;
    w.world_name[0].no = 1;
    std::strcpy(w.world_name[0].name, "Sample");
    w.world_name[1].no = 5;
    std::strcpy(w.world_name[1].name, "Fifth");
    // Beyond the count: never read.
    w.world_name[2].no = 9;
    std::strcpy(w.world_name[2].name, "Stale");
  }
  void TearDown() override { pGcMainSys = nullptr; }
};

TEST_F(LoginAccess, ReadsTheListsOfTheMainWork) {
  EXPECT_EQ(gcLoginGetTotalCharacters(), 2);
  EXPECT_STREQ(gcLoginGetChrName(0), "Rin");
  EXPECT_EQ(gcLoginGetChrStatus(0), 3);
  EXPECT_EQ(gcLoginGetRenameFlag(0), 1);
  EXPECT_EQ(gcLoginGetMonsNo(0), 2);
  EXPECT_EQ(gcLoginGetJob(0), 4);
  EXPECT_EQ(gcLoginGetFaceNo(0), 5);
  EXPECT_EQ(gcLoginGetTownNo(0), 1);
  EXPECT_EQ(gcLoginGetHair(0), 1);
  EXPECT_EQ(gcLoginGetSize(0), 2);
  // 230 does not fit a signed 8-bit value; read as one it would come back as -26.
  EXPECT_EQ(gcLoginGetArea(0), 230);
  EXPECT_EQ(gcLoginGetLv(0), 9);
  EXPECT_EQ(gcLoginGetEuip(0)[3], 0x3011);
  EXPECT_EQ(gcLoginGetWorld(0), 1);
  EXPECT_EQ(gcLoginGetTZVMID(0), 0x1001u);
  EXPECT_STREQ(gcLoginGetWorldName(0), "Sample");
}

// The look-up goes by the number stored in the entry, not by position: 5 is found at index 1.
TEST_F(LoginAccess, WorldNameByNumberOnlyAmongTheCountedWorlds) {
  EXPECT_STREQ(gcLoginGetWorldNameByNo(5), "Fifth");
  EXPECT_STREQ(gcLoginGetWorldNameByNo(9), "unknown") << "past sumofworld";
  EXPECT_STREQ(gcLoginGetWorldNameByNo(4), "unknown");
  work().sumofworld = 0;
  EXPECT_STREQ(gcLoginGetWorldNameByNo(1), "unknown");
  // A count from the server beyond the table reads the table only.
  work().sumofworld = 0xFFFFFFFF;
  // No entry carries 12345, so the search cannot stop early on a match and must end at the table's
  // bound, not at the count.
  EXPECT_STREQ(gcLoginGetWorldNameByNo(12345), "unknown");
}

// The count and the index come from the server and the screens: an index the 16-entry list does
// not have reads "" or 0 and writes nothing.
TEST_F(LoginAccess, IndicesBeyondTheListReadNothingAndWriteNothing) {
  // With a count of 17, index 16 is below the count yet past the last entry, so a check against
  // the count alone would let it through.
  work().characters = 17;
  for (u32 i : {16u, 17u, 255u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(gcLoginGetChrName(i), "");
    EXPECT_STREQ(gcLoginGetWorldName(i), "");
    EXPECT_EQ(gcLoginGetChrStatus(i), 0);
    EXPECT_EQ(gcLoginGetRenameFlag(i), 0);
    EXPECT_EQ(gcLoginGetMonsNo(i), 0);
    EXPECT_EQ(gcLoginGetJob(i), 0);
    EXPECT_EQ(gcLoginGetFaceNo(i), 0);
    EXPECT_EQ(gcLoginGetTownNo(i), 0);
    EXPECT_EQ(gcLoginGetHair(i), 0);
    EXPECT_EQ(gcLoginGetSize(i), 0);
    EXPECT_EQ(gcLoginGetArea(i), 0);
    EXPECT_EQ(gcLoginGetLv(i), 0);
    EXPECT_EQ(gcLoginGetWorld(i), 0);
    EXPECT_EQ(gcLoginGetTZVMID(i), 0u);
    const u16* equipment = gcLoginGetEuip(i);
    // The caller indexes the result without a null check, so even a bad index must yield eight
    // readable zero entries.
    ASSERT_NE(equipment, nullptr);
    for (int s = 0; s < 8; ++s) EXPECT_EQ(equipment[s], 0);
    const lpkt_work before = work();
    char name[] = "Intruder";
    TC_OPERATION_MAKE make{};
    EXPECT_EQ(gcLoginSetChrName(i, name), 0);
    EXPECT_EQ(gcLoginSetWorldName(i, name), 0);
    EXPECT_EQ(gcLoginSetChrInfo(i, &make), 0);
    EXPECT_EQ(std::memcmp(&before, &work(), sizeof before), 0);
  }
  EXPECT_EQ(gcOblChrIndexGetByIx(16), -1);
  // SetUp left this at 0, so the -1 was stored during this test.
  EXPECT_EQ(GcMainSys.oblError, -1);
}

TEST_F(LoginAccess, WritersCutTextsToFifteenBytes) {
  char longName[] = "ABCDEFGHIJKLMNOPQRST";
  EXPECT_EQ(gcLoginSetChrName(1, longName), 1);
  // Compares all 16 bytes: 15 letters of the 20 given, then the terminator at index 15.
  EXPECT_EQ(std::string(work().character_info[1].character_name, 16), std::string("ABCDEFGHIJKLMNO\0", 16));
  EXPECT_EQ(gcLoginSetWorldName(1, longName), 1);
  EXPECT_STREQ(work().character_info[1].world_name, "ABCDEFGHIJKLMNO");
  EXPECT_EQ(gcLoginSetFriendPasswd(9, longName), 1) << "the index is not used";
  EXPECT_STREQ(work().friend_passwd, "ABCDEFGHIJKLMNO");
  TC_OPERATION_MAKE make{};
  make.mon_no = 7;
  make.GrapIDTbl[7] = 0x7123;
  EXPECT_EQ(gcLoginSetChrInfo(1, &make), 1);
  EXPECT_EQ(gcLoginGetMonsNo(1), 7);
  EXPECT_EQ(gcLoginGetEuip(1)[7], 0x7123);
  EXPECT_EQ(gcLoginSetGMWorldNo(3), 0) << "the move's world goes to the lobby object; there is none";
}

// The lobby code with a platform code beside it: login_test.cpp (an object is needed).
TEST_F(LoginAccess, ErrorChoiceLobbyThenPlatformThenTimeOut) {
  EXPECT_EQ(gcLoginGetError(), 0) << "no lobby object";
  EXPECT_EQ(gcLoginGetVmError(), 113) << "no lobby code, no platform code: a time-out";
  GcMainSys.oblError = -7171;
  EXPECT_EQ(gcLoginGetVmError(), -7171);
  pGcMainSys = nullptr;
  // GcMainSys still holds -7171 here, but the missing pointer is decided first.
  EXPECT_EQ(gcLoginGetVmError(), 101) << "no main work";
}

TEST(LoginProgress, TheTextIsCutToItsBuffer) {
  const std::string text(600, 'x');
  EXPECT_EQ(gcLoginSetInfoMationString(text.c_str()), 0);
  // 511 characters are kept of 600, and the call still returned 0, so the cut is not reported.
  EXPECT_EQ(std::string(gcLoginGetInfoMationString()), std::string(511, 'x'));
  gcLoginSetInfoMationString(nullptr);
  EXPECT_STREQ(gcLoginGetInfoMationString(), "");
}

TEST(CharacterMake, SettersAndTheStartingAppearance) {
  TC_OPERATION_MAKE m{};
  // A leftover value that must not survive: entry 1 is expected to end as 0x1000.
  m.GrapIDTbl[1] = 0xFFFF;
  gcChrMakeSetMonsNo(&m, 2);
  gcChrMakeSetFaceNo(&m, 5);
  gcChrMakeSetHairNo(&m, 1);
  gcChrMakeSetJob(&m, 0x103);
  gcChrMakeSetSize(&m, 2);
  gcChrMakeSetTownNo(&m, 3);
  EXPECT_EQ(m.mon_no, 2);
  EXPECT_EQ(m.face_no, 5);
  EXPECT_EQ(m.hair_no, 1);
  EXPECT_EQ(m.mjob_no, 3) << "8 bits";
  EXPECT_EQ(m.size, 2);
  EXPECT_EQ(m.town_no, 3);
  // No call here names a level; the 1 comes from the setters, since m started zeroed.
  EXPECT_EQ(m.mjob_level, 1);
  // Entry 0 packs monster, face and hair: 2 << 8 | 5 << 1 | 1 is 0x020B. The others carry their
  // slot number in the top four bits, with 8 below it in slots 2 to 5 and 0 in slots 1, 6 and 7.
  const u16 expect[8] = {0x020B, 0x1000, 0x2008, 0x3008, 0x4008, 0x5008, 0x6000, 0x7000};
  for (int s = 0; s < 8; ++s) EXPECT_EQ(m.GrapIDTbl[s], expect[s]) << "slot " << s;
  // Entry 0 keeps 16 bits.
  gcChrMakeSetMonsNo(&m, 0x1FF);
  gcChrMakeSetFaceNo(&m, 0x7F);
  gcChrMakeSetHairNo(&m, 0xFF);
  gcChrMakeSetTownNo(&m, 1);
  // The fields are combined by OR and may overlap: 0x1FF00 | 0xFE | 0xFF is 0x1FFFF, stored as
  // 0xFFFF.
  EXPECT_EQ(m.GrapIDTbl[0], static_cast<u16>((0x1FF << 8) | (0x7F << 1) | 0xFF));
}

}  // namespace

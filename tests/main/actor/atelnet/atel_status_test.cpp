// The own character's status packets: the client status in its two halves, the request and
// its callback, the server status's bit layout, the equipment models and the delivery box.
#include <gtest/gtest.h>

#include "main/ui/window_hooks.h"

#include <functional>
#include <string>

#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/windows/item/delivery.h"
#include "main/windows/status/ob_menu_ability.h"
#include "tests/main/actor/atelnet/own_fixture.h"
#include "tests/main/core/res_fixture.h"

namespace atel_status_test {

using namespace owntest;

// The callback takes no arguments, so its count has to live outside it. The test that uses it sets
// it back to 0 first.
int g_calls = 0;
char countCall() {
  ++g_calls;
  return 1;
}

TEST(OwnStatus, TheClientStatusFillsStatusDataAndOnlyItsSecondHalfMakesItReady) {
  restest::run([] {
    OwnWorld w;
    // status_data is a global. Clearing it makes RdyFlag start at 0, so the check after the first
    // half shows that this packet did not raise it.
    status_data = {};
    using namespace cli_status_rec;
    Rec r(kSize);
    // The -5 travels as the 32-bit pattern 0xFFFFFFFB and must come back as -5, so the maximum MP
    // is checked as a signed value.
    r.u32at(kHpMax, 1234).u32at(kMpMax, static_cast<u32>(-5));
    r.u8at(kMjobNo, 3).u8at(kMjobLv, 75).u8at(kSjobNo, 6).u8at(kSjobLv, 37);
    r.u16at(kExpNow, 0xFFFF).u16at(kExpNext, 0x8000);  // sent as s16, kept as read
    // Each element gets its own value, 100 to 106 for the base and 0 to -6 for the adjustment, so
    // a wrong stride or two swapped arrays cannot pass.
    for (int i = 0; i < 7; ++i) r.u16at(kBpBase + 2 * i, static_cast<u16>(100 + i)).u16at(kBpAdj + 2 * i, static_cast<u16>(-i));
    r.u16at(kAtk, static_cast<u16>(-300)).u16at(kDef, 250);
    // Gives -4 to 3, which covers negative, zero and positive resistances in one pass.
    for (int i = 0; i < 8; ++i) r.u16at(kDefElem + 2 * i, static_cast<u16>(i - 4));
    r.u16at(kDesignation, 17).u16at(kRank, 9).u16at(kRankbar, 4000).u16at(kBindZoneNo, 230);
    r.u32at(kMonsterBuster, 0xDEADBEEF).u8at(kNation, 2).u8at(kMyroom, 1);
    EXPECT_EQ(RecvCliStatus(nullptr, nullptr, r.game()), 1);
    // A reference and not a copy: the checks after the second packet go through the same s and
    // must see what that packet wrote.
    const STATUS_DATA& s = status_data;
    EXPECT_EQ(s.hpmax, 1234);
    EXPECT_EQ(s.mpmax, -5);
    EXPECT_EQ(s.mjob_no, 3);
    EXPECT_EQ(s.mjob_lv, 75);
    EXPECT_EQ(s.sjob_no, 6);
    EXPECT_EQ(s.sjob_lv, 37);
    // A sign-extending read would give -1 here and -32768 for exp_next; the expected values are
    // 65535 and 32768.
    EXPECT_EQ(s.exp_now, 0xFFFF);
    EXPECT_EQ(s.exp_next, 0x8000);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(s.bp_base[i], 100 + i);
      EXPECT_EQ(s.bp_adj[i], -i);
    }
    EXPECT_EQ(s.atk, -300);
    EXPECT_EQ(s.def, 250);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.def_elem[i], i - 4);
    EXPECT_EQ(s.designation, 17);
    EXPECT_EQ(s.rank, 9);
    EXPECT_EQ(s.rankbar, 4000);
    EXPECT_EQ(s.BindZoneNo, 230);
    EXPECT_EQ(s.MonsterBuster, 0xDEADBEEFu);
    EXPECT_EQ(s.nation, 2);
    EXPECT_EQ(s.myroom, 1);
    EXPECT_EQ(s.RdyFlag, 0) << "the first half does not make the status ready";

    using namespace cli_status2_rec;
    // Both record namespaces are open by now and each has a kSize, so the bare name would be
    // ambiguous. The first record could use it because only one was open then.
    Rec r2(cli_status2_rec::kSize);
    for (int i = 0; i < 31; ++i) r2.u32at(kCommandRecast + 4 * i, static_cast<u32>(1000 + i));
    // Multiples of 3 tell the skills apart: the first is 0 and the last is 63 * 3 = 189, so the
    // two ends of the array pin down offset and stride.
    for (int i = 0; i < 64; ++i) r2.u16at(kSkillBase + 2 * i, static_cast<u16>(i * 3));
    EXPECT_EQ(RecvCliStatus2(nullptr, nullptr, r2.game()), 1);
    EXPECT_EQ(s.RdyFlag, 1);
    EXPECT_EQ(s.skill_base[0], 0);
    EXPECT_EQ(s.skill_base[63], 189);
    EXPECT_EQ(s.CommandRecast[0], 1000u);
    EXPECT_EQ(s.CommandRecast[30], 1030u);
    // Every word names ability 0 (top byte 0): the last one's seconds are its recast.
    EXPECT_EQ(ObMenuAbilityGetRecastTime(0), 1030) << "the recast times reach the ability menu";
    // The recast times are kept by the ability menu, outside status_data, so clearing status_data
    // would not remove them. They are taken back here so that they do not stay behind.
    ObMenuAbilityClearRecastTime();
    EXPECT_EQ(s.mjob_lv, 75) << "the second half leaves the first alone";
  });
}

TEST(OwnStatus, ARequestArmsItsCallbackForTheNextClientStatusEvenWhenItCannotBeSent) {
  restest::run([] {
    OwnWorld w;
    g_calls = 0;
    // The record's contents play no part in this test; only its arrival matters, because that is
    // what runs the armed callback.
    Rec r(cli_status_rec::kSize);
    EXPECT_EQ(ReqCliStatus(countCall), 1);
    std::vector<Sent> out = w.sent();
    // An ASSERT, because out[0] is read next and would be out of bounds if nothing had been sent.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].command, static_cast<unsigned>(GP_CLI_COMMAND_CLISTATUS));
    EXPECT_EQ(out[0].size, kCliStatusReqSize);
    RecvCliStatus(nullptr, nullptr, r.game());
    // The second packet finds no callback left: the first one ran it and disarmed it, so the count
    // stays at 1.
    RecvCliStatus(nullptr, nullptr, r.game());
    EXPECT_EQ(g_calls, 1) << "the callback runs once";

    // Within the command's interval nothing goes out, but the callback is armed all the same.
    w.throttle(GP_CLI_COMMAND_CLISTATUS);
    // The result tells whether a request went out, not whether the callback was stored. A caller
    // that gets 0 still has its callback run by the next client status, which takes the count from
    // 1 to 2 below.
    EXPECT_EQ(ReqCliStatus(countCall), 0);
    EXPECT_TRUE(w.sent().empty());
    RecvCliStatus(nullptr, nullptr, r.game());
    EXPECT_EQ(g_calls, 2);
    // The pointer is empty again after the call, so whoever wants another notice has to ask again.
    EXPECT_EQ(CliStatusCallPtr, nullptr);
  });
}

// The server status's flags: each case sets one field in a record of zeros and reads it back
// from the own buffer; every other field must stay 0, so a field read from the wrong bits shows.
TEST(OwnStatus, TheServerStatusBitsReachTheirFields) {
  using namespace server_status_rec;
  // A getter with the name that ties it to its case. Each one returns a u32, so a single loop can
  // compare flags, numbers, the float speed and the status enum alike.
  struct Field {
    const char* name;
    std::function<u32(const VmAtelBuff&)> get;
  };
  // A field listed here without a case of its own is still checked to be 0 in every case. The
  // speed is compared in tenths, with 0.5 added before the cut: 4.5 gives 45.5 and so 45, and a
  // speed of 0 gives 0.
  const std::vector<Field> fields = {
      {"hideflag", [](const VmAtelBuff& b) { return b.hideflag; }},
      {"sleepflag", [](const VmAtelBuff& b) { return b.sleepflag; }},
      {"groundflag", [](const VmAtelBuff& b) { return b.groundflag; }},
      {"CliPosInitFlag", [](const VmAtelBuff& b) { return b.CliPosInitFlag; }},
      {"LfgFlag", [](const VmAtelBuff& b) { return b.LfgFlag; }},
      {"AnonymousFlag", [](const VmAtelBuff& b) { return b.AnonymousFlag; }},
      {"YellFlag", [](const VmAtelBuff& b) { return b.YellFlag; }},
      {"AwayFlag", [](const VmAtelBuff& b) { return b.AwayFlag; }},
      {"Gender", [](const VmAtelBuff& b) { return b.Gender; }},
      {"NpcStat", [](const VmAtelBuff& b) { return b.NpcStat; }},
      {"GraphSize", [](const VmAtelBuff& b) { return b.GraphSize; }},
      {"PlooverIndex", [](const VmAtelBuff& b) { return b.PlooverIndex; }},
      {"HpMax", [](const VmAtelBuff& b) { return b.HpMax; }},
      {"OrbilaneFlag", [](const VmAtelBuff& b) { return b.OrbilaneFlag; }},
      {"ChimelinkFlag", [](const VmAtelBuff& b) { return b.ChimelinkFlag; }},
      {"LinkDeadFlag", [](const VmAtelBuff& b) { return b.LinkDeadFlag; }},
      {"TargetCurFlag", [](const VmAtelBuff& b) { return b.TargetCurFlag; }},
      {"TalkUcoffFlag", [](const VmAtelBuff& b) { return b.TalkUcoffFlag; }},
      {"GmLevel", [](const VmAtelBuff& b) { return b.GmLevel; }},
      {"Speed x 10", [](const VmAtelBuff& b) { return static_cast<u32>(b.MoveSpeed * 10.0f + 0.5f); }},
      {"HackmoveFlag", [](const VmAtelBuff& b) { return b.HackmoveFlag; }},
      {"FreezeFlag", [](const VmAtelBuff& b) { return b.FreezeFlag; }},
      {"GMInvisFlag", [](const VmAtelBuff& b) { return b.GMInvisFlag; }},
      {"InvisFlag", [](const VmAtelBuff& b) { return b.InvisFlag; }},
      {"PvPFlag", [](const VmAtelBuff& b) { return b.PvPFlag; }},
      {"BazaarFlag", [](const VmAtelBuff& b) { return b.BazaarFlag; }},
      {"CharmFlag", [](const VmAtelBuff& b) { return b.CharmFlag; }},
      {"GmIconFlag", [](const VmAtelBuff& b) { return b.GmIconFlag; }},
      {"server_statsu", [](const VmAtelBuff& b) { return static_cast<u32>(b.server_statsu); }},
      {"NameIconColor", [](const VmAtelBuff& b) { return b.NameIconColor; }},
      {"NamedFlag", [](const VmAtelBuff& b) { return b.NamedFlag; }},
      {"SingleFlag", [](const VmAtelBuff& b) { return b.SingleFlag; }},
      {"AutoPartyFlag", [](const VmAtelBuff& b) { return b.AutoPartyFlag; }},
      {"PetIndex", [](const VmAtelBuff& b) { return b.PetIndex; }},
      {"MotStopFlag", [](const VmAtelBuff& b) { return b.MotStopFlag; }},
      {"CliPriorityFlag", [](const VmAtelBuff& b) { return b.CliPriorityFlag; }},
  };
  // word is what goes into the record, already shifted into place, and value is what the field
  // must then hold. For NpcStat the word is 2 << 9 = 0x400 and the value is 2.
  struct Case {
    const char* field;
    unsigned offset;  // the little-endian word the value is or-ed into
    u32 word;
    u32 value;
  };
  // The names must match the getters' names exactly: with a misspelt one every field is expected
  // to be 0, and the field that did change fails. Wide values also test the borders: PetIndex at
  // 0xFFFF << 3 fills bits 3 to 18, right up to AutoPartyFlag at bit 2 and MotStopFlag at bit 19,
  // which must both stay 0.
  const Case cases[] = {
      {"hideflag", kFlags0, 1u << 0, 1},         {"sleepflag", kFlags0, 1u << 1, 1},
      {"groundflag", kFlags0, 1u << 2, 1},       {"CliPosInitFlag", kFlags0, 1u << 3, 1},
      {"LfgFlag", kFlags0, 1u << 4, 1},          {"AnonymousFlag", kFlags0, 1u << 5, 1},
      {"YellFlag", kFlags0, 1u << 6, 1},         {"AwayFlag", kFlags0, 1u << 7, 1},
      {"Gender", kFlags0, 1u << 8, 1},           {"NpcStat", kFlags0, 2u << 9, 2},
      {"GraphSize", kFlags0, 3u << 11, 3},       {"PlooverIndex", kFlags0, 5u << 13, 5},
      {"HpMax", kFlags0, 0x64u << 16, 100},      {"OrbilaneFlag", kFlags0, 1u << 24, 1},
      {"ChimelinkFlag", kFlags0, 1u << 25, 1},   {"LinkDeadFlag", kFlags0, 1u << 26, 1},
      {"TargetCurFlag", kFlags0, 1u << 27, 1},   {"TalkUcoffFlag", kFlags0, 1u << 28, 1},
      {"GmLevel", kFlags0, 6u << 29, 6},         {"Speed x 10", kSpeedWord, 45, 45},
      {"HackmoveFlag", kSpeedWord, 1u << 12, 1}, {"FreezeFlag", kSpeedWord, 1u << 13, 1},
      {"GMInvisFlag", kSpeedWord, 1u << 14, 1},  {"InvisFlag", kSpeedWord, 1u << 15, 1},
      {"PvPFlag", kSpeedWord, 1u << 16, 1},      {"BazaarFlag", kSpeedWord, 1u << 29, 1},
      {"CharmFlag", kSpeedWord, 1u << 30, 1},    {"GmIconFlag", kSpeedWord, 1u << 31, 1},
      {"server_statsu", kServerStatus, 33, 33},  {"NameIconColor", kR, 0x00302010, 0x00302010},
      {"NamedFlag", kFlags2, 1u << 0, 1},        {"SingleFlag", kFlags2, 1u << 1, 1},
      {"AutoPartyFlag", kFlags2, 1u << 2, 1},    {"PetIndex", kFlags2, 0xFFFFu << 3, 0xFFFF},
      {"MotStopFlag", kFlags2, 1u << 19, 1},     {"CliPriorityFlag", kFlags2, 1u << 20, 1},
  };
  restest::run([&] {
    OwnWorld w;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.field);
      // The buffer is shared by all cases, so it is reset to keep one case's fields out of the
      // next. The unique number has to be written again after the reset, because the handler
      // refuses a record whose number is not the buffer's.
      w.own->Reset(0);
      w.own->id.UniqueNo = kOwnUnique;
      w.own->MoveSpeed = 0.0f;
      Rec r(kSize);
      r.u32at(kUniqueNo, kOwnUnique);
      // The status is a single byte and the colour is three bytes, so neither can be written as a
      // whole word like the flags. The bytes 0x10, 0x20 and 0x30 for red, green and blue must read
      // back as 0x00302010, with red lowest.
      if (c.offset == kServerStatus)
        r.u8at(c.offset, static_cast<u8>(c.word));
      else if (c.offset == kR)
        r.u8at(kR, 0x10).u8at(kG, 0x20).u8at(kB, 0x30);
      else
        r.u32at(c.offset, c.word);
      if (c.offset != kServerStatus) r.u8at(kServerStatus, 0);
      ASSERT_EQ(RecvServerStatus(nullptr, nullptr, r.game()), 1);
      for (const Field& f : fields) {
        // One side is made a std::string so that the text is compared; two const char pointers
        // would be compared by address.
        const u32 expected = std::string(f.name) == c.field ? c.value : 0;
        EXPECT_EQ(f.get(*w.own), expected) << f.name;
      }
    }
  });
}

TEST(OwnStatus, TheServerStatusTakesOnlyTheOwnUniqueNumberAndEmptiesSlotsOf255) {
  restest::run([] {
    OwnWorld w;
    using namespace server_status_rec;
    // The record would put 0 into slot 0, so starting from the empty mark shows whether a refused
    // packet wrote anything.
    for (u16& s : CliStatus) s = kCliStatusNone;
    IsCallClMotd = 0;
    Rec r(kSize);
    // A complete, valid status except for the unique number, which is one too high. Speed 45 means
    // 4.5 and differs from the 4.0 the buffer has, and bit 25 is ChimelinkFlag, so any part of the
    // record that slipped through would show.
    r.u32at(kUniqueNo, kOwnUnique + 1).u32at(kSpeedWord, 45).u32at(kFlags0, 1u << 25);
    // Slot i carries status i, apart from slot 31, which carries 255. That puts the id 0 and the
    // empty mark in the same record, and the two must not be confused.
    for (int i = 0; i < kCliStatusNum; ++i) r.u8at(kBufStatus + i, static_cast<u8>(i == 31 ? 255 : i));
    EXPECT_EQ(RecvServerStatus(nullptr, nullptr, r.game()), 0) << "another character's status";
    EXPECT_EQ(CliStatus[0], kCliStatusNone);
    // Still the old 4.0 and not the record's 4.5: the number is checked before anything is taken
    // over.
    EXPECT_FLOAT_EQ(w.own->MoveSpeed, 4.0f);
    EXPECT_EQ(IsCallClMotd, 0);

    // Only the unique number changes, so the different outcome below can come from nothing else.
    r.u32at(kUniqueNo, kOwnUnique);
    EXPECT_EQ(RecvServerStatus(nullptr, nullptr, r.game()), 1);
    EXPECT_EQ(CliStatus[0], 0) << "0 is a status id";
    EXPECT_EQ(CliStatus[30], 30);
    EXPECT_EQ(CliStatus[31], kCliStatusNone);
    EXPECT_FLOAT_EQ(w.own->MoveSpeed, 4.5f);
    EXPECT_EQ(IsCallClMotd, 1) << "the chat group's message of the day is asked for";

    // The same record that was just accepted is refused once the table has no own buffer. w.own
    // keeps the pointer, so the buffer can be put back afterwards.
    ActerBuffPtr[kOwnIndex] = nullptr;
    EXPECT_EQ(RecvServerStatus(nullptr, nullptr, r.game()), 0) << "no own buffer";
    ActerBuffPtr[kOwnIndex] = w.own;
  });
}

TEST(OwnStatus, TheModelListMarksTheSlotsThatChangedButNotTheRace) {
  restest::run([] {
    OwnWorld w;
    using namespace grap_list_rec;
    // Builds a list of nine models. The first word holds two values, the race in its high byte and
    // the face in its low byte, while the words after it are 0x1001, 0x1002 and so on, except slot
    // 3, which the caller picks.
    auto list = [](u16 first, u16 slot3) {
      Rec r(kSize);
      r.u16at(kGrapIDTbl, first);
      for (int i = 1; i < 9; ++i) r.u16at(kGrapIDTbl + 2 * i, static_cast<u16>(i == 3 ? slot3 : 0x1000 + i));
      return r;
    };
    Rec a = list(0x0207, 0x3003);
    EXPECT_EQ(RecvGrapList(nullptr, nullptr, a.game()), 1);
    // The first word 0x0207 splits into race 2 and face 7, and the face is stored as model 0.
    EXPECT_EQ(w.own->race, 2);
    EXPECT_EQ(w.own->Equip[0], 7);
    EXPECT_EQ(w.own->Equip[3], 0x3003);
    EXPECT_EQ(w.own->Equip[8], 0x1008);
    // Nine set bits, one for each of the slots 0 to 8: against the fresh buffer every model is
    // new.
    EXPECT_EQ(w.own->EquipBit, 0x1FF);
    // The order of the cases matters, since each list is compared with the models the previous one
    // left. Going from 0x0507 to 0x0508 changes only the low byte, so bit 0 is set while the race
    // stays 5.
    struct Case {
      const char* what;
      u16 first, slot3;
      u8 race;
      u16 bits;
    } cases[] = {
        {"the same models", 0x0207, 0x3003, 2, 0},
        {"a new race alone", 0x0507, 0x3003, 5, 0},
        {"a new face", 0x0508, 0x3003, 5, 1u << 0},
        {"a new model in slot 3", 0x0508, 0x3004, 5, 1u << 3},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Cleared by hand, so the bits read afterwards come from this list alone.
      w.own->EquipBit = 0;
      Rec r = list(c.first, c.slot3);
      EXPECT_EQ(RecvGrapList(nullptr, nullptr, r.game()), 1);
      EXPECT_EQ(w.own->race, c.race);
      EXPECT_EQ(w.own->EquipBit, c.bits);
    }
    ActerBuffPtr[kOwnIndex] = nullptr;
    // Unlike the server status, which answers 0 in this situation, the model list counts as
    // handled when there is no buffer to write to.
    EXPECT_EQ(RecvGrapList(nullptr, nullptr, a.game()), 1) << "taken without an own buffer too";
    ActerBuffPtr[kOwnIndex] = w.own;
  });
}

// The auction house's packet opens the delivery box (the window's own refusals are its own:
// here the window's entry point only records that it was asked) unless the own character rests
// or leaves for the platform, or has no buffer.
TEST(OwnStatus, TheDeliveryBoxOpensOutsideCampAndThePlatformMenu) {
  restest::run([] {
    OwnWorld w;
    // Static, so that the hook below, a lambda without captures, can reach it.
    static int asked = 0;
    // The hooks are shared by the whole program, so the old set is kept and put back at the end;
    // otherwise later tests would call this test's lambda.
    const DuWindowHooks saved = DuWindows();
    DuWindowHooks h = saved;
    // The comma counts the call and then answers 1, which the handler passes on as its own result.
    h.delivery_enter = []() -> char { return ++asked, 1; };
    DuSetWindowHooks(h);
    Rec r(4);
    // result serves twice: it is the handler's answer and also the number of times the window must
    // have been asked, so a refusal has to happen before the window is reached.
    struct Case {
      GAME_STATUS status;
      char result;
    } cases[] = {{G_CAMP, 0}, {G_NOR_OBL, 0}, {G_NOR_IDLE, 1}, {G_BTL_IDLE, 1}};
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.status);
      // Back to 0 for each case, because the count is compared with that case's 0 or 1.
      asked = 0;
      w.own->game_status = c.status;
      EXPECT_EQ(RecvAuctionHouse(nullptr, nullptr, r.game()), c.result);
      EXPECT_EQ(asked, c.result);
    }
    ActerBuffPtr[kOwnIndex] = nullptr;
    asked = 0;
    EXPECT_EQ(RecvAuctionHouse(nullptr, nullptr, r.game()), 0) << "no own buffer";
    EXPECT_EQ(asked, 0);
    ActerBuffPtr[kOwnIndex] = w.own;
    DuSetWindowHooks(saved);
  });
}

}  // namespace atel_status_test

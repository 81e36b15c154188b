// The character-select figure on a small installation of race 1's files: the parameter block
// read from the lobby's record, the embedded buffer the figure fills (name, size, face, race,
// checked slot words and their change bits), the part files its set-up asks for, the figure
// following its buffer, and its element points while clipped or riding.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/main/net/sys_ps2/network_up.h"
#include "console/ee/ee.h"
#include "main/actor/rozeva_actor.h"
#include "tests/main/actor/skeleton_fixture.h"

namespace rozeva_actor_test {

using namespace skeltest;

// Race 1's skeleton and the first file of each of its graphics slots.
constexpr int kRace1Skeleton = 7052;
constexpr std::array<int, 9> kRace1Parts = {7060, 7092, 7348, 7604, 7860, 8116, 8372, 40279, 9396};

// The lobby's record: race at byte 0, size at byte 9, graphics words 0 to 7 from byte 12.
std::vector<u8> record(u16 race, u8 size, const std::array<u16, 8>& grap) {
  std::vector<u8> r(VmRozevaActorPara::kRecordBytes, 0xEE);  // bytes the figure must not read
  r[0] = static_cast<u8>(race), r[1] = static_cast<u8>(race >> 8);
  r[9] = size;
  for (int i = 0; i < 8; ++i) {
    r[static_cast<std::size_t>(12 + 2 * i)] = static_cast<u8>(grap[static_cast<std::size_t>(i)]);
    r[static_cast<std::size_t>(13 + 2 * i)] = static_cast<u8>(grap[static_cast<std::size_t>(i)] >> 8);
  }
  return r;
}

// Face 3 of race 1 and model 0 in every slot.
constexpr std::array<u16, 8> kPlain = {0x0103, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000};

std::vector<std::string>& netLines() {
  static std::vector<std::string> l;
  return l;
}

class RozevaTest : public SkeletonTest {
 protected:
  nettest::NetworkUp network;  // the reports carry the place that ErrNoSet recorded
  void SetUp() override {
    SkeletonTest::SetUp();
    install(kRace1Skeleton, skeletonFile());
    for (int n : kRace1Parts) install(n, partFile("mesh"));
    install(kRace1Parts[0] + 3, partFile("face"));
    install(kRace1Parts[3] + 5, partFile("body"));
    netLines().clear();
    ee::setLogSink([](ee::LogEntry kind, const char* t) {
      if (kind == ee::LogEntry::line) netLines().push_back(t);
    });
  }
  void TearDown() override {
    ee::setLogSink({});
    SkeletonTest::TearDown();
  }

  static VmRozevaActor* figure(VmRozevaActorPara& p, std::array<float, 4> at = {200, 0, 5, 1},
                               std::array<float, 4> facing = {0, 1, 0, 0}) {
    float v[4] = {at[0], at[1], at[2], at[3]};
    float d[4] = {facing[0], facing[1], facing[2], facing[3]};
    return new VmRozevaActor(v, d, p);
  }
};

TEST_F(RozevaTest, ParameterBlockTakesNameRaceSizeAndEightGraphicsWords) {
  struct Case {
    const char* what;
    const char* name;
    const char* kept;
  } cases[] = {
      {"a short name", "Aldo", "Aldo"},
      {"fifteen characters", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
      {"twenty characters keep fifteen", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
      {"no name", nullptr, ""},
  };
  const std::vector<u8> rec = record(0x0102, 2, {0x0203, 0x1011, 0x2022, 0x3033, 0x4044, 0x5055, 0x6066, 0x7077});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VmRozevaActorPara p(c.name, rec.data());
    EXPECT_STREQ(p.m_strName, c.kept);
    EXPECT_EQ(p.m_strName[15], 0);
    EXPECT_EQ(p.race, 0x0102);
    EXPECT_EQ(p.size, 2);
    const std::array<u16, 9> want = {0x0203, 0x1011, 0x2022, 0x3033, 0x4044, 0x5055, 0x6066, 0x7077, 0x8000};
    EXPECT_TRUE(std::equal(want.begin(), want.end(), p.m_GrapTbl)) << "entry 8 is model 0 of slot 8, not a record byte";
  }
}

TEST_F(RozevaTest, BufferIsAPlayerCharacterOfTheBlocksRaceSizeAndCheckedEquipment) {
  struct Case {
    const char* what;
    u16 race;
    u8 size;
    std::array<u16, 8> grap;
    std::array<u16, 9> equip;  // the buffer's slots 0 to 8
    u16 equip_bit;
    u8 buf_race;
    u32 graph_size;
    std::vector<int> files;  // the part files of slots 0 to 8
    const char* net_line;    // a correction the check reported, or ""
  } cases[] = {
      {"face 3 from word 0x0103", 1, 0, kPlain,
       {3, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000, 0}, 0xFF, 1, 0,
       {7063, 7092, 7348, 7604, 7860, 8116, 8372, 40279, 9396}, ""},
      {"face 0 leaves slot 0 unchanged", 1, 3, {0x0100, 0x1000, 0x2000, 0x3005, 0x4000, 0x5000, 0x6000, 0x7000},
       {0, 0x1000, 0x2000, 0x3005, 0x4000, 0x5000, 0x6000, 0x7000, 0}, 0xFE, 1, 3,
       {7060, 7092, 7348, 7609, 7860, 8116, 8372, 40279, 9396}, ""},
      {"size 5 is size 1", 1, 5, kPlain, {3, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000, 0}, 0xFF, 1, 1,
       {7063, 7092, 7348, 7604, 7860, 8116, 8372, 40279, 9396}, ""},
      {"the race comes from the block, not from word 0", 0x0101, 0, {0x0203, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000},
       {3, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000, 0}, 0xFF, 1, 0,
       {7063, 7092, 7348, 7604, 7860, 8116, 8372, 40279, 9396}, ""},
      {"a slot word of another slot is corrected", 1, 0, {0x0103, 0x1000, 0x2000, 0x4005, 0x4000, 0x5000, 0x6000, 0x7000},
       {3, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000, 0}, 0xFF, 1, 0,
       {7063, 7092, 7348, 7604, 7860, 8116, 8372, 40279, 9396}, "gpGrapCheck(): Illigal Parts Data(0x3000 : 0x4005)\n"},
      {"a face past 31 is cleared", 1, 0, {0x0140, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000},
       {0, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000, 0}, 0xFE, 1, 0,
       {7060, 7092, 7348, 7604, 7860, 8116, 8372, 40279, 9396}, "gpGrapCheck(): Illigal FaceNo (64)\n"},
  };
  world([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      netLines().clear();
      const std::vector<u8> rec = record(c.race, c.size, c.grap);
      VmRozevaActorPara p("Aldo", rec.data());
      VmRozevaActor* a = figure(p, {200, -0.5f, 5, 0}, {0.1f, 4.0f, 0, 0});
      const VmAtelBuff& b = a->m_AtelBuff;
      EXPECT_EQ(a->atel_work, &b);
      EXPECT_STREQ(b.name, "Aldo");
      EXPECT_EQ(b.id.GuideNo, 0u);
      EXPECT_EQ(b.id.UniqueNo, 0x04000000u);
      EXPECT_EQ(b.type, 0);
      EXPECT_EQ(b.race, c.buf_race);
      EXPECT_EQ(b.GraphSize, c.graph_size);
      EXPECT_TRUE(std::equal(c.equip.begin(), c.equip.end(), b.Equip));
      EXPECT_EQ(b.EquipBit, c.equip_bit);
      EXPECT_EQ(b.groundflag, 1u);
      EXPECT_EQ(b.game_status, G_NOR_IDLE);
      // Placed: the buffer as given, the drawn figure with w 1 and its angles wrapped.
      EXPECT_FLOAT_EQ(b.pos[1], -0.5f);
      EXPECT_FLOAT_EQ(b.dir[1], 4.0f);
      EXPECT_FLOAT_EQ(a->pos[0], 200.0f);
      EXPECT_FLOAT_EQ(a->pos[3], 1.0f);
      EXPECT_NEAR(a->dir[1], 4.0f - 6.283f, 1e-5f);
      EXPECT_FLOAT_EQ(a->dir[0], 0.1f);
      // Set up as a player character of race 1: its skeleton and the slots' files, slot 8
      // always model 0.
      QeResourceFile* m = a->GetModelFile();
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(static_cast<int>(m->GetDvdPos()), kRace1Skeleton);
      std::vector<int> files;
      for (QeResourceFile* f : a->osm_resf) files.push_back(f ? static_cast<int>(f->GetDvdPos()) : 0);
      EXPECT_EQ(files, c.files);
      if (*c.net_line) {
        ASSERT_EQ(netLines().size(), 1u);
        const std::string& l = netLines()[0];
        EXPECT_EQ(l.substr(l.find("):") + 2), c.net_line) << l;
      } else {
        EXPECT_TRUE(netLines().empty()) << netLines()[0];
      }
      settle();
      EXPECT_EQ(a->is_setup_done, 0x1FFu) << "every part connected";
      EXPECT_TRUE(a->IsKindOf(&VmSkeletonActor::classVmSkeletonActor));
      EXPECT_STREQ(a->GetRuntimeClass()->class_name, "VmRozevaActor");
      delete a;
    }
  });
}

TEST_F(RozevaTest, ALockedFacingKeepsTheDrawnFigureTurned) {
  world([&] {
    const std::vector<u8> rec = record(1, 0, kPlain);
    VmRozevaActorPara p("Aldo", rec.data());
    VmRozevaActor* a = figure(p, {200, 0, 5, 1}, {0, 1.0f, 0, 0});
    a->IsDirectionLock(1);
    float v[4] = {210, 0, 5, 1}, d[4] = {0, -2.0f, 0, 0};
    a->m_AtelBuff.EquipBit = 0;  // as after the set-up took the changes
    a->AtelBuffSet(&a->m_AtelBuff, v, d, p);
    EXPECT_FLOAT_EQ(a->dir[1], 1.0f);
    EXPECT_FLOAT_EQ(a->m_AtelBuff.dir[1], -2.0f);
    EXPECT_FLOAT_EQ(a->pos[0], 210.0f) << "the position is placed all the same";
    EXPECT_EQ(a->m_AtelBuff.EquipBit, 0) << "an unchanged table marks no slot";
    a->IsDirectionLock(0);
    delete a;
  });
}

TEST_F(RozevaTest, WritingTheBufferMovesAndTurnsTheFigureOnTheNextFrames) {
  world([&] {
    const std::vector<u8> rec = record(1, 0, kPlain);
    VmRozevaActorPara p("Aldo", rec.data());
    VmRozevaActor* a = figure(p, {200, 0, 5, 1}, {0, 0, 0, 0});
    settle();
    a->OnMove();
    EXPECT_NEAR(a->pos[0], 200.0f, 1e-4f) << "standing where it was placed";
    a->m_AtelBuff.pos[0] = 208.0f;
    a->m_AtelBuff.dir[1] = 0.8f;
    a->IsFreeRun(0);  // the facing follows the buffer, not the way it goes
    a->OnMove();
    EXPECT_FLOAT_EQ(a->VmActor::pos[0], 208.0f);
    EXPECT_NEAR(a->pos[0], 201.0f, 1e-4f) << "an eighth of the way a frame";
    EXPECT_NEAR(a->dir[1], 0.1f, 1e-5f);
    for (int i = 0; i < 60; ++i) a->OnMove();
    EXPECT_NEAR(a->pos[0], 208.0f, 1e-2f);
    EXPECT_NEAR(a->dir[1], 0.8f, 1e-3f);
    delete a;
  });
}

TEST_F(RozevaTest, ElementPointsComeFromTheModelWhileClippedAndSitOnTheSaddleWhileRiding) {
  world([&] {
    const std::vector<u8> rec = record(1, 0, kPlain);
    VmRozevaActorPara p("Aldo", rec.data());
    VmRozevaActor* a = figure(p, {200, 0, 5, 1}, {0, 0, 0, 0});
    settle();
    ASSERT_NE(a->obj, nullptr);
    ASSERT_NE(a->obj->GetSkdp(), nullptr);
    const float at[4] = {3.0f, -1.0f, 4.0f, 1.0f};
    a->obj->SetPos(at);
    alignas(16) float model[4], got[4], base[4];
    // Clipped: the model's point where the character answers its position.
    a->clip_flag.set_is_clip(true);
    EXPECT_EQ(a->GetElem(VmActor::EID_NAME, got), a->obj->GetElem(VmActor::EID_NAME, model));
    EXPECT_EQ(std::vector<float>(got, got + 3), std::vector<float>(model, model + 3));
    EXPECT_NE(model[1], at[1]);
    a->VmSkeletonActor::GetElem(VmActor::EID_NAME, base);
    EXPECT_EQ(std::vector<float>(base, base + 3), std::vector<float>(at, at + 3)) << "the character's shortcut";
    // Riding raises the points of the first skeleton part by 1.3 times the scale.
    a->clip_flag.bits = 0;
    a->scale = 2.0f;
    a->obj->GetElem(VmActor::EID_WAIST, model);
    a->m_AtelBuff.game_status = G_NOR_PLOOVER;
    a->GetElem(VmActor::EID_WAIST, got);
    EXPECT_FLOAT_EQ(got[1], model[1] - 2.6f);
    EXPECT_FLOAT_EQ(got[0], model[0]);
    a->m_AtelBuff.game_status = G_NOR_IDLE;
    a->GetElem(VmActor::EID_WAIST, got);
    EXPECT_FLOAT_EQ(got[1], model[1]);
    delete a;
  });
}

}  // namespace rozeva_actor_test

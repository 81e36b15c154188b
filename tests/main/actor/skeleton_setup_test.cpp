// Model set-up of skeleton actors on a small installation served by the file manager: the
// files each kind, race and equipment asks for, the corrections of odd races and model
// numbers, the dual-wield ranges, what each part file's traits give, cloth copies, the merge
// of a model file's traits, and callbacks that arrive after the actor is gone.
#include <gtest/gtest.h>

#include <array>
#include <new>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/actor/skeleton_actor.h"
#include "tests/main/actor/skeleton_fixture.h"

namespace skeleton_setup_test {

using namespace skeltest;

using Equip = std::array<u16, 9>;
// Race 1's first file of each slot.
constexpr std::array<int, 9> kRace1Parts = {7060, 7092, 7348, 7604, 7860, 8116, 8372, 40279, 9396};

const char kOddRace[] = "\x8e\xed\x91\xb0\x94\xd4\x8d\x86\x82\xaa\x82\xa8\x82\xa9\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x81\x42\n";
const char kOddRodRace[] =
    "\x8e\xed\x91\xb0\x94\xd4\x8d\x86\x82\xaa\x82\xa8\x82\xa9\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x81\x42("
    "\x92\xde\x82\xe8\x8a\xc6\x83\x41\x83\x4e\x83\x5e\x81\x5b\x83\x5a\x83\x62\x83\x67\x83\x41\x83\x62\x83\x76"
    "\x92\x86\x82\xc5\x82\xb7)\n";
// "ＧＲＰ番号がおかしいです。:" (the model number warning, before its numbers)
const char kOddModel[] =
    "\x82\x66\x82\x71\x82\x6f\x94\xd4\x8d\x86\x82\xaa\x82\xa8\x82\xa9\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x81\x42:";
// "スケルトンリソースにCibがありませんでした。"
const char kNoCib[] =
    "\x83\x58\x83\x50\x83\x8b\x83\x67\x83\x93\x83\x8a\x83\x5c\x81\x5b\x83\x58\x82\xc9" "Cib";
// "モデルリソースに一つもOSMデータがありませんでした。"
const char kNoOsm[] = "\x83\x82\x83\x66\x83\x8b\x83\x8a\x83\x5c\x81\x5b\x83\x58\x82\xc9\x88\xea\x82\xc2\x82\xe0OSM";

class SetupTest : public SkeletonTest {
 protected:
  // A skeleton file at `skel` and a one-mesh part file (no traits) at each of `parts`.
  void installFigure(int skel, const std::vector<int>& parts) {
    install(skel, skeletonFile());
    for (int n : parts)
      if (!installed(n)) install(n, partFile("mesh"));
  }

  // A character the server reports, of `type` and `race`, wearing `equip`; with `dvdno` 0 or
  // more, with that special default motion set.
  static VmSkeletonActor* character(int type, int race, const Equip& equip = {}, int dvdno = -1,
                                    int graph_size = 0) {
    float v[4] = {1.0f, 0.0f, 2.0f, 1.0f};
    VmAtelBuff* b = buffer(type, race, equip);
    b->GraphSize = static_cast<u32>(graph_size);
    auto* a = dvdno < 0 ? new VmSkeletonActor(v, b, 0u) : new VmSkeletonActor(v, b, dvdno, 0u);
    b->actp = a;
    return a;
  }

  // The file numbers the character asked for: its skeleton or model file, then slots 0-8
  // (0 where the slot asked for none).
  static std::vector<int> requested(VmSkeletonActor* a) {
    std::vector<int> out;
    QeResourceFile* m = a->GetModelFile();
    out.push_back(m ? static_cast<int>(m->GetDvdPos()) : 0);
    for (QeResourceFile* f : a->osm_resf) out.push_back(f ? static_cast<int>(f->GetDvdPos()) : 0);
    return out;
  }
  static std::vector<int> figure(int skel, const std::vector<int>& parts) {
    std::vector<int> out{skel};
    out.insert(out.end(), parts.begin(), parts.end());
    out.resize(10, 0);
    return out;
  }
};

// ---- Files by race and equipment ----------------------------------------------------------

TEST_F(SetupTest, EachRaceAsksForItsSkeletonAndPartsAndOddRacesBuildRaceOne) {
  struct Case {
    int race;
    Equip equip;
    std::vector<int> files;  // skeleton, then slots 0-8
    bool warns;
  };
  const std::vector<int> race1{7060, 7092, 7348, 7604, 7860, 8116, 8372, 40279, 9396};
  const Case cases[] = {
      {1, {}, figure(7052, race1), false},
      {0, {}, figure(7052, race1), false},
      {-1, {}, figure(7052, race1), true},  // the buffer's byte 0xFF
      {9, {}, figure(7052, race1), true},
      {28, {}, figure(7052, race1), true},
      {32, {}, figure(7052, race1), true},
      // Slot words carry the slot in bits 12-15; 0x1005 in slot 6 is read as 0x6005.
      {3, {0x0001, 0x1002, 0x2003, 0x3004, 0x4005, 0x5006, 0x1005, 0x7010, 0x8011},
       figure(13404, {13413, 13446, 13703, 13960, 14217, 14474, 14729, 42855, 15765}), false},
      {6, {}, figure(19756, {22932, 19796, 20052, 20308, 20564, 20820, 21076, 45399, 22100}), false},
      {8, {0x0001}, figure(26332, {26341, 26372, 26628, 26884, 27140, 27396, 27652, 47959, 28676}), false},
      // Children: a skeleton and six parts.
      {29, {}, figure(30676, {30356, 30548, 30292, 30484, 30612, 30420}), false},
      {30, {}, figure(29892, {29572, 29764, 29508, 29700, 29828, 29636}), false},
      {31, {}, figure(30284, {29964, 30156, 29900, 30092, 30220, 30028}), false},
  };
  for (const Case& c : cases)
    installFigure(c.files[0], std::vector<int>(c.files.begin() + 1, c.files.end()));
  world([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.race);
      warnings().clear();
      VmSkeletonActor* a = character(0, c.race, c.equip);
      EXPECT_EQ(requested(a), c.files);
      EXPECT_EQ(warned(kOddRace), c.warns);
      settle();
      const bool child = c.race >= 29 && c.race <= 31;
      EXPECT_EQ(a->is_setup_done, child ? 0x3Fu : 0x1FFu);
      EXPECT_EQ(a->obj->nbosm, child ? 6 : 9);
      EXPECT_NE(a->obj->GetSkdp(), nullptr);
      EXPECT_FALSE(warned("!Error"));
      delete a;
    }
  });
}

TEST_F(SetupTest, AModelNumberAtTheSlotsLimitTakesTheSlotsFirstModel) {
  struct Case {
    int race;
    Equip equip;
    int slot;
    int file;
    bool warns;
  };
  const Case cases[] = {
      {1, {0x0020}, 0, 7060, true},        // adult faces stop at 31
      {1, {0x001F}, 0, 7060 + 31, false},
      {30, {0x0020}, 0, 29572 + 32, false},  // child faces at 63
      {30, {0x0040}, 0, 29572, true},
      {1, {0, 0, 0, 0, 0, 0, 0x61FF}, 6, 8372 + 511, false},
      {1, {0, 0, 0, 0, 0, 0, 0x6200}, 6, 8372, true},
      {1, {0, 0, 0, 0, 0, 0, 0, 0, 0x8100}, 8, 9396, true},
  };
  for (const Case& c : cases) install(c.file, partFile("mesh"));
  world([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "race " << c.race << " slot " << c.slot << " word " << c.equip[c.slot]);
      warnings().clear();
      VmSkeletonActor* a = character(0, c.race, c.equip);
      EXPECT_EQ(static_cast<int>(a->osm_resf[c.slot]->GetDvdPos()), c.file);
      EXPECT_EQ(warned(kOddModel), c.warns);
      delete a;
      settle();
    }
  });
}

// ---- The off-hand --------------------------------------------------------------------------

TEST_F(SetupTest, OffHandWeaponsMakeTheCharacterDualWieldAndOthersGiveTheirShield) {
  // Every off-hand file gives attack motion 3 and a shield; what the character keeps depends
  // on whether the model number is a weapon.
  struct Case {
    int model;
    int is_2sword;
  };
  const Case cases[] = {{0, 0}, {63, 0}, {64, 1}, {116, 1}, {117, 0}, {143, 0},
                        {144, 1}, {447, 1}, {448, 0}, {511, 0}};
  installFigure(7052, std::vector<int>(kRace1Parts.begin(), kRace1Parts.end()));
  datapack::CibFile off;
  off.amot_wep0 = 3;
  off.is_shield = 1;
  off.inout_wep0 = 2;
  off.constrain_no = 125;
  off.atksch_wep = 4;
  for (const Case& c : cases) install(40279 + c.model, partFile("offh", &off));
  world([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.model);
      VmSkeletonActor* a = character(0, 1, Equip{0, 0, 0, 0, 0, 0, 0, static_cast<u16>(0x7000 | c.model)});
      EXPECT_EQ(a->is_2sword, c.is_2sword);
      settle();
      EXPECT_EQ(a->is_setup_done, 0x1FFu);
      EXPECT_EQ(a->cib.amot_wep1, c.is_2sword ? 3 : 0);
      EXPECT_EQ(a->cib.is_shield, c.is_2sword ? 0 : 1);
      EXPECT_EQ(a->cib.inout_wep1, 2);
      EXPECT_EQ(a->cib.constrain_no1, 125);
      EXPECT_EQ(a->cib.atksch_wep1, 4);
      // The off-hand's traits never reach the main hand's.
      EXPECT_EQ(a->cib.amot_wep0, -1);
      EXPECT_EQ(a->cib.constrain_no, -1);
      delete a;
    }
  });
}

// ---- Traits of the part files ----------------------------------------------------------------

TEST_F(SetupTest, EachSlotTakesItsOwnTraitsFromItsPartFile) {
  // Every part file carries the same full set of traits; each slot takes only its own.
  datapack::CibFile all;
  all.legs4 = 1;
  all.material_foot = 2;
  all.size_foot = 3;
  all.amot_wep0 = 4;
  all.inout_wep0 = 5;
  all.is_shield = 1;
  all.constrain_no = 113;
  all.atksch_wep = 7;
  all.waist_type = 2;
  all.wep2_kind = 9;
  all.scale = {50, 50, 50, 50};
  install(7052, skeletonFile({100, 120, 80, 150}));
  for (int n : kRace1Parts) install(n, partFile("mesh", &all));
  world([&] {
    VmSkeletonActor* a = character(0, 1, {}, -1, 1);
    settle();
    EXPECT_EQ(a->is_setup_done, 0x1FFu);
    const PaCibCollect& c = a->cib;
    EXPECT_EQ(c.waist_type, 2);     // slot 2
    EXPECT_EQ(c.material_foot, 2);  // slot 5
    EXPECT_EQ(c.size_foot, 3);
    EXPECT_EQ(c.amot_wep0, 4);  // slot 6
    EXPECT_EQ(c.inout_wep0, 5);
    EXPECT_EQ(c.constrain_no, 113);
    EXPECT_EQ(c.atksch_wep, 7);
    EXPECT_EQ(c.wep2_kind, 9);  // slot 8
    EXPECT_EQ(c.legs4, -1);     // no slot copies it
    // The scale comes from the skeleton file alone, for the character's size.
    EXPECT_EQ(c.scale[1], 120);
    EXPECT_FLOAT_EQ(a->scale, 1.2f);
    EXPECT_EQ(warnings(), "");
  });
}

TEST_F(SetupTest, FilesWithoutSkeletonTraitsOrMeshesWarnAndSetUpGoesOn) {
  install(7052, fileOf("skl ", {skdRes()}));  // no traits
  for (int n : kRace1Parts) install(n, partFile("mesh"));
  install(7060, fileOf("prt ", {}));  // the face file holds nothing
  world([&] {
    VmSkeletonActor* a = character(0, 1);
    settle();
    EXPECT_TRUE(warned(kNoCib));
    EXPECT_TRUE(warned(kNoOsm));
    EXPECT_EQ(a->cib.scale[0], 0xFF);
    EXPECT_FLOAT_EQ(a->scale, 1.0f);
    // The empty slot still counts as set up; the other eight meshes are there.
    EXPECT_EQ(a->is_setup_done, 0x1FFu);
    EXPECT_EQ(a->obj->nbosm, 8);
    EXPECT_NE(a->obj->GetSkdp(), nullptr);
  });
}

// ---- Shared files and cloth ---------------------------------------------------------------------

TEST_F(SetupTest, ASecondCharacterConnectsLoadedFilesAtOnceAndCopiesClothForItself) {
  installFigure(7052, std::vector<int>(kRace1Parts.begin(), kRace1Parts.end()));
  // The body file holds a skinned mesh and a cloth part.
  install(7092, fileOf("prt ", {osmRes(meshPart(), "body"), osmRes(clothPart(), "clth")}));
  world([&] {
    VmSkeletonActor* a = character(0, 1);
    EXPECT_EQ(a->is_setup_done, 0u);  // nothing read yet
    settle();
    EXPECT_EQ(a->is_setup_done, 0x1FFu);
    // The second character finds every file read: each part is connected inside its request.
    VmSkeletonActor* b = character(0, 1);
    EXPECT_EQ(b->is_setup_done, 0x1FFu);

    auto ids = [](VmSkeletonActor* x) {
      std::vector<std::string> out;
      for (int i = 0; i < x->obj->nbosm; ++i) {
        const u32 id = x->obj->GetOsmResId(i);
        out.push_back(std::string{static_cast<char>(id), static_cast<char>(id >> 8), static_cast<char>(id >> 16),
                                  static_cast<char>(id >> 24)});
      }
      return out;
    };
    const std::vector<std::string> want{"mesh", "body", "$$$$", "mesh", "mesh", "mesh", "mesh", "mesh", "mesh", "mesh"};
    EXPECT_EQ(ids(a), want);
    EXPECT_EQ(ids(b), want);
    // The skinned mesh is shared, the cloth is each character's own copy.
    EXPECT_EQ(a->obj->GetOsmp(1), b->obj->GetOsmp(1));
    EXPECT_NE(a->obj->GetOsmp(2), b->obj->GetOsmp(2));
    QeResourceFile* body = QeResourceFile::FindFile(7092);
    ASSERT_NE(body, nullptr);
    // Each character: its request and one reference per connected mesh.
    EXPECT_EQ(body->GetRefCnt(), 6u);
    delete b;
    EXPECT_EQ(body->GetRefCnt(), 3u);
    EXPECT_NE(a->obj->GetOsmp(2), nullptr);  // a's copy outlives b's
    delete a;
    EXPECT_EQ(QeResourceFile::FindFile(7092), nullptr);
    EXPECT_EQ(warnings(), "");
  });
}

// ---- Deleted before the files arrive -----------------------------------------------------------

TEST_F(SetupTest, CallbacksAfterTheCharacterIsDeletedOnlyFreeTheirRecords) {
  installFigure(7052, std::vector<int>(kRace1Parts.begin(), kRace1Parts.end()));
  world([&] {
    VmAtelBuff* b = buffer(0, 1);
    const int blocks = restest::elemBlocks();
    float v[4] = {0, 0, 0, 1};
    auto* a = new VmSkeletonActor(v, b, 0u);
    EXPECT_NE(QeLoadResourceTask::head, nullptr);
    delete a;
    settle();  // every load ends with ok 0
    EXPECT_EQ(QeLoadResourceTask::head, nullptr);
    EXPECT_EQ(QeResourceFile::FindFile(7052), nullptr);
    for (int n : kRace1Parts) EXPECT_EQ(QeResourceFile::FindFile(static_cast<u32>(n)), nullptr) << n;
    EXPECT_EQ(restest::elemBlocks(), blocks);  // the part records freed
    EXPECT_EQ(warnings(), "");
  });
}

TEST_F(SetupTest, APartCallbackWithAnotherFileThanAskedForConnectsNothing) {
  install(7060, partFile("mesh"));
  world([&] {
    VmSkeletonActor* a = character(3, 1);  // a door: asks for nothing itself
    QeResourceFile* f = QeResourceFile::ReferenceRead(7060, nullptr, nullptr, 0, 0);
    settle();
    ASSERT_TRUE(f->IsReadDone());
    const int blocks = restest::elemBlocks();
    auto* info = new (QeGetMem(sizeof(PaSetupPartsInfo), MEM_ELEM)) PaSetupPartsInfo{a, 0x0000, 7061};
    _SetupPartsCallBack(f, ee::addr(info), 1);
    EXPECT_TRUE(warned("[7060][7061]")) << warnings();
    EXPECT_EQ(a->is_setup_done, 0u);
    EXPECT_EQ(a->obj->nbosm, 0);
    EXPECT_EQ(restest::elemBlocks(), blocks);  // the record freed
    f->Release();
  });
}

// ---- Children and motion sets ------------------------------------------------------------------

TEST_F(SetupTest, MotionRequestsWaitOnlyForAdultRacesAndASpecialSetBeyondTheTablesIsRefused) {
  struct Case {
    int race;
    int dvdno;
    int read_reqno;
    int emotfile_idx;
    bool warns;
  };
  const Case cases[] = {
      {1, 0, 4, 0, false},
      {1, 31, 4, 31, false},
      {1, 32, 0, 0, true},
      {1, 400, 0, 0, true},
      {30, 5, 0, 0, false},  // children have no motion files at all
  };
  installFigure(7052, std::vector<int>(kRace1Parts.begin(), kRace1Parts.end()));
  installFigure(29892, {29572, 29764, 29508, 29700, 29828, 29636});
  world([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.race << " set " << c.dvdno);
      warnings().clear();
      VmSkeletonActor* a = character(1, c.race, {}, c.dvdno);
      EXPECT_EQ(a->read_reqno, c.read_reqno);
      EXPECT_EQ(a->emotfile_idx, c.emotfile_idx);
      EXPECT_EQ(warned("special default motion set"), c.warns);
      settle();
      EXPECT_EQ(a->mod_resf, nullptr);
      delete a;
    }
  });
}

TEST_F(SetupTest, AChildNeverCompletesTheNinePartsSoItsActionNeverStarts) {
  installFigure(30284, {29964, 30156, 29900, 30092, 30220, 30028});
  world([&] {
    float v[4] = {0, 0, 0, 1};
    VmAtelBuff* b = buffer(0, 31);
    auto* a = new VmSkeletonActor(v, b, SklFourCC("act0"));
    b->actp = a;
    settle();
    for (int i = 0; i < 10; ++i) a->ReadMotionPackPolling();
    EXPECT_EQ(a->is_setup_done, 0x3Fu);
    EXPECT_EQ(a->mod_resf, nullptr);
    EXPECT_EQ(a->initschid, SklFourCC("act0"));
    for (int s = 6; s < 9; ++s) EXPECT_EQ(a->osm_resf[s], nullptr);
  });
}

// ---- One-file models -------------------------------------------------------------------------

TEST_F(SetupTest, MonstersMountsAndRodsReadOneModelFile) {
  // Rod holders by race: the adult races' rods, odd races as race 1, none for children.
  struct Rod {
    int race;
    int file;  // 0: none asked for
    const char* warning;
  };
  const Rod rods[] = {{3, 39351, nullptr}, {0, 39287, nullptr}, {8, 39479, nullptr},
                      {-1, 39287, kOddRodRace}, {20, 39287, kOddRodRace},
                      {30, 0, "there is no fishing rod for race 30"}};
  std::vector<u8> model = fileOf("mdl ", {skdRes(), osmRes(meshPart(), "mesh"), cibRes(noTraits())});
  for (int n : {1500, 39255, 39287, 39351, 39479}) install(n, model);
  world([&] {
    VmSkeletonActor* mon = character(2, 0, Equip{200});
    EXPECT_EQ(requested(mon)[0], 1500);
    settle();
    EXPECT_NE(mon->obj->GetSkdp(), nullptr);
    EXPECT_EQ(mon->obj->nbosm, 1);
    EXPECT_EQ(mon->is_setup_done, 0u);  // no part slots
    delete mon;

    for (const Rod& r : rods) {
      SCOPED_TRACE(r.race);
      warnings().clear();
      VmSkeletonActor* holder = character(0, 1);
      holder->atel_work->race = static_cast<u8>(r.race);
      float v[4] = {0, 0, 0, 1};
      auto* rod = new VmSkeletonActor(v, holder->atel_work, static_cast<SUBACTOR_STATUS>(5));
      QeResourceFile* f = rod->GetModelFile();
      EXPECT_EQ(f ? static_cast<int>(f->GetDvdPos()) : 0, r.file);
      if (r.warning) {
        EXPECT_TRUE(warned(r.warning)) << warnings();
      }
      settle();
      delete rod;
      delete holder;
    }

    VmSkeletonActor* rider = character(0, 1);
    float v[4] = {0, 0, 0, 1};
    auto* mount = new VmSkeletonActor(v, rider->atel_work, SUB_PLOOVER0);
    EXPECT_EQ(requested(mount)[0], 39255);
    settle();
    EXPECT_EQ(mount->obj->nbosm, 1);
  });
}

TEST_F(SetupTest, AModelFileMergesItsTraitsFirstComeFirstServed) {
  // Two trait records under the model. The loader links a nested directory right after its
  // parent, so the walk meets the nested record ("frst") before the top directory's ("scnd").
  datapack::CibFile first;
  first.legs4 = 1;
  first.constrain_no = 121;  // a left-hand point
  first.scale = {0xFF, 130, 0xFF, 0xFF};
  datapack::CibFile second;
  second.legs4 = 0;
  second.constrain_no = 120;  // a right-hand point
  second.material_foot = 2;
  second.atksch_wep = 6;
  second.scale = {110, 90, 0xFF, 0xFF};
  datapack::ResourceImage img;
  img.dir(resName("mdl "));
  img.chunk(R::Skd, resName("skel"), datapack::skdChunk(figureSkeleton()));
  img.chunk(R::Cib, resName("scnd"), datapack::cibChunk(second));
  img.dir(resName("sub "));
  img.chunk(R::Osm, resName("mesh"), datapack::osmChunk(meshPart()));
  img.chunk(R::Cib, resName("frst"), datapack::cibChunk(first));
  img.end();
  img.end();
  install(1501, img.bytes());
  world([&] {
    VmSkeletonActor* a = character(2, 0, Equip{201}, -1, 1);
    settle();
    const PaCibCollect& c = a->cib;
    EXPECT_EQ(c.legs4, 1);
    EXPECT_EQ(c.constrain_no1, 121);
    EXPECT_EQ(c.constrain_no, 120);
    EXPECT_EQ(c.material_foot, 2);
    EXPECT_EQ(c.atksch_wep1, 6);
    EXPECT_EQ(c.scale[0], 110);
    EXPECT_EQ(c.scale[1], 130);
    EXPECT_FLOAT_EQ(a->scale, 1.3f);
    EXPECT_EQ(a->obj->nbosm, 1);  // the mesh of the nested directory
  });
}

}  // namespace skeleton_setup_test

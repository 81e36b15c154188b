// Skeleton resources: opening, closing and moving, the accessors and their warnings, and the
// skeletons refused at opening.
#include <gtest/gtest.h>

#include "console/bytes/bytes.h"
#include "tests/main/motion/motion_fixture.h"

namespace {

using motiontest::R;

// "指定されたスケルトン番号はありません。: "
const std::string kNoSkeleton =
    "!Warning:\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x58\x83\x50\x83\x8b\x83\x67\x83\x93\x94\xd4"
    "\x8d\x86\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42: ";

// Three elements in a chain, mirror bytes 0xFF on the last, a table area with points,
// spheres, boxes and limits.
datapack::SkdFile chain(bool tables = true) {
  // The scales are powers of two, so the scaled offsets come out exact. Element 1 sits at 8 * 0.25
  // = 2 on x, and element 2 adds 4 * 0.5 = 2 on y and 2 * 1.0 = 2 on z. Element 0 keeps the
  // default record, which reads back with a negative parent.
  datapack::SkdFile f;
  f.scale = {0.25f, 0.5f, 1.0f};
  f.tables = tables;
  datapack::SkdElem e0, e1, e2;
  e1.parent = 0;
  e1.trans = {8, 0, 0};
  e2.parent = 1;
  e2.trans = {0, 4, 2};
  e2.flip = 0xFF;
  e2.flipaxis = 1;
  f.elems = {e0, e1, e2};
  // A point on element 2 whose own number is 5. Offsets are whole numbers in hundredths: 100 and
  // -50 read back as 1.0 and -0.5 in GetMatrix's last row.
  f.eids[5] = {2, 5, {100, -50, 0}};
  f.spheres[1] = {{1.5f, 2.0f, -3.0f}, 0.75f, 1};
  f.boxes[2].len = 12.5f;
  f.limits[1] = {0.5f, 0.25f, 3.0f};
  return f;
}

// The word at byte 16 of the payload is an offset in the file and an absolute address while the
// resource is open. Close and Open must be exact inverses, because a compaction calls them around
// a move.
TEST(Skd, OpenCloseAndReopenRelocateOnlyTheTableWord) {
  motiontest::run([] {
    for (bool tables : {true, false}) {
      SCOPED_TRACE(tables ? "with tables" : "without tables");
      QeResourceFile* f = motiontest::openFile({{R::Skd, "skel", datapack::skdChunk(chain(tables))}});
      ASSERT_NE(f, nullptr);
      QeResource* e = motiontest::entry(f, R::Skd, "skel");
      ASSERT_NE(e, nullptr);
      EXPECT_TRUE(e->IsHandlerResource());  // movable
      auto* res = static_cast<QeSkdRes*>(e->GetMaster());
      EXPECT_EQ(res->GetRuntimeClass(), &QeSkdRes::classQeSkdRes);
      // Zero stands for a skeleton without a table area, and such a word must stay zero through
      // open, close and reopen instead of becoming the payload's own address.
      const u32 offset = datapack::skdTableOffset(chain(tables));
      const u8* payload = static_cast<const u8*>(res->GetData());
      const u32 open_word = le::load32(payload + 16);
      EXPECT_EQ(open_word, offset ? ee::addr(payload) + offset : 0u);
      // Closing puts the file's offset back. If the address stayed in the word, the next Open
      // would add the base a second time.
      res->Close();
      EXPECT_EQ(res->GetSkd(), nullptr);
      EXPECT_EQ(le::load32(payload + 16), offset);
      res->Open();
      EXPECT_EQ(le::load32(payload + 16), open_word);
      PaSKD* skd = res->GetSkd();
      ASSERT_NE(skd, nullptr);
      EXPECT_EQ(skd->GetNbElem(), 3);
      EXPECT_EQ(skd->HasTable(), tables);
      // Without a table area the points read as zero records and the rest pose as the
      // identity at the origin.
      float m[4][4];
      skd->GetEid(5).GetMatrix(m);
      EXPECT_FLOAT_EQ(m[3][0], tables ? 1.0f : 0.0f);
      EXPECT_FLOAT_EQ(m[3][1], tables ? -0.5f : 0.0f);
      EXPECT_FLOAT_EQ(m[3][2], 0.0f);
      EXPECT_FLOAT_EQ(m[0][0], 1.0f);
      float v[3];
      // The global offset is the sum down the parent chain, each part scaled: element 1 gives the
      // 2 on x, element 2 the 2 on y and on z.
      skd->GetGlobalTrans(2, v);
      EXPECT_FLOAT_EQ(v[0], tables ? 8 * 0.25f : 0.0f);
      EXPECT_FLOAT_EQ(v[1], tables ? 4 * 0.5f : 0.0f);
      EXPECT_FLOAT_EQ(v[2], tables ? 2 * 1.0f : 0.0f);
      EXPECT_TRUE(f->Release());
    }
    EXPECT_EQ(motiontest::printed(), "");
  });
}

TEST(Skd, AccessorsAndTheirWarnings) {
  motiontest::run([] {
    QeResourceFile* f = motiontest::openFile({{R::Skd, "skel", datapack::skdChunk(chain())}});
    ASSERT_NE(f, nullptr);
    PaSKD* skd = motiontest::master<QeSkdRes>(f, R::Skd, "skel")->GetSkd();
    ASSERT_NE(skd, nullptr);
    // Parents read as signed and mirror numbers as unsigned, so the root's parent is below zero
    // while the 0xFF mirror byte gives 255.
    EXPECT_LT(skd->GetParentNo(0), 0);
    EXPECT_EQ(skd->GetParentNo(2), 1);
    EXPECT_EQ(skd->GetFlipNo(2), 255);  // unsigned
    EXPECT_EQ(motiontest::printed(), "");
    // Index 3 is one past the last of the three elements. The 0 it returns is also a valid element
    // number, so only the warning tells a bad index from a real answer.
    EXPECT_EQ(skd->GetParentNo(3), 0);
    EXPECT_EQ(motiontest::printed(), kNoSkeleton + "3\n");
    // The captured text accumulates, so it is emptied here to let the next comparison hold the
    // line for 40 alone.
    motiontest::printed().clear();
    EXPECT_EQ(skd->GetFlipNo(40), 0);
    EXPECT_EQ(motiontest::printed(), kNoSkeleton + "40\n");

    PaColliObj s = skd->GetColliObjTab(1);
    EXPECT_EQ(s.elemno, 1);
    EXPECT_FLOAT_EQ(s.r, 0.75f);
    float m[4][4];
    s.GetMatrix(m);
    EXPECT_FLOAT_EQ(m[3][0], 1.5f);
    EXPECT_FLOAT_EQ(m[3][2], -3.0f);
    EXPECT_FLOAT_EQ(skd->GetBoundingBoxTab(2).len, 12.5f);
    EXPECT_FLOAT_EQ(skd->GetElemLimitTab(1).rb, 0.25f);
    EXPECT_EQ(skd->GetEid(5).elemno, 2);
    // The rest pose composed by the writer: element 2 sits at the sum of the offsets.
    skd->GetGlobalMatrix(2, m);
    EXPECT_FLOAT_EQ(m[3][0], 2.0f);
    EXPECT_FLOAT_EQ(m[3][1], 2.0f);
    EXPECT_FLOAT_EQ(m[3][3], 1.0f);
    EXPECT_FLOAT_EQ(m[1][1], 1.0f);
    EXPECT_TRUE(f->Release());
  });
}

TEST(Skd, ACompactionMoveKeepsTheTablePointingIntoTheMovedBlock) {
  motiontest::run([] {
    QeResourceFile* a = motiontest::openFile({{R::Skd, "gap ", datapack::skdChunk(chain())}});
    QeResourceFile* b = motiontest::openFile({{R::Skd, "skel", datapack::skdChunk(chain())}});
    ASSERT_TRUE(a && b);
    // The handler stays put while its master block may move, so the test keeps the handler and
    // asks it for the master again after the compaction.
    QeResource* handler = motiontest::entry(b, R::Skd, "skel");
    auto* before = static_cast<QeSkdRes*>(handler->GetMaster());
    a->Release();  // leaves a gap above b's skeleton
    // Compaction is switched on just for this one idle call, so the move happens here and later
    // tests keep their blocks in place.
    QeMcb::enable_gc_system = true;
    QeMemory::SysIdle();
    QeMcb::enable_gc_system = false;
    auto* after = static_cast<QeSkdRes*>(handler->GetMaster());
    // If the block had not moved, the checks below would pass without testing anything.
    ASSERT_NE(after, before);
    PaSKD* skd = after->GetSkd();
    ASSERT_NE(skd, nullptr);
    // The table address must be built from the new payload address. One left over from before the
    // move would point into the block's old place.
    EXPECT_EQ(skd->GetEidTab(), ee::addr(after->GetData()) + datapack::skdTableOffset(chain()));
    EXPECT_EQ(skd->GetEid(5).eidno, 5);
    EXPECT_FLOAT_EQ(skd->GetColliObjTab(1).r, 0.75f);
    EXPECT_TRUE(b->Release());
  });
}

TEST(Skd, MalformedSkeletonsAreRefusedAndReadAsNoSkeleton) {
  using B = std::vector<u8>;
  // Takes the chunk by value, so each case damages its own copy and `good` stays intact.
  auto patch = [](B b, std::size_t at, std::initializer_list<u8> v) {
    for (u8 x : v) b[at++] = x;
    return b;
  };
  const B good = datapack::skdChunk(chain());
  const u32 tab = datapack::skdTableOffset(chain());
  datapack::SkdFile many = chain(false);
  // One element over the limit of 128.
  many.elems.resize(129);
  struct Case {
    const char* what;
    B payload;
    const char* why;
  };
  // Records of 20 bytes follow a 32-byte header, with the parent in byte 14, so element 1's parent
  // is at 32 + 20 + 14 = 66. Cutting at 60 bytes ends inside element 1's record, which spans 52 to
  // 71. Point 7 and sphere 4 are slots that chain() never fills, so the check covers more than the
  // entries in use.
  const Case cases[] = {
      {"a forward parent", patch(good, 32 + 20 * 1 + 14, {2}), "a parent that does not come before its element"},
      {"its own parent", patch(good, 32 + 20 * 1 + 14, {1}), "a parent that does not come before its element"},
      {"129 elements", datapack::skdChunk(many), "element count outside 1 to 128"},
      {"no elements", patch(good, 0, {0, 0, 0, 0}), "element count outside 1 to 128"},
      {"short chunk", B(good.begin(), good.begin() + 60), "skeleton records run past the chunk"},
      {"table past the chunk", B(good.begin(), good.end() - 16), "table area runs past the chunk"},
      {"table offset wild", patch(good, 16, {0xF0, 0xFF, 0xFF, 0xFF}), "table area runs past the chunk"},
      {"a point on element 3", patch(good, tab + 8 * 7, {3}), "an element point on no element"},
      {"a sphere on element 3", patch(good, tab + 0x490 + 20 * 4 + 16, {3}), "a collision sphere on no element"},
  };
  motiontest::run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      motiontest::printed().clear();
      QeResourceFile* f = motiontest::openFile({{R::Skd, "bad ", c.payload}});
      // A refused skeleton does not fail the file: the file opens, and the entry still has a
      // master to ask.
      ASSERT_NE(f, nullptr);
      auto* res = motiontest::master<QeSkdRes>(f, R::Skd, "bad ");
      ASSERT_NE(res, nullptr);
      EXPECT_TRUE(res->IsRefused());
      EXPECT_EQ(res->GetSkd(), nullptr);
      res->Close();
      res->Open();  // stays refused through a compaction's pair
      EXPECT_EQ(res->GetSkd(), nullptr);
      EXPECT_NE(motiontest::printed().find(c.why), std::string::npos) << motiontest::printed();
      EXPECT_NE(motiontest::printed().find("skeleton [bad ]"), std::string::npos) << motiontest::printed();
      EXPECT_TRUE(f->Release());
    }
  });
}

}  // namespace

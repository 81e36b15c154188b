// Model traits and the motion file list.
#include <gtest/gtest.h>

#include "tests/main/motion/motion_fixture.h"

namespace {

using motiontest::R;

// "サイズ番号が変です。Ｓサイズを指定します。"
const char kBadSize[] =
    "!Warning:\x83\x54\x83\x43\x83\x59\x94\xd4\x8d\x86\x82\xaa\x95\xcf\x82\xc5\x82\xb7\x81\x42\x82\x72"
    "\x83\x54\x83\x43\x83\x59\x82\xf0\x8e\x77\x92\xe8\x82\xb5\x82\xdc\x82\xb7\x81\x42\n";

// Scale bytes are hundredths, so 110 reads as 1.1, and 0xFF marks a size that was not set.
TEST(ModelTraits, CibResourceScalesAndDefaults) {
  motiontest::run([] {
    datapack::CibFile cib;
    cib.legs4 = 4;
    cib.waist_type = 2;
    cib.scale = {100, 110, 120, 0xFF};
    cib.wep2_kind = 3;
    QeResourceFile* f = motiontest::openFile({{R::Cib, "trt ", datapack::cibChunk(cib)},
                                              {R::Cib, "cut ", {}}});
    ASSERT_NE(f, nullptr);
    auto* res = motiontest::master<QeCibRes>(f, R::Cib, "trt ");
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->GetRuntimeClass(), &QeCibRes::classQeCibRes);
    EXPECT_FALSE(motiontest::entry(f, R::Cib, "trt ")->IsHandlerResource());
    const PaCib c = res->GetCib();
    EXPECT_EQ(c.legs4, 4);
    // A trait the writer was not given reads as -1.
    EXPECT_EQ(c.material_foot, -1);
    EXPECT_EQ(c.waist_type, 2);
    EXPECT_EQ(c.wep2_kind, 3);
    struct Case {
      int no;
      float want;
      bool warns;
    };
    // Sizes run from 0 to 3. Size 3 holds 0xFF and gives 1.0 silently, while 4 and -1 lie outside
    // the table and give 1.0 with the warning.
    for (const Case& k : {Case{0, 1.0f, false}, Case{1, 1.1f, false}, Case{2, 1.2f, false},
                          Case{3, 1.0f, false}, Case{4, 1.0f, true}, Case{-1, 1.0f, true}}) {
      SCOPED_TRACE(k.no);
      motiontest::printed().clear();
      EXPECT_FLOAT_EQ(c.GetScale(k.no), k.want);
      EXPECT_EQ(motiontest::printed(), k.warns ? kBadSize : "");
    }
    // An empty chunk has no record: refused, and it reads as every trait unset.
    motiontest::printed().clear();
    auto* cut = motiontest::master<QeCibRes>(f, R::Cib, "cut ");
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->IsRefused());
    EXPECT_EQ(cut->GetCib().legs4, -1);
    EXPECT_TRUE(f->Release());
  });

  // A default-built record has all its bytes at 0xFF apart from byte 15, so its scales also fall
  // back to 1.0.
  PaCibCollect all;
  const auto* b = reinterpret_cast<const u8*>(&all);
  for (int i = 0; i < 20; ++i) {
    if (i != 15) {
      EXPECT_EQ(b[i], 0xFF) << i;  // pad1 is left as it is
    }
  }
  EXPECT_FLOAT_EQ(all.GetScale(3), 1.0f);
}

TEST(ModelTraits, AFileListEntryReleasesItsFile) {
  motiontest::run([] {
    QeResourceFile* f = motiontest::openFile({{R::Cib, "trt ", datapack::cibChunk({})}});
    ASSERT_NE(f, nullptr);
    // The list entry gives up one reference when it goes. This second one keeps the file alive for
    // the count checks and the final Release.
    f->AddRef(1);
    PaNode* head = nullptr;
    auto* e = new PaResfList();
    EXPECT_EQ(e->layer_no, -1);
    EXPECT_EQ(e->ref_cnt, 0);
    e->cate_no = PaResfList::RFL_FISHING;
    e->resf = f;
    // Append and Delete take the address of the head because adding to an empty list or removing
    // the first node changes it.
    e->Append(&head);
    auto* none = new PaResfList();  // no file: releases nothing
    none->Append(&head);
    EXPECT_EQ(f->GetRefCnt(), 2u);
    // Delete takes the node off the list but does not free it, so each entry still needs its own
    // delete afterwards.
    none->Delete(&head);
    delete none;
    e->Delete(&head);
    delete e;
    EXPECT_EQ(head, nullptr);
    // Down from 2 to 1: the entry with the file released it once, and the one without a file took
    // nothing.
    EXPECT_EQ(f->GetRefCnt(), 1u);
    EXPECT_TRUE(f->Release());
  });
}

}  // namespace

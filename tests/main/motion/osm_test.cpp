// Skinned-mesh resources: opening, closing and reopening, texture binding, active elements,
// the private copy and the part slot, and the parts refused at opening.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "console/bytes/bytes.h"
#include "tests/main/motion/osm_fixture.h"
#include "tools/mkdata/sample.h"

namespace {

using osmtest::OsmTest;
using osmtest::R;
using datapack::resName;

// "既にOpen処理をしてあります。" and "Openされてないか、既にCloseされています。"
const std::string kOpenTwice = "\x8a\xf9\x82\xc9Open";
// The beginning of the message as Shift-JIS bytes. It is searched for as a substring, so the text
// behind it is not checked.
const std::string kNotOpen = "Open\x82\xb3\x82\xea\x82\xc4\x82\xc8\x82\xa2\x82\xa9";
// "スケルトンとモデルが一致していません。" (first line of the mismatch warning)
const std::string kMismatch = "\x83X\x83P\x83\x8b\x83g\x83\x93\x82\xc6\x83\x82\x83" "f\x83\x8b\x82\xaa\x88\xea\x92v";

// Counts the hits, starting each search one byte after the last hit; an absent needle gives 0.
// Warnings collect over a whole test, so the expected counts are running totals unless the text is
// cleared in between.
int count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

TEST_F(OsmTest, OpenCloseAndReopenRelocateListsAndBindTexturesByName) {
  osm([&] {
    const datapack::OsmFile file = osmtest::body();
    // The written bytes are kept as the reference for closing, and the layout gives the offsets at
    // which the writer put the header, tables and lists.
    const std::vector<u8> stored = datapack::osmChunk(file);
    const datapack::OsmLayout lay = datapack::osmLayout(file);
    QeResourceFile* f = openPart(stored);
    ASSERT_NE(f, nullptr);
    QeOsmRes* res = part(f);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->GetRuntimeClass(), &QeOsmRes::classQeOsmRes);
    PaOSM* osm = res->GetOsm();
    ASSERT_NE(osm, nullptr);
    u8* payload = static_cast<u8*>(res->GetData());
    // Offsets in the stored part count from the start of the payload, so an opened list pointer is
    // this base plus the stored offset.
    const u32 base = ee::addr(payload);
    EXPECT_EQ(osm->GetIsMapping(), 1);
    PaModelHd* hd = osm->GetModelHd();
    // The part is opened in place: the header is found inside the payload and not in a separate
    // allocation.
    ASSERT_EQ(reinterpret_cast<u8*>(hd), payload + lay.header);
    EXPECT_EQ(osm->GetNbDispListHd(), 2);
    EXPECT_EQ(osm->GetAsignElemHd(), payload + lay.elem_tab);
    EXPECT_EQ(osm->GetNbAsignElem(), 3);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(osm->GetDispList(i).list, base + lay.lists[static_cast<std::size_t>(i)]);
    }
    // Slot 0 holds the texture's address, slot 1 (missing) is all zero.
    QeTexInfoRes* tex = hd->GetTexRes(0);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(std::memcmp(tex->name, "tim     body0001", 16), 0);
    // A slot is 8 bytes and the address takes the first four, so of "body0001" the last four
    // characters stay readable while the part is open.
    EXPECT_EQ(std::memcmp(hd->GetTexSlot(0) + 4, "0001", 4), 0);  // the stored bytes behind it
    EXPECT_EQ(hd->GetTexRes(1), nullptr);
    const u8 zero[8] = {};
    EXPECT_EQ(std::memcmp(hd->GetTexSlot(1), zero, 8), 0);
    u8 id[16];
    // The ID is the 8 fixed characters followed by the slot's 8 bytes. While the part is open,
    // bytes 8 to 11 hold address bytes, which is why they are left out of the comparison.
    hd->GetTexResID(0, id);
    EXPECT_EQ(std::memcmp(id, "tim     ", 8), 0);
    EXPECT_EQ(std::memcmp(id + 12, "0001", 4), 0);  // the open slot's bytes behind the address

    // Closed: the stored bytes again, but the missing slot comes back as 8 blanks.
    res->Close();
    EXPECT_EQ(res->GetOsm(), nullptr);
    std::vector<u8> expect = stored;
    // The slots start 32 bytes into the header, 8 bytes each, so + 8 is slot 1. Opening had zeroed
    // it, and with that the name "missing1" is lost and cannot be written back.
    std::memset(expect.data() + lay.header + 32 + 8, ' ', 8);
    // Comparing the whole payload shows that closing undoes every relocation, not just the fields
    // looked at above.
    EXPECT_EQ(std::vector<u8>(payload, payload + stored.size()), expect);

    // Reopened: the same addresses and texture.
    res->Open();
    ASSERT_EQ(res->GetOsm(), osm);
    EXPECT_EQ(osm->GetModelHd(), hd);
    EXPECT_EQ(hd->GetTexRes(0), tex);
    EXPECT_EQ(osm->GetDispList(1).list, base + lay.lists[1]);

    // Twice open or twice closed only warns.
    const std::vector<u8> open_bytes(payload, payload + stored.size());
    // A second opening must not touch the bytes: relocating again would add the base to offsets
    // that are already addresses.
    osm->Open(f);
    EXPECT_EQ(count(osmtest::OsmTest::warnings(), kOpenTwice), 1);
    EXPECT_EQ(std::vector<u8>(payload, payload + stored.size()), open_bytes);
    res->Close();
    // Goes through the pointer saved earlier, because the resource returns null from GetOsm() once
    // it is closed.
    osm->Close();
    EXPECT_EQ(count(osmtest::OsmTest::warnings(), kNotOpen), 1);
    res->Open();
    EXPECT_TRUE(f->Release());
  });
}

TEST_F(OsmTest, TextureSlotsWithoutTheirTextures) {
  osm([&] {
    struct Case {
      const char* what;
      std::vector<std::string> names;
      bool with_texture;
      // One entry per slot, true where opening is expected to find the texture.
      std::vector<bool> bound;
    };
    const Case cases[] = {
        {"four slots naming one missing texture", {"missing1", "missing1", "missing1", "missing1"}, true,
         {false, false, false, false}},
        {"a blank first slot is no texture", {"        ", "body0001"}, true, {false, true}},
        {"the file holds no texture", {"body0001"}, false, {false}},
        {"a found name after a missing one", {"missing1", "body0001", "missing1"}, true, {false, true, false}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      datapack::OsmFile file = osmtest::body();
      file.textures = c.names;
      // List 0 uses slot 0 and list 1 uses none, so the part stays valid even in the case with a
      // single slot.
      file.lists[0].texno = 0;
      QeResourceFile* f = openPart(datapack::osmChunk(file), c.with_texture);
      QeOsmRes* res = part(f);
      ASSERT_NE(res, nullptr);
      ASSERT_NE(res->GetOsm(), nullptr);
      PaModelHd* hd = res->GetOsm()->GetModelHd();
      for (std::size_t i = 0; i < c.bound.size(); ++i) EXPECT_EQ(hd->GetTexRes(static_cast<int>(i)) != nullptr, c.bound[i]) << i;
      // Closing gives every unbound slot back as 8 blanks, without a warning.
      res->Close();
      for (std::size_t i = 0; i < c.bound.size(); ++i) {
        // The header pointer is still usable after closing, since it points into the payload,
        // which stays where it is.
        const std::string back(reinterpret_cast<const char*>(hd->GetTexSlot(static_cast<int>(i))), 8);
        // A bound slot gets its name back from the texture it pointed to. For the blank slot both
        // outcomes look alike, as its name was 8 blanks to begin with.
        EXPECT_EQ(back, c.bound[i] ? c.names[i] : std::string(8, ' ')) << i;
      }
      // A missing texture is a normal state and must not warn, neither when opening nor when
      // closing.
      EXPECT_EQ(osmtest::OsmTest::warnings(), "");
      res->Open();
      EXPECT_TRUE(f->Release());
    }
  });
}

TEST_F(OsmTest, ActiveElementsMarkTheUsedElementsAndTheirParents) {
  osm([&] {
    // 0 <- 1 <- 2, 3 under 0, 4 under 3.
    datapack::SkdFile sk;
    sk.tables = false;
    sk.elems.resize(5);
    sk.elems[1].parent = 0;
    sk.elems[2].parent = 1;
    sk.elems[3].parent = 0;
    sk.elems[4].parent = 3;
    datapack::OsmFile file = osmtest::body();
    // The same element twice is allowed: the second 2 finds its flag set and adds neither a mark
    // nor a warning.
    file.elements = {2, 5, -1, 2};  // 5 = the element count: outside
    datapack::ResourceImage img;
    img.dir(resName("mdl "));
    img.chunk(R::Skd, resName("skel"), datapack::skdChunk(sk));
    img.chunk(R::Osm, resName("body"), datapack::osmChunk(file));
    img.end();
    QeResourceFile* f = restest::open(img.bytes());
    QeOsmRes* res = part(f);
    ASSERT_NE(res, nullptr);
    auto* skd = static_cast<QeSkdRes*>(f->FindResourceMine(R::Skd, resName("skel"))->GetMaster())->GetSkd();
    ASSERT_NE(skd, nullptr);
    u8 flags[8] = {};
    res->GetOsm()->SetupActiveFlg(flags, skd);
    // Element 2 marks itself, then its parent 1 and that one's parent 0. Elements 3 and 4 are on
    // another branch and stay 0.
    EXPECT_EQ(std::vector<u8>(flags, flags + 5), (std::vector<u8>{1, 1, 1, 0, 0}));
    // One warning for 5 and one for -1; the valid entries around them are still handled.
    EXPECT_EQ(count(osmtest::OsmTest::warnings(), kMismatch), 2);

    // The walk stops at a marked parent; a start outside the skeleton marks nothing.
    u8 some[8] = {0, 0, 0, 0, 0};
    // With 3 marked beforehand, the walk from 4 sets 4 and ends at 3, so 0 stays unmarked.
    // Stopping early is right only if the parents of a marked element are marked already, which
    // holds when the flags are set by this walk alone.
    some[3] = 1;
    SetActiveFlg(some, skd, 4);
    EXPECT_EQ(std::vector<u8>(some, some + 5), (std::vector<u8>{0, 0, 0, 1, 1}));
    // The skeleton has 5 elements, so 7 is out of range: it adds the third warning and leaves the
    // flags as they were.
    SetActiveFlg(some, skd, 7);
    EXPECT_EQ(std::vector<u8>(some, some + 5), (std::vector<u8>{0, 0, 0, 1, 1}));
    EXPECT_EQ(count(osmtest::OsmTest::warnings(), kMismatch), 3);
    EXPECT_TRUE(f->Release());
  });
}

TEST_F(OsmTest, CloneMakesAnOpenMarkedCopyThatItsSlotDeletes) {
  osm([&] {
    QeResourceFile* f = openPart(datapack::osmChunk(osmtest::body()));
    QeResource* entry = f->FindResourceMine(R::Osm, resName("body"));
    ASSERT_NE(entry, nullptr);
    QeOsmRes* orig = part(f);
    // Clone is called on the opened resource but returns a new entry of the file, whose own master
    // has to be fetched before its mesh can be reached.
    QeResource* copy = orig->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsHandlerResource());
    EXPECT_EQ(entry->GetNext(), copy);  // linked right after the resource it copies
    auto* cm = static_cast<QeOsmRes*>(copy->GetMaster());
    EXPECT_EQ(cm->GetId(), QeResName("$$$$"));
    EXPECT_TRUE(cm->IsShadow());
    EXPECT_EQ(cm->GetBnum(), orig->GetBnum());
    // Both open, each on its own bytes, the texture bound in both.
    PaOSM* a = orig->GetOsm();
    PaOSM* b = cm->GetOsm();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The addresses differ, so the distance from each part's own start is compared. Equal
    // distances mean the copy was relocated to its own bytes and does not point into the original.
    EXPECT_EQ(b->GetDispList(0).list - ee::addr(b), a->GetDispList(0).list - ee::addr(a));
    // The texture itself is not duplicated: both parts point to the same one.
    EXPECT_EQ(b->GetModelHd()->GetTexRes(0), a->GetModelHd()->GetTexRes(0));

    // Taken after cloning, so the count must come back to this value when either kind of slot is
    // gone.
    const u32 refs = f->GetRefCnt();
    {
      PaOsmWork plain;
      // The slot gives up one file reference when it is destroyed, so one has to be added before
      // resf is set; without it the file's count would end one too low.
      f->AddRef(1);
      plain.osm_res = entry;
      plain.resf = f;
      EXPECT_EQ(plain.GetOsmp_(), a);
      EXPECT_EQ(plain.GetResId(), QeResName("body"));
    }  // an ordinary part: only the file's reference goes
    EXPECT_EQ(f->GetRefCnt(), refs);
    EXPECT_EQ(f->FindResourceMine(R::Osm, resName("body")), entry);
    {
      PaOsmWork cloth;
      f->AddRef(1);
      // The same steps as with the plain slot, but osm_res is now the copy, and destroying the
      // slot removes that entry from the file as well.
      cloth.osm_res = copy;
      cloth.resf = f;
      EXPECT_EQ(cloth.GetOsmp_(), b);
    }  // the copy is deleted with its slot
    EXPECT_EQ(f->GetRefCnt(), refs);
    // Searching by the copy's ID shows the entry is unlinked, while the original was found again
    // above under its own name.
    EXPECT_EQ(f->FindResourceMine(R::Osm, QeResName("$$$$")), nullptr);
    // An empty slot answers with null and 0, and it can be destroyed without a file.
    EXPECT_EQ(PaOsmWork().GetOsmp_(), nullptr);
    EXPECT_EQ(PaOsmWork().GetResId(), 0u);
    EXPECT_TRUE(f->Release());
  });
}

TEST_F(OsmTest, ClothPartsRelocateTheirOwnOffsets) {
  osm([&] {
    datapack::OsmFile file;
    file.is_cloth = true;
    file.nbgroup = 1;
    file.textures = {"body0001"};
    datapack::ClothPart& c = file.cloth;
    c.nbfixvtx = 1;
    // Three vertices with the first one fixed, matching nbfixvtx = 1; the skin groups below cover
    // the fixed and the free vertices separately.
    c.vertices.resize(3);
    c.vertices[0].isfix = 1;
    c.vertices[1].links = {{0, 1, 4096}, {2, 0, 2048}};
    c.vertices[2].links = {{1, 0, 2048}};
    c.cobj = {0, 3};
    // One-element groups are filled for the fixed vertex and two-element groups for the free ones.
    // The other kind is left empty on each side, so the header holds both used and absent offsets.
    c.fix.one = {{1, 2}};
    c.free.two = {{2, 2048, {2, 3}}};
    datapack::ClothGroup g;
    g.tno = 0;
    datapack::ClothStrip s;
    s.vtx = {{0, 0, 0}, {10, 0, 1}, {0, 10, 2}};
    g.tri_strip = {s};
    c.groups = {g};
    const std::vector<u8> stored = datapack::osmChunk(file);
    QeResourceFile* f = openPart(stored);
    QeOsmRes* res = part(f);
    ASSERT_NE(res, nullptr);
    PaOSM* osm = res->GetOsm();
    ASSERT_NE(osm, nullptr);
    u8* payload = static_cast<u8*>(res->GetData());
    // The cloth header follows the first 16 bytes of the payload, and the kVtx and similar
    // positions count from it.
    u8* h = payload + 16;
    EXPECT_FALSE(osm->GetModelHd()->IsOsm());
    // Each position here holds an offset of a block that exists, so after opening it must equal
    // the stored number plus the payload's address.
    for (u32 at : {PaClothLayout::kVtx, PaClothLayout::kAttr, PaClothLayout::kCobjNoTab, PaClothLayout::kAsignHdFix + 4,
                   PaClothLayout::kAsignHd + 8, PaClothLayout::kGroups + 12}) {
      EXPECT_EQ(le::load32(h + at), le::load32(stored.data() + 16 + at) + ee::addr(payload)) << at;
    }
    // A zero offset means that there is no block. Adding the base to it would turn it into a
    // pointer to the start of the payload.
    for (u32 at : {PaClothLayout::kAsignHdFix + 8, PaClothLayout::kAsignHd + 4, PaClothLayout::kGroups + 16})
      EXPECT_EQ(le::load32(h + at), 0u) << at;  // absent: stays null
    EXPECT_NE(osm->GetModelHd()->GetTexRes(0), nullptr);
    res->Close();
    // No slot is blanked here, unlike a part with a missing texture: the one texture is found, so
    // the stored bytes come back completely.
    EXPECT_EQ(std::vector<u8>(payload, payload + stored.size()), stored);
    res->Open();
    EXPECT_TRUE(f->Release());
  });
}

// One corruption of a written part: the bytes to change and the reason the warning gives.
struct Corruption {
  const char* what;
  // Changes a fresh copy of the valid bytes in place, with the layout telling where the tables and
  // lists begin.
  std::function<void(std::vector<u8>&, const datapack::OsmLayout&)> apply;
  const char* reason;
};

// Opens the bytes as a part and checks that a refusal holds for everything that can reach it: the
// mesh, a clone, a slot, and closing and opening. Callers clear the warnings between cases, as the
// word "refused" may occur only once.
void expectRefused(OsmTest& t, const std::vector<u8>& bytes, const char* reason) {
  QeResourceFile* f = t.openPart(bytes);
  ASSERT_NE(f, nullptr);
  QeOsmRes* res = osmtest::OsmTest::part(f);
  ASSERT_NE(res, nullptr);
  // The resource itself is still found in its file; it is the mesh inside that is withheld.
  EXPECT_TRUE(res->IsRefused());
  EXPECT_EQ(res->GetOsm(), nullptr);
  EXPECT_EQ(res->Clone(), nullptr);  // nothing to connect
  {
    // A slot on a refused part gives no mesh, yet it still owns a file reference and returns it at
    // the end of this block.
    PaOsmWork slot;
    f->AddRef(1);
    slot.osm_res = f->FindResourceMine(R::Osm, datapack::resName("body"));
    slot.resf = f;
    EXPECT_EQ(slot.GetOsmp_(), nullptr);
  }
  // Through the compactor's close and open it stays refused and untouched.
  const std::vector<u8> before(static_cast<u8*>(res->GetData()), static_cast<u8*>(res->GetData()) + bytes.size());
  // Nothing was relocated, so closing has nothing to undo. If it subtracted the base anyway, or if
  // opening tried again, the bytes would differ from those saved above.
  res->Close();
  res->Open();
  EXPECT_EQ(std::vector<u8>(static_cast<u8*>(res->GetData()), static_cast<u8*>(res->GetData()) + bytes.size()), before);
  const std::string w = osmtest::OsmTest::warnings();
  EXPECT_NE(w.find("mesh [body] of "), std::string::npos) << w;
  EXPECT_NE(w.find(std::string("refused: ") + reason), std::string::npos) << w;
  // Opening a second time must not repeat the warning.
  EXPECT_EQ(count(w, "refused"), 1) << w;
  EXPECT_TRUE(f->Release());
}

TEST_F(OsmTest, MalformedSkinnedPartsAreRefused) {
  using V = std::vector<u8>;
  using L = datapack::OsmLayout;
  // Offset of list 0, where its return tag lies. The first strip starts 16 bytes later, and its
  // drawing tag, whose lowest byte is the vertex count, at + 32.
  auto list0 = [](const L& l) { return l.lists[0]; };
  // List 0: strips of 4 and 3 vertices (9 + 8 quadwords after the return tag).
  const Corruption cases[] = {
      {"stored as open", [](V& b, const L&) { le::store16(b.data() + 10, 1); }, "stored as open"},
      {"part header past the end", [](V& b, const L&) { le::store32(b.data() + 12, static_cast<u32>(b.size())); },
       "part header outside the chunk"},
      {"part header misaligned", [](V& b, const L&) { le::store32(b.data() + 12, 20); }, "part header outside the chunk"},
      {"five texture slots", [](V& b, const L& l) { b[l.header + 6] = 5; }, "more than four texture slots"},
      {"groups past the end", [](V& b, const L& l) { b[l.header + 5] = 255; }, "element table outside the chunk"},
      {"negative element count", [](V& b, const L& l) { le::store16(b.data() + l.elem_tab + 2, 0xFFFF); },
       "element numbers outside the chunk"},
      {"list block inside the element table", [](V& b, const L& l) { le::store16(b.data() + l.elem_tab, 2); },
       "display-list block overlaps the element table"},
      {"list block past the end", [](V& b, const L& l) { le::store16(b.data() + l.elem_tab, 0x7FF0); },
       "display-list block outside the chunk"},
      {"too many lists", [](V& b, const L& l) { le::store32(b.data() + l.disp_block, 0x10000000); },
       "display-list records outside the chunk"},
      {"group out of range", [](V& b, const L& l) { b[l.disp_block + 8] = 2; }, "a display list of no attribute group"},
      {"negative group", [](V& b, const L& l) { b[l.disp_block + 8] = 0xFF; }, "a display list of no attribute group"},
      {"texture slot out of range", [](V& b, const L& l) { b[l.disp_block + 9] = 2; }, "a display list of no texture slot"},
      {"texture slot -2", [](V& b, const L& l) { b[l.disp_block + 9] = 0xFE; }, "a display list of no texture slot"},
      {"list misaligned", [](V& b, const L& l) { le::store32(b.data() + l.disp_block + 12, l.lists[0] + 4); },
       "a display list outside the chunk"},
      {"list over the display-list records",
       [](V& b, const L& l) { le::store32(b.data() + l.disp_block + 12, l.disp_block / 16 * 16); },
       "a display list over the headers"},
      {"list past the end", [](V& b, const L& l) { le::store16(b.data() + l.disp_block + 10, 0xFFFF); },
       "a display list outside the chunk"},
      {"list of no quadwords", [](V& b, const L& l) { le::store16(b.data() + l.disp_block + 10, 0); },
       "a display list outside the chunk"},
      {"return tag of another length",
       [=](V& b, const L& l) { le::store32(b.data() + list0(l), 0x60000000 | 16); }, "a display list without its return tag"},
      {"list one quadword short (the walk overruns)",
       [=](V& b, const L& l) {
         // List 0 has 1 + 9 + 8 = 18 quadwords, and its return tag counts the 17 behind it. Record
         // and tag are lowered together, to 17 and 16; changing one alone would be refused for the
         // return tag before the strips are walked.
         le::store16(b.data() + l.disp_block + 10, 17);
         le::store32(b.data() + list0(l), 0x60000000 | 16);
       },
       "a strip runs past its list"},
      {"list one quadword long (the walk stops short)",
       [=](V& b, const L& l) {
         // The opposite case: 19 quadwords in the record and 18 in the tag still agree, so the
         // walk gets past the second strip and finds one quadword too few for a third.
         le::store16(b.data() + l.disp_block + 10, 19);
         le::store32(b.data() + list0(l), 0x60000000 | 18);
       },
       "a strip cut short"},
      {"strip of no vertices", [=](V& b, const L& l) { b[list0(l) + 16 + 16] = 0; }, "a strip of no or more than 32 vertices"},
      {"strip of 33 vertices", [=](V& b, const L& l) { b[list0(l) + 16 + 16] = 33; }, "a strip of no or more than 32 vertices"},
      {"strip of 5 vertices on 4 vertices' data", [=](V& b, const L& l) { b[list0(l) + 16 + 16] = 5; },
       "a strip whose shadow tag is not a packed XYZF2 of its vertices"},
      {"primitive type 5",
       [=](V& b, const L& l) {
         u8* t = b.data() + list0(l) + 32;
         // Clears the three bits from 47 up, the primitive type, and puts 5 there; the vertex
         // count and the rest of the tag are kept, so the type is the single thing wrong.
         le::store64(t, (le::load64(t) & ~(u64{7} << 47)) | u64{5} << 47);
       },
       "a strip whose drawing tag is not a packed list or strip of ST, RGBAQ, XYZF2"},
      {"drawing tag of other registers", [=](V& b, const L& l) { le::store64(b.data() + list0(l) + 40, 0x421); },
       "a strip whose drawing tag is not a packed list or strip of ST, RGBAQ, XYZF2"},
      {"tag unpack to another address", [=](V& b, const L& l) { le::store32(b.data() + list0(l) + 28, 0x6C028010); },
       "a strip without its tag unpack"},
      {"position unpack of another count",
       [=](V& b, const L& l) { le::store32(b.data() + list0(l) + 16 + 60 + 32, 0x6D058004); },
       "a strip whose vertex unpacks do not match its count"},
      {"no continue at the strip's end", [=](V& b, const L& l) { le::store32(b.data() + list0(l) + 16 + 64 + 64, 0x15000000); },
       "a strip that does not continue the program"},
  };
  osm([&] {
    const datapack::OsmFile file = osmtest::body();
    const L lay = datapack::osmLayout(file);
    for (const Corruption& c : cases) {
      SCOPED_TRACE(c.what);
      // Built anew for each case, so that one corruption does not carry over into the next.
      V bytes = datapack::osmChunk(file);
      c.apply(bytes, lay);
      expectRefused(*this, bytes, c.reason);
      osmtest::OsmTest::clearWarnings();
    }
    // The payload cut short of its header.
    expectRefused(*this, V(16, 0), "part header outside the chunk");
  });
}

TEST_F(OsmTest, MalformedClothPartsAreRefused) {
  using V = std::vector<u8>;
  using L = datapack::OsmLayout;
  datapack::OsmFile file;
  file.is_cloth = true;
  file.nbgroup = 1;
  file.textures = {"body0001"};
  datapack::ClothPart& c = file.cloth;
  c.nbfixvtx = 1;
  // Two vertices are the least that allow a link, one fixed and one free. It makes 2 the first
  // index out of range, which the cases below use for links and strips.
  c.vertices.resize(2);
  c.vertices[1].links = {{0, 1, 4096}};
  c.cobj = {1};
  // The first number is how many vertices the group covers. One here and one in the free groups
  // add up to the two vertices, and a case below breaks that sum.
  c.fix.one = {{1, 0}};
  c.free.one = {{1, 1}};
  datapack::ClothGroup g;
  g.tno = 0;
  datapack::ClothStrip s;
  s.vtx = {{0, 0, 0}, {1, 1, 1}};
  g.tri_strip = {s};
  c.groups = {g};
  // Position of the cloth header in the payload. The layout does not supply its fields, so the
  // cases add their distance to h.
  const u32 h = 16;
  // Some cases read an offset from the header first and then change the record it leads to; this
  // works because the part is still closed and offsets count from the payload's start. A vertex
  // record is 48 bytes, so cloth_vtx + 48 is vertex 1, the one with a link, and the link count
  // lies 44 bytes into it.
  const Corruption cases[] = {
      {"more fixed vertices than vertices", [=](V& b, const L&) { b[h + 64] = 3; }, "more fixed cloth vertices than vertices"},
      {"vertices past the end", [=](V& b, const L&) { le::store16(b.data() + h + 10, 0x4000); },
       "cloth vertices outside the chunk"},
      {"collision number 32", [=](V& b, const L&) { b[le::load32(b.data() + h + 96)] = 32; },
       "a cloth collision number of no sphere"},
      {"skin groups past the end", [=](V& b, const L&) { le::store32(b.data() + h + 104, 0xFFFF0); },
       "one-element skin groups outside the chunk"},
      {"skin groups of more vertices", [=](V& b, const L&) { le::store16(b.data() + le::load32(b.data() + h + 104), 2); },
       "cloth skin groups do not cover the fixed vertices"},
      {"a link to no vertex", [=](V& b, const L& l) { b[l.cloth_vtx + 48] = 2; }, "a cloth link to no vertex"},
      {"a link of spring kind 2", [=](V& b, const L& l) { b[l.cloth_vtx + 48 + 1] = 2; }, "a cloth link of no spring kind"},
      {"twelve links", [=](V& b, const L& l) { b[l.cloth_vtx + 48 + 44] = 12; }, "a cloth vertex of more than 11 links"},
      {"group of texture slot 1", [=](V& b, const L&) { le::store16(b.data() + h + 124, 1); }, "a cloth group of no texture slot"},
      {"group of attribute group 1", [=](V& b, const L&) { le::store16(b.data() + h + 126, 1); },
       "a cloth group of no attribute group"},
      {"strip index of no vertex", [=](V& b, const L& l) { le::store16(b.data() + l.cloth_strips + 4 + 4 + 2, 2); },
       "a cloth strip index of no vertex"},
      {"strip of 81 vertices", [=](V& b, const L& l) { le::store16(b.data() + l.cloth_strips + 2, 81); },
       "a cloth strip of no or too many vertices"},
      {"strips without their offset", [=](V& b, const L&) { le::store32(b.data() + h + 124 + 12, 0); },
       "cloth strips outside the chunk"},
      {"strips over the group records", [=](V& b, const L&) { le::store32(b.data() + h + 124 + 12, h + 124); },
       "cloth records over the headers"},
      {"vertices over the part header", [=](V& b, const L&) { le::store32(b.data() + h + 88, h); },
       "cloth records over the headers"},
  };
  osm([&] {
    const L lay = datapack::osmLayout(file);
    {
      // The part is opened once unchanged, so a refusal below comes from the corruption and not
      // from a mistake in the part built above.
      QeResourceFile* f = openPart(datapack::osmChunk(file));
      ASSERT_NE(part(f)->GetOsm(), nullptr);  // the uncorrupted part opens
      EXPECT_TRUE(f->Release());
    }
    for (const Corruption& k : cases) {
      SCOPED_TRACE(k.what);
      V bytes = datapack::osmChunk(file);
      k.apply(bytes, lay);
      expectRefused(*this, bytes, k.reason);
      // Needed before the next case, because the helper expects exactly one "refused" in the
      // collected warnings.
      osmtest::OsmTest::clearWarnings();
    }
  });
}

}  // namespace

namespace {

// The sample's own character: every part file opens on the skeleton file without a warning,
// each slot's mesh (none for slot 8) and traits are there, and together the meshes use every
// element of the skeleton.
TEST_F(OsmTest, SampleOwnCharacterPartsOpenOnItsSkeletonAndCoverIt) {
  osm([&] {
    const std::map<int, mkdata::Bytes> files = mkdata::gameFiles();
    // The skeleton file stays open until the end, since each part's elements are checked against
    // its skeleton; it is released last.
    QeResourceFile* skf = restest::open(files.at(mkdata::kOwnSkeletonFile));
    ASSERT_NE(skf, nullptr);
    PaSKD* skd = static_cast<QeSkdRes*>(skf->FindResource(R::Skd, 0)->GetMaster())->GetSkd();
    ASSERT_NE(skd, nullptr);
    struct Case {
      int slot;
      // Also the name the part's mesh must have, compared as a resource ID.
      const char* mesh;  // null: no mesh
      std::function<void(const PaCib&)> traits;  // null: no traits
    };
    const Case cases[] = {
        {0, "f000", nullptr},
        {1, "h000", nullptr},
        {2, "b000", [](const PaCib& c) { EXPECT_EQ(c.waist_type, 0); }},
        {3, "g000", nullptr},
        {4, "l000", nullptr},
        {5, "s000", [](const PaCib& c) { EXPECT_EQ(c.material_foot, 1); EXPECT_EQ(c.size_foot, 1); }},
        {6, "wep0", [](const PaCib& c) { EXPECT_EQ(c.amot_wep0, 0); EXPECT_EQ(c.inout_wep0, 0); }},
        {7, "wep1", [](const PaCib& c) { EXPECT_EQ(c.is_shield, 0); }},
        {8, nullptr, nullptr},
    };
    // Declared outside the loop so that marks add up over all the parts; no single mesh has to use
    // every element.
    u8 flags[128] = {};
    for (const Case& k : cases) {
      SCOPED_TRACE(k.slot);
      QeResourceFile* f = restest::open(files.at(mkdata::kOwnPartFiles[k.slot]));
      ASSERT_NE(f, nullptr);
      QeResource* r = f->FindResource(R::Osm, 0);
      if (!k.mesh) {
        // For slot 8 the absence of a mesh is itself checked, so adding one to that file would
        // fail the test.
        EXPECT_EQ(r, nullptr);
      } else {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetId(), datapack::resName(k.mesh));
        PaOSM* osm = static_cast<QeOsmRes*>(r->GetMaster())->GetOsm();
        ASSERT_NE(osm, nullptr) << OsmTest::warnings();
        EXPECT_NE(osm->GetModelHd()->GetTexRes(0), nullptr) << "its texture is in its file";
        // The part number inside the mesh must agree with the slot, so two swapped part files are
        // noticed even if both open.
        EXPECT_EQ(osm->GetModelHd()->GetPartsNo(), k.slot);
        osm->SetupActiveFlg(flags, skd);
      }
      QeResource* c = f->FindResource(R::Cib, 0);
      // Checked in both directions: traits that are missing fail, and so do traits in a file for
      // which none are listed.
      EXPECT_EQ(c != nullptr, k.traits != nullptr);
      // Both are tested again because EXPECT does not stop the test: a missing chunk or an empty
      // function must not be used here.
      if (c && k.traits) k.traits(static_cast<QeCibRes*>(c->GetMaster())->GetCib());
      // Each part file can go before the next is opened, as the flags are plain bytes and keep
      // nothing of it.
      EXPECT_TRUE(f->Release());
    }
    // Only the first GetNbElem() flags are compared. All must be 1, so an element that no mesh
    // uses, directly or as a parent, fails here.
    EXPECT_EQ(std::vector<u8>(flags, flags + skd->GetNbElem()), std::vector<u8>(static_cast<std::size_t>(skd->GetNbElem()), 1));
    // Also covers the mismatch warning: a mesh naming an element outside the skeleton would leave
    // its text here.
    EXPECT_EQ(OsmTest::warnings(), "");
    EXPECT_TRUE(skf->Release());
  });
}

}  // namespace

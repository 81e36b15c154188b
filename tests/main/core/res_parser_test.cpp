// The chunk parser: damaged images, per-type objects and heaps, residency, menu maps,
// old weather records, masters, virtual directories and the synchronous loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "console/bytes/bytes.h"
#include "console/io/io.h"
#include "tests/main/core/res_fixture.h"

namespace {

using namespace restest;

// Builds a small valid image with a leaf in the root and a nested directory. The Bin payload of 40
// bytes is padded to 48, so with its 16-byte header that chunk takes 64 bytes, 4 blocks. The
// damage cases patch this chunk at offset 32 and reuse the size of 4, so changing the payload
// length means changing them too.
ResourceImage goodImage() {
  ResourceImage img;
  img.dir(resName("root")).chunk(R::Bin, resName("bin"), filled(40, 3));
  img.dir(resName("kid ")).chunk(R::Qdt, resName("qdt")).end().end();
  return img;
}

// Opens depth directories inside one another, puts a single Bin leaf in the innermost and closes
// them all. The image is well formed at any depth, so when it is refused only the nesting can be
// the reason.
std::vector<u8> nested(int depth) {
  ResourceImage img;
  for (int i = 0; i < depth; ++i) img.dir(resName("dir"));
  img.chunk(R::Bin, resName("deep"));
  for (int i = 0; i < depth; ++i) img.end();
  return img.bytes();
}

// Each case is opened in the same heap one after another, and every time the opener must return
// null, print its message and hand back whatever it had built up to the damaged chunk.
TEST(OpenResource, DamagedImagesAreRejectedWithoutLeavingAnything) {
  using B = std::vector<u8>;
  // Most cases start from this image and spoil one thing, so a refusal can be put down to that one
  // change.
  const B good = goodImage().bytes();
  // Takes the image by value, so each case gets its own damaged copy and good stays intact. The
  // word at offset 4 of a chunk holds the type in its low 7 bits and the size in 16-byte blocks in
  // the 19 bits above.
  auto patchWord = [](B b, std::size_t chunk_off, u32 word) {
    le::store32(&b[chunk_off + 4], word);
    return b;
  };
  // A directory takes 32 bytes, its chunk header and then a directory header of 16 bytes, so the
  // first child begins at 32.
  const std::size_t leaf = 32;  // the Bin chunk after the root's headers
  struct Case {
    const char* what;
    B image;
  };
  // The 40-byte cut ends 8 bytes into the Bin chunk's header at 32. 0x7FFFF is the largest value
  // the 19-bit size field can hold. The type cases keep the true size of 4 blocks, so only the
  // type is wrong there, and the Rmp case claims 1 block, which leaves no room for the directory
  // header. The short weather record has 64 bytes where the old layout needs 128.
  const Case cases[] = {
      {"empty", B{}},
      {"header cut short", B(good.begin(), good.begin() + 40)},
      {"size 0 chunk", patchWord(good, leaf, ResourceImage::typeWord(R::Bin, 0))},
      {"chunk past the end", patchWord(good, leaf, ResourceImage::typeWord(R::Bin, 0x7FFFF))},
      {"missing end", B(good.begin(), good.end() - 16)},
      {"type 97", patchWord(good, leaf, ResourceImage::typeWord(97, 4))},
      {"type 127", patchWord(good, leaf, ResourceImage::typeWord(127, 4))},
      {"first chunk not a directory", patchWord(good, 0, ResourceImage::typeWord(R::Bin, 2))},
      {"first chunk an end", patchWord(good, 0, ResourceImage::typeWord(R::Terminate, 1))},
      {"directory without its header", patchWord(good, 0, ResourceImage::typeWord(R::Rmp, 1))},
      {"nested 32 deep", nested(32)},
      {"texture without its head",
       ResourceImage().dir(resName("r")).chunk(R::Mtx, resName("t"), B(16)).end().bytes()},
      {"old weather cut short",
       ResourceImage().dir(resName("r")).chunk(R::Weather, resName("0600"), B(64), 0).end().bytes()},
  };
  run([&] {
    // The counts are taken once before the loop. A block lost in one case therefore shows up in
    // that case and in the ones after it; the first failing trace is the one to look at.
    int elem = elemBlocks();
    int data = dataBlocks();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The printed text accumulates, so without clearing it a message from an earlier case would
      // satisfy the search below.
      coretest::printed().clear();
      EXPECT_EQ(open(c.image), nullptr);
      EXPECT_NE(coretest::printed().find("damaged resource image"), std::string::npos)
          << coretest::printed();
      EXPECT_EQ(QeResource::top, nullptr);
      EXPECT_EQ(QeResourceFile::root_head, nullptr);
      EXPECT_EQ(elemBlocks(), elem);
      EXPECT_EQ(dataBlocks(), data);
      // The opener may switch the data heap off while it works, and a failure halfway through must
      // not leave it switched off for the next opening.
      EXPECT_EQ(QeHandleResource::disable_data_heap, 0);
    }
    // A buffer off the 16-byte grid.
    void* buf = QeGetMem(static_cast<u32>(good.size() + 16), MEM_UPPER);
    // The extra 16 bytes requested above leave room for the shift by 8. The image itself is valid,
    // so only its address can cause the refusal.
    std::memcpy(static_cast<u8*>(buf) + 8, good.data(), good.size());
    EXPECT_EQ(OpenResource(static_cast<u8*>(buf) + 8, static_cast<u32>(good.size()), 0, nullptr, nullptr),
              nullptr);
    // The refused buffer still belongs to the caller.
    QeFreeMem(buf);

    // The deepest nesting that iteration can count opens and is searched.
    QeResourceFile* f = open(nested(31));
    // One level less than the refused case of 32, so this pair of checks fixes the limit exactly.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(name(f->FindResourceUnder(R::Bin, 0)), "deep");
    EXPECT_EQ(name(f->FindResourceNextUnder(nullptr, R::Bin, 0)), "deep");
    EXPECT_TRUE(f->Release());
    EXPECT_EQ(elemBlocks(), elem);
  });
}

// The words a loaded resource uses for flags and links also exist in the stored image. Whatever is
// stored there has to be replaced on opening, or the list would follow addresses that came from a
// file.
TEST(OpenResource, StoredRunTimeFieldsAreIgnored) {
  run([] {
    ResourceImage img = goodImage();
    auto& b = img.bytes();
    const std::size_t leaf = 32;
    // Bits 26 and 27 lie just above the 19-bit size field, so setting them leaves type and size as
    // they were and the chunk still parses.
    le::store32(&b[leaf + 4], le::load32(&b[leaf + 4]) | 3u << 26);  // shadow, extracted
    // These two words become the run-time links. Both values are multiples of 16, so they look
    // like aligned addresses and could not be told apart by alignment alone.
    le::store32(&b[leaf + 8], 0xDEADBEE0);
    le::store32(&b[leaf + 12], 0x00123450);
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);
    QeResource* r = f->FindResourceMine(R::Bin, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->IsShadow());
    // This flag is set although the stored one is ignored, because the opener sets it itself for a
    // resource it has made.
    EXPECT_TRUE(r->IsExtracted());
    EXPECT_EQ(r->GetParent(), f);
    EXPECT_EQ(listNames(), "root kid  qdt dne bin dne");
    EXPECT_TRUE(f->Release());
    EXPECT_EQ(QeResource::top, nullptr);
  });
}

// The released directory's pointer is passed as the parent on purpose. The opener has to notice
// this before it links anything, so the list must still be empty afterwards.
TEST(OpenResource, AFreedParentIsReportedAndNothingOpens) {
  run([] {
    QeResourceFile* p = open(goodImage());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Release());
    coretest::printed().clear();
    EXPECT_EQ(open(goodImage().bytes(), p), nullptr);
    // Compared for equality and not searched, so this message must be the whole output, byte for
    // byte, with no second message about the image.
    EXPECT_EQ(coretest::printed(),
              "delete\x82\xb3\x82\xea\x82\xbdparent\x82\xf0\x8e\x77\x92\xe8\x82\xb5\x82\xc4\x83\x8a"
              "\x83\x5c\x81\x5b\x83\x58\x82\xf0open\x82\xb5\x82\xc4\x82\xdc\x82\xb7");
    EXPECT_EQ(QeResource::top, nullptr);
  });
}

// A class registered from above the core, as the model library registers its motions.
struct RegisteredRes : QeHandleResource {
  // The address of this record identifies the class: the test compares GetRuntimeClass() pointers,
  // not names.
  static const QeRuntimeClass classRegisteredRes;
  const QeRuntimeClass* GetRuntimeClass() const override { return &classRegisteredRes; }
};
// The record holds the class name, the object size and the base class's record, which ties the
// class to the movable resources.
const QeRuntimeClass RegisteredRes::classRegisteredRes = {"RegisteredRes", sizeof(RegisteredRes),
                                                          &QeHandleResource::classQeHandleResource};

// Opens one chunk of each listed type and checks which class the parser chose, whether a handler
// stands in the list for it and which heap its data went to. Types without a registered maker must
// still open, as plain resources.
TEST(OpenResource, ClassesByType) {
  run([] {
    QeRegisterResClass(R::Mod, QeResMaker<RegisteredRes, true>);
    QeRegisterResClass(R::Max, QeResMaker<RegisteredRes>);  // outside the table: ignored
    struct Case {
      u32 type;
      const QeRuntimeClass* cls;
      // Drives two checks: a movable resource is reached through a handler and its master lies in
      // the data heap, while for a plain one neither is true.
      bool movable;
    };
    const Case cases[] = {
        // Meshes, maps and boxes come with the world renderer's classes; unregistered, plain.
        {R::Vum, &QeResource::classQeResource, false},
        {R::Mld, &QeResource::classQeResource, false},
        {R::Osm, &TestMovable::classTestMovable, true},
        // Skeletons come with the model library's classes; unregistered, plain.
        {R::Skd, &QeResource::classQeResource, false},
        {R::Mod, &RegisteredRes::classRegisteredRes, true},  // the registered maker decides
        // Cameras come with the actors' classes; unregistered, plain.
        {R::Camera, &QeResource::classQeResource, false},
        // The effect classes come with the effects; unregistered, plain resources.
        {R::Generater, &QeResource::classQeResource, false},
        {R::Scheduler, &QeResource::classQeResource, false},
        {R::Sep, &QeResource::classQeResource, false},  // the sound library's, not registered
        {R::TexInfo, &QeResource::classQeResource, false},  // stored: a plain resource
        {R::Qdt, &QeResource::classQeResource, false},
    };
    // All chunks share the name x, and each type occurs once, so the search below by type with
    // name 0 finds exactly the chunk of its case.
    ResourceImage img;
    img.dir(resName("root"));
    for (const Case& c : cases) img.chunk(c.type, resName("x"), filled(24, 5));
    img.end();
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.type);
      QeResource* r = f->FindResourceMine(static_cast<RES_TYPE>(c.type), 0);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->IsHandlerResource(), c.movable);
      // Class and data are checked on the master, because for a movable type the entry found in
      // the list is only the handler.
      QeResource* m = r->GetMaster();
      EXPECT_EQ(m->GetRuntimeClass(), c.cls);
      EXPECT_EQ(QeIsBlockOf(QeDataMcb::head, m->Header()), c.movable);
      // The payload of 24 bytes is padded to 32 in the image, so only the first 24 are compared.
      EXPECT_EQ(std::memcmp(m->GetData(), filled(24, 5).data(), 24), 0);
    }
    EXPECT_TRUE(f->Release());

    // Unregistered again, the type opens as a plain resource.
    QeRegisterResClass(R::Mod, nullptr);
    ResourceImage again;
    again.dir(resName("root")).chunk(R::Mod, resName("x"), filled(24, 5)).end();
    QeResourceFile* g = open(again);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->FindResourceMine(R::Mod, 0)->GetRuntimeClass(), &QeResource::classQeResource);
    EXPECT_TRUE(g->Release());
  });
}

// A maker that finds no memory fails the opening like the core's own classes do.
TEST(OpenResource, ARegisteredMakerWithoutMemoryFailsTheOpening) {
  run([] {
    // The maker stands in for a class whose allocation failed: null is its way of reporting that.
    QeRegisterResClass(R::Mod, [](u32) -> QeResource* { return nullptr; });
    ResourceImage img;
    // The Bin chunk comes first, so a resource already exists when the maker fails and has to be
    // destroyed again for the list to end up empty.
    img.dir(resName("root")).chunk(R::Bin, resName("a")).chunk(R::Mod, resName("x"), filled(24, 5)).end();
    coretest::printed().clear();
    EXPECT_EQ(open(img), nullptr);
    EXPECT_NE(coretest::printed().find("out of memory"), std::string::npos);
    EXPECT_EQ(QeResource::top, nullptr);
  });
}

// The converter reports how many bytes it saved. The resource gets the reduced size, while the
// parser must go on through the image by the stored size.
TEST(OpenResource, MenuMapCopiesTheShrunkImageAndSkipsTheWholeStoredChunk) {
  // Static, so that the converter, a lambda without captures, can reach both variables.
  static u32 seen_payload;
  static int saving;
  run([] {
    QeSetMenuMapConvert([](void*, u32 payload) {
      seen_payload = payload;
      return saving;
    });
    ResourceImage img;
    img.dir(resName("menu")).texture(resName("map"), "menu/map", 256, true);
    img.chunk(R::Bin, resName("next")).end();
    ASSERT_EQ(le::load32(&img.bytes()[32 + 4]) >> 7, 19u);  // 16 + 32 + 256 bytes

    saving = 64;
    // The buffer is allocated here and not by the open helper, because the test reads the image
    // back after opening and then opens the same buffer a second time.
    void* buf = QeGetMem(static_cast<u32>(img.bytes().size()), MEM_UPPER);
    std::memcpy(buf, img.bytes().data(), img.bytes().size());
    QeResourceFile* f = OpenResource(buf, static_cast<u32>(img.bytes().size()), 0, nullptr, nullptr);
    ASSERT_NE(f, nullptr);
    // The converter is given the size without the chunk header: 304 - 16 = 288, which is the
    // texture head of 32 bytes plus 256 of pixels.
    EXPECT_EQ(seen_payload, 288u);
    QeResource* t = f->FindResourceMine(R::Mtx, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetMaster()->GetBnum(), 15u);  // (304 - 64 + 15) / 16
    EXPECT_EQ(t->GetBnum(), 15u);                // the handler copies it
    // The texture chunk starts at 32, so its type and size word is at 36.
    EXPECT_EQ(le::load32(static_cast<u8*>(buf) + 36) >> 7, 19u);  // the image keeps its size
    // Found only if the parser steps over all 19 stored blocks. Stepping over the reduced 15 would
    // land 64 bytes too early, inside the texture's data.
    EXPECT_NE(f->FindResourceMine(R::Bin, resName("next")), nullptr);
    EXPECT_TRUE(f->Release());

    // A conversion that claims more than the image holds is refused.
    int elem = elemBlocks();
    // 400 bytes is more than the whole chunk of 304, so subtracting it would give a size below
    // zero.
    saving = 400;
    coretest::printed().clear();
    EXPECT_EQ(OpenResource(buf, static_cast<u32>(img.bytes().size()), 0, nullptr, nullptr), nullptr);
    EXPECT_NE(coretest::printed().find("bad size"), std::string::npos);
    EXPECT_EQ(QeResource::top, nullptr);
    EXPECT_EQ(elemBlocks(), elem);
    QeFreeMem(buf);
  });
}

// Runs the heap dry in the middle of an image, once for a new file and once for a master that the
// caller already holds. A new file must vanish, but the master has to survive because others have
// references to it.
TEST(OpenResource, RunningOutOfMemoryLeavesNothingOrAnEmptyMaster) {
  // The small test heaps: 8 KiB of element heap cannot hold a hundred resources.
  ResourceImage img;
  img.dir(resName("big ")).dir(resName("kid "));
  for (int i = 0; i < 100; ++i) img.chunk(R::Qdt, resName("q"));
  img.end().end();
  // Uses runCore directly to get the small heaps, so the resource state is reset by hand at the
  // start and at the end.
  coretest::runCore([&] {
    resetResources();
    int elem = elemBlocks();
    coretest::printed().clear();
    EXPECT_EQ(open(img), nullptr);
    EXPECT_NE(coretest::printed().find("nothing opened"), std::string::npos);
    EXPECT_EQ(QeResource::top, nullptr);
    EXPECT_EQ(elemBlocks(), elem);

    // An empty directory starts with one reference, and the AddRef makes it two, standing for a
    // second user who must not lose the object.
    QeResourceFile* master = emptyDir();
    master->AddRef(1);
    EXPECT_EQ(open(img.bytes(), nullptr, master), nullptr);
    // The master has already taken over the image's name when memory runs out, and it keeps that
    // name. The nested directory and its contents are gone.
    EXPECT_EQ(listNames(), "big  dne");  // emptied, keeps its place and end marker
    EXPECT_EQ(master->GetRefCnt(), 2u);
    // Tells a holder of the master that its contents did not arrive.
    EXPECT_FALSE(master->IsReadDone());
    // Drops both references at once, which destroys the master.
    master->SubRef(2);
    EXPECT_EQ(QeResource::top, nullptr);
    EXPECT_EQ(elemBlocks(), elem);
    resetResources();
  });
}

// Version 0 records store colours as floats in 128 bytes and are rewritten on opening with colours
// as bytes. A version 2 record is taken over unchanged. Both must end up readable through
// GetWeather.
TEST(OpenResource, WeatherOldLayoutIsConvertedAndCurrentLayoutCopied) {
  run([] {
    std::vector<u8> old(128, 0);
    le::storeF32(&old[0], 1.0f);     // light colour r
    le::storeF32(&old[4], 0.5f);     // g
    le::storeF32(&old[12], 1.0f);    // a
    le::storeF32(&old[64], 0.25f);   // back colour r
    le::storeF32(&old[96], 900.0f);  // fog far
    le::storeF32(&old[112], 1500.0f);  // clip range
    // Two signed 16-bit values in one little-endian word: the low half is 3 and the high half
    // 0xFFFF is -1.
    le::store32(&old[116], 0xFFFF0003);  // focus far num 3, near num -1
    std::vector<u8> current = filled(172, 11);
    ResourceImage img;
    // The last argument of each weather chunk is the version stored in its header, and it selects
    // between conversion and copying.
    img.dir(resName("wthr"))
        .chunk(R::Weather, resName("0630"), old, 0)
        .chunk(R::Weather, resName("1800"), current, 2)
        .end();
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);

    auto* w = static_cast<QeWeatherRes*>(f->FindResourceMine(R::Weather, resName("0630")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetRuntimeClass(), &QeWeatherRes::classQeWeatherRes);
    // The version changes from 0 to 1, so the converted record can no longer be taken for the old
    // layout.
    EXPECT_EQ(w->GetHeader()->verNum(), 1u);
    // 13 blocks are 208 bytes, a header of 16 and 192 of data, so the converted record is larger
    // than the 144 bytes of the stored chunk.
    EXPECT_EQ(w->GetBnum(), 13u);
    const u8* set = w->GetWeather();
    // The old record has one set of light and fog values. The new layout has two blocks for them,
    // 32 bytes apart, and both are filled with the same values.
    for (u32 env : {12u, 44u}) {
      EXPECT_EQ(set[env + 0], 255);
      EXPECT_EQ(set[env + 1], 127);  // 127.5 cut toward zero
      EXPECT_EQ(set[env + 3], 255);
      EXPECT_EQ(le::loadF32(set + env + 16), 900.0f);
      EXPECT_EQ(le::loadF32(set + env + 24), 0.0f);  // no light power
    }
    // 0.25 * 255 is 63.75, cut to 63 like the light colour.
    EXPECT_EQ(set[76], 63);  // back colour
    EXPECT_EQ(le::loadF32(set + 76 + 12), 1500.0f);
    EXPECT_EQ(set[76 + 16], 3);
    EXPECT_EQ(set[76 + 17], 255);  // the low byte of -1

    auto* c = static_cast<QeWeatherRes*>(f->FindResourceMine(R::Weather, resName("1800")));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetHeader()->verNum(), 2u);
    // 16 + 172 = 188 bytes, rounded up to 192, which is 12 blocks.
    EXPECT_EQ(c->GetBnum(), 12u);
    EXPECT_EQ(std::memcmp(c->GetWeather(), current.data(), 172), 0);
    EXPECT_TRUE(f->Release());
  });
}

// Kept at file level so that the hook, a lambda without captures, can return it.
QeResourceFile* g_zone_file = nullptr;

// The same map image is opened in different places to show that its stored type alone does not
// decide whether the data may be moved. That depends on the zone's file, on the parent and on the
// chunks inside the directory.
TEST(OpenResource, ResidencyByFileTypeZoneAndParent) {
  run([] {
    // Map data outside the zone's tree opens as ordinary data: movable and not pinned.
    ResourceImage map;
    map.dir(resName("map "), kResFileMap).chunk(R::Osm, resName("mesh")).end();
    QeResourceFile* f = open(map);
    ASSERT_NE(f, nullptr);
    // The image asks for map data, but no zone file is set yet, so the type is lowered to
    // ordinary.
    EXPECT_EQ(f->GetFileType(), kResFileOrdinary);
    EXPECT_TRUE(f->FindResourceMine(R::Osm, 0)->GetMaster()->Header()->enableGc());
    EXPECT_TRUE(f->Release());

    // The same image filled into the zone's file stays resident and pinned.
    g_zone_file = emptyDir();
    g_zone_file->AddRef(1);
    QeResSetZoneResFileHook([] { return g_zone_file; });
    // The third argument is the master to fill. The image's outer directory becomes this object,
    // so the pointer that others hold stays valid.
    QeResourceFile* z = open(map.bytes(), nullptr, g_zone_file);
    ASSERT_EQ(z, g_zone_file);
    EXPECT_EQ(listNames(), "map  mesh dne");  // filled in place: one end marker
    EXPECT_EQ(z->GetRefCnt(), 2u);             // the master keeps its count
    EXPECT_EQ(z->GetFileType(), kResFileMap);
    QeResource* mesh = z->FindResourceMine(R::Osm, 0)->GetMaster();
    EXPECT_FALSE(mesh->Header()->enableGc());
    EXPECT_TRUE(QeIsBlockOf(QeDataMcb::head, mesh->Header()));

    // Files opened under resident data keep their movable resources in the element heap.
    ResourceImage sub;
    sub.dir(resName("sub ")).texture(resName("tex"), "t", 16).chunk(R::Mod, resName("mot")).end();
    QeResourceFile* s = open(sub, z);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetParent(), z);
    for (RES_TYPE t : {R::Mtx, R::Mod}) {
      QeResource* m = s->FindResourceMine(t, 0)->GetMaster();
      EXPECT_TRUE(QeIsBlockOf(QeElemMcb::head, m->Header()));
      EXPECT_FALSE(m->Header()->enableGc());
    }
    // The data heap is switched off while a file is opened under resident data, and it must be on
    // again for the next file.
    EXPECT_EQ(QeHandleResource::disable_data_heap, 0);

    // A Mld chunk makes its directory map data even outside the zone.
    ResourceImage mld;
    // The mesh comes before the Mld chunk in the image, yet it must be pinned too, so the result
    // may not depend on which of them is met first.
    mld.dir(resName("mld ")).chunk(R::Osm, resName("m")).chunk(R::Mld, resName("map")).end();
    QeResourceFile* m = open(mld);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetFileType(), kResFileMap);
    EXPECT_FALSE(m->FindResourceMine(R::Osm, 0)->GetMaster()->Header()->enableGc());
    EXPECT_TRUE(m->Release());

    // Drops the opening reference and the extra one. The file s is never released on its own: it
    // hangs under z and goes with it, as the empty list shows.
    z->SubRef(2);
    EXPECT_EQ(QeResource::top, nullptr);
  });
}

std::vector<u8> g_data_file;
// The number of bytes by which readNow falls short, used to simulate a read that ends early.
int g_short_by = 0;

// Only file 5 exists. Any other number gives a negative size, which stands for an error.
int fileSize(int no) { return no == 5 ? static_cast<int>(g_data_file.size()) : -899; }
// Refuses a range that leaves the file and otherwise returns the number of bytes copied, so a
// caller notices a short read only by comparing that number with the size it asked for.
int readNow(int no, void* buf, int size, int offset) {
  if (no != 5 || offset < 0 || static_cast<std::size_t>(offset) + size > g_data_file.size()) return -1;
  int n = size - g_short_by;
  std::memcpy(buf, g_data_file.data() + offset, n);
  return n;
}

// A virtual directory holds no contents, only a position and a size in the data file. GetVirtual
// reads that range and opens it as an image of its own. Every range that cannot be read in full
// must give null and leave no buffer behind.
TEST(ResourceVirtual, ExpandsFromTheDataFileAndRefusesBadRanges) {
  run([] {
    ResourceImage inner;
    inner.dir(resName("in  ")).chunk(R::Qdt, resName("vq")).end();
    // The 48 bytes of filler put the image at a position other than 0, so a read that ignored the
    // stored position would get the filler and fail to parse.
    g_data_file.assign(48, 0xEE);
    g_data_file.insert(g_data_file.end(), inner.bytes().begin(), inner.bytes().end());
    g_short_by = 0;
    QeResSetDataFileAccess({fileSize, readNow});
    const u32 size = static_cast<u32>(inner.bytes().size());

    ResourceImage outer;
    // The image ends exactly at the end of the file. Starting at 64 with the same size runs 16
    // bytes past it. For the huge entry, 48 + 0xFFFFFFF0 wraps to 32 in 32 bits, which would look
    // like a valid end if the sum were checked without care.
    outer.dir(resName("out "))
        .virtualDir(resName("ok  "), 48, size)
        .virtualDir(resName("far "), 64, size)
        .virtualDir(resName("huge"), 48, 0xFFFFFFF0u)
        .end();
    QeResourceFile* f = open(outer);
    ASSERT_NE(f, nullptr);
    auto dirNamed = [&](const char* n) {
      return static_cast<QeResourceFile*>(f->FindResourceHere(R::Rmp, resName(n)));
    };
    QeResourceFile* v = dirNamed("ok  ");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->IsVirtual());
    EXPECT_EQ(v->GetVirtualSeekPos(), 48u);
    EXPECT_EQ(v->GetVirtualSize(), size);
    EXPECT_EQ(f->GetVirtual(5, 0), f);  // not virtual: itself

    // With 1 as the second argument the expanded file is linked under the virtual directory's
    // parent, so searches from f find its contents. With 0 it stands alone and has to be released
    // separately.
    QeResourceFile* same = v->GetVirtual(5, 1);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->GetParent(), f);
    EXPECT_EQ(name(f->FindResourceMine(R::Qdt, 0)), "vq");
    QeResourceFile* alone = v->GetVirtual(5, 0);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetParent(), nullptr);
    EXPECT_TRUE(alone->Release());

    // Counted after the successful expansions, so the failures below are measured against the
    // state they start from.
    int elem = elemBlocks();
    int data = dataBlocks();
    EXPECT_EQ(dirNamed("far ")->GetVirtual(5, 0), nullptr);   // runs past the file
    EXPECT_EQ(dirNamed("huge")->GetVirtual(5, 0), nullptr);   // size wraps
    EXPECT_EQ(v->GetVirtual(6, 0), nullptr);                  // no such file
    // The range is valid again from here on, and only the read itself comes back 16 bytes short.
    g_short_by = 16;
    coretest::printed().clear();
    EXPECT_EQ(v->GetVirtual(5, 0), nullptr);                  // short read: freed, not opened
    EXPECT_NE(coretest::printed().find("read virtual resource[ok  ]"), std::string::npos);
    EXPECT_EQ(elemBlocks(), elem);
    EXPECT_EQ(dataBlocks(), data);
    EXPECT_TRUE(f->Release());
    EXPECT_EQ(QeResource::top, nullptr);
  });
}

// Loads the same image once through the numbered data file access and once from a real file on
// disk, below a temporary root directory.
TEST(ResourceLoad, ByNumberAndByPath) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char tmpl[] = "/tmp/tzvm-res-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string root = tmpl;
  // The device prefix of a path is a directory below the root: host0:data/sys.rmp is read from
  // host0/data/sys.rmp.
  std::filesystem::create_directories(root + "/host0/data");
  std::filesystem::create_directories(root + "/cdrom0");
  {
    std::vector<u8> b = goodImage().bytes();
    std::ofstream(root + "/host0/data/sys.rmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  console::io::reset();
  console::io::setRoot(root);
  run([] {
    // No file manager yet: loads by number fail cleanly.
    coretest::printed().clear();
    EXPECT_EQ(QeResourceFile::Load(5, nullptr), nullptr);
    EXPECT_NE(coretest::printed().find("data file 5"), std::string::npos);

    g_data_file = goodImage().bytes();
    g_short_by = 0;
    QeResSetDataFileAccess({fileSize, readNow});
    QeResourceFile* f = QeResourceFile::Load(5, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetDvdPos(), 5u);
    EXPECT_EQ(QeResourceFile::Load(5, nullptr), f);  // already loaded: no reference added
    EXPECT_EQ(f->GetRefCnt(), 1u);
    EXPECT_TRUE(f->Release());

    QeResourceFile* p = QeResourceFile::Load("host0:data/sys.rmp", nullptr);
    ASSERT_NE(p, nullptr);
    // A file loaded by path has no file number, so its position stays 0.
    EXPECT_EQ(p->GetDvdPos(), 0u);
    EXPECT_NE(p->FindResourceMine(R::Qdt, resName("qdt")), nullptr);
    EXPECT_EQ(QeResourceFile::Load("host0:data/missing.rmp", nullptr), nullptr);
    EXPECT_TRUE(p->Release());
    EXPECT_EQ(QeResource::top, nullptr);
  });
  // The root is forgotten before its directory is deleted, so later tests do not read from a path
  // that is gone.
  console::io::reset();
  std::error_code ec;
  // The overload with an error code does not throw, so a failed cleanup does not fail the test.
  std::filesystem::remove_all(root, ec);
}

// Video memory around resource files: the opener clears the allocation list before and
// after, and re-placing a file's textures clears it first and places only the resident ones.
TEST(ResourceTextures, OpeningAndReplacingClearTheVideoAllocationsAndPlaceResidentTexturesOnly) {
  // Static, so that the hooks, which are lambdas without captures, can record into it.
  static std::vector<std::string> calls;
  // A static keeps its contents when the test is repeated within one process.
  calls.clear();
  QeResVideoHooks v;
  v.vmem_clear = [] { calls.push_back("clear"); };
  QeSetResVideoHooks(v);
  run([] {
    TestTexInfo::on_alloc = [](TestTexInfo* t) {
      calls.push_back(std::string("alloc ") + reinterpret_cast<const char*>(t->name));
    };
    TestShapeFile::on_refresh = [](TestShapeFile* r) { calls.push_back("refresh " + name(r)); };
    QeRegisterResClass(R::Ysh, QeResMaker<TestShapeFile>);
    // A shape file makes its directory resident; a directory without one stays ordinary.
    ResourceImage img;
    // The texture tc in the nested directory comes before its shape file sub2, and it must still
    // count as resident.
    img.dir(resName("shp ")).chunk(R::Ysh, resName("shp")).texture(resName("ta"), "a", 16);
    img.dir(resName("sub ")).texture(resName("tc"), "c", 16).chunk(R::Ysh, resName("sub2")).end();
    img.dir(resName("ord ")).texture(resName("td"), "d", 16).end();
    img.texture(resName("tb"), "b", 16).end();
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), "clear");
    EXPECT_EQ(calls.back(), "clear");
    // Exactly one clear at each end, so the nested directories do not add clears of their own.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "clear"), 2);

    calls.clear();
    f->ReallocAllTexture();
    // The texture td is missing because its directory has no shape file. The others follow in
    // image order, with the nested directory's texture between those of its parent.
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "alloc a", "alloc c", "alloc b"}));
    calls.clear();
    // Places the textures again before it refreshes the shapes, so the shapes are refreshed
    // against the new placement.
    f->RefreshMenuShape();
    // Every shape file under the directory, in list order.
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "alloc a", "alloc c", "alloc b", "refresh sub2",
                                               "refresh shp"}));
    EXPECT_TRUE(f->Release());
  });
  // The hooks outlive this test, so the defaults are put back and later tests do not record into
  // calls.
  QeSetResVideoHooks(QeResVideoHooks{});
}

}  // namespace

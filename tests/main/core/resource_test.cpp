// Resources and directories: the list, the find family, reference counts, closing,
// movable resources and their handlers, textures and names.
#include <gtest/gtest.h>

#include "tests/main/core/res_fixture.h"

namespace {

using namespace restest;

// Pins down the linking rule that the other list tests build on. A type new to the directory goes
// right behind the directory itself, and a further resource of a known type goes behind the last
// one of that type. Here a gives "a", b goes in front of it, c goes behind a, and then nest and e
// each go to the front.
TEST(ResourceList, DirectoryGroupsItsResourcesByTypeAndKeepsDataInMainMemory) {
  run([] {
    // Counted before opening, so that the check at the end shows every block has been given back.
    int blocks = elemBlocks();
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::Bin, resName("a"), filled(20, 1))
        .chunk(R::Mtb, resName("b"))
        .chunk(R::Bin, resName("c"))
        .dir(resName("nest"))
        .chunk(R::Bin, resName("d"))
        .end()
        .chunk(R::Qdt, resName("e"))
        .end()
        .chunk(R::Bin, resName("zzz"));  // after the outermost end: never read
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);
    // The type met first ends up last; the end marker stays after everything.
    EXPECT_EQ(listNames(), "root e nest d dne b a c dne");
    EXPECT_EQ(f->GetRefCnt(), 1u);
    EXPECT_TRUE(f->IsReadDone());
    EXPECT_EQ(::FindResource(R::Bin, resName("zzz")), nullptr);

    QeResource* a = f->FindResourceMine(R::Bin, resName("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetRuntimeClass(), &QeResource::classQeResource);  // no class of its own
    // 20 bytes of payload are padded to 32, and with the header of 16 that makes 48 bytes, 3
    // blocks. The data size below leaves out the header and keeps the padding.
    EXPECT_EQ(a->GetBnum(), 3u);
    EXPECT_EQ(a->GetDataSize(), 32u);
    EXPECT_EQ(std::memcmp(a->GetData(), filled(20, 1).data(), 20), 0);
    // Header and data live in main memory; the run-time links are EE addresses.
    EXPECT_NE(ee::addr(a->GetData()), ee::kBadAddress);
    // The header stores its links as 32-bit addresses of the emulated memory, so a host pointer
    // has to be converted before comparing.
    EXPECT_EQ(a->GetHeader()->parentAddr(), ee::addr(f));
    EXPECT_EQ(ee::ptr<QeResource>(a->GetHeader()->nextAddr()),
              f->FindResourceMine(R::Bin, resName("c")));
    EXPECT_TRUE(a->IsExtracted());

    EXPECT_TRUE(f->Release());
    EXPECT_EQ(QeResource::top, nullptr);
    EXPECT_EQ(elemBlocks(), blocks);
  });
}

// When qout is linked, the last Qif reachable through the outer directory is qin, inside the
// nested one. So qout lands in front of the nested end marker, and its position no longer tells
// whose it is. The searches must go by the parent link.
TEST(ResourceList, OuterResourceLinkedInsideNestedStretchStillBelongsToOuter) {
  run([] {
    ResourceImage img;
    img.dir(resName("out"))
        .dir(resName("in"))
        .chunk(R::Qif, resName("qin"))
        .end()
        .chunk(R::Qif, resName("qout"))
        .end();
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(listNames(), "out in qin qout dne dne");
    auto* in = static_cast<QeResourceFile*>(f->FindResourceHere(R::Rmp, resName("in")));
    ASSERT_NE(in, nullptr);
    // Name 0 matches any name and qin comes first in the list, so only the parent check makes this
    // search pass over it.
    EXPECT_EQ(name(f->FindResourceHere(R::Qif, 0)), "qout");
    EXPECT_EQ(in->FindResourceHere(R::Qif, resName("qout")), nullptr);
    EXPECT_EQ(name(in->FindResourceHere(R::Qif, 0)), "qin");
    f->Release();
  });
}

// Shows how far each search reaches. FindResourceHere looks at the directory's own entries,
// FindResourceMine adds nested directories and parents, and FindResource finally turns to the
// system file.
TEST(ResourceFind, MineParentsAndSystemFileFallback) {
  run([] {
    ResourceImage sys;
    sys.dir(resName("sys ")).chunk(R::Bin, resName("sysb")).chunk(R::Qdt, resName("both")).end();
    QeResourceFile* s = open(sys);
    ASSERT_NE(s, nullptr);
    // Searches that find nothing in their own tree fall back to this file, so it has to be set
    // before the checks below.
    QeResource::sys_file = s;
    ResourceImage user;
    user.dir(resName("usr "))
        .chunk(R::Qdt, resName("both"))
        .chunk(R::Qdt, resName("abcd"))
        .dir(resName("kid "))
        .chunk(R::Mdt, resName("deep"))
        .end()
        .end();
    QeResourceFile* u = open(user);
    ASSERT_NE(u, nullptr);
    auto* kid = static_cast<QeResourceFile*>(u->FindResourceUnder(R::Rmp, resName("kid ")));
    ASSERT_NE(kid, nullptr);

    // Own tree first, then the system file; Mine never reaches the system file.
    EXPECT_EQ(u->FindResource(R::Qdt, resName("both"))->GetRootParent(), u);
    EXPECT_EQ(u->FindResource(R::Bin, resName("sysb"))->GetRootParent(), s);
    EXPECT_EQ(u->FindResourceMine(R::Bin, resName("sysb")), nullptr);
    // A nested directory searches itself, then its parents.
    EXPECT_EQ(name(kid->FindResourceMine(R::Qdt, resName("abcd"))), "abcd");
    EXPECT_EQ(kid->FindResourceHere(R::Qdt, 0), nullptr);
    EXPECT_EQ(name(u->FindResourceMine(R::Mdt, 0)), "deep");  // nested contents included
    EXPECT_EQ(u->FindResourceHere(R::Mdt, 0), nullptr);
    // A leaf forwards to its directory.
    QeResource* deep = u->FindResourceMine(R::Mdt, 0);
    EXPECT_EQ(deep->FindResource(R::Bin, resName("sysb"))->GetRootParent(), s);
    // Names compare as whole words; 0 is any name.
    EXPECT_EQ(u->FindResourceMine(R::Qdt, resName("dcba")), nullptr);
    EXPECT_NE(u->FindResourceMine(R::Qdt, 0), nullptr);
    // The tail search gives the last match. Both Qdt entries belong to u, and abcd was linked
    // behind both.
    EXPECT_EQ(u->FindResourceTailMine(R::Qdt, 0), u->FindResourceMine(R::Qdt, resName("abcd")));
    EXPECT_TRUE(s->FindResourceMine(R::Bin, 0)->IsSysFile());
    EXPECT_FALSE(deep->IsSysFile());
    u->Release();
    s->Release();
  });
}

// An iteration keeps no state of its own. The caller starts with null and passes the last result
// back in, and null marks the end.
TEST(ResourceFind, IterationsWalkOnAndContinueIntoTheSystemFile) {
  run([] {
    ResourceImage sys;
    sys.dir(resName("sys ")).chunk(R::Bin, resName("s1")).end();
    QeResource::sys_file = open(sys);
    ResourceImage user;
    user.dir(resName("usr "))
        .chunk(R::Bin, resName("a1"))
        .dir(resName("kid "))
        .chunk(R::Bin, resName("k1"))
        .end()
        .chunk(R::Bin, resName("a2"))
        .end();
    QeResourceFile* u = open(user);
    ASSERT_NE(u, nullptr);

    std::string seen;
    for (QeResource* r = u->FindResourceNextUnder(nullptr, R::Bin, 0); r;
         r = u->FindResourceNextUnder(r, R::Bin, 0)) {
      seen += name(r) + ",";
    }
    EXPECT_EQ(seen, "k1,a1,a2,");  // the nested directory sits right after its parent

    seen.clear();
    // The same loop with FindResourceNext, which does not stop at the end of the user file but
    // goes on with the system file's s1.
    for (QeResource* r = u->FindResourceNext(nullptr, R::Bin, 0); r; r = u->FindResourceNext(r, R::Bin, 0)) {
      seen += name(r) + ",";
    }
    EXPECT_EQ(seen, "k1,a1,a2,s1,");

    // Wild names: the masked name must equal the id.
    seen.clear();
    u32 mask = 0x0000FFFFu;
    // The mask 0xFF keeps the lowest byte of the name, which is its first character. For a1 and a2
    // that leaves a, equal to the id, while k1 leaves k and is skipped.
    for (QeResource* r = u->FindResourceWildMine(nullptr, R::Bin, resName("a"), 0xFF);
         r; r = u->FindResourceWildMine(r, R::Bin, resName("a"), 0xFF)) {
      seen += name(r) + ",";
    }
    EXPECT_EQ(seen, "a1,a2,");
    // 0xFFFF keeps the first two characters, so here the whole name k1 has to match.
    EXPECT_EQ(name(u->FindResourceWildMine(nullptr, R::Bin, resName("k1"), mask)), "k1");

    // Backwards from a resource, and from the end.
    QeResource* a2 = u->FindResourceMine(R::Bin, resName("a2"));
    EXPECT_EQ(name(u->FindResourcePrevMine(a2, R::Bin, 0)), "a1");
    // A null start for a backward search means starting at the end, so the last match comes first.
    EXPECT_EQ(name(u->FindResourcePrev(nullptr, R::Bin, 0)), "a2");
    EXPECT_EQ(::FindResourceNext(a2), QeResource::sys_file->FindResourceMine(R::Bin, 0));
    u->Release();
    QeResource::sys_file->Release();
  });
}

// The stretch of a directory runs from its entry to its own end marker. These checks place the
// start right on the markers, where a walk could most easily leave the stretch or miss its last
// entry.
TEST(ResourceFind, WalksKeepToTheDirectorysStretch) {
  run([] {
    ResourceImage img;
    img.dir(resName("out"))
        .chunk(R::Osm, resName("m1"), filled(16, 1))
        .dir(resName("in"))
        .chunk(R::Osm, resName("m2"), filled(16, 2))
        .end()
        .end();
    QeResourceFile* out = open(img);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(listNames(), "out in m2 dne m1 dne");
    auto* in = static_cast<QeResourceFile*>(out->FindResourceHere(R::Rmp, resName("in")));
    QeResource* m1 = out->FindResourceMine(R::Osm, resName("m1"));
    QeResource* m2 = out->FindResourceMine(R::Osm, resName("m2"));
    ASSERT_TRUE(in && m1 && m2);

    // Backwards from a directory's own end (a search may hand it back): the last match of
    // its stretch, nested directories included.
    QeResource* in_end = m2->GetNext();
    QeResource* out_end = m1->GetNext();
    EXPECT_EQ(out->FindResourcePrevMine(out_end, R::Osm, 0), m1);
    // The search starts on an end marker and looks for that same type. It must not return its
    // start, so the inner marker is the answer.
    EXPECT_EQ(out->FindResourcePrevMine(out_end, R::Terminate, 0), in_end);
    EXPECT_EQ(in->FindResourcePrevMine(in_end, R::Osm, 0), m2);
    // Forwards, a search ends at the directory's end and stays ended.
    EXPECT_EQ(in->FindResourceNextUnder(nullptr, R::Osm, 0), m2);
    EXPECT_EQ(in->FindResourceNextUnder(m2, R::Osm, 0), nullptr);
    // Repeated on purpose: asking again from the last match must give null again and not start
    // over.
    EXPECT_EQ(in->FindResourceNextUnder(m2, R::Osm, 0), nullptr);

    // Pinning a directory pins the movable data of its stretch and nothing after it.
    in->DisableGC();
    EXPECT_FALSE(m2->GetMaster()->Header()->enableGc());
    // m1 stands directly behind the inner end marker, so it is the first one to be pinned if the
    // walk runs too far.
    EXPECT_TRUE(m1->GetMaster()->Header()->enableGc());
    out->DisableGC();
    EXPECT_FALSE(m1->GetMaster()->Header()->enableGc());
    EXPECT_TRUE(out->Release());
  });
}

// A reference taken on a nested directory or a leaf is passed up to the root, so the root lives as
// long as anyone uses a part of it. The reference a nested directory is born with is not passed
// up, so it cannot keep the tree alive.
TEST(ResourceFile, NestedReferencesReachTheRootAndTheLastReleaseDestroysTheTree) {
  run([] {
    int blocks = elemBlocks();
    ResourceImage img;
    img.dir(resName("root")).dir(resName("kid ")).chunk(R::Bin, resName("x")).end().end();
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);
    auto* kid = static_cast<QeResourceFile*>(f->FindResourceHere(R::Rmp, 0));
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(kid->GetRefCnt(), 1u);  // its own reference, not counted by the root

    kid->AddRef(2);
    EXPECT_EQ(kid->GetRefCnt(), 3u);
    EXPECT_EQ(f->GetRefCnt(), 3u);
    // The directory of this leaf is kid, so the count goes up in kid and in the root: 3 becomes 4
    // in both.
    kid->FindResourceMine(R::Bin, 0)->AddRef();  // a leaf adds to its directory
    EXPECT_EQ(f->GetRefCnt(), 4u);
    // 4 - 3 leaves 1 in both. False means that the directory still exists.
    EXPECT_FALSE(kid->SubRef(3));
    EXPECT_EQ(kid->GetRefCnt(), 1u);
    EXPECT_EQ(f->GetRefCnt(), 1u);
    // Subtracting nothing must not be taken for the last release.
    EXPECT_FALSE(kid->SubRef(0));

    // Destroys kid as well, although kid still has its own count of 1.
    EXPECT_TRUE(f->Release());
    EXPECT_EQ(QeResource::top, nullptr);
    EXPECT_EQ(elemBlocks(), blocks);
  });
}

// By the linking rule q1 goes behind g1, the last Qdt under the root, and so stands inside the
// stretch of the directory that is closed. Closing must destroy by ownership and not by position,
// or q1 would be lost with g1.
TEST(ResourceFile, ClosingANestedDirectoryLeavesTheRestOfItsParent) {
  run([] {
    int blocks = elemBlocks();
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::Bin, resName("b1"))
        .dir(resName("kid "))
        .chunk(R::Bin, resName("k1"))
        .dir(resName("gk  "))
        .chunk(R::Qdt, resName("g1"))
        .end()
        .end()
        .chunk(R::Qdt, resName("q1"))
        .end();
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);
    auto* kid = static_cast<QeResourceFile*>(f->FindResourceHere(R::Rmp, 0));
    ASSERT_NE(kid, nullptr);
    kid->Close();  // the nested tree goes, the parent's other contents stay
    // Close empties and unlinks the directory but does not free the object, so the delete has to
    // follow it.
    delete kid;
    EXPECT_EQ(listNames(), "root q1 b1 dne");
    EXPECT_EQ(f->FindResourceMine(R::Qdt, resName("g1")), nullptr);
    f->Close();  // contents and end marker destroyed; the directory object stays
    EXPECT_EQ(QeResource::top, nullptr);
    // The root was closed and not released, so its object is also freed by hand. Only then does
    // the block count match.
    delete f;
    EXPECT_EQ(elemBlocks(), blocks);
  });
}

// A file opened later stands in front of the earlier one, so B starts the list. Add must take B
// out together with everything up to B's own end marker, including b1, which is linked inside the
// stretch of Bk.
TEST(ResourceLink, MovingALinkedDirectoryMovesItsWholeSubtree) {
  run([] {
    ResourceImage a;
    a.dir(resName("A")).chunk(R::Bin, resName("a1")).end();
    ResourceImage b;
    b.dir(resName("B")).dir(resName("Bk")).chunk(R::Bin, resName("bk")).end().chunk(R::Bin, resName("b1")).end();
    QeResourceFile* fa = open(a);
    QeResourceFile* fb = open(b);
    ASSERT_TRUE(fa && fb);
    // b1 follows the nested bk: the last Bin through B.
    EXPECT_EQ(listNames(), "B Bk bk b1 dne dne A a1 dne");
    fa->Add(fb);  // already linked: moved with its contents under A
    // B is a directory, a type new to A, so it goes right behind A and in front of a1.
    EXPECT_EQ(listNames(), "A B Bk bk b1 dne dne a1 dne");
    EXPECT_EQ(fb->GetParent(), fa);
    EXPECT_EQ(name(fa->FindResourceMine(R::Bin, resName("bk"))), "bk");
    // The count of A is still 1 after the Add, so a single release destroys both trees.
    EXPECT_TRUE(fa->Release());  // B's own reference was not counted into A
    EXPECT_EQ(QeResource::top, nullptr);
  });
}

// A movable resource has two objects: a handler that stays in the list and a master in the data
// heap that holds the data. A clone must have its own copy of the data and must not take the
// handler away from the master.
TEST(ResourceMovable, HandlerStandsInTheListAndCloneGivesAPlainCopyAfterIt) {
  run([] {
    int elem = elemBlocks();
    int data = dataBlocks();
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::Osm, resName("mesh"), filled(40, 9))
        .chunk(R::Bin, resName("bin"))
        .end();
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);
    QeResource* h = f->FindResourceMine(R::Osm, 0);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->IsHandlerResource());
    QeResource* m = h->GetMaster();
    ASSERT_NE(m, h);
    EXPECT_TRUE(m->IsHandleResource());
    EXPECT_EQ(m->GetRuntimeClass(), &TestMovable::classTestMovable);
    EXPECT_TRUE(m->IsExtracted());
    EXPECT_TRUE(m->Header()->enableGc());  // in the data heap, movable
    EXPECT_TRUE(QeIsBlockOf(QeDataMcb::head, m->Header()));
    EXPECT_EQ(static_cast<QeHandleResource*>(m)->GetHandler(), h);
    EXPECT_EQ(std::memcmp(m->GetData(), filled(40, 9).data(), 40), 0);

    // Cloning the master and cloning the handler must give the same result, so the same checks run
    // for both.
    for (QeResource* src : {m, h}) {
      QeResource* c = src->Clone();
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(name(c), "$$$$");
      EXPECT_TRUE(c->IsShadow());
      EXPECT_FALSE(c->IsHandleResource());
      EXPECT_EQ(c->GetRuntimeClass(), &QeResource::classQeResource);
      EXPECT_EQ(std::memcmp(c->GetData(), filled(40, 9).data(), 40), 0);
      // Each clone is linked directly behind the handler, so the second one stands in front of the
      // first.
      EXPECT_EQ(h->GetNext(), c);  // right after the handler
      // The master still reaches its handler; the list is whole.
      EXPECT_EQ(static_cast<QeHandleResource*>(m)->GetHandler(), h);
    }
    EXPECT_EQ(listNames(), "root bin mesh $$$$ $$$$ dne");
    EXPECT_TRUE(f->Release());
    EXPECT_EQ(QeResource::top, nullptr);
    EXPECT_EQ(elemBlocks(), elem);
    // The data heap is compared too, because the master lives there and not in the element heap.
    EXPECT_EQ(dataBlocks(), data);
  });
}

// With the switch set, no handler is made: the movable resource itself stands in the list and is
// its own master.
TEST(ResourceMovable, LinkingWithoutHandlersPutsTheResourceItselfInTheList) {
  run([] {
    // Has to be set before opening, because the choice is made when a resource is linked.
    QeHandleResource::disable_handle_resource = 1;
    ResourceImage img;
    img.dir(resName("root")).chunk(R::Osm, resName("skel")).chunk(R::Osm, resName("mesh")).end();
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);
    QeResource* s = f->FindResourceMine(R::Osm, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsHandlerResource());
    EXPECT_TRUE(s->IsHandleResource());
    EXPECT_EQ(s->GetMaster(), s);
    // Put back before the release, so destroying these resources has to work from the way they
    // were linked and not from the current setting.
    QeHandleResource::disable_handle_resource = 0;
    EXPECT_TRUE(f->Release());
    EXPECT_EQ(QeResource::top, nullptr);
  });
}

// Runs the same tree twice, with and without a shape file in the root. The shape file makes only
// the root resident, so the two textures must be treated differently in the second run.
TEST(ResourceTextures, ListsNamesAndResidencyByFileType) {
  run([] {
    struct Case {
      const char* what;
      std::vector<u32> extra;  // a chunk type making the directory resident, or none
      bool resident;
    };
    for (const Case& c : {Case{"ordinary", {}, false}, Case{"shape", {R::Ysh}, true}}) {
      SCOPED_TRACE(c.what);
      ResourceImage img;
      img.dir(resName("root")).texture(resName("t1"), "menu/frame_abcd1", 64);
      for (u32 t : c.extra) img.chunk(t, resName("x"));
      img.dir(resName("kid ")).texture(resName("t2"), "menu/icons_abcd2", 64).end().end();
      QeResourceFile* f = open(img);
      ASSERT_NE(f, nullptr);
      auto* kid = static_cast<QeResourceFile*>(f->FindResourceHere(R::Rmp, 0));
      // The list starts with the directory's own texture and goes on through next_tex into the
      // nested directory.
      auto* t1 = static_cast<TestTexInfo*>(f->GetTextures());
      ASSERT_NE(t1, nullptr);
      auto* t2 = static_cast<TestTexInfo*>(t1->next_tex);
      ASSERT_NE(t2, nullptr);
      EXPECT_EQ(t2->next_tex, nullptr);
      EXPECT_EQ(kid->GetTextures(), t2);  // the nested list is a tail of the parent's
      EXPECT_EQ(f->GetFileType(), c.resident ? kResFileShape : kResFileOrdinary);
      EXPECT_EQ(t1->is_chain_send, c.resident);
      EXPECT_EQ(t1->vmem_linked, c.resident);
      EXPECT_FALSE(t2->vmem_linked);  // its own directory is not resident
      EXPECT_EQ(t1->image->GetMaster()->GetType(), R::Mtx);
      EXPECT_EQ(t1->image->GetMaster()->Header()->enableGc(), !c.resident);  // pinned

      u8 full[16];
      // Exactly 16 characters, so the array has no terminator and the name is compared by length.
      std::memcpy(full, "menu/icons_abcd2", 16);
      EXPECT_EQ(f->FindTexture(full), t2);
      u64 tail = 0;
      // The last 8 of the 16 characters, packed into one number: menu/icons_abcd2 splits into
      // menu/ico and ns_abcd2.
      std::memcpy(&tail, "ns_abcd2", 8);
      EXPECT_EQ(f->FindTexture(tail), t2);
      // Differs from t2's name only in the last character, so a comparison that stops early would
      // find a texture here.
      std::memcpy(&tail, "ns_abcd3", 8);
      EXPECT_EQ(f->FindTexture(tail), nullptr);

      kid->Close();  // the kid's texture leaves the parent's list too
      delete kid;
      EXPECT_EQ(f->GetTextures(), t1);
      EXPECT_EQ(t1->next_tex, nullptr);
      EXPECT_TRUE(f->Release());
      EXPECT_EQ(QeResource::top, nullptr);
    }
  });
}

TEST(ResourceNames, NamesFileNamesAndDump) {
  run([] {
    ResourceImage img;
    // The path mixes both separators, with the slash as the last one, so the file name has to be
    // cut behind whichever comes last.
    img.dir(resName("root")).fileInfo("data/zone\\area/ZONE12.RMP").chunk(R::Bin, resName("abc")).end();
    // The last argument is the file number under which FindFile and ReferenceLoad find the
    // directory again.
    QeResourceFile* f = open(img.bytes(), nullptr, nullptr, 7);
    ASSERT_NE(f, nullptr);
    QeResource* b = f->FindResourceMine(R::Bin, 0);
    EXPECT_STREQ(b->GetNameStr(), "abc");
    EXPECT_STREQ(f->GetFileName(), "ZONE12.RMP");
    // Asked on a leaf, which has no path itself: the answer comes from its directory.
    EXPECT_STREQ(b->GetFilePath(), "data/zone\\area/ZONE12.RMP");
    EXPECT_EQ(b->GetTypeStr(), nullptr);  // the description table carries no texts
    EXPECT_EQ(QeResourceFile::FindFile(7), f);
    // Finds the loaded file and adds a reference, so the count becomes 2 and two references have
    // to be dropped at the end.
    EXPECT_EQ(QeResourceFile::ReferenceLoad(7, nullptr), f);
    EXPECT_EQ(f->GetRefCnt(), 2u);

    // A directory still waiting for its read.
    QeResourceFile* pending = emptyDir();
    pending->SetDvdPos(42);
    coretest::printed().clear();
    DumpResourceList();
    // Each line gives the file number, the reference count and the file name. The directory added
    // last comes first, and one without a name yet shows its number and Reading.
    EXPECT_EQ(coretest::printed(), "[   42:  1][42-Reading]\n[    7:  2][ZONE12.RMP]\n");
    pending->Release();
    f->SubRef(2);
    EXPECT_EQ(QeResourceFile::root_head, nullptr);
    EXPECT_EQ(QeResource::top, nullptr);
  });
}

// The program markers are resources added to the system file by code and not read from an image. A
// user file finds them through the usual fallback, like any other system resource.
TEST(ResourceNames, ProgramMarkersAreFoundFromAnyFileThroughTheSystemFile) {
  run([] {
    QeResourceFile* sys = emptyDir();
    // Without this the searches from u would end in its own empty tree and find no marker.
    QeResource::sys_file = sys;
    QeAddProgramResources(sys);
    ResourceImage img;
    img.dir(resName("usr ")).end();
    QeResourceFile* u = open(img);
    ASSERT_NE(u, nullptr);
    QeResource* ring = u->FindResource(R::RingProg, 0);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(name(ring), "ring");
    // 2 blocks are 32 bytes: the header and 16 bytes of data.
    EXPECT_EQ(ring->GetBnum(), 2u);
    EXPECT_NE(u->FindResource(R::DamValueProg, resName("damv")), nullptr);
    u->Release();
    sys->Release();
    EXPECT_EQ(QeResource::top, nullptr);
  });
}

}  // namespace

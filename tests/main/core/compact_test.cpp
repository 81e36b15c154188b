// Heap compaction and memory emergencies: moving blocks (and their handlers), the frame
// step's alert, comfort and budget, clean-up, the emergency allocation into the other heap,
// the memory exit, and the overlay window.
#include <gtest/gtest.h>

#include "console/launcher/launcher.h"
#include "tests/main/core/load_fixture.h"

namespace {

using loadtest::said;

constexpr u32 kBase = 0x400000;  // the data heap's place in the console layout

// A movable resource that records its moves.
class Movable : public QeHandleResource {
 public:
  void OnBeginGarbageCollection(QeMcb* new_place) override { begun = new_place; }
  void OnEndGarbageCollection(QeMcb* old_place) override {
    ended_from = old_place;
    ended_at = this;
  }
  static QeMcb* begun;
  static QeMcb* ended_from;
  static QeMcb* ended_at;
};
QeMcb* Movable::begun = nullptr;
QeMcb* Movable::ended_from = nullptr;
QeMcb* Movable::ended_at = nullptr;

// A movable resource in the data heap with its handler in the element heap.
Movable* newMovable(u32 payload) {
  QeResource::extend_mem_size = 16 + payload;
  auto* m = new (QeResource::DataHeap{}) Movable();
  QeResource::extend_mem_size = 0;
  if (!m) return nullptr;
  m->SetId(QeResName("mesh"));
  m->GetHeader()->setBnum(1 + payload / 16);
  for (u32 i = 0; i < payload; ++i) static_cast<u8*>(m->GetData())[i] = static_cast<u8>(i * 3);
  new QeHandlerResource(m);
  return m;
}

// Makes the data heap `size` bytes at its usual place.
void dataHeap(u32 size) { QeDataMcb::SysInit(ee::ptr<u8>(kBase, size + 16), size); }

QeMcbHeader* headerOf(void* object) { return QePtr2Mcb(object); }

TEST(Compaction, AMovableBlockMovesToTheEndOfTheFreeBlockAboveAndItsHandlerFollows) {
  struct Case {
    const char* name;
    bool used_below;  // an in-use block right below the movable one
  };
  for (const Case& c : {Case{"free below", false}, Case{"in use below", true}}) {
    SCOPED_TRACE(c.name);
    loadtest::run([&] {
      dataHeap(0x10000);
      void* top = QeGetMem(64, MEM_LOWER);        // stays in place
      void* gap = QeGetMem(256, MEM_LOWER);       // freed: the space to move into
      Movable* m = newMovable(96);
      void* below = c.used_below ? QeGetMem(64, MEM_LOWER) : nullptr;
      ASSERT_TRUE(top && gap && m);
      QeHandlerResource* h = m->GetHandler();
      ASSERT_NE(h, nullptr);
      QeFreeMem(gap);
      const int blocks = restest::dataBlocks();
      QeMcbHeader* old_header = headerOf(m);

      QeMcbHeader* moved = QeMemory::GarbageCollection(old_header);
      EXPECT_EQ(moved->next(), headerOf(top));  // ends where the free block ended
      EXPECT_EQ(reinterpret_cast<u8*>(moved) - reinterpret_cast<u8*>(old_header), 256 + 16);
      auto* now = static_cast<Movable*>(h->GetMaster());
      EXPECT_EQ(static_cast<void*>(now), moved->body());
      EXPECT_EQ(now->GetHandler(), h);
      EXPECT_EQ(now->GetId(), QeResName("mesh"));
      EXPECT_EQ(static_cast<u8*>(now->GetData())[95], static_cast<u8>(95 * 3));
      EXPECT_EQ(Movable::begun, static_cast<QeMcb*>(now));
      EXPECT_EQ(Movable::ended_at, static_cast<QeMcb*>(now));
      EXPECT_EQ(static_cast<void*>(Movable::ended_from), static_cast<void*>(m));
      if (c.used_below) {
        // The old header stays as a free block over the vacated space.
        EXPECT_FALSE(old_header->owner());
        EXPECT_EQ(old_header->next(), moved);
        EXPECT_EQ(old_header->GetSize(), 256u);
        EXPECT_EQ(restest::dataBlocks(), blocks);
      } else {
        EXPECT_EQ(moved->prev(), QeDataMcb::head);  // the bottom free block grew
        EXPECT_EQ(restest::dataBlocks(), blocks - 1);
      }
      EXPECT_GT(QeCheckHeap(QeDataMcb::head), 0);
      // Nothing free above any more: it stays.
      EXPECT_EQ(QeMemory::GarbageCollection(moved), moved);
      delete h;  // takes its master with it
      QeFreeMem(top);
      QeFreeMem(below);
      EXPECT_EQ(restest::dataBlocks(), 2);
    });
  }
}

TEST(Compaction, OpenedTexturesMoveAndStayReachableThroughTheirHandlers) {
  loadtest::run([] {
    auto textured = [](const char* dir, const char* name) {
      datapack::ResourceImage img;
      img.dir(datapack::resName(dir)).texture(datapack::resName(name), name, 4096).end();
      return restest::open(img.bytes());
    };
    QeResourceFile* a = textured("dirA", "texa");
    QeResourceFile* b = textured("dirB", "texb");
    ASSERT_TRUE(a && b);
    QeResource* handler = b->FindResourceMine(QeResource::Mtx, datapack::resName("texb"));
    ASSERT_NE(handler, nullptr);
    QeResource* before = handler->GetMaster();
    a->Release();  // leaves a gap above b's texture
    QeMcb::enable_gc_system = true;
    QeMemory::SysIdle();
    QeMcb::enable_gc_system = false;
    QeResource* after = handler->GetMaster();
    EXPECT_GT(reinterpret_cast<u8*>(after), reinterpret_cast<u8*>(before));
    const u8* pixels = static_cast<const u8*>(after->GetData()) + 32;
    EXPECT_EQ(pixels[100], static_cast<u8>(100 * 7 + 1));
    EXPECT_EQ(b->FindResourceMine(QeResource::Mtx, datapack::resName("texb")), handler);
    b->Release();
    EXPECT_EQ(restest::dataBlocks(), 2);
    coretest::expectHeapsSound();
  });
}

TEST(Compaction, BlocksThatAreNotMovableObjectsStay) {
  loadtest::run([] {
    dataHeap(0x10000);
    QeGetMem(64, MEM_LOWER);
    void* gap = QeGetMem(256, MEM_LOWER);
    void* raw = QeGetMem(128, MEM_LOWER);  // raw memory, even when marked movable
    void* gap2 = QeGetMem(256, MEM_LOWER);
    Movable* pinned = newMovable(32);      // an object without enable_gc
    QeFreeMem(gap);
    QeFreeMem(gap2);
    QePtr2Mcb(raw)->setEnableGc(true);
    headerOf(pinned)->setEnableGc(false);
    EXPECT_EQ(QeMemory::GarbageCollection(QePtr2Mcb(raw)), QePtr2Mcb(raw));
    EXPECT_EQ(QeMemory::GarbageCollection(headerOf(pinned)), headerOf(pinned));
    // The heap's first block has no block below and never moves.
    EXPECT_EQ(QeMemory::GarbageCollection(QeDataMcb::head), QeDataMcb::head);
    delete pinned->GetHandler();
  });
}

TEST(Compaction, TheAlertRunsAFullPassAndShrinksDispObjMaxToFifteen) {
  loadtest::run([] {
    dataHeap(0x100000);  // no free block can be larger than 1 MB
    QeGetMem(64, MEM_LOWER);
    void* gap = QeGetMem(0x8000, MEM_LOWER);
    Movable* m = newMovable(64);
    QeHandlerResource* h = m->GetHandler();
    QeFreeMem(gap);
    loadtest::g_t0 = 255;  // a budgeted pass would stop at once
    int dispobjmax = 50;
    QeSetDispObjMax(&dispobjmax);
    QeMemory::SysIdle();
    EXPECT_TRUE(mem_alert);
    EXPECT_NE(static_cast<QeResource*>(h->master), static_cast<QeResource*>(m));  // moved anyway
    EXPECT_EQ(dispobjmax, 49);
    for (int i = 0; i < 60; ++i) QeMemory::SysIdle();
    EXPECT_EQ(dispobjmax, 15);
    delete h;
  });
}

TEST(Compaction, TheFreeSpaceThresholds) {
  // Usable size of the heap's only free block, the alert, and whether a budgeted pass ran.
  struct Case {
    u32 free_size;
    u32 t0;
    bool alert;
    bool moved;
  };
  const Case cases[] = {
      {0x100000, 255, true, true},    // exactly 1 MB is not larger than 1 MB: full pass
      {0x100010, 255, false, false},  // larger: the pass keeps to the budget (spent)
      {0x100010, 0, false, true},     // larger, with time left in the frame
      {0x180010, 0, false, false},    // comfortable: no pass at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.free_size << " t0 " << c.t0);
    loadtest::run([&] {
      // Blocks at the top of the heap: [movable][gap][top]; the free block below is the
      // one measured.
      const u32 used = (16 + 64) + (16 + 0x100) + (16 + kResObjectSpan + 16 + 64);
      dataHeap(c.free_size + 16 + used);
      QeGetMem(64, MEM_LOWER);
      void* gap = QeGetMem(0x100, MEM_LOWER);
      Movable* m = newMovable(64);
      QeHandlerResource* h = m->GetHandler();
      QeFreeMem(gap);
      ASSERT_EQ(QeDataMcb::head->GetSize(), c.free_size);
      loadtest::g_t0 = c.t0;
      QeMemory::SysIdle();
      EXPECT_EQ(mem_alert, c.alert);
      EXPECT_EQ(static_cast<QeResource*>(h->master) != static_cast<QeResource*>(m), c.moved);
      delete h;
    });
  }
}

TEST(Compaction, ComfortableFramesRaiseDispObjMaxEvery128Frames) {
  loadtest::run([] {
    dataHeap(0x200000);
    int dispobjmax = 48;
    QeSetDispObjMax(&dispobjmax);
    for (int i = 0; i < 127; ++i) QeMemory::SysIdle();
    EXPECT_EQ(dispobjmax, 48);
    QeMemory::SysIdle();
    EXPECT_EQ(dispobjmax, 49);
    for (int i = 0; i < 128 * 4; ++i) QeMemory::SysIdle();
    EXPECT_EQ(dispobjmax, 50);
    EXPECT_FALSE(mem_alert);
  });
}

TEST(Compaction, CleanUpDeletesOnlyScheduleFilesNobodyElseHolds) {
  loadtest::run([] {
    auto schedule = [](bool flag, int refs) {
      QeResourceFile* f = restest::emptyDir();
      f->Dir()->setLoadScheduler(flag);
      f->AddRef(refs - 1);
      return f;
    };
    QeResourceFile* lone = schedule(true, 1);
    QeResourceFile* shared = schedule(true, 2);
    QeResourceFile* plain = schedule(false, 1);
    lone->SetDvdPos(500);
    QeMemory::CleanUp();
    EXPECT_EQ(QeResourceFile::FindFile(500), nullptr);
    EXPECT_TRUE(QePtr2Mcb(shared)->owner());
    EXPECT_TRUE(QePtr2Mcb(plain)->owner());
    EXPECT_EQ(restest::listNames(), "unkn dne unkn dne");
    shared->SubRef(2);
    plain->Release();
  });
}

TEST(Emergency, AnAllocationThatFailsTakesTheOtherHeap) {
  loadtest::run([] {
    dataHeap(0x1000);
    void* p = QeGetMem(0x2000, MEM_UPPER);  // too large for the data heap
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(QeIsBlockOf(QeElemMcb::head, QePtr2Mcb(p)));
    EXPECT_NE(said().find("alloc another heap[2000:data->work]\n"), std::string::npos);
    QeFreeMem(p);

    // A nested failure inside the emergency path gets null instead of recursing.
    QeMemory::emergency_nest = 1;
    EXPECT_EQ(QeMemory::EmergencyCreateMcb(16, QeDataMcb::head, QeDataMcb::tail), nullptr);
    QeMemory::emergency_nest = 0;
    coretest::expectHeapsSound();
  });
}

TEST(Emergency, AnotherThreadGetsNullAndTheReadBufferRequestIsRemembered) {
  loadtest::run([] {
    dataHeap(0x1000);
    void* got = reinterpret_cast<void*>(1);
    ThreadParam tp;
    tp.entry = [](void* out) { *static_cast<void**>(out) = QeGetReadBuffer(0x4000000); };
    tp.initPriority = 0;  // runs at once
    int id = CreateThread(&tp);
    StartThread(id, &got);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(read_request_size, 0x4000000u);
    read_request_size = 0;
  });
}

std::string g_exit_message;
void recordExit(const char* message) { g_exit_message = message; }

TEST(Emergency, OutOfMemoryWhilePlayingEndsWithTheMemoryExitMessage) {
  loadtest::run([] {
    g_exit_message.clear();
    QeSetMemoryExitHandler(recordExit);
    QeSetMemoryExitMessage([] { return "no memory"; });
    is_playing = 1;
    is_netconnected = 1;
    g_pCallFrom = 0x1234;
    EXPECT_EQ(QeMcb::CreateLowerMcb(0x4000000, QeDataMcb::head, QeDataMcb::tail), nullptr);
    EXPECT_EQ(g_exit_message, "no memory\n:    1234");
    // Not playing: the attempts end with null and no exit.
    g_exit_message.clear();
    is_playing = 0;
    EXPECT_EQ(QeMcb::CreateLowerMcb(0x4000000, QeDataMcb::head, QeDataMcb::tail), nullptr);
    EXPECT_EQ(g_exit_message, "");
    QeSetMemoryExitHandler(nullptr);
    QeSetMemoryExitMessage(nullptr);
  });
}

TEST(Emergency, TheDefaultMemoryExitStopsTheProgramCleanly) {
  console::launcher::setReturnValue(0, "");
  eetest::Scenario s;
  ee::RunResult r = s.run([] {
    QeMcb::SysInit();
    QeDataMcb::SysInit(ee::ptr<u8>(coretest::kDataBase, coretest::kDataSize + 16), coretest::kDataSize);
    QeElemMcb::SysInit(ee::ptr<u8>(coretest::kElemBase, coretest::kElemSize + 16), coretest::kElemSize);
    QeMemory::SysInit();
    QeLoadResourceTask::SysInit();
    is_playing = 1;
    is_netconnected = 1;
    QeGetMem(0x100000, MEM_WORK);
    ADD_FAILURE() << "the memory exit returned";
  });
  is_playing = 0;
  is_netconnected = 0;
  QeMcb::SetEmergencyHandler(nullptr);
  EXPECT_EQ(r.reason, ee::RunResult::stopped);
  EXPECT_EQ(console::launcher::returnValue().code, -1);
  EXPECT_EQ(console::launcher::returnValue().message.rfind("There is not enough memory", 0), 0u);
}

TEST(Overlay, WindowSizesAndRefusals) {
  loadtest::run([] {
    // A 3 MB bottom free block below one block in use.
    dataHeap(0x400000);
    void* used = QeGetMem(0x400000 - 16 - 16 - 0x300000, MEM_LOWER);
    ASSERT_EQ(QeDataMcb::head->GetSize(), 0x300000u);
    loadtest::FakeFiles fake;
    fake.install();

    // Larger than the block: nothing is touched.
    EXPECT_EQ(QeMemory::RozevaOverrayMemoryAlloc(0x300010), 0u);
    EXPECT_FALSE(in_rozeva);
    EXPECT_FALSE(QeDataMcb::head->owner());

    EXPECT_EQ(QeMemory::RozevaOverrayMemoryAlloc(0), 0x200000u);
    EXPECT_TRUE(in_rozeva);
    EXPECT_TRUE(QeDataMcb::head->owner());
    QeMcbHeader* rest = QeDataMcb::head->next();
    EXPECT_FALSE(rest->owner());
    EXPECT_EQ(rest->GetSize(), 0x100000u - 16);
    EXPECT_GT(fake.finish_all_calls, 0);
    // While the window is taken every frame is comfortable.
    QeMemory::SysIdle();
    EXPECT_FALSE(mem_alert);

    // A second window cannot be taken while the first block is in use.
    EXPECT_EQ(QeMemory::RozevaOverrayMemoryAlloc(0x1000), 0u);
    QeMemory::RozevaOverrayMemoryFree();
    EXPECT_FALSE(in_rozeva);
    EXPECT_EQ(QeDataMcb::head->GetSize(), 0x300000u);
    EXPECT_GT(QeCheckHeap(QeDataMcb::head), 0);

    // A window that fills the block exactly, then a free with no window: the first block
    // of someone else stays in use.
    EXPECT_EQ(QeMemory::RozevaOverrayMemoryAlloc(0x300000), 0x300000u);
    QeMemory::RozevaOverrayMemoryFree();
    void* first = QeGetMem(0x300000, MEM_UPPER);
    ASSERT_EQ(QePtr2Mcb(first), QeDataMcb::head);
    in_rozeva = true;
    QeMemory::RozevaOverrayMemoryFree();
    EXPECT_FALSE(in_rozeva);
    EXPECT_TRUE(QeDataMcb::head->owner());
    QeFreeMem(first);
    QeFreeMem(used);
  });
}

TEST(Overlay, TheWindowTakesBackLoadTaskReadBuffers) {
  loadtest::run([] {
    loadtest::FakeFiles fake;
    fake.files[1300] = loadtest::image("dirO", "data", 0x1000);
    fake.install();
    loadtest::calls().clear();
    QeResourceFile* f = QeResourceFile::ReferenceRead(1300, nullptr, loadtest::record, 1, 0);
    // finish_all serves the read; its buffer is given back before the window is cut.
    EXPECT_GT(QeMemory::RozevaOverrayMemoryAlloc(0), 0u);
    EXPECT_TRUE(QeLoadResourceTask::head->need_load_request);
    EXPECT_NE(said().find("retry file read[1300]"), std::string::npos);
    QeMemory::RozevaOverrayMemoryFree();
    QeLoadResourceTask::SysIdle();
    fake.serve();
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(loadtest::calls(), "1:1");
    f->Release();
  });
}

}  // namespace

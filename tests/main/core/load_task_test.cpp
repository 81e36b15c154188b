// Asynchronous resource loading: shared reads, cancelled and failed reads, deleted
// requesters, the memory emergency's retry, throttling, the opening budget, and the
// synchronous loads' bounded retries.
#include <gtest/gtest.h>

#include "tests/main/core/load_fixture.h"

namespace {

using loadtest::calls;
using loadtest::FakeFiles;
using loadtest::image;
using loadtest::record;
using loadtest::said;

constexpr int kFileA = 1200;
constexpr int kFileB = 1201;
constexpr int kFileC = 1202;

bool has(const std::string& text) { return said().find(text) != std::string::npos; }

TEST(LoadTask, TwoRequestsShareOneReadAndTheShadowIsCalledBackFirst) {
  loadtest::run([] {
    FakeFiles fake;
    fake.files[kFileA] = image("dirA", "data");
    fake.install();
    calls().clear();

    QeResourceFile* f1 = QeResourceFile::ReferenceRead(kFileA, nullptr, record, 1, 0);
    QeResourceFile* f2 = QeResourceFile::ReferenceRead(kFileA, nullptr, record, 2, 0);
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1, f2);
    EXPECT_EQ(fake.read_requests, 1);
    EXPECT_FALSE(f1->IsReadDone());
    EXPECT_EQ(f1->GetRefCnt(), 3u);  // two requesters and the leading task
    // A synchronous reference to the pending file returns the same, still empty directory.
    EXPECT_EQ(QeResourceFile::ReferenceLoad(kFileA, nullptr), f1);
    EXPECT_EQ(f1->GetRefCnt(), 4u);
    f1->SubRef(1);

    QeLoadResourceTask::SysIdle();  // the read has not arrived: nothing happens
    EXPECT_EQ(calls(), "");
    fake.serve();
    EXPECT_EQ(calls(), "");  // the worker's result only lands in the mailbox
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "2:1 1:1");
    EXPECT_TRUE(f1->IsReadDone());
    EXPECT_NE(f1->FindResourceMine(QeResource::Bin, datapack::resName("data")), nullptr);
    EXPECT_EQ(f1->GetRefCnt(), 2u);
    EXPECT_EQ(QeLoadResourceTask::head, nullptr);
    EXPECT_EQ(QeLoadResourceTask::read_count, 0);
    EXPECT_EQ(QeLoadResourceTask::read_res_num, 0);

    // Once read, a request is answered before ReferenceRead returns.
    calls().clear();
    EXPECT_EQ(QeResourceFile::ReferenceRead(kFileA, nullptr, record, 3, 0), f1);
    EXPECT_EQ(calls(), "3:1");
    EXPECT_EQ(f1->GetRefCnt(), 3u);
    EXPECT_EQ(fake.read_requests, 1);

    for (int i = 0; i < 3; ++i) f1->Release();
    EXPECT_EQ(QeResourceFile::FindFile(kFileA), nullptr);
    coretest::expectHeapsSound();
  });
}

TEST(LoadTask, ReleasedBeforeTheReadIsIssuedCancelsIt) {
  loadtest::run([] {
    FakeFiles fake;
    for (int n : {kFileA, kFileB, kFileC}) fake.files[n] = image("dir_", "data");
    fake.install();
    calls().clear();
    // With fewer than 16 tasks the limit is 1: two reads go out, the third waits.
    QeResourceFile* a = QeResourceFile::ReferenceRead(kFileA, nullptr, record, 1, 0);
    QeResourceFile* b = QeResourceFile::ReferenceRead(kFileB, nullptr, record, 2, 0);
    QeResourceFile* c = QeResourceFile::ReferenceRead(kFileC, nullptr, record, 3, 0);
    EXPECT_EQ(fake.read_requests, 2);
    EXPECT_EQ(QeLoadResourceTask::read_count, 2);
    c->Release();  // only the task holds it now

    fake.serve();
    fake.serve();
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "1:1 2:1 3:1");
    EXPECT_TRUE(has("Read Cancel[1202]\n"));
    EXPECT_EQ(fake.read_requests, 2);  // never read
    EXPECT_EQ(QeResourceFile::FindFile(kFileC), nullptr);
    EXPECT_EQ(QeLoadResourceTask::read_count, 0);
    a->Release();
    b->Release();
    coretest::expectHeapsSound();
  });
}

// A minimal actor for requests made on an actor's behalf.
struct LoadActor : VmAttachActor {};

TEST(LoadTask, DeletingTheRequesterGivesOkZeroWhileTheFileStillLoads) {
  loadtest::run([] {
    FakeFiles fake;
    fake.files[kFileA] = image("dirA", "data");
    fake.install();
    calls().clear();
    auto* caster = new LoadActor;
    auto* target = new LoadActor;
    QeResourceFile* f = QeResourceFile::ReferenceRead(caster, target, kFileA, nullptr, record, 7, 0);
    ASSERT_NE(QeLoadResourceTask::head, nullptr);
    EXPECT_EQ(QeLoadResourceTask::head->GetCaster(), caster);
    EXPECT_EQ(caster->attached_caster, QeLoadResourceTask::head);
    EXPECT_EQ(target->attached_target, QeLoadResourceTask::head);
    delete target;  // the task learns of it and stays queued
    EXPECT_EQ(QeLoadResourceTask::head->GetTarget(), nullptr);
    fake.serve();
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "7:0");
    EXPECT_TRUE(f->IsReadDone());
    EXPECT_EQ(caster->attached_caster, nullptr);  // the ended task left the chain
    delete caster;
    f->Release();
  });
}

TEST(LoadTask, MemoryEmergencyGivesTheImageBackAndTheFileIsReadAgain) {
  loadtest::run([] {
    FakeFiles fake;
    fake.files[kFileA] = image("dirA", "data", 4096);
    fake.install();
    calls().clear();
    QeResourceFile* f = QeResourceFile::ReferenceRead(kFileA, nullptr, record, 1, 0);
    const int blocks = restest::dataBlocks();
    fake.serve();
    EXPECT_EQ(restest::dataBlocks(), blocks + 1);  // the read buffer
    EXPECT_EQ(QeMemory::DeleteLowPriority(), 1);
    EXPECT_TRUE(has("retry file read[1200]\n"));
    EXPECT_EQ(restest::dataBlocks(), blocks);
    EXPECT_EQ(QeLoadResourceTask::read_count, 0);
    EXPECT_FALSE(QeLoadResourceTask::SysMemoryRelease());  // nothing else to give back

    QeLoadResourceTask::SysIdle();  // issued again
    EXPECT_EQ(fake.read_requests, 2);
    EXPECT_EQ(calls(), "");
    fake.serve();
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "1:1");
    EXPECT_TRUE(f->IsReadDone());
    f->Release();
  });
}

TEST(LoadTask, RefusedReadsGiveTheirCountBackAndFail) {
  loadtest::run([] {
    FakeFiles fake;
    for (int n : {kFileA, kFileB, kFileC}) fake.files[n] = image("dir_", "data");
    fake.install();
    calls().clear();
    fake.refuse = true;
    QeResourceFile* a = QeResourceFile::ReferenceRead(kFileA, nullptr, record, 1, 0);
    QeResourceFile* b = QeResourceFile::ReferenceRead(kFileB, nullptr, record, 2, 0);
    EXPECT_EQ(QeLoadResourceTask::read_count, 0);
    EXPECT_TRUE(has("!Error:ERROR!:file ga nee! [1200]"));
    EXPECT_EQ(calls(), "");  // never inside the request
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "1:0 2:0");
    EXPECT_FALSE(a->IsReadDone());
    a->Release();
    b->Release();

    // Loading goes on for everyone else.
    fake.refuse = false;
    calls().clear();
    QeResourceFile* c = QeResourceFile::ReferenceRead(kFileC, nullptr, record, 3, 0);
    EXPECT_EQ(fake.read_requests, 1);
    fake.serve();
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "3:1");
    c->Release();
    coretest::expectHeapsSound();
  });
}

TEST(LoadTask, AFailedAttemptWaitsForTheRetryAndAReadThatStaysFailedEndsTheTask) {
  loadtest::run([] {
    FakeFiles fake;
    fake.files[kFileA] = image("dirA", "data");
    fake.files[kFileB] = image("dirB", "data");
    fake.install();
    calls().clear();
    const int data_blocks = restest::dataBlocks();

    // File A: the first attempt fails while the worker still holds the request, the
    // retry succeeds.
    QeResourceFile* a = QeResourceFile::ReferenceRead(kFileA, nullptr, record, 1, 0);
    loadtest::Request ra = fake.queue.front();
    fake.queue.clear();
    fake.reading = true;
    FakeFiles::deliver(ra, true);
    QeLoadResourceTask::SysIdle();
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "");
    FakeFiles::deliver(ra, false);
    fake.reading = false;
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "1:1");
    EXPECT_FALSE(has("Read Error"));

    // File B: every attempt fails; once the file manager is done the task fails, and a
    // late result for it only gives its buffer back.
    calls().clear();
    QeResourceFile* b = QeResourceFile::ReferenceRead(kFileB, nullptr, record, 2, 0);
    loadtest::Request rb = fake.queue.front();
    fake.queue.clear();
    FakeFiles::deliver(rb, true);
    QeLoadResourceTask::SysIdle();  // drains the failure; the look came before it
    EXPECT_EQ(calls(), "");
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "2:0");
    EXPECT_TRUE(has("!Error:ERROR!:Read Error QeLoadResourceTask\n"));
    EXPECT_EQ(QeLoadResourceTask::read_count, 0);
    FakeFiles::deliver(rb, false);
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "2:0");
    EXPECT_FALSE(b->IsReadDone());
    a->Release();
    b->Release();
    EXPECT_EQ(restest::dataBlocks(), data_blocks);
  });
}

TEST(LoadTask, ADirectoryDestroyedWhileLoadingIsNeverFilled) {
  loadtest::run([] {
    FakeFiles fake;
    fake.files[kFileA] = image("dirA", "data");
    fake.install();
    calls().clear();
    QeResourceFile* f = QeResourceFile::ReferenceRead(kFileA, nullptr, record, 1, 0);
    const int data_blocks = restest::dataBlocks();
    delete f;
    ASSERT_NE(QeLoadResourceTask::head, nullptr);
    EXPECT_TRUE(QeLoadResourceTask::head->file_deleted);
    fake.serve();
    loadtest::lastFile() = f;
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "1:0");
    EXPECT_EQ(loadtest::lastFile(), nullptr);  // never the destroyed directory
    EXPECT_EQ(QeResourceFile::FindFile(kFileA), nullptr);
    EXPECT_EQ(restest::dataBlocks(), data_blocks);
    coretest::expectHeapsSound();
  });
}

TEST(LoadTask, OpeningStopsAtTheFrameBudgetAndQuickReadsGoFirst) {
  loadtest::run([] {
    FakeFiles fake;
    for (int n : {kFileA, kFileB, kFileC}) fake.files[n] = image("dir_", "data");
    fake.install();
    calls().clear();
    QeResourceFile* a = QeResourceFile::ReferenceRead(kFileA, nullptr, record, 1, 0);
    QeResourceFile* b = QeResourceFile::ReferenceRead(kFileB, nullptr, record, 2, 0);
    QeResourceFile* c = QeResourceFile::ReferenceRead(kFileC, nullptr, record, 3, 1);
    EXPECT_EQ(QeLoadResourceTask::head->dvd_pos, kFileC);  // quick read at the head
    EXPECT_EQ(fake.read_requests, 2);                      // C waits for the limit
    fake.serve();
    fake.serve();
    loadtest::g_t0 = 250;  // fewer than 8 lines to the next 256 mark
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "");  // the walk stopped after the head
    loadtest::g_t0 = 100;
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "1:1 2:1");
    EXPECT_EQ(fake.read_requests, 3);  // C issued once the reads were opened
    fake.serve();
    loadtest::g_t0 = 250;  // the first task visited is always looked at
    QeLoadResourceTask::SysIdle();
    EXPECT_EQ(calls(), "1:1 2:1 3:1");
    for (QeResourceFile* f : {a, b, c}) f->Release();
  });
}

// The result arrives from another EE thread, as from the file worker: its read buffer is
// taken there under the heap lock and only posted; the main thread opens it.
TEST(LoadTask, AResultFromTheWorkerThreadIsOpenedOnTheMainThread) {
  loadtest::run([] {
    FakeFiles fake;
    fake.files[kFileA] = image("dirA", "data", 2048);
    fake.install();
    calls().clear();
    QeResourceFile* f = QeResourceFile::ReferenceRead(kFileA, nullptr, record, 1, 0);
    ASSERT_EQ(fake.queue.size(), 1u);
    static loadtest::Request pending;
    pending = fake.queue.front();
    fake.queue.clear();
    ThreadParam tp;
    tp.entry = [](void*) { FakeFiles::deliver(pending, false); };
    tp.initPriority = 3;  // runs only while the main thread waits
    StartThread(CreateThread(&tp), nullptr);
    int frames = 0;
    while (calls().empty() && frames < 10) {
      QeLoadResourceTask::SysIdle();
      sceGsSyncV(0);
      ++frames;
    }
    EXPECT_EQ(calls(), "1:1");
    EXPECT_TRUE(f->IsReadDone());
    f->Release();
    coretest::expectHeapsSound();
  });
}

TEST(LoadTask, SynchronousLoadOfAMissingNumberGivesUp) {
  loadtest::run([] {
    FakeFiles fake;
    fake.files[kFileA] = image("dirA", "data");
    fake.install();
    EXPECT_EQ(QeResourceFile::Load(kFileB, nullptr), nullptr);
    EXPECT_EQ(fake.size_queries, kQeLoadRetries);
    QeResourceFile* f = QeResourceFile::Load(kFileA, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->IsReadDone());
    EXPECT_EQ(f->GetRefCnt(), 1u);
    f->Release();
  });
}

TEST(LoadTask, ReadLimitFollowsTheBacklogAndTheAlert) {
  loadtest::run([] {
    EXPECT_EQ(QeLoadResourceTask::ReadLimit(), 1);
    QeLoadResourceTask::read_res_num = 47;
    EXPECT_EQ(QeLoadResourceTask::ReadLimit(), 3);
    QeLoadResourceTask::read_res_num = 1000;
    EXPECT_EQ(QeLoadResourceTask::ReadLimit(), 16);
    mem_alert = true;
    EXPECT_EQ(QeLoadResourceTask::ReadLimit(), 1);
    mem_alert = false;
    QeLoadResourceTask::read_res_num = 0;
  });
}

}  // namespace

// The music server and its load task, frame by frame against the module.
#include <map>

#include "tests/main/sound/sound_fixture.h"

using soundtest::rd32;
using soundtest::SoundTest;

namespace {

// One music entry as it went over the link. The words are signed so that 0xFFFFFFFF compares as
// -1.
struct Sent {
  int frame;
  int op;
  s32 w1, w2, w3;
};

struct MusicTest : SoundTest {
  // Grows over all runFrames calls in a test. Frame numbers start at 1 and keep counting even when
  // a test clears the list.
  std::vector<Sent> sent;
  int frameNo = 0;

  // Runs frames, noting every music entry sent and the frame it went in.
  void runFrames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frameNo;
      // Without this, the flushes of earlier frames would be recorded again under the new frame
      // number. It also drops whatever was sent between two runFrames calls.
      console::sif::clearEvents();
      frame();
      for (auto& f : flushes())
        for (size_t at = 0; at + 32 <= f.bytes.size();) {
          int op = static_cast<int>(rd32(&f.bytes[at]));
          if (op >= 15 && op <= 33)
            sent.push_back({frameNo, op, static_cast<s32>(rd32(&f.bytes[at + 4])),
                            static_cast<s32>(rd32(&f.bytes[at + 8])),
                            static_cast<s32>(rd32(&f.bytes[at + 12]))});
          // Entries are 32, 64 or 128 bytes long, so a fixed step of 32 would take the tail of a
          // long one for an opcode.
          at += KvsEntrySize(op);
        }
    }
  }
  // Returns the earliest match, or null. The pointer goes into the vector, so running more frames
  // or clearing the list can invalidate it.
  const Sent* find(int op, int from = 0) const {
    for (const Sent& s : sent)
      if (s.op == op && s.frame >= from) return &s;
    return nullptr;
  }
  int count(int op) const {
    int n = 0;
    for (const Sent& s : sent) n += s.op == op;
    return n;
  }
  // Runs until the server has the tune (at most `limit` frames).
  void untilRead(int limit = 120) {
    // The limit turns a load that never ends into a failed assertion instead of a hang. That
    // assertion leaves only this helper; the calling test goes on.
    for (int i = 0; i < limit && QeMusicServer::IsReading(); ++i) runFrames(1);
    ASSERT_FALSE(QeMusicServer::IsReading());
  }
};

TEST_F(MusicTest, ChangeFadesOutWaitsReadsAndStarts) {
  options.musicReadFields = 6;
  run([&] {
    QeMusicServer::SetBaseVolume(0.5f);
    QeMusicServer::Play(5, 100, 20, 10, 1);
    ASSERT_NE(QeMusicLoadTask::task, nullptr);
    EXPECT_EQ(QeMusicLoadTask::task->fade_out_time, 30);  // raised from 10
    EXPECT_TRUE(QeMusicServer::IsReading());
    untilRead();

    const Sent* replay = find(24);
    const Sent* fade = find(33);
    ASSERT_TRUE(replay && fade);
    EXPECT_EQ(fade->frame, 1);
    EXPECT_EQ(fade->w1, -1);
    EXPECT_EQ(fade->w2, 30);
    // Fade and cut share opcode 33, so the search starts at frame 2 to pass over the fade sent in
    // frame 1.
    const Sent* cut = find(33, 2);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->frame, 32);  // thirty frames of fade, then cut
    EXPECT_EQ(cut->w2, 0);
    const Sent* read = find(18);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->frame, 37);  // five steps later
    EXPECT_EQ(read->w1, 5);
    const Sent* play = find(19);
    ASSERT_NE(play, nullptr);
    EXPECT_GE(play->frame, read->frame + 6);  // after the module's read
    EXPECT_EQ(play->w1, 5);
    // Fade-in: volume 0 at once, then 100 × 0.5 over 20.
    std::vector<Sent> vols;
    for (const Sent& s : sent)
      if (s.op == 26 && s.frame >= play->frame) vols.push_back(s);
    // The base volume scales the request: 100 × 0.5 gives the 50 expected as the target.
    ASSERT_EQ(vols.size(), 2u);
    EXPECT_EQ(vols[0].w2, 0);
    EXPECT_EQ(vols[0].w3, 0);
    EXPECT_EQ(vols[1].w2, 20);
    EXPECT_EQ(vols[1].w3, 50);

    EXPECT_EQ(QeMusicServer::current_music_no, 5);
    EXPECT_EQ(QeMusicLoadTask::task, nullptr);
    // Longer than the 20-frame fade-in, so the module has reached its final volume.
    runFrames(25);
    auto m = module();
    EXPECT_TRUE(m.musicPlaying);
    EXPECT_EQ(m.musicVolume, 50);
    EXPECT_NE(world.log.find("Play Music Data[5]"), std::string::npos);

    // The same tune again: nothing, whatever the other values.
    QeMusicServer::Play(5, 10, 0, 90, 0);
    EXPECT_EQ(QeMusicLoadTask::task, nullptr);

    // Tune 0: fade out and silence; no read, no play.
    sent.clear();
    // With the list emptied, the counts below cover this request alone. The two entries of opcode
    // 33 are the fade and the cut.
    QeMusicServer::Play(0, 127, 0, 30, 0);
    untilRead();
    EXPECT_EQ(count(18), 0);
    EXPECT_EQ(count(19), 0);
    EXPECT_GE(count(33), 2);
    EXPECT_EQ(QeMusicServer::current_music_no, 0);
    runFrames(2);
    EXPECT_FALSE(module().musicPlaying);
  });
}

TEST_F(MusicTest, ReadOnlyReadsAndANewRequestReplacesTheRunningOne) {
  run([&] {
    QeMusicServer::Read(7);
    EXPECT_TRUE(QeMusicServer::IsReading());
    // Blocks until the read is done without going through runFrames, so the entries for tune 7 do
    // not reach the list.
    QeMusicServer::ReadFinish();
    EXPECT_EQ(QeMusicServer::current_music_no, 7);
    EXPECT_EQ(module().tuneRead, 7);
    runFrames(2);
    EXPECT_FALSE(module().musicPlaying);

    QeMusicServer::Play(8, 127, 0, 30, 0);
    // Ten frames end well inside the 30-frame fade, before tune 8 could be read.
    runFrames(10);
    QeMusicLoadTask* first = QeMusicLoadTask::task;
    QeMusicServer::Play(9, 127, 0, 30, 0);
    EXPECT_NE(QeMusicLoadTask::task, nullptr);
    // Phase 0 shows a task starting afresh; comparing addresses would prove little, as a new task
    // may reuse the old one's memory.
    EXPECT_EQ(QeMusicLoadTask::task->phase, 0);
    (void)first;
    untilRead();
    EXPECT_EQ(QeMusicServer::current_music_no, 9);
    for (const Sent& s : sent) EXPECT_FALSE(s.op == 18 && s.w1 == 8) << "tune 8 was never read";
    runFrames(2);
    EXPECT_TRUE(module().musicPlaying);
    EXPECT_EQ(module().tuneRead, 9);
  });
}

TEST_F(MusicTest, PlayNowBlocksUntilTheTunePlays) {
  run([&] {
    world.sys_neck = 2.0f;
    QeMusicServer::PlayNow(4);
    EXPECT_EQ(QeMusicServer::current_music_no, 4);
    EXPECT_EQ(world.sys_neck, 2.0f);  // restored
    sceGsSyncV(0);
    EXPECT_TRUE(module().musicPlaying);
    EXPECT_EQ(module().tuneRead, 4);
  });
}

TEST_F(MusicTest, ARequestWithoutMemoryLeavesNothingToWaitFor) {
  run([&] {
    // Fill the element heap.
    std::vector<void*> blocks;
    // Each size is taken until it fails, then halved down to 16 bytes, so that smaller gaps are
    // used up too.
    for (u32 size = 1u << 24; size >= 16; size /= 2)
      while (void* p = QeGetMem(size, MEM_ELEM)) blocks.push_back(p);
    QeMusicServer::Play(5, 127, 0, 30, 0);
    EXPECT_EQ(QeMusicLoadTask::task, nullptr);
    // The failed request must not stay recorded, since asking for the same tune again has to start
    // a task below.
    EXPECT_EQ(QeMusicServer::last_request, 0);
    EXPECT_FALSE(QeMusicServer::IsReading());  // ReadFinish would not wait for ever
    for (void* p : blocks) QeFreeMem(p);

    QeMusicServer::Play(5, 127, 0, 30, 0);  // asked again, it runs
    EXPECT_NE(QeMusicLoadTask::task, nullptr);
    untilRead();
    EXPECT_EQ(QeMusicServer::current_music_no, 5);
  });
}

}  // namespace

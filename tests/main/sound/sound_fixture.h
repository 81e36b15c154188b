// Runs sound tests on a stepped kernel with the console's heaps and the sound module stand-in
// loaded and bound, and gives a minimal frame loop.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/iop/iop.h"
#include "console/iop/sound.h"
#include "console/sif/sif.h"
#include "main/core/core.h"
#include "main/sound/sound.h"
#include "tests/console/ee/ee_fixture.h"

namespace soundtest {

inline u32 rd32(const u8* b) { return u32(b[0]) | u32(b[1]) << 8 | u32(b[2]) << 16 | u32(b[3]) << 24; }
inline void wr32(u8* b, u32 v) {
  for (int i = 0; i < 4; ++i) b[i] = u8(v >> (8 * i));
}

// A world that keeps the log.
struct TestWorld : QeSoundWorld {
  std::string log;
  void Log(const char* text) override { log += text; }
  void addSystem(u32 name, QeSepRes* res) {
    for (int i = 0; i < kMaxSystemSounds; ++i)
      if (!system_sounds[i]) {
        system_names[i] = name;
        system_sounds[i] = res;
        return;
      }
  }
};

struct SoundTest : ::testing::Test {
  eetest::Scenario s;
  console::iop::Iop iop;  // after the kernel, so it goes first
  console::iop::SoundOptions options;
  TestWorld world;
  bool loadModule = true;

  void SetUp() override {
    options.hostAudio = false;
    console::sif::record(true);
  }

  console::iop::SoundSnapshot module() {
    auto* m = console::iop::currentSoundModule();
    EXPECT_NE(m, nullptr);
    return m ? m->snapshot() : console::iop::SoundSnapshot{};
  }

  // Runs body on the main EE thread with the sound library started.
  void run(const std::function<void()>& body) {
    console::iop::registerSoundModule(iop, options);
    s.run([&] {
      QeInitHeaps();
      QeTask::SysInit();
      KvsSysReset();
      QeSoundElem::SysReset();
      QeMusicServer::SysReset();
      QeSoundElem::world = &world;
      sceSifInitRpc(0);
      if (loadModule) {
        EXPECT_GT(sceSifLoadModule(console::iop::kSoundModulePath, 0, nullptr), 0);
        EXPECT_NE(KvsStartIopSound(0), 0u);
      }
      body();
      // Leave nothing in flight for the next test.
      KvsReportStandbyStatus(1);
      KvsIopCommandSend();
      while (KvsIsBound() && KvsReportStandbyStatus(0)) sceGsSyncV(0);
      sceGsSyncV(0);
    });
    QeSoundElem::world = QeSoundDefaultWorld();  // never left dangling between tests
  }

  // The end of one frame and the start of the next, as the frame loop runs them: what the
  // test did since the last call happened "during the frame".
  void frame() {
    QeTask::SysIdle();
    QeSoundElem::SysMove();
    sceGsSyncV(0);
    if (QeSoundElem::send_size) KvsReportStandbyStatus(1);
    if (QeSoundElem::se_req_num || QeSoundElem::sound_command_send || QeSoundElem::head) {
      KvsIopCommandSend();
      QeSoundElem::sound_command_send = false;
    }
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // Calls recorded to a server (function 0 of 0x1000: the flushes).
  static std::vector<console::sif::Event> calls(u32 server, int function = -1) {
    std::vector<console::sif::Event> out;
    for (auto& e : console::sif::events())
      if (e.kind == console::sif::Event::call && e.server == server &&
          (function < 0 || e.function == static_cast<u32>(function)))
        out.push_back(e);
    return out;
  }
  static std::vector<console::sif::Event> flushes() { return calls(kKvsCommandServer, 0); }
  static std::vector<console::sif::Event> dmas() {
    std::vector<console::sif::Event> out;
    for (auto& e : console::sif::events())
      if (e.kind == console::sif::Event::dma) out.push_back(e);
    return out;
  }
  // Opcodes of every entry in the recorded flushes, in order.
  static std::vector<int> sentOpcodes() {
    std::vector<int> ops;
    for (auto& f : flushes())
      for (size_t at = 0; at + 32 <= f.bytes.size();) {
        int op = static_cast<int>(rd32(&f.bytes[at]));
        ops.push_back(op);
        at += KvsEntrySize(op);
      }
    return ops;
  }
};

// A resource of its own (no file) of `type` with `payload` bytes, filled by fill.
template <class R>
R* makeResource(RES_TYPE type, u32 name, u32 payload, const std::function<void(u8*)>& fill) {
  QeResource::extend_mem_size = QeResourceHeader::kSize + payload;
  R* r = new R();
  QeResource::extend_mem_size = 0;
  if (!r) return nullptr;
  r->SetId(name);
  r->SetType(type);
  r->GetHeader()->setBnum((QeResourceHeader::kSize + payload + 15) / 16);
  fill(static_cast<u8*>(r->GetData()));
  return r;
}

// A sound effect: SeSepHEAD {Head, Sequence, Size} then filler; Size counts the header.
inline QeSepRes* makeSep(s32 sequence, u32 size = 64, bool loop = false, u32 name = 0) {
  return makeResource<QeSepRes>(QeResource::Sep, name ? name : 0x70655300u + u32(sequence & 0xFF),
                                size, [&](u8* d) {
    std::memset(d, 0x5A, size);
    wr32(d + 0, 0x53455053);
    wr32(d + 4, 0);
    wr32(d + 8, static_cast<u32>(sequence));
    wr32(d + 12, size | (loop ? 0x80000000u : 0));
  });
}

}  // namespace soundtest

// 3D sound, the request spool, staging of effect data, sound elements and the zone's sound.
#include <algorithm>

#include "tests/main/sound/sound_fixture.h"
#include "tools/datapack/resource_image.h"

using soundtest::makeSep;
using soundtest::rd32;
using soundtest::SoundTest;

namespace {

struct Calc3DCase {
  const char* name;
  float x, y, z;
  float near, far;
  int keep, height_mode;
  int pan_in, vol_in;
  int ret, pan_out, vol_out;
};

// Camera at the origin looking down +z, screen distance 512, default width 512: the pan
// ratio is x / depth.
const Calc3DCase kCalc3D[] = {
    {"0.05 units away: unchanged", 0.05f, 0, 0, 0, 0, 0, 0, 40, 100, 100, 40, 100},
    {"inside near: full volume, centred", 0, 0, 2, 0, 0, 0, 0, 40, 100, 100, 64, 100},
    {"half way to far", 0, 0, 16.5f, 0, 0, 0, 0, 40, 100, 50, 64, 50},
    {"exactly at far: volume 0, not dropped", 0, 0, 30, 0, 0, 0, 0, 40, 100, 0, 64, 0},
    {"beyond far: dropped", 3, 0, 31, 0, 0, 0, 0, 40, 100, 0, 40, 0},
    {"beyond far with keep: volume 1", 3, 0, 31, 0, 0, 1, 0, 40, 100, 1, 67, 1},
    {"behind the camera: x0.65", 0, 0, -2, 0, 0, 0, 0, 40, 100, 65, 64, 65},
    {"behind, lateral, depth at least 1", 1, 0, -0.5f, 0, 0, 0, 0, 40, 100, 65, 104, 65},
    {"pan clamped right", 10, 0, 1, 0, 0, 0, 0, 100, 100, 73, 127, 73},
    {"pan clamped left", -10, 0, 1, 0, 0, 0, 0, 100, 100, 73, 0, 73},
    {"height counts three times", 0, 2, 0, 0, 0, 0, 0, 40, 100, 88, 64, 88},
    {"height kept as is", 0, 2, 0, 0, 0, 0, 1, 40, 100, 100, 64, 100},
    {"height ignored", 0, 2, 0, 0, 0, 0, 2, 40, 100, 100, 40, 100},
    {"own near and far", 0, 0, 15, 10, 20, 0, 0, 40, 100, 50, 64, 50},
};

}  // namespace

TEST_F(SoundTest, Calc3DFollowsTheCamera) {
  run([&] {
    for (const Calc3DCase& c : kCalc3D) {
      SCOPED_TRACE(c.name);
      float pos[4] = {c.x, c.y, c.z, 1};
      int pan = c.pan_in, vol = c.vol_in;
      EXPECT_EQ(QeSepSound::Calc3D(pan, vol, pos, c.near, c.far, 0, c.keep, c.height_mode), c.ret);
      EXPECT_EQ(pan, c.pan_out);
      EXPECT_EQ(vol, c.vol_out);
    }
    // A camera moved and turned: a sound straight ahead of it is centred.
    float turned[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1};  // x -> z, z -> -x
    std::copy(std::begin(turned), std::end(turned), world.camera);
    float ahead[4] = {5, 0, 0, 1};
    int pan = 100, vol = 100;
    EXPECT_EQ(QeSepSound::Calc3D(pan, vol, ahead, 10, 20, 0, 0, 0), 100);
    EXPECT_EQ(pan, 64);
  });
}

TEST_F(SoundTest, SpoolTakesSixteenResourcesAFrame) {
  run([&] {
    std::vector<QeSepRes*> res;
    for (int i = 0; i < 17; ++i) res.push_back(makeSep(100 + i));
    for (int i = 0; i < 16; ++i) EXPECT_NE(QeSepSound::Play(res[i], 64, 127), 0) << i;
    EXPECT_NE(QeSepSound::Play(res[3], 64, 127), 0);  // already spooled: no new slot
    EXPECT_EQ(QeSepSound::Play(res[16], 64, 127), 0);  // the 17th plays nothing
    frame();
    EXPECT_EQ(QeSoundElem::se_req_num, 0);  // emptied every frame
    EXPECT_NE(QeSepSound::Play(res[16], 64, 127), 0);
    frame();
    for (QeSepRes* r : res) delete r;
  });
}

TEST_F(SoundTest, DataIsStagedOnceAndSentInOneTransferAFrame) {
  run([&] {
    QeSepRes* a = makeSep(7, 48);
    QeSepRes* b = makeSep(8, 80);
    QeSepRes* c = makeSep(9, 64, true);
    frame();
    console::sif::clearEvents();
    QeSepSound::Play(a, 64, 100);
    QeSepSound::Play(b, 64, 100);
    QeSepSound::Play(c, 64, 100);
    frame();  // data staged at the end of this frame
    ASSERT_EQ(dmas().size(), 1u);
    EXPECT_EQ(dmas()[0].bytes.size(), 48u + 80u + 64u);
    // Its own buffer in main memory, a block of the heaps.
    EXPECT_TRUE(QeIsBlockOf(QeDataMcb::head, QePtr2Mcb(QeSoundElem::staging)));
    std::vector<int> ops = sentOpcodes();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), 38), 1);
    frame();  // the plays reach the module after their data
    auto m = module();
    EXPECT_EQ(m.held, (std::vector<s32>{7, 8, 9}));
    EXPECT_EQ(m.effects.size(), 3u);

    // Held data is not sent again.
    console::sif::clearEvents();
    QeSepSound::Play(a, 64, 100);
    frame();
    frame();
    EXPECT_TRUE(dmas().empty());

    // 64 KiB a frame: what does not fit waits; the play goes out regardless.
    QeSepRes* big = makeSep(20, 0xFF00);
    QeSepRes* more = makeSep(21, 0x200);
    console::sif::clearEvents();
    QeSepSound::Play(big, 64, 100);
    QeSepSound::Play(more, 64, 100);
    frame();
    ASSERT_EQ(dmas().size(), 1u);
    EXPECT_EQ(dmas()[0].bytes.size(), 0xFF00u);
    frame();
    std::vector<s32> held = module().held;
    EXPECT_EQ(std::count(held.begin(), held.end(), 21), 0);
    for (QeSepRes* r : {a, b, c, big, more}) delete r;
  });
}

TEST_F(SoundTest, ElementPlaysFollowsAndEnds) {
  options.effectFields = 20;
  run([&] {
    QeSepRes* once = makeSep(30, 64);
    QeSepRes* loop = makeSep(31, 64, true);
    float far_away[4] = {0, 0, 100, 1};
    float here[4] = {0, 0, 5, 1};
    QeSoundElem* e1 = QeSepSound::Play(once, here, 0, 0, 0, 40, 100);
    QeSoundElem* e2 = QeSepSound::Play(loop, &here, 0, 0, 0, 40, 100);
    ASSERT_TRUE(e1 && e2);
    EXPECT_EQ(QeSoundElem::head, e2);
    frame();
    EXPECT_NE(e1->se_id, 0);
    EXPECT_NE(e2->se_id, 0);
    frames(3);
    EXPECT_EQ(module().effects.size(), 2u);

    // The followed position moves: volume goes out once, when it changes.
    here[2] = 16.5f;
    console::sif::clearEvents();
    frames(2);
    std::vector<int> ops = sentOpcodes();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), 42), 1);

    // The one-shot ends in the module; its element dies. The loop stays.
    frames(25);
    EXPECT_EQ(QeSoundElem::head, e2);
    EXPECT_EQ(e2->next, nullptr);

    // A never-ending sound out of range is stopped but lives on, and comes back.
    std::copy(std::begin(far_away), std::end(far_away), here);
    frames(2);
    EXPECT_EQ(QeSoundElem::head, e2);
    EXPECT_EQ(e2->se_id, 0);
    frames(2);
    EXPECT_TRUE(module().effects.empty());
    here[2] = 5;
    frame();
    EXPECT_NE(e2->se_id, 0);

    // Closing the resource deletes its elements.
    QeSepSound::Close(loop);
    EXPECT_EQ(QeSoundElem::head, nullptr);
    frame();
    delete once;
    delete loop;
  });
}

TEST_F(SoundTest, ClosingAResourceClearsSpoolAndZoneSound) {
  run([&] {
    QeSepRes* r = makeSep(40);
    QeSepRes* other = makeSep(41);
    QeSepSound::Play(other, 64, 64);
    QeSoundElem::SetZoneSound(r);
    EXPECT_EQ(QeSoundElem::zone_sound, r);
    EXPECT_EQ(QeSoundElem::req_buffer[1], r);
    QeSepSound::Close(r);
    EXPECT_EQ(QeSoundElem::zone_sound, nullptr);
    EXPECT_EQ(QeSoundElem::req_buffer[1], nullptr);  // the slot stays, empty
    EXPECT_EQ(QeSoundElem::req_buffer[0], other);
    EXPECT_EQ(QeSoundElem::se_req_num, 2);
    frame();
    delete r;
    delete other;
  });
}

// The library's classes as the resource opener makes them once registered: a file's wave bank
// reaches the module as the file opens, and closing the file forgets its sound effect.
TEST_F(SoundTest, RegisteredClassesSendWaveBanksOnOpeningAndForgetSoundEffectsOnClosing) {
  struct Unregister {
    ~Unregister() {
      QeRegisterResClass(QeResource::Sep, nullptr);
      QeRegisterResClass(QeResource::Wd, nullptr);
    }
  } unregister;
  run([&] {
    QeResource::SysInit();
    QeSoundResInstall();
    std::vector<u8> bank(0x40);
    for (u32 i = 0; i < bank.size(); ++i) bank[i] = u8(i * 7);
    std::vector<u8> sep(64, 0x5A);
    soundtest::wr32(&sep[0], 0x53455053);
    soundtest::wr32(&sep[4], 0);
    soundtest::wr32(&sep[8], 42);
    soundtest::wr32(&sep[12], 64);
    datapack::ResourceImage img;
    img.dir(QeSoundName("snd ")).chunk(QeResource::Wd, QeSoundName("wav3"), bank);
    img.chunk(QeResource::Sep, QeSoundName("se42"), sep).end();
    void* buf = QeGetMem(static_cast<u32>(img.bytes().size()), MEM_UPPER);
    ASSERT_NE(buf, nullptr);
    std::memcpy(buf, img.bytes().data(), img.bytes().size());
    console::sif::clearEvents();
    QeResourceFile* f = OpenResource(buf, static_cast<u32>(img.bytes().size()), 0, nullptr, nullptr);
    QeFreeMem(buf);
    ASSERT_NE(f, nullptr);
    std::vector<console::sif::Event> sent = dmas();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, bank);

    QeResource* r = f->FindResourceMine(QeResource::Sep, QeSoundName("se42"));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->GetRuntimeClass(), &QeSepRes::classQeSepRes);
    QeSoundElem::SetZoneSound(static_cast<QeSepRes*>(r));
    EXPECT_TRUE(f->Release());
    EXPECT_EQ(QeSoundElem::zone_sound, nullptr);
    EXPECT_EQ(QeSoundElem::req_buffer[0], nullptr);
    frame();
  });
}

TEST_F(SoundTest, ZoneSoundPlaysOnceAndFollowsTheZoneVolume) {
  run([&] {
    QeSepRes* wind = makeSep(50, 64, true);
    QeSepRes* rain = makeSep(51, 64, true);
    QeSoundElem::SetZoneVolume(0.5f);
    console::sif::clearEvents();
    QeSoundElem::SetZoneSound(wind);
    QeSoundElem::SetZoneSound(wind);  // the same: nothing
    EXPECT_EQ(world.log, "ChangeZoneSound[No:50][pan:64][vol:63]\n");
    EXPECT_NE(QeSoundElem::zone_sound_id, 0);
    frames(3);
    auto m = module();
    ASSERT_EQ(m.effects.size(), 1u);
    EXPECT_EQ(m.effects[0].number, 50);
    EXPECT_EQ(m.effects[0].volume, 63);
    EXPECT_EQ(m.effects[0].fieldsLeft, -1);  // a loop

    QeSoundElem::SetZoneVolume(1.0f);  // re-sent to the playing zone sound, by its number
    frames(2);
    EXPECT_EQ(module().effects[0].volume, 127);

    QeSoundElem::SetZoneSound(nullptr);  // forgotten, not stopped
    frames(2);
    EXPECT_EQ(module().effects.size(), 1u);
    QeSoundElem::SetZoneSound(rain);
    EXPECT_EQ(QeSoundElem::zone_sound_seq_num, 51);
    frames(3);
    delete wind;
    delete rain;
  });
}

TEST_F(SoundTest, WaveBankOpensIntoItsBankAndWaits) {
  // The module takes at most the bank's first 32 KiB, and never more than the chunk holds.
  struct Case {
    const char* name;
    u32 payload;
    u32 sent;
  } const cases[] = {
      {"larger than the send", 0x9000, 0x8000},
      {"exactly the send", 0x8000, 0x8000},
      {"small bank: only its own bytes", 0x40, 0x40},
  };
  run([&] {
    EXPECT_EQ(QeWdSound::BankOf(QeSoundName("wav3")), 3);
    EXPECT_EQ(QeWdSound::BankOf(QeSoundName("wav0")), 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      QeWdRes* wd = soundtest::makeResource<QeWdRes>(
          QeResource::Wd, QeSoundName("wav3"), c.payload,
          [&](u8* d) { for (u32 i = 0; i < c.payload; ++i) d[i] = u8(i * 7); });
      console::sif::clearEvents();
      QeWdSound::Open(wd);
      EXPECT_EQ(KvsReportStandbyStatus(0), 0);  // it waited
      std::vector<console::sif::Event> sentDma = dmas();
      ASSERT_EQ(sentDma.size(), 1u);
      const u8* data = static_cast<const u8*>(wd->GetData());
      EXPECT_EQ(sentDma[0].bytes, std::vector<u8>(data, data + c.sent));
      std::vector<u8> sent;
      for (auto& f : flushes()) sent.insert(sent.end(), f.bytes.begin(), f.bytes.end());
      ASSERT_EQ(sent.size(), 32u);
      EXPECT_EQ(rd32(&sent[0]), 13u);
      EXPECT_EQ(rd32(&sent[4]), 3u);
      EXPECT_EQ(rd32(&sent[8]), ee::addr(wd->GetData()));
      delete wd;
    }
    // A chunk without room for the bank's header is refused: nothing reaches the module.
    QeWdRes* empty = soundtest::makeResource<QeWdRes>(QeResource::Wd, QeSoundName("wav3"), 0,
                                                      [](u8*) {});
    console::sif::clearEvents();
    QeWdSound::Open(empty);
    EXPECT_TRUE(dmas().empty());
    EXPECT_TRUE(flushes().empty());
    delete empty;
  });
}

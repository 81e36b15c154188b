// Volume kinds, their gradual changes, the fixed system sounds and the chime.
#include "tests/main/sound/sound_fixture.h"

using soundtest::makeSep;
using soundtest::rd32;
using soundtest::SoundTest;

namespace {

// The effect plays (opcode 40) recorded since the events were cleared: {number, pan, volume}.
std::vector<std::array<s32, 3>> plays() {
  std::vector<std::array<s32, 3>> out;
  for (auto& f : SoundTest::flushes())
    for (size_t at = 0; at + 32 <= f.bytes.size();) {
      u32 op = rd32(&f.bytes[at]);
      if (op == 40)
        out.push_back({static_cast<s32>(rd32(&f.bytes[at + 12])), static_cast<s32>(rd32(&f.bytes[at + 16])),
                       static_cast<s32>(rd32(&f.bytes[at + 20]))});
      at += KvsEntrySize(static_cast<int>(op));
    }
  return out;
}

}  // namespace

TEST_F(SoundTest, BaseVolumeResetsEveryKind) {
  run([&] {
    QeSoundElem::SetSystemVolume(0.2f);
    QeSoundElem::SetEffectVolume(0.3f);
    QeSoundElem::SetZoneVolume(0.4f);
    QeSoundElem::SetBaseVolume(0.5f);
    EXPECT_FLOAT_EQ(QeSoundElem::system_volume, 0.5f);
    EXPECT_FLOAT_EQ(QeSoundElem::effect_volume, 0.5f);
    EXPECT_FLOAT_EQ(QeSoundElem::zone_volume, 0.5f);
    QeSoundElem::SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(QeSoundElem::effect_volume, 0.25f);
  });
}

TEST_F(SoundTest, GradualChangeMovesInKindUnitsAndEndsAtItsTarget) {
  run([&] {
    QeSoundElem::SetBaseVolume(0.5f);
    QeSoundElem::ChangeEffectVolume(0.0f, 10);
    ASSERT_NE(QeSoundElem::effect_vol_change_task, nullptr);
    // No jump at the start whatever the base volume: 0.5 × (1 − k/10) at step k.
    for (int k = 1; k <= 10; ++k) {
      QeTask::SysIdle();
      EXPECT_NEAR(QeSoundElem::effect_volume, 0.5f * (1.0f - k / 10.0f), 1e-6f) << k;
    }
    QeTask::SysIdle();
    EXPECT_EQ(QeSoundElem::effect_vol_change_task, nullptr);
    EXPECT_EQ(QeSoundElem::effect_volume, 0.0f);

    // Ended early by an immediate setting: its target first, then the setting.
    QeSoundElem::ChangeEffectVolume(0.0f, 60);
    for (int k = 0; k < 30; ++k) QeTask::SysIdle();
    QeSoundElem::SetEffectVolume(1.0f);
    EXPECT_EQ(QeSoundElem::effect_vol_change_task, nullptr);
    EXPECT_FLOAT_EQ(QeSoundElem::effect_volume, 0.5f);

    // Over 0 frames: the target at the next step.
    QeSoundElem::ChangeSystemVolume(0.25f, 0);
    EXPECT_FLOAT_EQ(QeSoundElem::system_volume, 0.5f);
    QeTask::SysIdle();
    EXPECT_FLOAT_EQ(QeSoundElem::system_volume, 0.125f);
    EXPECT_EQ(QeSoundElem::system_vol_change_task, nullptr);

    // A new change of a kind ends the old one at its target; the master change moves all.
    QeSoundElem::ChangeZoneVolume(0.0f, 100);
    QeSoundElem::ChangeZoneVolume(1.0f, 100);
    EXPECT_FLOAT_EQ(QeSoundElem::zone_volume, 0.0f);
    QeSoundElem::ChangeMasterVolume(0.5f, 4);
    for (int k = 0; k < 5; ++k) QeTask::SysIdle();
    EXPECT_FLOAT_EQ(QeSoundElem::system_volume, 0.25f);
    EXPECT_FLOAT_EQ(QeSoundElem::effect_volume, 0.25f);
    EXPECT_FLOAT_EQ(QeSoundElem::zone_volume, 0.25f);
    EXPECT_EQ(QeTask::top, nullptr);
  });
}

TEST_F(SoundTest, SystemSoundsPlayCentredAtTheSystemVolume) {
  run([&] {
    QeSepRes* cursor = makeSep(1, 64);
    console::sif::clearEvents();
    EXPECT_EQ(QeSePlayCursor(), 0);  // no resource yet: silent, and looked up again
    world.addSystem(QeSoundName("0001"), cursor);
    EXPECT_NE(QeSePlayCursor(), 0);
    QeSoundElem::SetSystemVolume(0.5f);
    EXPECT_NE(QeSePlayCursor(), 0);
    frame();
    EXPECT_EQ(plays(), (std::vector<std::array<s32, 3>>{{1, 64, 127}, {1, 64, 63}}));

    // A full spool silences it for that call.
    std::vector<QeSepRes*> others;
    for (int i = 0; i < 16; ++i) {
      others.push_back(makeSep(200 + i));
      QeSepSound::Play(others.back(), 64, 64);
    }
    EXPECT_EQ(QeSePlayCursor(), 0);
    frame();

    // Closing the resource forgets it: nothing dangles.
    QeSepSound::Close(cursor);
    world.system_sounds[0] = nullptr;
    EXPECT_EQ(QeSePlayCursor(), 0);
    frame();
    delete cursor;
    for (QeSepRes* r : others) delete r;
  });
}

TEST_F(SoundTest, OneChimeAtATimeWithAPulsingMotor) {
  options.effectFields = 200;
  run([&] {
    const u32 code = u32('b') << 24 | u32('e') << 16 | u32('l') << 8 | u32('l');
    QeSepRes* bell = makeSep(60, 64);
    world.addSystem(QeSoundName("bell"), bell);
    console::sif::clearEvents();
    QeSePlayChime(code, 0.5f, true);
    ASSERT_NE(ChimeTask::focus_chime_task, nullptr);
    QeSePlayChime(code, 1.0f, false);  // ignored while the first runs
    frame();
    EXPECT_EQ(plays(), (std::vector<std::array<s32, 3>>{{60, 64, 63}}));
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_NE(ChimeTask::focus_chime_task, nullptr);
    EXPECT_GT(world.small_motor_pulses, 0);
    // After its 120 frames it ends unless the last report still shows it playing.
    for (int i = 0; i < 58; ++i) frame();
    EXPECT_NE(ChimeTask::focus_chime_task, nullptr);
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(ChimeTask::focus_chime_task, nullptr);

    // A chime without its resource blocks others for one frame only.
    QeSePlayChime(u32('n') << 24 | u32('o') << 16 | u32('n') << 8 | u32('e'), 1.0f, false);
    EXPECT_NE(ChimeTask::focus_chime_task, nullptr);
    frame();
    EXPECT_EQ(ChimeTask::focus_chime_task, nullptr);
    delete bell;
  });
}

// The sound channel setting reaches the sound module as its play mode: 0 (stereo) plays in
// mode 1, 1 (mono) in mode 2; a value outside them queues nothing.
#include <gtest/gtest.h>

#include <vector>

#include "main/sound/kvs.h"
#include "main/windows/settings/nu_config_init.h"
#include "tests/main/sound/sound_fixture.h"

namespace {

using soundtest::rd32;

class ChannelSetting : public soundtest::SoundTest {};

TEST_F(ChannelSetting, TheChannelPicksThePlayMode) {
  struct Case {
    int value;
    std::vector<u32> modes;  // the play-mode entries sent
  };
  const Case cases[] = {{0, {1}}, {1, {2}}, {2, {}}, {-1, {}}};
  run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.value);
      KvsIopCommandSend();
      console::sif::clearEvents();
      EXPECT_EQ(NuSystemConfigCallback(NU_CONFIG_CHANNEL, c.value, nullptr), 1);
      KvsIopCommandSend();
      std::vector<u32> modes;
      for (auto& f : flushes())
        for (std::size_t at = 0; at + 32 <= f.bytes.size(); at += KvsEntrySize(static_cast<int>(rd32(&f.bytes[at]))))
          if (rd32(&f.bytes[at]) == 2) modes.push_back(rd32(&f.bytes[at + 4]));
      EXPECT_EQ(modes, c.modes);
    }
  });
}

}  // namespace

// Recording what drives the GS and replaying it on the state it began from gives the same
// memory and display registers (bench/zone_frame replays a frame of the game this way).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "console/gs/recording.h"
#include "tests/console/gs/gs_test_util.h"
#include "tests/temp_dir.h"

namespace {

using namespace gstest;

// A little of everything: a textured sprite through an indexed texture with its CLUT
// loaded, an upload, a local copy, a read-back and a display register.
void drive(Gs& gs, u32 shade) {
  // With 1 here the attributes come from PRIM; otherwise the TME and FST set below would not
  // apply.
  gs.writeRegister(Reg::PRMODECONT, 1);
  gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(0, 0, 0, 2048, 1, PSMCT32));
  gs.writeRegister(Reg::TRXPOS, 0);
  gs.writeRegister(Reg::TRXREG, trxreg(2, 1));
  // Writing TRXDIR starts the transfer, so the buffer, position and size must be set before it.
  gs.writeRegister(Reg::TRXDIR, 0);
  // One 64-bit word holds both texels of the 2 x 1 upload, the first in the low half. The shade
  // goes into that one, so runs with different shades leave different memory.
  const u64 words[] = {u64{0x80000000u | shade} | u64{0x80FF00FFu} << 32};
  gs.writeImageData(words);
  gs.writeRegister(Reg::TEX0_1, tex0(2048, 1, PSMCT32, 1, 1, 1, TFX_DECAL));
  gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
  gs.writeRegister(Reg::UV, uv(0, 0));
  gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
  gs.writeRegister(Reg::UV, uv(32, 32));
  gs.writeRegister(Reg::XYZ2, xyz(40 * 16, 30 * 16, 0));
  gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(0, 1, PSMCT32, 4096, 1, PSMCT32));
  gs.writeRegister(Reg::TRXREG, trxreg(64, 32));
  gs.writeRegister(Reg::TRXDIR, 2);
  // Direction 1 reads back from the source side of the same BITBLTBUF. The four words fetched hold
  // 8 of the 64 x 32 pixels.
  gs.writeRegister(Reg::TRXDIR, 1);
  u64 back[4];
  gs.readImageData(back);
  gs.writePrivileged(PrivReg::BGCOLOR, shade);
}

class DrawnGs : public DrawFixture {};

TEST_F(DrawnGs, ARecordingReplayedOnItsStateDrawsTheSame) {
  drive(gs, 0x10);
  // The state is taken after one run and before the recorder is set, so the replay starts from
  // used registers and memory, exactly where the recording begins.
  const std::vector<u8> state = gs.saveState();
  std::vector<u8> recorded;
  gs.setRecorder([&](Gs::Input kind, u32 address, u64 value, std::span<const u64> data) {
    recording::append(recorded, kind, address, value, data.data(), static_cast<u32>(data.size()));
  });
  drive(gs, 0x20);
  gs.setRecorder(nullptr);

  // The file is an 8-byte magic, the state's length in 8 bytes, the state, then the recorded
  // inputs.
  std::vector<u8> file(recording::kMagic, recording::kMagic + 8);
  const u64 size = state.size();
  file.insert(file.end(), reinterpret_cast<const u8*>(&size), reinterpret_cast<const u8*>(&size) + 8);
  file.insert(file.end(), state.begin(), state.end());
  file.insert(file.end(), recorded.begin(), recorded.end());
  const std::string path = testtemp::path("frame.gsrec").string();
  {
    // The inner scope closes the stream, so the bytes are written out before the file is read.
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  recording::Recording r;
  std::string why;
  ASSERT_TRUE(recording::read(path, r, why)) << why;
  // One run of drive makes 15 register writes, one upload, one read-back and one privileged write.
  EXPECT_EQ(r.inputs.size(), 18u);

  for (int threads : {0, 3}) {
    Gs replayed(threads);
    ASSERT_TRUE(replayed.loadState(r.state));
    for (const recording::Input& i : r.inputs) {
      switch (i.kind) {
        case Gs::Input::Register: replayed.writeRegister(static_cast<u8>(i.address), i.value); break;
        case Gs::Input::ImageData: replayed.writeImageData(i.data); break;
        case Gs::Input::ReadBack: {
          // For a read-back the value is the number of words, so the replay takes as many as were
          // read and drops them.
          std::vector<u64> out(i.value);
          replayed.readImageData(out);
          break;
        }
        case Gs::Input::Privileged: replayed.writePrivileged(static_cast<PrivReg>(i.address), i.value); break;
      }
    }
    EXPECT_EQ(std::memcmp(replayed.memory().bytes(), gs.memory().bytes(), LocalMemory::kBytes), 0) << threads;
    // The saved state came from the run with shade 0x10, so 0x20 can only come from the replayed
    // privileged write.
    EXPECT_EQ(replayed.readPrivileged(PrivReg::BGCOLOR), 0x20u);
    EXPECT_EQ(replayed.context(0).tex0.tbp0, 2048u);
  }
}

TEST(GsState, BytesThatAreNotAStateAreRefusedAndChangeNothing) {
  Gs gs(0);
  gs.writeRegister(Reg::FRAME_1, frame(3, 2, PSMCT32));
  std::vector<u8> state = gs.saveState();
  state[0] ^= 1;
  EXPECT_FALSE(gs.loadState(state));
  state.pop_back();
  EXPECT_FALSE(gs.loadState(state));
  // The base page set before the refused loads must still be there.
  EXPECT_EQ(gs.context(0).frame.fbp, 3u);
  EXPECT_FALSE(gs.lastError().empty());

  recording::Recording r;
  std::string why;
  EXPECT_FALSE(recording::read(testtemp::path("no-such-recording.gsrec").string(), r, why));
  EXPECT_FALSE(why.empty());
}

}  // namespace

// The avatar overlay's loader and host: load states and header refusals, the setters and
// their ranges, the job table, monolith queries, the pools' memory floor, and the overlay's
// frames of a shown avatar against a golden picture.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/dma/dma.h"
#include "console/gs/gs.h"
#include "console/host/host.h"
#include "console/io/io.h"
#include "console/overlay/overlay.h"
#include "main/core/compact.h"
#include "main/core/pad.h"
#include "main/files/files.h"
#include "main/rozeva/rozeva.h"
#include "tests/main/core/load_fixture.h"
#include "tests/main/render/golden.h"
#include "tools/datapack/overlay.h"

namespace {

using loadtest::said;

constexpr u32 kBase = 0x400000;  // the data heap's place in the console layout
constexpr u32 kWindow = kBase + 16;
constexpr u32 kKeepFree = 0x100000;  // what a size-0 window leaves of the heap's first block
// The heap size whose size-0 window is `window` bytes (its end marker takes 16).
constexpr u32 heapFor(u32 window) { return window + kKeepFree + 16; }

// What the fake reader serves, and what it does in the middle of the read.
std::vector<u8> g_file;
bool g_missing = false;
std::function<void()> g_duringRead;
int g_reads = 0;

int fakeRead(const char* path, u8* dst, u32 capacity) {
  ++g_reads;
  EXPECT_STREQ(path, kMhOverlayPath);
  if (g_duringRead) g_duringRead();
  if (g_missing) return -1;
  std::memcpy(dst, g_file.data(), std::min<std::size_t>(g_file.size(), capacity));
  return static_cast<int>(g_file.size());
}

// Runs body with a data heap of heapSize bytes at its usual place, a fresh host, the image
// `file` behind the fake reader, and the loader idle.
void withHost(u32 heapSize, const std::vector<u8>& file, const std::function<void(MhRozeva&)>& body) {
  g_file = file;
  g_missing = false;
  g_duringRead = nullptr;
  g_reads = 0;
  MhOverlaySetReader(fakeRead);
  loadtest::run([&] {
    QeDataMcb::SysInit(ee::ptr<u8>(kBase, heapSize + 16), heapSize);
    pad.pad[1].just = 0;
    pad.pad[1].key = 0;
    MhRozeva host;
    body(host);
    host.SetVisible(0, 0, 0, 0);
    EXPECT_EQ(MhOverlayState(), kMhOverlayIdle);
    EXPECT_FALSE(in_rozeva);
  });
  MhOverlaySetReader(nullptr);
}

std::vector<u8> image(datapack::OverlayImage o = {}) { return datapack::overlayImage(o); }

bool saidHas(const std::string& text) { return said().find(text) != std::string::npos; }

// ---- Loader ---------------------------------------------------------------------------------

TEST(OverlayLoader, AnAcceptedImageSitsInTheWindowWithItsZeroedDataAfterIt) {
  datapack::OverlayImage o;
  o.payload = 0x800;
  o.bssSize = 0x123;
  withHost(0x400000, image(o), [&](MhRozeva& host) {
    // Dirt where the zeroed data goes: the loader clears it.
    std::memset(ee::ptr<u8>(kWindow, 0x2000), 0xCD, 0x2000);
    host.SetVisible(1, 2, 3, 1);
    EXPECT_EQ(MhOverlayState(), kMhOverlayLoaded);
    EXPECT_EQ(host.m_flags & (kMhRozevaLoaded | kMhRozevaRunning), kMhRozevaLoaded);
    EXPECT_EQ(host.m_memAvail, 0x400000u - 16 - kKeepFree);
    EXPECT_EQ(MhOverlayGetAddress(), kWindow);
    EXPECT_EQ(MhOverlayGetSize(), (64u + 0x800 + 0x123 + 15) & ~15u);
    const u8* p = ee::ptr<u8>(kWindow, 0x2000);
    EXPECT_EQ(p[64], 1);  // the payload as written
    for (u32 i = 64 + 0x800; i < 64 + 0x800 + 0x123; ++i) ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(p[64 + 0x800 + 0x123], 0xCD);
    EXPECT_EQ(host.m_raceNdx, 1);
    EXPECT_EQ(host.m_bodyNdx, 2);
    EXPECT_EQ(host.m_headNdx, 3);

    // Busy: a second request is refused and changes nothing.
    said().clear();
    EXPECT_EQ(MhOverlayRequest(0, &host), -1);
    EXPECT_TRUE(saidHas("MhOverlayRequest failed\n"));
    EXPECT_EQ(MhOverlayGetAddress(), kWindow);

    // Showing again while the load is done requests nothing.
    said().clear();
    host.SetVisible(1, 2, 3, 1);
    EXPECT_EQ(g_reads, 1);
    EXPECT_FALSE(saidHas("MhOverlayRequest failed"));
    EXPECT_EQ(host.m_memAvail, 0x400000u - 16 - kKeepFree);

    // Hiding forgets the image and gives the window back.
    said().clear();
    host.SetVisible(0, 0, 0, 0);
    EXPECT_EQ(MhOverlayState(), kMhOverlayIdle);
    EXPECT_EQ(MhOverlayGetAddress(), 0u);
    EXPECT_EQ(host.m_memAvail, 0u);
    EXPECT_EQ(host.m_flags & kMhRozevaLoaded, 0u);
    EXPECT_FALSE(in_rozeva);
    EXPECT_TRUE(saidHas("after RozevaOverrayMemoryFree()\n"));
  });
}

TEST(OverlayLoader, RefusedImagesTellTheHostWhichGivesTheWindowBack) {
  struct Case {
    const char* name;
    std::vector<u8> file;
    const char* message;
  };
  datapack::OverlayImage wrongAddr;
  wrongAddr.addr = kWindow + 0x10;
  datapack::OverlayImage bssTooBig;
  bssTooBig.bssSize = 0x300000 - 64 - bssTooBig.payload + 1;  // one byte past the window
  datapack::OverlayImage bssWraps;
  bssWraps.bssSize = 0xFFFFFFF0u;
  datapack::OverlayImage initOutside;
  initOutside.staticInit = kWindow + 64 + initOutside.payload;
  initOutside.staticInitEnd = initOutside.staticInit + 8;  // past the image's end
  datapack::OverlayImage initBelow;
  initBelow.staticInit = kWindow - 4;
  initBelow.staticInitEnd = kWindow + 4;
  datapack::OverlayImage initReversed;
  initReversed.staticInit = kWindow + 72;
  initReversed.staticInitEnd = kWindow + 68;
  const std::vector<u8> good = image();
  std::vector<u8> big = good;
  big.resize(0x300000 + 16);  // larger than the window: never read past it
  const Case cases[] = {
      {"shorter than its header", std::vector<u8>(good.begin(), good.begin() + 63),
       "too short for its header"},
      {"empty", {}, "too short for its header"},
      {"wrong address", image(wrongAddr), "Radoze.bin not loaded at proper address\n"},
      {"zeroed data past the window", image(bssTooBig), "Radoze.bin refused"},
      {"zeroed data wrapping the address space", image(bssWraps), "Radoze.bin refused"},
      {"file larger than the window", big, "Radoze.bin refused"},
      {"constructor table past the image", image(initOutside), "Radoze.bin refused"},
      {"constructor table below the image", image(initBelow), "Radoze.bin refused"},
      {"constructor table reversed", image(initReversed), "Radoze.bin refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A 3 MB window: the heap's first block less the part a size-0 window leaves.
    withHost(heapFor(0x300000), c.file, [&](MhRozeva& host) {
      const u32 guard = kWindow + 0x300000;  // the block after the window
      const u32 before = *ee::ptr<u32>(guard);
      host.SetVisible(0, 0, 0, 1);
      EXPECT_EQ(MhOverlayState(), kMhOverlayIdle);
      EXPECT_EQ(MhOverlayGetAddress(), 0u);
      EXPECT_EQ(host.m_memAvail, 0u);
      EXPECT_EQ(host.m_flags & kMhRozevaLoaded, 0u);
      EXPECT_FALSE(in_rozeva);
      EXPECT_TRUE(saidHas(c.message)) << said();
      EXPECT_TRUE(saidHas("after RozevaOverrayMemoryFree() [CB]\n"));
      EXPECT_EQ(*ee::ptr<u32>(guard), before);
      host.Update();
      EXPECT_EQ(host.m_flags & kMhRozevaRunning, 0u);
    });
  }
}

TEST(OverlayLoader, TheWrongAddressMessageNamesBothAddresses) {
  datapack::OverlayImage o;
  o.addr = 0x01234560;
  withHost(0x400000, image(o), [&](MhRozeva& host) {
    host.SetVisible(0, 0, 0, 1);
    EXPECT_TRUE(saidHas("    Expected: 0x01234560\n")) << said();
    EXPECT_TRUE(saidHas("    Actual  : 0x00400010\n"));
    EXPECT_TRUE(saidHas("Rozeva.bin\x82\xCC"));
  });
}

TEST(OverlayLoader, AMissingFileLeavesTheHostHoldingItsWindowUntilHidden) {
  withHost(0x400000, image(), [&](MhRozeva& host) {
    g_missing = true;
    host.SetVisible(0, 0, 0, 1);
    EXPECT_TRUE(saidHas("Radoze.bin not found [0]\n"));
    EXPECT_FALSE(saidHas("[CB]"));
    EXPECT_EQ(MhOverlayState(), kMhOverlayIdle);
    EXPECT_NE(host.m_memAvail, 0u);
    EXPECT_TRUE(in_rozeva);
    host.Update();
    EXPECT_EQ(host.m_flags & (kMhRozevaLoaded | kMhRozevaRunning), 0u);
    host.SetVisible(0, 0, 0, 0);
    EXPECT_EQ(host.m_memAvail, 0u);
    EXPECT_FALSE(in_rozeva);
  });
}

TEST(OverlayLoader, TheFileLayerReadsTheImageFromTheHostTree) {
  char tmpl[] = "/tmp/tzvm-rozeva-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  for (const char* d : {"cdrom0", "host0", "mc0", "hdd0"}) std::filesystem::create_directory(root + "/" + d);
  console::io::reset();
  console::io::setRoot(root);
  withHost(0x400000, {}, [&](MhRozeva& host) {
    MhOverlaySetReader(nullptr);
    VmFileBase files;  // start-up's file layer
    ASSERT_EQ(files.init(), 1);
    // Not there yet.
    EXPECT_EQ(MhOverlayRequest(7, &host), -1);
    EXPECT_TRUE(saidHas("Radoze.bin not found [7]\n"));
    const std::string dir = root + "/host0/image/tzvm/prog/rozeva";
    std::filesystem::create_directories(dir);
    const std::vector<u8> file = image();
    std::ofstream(dir + "/Radoze.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    host.SetVisible(0, 0, 0, 1);
    EXPECT_EQ(MhOverlayState(), kMhOverlayLoaded);
    EXPECT_EQ(std::memcmp(ee::ptr<u8>(kWindow, file.size()), file.data(), file.size()), 0);
    EXPECT_EQ(files.uninit(), 1);
  });
  console::io::reset();
  std::filesystem::remove_all(root);
}

TEST(OverlayLoader, HidingDuringALoadInterruptsItUntilTheFinishStep) {
  withHost(0x400000, image(), [&](MhRozeva& host) {
    int during = -1;
    g_duringRead = [&] {
      host.SetVisible(0, 0, 0, 0);
      during = MhOverlayState();
    };
    host.SetVisible(0, 0, 0, 1);
    EXPECT_EQ(during, kMhOverlayInterrupted);
    EXPECT_TRUE(saidHas("MhOverlayInterrupt()\n"));
    EXPECT_EQ(MhOverlayState(), kMhOverlayIdle);
    EXPECT_EQ(MhOverlayGetAddress(), 0u);
    EXPECT_EQ(host.m_flags & kMhRozevaLoaded, 0u);
    EXPECT_EQ(host.m_memAvail, 0u);
    g_duringRead = nullptr;
    // The loader takes a new request afterwards.
    host.SetVisible(0, 0, 0, 1);
    EXPECT_EQ(MhOverlayState(), kMhOverlayLoaded);
  });
}

TEST(OverlayLoader, FiniForgetsALoadedImageAndIsQuietWhenIdle) {
  withHost(0x400000, image(), [&](MhRozeva& host) {
    EXPECT_EQ(MhOverlayFini(), 0);
    EXPECT_EQ(MhOverlayState(), kMhOverlayIdle);
    host.SetVisible(0, 0, 0, 1);
    ASSERT_EQ(MhOverlayState(), kMhOverlayLoaded);
    said().clear();
    EXPECT_EQ(MhOverlayFini(), 0);
    EXPECT_EQ(MhOverlayState(), kMhOverlayIdle);
    EXPECT_EQ(MhOverlayGetAddress(), 0u);
    EXPECT_EQ(MhOverlayGetSize(), 0u);
    EXPECT_FALSE(saidHas("MhOverlayInterrupt"));
  });
}

// ---- Host -----------------------------------------------------------------------------------

TEST(AvatarHost, StartsUsableWithEveryJobInItsStartState) {
  MhRozeva host;
  EXPECT_EQ(host.m_flags, kMhRozevaUsable);
  EXPECT_EQ(host.m_memAvail, 0u);
  for (int i = 0; i < kMhRozevaJobs; ++i) {
    EXPECT_EQ(host.m_jobTable[i].flags, kMhJobEntryStart);
    EXPECT_EQ(host.m_jobTable[i].monolith, i);
  }
}

TEST(AvatarHost, SettersKeepOnlyValuesInRange) {
  struct Case {
    const char* name;
    std::function<void(MhRozeva&, int)> set;
    s32 MhRozeva::*field;
    int lo, hi;
  };
  const Case cases[] = {
      {"head", [](MhRozeva& h, int v) { h.SetHead(v); }, &MhRozeva::m_headNdx, 0, 7},
      {"size", [](MhRozeva& h, int v) { h.SetSize(v); }, &MhRozeva::m_sizeNdx, 0, 2},
      {"camera", [](MhRozeva& h, int v) { h.SetCamera(v); }, &MhRozeva::m_camNdx, 0, 4},
      {"hair", [](MhRozeva& h, int v) { h.SetHairShader(v); }, &MhRozeva::m_hairNdx, 0, 1},
      {"race", [](MhRozeva& h, int v) { h.SetRace(v, 1); }, &MhRozeva::m_raceNdx, 0, 7},
      {"job lock", [](MhRozeva& h, int v) { h.SetJobLock(v); }, &MhRozeva::m_jobNdx, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MhRozeva host;
    c.set(host, c.hi);
    EXPECT_EQ(host.*c.field, c.hi);
    for (int bad : {c.lo - 1, c.hi + 1, 99}) {
      c.set(host, bad);
      EXPECT_EQ(host.*c.field, c.hi) << bad;
    }
    c.set(host, c.lo);
    EXPECT_EQ(host.*c.field, c.lo);
  }
  // A race out of range keeps the head too.
  MhRozeva host;
  host.SetRace(3, 4);
  host.SetRace(8, 6);
  EXPECT_EQ(host.m_raceNdx, 3);
  EXPECT_EQ(host.m_headNdx, 4);
}

TEST(AvatarHost, FlagsSetClearAndToggle) {
  MhRozeva host;
  host.SetFlags(0x30, 1);
  EXPECT_EQ(host.IsCheatActive(0x10), 1);
  EXPECT_NE(host.IsJobSelected(), 0);
  host.SetFlags(0x20, 0);
  EXPECT_EQ(host.IsJobSelected(), 0);
  EXPECT_EQ(host.IsCheatActive(0x30), 1);
  host.SetFlags(0x110, -1);
  EXPECT_EQ(host.IsCheatActive(0x10), 0);
  EXPECT_EQ(host.IsCheatActive(0x100), 1);
  host.SetFlags(0x40, 7);  // any other value sets
  EXPECT_EQ(host.m_flags, kMhRozevaUsable | 0x140u);
}

TEST(AvatarHost, AnUnusableHostIgnoresShowing) {
  withHost(0x400000, image(), [&](MhRozeva& host) {
    host.SetFlags(kMhRozevaUsable, 0);
    host.SetVisible(0, 0, 0, 1);
    host.SetVisible(0, 0, 0, -1);
    EXPECT_EQ(g_reads, 0);
    EXPECT_FALSE(in_rozeva);
    EXPECT_EQ(host.m_memAvail, 0u);
  });
}

TEST(AvatarHost, StoredLooksAndJobsReachTheAvatarWhenItStartsAndChangesAfterAtOnce) {
  withHost(0xB00000, image(), [&](MhRozeva& host) {
    host.SetRace(2, 5);
    host.SetHead(-1);
    host.SetSize(2);
    host.SetCamera(3);
    host.SetHairShader(5);
    host.SetHairShader(1);
    host.SetJobsActive(1);
    host.SetJobsActive(-1);  // all off again
    host.m_jobTable[4].flags |= kMhJobActive;
    host.SetJobLock(7);
    host.SetFlags(kMhRozevaScreenBit, 1);
    host.SetVisible(2, 0, 5, -1);  // toggled on
    EXPECT_EQ(host.m_flags & kMhRozevaScreenBit, 0u);
    EXPECT_EQ(host.m_flags & kMhRozevaRunning, 0u);  // not until Update
    host.Update();
    ASSERT_NE(host.m_flags & kMhRozevaRunning, 0u);
    const MhAvatar& a = MhRozevaAvatar();
    EXPECT_EQ(a.race, 2);
    EXPECT_EQ(a.head, 5);
    EXPECT_EQ(a.size, 2);
    EXPECT_EQ(a.camera, 3);
    EXPECT_EQ(a.hair, 1);
    EXPECT_EQ(a.lock, 6);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(a.active[i], i == 4 ? 1 : 0) << i;
    EXPECT_EQ(a.flags & (kMhAvatarNoTurn | kMhAvatarNoShadow), kMhAvatarNoTurn | kMhAvatarNoShadow);

    host.SetHead(3);
    host.SetRace(6, 1);
    host.SetSize(0);
    host.SetJobLock(0);
    host.SetJobsActive(1);
    EXPECT_EQ(a.race, 6);
    EXPECT_EQ(a.head, 1);
    EXPECT_EQ(a.size, 0);
    EXPECT_EQ(a.lock, -1);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(a.active[i], 1) << i;
    for (const MhRozevaJob& job : host.m_jobTable) EXPECT_NE(job.flags & kMhJobActive, 0u);

    // Toggling hides: the avatar ends and the pools and graphics go.
    host.SetVisible(0, 0, 0, -1);
    EXPECT_EQ(host.m_flags & (kMhRozevaRunning | kMhRozevaLoaded), 0u);
    EXPECT_EQ(a.running, 0u);
    EXPECT_EQ(kvgxContextCurrent, nullptr);
  });
}

TEST(AvatarHost, ABodyOtherThanZeroLeavesTheAvatarsFlagsAlone) {
  withHost(0xB00000, image(), [&](MhRozeva& host) {
    host.SetVisible(0, 1, 0, 1);
    host.Update();
    EXPECT_EQ(MhRozevaAvatar().flags & (kMhAvatarNoTurn | kMhAvatarNoShadow), 0u);
  });
}

TEST(AvatarHost, PoolsFollowTheImageAndNeedEightMegabytes) {
  const u32 image_size = (64u + 0x1000 + 0x1000 + 15) & ~15u;
  struct Case {
    const char* name;
    u32 window;
    bool runs;
  };
  const Case cases[] = {
      {"one byte short", (0x800000 + image_size - 16), false},
      {"exactly enough", 0x800000 + image_size, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    withHost(heapFor(c.window), image(), [&](MhRozeva& host) {
      host.SetVisible(0, 0, 0, 1);
      ASSERT_EQ(host.m_memAvail, c.window);
      said().clear();
      host.Update();
      if (!c.runs) {
        EXPECT_TRUE(saidHas("Error! Too little memory available [0x007FFFF0 bytes]\n")) << said();
        EXPECT_TRUE(saidHas("### Error! _rozevaInit() failed\n"));
        EXPECT_EQ(host.m_flags & (kMhRozevaRunning | kMhRozevaLoaded), 0u);
        EXPECT_EQ(MhOverlayState(), kMhOverlayIdle);
        // Not tried again every frame; the window stays until hidden.
        said().clear();
        host.Update();
        EXPECT_EQ(said(), "");
        EXPECT_TRUE(in_rozeva);
        return;
      }
      ASSERT_NE(host.m_flags & kMhRozevaRunning, 0u);
      const u32 mainAddr = kWindow + image_size;
      const u32 mainSize = 0x800000 - 0x200000;
      EXPECT_TRUE(saidHas("memAvailable = 0x00800000 bytes\n")) << said();
      char line[96];
      std::snprintf(line, sizeof line, "  workPool   : 0x00200000 bytes @ 0x%08x\n", mainAddr + mainSize);
      EXPECT_TRUE(saidHas(line));
      EXPECT_TRUE(saidHas("  mainPool   : 0x00600000 bytes\n"));
      // The graphics context is the main pool's first allocation, set up as asked.
      ASSERT_NE(kvgxContextCurrent, nullptr);
      EXPECT_EQ(ee::addr(kvgxContextCurrent), mainAddr);
      EXPECT_EQ(kvgxContextCurrent->textures, 3);
      EXPECT_EQ(kvgxContextCurrent->zTextures, 1);
      EXPECT_EQ(kvgxContextCurrent->group[1][2], 2u);
      EXPECT_EQ(kvgxContextCurrent->clear[3], 1.0f);
      // The work pool ends where the window ends.
      EXPECT_EQ(mainAddr + mainSize + 0x200000, kWindow + c.window);
    });
  }
}

TEST(AvatarHost, JobQueriesNeedTheOverlayAndHideMonolithsBehindTheCamera) {
  withHost(0xB00000, image(), [&](MhRozeva& host) {
    int next = -5;
    float pos[2] = {-5.0f, -5.0f};
    EXPECT_EQ(host.GetClosestJob(), 0);
    EXPECT_EQ(host.GetJobInfo(0, 1, &next, pos), -1);
    EXPECT_EQ(next, -5);
    EXPECT_EQ(pos[0], -5.0f);

    host.SetCamera(3);  // close in: the far side of the ring is behind the camera
    host.SetVisible(0, 0, 0, 1);
    host.Update();
    ASSERT_NE(host.m_flags & kMhRozevaRunning, 0u);
    // Monolith 0 stands straight ahead (the ring stands still for body 0).
    EXPECT_EQ(host.GetClosestJob(), 1);
    ASSERT_EQ(host.GetJobInfo(0, 1, &next, pos), 0);
    EXPECT_EQ(next, 1);
    EXPECT_FLOAT_EQ(pos[0], 256.0f);
    EXPECT_GT(pos[1], 0.0f);
    EXPECT_LT(pos[1], 224.0f);  // the monolith's middle stands above the eye

    // Job 9's monolith stands behind the camera.
    ASSERT_EQ(host.GetJobInfo(0, 9, &next, pos), 0);
    EXPECT_EQ(next, 9);
    EXPECT_EQ(pos[0], -1.0f);
    EXPECT_EQ(pos[1], -1.0f);

    // Neighbours wrap around the ring; null outputs are allowed.
    EXPECT_EQ(host.GetJobInfo(1, 15, &next, nullptr), 0);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(host.GetJobInfo(-1, 1, &next, nullptr), 0);
    EXPECT_EQ(next, 15);
    EXPECT_EQ(host.GetJobInfo(1, 3, nullptr, pos), 0);
    EXPECT_GT(pos[0], 256.0f);  // the next monolith round the ring stands to the right
    // No job: no monolith.
    EXPECT_EQ(host.GetJobInfo(0, 0, &next, pos), -1);
    EXPECT_EQ(host.GetJobInfo(0, 16, &next, pos), -1);
  });
}

// ---- The overlay's frames -------------------------------------------------------------------

// A 512 x 448 frame at GS address 0, drawn through the GIF channel.
struct Screen {
  console::gs::Gs gs;
  console::dma::Controller dma{&gs};

  Screen() {
    using console::gs::Reg;
    gs.writeRegister(Reg::FRAME_1, u64{0} | (u64{8} << 16));  // FBP 0, FBW 8 (512), PSMCT32
    gs.writeRegister(Reg::XYOFFSET_1, (u64{1792} << 4) | (u64{1824} << 4 << 32));
    gs.writeRegister(Reg::SCISSOR_1, u64{511} << 16 | u64{447} << 48);
    gs.writeRegister(Reg::TEST_1, 0);
    gs.writeRegister(Reg::ZBUF_1, u64{0x100} | (u64{1} << 32));  // no depth writes
    for (u32 y = 0; y < 448; ++y)
      for (u32 x = 0; x < 512; ++x) gs.memory().writePixel(console::gs::PSMCT32, 0, 8, x, y, 0x80000000);
  }
  console::host::Image picture() const {
    return rendertest::picture(512, 448, [&](int x, int y) {
      return gs.memory().readPixel(console::gs::PSMCT32, 0, 8, static_cast<u32>(x), static_cast<u32>(y));
    }, true);
  }
};

TEST(AvatarOverlay, FramesOfAShownAvatar) {
  withHost(0xB00000, image(), [&](MhRozeva& host) {
    Screen screen;
    host.SetCamera(1);
    host.SetSize(2);
    host.SetJobsActive(1);
    host.SetVisible(4, 1, 6, 1);  // body 1: the ring turns and the figure has a shadow
    host.Update();
    ASSERT_NE(host.m_flags & kMhRozevaRunning, 0u);
    host.SetJobLock(5);
    for (int i = 0; i < 20; ++i) host.Update();
    // The second controller's debug chord shows the memory window.
    pad.pad[1].key = 0x2;
    pad.pad[1].just = 0x1;
    host.Update();
    pad.pad[1].key = 0;
    pad.pad[1].just = 0;
    host.Draw(0);
    host.Draw(1);
    rendertest::expectPicture(std::string(TZVM_ROZEVA_GOLDEN_DIR) + "/overlay_avatar.png",
                              screen.picture());
    // Hidden: nothing more is drawn.
    host.SetVisible(0, 0, 0, 0);
    Screen blank;
    host.Draw(0);
    host.Draw(1);
    EXPECT_EQ(blank.picture().pixels, Screen().picture().pixels);
  });
}

}  // namespace

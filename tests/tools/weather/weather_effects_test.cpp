// The sample's weather generators under the effect classes: the sparkles of the zone file's
// "fine" keep coming in front of the sample camera, and the rain of the weather file, opened on its
// own from the virtual directory, finds its model in the system file and falls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "main/core/res_standins.h"
#include "tests/main/effect/effect_fixture.h"
#include "tools/mkdata/sample.h"

namespace {

using namespace efftest;

std::vector<u8> g_file801;
int fileSize(int n) { return n == mkdata::kSampleWeatherFile ? static_cast<int>(g_file801.size()) : -1; }
int readNow(int n, void* buf, int size, int offset) {
  if (n != mkdata::kSampleWeatherFile || offset < 0 || size < 0 ||
      static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > g_file801.size())
    return -1;
  std::memcpy(buf, g_file801.data() + offset, static_cast<std::size_t>(size));
  return size;
}

QeResourceFile* dirIn(QeResourceFile* d, const char* id) {
  return d ? static_cast<QeResourceFile*>(d->FindResourceHere(R::Rmp, resName(id))) : nullptr;
}

TEST(SampleWeatherEffects, SparklesStayAboveTheCharacterAndRainFallsFromTheScreen) {
  std::map<int, mkdata::Bytes> files = mkdata::gameFiles();
  g_file801 = files.at(mkdata::kSampleWeatherFile);
  withEffects([&] {
    QeResourceFile* sys = emptyDir();
    QeResource::sys_file = sys;
    QeAddProgramResources(sys);
    QeResSetDataFileAccess({fileSize, readNow});
    QeResourceFile* f = restest::open(files.at(mkdata::kSampleZoneFile));
    ASSERT_NE(f, nullptr);
    QeResourceFile* fine = dirIn(dirIn(f, "weat"), "fine");
    ASSERT_NE(fine, nullptr);
    auto* spkl = static_cast<QeGenerater*>(fine->FindResourceHere(R::Generater, resName("spkl")));
    ASSERT_NE(spkl, nullptr);
    EXPECT_TRUE(spkl->IsNever());
    EXPECT_EQ(spkl->GetElemStatus() & (elem_status::on_attach_screen | elem_status::cam_trans_disable), 0u);

    // Started (the weather timeline does it with itself as the builder), it makes its carrier
    // once; the carrier's child makes two sparks ("spk0") every 10 frames living 40, on their
    // shell round (13.6, -1.6, -15.4), clear of the ground (y below -0.9).
    spkl->Deactivate();
    spkl->Activate();
    for (int field = 1; field <= 600; ++field) {
      QeGenerater::SysIdle();
      QeSortElem::SysIdle();
      if (field % 150 != 0) continue;
      SCOPED_TRACE(field);
      ASSERT_EQ(elements(spkl), 1);
      QeGenerater* sparks = spkl->childs->child;
      ASSERT_NE(sparks, nullptr);
      EXPECT_EQ(sparks->GetModel(), find(f, R::Anm, "spk0"));
      EXPECT_GE(elements(sparks), 6);
      EXPECT_LE(elements(sparks), 10);
      for (QeElem* e = sparks->childs; e; e = e->family_next) {
        float w[4];
        e->GetWorldPos(w);
        const float dx = w[0] - 13.6f, dy = w[1] + 1.6f, dz = w[2] + 15.4f;
        const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
        EXPECT_GE(r, 0.14f);
        EXPECT_LE(r, 0.61f);
        EXPECT_LT(w[1], -0.9f);
      }
    }

    // The virtual rain: read from file 801, on its own (its model from the system file).
    QeResourceFile* v = dirIn(dirIn(f, "weat"), "rain");
    ASSERT_NE(v, nullptr);
    QeResourceFile* rain_dir = v->GetVirtual(mkdata::kSampleWeatherFile, 0);
    ASSERT_NE(rain_dir, nullptr);
    auto* rain = static_cast<QeGenerater*>(rain_dir->FindResourceHere(R::Generater, resName("rain")));
    ASSERT_NE(rain, nullptr);
    ASSERT_NE(rain->GetModel(), nullptr);
    EXPECT_EQ(rain->GetModel()->GetType(), static_cast<u32>(R::RingProg));
    EXPECT_FALSE(rain->IsNever());
    EXPECT_NE(rain->GetElemStatus() & elem_status::on_attach_screen, 0u);
    rain->Deactivate();
    rain->Activate();
    for (int i = 0; i < 40; ++i) {
      QeGenerater::SysIdle();
      QeSortElem::SysIdle();
    }
    // Four every 2 frames, living 24 to 31: between 48 and 64 at a time.
    EXPECT_GE(elements(rain), 48);
    EXPECT_LE(elements(rain), 64);
    QeElem* drop = rain->childs;
    ASSERT_NE(drop, nullptr);
    float before[4], after[4];
    drop->GetWorldPos(before);
    QeSortElem::SysIdle();
    drop->GetWorldPos(after);
    EXPECT_NEAR(after[1] - before[1], 0.2f, 1e-4f);  // down (y points down)
    EXPECT_TRUE(logged().empty()) << logged();

    close(rain_dir);
    close(f);
    sys->Release();
  });
}

}  // namespace

// Model actors on small model files the data tools write, served as numbered data files: the
// mesh a file shows, the ship route joined part-way, the move step, the drawing passes (through
// a recording table of the renderer's calls) and the file's reference.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/model_actor.h"
#include "main/zone/zone.h"
#include "main/effect/scheduler.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_path.h"
#include "main/render/lu_vum.h"
#include "tests/main/effect/effect_fixture.h"
#include "tools/datapack/world.h"
#include "tools/mkdata/sample.h"

namespace model_actor_test {

using namespace efftest;

// ---- Served data files -----------------------------------------------------------------------

std::map<int, std::vector<u8>>& served() {
  static std::map<int, std::vector<u8>> files;
  return files;
}
int fileSize(int n) {
  auto it = served().find(n);
  return it == served().end() ? -1 : static_cast<int>(it->second.size());
}
int readNow(int n, void* buf, int size, int offset) {
  auto it = served().find(n);
  if (it == served().end() || offset < 0 || size < 0 ||
      static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > it->second.size())
    return -1;
  std::memcpy(buf, it->second.data() + offset, static_cast<std::size_t>(size));
  return size;
}

std::string& logLines() {
  static std::string s;
  return s;
}

// A mesh chunk: a small box whose self name is `self` (a leading '_' asks for alpha testing).
std::vector<u8> mesh(const char* self) { return datapack::meshBody(datapack::boxMesh(self, 1.0f, {})); }

// A route of `frames` frames with no tags.
std::vector<u8> route(int frames) { return datapack::writeScheduler(0, frames, 0, {}); }

// The boat file: meshes by resource id, the routes "seq0" and "seq1".
std::vector<u8> boatFile(const std::vector<const char*>& meshes) {
  ResourceImage img;
  img.dir(resName("boat"));
  for (const char* id : meshes) img.chunk(R::Vum, resName(id), mesh(id[0] == '_' ? "_hull" : "hull"));
  img.chunk(R::Scheduler, resName("seq0"), route(3600));
  img.chunk(R::Scheduler, resName("seq1"), route(3600));
  img.end();
  return img.bytes();
}

// Every call of the renderer's table, in order.
struct Call {
  std::string what;
  u32 col = 0;
  u64 word = 0;
  u32 flag = 0;
  u32 light = 0;
  float alpha = 0.0f;
  float mat[4][4] = {};
};
std::vector<Call>& calls() {
  static std::vector<Call> c;
  return c;
}
std::vector<std::string> callNames() {
  std::vector<std::string> out;
  for (const Call& c : calls()) out.push_back(c.what);
  return out;
}

const VmModelDrawPasses kRecorder = {
    [] { calls().push_back({"vmem_clear"}); },
    [] { calls().push_back({"alpha_pass"}); },
    [](float a) {
      Call c{"accumulate"};
      c.alpha = a;
      calls().push_back(c);
    },
    [] { calls().push_back({"send"}); },
    [](const char*, int) {
      calls().push_back({"wait"});
      return 0;
    },
    [](LU_Vum*, const float mat[4][4], u32 col, u64 word, float, u32 flag, u32, u32 light) {
      Call c{"draw", col, word, flag, light};
      std::memcpy(c.mat, mat, sizeof c.mat);
      calls().push_back(c);
    },
};

// Runs body with the effects and meshes installed, the files in served() (kept between runs)
// readable by number,
// the renderer's calls recorded, off line and an empty actor list.
void withModels(const std::function<void()>& body) {
  withEffects([&] {
    // No draw chain, as the program starts: one a previous case set up lived in its console.
    chain_top = LU_DmaChain{};
    const VmZoneMapHooks saved_maps = VmZoneMap();  // the world's install sets the zone's maps
    LU_WorldInstall();
    QeResSetDataFileAccess({fileSize, readNow});
    logLines().clear();
    ee::setLogSink([](ee::LogEntry kind, const char* t) {
      if (kind == ee::LogEntry::line) logLines() += t;
    });
    calls().clear();
    VmGetModelDrawPasses() = kRecorder;
    is_playing = is_netconnected = 0;
    qedb.camera.Unit();
    VmActor::SysInit();
    body();
    VmActor::KillAll();
    VmGetModelDrawPasses() = VmRendererModelDrawPasses();
    ee::setLogSink({});
    VmSetZoneMapHooks(saved_maps);
    QeResSetDataFileAccess({});
  });
}

std::string meshId(VmModelActor* a) { return a->mdl ? restest::name(a->mdl) : std::string("none"); }

// The ship tasks attached to the actor.
std::vector<QeSchedulerTask*> shipTasks(VmActor* a) {
  std::vector<QeSchedulerTask*> out;
  for (QeSchedulerTask* t = QeSchedulerTask::top_task; t; t = t->next_task)
    if (t->GetCaster() == a && t->is_ship_scheduler) out.push_back(t);
  return out;
}

// ---- The mesh a file shows ---------------------------------------------------------------------

TEST(ModelActor, ServerModelShowsFuneElseFunAndNothingBeyondTheTables) {
  struct Case {
    const char* what;
    int model;
    std::vector<const char*> meshes;  // of file kShipFileBase + 1; none: no such file
    std::string shown;
  } cases[] = {
      {"fune before _fun", 1, {"_fun", "fune"}, "fune"},
      {"_fun alone", 1, {"hull", "_fun"}, "_fun"},
      {"another mesh only", 1, {"hull"}, "none"},
      {"a number the tables do not hold", 7, {}, "none"},
      {"a negative number", -1, {}, "none"},
      {"a number whose file number overflows", INT_MAX, {}, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.meshes.empty()) served()[kShipFileBase + 1] = boatFile(c.meshes);
    withModels([&] {
      VmAtelBuff buf;
      auto* a = new VmModelActor(c.model, &buf);
      EXPECT_EQ(meshId(a), c.shown);
      EXPECT_EQ(a->atel_work, &buf);
      EXPECT_EQ(a->color, 0x80808080u);
      EXPECT_EQ(a->file != nullptr, !c.meshes.empty());
      // With or without a mesh the actor moves; without one it draws nothing.
      a->VmActor::pos[0] = 5.0f;
      a->OnMove();
      EXPECT_EQ(a->pos[0], 5.0f);
      a->OnDraw();
      EXPECT_EQ(calls().empty(), c.shown == "none");
      delete a;
    });
  }
}

TEST(ModelActor, FurnitureTakesTheFilesOwnMeshBeforeOneInADirectoryBelow) {
  withModels([] {
    ResourceImage img;
    img.dir(resName("room")).dir(resName("sub")).chunk(R::Vum, resName("deep"), mesh("deep")).end();
    img.chunk(R::Vum, resName("tabl"), mesh("tabl")).end();
    QeResourceFile* f = restest::open(img);
    ResourceImage only_nested;
    only_nested.dir(resName("room")).dir(resName("sub")).chunk(R::Vum, resName("deep"), mesh("deep")).end().end();
    QeResourceFile* g = restest::open(only_nested);
    ResourceImage named;
    named.dir(resName("room")).chunk(R::Vum, resName("tabl"), mesh("tabl")).chunk(R::Vum, resName("_fun"), mesh("_x")).end();
    QeResourceFile* h = restest::open(named);
    ASSERT_TRUE(f && g && h);

    struct Case {
      const char* what;
      QeResourceFile* file;
      std::string shown;
      bool placed_at_origin;
    } cases[] = {
        {"own mesh first", f, "tabl", true},
        {"else one below", g, "deep", true},
        {"a named mesh keeps its place", h, "_fun", false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const u32 refs = c.file->GetRefCnt();
      auto* a = new VmModelActor(static_cast<QeResource*>(c.file));
      EXPECT_EQ(meshId(a), c.shown);
      EXPECT_EQ(c.file->GetRefCnt(), refs + 1);  // the actor's own reference
      EXPECT_EQ(a->targetpos[3], c.placed_at_origin ? 1.0f : 0.0f);
      delete a;
      EXPECT_EQ(c.file->GetRefCnt(), refs);
    }
    for (QeResourceFile* file : {f, g, h}) file->Release();
  });
}

TEST(ModelActor, TheFileIsSharedAndFreedWithTheLastActor) {
  served()[kShipFileBase + 1] = boatFile({"fune"});
  withModels([] {
    auto* a = new VmModelActor(1, nullptr);
    auto* b = new VmModelActor(1, nullptr);
    ASSERT_NE(a->file, nullptr);
    EXPECT_EQ(a->file, b->file);
    EXPECT_EQ(QeResourceFile::FindFile(kShipFileBase + 1)->GetRefCnt(), 2u);
    delete a;
    EXPECT_NE(QeResourceFile::FindFile(kShipFileBase + 1), nullptr);
    delete b;
    EXPECT_EQ(QeResourceFile::FindFile(kShipFileBase + 1), nullptr);
  });
}

TEST(ModelActor, SettingTheModelMovesTheActorToTheTail) {
  served()[kShipFileBase + 1] = boatFile({"fune"});
  withModels([] {
    auto* a = new VmModelActor(1, nullptr);
    auto* other = new VmActor();  // linked at the head
    EXPECT_EQ(VmActor::GetTail(), a);
    auto* b = new VmModelActor(1, nullptr);  // same model: still the tail, after a
    EXPECT_EQ(VmActor::GetTail(), b);
    EXPECT_EQ(b->GetPrev(), a);
    a->SetModel(a->file);
    EXPECT_EQ(VmActor::GetTail(), a);
    EXPECT_EQ(a->is_firstmove, 0);
    delete other;
  });
}

// ---- Ship routes -------------------------------------------------------------------------------

TEST(ModelActor, ShipsJoinTheirRoutePartWayOnlyFromTenSeconds) {
  struct Case {
    const char* what;
    u32 start, now;
    float frame;  // where the route stands
    bool logged;
  } cases[] = {
      {"under way 600 frames", 1000, 1600, 600.0f, true},
      {"under way 2000 frames", 60, 2060, 2000.0f, true},
      {"599 frames: from the beginning", 1000, 1599, 0.0f, false},
      {"just started", 1000, 1000, 0.0f, false},
      {"a start after now", 5000, 1000, 0.0f, false},
  };
  served()[kShipFileBase + 1] = boatFile({"fune"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withModels([&] {
      auto* a = new VmModelActor(1, nullptr);
      a->SetShipAction(c.start, c.now, QeResName("seq0"));
      const std::vector<QeSchedulerTask*> t = shipTasks(a);
      ASSERT_EQ(t.size(), 1u);
      EXPECT_EQ(t[0]->GetTarget(), a);
      EXPECT_EQ(restest::name(t[0]->document), "seq0");
      EXPECT_EQ(t[0]->frame, c.frame);
      const std::string line = "[" + std::to_string(static_cast<int>(c.frame)) + "]";
      EXPECT_EQ(logLines().find(line) != std::string::npos, c.logged) << logLines();
      if (c.logged) {
        EXPECT_NE(logLines().find(kShipJoinMessage, 0, 16), std::string::npos);
      }
      delete a;
      EXPECT_EQ(QeSchedulerTask::top_task, nullptr);  // the route ends with its ship
    });
  }
}

TEST(ModelActor, AStatusChangeReplacesOnlyTheRoute) {
  served()[kShipFileBase + 1] = boatFile({"fune"});
  withModels([] {
    auto* a = new VmModelActor(1, nullptr);
    auto* seq0 = static_cast<QeScheduler*>(a->ActorFindResource(R::Scheduler, QeResName("seq0")));
    ASSERT_NE(seq0, nullptr);
    QeSchedulerTask* other = seq0->Execute(a, a, 0, nullptr);  // not a route
    a->SetShipAction(0, 0, QeResName("seq0"));
    a->SetShipAction(0, 0, QeResName("seq1"));
    std::vector<QeSchedulerTask*> t = shipTasks(a);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(restest::name(t[0]->document), "seq1");
    // A schedule the file lacks: the route ends and none starts.
    a->SetShipAction(0, 0, QeResName("seq9"));
    EXPECT_TRUE(shipTasks(a).empty());
    bool other_runs = false;
    for (QeSchedulerTask* k = QeSchedulerTask::top_task; k; k = k->next_task) other_runs |= k == other;
    EXPECT_TRUE(other_runs);
    delete a;
  });
}

TEST(ModelActor, WithoutAModelFileNoRouteStarts) {
  withModels([] {
    auto* a = new VmModelActor(3, nullptr);
    a->SetShipAction(0, 0, QeResName("seq0"));
    EXPECT_TRUE(shipTasks(a).empty());
    delete a;
  });
}

// ---- One frame -----------------------------------------------------------------------------------

TEST(ModelActor, MoveFollowsTheControlLayerAndShipsTurnSmoothly) {
  served()[kShipFileBase + 1] = boatFile({"fune"});
  served()[kShipFileBase + 2] = boatFile({"_fun"});
  withModels([] {
    for (int model : {1, 2}) {
      SCOPED_TRACE(model);
      auto* a = new VmModelActor(model, nullptr);
      const float p[4] = {3.0f, 4.0f, 5.0f, 7.0f};
      for (int i = 0; i < 4; ++i) a->VmActor::pos[i] = p[i];
      a->VmActor::dir[1] = 3.0f;
      a->OnMove();
      EXPECT_EQ(a->pos[0], 3.0f);
      EXPECT_EQ(a->pos[2], 5.0f);
      EXPECT_EQ(a->pos[3], 1.0f);
      EXPECT_EQ(a->dir[1], 3.0f);  // the first move takes the heading as it is
      EXPECT_EQ(a->is_firstmove, 1);
      // Across the half turn: a ship turns an eighth of the short way, other meshes at once.
      a->VmActor::dir[1] = -3.0f;
      a->OnMove();
      const float want = model == 1 ? 3.0f + (6.283f - 6.0f) / 8.0f : -3.0f;
      EXPECT_NEAR(a->dir[1], want, 1e-5f);
      delete a;
    }
  });
}

TEST(ModelActor, OnLineTheBasePositionIsNotWrittenBack) {
  served()[kShipFileBase + 1] = boatFile({"fune"});
  withModels([] {
    for (int online : {0, 1}) {
      SCOPED_TRACE(online);
      is_playing = is_netconnected = static_cast<u8>(online);
      auto* a = new VmModelActor(1, nullptr);
      a->VmActor::pos[3] = 7.0f;
      a->OnMove();
      EXPECT_EQ(a->VmActor::pos[3], online ? 7.0f : 1.0f);
      delete a;
    }
    is_playing = is_netconnected = 0;
  });
}

TEST(ModelActor, TheSampleBoatShowsItsMeshAndPlaysItsRoute) {
  served()[mkdata::kSampleBoatFile] = mkdata::sampleBoatFile();
  withModels([] {
    auto* a = new VmModelActor(mkdata::kSampleBoatFile - kShipFileBase, nullptr);
    EXPECT_EQ(meshId(a), "fune");
    ASSERT_NE(a->mdl, nullptr);
    EXPECT_NE(LU_MeshOf(a->mdl), nullptr);  // the mesh passed its checks
    a->SetShipAction(0, 0, QeResName("seq0"));
    EXPECT_EQ(shipTasks(a).size(), 1u);
    delete a;
  });
}

// ---- Queries -------------------------------------------------------------------------------------

TEST(ModelActor, EveryElementIsThePositionAndTheMouseAlwaysHits) {
  served()[kShipFileBase + 1] = boatFile({"fune"});
  withModels([] {
    auto* a = new VmModelActor(1, nullptr);
    const float p[4] = {1.0f, -2.0f, 3.0f, 1.0f};
    std::memcpy(a->pos, p, sizeof p);
    const float d[4] = {0.4f, -1.1f, 2.5f, 0.0f};
    std::memcpy(a->dir, d, sizeof d);
    for (int eid : {0, 2, 21, 52, 127}) {
      SCOPED_TRACE(eid);
      float out[4] = {9, 9, 9, 9};
      EXPECT_EQ(a->GetElem(eid, out), 0);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], p[i]);
      // The console's rotation turns about z, then y, then x: the order the matrix wants.
      alignas(16) float m[4][4], want[4][4];
      a->GetEidMatrix(eid, m);
      sceVu0UnitMatrix(want);
      alignas(16) const sceVu0FVECTOR rot = {d[0], d[1], d[2], 0.0f};
      sceVu0RotMatrix(want, want, rot);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], want[i][j], 1e-6f) << i << j;
      for (int j = 0; j < 4; ++j) EXPECT_EQ(m[3][j], p[j]);
    }
    float ray[4] = {0.0f, 0.0f, 0.0f, 42.5f};
    float dist = 0.0f;
    EXPECT_EQ(a->CollisionMouseCursor(ray, dist), 1);
    EXPECT_EQ(dist, 42.5f);
    delete a;
  });
}

TEST(ModelActor, TheTargetArrowStandsAtTheOffsetFromThePosition) {
  served()[kShipFileBase + 1] = boatFile({"fune"});
  withModels([] {
    // The camera is the unit matrix; the screen maps a camera-space point v to
    // (v.x + 2048 v.z, v.y + 2048 v.z, 114688, v.z): a point ahead at z = 0.5 is projected at
    // the nearest name-tag depth.
    const MATRIX saved_screen = qedb.screen;
    MATRIX screen;
    screen.mat[0][0] = screen.mat[1][1] = 1.0f;
    screen.mat[2][0] = screen.mat[2][1] = 2048.0f;
    screen.mat[2][3] = 1.0f;
    screen.mat[3][2] = 1835008.0f / 16.0f;
    qedb.screen = screen;
    is_playing = 1;  // name tags are shown only in play
    auto* a = new VmModelActor(1, nullptr);
    const float p[4] = {0.1f, 0.0f, 0.25f, 1.0f};
    std::memcpy(a->pos, p, sizeof p);
    struct Case {
      const char* what;
      float offset[4];
      int shown;
    } cases[] = {
        {"above and beyond the boat", {0.0f, -0.05f, 0.25f, 0.0f}, 1},
        {"pushed behind the camera", {0.0f, 0.0f, -1.0f, 0.0f}, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      float off[4];
      std::memcpy(off, c.offset, sizeof off);
      a->SetTargetPos(off);
      // The name-tag projection of the point itself, as the arrow must give it.
      alignas(16) float at[4] = {p[0] + off[0], p[1] + off[1], p[2] + off[2], 1.0f};
      alignas(16) int iv[4] = {};
      float size = 0.0f;
      u32 colour = 0;
      ASSERT_EQ(a->NameCalc(at, iv, size, colour), c.shown);
      float want_x = 0.0f, want_y = 0.0f;
      qedb.Translate3Dto2D(want_x, want_y, iv[0] / 16, iv[1] / 16);
      float out[4] = {};
      float got_size = 0.0f;
      u32 got_colour = 0x12345678u;
      EXPECT_EQ(a->GetArrowPos(out, got_size, got_colour), c.shown);
      EXPECT_EQ(out[2], want_x);
      EXPECT_EQ(out[3], want_y);
      EXPECT_EQ(got_colour, 0x80808080u);
    }
    delete a;
    qedb.screen = saved_screen;
    is_playing = 0;
  });
}

// ---- Drawing -------------------------------------------------------------------------------------

TEST(ModelActor, TranslucentModelsGoThroughTheAlphaBuffer) {
  served()[kShipFileBase + 1] = boatFile({"fune"});  // a ship mesh, no alpha test
  served()[kShipFileBase + 2] = boatFile({"_fun"});  // its mesh's name asks for alpha testing
  struct Case {
    const char* what;
    int model;
    u32 color;
    std::vector<std::string> passes;
    u32 flag;
  } cases[] = {
      {"opaque ship", 1, 0x80402010u, {"vmem_clear", "draw", "wait"}, 0x51000u},
      {"alpha above neutral", 1, 0xFF402010u, {"vmem_clear", "draw", "wait"}, 0x51000u},
      {"translucent ship", 1, 0x7F402010u,
       {"vmem_clear", "alpha_pass", "send", "wait", "draw", "wait", "accumulate", "send", "wait"}, 0x51000u},
      {"opaque, alpha-tested", 2, 0x80402010u, {"draw", "wait"}, 0x40051000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withModels([&] {
      auto* a = new VmModelActor(c.model, nullptr);
      a->SetColor(c.color);
      a->OnMove();
      EXPECT_EQ(a->is_enable_sort_draw, (c.color >> 24) < 0x80 ? 1 : 0);
      calls().clear();
      a->OnDraw();
      EXPECT_EQ(callNames(), c.passes);
      for (const Call& k : calls()) {
        if (k.what == "draw") {
          EXPECT_EQ(k.col, 0x80402010u);
          EXPECT_EQ(k.word, (u64{0x80} << 32) | 100u);
          EXPECT_EQ(k.flag, c.flag);
          EXPECT_EQ(k.light, QeResName("l_01"));
        }
        if (k.what == "accumulate") {
          EXPECT_EQ(k.alpha, 127.0f / 128.0f);
        }
      }
      delete a;
    });
  }
}

TEST(ModelActor, TheDrawMatrixIsTheViewAfterTheModel) {
  served()[kShipFileBase + 2] = boatFile({"_fun"});
  withModels([] {
    auto* a = new VmModelActor(2, nullptr);
    a->VmActor::pos[0] = 10.0f;
    a->VmActor::dir[1] = 1.5707963f;  // a quarter turn
    a->OnMove();
    qedb.camera.Unit();
    qedb.camera.mat[3][2] = 4.0f;  // the view moves everything 4 along z
    a->OnDraw();
    ASSERT_EQ(calls().size(), 2u);
    const Call& d = calls()[0];
    alignas(16) float model[4][4];
    a->GetEidMatrix(0, model);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(d.mat[i][j], model[i][j], 1e-6f);
    EXPECT_EQ(d.mat[3][0], 10.0f);
    EXPECT_EQ(d.mat[3][2], 4.0f);
    qedb.camera.Unit();
    delete a;
  });
}

}  // namespace model_actor_test

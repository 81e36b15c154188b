// Effect element kinds: the colour word, the damage number's text and colour, the point light's
// slots in the map light lists, the disintegration's triangles and its fallback sprite, a sprite
// cloud reaching the renderer, camera distances by kind and the character-model hook.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/effect/elem_kinds.h"
#include "main/render/db.h"
#include "main/render/debug_prims.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_path.h"
#include "main/render/lu_vum.h"
#include "main/render/shape_anm.h"
#include "main/render/vmem.h"
#include "tests/main/effect/effect_fixture.h"
#include "tools/datapack/anm.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/world.h"

namespace {

using namespace efftest;
using datapack::GeneraterHeader;
using datapack::TagList;

std::vector<u8> plainGenerator() {
  return datapack::writeGenerater(GeneraterHeader(), TagList().bytes(),
                                  TagList().tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, 0, 0, 0)).bytes(),
                                  TagList().bytes(), TagList().bytes());
}

// A file with the generator "gen0" the kinds are built on, and the schedules "misv" and "atk0".
QeResourceFile* openKinds() {
  ResourceImage img;
  img.dir(resName("root"))
      .chunk(R::Generater, resName("gen0"), plainGenerator())
      .chunk(R::Scheduler, resName("misv"), datapack::writeScheduler(0, 10, 0, {}))
      .chunk(R::Scheduler, resName("atk0"), datapack::writeScheduler(0, 10, 0, {}))
      .end();
  return restest::open(img);
}

std::string n16(const char* s) {
  std::string n(s);
  n.resize(16, '\0');
  return n;
}

// A file with the sprite animation `id` (one shape of one cell) and its texture.
QeResourceFile* openSprite(const char* id) {
  datapack::AnmFile a;
  a.texture = n16("fx/spark");
  a.shapes.push_back({});
  a.shapes[0].cells.push_back(datapack::anmRectCell(0, 0, 1, 1, 0, 0, 8, 8));
  datapack::MtxTexture t;
  t.name = n16("fx/spark");
  t.width = t.height = 16;
  t.pixels.assign(256, 0x80808080u);
  ResourceImage img;
  img.dir(resName("spr0"))
      .chunk(R::Mtx, resName("spk0"), datapack::mtxChunk(t))
      .chunk(R::Anm, resName(id), datapack::anmChunk(a))
      .end();
  return restest::open(img);
}

// The GIF ring the particle drawers push their packets through, recorded: every A+D register
// write (register, value) in order, and the number of packets.
struct RingSpy {
  static inline std::vector<std::pair<u64, u64>> ad;
  static inline int packets = 0;
  static void kick(void* packet, int qwc, int) {
    ++packets;
    const u8* p = static_cast<const u8*>(packet);
    // Quadwords after the DMA tag: GIF tags, each followed by its data.
    for (int i = 1; i < qwc;) {
      const u64 tag = le::load64(p + 16 * i);
      const u64 regs = le::load64(p + 16 * i + 8);
      const u32 nloop = static_cast<u32>(tag & 0x7FFF);
      const u32 nreg = static_cast<u32>(tag >> 60) ? static_cast<u32>(tag >> 60) : 16;
      ++i;
      for (u32 j = 0; j < nloop * nreg && i < qwc; ++j, ++i)
        if (regs == 0xE) ad.push_back({le::load64(p + 16 * i + 8), le::load64(p + 16 * i)});
    }
  }
  RingSpy() {
    ad.clear();
    packets = 0;
    LU_GifRingHooks h;
    h.set_mfifo = [](int) {};
    h.kick = kick;
    h.free_mfifo = [](int) {};
    LU_SetGifRingHooks(h);
  }
  ~RingSpy() { LU_SetGifRingHooks({}); }
};

// The display database as the particle drawers read it: unit camera, the screen centred.
struct DrawSetup {
  QeDB saved = qedb;
  DrawSetup() {
    QeInitVMem();
    qedb.camera.Unit();
    qedb.camera_rot.Unit();
    qedb.screen.Unit();
    qedb.screen.mat[3][0] = 2048;
    qedb.screen.mat[3][1] = 2048;
  }
  ~DrawSetup() { qedb = saved; }
};

TEST(ElemKindsColour, AlphaIsScaledUnlessTheClipIsExactlyOne) {
  withEffects([] {
    struct Case {
      u8 a;
      float clip;
      u32 want;
    } cases[] = {
        {0x80, 1.0f, 0x80302010u},   // stored bytes pass unchanged
        {0x80, 0.5f, 0x40302010u},   // 128 x 0.5
        {0xFF, 0.5f, 0x7F302010u},   // 127.5 truncated
        {0xFF, 0.999f, 0xFE302010u}, // just below 1 is scaled
        {200, 2.0f, 0x90302010u},    // 400: the low 8 bits
        {0x80, 0.0f, 0x00302010u},
    };
    QeElem* e = new QeNullProgElem(nullptr);
    ASSERT_NE(e, nullptr);
    e->rgb.r = 0x10, e->rgb.g = 0x20, e->rgb.b = 0x30;
    for (const Case& c : cases) {
      e->rgb.a = c.a;
      e->alpha_clip = c.clip;
      EXPECT_EQ(e->GetRgbInt(), c.want) << int{c.a} << " x " << c.clip;
    }
    delete e;
  });
}

// Sets the two on-line flags for a scope.
struct Online {
  u8 playing = is_playing, connected = is_netconnected;
  Online(bool on) { is_playing = is_netconnected = on ? 1 : 0; }
  ~Online() { is_playing = playing, is_netconnected = connected; }
};

TEST(ElemKindsDamage, NumberTextAndColourFollowTheScheduleOnLineOnly) {
  withEffects([] {
    QeResourceFile* f = openKinds();
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "gen0");
    struct Case {
      const char* what;
      const char* schedule;  // null: the generator has no builder
      u16 value;
      u32 colour;
      bool online;
      const char* want_str;
      u32 want_colour;
    } cases[] = {
        {"miss schedule", "misv", 120, 0x11223344u, true, "miss!", 0x11223344u},
        {"damage", "atk0", 1234, 0x00C0FF80u, true, "1234", 0x00C0FF80u},
        {"largest value", "atk0", 65535, 0x01020304u, true, "65535", 0x01020304u},
        {"off line: the sample", "atk0", 1234, 0x00C0FF80u, false, "68", 0x80808080u},
        {"off line, miss", "misv", 0, 0x11223344u, false, "68", 0x80808080u},
        {"no schedule", nullptr, 0, 0, true, "", 0},
        {"no schedule off line", nullptr, 0, 0, false, "68", 0x80808080u},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      QeSchedulerTask* task = nullptr;
      if (c.schedule) {
        auto* s = static_cast<QeScheduler*>(f->FindResourceMine(R::Scheduler, resName(c.schedule)));
        ASSERT_NE(s, nullptr);
        task = s->Execute(nullptr, nullptr, 0, nullptr);
        ASSERT_NE(task, nullptr);
        task->dam_value = c.value;
        task->dam_value_color = c.colour;
        g->builder = static_cast<QeTask*>(task);
      }
      Online on(c.online);
      auto* e = new QeDamValueProgElem(g);
      ASSERT_NE(e, nullptr);
      EXPECT_STREQ(e->str, c.want_str);
      EXPECT_EQ(e->str_color, c.want_colour);
      delete e;
      g->builder = nullptr;
      delete task;
    }
    close(f);
  });
}

TEST(ElemKindsDamage, NeutralElementColourTakesTheNumbersColour) {
  withEffects([] {
    struct Case {
      u8 r, g, b, a;
      u32 want;
    } cases[] = {
        {0x80, 0x80, 0x80, 0x40, 0x40223344u},  // neutral: rgb from the number, alpha kept
        {0x80, 0x80, 0x81, 0x40, 0x40818080u},  // any other colour stays
        {0x00, 0x00, 0x00, 0x80, 0x80000000u},
    };
    auto* e = new QeDamValueProgElem(nullptr);
    ASSERT_NE(e, nullptr);
    e->alpha_clip = 1.0f;
    e->str_color = 0x11223344u;
    for (const Case& c : cases) {
      e->rgb.r = c.r, e->rgb.g = c.g, e->rgb.b = c.b, e->rgb.a = c.a;
      EXPECT_EQ(e->DrawColor(), c.want) << std::hex << c.want;
    }
    delete e;
  });
}

// Map "map0" with the light list ids; the light-list entries' element slots as read back.
struct LightMap {
  QeResourceFile* file = nullptr;
  LightMap(const std::vector<u32>& ids) {
    QeRegisterResClass(R::Mld, QeResMaker<QeMldRes>);
    datapack::Mld map;
    map.xsize = map.zsize = 1;
    map.cells.resize(1);
    map.lights = ids;
    ResourceImage img;
    img.dir(resName("zone")).chunk(R::Mld, resName("map0"), datapack::mldBody(map)).end();
    file = restest::open(img);
  }
  ~LightMap() {
    if (file) file->Release();
    QeRegisterResClass(R::Mld, nullptr);
  }
  u32 slot(int i) const {
    const LU_MapLocation* m = MapManager.map[0];
    return le::load32(ee::ptr<u8>(m->light_list()) + 8 * i + 4);
  }
};

TEST(ElemKindsPointLight, SlotsFollowTheElementAndThePowerIsClipped) {
  withEffects([] {
    const u32 lt = resName("lt01"), other = resName("lt02");
    LightMap maps({lt, other, lt});
    ASSERT_NE(maps.file, nullptr);
    ASSERT_EQ(MapManager.map_num, 1);
    auto* e = new QePointLightProgElem(nullptr, lt, 77);
    ASSERT_NE(e, nullptr);
    const u32 self = ee::addr(&e->light);
    EXPECT_EQ(e->power_ratio, 1.0f);
    EXPECT_EQ(e->range_ratio, 1.0f);
    // Both entries of its id point at the element's light record; the other stays empty.
    EXPECT_EQ(maps.slot(0), self);
    EXPECT_EQ(maps.slot(1), 0u);
    EXPECT_EQ(maps.slot(2), self);
    EXPECT_EQ(MapManager.map[0]->FindLightPtr(lt), self);

    // The move step refreshes what the map renderer reads.
    e->power = 100.0f;
    e->power_ratio = 0.5f;
    e->alpha_clip = 0.5f;
    e->range = 12.0f;
    e->range_ratio = 0.75f;
    e->pos = VECTOR(1.0f, 2.0f, 3.0f, 1.0f);
    e->rgb.r = 0x80, e->rgb.g = 0x40, e->rgb.b = 0x20;
    EXPECT_EQ(e->OnMove(), 0);
    EXPECT_FLOAT_EQ(e->cliped_power, 25.0f);
    const auto* l = ee::ptr<LU_PointLight>(maps.slot(0));
    EXPECT_FLOAT_EQ(l->cliped_power, 25.0f);
    EXPECT_FLOAT_EQ(l->range, 12.0f);
    EXPECT_FLOAT_EQ(l->range_ratio, 0.75f);
    EXPECT_EQ((std::vector<float>{l->pos[0], l->pos[1], l->pos[2]}), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ((std::vector<int>{l->rgb[0], l->rgb[1], l->rgb[2]}), (std::vector<int>{0x80, 0x40, 0x20}));

    // A second light of an id the map does not list takes no slot; deleting it frees none.
    auto* stray = new QePointLightProgElem(nullptr, resName("zz99"), 0);
    EXPECT_EQ(maps.slot(1), 0u);
    delete stray;
    EXPECT_EQ(maps.slot(0), self);

    delete e;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(maps.slot(i), 0u) << i;
  });
}

TEST(ElemKindsPointLight, FlagBitsFromTheId) {
  withEffects([] {
    struct Case {
      const char* id;
      s32 flag;
    } cases[] = {{"bgl1", 2}, {"Cab0", 1}, {"cab0", 1}, {"bgx0", 0}, {"lt01", 0}, {"bgL1", 0}};
    for (const Case& c : cases) {
      auto* e = new QePointLightProgElem(nullptr, resName(c.id), 0);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->flag, c.flag) << c.id;
      EXPECT_EQ(e->light.flag, static_cast<u32>(c.flag)) << c.id;  // the renderer reads bit 0
      delete e;
    }
  });
}

TEST(ElemKindsDraw, SpriteCloudReachesTheRendererWithTheElementsAgeColourAndAlpha) {
  withEffects([] {
    DrawSetup setup;
    RingSpy spy;
    QeResourceFile* s = openSprite("anm0");
    ASSERT_NE(s, nullptr);
    QeResource* anm = s->FindResourceMine(R::Anm, resName("anm0"));
    ASSERT_NE(anm, nullptr);
    auto* e = new QeVuAnmElem(nullptr);
    ASSERT_NE(e, nullptr);
    e->model = anm;
    e->org_life = 30;
    e->life = 12;
    e->rgb.r = e->rgb.g = e->rgb.b = 0x80;
    e->rgb.a = 0x80;
    e->alpha_clip = 0.5f;
    e->alpha_mode = 0x44;
    e->OnDraw();
    EXPECT_EQ(e->info.t, 18);  // the cloud is computed from the element's age
    ASSERT_GE(RingSpy::ad.size(), 2u);
    EXPECT_EQ(RingSpy::ad[0], (std::pair<u64, u64>{0x01, 0x40808080u}));  // RGBAQ: the colour word
    EXPECT_EQ(RingSpy::ad[1], (std::pair<u64, u64>{0x42, 0x44}));         // ALPHA_1: the alpha mode

    // Without an opened sprite model nothing reaches the ring.
    RingSpy::ad.clear();
    RingSpy::packets = 0;
    e->model = nullptr;
    e->OnDraw();
    EXPECT_EQ(RingSpy::packets, 0);
    delete e;
    s->Release();
  });
}

// An actor that hands out one triangle list, once.
struct TriActor : VmAttachActor {
  void* list = nullptr;
  int asked = 0;
  void* GetDisintegratedTriList() override {
    ++asked;
    return std::exchange(list, nullptr);
  }
};

TEST(ElemKindsDisintegration, FallbackSpriteWithoutTrianglesAndNothingWithoutIt) {
  withEffects([] {
    DrawSetup setup;
    RingSpy spy;
    struct Case {
      const char* what;
      bool actor;
      const char* loaded;  // the sprite loaded beside the element (null: none)
      bool drawn;
    } cases[] = {
        {"actor without triangles, fallback loaded", true, "eisy", true},
        {"no actor, fallback loaded", false, "eisy", true},
        {"actor without triangles, no fallback", true, "eisx", false},
        {"nothing at all", false, nullptr, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      QeResourceFile* s = c.loaded ? openSprite(c.loaded) : nullptr;
      TriActor actor;
      auto* e = new QeDisgregaterProgElem(nullptr, c.actor ? &actor : nullptr);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(actor.asked, c.actor ? 1 : 0);
      EXPECT_EQ(e->tri_list, nullptr);
      e->rgb.r = e->rgb.g = e->rgb.b = e->rgb.a = 0x80;
      e->alpha_clip = 1.0f;
      RingSpy::ad.clear();
      RingSpy::packets = 0;
      e->OnDraw();
      EXPECT_EQ(RingSpy::packets > 0, c.drawn);
      if (c.drawn) {
        ASSERT_FALSE(RingSpy::ad.empty());
        EXPECT_EQ(RingSpy::ad[0], (std::pair<u64, u64>{0x01, 0x80808080u}));
      }
      delete e;
      if (s) s->Release();
    }
  });
}

TEST(ElemKindsDisintegration, TrianglesAreTakenDrawnThroughTheHookAndFreed) {
  withEffects([] {
    DrawSetup setup;
    RingSpy spy;
    static void* seen = nullptr;
    static LU_TriParticle tri;  // one triangle at the origin
    tri = LU_TriParticle{};
    for (int i = 0; i < 3; ++i) tri.col[i] = 0x80808080u;
    tri.vtx[1][0] = 1.0f;
    tri.vtx[2][1] = 1.0f;
    QeElemKindHooks h;
    h.tri_particles = [](void* list, LU_TriParticleList* out) {
      seen = list;
      out->poly_num = 1;
      out->poly_list = &tri;
      return true;
    };
    QeSetElemKindHooks(h);
    TriActor actor;
    actor.list = QeGetMem(256, MEM_WORK, "tri list");
    ASSERT_NE(actor.list, nullptr);
    void* list = actor.list;
    auto* e = new QeDisgregaterProgElem(nullptr, &actor);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->tri_list, list);
    e->rgb.r = e->rgb.g = e->rgb.b = e->rgb.a = 0x80;
    e->OnDraw();
    EXPECT_EQ(seen, list);
    EXPECT_GT(RingSpy::packets, 0);
    // A list the actors' hook finds no triangles in: nothing is drawn.
    QeSetElemKindHooks(neutralKindHooks());
    RingSpy::packets = 0;
    e->OnDraw();
    EXPECT_EQ(RingSpy::packets, 0);
    EXPECT_TRUE(QePtr2Mcb(list)->owner());
    delete e;  // frees the list
    EXPECT_FALSE(QePtr2Mcb(list)->owner());
  });
}

TEST(ElemKindsDistance, MeshAndLightKindsKeepTheirDistanceBehindTheCamera) {
  withEffects([] {
    const MATRIX saved = qedb.camera;
    qedb.camera.Unit();
    struct Case {
      const char* what;
      QeElem* e;
      float behind;  // distance at z -5
    } cases[] = {
        {"mesh", new QeVumElem(nullptr), 5.0f},
        {"morph mesh", new QeMmdElem(nullptr), 5.0f},
        {"point light", new QePointLightProgElem(nullptr, 0, 0), 5.0f},
        {"sprite", new QeAnmElem(nullptr), 0.0f},
        {"ring", new QeRingProgElem(nullptr), 0.0f},
    };
    for (const Case& c : cases) {
      ASSERT_NE(c.e, nullptr) << c.what;
      c.e->pos = VECTOR(3.0f, 0.0f, 4.0f, 1.0f);
      c.e->CalcTrans();
      EXPECT_FLOAT_EQ(c.e->GetCameraDistance(), 5.0f) << c.what;
      c.e->pos = VECTOR(3.0f, 0.0f, -4.0f, 1.0f);
      c.e->CalcTrans();
      EXPECT_FLOAT_EQ(c.e->GetCameraDistance(), c.behind) << c.what;
      delete c.e;
    }

    // A mesh adds its model's size as the element turns and scales it.
    QeRegisterResClass(R::Vum, QeResMaker<QeVumRes, true>);
    ResourceImage img;
    img.dir(resName("mesh")).chunk(R::Vum, resName("box0"), datapack::meshBody(datapack::boxMesh("box0", 2.0f, {}))).end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    QeResource* box = f->FindResourceMine(R::Vum, resName("box0"));
    ASSERT_NE(box, nullptr);
    LU_Vum* vum = LU_MeshOf(box);
    ASSERT_NE(vum, nullptr);
    const float size = vum->GetModelSize();
    EXPECT_GT(size, 0.0f);
    auto* mesh = new QeVumElem(nullptr);
    mesh->model = box;
    mesh->scale = VECTOR(3.0f, 3.0f, 3.0f, 1.0f);
    mesh->rot = VECTOR(0.0f, 0.7f, 0.0f, 0.0f);
    mesh->refresh_matrix = 1;
    mesh->CalcMatrix();
    for (float z : {4.0f, -4.0f}) {
      mesh->pos = VECTOR(3.0f, 0.0f, z, 1.0f);
      mesh->CalcTrans();
      EXPECT_NEAR(mesh->GetCameraDistance(), 5.0f + 3.0f * size, 1e-3f) << z;
    }
    delete mesh;
    f->Release();
    QeRegisterResClass(R::Vum, nullptr);
    qedb.camera = saved;
  });
}

TEST(ElemKindsHooks, CharacterModelElementOnlyThroughTheInstalledHook) {
  withEffects([] {
    QeResourceFile* f = openKinds();
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "gen0");
    // The effects alone: the neutral hook makes no element.
    QeSetElemKindHooks(neutralKindHooks());
    EXPECT_EQ(QeMakeSkeletonElem(g), nullptr);
    static QeGenerater* asked = nullptr;
    QeElemKindHooks h;
    h.make_skeleton_elem = [](QeGenerater* gen) -> QeElem* {
      asked = gen;
      return new QeNullProgElem(gen);
    };
    QeSetElemKindHooks(h);
    QeElem* e = QeMakeSkeletonElem(g);
    EXPECT_EQ(asked, g);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->document, g);
    QeSetElemKindHooks({});
    close(f);  // the generator's elements go with it
  });
}

}  // namespace

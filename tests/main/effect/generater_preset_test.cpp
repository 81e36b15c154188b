// The load-time set-up of generators: every reference pair of the four lists bound to its
// resource, filled slots left alone, id 0 taking the first resource of the type, missing
// resources reported, the withdrawn junction codes and the codes that do not fit the model.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "main/effect/effect_internal.h"
#include "tests/main/effect/effect_fixture.h"

namespace {

using namespace efftest;
using datapack::GeneraterHeader;
using datapack::TagList;

constexpr u32 kTypeTexInfo = 10, kTypeSph = 74;

u32 id(const char* s) { return resName(s); }

// A generator whose first init tag shows the model (type, id), then `init`.
std::vector<u8> generator(s8 model_type, const char* model, const TagList& generate, const TagList& init,
                          const TagList& idle, const TagList& die) {
  std::vector<u8> init_bytes =
      TagList().tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, id(model), model_type, 10)).bytes();
  std::vector<u8> rest = init.bytes();
  init_bytes.resize(init_bytes.size() - 4);  // InitLife, then the caller's tags and their end
  init_bytes.insert(init_bytes.end(), rest.begin(), rest.end());
  return datapack::writeGenerater(GeneraterHeader(), generate.bytes(), init_bytes, idle.bytes(), die.bytes());
}

// The tag of `code` in list k (0 generate, 1 init, 2 idle, 3 die); the nth one of that code.
QeCodeTag* tagOf(QeGenerater* g, int k, u32 code, int nth = 0) {
  QeCodeTag* first[4] = {g->generate_tag(), g->init_tag(), g->idle_tag(), g->die_tag()};
  for (QeCodeTag* t = first[k]; t; t = g->NextTag(k, t))
    if (t->code() == code && nth-- == 0) return t;
  return nullptr;
}

std::string missing(const char* code, const char* gen, const char* type, const char* res) {
  char buf[256];
  std::snprintf(buf, sizeof buf, effect_detail::kMsgNoResource, code, gen, type, res, "fx.dat");
  return buf;
}

std::string misfit(const char* code, const char* gen, const char* type, const char* model) {
  char buf[256];
  std::snprintf(buf, sizeof buf, effect_detail::kMsgBadCommand, code, "fx.dat", gen, type, model);
  return buf;
}

// The lines of the log that start with `prefix`, in order.
std::string linesOf(const std::string& log, const std::string& prefix) {
  std::string out;
  for (std::size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1))
    out += log.substr(at, log.find('\n', at) + 1 - at);
  return out;
}
// "Generater:<the resource named is missing>" and "Generater<: bad command used>".
const std::string kMissing = "Generater:\x8ew\x92\xe8\x82\xcc\x83\x8a";
const std::string kMisfit = "Generater\x82\xc5\x95s\x90\xb3\x82\xc8\x83R\x83}";

int count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// The resources the references name, in this order: two keyframes, two vertex lists, a
// generator, a schedule, a texture and a sound path; the null model last.
ResourceImage& resources(ResourceImage& img) {
  return img.chunk(R::KeyFrame, id("kf01"), datapack::writeKeyFrame({{0, 1}, {1, 0}}))
      .chunk(R::KeyFrame, id("kf02"), datapack::writeKeyFrame({{0, 0}, {1, 1}}))
      .chunk(R::Vtx, id("vtx1"), datapack::writeVtx({{1, 2, 3, 1}}))
      .chunk(R::Vtx, id("vtx2"), datapack::writeVtx({{4, 5, 6, 1}, {7, 8, 9, 1}}))
      .chunk(R::Generater, id("chld"), generator(R::NullProg, "null", TagList(), TagList(), TagList(), TagList()))
      .chunk(R::Scheduler, id("sch1"), datapack::writeScheduler(0, 10, 0, {}))
      .chunk(kTypeTexInfo, id("tex1"), std::vector<u8>(32, 0))
      .chunk(kTypeSph, id("sph1"), std::vector<u8>(32, 0))
      .chunk(R::NullProg, id("null"));
}

// One tag of every kind of reference pair, and the junctions.
std::vector<u8> everyReference() {
  const u32 z = 0;
  TagList generate, init, idle, die;
  generate.tag(5, {z, id("kf01"), z, z}).tag(23, {z, id("kf02"), z, z}).tag(22, {z, z});
  init.tag(33, {z, id("kf02"), z})
      .tag(149, {z, id("kf01"), z})
      .tag(78, {z, id("vtx1"), z})
      .tag(84, {z, id("kf01"), z, z, id("vtx2")})
      .tag(60, {z, id("chld")})
      .tag(106, {z, id("chld")})
      .tag(107, {id("sph1"), z, z})
      .tag(85, {z, z, z, id("tex1"), z, z, z, z, z})
      .tag(113, {z, id("chld")});
  idle.tag(71, {0x00010001, id("tex1"), z, z}).tag(101, {id("chld"), z, z, z}).tag(81, {z, id("chld")});
  die.tag(DieReborn, {z, id("chld")}).tag(DieKickScheduler, {z, id("sch1")}).tag(DieJunction, {z, z});
  return generator(R::NullProg, "null", generate, init, idle, die);
}

QeResourceFile* openFile(const std::vector<std::pair<const char*, std::vector<u8>>>& gens) {
  ResourceImage img;
  img.dir(id("root")).fileInfo("data/fx.dat");
  resources(img);
  for (const auto& [name, bytes] : gens) img.chunk(R::Generater, id(name), bytes);
  img.end();
  return restest::open(img);
}

TEST(GeneraterPreset, BindsEveryReferencePairOfTheFourLists) {
  withEffects([] {
    QeResourceFile* f = openFile({{"gen0", everyReference()}});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "gen0");
    ASSERT_NE(g, nullptr);
    auto addr = [&](u32 type, const char* name) { return ee::addr(find(f, type, name)); };
    g->fit_pos_scale[1] = 3.0f;
    g->fit_model_scale[2] = 0.5f;
    logged().clear();
    g->PreSet();
    struct Case {
      int list;
      u32 code;
      int op;
      u32 type;
      const char* res;
    } cases[] = {
        {0, 5, 1, R::KeyFrame, "kf01"},    {0, 23, 1, R::KeyFrame, "kf02"},  {1, 33, 1, R::KeyFrame, "kf02"},
        {1, 149, 1, R::KeyFrame, "kf01"},  {1, 78, 1, R::Vtx, "vtx1"},       {1, 84, 1, R::KeyFrame, "kf01"},
        {1, 84, 4, R::Vtx, "vtx2"},        {1, 60, 1, R::Generater, "chld"}, {1, 106, 1, R::Generater, "chld"},
        {1, 107, 2, kTypeSph, "sph1"},     {1, 85, 5, kTypeTexInfo, "tex1"}, {2, 71, 3, kTypeTexInfo, "tex1"},
        {2, 101, 2, R::Generater, "chld"}, {3, 1, 1, R::Generater, "chld"},  {3, 2, 1, R::Scheduler, "sch1"},
    };
    for (const Case& c : cases) {
      QeCodeTag* t = tagOf(g, c.list, c.code);
      ASSERT_NE(t, nullptr) << c.code;
      EXPECT_EQ(t->u32At(c.op), addr(c.type, c.res)) << "list " << c.list << " code " << c.code;
    }
    // The junction codes are never bound; the path's vertex list is the generator's path.
    EXPECT_EQ(tagOf(g, 1, 113)->u32At(1), 0u);
    EXPECT_EQ(tagOf(g, 3, DieJunction)->u32At(1), 0u);
    EXPECT_EQ(ee::addr(g->vtx_pos()), addr(R::Vtx, "vtx2"));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(g->fit_pos_scale[i], 1.0f);
      EXPECT_EQ(g->fit_model_scale[i], 1.0f);
    }
    // Everything was found; the generate and init junctions are reported, the idle and die ones
    // are not.
    EXPECT_EQ(linesOf(logged(), kMissing), "");
    EXPECT_EQ(count(logged(), effect_detail::kMsgJunction), 2);
    close(f);
  });
}

TEST(GeneraterPreset, FilledSlotsAreLeftAloneAndIdZeroTakesTheFirstOfTheType) {
  withEffects([] {
    const u32 z = 0;
    TagList init;
    init.tag(34, {z, z, z})                    // id 0: the first keyframe of the file
        .tag(35, {z, id("kf02"), z})           // filled, then pointed elsewhere by hand
        .tag(36, {z, id("gone"), z})           // missing
        .tag(85, {z, z, z, z, z, z, z, z, z})  // id 0: nothing looked up
        .tag(84, {z, z, z, z, id("vtx1")});    // keyframe id 0: only the path is bound
    TagList idle;
    idle.tag(101, {z, z, z, z});  // id 0: no target generator
    QeResourceFile* f = openFile({{"gen0", generator(R::NullProg, "null", TagList(), init, idle, TagList())}});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "gen0");
    logged().clear();
    g->PreSet();
    const u32 kf01 = ee::addr(find(f, R::KeyFrame, "kf01"));
    EXPECT_EQ(tagOf(g, 1, 34)->u32At(1), kf01);
    EXPECT_EQ(tagOf(g, 1, 35)->u32At(1), ee::addr(find(f, R::KeyFrame, "kf02")));
    EXPECT_EQ(tagOf(g, 1, 36)->u32At(1), 0u);
    EXPECT_EQ(tagOf(g, 1, 85)->u32At(5), 0u);
    EXPECT_EQ(tagOf(g, 1, 84)->u32At(1), 0u);
    EXPECT_EQ(tagOf(g, 1, 84)->u32At(4), ee::addr(find(f, R::Vtx, "vtx1")));
    EXPECT_EQ(tagOf(g, 2, 101)->u32At(2), 0u);
    const std::string gone = missing("InitCorrectKeyRotX", "gen0", "KeyFrame", "gone");
    EXPECT_EQ(linesOf(logged(), kMissing), gone);  // the missing keyframe alone

    // A second run: the filled slots stay as they are (even one changed since) and print
    // nothing; the empty one is looked up and reported again.
    tagOf(g, 1, 35)->setU32At(1, kf01);
    logged().clear();
    g->PreSet();
    EXPECT_EQ(tagOf(g, 1, 35)->u32At(1), kf01);
    EXPECT_EQ(tagOf(g, 1, 34)->u32At(1), kf01);
    EXPECT_EQ(linesOf(logged(), kMissing), gone);
    close(f);
  });
}

TEST(GeneraterPreset, MissingVertexPathLeavesTheGeneratorWithoutOne) {
  withEffects([] {
    const u32 z = 0;
    struct Case {
      const char* gen;
      TagList init;
      const char* vtx;  // the generator's vertex path afterwards
      std::string log;
    } cases[] = {
        {"miss", TagList().tag(78, {z, id("nope"), z}), nullptr, missing("InitVertexPos", "miss", "Vtx", "nope")},
        // The last vertex code decides, found or not.
        {"last", TagList().tag(79, {z, id("vtx1"), z}).tag(78, {z, id("nope"), z}), nullptr,
         missing("InitVertexPos", "last", "Vtx", "nope")},
        {"back", TagList().tag(78, {z, id("nope"), z}).tag(79, {z, id("vtx2"), z}), "vtx2",
         missing("InitVertexPos", "back", "Vtx", "nope")},
        {"path", TagList().tag(84, {z, id("kf01"), z, z, id("nope")}), nullptr,
         missing("InitPathLineMove", "path", "Vtx", "nope")},
    };
    std::vector<std::pair<const char*, std::vector<u8>>> gens;
    for (const Case& c : cases)
      gens.push_back({c.gen, generator(R::NullProg, "null", TagList(), c.init, TagList(), TagList())});
    QeResourceFile* f = openFile(gens);
    ASSERT_NE(f, nullptr);
    for (const Case& c : cases) {
      QeGenerater* g = generater(f, c.gen);
      logged().clear();
      g->PreSet();
      EXPECT_EQ(ee::addr(g->vtx_pos()), c.vtx ? ee::addr(find(f, R::Vtx, c.vtx)) : 0u) << c.gen;
      EXPECT_EQ(linesOf(logged(), kMissing), c.log) << c.gen;
    }
    close(f);
  });
}

TEST(GeneraterPreset, CodesThatDoNotFitTheModelAreReportedOnEveryRun) {
  withEffects([] {
    const u32 z = 0;
    struct Case {
      const char* gen;
      s8 type;
      const char* model;
      TagList init, idle;
      std::vector<std::string> log;  // the misfits, idle list first
    } cases[] = {
        {"vmor",
         R::Vum,
         "mesh",
         TagList(),
         TagList().tag(30, {z, z, z}),
         {misfit("IdleCorrectKeyMorphBlend0", "vmor", "Vum", "mesh")}},
        {"mmor", R::Mmd, "morf", TagList(), TagList().tag(30, {z, z, z}).tag(28, {z, z, z}), {}},
        {"vscr", R::Vum, "mesh", TagList(), TagList().tag(39, {z}).tag(85, {z, z, z}), {}},
        {"ring", R::RingProg, "ring", TagList().tag(58, std::vector<u32>(9, 0)), TagList(), {}},
        {"anmr",
         R::Anm,
         "anm0",
         TagList().tag(58, std::vector<u32>(9, 0)).tag(76, {z, z, z}),
         TagList().tag(91, {z, z, z}),
         {misfit("IdleCorrectKeyLightPower", "anmr", "Anm", "anm0"), misfit("InitRingElemParam", "anmr", "Anm", "anm0"),
          misfit("InitSoundElemParam", "anmr", "Anm", "anm0")}},
        // No model: nothing to check against.
        {"nomd", R::Sep, "none", TagList().tag(76, {z, z, z}).tag(138), TagList().tag(67, {z, z, z}), {}},
    };
    ResourceImage img;
    img.dir(id("root")).fileInfo("data/fx.dat");
    img.chunk(R::Vum, id("mesh")).chunk(R::Mmd, id("morf")).chunk(R::RingProg, id("ring")).chunk(R::Anm, id("anm0"));
    for (const Case& c : cases)
      img.chunk(R::Generater, id(c.gen), generator(c.type, c.model, TagList(), c.init, c.idle, TagList()));
    img.end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    for (const Case& c : cases) {
      QeGenerater* g = generater(f, c.gen);
      std::string want;
      for (const std::string& s : c.log) want += s;
      for (int run = 0; run < 2; ++run) {
        logged().clear();
        g->PreSet();
        EXPECT_EQ(linesOf(logged(), kMisfit), want) << c.gen << " run " << run;
      }
    }
    // A misfit stays in its list.
    EXPECT_NE(tagOf(generater(f, "vmor"), 2, 30), nullptr);
    close(f);
  });
}

TEST(GeneraterPreset, FilePreSetVisitsEveryGeneratorOfNestedDirectoriesOnce) {
  withEffects([] {
    const u32 z = 0;
    auto wants = [&](const char* key) {
      return generator(R::NullProg, "null", TagList(), TagList().tag(33, {z, id(key), z}), TagList(), TagList());
    };
    ResourceImage img;
    img.dir(id("root")).fileInfo("data/fx.dat").chunk(R::NullProg, id("null"));
    img.chunk(R::Generater, id("gen1"), wants("no_1"))
        .dir(id("sub1"))
        .chunk(R::KeyFrame, id("kin1"), datapack::writeKeyFrame({{0, 1}}))
        .chunk(R::Generater, id("gen2"), wants("no_2"))
        .dir(id("sub2"))
        .chunk(R::Generater, id("gen3"), wants("kin1"))  // found in the enclosing directory
        .chunk(R::Generater, id("gen4"), wants("no_4"))
        .end()
        .end()
        .chunk(R::Generater, id("gen5"), wants("no_5"));
    img.end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    logged().clear();
    f->PreSet();
    // Every generator is visited once, those inside the nested directories and the one after
    // them included (in the order of the resource list, which groups a directory's types).
    const std::string got = linesOf(logged(), kMissing);
    const std::pair<const char*, const char*> wanted[] = {
        {"gen1", "no_1"}, {"gen2", "no_2"}, {"gen4", "no_4"}, {"gen5", "no_5"}};
    for (const auto& [g, key] : wanted)
      EXPECT_EQ(count(got, missing("InitCorrectKeyPosX", g, "KeyFrame", key)), 1) << g;
    EXPECT_EQ(count(got, "\n"), 4);
    QeGenerater* g3 = generater(f, "gen3");
    ASSERT_NE(g3, nullptr);
    EXPECT_EQ(tagOf(g3, 1, 33)->u32At(1), ee::addr(f->FindResourceUnder(R::KeyFrame, id("kin1"))));
    close(f);
  });
}

}  // namespace

// Model selection: the kind each model type and status flag makes, the parameter checks and
// misfit warnings of the first successful look-up, the missing model reported on every
// emission attempt, models that make nothing, and the description text's bound.
#include <gtest/gtest.h>

#include <string>

#include "main/effect/effect_internal.h"
#include "main/effect/elem.h"
#include "tests/main/effect/init_fixture.h"

namespace elem_model_test {

using namespace inittest;
namespace st = elem_status;

// The log's mark of a warning.
const std::string kWarn = "!Warning:";
// The warnings' texts up to their description (Shift-JIS).
// "Generater:<specular is on but there are no parameters>"
const std::string kSpecularNoParam =
    "Generater:\x83X\x83y\x83L\x83\x85\x83\x89\x81[\x82\xaaon\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83\x89\x83\x81\x81["
    "\x83^\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// "Generater:<distortion is on but there are no parameters>"
const std::string kDistNoParam =
    "Generater:\x83" "f\x83" "B\x83X\x83g\x81[\x83V\x83\x87\x83\x93\x82\xaaon\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83"
    "\x89\x83\x81\x81[\x83^\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// "Generater:LightMap<is on but there are no parameters>"
const std::string kLightMapNoParam =
    "Generater:LightMap\x82\xaaon\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83\x89\x83\x81\x81[\x83^\x82\xaa\x82\xa0\x82"
    "\xe8\x82\xdc\x82\xb9\x82\xf1";
// "Generater:Lfd<, yet there are no parameters>"
const std::string kLfdNoParam =
    "Generater:Lfd\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83\x89\x83\x81\x81[\x83^\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82"
    "\xb9\x82\xf1";
// "Generater:Lfd<, yet distortion is on>"
const std::string kLfdDist =
    "Generater:Lfd\x82\xc8\x82\xcc\x82\xc9\x83" "f\x83" "B\x83X\x83g\x81[\x83V\x83\x87\x83\x93\x82\xaaon";
// "Generater:<not a model, yet distortion is on>"
const std::string kNotModelDist =
    "Generater:\x83\x82\x83" "f\x83\x8b\x82\xb6\x82\xe1\x82\xc8\x82\xa2\x82\xcc\x82\xc9\x83" "f\x83" "B\x83X\x83g\x81["
    "\x83V\x83\x87\x83\x93\x82\xaaon";
// "Generater:<not a model, yet specular is on>"
const std::string kNotModelSpecular =
    "Generater:\x83\x82\x83" "f\x83\x8b\x82\xb6\x82\xe1\x82\xc8\x82\xa2\x82\xcc\x82\xc9\x83X\x83y\x83L\x83\x85\x83\x89"
    "\x81[\x82\xaaon";
// "Generater:Ring<, yet there are no parameters>"
const std::string kRingNoParam =
    "Generater:Ring\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83\x89\x83\x81\x81[\x83^\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82"
    "\xb9\x82\xf1";
// "Generater:VuLine<, yet there are no parameters>"
const std::string kVuLineNoParam =
    "Generater:VuLine\x82\xc8\x82\xcc\x82\xc9\x81" "A\x83p\x83\x89\x83\x81\x81[\x83^\x82\xaa\x82\xa0\x82\xe8"
    "\x82\xdc\x82\xb9\x82\xf1";
// "Generater:<the display data named is missing>"
const std::string kNoModel =
    "Generater:\x8ew\x92\xe8\x82\xcc\x95\x5c\x8e\xa6\x83" "f\x81[\x83^\x82\xaa\x82\xc8\x82\xa2";
// "<there is a generator whose display data is missing>\n"
const std::string kNoDisplayGen =
    "\x8ew\x92\xe8\x82\xcc\x95\x5c\x8e\xa6\x83" "f\x81[\x83^\x82\xaa\x82\xc8\x82\xa2\x83W\x83" "F\x83l\x83\x8c"
    "\x81[\x83^\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7\n";

constexpr u32 kDistParam = 50, kRingParam = 58, kSpecularParam = 85;

TEST(ElemModel, KindByModelTypeAndFlags) {
  struct Case {
    const char* model;
    u32 type;
    u32 status;
    bool vu;                       // the generator's on_vu_particle
    std::vector<u32> params;       // parameter codes in the list
    const QeRuntimeClass* kind;    // the exact kind built
    std::vector<std::string> say;  // the warnings, in order
  } cases[] = {
      // Distortion wins over specular; the missing specular parameters are still reported.
      {"mesh", R::Vum, st::on_distortion_draw | st::on_specular, false, {kDistParam},
       &QeDistVumElem::classQeDistVumElem, {kSpecularNoParam}},
      {"mesh", R::Vum, st::on_distortion_draw | st::on_specular, false, {kSpecularParam},
       &QeDistVumElem::classQeDistVumElem, {kDistNoParam}},
      {"mesh", R::Vum, st::on_lightmap_draw | st::on_specular, false, {kSpecularParam},
       &QeLightMapVumElem::classQeLightMapVumElem, {kLightMapNoParam}},
      {"mesh", R::Vum, st::on_specular, false, {kSpecularParam}, &QeSpecularVumElem::classQeSpecularVumElem, {}},
      {"mesh", R::Vum, 0, false, {}, &QeVumElem::classQeVumElem, {}},
      // No specular kind for morphing meshes, and no warning about it.
      {"morf", R::Mmd, st::on_specular, false, {}, &QeMmdElem::classQeMmdElem, {}},
      {"morf", R::Mmd, st::on_distortion_draw | st::on_lightmap_draw, false, {kDistParam},
       &QeDistMmdElem::classQeDistMmdElem, {kLightMapNoParam}},
      {"morf", R::Mmd, st::on_lightmap_draw, false, {67}, &QeLightMapMmdElem::classQeLightMapMmdElem, {}},
      {"ring", R::RingProg, st::on_lightmap_draw, false, {kRingParam}, &QeRingProgElem::classQeRingProgElem, {}},
      {"ring", R::RingProg, st::on_distortion_draw | st::on_specular, false, {},
       &QeDistRingElem::classQeDistRingElem, {kRingNoParam, kNotModelSpecular}},
      // The flag stays: the misfit is reported and the sprite is built all the same.
      {"anim", R::Anm, st::on_distortion_draw, false, {}, &QeAnmElem::classQeAnmElem, {kNotModelDist}},
      {"anim", R::Anm, 0, true, {}, &QeVuAnmElem::classQeVuAnmElem, {}},
      {"dist", R::DistProg, 0, true, {}, &QeVuDistProgElem::classQeVuDistProgElem, {}},
      {"dist", R::DistProg, 0, false, {}, &QeDistProgElem::classQeDistProgElem, {}},
      {"flar", R::Lfd, st::on_distortion_draw, false, {}, &QeLfdElem::classQeLfdElem, {kLfdNoParam, kLfdDist}},
      {"vlin", R::VuLineProg, 0, false, {}, &QeVuLineProgElem::classQeVuLineProgElem, {kVuLineNoParam}},
      {"damv", R::DamValueProg, 0, false, {}, &QeDamValueProgElem::classQeDamValueProgElem, {}},
      {"nulp", R::NullProg, st::on_specular, false, {}, &QeNullProgElem::classQeNullProgElem, {}},
  };
  withEffects([&] {
    for (const Case& c : cases) {
      Tags init;
      init.tag(InitLife, life(c.status, c.model, static_cast<s8>(c.type), 10));
      for (u32 code : c.params)
        init.tag(code, std::vector<u32>(code == kRingParam || code == kSpecularParam ? 9 : 2, 0));
      datapack::GeneraterHeader h;
      h.on_vu_particle = c.vu;
      h.area_id = 7;
      // Not bound at load: the first look-up below runs the checks.
      ResourceImage img;
      img.dir(resName("root"));
      for (const Model& m : models()) img.chunk(m.type, resName(m.id), std::vector<u8>(32, 0));
      img.chunk(R::Generater, resName("gen0"), generator(init, h)).end();
      QeResourceFile* f = restest::open(img);
      ASSERT_NE(f, nullptr);
      logged().clear();
      QeGenerater* g = generater(f, "gen0");
      for (int k = 0; k < 2; ++k) {  // the checks run once, on the first look-up that finds the model
        QeElem* e = g->ElemGenerate(nullptr);
        ASSERT_NE(e, nullptr) << c.model << " " << c.status;
        EXPECT_EQ(e->GetRuntimeClass(), c.kind)
            << c.model << " " << c.status << ": " << e->GetRuntimeClass()->class_name;
        EXPECT_EQ(e->status, c.status) << c.model;
        EXPECT_EQ(e->model, find(f, c.type, c.model));
        if (c.type == R::Vum) {
          EXPECT_EQ(static_cast<QeVumElem*>(e)->area_id, 7u) << c.status;
        }
        if (c.type == R::Mmd) {
          EXPECT_EQ(static_cast<QeVumElem*>(e)->area_id, 0u) << c.status;
        }
      }
      std::string expected;
      for (const std::string& s : c.say)
        expected += kWarn + s + "[gen:gen0[" + effect_detail::TypeName(c.type) + ":" + c.model + "]:";
      std::string got;  // each look-up warning up to its file path
      for (std::size_t at = 0; at < logged().size();) {
        const std::size_t end = logged().find('\n', at);
        const std::string line = logged().substr(at, end - at);
        const std::size_t cut = line.find("]:");
        if (line.find("[gen:") != std::string::npos) got += line.substr(0, cut + 2);
        at = end == std::string::npos ? logged().size() : end + 1;
      }
      EXPECT_EQ(got, expected) << c.model << " " << c.status;
      EXPECT_EQ(g->GetElemStatus(), c.status) << "the flags stay in the tag";
      close(f);
    }
  });
}

TEST(ElemModel, ModelsThatMakeNothing) {
  withEffects([] {
    Tags psw, missing, none;
    psw.tag(InitLife, life(0, "psw_", R::Psw, 10, 64));
    missing.tag(InitLife, life(0, "gone", R::Vum, 10, 64));
    none.tag(InitLife, life(0, "bin_", R::Bin, 10));
    ResourceImage img;
    img.dir(resName("root"));
    for (const Model& m : models()) img.chunk(m.type, resName(m.id), std::vector<u8>(32, 0));
    img.chunk(R::Bin, resName("bin_"), std::vector<u8>(16, 0));
    img.chunk(R::Generater, resName("psw0"), generator(psw))
        .chunk(R::Generater, resName("miss"), generator(missing))
        .chunk(R::Generater, resName("bin0"), generator(none))
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    logged().clear();

    // Psw: nothing, silently.
    EXPECT_EQ(generater(f, "psw0")->ElemGenerate(nullptr), nullptr);
    EXPECT_EQ(logged(), "");
    EXPECT_EQ(QeElemCore::extend_mem_size, 0u);

    // A missing model is looked up and reported on every attempt.
    QeGenerater* miss = generater(f, "miss");
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(miss->ElemGenerate(nullptr), nullptr);
      EXPECT_EQ(occurrences(kNoModel + "[gen:miss[Vum:gone]:"), k) << logged();
      EXPECT_EQ(occurrences(kNoDisplayGen), k) << logged();
      EXPECT_EQ(QeElemCore::extend_mem_size, 0u);
    }
    EXPECT_EQ(miss->init_tag()->u32At(2), 0u) << "nothing cached";

    // A type without a kind: the warning, no element.
    logged().clear();
    EXPECT_EQ(generater(f, "bin0")->ElemGenerate(nullptr), nullptr);
    EXPECT_EQ(logged(), kWarn + kNoDisplayGen);
    EXPECT_EQ(QeElemCore::extend_mem_size, 0u);
    close(f);
  });
}

TEST(ElemModel, TheFoundModelIsKeptInTheTag) {
  withEffects([] {
    Tags init;
    init.tag(InitLife, life(0, "mesh", R::Vum, 10));
    ResourceImage img;
    img.dir(resName("root")).chunk(R::Vum, resName("mesh"), std::vector<u8>(32, 0));
    img.chunk(R::Generater, resName("gen0"), generator(init)).end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "gen0");
    QeResource* mesh = find(f, R::Vum, "mesh");
    EXPECT_EQ(g->GetModel(), mesh);
    EXPECT_EQ(g->init_tag()->u32At(2), ee::addr(mesh));
    // The slot is read, not searched: whatever it holds is the model.
    QeResource* other = find(f, R::Generater, "gen0");
    g->init_tag()->setU32At(2, ee::addr(other));
    EXPECT_EQ(g->GetModel(), other);
    g->init_tag()->setU32At(2, ee::addr(mesh));
    close(f);
  });
}

TEST(ElemModel, LeadingTagThatIsNotLifeIsReportedOnce) {
  withEffects([] {
    // A 12-word tag of another code is read as InitLife all the same. Its word at byte 8 is
    // that code's own operand, not a model slot: neither taken as a model nor overwritten.
    for (const u32 operand : {0u, 0x7FFFFFF0u, 0x00100000u}) {
      std::vector<u32> ops = life(0, "mesh", R::Vum, 10);
      ops[1] = operand;
      Tags init;
      init.tag(InitPosV_W, ops);
      ResourceImage img;
      img.dir(resName("root")).chunk(R::Vum, resName("mesh"), std::vector<u8>(32, 0));
      img.chunk(R::Generater, resName("gen0"), generator(init)).end();
      QeResourceFile* f = restest::open(img);
      ASSERT_NE(f, nullptr) << operand;
      f->PreSet();
      QeGenerater* g = generater(f, "gen0");
      logged().clear();
      g->init_tag()->set_error_yet(false);
      EXPECT_EQ(g->GetModel(), find(f, R::Vum, "mesh")) << operand;
      EXPECT_EQ(g->GetModel(), find(f, R::Vum, "mesh")) << operand;
      EXPECT_EQ(g->init_tag()->u32At(2), operand);
      EXPECT_EQ(occurrences("(InitLife)\n"), 1) << logged();
      EXPECT_EQ(g->ElemGenerate(nullptr), nullptr) << "no InitLife makes no element";
      close(f);
    }
  });
}

TEST(ElemModel, DescriptionIsCutAtItsBuffer) {
  withEffects([] {
    Tags init;
    init.tag(InitLife, life(0, "gone", R::Vum, 10));
    ResourceImage img;
    img.dir(resName("root")).fileInfo(std::string(100, 'p'));
    img.chunk(R::Generater, resName("gen0"), generator(init)).end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    logged().clear();
    EXPECT_EQ(generater(f, "gen0")->GetModel(), nullptr);
    const std::string desc = "[gen:gen0[Vum:gone]:" + std::string(100, 'p');
    EXPECT_EQ(logged(), kWarn + kNoModel + desc.substr(0, 63) + "\n");
    close(f);
  });
}

}  // namespace elem_model_test

// The init codes that link an element to keyframes, its parent, child generators, its caster
// and the area's lights, the draw kinds' parameters, paths, and sound elements.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/vu0/vu0.h"
#include "main/effect/elem_code.h"
#include "main/effect/elem_kinds.h"
#include "main/effect/elem_sound.h"
#include "main/effect/keyframe.h"
#include "main/sound/sound.h"
#include "main/zone/zone.h"
#include "main/zone/zone.h"
#include "tests/main/zone/zone_setup.h"
#include "tests/main/effect/effect_fixture.h"

// Named: the test sources are built as one unit.
namespace elem_init_link_test {

using namespace efftest;
using datapack::f32word;
using datapack::GeneraterHeader;
using datapack::TagList;

// That is 32 slot words. The highest slot range used below is the path slot at 20 with nine words,
// ending at word 29, so a code or slot placed further out must still end by word 32.
constexpr u32 kWork = 128;           // bytes of work area of the test elements
// A non-zero pattern lets a step that writes 0 be told apart from a step that writes nothing.
constexpr u32 kUnset = 0xDEADBEEFu;  // what a slot word held before the code ran

// InitLife with a work area of kWork bytes, then the given init tags.
std::vector<Tag> withLife(std::vector<Tag> tags, u32 status = 0, s16 life = 30, s8 model_type = 0,
                          const char* model = nullptr) {
  // Without a model the model id is 0, and the steps are then run one by one on elements made by
  // hand. The work size is ORed into the eighth operand so that the other bits packed there
  // survive. InitLife goes in front of the caller's tags because it has to head the init list.
  std::vector<u32> ops = datapack::initLifeOperands(status, model ? resName(model) : 0, model_type, life);
  ops[7] |= kWork;
  tags.insert(tags.begin(), Tag{datapack::fx::kInitLife, 0, ops});
  return tags;
}

// The two tag lists around the init and idle lists stay empty, so a generator built here carries
// just the codes a test names.
std::vector<u8> generator(const std::vector<Tag>& init, const std::vector<Tag>& idle = {},
                          const GeneraterHeader& h = GeneraterHeader()) {
  return datapack::writeGenerater(h, TagList().bytes(), tagList(init), tagList(idle), TagList().bytes());
}

// The tag of `code` in the generator's init list.
QeCodeTag* initTag(QeGenerater* g, u32 code) { return g->GetCode(static_cast<InitCode>(code)); }

// An element of kind K with a cleared work area.
template <class K = QeElem, class... A>
K* makeElem(QeGenerater* g, A... args) {
  // The extra bytes are requested through a static that is raised for this one allocation and put
  // back to 0 at once. Left raised, it would also enlarge elements made later.
  QeElemCore::extend_mem_size = kWork;
  K* e = new K(g, args...);
  QeElemCore::extend_mem_size = 0;
  // The size is recorded by hand because no InitLife has run on this element; pass() copies it
  // into work_bytes.
  e->work_size = kWork;
  // Cleared so that a test can take any non-zero slot word as something a step wrote.
  std::memset(e->GetWork(), 0, kWork);
  return e;
}

// Slots count in 4-byte words, not bytes: slot 10 begins at byte 40, and word(e, 10, 8) reads
// bytes 72 to 75.
u8* slot(QeElem* e, u32 s) { return e->GetWork() + 4 * s; }
u32 word(QeElem* e, u32 s, int w) { return le::load32(slot(e, s) + 4 * w); }
float wordF(QeElem* e, u32 s, int w) { return le::loadF32(slot(e, s) + 4 * w); }
// Nothing checks the range, so s + words must not pass 32 with a work area of kWork bytes.
void fill(QeElem* e, u32 s, int words, u32 v) {
  for (int i = 0; i < words; ++i) le::store32(slot(e, s) + 4 * i, v);
}

// The pass as the init pass hands it to one code step.
QeInitPass pass(QeGenerater* g, QeElem* e, QeElem* parent = nullptr) {
  // Stands in for the state the init pass builds up, with the element's own generator as both gen
  // and owner. The position p.b is a copy taken at this moment: move the element before the call
  // if a step should see the new place as its birth place, and after it if the step should see a
  // displacement.
  QeInitPass p;
  p.gen = p.owner = g;
  p.parent = parent;
  p.e = e;
  p.w = e ? e->GetWork() : nullptr;
  p.work_bytes = e ? e->work_size : 0;
  if (e) p.b = e->pos;
  return p;
}
// Runs one tag through the init table, indexed by the tag's own code, with none of the list's
// other tags. The ASSERTs leave just this helper when they fail: the test body carries on, so its
// later expectations may fail as well.
void step(QeInitPass& p, QeCodeTag* t) {
  ASSERT_NE(t, nullptr);
  QeInitStep s = QeElemCodes().init[t->code()];
  ASSERT_NE(s, nullptr) << "code " << t->code();
  s(p, t);
}

// A null from open is passed on, which is why the callers assert the file before they look
// anything up in it. Until PreSet has run, a tag knows its resource just by name, and the steps
// that follow a reference would find nothing.
QeResourceFile* openFile(ResourceImage& img) {
  QeResourceFile* f = restest::open(img.end());
  if (f) f->PreSet();  // as the loader does: the reference slots are bound
  return f;
}

// ---- Keyframe bindings -------------------------------------------------------------------------

TEST(ElemInitLinkKeys, SlotTakesCurveStatusAndTheBaseValueOfItsKind) {
  withEffects([] {
    // Each key tag on slot 0; the velocity tag of the idle list on slot 4.
    const u32 kf = resName("kf01");
    // A reference takes two operands: a 0 that is filled with the resolved address, then the
    // resource's name. The status behind them is what the step should copy to word 1 of the slot.
    auto key = [&](u32 code, u32 status) { return Tag{code, 0, {0, kf, status}}; };
    std::vector<Tag> init;
    // Each code appears once, because initTag looks a tag up by its code alone.
    for (u32 c : {33u, 36u, 38u, 42u, 46u, 56u, 57u, 80u, 82u, 91u, 98u, 105u, 124u, 150u})
      init.push_back(key(c, 0x25));
    ResourceImage img;
    // "keys" has the two idle tags some key codes look up: code 2, which puts the velocity at slot
    // 4, and code 44, the acceleration. "bare" has neither, so its keys 80 and 105 must cope
    // without them.
    img.dir(resName("root"))
        .chunk(R::Generater, resName("keys"), generator(withLife(init), {{2, 4}, {44, 8, {f32word(0.5f)}}}))
        .chunk(R::Generater, resName("bare"), generator(withLife({key(80, 0), key(105, 0)})))
        .chunk(R::KeyFrame, resName("kf01"), datapack::writeKeyFrame({{0.0f, 0.0f}, {1.0f, 1.0f}}));
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* keys = generater(f, "keys");
    QeGenerater* bare = generater(f, "bare");
    // An address of 0 would also be what an unresolved reference leaves, so the curve has to be
    // known to exist before slots are compared with it.
    const u32 curve = ee::addr(find(f, R::KeyFrame, "kf01"));
    ASSERT_NE(curve, 0u);
    const u32 accele = ee::addr(keys->GetCode(static_cast<IdleCode>(44)));

    // One row per kind of base value. expect holds raw bits because word 2 may be a float or, for
    // code 105, the address of a tag; with written false the word must still hold kUnset.
    struct Case {
      const char* what;
      QeGenerater* g;
      u32 code;
      std::function<QeElem*(QeGenerater*)> make;
      bool written;  // word 2
      u32 expect;    // its bits
    } cases[] = {
        {"rot x 1.57075 is half a turn", keys, 36, [](QeGenerater* g) {
           QeElem* e = makeElem(g);
           // Rotations are expected in units of 3.1415: 1.57075 / 3.1415 = 0.5, and the -3.1415 of
           // the next row gives -1.
           e->rot.x = 1.57075f;
           return e;
         }, true, f32word(0.5f)},
        {"rot z -pi", keys, 38, [](QeGenerater* g) {
           QeElem* e = makeElem(g);
           e->rot.z = -3.1415f;
           return e;
         }, true, f32word(-1.0f)},
        {"pos x", keys, 33, [](QeGenerater* g) {
           QeElem* e = makeElem(g);
           e->pos.x = 7.0f;
           return e;
         }, true, f32word(7.0f)},
        {"time pos y", keys, 150, [](QeGenerater* g) {
           QeElem* e = makeElem(g);
           e->pos.y = -4.0f;
           return e;
         }, true, f32word(-4.0f)},
        {"red byte 51", keys, 42, [](QeGenerater* g) {
           QeElem* e = makeElem(g);
           // Colour bytes are scaled to the range 0 to 1, so 51 / 255 = 0.2.
           e->rgb.r = 51;
           return e;
         }, true, f32word(51.0f / 255.0f)},
        {"pos-V x of the velocity slot", keys, 80, [](QeGenerater* g) { return makeElem(g); }, true, f32word(2.0f)},
        {"pos-V z of the velocity slot", keys, 82, [](QeGenerater* g) { return makeElem(g); }, true, f32word(4.0f)},
        {"pos-V without an IdlePosV_W tag", bare, 80, [](QeGenerater* g) { return makeElem(g); }, false, kUnset},
        {"dist size 60.7 of a distortion sprite", keys, 56, [](QeGenerater* g) {
           auto* e = makeElem<QeDistProgElem>(g);
           e->size = 60.7f;
           return static_cast<QeElem*>(e);
         }, true, f32word(0.5f)},
        {"dist size of another kind", keys, 56, [](QeGenerater* g) { return makeElem(g); }, true, f32word(0.0f)},
        {"dist amount of a distortion mesh", keys, 57, [](QeGenerater* g) {
           auto* e = makeElem<QeDistVumElem>(g);
           // The expected word is exactly 3.0, so the fraction is dropped and not rounded;
           // rounding would give 4.
           e->amount = 3.9f;
           return static_cast<QeElem*>(e);
         }, true, f32word(3.0f)},
        {"dist amount of another kind", keys, 57, [](QeGenerater* g) { return makeElem(g); }, false, kUnset},
        {"u scroll of a mesh", keys, 46, [](QeGenerater* g) {
           auto* e = makeElem<QeVumElem>(g);
           e->s_ofs = 0.25f;
           return static_cast<QeElem*>(e);
         }, true, f32word(0.25f)},
        {"u scroll of another kind", keys, 46, [](QeGenerater* g) { return makeElem(g); }, true, f32word(0.0f)},
        {"specular light rot z", keys, 91, [](QeGenerater* g) {
           auto* e = makeElem<QeSpecularVumElem>(g);
           // The light's own rotation is read here, not the element's rot, and in the same unit of
           // 3.1415, which gives 1.
           e->light_rot.z = 3.1415f;
           return static_cast<QeElem*>(e);
         }, true, f32word(1.0f)},
        {"light power", keys, 124, [](QeGenerater* g) {
           auto* e = makeElem<QePointLightProgElem>(g, 0u, 0u);
           e->power = 2.5f;
           return static_cast<QeElem*>(e);
         }, true, f32word(2.5f)},
        {"time colour key", keys, 98, [](QeGenerater* g) { return makeElem(g); }, false, kUnset},
        {"accele key names the IdleAccele tag", keys, 105, [](QeGenerater* g) { return makeElem(g); }, true, accele},
        {"accele key without one", bare, 105, [](QeGenerater* g) { return makeElem(g); }, true, 0u},
    };
    for (const Case& c : cases) {
      QeElem* e = c.make(c.g);
      // Covers curve, status and base value, so each of the three words is checked against a known
      // earlier content.
      fill(e, 0, 3, kUnset);
      // Gives the velocity slot 2, 3 and 4. Key 80 must pick up the 2 and key 82 the 4. In "bare"
      // the same numbers lie there, but without the idle velocity tag nothing says that slot 4 is
      // a velocity, so they must not be used.
      for (int i = 0; i < 3; ++i) le::storeF32(slot(e, 4) + 4 * i, 2.0f + static_cast<float>(i));
      QeInitPass p = pass(c.g, e);
      step(p, initTag(c.g, c.code));
      EXPECT_EQ(word(e, 0, 0), curve) << c.what;
      // Both key tags of "bare" were written with status 0, those of "keys" with 0x25.
      EXPECT_EQ(word(e, 0, 1), c.g == keys ? 0x25u : 0u) << c.what;
      EXPECT_EQ(word(e, 0, 2), c.written ? c.expect : kUnset) << c.what;
      // The velocity the pos-V keys read stays as it was.
      EXPECT_FLOAT_EQ(wordF(e, 4, 1), 3.0f) << c.what;
      // Elements go before the file is closed, since they were made for a generator that lives in
      // it.
      delete e;
    }
    close(f);
  });
}

// ---- Inheritance --------------------------------------------------------------------------------

TEST(ElemInitLinkInherit, CopiesFromTheParentAndIgnoresAMissingOne) {
  withEffects([] {
    ResourceImage img;
    // The parent's two tags tell the inheriting codes where to read: its turbulence lies at slot 2
    // and its velocity at slot 6. The child has one tag per code under test; 70 carries the factor
    // 2.0 and 152 writes to slot 10, so source and target slots differ.
    img.dir(resName("root"))
        .chunk(R::Generater, resName("prnt"),
               generator(withLife({{62, 2, {f32word(1.0f), 0}}}), {{2, 6}}))
        .chunk(R::Generater, resName("kid "),
               generator(withLife({{69}, {70, 0, {f32word(2.0f)}}, {71}, {72}, {73}, {121}, {122}, {157},
                                   {152, 10}})));
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* pg = generater(f, "prnt");
    QeGenerater* kg = generater(f, "kid ");
    QeElem* par = makeElem(pg);
    // Every component is different, so a step that reads the wrong axis or the wrong vector shows
    // up in the numbers.
    par->pos = VECTOR(1.0f, 2.0f, 3.0f, 1.0f);
    par->rot = VECTOR(0.1f, 0.2f, 0.3f, 1.0f);
    par->scale = VECTOR(2.0f, 3.0f, 4.0f, 1.0f);
    par->rgb.r = 10;
    // The colour is held twice, as a byte and with eight more bits below it (10 << 8 = 2560). Code
    // 72 has to carry both, or the two would disagree.
    par->rgb.lr = 10 << 8;
    par->z_offset = 0.5f;
    par->alpha_clip_depth = 9.0f;
    par->life = 7;
    // The velocity becomes 1, 2, 3. Code 70 multiplies by its operand 2.0, so the child's z
    // component is 3 * 2 = 6.
    for (int i = 0; i < 3; ++i) le::storeF32(slot(par, 6) + 4 * i, 1.0f + static_cast<float>(i));  // velocity
    fill(par, 2, 4, 0);
    le::storeF32(slot(par, 2), 0.75f);      // turbulence amplitude x
    le::storeF32(slot(par, 2) + 12, 1.25f);  // and its direction

    struct Case {
      u32 code;
      // Run just in the pass with a parent; without one a common check applies, namely that
      // nothing has changed.
      std::function<void(QeElem*)> check;  // with the parent
    } cases[] = {
        {69, [](QeElem* e) { EXPECT_FLOAT_EQ(e->pos.z, 3.0f + 0.5f); }},
        {70, [](QeElem* e) { EXPECT_FLOAT_EQ(wordF(e, 0, 2), 6.0f); }},
        {71, [](QeElem* e) { EXPECT_FLOAT_EQ(e->rot.y, 0.2f); }},
        {72, [](QeElem* e) { EXPECT_EQ(e->rgb.r, 10); EXPECT_EQ(e->rgb.lr, 10 << 8); }},
        {73, [](QeElem* e) { EXPECT_FLOAT_EQ(e->scale.z, 4.0f); }},
        {121, [](QeElem* e) { EXPECT_FLOAT_EQ(e->rot.y, 0.5f + 0.2f); }},
        {122, [](QeElem* e) { EXPECT_FLOAT_EQ(e->scale.x, 1.0f + 2.0f); }},
        {157, [](QeElem* e) { EXPECT_FLOAT_EQ(e->z_offset, 0.5f); EXPECT_FLOAT_EQ(e->alpha_clip_depth, 9.0f); }},
        {152, [](QeElem* e) {
           // Code 152 takes over the parent's 7 frames in place of the child's 30, in the running
           // count and in the full length alike, so that the two stay in step.
           EXPECT_EQ(e->life, 7);
           EXPECT_EQ(e->org_life, 7);
           // The amplitude and the direction move from word 0 and word 3 of the parent's slot 2 to
           // the same words of the child's slot 10.
           EXPECT_FLOAT_EQ(wordF(e, 10, 0), 0.75f);
           EXPECT_FLOAT_EQ(wordF(e, 10, 3), 1.25f);
           EXPECT_EQ(word(e, 10, 1), 0u);  // the other axes are not copied
         }},
    };
    for (bool with_parent : {true, false}) {
      for (const Case& c : cases) {
        QeElem* e = makeElem(kg);
        // Non-zero start values separate adding from replacing. Position 0.5 + 3 = 3.5 is a sum;
        // for rot.y, code 121 adds to reach 0.5 + 0.2 = 0.7 while 71 replaces and leaves 0.2. The
        // scale is left at the 1 it starts with, so 122 yields 1 + 2 = 3 and 73 yields the
        // parent's 4.
        e->pos = VECTOR(0.0f, 0.0f, 0.5f, 1.0f);
        e->rot = VECTOR(0.0f, 0.5f, 0.0f, 1.0f);
        e->life = e->org_life = 30;
        // Taken before the step, so the run without a parent can be compared bit for bit.
        const VECTOR before[3] = {e->pos, e->rot, e->scale};
        QeInitPass p = pass(kg, e, with_parent ? par : nullptr);
        step(p, initTag(kg, c.code));
        SCOPED_TRACE(testing::Message() << "code " << c.code << (with_parent ? " with" : " without") << " a parent");
        if (with_parent) {
          c.check(e);
        } else {
          EXPECT_EQ(std::memcmp(&e->pos, &before[0], sizeof(VECTOR)), 0);
          EXPECT_EQ(std::memcmp(&e->rot, &before[1], sizeof(VECTOR)), 0);
          EXPECT_EQ(std::memcmp(&e->scale, &before[2], sizeof(VECTOR)), 0);
          EXPECT_EQ(e->life, 30);
          // Goes over all 32 words, not just the tag's own slot, to catch a stray write anywhere
          // in the work area. It relies on makeElem having cleared them.
          for (u32 w = 0; w < kWork / 4; ++w) EXPECT_EQ(word(e, w, 0), 0u) << "slot word " << w;
        }
        delete e;
      }
    }
    // A parent with no life left passes nothing on.
    par->life = 0;
    QeElem* e = makeElem(kg);
    e->life = 30;
    QeInitPass p = pass(kg, e, par);
    // The parent pointer is valid here; its life of 0 alone has to stop the copy, of the life as
    // well as of the turbulence.
    step(p, initTag(kg, 152));
    EXPECT_EQ(e->life, 30);
    EXPECT_EQ(word(e, 10, 0), 0u);
    delete e;
    delete par;
    close(f);
  });
}

// The parent's generator gets a matrix that turns and shifts, and the parent stands at x = 1
// inside it. A child can follow in two ways: by sharing that matrix, or by copying it into a block
// of its own. Each way leaves different fields set, and both are checked here.
TEST(ElemInitLinkInherit, PositionFollowsTheParentsMatrix) {
  withEffects([] {
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::Generater, resName("prnt"), generator(withLife({})))
        .chunk(R::Generater, resName("kid "), generator(withLife({{69}, {134}})))
        .chunk(R::Generater, resName("own "), generator(withLife({{69}, {134}}, elem_status::self_ref_matrix)));
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* pg = generater(f, "prnt");
    // The returned pointer refers to the generator's own matrix, so the memcpy below changes what
    // the generator's elements see.
    float (*pm)[4] = pg->MakeRefMatrix();
    ASSERT_NE(pm, nullptr);
    MATRIX turn, unit;
    unit.Unit();
    const float rot[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    // A turn of 1 radian about y makes mat[0][0] = cos 1, about 0.54. That is far enough from the
    // 1 of an unturned matrix to tell codes 69 and 134 apart.
    sceVu0RotMatrix(turn.mat, unit.mat, rot);
    // Row 3 holds the translation.
    turn.mat[3][0] = 5.0f;
    turn.mat[3][1] = 6.0f;
    turn.mat[3][2] = 7.0f;
    std::memcpy(pm, turn.mat, sizeof turn.mat);
    // The scale travels separately from the matrix, and a block that took just the matrix would
    // miss it.
    pg->fit_pos_scale[0] = 2.0f;
    QeElem* par = makeElem(pg);
    par->pos = VECTOR(1.0f, 0.0f, 0.0f, 1.0f);

    // Without an own block the element is attached to the parent's generator and follows its matrix.
    QeGenerater* kg = generater(f, "kid ");
    QeElem* e = makeElem(kg);
    QeInitPass p = pass(kg, e, par);
    step(p, initTag(kg, 69));
    // Sharing means the same pointer, not an equal copy: when the parent's matrix moves later, the
    // child moves with it.
    EXPECT_EQ(e->attach_document, pg);
    EXPECT_EQ(e->GetRefMatrix(), pm);
    // The position is copied untransformed, still 1 and not a point shifted by the matrix's 5,
    // because the shared matrix will be applied to it. Applying it here too would count it twice.
    EXPECT_FLOAT_EQ(e->pos.x, 1.0f);
    // The pass keeps its own copy of the base position, taken before the step, so the step has to
    // update that one as well.
    EXPECT_FLOAT_EQ(p.b.x, 1.0f);
    delete e;

    // With one the block takes the parent's matrix (69) or only its place (134), and its scales.
    QeGenerater* og = generater(f, "own ");
    struct Case {
      u32 code;
      bool turned;
    } cases[] = {{69, true}, {134, false}};
    for (const Case& c : cases) {
      // The memory behind the object must hold the work area and the matrix block. work_size
      // further down is set to kWork alone, so that no slot access counts the block as work area.
      QeElemCore::extend_mem_size = kWork + QeElem::kRefBlockBytes;
      QeElem* o = new QeElem(og);
      QeElemCore::extend_mem_size = 0;
      o->work_size = kWork;
      o->status = elem_status::self_ref_matrix;
      // The block lies at the very end of the allocation, so its address is the full size minus
      // the block's length, counted from the object's start.
      o->ref_mtx = reinterpret_cast<u8*>(o) + o->GetSize() - QeElem::kRefBlockBytes;
      std::memset(o->ref_mtx, 0, QeElem::kRefBlockBytes);
      le::storeF32(o->ref_mtx, 1.0f);  // a matrix of its own, so that the copy is taken
      QeInitPass q = pass(og, o, par);
      step(q, initTag(og, c.code));
      float (*m)[4] = o->GetRefMatrix();
      // An element with its own block must not be attached as well, or it would have two sources
      // for its matrix.
      EXPECT_EQ(o->attach_document, nullptr) << c.code;
      EXPECT_FLOAT_EQ(m[3][0], 5.0f) << c.code;
      EXPECT_FLOAT_EQ(m[3][2], 7.0f) << c.code;
      // Code 69 copies the turn, about 0.54 here. Code 134 takes the translation alone, so this
      // cell stays at 1.
      EXPECT_NEAR(m[0][0], c.turned ? turn.mat[0][0] : 1.0f, 1e-6f) << c.code;
      EXPECT_FLOAT_EQ(o->GetFitPosScale()[0], 2.0f) << c.code;
      delete o;
    }
    delete par;
    close(f);
  });
}

// ---- Child generators ---------------------------------------------------------------------------

// Whether a clone of some generator still lives in the file.
bool anyClone(QeResourceFile* f) { return f->FindResourceUnder(QeResource::Generater, resName("$$$$")) != nullptr; }

// Builds the file shared by the child tests. "sync" names children with codes 68, 83 and 106, and
// holds 68 twice: first for "chld", whose elements live 10 frames, then for "nevr" with a life of
// 0. The tests tell the two apart by their order in the list, so it must be kept.
ResourceImage childImage() {
  GeneraterHeader timed;
  timed.howlong = 100;
  timed.interval_time = 1000;  // one batch, then nothing for the test's length
  ResourceImage img;
  img.dir(resName("root"))
      .chunk(R::Generater, resName("chld"), generator(withLife({}, 0, 10), {}, timed))
      .chunk(R::Generater, resName("nevr"), generator(withLife({}, 0, 0)))
      .chunk(R::Generater, resName("sync"),
             generator(withLife({{68, 0, {0, resName("chld")}},
                                 {83, 0, {0, resName("chld")}},
                                 {106, 0, {0, resName("chld")}},
                                 {68, 0, {0, resName("nevr")}}})));
  return img;
}

// Both codes hand the child a matrix made from the element's rotation and position, and 106 puts
// the camera's inverse rotation in front. The expected matrices are built here with the same VU0
// routines and compared with the child's.
TEST(ElemInitLinkChild, ShaftChildTakesTheElementsTurnAndBillboardTheCamerasToo) {
  withEffects([] {
    ResourceImage img = childImage();
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* sync = generater(f, "sync");
    // The camera matrix is a global, so it is kept here and put back at the end for whatever runs
    // next.
    const MATRIX saved = qedb.camera_inv_rot;
    MATRIX unit;
    unit.Unit();
    const float cam[4] = {0.0f, 0.0f, 0.7f, 0.0f};
    sceVu0RotMatrix(qedb.camera_inv_rot.mat, unit.mat, cam);
    MATRIX own;
    const float rot[4] = {0.3f, 0.0f, 0.0f, 0.0f};
    sceVu0RotMatrix(own.mat, unit.mat, rot);
    MATRIX billboard;
    // The camera turns about z and the element about x. Such turns do not commute, so swapping the
    // two operands would give another matrix and the comparison would notice.
    sceVu0MulMatrix(billboard.mat, qedb.camera_inv_rot.mat, own.mat);

    struct Case {
      u32 code;
      const MATRIX* expect;
    } cases[] = {{83, &own}, {106, &billboard}};
    for (const Case& c : cases) {
      QeElem* e = makeElem(sync);
      // Has to match the 0.3 from which the expected matrix was built.
      e->rot = VECTOR(0.3f, 0.0f, 0.0f, 1.0f);
      // The scale must not enter the child's matrix, which is compared with pure rotations; it is
      // expected in fit_pos_scale instead, where the y value is 3.
      e->scale = VECTOR(2.0f, 3.0f, 4.0f, 1.0f);
      e->pos = VECTOR(1.0f, 2.0f, 3.0f, 1.0f);
      QeInitPass p = pass(sync, e);
      QeCodeTag* t = nullptr;
      // Walks the init list tag by tag; the last match would win, but codes 83 and 106 occur once
      // each.
      for (QeCodeTag* s = sync->init_tag(); s; s = sync->NextTag(1, s))
        if (s->code() == c.code) t = s;
      step(p, t);
      QeGenerater* k = e->child;
      ASSERT_NE(k, nullptr) << c.code;
      // The link runs both ways: the element holds the child, and the child knows the element it
      // hangs from.
      EXPECT_EQ(k->parent_elem, e);
      EXPECT_EQ(k->AttachKind(), 0u);
      ASSERT_NE(k->ref_mtx, nullptr);
      // Covers the 3 by 3 rotation part; row 3, the element's position, is checked on its own
      // below.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          EXPECT_NEAR(k->ref_mtx[i][j], c.expect->mat[i][j], 1e-6f) << c.code << " " << i << j;
      EXPECT_FLOAT_EQ(k->ref_mtx[3][0], 1.0f);
      EXPECT_FLOAT_EQ(k->ref_mtx[3][2], 3.0f);
      EXPECT_FLOAT_EQ(k->fit_pos_scale[1], 3.0f);
      delete e;
    }
    qedb.camera_inv_rot = saved;
    close(f);
  });
}

// The element owns a reference to the child generator it starts. Dropping the element, or starting
// another child from the same element, must give that reference back, and a clone left without
// references has to vanish from the file.
TEST(ElemInitLinkChild, ChildIsReleasedWithItsElement) {
  withEffects([] {
    ResourceImage img = childImage();
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* sync = generater(f, "sync");
    QeCodeTag* tags[2] = {};
    // Collects both tags of code 68 in list order, so tags[0] names "chld" and tags[1] names
    // "nevr". A look-up by code would not tell them apart.
    for (QeCodeTag* s = sync->init_tag(); s; s = sync->NextTag(1, s))
      if (s->code() == 68) tags[tags[0] ? 1 : 0] = s;
    struct Case {
      const char* what;
      QeCodeTag* tag;
      const char* master;
    } cases[] = {{"a timed child", tags[0], "chld"}, {"a child that never ends", tags[1], "nevr"}};
    for (const Case& c : cases) {
      QeGenerater* m = generater(f, c.master);
      QeElem* e = makeElem(sync);
      QeInitPass p = pass(sync, e);
      step(p, c.tag);
      ASSERT_NE(e->child, nullptr) << c.what;
      // The child is a clone of the generator named in the tag, not that generator itself, so the
      // master is reached through GetMaster.
      EXPECT_EQ(e->child->GetMaster(), m) << c.what;
      QeGenerater* k = e->child;
      k->KillAll(nullptr);  // its elements gone, the element's reference alone holds it
      EXPECT_EQ(k->ref_cnt, 1) << c.what;
      delete e;
      EXPECT_FALSE(anyClone(f)) << c.what;
    }
    // Two child codes in one list: the second child replaces the first, which is let go.
    QeElem* e = makeElem(sync);
    QeInitPass p = pass(sync, e);
    step(p, tags[0]);
    QeGenerater* first = e->child;
    // With its elements gone, the first child hangs on the element's reference alone, so the next
    // step is the one that lets it go.
    first->KillAll(nullptr);
    step(p, tags[1]);
    // From here on first may point to freed memory: it is compared as an address and must not be
    // followed.
    EXPECT_NE(e->child, first);
    EXPECT_EQ(e->child->GetMaster(), generater(f, "nevr"));
    delete e;
    close(f);
  });
}

// A generator that names itself (or a ring of generators) as its born or move child would
// run child passes inside child passes without end; the nesting is cut off.
TEST(ElemInitLinkChild, ChildRunsThatComeBackToTheirOwnGeneratorEnd) {
  withEffects([] {
    // Like withLife, but with a NullProg model that exists in the file, because the elements here
    // come from a full ElemGenerate and not from makeElem.
    auto life = [] {
      std::vector<u32> ops = datapack::initLifeOperands(0, resName("nulp"), R::NullProg, 30);
      ops[7] |= kWork;
      return Tag{datapack::fx::kInitLife, 0, ops};
    };
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::NullProg, resName("nulp"), std::vector<u8>(32, 0))
        .chunk(R::Generater, resName("born"), generator({life(), {60, 0, {0, resName("born")}}}))
        .chunk(R::Generater, resName("move"), generator({life(), {68, 0, {0, resName("move")}}}))
        .chunk(R::Generater, resName("rnga"), generator({life(), {60, 0, {0, resName("rngb")}}}))
        .chunk(R::Generater, resName("rngb"), generator({life(), {60, 0, {0, resName("rnga")}}}));
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    struct Case {
      const char* gen;
      // Born children use the named generator itself: the first element and 16 nested ones make
      // 17. In the ring the two generators take turns over the same 17 levels, so "rnga" gets
      // levels 0, 2, up to 16, which is 9. A move child runs on a clone, so the named generator
      // counts just its first element.
      s32 made;  // elements of that generator itself: one a level, the ring's every other level
    } cases[] = {{"born", 17}, {"move", 1}, {"rnga", 9}};
    for (const Case& c : cases) {
      QeGenerater* g = generater(f, c.gen);
      // One call runs the whole init list, and with it the nested child passes, so it returns just
      // when the nesting limit has stopped them.
      QeElem* e = g->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr) << c.gen;
      EXPECT_EQ(e->document, g) << c.gen;
      EXPECT_EQ(g->generated_num, c.made) << c.gen;
      EXPECT_NE(logged().find("nest"), std::string::npos) << c.gen << ": the cut is reported";
      // The log is shared between the rows; without the clearing, the message of one row would
      // satisfy the next.
      logged().clear();
    }
    close(f);
  });
}

// ---- Junction ------------------------------------------------------------------------------------

TEST(ElemInitLinkJunction, PassGoesOnInTheFoundListAndALoopEndsAfterSixteenHops) {
  withEffects([] {
    // 121 adds the parent's rotation each time it runs: it counts the runs.
    auto life = [](s16 frames) {
      std::vector<u32> ops = datapack::initLifeOperands(0, resName("nulp"), R::NullProg, frames);
      ops[7] |= kWork;
      return Tag{datapack::fx::kInitLife, 0, ops};
    };
    // Code 48 sets z_offset, so the value left at the end tells which list was followed: 9 stands
    // behind a junction that should leave the list, 2 on the path that should be taken.
    const Tag z2{48, 0, {f32word(2.0f)}}, z9{48, 0, {f32word(9.0f)}};
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::NullProg, resName("nulp"), std::vector<u8>(32, 0))
        .chunk(R::Generater, resName("from"), generator({life(30), {121}, {113, 0, {0, resName("to  ")}}, z9}))
        .chunk(R::Generater, resName("to  "), generator({life(99), z2}))
        .chunk(R::Generater, resName("miss"), generator({life(30), {113, 0, {0, resName("none")}}, z2}))
        .chunk(R::Generater, resName("loop"), generator({life(30), {121}, {113, 0, {0, resName("loop")}}, z9}));
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    QeElem* par = makeElem(generater(f, "from"));
    // Each run of code 121 adds 0.01 to rot.x, so the rotation divided by 0.01 is the number of
    // runs.
    par->rot = VECTOR(0.01f, 0.0f, 0.0f, 1.0f);
    struct Case {
      const char* gen;
      float z_offset;
      // "loop" passes the counting code once on entry and once after each of the 16 hops: 17 runs,
      // a rotation of 0.17. Its tag behind the junction is never reached, so z_offset stays 0.
      // "miss" finds no target and simply goes on to its next tag.
      int runs;  // of the counting code
    } cases[] = {{"from", 2.0f, 1}, {"miss", 2.0f, 0}, {"loop", 0.0f, 17}};
    for (const Case& c : cases) {
      QeGenerater* g = generater(f, c.gen);
      QeElem* e = g->ElemGenerate(par);
      ASSERT_NE(e, nullptr) << c.gen;
      // Following a junction changes which tags are read, not which generator the element belongs
      // to.
      EXPECT_EQ(e->document, g);
      EXPECT_EQ(e->org_life, 30) << c.gen << ": the found list's InitLife does not run";
      EXPECT_FLOAT_EQ(e->z_offset, c.z_offset) << c.gen;
      EXPECT_NEAR(e->rot.x, 0.01f * static_cast<float>(c.runs), 1e-5f) << c.gen;
      delete e;
    }
    QeGenerater* from = generater(f, "from");
    // The tag after 121 is the junction itself. Its first operand, u32At(1), starts as 0 and holds
    // the target's address once that is found; for "miss" it stays 0.
    EXPECT_EQ(from->NextTag(1, initTag(from, 121))->u32At(1), ee::addr(generater(f, "to  ")))
        << "the look-up is kept in the tag";
    EXPECT_EQ(initTag(generater(f, "miss"), 113)->u32At(1), 0u);
    delete par;
    close(f);
  });
}

// ---- Draw-kind parameters --------------------------------------------------------------------------

TEST(ElemInitLinkKind, ParametersReachTheirKindAndOtherKindsAreLeftAlone) {
  withEffects([] {
    const u32 col = 0x80402010u;
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::Generater, resName("kind"),
               generator(withLife({
                   {58, 0, {f32word(1), f32word(2), f32word(3), f32word(4), col, 0, 0, 0, 0x0304u | (0x03u << 8)}},
                   {50, 0, {f32word(60.0f), f32word(3.0f)}},
                   {75, 0, {f32word(1.5f), f32word(0.25f), col}},
                   {87, 0, {f32word(9.0f), col, 0x11223344u}},
                   {88, 0, {f32word(10.0f), f32word(2.0f), f32word(0.5f), f32word(-0.5f)}},
                   {85, 0, {f32word(0.1f), f32word(0.2f), f32word(0.3f), 0, 0, f32word(1.0f), f32word(8.0f), col, 5}},
                   {67, 0, {0x4Au | (0x30u << 8)}},
                   {136, 0, {resName("pl01"), 0}},
               })));
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "kind");
    // right makes an element of the fitting kind, and check reads its fields after the step. A tag
    // warns once in its life, so a code with warns set can have just one row here: a second row
    // would use the same tag and find it silent.
    struct Case {
      u32 code;
      std::function<QeElem*()> right;  // the kind the code is meant for
      std::function<void(QeElem*)> check;
      bool warns;  // on another kind
    } cases[] = {
        {58, [&] { return makeElem<QeRingProgElem>(g); }, [&](QeElem* x) {
           auto* e = static_cast<QeRingProgElem*>(x);
           // The last operand is 0x0304. Its low byte 4 is div_num, and the byte above it, 3, goes
           // to divr_num.
           EXPECT_EQ(e->div_num, 4);
           EXPECT_EQ(e->divr_num, 5);  // 3 in the data, plus 2
           EXPECT_FLOAT_EQ(e->r[3], 4.0f);
           EXPECT_EQ(e->col[0], col);
         }, false},
        {50, [&] { return makeElem<QeDistProgElem>(g); }, [](QeElem* x) {
           EXPECT_FLOAT_EQ(static_cast<QeDistProgElem*>(x)->size, 60.0f);
           EXPECT_FLOAT_EQ(static_cast<QeDistProgElem*>(x)->amount, 3.0f);
         }, false},
        {50, [&] { return makeElem<QeDistRingElem>(g); }, [](QeElem* x) {
           EXPECT_FLOAT_EQ(static_cast<QeDistRingElem*>(x)->amount, 3.0f);
         }, false},
        {75, [&] { return makeElem<QeLfdElem>(g); }, [&](QeElem* x) {
           auto* e = static_cast<QeLfdElem*>(x);
           EXPECT_FLOAT_EQ(e->size, 1.5f);
           EXPECT_FLOAT_EQ(e->screen_coloring_rate, 0.25f);
           EXPECT_EQ(e->sc_rgb, col);
         }, true},
        {87, [&] { return makeElem<QeVuLineProgElem>(g); }, [&](QeElem* x) {
           auto* e = static_cast<QeVuLineProgElem*>(x);
           EXPECT_FLOAT_EQ(e->line_length, 9.0f);
           EXPECT_EQ(e->col0, col);
           EXPECT_EQ(e->col1, 0x11223344u);
         }, true},
        {88, [&] { return makeElem<QePointLightProgElem>(g, 0u, 0u); }, [](QeElem* x) {
           auto* e = static_cast<QePointLightProgElem*>(x);
           EXPECT_FLOAT_EQ(e->range, 10.0f);
           EXPECT_FLOAT_EQ(e->power, 2.0f);
           // The ratios are stored in the data as an offset from 1: 0.5 becomes 1.5, and the -0.5
           // of the power becomes 0.5.
           EXPECT_FLOAT_EQ(e->range_ratio, 1.5f);
           EXPECT_FLOAT_EQ(e->power_ratio, 0.5f);
         }, true},
        {85, [&] { return makeElem<QeSpecularVumElem>(g); }, [&](QeElem* x) {
           auto* e = static_cast<QeSpecularVumElem*>(x);
           EXPECT_FLOAT_EQ(e->light_rot.y, 0.2f);
           // w is expected to be 1 although the operand after z is 0.
           EXPECT_FLOAT_EQ(e->light_rot.w, 1.0f);
           EXPECT_FLOAT_EQ(e->far_, 8.0f);
           EXPECT_EQ(e->specular_color, col);
           // The last operand is 5, binary 101: bit 0 sets on_light_rot, bit 1 is clear for
           // on_camera_rot, and bit 2 sets on_clip.
           EXPECT_EQ(e->on_light_rot, 1);
           EXPECT_EQ(e->on_camera_rot, 0);
           EXPECT_EQ(e->on_clip, 1);
         }, true},
        {67, [&] { return makeElem<QeLightMapMmdElem>(g); }, [](QeElem* x) {
           // Two neighbouring bytes of the operand are spread over a 64-bit value: 0x4A stays at
           // the bottom and 0x30 moves up to bit 32.
           EXPECT_EQ(static_cast<QeLightMapMmdElem*>(x)->dest_alpha, 0x4Au | (u64{0x30} << 32));
         }, false},
        {136, [&] { return makeElem<QeVumElem>(g); }, [](QeElem* x) {
           // The light's id is stored as it is; no resource named "pl01" exists in this file, and
           // none is needed.
           EXPECT_EQ(static_cast<QeVumElem*>(x)->point_light_id, resName("pl01"));
         }, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "code " << c.code);
      QeCodeTag* t = initTag(g, c.code);
      QeElem* e = c.right();
      // The pass is made anew for each element, since it carries that element's work pointer and
      // position.
      QeInitPass p = pass(g, e);
      step(p, t);
      c.check(e);
      delete e;
      // On a plain element: nothing changes, and the tag warns once at most.
      for (int round = 0; round < 2; ++round) {
        logged().clear();
        // Made anew in each round while the tag stays the same, so a silent second round shows
        // that the warning is remembered in the tag and not in the element.
        QeElem* other = makeElem<QeAnmElem>(g);
        // Takes in the object and the work area right behind it, so a write through a wrong cast
        // would be seen even beyond the plain element's own fields.
        std::vector<u8> before(reinterpret_cast<u8*>(other), reinterpret_cast<u8*>(other) + sizeof(QeAnmElem) + kWork);
        QeInitPass q = pass(g, other);
        step(q, t);
        EXPECT_EQ(std::memcmp(before.data(), other, before.size()), 0);
        EXPECT_EQ(logged().find(QeInitCodeTag::GetName(t)) != std::string::npos, c.warns && round == 0) << logged();
        delete other;
      }
    }
    close(f);
  });
}

// ---- Caster and area light -------------------------------------------------------------------------

struct AreaActor : VmAttachActor {
  s32 area = -1;
  s32 GetCurrentAreaId() override { return area; }
};

// The factor for the colour is the ambient light plus the longer of main and sub light, taken from
// the area of the generator's caster. Codes 143 and 144 must agree on it. The zone and weather
// globals are set up here and given back at the end.
TEST(ElemInitLinkLight, CasterAmbientLightsTheColourByItsArea) {
  withEffects([] {
    ResourceImage img;
    img.dir(resName("root")).chunk(R::Generater, resName("lit "), generator(withLife({{143}, {144}, {145, 3}})));
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "lit ");
    // Sets up the zone whose colours are changed below; forget() at the end undoes it, also after
    // the zone pointer was cleared in the last round.
    zonesetup::fresh();
    AreaActor actor;
    actor.area = 0;  // no area of that id: the zone's own
    g->SetCaster(&actor);

    struct Case {
      const char* what;
      // With main 0.3, sub 0.1 and ambient 0.2 the factor is 0.3 + 0.2 = 0.5, so 200 becomes 100.
      // A sub light of 0.8 gives 0.8 + 0.2 = 1 and leaves the colour. Main 1.5 with ambient 0.5
      // gives 2: red becomes 400, of which the low byte 144 is kept.
      float main, sub, ambient;  // grey levels
      bool has_sub;
      u8 r, g, b;  // of the element's 200, 100, 50
    } cases[] = {
        {"main plus ambient 0.5 halves", 0.3f, 0.0f, 0.2f, false, 100, 50, 25},
        {"a longer sub light wins", 0.3f, 0.8f, 0.2f, true, 200, 100, 50},
        {"a shorter one does not", 0.3f, 0.1f, 0.2f, true, 100, 50, 25},
        {"a product beyond 255 keeps its low byte", 1.5f, 0.0f, 0.5f, false, 400 & 255, 200, 100},
    };
    for (const Case& c : cases) {
      // A reference, so the values written below change the zone's current colours directly.
      VmColorEnvF& chara = zone->current_color.chara;
      for (int i = 0; i < 3; ++i) {
        chara.main_light_col[i] = c.main;
        chara.sub_light_col[i] = c.sub;
        chara.ambient_col[i] = c.ambient;
      }
      // A room set has no sub light.
      if (c.has_sub)
        VmWeather::default_weather.flags &= ~VmWeather::kIsRoom;
      else
        VmWeather::default_weather.flags |= VmWeather::kIsRoom;
      for (u32 code : {143u, 144u}) {
        QeElem* e = makeElem(g);
        e->rgb.r = 200;
        e->rgb.g = 100;
        e->rgb.b = 50;
        // Alpha gets a value of its own to show that the light scales red, green and blue alone.
        e->rgb.a = 77;
        QeInitPass p = pass(g, e);
        step(p, initTag(g, code));
        EXPECT_EQ(e->rgb.r, c.r) << c.what << " code " << code;
        EXPECT_EQ(e->rgb.g, c.g) << c.what << " code " << code;
        EXPECT_EQ(e->rgb.b, c.b) << c.what << " code " << code;
        EXPECT_EQ(e->rgb.a, 77) << c.what;
        delete e;
      }
    }
    // No area kept by the caster, no caster, no zone: the colour stays.
    for (int round = 0; round < 3; ++round) {
      // The rounds take one thing away after another and put nothing back: first the area, then
      // the caster, then the zone. Their order therefore matters.
      actor.area = round == 0 ? -1 : 0;
      if (round == 1) g->SetCaster(nullptr);
      if (round == 2) zone = nullptr;
      QeElem* e = makeElem(g);
      e->rgb.r = 200;
      QeInitPass p = pass(g, e);
      step(p, initTag(g, 143));
      EXPECT_EQ(e->rgb.r, 200) << "round " << round;
      delete e;
    }
    // The base colour for the per-frame lighting.
    QeElem* e = makeElem(g);
    e->rgb.r = 1;
    e->rgb.g = 2;
    e->rgb.b = 3;
    e->rgb.a = 4;
    QeInitPass p = pass(g, e);
    step(p, initTag(g, 145));
    // Packed with red in the lowest byte and alpha in the highest, so 1, 2, 3, 4 reads as
    // 0x04030201 in the tag's slot 3.
    EXPECT_EQ(word(e, 3, 0), 0x04030201u);
    delete e;
    g->SetCaster(nullptr);
    zonesetup::forget();
    close(f);
  });
}

// With skeleton false it answers like an actor without feet: no matrix and a null floor position.
// The step must take that as a reason to leave the element alone.
struct FootActor : VmAttachActor {
  bool skeleton = true;
  float floor[4] = {4.0f, 5.0f, 6.0f, 1.0f};
  bool GetFootMarkMatrixIf(float (*ma)[4]) override {
    if (!skeleton) return false;
    // The parameter is a pointer, so sizeof would not give the matrix size; 64 bytes are its 16
    // floats. The result is a pure scale by 2 without translation.
    std::memset(ma, 0, 64);
    ma[0][0] = ma[1][1] = ma[2][2] = 2.0f;
    ma[3][3] = 1.0f;
    return true;
  }
  const float* GetTouchFloorPos() override { return skeleton ? floor : nullptr; }
};

// A stamped footprint has its final matrix written once. The step needs both a caster and a foot
// matrix from it; if either is missing, the element keeps its position and goes on refreshing its
// matrix as usual.
TEST(ElemInitLinkLight, FootprintTakesTheCastersFootMatrixAndFloor) {
  withEffects([] {
    ResourceImage img;
    img.dir(resName("root")).chunk(R::Generater, resName("foot"), generator(withLife({{142}})));
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "foot");
    FootActor actor;
    struct Case {
      const char* what;
      bool caster, skeleton, stamped;
    } cases[] = {{"a skeleton caster", true, true, true},
                 {"another actor", true, false, false},
                 {"no caster", false, true, false}};
    for (const Case& c : cases) {
      actor.skeleton = c.skeleton;
      g->SetCaster(c.caster ? &actor : nullptr);
      QeElem* e = makeElem(g);
      // Together with the foot matrix's scale of 2 this gives 1.5 * 2 = 3 in the first cell, which
      // shows that both scales were applied.
      e->scale = VECTOR(1.5f, 1.0f, 1.0f, 1.0f);
      QeInitPass p = pass(g, e);
      step(p, initTag(g, 142));
      // Cleared when stamped, because a later rebuild from position, rotation and scale would
      // overwrite the footprint's matrix.
      EXPECT_EQ(e->refresh_matrix, c.stamped ? 0 : 1) << c.what;
      EXPECT_FLOAT_EQ(e->pos.y, c.stamped ? 5.0f : 0.0f) << c.what;
      if (c.stamped) {
        EXPECT_FLOAT_EQ(e->local_mtx.mat[0][0], 3.0f) << "the footprint's matrix after the element's own";
      }
      delete e;
    }
    // The actor is a local of this block, so the generator must not keep a pointer to it.
    g->SetCaster(nullptr);
    close(f);
  });
}

// Code 86 does not carry the particle data itself. It gathers it from the generator's header and
// from the other tags of the init and idle lists, which "full" has and "bare" mostly lacks, so the
// second half shows the defaults.
TEST(ElemInitLinkKind, ParticleInfoGathersTheGeneratorsOtherCodes) {
  withEffects([] {
    GeneraterHeader h;
    h.on_vu_particle = true;
    h.generate_num = 4;
    const Tag probe{86};
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::Generater, resName("full"),
               generator(withLife({{8, 0, {f32word(1.5f)}},
                                   {7, 0, {f32word(3.0f), 0, f32word(2.0f), f32word(3.0f), f32word(4.0f), 0, 0}},
                                   {2, 4, {f32word(1.0f), f32word(2.0f), f32word(3.0f)}},
                                   probe}),
                         {{3, 8, {0, f32word(-1.0f), 0}}}, h))
        .chunk(R::Generater, resName("bare"), generator(withLife({probe}), {{44, 8, {f32word(0.5f)}}}, h));
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* full = generater(f, "full");
    QeGenerater* bare = generater(f, "bare");
    // Chosen different from 1 so that the scaling is visible: the range of 3 in the data becomes 3
    // * 2 = 6.
    full->fit_pos_scale[2] = 2.0f;

    // The expected seed is found by drawing the number first and then seeding again, so that the
    // step draws the same one. No other call may draw a random number between the second srand and
    // the step.
    qe::srand(7);
    const u32 seed = static_cast<u32>(qe::rand()) & 0x7FFFFFFu;
    qe::srand(7);
    auto* e = makeElem<QeVuLineProgElem>(full);
    QeInitPass p = pass(full, e);
    step(p, initTag(full, 86));
    const VuParticleInfo& i = e->info;
    EXPECT_EQ(i.howmany, 4);
    EXPECT_FLOAT_EQ(i.explode, 1.5f);
    EXPECT_FLOAT_EQ(i.range, 6.0f) << "the ranged codes' data times the fit scale's z";
    EXPECT_FLOAT_EQ(i.range_scale[1], 3.0f);
    EXPECT_FLOAT_EQ(i.range_scale[3], 1.0f);
    EXPECT_FLOAT_EQ(i.velocity[2], 3.0f);
    EXPECT_FLOAT_EQ(i.gravity[1], -1.0f);
    EXPECT_FLOAT_EQ(i.gravity[3], 1.0f);
    // 1 is the default without a code 44 tag; "bare" has one with 0.5 and gets that value below.
    EXPECT_FLOAT_EQ(i.accele, 1.0f);
    EXPECT_EQ(i.vtx_res, nullptr);
    // The seed is an integer kept in a float field, so its bits are compared; a comparison as
    // float values would convert the expected number.
    u32 bits;
    std::memcpy(&bits, &i.rand_seed, sizeof bits);
    EXPECT_EQ(bits, seed);
    delete e;

    auto* b = makeElem<QeVuAnmElem>(bare);
    QeInitPass q = pass(bare, b);
    step(q, initTag(bare, 86));
    EXPECT_FLOAT_EQ(b->info.explode, 0.0f);
    EXPECT_FLOAT_EQ(b->info.range, 0.0f);
    // Without a range code the scale defaults to 1, while explode, range and velocity default to
    // 0.
    EXPECT_FLOAT_EQ(b->info.range_scale[0], 1.0f);
    EXPECT_FLOAT_EQ(b->info.velocity[0], 0.0f);
    EXPECT_FLOAT_EQ(b->info.accele, 0.5f);
    delete b;
    close(f);
  });
}

// ---- Turbulence, paths, disintegration --------------------------------------------------------------

TEST(ElemInitLinkMotion, TurbulenceBankAndPathSlots) {
  withEffects([] {
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::Generater, resName("move"),
               generator(withLife({{62, 0, {f32word(1.5f), 0}},
                                   {64, 0, {f32word(-2.0f), 0}},
                                   {61, 0},
                                   {135, 4},
                                   {84, 10, {0, 0, 7, 0, resName("path")}},
                                   {84, 20, {0, 0, 7, 0, resName("lost")}}})))
        .chunk(R::Vtx, resName("path"), datapack::writeVtx({{3.0f, 4.0f, 5.0f, 1.0f}}));
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "move");
    QeElem* e = makeElem(g);
    // Set before the pass is made, so y = 9 belongs to the birth place and z, changed after it,
    // counts as movement.
    e->pos = VECTOR(0.0f, 9.0f, 0.0f, 1.0f);
    QeInitPass p = pass(g, e);
    e->pos.z = 1.0f;  // the range codes moved it along +z since its birth
    // Runs the tags behind InitLife in list order and stops at the first path tag. The two path
    // tags are stepped separately below, because each needs its own checks around it.
    for (QeCodeTag* t = g->NextTag(1, g->init_tag()); t && t->code() != InitLife && t->code() != 84;
         t = g->NextTag(1, t))
      step(p, t);
    EXPECT_FLOAT_EQ(wordF(e, 0, 0), 1.5f);
    // Codes 62 and 64 share slot 0: the first writes word 0, this one word 2, and the direction
    // goes to word 3.
    EXPECT_FLOAT_EQ(wordF(e, 0, 2), -2.0f);
    // The element moved by (0, 0, 1) since birth, so the angle is -atan2(1, 0), about -1.5708.
    EXPECT_NEAR(wordF(e, 0, 3), -std::atan2(1.0f, 0.0f), 1e-6f);
    EXPECT_FLOAT_EQ(wordF(e, 4, 1), 9.0f);
    // The saved position's last word is cleared and does not take over the 1 in pos.w.
    EXPECT_EQ(word(e, 4, 3), 0u);

    // A path: bound, its spline held once more, and the element moved to the path's start.
    QeCodeTag* with = initTag(g, 84);
    // The second tag with the same code can be reached only by going on from the first.
    QeCodeTag* without = g->NextTag(1, with);
    QeVtxRes* path = static_cast<QeVtxRes*>(find(f, R::Vtx, "path"));
    const s32 refs = path->GetVtxList().GetSplineRefCnt();
    step(p, with);
    EXPECT_EQ(word(e, 10, 8), ee::addr(path));
    EXPECT_EQ(word(e, 10, 1), 7u);
    EXPECT_EQ(path->GetVtxList().GetSplineRefCnt(), refs + 1);
    EXPECT_FLOAT_EQ(e->pos.x, 3.0f);
    // The path's start is added to the element's place: 9 + 4 = 13, and 0 + 3 = 3 for x. The slot
    // itself keeps the plain start of the path, 4 for y.
    EXPECT_FLOAT_EQ(e->pos.y, 13.0f);
    EXPECT_FLOAT_EQ(wordF(e, 10, 5), 4.0f);
    // The step took one more hold on the spline. The test puts the count back by hand, so the
    // second tag starts from the same state.
    path->GetVtxList().SetSplineRefCnt(refs);
    // A tag whose path was not found leaves the element on no path, whatever its slot held.
    fill(e, 20, 9, 0);
    // Byte 32 is word 8, where the path's address belongs. An old but valid address is planted
    // there, which the step has to overwrite with 0.
    le::store32(slot(e, 20) + 32, ee::addr(path));
    step(p, without);
    EXPECT_EQ(word(e, 20, 8), 0u);
    // Still the 3 from the first path; a second move would have given 6.
    EXPECT_FLOAT_EQ(e->pos.x, 3.0f);
    delete e;
    close(f);
  });
}

// The list travels through the tags: code 137 reads its address from its own first operand, stores
// it in the element's slot and passes it on to the next tag of code 79, past the unrelated tag
// between them. The slot counts as one more holder of the list.
TEST(ElemInitLinkMotion, DisintegratedListIsHeldAndHandedToTheNextVertexTag) {
  withEffects([] {
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::Generater, resName("dis "), generator(withLife({{137, 2, {0}}, {48, 0, {0}}, {79, 0, {0, 0, 0}}})));
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "dis ");
    QeCodeTag* t = initTag(g, 137);
    DisintegrateVtxList* l = DisintegrateVtxList::Create(3);
    ASSERT_NE(l, nullptr);
    // This one reference is the test's own; it is given back by the second Release below.
    l->set_ref_cnt(1);
    QeElem* e = makeElem(g);
    // The step without a list has to write 0 and not leave the slot as it was.
    fill(e, 2, 1, kUnset);
    QeInitPass p = pass(g, e);
    step(p, t);
    EXPECT_EQ(word(e, 2, 0), 0u) << "no list yet";
    EXPECT_EQ(initTag(g, 79)->u32At(1), 0u);
    // Sets the tag's sole operand; u32At(1) is the first word of a tag's data.
    t->setU32At(1, ee::addr(l));
    step(p, t);
    EXPECT_EQ(word(e, 2, 0), ee::addr(l));
    EXPECT_EQ(l->ref_cnt(), 2u);
    EXPECT_EQ(initTag(g, 79)->u32At(1), ee::addr(l));
    // Both tags forget the address before the list is released, so that neither is left pointing
    // to freed memory when the file is closed.
    initTag(g, 79)->setU32At(1, 0);
    t->setU32At(1, 0);
    // Release reports whether the last reference went: 2 to 1 gives false, 1 to 0 gives true and
    // ends the list.
    EXPECT_FALSE(l->Release());
    EXPECT_TRUE(l->Release());
    delete e;
    close(f);
  });
}

// ---- Sound elements ----------------------------------------------------------------------------------

std::vector<u8> sep() {
  // The filler covers the body; the four header words then overwrite the first 16 bytes, and the
  // last of them, 64, equals the length of the buffer.
  std::vector<u8> d(64, 0x5A);
  const u32 words[4] = {0x53455053u, 0, 42, 64};
  for (int i = 0; i < 4; ++i) le::store32(d.data() + 4 * i, words[i]);
  return d;
}

// Counts by walking the global list from its head, so sounds of every generator are included.
int soundElems() {
  int n = 0;
  for (QeSoundElem* s = QeSoundElem::head; s; s = s->next) ++n;
  return n;
}

// An InitLife with a Sep model makes a sound element and no drawn one. The test follows its
// references: the sound holds its generator and its model's file, and must give both back however
// it ends, be it by KillAll, by the end of its generator or by its own deletion.
TEST(ElemSound, MadeForASepModelAndEndedWithItsGenerator) {
  withEffects([] {
    // Comes first so that the Sep chunk is handled by the sound resource class when the file is
    // opened.
    QeSoundResInstall();
    GeneraterHeader attached;
    attached.attach_word = 1;  // on an actor point
    const u32 kf = resName("kf01");
    const float at[3] = {1.0f, 2.0f, 3.0f};
    auto sound = [&](std::vector<Tag> tags) {
      std::vector<u32> ops = datapack::initLifeOperands(0, resName("se01"), R::Sep, 30, 0, {at[0], at[1], at[2]});
      ops[7] |= kWork;
      tags.insert(tags.begin(), Tag{datapack::fx::kInitLife, 0, ops});
      return tags;
    };
    const Tag param{76, 0, {f32word(40.0f), f32word(4.0f), f32word(9.0f)}};
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::Generater, resName("snd "),
               generator(sound({{158}, param, {138}, {104, 2, {0, kf, 3}}, {36, 5, {0, kf, 3}}})))
        .chunk(R::Generater, resName("late"), generator(sound({param, {158}})))
        .chunk(R::Generater, resName("atch"), generator(sound({{158}, param}), {}, attached))
        .chunk(R::Sep, resName("se01"), sep())
        .chunk(R::KeyFrame, kf, datapack::writeKeyFrame({{0.0f, 0.0f}, {1.0f, 1.0f}}));
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    auto* model = static_cast<QeSepRes*>(find(f, R::Sep, "se01"));
    ASSERT_NE(model, nullptr);
    const u32 curve = ee::addr(find(f, R::KeyFrame, "kf01"));
    // Counted before any sound exists; each later check is relative to it.
    const int file_refs = f->GetRefCnt();

    struct Case {
      const char* gen;
      u8 height;  // after the whole list: the parameter code sets 1 unless attached
      char dont_die;
    } cases[] = {{"snd ", 1, 1}, {"late", 2, 0}, {"atch", 2, 0}};
    for (const Case& c : cases) {
      QeGenerater* g = generater(f, c.gen);
      const u16 made = g->generated_num;
      // The null result does not mean failure here: the sound is found at the head of the global
      // list instead, and it still counts as generated.
      EXPECT_EQ(g->ElemGenerate(nullptr), nullptr) << "a sound is no drawn element";
      ASSERT_NE(QeSoundElem::head, nullptr) << c.gen;
      QeSoundElem* s = QeSoundElem::head;
      EXPECT_EQ(s->next, nullptr);
      EXPECT_EQ(QeSoundElemGenerater(s), g);
      EXPECT_EQ(g->generated_num, made + 1);
      EXPECT_EQ(s->model, model);
      // The sound holds its model's file and its generator (both of this file).
      EXPECT_EQ(f->GetRefCnt(), file_refs + 2);
      EXPECT_EQ(g->ref_cnt, 1);
      EXPECT_FLOAT_EQ(s->pos[2], 3.0f);
      EXPECT_FLOAT_EQ(s->life, 30.0f);
      EXPECT_EQ(s->is_normal_height, c.height) << c.gen;
      EXPECT_FLOAT_EQ(s->near, 4.0f);
      EXPECT_FLOAT_EQ(s->far, 40.0f);
      EXPECT_FLOAT_EQ(s->width, 0.0f) << "the width operand is not read";
      EXPECT_EQ(s->pan, 64);
      EXPECT_EQ(s->vol, 127);
      EXPECT_EQ(s->is_dont_die, c.dont_die);
      // Height 1 picks out "snd ", the row whose generator has the key tags.
      if (c.height == 1) {
        // The volume key is bound for the idle pass; a key of a drawn channel is not.
        const u8* w = QeSoundElemWork(s);
        EXPECT_EQ(le::load32(w + 8), curve);
        EXPECT_EQ(le::load32(w + 12), 3u);
        // Byte 20 is slot 5, the slot of the rotation key. A sound has no rotation to drive, so
        // that key is not bound.
        EXPECT_EQ(le::load32(w + 20), 0u);
      }
      // The generator's KillAll ends it, and its file reference goes with it.
      g->KillAll(nullptr);
      EXPECT_EQ(soundElems(), 0) << c.gen;
      EXPECT_EQ(f->GetRefCnt(), file_refs);
      EXPECT_EQ(g->ref_cnt, 0);
    }

    // A clone that goes takes its sound with it; the master's stays.
    QeGenerater* master = generater(f, "snd ");
    auto* clone = static_cast<QeGenerater*>(master->Clone());
    ASSERT_NE(clone, nullptr);
    clone->ElemGenerate(nullptr);
    master->ElemGenerate(nullptr);
    EXPECT_EQ(soundElems(), 2);
    // Must end the clone's sound and leave the master's, so the sounds are matched by the exact
    // generator and not by a shared master.
    delete clone;
    ASSERT_EQ(soundElems(), 1);
    EXPECT_EQ(QeSoundElemGenerater(QeSoundElem::head), master);
    master->KillAll(nullptr);
    EXPECT_EQ(soundElems(), 0);
    EXPECT_EQ(f->GetRefCnt(), file_refs) << "the clone's sound gave its references back";

    // A clone whose run has ended lives on while its sound does, and goes with the sound.
    clone = static_cast<QeGenerater*>(master->Clone());
    clone->AddRef();  // the run's reference
    clone->ElemGenerate(nullptr);
    // Two references existed, the run's and the sound's. Giving back the first must not delete the
    // clone, because its sound still needs it.
    EXPECT_EQ(clone->SubRef(), 0) << "the run ends; the sound still holds the clone";
    EXPECT_TRUE(anyClone(f));
    ASSERT_EQ(soundElems(), 1);
    // Takes the last reference, so the clone is deleted along with the sound and the clone pointer
    // must not be used after this.
    delete QeSoundElem::head;  // as the close of its sound's file does
    EXPECT_FALSE(anyClone(f));
    EXPECT_EQ(f->GetRefCnt(), file_refs);

    // A sound code on a drawn element is the wrong kind: warned once, nothing written.
    QeElem* e = makeElem(master);
    for (int round = 0; round < 2; ++round) {
      logged().clear();
      QeInitPass p = pass(master, e);
      // The tag is the same in both rounds, so the second one must stay silent.
      step(p, initTag(master, 76));
      EXPECT_EQ(logged().find("InitSoundElemParam") != std::string::npos, round == 0) << logged();
    }
    delete e;
    close(f);
    QeSoundElem::SysReset();
  });
}

// The sound pass of the frame steps a generator's sound element: its idle codes run there.
TEST(ElemSound, TheSoundPassRunsTheGeneratorsIdleCodes) {
  withEffects([] {
    QeSoundResInstall();
    const u32 kf = resName("kf01");
    std::vector<u32> ops = datapack::initLifeOperands(0, resName("se01"), R::Sep, 30);
    ops[7] |= kWork;
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::Generater, resName("snd "),
               generator({{datapack::fx::kInitLife, 0, ops}, {138}, {104, 2, {0, kf, 0}}}, {{67, 2}}))
        .chunk(R::Sep, resName("se01"), sep())
        .chunk(R::KeyFrame, kf, datapack::writeKeyFrame({{0.0f, 0.0f}, {1.0f, 1.0f}}));
    QeResourceFile* f = openFile(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "snd ");
    g->ElemGenerate(nullptr);
    ASSERT_NE(QeSoundElem::head, nullptr);
    // The frame step is raised from 0 so that SysMove has time to advance; it is a shared static
    // and is put back to 0 below.
    VmDateTime::current_time_t = 1.0f;
    // One frame for the sounds: the generator's idle code 67 runs on slot 2, the slot the init key
    // 104 bound to the curve.
    QeSoundElem::SysMove();
    ASSERT_NE(QeSoundElem::head, nullptr) << "a sound that does not die stays";
    EXPECT_EQ(QeSoundElem::head->vol, 127);
    VmDateTime::current_time_t = 0.0f;
    g->KillAll(nullptr);
    close(f);
    QeSoundElem::SysReset();
  });
}

}  // namespace elem_init_link_test

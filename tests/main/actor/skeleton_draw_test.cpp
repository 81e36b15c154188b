// Drawing a skeleton character: which renderer passes run and in what order for each kind of
// character, what its chain half holds when it is sent, the characters that are not drawn,
// disintegration (requests, capture, the lists handed over or freed) and the distance fade.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "main/actor/camera_manager.h"
#include "main/effect/keyframe.h"
#include "main/core/mcb.h"
#include "main/motion/osm_capture.h"
#include "main/render/light.h"
#include "tests/main/actor/skeleton_draw_fixture.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/sef.h"

namespace skeleton_draw_test {

using skldraw::calls;
using skldraw::figure;
using skldraw::rec;

// Bytes held by live blocks of the element heap (work blocks come from it).
u32 elemHeapUsed() {
  u32 n = 0;
  for (QeMcbHeader* h = QeElemMcb::GetHead(); h && h->next_addr; h = h->next())
    if (h->owner()) n += h->GetSize();
  return n;
}

// Dark lights and no point light: the shadow strength is its floor, 0.15.
void darkLights() {
  LU_light_color = MATRIX();
  LU_normal_light = MATRIX();
  LU_normal_light.mat[1][0] = -1.0f;  // light 0 from above
}

// A shadow-effect record of two blur copies (flags as given) opened as the program opens it.
struct Sef {
  QeResourceFile* root = nullptr;
  QeSefRes* res = nullptr;
  explicit Sef(u8 flags) {
    QeSefInstall();
    datapack::SefFile f;
    f.flags = flags;
    f.draw_count = 2;
    datapack::ResourceImage img;
    img.dir(datapack::resName("chr "));
    img.chunk(datapack::kTypeSef, datapack::resName("sef0"), datapack::sefChunk(f));
    img.end();
    void* buf = QeGetMem(static_cast<u32>(img.bytes().size()), MEM_UPPER);
    std::memcpy(buf, img.bytes().data(), img.bytes().size());
    root = OpenResource(buf, static_cast<u32>(img.bytes().size()), 0, nullptr, nullptr);
    QeFreeMem(buf);
    QeResource* r = root ? root->FindResourceMine(QeResource::Sef, datapack::resName("sef0")) : nullptr;
    res = r && r->IsKindOf(&QeSefRes::classQeSefRes) ? static_cast<QeSefRes*>(r) : nullptr;
    EXPECT_NE(res, nullptr);
  }
  ~Sef() {
    if (root) root->Release();
  }
};

TEST(SkeletonDraw, PassesByKindOfCharacter) {
  struct Case {
    const char* what;
    std::function<void(VmSkeletonActor&)> set;
    const char* passes;
    const char* half;  // what the sent half holds (model packets only: the passes are doubles)
  } cases[] = {
      {"plain", [](VmSkeletonActor&) {}, "shadow_fb shadow_map(0.75, 0.15) wait send", "M"},
      {"translucent", [](VmSkeletonActor& a) { a.alpha = 0.5f; }, "shadow_fb accum(0.5) wait send", "M"},
      {"faded by the base", [](VmSkeletonActor& a) { a.alpha_base = 0.25f; }, "shadow_fb accum(0.25) wait send", "M"},
      {"sort-drawn", [](VmSkeletonActor& a) { a.is_enable_sort_draw = 1; },
       "alpha_fb shadow_map(0.75, 0.15) wait send wait", "M"},
      // The distortion pass first (on a copy of the frame), the environment map last.
      {"distortion and environment map", [](VmSkeletonActor& a) { a.ef_param.effect_type = 3; },
       "copy_fb shadow_fb shadow_map(0.75, 0.15) wait send", "MMM"},
      {"masking only", [](VmSkeletonActor& a) { a.ef_param.effect_type = 4; },
       "shadow_fb shadow_map(0.75, 0.15) wait send", "M"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    skldraw::run([&] {
      darkLights();
      VmSkeletonActor* a = figure();
      k.set(*a);
      a->OnDraw();
      const std::string all = calls();
      // The shadow box and matrix come first, always the same.
      const std::string head = all.substr(0, all.find(" shadow_env("));
      EXPECT_EQ(head.rfind("scale(", 0), 0u) << all;
      const std::size_t after = all.find(')', all.find("shadow_env(")) + 2;
      EXPECT_EQ(all.substr(after), k.passes);
      ASSERT_EQ(rec().sent.size(), 1u);
      EXPECT_EQ(rec().sent[0], k.half);
      delete a;
    });
  }
}

TEST(SkeletonDraw, ShadowEffectCharacter) {
  struct Case {
    u8 flags;
    bool ambient_only;
  } cases[] = {{1, true}, {3, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.flags);
    skldraw::run([&] {
      darkLights();
      LU_light_color.mat[0][0] = 0.5f;
      Sef sef(k.flags);
      VmSkeletonActor* a = figure();
      a->sef_res = sef.res;
      a->alpha = 0.5f;  // the accumulation pass of the effect, not the plain one
      a->OnDraw();
      const std::string all = calls();
      EXPECT_EQ(all.substr(all.find("alpha_fb")), "alpha_fb accum2(0.5, timer 0) wait send");
      // Own lighting kept, or ambient only at twice the neutral level.
      EXPECT_EQ(LightColor.mat[0][0] == 0.0f && LightColor.mat[3][0] == 2.0f && LightColor.mat[3][3] == 1.0f,
                k.ambient_only);
      delete a;
    });
  }
}

// The same characters with the renderer's own passes: the chain half as the hardware gets it.
TEST(SkeletonDraw, DecodedChainHalf) {
  struct Case {
    const char* what;
    std::function<void(VmSkeletonActor&, QeSefRes*)> set;
    const char* half;
  } cases[] = {
      // Silhouette target, model, then the shadow's projection (registers, program, clip tag).
      {"plain", [](VmSkeletonActor&, QeSefRes*) {}, "SMRPT"},
      {"translucent", [](VmSkeletonActor& a, QeSefRes*) { a.alpha = 0.5f; }, "SMU"},
      {"sort-drawn", [](VmSkeletonActor& a, QeSefRes*) { a.is_enable_sort_draw = 1; }, "AMRPT"},
      // No "vesk" texture: no summoned shadow after the blurred accumulation.
      {"shadow effect", [](VmSkeletonActor& a, QeSefRes* s) { a.sef_res = s; }, "AMV"},
      {"distortion", [](VmSkeletonActor& a, QeSefRes*) { a.ef_param.effect_type = 2; }, "CMSMRPT"},
      {"environment map", [](VmSkeletonActor& a, QeSefRes*) { a.ef_param.effect_type = 1; }, "SMMRPT"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    skldraw::run(
        [&] {
          darkLights();
          Sef sef(1);
          VmSkeletonActor* a = figure();
          k.set(*a, sef.res);
          a->OnDraw();
          ASSERT_EQ(rec().sent.size(), 1u);
          EXPECT_EQ(rec().sent[0], k.half);
          delete a;
        },
        /*real=*/true);
  }
}

TEST(SkeletonDraw, CharactersNotDrawn) {
  skldraw::run([] {
    // No skeleton yet: clipped and hidden, no pass, no DMA.
    auto* bare = new VmSkeletonActor(0u);
    bare->clip_flag.set_is_clip(false);
    bare->prev_hide_status = 0;
    bare->OnDraw();
    EXPECT_TRUE(bare->clip_flag.is_clip());
    EXPECT_EQ(bare->prev_hide_status, 1);
    EXPECT_EQ(calls(), "");
    delete bare;

    // Never posed: the same.
    VmSkeletonActor* a = figure();
    a->obj->status &= ~2;
    a->clip_flag.set_is_clip(false);
    a->OnDraw();
    EXPECT_TRUE(a->clip_flag.is_clip());
    EXPECT_EQ(calls(), "");

    // Invisible: the matrices are made, nothing is lit or sent.
    a->obj->status |= 2;
    a->clip_flag.set_is_clip(false);  // in view again
    a->alpha = 0.00005f;
    const int used = chain_top.GetUsedAmount();
    a->OnDraw();
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(chain_top.GetUsedAmount(), used);
    float head[4] = {};
    a->GetElem(VmActor::EID_HEIGHT, head);
    EXPECT_LT(head[1], -1.0f);  // the figure stands: its head well above its feet
    delete a;
  });
}

// ---- Disintegration ------------------------------------------------------------------------

TEST(SkeletonDraw, DisintegrationRequests) {
  skldraw::run([] {
    VmSkeletonActor* a = figure();
    float p[4] = {11.0f, 0.0f, 0.0f, 1.0f}, size[4] = {2.0f, 4.0f, 6.0f, 0.0f};
    float bsp[4] = {1.0f, 2.0f, 3.0f, 0.5f};
    // Nothing runs yet: requests are ignored, nothing is handed over.
    a->DisintegrateByBBX(p, size);
    a->DisintegrateByBSP(bsp);
    EXPECT_EQ(a->ef_param.disintegrated_info, nullptr);
    EXPECT_EQ(a->GetDisintegratedTriList(), nullptr);
    EXPECT_EQ(a->GetDisintegrateVtxList(), nullptr);

    const u32 before = elemHeapUsed();
    a->StartDisintegration(nullptr);
    DisintegratedInfo* d = a->ef_param.disintegrated_info;
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(a->ef_param.effect_type & 8);

    // The box centre is carried into the model's space; the sphere stays as given.
    a->obj->pos[0] = 10.0f;
    a->DisintegrateByBBX(p, size);
    a->DisintegrateByBSP(bsp);
    ASSERT_EQ(d->req_num, 2);
    EXPECT_EQ(d->req[0]->type, 1);
    const float lo[3] = {0.0f, -2.0f, -3.0f}, hi[3] = {2.0f, 2.0f, 3.0f};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(d->req[0]->param[0][i], lo[i], 1e-5f) << i;
      EXPECT_NEAR(d->req[0]->param[1][i], hi[i], 1e-5f) << i;
    }
    EXPECT_EQ(d->req[1]->type, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d->req[1]->param[0][i], bsp[i]);

    // Sixteen at most; the ones past them are dropped (and their blocks freed).
    const u32 at_two = elemHeapUsed();
    for (int i = 0; i < 20; ++i) a->DisintegrateByBSP(bsp);
    EXPECT_EQ(d->req_num, 16);
    const u32 at_sixteen = elemHeapUsed();
    a->DisintegrateByBSP(bsp);
    EXPECT_EQ(elemHeapUsed(), at_sixteen);
    EXPECT_GT(at_sixteen, at_two);

    // Starting again ends the first run: a fresh record without requests.
    a->StartDisintegration(nullptr);
    ASSERT_NE(a->ef_param.disintegrated_info, nullptr);
    EXPECT_EQ(a->ef_param.disintegrated_info->req_num, 0);
    a->EndDisintegration();
    EXPECT_EQ(a->ef_param.disintegrated_info, nullptr);
    EXPECT_FALSE(a->ef_param.effect_type & 8);
    EXPECT_EQ(elemHeapUsed(), before);
    a->EndDisintegration();  // a second end does nothing
    delete a;
  });
}

TEST(SkeletonDraw, DisintegrationCapturesIntoAListSizedForTheModel) {
  skldraw::run([] {
    darkLights();
    VmSkeletonActor* a = figure();
    const u32 before = elemHeapUsed();
    a->StartDisintegration(nullptr);
    DisintegratedInfo* d = a->ef_param.disintegrated_info;
    ASSERT_NE(d, nullptr);

    // Nothing queued: the character is drawn by the capture, nothing flies, no half is sent.
    a->OnDraw();
    EXPECT_EQ(calls().substr(calls().rfind(' ') + 1), "wait");
    EXPECT_TRUE(rec().sent.empty());
    EXPECT_EQ(d->flag_num, a->obj->GetTriangleNum());
    EXPECT_EQ(a->GetDisintegratedTriList(), nullptr);

    // A box round the whole figure: every triangle goes, once.
    float p[4] = {0.0f, -1.0f, 0.0f, 1.0f}, size[4] = {8.0f, 8.0f, 8.0f, 0.0f};
    a->DisintegrateByBBX(p, size);
    a->OnDraw();
    EXPECT_EQ(d->req_num, 0);  // consumed
    ASSERT_NE(d->plist, nullptr);
    const int n = d->plist->poly_num;
    EXPECT_GT(n, 0);
    EXPECT_EQ(d->plist->poly_max, a->obj->GetTriangleNum());
    EXPECT_EQ(d->plist->obj, a->obj);
    // Held but not taken: the next capture frees it, and takes nothing more.
    a->DisintegrateByBBX(p, size);
    a->OnDraw();
    EXPECT_EQ(d->plist, nullptr);

    // Once more from a fresh start, this time the effect takes both lists.
    a->StartDisintegration(nullptr);
    d = a->ef_param.disintegrated_info;
    a->DisintegrateByBBX(p, size);
    a->OnDraw();
    auto* tri = static_cast<DisintegratedTriList*>(a->GetDisintegratedTriList());
    auto* vtx = static_cast<DisintegrateVtxList*>(a->GetDisintegrateVtxList());
    ASSERT_NE(tri, nullptr);
    ASSERT_NE(vtx, nullptr);
    EXPECT_EQ(a->GetDisintegratedTriList(), nullptr);  // handed over once
    EXPECT_EQ(tri->poly_num, n);
    EXPECT_EQ(vtx->vtx_num(), n);
    EXPECT_EQ(vtx->ref_cnt(), 0u);
    // The centres in the model's space (the figure stands at the origin unturned).
    QeVtxList l = vtx->GetVtxList();
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(l[i].x, tri->Poly(i)->center[0], 1e-4f) << i;
      EXPECT_NEAR(l[i].y, tri->Poly(i)->center[1], 1e-4f) << i;
    }
    QeFreeMem(tri);
    QeFreeMem(vtx);
    // Held lists and the record go with the end: the heap is as before.
    a->DisintegrateByBBX(p, size);
    a->EndDisintegration();
    EXPECT_EQ(elemHeapUsed(), before);
    delete a;
  });
}

TEST(SkeletonDraw, HeldListsAreFreedByTheEnd) {
  skldraw::run([] {
    darkLights();
    VmSkeletonActor* a = figure();
    const u32 before = elemHeapUsed();
    a->StartDisintegration(nullptr);
    float p[4] = {0.0f, -1.0f, 0.0f, 1.0f}, size[4] = {8.0f, 8.0f, 8.0f, 0.0f};
    a->DisintegrateByBBX(p, size);
    a->OnDraw();
    ASSERT_NE(a->ef_param.disintegrated_info->plist, nullptr);
    ASSERT_NE(a->ef_param.disintegrated_info->vtx_list, nullptr);
    a->EndDisintegration();
    EXPECT_EQ(elemHeapUsed(), before);
    delete a;
  });
}

// ---- Distance fade -------------------------------------------------------------------------

TEST(SkeletonDraw, DistanceFadeFromTheHeightPoint) {
  skldraw::run([] {
    darkLights();
    VmSkeletonActor* a = figure();
    a->clip_flag.set_is_clip(false);
    a->OnDraw();  // element matrices
    float h[4] = {};
    a->GetElem(VmActor::EID_HEIGHT, h);
    const float r = 1.2f * a->GetCollisionSize(a);
    ASSERT_LT(h[1], -1.0f);  // the height point, well above the feet
    ASSERT_LE(r, 0.5f);  // a small figure: the standard fade from 0.2 to 0.5
    struct Case {
      float dx;
      float want;
    } cases[] = {{0.35f, 0.5f}, {0.1f, 0.0f}, {3.0f, 1.0f}};
    for (const Case& k : cases) {
      master_camera.eye = VECTOR(h[0] + k.dx, h[1] - 0.1f, h[2], 1.0f);
      EXPECT_NEAR(a->CalcAlphaByDistance(), k.want, 1e-5f) << k.dx;
    }
    delete a;
  });
}

}  // namespace skeleton_draw_test

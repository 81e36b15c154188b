// The model object with mesh parts from datapack files: lazy set-up of a part connected before
// its skeleton, the slot limit, hide groups from the parts' headers, the triangle count, the
// capture entry, the textures of a draw, and a lit textured skinned model drawn through the
// DMA chain and the model program into the GS, against its golden picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/main/net/sys_ps2/network_up.h"
#include "console/host/host.h"
#include "main/motion/osm_capture.h"
#include "main/render/lu_init.h"
#include "tests/main/motion/osm_fixture.h"
#include "tests/main/motion/pa_object_fixture.h"
#include "tests/main/render/golden.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/skd.h"

namespace {

using osmtest::R;
using paobjtest::Object;

class PaObjectPartsTest : public osmtest::OsmTest {
 protected:
  nettest::NetworkUp network;  // the reports carry the place that ErrNoSet recorded
  // A file holding the skeleton "skel", the texture and the given parts "pt00", "pt01"...;
  // `refs` references are added for the object's slots and skeleton.
  QeResourceFile* openModel(const datapack::SkdFile& skd, const std::vector<datapack::OsmFile>& parts,
                            int refs, std::vector<u8> tex = osmtest::texture("body0001")) {
    datapack::ResourceImage img;
    img.dir(datapack::resName("mdl "));
    img.chunk(R::Mtx, datapack::resName("tex "), tex);
    img.chunk(R::Skd, datapack::resName("skel"), datapack::skdChunk(skd));
    for (std::size_t i = 0; i < parts.size(); ++i)
      img.chunk(R::Osm, datapack::resName(partName(static_cast<int>(i)).c_str()), datapack::osmChunk(parts[i]));
    img.end();
    QeResourceFile* f = restest::open(img.bytes());
    EXPECT_NE(f, nullptr);
    if (f) f->AddRef(refs);
    return f;
  }
  static std::string partName(int i) {
    char n[8];
    std::snprintf(n, sizeof n, "pt%02d", i);
    return n;
  }
  static QeSkdRes* skeleton(QeResourceFile* f) {
    return static_cast<QeSkdRes*>(f->FindResourceMine(R::Skd, datapack::resName("skel"))->GetMaster());
  }
  // The part's list entry (its handler: parts are movable), as the loader hands it on.
  static QeResource* partRes(QeResourceFile* f, int i) {
    return f->FindResourceMine(R::Osm, datapack::resName(partName(i).c_str()));
  }
};

// A part connected before the skeleton is set up on the first GetOsmp after it; the 17th part
// finds no slot.
TEST_F(PaObjectPartsTest, PartsBeforeTheSkeletonAndTheSlotLimit) {
  osm([&] {
    datapack::SkdFile skd = paobjtest::chainSkeleton(4);
    std::vector<datapack::OsmFile> parts(17, osmtest::body());
    QeResourceFile* f = openModel(skd, parts, 17);
    Object o(new PaObject);
    o->ConnectOSM(partRes(f, 0), f);
    EXPECT_EQ(o->nbosm, 1);
    EXPECT_EQ(o->GetOsmp(0), nullptr);
    EXPECT_EQ(o->GetOsmWork(0)->is_init, 0);
    o->ConnectSKD(skeleton(f));
    ASSERT_NE(o->GetOsmp(0), nullptr);
    EXPECT_EQ(o->GetOsmWork(0)->is_init, 1);
    for (int e = 0; e < 3; ++e) EXPECT_EQ(o->elemActiveFlg[e] & 1, 1) << e;  // the part's elements
    EXPECT_EQ(o->GetOsmResId(0), datapack::resName("pt00"));
    EXPECT_EQ(o->GetOsmResFile(0), f);

    std::string log;
    ee::setLogSink([&log](ee::LogEntry, const char* text) { log += text; });
    for (int i = 1; i < 17; ++i) o->ConnectOSM(partRes(f, i), f);
    ee::setLogSink({});
    EXPECT_EQ(o->nbosm, 16);
    // "オブジェクトに関連付けたOSMデータが、最大個数を超えました。" through the error printer
    EXPECT_NE(log.find("pa_object.cpp("), std::string::npos) << log;
    EXPECT_NE(log.find("\x83I\x83u\x83W\x83" "F\x83N\x83g"), std::string::npos) << log;
    f->Release();  // the 17th part's reference stays with the caller
  });
}

// A slot holding its part file's last reference gives it back without touching the mesh
// that lived in the file (the sanitizer build's type check sees a read of the freed mesh).
TEST_F(PaObjectPartsTest, ASlotHoldingTheFilesLastReferenceReleasesIt) {
  osm([&] {
    QeResourceFile* f = openModel(paobjtest::chainSkeleton(4), {osmtest::body()}, 1);
    {
      Object o(new PaObject);
      o->ConnectOSM(partRes(f, 0), f);
      EXPECT_FALSE(f->Release());  // the opener's own reference: the slot still holds the file
    }
  });
}

// Hide-group flags from each part's slot and variant; they are set, never cleared.
TEST_F(PaObjectPartsTest, HideGroupsFromThePartsHeaders) {
  struct Case {
    int parts_no, type_no;
    const char* flags;  // flags 0-7 after the call
  };
  const Case cases[] = {
      {1, 2, "01000000"}, {1, 3, "01100000"}, {1, 4, "01110000"}, {1, 5, "01110001"},
      {3, 2, "00001000"}, {5, 2, "00000010"}, {6, 2, "00000100"}, {2, 2, "00000000"},
  };
  osm([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::to_string(k.parts_no) + "/" + std::to_string(k.type_no));
      datapack::OsmFile part = osmtest::body();
      part.parts_no = static_cast<s8>(k.parts_no);
      part.type_no = static_cast<s8>(k.type_no);
      QeResourceFile* f = openModel(paobjtest::chainSkeleton(3), {part}, 2);
      Object o(new PaObject);
      o->ConnectSKD(skeleton(f));
      o->ConnectOSM(partRes(f, 0), f);
      o->ControlHideGroupParts();
      std::string got;
      for (char c : o->is_hidegroup) got += c ? '1' : '0';
      EXPECT_EQ(got, k.flags);
    }
  });
}

// The flag count of a capture; the capture entry's handling of the request queue; the textures
// of a draw keep a specular texture when the renderer has none.
TEST_F(PaObjectPartsTest, TriangleCountCaptureQueueAndDrawTextures) {
  osm([&] {
    datapack::OsmFile part = osmtest::body();
    part.nbpoly = 100;
    QeResourceFile* f = openModel(paobjtest::chainSkeleton(3), {part}, 2);
    Object empty(new PaObject);
    Object o(new PaObject);
    o->ConnectSKD(skeleton(f));
    o->ConnectOSM(partRes(f, 0), f);
    EXPECT_EQ(o->GetTriangleNum(), 400);
    o->IsHideOsm(0, 1);
    EXPECT_EQ(o->GetTriangleNum(), 400);  // hidden parts count too
    o->IsHideOsm(0, 0);

    DisintegratedInfo flags;
    ASSERT_EQ(flags.AddReq(DisintegrationReq::Create()), 1);
    flags.count = 7;
    PaObjectDrawInfo info;
    EXPECT_EQ(empty->Capture(&info, &flags, nullptr, nullptr), 0);
    EXPECT_EQ(flags.req_num, 1);
    EXPECT_EQ(flags.count, 7);
    o->IsHideOsm(0, 1);  // nothing of the part is drawn: only the queue is emptied
    EXPECT_EQ(o->Capture(&info, &flags, nullptr, nullptr), 0);
    EXPECT_EQ(flags.req_num, 0);
    EXPECT_EQ(flags.count, 0);

    QeTexInfoRes* own = o->GetOsmp(0)->GetModelHd()->GetTexRes(0);
    ASSERT_NE(own, nullptr);
    spec_tex[0] = spec_tex[1] = nullptr;
    env_tex[0] = nullptr;
    env_tex[1] = own;
    info.spec_res = own;
    info.env_res = nullptr;
    o->SendTexture(&info);
    EXPECT_EQ(info.spec_res, own);
    EXPECT_EQ(info.env_res, own);  // the renderer's second environment map
    env_tex[1] = nullptr;
  });
}

// A lit, textured, skinned model through the whole chain: the object's parameter packet and
// the part's group packets on VIF1, the model program's strips into the GS. Two elements; the
// second is turned a quarter about z and carries the upper half of a quad strip, blended 50/50
// at the middle row.
TEST_F(PaObjectPartsTest, LitTexturedSkinnedModelThroughTheChain) {
  osm([&] {
    LU_EnableGifTagTransfer();
    InitDMA();
    qedb = QeDB();
    qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
    const int fbw = qedb.draw_width;
    auto* env = static_cast<QeDrawEnv*>(QeGetMem(sizeof(QeDrawEnv), MEM_WORK));
    ASSERT_NE(env, nullptr);
    std::memcpy(static_cast<void*>(env), &qedb.draw_env, sizeof(QeDrawEnv));
    ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), env), 0) << dmac.lastError();
    QeFreeMem(env);

    datapack::SkdFile skd = paobjtest::chainSkeleton(2);
    skd.elems[1].trans = {0, -16, 0};  // 16 units up, scale 1/16
    skd.scale = {1.0f / 16, 1.0f / 16, 1.0f / 16};
    datapack::MtxTexture tex;
    tex.name = "tim     body0001";
    tex.width = tex.height = 32;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        tex.pixels.push_back(((x / 8 + y / 8) & 1) ? 0x80E0E0E0u : 0x80306090u);
    datapack::OsmFile part;
    part.scale = {1.0f / 64, 1.0f / 64, 1.0f / 64, 1.0f};
    part.textures = {"body0001"};
    datapack::OsmGroup g;
    g.col = {128, 128, 128, 0};
    part.groups = {g};
    part.elements = {0, 1};
    datapack::OsmList list;
    list.texno = 0;
    datapack::OsmStrip st;
    st.prim = 4;
    // Rows at y = 0 (element 0), -1 (blend), -2 (element 1); x = -1 and 1; normals toward -z.
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 2; ++col) {
        datapack::OsmVertex v;
        v.x = static_cast<s16>(col ? 64 : -64);
        v.y = static_cast<s16>(-64 * row);
        v.z = 0;
        v.nx = static_cast<s8>(col ? 60 : -60);
        v.ny = 0;
        v.nz = -110;
        v.s = static_cast<u8>(col * 255);
        v.t = static_cast<u8>(row * 127);
        v.e1 = row == 2 ? 1 : 0;
        v.e2 = row == 0 ? 0 : 1;
        v.weight = row == 1 ? 64 : 127;
        st.vtx.push_back(v);
      }
    list.strips = {st};
    part.lists = {list};
    std::vector<u8> texBytes = datapack::mtxChunk(tex);
    QeResourceFile* f = openModel(skd, {part}, 2, texBytes);
    Object o(new PaObject);
    o->ConnectSKD(skeleton(f));
    o->ConnectOSM(partRes(f, 0), f);
    const float pos[4] = {0, 1, 0, 1};
    o->SetPos(pos);

    PaElem ebuf[2];
    PaFQuat turn;
    turn.SetQuatFromVector_Rad(std::array<float, 4>{1, 0, 0, 0}.data(), std::array<float, 4>{0, 1, 0, 0}.data(), 0.5f);
    ebuf[1].qrot = turn;
    float w[4][4];
    o->GetWorldMatrix(w);
    o->GetElemWorldMatrix(w, ebuf, 0, -1, -1);

    // 16 pixels a unit around the screen centre, the model in the 64 x 64 square at the
    // centre; w = 1.
    MATRIX ws, lc, ll, ss;
    ws.mat[0][0] = 16;
    ws.mat[1][1] = 16;
    ws.mat[2][2] = 1;
    ws.mat[3][0] = 2048;
    ws.mat[3][1] = 2048;
    ws.mat[3][2] = 1000;
    ws.mat[3][3] = 1;
    ll.mat[0][0] = 0.6f;   // light 0 from the front-left, light 1 from the front-right
    ll.mat[2][0] = -0.8f;
    ll.mat[0][1] = -0.6f;
    ll.mat[2][1] = -0.8f;
    ll.mat[3][3] = 255;    // F: no fog
    lc.mat[0][0] = 1.2f;  lc.mat[0][1] = 0.9f;  lc.mat[0][2] = 0.6f;
    lc.mat[1][0] = 0.3f;  lc.mat[1][1] = 0.5f;  lc.mat[1][2] = 0.9f;
    lc.mat[3][0] = lc.mat[3][1] = lc.mat[3][2] = 0.2f;
    VECTOR cmax, cmin;
    cmax.x = cmax.y = 4095;
    cmax.w = 100;
    cmin.w = 0.1f;
    auto* pack = static_cast<QeQword*>(QeGetMem(16 * 256, MEM_WORK));
    ASSERT_NE(pack, nullptr);
    PaObjectDrawInfo info;
    info.ws = &ws;
    info.lc = &lc;
    info.ll = &ll;
    info.ss = &ss;  // zero: the shadow collapses to a point
    info.cmax = &cmax;
    info.cmin = &cmin;
    info.pack = pack;
    spec_tex[0] = spec_tex[1] = env_tex[0] = env_tex[1] = nullptr;
    o->SendTexture(&info);
    o->MakePacketParam(&info);
    o->Draw(&info);
    pack[info.cnt++] = QeQword{{0x70000000u, 0, 0, 0}};
    ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_VIF1), pack), 0) << dmac.lastError();
    EXPECT_EQ(dmac.errorCount(), 0u) << dmac.lastError();
    QeFreeMem(pack);

    const int x0 = fbw / 2 - 32, y0 = qedb.draw_height / 2 - 32;
    auto at = [&](int x, int y) {
      return gs.memory().readPixel(0, 0, static_cast<u32>(fbw / 64), static_cast<u32>(x0 + x), static_cast<u32>(y0 + y));
    };
    rendertest::expectPicture(std::string(TZVM_MOTION_GOLDEN_DIR) + "/skinned_model.png", rendertest::picture(64, 64, at));
  });
}

}  // namespace

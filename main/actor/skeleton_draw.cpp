// Drawing a skeleton character: pose, world matrix (upright, or following the ground for
// four-legged creatures and the dead), look-at, element matrices with the weapon constraint,
// lights and shadow, then the model's packets in a chain half of its own, sent before the next
// character is built; the effect passes (environment map, distortion, mask), the blurred
// accumulation pass of shadow-effect characters, and disintegration, in which the character
// is drawn by the processor and the triangles of queued regions fly away as effect pieces.
#include "main/actor/skeleton_draw.h"

#include <cstring>
#include <new>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/camera_manager.h"
#include "main/actor/skeleton_actor.h"
#include "main/actor/skeleton_light.h"
#include "main/effect/generater.h"
#include "main/effect/keyframe.h"
#include "main/core/kernel_config.h"
#include "main/core/mcb.h"
#include "main/motion/osm_capture.h"
#include "main/motion/pa_object.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_frame.h"
#include "main/render/lu_shadow.h"
#include "main/render/texture.h"

namespace {

void sendHalf() { chain_top.SendDB(dmaVif1); }

// The entries are matched to the struct's fields by position. Several share a signature, such as
// the three frame-buffer passes, so swapping two of those would still compile and run the wrong
// pass.
const VmSkeletonDrawPasses kRenderer = {
    LU_CalcScale,
    LU_MakeShadowEnv,
    LU_ShadowMapping,
    LU_ShadowMappingSummon,
    LU_AddShadowFrameBuffer,
    LU_AddAlphaDrawFrameBuffer,
    LU_AddCopyFrameBuffer,
    LU_DrawAccumlationBuff,
    LU_DrawAccumlationBuff2,
    LU_WaitPath,
    sendHalf,
};
// A copy of the renderer's table, so replacing entries here leaves kRenderer intact to restore
// from.
VmSkeletonDrawPasses g_passes = kRenderer;

// The pose of the character being drawn (one buffer for all, re-initialised by each draw).
PaElem ElemBuf[kElemBufBldLaySize];

// Packs a four-letter resource name with its first letter in the lowest byte: "evev" becomes
// 0x76657665. The array parameter makes a name of any other length a compile error.
constexpr u32 Id(const char (&s)[5]) {
  return static_cast<u32>(static_cast<u8>(s[0])) | static_cast<u32>(static_cast<u8>(s[1])) << 8 |
         static_cast<u32>(static_cast<u8>(s[2])) << 16 | static_cast<u32>(static_cast<u8>(s[3])) << 24;
}

// The chain's free packet space: past what the current half holds.
QeQword* chainFree() {
  if (!chain_top.dma_buff) return nullptr;
  // Nothing is reserved here. The address holds only until the chain grows again, so each packet
  // must be written and linked before the next one asks for free space.
  return reinterpret_cast<QeQword*>(chain_top.dma_buff + chain_top.buf_ofs + chain_top.now_size);
}

// Closes a packet written at the chain's free space with a "ret" tag, reserves it and links
// it. A chain that refuses the block (or has none) links nothing.
void linkPacket(PaObjectDrawInfo& info) {
  // info.cnt counts quadwords and grows by one for the closing tag: a packet of 10 becomes 11, so
  // 176 bytes are reserved.
  if (!info.pack) return;
  QeQword& ret = info.pack[info.cnt];
  ret.w[0] = 0x60000000u;  // "ret", no data
  ret.w[1] = ret.w[2] = ret.w[3] = 0;
  ++info.cnt;
  void* block = chain_top.GetDmaBuff(16 * info.cnt);
  // The packet was written before its space was reserved, so it is linked only if the chain hands
  // back that same address. Any other block would not hold the data.
  if (block && block == static_cast<void*>(info.pack)) chain_top.AddTag(block);
}

int sefFlags(QeSefRes* sef) {
  const u8* rec = sef ? sef->Record() : nullptr;
  return rec ? CEfData(rec).flags() : 0;
}

// Scales the three axis rows only. Row 3, the position, stays as it is, so the character grows
// about its own origin.
void mulScale(float w[4][4], float s) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) w[r][c] *= s;
}

}  // namespace

VmSkeletonDrawPasses& VmGetSkeletonDrawPasses() { return g_passes; }
const VmSkeletonDrawPasses& VmRendererSkeletonDrawPasses() { return kRenderer; }

// ---- Draw --------------------------------------------------------------------------------

void VmSkeletonActor::OnDraw() {
  PaObject* o = obj;
  PaObjectDrawInfo info;
  // With no bones to pose, the character is marked as clipped and nothing is added to the chain.
  if (!o || !o->GetSkdp() || o->GetSkdp()->GetNbElem() == 0) {
    clip_flag.set_is_clip(true);
    prev_hide_status = 1;
    return;
  }
  // The finished flags, not the pointers, end these searches, so a resource that was not found is
  // not searched for again on every draw.
  if (!tex_finding_finished) {
    env_map_tex = static_cast<QeTexInfoRes*>(ActorFindResource(QeResource::TexInfo, Id("evev")));
    tex_finding_finished = 1;
  }
  if (!sef_finding_finished) {
    sef_res = static_cast<QeSefRes*>(ActorFindResource(QeResource::Sef, 0));
    sef_finding_finished = 1;
  }
  // The shadow texture is used only together with the effect resource, so its search waits until
  // there is one.
  if (sef_res && !shadow_finding_finished) {
    shadow_tex = static_cast<QeTexInfoRes*>(ActorFindResource(QeResource::TexInfo, Id("vesk")));
    shadow_finding_finished = 1;
  }
  info.actor = this;
  info.ef_param = &ef_param;
  info.self_env_res = env_map_tex;
  info.summon_shadow_res = shadow_tex;
  o->SendTexture(&info);
  info.alpha = alpha * alpha_base;
  info.mtex_alpha = mtex_alpha;

  float* bb = GetBoundingBox();
  alignas(16) float lower[4] = {bb[0], bb[1], bb[2], 1.0f};
  alignas(16) float upper[4] = {bb[3], bb[4], bb[5], 1.0f};

  // The buffer still holds the pose of the character drawn before, which must not leak into this
  // one.
  for (PaElem& e : ElemBuf) e.Init();
  o->UpdateMotion(this, ElemBuf);
  // Outside boot modes 1 and 2, a character whose status lacks bit 2 after the motion update is
  // left out like a clipped one.
  if (config.boot_mode != 1 && config.boot_mode != 2 && !(o->status & 2)) {
    clip_flag.set_is_clip(true);
    prev_hide_status = 1;
    return;
  }

  alignas(16) float w[4][4];
  // An owner such as QeSkeletonElem supplies the whole matrix with its own scale in it, so the
  // actor's scale must not be applied again.
  if (extend_mat) {
    std::memcpy(w, extend_mat, sizeof w);
  } else {
    const s32 st = GetGameStatus();
    // A legs4 of 0 or 3 gives the upright matrix while alive. A value of 1, or either dead status,
    // takes the stance matrix, to which the model's position is then added.
    if ((cib.legs4 <= 0 || cib.legs4 == 3) && st != G_NOR_DEAD && st != G_BTL_DEAD) {
      o->GetWorldMatrix(w);
    } else {
      GetStanceMatrix(w, 0.1875f);
      for (int i = 0; i < 3; ++i) w[3][i] += o->pos[i];
    }
    mulScale(w, scale);
  }

  // Works on the pose in ElemBuf, so it has to come after UpdateMotion has filled it and before
  // the element matrices are built from it.
  LookAt(ElemBuf);

  int constrain = 0;
  const s32 type = GetType();
  if (type == 0 || (type == 2 && GetMonsterFlag() == 1)) constrain = IsConstrain();
  // A pet (actor index 0x600 on) that the server does not mark as a non-player's pet.
  if (atel_work && atel_work->IsPet() && atel_work->NpcPetFlag == 0) constrain = 1;
  o->GetElemWorldMatrix(w, ElemBuf, constrain, cib.constrain_no, cib.constrain_no1);

  // Tested only now, so that a fully faded character still has its motion and element matrices
  // brought up to date.
  if (info.alpha < 0.0001f) return;

  MATRIX ws = qedb.screen * qedb.camera;
  info.ws = &ws;
  CalcLightMatrix(ws.mat);
  const float s = g_passes.calc_scale(lower, upper);
  MATRIX ss;
  g_passes.make_shadow_env(o->pos, ss.mat, s, light_vec);

  // Swapped before the first pass is linked, because send_half sends the current half and all of
  // this character's tags must be in it.
  chain_top.SwapDB();

  VECTOR cmax(4095.0f, 4095.0f, 0.0f, 4095.0f), cmin(0.0f, 0.0f, 0.0f, 0.1f);
  // info keeps plain pointers to these locals and to the shared light matrices, so they must stay
  // alive and unchanged until the packets that read them are built.
  info.ebuf = ElemBuf;
  info.inv_light = &LightSpaceMatrix;
  info.lc = &LightColor;
  info.ll = &LightMatrix;
  info.ss = &ss;
  info.cmax = &cmax;
  info.cmin = &cmin;

  const int sef_flags = sefFlags(sef_res);
  const bool shadow_effect = sef_res && (sef_flags & 1);
  if (shadow_effect) {
    AddEfDistortionTag(info);
    // Without bit 2 the three light colours are zeroed and ambient is set to 2. info.lc points at
    // LightColor, so the body drawn below sees the change, while the distortion pass above was
    // built with the character's own lights.
    if (!(sef_flags & 2)) {
      // Ambient only.
      for (int r = 0; r < 3; ++r)
        for (float& c : LightColor.mat[r]) c = 0.0f;
      LightColor.mat[3][0] = LightColor.mat[3][1] = LightColor.mat[3][2] = 2.0f;
      LightColor.mat[3][3] = 1.0f;
    }
    g_passes.add_alpha_draw_frame_buffer();
  } else {
    AddEfDistortionTag(info);
    if (is_enable_sort_draw)
      g_passes.add_alpha_draw_frame_buffer();
    else
      g_passes.add_shadow_frame_buffer();
  }

  // Asked for only after the passes above, which move the chain's free space. Clearing ef_param
  // makes the body draw as a plain model rather than as the effect pass that last used info.
  info.pack = chainFree();
  info.cnt = 0;
  info.ef_param = nullptr;
  info.masking = (ef_param.effect_type & 4) ? 1 : 0;

  if (ef_param.effect_type & 8) {
    DisintegrateDraw(info);
    return;
  }

  if (info.pack) {
    o->MakePacketParam(&info);
    o->Draw(&info);
    linkPacket(info);
  }

  // The accumulation passes blend the body in as a whole, so the environment map is added after
  // them. A plain character at alpha 0.5 takes the middle branch and casts no mapped shadow; at
  // 1.0 it takes the last one and does.
  if (shadow_effect) {
    g_passes.draw_accumulation2(info.alpha, sef_res, sef_timer);
    AddEfEnvmapTag(info);
    if (shadow_tex) g_passes.shadow_mapping_summon(o->pos, sef_res, ShadowAlpha, shadow_tex, s);
  } else if (info.alpha < 1.0f) {
    g_passes.draw_accumulation(info.alpha);
    AddEfEnvmapTag(info);
  } else {
    AddEfEnvmapTag(info);
    g_passes.shadow_mapping(o->pos, s, ShadowAlpha, light_vec);
  }
  // The path must be idle before this half goes out. With sorted drawing a second wait follows the
  // send, so the method returns after this character's transfer.
  g_passes.wait_path("skeleton_draw.cpp", __LINE__);
  g_passes.send_half();
  if (is_enable_sort_draw) g_passes.wait_path("skeleton_draw.cpp", __LINE__);
}

// ---- Effect passes -------------------------------------------------------------------------

namespace {
// One effect pass of the model (1 environment map, 2 distortion) in its own packet.
void drawEffectPass(VmSkeletonActor& a, PaObjectDrawInfo& info, int mode) {
  info.ef_param = &a.ef_param;
  a.ef_param.draw_mode = mode;
  // Overwrites info's packet and count, so the caller's own packet must already be linked.
  info.pack = chainFree();
  info.cnt = 0;
  if (!info.pack || !a.obj) return;
  a.obj->MakePacketParam(&info);
  a.obj->Draw(&info);
  linkPacket(info);
}
}  // namespace

void VmSkeletonActor::AddEfEnvmapTag(PaObjectDrawInfo& info) {
  // Steps down once per call even when the environment map is off, and stops at 2 or below: 4.5
  // goes to 3.5, 2.5, then stays at 1.5.
  if (ef_param.v_ofs > 2.0f) ef_param.v_ofs -= 1.0f;
  if (!(ef_param.effect_type & 1)) return;
  drawEffectPass(*this, info, 1);
}

void VmSkeletonActor::AddEfDistortionTag(PaObjectDrawInfo& info) {
  if (!(ef_param.effect_type & 2)) return;
  // The frame copy is queued ahead of the model's packet, so it is taken before the distortion
  // pass draws.
  g_passes.add_copy_frame_buffer();
  drawEffectPass(*this, info, 2);
}

// ---- Disintegration ------------------------------------------------------------------------

namespace {

void freeHeld(DisintegratedInfo* d) {
  if (d->plist) QeFreeMem(d->plist);
  d->plist = nullptr;
  if (d->vtx_list) QeFreeMem(d->vtx_list);
  d->vtx_list = nullptr;
}

// Row-vector product with the point's w taken as 1, so row 3 adds the translation. There is no
// divide by w.
void applyPoint(float out[4], const float m[4][4], const float* p) {
  for (int c = 0; c < 4; ++c) out[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
}

}  // namespace

void VmSkeletonActor::StartDisintegration(QeGeneraterRes* res) {
  // Ends a run already in progress first, since its info block would otherwise be lost when the
  // pointer is replaced. If memory runs out, bit 8 stays clear and the character is drawn
  // normally.
  EndDisintegration();
  void* mem = QeGetMem(sizeof(DisintegratedInfo), MEM_WORK, "DisintegratedInfo");
  if (!mem) return;
  auto* d = new (mem) DisintegratedInfo;
  if (res) {
    d->gen = static_cast<QeGenerater*>(res->Clone());
    if (d->gen) d->gen->AddRef();
  }
  ef_param.effect_type |= 8;
  ef_param.disintegrated_info = d;
}

void VmSkeletonActor::EndDisintegration() {
  if (!(ef_param.effect_type & 8)) return;
  ef_param.effect_type &= ~8;
  DisintegratedInfo* d = ef_param.disintegrated_info;
  ef_param.disintegrated_info = nullptr;
  if (!d) return;
  if (d->gen) d->gen->SubRef();
  d->gen = nullptr;
  // A triangle list that no effect element took is the actor's to free, like the vertices.
  freeHeld(d);
  d->ClearReq();
  d->DeleteList();
  // The block was built by placement new in QeGetMem memory, so the destructor is called by hand
  // before the memory is returned.
  d->~DisintegratedInfo();
  QeFreeMem(d);
}

// Takes the box centre in world space and moves it into model space. The size is used unconverted
// as full edge lengths: centre 5 and size 2 give 4 to 6.
void VmSkeletonActor::DisintegrateByBBX(float* pos, float* size) {
  DisintegratedInfo* d = ef_param.disintegrated_info;
  if (!(ef_param.effect_type & 8) || !d || !obj) return;
  alignas(16) float w[4][4], inv[4][4];
  obj->GetWorldMatrix(w);
  sceVu0InversMatrix(inv, w);
  float c[4];
  applyPoint(c, inv, pos);
  DisintegrationReq* r = DisintegrationReq::Create();
  if (!r) return;
  r->type = 1;
  for (int i = 0; i < 3; ++i) {
    r->param[0][i] = c[i] - 0.5f * size[i];
    r->param[1][i] = r->param[0][i] + size[i];
  }
  r->param[0][3] = r->param[1][3] = 1.0f;
  // An accepted request belongs to the list; a refused one is still ours to free.
  if (!d->AddReq(r)) QeFreeMem(r);
}

void VmSkeletonActor::DisintegrateByBSP(float* bsp) {
  DisintegratedInfo* d = ef_param.disintegrated_info;
  if (!(ef_param.effect_type & 8) || !d) return;
  DisintegrationReq* r = DisintegrationReq::Create();
  if (!r) return;
  r->type = 2;
  // Stored exactly as given, with no conversion to model space as the box centre has.
  for (int i = 0; i < 4; ++i) r->param[0][i] = bsp[i];
  if (!d->AddReq(r)) QeFreeMem(r);
}

void VmSkeletonActor::DisintegrateAll() {}

void* VmSkeletonActor::GetDisintegratedTriList() {
  DisintegratedInfo* d = ef_param.disintegrated_info;
  if (!d) return nullptr;
  void* p = d->plist;
  // Ownership passes to the caller. Clearing the pointer keeps the next draw and EndDisintegration
  // from freeing the list, and a second call returns null until a new capture fills it.
  d->plist = nullptr;
  return p;
}

void* VmSkeletonActor::GetDisintegrateVtxList() {
  DisintegratedInfo* d = ef_param.disintegrated_info;
  if (!d) return nullptr;
  void* p = d->vtx_list;
  d->vtx_list = nullptr;
  return p;
}

void VmSkeletonActor::DisintegrateDraw(PaObjectDrawInfo& info) {
  DisintegratedInfo* d = ef_param.disintegrated_info;
  if (!d || !obj) return;
  const int tris = obj->GetTriangleNum();
  if (!d->flag_list) d->InitList(tris);
  alignas(16) float w[4][4], inv[4][4];
  obj->GetWorldMatrix(w);
  sceVu0InversMatrix(inv, w);

  // Last capture's list, still here: nobody took it.
  if (d->plist) QeFreeMem(d->plist);
  d->plist = nullptr;
  // Room for every triangle of the model when regions are queued; none otherwise (the
  // capture then only draws).
  const int room = d->req_num > 0 ? tris : 0;
  // One slot more than poly_max, so the block is never without an entry even when room is 0.
  void* mem = QeGetMem(DisintegratedTriList::Bytes(room + 1), MEM_WORK, "DisintegratedTriList");
  auto* list = mem ? new (mem) DisintegratedTriList : nullptr;
  if (list) {
    list->poly_max = room;
    list->obj = obj;
  }
  // list is null if the allocation failed, and the capture is still run.
  obj->Capture(&info, d, inv, list);
  if (list && list->poly_num > 0) {
    d->plist = list;
    if (d->vtx_list) QeFreeMem(d->vtx_list);
    d->vtx_list = DisintegrateVtxList::Create(list->poly_num);
    if (d->vtx_list) {
      u8* v = reinterpret_cast<u8*>(d->vtx_list) + DisintegrateVtxList::kListOffset + QeVtxList::kHeaderBytes;
      for (int i = 0; i < list->poly_num; ++i) {
        float c[4];
        applyPoint(c, inv, list->Poly(i)->center);
        // Each vertex takes 16 bytes, four little-endian floats: the y of triangle 3 lies at byte
        // 52. The centres are brought into model space by the inverse matrix.
        for (int k = 0; k < 4; ++k) le::storeF32(v + 16 * i + 4 * k, c[k]);
      }
    }
    if (d->gen) {
      // Runs after both lists are stored, so that the elements generated here can take them
      // through the two getters.
      d->gen->SetTarget(this);
      d->gen->ElemGenerate(nullptr);
    }
  } else if (list) {
    QeFreeMem(list);
  }
  g_passes.wait_path("skeleton_draw.cpp", __LINE__);
}

// ---- Distance fade ---------------------------------------------------------------------------

float VmSkeletonActor::CalcAlphaByDistance() {
  // The origin stands in as the point should GetElem leave p untouched.
  float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  GetElem(EID_HEIGHT, p);
  const float reach = 1.2f * GetCollisionSize(this);
  return sklight::AlphaByDistance(color, reach, sef_res != nullptr, p, master_camera.eye.data());
}

// Drawing a model object: the textures of a draw, the parameter packet that loads the model
// program with its matrices and lights, the part loop and the triangle count of a capture.
#include <cstring>

#include "console/ee/ee.h"
#include "console/gs/packets.h"
#include "main/motion/osm.h"
#include "main/motion/osm_capture.h"
#include "main/motion/pa_object.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_init.h"

namespace {

// VIF codes of the parameter packet.
constexpr u32 kNop = 0x00000000u;
constexpr u32 kMark1 = 0x07000001u, kMark2 = 0x07000002u;
constexpr u32 kBase20 = 0x03000014u;       // BASE 20: the first input buffer
constexpr u32 kOffset248 = 0x020000F8u;    // OFFSET 248: the second
constexpr u32 kStcycl11 = 0x01000101u;
constexpr u32 kFlusha = 0x13000000u;
constexpr u32 kDirect2 = 0x50000002u;
constexpr u32 unpackV4_32(u32 num, u32 addr) { return 0x6C000000u | (num & 0xFF) << 16 | addr; }

constexpr u32 kParamQwords = 20, kParam2Qwords = 8;
constexpr u32 kParam2Address = 0x3F8;
constexpr u32 kMatrixAddress = 0x204;
constexpr u32 kHeadQwords = 33;  // the "cnt" packet after its tag

constexpr u64 kGsTex1_1 = 0x14, kGsRgbaq = 0x01;
constexpr u64 kTex1Value = 0x61;  // fixed level of detail, bilinear both ways

QeQword words(u32 a, u32 b, u32 c, u32 d) { return {{a, b, c, d}}; }
QeQword floats(float a, float b, float c, float d) {
  QeQword q;
  const float f[4] = {a, b, c, d};
  std::memcpy(q.w, f, 16);
  return q;
}
QeQword row(const float* v) {
  QeQword q;
  std::memcpy(q.w, v, 16);
  return q;
}
QeQword giftag(bool eop) {
  // 1 loop, packed, 1 register, A+D.
  const u64 lo = 1u | u64{eop} << 15 | u64{1} << 60;
  return QeQword::Make(lo, console::gs::gif::AD);
}

struct Writer {
  QeQword* pack;
  s32 cnt;
  void put(const QeQword& q) { pack[cnt++] = q; }
  void matrix(const MATRIX* m) {
    for (int r = 0; r < 4; ++r) put(m ? row(m->mat[r]) : QeQword{});
  }
  void vector(const VECTOR* v) { put(v ? row(&v->x) : QeQword{}); }
};

}  // namespace

void PaObject::SendTexture(PaObjectDrawInfo* info) {
  InitTexLink();
  if (QeTexInfoRes* t = spec_tex[0] ? spec_tex[0] : spec_tex[1]) {
    LinkTexTag(t);
    info->spec_res = t;
  }
  info->env_res = nullptr;
  QeTexInfoRes* env = info->self_env_res ? info->self_env_res : env_tex[0] ? env_tex[0] : env_tex[1];
  if (env) {
    LinkTexTag(env);
    info->env_res = env;
  }
  if (info->ef_param && (info->ef_param->effect_type & 1) && info->ef_param->emap_tex)
    LinkTexTag(info->ef_param->emap_tex);
  if (info->summon_shadow_res) LinkTexTag(info->summon_shadow_res);
  for (int i = 0; i < nbosm; ++i) {
    if (osm_work[i].is_init != 1) continue;
    PaOSM* osm = osm_work[i].GetOsmp_();
    if (osm && !osm->GetIsHide()) osm->SendTexture();
  }
  SendTexLink();
}

void PaObject::SendTexture() {
  InitTexLink();
  for (int i = 0; i < nbosm; ++i) {
    if (osm_work[i].is_init != 1) continue;
    PaOSM* osm = osm_work[i].GetOsmp_();
    if (osm && !osm->GetIsHide()) osm->SendTexture();
  }
  SendTexLink();
}

void PaObject::MakePacketParam(PaObjectDrawInfo* info) {
  Writer w{info->pack, info->cnt};
  const u32 code = ee::addr(LU_GetMicroCode(LU_OBJECTDRAW_VU1CODE)) & 0x0FFFFFFFu;
  w.put(words(SCE_DMA_ID_CALL << 24, code, kMark1, kNop));
  w.put(words(SCE_DMA_ID_CNT << 24 | kHeadQwords, 0, kNop, kMark2));
  w.put(words(kBase20, kOffset248, kStcycl11, unpackV4_32(kParamQwords, 0)));
  for (int i = 0; i < 4; ++i) w.put(floats(-1.0f, 1.0f, 1.0f, 1.0f));
  w.matrix(info->ws);
  w.matrix(info->lc);
  w.matrix(info->ll);
  w.put(QeQword{});
  w.put(QeQword{});
  w.vector(info->cmax);
  w.vector(info->cmin);
  w.put(words(kNop, kNop, kMark2, unpackV4_32(kParam2Qwords, kParam2Address)));
  // The eye: the camera's position, the translation of the inverse view matrix.
  const float* eye = qedb.camera_inv.mat[3];
  w.put(floats(eye[0], eye[1], eye[2], 1.0f));
  w.put(QeQword{});
  w.put(giftag(false));  // followed by more of the strip's packet: no end of packet
  w.put(QeQword::Make(0x80808080u, kGsRgbaq));
  w.matrix(info->ss);
  w.put(words(kNop, kNop, kFlusha, kDirect2));
  w.put(giftag(true));
  w.put(QeQword::Make(kTex1Value, kGsTex1_1));

  // The skinning matrices by reference, at most 256 quadwords a tag.
  int n = nbelem_ < kMaxDrawElem ? nbelem_ : kMaxDrawElem;
  if (!elempos) n = 0;
  int sent = 0;
  while (n - sent > 0) {
    const int count = n - sent > 64 ? 64 : n - sent;
    const u32 qwc = static_cast<u32>(4 * count);
    w.put(words(SCE_DMA_ID_REF << 24 | qwc, ee::addr(&elempos[sent]), kNop,
                unpackV4_32(qwc, kMatrixAddress + 4 * static_cast<u32>(sent))));
    sent += count;
  }
  info->cnt = w.cnt;
}

void PaObject::Draw(PaObjectDrawInfo* info) {
  info->eref = elempos;
  info->object = this;
  for (int i = 0; i < nbosm; ++i) {
    if (osm_work[i].is_hide) continue;
    PaOSM* osm = GetOsmp(i);
    if (osm && !osm->GetIsHide()) osm->Draw(info);
  }
}

int PaObject::GetTriangleNum() {
  int sum = 0;
  for (int i = 0; i < nbosm; ++i) {
    PaOSM* osm = GetOsmp(i);
    if (PaModelHd* hd = osm ? osm->GetModelHd() : nullptr) sum += hd->GetNbPoly();
  }
  return 4 * sum;
}

int PaObject::Capture(PaObjectDrawInfo* info, DisintegratedInfo* flags, float (*imat)[4],
                      DisintegratedTriList* poly_list) {
  if (nbosm == 0 || !flags) return 0;
  if (info) info->object = this;  // the capture bounds element numbers by this skeleton
  flags->count = 0;
  for (int i = 0; i < nbosm; ++i) {
    if (osm_work[i].is_hide) continue;
    if (PaOSM* osm = GetOsmp(i)) osm->Capture(elempos, info, flags, imat, poly_list);
  }
  flags->ClearReq();
  return 0;
}

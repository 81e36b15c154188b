// The generators' per-frame run: the active list, the generate pass, emission, clipping
// and catch-up, placement on the caster and target, tracking, the die codes, the work-key
// angles and the fast logarithm and exponential.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/vu0/vu0.h"
#include "main/effect/effect_internal.h"
#include "main/effect/elem.h"
#include "main/effect/generater.h"
#include "main/effect/keyframe.h"
#include "main/effect/scheduler.h"
#include "main/render/db.h"
#include "main/render/view_clip.h"
#include "main/zone/date_time.h"
#include "main/zone/zone.h"

using namespace effect_detail;

namespace effect_detail {

// The table is indexed by the type number, so a name's position must equal its type's value; a new
// type needs its name at the same place. A number past the end gives an empty string, which a
// caller can print as it is.
const char* TypeName(u32 type) {
  static const char* const kNames[QeResourceTypes::Max] = {
      "Terminate", "Rmp", "Rmw", "Directory", "Bin", "Generater", "Camera", "Scheduler", "Mtx", "Tim",
      "TexInfo", "Vum", "Om1", "FileInfo", "Anm", "Rsd", "UnKnown", "Osm", "Skd", "Mtd",
      "Mld", "Mlt", "Mws", "Mod", "Tim2", "KeyFrame", "Bmp", "Bmp2", "Mzb", "Mmd",
      "Mep", "D3m", "D3s", "D3a", "DistProg", "VuLineProg", "RingProg", "D3b", "Asn", "Mot",
      "Skl", "Sk2", "Os2", "Mo2", "Psw", "Wsd", "Mmb", "Weather", "Meb", "Msb",
      "Med", "Msh", "Ysh", "Mbp", "Rid", "Wd", "Bgm", "Lfd", "Lfe", "Esh",
      "Sch", "Sep", "Vtx", "Lwo", "Rme", "Elt", "Rab", "Mtt", "Mtb", "Cib",
      "Tlt", "PointLightProg", "Mgd", "Mgb", "Sph", "Bmd", "Qif", "Qdt", "Mif", "Mdt",
      "Sif", "Sdt", "Acd", "Acb", "Afb", "Aft", "Wwd", "NullProg", "Spw", "Fud",
      "DisgregaterProg", "Smt", "DamValueProg", "Bp", "Sef", "Mhb", "Mht",
  };
  return type < QeResourceTypes::Max ? kNames[type] : "";
}

void CameraEye(float* out) {
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
  QeAttachGetWorld().camera_eye(out);
}

}  // namespace effect_detail

namespace {

// Operand 1 is the slot that PreSet fills with the keyframe's address. The read has no length test
// of its own, so the caller must know that the tag reaches that far.
QeKeyFrame* keyIn(const QeCodeTag* t) {
  const u32 a = t->u32At(1);
  return a ? ee::ptr<QeKeyFrame>(a) : nullptr;
}

// The generate pass reads keyframes linearly; an empty slot gives 0.
float keyAt(const QeCodeTag* t, float f) {
  const QeKeyFrame* k = keyIn(t);
  return k ? k->GetFrameValue(f) : 0.0f;
}

void unitMatrix(float (*m)[4]) { sceVu0UnitMatrix(m); }

// The emission interval from an elements-per-second value v > 0.
void applyRate(QeGenerater* g, float v) {
  // v must be above 0, as it divides here. A very low rate such as 0.001 gives 60000 frames, which
  // is held at 32767, the largest value an s16 can store.
  const float per = 60.0f / v;
  const int it = per >= 32767.0f ? 32767 : static_cast<int>(per);
  g->set_interval_time(static_cast<s16>(it));
  g->set_generate_num(static_cast<u32>(static_cast<int>(v / 60.0f)) & 0x1FFu);
  // A wait left over from a slower rate is cut down to the new interval, so a rise in the rate
  // shows at once. This is also what ends the very long wait that the time-of-day code sets while
  // its rate is zero.
  if (g->interval_wait > it) g->interval_wait = it;
}

// s(x) = 1 + rate × (x − 1) for the fit table.
void fitScale(float* out, u32 mode, float rate, VmAttachActor* caster, VmAttachActor* target) {
  out[0] = out[1] = out[2] = 1.0f;
  // Modes 1 to 4 measure the caster and 5 to 8 the target, with the same four choices in each
  // group. Mode 6 gives (6 - 1) % 4 = 1, so the target's height scales y alone. Any other mode, or
  // a missing actor, leaves the scale at 1.
  if (mode < 1 || mode > 8) return;
  VmAttachActor* a = mode <= 4 ? caster : target;
  if (!a) return;
  // A rate of 0 counts as 1, the full scale. With rate 0.5 and a width scale of 1.4, s gives 1 +
  // 0.5 × 0.4 = 1.2.
  const float r = rate == 0.0f ? 1.0f : rate;
  auto s = [r](float x) { return 1.0f + r * (x - 1.0f); };
  const float w = a->GetWidthScale(), h = a->GetHeightScale();
  switch ((mode - 1) % 4) {
    case 0: out[0] = out[2] = s(w); break;
    case 1: out[1] = s(h); break;
    case 2: out[0] = out[2] = s(w), out[1] = s(h); break;
    case 3: out[0] = out[1] = out[2] = s(std::max(w, h)); break;
  }
}

void offsetsOf(QeCodeTag* tag, float* co, float* to) {
  for (int i = 0; i < 3; ++i) {
    co[i] = tag->floatAt(1 + i);
    to[i] = tag->floatAt(4 + i);
  }
  co[3] = to[3] = 1.0f;
}

// The walk of the generate or die list with its junctions: at most kMaxJunctionHops hops.
bool junctionTo(QeGenerater* self, QeGenerater*& g, QeCodeTag*& t, int list, int& hops) {
  // True tells the caller that t has been replaced and must not be advanced, false that the
  // junction leads nowhere and the walk goes on with the next tag of the same list.
  if (!HasBytes(t, 12)) return false;
  // PreSet leaves junction slots empty, so the target is looked up at the first pass and kept in
  // the tag for later ones. The search runs from self, the generator being run, not from the one
  // whose list is being walked.
  if (t->u32At(1) == 0) {
    QeResource* r = self->FindResource(QeResourceTypes::Generater, t->u32At(2));
    if (r && r->IsKindOf(&QeGenerater::classQeGenerater)) t->setU32At(1, ee::addr(r));
  }
  const u32 a = t->u32At(1);
  if (!a) return false;
  // Two lists that point at each other would otherwise keep the walk going for good. The tag's
  // error mark keeps the warning to one print, and the null t ends the caller's loop.
  if (hops >= QeGenerater::kMaxJunctionHops) {
    if (!t->error_yet()) {
      WarningPrintf("Generater[%s]: junctions go round more than %d times; the pass ends\n", self->GetNameStr(),
                    QeGenerater::kMaxJunctionHops);
      t->set_error_yet(true);
    }
    t = nullptr;
    return true;
  }
  ++hops;
  // The walk moves over to the other generator's list and does not come back to the tags behind
  // the junction.
  g = ee::ptr<QeGenerater>(a);
  t = list == 0 ? g->generate_tag() : g->die_tag();
  return true;
}

}  // namespace

// ---- The active list ---------------------------------------------------------------------

void QeGenerater::SysIdle() {
  active_generaters_num = 0;
  sys_generated_num = 0;
  // The successor is kept in the shared next_execute, not in a local, so that Unlink can move it
  // on when a generator leaves the list during this walk. Generators activated meanwhile go in at
  // the head and are first run on the next call.
  for (QeGenerater* g = top; g; g = next_execute) {
    ++active_generaters_num;
    current_execute = g;
    next_execute = g->next;
    g->Idle(nullptr);
  }
  current_execute = nullptr;
}

void QeGenerater::Activate() {
  if (is_active() || !usable_) return;
  // Such a generator emits only while its ref_cnt is 0, so what is left of an earlier run is
  // cleared before it starts again.
  if (IsNever()) {
    KillAll(nullptr);
    if (NeedsActor()) DeleteClone(GetCaster(), GetTarget(), 0, nullptr);
  }
  next = top;
  top = this;
  set_flag(11, true);
  interval_wait = 0;
  cnt = 0;
  AttachCalc();
}

void QeGenerater::Deactivate() {
  if (is_active()) Unlink();
}

// The shared cursors are corrected before next is cleared, because SysIdle may be in the middle of
// its walk and would otherwise go on to the removed generator. The list has single links, so the
// predecessor has to be searched for from the head.
void QeGenerater::Unlink() {
  if (next_execute == this) next_execute = next;
  if (current_execute == this) current_execute = nullptr;
  if (top == this) {
    top = next;
  } else {
    for (QeGenerater* g = top; g; g = g->next) {
      if (g->next == this) {
        g->next = next;
        break;
      }
    }
  }
  next = nullptr;
  set_flag(11, false);
}

// ---- Placement -----------------------------------------------------------------------------

float (*QeGenerater::MakeRefMatrix())[4] {
  // The matrix is made on first use and an existing one is returned unchanged. Null means that
  // there was no memory, and callers have to stop there.
  if (!ref_mtx) {
    void* p = QeGetMem(64, MEM_WORK, "ref_mtx");
    if (!p) return nullptr;
    ref_mtx = static_cast<float(*)[4]>(p);
    unitMatrix(ref_mtx);
    for (int i = 0; i < 3; ++i) fit_pos_scale[i] = fit_model_scale[i] = 1.0f;
  }
  return ref_mtx;
}

// Rebuilds the placement from the actors as they stand now, replacing what was in ref_mtx. The
// result is 0 when the generator is not attached or the matrix could not be made, and 1 when
// ref_mtx is ready for use.
int QeGenerater::AttachCalc() {
  twin_attach_scale = 0.0f;
  if (AttachKind() == 0) return 0;
  if (!MakeRefMatrix()) return 0;
  float co[4], to[4];
  if (offset_attach_tag) offsetsOf(offset_attach_tag, co, to);
  twin_attach_scale = MakeAttachMatrix(ref_mtx, offset_attach_tag ? co : nullptr, offset_attach_tag ? to : nullptr);
  fitScale(fit_pos_scale, attach_data.fit_pos_mode(), fit_pos_rate(), GetCaster(), GetTarget());
  fitScale(fit_model_scale, attach_data.fit_model_mode(), fit_model_rate(), GetCaster(), GetTarget());
  // This has to follow fitScale, which writes all three components and would wipe out the twin
  // scale in x.
  if (twin_attach_scale != 0.0f) fit_pos_scale[0] = twin_attach_scale;
  return 1;
}

void QeGenerater::Tracking(QeCodeTag* tag, float (*mtx)[4]) {
  if (!HasBytes(tag, 8)) return;
  // Bits 2 to 9 of the operand hold the share of the way to go in each run, from 0 to 255. The
  // word 513 is 128 × 4 + 1, so the rate is 128 / 255, about 0.5, and only the position follows:
  // from 10 towards 20 it moves to about 15.
  const float rate = static_cast<float>((tag->u32At(1) >> 2) & 0xFFu) / 255.0f;
  sceVu0FMATRIX m;
  float co[4], to[4];
  if (offset_attach_tag) offsetsOf(offset_attach_tag, co, to);
  twin_attach_scale = MakeAttachMatrix(m, offset_attach_tag ? co : nullptr, offset_attach_tag ? to : nullptr);
  if (twin_attach_scale != 0.0f) fit_pos_scale[0] = twin_attach_scale;
  const u32 w = tag->u32At(1);
  // Bit 0 moves the translation row and bit 1 the three axis rows, so a tag can follow the
  // position, the rotation or both.
  if (w & 1u) {
    for (int j = 0; j < 4; ++j) mtx[3][j] += rate * (m[3][j] - mtx[3][j]);
  }
  if (w & 2u) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) mtx[i][j] += rate * (m[i][j] - mtx[i][j]);
  }
}

void QeGenerater::Tracking(float (*mtx)[4]) {
  QeCodeTag* tag = GetCode(GenerateTracking);
  if (!tag) return;
  if (mtx) {
    Tracking(tag, mtx);
    return;
  }
  // With no matrix to move, the only thing left is to report it, once for each tag. A shadow
  // reports under its master's id and file.
  if (tag->error_yet()) return;
  tag->set_error_yet(true);
  QeGenerater* g = IsShadow() ? static_cast<QeGenerater*>(GetMaster()) : this;
  const char* name = QeGenerateCodeTag::GetName(tag);
  char id[5];
  le::store32(id, g->GetId());
  id[4] = 0;
  WarningPrintf(kMsgTracking, name ? name : "", g->GetFileName(), id);
}

// ---- The generate pass ----------------------------------------------------------------------------

bool QeGenerater::GeneratePass(float f) {
  // g is the generator whose list is being walked and changes at a junction, while the effects of
  // the codes still apply to this one. The result is true when a clip code rejects the generator,
  // and the tags after that code are then not run.
  QeGenerater* g = this;
  int hops = 0;
  QeCodeTag* t = g->generate_tag();
  while (t && t->code() != 0) {
    const u32 c = t->code();
    const bool key_tag = (c >= 3 && c <= 9) || (c >= 11 && c <= 16) || (c >= 18 && c <= 20) || c == 23;
    // Twenty bytes cover operands 0 to 4. Operand 1 is the curve and operand 4 the start value
    // read by the first case, so a shorter tag is skipped whole.
    if (key_tag && !HasBytes(t, 20)) {
      t = g->NextTag(0, t);
      continue;
    }
    switch (c) {
      case GenerateCorrectKeyGenerateNum: {
        // f is 0 in the first frame and throughout for a generator without a set duration; the
        // stored rate is then left alone.
        if (f == 0.0f) break;
        const QeKeyFrame* k = keyIn(t);
        const float v = k ? k->GetFrameValue(f, t->floatAt(4)) : 0.0f;
        if (v > 0.0f) applyRate(this, v);
        break;
      }
      case GenerateCorrectKeyExplodePosV_W: {
        if (f == 0.0f) break;
        // The value is written into the generator's own init tag and stays there until the next
        // write, so the pass has to run before the emission of the same frame.
        QeCodeTag* it = GetCode(static_cast<InitCode>(InitExplodePosV_W));
        if (it && HasBytes(it, 8)) it->setFloatAt(1, keyAt(t, f));
        break;
      }
      case GenerateCorrectKeyBallRangeDX2_data:
      case GenerateCorrectKeyBallRangeDX2_min:
      case GenerateCorrectKeyBallRangeDX2_RotZ:
      case GenerateCorrectKeyBallRangeDX2_RotY: {
        QeCodeTag* it = GetCode(static_cast<InitCode>(InitBallRangeDX2));
        if (!it || !HasBytes(it, 32)) break;
        const float v = keyAt(t, f);
        if (c == GenerateCorrectKeyBallRangeDX2_data) it->setFloatAt(1, v);
        if (c == GenerateCorrectKeyBallRangeDX2_min) it->setFloatAt(2, v);
        if (c == GenerateCorrectKeyBallRangeDX2_RotZ) it->setFloatAt(6, QeKeyAngle(v));
        if (c == GenerateCorrectKeyBallRangeDX2_RotY) it->setFloatAt(7, QeKeyAngle(v));
        break;
      }
      case GenerateRangeGClip: {
        if (!HasBytes(t, 16)) break;
        float p[4];
        // The position is local until ref_mtx brings it to the actor's place; only then can it be
        // compared with the camera.
        GetPos(p);
        if (ref_mtx) sceVu0ApplyMatrix(p, ref_mtx, p);
        float eye[4];
        CameraEye(eye);
        const float d = QeLength(p, eye);
        float limit = t->floatAt(1);
        // A limit of 0 asks for the clip range of the area. With no area loaded the limit stays 0,
        // and any distance above that clips.
        if (limit == 0.0f) {
          VmArea* a = VmArea::GetHead();
          limit = a ? a->GetClipRange() : 0.0f;
        }
        if (d > limit || d < t->floatAt(2)) {
          if (t->u32At(3) & 1u) Deactivate();
          return true;
        }
        break;
      }
      case GenerateCorrectKeyGeneratePosX:
      case GenerateCorrectKeyGeneratePosY:
      case GenerateCorrectKeyGeneratePosZ: {
        QeCodeTag* life = LifeTag();
        if (HasBytes(life, init_life::kPos + 12)) {
          // The component comes from the distance between the codes, so X, Y and Z must keep
          // consecutive numbers. The vector codes further down rely on the same.
          le::storeF32(life->bytes() + init_life::kPos + 4 * (c - GenerateCorrectKeyGeneratePosX), keyAt(t, f));
        }
        break;
      }
      case GenerateCorrectKeyRollingX:
      case GenerateCorrectKeyRollingY:
      case GenerateCorrectKeyRollingZ: {
        // The matrix is built afresh first, so the angle is an absolute one and does not add up
        // from frame to frame.
        if (!AttachCalc()) break;
        const float whole = static_cast<float>(howlong() + GetLife());
        // The curve spans the emission time plus one element life. With a duration of 40, a life
        // of 20 and cnt at 15, p is 1 - (60 - 15) / 60 = 0.25.
        float p = whole == 0.0f ? 1.0f : 1.0f - (whole - static_cast<float>(cnt)) / whole;
        if (p > 1.0f) p = 1.0f;
        const float a = QeKeyAngle(keyAt(t, p));
        float tr[4];
        // The translation is taken out during the rotation and put back afterwards, so the
        // generator turns in place and does not swing around the origin.
        std::memcpy(tr, ref_mtx[3], sizeof tr);
        ref_mtx[3][0] = ref_mtx[3][1] = ref_mtx[3][2] = 0.0f;
        ref_mtx[3][3] = 1.0f;
        if (c == GenerateCorrectKeyRollingX) sceVu0RotMatrixX(ref_mtx, ref_mtx, a);
        if (c == GenerateCorrectKeyRollingY) sceVu0RotMatrixY(ref_mtx, ref_mtx, a);
        if (c == GenerateCorrectKeyRollingZ) sceVu0RotMatrixZ(ref_mtx, ref_mtx, a);
        std::memcpy(ref_mtx[3], tr, sizeof tr);
        break;
      }
      case GenerateTracking:
        set_flag(9, true);
        if (ref_mtx) Tracking(t, ref_mtx);
        break;
      case GenerateCorrectKeyGeneratePosVX:
      case GenerateCorrectKeyGeneratePosVY:
      case GenerateCorrectKeyGeneratePosVZ: {
        QeCodeTag* it = GetCode(static_cast<InitCode>(InitPosV_W));
        if (it && HasBytes(it, 16)) it->setFloatAt(1 + static_cast<int>(c - GenerateCorrectKeyGeneratePosVX), keyAt(t, f));
        break;
      }
      case GenerateViewGClip: {
        if (!HasBytes(t, 28)) break;
        sceVu0FMATRIX m;
        sceVu0UnitMatrix(m);
        for (int i = 0; i < 3; ++i) m[i][i] = t->floatAt(3 + i);
        float p[4];
        GetPos(p);
        const QeVtxRes* box_res = t->u32At(1) ? ee::ptr<QeVtxRes>(t->u32At(1)) : nullptr;
        // With a vertex path the box is centred on the path's first vertex, added to the
        // generator's own position.
        if (QeVtxRes* v = vtx_pos()) {
          const VECTOR first = v->GetVtxList()[0];
          p[0] += first.x, p[1] += first.y, p[2] += first.z;
        }
        m[3][0] = p[0], m[3][1] = p[1], m[3][2] = p[2];
        if (ref_mtx) sceVu0MulMatrix(m, ref_mtx, m);
        float box[8][4];
        for (int i = 0; i < 8; ++i) {
          if (box_res) {
            const VECTOR v = const_cast<QeVtxRes*>(box_res)->GetVtxList()[i];
            box[i][0] = v.x, box[i][1] = v.y, box[i][2] = v.z, box[i][3] = v.w;
          } else {
            std::memcpy(box[i], qe_default_box[i], sizeof box[i]);
          }
        }
        if (LU_ViewClipping(m, box, static_cast<char>((t->u32At(6) >> 1) & 1u)) == 0) return true;
        break;
      }
      case GenerateJunction:
        // t is already the first tag to run in the new list; falling through to NextTag would skip
        // it.
        if (junctionTo(this, g, t, 0, hops)) continue;
        break;
      case GenerateCorrectKeyTimeGenerateNum: {
        const float v = keyAt(t, VmDateTime::current_time_t);
        if (v <= 0.0f) {
          // A rate of zero or less holds emission back by a wait far longer than Idle takes off in
          // a frame, and it is set again at each pass while the curve stays down.
          interval_wait = 16777215;
        } else {
          applyRate(this, v);
        }
        break;
      }
      default:
        break;
    }
    t = g->NextTag(0, t);
  }
  return false;
}

// ---- One run ---------------------------------------------------------------------------------------

void QeGenerater::EmitBatch(QeElem* parent) {
  // The stored number is one less than the batch, so 0 still emits one element. With
  // on_vu_particle set there is one ElemGenerate call whatever the number.
  const u32 n = on_vu_particle() ? 1 : generate_num() + 1;
  for (u32 i = 0; i < n; ++i) ElemGenerate(parent);
}

void QeGenerater::CatchUp(QeElem* parent) {
  // Time beyond one life is not replayed, as those elements would be gone by now. With margin 90,
  // life 30, wait 2 and interval 9, n is 28 and the step 10, so three rounds run, at 28, 18 and 8.
  int n = std::min(static_cast<int>(activate_margin()), GetLife()) - interval_wait;
  // Elements ahead of this mark are the ones added during the catch-up; the move loop stops at it
  // so that older elements are not moved a second time.
  QeSortElem* mark = QeSortElem::top;
  const s32 saved_neck = qedb.neck;
  const int step = std::max(1, interval_time() + 1);
  do {
    for (u32 i = 0; i <= generate_num(); ++i) ElemGenerate(parent);
    qedb.neck = step;
    // This may run inside another walk of the element list, so its cursors are saved here and put
    // back after the loop.
    QeSortElem* cur = QeSortElem::current_execute;
    QeSortElem* nxt = QeSortElem::next_execute;
    for (QeSortElem* e = QeSortElem::top; e && e != mark; e = QeSortElem::next_execute) {
      QeSortElem::current_execute = e;
      QeSortElem::next_execute = e->next;
      if (e->IsKindOf(&QeElem::classQeElem)) e->OnMove();
    }
    QeSortElem::current_execute = cur;
    QeSortElem::next_execute = nxt;
    n -= step;
  } while (n > 0);
  qedb.neck = saved_neck;
}

void QeGenerater::Idle(QeElem* parent) {
  if (!usable_) return;
  const s32 hl = howlong();
  float f = 0.0f;
  if (hl != 0) {
    // The share of the duration that has passed: with hl 60 and cnt 15, f is 1 - 45 / 60 = 0.25.
    // It stays 0 without a duration.
    f = 1.0f - static_cast<float>(hl - cnt) / static_cast<float>(hl);
    if (f > 1.0f) f = 1.0f;
  }
  const bool clipped = GeneratePass(f);
  const bool was_clipped = is_generate_clipping();
  // Only a change of the clip state acts here: on coming back into range the lost time is caught
  // up, on leaving it the elements are killed. The old state must therefore be read before flag 28
  // is written.
  if (was_clipped && !clipped) {
    if (GetElemStatus() & elem_status::quick_activate) interval_wait = 0;
    if (activate_margin() != 0) CatchUp(parent);
  } else if (!was_clipped && clipped && activate_margin() != 0) {
    KillAll(nullptr);
  }
  set_flag(28, clipped);
  const s32 neck = qedb.neck;
  if (hl != 0 && cnt >= hl) {
    cnt += neck;
    return;
  }
  if (IsNever()) {
    if (ref_cnt == 0) ElemGenerate(parent);
  } else {
    // A generator that was in the list stops emitting as soon as something takes it out. One that
    // was never in it, such as the target of DieReborn, can still emit when Idle is called on it
    // directly.
    const bool was_active = is_active();
    interval_wait -= neck;
    s32 budget = hl;
    // Each turn stands for one due batch, so a long frame can emit several. With interval 3 and no
    // random part the wait goes from -1 to 3, and the next batch comes four frames later. While
    // clipped the wait still advances, which keeps the rhythm.
    while (interval_wait < 0) {
      if (!clipped && (!was_active || is_active())) EmitBatch(parent);
      // A negative stored interval would never end the loop: one frame at least.
      const int d = std::max(1, interval_time() + 1 + uirand(interval_time_rnd()));
      interval_wait += d;
      budget -= d;
      // Ends the emission at the duration even when the frame reaches past it. With hl 10, cnt 8
      // and a step of 1, a frame of 5 emits two batches, not five.
      if (hl != 0 && budget <= cnt) break;
    }
  }
  cnt += neck;
  // This is reached once, in the frame where cnt crosses the duration; later runs return at the
  // earlier test.
  if (hl != 0 && cnt >= hl) SubRef();
}

// ---- Element ends -------------------------------------------------------------------------------------

void QeGenerater::ElemDie(QeElem* elem) {
  u8* work = elem->GetWork();
  QeGenerater* g = this;
  int hops = 0;
  QeCodeTag* t = g->die_tag();
  while (t && t->code() != 0) {
    switch (t->code()) {
      case DieReborn: {
        if (!HasBytes(t, 12) || t->u32At(1) == 0) break;
        QeGenerater* r = ee::ptr<QeGenerater>(t->u32At(1));
        // The interval is raised for this one call so that the loop in Idle ends after a single
        // batch: with neck 1 the wait goes to -1 and then to at least 2. The dying element is
        // passed on as the parent.
        const s16 saved = r->interval_time();
        r->interval_wait = 0;
        r->set_interval_time(static_cast<s16>(qedb.neck + 1));
        if (r->IsNever()) r->KillAll(nullptr);
        r->Idle(elem);
        r->set_interval_time(saved);
        break;
      }
      case DieKickScheduler:
        if (HasBytes(t, 12) && t->u32At(1) != 0) {
          ee::ptr<QeScheduler>(t->u32At(1))->Execute(GetCaster(), GetTarget(), 0, nullptr);
        }
        break;
      case DiePathLineMove: {
        // work() counts in words, hence the factor 4. The word 32 bytes into that slot is the
        // address of the vertex list, whose user count drops by one here.
        const u32 a = le::load32(work + 4 * t->work() + 32);
        if (a) {
          QeVtxList l = ee::ptr<QeVtxRes>(a)->GetVtxList();
          l.SetSplineRefCnt(l.GetSplineRefCnt() - 1);
        }
        break;
      }
      case DieNeverLife:
        elem->life = elem->org_life;
        break;
      case DieJunction:
        if (junctionTo(this, g, t, 3, hops)) continue;
        break;
      case DieDisintegrateVertexPos: {
        u8* slot = work + 4 * t->work();
        if (DisintegrateVtxList* l = DisintegrateVtxList::At(le::load32(slot))) {
          // The slot is cleared only when Release has freed the list, so that no dead address
          // stays in the element's work.
          if (l->Release()) le::store32(slot, 0);
        }
        break;
      }
      default:
        break;
    }
    t = g->NextTag(3, t);
  }
}

// ---- Work keys, angles, log and exp ---------------------------------------------------------------------

float QeKeyAngle(float v) {
  // Curve values count half turns, and the result is brought between -3.1415 and 3.1415. For v =
  // 1.5 the product is 4.71225, which becomes -1.57075, the same direction the short way round.
  float a = std::fmod(v, 2.0f) * 3.1415f;
  if (a > 3.1415f) {
    a = a <= 6.283f ? a - 6.283f : std::fmod(a, 3.1415f);
  } else if (a < -3.1415f) {
    a = a >= -6.283f ? a + 6.283f : std::fmod(a, -3.1415f);
  }
  return a;
}

WorkKeyRot QeReadWorkKeyRot(const u8* slot) {
  return WorkKeyRot{le::load32(slot), le::load32(slot + 4), le::loadF32(slot + 8)};
}

namespace {
float evalKey(u32 key, u32 status, float t, const float* first) {
  if (!key) return 0.0f;
  const QeKeyFrame* k = ee::ptr<QeKeyFrame>(key);
  if (!k) return 0.0f;  // a word that names no memory: no curve
  // Any of the low four status bits selects the spline, otherwise the curve is linear. A non-null
  // first replaces the value of key 0.
  if (status & 15u) {
    QeKeyFrameSpline s(k);
    return first ? s.GetFrameValue(t, *first) : s.GetFrameValue(t);
  }
  return first ? k->GetFrameValue(t, *first) : k->GetFrameValue(t);
}
}  // namespace

float WorkKeyRot::GetFrameValue(float t) const {
  if (!key) return 0.0f;
  // data serves as the start value, so the curve begins at this work's own angle and not at the
  // one stored in the keyframe. It counts in half turns too, as the conversion comes last.
  return QeKeyAngle(evalKey(key, status, t, &data));
}
float WorkKeyTimeRot::GetFrameValue(float t) const {
  if (!key) return 0.0f;
  return QeKeyAngle(evalKey(key, status, t, nullptr));
}
float WorkDirectKeyRot::GetFrameValue(float t) const {
  if (!key) return 0.0f;
  return QeKeyAngle(evalKey(key, status, t, nullptr));
}

namespace qe {

float log(float x) {
  constexpr float kLn2 = 0.693147f;
  float r = 0.0f;
  // Bounded: zero, negative and denormal inputs end after the float's exponent range.
  for (int i = 0; x >= 2.0f && i < 160; ++i) x *= 0.5f, r += kLn2;
  // The two loops bring x into the range 1 to 2, and r collects ln 2 for each halving or doubling.
  // For x = 8 three halvings give 2.079441 and a series of 0. Zero stays zero, and the bound ends
  // the loop with a finite negative result.
  for (int i = 0; x < 1.0f && i < 160; ++i) x *= 2.0f, r -= kLn2;
  // The series runs in s, which is at most 1/3 after the reduction, so four terms are enough.
  const float s = (x - 1.0f) / (x + 1.0f);
  const float s2 = s * s;
  return r + 2.0f * s + (2.0f * s * s2) / 3.0f + (2.0f * s * s2 * s2) / 5.0f + (2.0f * s * s2 * s2 * s2) / 7.0f;
}

float exp(float x) {
  // NaN has to leave here, as converting it to int below is undefined.
  if (x != x) return x;
  const float ax = std::fabs(x);
  const float whole = std::floor(ax);
  const int n = whole > 200.0f ? 200 : static_cast<int>(whole);
  const float r = ax - whole;
  float v = 1.0f + r + r * r / 2.0f + r * r * r / 6.0f + r * r * r * r / 24.0f;
  float base = 2.71828f;
  // Raises e to the whole part by squaring: for n = 5 the set bits pick e and e to the 4th. The
  // cap of 200 keeps the int conversion in range and is already past what a float can hold.
  for (int k = n; k > 0; k >>= 1) {
    if (k & 1) v *= base;
    base *= base;
  }
  return x < 0.0f ? 1.0f / v : v;
}

}  // namespace qe

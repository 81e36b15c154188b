/*
 * Queues motions on layers, moves each item's frame and weight along, and folds the layers into
 * one pose. AppendSync links the newest item at the tail of the list and starts the removal of the
 * one before it, but frees nothing. CheckStatusQue steps the weight ramps and deletes the dead
 * items, while UpdateFrame moves the key times and can itself start a fade.
 * PaMotionMan::CalcMotion evaluates with the weights and frames those two left, and needs the
 * scratch array from PaCreateElemBufBldLay to exist by then. An item takes a reference on its
 * motion's file when queued and gives it back in its destructor.
 */
#include "main/motion/motion_que.h"

#include <cmath>

#include "main/core/diag.h"
#include "main/render/db.h"

namespace {

// "モーションリソースハンドルがNULLです。"
constexpr char kMsgNullMotion[] =
    "\x83\x82\x81\x5b\x83\x56\x83\x87\x83\x93\x83\x8a\x83\x5c\x81\x5b\x83\x58\x83\x6e\x83\x93"
    "\x83\x68\x83\x8b\x82\xaaNULL\x82\xc5\x82\xb7\x81\x42\n";
// "モーションキューのメモリが確保できませんでした。"
constexpr char kMsgNoQueueMemory[] =
    "\x83\x82\x81\x5b\x83\x56\x83\x87\x83\x93\x83\x4c\x83\x85\x81\x5b\x82\xcc\x83\x81\x83\x82"
    "\x83\x8a\x82\xaa\x8a\x6d\x95\xdb\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5"
    "\x82\xbd\x81\x42\n";
// "モーションデータがないのにキューが登録されました。ハドリンまで連絡ください。"
constexpr char kMsgNoMotionData[] =
    "\x83\x82\x81\x5b\x83\x56\x83\x87\x83\x93\x83\x66\x81\x5b\x83\x5e\x82\xaa\x82\xc8\x82\xa2"
    "\x82\xcc\x82\xc9\x83\x4c\x83\x85\x81\x5b\x82\xaa\x93\x6f\x98\x5e\x82\xb3\x82\xea\x82\xdc"
    "\x82\xb5\x82\xbd\x81\x42\x83\x6e\x83\x68\x83\x8a\x83\x93\x82\xdc\x82\xc5\x98\x41\x97\x8d"
    "\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42\n";
// "エレメント数が０です。モーションの計算をスキップします。"
constexpr char kMsgNoElements[] =
    "\x83\x47\x83\x8c\x83\x81\x83\x93\x83\x67\x90\x94\x82\xaa\x82\x4f\x82\xc5\x82\xb7\x81\x42"
    "\x83\x82\x81\x5b\x83\x56\x83\x87\x83\x93\x82\xcc\x8c\x76\x8e\x5a\x82\xf0\x83\x58\x83\x4c"
    "\x83\x62\x83\x76\x82\xb5\x82\xdc\x82\xb7\x81\x42\n";
// "ElemHeapが足りないみたいです。モーションの計算をスキップします。"
constexpr char kMsgNoElemHeap[] =
    "ElemHeap\x82\xaa\x91\xab\x82\xe8\x82\xc8\x82\xa2\x82\xdd\x82\xbd\x82\xa2\x82\xc5\x82\xb7"
    "\x81\x42\x83\x82\x81\x5b\x83\x56\x83\x87\x83\x93\x82\xcc\x8c\x76\x8e\x5a\x82\xf0\x83\x58"
    "\x83\x4c\x83\x62\x83\x76\x82\xb5\x82\xdc\x82\xb7\x81\x42\n";

// Wrapping steps of one call: beyond this many a remainder finishes the job, so that a huge
// frame (a wild speed from a file or a caller) cannot hold the frame loop.
constexpr int kWrapSteps = 1024;

float elapsedFrames() { return static_cast<float>(qedb.neck); }

// t reduced by `period` while it is at least `period` (period > 0).
float wrapDown(float t, float period) {
  // With t 7.5 and period 3 this goes 4.5, then 1.5. A NaN fails the comparison and comes back
  // unchanged.
  for (int i = 0; t >= period; ++i) {
    if (i == kWrapSteps) return std::fmod(t, period);
    t -= period;
  }
  return t;
}

// t raised by `period` while it is below 0 (period > 0).
float wrapUp(float t, float period) {
  for (int i = 0; t < 0.0f; ++i) {
    if (i == kWrapSteps) {
      // fmod keeps the sign of t, so a negative remainder needs one more period to land in range.
      t = std::fmod(t, period);
      return t < 0.0f ? t + period : t;
    }
    t += period;
  }
  return t;
}

}  // namespace

// ---- PaQue ------------------------------------------------------------------------------------

const QeRuntimeClass PaQue::classPaQue = {"PaQue", sizeof(PaQue), &QeElemObject::classQeElemObject};
const QeRuntimeClass* PaQue::GetRuntimeClass() const { return &classPaQue; }

// The weight slope wt_vec is left alone here. A steady item keeps its weight until the timer ends,
// and one still fading in goes on climbing along its old slope until it is removed.
void PaQue::Kill(float nbframe) {
  switch (status) {
    case kSteady:
      timer = nbframe;
      status = kTimedRemoval;
      break;
    case kFadeIn:
      wt_timer = timer = nbframe;
      status = kFadeOut;
      break;
    default:
      // An item already on its way out keeps its own timer, unless the caller wants it gone within
      // a frame; then the timer is zeroed and the next CheckStatus reports it dead.
      if (nbframe <= 1.0f) {
        timer = 0.0f;
        status = kTimedRemoval;
      }
      break;
  }
}

// Acts only on a steady or fading-in item, so calling it again does not restart a fade that is
// running.
void PaQue::Kill() {
  if (status != kSteady && status != kFadeIn) return;
  // A fade of no length is one frame long, as a fade-in of 0 frames is.
  const float n = ret_idle_nbframe > 0.0f ? ret_idle_nbframe : 1.0f;
  wt_timer = timer = n;
  // The slope starts from the present weight, so a half-faded item does not jump: weight 0.8 over
  // 4 frames gives -0.2 a frame.
  wt_vec = -wt / n;
  status = kFadeOut;
}

int PaQue::CheckStatus() {
  const float neck = elapsedFrames();
  switch (status) {
    case kFadeIn:
      wt += wt_vec * neck;
      wt_timer -= neck;
      // Timer and weight arrive together: a 4-frame fade-in has slope 0.25 and reaches 1 after
      // four single-frame steps. With several frames elapsed in one step the weight can overshoot,
      // hence the clamp.
      if (wt_timer <= 0.0f) {
        status = kSteady;
        if (wt > 1.0f) wt = 1.0f;
      }
      break;
    case kTimedRemoval:
      timer -= neck;
      if (timer <= 0.0f) return 0;
      break;
    case kFadeOut:
      wt += wt_vec * neck;
      wt_timer -= neck;
      timer -= neck;
      if (timer <= 0.0f) {
        // The state is changed although the item is reported dead, because a base layer may keep
        // it as its newest. Later checks then take the kTimedRemoval case with a spent timer and
        // report 0 again.
        status = kTimedRemoval;
        if (wt > 1.0f) wt = 1.0f;
        return 0;
      }
      if (wt_timer <= 0.0f) status = kTimedRemoval;
      break;
    default:
      break;
  }
  if (wt < 0.0f) wt = 0.0f;
  if (wt > 1.0f) wt = 1.0f;
  return 1;
}

// ---- PaMotionQue ----------------------------------------------------------------------------------

const QeRuntimeClass PaMotionQue::classPaMotionQue = {"PaMotionQue", sizeof(PaMotionQue), &PaQue::classPaQue};
const QeRuntimeClass* PaMotionQue::GetRuntimeClass() const { return &classPaMotionQue; }

PaMotionQue::~PaMotionQue() {
  if (!mod_res) return;
  // Gives back the reference AppendSync took on the same file.
  if (QeResourceFile* f = mod_res->GetMaster()->GetParent()) f->Release();
}

PaMOD* PaMotionQue::GetMod() {
  if (!mod_res) return nullptr;
  QeResource* m = mod_res->GetMaster();
  // The class test guards the cast below, since any resource can be handed to the queue.
  if (!m || !m->IsKindOf(&QeModRes::classQeModRes)) return nullptr;
  return static_cast<QeModRes*>(m)->GetMod();
}

void PaMotionQue::UpdateFrame(PaMotionActor* actor, int layno) {
  PaMOD* mod = GetMod();
  if (!mod) return;
  const float last = end_frame > 0.0f ? end_frame : static_cast<float>(mod->nbFrame());
  const float before = frame;
  if (nloop < 0) return;
  const float mod_speed = mod->GetSpeed();
  // When the last key is 2 and the motion's own speed is 1, each call steps exactly one key,
  // whatever the queue speed or the number of elapsed frames.
  if (last == 2.0f && mod_speed * 0.5f == 0.5f) {
    frame += 1.0f;
  } else {
    // With both speeds at 1 a key lasts two display frames: two elapsed frames advance the frame
    // by 1.
    frame += 0.5f * mod_speed * speed * elapsedFrames();
  }
  if (!std::isfinite(frame)) frame = before;  // a wild speed keeps the frame where it was
  if (!(frame >= last) && !(frame < 0.0f)) return;
  // Counts ends reached in either direction. With nloop 2 the first end leaves 1 and wraps, the
  // second finishes the motion; 0 never enters here and loops for good.
  if (nloop > 0 && --nloop == 0) {
    nloop = -1;
    // An overlay on layer 3 or above fades itself out. A base layer holds its pose, and the actor
    // is told only if no newer item follows.
    if (layno >= 3) {
      Kill();
    } else if (!next && actor) {
      actor->is_motionque_empty = 1;
    }
    // Going back to the frame before the step and zeroing the speed freezes the pose just inside
    // the range, instead of past its end.
    frame = before;
    speed = 0.0f;
    return;
  }
  if (frame >= last) {
    // A motion of one key has last 0, which the wrap helpers cannot take as a period. Otherwise,
    // with last 10, frame 10.5 becomes 0.5 and -0.5 becomes 9.5.
    frame = last <= 0.0f ? 0.0f : wrapDown(frame, last);
  } else {
    frame = last <= 0.0f ? 1.0f : wrapUp(frame, last);
  }
}

void PaMotionQue::CalcMotion(int layer, PaElem* ebuf, int nbelem, u8* aflg, PaQue* prev) {
  // The oldest item of layers 5 and 6 is evaluated at full weight, since beneath it the scratch
  // array holds no motion of its own layer. How strongly the layer shows is decided later by the
  // layer weight.
  const float w = !prev && (layer == 5 || layer == 6) ? 1.0f : wt;
  if (PaMOD* mod = GetMod()) mod->CalcMotionData(layer, frame, w, ebuf, nbelem, aflg, cursor);
}

// ---- PaMotionQueList -----------------------------------------------------------------------------

PaMotionQueList::~PaMotionQueList() { DeleteAll(); }

PaMotionQue* PaMotionQueList::Append(QeResource* mod, float blend, float speed, int nloop, float nbframe,
                                     float ret_idle_nbframe, float sframe, float eframe) {
  PaMotionQue* q = AppendSync(mod, blend, speed, nloop, nbframe, ret_idle_nbframe, sframe, eframe);
  if (q) q->frame = sframe;
  return q;
}

PaMotionQue* PaMotionQueList::AppendSync(QeResource* mod, float blend, float speed, int nloop,
                                         float nbframe, float ret_idle_nbframe, float sframe, float eframe) {
  // The tail is taken before the new item is linked; afterwards GetTail would return the new item
  // itself.
  PaQue* tail = GetTail();
  if (!mod) {
    WarningPrintf("%s", kMsgNullMotion);
    return nullptr;
  }
  auto* q = new PaMotionQue();
  if (!q) {
    WarningPrintf("%s", kMsgNoQueueMemory);
    return nullptr;
  }
  if (tail) {
    tail->next = q;
  } else {
    start = q;
  }
  // Avoids dividing by zero in the slope; a fade of 0 frames becomes one of 1 frame.
  if (nbframe == 0.0f) nbframe = 1.0f;
  q->status = PaQue::kFadeIn;
  q->timer = 0.0f;
  q->wt = 0.0f;
  q->wt_vec = 1.0f / nbframe;
  q->wt_timer = nbframe;
  q->blend_weight = blend;
  q->frame = sframe;
  q->end_frame = eframe;
  q->speed = speed;
  q->nloop = nloop;
  q->resid = mod->GetMaster()->GetId();
  q->mod_res = mod;
  q->ret_idle_nbframe = ret_idle_nbframe;

  if (tail) {
    PaMOD* a = tail->GetMod();
    PaMOD* b = q->GetMod();
    if (a && b) {
      // Start the new motion at the same phase of its cycle as the old one.
      const float dur_a = static_cast<float>(a->nbFrame()) / a->GetSpeed();
      const float dur_b = static_cast<float>(b->nbFrame()) / b->GetSpeed();
      float t = 0.0f;
      if (dur_a > 0.001f) {
        // The first term carries the phase over, the second adds the keys covered during the fade,
        // using the same factor 0.5 as UpdateFrame. With last keys 20 and 40, all speeds 1, old
        // frame 5 and an 8-frame fade: 10 + 8 = 18.
        t = (tail->GetFrame() / dur_a) * dur_b + speed * nbframe * (dur_b / dur_a) * 0.5f * b->GetSpeed();
      }
      // Written as a negation so that a NaN duration is caught along with zero.
      if (!(dur_b > 0.0f)) {
        t = 0.0f;
      } else {
        t = wrapDown(t, dur_b);
      }
      q->frame = t * b->GetSpeed();
    }
    // The old item lives exactly as long as the fade-in, so the new one has something to blend
    // over until it reaches full weight.
    tail->Kill(nbframe);
  }

  if (QeResourceFile* f = mod->GetMaster()->GetParent()) f->AddRef(1);

  int n = GetNbQue();
  PaQue* first = start;
  // The count includes the new item. With four queued, the oldest gets one frame to live and the
  // walk stops at the second.
  for (; first && n >= 4; first = first->next, --n) first->Kill(1.0f);
  // The oldest survivor is the base the others blend over, so it must count fully. On an empty
  // layer that is the new item, which therefore shows at full weight at once.
  if (first) first->wt = 1.0f;
  return q;
}

void PaMotionQueList::DeleteAll() {
  PaQue* q = start;
  start = nullptr;
  while (q) {
    PaQue* next = q->next;
    delete q;
    q = next;
  }
}

void PaMotionQueList::DeleteAll(float nbframe) {
  for (PaQue* q = start; q; q = q->next) q->Kill(nbframe);
}

PaQue* PaMotionQueList::GetTail() {
  PaQue* q = start;
  if (!q) return nullptr;
  while (q->next) q = q->next;
  return q;
}

// Null for the oldest item or one not in the list; passing null yields the tail.
PaQue* PaMotionQueList::GetPrev(PaQue* que) {
  for (PaQue* q = start; q; q = q->next) {
    if (q->next == que) return q;
  }
  return nullptr;
}

int PaMotionQueList::GetNbQue() {
  int n = 0;
  for (PaQue* q = start; q; q = q->next) ++n;
  return n;
}

int PaMotionQueList::IsExistZombiQue() {
  for (PaQue* q = start; q; q = q->next) {
    if (q->IsZombi()) return 1;
  }
  return 0;
}

void PaMotionQueList::UpdateFrame(PaMotionActor* actor, int layer_no) {
  // A stopped actor freezes the frames only; CheckStatusQue has no such test, so fades and
  // removals go on.
  if (actor && actor->GetMotStop()) return;
  for (PaQue* q = start; q; q = q->next) q->UpdateFrame(actor, layer_no);
}

void PaMotionQueList::Remove(PaQue* que) {
  if (start == que) {
    start = que->next;
  } else if (PaQue* prev = GetPrev(que)) {
    prev->next = que->next;
  }
  delete que;
}

void PaMotionQueList::CheckStatusQue(PaMotionActor* actor, int layno) {
  PaQue* q = start;
  while (q) {
    // Read first, because Remove may delete q.
    PaQue* next = q->next;
    if (q->CheckStatus()) {
      if (!q->GetMod()) WarningPrintf("%s", kMsgNoMotionData);
    } else if (!q->next && layno < 3) {
      if (actor) actor->is_motionque_empty = 1;
    } else {
      Remove(q);
    }
    q = next;
  }
}

void PaMotionQueList::CalcMotion(PaElem* ebuf, int nbelem, u8* aflg) {
  weight = 0.0f;
  PaQue* prev = nullptr;
  for (PaQue* q = start; q; prev = q, q = q->next) {
    // The comparison with exactly 1 works because CheckStatus clamps to that value. A skipped item
    // also drops out of the weight below, as the next item multiplies it by 0.
    if (!(q->next && q->next->wt == 1.0f)) q->CalcMotion(layer, ebuf, nbelem, aflg, prev);
    // Folded oldest first: blend weight 0.5 at full weight, then 1.0 at weight 0.25, gives 0.5 *
    // 0.75 + 0.25 = 0.625. Layer 0 keeps weight 0.
    if (layer != 0) weight = weight * (1.0f - q->wt) + q->blend_weight * q->wt;
  }
}

// ---- PaMotionMan --------------------------------------------------------------------------------

PaMotionMan::PaMotionMan() {
  for (int i = 0; i < kLayers; ++i) motionQueList[i].layer = i;
}

namespace {
bool refused(PaMotionActor* actor, int layno) {
  if (layno < 0 || layno >= PaMotionMan::kLayers || !actor) return true;
  // While the motion is stopped, an append is let through only once the queue has reported itself
  // empty.
  return actor->GetMotStop() && !actor->is_motionque_empty;
}
}  // namespace

PaMotionQue* PaMotionMan::Append(PaMotionActor* actor, QeResource* mod, float weight, float speed,
                                 int nloop, float nbframe, float ret_nbframe, int layno, float sframe,
                                 float eframe) {
  if (refused(actor, layno)) return nullptr;
  PaMotionQue* q = motionQueList[layno].Append(mod, weight, speed, nloop, nbframe, ret_nbframe, sframe, eframe);
  if (layno == 0) actor->is_motionque_empty = 0;
  return q;
}

PaMotionQue* PaMotionMan::AppendSync(PaMotionActor* actor, QeResource* mod, float weight, float speed,
                                     int nloop, float nbframe, float ret_nbframe, int layno,
                                     float sframe, float eframe) {
  if (refused(actor, layno)) return nullptr;
  PaMotionQue* q =
      motionQueList[layno].AppendSync(mod, weight, speed, nloop, nbframe, ret_nbframe, sframe, eframe);
  if (layno == 0) actor->is_motionque_empty = 0;
  return q;
}

int PaMotionMan::CalcMotion(PaElem* ebuf, int nbelem, u8* aflg) {
  // Keeps bit 0 and drops the layer bits before any early return, so a skipped evaluation leaves
  // no marks from an earlier one.
  for (int i = 0; i < nbelem; ++i) aflg[i] &= 1;
  if (nbelem <= 0) {
    WarningPrintf("%s", kMsgNoElements);
    return 0;
  }
  bool any = false;
  // Overlays alone are not evaluated: without a motion on layers 0 to 4 there is no pose to blend
  // them over.
  for (int l = 0; l < 5; ++l) any = any || motionQueList[l].start;
  if (!any) return 0;
  if (!ElemBufBldLay) {
    WarningPrintf("%s", kMsgNoElemHeap);
    return 0;
  }
  for (int l = 4; l >= 0; --l) motionQueList[l].CalcMotion(ebuf, nbelem, aflg);

  // The overlay layers go through the scratch array, which holds 128 elements; both start
  // from the elements' defaults (layer 6 sees what layer 5 left). Only the elements evaluated
  // are ever read.
  const int n = nbelem < kElemBufBldLaySize ? nbelem : kElemBufBldLaySize;
  if (motionQueList[5].start || motionQueList[6].start) {
    for (int i = 0; i < n; ++i) ElemBufBldLay[i].Init();
  }
  for (int l = 5; l < kLayers; ++l) {
    PaMotionQueList& list = motionQueList[l];
    if (!list.start) continue;
    list.CalcMotion(ElemBufBldLay, n, aflg);
    const float w = list.weight;
    const float keep = 1.0f - w;
    // Layer 5 gives 64 and layer 6 gives 128, the flag bits L + 1 that CalcMotionData sets.
    const u8 bit = static_cast<u8>(2 << l);
    for (int i = 0; i < n; ++i) {
      // Elements the overlay has no channels for keep the pose of the layers below.
      if (!(aflg[i] & bit)) continue;
      PaElem& e = ebuf[i];
      const PaElem& s = ElemBufBldLay[i];
      e.qrot = e.qrot.lerp(s.qrot, w);
      for (int k = 0; k < 3; ++k) {
        // With overlay 20, base 10 and weight 0.25 the result is 12.5. The fourth component is
        // copied below, not blended.
        e.trans[k] = s.trans[k] * w + e.trans[k] * keep;
        e.scale[k] = s.scale[k] * w + e.scale[k] * keep;
      }
      e.trans[3] = s.trans[3];
      e.scale[3] = s.scale[3];
    }
  }
  return 1;
}

// ---- The draw pass's scratch poses ------------------------------------------------------------

PaElem* ElemBufBldLay = nullptr;

void PaCreateElemBufBldLay() {
  // Makes a second call without a destroy in between free the first array.
  PaDestroyElemBufBldLay();
  ElemBufBldLay = new PaElem[kElemBufBldLaySize];
}

void PaDestroyElemBufBldLay() {
  delete[] ElemBufBldLay;
  // The null is what PaMotionMan::CalcMotion tests to skip evaluation outside a draw pass.
  ElemBufBldLay = nullptr;
}

// Effect generators: the resource, its clones, reference counts and the ways its elements
// end. The per-frame run is in generater_run.cpp.
#include "main/effect/generater.h"

#include <cstring>

#include "main/effect/effect_internal.h"
#include "main/effect/elem.h"
#include "main/effect/elem_sound.h"
#include "main/effect/keyframe.h"
#include "main/effect/scheduler.h"
#include "main/render/db.h"

const QeRuntimeClass QeGenerater::classQeGenerater = {"QeGenerater", sizeof(QeGenerater),
                                                      &QeEditEnableResource::classQeEditEnableResource};
const QeRuntimeClass QeGeneraterRes::classQeGeneraterRes = {"QeGeneraterRes", sizeof(QeGeneraterRes),
                                                            &QeGenerater::classQeGenerater};
const QeRuntimeClass QeGeneraterClone::classQeGeneraterClone = {"QeGeneraterClone", sizeof(QeGeneraterClone),
                                                                &QeGeneraterRes::classQeGeneraterRes};
const QeRuntimeClass* QeGenerater::GetRuntimeClass() const { return &classQeGenerater; }
const QeRuntimeClass* QeGeneraterRes::GetRuntimeClass() const { return &classQeGeneraterRes; }
const QeRuntimeClass* QeGeneraterClone::GetRuntimeClass() const { return &classQeGeneraterClone; }

QeGenerater* QeGenerater::top = nullptr;
QeGenerater* QeGenerater::current_execute = nullptr;
QeGenerater* QeGenerater::next_execute = nullptr;
int QeGenerater::active_generaters_num = 0;
int QeGenerater::sys_generated_num = 0;

using namespace effect_detail;

bool effect_detail::IsInitKeyCode(u32 c) {
  return (c >= 33 && c <= 47) || (c >= 51 && c <= 57) || (c >= 80 && c <= 82) || (c >= 89 && c <= 102) ||
         c == 104 || c == 105 || (c >= 108 && c <= 112) || (c >= 116 && c <= 120) || c == 124 || c == 125 ||
         (c >= 128 && c <= 133) || (c >= 139 && c <= 141) || c == 147 ||
         // The time-position keys share the layout: bound at load like the others, so that a
         // slot never holds an address the file stored.
         (c >= 149 && c <= 151);
}

namespace {

// Stands for a list that was refused: an end tag alone.
u8 g_empty_list[4] = {0, 1, 0, 0};  // code 0, size 1

const char* const kListNames[4] = {"generate", "init", "idle", "die"};

// Reference slots of the lists' tags: (code, operand of the slot). Cleared at load, since
// only a look-up of this program may fill them.
struct SlotOf {
  u8 code;
  u8 op;
};
const SlotOf kGenerateSlots[] = {{3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1},  {8, 1},  {9, 1},  {11, 1}, {12, 1},
                                 {13, 1}, {14, 1}, {15, 1}, {16, 1}, {18, 1}, {19, 1}, {20, 1}, {21, 1}, {22, 1},
                                 {23, 1}};
const SlotOf kDieSlots[] = {{DieReborn, 1}, {DieKickScheduler, 1}, {DieJunction, 1}};
// The texture animation's frame cache (operands 4-29) and the junction's generator (1) too.
const SlotOf kIdleSlots[] = {{71, 3}, {101, 2}, {81, 1}};
constexpr u32 kTextureAnimateCode = 71;
constexpr int kTextureFrameFirst = 4, kTextureFrameLast = 29;

// The init tags' slots: 1 for the keyframe, vertex, generator and disintegration slots; the
// path tag's vertex slot at 4, the sound path's at 2, the specular texture's at 5, and the
// model of InitLife at 2.
void initSlots(u32 code, int* ops, int* n) {
  *n = 0;
  if (code == InitLife) ops[(*n)++] = 2;
  if (IsInitKeyCode(code) || code == 78 || code == 79 || code == 60 || code == 68 || code == 83 || code == 106 ||
      code == 113 || code == 137 || code == 130) {
    ops[(*n)++] = 1;
  }
  if (code == 84) ops[(*n)++] = 1, ops[(*n)++] = 4;
  if (code == 107) ops[(*n)++] = 2;
  if (code == 85) ops[(*n)++] = 5;
}

}  // namespace

// ---- Construction ------------------------------------------------------------------------

QeGenerater::QeGenerater() {
  SetType(Generater);
  for (int k = 0; k < 4; ++k) {
    lists_[k] = QeCodeTag::At(g_empty_list);
    limits_[k] = g_empty_list + 4;
  }
}

QeGenerater::QeGenerater(QeGenerater* src) {
  // The stored header and the lists' places; the run-time state stays cleared.
  const u32 n = std::min<u32>(gen_chunk::kHeaderEnd, std::min(src->GetChunkCapacity(), GetChunkCapacity()));
  std::memcpy(GetHeader(), src->GetHeader(), n);
  QeResourceHeader* h = GetHeader();
  h->setExtracted(false);
  h->setNextAddr(0);
  h->setShadow(true);
  h->setId(kResNameClone);
  // A clone never carries its master's place in the active list.
  set_flag(11, false);
  attach_data = src->attach_data;
  SetCaster(src->GetCaster());
  SetTarget(src->GetTarget());
  for (int k = 0; k < 4; ++k) {
    lists_[k] = src->lists_[k];
    limits_[k] = src->limits_[k];
  }
  usable_ = src->usable_;
  walk_reported_ = src->walk_reported_;
  offset_attach_tag = src->offset_attach_tag;
  for (int i = 0; i < 3; ++i) {
    fit_pos_scale[i] = src->fit_pos_scale[i];
    fit_model_scale[i] = src->fit_model_scale[i];
  }
  // The emission-count keyframes are bound now, and their data word takes the master's rate.
  for (QeCodeTag* t = generate_tag(); t; t = NextTag(0, t)) {
    if (t->code() != GenerateCorrectKeyGenerateNum || !HasBytes(t, 20)) continue;
    if (t->u32At(1) == 0) {
      QeResource* k = FindResource(KeyFrame, t->u32At(2));
      if (k && k->IsKindOf(&QeKeyFrame::classQeKeyFrame)) {
        t->setU32At(1, ee::addr(k));
      } else {
        char id[5];
        le::store32(id, t->u32At(2));
        id[4] = 0;
        const char* name = QeGenerateCodeTag::GetName(t);
        WarningPrintf(kMsgNoResource, name ? name : "", src->GetNameStr(), TypeName(KeyFrame), id, src->GetFileName());
      }
    }
    t->setFloatAt(4, GetGenerateNum());
  }
}

QeGenerater::~QeGenerater() {
  QeElem* pe = parent_elem;
  if (pe) pe->child = nullptr;
  if (is_active()) Unlink();
  if (IsExtracted()) QeResource::Close();
  if (ref_mtx) {
    QeFreeMem(ref_mtx);
    ref_mtx = nullptr;
  }
  if (ref_cnt != 0) {
    KillAll(nullptr);
    if (ref_cnt != 0) {
      ref_cnt = static_cast<s16>(ref_cnt + 1000);
      if (pe) SubRef();
      ref_cnt = 0;
      QeResourceFile* f = GetParent();
      if (howlong() != 0 && cnt < howlong() && f && f->GetRefCnt() > 0) SubRef();
    }
  }
  // Its sound elements ended with its KillAll above (they hold references); the view goes.
  QeReleaseSoundGenerator(this);
}

QeResource* QeGenerater::GetMaster() { return this; }

QeResource* QeGeneraterClone::GetMaster() {
  return master ? static_cast<QeResource*>(master) : static_cast<QeResource*>(this);
}

void QeGenerater::ConstructFromData(const QeResourceHeader* p) {
  QeResource::ConstructFromData(p);
  // A chunk shorter than the stored header is refused at open; nothing of it is touched.
  if (!HeaderFits()) return;
  attach_data.word = le::load32(Chunk() + gen_chunk::kAttachWord);
  // The run-time bits of the flags word are the program's, whatever the file stored.
  set_flag(11, false);
  set_flag(28, false);
}

bool QeGenerater::SetUpLists() {
  const u32 chunk = std::min(GetBnum() * 16, GetChunkCapacity());
  u8* base = Chunk();
  for (int k = 0; k < 4; ++k) {
    lists_[k] = QeCodeTag::At(g_empty_list);
    limits_[k] = g_empty_list + 4;
  }
  if (chunk < gen_chunk::kHeaderEnd) {
    WarningPrintf("Generater[%s]: chunk of %u bytes is shorter than its header; not run\n", GetNameStr(), chunk);
    return false;
  }
  u32 offs[4];
  for (int k = 0; k < 4; ++k) {
    offs[k] = le::load32(base + gen_chunk::kListOffsets + 4 * k);
    if (offs[k] < gen_chunk::kHeaderEnd || offs[k] % 4 != 0 || offs[k] > chunk - 4) {
      WarningPrintf("Generater[%s]: its %s list at byte %u lies outside its %u-byte chunk; not run\n", GetNameStr(),
                    kListNames[k], offs[k], chunk);
      return false;
    }
  }
  // Each list must end inside the chunk. A tag of size 0, or one whose words run past the
  // chunk, becomes the list's end (the walk could not go on past it): reported once.
  bool reported = false;
  for (int k = 0; k < 4; ++k) {
    u32 off = offs[k];
    for (;;) {
      QeCodeTag* t = QeCodeTag::At(base + off);
      if (t->code() == 0) break;
      const u32 words = t->size();
      // The tag's own words, and the next tag word after them, must lie in the chunk.
      if (words == 0 || off + 4 * words + 4 > chunk) {
        if (!reported) {
          WarningPrintf("Generater[%s]: its %s list breaks off at byte %u (%s); the list ends there\n", GetNameStr(),
                        kListNames[k], off, words == 0 ? "a tag of size 0" : "a tag runs past the chunk");
          reported = true;
        }
        t->setWord(0x100u);  // an end tag
        break;
      }
      off += 4 * words;
    }
    lists_[k] = QeCodeTag::At(base + offs[k]);
    limits_[k] = base + chunk;
  }
  walk_reported_ = reported;
  // Reference slots are filled by this program only.
  for (QeCodeTag* t = lists_[0]; t; t = NextTag(0, t)) {
    for (const SlotOf& s : kGenerateSlots)
      if (t->code() == s.code && HasBytes(t, 4 * (s.op + 1))) t->setU32At(s.op, 0);
  }
  for (QeCodeTag* t = lists_[1]; t; t = NextTag(1, t)) {
    int ops[3], n;
    initSlots(t->code(), ops, &n);
    for (int i = 0; i < n; ++i)
      if (HasBytes(t, 4 * (ops[i] + 1))) t->setU32At(ops[i], 0);
  }
  for (QeCodeTag* t = lists_[2]; t; t = NextTag(2, t)) {
    for (const SlotOf& s : kIdleSlots)
      if (t->code() == s.code && HasBytes(t, 4 * (s.op + 1))) t->setU32At(s.op, 0);
    if (t->code() == kTextureAnimateCode)
      for (int op = kTextureFrameFirst; op <= kTextureFrameLast && HasBytes(t, 4 * (op + 1)); ++op) t->setU32At(op, 0);
  }
  for (QeCodeTag* t = lists_[3]; t; t = NextTag(3, t)) {
    for (const SlotOf& s : kDieSlots)
      if (t->code() == s.code && HasBytes(t, 4 * (s.op + 1))) t->setU32At(s.op, 0);
  }
  le::store32(base + gen_chunk::kVtxPos, 0);
  return true;
}

QeCodeTag* QeGenerater::NextTag(int k, QeCodeTag* t) {
  if (t->code() == 0) return nullptr;
  const u32 words = t->size();
  const u8* n = t->bytes() + 4 * words;
  if (words == 0 || n + 4 > limits_[k]) {
    ReportBrokenList(k, t->bytes());
    return nullptr;
  }
  return QeCodeTag::At(const_cast<u8*>(n));
}

void QeGenerater::ReportBrokenList(int k, const u8* at) {
  if (walk_reported_) return;
  walk_reported_ = true;
  WarningPrintf("Generater[%s]: its %s list breaks off at byte %ld; the walk ends there\n", GetNameStr(), kListNames[k],
                static_cast<long>(at - Chunk()));
}

void QeGenerater::Open() {
  ref_mtx = nullptr;
  childs = nullptr;
  attach_childs = nullptr;
  parent_elem = nullptr;
  usable_ = SetUpLists();
  SetCaster(nullptr);
  SetTarget(nullptr);
  for (int i = 0; i < 3; ++i) fit_pos_scale[i] = fit_model_scale[i] = 1.0f;
  offset_attach_tag = usable_ ? GetCode(static_cast<InitCode>(InitAttachOffset)) : nullptr;
  if (offset_attach_tag && !HasBytes(offset_attach_tag, 28)) offset_attach_tag = nullptr;
  if (usable_ && !NeedsActor() && init_active() && !is_active()) Activate();
}

void QeGenerater::Close() {
  if (is_active()) Unlink();
  KillAll(nullptr);
  QeResource::Close();
}

QeResource* QeGenerater::Clone() {
  const u32 extra = QeResource::extend_mem_size;
  QeResource::extend_mem_size = gen_chunk::kHeaderEnd + extra;
  QeGeneraterClone* c = new QeGeneraterClone(this);
  QeResource::extend_mem_size = 0;
  if (!c) return nullptr;
  c->master = static_cast<QeResource*>(this);
  Link(c);
  return c;
}

int QeGenerater::OnDeleteCaster() {
  if (!IsShadow()) return 0;
  delete this;
  return 1;
}

int QeGenerater::OnDeleteTarget() { return OnDeleteCaster(); }

QeVtxRes* QeGenerater::vtx_pos() const {
  const u32 a = le::load32(Chunk() + gen_chunk::kVtxPos);
  return a ? ee::ptr<QeVtxRes>(a) : nullptr;
}

bool QeGenerater::NeedsActor() const {
  const u32 k = AttachKind();
  return k != 0 && k != 14 && k != 15 && k != 20;
}

// ---- References and elements -------------------------------------------------------------

void QeGenerater::AddRef() {
  QeResource::AddRef();
  ++ref_cnt;
}

int QeGenerater::SubRef() {
  if (QeResource::SubRef()) return 1;
  --ref_cnt;
  if (ref_cnt == 0 && IsShadow()) {
    if (is_active()) Unlink();
    delete this;
    return 1;
  }
  return 0;
}

void QeGenerater::AddElem(QeElem* e) {
  e->family_prev = nullptr;
  e->family_next = childs;
  if (childs) childs->family_prev = e;
  childs = e;
  AddRef();
}

void QeGenerater::SubElem(QeElem* e) {
  if (e->family_prev) {
    e->family_prev->family_next = e->family_next;
  } else if (childs == e) {
    childs = e->family_next;
  }
  if (e->family_next) e->family_next->family_prev = e->family_prev;
  e->family_next = e->family_prev = nullptr;
  SubRef();
}

void QeGenerater::AddAttachElem(QeElem* e) {
  e->attach_prev = nullptr;
  e->attach_next = attach_childs;
  if (attach_childs) attach_childs->attach_prev = e;
  attach_childs = e;
  AddRef();
}

void QeGenerater::SubAttachElem(QeElem* e) {
  if (e->attach_prev) {
    e->attach_prev->attach_next = e->attach_next;
  } else if (attach_childs == e) {
    attach_childs = e->attach_next;
  }
  if (e->attach_next) e->attach_next->attach_prev = e->attach_prev;
  e->attach_next = e->attach_prev = nullptr;
  SubRef();
}

int QeGenerater::KillAll(QeGenerater* gen) {
  ref_cnt = static_cast<s16>(ref_cnt + 10000);
  QeEndSoundElems(this);  // their references go while the count cannot reach 0
  while (attach_childs) delete attach_childs;
  int ran = 0;
  // The list is taken off first: elements `gen` makes meanwhile (gen may be this
  // generator) are not killed by this call.
  QeElem* e = childs;
  childs = nullptr;
  while (e) {
    QeElem* next = e->family_next;
    if (next) next->family_prev = nullptr;
    e->family_next = nullptr;
    if (gen) {
      const s16 saved = gen->interval_time();
      gen->set_interval_time(static_cast<s16>(qedb.neck + 1));
      gen->interval_wait = 0;
      gen->Idle(e);
      gen->set_interval_time(saved);
      ran = 1;
    }
    // Back at the head of a list of its own, so that its destructor finds it.
    e->family_prev = nullptr;
    e->family_next = childs;
    if (childs) childs->family_prev = e;
    childs = e;
    delete e;
    e = next;
  }
  ref_cnt = static_cast<s16>(ref_cnt - 10000);
  return ran;
}

namespace {

// Ends a clone's run: out of the active list, and its run reference dropped when the run
// had time left. True when that deleted it.
bool finishRun(QeGenerater* g) {
  if (g->is_active()) g->Unlink();
  if (g->howlong() != 0 && g->cnt < g->howlong()) {
    g->cnt = g->howlong();
    return g->SubRef() != 0;
  }
  return false;
}

QeGenerater* cloneOf(QeObject* o) {
  if (!o || !o->IsKindOf(&QeGeneraterClone::classQeGeneraterClone)) return nullptr;
  return static_cast<QeGenerater*>(static_cast<QeResource*>(o));
}

}  // namespace

int QeGenerater::DeleteClone(VmAttachActor* caster_actor, VmAttachActor* target_actor, char finish,
                             QeGenerater* gen) {
  QeResource* m = IsShadow() ? GetMaster() : this;
  int ran = 0;
  // One pass over the list; true when something was deleted (the walk starts again).
  auto handle = [&](QeGenerater* c, bool compare_target) -> bool {
    if (c == this) {
      if (finish) return finishRun(c);
      ran |= c->KillAll(gen);
      return false;
    }
    if (c->GetMaster() != m) return false;
    if (compare_target && c->GetTarget() && c->GetTarget() != target_actor) return false;
    if (finish) return finishRun(c);
    c->AddRef();
    ran |= c->KillAll(gen);
    if (!c->SubRef()) delete c;
    return true;
  };
  if (caster_actor) {
    bool again = true;
    while (again) {
      again = false;
      for (QeAttachments* a = caster_actor->attached_caster; a; a = a->next_attach_caster) {
        QeGenerater* c = cloneOf(a->GetQeObject());
        if (c && handle(c, true)) {
          again = true;
          break;
        }
      }
    }
  } else {
    bool again = true;
    while (again) {
      again = false;
      for (QeGenerater* g = top; g; g = g->next) {
        QeGenerater* c = g->IsKindOf(&QeGeneraterClone::classQeGeneraterClone) ? g : nullptr;
        if (c && handle(c, false)) {
          again = true;
          break;
        }
      }
    }
  }
  return ran;
}

int QeGenerater::IsNever() { return is_never_life() || GetLife() == 0 ? 1 : 0; }

// ---- Lists -----------------------------------------------------------------------------------

namespace {
QeCodeTag* findCode(QeGenerater* g, int k, QeCodeTag* first, u32 code) {
  for (QeCodeTag* t = first; t; t = g->NextTag(k, t))
    if (t->code() == code) return t;
  return nullptr;
}
}  // namespace

QeCodeTag* QeGenerater::GetCode(GenerateCode c) { return findCode(this, 0, generate_tag(), static_cast<u32>(c)); }
QeCodeTag* QeGenerater::GetCode(InitCode c) { return findCode(this, 1, init_tag(), static_cast<u32>(c)); }
QeCodeTag* QeGenerater::GetCode(IdleCode c) { return findCode(this, 2, idle_tag(), static_cast<u32>(c)); }
QeCodeTag* QeGenerater::GetCode(DieCode c) { return findCode(this, 3, die_tag(), static_cast<u32>(c)); }

QeCodeTag* QeGenerater::LifeTag() {
  QeCodeTag* t = init_tag();
  if (t->code() != InitLife && !t->error_yet()) {
    ErrPrintf("%s", kMsgInitLife);
    t->set_error_yet(true);
  }
  return t;
}

void QeGenerater::GetPos(float* out) {
  QeCodeTag* t = LifeTag();
  const bool has = HasBytes(t, init_life::kPos + 12);
  for (int i = 0; i < 3; ++i) out[i] = has ? le::loadF32(t->bytes() + init_life::kPos + 4 * i) : 0.0f;
  out[3] = 1.0f;
}

int QeGenerater::GetModelType() {
  QeCodeTag* t = LifeTag();
  return HasBytes(t, init_life::kResType + 1) ? static_cast<s8>(t->bytes()[init_life::kResType]) : 0;
}

u32 QeGenerater::GetElemStatus() {
  QeCodeTag* t = LifeTag();
  return HasBytes(t, init_life::kStatus + 4) ? t->u32At(1) : 0;
}

float QeGenerater::GetGenerateNum() {
  const int per = 60 / (interval_time() + 1 == 0 ? 1 : interval_time() + 1);
  return static_cast<float>(per) * static_cast<float>(generate_num() + 1);
}

int QeGenerater::GetLife() {
  QeCodeTag* t = LifeTag();
  return HasBytes(t, init_life::kLife + 2) ? le::loadS16(t->bytes() + init_life::kLife) : 0;
}

// ---- Opening and closing of files -----------------------------------------------------------

void QeGenerater::SysInit() {
  top = nullptr;
  next_execute = nullptr;
  current_execute = nullptr;
  active_generaters_num = 0;
  sys_generated_num = 0;
}

namespace {
bool inFile(QeResource* r, QeResourceFile* file) {
  for (QeResourceFile* p = r->GetParent(); p; p = p->GetParent())
    if (p == file) return true;
  return false;
}
}  // namespace

void QeGenerater::SysClose(QeResourceFile* file) {
  if (!file) return;
  for (QeGenerater* g = top; g;) {
    QeGenerater* n = g->next;
    if (inFile(g, file)) {
      g->KillAll(nullptr);
      g->ref_cnt = 0;
    }
    g = n;
  }
  int depth = 0;
  for (QeResource* r = file; r; r = r->GetNext()) {
    const u32 t = r->GetHeader()->type();
    if (t == Rmp) {
      ++depth;
    } else if (t == Terminate) {
      if (--depth <= 0) break;
    } else if (t == Generater && r->IsKindOf(&QeGenerater::classQeGenerater) && inFile(r, file)) {
      QeGenerater* g = static_cast<QeGenerater*>(r);
      g->KillAll(nullptr);
      g->ref_cnt = 0;
    }
  }
  current_execute = nullptr;
}

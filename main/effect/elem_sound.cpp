// Sound elements of effect generators (model type Sep).
#include "main/effect/elem_sound.h"

#include <cstring>

#include "main/effect/effect_internal.h"
#include "main/effect/elem_code.h"

QeGeneraterSound::~QeGeneraterSound() {
  releasing_ = true;
  EndAll();
}

void QeGeneraterSound::ElemGone(QeSoundElem*) {
  // The generator may go with this reference (and this view with it): nothing after it.
  if (!releasing_) gen_->SubRef();
}

bool QeGeneraterSound::ExecTag(QeSoundElem* s) {
  // The element's block holds the work area InitLife gave it.
  QeCodeTag* life = gen_->init_tag();
  const bool sized = life->code() == InitLife && effect_detail::HasBytes(life, init_life::kTagBytes);
  const u32 work = sized ? life->bytes()[init_life::kSize] : 0;
  QeSoundElemIdle(gen_, s, QeSoundElemWork(s), work);
  return false;
}

void QeGeneraterSound::EndAll() {
  // Deleting unlinks the element; the walk starts again from the head each time.
  for (QeSoundElem* s = QeSoundElem::head; s;) {
    if (s->document == this) {
      delete s;
      s = QeSoundElem::head;
    } else {
      s = s->next;
    }
  }
}

QeGeneraterSound* QeGetSoundGenerator(QeGenerater* gen) {
  if (!gen) return nullptr;
  if (!gen->sound_view) gen->sound_view = new QeGeneraterSound(gen);
  return gen->sound_view;
}

void QeEndSoundElems(QeGenerater* gen) {
  if (gen && gen->sound_view) gen->sound_view->EndAll();
}

void QeReleaseSoundGenerator(QeGenerater* gen) {
  if (!gen || !gen->sound_view) return;
  QeGeneraterSound* v = gen->sound_view;
  gen->sound_view = nullptr;
  delete v;
}

QeSoundElem* QeMakeSoundElem(QeGenerater* gen, QeSepRes* model, u32 work_bytes, const float* pos, s32 life) {
  QeGeneraterSound* owner = QeGetSoundGenerator(gen);
  if (!owner || !model) return nullptr;
  QeElemCore::extend_mem_size = work_bytes;
  QeSoundElem* s = new QeSoundElem(owner, model);
  QeElemCore::extend_mem_size = 0;
  if (!s) return nullptr;
  gen->AddRef();
  std::memset(QeSoundElemWork(s), 0, work_bytes);
  for (int i = 0; i < 3; ++i) s->pos[i] = pos ? pos[i] : 0.0f;
  s->pos[3] = 1.0f;
  s->life = static_cast<float>(life);
  s->org_life = static_cast<float>(life);
  return s;
}

u8* QeSoundElemWork(QeSoundElem* s) { return reinterpret_cast<u8*>(s) + s->GetRuntimeClass()->size; }

QeGenerater* QeSoundElemGenerater(QeSoundElem* s) {
  auto* v = dynamic_cast<QeGeneraterSound*>(s ? s->document : nullptr);
  return v ? v->generater() : nullptr;
}

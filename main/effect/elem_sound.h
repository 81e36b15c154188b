// Sound elements of effect generators (model type Sep). A generator whose model is a sound
// effect makes a QeSoundElem (main/sound) in place of a drawn element. Sound sees its owner
// through QeSoundGenerator; QeGeneraterSound is that view of one generator, made on first
// need and owned by the generator, which ends its live sound elements when it kills its
// elements or goes. Each live sound element holds one reference on its generator, as a drawn
// element does. docs/effects.md.
#pragma once

#include "main/effect/generater.h"
#include "main/sound/sound.h"

class QeGeneraterSound : public QeSoundGenerator {
 public:
  explicit QeGeneraterSound(QeGenerater* gen) : gen_(gen) {}
  // Ends every sound element that still names this owner.
  ~QeGeneraterSound() override;
  QeGeneraterSound(const QeGeneraterSound&) = delete;
  QeGeneraterSound& operator=(const QeGeneraterSound&) = delete;

  bool IsNever() override { return gen_->IsNever() != 0; }
  const float* GetRefMatrix() override { return gen_->ref_mtx ? &gen_->ref_mtx[0][0] : nullptr; }
  // The generator's idle list on the element (only the sound codes act); never ends it.
  bool ExecTag(QeSoundElem* s) override;
  // A sound element went: its reference on the generator goes (not while the generator
  // itself is going).
  void ElemGone(QeSoundElem* s) override;
  QeGenerater* generater() const { return gen_; }

  // Deletes the live sound elements of this owner (their sounds fade out).
  void EndAll();

 private:
  QeGenerater* gen_;
  bool releasing_ = false;
};

// The generator's sound view, made on first need (null when no memory).
QeGeneraterSound* QeGetSoundGenerator(QeGenerater* gen);
// What the generator's KillAll and destructor call: its sound elements end (and, on
// release, the view goes).
void QeEndSoundElems(QeGenerater* gen);
void QeReleaseSoundGenerator(QeGenerater* gen);

// The sound element of one InitLife: `model` takes a reference on its file; the block has
// `work_bytes` of cleared work area after the object (the key codes' slots); position
// (x, y, z, 1) and life as given. Null when no block could be had.
QeSoundElem* QeMakeSoundElem(QeGenerater* gen, QeSepRes* model, u32 work_bytes, const float* pos, s32 life);
// The element's work area (after the object, at its runtime class's size).
u8* QeSoundElemWork(QeSoundElem* s);
// The generator that made the sound element, or null (not an effect's).
QeGenerater* QeSoundElemGenerater(QeSoundElem* s);

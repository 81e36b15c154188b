// Motion layers: queued motions with their weight ramps, the seven layers of a model object
// and their evaluation into one pose.
//
// A layer (PaMotionQueList) is a list of queued items (PaQue), oldest first. The newest motion
// fades in over the older ones, replaced or finished motions fade out or are removed, and the
// manager (PaMotionMan) evaluates layers 4 down to 0 into the pose elements, so that a higher
// layer keeps the elements it wrote, then blends layers 5 and 6 over the result with their
// layer weight. Every step runs once per elapsed display frame (qedb.neck).
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/core/core.h"
#include "main/motion/mod.h"
#include "main/motion/pose.h"

// What the motion layers ask of the character that owns them; the skeleton actor implements
// it. GetMotStop() is nonzero while the character's state stops its motion;
// is_motionque_empty is set by the layers when the newest motion of a base layer (0 to 2)
// has finished, and cleared by a layer-0 append.
class PaMotionActor {
 public:
  virtual int GetMotStop() = 0;
  char is_motionque_empty = 0;

 protected:
  PaMotionActor() = default;
  ~PaMotionActor() = default;
};

// One queued item of a layer with its weight ramp.
class PaQue : public QeElemObject {
 public:
  enum : u8 { kSteady = 0, kFadeIn = 1, kTimedRemoval = 2, kFadeOut = 3 };

  static const QeRuntimeClass classPaQue;
  const QeRuntimeClass* GetRuntimeClass() const override;

  PaQue() = default;
  virtual ~PaQue() = default;
  virtual QeResourceFile* GetResFile() = 0;
  virtual u32 GetResId() = 0;
  virtual PaMOD* GetMod() = 0;
  virtual PaMOD* GetMod(int) { return nullptr; }
  virtual void SetMod(QeResource* mod) = 0;
  virtual void SetSpeed(float speed) = 0;
  virtual float GetFrame() = 0;
  virtual void UpdateFrame(PaMotionActor* actor, int layno) = 0;
  virtual void CalcMotion(int layer, PaElem* ebuf, int nbelem, u8* aflg, PaQue* prev) = 0;
  virtual int IsZombi() = 0;
  virtual void ControlBlendWeight(float) {}

  // Removal after nbframe frames (steady), or the fade-in turned to a fade-out ending then;
  // an item already going dies at the next check when nbframe <= 1.
  void Kill(float nbframe);
  // A fade from the current weight to 0 over ret_idle_nbframe frames, then removal.
  void Kill();
  // One frame's step of the ramp (qedb.neck elapsed frames); 1 alive, 0 dead.
  int CheckStatus();

  PaQue* next = nullptr;  // the next (newer) item, null for the newest
  u8 status = 0;
  float timer = 0.0f;     // frames left until removal (states 2 and 3)
  float wt = 0.0f;        // current weight
  float wt_timer = 0.0f;  // frames left of the weight ramp
  float wt_vec = 0.0f;    // weight change per frame
  float blend_weight = 0.0f;
  float ret_idle_nbframe = 0.0f;
};

// A queued motion.
class PaMotionQue : public PaQue {
 public:
  static const QeRuntimeClass classPaMotionQue;
  const QeRuntimeClass* GetRuntimeClass() const override;

  PaMotionQue() : cursor(PaMOD::NewCursorOwner()) {}
  // Releases the reference the queue holds on the motion's resource file.
  ~PaMotionQue() override;
  QeResourceFile* GetResFile() override { return resf; }
  u32 GetResId() override { return resid; }
  // The motion data of mod_res (through its master), or null: no resource, or a motion that
  // was refused or is not open.
  PaMOD* GetMod() override;
  void SetMod(QeResource* mod) override {
    mod_res = mod;
    cursor = PaMOD::NewCursorOwner();  // the old motion's cursors are not this one's
  }
  void SetSpeed(float s) override { speed = s; }
  float GetFrame() override { return frame; }
  // Advances the frame, wraps it at the ends and finishes the motion after its loops.
  void UpdateFrame(PaMotionActor* actor, int layno) override;
  void CalcMotion(int layer, PaElem* ebuf, int nbelem, u8* aflg, PaQue* prev) override;
  int IsZombi() override { return nloop < 0; }

  float frame = 0.0f;
  float speed = 0.0f;
  int nloop = 0;          // 0 endless; n ends at the n-th end; -1 finished (a zombie)
  u32 resid = 0;
  // The motion resource as the caller found it in the list: its fixed handler when it is a
  // movable resource, so the queue keeps it across compaction.
  QeResource* mod_res = nullptr;
  float end_frame = 0.0f;  // above 0: wraps or ends here instead of at the last key
  u32 cursor;              // the motion's replay cursors (PaMOD::NewCursorOwner)
  QeResourceFile* resf = nullptr;
};

// One motion layer.
class PaMotionQueList {
 public:
  PaMotionQueList() = default;
  ~PaMotionQueList();  // deletes every item
  PaMotionQueList(const PaMotionQueList&) = delete;
  PaMotionQueList& operator=(const PaMotionQueList&) = delete;

  // AppendSync, then the new queue's frame set to sframe (no phase synchronisation).
  PaMotionQue* Append(QeResource* mod, float blend, float speed, int nloop, float nbframe,
                      float ret_idle_nbframe, float sframe, float eframe);
  // Queues mod fading in over nbframe frames, synchronises its phase with the newest item's,
  // kills that one when the fade-in ends and trims the layer to three items. The new queue,
  // or null after a warning (no resource, no memory).
  PaMotionQue* AppendSync(QeResource* mod, float blend, float speed, int nloop, float nbframe,
                          float ret_idle_nbframe, float sframe, float eframe);
  void DeleteAll();               // deletes every item now
  void DeleteAll(float nbframe);  // Kill(nbframe) on every item
  PaQue* GetTail();
  PaQue* GetPrev(PaQue* que);
  int GetNbQue();
  int IsExistZombiQue();
  void UpdateFrame(PaMotionActor* actor, int layer);
  // Steps every item's weight ramp and removes the dead ones (a base layer keeps its newest).
  void CheckStatusQue(PaMotionActor* actor, int layno);
  // Evaluates the items, oldest first, skipping one hidden under a newer item at full weight,
  // and recomputes the layer weight.
  void CalcMotion(PaElem* ebuf, int nbelem, u8* aflg);

  PaQue* start = nullptr;  // the oldest item
  float masterTime = 1.0f;
  int layer = 0;
  float weight = 0.0f;

 private:
  void Remove(PaQue* que);
};

// The seven motion layers of a model object.
class PaMotionMan {
 public:
  static constexpr int kLayers = 7;
  PaMotionMan();  // each layer knows its number

  // Queues mod on layer layno: refused while the actor's motion is stopped and its queue is
  // not empty, or for a layer outside 0 to 6. A layer-0 append clears is_motionque_empty.
  PaMotionQue* Append(PaMotionActor* actor, QeResource* mod, float weight, float speed, int nloop,
                      float nbframe, float ret_nbframe, int layno, float sframe, float eframe);
  PaMotionQue* AppendSync(PaMotionActor* actor, QeResource* mod, float weight, float speed,
                          int nloop, float nbframe, float ret_nbframe, int layno, float sframe,
                          float eframe);
  // The pose of all layers into the first nbelem elements; 1 when evaluated, 0 when skipped
  // (no elements, no motion on layers 0 to 4, no scratch array).
  int CalcMotion(PaElem* ebuf, int nbelem, u8* aflg);

  PaMotionQueList motionQueList[kLayers];
};

// The scratch poses of one draw pass (128 elements, element heap) for layers 5 and 6; null
// outside a draw pass or when the heap could not supply them.
inline constexpr int kElemBufBldLaySize = 128;
extern PaElem* ElemBufBldLay;
void PaCreateElemBufBldLay();   // at the start of a draw pass
void PaDestroyElemBufBldLay();  // at its end

// The character-model kind of effect elements (model type Rmp): the element owns a skeleton
// actor built from the model's resource directory, runs the schedule of the generator's name
// on it when it first moves and places it, turned and scaled as the element, each time it is
// drawn; the actor system draws it. Element creation reaches it through the effects' kind hook
// (QeElemKindHooks), which start-up installs with QeSkeletonElemHooks().
#pragma once

#include "main/core/attach.h"
#include "main/effect/elem_kinds.h"
#include "main/render/math.h"

class VmSkeletonActor;

class QeSkeletonElem : public QeElem {
 public:
  static const QeRuntimeClass classQeSkeletonElem;
  const QeRuntimeClass* GetRuntimeClass() const override;

  explicit QeSkeletonElem(QeGenerater* gen);
  ~QeSkeletonElem() override;
  int OnMove() override;
  void OnDraw() override;

  MATRIX screen_mtx;
  u8 bIsFirstOnMove = 0;
  VmSkeletonActor* actor = nullptr;  // owned; null when the element heap had no room

 private:
  // Forgets the actor when something else deletes it first (all actors go at a zone change).
  struct ActorWatch : QeAttachments {
    QeSkeletonElem* owner = nullptr;
    int OnDeleteCaster() override;
  };
  ActorWatch watch_;

  // The element's world position into every position the actor keeps.
  void PlaceActor(const float* p);
};

// The kind hooks the actors give the effects: the character-model element and the view of a
// disintegration's triangle list.
QeElemKindHooks QeSkeletonElemHooks();

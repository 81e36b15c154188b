// The character-model kind of effect elements and the kind hooks the actors give the effects.
#include "main/actor/skeleton_elem.h"

#include <cstring>
#include <new>

#include "console/vu0/vu0.h"
#include "main/actor/skeleton_actor.h"
#include "main/effect/generater.h"
#include "main/effect/scheduler.h"
#include "main/motion/osm_capture.h"
#include "main/render/db.h"

const QeRuntimeClass QeSkeletonElem::classQeSkeletonElem = {"QeSkeletonElem", sizeof(QeSkeletonElem),
                                                             &QeElem::classQeElem};
const QeRuntimeClass* QeSkeletonElem::GetRuntimeClass() const { return &classQeSkeletonElem; }

int QeSkeletonElem::ActorWatch::OnDeleteCaster() {
  if (owner) owner->actor = nullptr;
  return 0;  // the actor unlinks the watch itself
}

QeSkeletonElem::QeSkeletonElem(QeGenerater* gen) : QeElem(gen) {
  screen_mtx.Unit();
  bIsFirstOnMove = 0;
  // The actor's block takes the pending extension too, which then ends here.
  void* mem = QeElemCore::operator new(sizeof(VmSkeletonActor));
  QeElemCore::extend_mem_size = 0;
  if (!mem) return;
  actor = ::new (mem) VmSkeletonActor(0u);
  watch_.owner = this;
  watch_.SetCaster(actor);
  if (model) {
    // The actor drops a reference of its model when it goes (a file's own, else the holding
    // file's): one is taken for it here.
    if (model->IsKindOf(&QeResourceFile::classQeResourceFile))
      static_cast<QeResourceFile*>(model)->AddRef(1);
    else
      model->AddRef();
    actor->SetModel(model);
  }
  alignas(16) float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  VmAttachActor* caster = gen ? gen->GetCaster() : nullptr;
  if (caster) std::memcpy(p, caster->GetPos(), sizeof p);
  PlaceActor(p);
}

QeSkeletonElem::~QeSkeletonElem() {
  if (VmSkeletonActor* a = actor) {
    watch_.SetCaster(nullptr);
    actor = nullptr;
    delete a;
  }
}

void QeSkeletonElem::PlaceActor(const float* p) {
  std::memcpy(static_cast<VmAttachActor*>(actor)->pos, p, 16);
  std::memcpy(static_cast<VmCollisionActor*>(actor)->pos, p, 16);
  std::memcpy(actor->pos, p, 16);
  actor->pos[3] = 1.0f;
  float q[4];
  std::memcpy(q, p, sizeof q);
  actor->SetPos(q);
}

int QeSkeletonElem::OnMove() {
  if (!bIsFirstOnMove) {
    QeGenerater* g = document;
    if (g && actor) {
      // The schedule named as the generator (a shadow copy goes by its master's name).
      QeResource* named = g->IsShadow() ? g->GetMaster() : g;
      QeResourceFile* file = g->GetParent();
      if (!file && named) file = named->GetParent();
      QeResource* r = file && named ? file->FindResourceUnder(QeResource::Scheduler, named->GetId()) : nullptr;
      if (r && r->IsKindOf(&QeScheduler::classQeScheduler))
        static_cast<QeScheduler*>(r)->Execute(actor, g->GetTarget(), 0, nullptr);
    }
    bIsFirstOnMove = 1;
  }
  status |= elem_status::z_absolute_offset;
  // The element lives as long as a schedule drives its actor.
  if (actor && (actor->sch_ref_cnt & 0xFF) != 0 && life - qedb.neck <= 0) life = qedb.neck + 1;
  return QeElem::OnMove();
}

void QeSkeletonElem::OnDraw() {
  if (!actor) return;
  alignas(16) float w[4];
  GetWorldPos(w);
  PlaceActor(w);
  if (!actor->IsDirectionLock()) {
    actor->dir[0] = QeElemWrapAngle(rot.x);
    actor->dir[1] = QeElemWrapAngle(rot.y);
    actor->dir[2] = QeElemWrapAngle(rot.z);
  }
  // Drawn in world space with the element's scale and orientation.
  alignas(16) float m[4][4];
  GetScreenMatrix(m);
  sceVu0MulMatrix(screen_mtx.mat, qedb.camera_inv.mat, m);
  actor->extend_mat = screen_mtx.mat;
  const u32 c = GetRgbInt();
  actor->SetColor(c);
  actor->alpha_base = static_cast<float>(c >> 24) / 128.0f;
}

// ---- Hooks -----------------------------------------------------------------------------------

namespace {

QeElem* makeSkeletonElem(QeGenerater* gen) { return new QeSkeletonElem(gen); }

// Uploads the captured model's textures, while a character still owns that model (the list
// may outlive the character that fell apart).
void sendCapturedTextures(void* obj) {
  for (VmActor* a = VmActor::top; a; a = a->next) {
    if (a->IsKindOf(&VmSkeletonActor::classVmSkeletonActor) && static_cast<VmSkeletonActor*>(a)->obj == obj) {
      static_cast<PaObject*>(obj)->SendTexture();
      return;
    }
  }
}

bool triParticles(void* list, LU_TriParticleList* out) {
  auto* l = static_cast<DisintegratedTriList*>(list);
  if (!l || l->poly_num <= 0) return false;
  static_assert(sizeof(EfPolygon) == sizeof(LU_TriParticle));
  out->poly_num = l->poly_num;
  out->poly_list = reinterpret_cast<const LU_TriParticle*>(l->Poly(0));
  out->send_texture = sendCapturedTextures;
  out->obj = l->obj;
  return true;
}

}  // namespace

QeElemKindHooks QeSkeletonElemHooks() {
  QeElemKindHooks h;
  h.make_skeleton_elem = makeSkeletonElem;
  h.tri_particles = triParticles;
  return h;
}

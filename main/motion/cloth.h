// Cloth parts: a mesh part whose first vertices are skinned to skeleton elements like any
// mesh vertex (fixed) and whose others are simulated each drawn frame as a mass-spring net
// (capes, skirts, coat tails), then drawn by the model program's cloth entry.
//
// The part lives in the OSM payload (main/motion/osm.h) and is read in place through
// PaCloth, a class without fields of its own laid at the part header; its layout is
// PaClothLayout's (docs/motion.md "Cloth parts"). While the part is open its stored offsets
// hold EE addresses. The free vertices' positions persist in the payload from frame to frame.
#pragma once

#include "console/bytes/bytes.h"
#include "console/ee/types.h"
#include "main/motion/osm.h"

class PaSKD;
class PaObject;
class VmActor;
class QeTexInfoRes;
struct PaElemRef;
struct PaObjectDrawInfo;

// What the cloth asks of the actor that owns the model (the actor classes answer; start-up
// installs the table and the hook check names an empty slot). The cloth calls both slots
// without a test.
struct PaClothActorHooks {
  // Non-zero while the actor stands indoors (no wind reaches its cloth).
  int (*indoor_flag)(VmActor* actor) = nullptr;
  // The actor's model object (whose movement vector the cloth follows), or null.
  PaObject* (*model_object)(VmActor* actor) = nullptr;
};
void PaSetClothActorHooks(const PaClothActorHooks& hooks);
const PaClothActorHooks& PaGetClothActorHooks();

// The GS TEX0 value of a mesh texture: base and width, format, width and height as log2 of the
// next power of two, TCC 1, modulate, the palette's base and format, CLD 1; 0 for null or a
// texture without its graphics part.
u64 PaMakeTex0(QeTexInfoRes* t);

class PaCloth {
 public:
  using L = PaClothLayout;

  // Relocation: `top` (the EE address of the PaOSM header) added to every nonzero offset,
  // or taken off again.
  void Open(unsigned int top);
  void Close(unsigned int top);

  // Marks every element of both skin-group tables and its mirror element (and their
  // ancestors) in aflg.
  void SetupActiveFlg(unsigned char* aflg, PaSKD* skd);

  // One simulation step and the part's packets (appended to info->pack at info->cnt). Uses
  // info->actor, info->eref, info->object. Without its two work buffers (or without a
  // skeleton) the part is skipped this frame.
  void Draw(PaObjectDrawInfo* info);
  // Once placed, moves every free vertex by the owner's movement vector: the net follows
  // rigidly while the part is not drawn.
  void UpdateVertex(VmActor* actor);

  // --- the steps of Draw (vbuf and nbuf hold nbvtx four-float entries)
  // Skins the fixed vertices into vbuf; the first call places the free ones at their skinned
  // rest positions and marks each linked pair once; later calls move the free net by the
  // owner's movement vector `vec` (null: no movement). eref holds nbelem matrices; an element
  // number outside them reads as element 0.
  void TransformVertex(const float* vec, const PaElemRef* eref, int nbelem, float (*vbuf)[4]);
  // One step of the free vertices: damping, gravity, wind (when not indoors), four spring
  // passes, then the collision spheres of `obj` (null: none).
  void Idle(int indoor, PaObject* obj, const float (*vbuf)[4], const float (*nbuf)[4]);
  void CollisionProc(PaObject* obj, const float (*vbuf)[4]);
  // Vertex normals of the strips of the first nbgroup group records (unit length, w 1).
  void CalcVertexNormal(float (*nbuf)[4], const float (*vbuf)[4]);
  // One strip's packet; returns the record after it.
  const u8* MakePacket(PaObjectDrawInfo* info, const u8* strip, u32 primcode, const float (*vbuf)[4],
                       const float (*nbuf)[4]);
  void MakeGroupPacket(PaObjectDrawInfo* info, const u8* group);

  // Segment p0-p1 against the sphere (c, r): 0 both ends inside, 1 push p1, 2 push p0,
  // 3 push both, 4 no contact; `push` is written for 1 to 3.
  static int GetIntersectionCollision(float r, const float c[4], const float p0[4], const float p1[4],
                                      float push[4]);

  // --- reading the part (open)
  PaModelHd* Header() { return reinterpret_cast<PaModelHd*>(this); }
  int GetNbVtx() const { return le::load16(bytes() + 10); }
  int GetNbFixVtx() const { return le::load8(bytes() + L::kNbFixVtx); }
  int IsTrans() const { return le::load8(bytes() + L::kIsTrans); }
  int GetNbCobj() const { return le::load8(bytes() + L::kNbCobj); }
  float GetSpring(int i) const { return le::loadF32(bytes() + L::kSpring + 4 * i); }
  float GetDumper() const { return le::loadF32(bytes() + L::kDumper); }
  float GetGravity() const { return le::loadF32(bytes() + L::kGravity); }
  float GetMass() const { return le::loadF32(bytes() + L::kMass); }
  // Vertex i's record (48 bytes) and position record (pos at 0, posprev at 16); null when the
  // part has no vertex table or i is outside it.
  u8* Vertex(int i);
  u8* VertexPos(int i);
  void GetPos(int i, float out[4]);
  void GetPosPrev(int i, float out[4]);

 private:
  u8* bytes() { return reinterpret_cast<u8*>(this); }
  const u8* bytes() const { return reinterpret_cast<const u8*>(this); }
  u8* At(u32 field);  // the open address stored in `field`; null for 0 or outside memory
  void SkinGroups(u32 asignhd, int first, const PaElemRef* eref, int nbelem, float (*vbuf)[4], bool place);
  void MarkLinks();
};
static_assert(sizeof(PaCloth) == 1);

// Meshes: the 96-byte mesh header (LU_Vum) and its three group directories, read in place in
// a resource's payload. Open turns the stored offsets into EE addresses once (Mapping); a VUM
// resource is moved by heap compaction and re-bases them (ReMapping). Textures are bound by
// name and their TEX0 values patched into the packets; the packets are walked by the shared
// stream walker (lu_stream.h). Layout and checks: docs/world-data.md.
#pragma once

#include "console/bytes/bytes.h"
#include "main/core/resource.h"
#include "main/render/lu_stream.h"
#include "main/render/math.h"

class QeTexInfoRes;

// The mesh header. Only bytes: no class with pointers lies over the payload.
class LU_Vum {
 public:
  static constexpr u32 kBytes = 96;
  static constexpr u32 kMaxGroups = 256;   // later draws index fixed tables by group
  static constexpr u32 kMaxTextures = 100;
  enum Dir { kOpaque = 0, kTransparent = 1, kCollision = 2 };

  u8 version() const { return b_[0]; }
  u8 flag() const { return b_[1]; }
  void setFlag(u8 v) { b_[1] = v; }
  u8 mem_mapping() const { return b_[2]; }
  u8 tex_reattach() const { return b_[3]; }
  void setTexReattach(u8 v) { b_[3] = v; }
  u16 vertex_num() const { return le::load16(b_ + 4); }
  u16 polygon_num() const { return le::load16(b_ + 6); }
  u32 triangle_group() const { return le::load32(b_ + 8); }
  u32 transparent_group() const { return le::load32(b_ + 12); }
  u32 collision_group() const { return le::load32(b_ + 16); }
  u32 texInfo_list() const { return le::load32(b_ + 20); }
  s32 tex_reg_num() const { return le::loadS32(b_ + 24); }
  u32 tex_reg_list() const { return le::load32(b_ + 28); }
  float BMin(int k) const { return le::loadF32(b_ + 32 + 4 * k); }
  float BMax(int k) const { return le::loadF32(b_ + 48 + 4 * k); }
  const u8* selfID() const { return b_ + 64; }
  s32 tex_num() const { return le::loadS32(b_ + 80); }
  u32 TexList() const { return le::load32(b_ + 84); }

  // After Mapping: the directory (count, then block addresses), null for a collision
  // directory before version 2.
  u8* Directory(int dir) const;
  u32 GroupNum(int dir) const;
  u8* GroupBlock(int dir, u32 g) const;  // null past the count
  // The texture resource of index i: texInfo_list (version 3 on, VUM) or TexList's low word.
  QeTexInfoRes* Texture(int i, bool tex_info_list) const;

  void Mapping();
  void ReMapping(u32 new_adr);
  void AttachTexture2(const u64* TexRegs, int alpha, int fog) { attachAll(TexRegs, alpha, fog, kLayoutPlain); }
  void ResetTexture(int alpha, int fog);
  void SetFlag(int alpha, int fog, int anti);
  u8* GetBound(int no) const { return GroupBlock(kOpaque, static_cast<u32>(no)); }
  void GetBoundBox(int no, float* Min, float* Max) const { boxOf(kOpaque, no, Min, Max); }
  void GetBoundBoxTp(int no, float* Min, float* Max) const { boxOf(kTransparent, no, Min, Max); }
  float GetModelSize() const;
  // BMin and BMax from stored (x 16) to model units, w = 1.
  void ScaleBound();

  // Near-plane renderer entry points (main/render/lu_scis.h): group g of the triangle or
  // transparent directory into the open scissor packet. C is model to clip, P model to
  // screen (both without the 1/4096 position scale), V the offset vector (x, y added to S, T;
  // z to the depth), cull the back-face culling mode. A group past the directory adds nothing.
  void ScisDraw(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, int cull);
  void ScisDrawTp(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, int cull);
  // Two-target morph meshes (BMD layout): positions A x W.x + B x W.y.
  void ScisDrawMIME(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, const VECTOR& W, int cull);
  void ScisDrawTpMIME(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, const VECTOR& W, int cull);
  // Light-map kind: texture coordinates from M, the stream's colours unlit, no culling; the
  // colour vector is not used by the drawing.
  void ScisShadowDraw(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, const MATRIX& M,
                      const VECTOR& colour);

  // Mesh draws on vector unit 1 (main/render/lu_mesh.cpp). mat: model to view; col: RGBA
  // with 128 = 1.0; flag: the draw flag bits (docs/render-pipeline.md "Mesh draws").
  void SetUpMatrix(const float mat[4][4], u32 col, u32 flag, u32 light_id);
  void ActorDraw(const float mat[4][4], u32 col, u64 alpha, float w_offset, u32 flag, u32 env_id, u32 light_id);
  // tex (null: the mesh's own) for every texture slot, TCC at TEX0 bit 34.
  void SetTexture(QeTexInfoRes* tex, int tcc);
  void ResetTexReg();
  void ReAttachTexture();
  int DoesAlphaTest() const;

  // Effect-element draws (main/render/lu_vum_effect.cpp; docs/world-render.md "Effect mesh
  // draws"). s_offset, t_offset shift the texture coordinates; alpha is the ALPHA register
  // value; w_offset the depth offset. The distortion and light-map draws overwrite mat (the
  // model-to-world and the light-view matrix, both x 16).
  void EffectDraw(const float mat[4][4], u32 col, float s_offset, float t_offset, u64 alpha, float w_offset,
                  u32 flag, QeTexInfoRes* tex, const float unused[4][4], u32 env_id, u32 light_id);
  void DistortionDraw(float mat[4][4], u32 col, float s_offset, float t_offset, u64 alpha, float w_offset,
                      u32 flag, float distortion_amount);
  void LightMapDraw(float mat[4][4], u32 col, float s_offset, float t_offset, u64 alpha, float w_offset,
                    u32 flag, u64 dest_alpha);
  // The additive pass right after EffectDraw of the same mesh (it reuses that draw's matrices):
  // res null takes the system's specular texture, light null the first light's direction.
  void SpecularDraw(QeTexInfoRes* res, u32 col, const float* light, int clip_flag, float s_offset,
                    float t_offset);

  u8* bytes() { return b_; }
  const u8* bytes() const { return b_; }

 protected:
  // The packet patches over one group's stream (block + 64).
  void _attach_texture(u8* packet, const u64* TexRegs, int alpha, int fog, const LU_StreamLayout& l) const;
  void _reset_texture(u8* packet, int alpha, int fog, const LU_StreamLayout& l) const;
  void _set_flag(u8* packet, int alpha, int fog, int clear, int anti, const LU_StreamLayout& l) const;
  void attachAll(const u64* TexRegs, int alpha, int fog, const LU_StreamLayout& l, bool collision = true);
  void boxOf(int dir, int no, float* Min, float* Max) const;

  u8 b_[kBytes];
};
static_assert(sizeof(LU_Vum) == 96 && alignof(LU_Vum) == 1);

class LU_Bmd : public LU_Vum {
 public:
  void AttachTexture2(const u64* TexRegs, int alpha, int fog) { attachAll(TexRegs, alpha, fog, kLayoutMorph); }
};
static_assert(sizeof(LU_Bmd) == 96);

class LU_Mmd : public LU_Vum {
 public:
  void SetTexture(int tcc);
  // Near-plane entry points of key-shape meshes: positions blended by W (x, y, z, w).
  void ScisDrawMMD(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, const VECTOR& W, int cull);
  void ScisDrawTpMMD(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, const VECTOR& W, int cull);
  void Attach(const u64* TexRegs) { attachAll(TexRegs, 1, 1, kLayoutMmd, false); }
  // Effect-element draws of a key-shape mesh (main/render/lu_mmd_effect.cpp). vec0: S offset,
  // T offset, depth offset, weight of the fifth key shape; vec1: the first four weights. The
  // five weights are normalised in place to sum to 1 (all zero: the first shape alone).
  void EffectDraw(const float mat[4][4], float* vec0, float* vec1, u32 col, u64 alpha, u32 flag, u32 env_id,
                  u32 light_id);
  void DistortionDraw(float mat[4][4], float* vec0, float* vec1, u32 col, u64 alpha, u32 flag,
                      float distortion_amount);
  void LightMapDraw(float mat[4][4], float* vec0, float* vec1, u32 col, u64 alpha, u32 flag, u64 dest_alpha);
};
static_assert(sizeof(LU_Mmd) == 96);

// Null when a mesh body of `size` bytes is whole for its layout, else the reason: the header,
// the directories and their blocks, every stream (walked; the collision groups' only when
// `has_collision_dir`, as their operations walk them), the texture tables. Offsets are those
// stored in the file (before Mapping).
const char* LU_VumCheck(const u8* body, u32 size, const LU_StreamLayout& l, bool has_collision_dir);

// The GS TEX0 value of a texture as the meshes bind it; 0 for null or a texture whose image
// failed its check.
u64 LU_MeshTex0(QeTexInfoRes* t, int tcc = 1);

// The zone's collision model: the first mesh with resource id "coll" that opened.
extern LU_Vum* CollisionModel;

// Mesh resources. The VUM is movable; BMD and MMD stay where they are.
class QeVumRes : public QeHandleResource {
 public:
  static const QeRuntimeClass classQeVumRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeVumRes() override;
  void OnBeginGarbageCollection(QeMcb* new_location) override;
  void OnEndGarbageCollection(QeMcb*) override {}
  QeResource* GetMaster() override { return this; }
  void Open() override;
  void Close() override;
  void ReFindTexture(QeResourceFile* resfile);
  LU_Vum* Vum() { return static_cast<LU_Vum*>(GetData()); }
  bool IsValid() { return Vum()->mem_mapping() != 0; }
};

class QeBmdRes : public QeResource {
 public:
  static const QeRuntimeClass classQeBmdRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeBmdRes() override = default;
  void Open() override;
  void Close() override {}
  LU_Bmd* Bmd() { return static_cast<LU_Bmd*>(GetData()); }
};

class QeMmdRes : public QeResource {
 public:
  static const QeRuntimeClass classQeMmdRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeMmdRes() override = default;
  void Open() override;
  void Close() override {}
  LU_Mmd* Mmd() { return static_cast<LU_Mmd*>(GetData()); }
};

// The mesh of a resource found in a file (its master's data), or null when it is not an
// opened mesh.
LU_Vum* LU_MeshOf(QeResource* r);

// Skinned meshes: the OSM resource (type Osm) and the accessors over its payload.
//
// Payload (little-endian, offsets from its first byte; docs/motion.md "OSM"):
//   PaOSM, 16 bytes: 0 nbosmhd u8, 1 ishide u8, 2 fog_dis u16, 4 lodz s16[3],
//     10 is_mapping u16 (1 while open), 12 osmhd u32 (offset of the part header; its EE
//     address while open).
//   PaModelHd, 64 bytes at osmhd: 0 id ("osm " skinned, anything else cloth), 4 ishalf u8,
//     5 nbgroup u8, 6 nbtex u8 (at most 4), 8 nbpoly u16, 10 nbvtx u16, 12 parts_no s8,
//     13 type_no s8, 14 conflict_parts_no s8, 15 version_no u8, 16 scale float[4],
//     32 four 8-byte texture slots (names in the file; while open the EE address of a
//     QeTexInfoRes in the first four bytes, or all zero for none).
//   Skinned part, after the header: nbgroup attribute records of 16 bytes, the element table
//     {s16 offset to the display-list block, s16 n, s8 elements[n]}, and the display-list
//     block {s32 m, 4 unread bytes, m records {grpno s8, texno s8, qwc u16, list u32}}.
//   Cloth part: the layout of the cloth code (PaClothLayout below).
//
// Everything is read in place through classes without fields of their own laid at the
// first byte of what they describe; every field goes through the little-endian accessors.
// QeOsmRes checks the whole payload the first time it opens (PaOSM::Check); a part that fails
// is refused with a warning naming its file and reads as no part (GetOsm() is null), so it is
// never connected nor drawn and nothing reads outside the chunk.
#pragma once

#include "console/bytes/bytes.h"
#include "console/ee/types.h"
#include "main/core/core.h"
#include "main/core/resource.h"

class PaSKD;
class QeTexInfoRes;
class VmActor;
struct PaObjectDrawInfo;
struct PaElemRef;
struct DisintegratedInfo;
struct DisintegratedTriList;

// One attribute group, as read (16 bytes stored).
struct PaOSMattr {
  u8 col[4];        // R, G, B, A; A != 0: alpha-tested drawing
  u8 is_hide;       // stored only
  u8 is_envmap;     // the group gets an environment-map pass
  u8 spec_light;    // strength of the specular / environment-map pass
  u8 spec_extend;   // the group gets a specular pass
  u8 light_power;   // 127 = 1.0
  s8 hide_grpno;    // hide-group flag of the model object that hides the group
};

// One display-list record, as read (8 bytes stored).
struct PaOsmDispListHd {
  s8 grpno;   // attribute group
  s8 texno;   // texture slot, -1 for none
  u16 qwc;    // quadwords of the list, its first (transfer) quadword included
  u32 list;   // offset of the list; its EE address while open
};

// The part header.
class PaModelHd {
 public:
  static constexpr u32 kSize = 64;
  static constexpr int kMaxTex = 4;
  static constexpr u32 kIdOsm = QeResName("osm ");
  static constexpr u32 kIdCloth = QeResName("clh ");

  u32 GetId() const { return le::load32(bytes()); }
  bool IsOsm() const { return GetId() == kIdOsm; }
  int GetIsHalf() const { return le::load8(bytes() + 4); }
  int GetNbGroup() const { return le::load8(bytes() + 5); }
  int GetNbTex() const { return le::load8(bytes() + 6); }
  int GetNbPoly() const { return le::load16(bytes() + 8); }
  int GetNbVtx() const { return le::load16(bytes() + 10); }
  int GetPartsNo() const { return le::loadS8(bytes() + 12); }
  int GetTypeNo() const { return le::loadS8(bytes() + 13); }
  int GetConflictPartsNo() const { return le::loadS8(bytes() + 14); }
  int GetVersionNo() const { return le::load8(bytes() + 15); }
  float GetScale(int i) const { return le::loadF32(bytes() + 16 + 4 * i); }  // i 0-3

  // The 8 stored bytes of texture slot i (0-3).
  u8* GetTexSlot(int i) { return bytes() + 32 + 8 * i; }
  // The 16-character name "tim     " + slot i's 8 bytes; all zero when nbtex is 0.
  void GetTexResID(int i, u8 (&out)[16]);
  // Slot i (< nbtex) takes the last 8 characters of `id`.
  void SetTexResID(int i, const u8* id16);
  // The texture bound to slot i while open; null for none.
  QeTexInfoRes* GetTexRes(int i);
  void SetTexRes(int i, QeTexInfoRes* t);
  // Links every bound texture of the slots below nbtex into the frame's texture list.
  void SendTexture();

  // Attribute group g of a skinned part (g < nbgroup).
  PaOSMattr GetAttr(int g) const;
  const u8* GetAttrBytes(int g) const { return bytes() + kSize + 16 * static_cast<u32>(g); }

 private:
  u8* bytes() { return reinterpret_cast<u8*>(this); }
  const u8* bytes() const { return reinterpret_cast<const u8*>(this); }
};

// The cloth part's layout after its 64-byte header (offsets from the part header; the
// offsets it stores count from the PaOSM header). The cloth code reads it; the OSM checks
// and relocation need it too.
struct PaClothLayout {
  static constexpr u32 kNbFixVtx = 64, kIsTrans = 65, kNbCobj = 66;
  static constexpr u32 kSpring = 68, kDumper = 76, kGravity = 80, kMass = 84;
  static constexpr u32 kVtx = 88, kAttr = 92, kCobjNoTab = 96;
  static constexpr u32 kAsignHdFix = 100, kAsignHd = 112;  // {s16 nb1, s16 nb2, u32 asign1, u32 asign2}
  static constexpr u32 kGroups = 124, kGroupSize = 28;
  static constexpr u32 kVertexSize = 48, kVertexPosSize = 32, kMaxLinks = 11;
  static constexpr u32 kAsign1Size = 4, kAsign2Size = 8;
  // Group record: 0 tno s16, 2 gno u16, 4 counts s16[4] (triStrip, tri, quadStrip, quad),
  // 12 offsets u32[4] in the same order. A strip: u32 header (bit 2 winding, upper 16 bits
  // the vertex count), then 4 bytes per vertex (s, t, index in the low 12 bits of the
  // second half-word).
  static constexpr int kMaxStripVtx = 80;  // what one input buffer of the model program holds
  // Group records of a cloth part header.
  static u32 GroupCount(const PaModelHd* hd) {
    return hd->GetNbTex() > 0 ? static_cast<u32>(hd->GetNbGroup() * hd->GetNbTex())
                              : static_cast<u32>(hd->GetNbGroup());
  }
  // Adds (open) or subtracts (close) `base` to every nonzero offset of a cloth part.
  static void Relocate(u8* part_header, u32 base, bool open);
};

// The container header, laid at the payload's first byte.
class PaOSM {
 public:
  static constexpr u32 kHeaderSize = 16;
  static constexpr int kMaxStripVtx = 32;

  // Null when `size` payload bytes at p hold a closed part whose every table, list and
  // strip lies inside them and is well formed (docs/motion.md "Checks at opening");
  // otherwise why not.
  static const char* Check(const u8* p, u32 size);

  int GetNbOsmHd() const { return le::load8(bytes()); }
  int GetIsHide() const { return le::load8(bytes() + 1); }
  int GetFogDis() const { return le::load16(bytes() + 2); }
  int GetLodz(int i) const { return le::loadS16(bytes() + 4 + 2 * i); }
  int GetIsMapping() const { return le::load16(bytes() + 10); }
  // The part header while open (null while closed).
  PaModelHd* GetModelHd();

  // Relocation and texture binding; warns and changes nothing when already open / closed.
  void Open(QeResourceFile* resf);
  void Close();

  // The element table, its element numbers, the display lists (skinned part, open).
  u8* GetAsignElemHd();
  u8* GetAsignElemTab() { return GetAsignElemHd() + 4; }
  int GetNbAsignElem() { return le::loadS16(GetAsignElemHd() + 2); }
  int GetNbDispListHd();
  u8* GetDispListHd();
  PaOsmDispListHd GetDispList(int i);

  // Marks in `flags` (one byte per skeleton element) every element the part uses and their
  // ancestors; elements outside the skeleton warn and mark nothing.
  void SetupActiveFlg(u8* flags, PaSKD* skd);
  void SendTexture();

  // Drawing (main/motion/osm_draw.cpp).
  void Draw(PaObjectDrawInfo* info);
  void HideModelProc(VmActor* actor);
  void LinkDisplayList(PaObjectDrawInfo* info);
  void LinkEffectDisplayList(PaObjectDrawInfo* info);
  void MakeGroupPacket(PaObjectDrawInfo* info, const PaOsmDispListHd& dl);
  void MakeGroupPacket_Speculer(PaObjectDrawInfo* info, const PaOsmDispListHd& dl);
  void MakeGroupPacket_Envmap(PaObjectDrawInfo* info, const PaOsmDispListHd& dl);
  void MakeGroupPacket_EfEnvmap(PaObjectDrawInfo* info, const PaOsmDispListHd& dl);
  void MakeGroupPacket_EfDistortion(PaObjectDrawInfo* info, const PaOsmDispListHd& dl);
  void MakeGroupPacket_EfMask(PaObjectDrawInfo* info, const PaOsmDispListHd& dl);
  void MakeGroupPacket_SetupTexture(PaObjectDrawInfo* info, QeTexInfoRes* t);
  void MakeGroupPacket_SetupTexture(PaObjectDrawInfo* info, u64 tex0);
  void MakeGroupPacket_SetupTestReg(PaObjectDrawInfo* info, const PaOsmDispListHd& dl);
  void MakeGroupPacket_SetupAttrParam(PaObjectDrawInfo* info, const PaOsmDispListHd& dl);

  // Capture for disintegration (main/motion/osm_capture.h, .cpp).
  void Capture(PaElemRef* eref, PaObjectDrawInfo* info, DisintegratedInfo* flags, float (*imat)[4],
               DisintegratedTriList* poly_list);
  void CaptureDisplayList(PaElemRef* eref, PaObjectDrawInfo* info, DisintegratedInfo* flags, float (*imat)[4],
                          DisintegratedTriList* poly_list);
  void CaptureLoadBlendMatrix(PaElemRef* eref, const s16* vtx, u32 st);
  void CaptureBlendVertex(const s16* vtx, const s8* norm, float* vbuf0, float* vbuf1, float* nbuf0, float* nbuf1);
  void Disintegrate(DisintegratedInfo* flags, float (*imat)[4], DisintegratedTriList* poly_list, int vnum,
                    const u16* st, const float (*vtx)[4], u32 (*buf)[4], int prim_type, int tex_no);

 private:
  u8* bytes() { return reinterpret_cast<u8*>(this); }
  const u8* bytes() const { return reinterpret_cast<const u8*>(this); }
};

// Marks element e and its parents up to the root or an element already marked; an element
// outside the skeleton warns and marks nothing.
void SetActiveFlg(u8* flags, PaSKD* skd, int e);

// The mask pass's scroll vector (x, y, z, w), kept for the whole program.
extern float pa_osm_mask_scroll[4];

// The resource class of Osm chunks: movable, followed by the PaOSM payload.
class QeOsmRes : public QeHandleResource {
 public:
  static const QeRuntimeClass classQeOsmRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  void OnBeginGarbageCollection(QeMcb* new_place) override;
  void OnEndGarbageCollection(QeMcb* old_place) override;
  ~QeOsmRes() override;
  // Close: offsets and texture names again. Open: checks the payload the first time (a part
  // that fails is refused with a warning naming the file), then relocates and binds.
  void Close() override;
  void Open() override;
  // A private copy (cloth parts): named "$$$$", marked as a copy, linked after this resource
  // and opened; its handler (or the copy itself when not movable). Null when the part is
  // refused or no block could be had: nothing is connected then.
  QeResource* Clone() override;

  // The part while open; null when refused or closed.
  PaOSM* GetOsm();
  bool IsRefused() const { return state_ == kRefused; }

 private:
  enum : u8 { kUnchecked, kClosed, kOpen, kRefused };
  u8 state_ = kUnchecked;
};

// One part slot of a model object.
class PaOsmWork {
 public:
  PaOsmWork() = default;
  ~PaOsmWork();  // releases the slot (below)
  PaOsmWork(const PaOsmWork&) = delete;
  PaOsmWork& operator=(const PaOsmWork&) = delete;

  // The part of the master of osm_res; null for an empty slot or a part that is refused or
  // closed.
  PaOSM* GetOsmp_();
  // The resource's 4-character id; 0 for an empty slot.
  u32 GetResId();
  // Ends the connection: one reference of the file given back; a copy ("$$$$") is deleted.
  void Release();

  QeResource* osm_res = nullptr;  // the part's list entry (its handler when movable)
  char is_init = 0;
  char is_hide = 0;
  QeResourceFile* resf = nullptr;
};

// Resources: typed pieces of game data opened from resource images.
//
// A resource image is a flat run of chunks (16-byte header, then payload; 16-byte units).
// Directory chunks (Rmp) and end chunks (Terminate) nest the run into a tree. Opening an
// image (OpenResource) copies every chunk into a heap block of its own and links the
// objects into one global resource list in which every look-up walks.
//
// Host form (see docs/resources.md): a resource object is a block object constructed in
// its block's body; its copy of the chunk (header, then payload) follows the object at
// the fixed offset kResObjectSpan inside the same block, in main memory. The run-time
// links of a chunk header (parent, next/handler) hold EE addresses of resource objects.
// GetHeader() reaches the chunk header and GetData() the payload; no class is overlaid
// on chunk bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/bytes/bytes.h"
#include "main/core/mcb.h"

class QeResource;
class QeResourceFile;

// What resource files answer without their neighbours above the core (a test, a tool): no
// current zone file, menu maps that do not shrink, no video memory to clear, no generators
// to set up, kill or close.
namespace qe_res_default {
inline QeResourceFile* noZoneFile() { return nullptr; }
inline int noConversion(void*, u32) { return 0; }
inline void nothing() {}
inline void noGenerater(QeResource*) {}
inline void noFileClose(QeResourceFile*) {}
}  // namespace qe_res_default

// ---------------------------------------------------------------------------------------
// Type vocabulary

struct QeResourceTypes {
  enum RES_TYPE : int {
    Terminate, Rmp, Rmw, Directory, Bin, Generater, Camera, Scheduler, Mtx, Tim,
    TexInfo, Vum, Om1, FileInfo, Anm, Rsd, UnKnown, Osm, Skd, Mtd,
    Mld, Mlt, Mws, Mod, Tim2, KeyFrame, Bmp, Bmp2, Mzb, Mmd,
    Mep, D3m, D3s, D3a, DistProg, VuLineProg, RingProg, D3b, Asn, Mot,
    Skl, Sk2, Os2, Mo2, Psw, Wsd, Mmb, Weather, Meb, Msb,
    Med, Msh, Ysh, Mbp, Rid, Wd, Bgm, Lfd, Lfe, Esh,
    Sch, Sep, Vtx, Lwo, Rme, Elt, Rab, Mtt, Mtb, Cib,
    Tlt, PointLightProg, Mgd, Mgb, Sph, Bmd, Qif, Qdt, Mif, Mdt,
    Sif, Sdt, Acd, Acb, Afb, Aft, Wwd, NullProg, Spw, Fud,
    DisgregaterProg, Smt, DamValueProg, Bp, Sef, Mhb, Mht,
    Max
  };
};
using RES_TYPE = QeResourceTypes::RES_TYPE;
static_assert(QeResourceTypes::Mht == 96 && QeResourceTypes::Max == 97);

// A 4-character name as the 32-bit word it is compared as.
constexpr u32 QeResName(const char (&s)[5]) {
  return u32(u8(s[0])) | u32(u8(s[1])) << 8 | u32(u8(s[2])) << 16 | u32(u8(s[3])) << 24;
}

// The 16-byte chunk header, as bytes (in an image or in a resource's block):
//   0 id, 4 type word {type 7, bnum 19, is_shadow, is_extracted, ver_num 3, is_virtual},
//   8 parent (EE address, run-time), 12 next / handler (EE address, run-time).
class QeResourceHeader : public QeResourceTypes {
 public:
  static constexpr u32 kSize = 16;
  static constexpr u32 kMaxBnum = (1u << 19) - 1;

  u32 id() const { return le::load32(b_); }
  void setId(u32 v) { le::store32(b_, v); }
  u32 word() const { return le::load32(b_ + 4); }
  void setWord(u32 v) { le::store32(b_ + 4, v); }
  u32 type() const { return word() & 0x7F; }
  void setType(u32 v) { setWord((word() & ~0x7Fu) | (v & 0x7F)); }
  u32 bnum() const { return (word() >> 7) & kMaxBnum; }
  void setBnum(u32 v) { setWord((word() & ~(kMaxBnum << 7)) | ((v & kMaxBnum) << 7)); }
  bool isShadow() const { return word() >> 26 & 1; }
  void setShadow(bool v) { setBit(26, v); }
  bool isExtracted() const { return word() >> 27 & 1; }
  void setExtracted(bool v) { setBit(27, v); }
  u32 verNum() const { return (word() >> 28) & 7; }
  void setVerNum(u32 v) { setWord((word() & ~(7u << 28)) | ((v & 7) << 28)); }
  bool isVirtual() const { return word() >> 31 & 1; }
  void setVirtual(bool v) { setBit(31, v); }
  u32 parentAddr() const { return le::load32(b_ + 8); }
  void setParentAddr(u32 a) { le::store32(b_ + 8, a); }
  u32 nextAddr() const { return le::load32(b_ + 12); }
  void setNextAddr(u32 a) { le::store32(b_ + 12, a); }

  void clear() { for (u8& c : b_) c = 0; }
  u8* bytes() { return b_; }
  const u8* bytes() const { return b_; }

 private:
  void setBit(int bit, bool v) { setWord(v ? word() | (1u << bit) : word() & ~(1u << bit)); }
  u8 b_[16];
};
static_assert(sizeof(QeResourceHeader) == 16 && alignof(QeResourceHeader) == 1);

// The 16-byte directory header that follows an Rmp chunk header:
//   0 state {ref_cnt 20, enable_auto_delete, is_load_scheduler, is_read_done,
//            find_next_nest 5, file_type 4}, 4 dvd_pos / virtual_seek_pos,
//   8 textures (EE address), 12 root_file_chain (EE address) / virtual_size.
class QeResourceFileHeader {
 public:
  static constexpr u32 kSize = 16;
  u32 state() const { return le::load32(b_); }
  void setState(u32 v) { le::store32(b_, v); }
  u32 refCnt() const { return state() & 0xFFFFF; }
  void setRefCnt(u32 v) { setState((state() & ~0xFFFFFu) | (v & 0xFFFFF)); }
  bool enableAutoDelete() const { return state() >> 20 & 1; }
  void setEnableAutoDelete(bool v) { setBit(20, v); }
  bool isLoadScheduler() const { return state() >> 21 & 1; }
  void setLoadScheduler(bool v) { setBit(21, v); }
  bool isReadDone() const { return state() >> 22 & 1; }
  void setReadDone(bool v) { setBit(22, v); }
  u32 findNextNest() const { return (state() >> 23) & 31; }
  void setFindNextNest(u32 v) { setState((state() & ~(31u << 23)) | ((v & 31) << 23)); }
  u32 fileType() const { return state() >> 28; }
  void setFileType(u32 v) { setState((state() & 0x0FFFFFFFu) | ((v & 15) << 28)); }
  u32 dvdPos() const { return le::load32(b_ + 4); }
  void setDvdPos(u32 v) { le::store32(b_ + 4, v); }
  u32 texturesAddr() const { return le::load32(b_ + 8); }
  void setTexturesAddr(u32 a) { le::store32(b_ + 8, a); }
  u32 word3() const { return le::load32(b_ + 12); }  // root_file_chain / virtual_size
  void setWord3(u32 v) { le::store32(b_ + 12, v); }
  void clear() { for (u8& c : b_) c = 0; }

 private:
  void setBit(int bit, bool v) { setState(v ? state() | (1u << bit) : state() & ~(1u << bit)); }
  u8 b_[16];
};
static_assert(sizeof(QeResourceFileHeader) == 16 && alignof(QeResourceFileHeader) == 1);

// file_type values of a directory.
inline constexpr u32 kResFileOrdinary = 0;
inline constexpr u32 kResFileMap = 4;
inline constexpr u32 kResFileShape = 8;
inline constexpr u32 kResFileMapShape = 12;
inline constexpr bool QeIsResidentFileType(u32 t) { return t == 4 || t == 8 || t == 12; }

// Names the system gives resources it makes itself.
inline constexpr u32 kResNameEnd = QeResName("dne\0");
inline constexpr u32 kResNameUnknown = QeResName("unkn");
inline constexpr u32 kResNameClone = QeResName("$$$$");

// ---------------------------------------------------------------------------------------
// Type descriptions and converters (declared by the system, never filled or read)

struct QeResourceConverterInfo;
struct QeResourceInfo {
  const char* name;
  const char* comment;
  const char* file_ext;
  s32 flag;
  s32 priority;
  u8 is_src_resource;
  const QeResourceConverterInfo* converters_ps;
  const QeResourceConverterInfo* converters_zur;
  static QeResourceInfo info_tbl[QeResourceTypes::Max];
};
struct QeResourceConverterInfo {
  const char* name;
  const QeResourceInfo* dst;
  const char* def_switch;
  u8 check_file_age;
  s32 file_age;
};
// The converter list of a source type for the console (ps) or PC (zur) build; each ends
// with an all-zero record. Null when the type has none.
const QeResourceConverterInfo* QeResourceConverters(RES_TYPE src, bool pc_build);

// ---------------------------------------------------------------------------------------
// Resources

class QeResourceFile;
class QeHandlerResource;
class VmAttachActor;

// Space reserved for the C++ object in front of the chunk copy: at least this, or the
// class's own size rounded up to 16 bytes when it is larger (each object keeps its span).
inline constexpr u32 kResObjectSpan = 64;
inline constexpr u32 QeResSpanFor(std::size_t object_size) {
  return object_size <= kResObjectSpan ? kResObjectSpan : static_cast<u32>((object_size + 15) & ~std::size_t{15});
}

class VmDateTime;

class QeResource : public QeElemObject, public QeResourceTypes {
 public:
  static const QeRuntimeClass classQeResource;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // The game-calendar ticks of a resource named by a time of day: hour 10 x (byte 0 - '0') +
  // (byte 1 - '0'), minute 10 x (byte 2 - '0') + (byte 3 - '0'), bytes in memory order
  // (main/core/host_link.cpp).
  static s32 GetIdTime(u32 res_id);
  QeResource();  // clears the chunk header
  virtual QeResource* GetMaster();
  virtual bool IsHandleResource() const;
  virtual bool IsHandlerResource() const;
  // Copies bnum × 16 bytes of the chunk at p (by its own bnum) over the header and data;
  // never more than the block holds.
  virtual void ConstructFromData(const QeResourceHeader* p);
  virtual ~QeResource();
  virtual void Close();
  virtual void Open();
  virtual QeResource* Clone();
  virtual QeResource* FindResource(RES_TYPE type, u32 id);
  virtual QeResource* FindResourceMine(RES_TYPE type, u32 id);
  virtual QeResource* FindResourceTail(RES_TYPE type, u32 id);
  virtual QeResource* FindResourceTailMine(RES_TYPE type, u32 id);
  virtual QeResource* FindResourceNext(QeResource* res, RES_TYPE type, u32 id);
  virtual QeResource* FindResourceNextMine(QeResource* res, RES_TYPE type, u32 id);
  virtual QeResource* FindResourcePrev(QeResource* res, RES_TYPE type, u32 id);
  virtual QeResource* FindResourcePrevMine(QeResource* res, RES_TYPE type, u32 id);

  // Blocks: class object plus chunk space (extend_mem_size, at least a directory's 32
  // header bytes) from the element heap; the data-heap form is movable (enable_gc set).
  struct DataHeap {};
  static void* operator new(std::size_t size) noexcept;
  static void* operator new(std::size_t size, DataHeap) noexcept;
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, DataHeap) noexcept;

  static void SysInit();

  void Init();
  QeResourceHeader* GetHeader() { return reinterpret_cast<QeResourceHeader*>(reinterpret_cast<u8*>(this) + span_); }
  const QeResourceHeader* GetHeader() const {
    return reinterpret_cast<const QeResourceHeader*>(reinterpret_cast<const u8*>(this) + span_);
  }
  // Bytes from the object to its chunk copy.
  u32 GetObjectSpan() const { return span_; }
  void* GetData() { return GetHeader()->bytes() + QeResourceHeader::kSize; }
  // Bytes of chunk space the block holds (header included).
  u32 GetChunkCapacity() const;
  // Payload bytes of the chunk: bnum × 16 − 16, bounded by the block.
  u32 GetDataSize() const;

  u32 GetId() const { return GetHeader()->id(); }
  void SetId(u32 v) { GetHeader()->setId(v); }
  RES_TYPE GetType() const { return static_cast<RES_TYPE>(GetHeader()->type()); }
  void SetType(RES_TYPE v) { GetHeader()->setType(static_cast<u32>(v)); }
  u32 GetBnum() const { return GetHeader()->bnum(); }
  bool IsExtracted() const { return GetHeader()->isExtracted(); }
  bool IsShadow() const { return GetHeader()->isShadow(); }

  QeResourceFile* GetParent() const;
  void SetParent(QeResourceFile* p);
  QeResource* GetNext() const;  // the list neighbour (meaningless for a movable master)
  void SetNext(QeResource* r);

  void Link();
  void Link(QeResource* r);
  void Unlink();
  QeResource* GetPrev();
  QeResourceFile* GetRootParent();
  bool IsSysFile();
  void AddRef();
  bool SubRef();
  char* GetNameStr();
  const char* GetTypeStr();
  // The time of day the id names as four digits HHMM (first character in the lowest byte):
  // tick 0 with SetHour(HH) then SetMinute(MM). Characters are not checked; values out of
  // range carry. Made where the calendar is known (the zone and above), so the core itself
  // needs none of it.
  template <class DateTime = VmDateTime>
  DateTime GetActivateTime() {
    const u32 id = GetId();
    auto digit = [id](int i) { return static_cast<int>((id >> (8 * i)) & 0xFF) - '0'; };
    DateTime t;
    t.SetHour(10 * digit(0) + digit(1));
    t.SetMinute(10 * digit(2) + digit(3));
    return t;
  }
  const char* GetFileName();
  const char* GetFilePath();

  static QeResource* top;
  // Bumped by every change of the list's links (Link, Unlink); whatever else rewrites
  // them must call ListChanged() so that cached positions are dropped.
  static u32 list_generation;
  static void ListChanged() { ++list_generation; }
  static QeResourceFile* sys_file;
  static u32 extend_mem_size;

 protected:
  friend class QeResourceFile;
  // Runtime class exactly QeHandlerResource.
  bool IsExactHandler() const;

 private:
  u32 span_;                 // from the object to its chunk copy
  static u32 pending_span_;  // set by operator new for the object it makes
};

QeResource* FindResource(RES_TYPE type, u32 id);
QeResource* FindResourceNext(QeResource* res, RES_TYPE type, u32 id);
QeResource* FindResourceNext(QeResource* res);

// A movable resource (data heap, moved by compaction); a handler stands in the list.
class QeHandleResource : public QeResource {
 public:
  static const QeRuntimeClass classQeHandleResource;
  const QeRuntimeClass* GetRuntimeClass() const override;
  bool IsHandleResource() const override;
  ~QeHandleResource() override;
  QeHandlerResource* GetHandler() const;

  static u8 disable_handle_resource;
  static u8 disable_data_heap;
};

// A new object of resource class T with `extend` bytes of chunk space: in the data heap when
// `movable` (unless the data heap is off for resources), else in the element heap; null when
// there is no memory. The makers of every resource class go through it.
template <class T>
T* QeNewResource(u32 extend, bool movable = false) {
  QeResource::extend_mem_size = extend;
  T* o = movable && !QeHandleResource::disable_data_heap ? new (QeResource::DataHeap{}) T() : new T();
  QeResource::extend_mem_size = 0;
  return o;
}

// The maker of class T as the resource-class registry takes it (QeRegisterResClass).
template <class T, bool Movable = false>
QeResource* QeResMaker(u32 extend) {
  return QeNewResource<T>(extend, Movable);
}

class QeHandlerResource : public QeResource {
 public:
  static const QeRuntimeClass classQeHandlerResource;
  const QeRuntimeClass* GetRuntimeClass() const override;
  explicit QeHandlerResource(QeHandleResource* m);
  QeResource* GetMaster() override;
  bool IsHandlerResource() const override;
  ~QeHandlerResource() override;

  QeHandleResource* master;
};

class QeEditEnableResource : public QeResource {
 public:
  static const QeRuntimeClass classQeEditEnableResource;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeEditEnableResource() override = default;
};

class QeTerminateRes : public QeResource {
 public:
  static const QeRuntimeClass classQeTerminateRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  QeTerminateRes();
  ~QeTerminateRes() override = default;
};

// ---------------------------------------------------------------------------------------
// Textures and shape files, as far as the resource layer walks them

// The 32-byte texture head at the start of an Mtx payload, as far as the opener reads it.
struct QeTexHead {
  static constexpr u32 kSize = 32;
  static constexpr u32 kMenuMapBit = 1u << 13;
  static bool MenuMap(const void* head) { return (le::load32(static_cast<const u8*>(head) + 16) & kMenuMapBit) != 0; }
};

// Converts a menu-map image in place and returns the bytes the payload shrank by. The
// graphics foundation installs the conversion with its texture classes; until then the slot
// is at qe_res_default::noConversion and nothing shrinks (setting null puts that back).
using QeMenuMapConvertFunc = int (*)(void* tex_head, u32 payload_bytes);
void QeSetMenuMapConvert(QeMenuMapConvertFunc f);
int QeTexMenuMapConvert(void* tex_head, u32 payload_bytes);

// What the resource layer keeps of a texture companion and asks of it as files open, are
// placed anew and close: the link of its directory's texture list, its 16-byte name and its
// residency. The graphics foundation's QeTexInfoRes (main/render/texture.h) derives from it
// and keeps the GS side.
class QeTexListRes : public QeResource {
 public:
  static const QeRuntimeClass classQeTexListRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeTexListRes() override;  // leaves its directory's texture list

  virtual void MemoryEnv() = 0;       // resident: record the current places and registers
  virtual void ReleaseVMem() = 0;     // give up the GS areas
  virtual void AllocSamePlace() = 0;  // resident: take the recorded places again
  virtual int Alloc() = 0;            // take GS areas anew

  QeTexListRes* next_tex = nullptr;  // texture list link
  u8 name[16] = {};
  bool is_chain_send = false;        // resident: kept in video memory
};

// What the resource layer asks of a shape file (type Ysh) when its directory's textures were
// placed anew: bind its cells to them again. The graphics foundation's QeYshRes
// (main/render/menu_shape.h) derives from it.
class QeShapeFileRes : public QeResource {
 public:
  static const QeRuntimeClass classQeShapeFileRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  virtual void RefreshTexture() = 0;
};

// ---------------------------------------------------------------------------------------
// Directories

class QeResourceFile : public QeResource {
 public:
  static const QeRuntimeClass classQeResourceFile;
  const QeRuntimeClass* GetRuntimeClass() const override;

  QeResourceFile();                                  // empty, ref_cnt 1
  explicit QeResourceFile(const QeResourceHeader* p);  // from a stored Rmp chunk (32 bytes)
  ~QeResourceFile() override;
  void Init(const QeResourceHeader* p);
  void Open() override;
  void Close() override;

  QeResourceFileHeader* Dir() { return reinterpret_cast<QeResourceFileHeader*>(GetData()); }
  const QeResourceFileHeader* Dir() const {
    return reinterpret_cast<const QeResourceFileHeader*>(GetHeader()->bytes() + QeResourceHeader::kSize);
  }
  u32 GetRefCnt() const { return Dir()->refCnt(); }
  u32 GetFileType() const { return Dir()->fileType(); }
  bool IsReadDone() const { return Dir()->isReadDone(); }
  bool IsVirtual() const { return GetHeader()->isVirtual(); }
  u32 GetDvdPos() const { return Dir()->dvdPos(); }
  u32 GetVirtualSeekPos() const { return Dir()->dvdPos(); }
  u32 GetVirtualSize() const { return Dir()->word3(); }

  void Add(QeResource* res);
  void Sub(QeResource* res);
  void AddRef(int v);
  bool SubRef(int v);
  bool Release() { return SubRef(1); }

  QeResource* FindResource(RES_TYPE type, u32 id) override;
  QeResource* FindResourceMine(RES_TYPE type, u32 id) override;
  QeResource* FindResourceTail(RES_TYPE type, u32 id) override;
  QeResource* FindResourceTailMine(RES_TYPE type, u32 id) override;
  QeResource* FindResourceNext(QeResource* res, RES_TYPE type, u32 id) override;
  QeResource* FindResourceNextMine(QeResource* res, RES_TYPE type, u32 id) override;
  QeResource* FindResourcePrev(QeResource* res, RES_TYPE type, u32 id) override;
  QeResource* FindResourcePrevMine(QeResource* res, RES_TYPE type, u32 id) override;
  QeResource* FindResourceUnder(RES_TYPE type, u32 id);
  QeResource* FindResourceNextUnder(QeResource* res, RES_TYPE type, u32 id);
  QeResource* FindResourceWildMine(QeResource* res, RES_TYPE type, u32 id, u32 mask);
  QeResource* FindResourceHere(RES_TYPE type, u32 id);

  void DeleteAllChild();
  void SetDvdPos(u32 v);
  static QeResourceFile* FindFile(u32 dvd_pos);
  void UnlinkRootFile();
  void DisableGC();
  QeResourceFile* GetVirtual(int dvd_pos, char same_family);

  void AddTexture(QeTexListRes* tex_info);
  void SubTexture(QeTexListRes* tex_info);
  QeTexListRes* GetTextures() const;
  QeTexListRes* FindTexture(const u8 (&id)[16]);
  QeTexListRes* FindTexture(u64 id);
  void AllocAllTexture();
  // Clears the video memory's allocation list and places every resident texture anew (Alloc,
  // then MemoryEnv).
  void ReallocAllTexture();
  // ReallocAllTexture, then every shape file under the directory re-binds its textures.
  void RefreshMenuShape();
  void KillAllGenerater();
  void PreSet();
  const char* GetFileName();

  // Synchronous loads by number (through the data-file access below) and by path.
  static QeResourceFile* Load(int dvd_pos, QeResourceFile* parent);
  static QeResourceFile* Load(const char* filepath, QeResourceFile* parent);
  static QeResourceFile* ReferenceLoad(int dvd_num, QeResourceFile* parent);

  // Asynchronous loads by number (main/core/load_task.h): a file already read is shared
  // at once (callback before the return); otherwise a load task is queued, attached to
  // the requesting actors, and the still empty directory returned.
  static QeResourceFile* ReferenceRead(int dvd_pos, QeResourceFile* parent,
                                       void (*finishCB)(QeResourceFile*, unsigned int, char),
                                       unsigned int user_data, char quick_read);
  static QeResourceFile* ReferenceRead(VmAttachActor* caster, VmAttachActor* target,
                                       int dvd_pos, QeResourceFile* parent,
                                       void (*finishCB)(QeResourceFile*, unsigned int, char),
                                       unsigned int user_data, char quick_read);
  static QeResourceFile* ReferenceRead(VmAttachActor* master, int dvd_num,
                                       QeResourceFile* parent,
                                       void (*finishCB)(QeResourceFile*, unsigned int, char),
                                       unsigned int user_data, char quick_read);

  static QeResourceFile* root_head;

 private:
  friend class QeResource;
  QeResourceFile* RootChain() const;
  void SetRootChain(QeResourceFile* f);
  QeResource* WalkNextUnder(QeResource* res, RES_TYPE type, u32 id, u32 mask);
  QeResource* CachedTail(u32 type);
  void NoteTail(u32 type, QeResource* res);
  // Close(); with whole false only the contents go and the directory keeps its place,
  // its end marker and its references (a fill that failed).
  void CloseImpl(bool whole);
  friend QeResourceFile* OpenResource(void*, u32, int, QeResourceFile*, QeResourceFile*);

  QeResource* closed_head_ = nullptr;  // contents closed by the close in progress
  static int close_nest_;
};

void DumpResourceList();

// Opens the resource image at p (size bytes, 16-byte aligned) and returns its root
// directory, or null after a report when the image is damaged or memory runs out (nothing
// is left behind then; a master is left empty). dvd_pos is the data file number the image
// came from (0 for memory, a path or a virtual directory); parent the directory to place
// it under; master a directory made beforehand that the first Rmp fills.
QeResourceFile* OpenResource(void* p, u32 size, int dvd_pos, QeResourceFile* parent,
                             QeResourceFile* master);

// Checks an image without opening it; returns null when sound, else the reason.
const char* QeCheckResourceImage(const void* p, u32 size);

// Data files by number without a file manager: no file has a size, immediate reads fail.
namespace qe_res_file_default {
inline int noSize(int) { return -1; }
inline int noRead(int, void*, int, int) { return -1; }
}  // namespace qe_res_file_default

// Data files by number, until the file manager serves them (the load task routes them to it,
// QeLoadResourceTask::SetFileAccess): size of a file (negative when missing) and an immediate
// read (bytes read, or negative). Both start at their qe_res_file_default answers and are
// called without a test: every load by number then fails cleanly.
struct QeResDataFileAccess {
  int (*get_file_size)(int dvd_pos) = qe_res_file_default::noSize;
  int (*read_file_now)(int dvd_pos, void* buf, int size, int offset) = qe_res_file_default::noRead;
};
void QeResSetDataFileAccess(const QeResDataFileAccess& access);

// The current zone's resource file, until the zone subsystem answers it. The slot starts at
// qe_res_default::noZoneFile (no zone file), which start-up's check counts as not installed;
// setting null puts that default back.
void QeResSetZoneResFileHook(QeResourceFile* (*hook)());

// The resource-class registry. A chunk of a registered type opens as an object its maker
// makes with `extend` bytes of chunk space (the maker decides the heap; null when memory runs
// out); an unregistered type opens as a plain resource. The components that own the classes
// register them from their installers: the effects (Generater, Scheduler, KeyFrame, Vtx), the
// world renderer (Vum, Bmd, Mmd, Mld, Rid, Rab, Sph, Psw), the model library (Skd, Mod, Cib, Osm, Afb),
// the graphics foundation (Mtx, Ysh, Anm, with the menu-map conversion), the sound library
// (Sep, Wd) and the camera resources (Camera). A null maker unregisters the type; a type
// outside the table is ignored. Start-up's hook check names the first of those types left
// unregistered (table QeResClasses).
using QeResClassMaker = QeResource* (*)(u32 extend);
void QeRegisterResClass(u32 type, QeResClassMaker make);

// What resource files ask of video memory (the graphics foundation), installed by start-up:
// clearing its allocation list around every opening and before textures are placed anew.
// The slot starts at qe_res_default::nothing (nothing cleared) and is called without a test;
// start-up's check names it while it is still at its default.
struct QeResVideoHooks {
  void (*vmem_clear)() = qe_res_default::nothing;  // QeVMem::Clear
};
void QeSetResVideoHooks(const QeResVideoHooks& hooks);
const QeResVideoHooks& QeGetResVideoHooks();

// What a resource file asks of its generators: their classes live with the effects, above
// the core, which install these at start-up. The slots start at their qe_res_default answers
// (no generators to set up, kill or close) and are called without a test; start-up's check
// names a slot still at its default.
struct QeResEffectHooks {
  void (*pre_set)(QeResource* generater) = qe_res_default::noGenerater;   // load-time set-up
  void (*kill_all)(QeResource* generater) = qe_res_default::noGenerater;  // elements, clones, active list
  void (*sys_close)(QeResourceFile* file) = qe_res_default::noFileClose;  // the file's generators stop
};
void QeSetResEffectHooks(const QeResEffectHooks& hooks);
const QeResEffectHooks& QeGetResEffectHooks();

#include "main/core/res_standins.h"

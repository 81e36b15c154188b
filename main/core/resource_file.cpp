// Directories: membership, reference counts, the find family, closing, the root-file
// chain, virtual directories, texture lists, names and the synchronous loads.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/io/io.h"
#include "main/core/diag.h"
#include "main/core/load_task.h"
#include "main/core/print.h"
#include "main/core/resource.h"

const QeRuntimeClass QeResourceFile::classQeResourceFile = {
    "QeResourceFile", sizeof(QeResourceFile), &QeResource::classQeResource};
const QeRuntimeClass* QeResourceFile::GetRuntimeClass() const { return &classQeResourceFile; }

// Head of the chain of directories that have a data file number, newest first. The links run
// through the last word of each directory header (RootChain), and FindFile searches this chain.
QeResourceFile* QeResourceFile::root_head = nullptr;
// How many CloseImpl calls are running inside one another. Closed objects are deleted only when
// this falls back to 0, so pointers held by the outer closes stay readable.
int QeResourceFile::close_nest_ = 0;

namespace {

// Used by Load and GetVirtual without a null test. The initial size answer of -1 makes both stop
// before they allocate a buffer.
QeResDataFileAccess g_files;

// An id of 0 matches any id. The mask is applied to the chunk's id only, so id itself must have no
// bits outside the mask, or nothing matches. With mask 0xFFFF, the id made of the characters "ab"
// and two zero bytes finds "abcd", since the first character lies in the lowest byte.
inline bool matches(const QeResource* q, u32 type, u32 id, u32 mask = 0xFFFFFFFFu) {
  const QeResourceHeader* h = q->GetHeader();
  return h->type() == type && (id == 0 || (h->id() & mask) == id);
}

inline u32 typeOf(const QeResource* q) { return q->GetHeader()->type(); }

// The chunks of one directory's stretch of the resource list, in order. A directory header
// raises the nesting and an end chunk lowers it; the end that brings it to 0 closes the
// stretch. Every chunk before that end is yielded, nested directories and their ends
// included. The nesting counts modulo 2^32, so a walk that starts at a directory's own header
// with nesting 0 takes that header in and stops at the directory's end.
class ResStretch {
 public:
  // From `first` on, at `nest` (1: directly inside the directory).
  explicit ResStretch(QeResource* first, u32 nest = 1) : q_(first), nest_(nest) {}

  // The next chunk, or nullptr once the stretch is closed or the list has run out.
  QeResource* Next() {
    QeResource* q = q_;
    if (!q) return nullptr;
    const u32 t = typeOf(q);
    if (t == QeResource::Rmp) {
      ++nest_;
    } else if (t == QeResource::Terminate && --nest_ == 0) {
      // The closing end chunk is not yielded. Clearing q_ makes every later call return nullptr,
      // and Closer() gives the end chunk to a caller that needs it.
      q_ = nullptr;
      closer_ = q;
      return nullptr;
    }
    // The successor is read before q is handed out, so the caller may relink q itself, but the
    // successor must stay in the list until the next call.
    q_ = q->GetNext();
    return q;
  }
  // The nesting after the last chunk taken.
  u32 Nest() const { return nest_; }
  // The end chunk that closed the stretch (nullptr while open, or when the list ran out).
  QeResource* Closer() const { return closer_; }

 private:
  QeResource* q_;
  u32 nest_;
  QeResource* closer_ = nullptr;
};

}  // namespace

// Both pointers must be callable, as they are used without a test; a copy of the struct is kept.
void QeResSetDataFileAccess(const QeResDataFileAccess& access) { g_files = access; }

// ---- Construction ----------------------------------------------------------------------------

QeResourceFile::QeResourceFile() {
  QeResourceHeader* h = GetHeader();
  h->setId(kResNameUnknown);
  h->setType(Rmp);
  // Two 16-byte units: the chunk header and the directory header behind it.
  h->setBnum(2);
  // The setters change single bit fields within a word, so the words must be zeroed before the
  // first of them runs. This also leaves no file number, no textures and no chain link.
  Dir()->clear();
  Dir()->setRefCnt(1);
}

// The default constructor runs first, so Init finds a cleared directory header with one reference.
QeResourceFile::QeResourceFile(const QeResourceHeader* p) : QeResourceFile() { Init(p); }

// Takes over what the stored chunk says about itself: id, type, size and the virtual flag.
// Run-time state in the stored bytes (parent, next, reference count, flags) is left out. Since the
// directory header is read too, p must be followed by 16 more bytes.
void QeResourceFile::Init(const QeResourceHeader* p) {
  // A virtual directory keeps its size where the root-file chain link would be.
  if (p->isVirtual()) UnlinkRootFile();
  // The chain must be left before the virtual flag is set below, because UnlinkRootFile does
  // nothing for a virtual directory and the link word is about to be replaced by the size.
  QeResourceHeader* h = GetHeader();
  h->setId(p->id());
  h->setType(p->type());
  h->setBnum(p->bnum());
  h->setVirtual(p->isVirtual());
  const u8* stored = p->bytes() + QeResourceHeader::kSize;
  // Only the top four bits of the stored state word count: 0x40000003 gives file type 4, and the 3
  // in the reference count field is dropped.
  Dir()->setFileType(le::load32(stored) >> 28);
  // An ordinary directory does not take its file number from the image; that number is set through
  // SetDvdPos, which also enters it into the root-file chain.
  if (p->isVirtual()) {
    Dir()->setDvdPos(le::load32(stored + 4));
    Dir()->setWord3(le::load32(stored + 12));
  }
}

QeResourceFile::~QeResourceFile() {
  QeLoadResourceTask::Cancel(this);  // pending loads must not fill a destroyed directory
  // Within a destructor this reaches QeResourceFile::Close, not an override in a derived class,
  // whose part is already gone.
  if (IsExtracted()) Close();
  // CloseImpl unlinks only a directory with a file number. This call covers the remaining cases
  // and finds nothing to do when the directory has already left the chain.
  UnlinkRootFile();
}

void QeResourceFile::Open() {}

// ---- Membership and references --------------------------------------------------------------------

void QeResourceFile::Add(QeResource* res) {
  res->SetParent(this);
  u32 t = typeOf(res);
  // Headers and end chunks go directly behind this directory's header. The end chunk must
  // therefore be added before any contents: later additions then land between header and end,
  // while contents already present would fall outside the stretch.
  if (t == Rmp || t == Terminate) {
    Link(res);
    if (t == Rmp) {
      // A child's first reference is not counted in its parents, only those beyond it. A child
      // arriving with 3 references raises this directory and its ancestors by 2, matching what
      // AddRef would have done had it been linked already.
      u32 n = static_cast<QeResourceFile*>(res)->GetRefCnt();
      if (n > 1) AddRef(static_cast<int>(n - 1));
    }
    return;
  }
  if (res->IsExtracted()) {  // moved with its run: no remembered positions
    QeResource* tail = FindResourceTailMine(static_cast<RES_TYPE>(t), 0);
    (tail ? tail : this)->Link(res);
    return;
  }
  // Must come before the link: Link bumps list_generation, which would make CachedTail throw away
  // everything remembered.
  QeResource* tail = CachedTail(t);
  (tail ? tail : this)->Link(res);
  NoteTail(t, res);
}

// Add places each resource after the last one of its type through the directory, a walk
// of the whole directory. Filling one directory adds to the same directory over and over,
// so the last resource of each type is remembered for one directory while nothing else
// changes the list: the resource just added is then the last of its type, and the last of
// every other type stays where it was.
namespace {
// One directory at a time. An entry holds only while dir and generation both match; dir is
// compared as an address and not followed.
struct TailCache {
  const QeResourceFile* dir = nullptr;
  u32 generation = 0;
  // Set only by NoteTail, so a type's position is walked for until the first resource of that type
  // has been added.
  bool known[QeResource::Max] = {};
  QeResource* tail[QeResource::Max] = {};
};
TailCache g_tails;
}  // namespace

QeResource* QeResourceFile::CachedTail(u32 type) {
  // Another directory, or any change of the list that NoteTail did not adopt, empties the whole
  // table.
  if (g_tails.dir != this || g_tails.generation != list_generation) {
    g_tails = TailCache{};
    g_tails.dir = this;
    g_tails.generation = list_generation;
  }
  if (g_tails.known[type]) {
#ifndef NDEBUG
    // Debug builds repeat the walk and stop when it disagrees, which catches code that rewrites
    // links without calling ListChanged().
    if (g_tails.tail[type] != FindResourceTailMine(static_cast<RES_TYPE>(type), 0)) {
      QeAlert("QeResourceFile: remembered position differs from the walk\n");
      console::ee::stopProgram();
    }
#endif
    return g_tails.tail[type];
  }
  return FindResourceTailMine(static_cast<RES_TYPE>(type), 0);
}

// Call directly after the link made by Add. It adopts the current generation, so any other list
// change made since CachedTail would go unnoticed.
void QeResourceFile::NoteTail(u32 type, QeResource* res) {
  if (g_tails.dir != this) return;
  g_tails.generation = list_generation;  // our own link only
  g_tails.known[type] = true;
  // A movable resource is represented in the list by its handler, so the handler is remembered;
  // that is also what the walk in FindResourceTailMine would return.
  g_tails.tail[type] = res->IsHandleResource() && static_cast<QeHandleResource*>(res)->GetHandler()
                           ? static_cast<QeResource*>(static_cast<QeHandleResource*>(res)->GetHandler())
                           : res;
}

void QeResourceFile::Sub(QeResource* res) { res->Unlink(); }

// A reference to a directory also holds all its ancestors, so the count rises along the whole
// parent chain. Zero and negative values are ignored.
void QeResourceFile::AddRef(int v) {
  if (v <= 0) return;
  for (QeResourceFile* f = this; f; f = f->GetParent()) {
    f->Dir()->setRefCnt(f->GetRefCnt() + static_cast<u32>(v));
  }
}

// Returns true when this directory or an ancestor was deleted; the caller must not touch the
// directory after that.
bool QeResourceFile::SubRef(int v) {
  // A count of 0 marks a directory that is being closed (CloseImpl sets it), so releases made
  // during the close end here and cannot delete it a second time.
  if (v <= 0 || GetRefCnt() == 0) return false;
  u32 n = GetRefCnt();
  // The count stops at 0 and does not wrap: 2 references less 5 give 0.
  Dir()->setRefCnt(n > static_cast<u32>(v) ? n - static_cast<u32>(v) : 0);
  // Ancestors go first. When one of them is deleted it takes its contents along, so this object's
  // own count may no longer be read.
  if (QeResourceFile* p = GetParent()) {
    if (p->SubRef(v)) return true;
  }
  if (GetRefCnt() == 0) {
    delete this;
    return true;
  }
  return false;
}

// ---- Find family ------------------------------------------------------------------------------------

QeResource* QeResourceFile::FindResourceMine(RES_TYPE type, u32 id) {
  // Returns the first match in this directory, nested directories included, then repeats the
  // search from the parent upwards. The system file is not consulted; FindResource adds that step.
  for (ResStretch s(GetNext()); QeResource* q = s.Next();) {
    if (matches(q, type, id)) return q;
  }
  QeResourceFile* p = GetParent();
  return p ? p->FindResourceMine(type, id) : nullptr;
}

QeResource* QeResourceFile::FindResource(RES_TYPE type, u32 id) {
  QeResource* r = FindResourceMine(type, id);
  // The IsSysFile test avoids searching the system file a second time when the search began inside
  // it.
  if (!r && sys_file && !IsSysFile()) r = sys_file->FindResourceMine(type, id);
  return r;
}

// Unlike FindResourceMine this does not go on to the parent. Add relies on that: a tail found in a
// parent would place the new resource outside this directory.
QeResource* QeResourceFile::FindResourceTailMine(RES_TYPE type, u32 id) {
  QeResource* last = nullptr;
  for (ResStretch s(GetNext()); QeResource* q = s.Next();) {
    if (matches(q, type, id)) last = q;
  }
  return last;
}

QeResource* QeResourceFile::FindResourceTail(RES_TYPE type, u32 id) {
  QeResource* r = FindResourceTailMine(type, id);
  if (!r && sys_file && !IsSysFile()) r = sys_file->FindResourceTailMine(type, id);
  return r;
}

// One step of an iteration; res is the previous result, or null to start. The nesting is kept in
// the directory header between calls, so each directory supports one iteration at a time. If a
// match lies one directory deeper, 2 is stored; the next call starts with 2, and the inner end
// chunk lowers it to 1 instead of ending the search.
QeResource* QeResourceFile::WalkNextUnder(QeResource* res, RES_TYPE type, u32 id, u32 mask) {
  // A search goes on after res at the nesting the last call stopped at; 0: that call went
  // through the directory's end.
  ResStretch s = res ? ResStretch(res->GetNext(), Dir()->findNextNest()) : ResStretch(GetNext());
  QeResource* found = nullptr;
  // With nesting 0 the search is already finished. Walking on would leave the directory and run
  // through whatever follows it in the list.
  if (s.Nest() > 0) {
    while (QeResource* q = s.Next()) {
      if (matches(q, type, id, mask)) {
        found = q;
        break;
      }
    }
  }
  // Stored after a miss as well: a walk through the end leaves 0, which makes the following calls
  // with a non-null res return null at once.
  Dir()->setFindNextNest(s.Nest());
  return found;
}

QeResource* QeResourceFile::FindResourceNextUnder(QeResource* res, RES_TYPE type, u32 id) {
  return WalkNextUnder(res, type, id, 0xFFFFFFFFu);
}

QeResource* QeResourceFile::FindResourceUnder(RES_TYPE type, u32 id) {
  return FindResourceNextUnder(nullptr, type, id);
}

// Once this directory is exhausted its stored nesting is 0, so later calls pass straight to the
// parent, which goes on after res with its own stored nesting.
QeResource* QeResourceFile::FindResourceNextMine(QeResource* res, RES_TYPE type, u32 id) {
  QeResource* r = FindResourceNextUnder(res, type, id);
  if (!r) {
    if (QeResourceFile* p = GetParent()) r = p->FindResourceNextMine(res, type, id);
  }
  return r;
}

QeResource* QeResourceFile::FindResourceNext(QeResource* res, RES_TYPE type, u32 id) {
  bool here_sys = IsSysFile();
  // An iteration that has moved on into the system file continues there.
  if (res && !here_sys && sys_file && res->IsSysFile()) {
    return sys_file->FindResourceNext(res, type, id);
  }
  QeResource* r = FindResourceNextMine(res, type, id);
  // The system file is searched from its beginning, since res does not belong to it.
  if (!r && sys_file && !here_sys) r = sys_file->FindResourceNext(nullptr, type, id);
  return r;
}

// Like FindResourceNextMine, but compares only the id bits in mask. The id must not have bits
// outside the mask.
QeResource* QeResourceFile::FindResourceWildMine(QeResource* res, RES_TYPE type, u32 id,
                                                 u32 mask) {
  QeResource* r = WalkNextUnder(res, type, id, mask);
  if (!r) {
    if (QeResourceFile* p = GetParent()) r = p->FindResourceWildMine(res, type, id, mask);
  }
  return r;
}

QeResource* QeResourceFile::FindResourcePrevMine(QeResource* res, RES_TYPE type, u32 id) {
  QeResource* r = nullptr;
  if (!res) {
    // Without a res the iteration starts at the last match, which may come from the system file.
    r = FindResourceTail(type, id);
  } else {
    // The last match of the directory's stretch that comes before res.
    QeResource* last = nullptr;
    ResStretch s(GetNext());
    while (QeResource* q = s.Next()) {
      // Tested before the match, so that res itself is not returned as its own predecessor.
      if (q == res) {
        r = last;
        break;
      }
      if (matches(q, type, id)) last = q;
    }
    // The walk does not yield the closing end chunk, so an iteration that starts from it has to be
    // recognised here.
    if (s.Closer() == res) r = last;  // res is this directory's own end
  }
  if (!r) {
    if (QeResourceFile* p = GetParent()) r = p->FindResourcePrevMine(res, type, id);
  }
  return r;
}

QeResource* QeResourceFile::FindResourcePrev(QeResource* res, RES_TYPE type, u32 id) {
  QeResource* r = FindResourcePrevMine(res, type, id);
  if (!r && sys_file && !IsSysFile()) r = sys_file->FindResourcePrev(res, type, id);
  return r;
}

// Takes only resources whose parent is this directory. The walk passes through nested directories,
// but their contents are skipped, and parents are not searched.
QeResource* QeResourceFile::FindResourceHere(RES_TYPE type, u32 id) {
  for (ResStretch s(GetNext()); QeResource* q = s.Next();) {
    if (q->GetParent() == this && matches(q, type, id)) return q;
  }
  return nullptr;
}

// ---- Closing ------------------------------------------------------------------------------------------

void QeResourceFile::Close() { CloseImpl(true); }

// Closing happens in two phases. First each child is closed and moved to closed_head_, then the
// outermost close deletes them all. When A contains B, the close of B ends at nesting 1 and leaves
// its children waiting; A reaches 0 and deletes B's children, then B.
void QeResourceFile::CloseImpl(bool whole) {
  if (whole && !IsVirtual() && GetDvdPos() != 0) UnlinkRootFile();
  ++close_nest_;
  closed_head_ = nullptr;
  QeGetResEffectHooks().sys_close(this);
  // From here on SubRef on this directory returns false without doing anything.
  if (whole) Dir()->setRefCnt(0);
  QeResource* q = top;
  while (q) {
    QeResource* next = q->GetNext();
    // Children are recognised by their parent link, not by position. Contents of nested
    // directories are skipped here and go when their own directory is closed.
    if (q->GetParent() != this || (!whole && typeOf(q) == Terminate)) {
      q = next;
      continue;
    }
    q->Close();
    // An override may leave the resource marked as extracted. The qualified call then runs the
    // base class's Close without virtual dispatch.
    if (q->IsExtracted()) q->QeResource::Close();
    // The next link now serves the list of closed objects, so the resource must be out of the
    // global list by this point; next was read before for the same reason.
    q->SetNext(closed_head_);
    closed_head_ = q;
    if (typeOf(q) == Rmp) {
      static_cast<QeResourceFile*>(q)->Dir()->setRefCnt(0);
      q = top;  // the list has changed
    } else {
      // Closing q may have closed its neighbour as well. The neighbour is followed only while
      // still marked as extracted, otherwise the search restarts at the top. Its flag can still be
      // read because deletion waits for the outermost close.
      q = (next && next->IsExtracted()) ? next : top;
    }
  }
  if (whole && IsExtracted()) Unlink();
  if (--close_nest_ == 0) DeleteAllChild();
}

void QeResourceFile::DeleteAllChild() {
  QeResource* q = closed_head_;
  // The list is detached before anything is deleted, so a destructor that gets back here does not
  // find the same objects again.
  closed_head_ = nullptr;
  while (q) {
    QeResource* next = q->GetNext();
    // A nested directory's closed contents are deleted before the directory itself, so their
    // destructors can still reach it; ~QeTexListRes uses its parent.
    if (typeOf(q) == Rmp) static_cast<QeResourceFile*>(q)->DeleteAllChild();
    delete q;
    q = next;
  }
}

// ---- Root-file chain ----------------------------------------------------------------------------------

QeResourceFile* QeResourceFile::RootChain() const { return ee::ptr<QeResourceFile>(Dir()->word3()); }
// Only for directories that are not virtual, since a virtual one keeps its size in this word.
void QeResourceFile::SetRootChain(QeResourceFile* f) {
  Dir()->setWord3(ee::addr(f));
}

void QeResourceFile::SetDvdPos(u32 v) {
  // In a virtual directory these words hold a seek position and a size, so neither number nor link
  // may be written.
  if (IsVirtual() || GetDvdPos() == v) return;
  // Must come before the link word is rewritten: the old predecessor would otherwise still point
  // here, and the chain could become a loop.
  UnlinkRootFile();
  Dir()->setDvdPos(v);
  SetRootChain(root_head);
  root_head = this;
}

// Returns the newest directory with this number and takes no reference; ReferenceLoad adds one
// itself.
QeResourceFile* QeResourceFile::FindFile(u32 dvd_pos) {
  for (QeResourceFile* f = root_head; f; f = f->RootChain()) {
    // The position word of a virtual directory is an offset within a file, so it must not be taken
    // for a file number.
    if ((f->IsVirtual() ? 0 : f->GetDvdPos()) == dvd_pos) return f;
  }
  return nullptr;
}

void QeResourceFile::UnlinkRootFile() {
  if (IsVirtual()) return;
  QeResourceFile* prev = nullptr;
  for (QeResourceFile* f = root_head; f; prev = f, f = f->RootChain()) {
    if (f != this) continue;
    if (prev) {
      prev->SetRootChain(RootChain());
    } else {
      root_head = RootChain();
    }
    // Read by the branches above first, then cleared, so that the removed directory no longer
    // leads into the chain.
    SetRootChain(nullptr);
    return;
  }
}

void QeResourceFile::DisableGC() {
  // Starting at the directory's own header with nesting 0 includes the directory itself along with
  // all its contents.
  for (ResStretch s(this, 0); QeResource* q = s.Next();) {
    if (q->IsHandlerResource()) {
      // The handler in the list stays where it is; the block that moves belongs to its master, so
      // the flag is cleared there. Header() is the header of the memory block, while GetHeader()
      // is that of the chunk.
      if (QeResource* m = q->GetMaster()) m->Header()->setEnableGc(false);
    } else if (q->IsHandleResource()) {
      q->Header()->setEnableGc(false);
    }
  }
}

// ---- Virtual directories ----------------------------------------------------------------------------

QeResourceFile* QeResourceFile::GetVirtual(int dvd_pos, char same_family) {
  // An ordinary directory is its own result, so the caller may get back this same object instead
  // of a newly opened one.
  if (!IsVirtual()) return this;
  u32 size = GetVirtualSize();
  u32 seek = GetVirtualSeekPos();
  int file_size = g_files.get_file_size(dvd_pos);
  // The order matters: a negative size is ruled out before the casts, and seek is checked before
  // the subtraction, which then cannot wrap. In a file of 1000 bytes with seek 900, a size of 200
  // is refused and 100 accepted. The last test keeps seek within int for the read call.
  if (file_size < 0 || size == 0 || seek > static_cast<u32>(file_size) ||
      size > static_cast<u32>(file_size) - seek || seek > 0x7FFFFFFFu) {
    QeMessage("read virtual resource[%s]: %u bytes at %u lie outside file %d (%d bytes)\n",
            GetNameStr(), size, seek, dvd_pos, file_size);
    QeCoreError("read virtual resource[%s]\n", GetNameStr());
    return nullptr;
  }
  void* buf = QeGetMem(size, MEM_UPPER);
  if (!buf) return nullptr;
  int got = g_files.read_file_now(dvd_pos, buf, static_cast<int>(size), static_cast<int>(seek));
  if (got != static_cast<int>(size)) {
    QeCoreError("read virtual resource[%s]\n", GetNameStr());
    QeFreeMem(buf);
    return nullptr;
  }
  // Opened with number 0, because the image is only a part of data file dvd_pos. With same_family
  // the result becomes a sibling of this directory, otherwise it has no parent.
  QeResourceFile* f = OpenResource(buf, size, 0, same_family ? GetParent() : nullptr, nullptr);
  // OpenResource has copied the chunks into blocks of their own, so the buffer can go whether it
  // succeeded or not.
  QeFreeMem(buf);
  return f;
}

// ---- Textures -------------------------------------------------------------------------------------------

const QeRuntimeClass QeTexListRes::classQeTexListRes = {"QeTexListRes", sizeof(QeTexListRes),
                                                        &QeResource::classQeResource};
const QeRuntimeClass* QeTexListRes::GetRuntimeClass() const { return &classQeTexListRes; }
const QeRuntimeClass QeShapeFileRes::classQeShapeFileRes = {"QeShapeFileRes", sizeof(QeShapeFileRes),
                                                            &QeResource::classQeResource};
const QeRuntimeClass* QeShapeFileRes::GetRuntimeClass() const { return &classQeShapeFileRes; }

QeTexListRes::~QeTexListRes() {
  if (QeResourceFile* f = GetParent()) f->SubTexture(this);
}

QeTexListRes* QeResourceFile::GetTextures() const {
  return ee::ptr<QeTexListRes>(Dir()->texturesAddr());
}

// A texture has a single next_tex link, shared by the lists of its directory and all ancestors. A
// directory's head is thus an entry point into one common chain, and walking from it can also
// reach textures added by sibling directories.
void QeResourceFile::AddTexture(QeTexListRes* tex_info) {
  if (!tex_info) return;
  QeTexListRes* last = nullptr;
  for (QeTexListRes* t = GetTextures(); t; t = t->next_tex) {
    // Appending a texture that is already present would turn the chain into a loop.
    if (t == tex_info) return;
    last = t;
  }
  if (last) {
    last->next_tex = tex_info;
    return;
  }
  Dir()->setTexturesAddr(ee::addr(tex_info));
  // Needed only for the first texture of a directory. Later ones hang behind an entry that the
  // parents already reach.
  if (QeResourceFile* p = GetParent()) p->AddTexture(tex_info);
}

void QeResourceFile::SubTexture(QeTexListRes* tex_info) {
  QeTexListRes* prev = nullptr;
  for (QeTexListRes* t = GetTextures(); t; prev = t, t = t->next_tex) {
    if (t != tex_info) continue;
    if (prev) {
      prev->next_tex = t->next_tex;
    } else {
      Dir()->setTexturesAddr(ee::addr(t->next_tex));
      if (QeResourceFile* p = GetParent()) {
        // The parent may have this texture as its head or in the middle of its list, so it must
        // drop it as well. The following AddTexture makes sure the remaining textures are still
        // reachable from the parent; null or an entry already present changes nothing.
        p->SubTexture(tex_info);
        p->AddTexture(t->next_tex);
      }
    }
    return;
  }
}

QeTexListRes* QeResourceFile::FindTexture(const u8 (&id)[16]) {
  for (QeTexListRes* t = GetTextures(); t; t = t->next_tex) {
    if (std::memcmp(t->name, id, 16) == 0) return t;
  }
  return nullptr;
}

// Compares id with the second half of the 16-byte name, lowest byte first; the first half is
// ignored. The comparison ends at a zero byte: id 0x6261 matches a second half that begins with
// "ab" and a zero.
QeTexListRes* QeResourceFile::FindTexture(u64 id) {
  char want[8];
  le::store64(want, id);
  for (QeTexListRes* t = GetTextures(); t; t = t->next_tex) {
    if (std::strncmp(reinterpret_cast<const char*>(t->name) + 8, want, 8) == 0) return t;
  }
  return nullptr;
}

void QeResourceFile::AllocAllTexture() {
  // Resident textures take their recorded places in video memory again.
  for (QeTexListRes* t = GetTextures(); t; t = t->next_tex) {
    if (t->is_chain_send) t->AllocSamePlace();
  }
}

void QeResourceFile::ReallocAllTexture() {
  // The old allocations must be gone first, or the textures would be placed around their own
  // former areas.
  QeGetResVideoHooks().vmem_clear();
  for (QeTexListRes* t = GetTextures(); t; t = t->next_tex) {
    if (!t->is_chain_send) continue;
    t->Alloc();
    // Records the places that Alloc has just assigned; AllocSamePlace takes these again later.
    t->MemoryEnv();
  }
}

void QeResourceFile::RefreshMenuShape() {
  // Textures first, because the shapes bind to the new places.
  ReallocAllTexture();
  for (QeResource* r = FindResourceNextUnder(nullptr, Ysh, 0); r; r = FindResourceNextUnder(r, Ysh, 0)) {
    // A chunk of type Ysh opens as a plain resource when no class is registered for it, so the
    // type alone does not justify the cast.
    if (r->IsKindOf(&QeShapeFileRes::classQeShapeFileRes)) static_cast<QeShapeFileRes*>(r)->RefreshTexture();
  }
}

void QeResourceFile::KillAllGenerater() {
  void (*kill_all)(QeResource*) = QeGetResEffectHooks().kill_all;
  for (QeResource* r = FindResourceNextUnder(nullptr, Generater, 0); r; r = FindResourceNextUnder(r, Generater, 0)) {
    // The hook must leave r in the list and must not start another search of this kind on the same
    // directory, since the next step continues from r with the stored nesting.
    kill_all(r);
  }
}

void QeResourceFile::PreSet() {
  void (*pre_set)(QeResource*) = QeGetResEffectHooks().pre_set;
  for (QeResource* r = FindResourceNextUnder(nullptr, Generater, 0); r; r = FindResourceNextUnder(r, Generater, 0)) {
    pre_set(r);
  }
}

// ---- Names ---------------------------------------------------------------------------------------------

const char* QeResourceFile::GetFileName() {
  // Looks at direct contents only, so the name of a nested file is not taken for this one.
  QeResource* info = FindResourceHere(FileInfo, 0);
  if (!info) return "unknown file";
  // Shared by all calls: the returned name is valid until the next call. 256 characters and the
  // closing zero fit.
  static char buf[257];
  // A movable resource is found through its handler; the data lies in the master.
  QeResource* m = info->GetMaster();
  u32 n = std::min<u32>(m->GetDataSize(), 256);
  const char* s = static_cast<const char*>(m->GetData());
  // The stored text need not end in a zero byte, so its length is bounded by the payload.
  n = static_cast<u32>(strnlen(s, n));
  std::memcpy(buf, s, n);
  buf[n] = 0;
  const char* slash = std::strrchr(buf, '/');
  // Backslashes count only when there is no forward slash: "dir\map.bin" gives "map.bin", but
  // "a/b\c" gives "b\c".
  if (!slash) slash = std::strrchr(buf, '\\');
  return slash ? slash + 1 : buf;
}

void DumpResourceList() {
  for (QeResource* q = QeResource::top; q; q = q->GetNext()) {
    // Lists only directories without a parent.
    if (q->GetHeader()->type() != QeResource::Rmp || q->GetParent()) continue;
    auto* f = static_cast<QeResourceFile*>(q);
    u32 number = f->IsVirtual() ? 0 : f->GetDvdPos();
    char reading[24];
    const char* name = reading;
    if (f->IsReadDone()) {
      name = f->GetFileName();
    } else {
      // At most 10 digits, "-Reading" and the closing zero, 19 bytes in all, so the text fits.
      std::snprintf(reading, sizeof reading, "%u-Reading", number);
    }
    QeMessage("[%5d:%3d][%s]\n", static_cast<int>(number), static_cast<int>(f->GetRefCnt()), name);
  }
}

// ---- Synchronous loads ------------------------------------------------------------------------------------

QeResourceFile* QeResourceFile::Load(int dvd_pos, QeResourceFile* parent) {
  // A file that is already open is returned as it is: no reference is added, and parent has no
  // effect.
  if (QeResourceFile* f = FindFile(static_cast<u32>(dvd_pos))) return f;
  int size = g_files.get_file_size(dvd_pos);
  if (size <= 0) {
    QeMessage("QeResourceFile::Load: data file %d cannot be read\n", dvd_pos);
    return nullptr;
  }
  void* buf = QeGetMem(static_cast<u32>(size), MEM_UPPER);
  if (!buf) return nullptr;
  QeResourceFile* f = nullptr;
  if (g_files.read_file_now(dvd_pos, buf, size, 0) == size) {
    f = OpenResource(buf, static_cast<u32>(size), dvd_pos, parent, nullptr);
  } else {
    QeMessage("QeResourceFile::Load: short read of data file %d\n", dvd_pos);
  }
  QeFreeMem(buf);
  return f;
}

// The image is opened with number 0, so it is not shared: each call reads the file again and makes
// a new directory.
QeResourceFile* QeResourceFile::Load(const char* filepath, QeResourceFile* parent) {
  int fd = sceOpen(filepath, SCE_RDONLY);
  if (fd < 0) {
    QeMessage("QeResourceFile::Load: cannot open %s (%d)\n", filepath, fd);
    return nullptr;
  }
  int size = sceLseek(fd, 0, SCE_SEEK_END);
  void* buf = nullptr;
  // The size query left the position at the end of the file, so it has to return to the start
  // before the read.
  if (size > 0 && sceLseek(fd, 0, SCE_SEEK_SET) == 0) buf = QeGetMem(static_cast<u32>(size), MEM_UPPER);
  bool ok = buf && sceRead(fd, buf, size) == size;
  sceClose(fd);
  QeResourceFile* f = nullptr;
  if (ok) {
    f = OpenResource(buf, static_cast<u32>(size), 0, parent, nullptr);
  } else {
    // Covers an empty file, a failed seek, lack of memory and a short read alike.
    QeMessage("QeResourceFile::Load: cannot read %s\n", filepath);
  }
  QeFreeMem(buf);
  return f;
}

QeResourceFile* QeResourceFile::ReferenceLoad(int dvd_num, QeResourceFile* parent) {
  if (QeResourceFile* f = FindFile(static_cast<u32>(dvd_num))) {
    // Only the shared case adds a reference; a newly opened directory already starts with 1. Two
    // calls for the same file thus leave a count of 2 and need two calls of Release.
    f->AddRef(1);
    return f;
  }
  return Load(dvd_num, parent);
}

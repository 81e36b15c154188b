// The resource base: blocks, the global resource list and its links, handle and handler
// resources for movable data, names and time ids.
#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/print.h"
#include "main/core/resource.h"

// Implements the base that resource objects share. Each object lives in one memory block: the
// object's span first, then its copy of the chunk, whose header also holds the parent and next
// links. All open resources form one singly linked list from top, in which a directory is followed
// by its contents and an end marker. A movable resource normally appears there through a handler,
// so code that needs the data goes through GetMaster. Creation passes values through statics: the
// creator sets extend_mem_size, and operator new leaves the span for the constructor.
const QeRuntimeClass QeResource::classQeResource = {"QeResource", sizeof(QeResource),
                                                    &QeElemObject::classQeElemObject};
const QeRuntimeClass QeHandleResource::classQeHandleResource = {
    "QeHandleResource", sizeof(QeHandleResource), &QeResource::classQeResource};
const QeRuntimeClass QeHandlerResource::classQeHandlerResource = {
    "QeHandlerResource", sizeof(QeHandlerResource), &QeResource::classQeResource};
const QeRuntimeClass QeEditEnableResource::classQeEditEnableResource = {
    "QeEditEnableResource", sizeof(QeEditEnableResource), &QeResource::classQeResource};
const QeRuntimeClass QeTerminateRes::classQeTerminateRes = {
    "QeTerminateRes", sizeof(QeTerminateRes), &QeResource::classQeResource};

const QeRuntimeClass* QeResource::GetRuntimeClass() const { return &classQeResource; }
const QeRuntimeClass* QeHandleResource::GetRuntimeClass() const { return &classQeHandleResource; }
const QeRuntimeClass* QeHandlerResource::GetRuntimeClass() const { return &classQeHandlerResource; }
const QeRuntimeClass* QeEditEnableResource::GetRuntimeClass() const {
  return &classQeEditEnableResource;
}
const QeRuntimeClass* QeTerminateRes::GetRuntimeClass() const { return &classQeTerminateRes; }

QeResource* QeResource::top = nullptr;
u32 QeResource::list_generation = 0;
QeResourceFile* QeResource::sys_file = nullptr;
// Chunk bytes wanted from the next operator new, which does not reset it. Creators put it back to
// 0 themselves, or later objects would be oversized too.
u32 QeResource::extend_mem_size = 0;
// While nonzero, Link puts movable resources into the list directly, without a handler.
u8 QeHandleResource::disable_handle_resource = 0;
u8 QeHandleResource::disable_data_heap = 0;

// ---- Blocks -------------------------------------------------------------------------------

namespace {

// The object's span, then the chunk space the creator asked for (at least a directory's
// headers).
u32 blockSize(std::size_t size, u32* span) {
  // 0xFFFFFFFF stands for a refused request, and both operators new turn it into null.
  if (size > 0x10000u) return 0xFFFFFFFFu;
  *span = QeResSpanFor(size);
  // Summed in 64 bits so that a huge extend_mem_size cannot wrap to a small block. A request of 0
  // still gets 32 chunk bytes; one of 208 gets 208.
  u64 n = u64{*span} + std::max<u32>(QeResource::extend_mem_size, 32);
  return n > kQeMaxRequest ? 0xFFFFFFFFu : static_cast<u32>(n);
}

// Only blocks from the data heap are marked movable; element-heap blocks stay where they are.
void* asObject(QeMcbHeader* h, u32 caller, bool movable) {
  if (!h) return nullptr;
  h->class_tag = kMcbTagObject;
  h->setCallAddr(caller);
  h->setEnableGc(movable);
  return h->body();
}

}  // namespace

// Being noexcept, a null result makes the new-expression skip the constructor and yield null, so
// creators must test the pointer.
__attribute__((noinline)) void* QeResource::operator new(std::size_t size) noexcept {
  u32 span;
  u32 n = blockSize(size, &span);
  if (n == 0xFFFFFFFFu) return nullptr;
  // Picked up by the constructor, which has no other way to learn the span chosen here.
  pending_span_ = span;
  return asObject(CreateElemMcb(n, QeElemMcb::head, QeElemMcb::tail), QE_CALLER_POS(), false);
}

__attribute__((noinline)) void* QeResource::operator new(std::size_t size, DataHeap) noexcept {
  u32 span;
  u32 n = blockSize(size, &span);
  if (n == 0xFFFFFFFFu) return nullptr;
  pending_span_ = span;
  return asObject(CreateDataMcb(n), QE_CALLER_POS(), true);
}

void QeResource::operator delete(void* p) noexcept {
  if (p) DeleteMcb(QePtr2Mcb(p));
}
void QeResource::operator delete(void* p, DataHeap) noexcept {
  if (p) DeleteMcb(QePtr2Mcb(p));
}

// What the block can really hold behind the object, whatever the header claims. A body smaller
// than the span gives 0 instead of wrapping.
u32 QeResource::GetChunkCapacity() const {
  u32 body = GetSize();
  return body > span_ ? body - span_ : 0;
}

// The smaller of claimed size and real room, less the header: bnum 13 claims 208 bytes, but with a
// capacity of 160 the result is 160 less the header.
u32 QeResource::GetDataSize() const {
  u32 n = std::min(GetBnum() * 16, GetChunkCapacity());
  return n > QeResourceHeader::kSize ? n - QeResourceHeader::kSize : 0;
}

// ---- Construction ---------------------------------------------------------------------------

// The span operator new chose; an object made another way keeps the plain span.
u32 QeResource::pending_span_ = kResObjectSpan;

QeResource::QeResource() : span_(pending_span_) {
  // Back to the plain span, so that an object created without operator new does not inherit this
  // one's.
  pending_span_ = kResObjectSpan;
  GetHeader()->clear();
}

QeResource::~QeResource() {
  // An object still in the list has to leave it before its block is freed, or its predecessor
  // would point at freed memory.
  if (IsExtracted()) QeResource::Close();
}

// Forgets the list without closing or freeing what was in it.
void QeResource::SysInit() {
  top = nullptr;
  ListChanged();
}

void QeResource::Init() {
  QeResourceHeader* h = GetHeader();
  // This wipes the next link and the extracted flag as well; on a listed object it would cut off
  // the rest of the list.
  h->clear();
  h->setId(kResNameUnknown);
  h->setBnum(1);
}

QeResource* QeResource::GetMaster() { return this; }
bool QeResource::IsHandleResource() const { return false; }
bool QeResource::IsHandlerResource() const { return false; }
bool QeResource::IsExactHandler() const {
  return GetRuntimeClass() == &QeHandlerResource::classQeHandlerResource;
}

// Copies at most what the block can hold, but the copied header keeps its stored bnum; GetDataSize
// therefore applies the limit again. Links and flags come along too, and the opener has to clear
// them.
void QeResource::ConstructFromData(const QeResourceHeader* p) {
  u32 n = std::min(p->bnum() * 16, GetChunkCapacity());
  std::memmove(GetHeader(), p, n);
}

void QeResource::Open() {}

// ---- Links ------------------------------------------------------------------------------------

QeResourceFile* QeResource::GetParent() const {
  // Links are stored as addresses inside the chunk header, so whatever copies or clears a header
  // does the same to the links.
  return ee::ptr<QeResourceFile>(GetHeader()->parentAddr());
}
void QeResource::SetParent(QeResourceFile* p) { GetHeader()->setParentAddr(ee::addr(p)); }
QeResource* QeResource::GetNext() const { return ee::ptr<QeResource>(GetHeader()->nextAddr()); }
void QeResource::SetNext(QeResource* r) { GetHeader()->setNextAddr(ee::addr(r)); }

namespace {

// What stands in the list for r: its handler when r is a movable resource linked
// through one, else r itself.
QeResource* listEntry(QeResource* r) {
  if (r->IsHandleResource()) {
    if (QeHandlerResource* h = static_cast<QeHandleResource*>(r)->GetHandler()) return h;
  }
  return r;
}

// r must not be in the list, as its own next link is overwritten.
void insertAfter(QeResource* at, QeResource* r) {
  r->SetNext(at->GetNext());
  at->SetNext(r);
}

// A handler for a movable resource (element heap); null when memory runs out.
QeHandlerResource* makeHandler(QeHandleResource* m) {
  // The constructor points m's next link at the handler. If the allocation fails it never runs, m
  // is unchanged, and Link falls back to listing m itself.
  QeHandlerResource* h = new QeHandlerResource(m);
  QeResource::extend_mem_size = 0;
  if (!h) QeMessage("QeResource: no memory for the handler of a movable resource\n");
  return h;
}

}  // namespace

// Puts the resource at the head of the list. For a movable one the handler takes that place, and
// both are flagged as extracted.
void QeResource::Link() {
  ListChanged();
  if (IsHandleResource() && !QeHandleResource::disable_handle_resource) {
    if (QeHandlerResource* h = makeHandler(static_cast<QeHandleResource*>(this))) {
      h->SetNext(top);
      top = h;
      h->GetHeader()->setExtracted(true);
      GetHeader()->setExtracted(true);
      return;
    }
  }
  SetNext(top);
  top = this;
  GetHeader()->setExtracted(true);
}

// Places r directly after this resource. An r that is already listed is moved together with its
// run; a new one is inserted, through a handler if it is movable.
void QeResource::Link(QeResource* r) {
  ListChanged();
  QeResource* at = listEntry(this);
  if (r->IsExtracted()) {
    // Move r's run: up to the end marker that closes it (its own for a directory, its
    // directory's for a leaf).
    QeResource* start = listEntry(r);
    QeResource* end = start;
    int count = 0;
    for (QeResource* q = start; q; q = q->GetNext()) {
      end = q;
      u32 t = q->GetHeader()->type();
      // Counts nesting so that inner end markers do not end the run: for a directory holding one
      // subdirectory the count goes 1, 2, 1, 0 and stops at the outer marker.
      if (t == Rmp) {
        ++count;
      } else if (t == Terminate && --count <= 0) {
        break;
      }
    }
    for (QeResource* q = start;; q = q->GetNext()) {
      if (q == at) return;  // would link the run into itself
      if (q == end) break;
    }
    // Looked up while the run is still linked, since GetPrev finds it by walking the list.
    QeResource* prev = start->GetPrev();
    if (prev) {
      prev->SetNext(end->GetNext());
    } else if (top == start) {
      top = end->GetNext();
    }
    // at's next link is read only after the run has been taken out. If the run already followed
    // at, that link now leads past the run; the old value would have closed the list into a loop.
    end->SetNext(at->GetNext());
    at->SetNext(start);
    return;
  }
  if (r->IsHandleResource() && !QeHandleResource::disable_handle_resource) {
    if (QeHandlerResource* h = makeHandler(static_cast<QeHandleResource*>(r))) {
      r->GetHeader()->setExtracted(true);
      insertAfter(at, h);
      h->GetHeader()->setExtracted(true);
      return;
    }
  }
  insertAfter(at, r);
  r->GetHeader()->setExtracted(true);
}

// The list has no back links, so this walks it, starting at the parent because a directory stands
// before its contents, then from top if that finds nothing. Null means either first or not listed;
// Unlink tells them apart by comparing with top.
QeResource* QeResource::GetPrev() {
  QeResourceFile* p = GetParent();
  if (p && p->IsExtracted()) {
    QeResource* prev = p;
    for (QeResource* q = p->GetNext(); q; prev = q, q = q->GetNext()) {
      if (q == this) return prev;
    }
  }
  QeResource* prev = nullptr;
  for (QeResource* q = top; q; prev = q, q = q->GetNext()) {
    if (q == this) return prev;
  }
  return nullptr;
}

// Takes the resource out of the list without freeing it. The next and parent addresses stay in the
// header, so the extracted flag is what tells whether it is listed.
void QeResource::Unlink() {
  ListChanged();
  if (IsHandleResource()) {
    // A movable resource is in the list through its handler.
    if (QeHandlerResource* h = static_cast<QeHandleResource*>(this)->GetHandler()) {
      if (h->IsExtracted()) h->Unlink();
      GetHeader()->setExtracted(false);
      return;
    }
  }
  if (GetHeader()->type() == Rmp) {
    if (QeResourceFile* parent = GetParent()) {
      // A directory's references beyond the first are given back to its parent as well. When that
      // SubRef returns true, nothing more is done here.
      u32 n = static_cast<QeResourceFile*>(this)->GetRefCnt();
      if (n > 1 && parent->SubRef(static_cast<int>(n - 1))) return;
    }
  }
  QeResource* prev = GetPrev();
  if (prev) {
    prev->SetNext(GetNext());
  } else if (top == this) {
    top = GetNext();
  }
  GetHeader()->setExtracted(false);
  // Handler and master carry the flag together, so it is cleared on both.
  if (IsExactHandler()) {
    if (QeHandleResource* m = static_cast<QeHandlerResource*>(this)->master) {
      m->GetHeader()->setExtracted(false);
    }
  }
}

// A child leaves through its directory's Sub, a resource without a parent through Unlink. A
// handler then closes its master, whose flag Unlink has already cleared, so the master is not
// unlinked a second time.
void QeResource::Close() {
  if (IsExtracted()) {
    if (QeResourceFile* p = GetParent()) {
      p->Sub(this);
    } else {
      Unlink();
    }
  }
  if (IsExactHandler()) {
    if (QeHandleResource* m = static_cast<QeHandlerResource*>(this)->master) m->Close();
  }
}

QeResource* QeResource::Clone() {
  // A movable resource (or its handler) is copied from the master and linked after its
  // handler; the copy is always a plain resource.
  QeResource* src = GetMaster();
  // The movable original's handler, if it has one, because the copy must follow the entry that is
  // actually in the list.
  QeResource* entry = listEntry(src);
  u32 n = std::min(src->GetBnum() * 16, src->GetChunkCapacity());
  extend_mem_size = n;
  QeResource* c = new QeResource();
  extend_mem_size = 0;
  if (!c) return nullptr;
  std::memcpy(c->GetHeader(), src->GetHeader(), n);
  QeResourceHeader* h = c->GetHeader();
  h->setId(kResNameClone);
  h->setShadow(true);
  // Both fields came over with the header. Left set, the flag would make Link treat the copy as
  // listed and move it instead of inserting it.
  h->setExtracted(false);
  h->setNextAddr(0);
  // A copy of an unlisted resource stays unlisted, and the caller holds the only pointer to it.
  if (entry->IsExtracted()) entry->Link(c);
  return c;
}

// ---- Look-ups ----------------------------------------------------------------------------------

namespace {
// An id of 0 matches any id.
inline bool matches(const QeResource* q, u32 type, u32 id) {
  const QeResourceHeader* h = q->GetHeader();
  return h->type() == type && (id == 0 || h->id() == id);
}
}  // namespace

// Searches the whole list across directories. For a movable resource the result is its handler, so
// callers reach the data through GetMaster.
QeResource* FindResource(RES_TYPE type, u32 id) {
  for (QeResource* q = QeResource::top; q; q = q->GetNext()) {
    if (matches(q, type, id)) return q;
  }
  return nullptr;
}

QeResource* FindResourceNext(QeResource* res, RES_TYPE type, u32 id) {
  // Starts behind res, so passing each result back in steps through the matches; null starts at
  // the top.
  for (QeResource* q = res ? res->GetNext() : QeResource::top; q; q = q->GetNext()) {
    if (matches(q, type, id)) return q;
  }
  return nullptr;
}

// Continues with the same type and any id. Unlike the three-argument form, null finds nothing.
QeResource* FindResourceNext(QeResource* res) {
  if (!res) return nullptr;
  return FindResourceNext(res, res->GetType(), 0);
}

// This and the look-ups below ask the directory that holds the resource, so a resource without a
// parent finds nothing.
QeResource* QeResource::FindResource(RES_TYPE type, u32 id) {
  QeResourceFile* p = GetParent();
  return p ? p->FindResource(type, id) : nullptr;
}
QeResource* QeResource::FindResourceMine(RES_TYPE type, u32 id) {
  QeResourceFile* p = GetParent();
  return p ? p->FindResourceMine(type, id) : nullptr;
}
QeResource* QeResource::FindResourceTail(RES_TYPE type, u32 id) {
  QeResourceFile* p = GetParent();
  return p ? p->FindResourceTail(type, id) : nullptr;
}
QeResource* QeResource::FindResourceTailMine(RES_TYPE type, u32 id) {
  QeResourceFile* p = GetParent();
  return p ? p->FindResourceTailMine(type, id) : nullptr;
}
QeResource* QeResource::FindResourceNext(QeResource* res, RES_TYPE type, u32 id) {
  QeResourceFile* p = GetParent();
  return p ? p->FindResourceNext(res, type, id) : nullptr;
}
QeResource* QeResource::FindResourceNextMine(QeResource* res, RES_TYPE type, u32 id) {
  QeResourceFile* p = GetParent();
  return p ? p->FindResourceNextMine(res, type, id) : nullptr;
}
QeResource* QeResource::FindResourcePrev(QeResource* res, RES_TYPE type, u32 id) {
  QeResourceFile* p = GetParent();
  return p ? p->FindResourcePrev(res, type, id) : nullptr;
}
QeResource* QeResource::FindResourcePrevMine(QeResource* res, RES_TYPE type, u32 id) {
  QeResourceFile* p = GetParent();
  return p ? p->FindResourcePrevMine(res, type, id) : nullptr;
}

// ---- Tree, references, names ----------------------------------------------------------------------

QeResourceFile* QeResource::GetRootParent() {
  QeResource* r = this;
  while (QeResourceFile* p = r->GetParent()) r = p;
  // A directory without a parent is its own root; a leaf outside any directory has none and gives
  // null.
  return r->GetHeader()->type() == Rmp ? static_cast<QeResourceFile*>(r) : nullptr;
}

bool QeResource::IsSysFile() {
  QeResourceFile* root = GetRootParent();
  // With no root the resource itself is compared. While sys_file is null the answer is false.
  return sys_file && (root ? static_cast<QeResource*>(root) : this) == sys_file;
}

// References are counted on the directory, so holding one member holds the directory it is in.
void QeResource::AddRef() {
  if (QeResourceFile* p = GetParent()) p->AddRef(1);
}

bool QeResource::SubRef() {
  QeResourceFile* p = GetParent();
  return p ? p->SubRef(1) : false;
}

// Shows the id's four bytes, lowest first: 0x64636261 reads "abcd". The buffer is shared, so the
// next call overwrites the text.
char* QeResource::GetNameStr() {
  static char buf[5];
  le::store32(buf, GetId());
  buf[4] = 0;
  return buf;
}

const char* QeResource::GetTypeStr() {
  u32 t = GetHeader()->type();
  return t < Max ? QeResourceInfo::info_tbl[t].name : nullptr;
}

const char* QeResource::GetFileName() {
  QeResourceFile* root = GetRootParent();
  return root ? root->GetFileName() : "unknown";
}

const char* QeResource::GetFilePath() {
  QeResourceFile* root = GetRootParent();
  if (!root) return "unknown";
  QeResource* info = root->FindResourceHere(FileInfo, 0);
  if (!info) return "unknown file";
  static char buf[257];
  // The lookup may return a handler, hence GetMaster. At most 256 bytes are taken, leaving room
  // for the terminator, and strnlen copes with data that has none. The static buffer is reused by
  // each call.
  u32 n = std::min<u32>(info->GetMaster()->GetDataSize(), 256);
  const char* s = static_cast<const char*>(info->GetMaster()->GetData());
  n = static_cast<u32>(strnlen(s, n));
  std::memcpy(buf, s, n);
  buf[n] = 0;
  return buf;
}

// ---- Handle and handler ------------------------------------------------------------------------------

bool QeHandleResource::IsHandleResource() const { return true; }

// Runs before the base destructor, which would call Close if the flag were still set.
QeHandleResource::~QeHandleResource() {
  // Destroying a master never closes anything: its handler owns the list place.
  GetHeader()->setExtracted(false);
}

QeHandlerResource* QeHandleResource::GetHandler() const {
  // The next link leads to the handler only when there is one; a directly linked movable resource
  // has its ordinary successor there. That successor may be another resource's handler, so the
  // master is compared too.
  QeResource* n = GetNext();
  if (n && n->IsHandlerResource() && static_cast<QeHandlerResource*>(n)->master == this) {
    return static_cast<QeHandlerResource*>(n);
  }
  return nullptr;
}

// Takes over the fields that list searches and tree walks read, so they work on the handler
// without touching the master. They are copied once, at creation.
QeHandlerResource::QeHandlerResource(QeHandleResource* m) : master(m) {
  const QeResourceHeader* mh = m->GetHeader();
  QeResourceHeader* h = GetHeader();
  h->setId(mh->id());
  h->setType(mh->type());
  h->setBnum(mh->bnum());
  h->setVerNum(mh->verNum());
  h->setVirtual(mh->isVirtual());
  h->setParentAddr(mh->parentAddr());
  m->SetNext(this);
}

QeResource* QeHandlerResource::GetMaster() { return master; }
bool QeHandlerResource::IsHandlerResource() const { return true; }

// The handler owns its master and deletes it. Both links between them are cut first, so neither
// can be reached through the other during the deletion; the base destructor then gives up the
// handler's place in the list.
QeHandlerResource::~QeHandlerResource() {
  if (master) {
    QeHandleResource* m = master;
    master = nullptr;
    m->SetNext(nullptr);
    delete m;
  }
}

// Closes a directory's run in the list; Link counts these markers to find where a run ends.
QeTerminateRes::QeTerminateRes() {
  QeResourceHeader* h = GetHeader();
  h->setId(kResNameEnd);
  h->setType(Terminate);
  h->setBnum(1);
}

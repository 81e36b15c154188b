// Runtime class records and the object bases' creation in their heaps.
#include "main/core/mcb.h"

// Gives each class of the object hierarchy a record linked to its base's record, and creates the
// objects in the core's heaps. IsKindOf climbs those links from the record GetRuntimeClass
// returns. The operator new variants differ in the heap call they make, but each writes its
// caller's code position into the block's header, where QeStampCaller can overwrite it later.
const QeRuntimeClass QeObject::classQeObject = {"QeObject", sizeof(QeObject), nullptr};
const QeRuntimeClass QeMcb::classQeMcb = {"QeMcb", sizeof(QeMcb), &QeObject::classQeObject};
const QeRuntimeClass QeElemMcb::classQeElemMcb = {"QeElemMcb", sizeof(QeElemMcb), &QeMcb::classQeMcb};
const QeRuntimeClass QeExMcb::classQeExMcb = {"QeExMcb", sizeof(QeExMcb), &QeMcb::classQeMcb};
const QeRuntimeClass QeElemObject::classQeElemObject = {"QeElemObject", sizeof(QeElemObject),
                                                        &QeElemMcb::classQeElemMcb};
const QeRuntimeClass QeWorkObject::classQeWorkObject = {"QeWorkObject", sizeof(QeWorkObject),
                                                        &QeElemMcb::classQeElemMcb};
const QeRuntimeClass QeExObject::classQeExObject = {"QeExObject", sizeof(QeExObject),
                                                    &QeExMcb::classQeExMcb};

const QeRuntimeClass* QeObject::GetRuntimeClass() const { return &classQeObject; }
const QeRuntimeClass* QeMcb::GetRuntimeClass() const { return &classQeMcb; }
const QeRuntimeClass* QeElemMcb::GetRuntimeClass() const { return &classQeElemMcb; }
const QeRuntimeClass* QeExMcb::GetRuntimeClass() const { return &classQeExMcb; }
const QeRuntimeClass* QeElemObject::GetRuntimeClass() const { return &classQeElemObject; }
const QeRuntimeClass* QeWorkObject::GetRuntimeClass() const { return &classQeWorkObject; }
const QeRuntimeClass* QeExObject::GetRuntimeClass() const { return &classQeExObject; }

// Records are compared by address, not by name. For a QeElemObject record the walk is
// QeElemObject, QeElemMcb, QeMcb, QeObject, then null, so asking for QeExMcb gives false, as does
// a null cls.
bool QeObject::IsKindOf(const QeRuntimeClass* cls) const {
  for (const QeRuntimeClass* r = GetRuntimeClass(); r; r = r->base_class)
    if (r == cls) return true;
  return false;
}

// Being noexcept, it may return null; the new expression then skips the constructor and yields
// null itself.
__attribute__((noinline)) void* QeObject::operator new(std::size_t size) noexcept {
  u32 caller = QE_CALLER_POS();
  void* p = QeGetMem(size > kQeMaxRequest ? 0xFFFFFFFFu : static_cast<u32>(size), MEM_WORK);
  if (p) QePtr2Mcb(p)->setCallAddr(caller);
  return p;
}

void QeObject::operator delete(void* p) noexcept { QeFreeMem(p); }

void QeMcb::OnBeginGarbageCollection(QeMcb*) {}
void QeMcb::OnEndGarbageCollection(QeMcb*) {}

namespace {

void* asObject(QeMcbHeader* h, u32 caller) {
  if (!h) return nullptr;
  h->class_tag = kMcbTagObject;
  h->setCallAddr(caller);
  return h->body();
}

// Without the clamp a 64-bit size of 0x100000010 would be cut to 16 and pass as a tiny request.
u32 requestSize(std::size_t size) {
  return size > kQeMaxRequest ? 0xFFFFFFFFu : static_cast<u32>(size);
}

}  // namespace

// The position is taken here and passed on, because inside asObject the caller would be this
// operator.
__attribute__((noinline)) void* QeElemMcb::operator new(std::size_t size) noexcept {
  return asObject(CreateElemMcb(requestSize(size), head, tail), QE_CALLER_POS());
}

__attribute__((noinline)) void* QeExMcb::operator new(std::size_t size) noexcept {
  return asObject(CreateMcb(requestSize(size)), QE_CALLER_POS());
}

void QeStampCaller(void* object, u32 code_pos) {
  if (object) QePtr2Mcb(object)->setCallAddr(code_pos);
}

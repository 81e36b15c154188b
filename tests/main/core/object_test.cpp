#include "tests/main/core/core_fixture.h"

namespace {

using namespace coretest;

struct Elem : QeElemObject {
  virtual ~Elem() = default;
  int value = 7;
};
struct Work : QeWorkObject {
  virtual ~Work() = default;
};
struct Ex : QeExObject {
  virtual ~Ex() = default;
  char pad[40];
};
struct Plain : QeObject {
  virtual ~Plain() = default;
  int x = 3;
};

// The new-expression whose position the block records.
__attribute__((noinline)) Elem* makeElem() { return new Elem; }

TEST(RuntimeClass, IsKindOfFollowsTheRecords) {
  runCore([] {
    Elem* e = new Elem;
    Work* w = new Work;
    Ex* x = new Ex;
    Plain* p = new Plain;
    QeTask* t = new QeTask;
    QeArchive* a = new QeArchive;
    QeStrings* s = new QeStrings;
    struct Row {
      const QeObject* obj;
      const QeRuntimeClass* cls;
      bool kind;
    };
    const Row rows[] = {
        {e, &QeObject::classQeObject, true},
        {e, &QeMcb::classQeMcb, true},
        {e, &QeElemMcb::classQeElemMcb, true},
        {e, &QeElemObject::classQeElemObject, true},
        {e, &QeExMcb::classQeExMcb, false},
        // A work object's record names QeElemMcb as its base.
        {w, &QeWorkObject::classQeWorkObject, true},
        {w, &QeElemMcb::classQeElemMcb, true},
        {w, &QeMcb::classQeMcb, true},
        {w, &QeElemObject::classQeElemObject, false},
        {x, &QeExObject::classQeExObject, true},
        {x, &QeExMcb::classQeExMcb, true},
        {x, &QeElemMcb::classQeElemMcb, false},
        {p, &QeObject::classQeObject, true},
        {p, &QeMcb::classQeMcb, false},
        {t, &QeElemCore::classQeElemCore, true},
        {t, &QeElemObject::classQeElemObject, true},
        {t, &QeParentTask::classQeParentTask, false},
        // The archive has no record of its own and answers with QeExObject's.
        {a, &QeExObject::classQeExObject, true},
        {s, &QeStrings::classQeStrings, true},
        {s, &QeExMcb::classQeExMcb, true},
        {s, &QeString2::classQeString2, false},
    };
    for (const Row& r : rows)
      EXPECT_EQ(r.obj->IsKindOf(r.cls), r.kind)
          << r.obj->GetRuntimeClass()->class_name << " of " << r.cls->class_name;
    EXPECT_STREQ(a->GetRuntimeClass()->class_name, "QeExObject");
    EXPECT_STREQ(w->GetRuntimeClass()->class_name, "QeWorkObject");
    EXPECT_EQ(QeObject::classQeObject.base_class, nullptr);
    delete s;
    delete a;
    delete t;
    delete p;
    delete x;
    delete w;
    delete e;
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), 2);
  });
}

TEST(ObjectBases, BlocksComeFromTheirHeapsAndRecordTheirCreator) {
  runCore([] {
    Elem* e = makeElem();
    QeMcbHeader* h = e->Header();
    EXPECT_EQ(static_cast<void*>(e), h->body());
    EXPECT_EQ(h->class_tag, kMcbTagObject);
    EXPECT_TRUE(h->owner());
    EXPECT_EQ(e->value, 7);
    EXPECT_EQ(elemOff(h), kElemSize - 16 - ((sizeof(Elem) + 15) & ~15u));
    // The recorded position names the code that ran the new-expression.
    auto site = reinterpret_cast<std::uintptr_t>(QeCodeAddress(h->callAddr()));
    auto fn = reinterpret_cast<std::uintptr_t>(&makeElem);
    EXPECT_GE(site + 4, fn);
    EXPECT_LT(site, fn + 256);

    // Extend objects come from the top of the element heap, walked from the end marker.
    Ex* x = new Ex;
    EXPECT_EQ(x->Header()->next(), h);
    // Plain objects are the body of a raw element-heap block.
    Plain* p = new Plain;
    EXPECT_EQ(QePtr2Mcb(p)->class_tag, kMcbTagRaw);
    EXPECT_EQ(p->x, 3);

    delete x;  // frees exactly its own block, which then merges with its free neighbour
    EXPECT_FALSE(h->prev()->owner());
    delete e;
    delete p;
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), 2);
  });
}

TEST(ObjectBases, NewReturnsNullWhenTheHeapIsFull) {
  struct Huge : QeElemObject {
    char bytes[kElemSize];
  };
  runCore([] {
    EXPECT_EQ(new Huge, nullptr);
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), 2);
  });
}

TEST(ElemCore, ExtensionSizeEnlargesTheBlock) {
  runCore([] {
    QeElemCore::extend_mem_size = 64;
    QeTask* t = new QeTask;
    QeElemCore::extend_mem_size = 0;
    EXPECT_EQ(t->GetSize(), (sizeof(QeTask) + 64 + 15) & ~15u);
    EXPECT_EQ(t->Move(), 0);
    delete t;
  });
}

}  // namespace

// Resource classes of the core tests' own for chunk types whose classes live above the core:
// a texture image (type Mtx, movable) whose Open puts a companion on its directory's texture
// list as the graphics foundation's classes do, and a shape file (type Ysh); both only record
// what the resource layer asks of them.
#pragma once

#include <cstring>

#include "main/core/core.h"

namespace restest {

class TestTexInfo : public QeTexListRes {
 public:
  TestTexInfo() {
    GetHeader()->setType(TexInfo);
    GetHeader()->setBnum(16);
  }
  void Close() override {
    ReleaseVMem();
    QeResource::Close();
  }
  void MemoryEnv() override { vmem_linked = true; }
  void ReleaseVMem() override { vmem_linked = false; }
  void AllocSamePlace() override { vmem_linked = true; }
  int Alloc() override {
    if (on_alloc) on_alloc(this);
    return 1;
  }

  QeResource* image = nullptr;  // the image's list entry
  bool vmem_linked = false;     // placed (MemoryEnv, AllocSamePlace) or released since
  static inline void (*on_alloc)(TestTexInfo*) = nullptr;
};

class TestMtx : public QeHandleResource {
 public:
  void Open() override {
    QeResourceFile* dir = GetParent();
    if (!dir) return;
    auto* t = QeNewResource<TestTexInfo>(256);
    if (!t) return;
    t->SetId(GetId());
    std::memcpy(t->name, GetData(), sizeof t->name);
    t->image = GetHandler() ? static_cast<QeResource*>(GetHandler()) : this;
    dir->Add(t);
    dir->AddTexture(t);
  }
};

class TestShapeFile : public QeShapeFileRes {
 public:
  void RefreshTexture() override {
    if (on_refresh) on_refresh(this);
  }
  static inline void (*on_refresh)(TestShapeFile*) = nullptr;
};

// A movable class from above the core, as the model library's skinned meshes are: Osm chunks
// open as it, so the tests have a movable type to hand.
struct TestMovable : QeHandleResource {
  static const QeRuntimeClass classTestMovable;
  const QeRuntimeClass* GetRuntimeClass() const override { return &classTestMovable; }
};
inline const QeRuntimeClass TestMovable::classTestMovable = {"TestMovable", sizeof(TestMovable),
                                                             &QeHandleResource::classQeHandleResource};

// Mtx chunks open as TestMtx and Osm chunks as TestMovable, and neither texture double reports
// (the fixture does this for every run).
inline void registerTestTextures() {
  QeRegisterResClass(QeResource::Mtx, QeResMaker<TestMtx, true>);
  QeRegisterResClass(QeResource::Osm, QeResMaker<TestMovable, true>);
  TestTexInfo::on_alloc = nullptr;
  TestShapeFile::on_refresh = nullptr;
}

}  // namespace restest

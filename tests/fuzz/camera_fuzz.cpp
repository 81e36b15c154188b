// Camera resources (Camera payloads): one chunk payload, opened in a directory with the
// camera class installed. Its fields and every key walk are read back, the camera is put on
// the view and played for a few frames on a caster (two-point tables, splines, easing,
// recalculated frames), its path sampled forwards and backwards, and everything released:
// the key count must stay inside the chunk, no task may outlive the input and every block
// must come back.
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/camera_manager.h"
#include "main/actor/camera_res.h"
#include "main/core/core.h"
#include "main/render/db.h"
#include "tests/fuzz/fuzz.h"
#include "tools/datapack/camera.h"
#include "tools/datapack/resource_image.h"

namespace {

void resetResources() {
  QeResource::SysInit();
  QeResource::sys_file = nullptr;
  QeResource::extend_mem_size = 0;
  QeResourceFile::root_head = nullptr;
  QeHandleResource::disable_handle_resource = 0;
  QeHandleResource::disable_data_heap = 0;
  QeTask::SysInit();
  QeCameraInstall();
}

void exercise(QeCamera* c) {
  const int n = c->GetKeyNum();
  if (n < 0 || n > c->GetKeyCapacity() || n > 255) fuzz::fail("key count %d outside the chunk's %d", n, c->GetKeyCapacity());
  for (int i = 0; i <= n; ++i) {
    QeCameraKey k = c->GetKey(i), other(nullptr, 0);
    float v[4];
    k.GetEye(v);
    k.GetAt(v);
    if (k.GetPrev(&other) && other.GetIndex() != i - 1) fuzz::fail("key %d's previous is %d", i, other.GetIndex());
    if (k.GetNext(&other) && (other.GetIndex() != i + 1 || other.GetIndex() >= n)) fuzz::fail("key %d's next is %d", i, other.GetIndex());
    QeCamera* parent = k.GetParent();
    if (parent && parent != c) fuzz::fail("key %d belongs to another camera", i);
    if (i == 0 && n > 0 && parent != c) fuzz::fail("the first key has no camera");
  }
  c->ExportCamera();
  auto* actor = new VmActor();
  for (int life : {0, 3}) c->Execute(nullptr, life, actor, nullptr);
  auto* parent = new QeParentTask();
  c->Execute(parent, 6, actor, nullptr);
  for (int f = 0; f < 4; ++f) {
    actor->pos[0] += 1.0f;
    QeTask::SysIdle();
  }
  delete parent;
  if (QeCameraPath* path = c->CraetePath()) {
    alignas(16) float m[4][4], e[4];
    for (float t : {0.0f, 0.5f, 1.0f}) {
      path->GetCameraMatrix(m, e, t, 1.0f);
      path->GetCameraMatrixReverse(m, e, t, 2.0f);
    }
    QeCameraPathMatrix(ee::addr(path), 0.25f, 1, m, e);
    delete path;
  }
  delete actor;
  QeCameraTask::KillAll();
  for (QeTask* t = QeTask::top; t; t = t->next)
    if (t->GetRuntimeClass() == &QeCameraTask::classQeCameraTask || t->GetRuntimeClass() == &QeCameraPath::classQeCameraPath)
      fuzz::fail("a camera task outlived the input");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] {
    resetResources();
    VmActor::SysInit();
    master_camera.Init();
    qedb.camera_man = nullptr;
    qedb.neck = 1;
    datapack::ResourceImage img;
    img.dir(datapack::resName("fuzz"));
    img.chunk(datapack::kTypeCamera, datapack::resName("fz00"), std::vector<u8>(data, data + size));
    img.end();
    const int blocks = fuzz::usedBlocks();
    QeResourceFile* root = fuzz::openImage(img.bytes());
    fuzz::checkHeaps("after opening the chunk");
    if (!root) return;
    QeResource* r = root->FindResourceMine(QeResource::Camera, datapack::resName("fz00"));
    if (!r || r->GetRuntimeClass() != &QeCameraRes::classQeCameraRes) fuzz::fail("the chunk did not open as a camera");
    exercise(static_cast<QeCamera*>(r));
    fuzz::checkHeaps("after playing the camera");
    if (!root->Release()) fuzz::fail("the directory outlived its only reference");
    if (QeResource::top) fuzz::fail("resources stayed in the list after their file was released");
    fuzz::checkHeaps("after releasing the chunk");
    if (fuzz::usedBlocks() != blocks) fuzz::fail("%d blocks stayed taken", fuzz::usedBlocks() - blocks);
  });
  return 0;
}

// The benchmarks' skinned figure: a skeleton of 20 elements, a mesh of 2,000 vertices in 80
// strips each on two neighbouring elements, and a walk-like swing of every element, in one
// resource file; and a skeleton actor of that file playing the swing, never clipped.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "bench/common/on_core.h"
#include "main/actor/camera_manager.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/core.h"
#include "main/core/diag.h"
#include "main/motion/motion.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/light.h"
#include "main/render/lu_init.h"
#include "tests/main/render/frame_layout.h"
#include "tools/datapack/mod.h"
#include "tools/datapack/osm.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/skd.h"

namespace bench {

inline constexpr int kElems = 20, kStrips = 80, kVerts = 25, kFrames = 60;

// A figure of 20 elements: a spine of five with three limbs of five hanging off it.
inline datapack::SkdFile skeleton() {
  datapack::SkdFile f;
  f.scale = {1.0f / 16, 1.0f / 16, 1.0f / 16};
  f.elems.resize(kElems);
  for (int i = 1; i < kElems; ++i) {
    f.elems[i].parent = static_cast<s8>(i % 5 == 0 ? 2 : i - 1);
    f.elems[i].trans = {static_cast<s16>(i % 5 == 0 ? 3 : 0), -4, 0};
  }
  f.eids[12].elemno = 4;  // height
  f.eids[12].eidno = 12;
  f.eids[3].elemno = 3;  // neck
  f.eids[3].eidno = 3;
  f.eids[8].elemno = 9;  // right and left feet below the ends of two limbs, on the ground
  f.eids[8].eidno = 8;
  f.eids[8].trans = {0, 200, 0};
  f.eids[9].elemno = 14;
  f.eids[9].eidno = 9;
  f.eids[9].trans = {0, 200, 0};
  f.boxes[0] = {-2.0f, 0.0f, -0.4f, 0.4f, 0.3f, -0.3f, 2.0f};
  return f;
}

// 80 strips of 25 vertices, each strip on two neighbouring elements.
inline datapack::OsmFile mesh() {
  datapack::OsmFile f;
  f.scale = {1.0f / 64, 1.0f / 64, 1.0f / 64, 1};
  f.groups.resize(1);
  for (int e = 0; e < kElems; ++e) f.elements.push_back(static_cast<s8>(e));
  datapack::OsmList list;
  list.grpno = 0;
  list.texno = -1;
  for (int s = 0; s < kStrips; ++s) {
    datapack::OsmStrip strip;
    for (int i = 0; i < kVerts; ++i) {
      datapack::OsmVertex v;
      v.x = static_cast<s16>(4 * (i / 2) - 100);
      v.y = static_cast<s16>(-2 * s - 4 * (i % 2));
      v.z = static_cast<s16>(8 * (s % 3));
      v.nx = 40;
      v.ny = -90;
      v.nz = 60;
      v.weight = static_cast<u8>(64 + i);
      v.e1 = static_cast<u8>(s % kElems);
      v.e2 = static_cast<u8>((s + 1) % kElems);
      strip.vtx.push_back(v);
    }
    list.strips.push_back(strip);
  }
  f.lists.push_back(list);
  return f;
}

// A walk-like swing: every element turns a little about z, back and forth.
inline datapack::ModFile motion() {
  datapack::ModFile m;
  m.frames = kFrames;
  m.scale = {1.0f / 16, 1.0f / 16, 1.0f / 16};
  for (int e = 0; e < kElems; ++e) {
    datapack::ModChannel c;
    c.eno = e;
    c.chno = 0;
    for (int k = 0; k < kFrames; ++k) {
      const float a = 0.2f * std::sin(6.283f * static_cast<float>(k + e) / kFrames);
      c.rot.push_back({0.0f, 0.0f, std::sin(a / 2), std::cos(a / 2)});
    }
    m.channels.push_back(c);
  }
  return m;
}

// The figure's file ("skel", "body", "idl0"); null (said on stderr by `who`) when it does not open.
inline QeResourceFile* figureFile(const char* who) {
  datapack::ResourceImage img;
  img.dir(datapack::resName("chr "));
  img.chunk(QeResource::Skd, datapack::resName("skel"), datapack::skdChunk(skeleton()));
  img.chunk(QeResource::Osm, datapack::resName("body"), datapack::osmChunk(mesh()));
  std::string err;
  img.chunk(QeResource::Mod, datapack::resName("idl0"), datapack::modChunk(motion(), &err));
  img.end();
  QeResourceFile* f = openImage(img.bytes());
  if (!f || !err.empty()) {
    std::fprintf(stderr, "%s: the figure's file: %s\n", who, err.empty() ? "not opened" : err.c_str());
    return nullptr;
  }
  return f;
}

// A skeleton actor of the figure's file at the origin, playing its swing; null (said on stderr
// by `who`) when the file lacks a part.
inline VmSkeletonActor* figure(QeResourceFile* f, const char* who) {
  auto* a = new VmSkeletonActor(0u);
  a->obj->ConnectSKD(
      static_cast<QeSkdRes*>(f->FindResourceMine(QeResource::Skd, datapack::resName("skel"))->GetMaster()));
  a->obj->ConnectOSM(f->FindResourceMine(QeResource::Osm, datapack::resName("body")), f);
  QeResource* mod = f->FindResourceMine(QeResource::Mod, datapack::resName("idl0"));
  if (!a->obj->GetOsmp(0) || !mod) {
    std::fprintf(stderr, "%s: no %s\n", who, mod ? "mesh" : "motion");
    return nullptr;
  }
  a->obj->motionMan.Append(a, mod, 1.0f, 1.0f, 0, 0.0f, 0.0f, 0, 0.0f, -1.0f);
  a->alpha_base = 1.0f;
  a->clip_flag.set_is_clip(false);
  a->prev_hide_status = 0;
  return a;
}

// The console and game state a figure draws in, as start-up leaves it: diagnostics on stderr,
// heaps, resources, the frame layout, the GIF path, the camera and the actors. The caller keeps
// a console::dma::Controller alive around it, which runs the vector unit 1 program.
inline void startFigureConsole() {
  QeDiagHooks diag;
  diag.add_line = [](const char* t, const DU_DATAHEDDER&) { std::fputs(t, stderr); };
  QeSetDiagHooks(diag);
  enable_msglog_print = 1;
  QeInitHeaps();
  QeResource::SysInit();
  PaInit();
  rendertest::setFrameLayout();
  LU_EnableGifTagTransfer();
  InitDMA();
  QeInitCamera();
  qedb.neck = 1;
  qedb.SetViewScreen(QeDB::TV_NORMAL);
  VmActor::SysInit();
  LU_light_color.Unit();
  LU_normal_light.Unit();
}

}  // namespace bench

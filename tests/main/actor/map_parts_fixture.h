// Door and lift tests: a zone file written with the data tools, holding a one-cell map whose
// parts form door and lift records, region boxes, and the directories of door and lift
// schedules. The schedules are real ones; which of them an actor started is read off the live
// task list (the id of each task whose caster is the actor).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/effect/scheduler.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_path.h"
#include "main/render/lu_rid.h"
#include "main/zone/zone.h"
#include "tests/main/zone/zone_setup.h"
#include "tests/main/effect/effect_fixture.h"
#include "tools/datapack/world.h"

namespace mapparts {

using namespace efftest;
using R = QeResource;

// A schedule of `frames` frames (one camera-shake tag of no power spans them).
inline std::vector<u8> schedule(int frames) {
  return datapack::writeScheduler(0, 0, 0, {{120, 0, frames, {0}}});
}

// A part placed at translation t, turned by `yaw` about y.
inline datapack::MldPlacement part(float x, float y, float z, float yaw = 0.0f) {
  datapack::MldPlacement p;
  p.part = true;
  p.lod = {100, 200};
  const float c = std::cos(yaw), s = std::sin(yaw);
  p.mat = {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {x, y, z, 1}}};
  return p;
}

// A one-cell map whose parts form the given groups (each a key and its parts).
struct Group {
  const char* key;
  std::vector<datapack::MldPlacement> parts;
};
inline datapack::Mld map(const std::vector<Group>& groups) {
  datapack::Mld m;
  m.xsize = m.zsize = 1;
  m.xgrid = m.zgrid = 32;
  m.slots = {"door"};
  m.cells.resize(1);
  m.cells[0].box = {-16, -16, -16, 1, 16, 16, 16, 1};
  for (const Group& g : groups) {
    datapack::MldGroup mg;
    for (int i = 0; i < 4; ++i) mg.key[static_cast<std::size_t>(i)] = static_cast<u8>(g.key[i]);
    for (const datapack::MldPlacement& p : g.parts) {
      mg.parts.push_back({0, true, static_cast<int>(m.cells[0].parts.size())});
      m.cells[0].parts.push_back(p);
    }
    m.groups.push_back(mg);
  }
  return m;
}

inline datapack::RidBox box(const char* id, float x, float y, float z) {
  datapack::RidBox b;
  b.id = id;
  b.x = x;
  b.y = y;
  b.z = z;
  b.sx = b.sy = b.sz = 2;
  return b;
}

// Opens the image as the zone's file.
inline QeResourceFile* openZone(const datapack::ResourceImage& img) {
  QeResourceFile* f = restest::open(img);
  zonesetup::useFile(f);
  return f;
}

// Runs body with the effects and the world classes installed, an empty actor list and no map.
inline void withZone(const std::function<void()>& body) {
  withEffects([&] {
    LU_ResetWorldState();
    MapManager = LU_MapManager{};
    LU_WorldInstall();
    VmActor::SysInit();
    zonesetup::fresh();
    body();
    VmActor::KillAll();
    LU_ClearEntTask();
    if (zone && zone->res_file) close(zone->res_file);
    zonesetup::forget();
    LU_ResetWorldState();
    MapManager = LU_MapManager{};
  });
}

// The ids of the schedules running with `a` as caster, oldest first.
inline std::vector<std::string> started(VmAttachActor* a) {
  std::vector<std::string> ids;
  for (QeSchedulerTask* t = QeSchedulerTask::top_task; t; t = t->next_task) {
    if (t->caster != a || !t->document) continue;
    const u32 id = t->document->GetHeader()->id();
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(id >> (8 * i));
    ids.insert(ids.begin(), s);
  }
  return ids;
}

// A part's matrix as the renderer reads it.
inline float at(PartsData* p, int r, int c) { return p->mat(r, c); }

}  // namespace mapparts

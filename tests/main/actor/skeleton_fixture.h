// Skeleton-actor tests: a small installation of character files (skeletons, parts, motions)
// written with the datapack writers into a number-mode data set on the console's host root,
// read through the real file manager and the resource loader on a stepped kernel, with the
// model library's classes and an empty actor list.
//
//   SkeletonTest t;            (a test fixture: TEST_F(SkeletonTest, ...))
//   install(7052, skeletonFile());
//   install(7060, partFile("face"));
//   world([&] { ...; settle(); ... });
//
// world() writes FTABLE.DAT for every installed number and the files themselves, starts the
// file manager and connects the loader to it; settle() serves every queued read and runs the
// loader's idle step until no load is left, so callbacks arrive on the main thread as they do
// in the game.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/core/diag.h"
#include "main/core/load_task.h"
#include "main/files/file_manager.h"
#include "main/motion/motion.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tools/datapack/cib.h"
#include "tools/datapack/file_tables.h"
#include "tools/datapack/mod.h"
#include "tools/datapack/osm.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/skd.h"

namespace skeltest {

using datapack::resName;
using R = QeResource;

// ---- Files ------------------------------------------------------------------------------

// A standing figure of 20 elements: waist (0) up a spine to the head (4), two arms (5-10),
// two legs (11-16), and the weapon joints (17, 18) and a spare (19) on the hands. Its element
// points are the ones the actor code reads: name, neck, look-at, head top, eye centre, chest,
// hands, feet, waist, height, the eight damage points, reach, EMPTY1 and both weapon joints.
// Units: offsets in 1/16 (scale 1/16 on every axis), y down.
inline datapack::SkdFile figureSkeleton() {
  datapack::SkdFile f;
  f.scale = {1.0f / 16, 1.0f / 16, 1.0f / 16};
  struct E {
    s8 parent;
    s16 x, y, z;
  };
  static constexpr E kElems[20] = {
      {-1, 0, -16, 0},  // 0 waist, 1.0 above the feet
      {0, 0, -4, 0},    // 1 spine
      {1, 0, -4, 0},    // 2 chest
      {2, 0, -3, 0},    // 3 neck
      {3, 0, -3, 0},    // 4 head
      {2, 0, -2, -3},   // 5 right shoulder
      {5, 0, 4, 0},     // 6 right elbow
      {6, 0, 4, 0},     // 7 right hand
      {2, 0, -2, 3},    // 8 left shoulder
      {8, 0, 4, 0},     // 9 left elbow
      {9, 0, 4, 0},     // 10 left hand
      {0, 0, 0, -1},    // 11 right hip
      {11, 0, 8, 0},    // 12 right knee
      {12, 0, 8, 0},    // 13 right foot
      {0, 0, 0, 1},     // 14 left hip
      {14, 0, 8, 0},    // 15 left knee
      {15, 0, 8, 0},    // 16 left foot
      {7, 1, 0, 0},     // 17 right weapon joint
      {10, 1, 0, 0},    // 18 left weapon joint
      {4, 0, -2, 0},    // 19 head top
  };
  for (const E& e : kElems) {
    datapack::SkdElem el;
    el.parent = e.parent;
    el.trans = {e.x, e.y, e.z};
    f.elems.push_back(el);
  }
  // Element points: {point, element, offset in 0.01}.
  struct P {
    u8 eid, elem;
    s16 x, y, z;
  };
  static constexpr P kPoints[] = {
      {1, 0, 0, 0, 0},       // waist
      {2, 19, 0, -30, 0},    // name
      {3, 3, 0, 0, 0},       // neck
      {4, 4, 10, 0, 0},      // look-at
      {5, 19, 0, 0, 0},      // head top
      {6, 4, 8, -5, 0},      // eye centre
      {7, 2, 0, 0, 0},       // chest
      {8, 13, 0, 0, 0},      // right foot
      {9, 16, 0, 0, 0},      // left foot
      {10, 7, 0, 0, 0},      // right hand
      {11, 10, 0, 0, 0},     // left hand
      {12, 19, 0, 0, 0},     // height
      {13, 2, 30, 0, 0},     // damage points N to NW around the chest
      {14, 2, 21, 0, -21},
      {15, 2, 0, 0, -30},
      {16, 2, -21, 0, -21},
      {17, 2, -30, 0, 0},
      {18, 2, -21, 0, 21},
      {19, 2, 0, 0, 30},
      {20, 2, 21, 0, 21},
      {25, 7, 40, 0, 0},     // reach
      {44, 0, 0, 0, 0},      // EMPTY1
      {126, 18, 0, 0, 0},    // left weapon joint
      {127, 17, 0, 0, 0},    // right weapon joint
  };
  for (const P& p : kPoints) {
    datapack::SkdEid& e = f.eids[p.eid];
    e.elemno = p.elem;
    e.eidno = p.eid;
    e.trans = {p.x, p.y, p.z};
  }
  // Boxes: standing, riding, seated.
  f.boxes[0] = {-2.0f, 0.0f, -0.4f, 0.4f, 0.3f, -0.3f, 2.0f};
  f.boxes[1] = {-2.6f, 0.0f, -0.5f, 0.5f, 0.8f, -0.8f, 2.6f};
  f.boxes[2] = {-1.2f, 0.0f, -0.4f, 0.4f, 0.4f, -0.4f, 1.2f};
  f.limits[0] = {1.0f, 0.6f, 1.0f};
  f.limits[1] = {0.4f, 0.2f, 1.0f};
  return f;
}

// Traits with every byte unset; callers set what a case needs.
inline datapack::CibFile noTraits() { return datapack::CibFile{}; }

// A skinned part of one group and one four-vertex strip on elements e1/e2; `parts_no` and
// `type_no` are what the hide-group rules read.
inline datapack::OsmFile meshPart(u8 e1 = 0, u8 e2 = 1, s8 parts_no = 0, s8 type_no = 0) {
  datapack::OsmFile f;
  f.parts_no = parts_no;
  f.type_no = type_no;
  f.groups = {datapack::OsmGroup{}};
  f.elements = {static_cast<s8>(e1), static_cast<s8>(e2)};
  datapack::OsmList l;
  l.grpno = 0;
  l.texno = -1;
  datapack::OsmStrip s;
  for (int i = 0; i < 4; ++i) {
    datapack::OsmVertex v;
    v.x = static_cast<s16>(10 * (i & 1));
    v.y = static_cast<s16>(-10 * (i >> 1));
    v.e1 = e1;
    v.e2 = e2;
    s.vtx.push_back(v);
  }
  l.strips = {s};
  f.lists = {l};
  return f;
}

// A cloth part (its header id is "clh "): two fixed vertices and two free ones on element 2.
inline datapack::OsmFile clothPart() {
  datapack::OsmFile f;
  f.is_cloth = true;
  f.elements = {2};
  datapack::ClothPart& c = f.cloth;
  c.nbfixvtx = 2;
  for (int i = 0; i < 4; ++i) {
    datapack::ClothVertex v;
    v.isfix = i < 2 ? 1 : 0;
    v.pos = {static_cast<float>(i & 1), static_cast<float>(i >> 1), 0.0f, 1.0f};
    v.posprev = v.pos;
    if (i >= 2) v.links = {datapack::ClothLink{static_cast<u8>(i - 2), 0, 4096}};
    c.vertices.push_back(v);
  }
  c.fix.one = {datapack::ClothAsign1{2, 2}};
  c.free.one = {datapack::ClothAsign1{2, 2}};
  datapack::ClothGroup g;
  datapack::ClothStrip s;
  for (u16 i = 0; i < 4; ++i) s.vtx.push_back(datapack::ClothStripVtx{0, 0, i});
  g.tri_strip = {s};
  c.groups = {g};
  return f;
}

// One chunk of a file: type, 4-character name, payload.
struct Chunk {
  u32 type;
  std::string name;
  std::vector<u8> payload;
};

// A resource file: one directory `dir` holding the chunks in order.
inline std::vector<u8> fileOf(const char* dir, const std::vector<Chunk>& chunks) {
  datapack::ResourceImage img;
  img.dir(resName(dir));
  for (const Chunk& c : chunks) img.chunk(c.type, resName(c.name.c_str()), c.payload);
  img.end();
  return img.bytes();
}

inline Chunk skdRes(const datapack::SkdFile& f = figureSkeleton(), const char* name = "skel") {
  return Chunk{R::Skd, name, datapack::skdChunk(f)};
}
inline Chunk cibRes(const datapack::CibFile& c, const char* name = "cib ") {
  return Chunk{R::Cib, name, datapack::cibChunk(c)};
}
inline Chunk osmRes(const datapack::OsmFile& f, const char* name) {
  return Chunk{R::Osm, name, datapack::osmChunk(f)};
}
inline Chunk modRes(const datapack::ModFile& m, const char* id) {
  std::string err;
  std::vector<u8> b = datapack::modChunk(m, &err);
  EXPECT_EQ(err, "") << id;
  return Chunk{R::Mod, id, b};
}

// A character's skeleton file: the figure and traits whose scale bytes are `scale` (sizes 0-3).
inline std::vector<u8> skeletonFile(std::array<u8, 4> scale = {100, 100, 100, 100}) {
  datapack::CibFile c;
  c.scale = scale;
  return fileOf("skl ", {skdRes(), cibRes(c)});
}

// A part file of one mesh `name`, with traits when given.
inline std::vector<u8> partFile(const char* name, const datapack::CibFile* traits = nullptr,
                                const datapack::OsmFile& mesh = meshPart()) {
  std::vector<Chunk> chunks{osmRes(mesh, name)};
  if (traits) chunks.push_back(cibRes(*traits));
  return fileOf("prt ", chunks);
}

// A motion of `frames` keys that holds the rest pose (one channel on element 0).
inline datapack::ModFile stillMotion(int frames = 30, float speed = 1.0f) {
  datapack::ModFile m;
  m.frames = frames;
  m.scale = {1.0f / 16, 1.0f / 16, 1.0f / 16};
  m.speed = speed;
  datapack::ModChannel tx;
  tx.eno = 0;
  tx.chno = 1;
  tx.val.assign(static_cast<std::size_t>(frames), 0.0f);
  m.channels.push_back(tx);
  return m;
}

// A motion file holding one still motion per id (e.g. "idl0", "wlk0", "run0").
inline std::vector<u8> motionFile(const std::vector<std::string>& ids, int frames = 30) {
  std::vector<Chunk> chunks;
  for (const std::string& id : ids) chunks.push_back(modRes(stillMotion(frames), id.c_str()));
  return fileOf("mot ", chunks);
}

// ---- Warnings ---------------------------------------------------------------------------

// What WarningPrintf and the error printers said during world(), each line as printed.
inline std::string& warnings() {
  static std::string s;
  return s;
}
inline bool warned(const std::string& text) { return warnings().find(text) != std::string::npos; }

// ---- The fixture ------------------------------------------------------------------------

class SkeletonTest : public fmtest::Fixture {
 protected:
  // Puts `bytes` as data file `number` of the installation (before world()).
  void install(int number, std::vector<u8> bytes) { files_[number] = std::move(bytes); }
  // Numbers the installation holds.
  bool installed(int number) const { return files_.count(number) != 0; }

  // Runs body as the main thread with the installation served, the model library's classes
  // installed, qedb.neck 1, off line, and an empty actor list; the actors left are deleted
  // and the loads still queued settled afterwards.
  void world(const std::function<void()>& body) {
    writeInstallation();
    warnings().clear();
    run([&](eetest::Scenario&) {
      QeTask::SysInit();
      restest::resetResources();
      chain_top = LU_DmaChain{};  // no draw chain, as the program starts
      QeDiagHooks hooks;
      hooks.add_line = [](const char* t, const DU_DATAHEDDER&) { warnings() += t; };
      QeSetDiagHooks(hooks);
      enable_msglog_print = 1;
      is_playing = 0;
      is_netconnected = 0;
      PaInit();
      qedb.neck = 1;
      QeLoadResourceTask::SysInit();
      QeMemory::SysInit();
      fm_ = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(fm_, nullptr);
      g_vmFileManager = fm_;
      QeLoadUseFileManager();
      VmActor::SysInit();
      body();
      VmActor::KillAll();
      settle();
      QeLoadResourceTask::SetFileAccess({});
      QeLoadResourceTask::SysInit();
      g_vmFileManager = nullptr;
      delete fm_;
      fm_ = nullptr;
      restest::resetResources();
      QeSetDiagHooks({});
      enable_msglog_print = 0;
    });
  }

  // Serves every read queued with the file manager and runs the loader's idle step until no
  // load task is left (or `rounds` rounds went by).
  void settle(int rounds = 64) {
    for (int i = 0; i < rounds && QeLoadResourceTask::head; ++i) {
      if (fm_) fm_->finishAll();
      QeLoadResourceTask::SysIdle();
    }
  }

  // A character buffer: type (0 player, 1 non-player, 2 monster), race, and the nine slot
  // words; the test owns it.
  static VmAtelBuff* buffer(int type, int race, const std::array<u16, 9>& equip = {}) {
    auto* b = new VmAtelBuff();
    b->type = static_cast<u8>(type);
    b->race = static_cast<u8>(race);
    for (int s = 0; s < 9; ++s) b->Equip[s] = equip[static_cast<std::size_t>(s)];
    return b;
  }

  VmFileManager* fm() { return fm_; }

 private:
  void writeInstallation() {
    const std::string data = root_ + "/host0/data";
    int top = 0;
    for (auto& [n, bytes] : files_) top = std::max(top, n);
    // File number n is entry n: directory n / 128, file n % 128 of the base set.
    std::vector<std::uint16_t> entries(static_cast<std::size_t>(top) + 1);
    for (int n = 0; n <= top; ++n) entries[static_cast<std::size_t>(n)] = datapack::numberTableEntry(n / 128, n % 128);
    putBytes(data + "/FTABLE.DAT", datapack::fileTable(entries));
    for (auto& [n, bytes] : files_)
      putBytes(data + datapack::numberPath(datapack::numberTableEntry(n / 128, n % 128), 1), bytes);
  }

  std::map<int, std::vector<u8>> files_;
  VmFileManager* fm_ = nullptr;
};

}  // namespace skeltest

// Cloth tests: a small net of cloth vertices in an OSM part (written with the datapack osm
// writer), opened through the resource loader.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "main/motion/cloth.h"
#include "main/motion/osm.h"
#include "main/motion/pa_object.h"
#include "tests/main/motion/motion_fixture.h"
#include "tools/datapack/osm.h"

namespace clothtest {

// A 2 x 3 net hanging from a bar: vertices 0 and 1 fixed (element 0), 2 to 5 free (element
// 1), each free vertex linked to the one above it (kind 1) and to its neighbour in the row
// (kind 0); rest lengths 1. One group of one strip over all six vertices.
//
//   0 - 1      y = 0 (fixed)
//   2 - 3      y = 1
//   4 - 5      y = 2
inline datapack::OsmFile net() {
  datapack::OsmFile f;
  f.is_cloth = true;
  datapack::ClothPart& c = f.cloth;
  c.nbfixvtx = 2;
  c.spring = {0.5f, 0.25f};
  c.dumper = 0.5f;
  c.gravity = 0.0f;
  c.mass = 0.25f;
  for (int i = 0; i < 6; ++i) {
    datapack::ClothVertex v;
    // One-element vertices keep their skin-local position in posprev.
    v.posprev = {static_cast<float>(i % 2), static_cast<float>(i / 2), 0.0f, 1.0f};
    v.isfix = i < 2 ? 1 : 0;
    c.vertices.push_back(v);
  }
  auto link = [&](int a, int b, int kind) {
    c.vertices[a].links.push_back({static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(kind), 4096});
    c.vertices[b].links.push_back({static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(kind), 4096});
  };
  link(0, 2, 1);
  link(1, 3, 1);
  link(2, 4, 1);
  link(3, 5, 1);
  link(2, 3, 0);
  link(4, 5, 0);
  c.fix.one = {{2, 0}};
  c.free.one = {{4, 1}};
  datapack::ClothGroup g;
  datapack::ClothStrip s;
  for (std::uint16_t i = 0; i < 6; ++i) s.vtx.push_back({static_cast<std::uint8_t>(16 * i), 0, i});
  g.tri_strip = {s};
  c.groups = {g};
  f.nbgroup = 1;
  return f;
}

}  // namespace clothtest

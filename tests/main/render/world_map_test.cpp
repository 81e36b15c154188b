// Maps, region boxes, paths, water and the position history: the look-ups of a loaded map,
// slot binding and levels of detail, hide groups, the manager's registry, the box tests by
// kind, rail distances, and bad files refused without harm.
#include <cmath>

#include "console/ee/ee.h"
#include "main/render/db.h"
#include "main/zone/zone.h"
#include "tests/main/render/world_fixture.h"

namespace world_map_test {

using namespace worldtest;
using datapack::Mld;
using datapack::MldCell;
using datapack::MldPlacement;
using datapack::MldRef;

// Map, region box, path and water images are built in memory, opened through restest::open and
// checked by calling the look-up functions on the loaded data. The fixture tests run their body
// inside world(), which resets the map registry, box table and cached pointers before and after,
// so a count such as map_num starts at zero. Small builders supply known values, and the expected
// results are worked out from them. Many tests end by releasing the file and checking that its
// registrations went with it. The last two tests load damaged data and check what the loader
// leaves behind.
MldPlacement chip(s16 no, float x = 0) {
  MldPlacement p;
  p.no = no;
  p.lod = {10, 20};
  p.mat[3] = {x, 0, 0, 1};
  return p;
}

// A size x size grid whose cell (i, j) holds chip 0 of slot 0, a two-part hide group keyed 0,0,0,1
// in cell 0, a door group "_dr0", the map's slots "house" and "pane" and a light pair.
Mld sampleMap(int xs, int zs) {
  Mld m;
  m.xsize = xs;
  m.zsize = zs;
  m.xgrid = m.zgrid = 32;
  // The first two names get meshes in CellsSlotsAndLevels. No mesh there is called "nothing", so
  // slot 2 stays unbound and its look-up must give null.
  m.slots = {"house", "pane", "nothing"};
  m.cells.resize(static_cast<std::size_t>(xs * zs));
  for (MldCell& c : m.cells) {
    c.chips.push_back(chip(0));
    // Eight floats: the low corner in entries 0 to 3 and the high corner in 4 to 7. The box test
    // reads entry 4 and expects the high x of 1.
    c.box = {-1, -2, -3, 1, 1, 2, 3, 1};
  }
  MldPlacement part = chip(1);
  part.part = true;
  // HideIndoorParts(1) must hand this 7 on as indoor_clip_id.
  part.clip_id = 7;
  // The map needs at least two cells, because cell 1 is written here whatever the size. The group
  // entries below name a cell, whether a part is meant, and an index: {0, true, 1} is the second
  // part of cell 0, {1, true, 0} the first part of cell 1.
  m.cells[0].parts = {part, part};
  m.cells[1].parts = {part};
  m.groups.push_back({{0, 0, 0, 1}, {{0, true, 0}, {0, true, 1}}});
  m.groups.push_back({{'_', 'd', 'r', '0'}, {{1, true, 0}}});
  m.lights = {3, 4};
  // One clip group mixing both kinds of entry: the chip of cell 0 and then the second part of cell
  // 0.
  m.clip_groups = {{{0, false, 0}, {0, true, 1}}};
  return m;
}

std::vector<u8> mesh(const char* name) { return datapack::meshBody(datapack::boxMesh(name, 1.0f, {})); }

class MapTest : public WorldTest {};

TEST_F(MapTest, CellsSlotsAndLevels) {
  struct Case {
    int size;
    int lo, hi;  // cell indices inside the grid
  };
  // Cell indices are centred on the grid, starting at minus half the size rounded down. Size 5
  // gives -2 to 2, while size 4 gives -2 to 1, so an even grid has one cell fewer on the positive
  // side.
  for (const Case c : {Case{5, -2, 2}, Case{4, -2, 1}}) {
    SCOPED_TRACE(c.size);
    world([&] {
      // The slots bind by the name inside the mesh, not by the resource name: slot "house" finds
      // "househ", "housem" and "housel" for near, middle and low, although their resources are
      // called hh, hm and hl.
      datapack::ResourceImage img;
      img.dir(resName("zone"))
          .chunk(R::Vum, resName("hh"), mesh("househ"))
          .chunk(R::Vum, resName("hm"), mesh("housem"))
          .chunk(R::Vum, resName("hl"), mesh("housel"))
          .chunk(R::Vum, resName("pl"), mesh("panel"))  // only a low level: it serves every distance
          .chunk(R::Mld, resName("map0"), datapack::mldBody(sampleMap(c.size, c.size)))
          .end();
      QeResourceFile* f = restest::open(img);
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(MapManager.map_num, 1);
      LU_MapLocation* m = MapManager.map[0];
      // Runs one cell past each end, so both the last index inside and the first one outside are
      // checked on either side.
      for (int x = c.lo - 1; x <= c.hi + 1; ++x) {
        const bool in = x >= c.lo && x <= c.hi;
        EXPECT_EQ(m->AreaCheck(x, 0), in ? 1 : 0) << x;
        EXPECT_EQ(m->GetChipNum(x, 0), in ? 1 : 0) << x;
        EXPECT_EQ(m->GetLocationData(0, x) != nullptr, in) << x;
      }
      EXPECT_EQ(m->GetChipData(0, c.hi + 1, 0), nullptr);
      EXPECT_EQ(m->GetGridBBX(c.hi + 1, 0), nullptr);
      // Outside the grid GetGridBBX returns null and also logs a line with its own name, which the
      // captured warnings show.
      EXPECT_NE(errors().find("[LU_MapLocation::GetGridBBX]"), std::string::npos);
      const float* box = m->GetGridBBX(0, 0);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box[4], 1.0f);

      LU_Vum* h = LU_MeshOf(f->FindResourceMine(R::Vum, resName("hh")));
      LU_Vum* mid = LU_MeshOf(f->FindResourceMine(R::Vum, resName("hm")));
      LU_Vum* low = LU_MeshOf(f->FindResourceMine(R::Vum, resName("hl")));
      LU_Vum* pane = LU_MeshOf(f->FindResourceMine(R::Vum, resName("pl")));
      const float lod[2] = {10, 20};
      struct Lod {
        int no;
        float dist, clip;
        LU_Vum* want;
      };
      // Each limit still belongs to the nearer level: 10 gives the near mesh and 10.5 the middle,
      // 20 the middle and 21 the low. A clip distance of 0 means no clipping; with a clip of 5, a
      // distance of 5 already draws nothing while 4.9 draws. Slot 2 has no mesh, and -1 and 3 lie
      // outside the three slots, so those give null.
      for (const Lod& l : {Lod{0, 10, 0, h}, Lod{0, 10.5f, 0, mid}, Lod{0, 20, 0, mid}, Lod{0, 21, 0, low},
                           Lod{0, 5, 5, nullptr}, Lod{0, 4.9f, 5, h}, Lod{0, 1e9f, 0, low}, Lod{1, 0, 0, pane},
                           Lod{1, 100, 0, pane}, Lod{2, 0, 0, nullptr}, Lod{-1, 0, 0, nullptr}, Lod{3, 0, 0, nullptr}}) {
        SCOPED_TRACE(l.dist);
        EXPECT_EQ(m->GetModelFromNo(l.no, lod, l.dist, l.clip), l.want) << l.no;
      }
      // Grid level: the middle level from dx² + dz² = 5 on.
      EXPECT_EQ(m->GetModelLOD(0, 0, 0, 2, 1), mid);
      // Here 1² + 1² = 2, below the change at 5, so the near mesh stays.
      EXPECT_EQ(m->GetModelLOD(0, 0, 0, 1, 1), h);
      EXPECT_EQ(m->GetModel(0, 0, 0), h);
      // Map meshes get alpha and fog on, antialiasing off in their opaque groups.
      u32 w1 = 0;
      // The size limit is set close to the 32-bit maximum, so the counts inside the stream end the
      // walk. The lambda overwrites w1 for each block, which leaves the tag word of the last one.
      LU_WalkStream(h->GroupBlock(LU_Vum::kOpaque, 0) + kGroupHeadBytes, 0xFFFFFFF0u, kLayoutPlain,
                    [&](const LU_StreamBlock& b) { w1 = le::load32(b.tag + 4); });
      // Bits 20, 21 and 22 of the GIF tag's second word are fog, alpha blending and antialiasing,
      // so 3 << 20 means the first two on and the third off.
      EXPECT_EQ(w1 & (7u << 20), 3u << 20);
      EXPECT_TRUE(f->Release());
      EXPECT_EQ(MapManager.map_num, 0);
    });
  }
}

TEST_F(MapTest, GroupsLightsClipGroupsAndTheRegistry) {
  world([&] {
    datapack::ResourceImage img;
    img.dir(resName("zone"));
    // The six maps have the same contents, so each registered one holds a group that matches key
    // 1. The check on outdoor_mld_ptr below depends on that.
    for (int i = 0; i < 6; ++i) img.chunk(R::Mld, resName(i == 0 ? "map0" : "mapx"), datapack::mldBody(sampleMap(4, 4)));
    img.end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(MapManager.map_num, 5);  // the sixth is opened, not registered
    LU_MapLocation* m = MapManager.map[0];
    // The second index runs fastest: in a 4 x 4 map the cell number is (first + 2) * 4 + (second +
    // 2), so (-2, -2) is cell 0 and (-2, -1) is cell 1.
    PartsData* p = m->GetPartsData(-2, -2);  // cell 0
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->hide_group(), 1);  // hide-group number in entry [2][3]
    // The matrix handed out reads 0 in the entry that carries the group number, so the number does
    // not enter the transform.
    EXPECT_EQ(p->GetMatrixPtr()[2][3], 0.0f);
    PartsData* door = m->GetPartsData(-2, -1);  // cell 1
    // HideIndoorParts(1) hides the group keyed 0,0,0,1; (0) and (999) show it again; the door
    // group is never touched.
    door->setFlag(door->flag() | PartsData::kHidden);
    // The door was hidden by hand just before. If HideIndoorParts showed parts outside its own
    // group, the door's flag would be lost and the checks in the loop below would fail.
    MapManager.HideIndoorParts(1);
    EXPECT_TRUE(p->flag() & PartsData::kHidden);
    EXPECT_EQ(indoor_clip_id, 7);
    EXPECT_EQ(outdoor_mld_ptr, MapManager.map[4]);  // the last matching group wins
    for (int no : {0, 999}) {
      MapManager.HideIndoorParts(no);
      EXPECT_FALSE(p->flag() & PartsData::kHidden) << no;
      EXPECT_EQ(indoor_clip_id, -1);
      EXPECT_TRUE(door->flag() & PartsData::kHidden);
    }
    // GetDoor finds a group by its four-character key, and part(0) is the very PartsData that the
    // grid look-up returned for cell 1, not a second record.
    EXPECT_EQ(MapManager.GetDoor(resName("_dr0"))->part(0), door);
    EXPECT_EQ(MapManager.GetDoor(resName("_dr9")), nullptr);
    // Light pairs: addresses cleared at load, then set by their element.
    EXPECT_EQ(m->FindLightPtr(3), 0u);
    m->SetLightPtr(4, 0x1230);
    EXPECT_EQ(m->FindLightPtr(4), 0x1230u);
    // Light 5 is not in the map's pair. The answer is 0, the same as for a known light whose
    // address has not been set yet.
    EXPECT_EQ(m->FindLightPtr(5), 0u);
    // Clip group 0: a chip without bit 31, a part with it.
    const u8* g = m->ClipGroup(0);
    ASSERT_NE(g, nullptr);
    // A clip group in memory is a count followed by one 32-bit address for each entry, here two.
    EXPECT_EQ(le::load32(g), 2u);
    EXPECT_EQ(le::load32(g + 4), ee::addr(m->GetChipData(0, -2, -2)));
    // p + 1 is the second part of cell 0. A reader has to mask off the top bit before using the
    // word as an address.
    EXPECT_EQ(le::load32(g + 8), ee::addr(p + 1) | 0x80000000u);
    EXPECT_EQ(m->ClipGroup(1), nullptr);
    // Nothing hit below the eye: no clip id, no map.
    EXPECT_EQ(MapManager.LookForClipID(), -1);
    EXPECT_EQ(MapManager.GetCurrentMldPtr(), nullptr);
    EXPECT_TRUE(f->Release());
    EXPECT_EQ(MapManager.map_num, 0);
  });
}

TEST_F(MapTest, EnvironmentAreasComeAndGoWithTheMap) {
  world([&] {
    Mld m = sampleMap(2, 2);
    // The two lists run in parallel: the first environment table goes with area id 12 and the
    // second with 77.
    m.envs = {m.cells, m.cells};
    m.env_ids = {12, 77};
    datapack::ResourceImage img;
    img.dir(resName("zone")).chunk(R::Mld, resName("map0"), datapack::mldBody(m)).end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    auto* res = static_cast<QeMldRes*>(first(f, R::Mld));
    res->InitArea(f);
    // The id is compared, and not just the pointer, because Find returns the zone itself for an
    // unknown id. A non-null result alone would prove nothing.
    EXPECT_EQ(VmArea::Find(12)->area_id, 12u);
    EXPECT_EQ(VmArea::Find(77)->area_id, 77u);
    EXPECT_TRUE(f->Release());
    // After the release both signs of removal are checked: id 12 falls back to the zone, and the
    // zone's list has no further area linked.
    EXPECT_EQ(VmArea::Find(12), zone);
    EXPECT_EQ(zone->next, nullptr);
  });
}

TEST(MapCache, SixtyFourDeferredPartsAndTheEntranceFade) {
  // This test runs outside world(), so it has to empty the cache itself before counting.
  ClearShadowCache();
  int parts[65];
  // Adds one more than the cache holds. The 65th is dropped, and the 64 earlier entries keep their
  // order, so index 63 still gives parts[63].
  for (int& p : parts) AddShadowCache(&p);
  EXPECT_EQ(GetShadowCachedNum(), 64);
  EXPECT_EQ(GetShadowModel(63), &parts[63]);
  // The cache holds the addresses of local variables, so it is emptied before they go out of
  // scope.
  ClearShadowCache();
  EXPECT_EQ(GetShadowCachedNum(), 0);
}

TEST_F(MapTest, EntranceFadeEndsOnFrame61) {
  world([&] {
    qedb.neck = 1;
    QeLargeRGB rgb;
    rgb.r = 10;
    auto* t = new LU_EntAnmTask();
    ASSERT_NE(t, nullptr);
    t->life = 60;
    t->flag = 1;
    t->ent = &rgb;
    int frame = 0;
    // OnMove returns 0 while the fade runs. The bound of 100 ends the loop if it does not finish;
    // frame goes up before the call, so it counts the calls made, including the one that ends the
    // fade.
    while (++frame < 100 && t->OnMove() == 0) {
      if (frame == 30) {
        // Alpha rises in a straight line to 128 over the 60 frames of life: 128 * 30 / 60 = 64.
        EXPECT_EQ(rgb.a, 64);
      }
    }
    EXPECT_EQ(frame, 61);
    EXPECT_EQ(rgb.a, 128);
    // The l fields carry the same value times 256: alpha 128 gives 32768 and red 10 gives 2560.
    EXPECT_EQ(rgb.la, 128 * 256);
    EXPECT_EQ(rgb.lr, 10 * 256);
    // LU_ClearEntTask deletes every live fade.
    const int live = QeSortElem::instance_num;
    auto* u = new LU_EntAnmTask();
    // A new element puts itself at the top of the list on construction, so no separate call is
    // needed to register it.
    ASSERT_EQ(QeSortElem::top, u);
    LU_ClearEntTask();
    EXPECT_EQ(QeSortElem::instance_num, live);
    EXPECT_NE(QeSortElem::top, u);

    // A fade whose element goes first stops writing its colour (it went with the element).
    auto* elem = new QeSortElem();
    QeLargeRGB kept;
    kept.r = 10;
    auto* v = new LU_EntAnmTask();
    v->life = 60;
    v->flag = 1;
    v->ent = &kept;
    // Ties the fade to an element, so that deleting the element can cut the fade off from its
    // colour. The colour here is a local that outlives the element, which lets the test see a late
    // write.
    v->owner = elem;
    v->OnMove();
    // One frame of 60: 128 / 60 = 2.13, cut to 2.
    EXPECT_EQ(kept.a, 2);
    delete elem;
    // A marker value: a second frame that still wrote would replace it with 128 * 2 / 60, cut to
    // 4.
    kept.a = 7;
    v->OnMove();
    EXPECT_EQ(kept.a, 7);
    EXPECT_EQ(v->ent, nullptr);
    LU_ClearEntTask();
  });
}

// ---- Region boxes -----------------------------------------------------------------------------

datapack::RidBox box(const char* id, float x, float size = 2) {
  datapack::RidBox b;
  b.id = id;
  // The position is the centre and the size the full length, so a box at 20 with size 2 reaches
  // from 19 to 21.
  b.x = x;
  b.sx = b.sy = b.sz = size;
  return b;
}

class RidTest : public WorldTest {};

TEST_F(RidTest, LoadTimeNormalisationAndTests) {
  world([&] {
    std::vector<datapack::RidBox> boxes;
    boxes.push_back(box("ZL01", 0));  // zone line, active
    boxes.back().target_id = 5;
    // A negative size is stored on purpose; loading must turn it into 4.
    boxes.back().sx = -4;
    // An angle above pi comes down by 6.283 at load, to -2.783, and the -7 of the next box goes up
    // by the same step, to -0.717.
    boxes.back().ry = 3.5f;
    boxes.push_back(box("zl02", 10));  // zone line, inactive
    boxes.back().ry = -7;
    boxes.push_back(box("m001", 20));  // map box
    boxes.back().zone_no = 1;
    boxes.push_back(box("m002", 30));  // texture box
    // This number is what separates the two "m" boxes: the map test must pass over the box that
    // has it and the texture test must find it.
    boxes.back().tex_map_no = 5;
    boxes.push_back(box("@lf0", 40));  // lift
    boxes.back().y = 10;
    boxes.back().lift_height = {256, 768};
    boxes.push_back(box("s012", 50));  // sound
    boxes.back().target_id = 12;
    boxes.push_back(box("_thn", 60, 0.1f));  // thin box
    datapack::ResourceImage img;
    img.dir(resName("zone")).chunk(R::Rid, resName("rid0"), datapack::ridBody(boxes)).end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(DataNum, 1);
    LU_Rid* rid = DataTbl[0];
    const LU_RectData* zl = rid->Box(0);
    EXPECT_EQ(zl->sx(), 4.0f);
    EXPECT_NEAR(zl->ry(), 3.5f - 6.283f, 1e-5);
    EXPECT_NEAR(rid->Box(1)->ry(), -0.717f, 1e-5);  // one step only
    // The id was written as "ZL01" and reads back in lower case, so look-ups have to use the
    // lower-case name.
    EXPECT_EQ(zl->id(), resName("zl01"));
    EXPECT_NEAR(rid->Box(4)->lift_current_height(), 12.0f, 1e-6);

    auto at = [](float x, float y = 0) {
      std::array<float, 4> p{x, y, 0, 1};
      return p;
    };
    const auto p0 = at(0), p10 = at(10), p20 = at(20), p30 = at(30), p40 = at(40), p50 = at(50);
    // Passing the same point twice tests a move of no length. The zone tests return the box id as
    // an int, with -1 for no hit, while the map, texture, lift and sound tests return a box
    // pointer or null.
    EXPECT_EQ(ZoneRectHitCk(p0.data(), p0.data()), static_cast<int>(resName("zl01")));
    EXPECT_EQ(ZoneRectHitCk(p10.data(), p10.data()), -1);  // inactive
    EXPECT_EQ(ZoneRectHitCk2(p10.data(), p10.data()), static_cast<int>(resName("zl02")));
    EXPECT_EQ(MapRectHitCk2(p20.data(), p20.data()), rid->Box(2));
    EXPECT_EQ(MapRectHitCk2(p30.data(), p30.data()), nullptr);
    EXPECT_EQ(TextureRectHitCk2(p30.data(), p30.data()), rid->Box(3));
    EXPECT_EQ(TextureRectHitCk2(p20.data(), p20.data()), nullptr);
    // The temporary array lives until the end of the full expression, so its data() pointer stays
    // valid during the call.
    EXPECT_EQ(LiftRectHitCk(p40.data(), at(40, 10).data()), rid->Box(4));
    EXPECT_EQ(SoundRectHitCk2(p50.data(), p50.data()), rid->Box(5));
    EXPECT_EQ(SoundRectHitCk2(p40.data(), p40.data()), nullptr);
    // A point on a face is outside (box 2 spans 19 to 21 in x).
    EXPECT_EQ(MapRectHitCk2(at(21).data(), at(21).data()), nullptr);
    EXPECT_EQ(MapRectHitCk2(at(20.99f).data(), at(20.99f).data()), rid->Box(2));
    // A move whose only overlap lies between two samples misses the thin box at 60.
    EXPECT_EQ(TsRangeRectHitCk(rid->Box(6), at(55).data(), at(65).data()), 0);
    // From 54 the centre at 60 is reached at t = 0.6, which is sampled; from 55 it would need t =
    // 0.5, which is not. The box is 0.1 wide on a move of 10, so it covers a span of just 0.01 in
    // t.
    EXPECT_EQ(TsRangeRectHitCk(rid->Box(6), at(54).data(), at(64).data()), 1);  // t = 0.6 lands on 60
    EXPECT_EQ(FindRectData(static_cast<int>(resName("s012"))), rid->Box(5));
    EXPECT_EQ(TsFindRangeRect(static_cast<int>(resName("none"))), nullptr);
    float pos[4] = {};
    // Finds the box whose zone_no is 1, which is "m001" at x = 20, and fills in a position with w
    // = 1. Zone 9 has no box, so the later call returns 0.
    EXPECT_EQ(GetIndoorPos(pos, 1), 1);
    EXPECT_EQ(pos[0], 20.0f);
    EXPECT_EQ(pos[3], 1.0f);
    EXPECT_EQ(GetIndoorPos(pos, 9), 0);
    EXPECT_TRUE(f->Release());
    EXPECT_EQ(DataNum, 0);
  });
}

TEST_F(RidTest, TwelveRegister) {
  world([&] {
    datapack::ResourceImage img;
    img.dir(resName("zone"));
    // One box resource more than the table holds. The thirteenth still opens with the file but
    // gets no entry, and the release must cope with that too.
    for (int i = 0; i < 13; ++i) img.chunk(R::Rid, resName("ridx"), datapack::ridBody({box("zzz1", 0)}));
    img.end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DataNum, 12);
    EXPECT_TRUE(f->Release());
    EXPECT_EQ(DataNum, 0);
  });
}

// ---- Paths, water, history --------------------------------------------------------------------

class PathTest : public WorldTest {};

TEST_F(PathTest, CorridorsTiesAndWater) {
  world([&] {
    // Rail 0: (0,0,0) r 1 -> (10,0,0) r 3; rail 1 ties with rail 0 for a point mirrored; rail 2
    // names a node past the table and is skipped.
    std::vector<datapack::PathNode> nodes = {{0, 0, 0, 1}, {10, 0, 0, 3}, {0, 0, 20, 1}, {10, 0, 20, 3}};
    datapack::Water w;
    w.width = 4;
    w.height = 4;
    w.generators = {{1, 2, 3, 100, 10, 0}};
    datapack::ResourceImage img;
    img.dir(resName("zone"))
        .chunk(R::Sph, resName("sph0"), datapack::pathBody(nodes, {{0, 1}, {2, 3}, {0, 9}}))
        .chunk(R::Rab, resName("rab0"), datapack::pathBody(nodes, {}))
        .chunk(R::Psw, resName("psw0"), datapack::waterBody(w))
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    LU_Path* sph = LU_PathOf(first(f, R::Sph));
    LU_Path* rab = LU_PathOf(first(f, R::Rab));
    ASSERT_TRUE(sph && rab);
    struct Case {
      float p[3];
      float d;
      float v[3];
    };
    // The result is the distance to the rail less the radius there, which changes evenly between
    // the nodes, and v leads to the corridor's edge. Beyond B: 15 - 10 - 3 = 2. In the tie both
    // rails are 10 away with radius 2, so 10 - 2 = 8. Before A: 4 - 1 = 3. Inside: 1 is less than
    // 2, so the distance and the vector are 0.
    const Case cases[] = {
        {{5, 0, 1}, 0, {0, 0, 0}},         // inside the corridor (radius 2 at the middle)
        {{15, 0, 0}, 2, {-2, 0, 0}},       // beyond B: measured to B with B's radius
        {{5, 0, 10}, 8, {0, 0, -8}},       // a tie: the earlier rail wins
        {{-4, 0, 0}, 3, {3, 0, 0}},        // before A with A's radius
    };
    for (const Case& c : cases) {
      // The nines show whether GetDirection wrote the vector: with rails each entry is replaced
      // and w becomes 1, without rails they stay.
      float v[4] = {9, 9, 9, 0};
      EXPECT_NEAR(sph->GetDirection(v, c.p), c.d, 1e-5) << c.p[0] << "," << c.p[2];
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], c.v[k], 1e-5);
      EXPECT_EQ(v[3], 1.0f);
    }
    float v[4] = {9, 9, 9, 0};
    EXPECT_EQ(rab->GetDirection(v, cases[0].p), 1000000000.0f);  // no rails
    EXPECT_EQ(v[0], 9.0f);
    // Water: addresses, velocities cleared.
    LU_Water* water = static_cast<QePswRes*>(first(f, R::Psw))->Water();
    const u8* vb = ee::ptr<u8>(water->v_buff());
    ASSERT_NE(vb, nullptr);
    // Sixteen half-words, one for each point of the 4 x 4 water.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(le::load16(vb + 2 * i), 0) << i;
    EXPECT_EQ(ee::ptr<u8>(water->Generators())[2], 3);
    EXPECT_TRUE(f->Release());
  });
}

TEST(PosHistory, KeepsTheLastFourDistinctPositions) {
  ActorPosHistory h;
  const float origin[4] = {0.05f, 0, 0, 1};
  h.Add(origin, 0);  // within 0.1 of the zeroed newest slot
  EXPECT_EQ(h.num, 0);
  // Five positions go into four slots, so position 1 drops out and 2 becomes the oldest.
  for (int i = 1; i <= 5; ++i) {
    const float p[4] = {static_cast<float>(i), 0, 0, 1};
    h.Add(p, 0);
  }
  EXPECT_EQ(h.num, 4);
  float oldest[4];
  h.GetOldestPos(oldest);
  EXPECT_EQ(oldest[0], 2.0f);
  ActorPosHistory g;
  // 1.05 lies within 0.1 of the newest position and is ignored. As a float, 1.1 less 1 is about
  // 0.10000002, just past the limit, so it counts as a new position.
  const float one[4] = {1, 0, 0, 1}, near[4] = {1.05f, 0, 0, 1}, far[4] = {1.1f, 0, 0, 1};
  g.Add(one, 0);
  g.Add(near, 0);
  EXPECT_EQ(g.num, 1);
  g.Add(far, 0);
  EXPECT_EQ(g.num, 2);
  // The newest position sits in slot 0.
  EXPECT_EQ(g.pos[0][0], 1.1f);
}

// ---- Bad files --------------------------------------------------------------------------------

TEST_F(MapTest, BadFilesAreRefusedWithoutHarm) {
  struct Case {
    const char* what;
    RES_TYPE type;
    std::vector<u8> body;
    const char* reason = nullptr;  // the refusal's reason, where the case names one
  };
  std::vector<Case> cases;
  // A good body from which the map cases are copied, each with one thing spoiled, so a refusal can
  // be put down to that change.
  auto mld = datapack::mldBody(sampleMap(4, 4));
  {
    auto b = mld;
    b.resize(64);
    cases.push_back({"map head cut short", R::Mld, b});
  }
  {
    auto b = mld;
    // The word at byte 16 is the offset of the cell table. This value is so near 2^32 that adding
    // 256 or more in 32 bits would wrap round to a small number.
    le::store32(b.data() + 16, 0xFFFFFF00u);
    cases.push_back({"cell table past the end", R::Mld, b});
  }
  {
    auto b = mld;
    // 0x10000 * 0x10000 is 2^32, which becomes 0 in 32 bits, so a size worked out that way would
    // look like an empty table.
    le::store32(b.data(), 0x10000);
    le::store32(b.data() + 4, 0x10000);
    cases.push_back({"huge cell counts", R::Mld, b});
  }
  {
    auto b = mld;
    le::store32(b.data() + 36, 0x40000000);
    cases.push_back({"huge part-group count", R::Mld, b});
  }
  {
    auto b = mld;
    le::store32(b.data() + 40, le::load32(b.data() + 16));  // an environment table over the cell table
    le::store32(b.data() + 44, 1);
    cases.push_back({"tables converted twice", R::Mld, b});
  }
  // The first cell's box offset word (the collision, shadow and grid walks read the box as
  // eight floats through it).
  auto firstBox = [](std::vector<u8>& b) { return b.data() + le::load32(b.data() + le::load32(b.data() + 16)) + 8; };
  {
    auto b = mld;
    // Follows the offsets to the box word: byte 16 gives the cell table, its first entry the first
    // cell, and 8 bytes into that cell is the box offset. One more makes it no multiple of 4.
    le::store32(firstBox(b), le::load32(firstBox(b)) + 1);
    cases.push_back({"cell box off a word", R::Mld, b, "cell box not on a word"});
  }
  for (const u8 version : {u8{0}, u8{3}, u8{4}}) {
    auto b = datapack::mldBody([&] {
      Mld m = sampleMap(4, 4);
      m.version = static_cast<s8>(version);
      if (version == 0) m.clip_groups.clear();
      return m;
    }());
    // 0x40000000 is a multiple of 4, so it passes the word test and has to be stopped by the range
    // test. The expected reason tells the two apart.
    le::store32(firstBox(b), 0x40000000);
    cases.push_back({version == 0 ? "version-0 cell box 1 GiB past the end"
                     : version == 3 ? "version-3 cell box 1 GiB past the end"
                                    : "version-4 cell box 1 GiB past the end",
                     R::Mld, b, "cell box past the end"});
  }
  auto vum = datapack::meshBody(datapack::boxMesh("bad", 1.0f, {"t"}));
  {
    auto b = vum;
    b.resize(b.size() - 64);
    cases.push_back({"mesh stream past the chunk", R::Vum, b});
  }
  {
    auto b = vum;
    le::store32(b.data() + 8, 0x7FFFFFF0u);
    cases.push_back({"directory past the end", R::Vum, b});
  }
  {
    auto b = vum;
    // The word at byte 8 is the offset of the opaque directory, and the directory starts with its
    // group count.
    le::store32(b.data() + le::load32(b.data() + 8), 257);
    cases.push_back({"over 256 groups", R::Vum, b});
  }
  {
    auto b = vum;
    le::store32(b.data() + 80, 101);
    cases.push_back({"over 100 textures", R::Bmd, b});
  }
  {
    datapack::Mesh keys = datapack::boxMesh("bad", 1.0f, {});
    keys.kind = datapack::MeshKind::mmd;
    // Gives the mesh a collision directory, whose count is then overwritten.
    keys.collision = keys.opaque;
    auto b = keys.collision.empty() ? std::vector<u8>{} : datapack::meshBody(keys);
    le::store32(b.data() + le::load32(b.data() + 16), 200);  // converted at open, never walked
    cases.push_back({"key-shape mesh's collision directory past the end", R::Mmd, b});
  }
  {
    auto b = vum;
    le::store32(b.data() + 12, le::load32(b.data() + 8));  // both directories one table
    cases.push_back({"a table converted twice", R::Vum, b});
  }
  cases.push_back({"box table past the end", R::Rid, datapack::ridBody({box("zzz1", 0)})});
  // The body holds one box, and the count is raised to 1000.
  le::store32(cases.back().body.data() + 48, 1000);
  cases.push_back({"rail table past the end", R::Rab, datapack::pathBody({{0, 0, 0, 1}}, {{0, 0}})});
  le::store32(cases.back().body.data() + 20, 0x7FFFFFFF);
  datapack::Water w;
  w.width = 100;
  w.height = 100;
  cases.push_back({"water buffers past the end", R::Psw, datapack::waterBody(w)});
  le::store16(cases.back().body.data(), 30000);

  // Each case gets a fresh world, so nothing left by one bad body can affect the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world([&] {
      datapack::ResourceImage img;
      img.dir(resName("zone")).chunk(c.type, resName("bad0"), c.body).end();
      QeResourceFile* f = restest::open(img);
      // A refusal concerns the one resource: the file still opens, the resource can still be
      // found, and the release must still work.
      ASSERT_NE(f, nullptr);
      EXPECT_NE(errors().find("refused"), std::string::npos);
      if (c.reason) {
        EXPECT_NE(errors().find(c.reason), std::string::npos) << errors();
      }
      QeResource* r = first(f, c.type);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(LU_MeshOf(r), nullptr);
      EXPECT_EQ(MapManager.map_num, 0);
      EXPECT_EQ(DataNum, 0);
      // A refused path may still give an object, but then it must have no rails, so that a search
      // over it finds nothing to read.
      if (LU_Path* p = LU_PathOf(r)) {
        EXPECT_EQ(p->RailNum(), 0u);
      }
      EXPECT_TRUE(f->Release());
    });
  }
}

TEST_F(MapTest, ABadTextureIndexLeavesItsChangeAlone) {
  world([&] {
    datapack::Mesh m = datapack::boxMesh("bad", 1.0f, {"ground"});
    m.opaque[0].runs[1].texture = 5;  // no such texture
    datapack::ResourceImage img;
    img.dir(resName("zone")).chunk(R::Mtx, resName("t0"), texture("ground")).chunk(R::Vum, resName("bad0"), datapack::meshBody(m)).end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    LU_Vum* v = LU_MeshOf(first(f, R::Vum));
    ASSERT_NE(v, nullptr);
    std::vector<u64> regs;
    LU_WalkStream(v->GroupBlock(LU_Vum::kOpaque, 0) + kGroupHeadBytes, 0xFFFFFFF0u, kLayoutPlain,
                  [&](const LU_StreamBlock& b) {
                    if (b.tex_change) regs.push_back(le::load64(b.tex_change + 16));
                  });
    QeTexInfoRes* ground = static_cast<QeTexInfoRes*>(f->FindResource(R::TexInfo, resName("t0")));
    // Without this check a TEX0 of 0 for "ground" would make the bound change look the same as the
    // one left alone.
    ASSERT_NE(LU_MeshTex0(ground), 0u);
    EXPECT_EQ(regs, (std::vector<u64>{LU_MeshTex0(ground), 0}));  // index 5: as written
    EXPECT_TRUE(f->Release());
  });
}

}  // namespace world_map_test

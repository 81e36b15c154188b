// The skeleton actor's motion files and requests: the file numbers by race, traits, waist type
// and status; the requests each read makes and when polling makes them; the motion search
// over the files (newest first) and the system, damage, guard and parry motions; schedules
// started for actions and attacks; the look-up of resources for effects; element points.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "main/actor/skeleton_actor.h"
#include "main/effect/effect.h"
#include "main/effect/scheduler.h"
#include "main/motion/motion.h"
#include "main/text/msg_zur.h"
#include "tests/main/actor/skeleton_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tools/datapack/effect.h"

namespace skeleton_motion_test {

using datapack::ResourceImage;
using datapack::resName;
using skeltest::Chunk;
using skeltest::R;
using skeltest::fileOf;
using skeltest::modRes;
using skeltest::stillMotion;
using skeltest::warned;
using skeltest::warnings;
using Cate = PaResfList::CATEGORY;

// The parameter is a reference to an array of five chars, so a literal of exactly four characters
// plus its terminator is the one that compiles. A shorter or longer id is rejected at build time
// instead of giving a wrong resource id.
u32 id4(const char (&s)[5]) { return SklFourCC(s); }

// One node of a motion file list.
struct Node {
  // The file number that was asked for. It is kept in the list even when the node has no opened
  // file yet, which is why the tests can compare requests without installing the files.
  int dvdno;
  int layer;
  Cate cate;
  // Compares the three fields together, so an expected list matches only when number, layer,
  // category and position all agree.
  bool operator==(const Node&) const = default;
};
// Lives in the namespace of Node so that gtest finds it by argument lookup and prints readable
// nodes when two lists differ.
std::ostream& operator<<(std::ostream& os, const Node& n) {
  return os << "{" << n.dvdno << ", layer " << n.layer << ", cate " << static_cast<int>(n.cate) << "}";
}
// Walks from the head along next, so the result is in the order the nodes were appended, and the
// tests rely on that order. The values are copied, so the vector stays usable after the actor
// drops its nodes.
std::vector<Node> listOf(VmSkeletonActor* a) {
  std::vector<Node> out;
  for (PaResfList* n = a->mod_resf; n; n = static_cast<PaResfList*>(n->next))
    out.push_back(Node{n->dvdno, n->layer_no, n->cate_no});
  return out;
}

// A motion file opened at once (read), holding a still motion per id.
QeResourceFile* motions(const std::vector<const char*>& ids, const char* dir = "mot ") {
  // Each id becomes one motion chunk with the same still content. The files differ just in the ids
  // they hold, so a test tells them apart by file pointer and not by the motion data.
  std::vector<Chunk> chunks;
  for (const char* id : ids) chunks.push_back(modRes(stillMotion(8), id));
  return restest::open(fileOf(dir, chunks));
}

// The newest queue of a layer, or null.
PaMotionQue* tailOf(VmSkeletonActor* a, int layer) {
  return static_cast<PaMotionQue*>(a->obj->motionMan.motionQueList[layer].GetTail());
}
// The file the newest motion of a layer came from, or null.
QeResourceFile* tailFile(VmSkeletonActor* a, int layer) {
  // An empty layer or a queue without a resource gives null. Otherwise the path goes from the
  // queued resource to its master and up to the root directory, which is the pointer that
  // motions() returned.
  PaMotionQue* q = tailOf(a, layer);
  return q && q->mod_res ? q->mod_res->GetMaster()->GetRootParent() : nullptr;
}
// Empties every layer between two requests, so that the tail seen afterwards can only come from
// the request under test.
void clearLayers(VmSkeletonActor* a) {
  for (auto& l : a->obj->motionMan.motionQueList) l.DeleteAll();
}

// Fixture for the tests below. character() makes an actor that looks fully built, and scene() owns
// the clean-up of the buffers behind those actors.
class MotionTest : public skeltest::SkeletonTest {
 protected:
  // Runs body in the world; the actors are deleted, then the buffers.
  void scene(const std::function<void()>& body) {
    // The order matters: an actor points at its buffer through atel_work, so the remaining actors
    // are killed first and the buffers are freed last. A test may delete an actor itself, and its
    // buffer still waits here until the end of the scene.
    world([&] {
      body();
      VmActor::KillAll();
      for (VmAtelBuff* b : buffers_) delete b;
      buffers_.clear();
    });
  }

  // A character of `type` and `race` in `status` with every part slot connected, made
  // without requesting model files (the buffer-less constructor, then the buffer).
  VmSkeletonActor* character(int type, int race, s32 status = G_NOR_IDLE) {
    VmAtelBuff* b = buffer(type, race);
    // The status is set before the actor sees the buffer, because the file numbers and the first
    // request are chosen from it.
    b->game_status = static_cast<GAME_STATUS>(status);
    buffers_.push_back(b);
    // The constructor taking just an id asks for no model files. Connecting the buffer afterwards
    // gives the actor a type, race and status without starting any reads.
    auto* a = new VmSkeletonActor(0u);
    a->atel_work = b;
    // Nine bits, one per part slot. Polling serves a request for such a character only when all
    // nine are set, so this value lets the motion tests go ahead without part files.
    a->is_setup_done = 0x1FF;
    return a;
  }

 private:
  // Owns the buffers made by character(). They must outlive the actors, so scene() deletes them
  // after KillAll.
  std::vector<VmAtelBuff*> buffers_;
};

// ---- File numbers ---------------------------------------------------------------------------

TEST_F(MotionTest, FileNumbersByRaceTraitsWaistTypeAndStatus) {
  struct Case {
    const char* what;
    int race;
    s32 status;
    int waist, a0, a1, shield;
    // 0 is the main hand and 1 the off hand. They select the overloads with an extra argument,
    // which use a different run of battle files.
    int lr;  // -1: the one-weapon rules
    // In battle the waist file lies 128 files after the upper body file for each waist type, and
    // waist 0 or unset counts as 1. Race 1 with weapon motion 3: upper 9652 + 3 = 9655, waist type
    // 2 gives 9655 + 256 = 9911, waist type 0 gives 9655 + 128 = 9783.
    unsigned upper, waist_btl, waist_nor;
  };
  // waist_btl / waist_nor: the waist file in battle and in the normal idle status.
  const Case cases[] = {
      {"race 1 in battle, weapon motion 3, waist 2", 1, G_BTL_IDLE, 2, 3, -1, 0, -1, 9655, 9911, 7056},
      {"race 1 normal: upper body S + 1 + is_shield", 1, G_NOR_IDLE, 0, 3, -1, 0, -1, 7053, 9783, 7055},
      {"a shield moves the upper body one file on", 1, G_NOR_IDLE, 0, 0, -1, 1, -1, 7054, 9780, 7055},
      {"race 0 is race 1", 0, G_BTL_IDLE, 1, 0, -1, 0, -1, 9652, 9780, 7055},
      {"races 9 to 28 are race 1", 12, G_BTL_IDLE, 1, 0, -1, 0, -1, 9652, 9780, 7055},
      {"a negative race is race 1", -3, G_NOR_IDLE, -1, -1, -1, 0, -1, 7053, 9780, 7055},
      {"child races take race 1's rules", 30, G_NOR_IDLE, -1, 0, -1, 0, -1, 7053, 9780, 7055},
      {"race 4, waist 1, weapon motion unset", 4, G_BTL_IDLE, 1, -1, -1, 0, -1, 19180, 19308, 16583},
      {"race 6 shares race 5's battle files", 6, G_BTL_IDLE, 2, 2, -1, 0, -1, 22358, 22614, 19760},
      {"dual wield, main hand", 5, G_BTL_IDLE, 2, 1, 2, 0, 0, 45016, 45272, 19760},
      {"dual wield, off hand", 5, G_BTL_IDLE, 2, 1, 2, 0, 1, 44633, 44889, 19760},
      {"dual wield, waist 0 takes the first pair entry", 1, G_BTL_IDLE, 0, 0, 0, 0, 0, 39895, 40023, 7055},
      {"dual wield, normal status", 2, G_NOR_IDLE, 1, 4, 4, 0, 1, 10229, 40923, 10231},
  };
  scene([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      VmSkeletonActor* a = character(0, c.race, c.status);
      // The traits are signed bytes and -1 means that no part has set them. The rows with -1
      // expect the same numbers as a value of 0, for example 9780 for the battle waist of race 1.
      a->cib.waist_type = static_cast<s8>(c.waist);
      a->cib.amot_wep0 = static_cast<s8>(c.a0);
      a->cib.amot_wep1 = static_cast<s8>(c.a1);
      a->cib.is_shield = static_cast<s8>(c.shield);
      // The file numbers are asked for with the result of GetRace and not with the raw buffer
      // value, so the rows for race 0, negative races and races 9 to 28 cover both steps together.
      const int race = a->GetRace();
      if (c.lr < 0) {
        EXPECT_EQ(a->GetDvdPosUpperBodyLayer(race), c.upper);
        // The waist look-up takes the status as an argument, while the upper body look-up uses the
        // actor's own. That is why a row in normal status still expects a battle waist number such
        // as 9783.
        EXPECT_EQ(a->GetDvdPosWaistLayer(race, G_BTL_IDLE), c.waist_btl);
        EXPECT_EQ(a->GetDvdPosWaistLayer(race, G_NOR_IDLE), c.waist_nor);
      } else {
        EXPECT_EQ(a->GetDvdPosUpperBodyLayer(race, c.lr), c.upper);
        EXPECT_EQ(a->GetDvdPosWaistLayer(race, G_BTL_IDLE, c.lr), c.waist_btl);
        EXPECT_EQ(a->GetDvdPosWaistLayer(race, G_NOR_IDLE, c.lr), c.waist_nor);
      }
      delete a;
    }
    // One check for the whole table: none of these races, traits and hands may produce a warning
    // from the actor, not even the unset or negative ones.
    EXPECT_FALSE(warned("VmSkeletonActor:"));
  });
}

// File number 0 is the answer for "no waist file". Callers must treat it as nothing to request and
// not as a file.
TEST_F(MotionTest, WaistFilesOnlyForWaistTypesUpToTwo) {
  scene([&] {
    VmSkeletonActor* a = character(0, 1, G_BTL_IDLE);
    a->cib.waist_type = 0;
    // Waist type 0 is valid, so the 0 here comes from the status alone, and no warning is needed
    // for it.
    EXPECT_EQ(a->GetDvdPosWaistLayer(1, G_NOR_EVT), 0u);  // no waist file outside idle and battle
    // Type 3 is the first one past the range. Battle, normal and dual wield look-ups must all
    // refuse it, because the usual step of 128 files per type would otherwise land among files of
    // another set.
    a->cib.waist_type = 3;
    EXPECT_EQ(a->GetDvdPosWaistLayer(1, G_BTL_IDLE), 0u);
    EXPECT_EQ(a->GetDvdPosWaistLayer(1, G_NOR_IDLE), 0u);
    EXPECT_EQ(a->GetDvdPosWaistLayer(1, G_BTL_IDLE, 1), 0u);
    EXPECT_TRUE(warned("VmSkeletonActor: waist type 3 has no waist motion files"));
  });
}

// ---- Read requests ---------------------------------------------------------------------------

TEST_F(MotionTest, EachReadRequestsItsFiles) {
  using C = PaResfList;
  struct Case {
    const char* what;
    int type, race;
    s32 status;
    int waist, a0;
    // The call under test. It runs on a fresh actor, and a few rows first prepare the list or pick
    // a set number in it.
    std::function<void(VmSkeletonActor*)> read;
    // The expected nodes in request order. An empty list means that the read must ask for nothing
    // at all.
    std::vector<Node> files;
    const char* warning;  // expected, or null for none of ours
  };
  // Outside battle the waist files follow the upper ones at a distance that depends on the kind.
  // Special default sets step by 32 per waist type: set 3 is 32599, with waist 1 at 32631, and set
  // 31 is 32627, with waist 2 at 32691. Technique files step by 256: 34747 with waist 2 gives
  // 34747 + 512 = 35259.
  const Case cases[] = {
      {"standard twice: the common waist once, the upper body twice", 0, 1, G_NOR_IDLE, 2, 0,
       [](VmSkeletonActor* a) {
         a->ReadStdMotionRes();
         // The second call shows which request checks the list first: the common waist 7056 stays
         // single, while the upper body 7053 is appended again.
         a->ReadStdMotionRes();
       },
       {{7056, 2, C::RFL_COMMON}, {7053, 1, C::RFL_STANDARD}, {7053, 1, C::RFL_STANDARD}}, nullptr},
      {"standard while riding adds the mount files", 0, 3, G_NOR_PLOOVER, 1, 0,
       [](VmSkeletonActor* a) { a->ReadStdMotionRes(); },
       {{13407, 2, C::RFL_COMMON}, {13405, 1, C::RFL_STANDARD}, {38775, 1, C::RFL_PLOOVER},
        {38807, 2, C::RFL_PLOOVER}},
       nullptr},
      {"entering battle: race 1, weapon motion 3, waist 2", 0, 1, G_BTL_IDLE, 2, 3,
       [](VmSkeletonActor* a) {
         // Puts a standard file in the list beforehand. It is missing from the expected result, so
         // entering battle has to drop the standard category before it adds its own files.
         a->AppendNewResp(nullptr, 1, 7053, C::RFL_STANDARD);
         a->ReadAtkMotionRes();
       },
       {{7056, 2, C::RFL_COMMON}, {9655, 1, C::RFL_BATTLE}, {9911, 2, C::RFL_BATTLE}}, nullptr},
      {"battle keeps a common waist already listed", 0, 1, G_BTL_IDLE, 0, 0,
       [](VmSkeletonActor* a) {
         // The common waist file is already listed, so battle must keep this node and not add a
         // second one. Common files survive the change of set, unlike standard ones.
         a->AppendNewResp(nullptr, 2, 7055, C::RFL_COMMON);
         a->ReadAtkMotionRes();
       },
       {{7055, 2, C::RFL_COMMON}, {9652, 1, C::RFL_BATTLE}, {9780, 2, C::RFL_BATTLE}}, nullptr},
      {"dual wield", 0, 1, G_BTL_IDLE, 1, 0, [](VmSkeletonActor* a) { a->ReadAtkMotionRes_2Sword(); },
       {{7055, 2, C::RFL_COMMON},
        {39895, 1, C::RFL_BATTLE},
        {39511, 1, C::RFL_BATTLE},
        {40023, 2, C::RFL_BATTLE},
        {39639, 2, C::RFL_BATTLE}},
       nullptr},
      {"emotion set 5 of race 6, waist 2", 1, 6, G_NOR_IDLE, 2, 0,
       [](VmSkeletonActor* a) {
         // The overload without an argument reads the set stored in emotfile_idx at once. The one
         // with a set number only records a request for polling.
         a->emotfile_idx = 5;
         a->ReadEMotionRes();
       },
       {{22969, 1, C::RFL_EMOTION0}, {23097, 2, C::RFL_EMOTION0}}, nullptr},
      {"no emotion files for a monster", 2, 1, G_NOR_IDLE, 2, 0, [](VmSkeletonActor* a) { a->ReadEMotionRes(); },
       {}, nullptr},
      {"special default set 3, waist 1", 1, 1, G_NOR_IDLE, 1, 0,
       [](VmSkeletonActor* a) {
         a->emotfile_idx = 3;
         a->ReadDefMotExtRes();
       },
       {{32599, 1, C::RFL_STANDARD}, {32631, 2, C::RFL_STANDARD}}, nullptr},
      {"special default set 31, waist 2", 1, 1, G_NOR_IDLE, 2, 0,
       [](VmSkeletonActor* a) {
         // The last set that exists. Sets run from 0 to 31, which matches the step of 32 between
         // the upper body files and those of each waist type.
         a->emotfile_idx = 31;
         a->ReadDefMotExtRes();
       },
       {{32627, 1, C::RFL_STANDARD}, {32691, 2, C::RFL_STANDARD}}, nullptr},
      {"special default set 32 does not exist", 1, 1, G_NOR_IDLE, 2, 0,
       [](VmSkeletonActor* a) {
         a->emotfile_idx = 32;
         a->ReadDefMotExtRes();
       },
       {}, "special default motion set 32"},
      {"topic event 69, waist 0", 0, 1, G_NOR_IDLE, 0, 0, [](VmSkeletonActor* a) { a->ReadTpcEventMotionRes(69); },
       {{32761, 1, C::RFL_EVENT}}, nullptr},
      {"topic event 4, waist 1", 0, 1, G_NOR_IDLE, 1, 0, [](VmSkeletonActor* a) { a->ReadTpcEventMotionRes(4); },
       {{32696, 1, C::RFL_EVENT}, {32766, 2, C::RFL_EVENT}}, nullptr},
      {"topic event 70 does not exist", 0, 1, G_NOR_IDLE, 0, 0,
       [](VmSkeletonActor* a) { a->ReadTpcEventMotionRes(70); }, {}, "[70]"},
      {"event file of a non-player character", 1, 1, G_NOR_IDLE, 0, 0,
       [](VmSkeletonActor* a) { EXPECT_NE(a->ReadEventMotionRes(1234), nullptr); }, {{1234, 1, C::RFL_EVENT}},
       nullptr},
      {"no event file for a player character", 0, 1, G_NOR_IDLE, 0, 0,
       [](VmSkeletonActor* a) { EXPECT_EQ(a->ReadEventMotionRes(1234), nullptr); }, {}, nullptr},
      {"technique 4 of race 3, waist 2", 0, 3, G_NOR_IDLE, 2, 0, [](VmSkeletonActor* a) { a->ReadTechRes(4); },
       {{34747, 1, C::RFL_TECH}, {35259, 2, C::RFL_TECH}}, nullptr},
      {"no technique files outside races 0 to 8", 0, 12, G_NOR_IDLE, 1, 0,
       [](VmSkeletonActor* a) { a->ReadTechRes(4); }, {}, "race 12 has no technique motion files"},
      {"mount, race 8, waist 1", 0, 8, G_NOR_IDLE, 1, 0, [](VmSkeletonActor* a) { a->ReadPlooverRes(); },
       {{39159, 1, C::RFL_PLOOVER}, {39191, 2, C::RFL_PLOOVER}}, nullptr},
      {"no mount files for a negative race", 0, -1, G_NOR_IDLE, 1, 0,
       [](VmSkeletonActor* a) { a->ReadPlooverRes(); }, {}, "race -1 has no mount motion files"},
      {"fishing, race 8, waist 2", 0, 8, G_NOR_IDLE, 2, 0, [](VmSkeletonActor* a) { a->ReadFishingRodRes(); },
       {{39160, 1, C::RFL_FISHING}, {39224, 2, C::RFL_FISHING}}, nullptr},
      {"no rod for a child race", 0, 29, G_NOR_IDLE, 0, 0, [](VmSkeletonActor* a) { a->ReadFishingRodRes(); }, {},
       "race 29 has no fishing motion files"},
      {"waist type 3: the upper body only", 0, 2, G_NOR_IDLE, 3, 0, [](VmSkeletonActor* a) { a->ReadTechRes(0); },
       {{33975, 1, C::RFL_TECH}}, "waist type 3 has no waist motion files"},
  };
  scene([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The log collects over the whole scene, so it is emptied for each row. Otherwise the
      // warning of an earlier row would satisfy or spoil this one.
      warnings().clear();
      VmSkeletonActor* a = character(c.type, c.race, c.status);
      a->cib.waist_type = static_cast<s8>(c.waist);
      a->cib.amot_wep0 = static_cast<s8>(c.a0);
      a->cib.is_shield = 0;
      c.read(a);
      EXPECT_EQ(listOf(a), c.files);
      if (c.warning)
        EXPECT_TRUE(warned(c.warning)) << warnings();
      else
        EXPECT_FALSE(warned("VmSkeletonActor:")) << warnings();
      delete a;
    }
  });
}

// Asking for a set by number reads nothing yet: it stores the set and request number 3, and the
// read is left to a later poll.
TEST_F(MotionTest, EmotionSetsAreAskedForThroughTheNextPoll) {
  scene([&] {
    VmSkeletonActor* pc = character(0, 1);
    pc->ReadEMotionRes(63);
    EXPECT_EQ(pc->read_reqno, 3);
    EXPECT_EQ(pc->emotfile_idx, 63);
    // Sets the request back to none, so that a refused set number can be recognised by the request
    // staying 0.
    pc->read_reqno = 0;
    // Valid sets are 0 to 63. 64 and -1 lie just outside on either side, and both must leave the
    // request and the stored set 63 untouched.
    pc->ReadEMotionRes(64);
    pc->ReadEMotionRes(-1);
    EXPECT_EQ(pc->read_reqno, 0);
    EXPECT_EQ(pc->emotfile_idx, 63);
    EXPECT_TRUE(warned("emotion motion set -1"));
    VmSkeletonActor* mon = character(2, 1);
    // Type 2 has no emotion files, so a valid set number is ignored without leaving a request
    // behind.
    mon->ReadEMotionRes(5);
    EXPECT_EQ(mon->read_reqno, 0);
  });
}

TEST_F(MotionTest, TheStatusChoosesTheFirstRequest) {
  struct Case {
    s32 status;
    // The request number expected for type 1. 2 asks for the battle set, and 0 leaves polling with
    // nothing to serve.
    int reqno;
    // Set for the dead statuses: the current motion id is blanked to four spaces, so the motion
    // from before does not stay selected.
    bool clears_motion;
    bool warns;
  };
  const Case cases[] = {
      {G_NOR_IDLE, 1, false, false},   {G_NOR_EVT, 1, false, false},      {G_NOR_PLOOVER, 1, false, false},
      {G_NOR_FISHING3, 1, false, false}, {G_SIT, 1, false, false},        {G_EVSP5, 1, false, false},
      {G_NOR_DEAD, 1, true, false},    {G_BTL_IDLE, 2, false, false},     {G_BTL_DEAD, 2, true, false},
      {G_EFF2, 0, false, false},       {G_EVSP3, 0, false, false},        {G_DOORCLOSE2, 0, false, false},
      {G_LIFT3, 1, false, true},       {G_REQLOGOUT, 1, false, true},
  };
  scene([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.status);
      warnings().clear();
      // Type 2 runs through the same status handling, including the blanked motion and the
      // warning, but must never be left with a request.
      for (int type : {1, 2}) {
        VmSkeletonActor* a = character(type, 1, c.status);
        // A recognisable motion id, so the check below can tell "blanked" from "left alone".
        a->mot_resid = id4("wlk0");
        a->ReadExtMotionRes();
        EXPECT_EQ(a->read_reqno, type == 1 ? c.reqno : 0);
        EXPECT_EQ(a->mot_resid, c.clears_motion ? id4("    ") : id4("wlk0"));
        delete a;
      }
      // "Charaのステータスが異常です。" for every type.
      EXPECT_EQ(warnings().find("Chara\x82\xcc") != std::string::npos, c.warns) << warnings();
    }
    // Dead in battle with the battle set already listed asks for nothing.
    VmSkeletonActor* a = character(0, 1, G_BTL_DEAD);
    // A listed battle node replaces the request but not the other effect of the status: the motion
    // id is still blanked.
    a->AppendNewResp(nullptr, 1, 9652, PaResfList::RFL_BATTLE);
    a->ReadExtMotionRes();
    EXPECT_EQ(a->read_reqno, 0);
    EXPECT_EQ(a->mot_resid, id4("    "));
  });
}

// ---- Polling -----------------------------------------------------------------------------------

TEST_F(MotionTest, PollingServesTheRequestOnceEveryPartIsConnected) {
  scene([&] {
    VmSkeletonActor* a = character(0, 1, G_BTL_IDLE);
    a->cib.waist_type = 1;
    // With this flag request 2 reads the dual wield files, two upper body and two waist files in
    // place of one of each.
    a->is_2sword = 1;
    a->read_reqno = 2;
    // Clears bit 7 and leaves 0x17F. One missing slot out of nine is enough to hold the request
    // back, and it must stay pending so that a later poll can still serve it.
    a->is_setup_done = 0x1FF & ~(1u << 7);
    a->ReadMotionPackPolling();
    EXPECT_EQ(a->mod_resf, nullptr);
    EXPECT_EQ(a->read_reqno, 2);

    a->is_setup_done = 0x1FF;
    a->ReadMotionPackPolling();
    EXPECT_EQ(a->read_reqno, 0);
    EXPECT_EQ(listOf(a), (std::vector<Node>{{7055, 2, PaResfList::RFL_COMMON},
                                            {39895, 1, PaResfList::RFL_BATTLE},
                                            {39511, 1, PaResfList::RFL_BATTLE},
                                            {40023, 2, PaResfList::RFL_BATTLE},
                                            {39639, 2, PaResfList::RFL_BATTLE}}));
    // The request went back to 0 when it was served, so another poll appends nothing. Without that
    // reset each frame would add the five files again.
    a->ReadMotionPackPolling();  // served once
    EXPECT_EQ(listOf(a).size(), 5u);
  });
}

// The starting action has three conditions: every listed file read, no request pending and every
// part connected. The test lifts them one after another and polls in between.
TEST_F(MotionTest, TheStartingActionRunsOnceWhenEveryFileIsRead) {
  scene([&] {
    QeEffectInstall();
    QeScheduler::SysInit();
    ResourceImage img;
    img.dir(resName("skl ")).chunk(R::Scheduler, resName("init"), datapack::writeScheduler(0, 1000, 0, {})).end();
    QeResourceFile* model = restest::open(img);
    ASSERT_NE(model, nullptr);
    auto* sched = static_cast<QeScheduler*>(model->FindResourceUnder(R::Scheduler, resName("init")));
    ASSERT_NE(sched, nullptr);

    VmSkeletonActor* a = character(0, 1);
    a->VmActor::SetModel(model);
    // The schedule to start once loading is over. It doubles as the flag for "not started yet" and
    // becomes 0 when the action has run.
    a->initschid = resName("init");
    // An open directory that still counts as being read. It keeps the list incomplete until
    // setReadDone(true) is called on it below.
    QeResourceFile* loading = restest::emptyDir();
    a->AppendNewResp(loading, 1, 7053, PaResfList::RFL_STANDARD);
    a->ReadMotionPackPolling();
    EXPECT_EQ(a->IsReadCompleteResList(), 0);
    EXPECT_EQ(sched->IsMoving(a, a), 0);

    loading->Dir()->setReadDone(true);
    // Two conditions fail at once here. The missing parts also keep polling from serving request
    // 1, which is why it is withdrawn by hand afterwards and no file is added to the list.
    a->read_reqno = 1;  // a request not yet served also waits
    a->is_setup_done = 0x3F;
    a->ReadMotionPackPolling();
    EXPECT_EQ(sched->IsMoving(a, a), 0);
    a->read_reqno = 0;
    a->ReadMotionPackPolling();
    EXPECT_EQ(sched->IsMoving(a, a), 0) << "a character short of parts never starts it";

    a->is_setup_done = 0x1FF;
    a->ReadMotionPackPolling();
    EXPECT_EQ(sched->IsMoving(a, a), 1);
    EXPECT_EQ(a->initschid, 0u);
    // Stops the running schedule, so that a second start by the next poll would show up as moving
    // again.
    sched->Kill(a, a);
    a->ReadMotionPackPolling();
    EXPECT_EQ(sched->IsMoving(a, a), 0) << "started once";

    // A figure without a buffer has no part rule, whatever type it emulates.
    auto* figure = new VmSkeletonActor(resName("init"));
    figure->VmActor::SetModel(model);
    // The same file is now the model of two actors, and each gives up a reference when it is
    // destroyed, so the count needs one more.
    model->AddRef(1);
    figure->ReadMotionPackPolling();
    EXPECT_EQ(sched->IsMoving(figure, figure), 1);
    // Actors go first, then the schedule tasks that refer to them, and then the scheduler system
    // is reset and the effect hooks are cleared, so that nothing carries over into the next test.
    VmActor::KillAll();
    QeSchedulerTask::KillAll();
    QeScheduler::SysInit();
    QeSetResEffectHooks({});
  });
}

TEST_F(MotionTest, ChildRacesNeverReachEveryPartSoNeverLoadMotionsOrStartTheirAction) {
  install(30284, skeltest::skeletonFile());
  // One skeleton and six part files. Child races connect just these six slots, which gives 0x3F,
  // while motion loading waits for 0x1FF.
  for (int n : {29964, 30156, 29900, 30092, 30220, 30028}) install(n, skeltest::partFile("part"));
  scene([&] {
    VmAtelBuff* b = buffer(0, 31);
    float at[4] = {0, 0, 0, 1};
    auto* a = new VmSkeletonActor(at, b, resName("init"));
    settle();
    EXPECT_EQ(a->is_setup_done, 0x3Fu);
    EXPECT_EQ(a->read_reqno, 0);
    // Polling several times shows that this is a lasting state and not a matter of one more frame.
    for (int i = 0; i < 3; ++i) a->ReadMotionPackPolling();
    EXPECT_EQ(a->mod_resf, nullptr);
    // The starting action is still stored, so it was neither run nor thrown away.
    EXPECT_EQ(a->initschid, resName("init"));
    delete a;
    delete b;
  });
}

TEST_F(MotionTest, ABattleCharacterBuiltFromItsFilesLoadsItsBattleSet) {
  // Three parts each contribute one trait and leave the rest unset. The character must merge them
  // into one set before the battle file numbers can be worked out.
  datapack::CibFile body = skeltest::noTraits(), weapon = skeltest::noTraits(), shield = skeltest::noTraits();
  body.waist_type = 2;
  weapon.amot_wep0 = 3;
  shield.is_shield = 0;
  install(7052, skeltest::skeletonFile());
  // The file that holds model 0 of each slot for race 1, in slot order. The buffer below asks for
  // these through its nine slot values, whose top digit is the slot number.
  const int first[9] = {7060, 7092, 7348, 7604, 7860, 8116, 8372, 40279, 9396};
  for (int s = 0; s < 9; ++s) {
    const datapack::CibFile* t = s == 2 ? &body : s == 6 ? &weapon : s == 7 ? &shield : nullptr;
    install(first[s], skeltest::partFile("part", t));
  }
  // The three files that the merged traits lead to: 7056 is the common waist for waist type 2,
  // 9655 is 9652 + weapon motion 3, and 9911 is 9655 + 2 x 128.
  install(7056, skeltest::motionFile({"idl0", "wlk0"}));
  install(9655, skeltest::motionFile({"btl0"}));
  install(9911, skeltest::motionFile({"btl2"}));
  scene([&] {
    VmAtelBuff* b = buffer(0, 1, {0x0000, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000, 0x8000});
    // Must be set before the actor is built, since the status decides that the first request is
    // the battle set and not the standard one.
    b->game_status = G_BTL_IDLE;
    float at[4] = {0, 0, 0, 1};
    auto* a = new VmSkeletonActor(at, b, 0u);
    settle();
    ASSERT_EQ(a->is_setup_done, 0x1FFu);
    EXPECT_EQ(a->read_reqno, 2);
    a->ReadMotionPackPolling();
    EXPECT_EQ(listOf(a), (std::vector<Node>{{7056, 2, PaResfList::RFL_COMMON},
                                            {9655, 1, PaResfList::RFL_BATTLE},
                                            {9911, 2, PaResfList::RFL_BATTLE}}));
    // The poll only issued the reads. This second settle lets them finish, and until then the
    // motion request below would be held back.
    settle();
    EXPECT_EQ(a->IsReadCompleteResList(), 1);
    // The question mark matches any last character, and that character names the layer: btl0 from
    // file 9655 goes to layer 0 and btl2 from file 9911 to layer 2.
    EXPECT_EQ(a->SetSystemMotion(id4("btl?"), 1, 1, 0, 8, 1, 0, 0, 0, 0), 0);
    ASSERT_NE(tailOf(a, 0), nullptr);
    ASSERT_NE(tailOf(a, 2), nullptr);
    EXPECT_EQ(tailOf(a, 2)->resid, id4("btl2"));
    delete a;
    delete b;
  });
}

// ---- The list -----------------------------------------------------------------------------------

TEST_F(MotionTest, ListNodesHoldAReferenceEachAndGoByFileOrCategory) {
  scene([&] {
    VmSkeletonActor* a = character(0, 1);
    QeResourceFile* f = motions({"idl0"});
    QeResourceFile* g = motions({"wlk0"});
    // Each node gives up one reference when it is removed, so a file listed twice must be counted
    // twice or the second removal would release it too early.
    f->AddRef(1);  // two nodes of the same file
    a->AppendNewResp(f, 1, 100, PaResfList::RFL_STANDARD);
    a->AppendNewResp(g, 2, 200, PaResfList::RFL_COMMON);
    a->AppendNewResp(f, 1, 100, PaResfList::RFL_BATTLE);
    // A node may exist without a file. Searches by number or category and removal must cope with
    // the null.
    a->AppendNewResp(nullptr, 1, 300, PaResfList::RFL_BATTLE);
    EXPECT_EQ(f->GetRefCnt(), 2u);
    EXPECT_EQ(a->FindResfList(100)->cate_no, PaResfList::RFL_STANDARD);  // from the head
    EXPECT_EQ(a->FindResfList(PaResfList::RFL_BATTLE)->dvdno, 100);
    EXPECT_EQ(a->FindResfList(999), nullptr);
    EXPECT_EQ(a->FindResfList(PaResfList::RFL_TECH), nullptr);

    // Removal by file takes every node of that file, whatever its category: both nodes numbered
    // 100 go, while the battle node 300 without a file stays.
    a->DeleteResp(f);
    EXPECT_EQ(listOf(a), (std::vector<Node>{{200, 2, PaResfList::RFL_COMMON}, {300, 1, PaResfList::RFL_BATTLE}}));
    a->DeleteResp(PaResfList::RFL_BATTLE);
    EXPECT_EQ(listOf(a), (std::vector<Node>{{200, 2, PaResfList::RFL_COMMON}}));
    // A reference of the test's own. It keeps the file alive after the list is emptied, so that
    // the count can be read and shown to have dropped by exactly one.
    g->AddRef(1);
    a->DeleteAllResp();
    EXPECT_EQ(a->mod_resf, nullptr);
    EXPECT_EQ(g->GetRefCnt(), 1u);
    g->Release();
  });
}

TEST_F(MotionTest, ReadCompleteNeedsNoPendingRequestEveryFileAndTheModel) {
  scene([&] {
    VmSkeletonActor* a = character(0, 1);
    // An empty list alone does not count as complete, because the model is still missing.
    EXPECT_EQ(a->IsReadCompleteResList(), 0);  // no model
    QeResourceFile* model = motions({"idl0"}, "skl ");
    a->VmActor::SetModel(model);
    EXPECT_EQ(a->IsReadCompleteResList(), 1);
    // Any request not yet served makes the list incomplete, since its files are not listed yet and
    // would otherwise be overlooked.
    a->read_reqno = 4;
    EXPECT_EQ(a->IsReadCompleteResList(), 0);
    a->read_reqno = 0;
    a->AppendNewResp(nullptr, 1, 7053, PaResfList::RFL_STANDARD);
    EXPECT_EQ(a->IsReadCompleteResList(), 0);  // a node without a file
    a->DeleteAllResp();
    QeResourceFile* loading = restest::emptyDir();
    a->AppendNewResp(loading, 1, 7053, PaResfList::RFL_STANDARD);
    // This file is fully read, but one node still loading is enough to keep the answer at 0.
    a->AppendNewResp(motions({"wlk0"}), 1, 7054, PaResfList::RFL_EVENT);
    EXPECT_EQ(a->IsReadCompleteResList(), 0);
    loading->Dir()->setReadDone(true);
    EXPECT_EQ(a->IsReadCompleteResList(), 1);
    // The model's own read state counts as well, even with every listed file finished.
    model->Dir()->setReadDone(false);
    EXPECT_EQ(a->IsReadCompleteResList(), 0);
    model->Dir()->setReadDone(true);
  });
}

// ---- System motions -------------------------------------------------------------------------------

TEST_F(MotionTest, TheNewestFileHoldingAMotionWinsEachLayer) {
  scene([&] {
    VmSkeletonActor* a = character(0, 1);
    QeResourceFile* model = motions({"idl0", "idl1", "idl3"}, "skl ");
    QeResourceFile* older = motions({"idl0", "idl1"});
    QeResourceFile* newer = motions({"idl0", "run0"});
    a->VmActor::SetModel(model);
    a->AppendNewResp(older, 1, 100, PaResfList::RFL_COMMON);
    a->AppendNewResp(newer, 1, 101, PaResfList::RFL_STANDARD);
    // 0 means that at least one motion was queued and 1 that none was. The search goes from the
    // newest file to the oldest and then to the model, and a layer filled once is closed for the
    // rest of it.
    EXPECT_EQ(a->SetSystemMotion(id4("idl?"), 1, 1, 0, 8, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(tailFile(a, 0), newer);
    EXPECT_EQ(tailFile(a, 1), older);
    EXPECT_EQ(tailFile(a, 3), model) << "the model fills a layer no file had";
    // One bit per layer queued by the last request: layers 0, 1 and 3.
    EXPECT_EQ(is_motion_append, 0b1011u);
    // idl0 exists in three places, yet layer 0 gets a single queue, so the older copies are passed
    // over and not stacked.
    EXPECT_EQ(a->obj->motionMan.motionQueList[0].GetNbQue(), 1);

    clearLayers(a);
    EXPECT_EQ(a->SetSystemMotion(id4("xyz?"), 1, 1, 0, 8, 1, 0, 0, 0, 0), 1) << "nothing anywhere";
    EXPECT_EQ(a->SetSystemMotion(id4("run?"), 0.5f, 2, 0, 8, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(tailOf(a, 0)->blend_weight, 0.5f);
    EXPECT_EQ(tailOf(a, 0)->speed, 2.0f);
  });
}

// While the newest file is unread nobody knows whether it holds the motion. The request therefore
// fails as a whole, and the caller can ask again, instead of settling for an older version.
TEST_F(MotionTest, AMotionFileStillLoadingHoldsTheRequestBack) {
  scene([&] {
    VmSkeletonActor* a = character(0, 1);
    a->VmActor::SetModel(motions({"idl0"}, "skl "));
    a->AppendNewResp(motions({"idl0"}), 1, 100, PaResfList::RFL_COMMON);
    QeResourceFile* loading = restest::emptyDir();
    a->AppendNewResp(loading, 1, 101, PaResfList::RFL_STANDARD);
    EXPECT_EQ(a->SetSystemMotion(id4("idl?"), 1, 1, 0, 8, 1, 0, 0, 0, 0), 1);
    EXPECT_EQ(tailOf(a, 0), nullptr) << "neither the older file nor the model is used";
    // The directory now counts as read and holds nothing, so the search passes over it and finds
    // idl0 further back.
    loading->Dir()->setReadDone(true);
    EXPECT_EQ(a->SetSystemMotion(id4("idl?"), 1, 1, 0, 8, 1, 0, 0, 0, 0), 0);
    EXPECT_NE(tailOf(a, 0), nullptr);
  });
}

TEST_F(MotionTest, LayersComeFromTheIdUnlessAnOverlayIsAsked) {
  scene([&] {
    VmSkeletonActor* a = character(1, 1);
    a->AppendNewResp(motions({"emo1", "emo2", "emo4", "bad7", "bad1"}), 1, 100, PaResfList::RFL_EMOTION0);
    // An unset waist type is not the same as 0: with -1 layer 2 is still queued, while 0 says that
    // the body has no waist and drops it.
    a->cib.waist_type = -1;  // no body part yet: waist motions are queued
    EXPECT_EQ(a->SetSystemMotion(id4("emo?"), 1, 1, 0, 8, 1, 3, 0, 0, 0), 0);
    // Layers 1, 2 and 4, taken from the last characters of emo1, emo2 and emo4. The layer 3 passed
    // in is not an overlay layer and has no effect.
    EXPECT_EQ(is_motion_append, 0b10110u);
    clearLayers(a);
    a->cib.waist_type = 0;  // no waist: layer 2 is never queued
    EXPECT_EQ(a->SetSystemMotion(id4("emo?"), 1, 1, 0, 8, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(is_motion_append, 0b10010u);
    clearLayers(a);
    // An overlay layer asked for keeps every motion of the id on it: only the first queues.
    EXPECT_EQ(a->SetSystemMotion(id4("emo?"), 1, 1, 0, 8, 1, 6, 0, 0, 0), 0);
    EXPECT_EQ(is_motion_append, 1u << 6);
    EXPECT_EQ(tailOf(a, 6)->resid, id4("emo1"));
    // "レイヤー指定がおかしいです。" for a fourth character beyond 6; the layer then stays
    // out of range for the motions after it.
    clearLayers(a);
    warnings().clear();
    // bad7 comes first in the file and spoils the layer, so bad1 is not queued either, although
    // its own last character is valid. That leaves nothing queued and the answer is 1.
    EXPECT_EQ(a->SetSystemMotion(id4("bad?"), 1, 1, 0, 8, 1, 0, 0, 0, 0), 1);
    EXPECT_TRUE(warned("\x83\x8c\x83\x43\x83\x84\x81\x5b")) << warnings();
  });
}

TEST_F(MotionTest, ANewBaseMotionEndsFinishedMotionsOfLayersItDidNotReplace) {
  scene([&] {
    VmSkeletonActor* a = character(0, 1);
    a->AppendNewResp(motions({"end1", "end2", "top2", "mix0", "mix2", "idl0"}), 1, 100,
                     PaResfList::RFL_STANDARD);
    auto nb = [&](int l) { return a->obj->motionMan.motionQueList[l].GetNbQue(); };
    // A loop count of -1 marks a motion as finished. It is set by hand on the newest queue of
    // layers 1 and 2, so no frames have to be played.
    auto finish = [&] {
      for (int l = 1; l <= 2; ++l)
        if (PaMotionQue* q = tailOf(a, l)) q->nloop = -1;
    };
    ASSERT_EQ(a->SetSystemMotion(id4("end?"), 1, 1, 1, 8, 1, 0, 0, 0, 0), 0);
    finish();
    // No base motion: the finished ones stay.
    ASSERT_EQ(a->SetSystemMotion(id4("top?"), 1, 1, 0, 8, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(nb(1), 1);
    // end2 followed by top2. A request without a layer 0 motion adds to its layer and clears
    // nothing.
    EXPECT_EQ(nb(2), 2);
    finish();
    // A base motion empties the finished layer 1; layer 2, which it replaced, keeps its queues.
    ASSERT_EQ(a->SetSystemMotion(id4("mix?"), 1, 1, 0, 8, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(nb(1), 0);
    // end2, top2 and mix2. The request itself queued something on layer 2, which protects that
    // layer from the clearing.
    EXPECT_EQ(nb(2), 3);
    finish();
    // idl0 fills layer 0 alone, so layer 2 was not replaced this time and its finished motions are
    // all removed.
    ASSERT_EQ(a->SetSystemMotion(id4("idl?"), 1, 1, 0, 8, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(nb(2), 0);
  });
}

// Whether the model's own motions may be used depends on the kind of character. A player character
// has to have motion files listed first, so that it does not take a pose from the model while its
// files are yet to be requested.
TEST_F(MotionTest, TheModelsOwnMotionsByKindOfCharacter) {
  struct Case {
    const char* what;
    int type;  // -1: no buffer
    int race;
    bool list, mount;
    // The return value of SetSystemMotion: 0 when the model's idl0 was queued, 1 when it was
    // refused.
    char answer;
  };
  const Case cases[] = {
      {"no buffer", -1, 1, false, false, 0},
      {"monster", 2, 1, false, false, 0},
      {"player character without motion files", 0, 1, false, false, 1},
      {"player character with motion files", 0, 1, true, false, 0},
      {"child race", 0, 30, false, false, 0},
      {"mount", 0, 1, false, true, 0},
      {"door", 3, 1, false, false, 1},
  };
  scene([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      VmSkeletonActor* a;
      if (c.type < 0) {
        a = new VmSkeletonActor(0u);
      } else {
        a = character(c.type, c.race);
      }
      a->VmActor::SetModel(motions({"idl0"}, "skl "));
      // The listed file lacks idl0 on purpose. Its presence alone opens the model to the search,
      // and the motion still comes from the model.
      if (c.list) a->AppendNewResp(motions({"wlk0"}), 1, 100, PaResfList::RFL_STANDARD);
      // Despite its name this call sets the state: it turns the actor into a mount, which may use
      // the model's motions without any list.
      if (c.mount) a->IsPloover(SUB_PLOOVER0);
      EXPECT_EQ(a->SetSystemMotion(id4("idl?"), 1, 1, 0, 8, 1, 0, 0, 0, 0), c.answer);
      delete a;
    }
  });
}

// ---- Damage, guard, parry --------------------------------------------------------------------------

TEST_F(MotionTest, DamageGuardAndParryMotions) {
  struct Case {
    const char* what;
    bool moving;
    // 2 means from behind and 0 leaves the choice to dir_id. Other values count as the front.
    unsigned dir;
    // The power scales the weight in steps: 1 gives a quarter, 2 a half, 3 and above the full
    // weight, and 0 or less queues nothing.
    int dir_id, pow;
    int layno;
    const char* id;  // null: nothing queued
    int layer;
    float weight;
  };
  const Case cases[] = {
      {"moving, hit from behind", true, 2, 0, 3, 0, "dbm0", 0, 1.0f},
      {"moving, behind by the direction id", true, 0, 1, 3, 0, "dbm0", 0, 1.0f},
      {"moving, front by the direction id", true, 0, 0, 3, 0, "dfm0", 0, 1.0f},
      {"moving, another direction", true, 1, 0, 1, 0, "dfm0", 0, 0.25f},
      {"standing, front", false, 0, 0, 2, 0, "dfi0", 0, 0.5f},
      {"standing, behind", false, 0, 1, 3, 0, "dbi0", 0, 1.0f},
      {"standing, an unknown direction id counts as the front", false, 0, 5, 3, 0, "dfi0", 0, 1.0f},
      {"standing, from behind", false, 2, 0, 3, 0, "dbi0", 0, 1.0f},
      {"standing, another direction; power above 3 counts as 3", false, 3, 0, 7, 0, "dfi0", 0, 1.0f},
      {"power 0 does nothing", false, 0, 0, 0, 0, nullptr, 0, 0.0f},
      {"a negative power does nothing", false, 0, 0, -2, 0, nullptr, 0, 0.0f},
  };
  scene([&] {
    VmSkeletonActor* a = character(0, 1);
    a->AppendNewResp(motions({"dfm0", "dbm0", "dfi0", "dbi0", "gdm0", "gdi0", "pym0", "pyi0"}), 1, 100,
                     PaResfList::RFL_BATTLE);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      clearLayers(a);
      a->is_moving = c.moving ? 1 : 0;
      a->SetDamageMotion(c.dir, c.dir_id, 1.0f, 1.0f, 0, 4.0f, 8.0f, c.layno, c.pow);
      PaMotionQue* q = tailOf(a, c.layer);
      if (!c.id) {
        EXPECT_EQ(q, nullptr);
        // A power of 0 or less must leave the layer empty, so there is no queue whose id and
        // weight could be compared.
        continue;
      }
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(q->resid, resName(c.id));
      EXPECT_EQ(q->blend_weight, c.weight);
    }

    // Guard and parry: the caller's layer while moving, layer 0 standing.
    struct Reaction {
      bool moving, parry;
      const char* id;
      int layer;
    };
    // Every id here ends in 0, so finding gdm0 and pym0 on layer 5 proves that the layer passed in
    // wins while moving. Standing, the same argument 5 is ignored.
    for (const Reaction r : {Reaction{true, false, "gdm0", 5}, Reaction{false, false, "gdi0", 0},
                             Reaction{true, true, "pym0", 5}, Reaction{false, true, "pyi0", 0}}) {
      SCOPED_TRACE(r.id);
      clearLayers(a);
      a->is_moving = r.moving ? 1 : 0;
      if (r.parry)
        a->SetParryMotion(1, 1, 0, 4, 8, 5);
      else
        a->SetGuardMotion(1, 1, 0, 4, 8, 5);
      ASSERT_NE(tailOf(a, r.layer), nullptr);
      EXPECT_EQ(tailOf(a, r.layer)->resid, resName(r.id));
    }

    // Nothing while a schedule holds the character or while it rides.
    clearLayers(a);
    // A count above 0 stands for a schedule holding the character. It goes back to 0 before the
    // riding calls, so that each condition is tested without help from the other.
    a->ref_cnt = 1;
    a->SetDamageMotion(0, 0, 1, 1, 0, 4, 8, 0, 3);
    a->SetGuardMotion(1, 1, 0, 4, 8, 0);
    a->ref_cnt = 0;
    a->atel_work->game_status = G_NOR_PLOOVER;
    a->SetParryMotion(1, 1, 0, 4, 8, 0);
    a->SetDamageMotion(0, 0, 1, 1, 0, 4, 8, 0, 3);
    EXPECT_EQ(tailOf(a, 0), nullptr);

    // Without a buffer every hit is of full power.
    auto* figure = new VmSkeletonActor(0u);
    figure->AppendNewResp(motions({"dfi0"}), 1, 100, PaResfList::RFL_BATTLE);
    // Power 0 would do nothing for a character with a buffer. Here the weight passed in, 0.8,
    // arrives unscaled.
    figure->SetDamageMotion(0, 0, 0.8f, 1, 0, 4, 8, 0, 0);
    ASSERT_NE(tailOf(figure, 0), nullptr);
    EXPECT_EQ(tailOf(figure, 0)->blend_weight, 0.8f);
  });
}

TEST_F(MotionTest, DamageDirectionIsFrontOrBehindOfTheFacing) {
  struct Case {
    float yaw;
    float tx, tz;
    // 0 is the front and 1 behind. A target exactly to the side counts as behind: at yaw 0 the
    // view is along +x, so an offset of (0, 0, 1) has no forward part and gives 1.
    int id;
  };
  // Facing yaw looks along (cos yaw, 0, -sin yaw).
  const Case cases[] = {
      {0.0f, 1.0f, 0.0f, 0},   {0.0f, -1.0f, 0.0f, 1},  {0.0f, 0.0f, 1.0f, 1},
      {1.5708f, 0.0f, -1.0f, 0}, {1.5708f, 0.0f, 1.0f, 1}, {3.1415f, -2.0f, 0.5f, 0},
  };
  scene([&] {
    VmSkeletonActor* me = character(0, 1);
    VmSkeletonActor* foe = character(2, 1);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.yaw);
      // Both actors are moved away from the origin, so the result has to come from their relative
      // position and not from the foe's coordinates alone.
      me->pos[0] = 5.0f, me->pos[2] = 5.0f;
      me->dir[1] = c.yaw;
      foe->pos[0] = 5.0f + c.tx, foe->pos[2] = 5.0f + c.tz;
      EXPECT_EQ(me->GetDamageDirId(foe), c.id);
    }
  });
}

// ---- Searches -------------------------------------------------------------------------------------------

TEST_F(MotionTest, ReverseSearchCountsNewestFirstAndPassesOverTheAttackSchedule) {
  scene([&] {
    VmSkeletonActor* a = character(0, 1);
    auto schedules = [](const char* dir, std::vector<const char*> ids) {
      std::vector<Chunk> chunks;
      // The bodies are plain filler, because these schedules are looked up and never run.
      for (const char* id : ids) chunks.push_back(Chunk{R::Scheduler, id, std::vector<u8>(16)});
      return restest::open(fileOf(dir, chunks));
    };
    QeResourceFile* model = schedules("skl ", {"at01"});
    QeResourceFile* older = schedules("old ", {"at02", "at01"});
    QeResourceFile* newer = schedules("new ", {"at01", "at03"});
    QeResourceFile* loading = restest::emptyDir();
    a->VmActor::SetModel(model);
    a->AppendNewResp(older, 1, 100, PaResfList::RFL_BATTLE);
    a->AppendNewResp(newer, 1, 101, PaResfList::RFL_BATTLE);
    a->AppendNewResp(loading, 1, 102, PaResfList::RFL_BATTLE);  // not read: not searched

    auto at = [](QeResourceFile* f, const char* id) { return f->FindResourceUnder(R::Scheduler, resName(id)); };
    // The first character of an id sits in the lowest byte, so this mask keeps "at0" and ignores
    // the fourth character. It matches at01, at02 and at03 alike.
    const u32 any = resName("at0 ") & 0x00FFFFFFu;
    // count -> match, newest file first, then the model.
    EXPECT_EQ(a->ReverseFindRes(R::Scheduler, any, 0x00FFFFFFu, 0), at(newer, "at01"));
    EXPECT_EQ(a->ReverseFindRes(R::Scheduler, any, 0x00FFFFFFu, 1), at(newer, "at03"));
    EXPECT_EQ(a->ReverseFindRes(R::Scheduler, any, 0x00FFFFFFu, 2), at(older, "at02"));
    EXPECT_EQ(a->ReverseFindRes(R::Scheduler, any, 0x00FFFFFFu, 4), at(model, "at01"));
    // The numbering is 0 and 1 in the newer file, 2 and 3 in the older one and 4 in the model, so
    // 5 is past the end and gives null.
    EXPECT_EQ(a->ReverseFindRes(R::Scheduler, any, 0x00FFFFFFu, 5), nullptr);
    EXPECT_EQ(a->ReverseFindRes(R::Scheduler, resName("at01"), 0xFFFFFFFFu, 1), at(older, "at01"));
    // Two in each read file and one in the model. The file still loading adds nothing, so the
    // count agrees with the indexes the search accepts.
    EXPECT_EQ(a->GetResCount(R::Scheduler, any, 0x00FFFFFFu), 5);

    // The attack schedule is passed over where it would be returned.
    a->atksch_resid = resName("at01");
    EXPECT_EQ(a->ReverseFindRes(R::Scheduler, any, 0x00FFFFFFu, 0), at(newer, "at03"));
    // Passing over does not renumber the matches: the at01 of the newer file still uses up index
    // 0, so index 2 stays at02 of the older file.
    EXPECT_EQ(a->ReverseFindRes(R::Scheduler, any, 0x00FFFFFFu, 2), at(older, "at02"));
    // Each copy of at01, the model's included, is the attack schedule, so an exact search for it
    // ends with nothing.
    EXPECT_EQ(a->ReverseFindRes(R::Scheduler, resName("at01"), 0xFFFFFFFFu, 0), nullptr);
  });
}

// This search runs the opposite way to SetSystemMotion: the model comes first and then the files
// in the order they were added. The two can therefore return different motions for the same id.
TEST_F(MotionTest, MotionDataSearchLooksAtTheModelFirstThenTheOldestFile) {
  scene([&] {
    VmSkeletonActor* a = character(0, 1);
    auto modOf = [](QeResourceFile* f, const char* id) {
      return static_cast<QeModRes*>(f->FindResourceUnder(R::Mod, resName(id))->GetMaster())->GetMod();
    };
    QeResourceFile* model = motions({"idl0"}, "skl ");
    QeResourceFile* older = motions({"wlk0", "run0"});
    QeResourceFile* newer = motions({"wlk0", "idl0"});
    a->VmActor::SetModel(model);
    a->AppendNewResp(older, 1, 100, PaResfList::RFL_STANDARD);
    a->AppendNewResp(newer, 1, 101, PaResfList::RFL_STANDARD);
    EXPECT_EQ(a->FindModResList(id4("idl?"), 0x00FFFFFFu), modOf(model, "idl0"));
    // Both files hold wlk0 and the model does not, so the file added first decides.
    EXPECT_EQ(a->FindModResList(id4("wlk?"), 0x00FFFFFFu), modOf(older, "wlk0"));
    EXPECT_EQ(a->FindModResList(id4("dft0"), 0xFFFFFFFFu), nullptr);
  });
}

TEST_F(MotionTest, EffectResourcesComeFromThePartFilesThenTheModel) {
  scene([&] {
    VmSkeletonActor* a = character(0, 1);
    auto part = [](const char* dir, std::vector<const char*> bins) {
      std::vector<Chunk> chunks{skeltest::osmRes(skeltest::meshPart(), "mesh")};
      for (const char* b : bins) chunks.push_back(Chunk{R::Bin, b, std::vector<u8>(16)});
      QeResourceFile* f = restest::open(fileOf(dir, chunks));
      f->AddRef(1);  // the model object's reference
      return f;
    };
    QeResourceFile* head = part("head", {"aaaa"});
    QeResourceFile* body = part("body", {"bbbb", "cccc"});
    ResourceImage extra;
    extra.dir(resName("skl ")).chunk(R::Bin, resName("bbbb"), std::vector<u8>(16)).end();
    a->VmActor::SetModel(restest::open(extra));
    a->obj->ConnectOSM(head->FindResourceUnder(R::Osm, 0), head);
    // The same mesh is connected twice, here without a file and then with it. The first entry must
    // be passed over with a warning and must not end the search.
    a->obj->ConnectOSM(body->FindResourceUnder(R::Osm, 0), nullptr);  // a part without its file
    a->obj->ConnectOSM(body->FindResourceUnder(R::Osm, 0), body);

    QeResourceFile* mf = a->GetModelFile();
    // The model file holds a bbbb too. Getting the one from body shows that the part files are
    // searched before the model.
    EXPECT_EQ(a->ActorFindResource(R::Bin, resName("bbbb")), body->FindResourceUnder(R::Bin, resName("bbbb")));
    EXPECT_EQ(a->ActorFindResource(R::Bin, resName("zzzz")), nullptr);
    // "参照リソースファイルがありません。" for the part without a file.
    EXPECT_TRUE(warned("\x8e\x51\x8f\xc6")) << warnings();
    // By index over every id: head's one, body's two, the model's one.
    EXPECT_EQ(a->ActorFindResource(R::Bin, 0, 0), head->FindResourceUnder(R::Bin, resName("aaaa")));
    // The id "none" acts as a wildcard just like 0, so the index runs over every resource of the
    // type: 0 is aaaa, 1 is bbbb and 2 is cccc.
    EXPECT_EQ(a->ActorFindResource(R::Bin, resName("none"), 2), body->FindResourceUnder(R::Bin, resName("cccc")));
    EXPECT_EQ(a->ActorFindResource(R::Bin, 0, 3), mf->FindResourceUnder(R::Bin, resName("bbbb")));
    EXPECT_EQ(a->ActorFindResource(R::Bin, 0, 4), nullptr);
    // One from head, two from body and one from the model. The part connected without a file is
    // not counted.
    EXPECT_EQ(a->ActorGetResourceCount(R::Bin, resName("none")), 4);
    // As in the game, the part files outlive the model object that shows their meshes.
    delete a;
    body->Release();
    head->Release();
  });
}

// ---- Actions and attacks ----------------------------------------------------------------------------------

TEST_F(MotionTest, ActionsRunTheCharactersScheduleOrTheSystemOnes) {
  scene([&] {
    QeEffectInstall();
    QeScheduler::SysInit();
    // The message store is a global, so the old pointer is kept and put back at the end of the
    // test.
    CDuMsgZurData* saved_store = g_pMsgZurData;
    g_pMsgZurData = DuNewMsgZurData();
    uitest::ChatLog chat;
    ResourceImage sys, mot;
    sys.dir(resName("sys ")).chunk(R::Scheduler, resName("sysa"), datapack::writeScheduler(0, 1000, 0, {})).end();
    mot.dir(resName("mot ")).chunk(R::Scheduler, resName("atk0"), datapack::writeScheduler(0, 1000, 0, {})).end();
    // The system file is also global. It is released and set to null during clean-up, or a later
    // test would search a file that no longer exists.
    QeResource::sys_file = restest::open(sys);
    QeResourceFile* file = restest::open(mot);
    auto* atk = static_cast<QeScheduler*>(file->FindResourceUnder(R::Scheduler, resName("atk0")));
    auto* sysa = static_cast<QeScheduler*>(QeResource::sys_file->FindResourceUnder(R::Scheduler, resName("sysa")));

    VmSkeletonActor* a = character(0, 1);
    VmSkeletonActor* foe = character(2, 1);
    a->AppendNewResp(file, 1, 100, PaResfList::RFL_BATTLE);
    a->SetAction(resName("atk0"), foe, nullptr);
    EXPECT_EQ(atk->IsMoving(a, foe), 1);
    // No file of the character holds sysa, so the search falls through to the system file.
    a->SetAction(resName("sysa"), foe, nullptr);
    EXPECT_EQ(sysa->IsMoving(a, foe), 1);

    // No schedule: the status handed in is given up.
    auto* st = new CVmSchStatus();
    // This reference belongs to the test. SetAction gives up the other one when it finds no
    // schedule, so the object survives with a count of 1 and can still be inspected.
    st->AddRef();
    a->SetAction(resName("none"), foe, st);
    EXPECT_EQ(st->m_bRefCounter, 1);
    st->Release();

    // An attack runs its schedule and posts its text.
    atk->Kill(a, foe);
    char text[] = "hits";
    a->SetAttack(resName("atk0"), foe, text, 0, VmActor::DAMAGE_KIND{});
    EXPECT_EQ(atk->IsMoving(a, foe), 1);
    const std::vector<uitest::ChatMessage> posted = chat.messages();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().text, "hits");
    EXPECT_EQ(posted.back().msghdr.type, 20);
    a->ReplaceAttack(resName("atk0"), foe, text, 0, VmActor::DAMAGE_KIND{});  // nothing

    // A server action: the schedule id is the first command argument.
    auto* act = new CVmSchStatus();
    act->m_pclsData->m_uCmdArg[0] = resName("sysa");
    sysa->Kill(a, foe);
    a->SetAttack(act);
    // A server action started this way runs without a target, so the schedule has to be looked up
    // with a null target and not with foe.
    EXPECT_EQ(sysa->IsMoving(a, nullptr), 1);

    VmActor::KillAll();
    QeSchedulerTask::KillAll();
    QeScheduler::SysInit();
    QeResource::sys_file->Release();
    QeResource::sys_file = nullptr;
    g_pMsgZurData = saved_store;
    QeSetResEffectHooks({});
  });
}

TEST_F(MotionTest, ScheduleIdsFollowTheWeaponAndTheEmotion) {
  scene([&] {
    VmSkeletonActor* a = character(0, 1);
    a->cib.inout_wep0 = 4;
    // The last character is the weapon's number and an unset trait counts as 0. The space in "in
    // 4" is part of the id, which always fills four characters.
    EXPECT_EQ(a->GetBattleInSchResId(), id4("in 4"));
    EXPECT_EQ(a->GetBattleOutSchResId(), id4("out4"));
    a->cib.inout_wep0 = -1;
    EXPECT_EQ(a->GetBattleInSchResId(), id4("in 0"));
    EXPECT_EQ(a->GetEmotionSchResId(7), id4("em07"));
    // Checked before the bad numbers are tried, so it proves that 7, the last valid emotion,
    // passes without a warning. 8 and -1 then fall back to em00 and do warn.
    EXPECT_FALSE(warned("\x8e\x77\x92\xe8"));
    EXPECT_EQ(a->GetEmotionSchResId(8), id4("em00"));
    EXPECT_EQ(a->GetEmotionSchResId(-1), id4("em00"));
    // "指定のエモーション番号のスケジューラはありません。"
    EXPECT_TRUE(warned("\x8e\x77\x92\xe8")) << warnings();
  });
}

// ---- Element points -------------------------------------------------------------------------------------

TEST_F(MotionTest, ElementPointsWhileClippedAndWhileRiding) {
  scene([&] {
    VmSkeletonActor* a = character(0, 1);
    QeResourceFile* skl = restest::open(fileOf("skl ", {skeltest::skdRes()}));
    // ConnectSKD leaves the actor's object depending on the file, so an extra reference is taken
    // before it and the test then gives up its own.
    skl->AddRef(1);
    a->obj->ConnectSKD(static_cast<QeSkdRes*>(skl->FindResourceUnder(R::Skd, 0)->GetMaster()));
    skl->Release();
    const float at[4] = {3.0f, -1.0f, 4.0f, 1.0f};
    a->obj->SetPos(at);
    a->scale = 2.0f;
    a->clip_flag.bits = 0;  // a new character starts clipped until its first view test
    alignas(16) float v[4];

    // Riding raises the points of the first skeleton part only.
    a->atel_work->game_status = G_NOR_PLOOVER;
    a->GetElem(VmActor::EID_WAIST, v);
    // Up is negative y here, so raising the point by 2.6 takes it from -1 to -3.6. The chest below
    // belongs to a later skeleton part and keeps -1.
    EXPECT_FLOAT_EQ(v[1], -1.0f - 2.6f);
    a->GetElem(VmActor::EID_CHEST, v);
    EXPECT_FLOAT_EQ(v[1], -1.0f);
    a->IsPloover(SUB_PLOOVER1);  // the mount itself is not raised
    a->GetElem(VmActor::EID_WAIST, v);
    EXPECT_FLOAT_EQ(v[1], -1.0f);
    // Ends the mount state, and the next line ends riding, so the checks that follow see plain
    // element points.
    a->IsPloover(SUB_NONE);
    a->atel_work->game_status = G_NOR_IDLE;

    EXPECT_EQ(a->GetElem(VmActor::EID_NAME, v), 1);
    EXPECT_NE(v[1], at[1]);
    // Hidden for any reason: the model's position and 0.
    a->clip_flag.set_is_force_hide(true);
    // A return value of 0 tells the caller that the point is a substitute. The output is still
    // filled in, with the model's position, so it can be used without a further check.
    EXPECT_EQ(a->GetElem(VmActor::EID_NAME, v), 0);
    EXPECT_EQ(std::vector<float>(v, v + 4), std::vector<float>(at, at + 4));
    a->GetElemLocal(VmActor::EID_NAME, v);
    EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{0, 0, 0, 1}));
    float m[4][4];
    a->GetEidMatrix(VmActor::EID_NAME, m);
    // While hidden the matrix is a plain translation: the first row is that of the identity and
    // the position stands in the last row.
    EXPECT_EQ(std::vector<float>(m[0], m[0] + 4), (std::vector<float>{1, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>(m[3], m[3] + 4), std::vector<float>(at, at + 4));
    EXPECT_EQ(a->GetMinElemPos(), a->obj->min);
    EXPECT_EQ(a->GetMaxElemPos(), a->obj->max);
  });
}

TEST_F(MotionTest, ReturnToIdleFramesOfTheNewestBaseMotions) {
  scene([&] {
    VmSkeletonActor* a = character(0, 1);
    QeResourceFile* f = motions({"idl0", "idl1"});
    a->AppendNewResp(f, 1, 100, PaResfList::RFL_STANDARD);
    QeResource* m0 = f->FindResourceUnder(R::Mod, resName("idl0"));
    QeResource* m1 = f->FindResourceUnder(R::Mod, resName("idl1"));
    // With nothing queued on the base layers the answer is a default of 4 frames.
    EXPECT_EQ(a->GetRetIdleFrameTailQue(), 4.0f);
    a->obj->motionMan.Append(a, m1, 1, 1, 0, 1, 7, 1, 0, 0);
    EXPECT_EQ(a->GetRetIdleFrameTailQue(), 7.0f);
    a->obj->motionMan.Append(a, m0, 1, 1, 0, 1, 12, 0, 0, 0);
    EXPECT_EQ(a->GetRetIdleFrameTailQue(), 12.0f);
    a->obj->motionMan.Append(a, m1, 1, 1, 0, 1, 20, 1, 0, 0);
    // Layer 0 still ends with 12 frames, but the motion appended last, on layer 1, gives the
    // answer.
    EXPECT_EQ(a->GetRetIdleFrameTailQue(), 20.0f);
  });
}

}  // namespace skeleton_motion_test

// The skeleton actor's small behaviours: footsteps (the sound by ground, foot material and
// size, the wet-ground set in rain, walking and running volumes, the fallback sound, step
// bursts, footprints), water, the facing-lock counters, the stance on slopes, the head
// turning towards a point, blinking, the talking mouth, the idle test and the weapon parts.
// Sounds are heard through a recording sound world; limb positions come from a test double.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "main/actor/camera_manager.h"
#include "main/actor/skeleton_actor.h"
#include "main/effect/effect.h"
#include "main/effect/generater.h"
#include "main/motion/pa_object.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/zone/zone.h"
#include "main/zone/zone.h"
#include "tests/main/zone/zone_setup.h"
#include "tests/main/actor/skeleton_fixture.h"
#include "tools/datapack/effect.h"

extern const char kDirectionLockWarning[];
extern const char kAdjustDirWarning[];

namespace skeleton_foot_test {

using skeltest::Chunk;
using skeltest::fileOf;
using skeltest::R;

u32 id4(const char (&s)[5]) { return SklFourCC(s); }

// A sound effect chunk: head, the sequence number that names it in the log, size.
Chunk sound(const char* name, s32 sequence) {
  std::vector<u8> p(32, 0);
  auto put = [&](int at, u32 v) {
    for (int i = 0; i < 4; ++i) p[static_cast<std::size_t>(at + i)] = static_cast<u8>(v >> (8 * i));
  };
  put(0, 0x53455053u);
  put(8, static_cast<u32>(sequence));
  put(12, 32);
  return Chunk{R::Sep, name, p};
}

// A generator that emits one short-lived element a batch.
Chunk generator(const char* name) {
  datapack::GeneraterHeader h;
  return Chunk{R::Generater, name,
               datapack::writeGenerater(h, datapack::TagList().bytes(),
                                        datapack::TagList().tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, 0, 0, 4)).bytes(),
                                        datapack::TagList().bytes(), datapack::TagList().bytes())};
}

// The zone file: a dry set (sounds 1xx) and a wet set (sounds 2xx), each with step effects;
// the dry set also holds the water ripple. Sound ids: "0", ground, foot material in hex,
// foot size + 1.
std::vector<u8> zoneFile() {
  datapack::ResourceImage img;
  img.dir(datapack::resName("zone"));
  img.dir(datapack::resName("fses"));
  for (const Chunk& c : {sound("0111", 110), sound("0112", 120), sound("02b1", 121), sound("0311", 131),
                         generator("w100"), generator("0100"), generator("w300"), generator("i900")})
    img.chunk(c.type, datapack::resName(c.name.c_str()), c.payload);
  img.end();
  img.dir(datapack::resName("fser"));
  for (const Chunk& c : {sound("0111", 210), generator("w100")})
    img.chunk(c.type, datapack::resName(c.name.c_str()), c.payload);
  img.end();
  img.end();
  return img.bytes();
}

// The system file: the fallback footstep and the footprint.
std::vector<u8> systemFile() { return fileOf("syst", {sound("foot", 999), generator("fmrk")}); }

// A sound world that keeps what is played.
struct Heard : QeSoundWorld {
  std::string log;
  void Log(const char* text) override { log += text; }
};

// A character whose limbs stand where the test puts them (local positions, y down) and whose
// box the test chooses.
class Walker : public VmSkeletonActor {
 public:
  Walker() : VmSkeletonActor(0u) {
    for (auto& l : limb) l[0] = l[1] = l[2] = 0.0f, l[3] = 1.0f;
  }
  void GetElemLocal(int eid, float* v) override {
    const int i = eid == EID_L_FOOT ? 0 : eid == EID_R_FOOT ? 1 : eid == EID_L_HAND ? 2 : eid == EID_R_HAND ? 3 : -1;
    if (i < 0) return VmSkeletonActor::GetElemLocal(eid, v);
    for (int k = 0; k < 4; ++k) v[k] = limb[i][k];
  }
  int IsReadComplete() override { return 1; }
  float* GetBoundingBox() override { return box; }

  // Lifts every limb, runs a frame, then puts `down` (0 left foot .. 3 right hand) on the
  // ground and runs another.
  void step(int down = 0) {
    for (auto& l : limb) l[1] = -0.5f;
    PlayFootSteps();
    limb[down][1] = 0.0f;
    PlayFootSteps();
  }

  float limb[4][4];
  // top, bottom, left, right, front, back, len: a square footprint.
  float box[8] = {-2.0f, 0.0f, 0.5f, -0.5f, 0.5f, -0.5f, 2.0f, 0.0f};
};

class FootTest : public skeltest::SkeletonTest {
 protected:
  // Runs body with effects and sound classes installed, the camera's eye at the origin, the
  // zone's file and the system file open and a recording sound world.
  void scene(const std::function<void()>& body) {
    world([&] {
      QeEffectInstall();
      QeGenerater::SysInit();
      QeSoundResInstall();
      QeSoundElem::SysReset();
      QeSoundElem::world = &heard_;
      heard_.log.clear();
      qedb.camera_man = nullptr;
      master_camera.eye = VECTOR(0.0f, 0.0f, 0.0f, 1.0f);
      zonesetup::fresh();
      zonesetup::useFile(restest::open(zoneFile()));
      R::sys_file = restest::open(systemFile());
      body();
      VmActor::KillAll();
      if (auto* mark = static_cast<QeGenerater*>(R::sys_file->FindResource(R::Generater, id4("fmrk")))) mark->KillAll(nullptr);
      zonesetup::weatherId(0);
      R::sys_file = nullptr;
      zonesetup::forget();
      QeSoundElem::world = QeSoundDefaultWorld();
    });
  }

  // A walker on ground 1 with foot material 1 and size 0, 5 units from the eye.
  Walker* walker() {
    auto* w = new Walker();
    w->pos[0] = w->obj->pos[0] = 5.0f;
    w->ground_material = 1;
    w->cib.material_foot = 1;
    w->cib.size_foot = 0;
    w->mot_resid = id4("wlk?");
    w->move_vec_ratio = 0.4f;
    return w;
  }

  // The plays heard since the last call, as "No:n vol:v" lines.
  std::vector<std::string> plays() {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = heard_.log.find("SePlayHere[No:", at)) != std::string::npos) {
      const std::size_t no = at + 14;
      const std::size_t vol = heard_.log.find("[vol:", no);
      out.push_back("No:" + heard_.log.substr(no, heard_.log.find(']', no) - no) + " vol:" +
                    heard_.log.substr(vol + 5, heard_.log.find(']', vol) - vol - 5));
      at = vol;
    }
    heard_.log.clear();
    return out;
  }

  static std::string effectOf(VmSkeletonActor* a) {
    if (!a->step_effect_clone) return "";
    const u32 id = static_cast<QeGenerater*>(a->step_effect_clone)->GetMaster()->GetId();
    return std::string{static_cast<char>(id), static_cast<char>(id >> 8), static_cast<char>(id >> 16),
                       static_cast<char>(id >> 24)};
  }

  Heard heard_;
};

// ---- Footsteps ------------------------------------------------------------------------------

TEST_F(FootTest, TheSoundFollowsGroundFootWeatherAndPace) {
  struct Case {
    const char* what;
    s32 ground;
    s8 material, size;
    float ratio;
    const char* weather;
    char indoor;
    std::string heard, effect;
  };
  const Case cases[] = {
      {"walking on ground 1", 1, 1, 0, 0.4f, "fine", 0, "No:110 vol:101", "w100"},
      {"running", 1, 1, 0, 0.6f, "fine", 0, "No:110 vol:127", "0100"},
      {"the run starts at one half", 1, 1, 0, 0.5f, "fine", 0, "No:110 vol:127", "0100"},
      {"size 1 is the digit 2", 1, 1, 1, 0.4f, "fine", 0, "No:120 vol:101", "w100"},
      {"foot material 11 is b", 2, 11, 0, 0.4f, "fine", 0, "No:121 vol:101", ""},
      {"rain outdoors takes the wet set", 1, 1, 0, 0.4f, "rain", 0, "No:210 vol:101", "w100"},
      {"squall", 1, 1, 0, 0.6f, "squl", 0, "No:210 vol:127", ""},
      {"thunder", 1, 1, 0, 0.4f, "bolt", 0, "No:210 vol:101", "w100"},
      {"rain indoors stays dry", 1, 1, 0, 0.4f, "rain", 1, "No:110 vol:101", "w100"},
      {"snow is dry", 1, 1, 0, 0.4f, "snow", 0, "No:110 vol:101", "w100"},
      {"a sound the set lacks falls back to foot", 5, 1, 0, 0.4f, "fine", 0, "No:999 vol:101", ""},
      {"the wet set lacking it too", 3, 1, 0, 0.4f, "rain", 0, "No:999 vol:101", ""},
  };
  scene([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      zonesetup::weatherId(datapack::resName(c.weather));
      Walker* w = walker();
      w->ground_material = c.ground;
      w->cib.material_foot = c.material;
      w->cib.size_foot = c.size;
      w->move_vec_ratio = c.ratio;
      w->indoor_flag = c.indoor;
      w->step();
      EXPECT_EQ(plays(), std::vector<std::string>{c.heard});
      EXPECT_EQ(effectOf(w), c.effect);
      if (!c.effect.empty()) {
        EXPECT_EQ(static_cast<QeGenerater*>(w->step_effect_clone)->cnt, 10001) << "one burst, then quiet";
      }
      EXPECT_FLOAT_EQ(w->touch_floor_pos[0], 5.0f);
      delete w;
    }
  });
}

TEST_F(FootTest, StepsOnlyAtATouchDownOfALimbThatCounts) {
  struct Case {
    const char* what;
    float x;          // distance from the eye along x
    s32 ground;
    s8 material, legs4;
    bool idle;
    int down;         // the limb put down
    bool heard;
  };
  const Case cases[] = {
      {"left foot", 5, 1, 1, 0, false, 0, true},
      {"right foot", 5, 1, 1, 0, false, 1, true},
      {"a hand of a two-legged character", 5, 1, 1, 0, false, 2, false},
      {"a hand of a four-legged one", 5, 1, 1, 2, false, 3, true},
      {"just inside 30 units", 29.9f, 1, 1, 0, false, 0, true},
      {"at 30 units", 30, 1, 1, 0, false, 0, false},
      {"ground 0", 5, 0, 1, 0, false, 0, false},
      {"no foot material", 5, 1, 0, 0, false, 0, false},
      {"playing the idle motion", 5, 1, 1, 0, true, 0, false},
      {"idle but not touching the ground", 5, 1, 1, 3, true, 0, true},
  };
  scene([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Walker* w = walker();
      w->pos[0] = w->obj->pos[0] = c.x;
      w->ground_material = c.ground;
      w->cib.material_foot = c.material;
      w->cib.legs4 = c.legs4;
      if (c.idle) w->mot_resid = w->mot_def_resid[0];
      w->step(c.down);
      EXPECT_EQ(plays().size(), c.heard ? 1u : 0u);
      delete w;
    }
    // A foot that stays down does not step again; lifting and putting it down does.
    Walker* w = walker();
    w->step();
    w->PlayFootSteps();
    EXPECT_EQ(plays().size(), 1u);
    w->step();
    EXPECT_EQ(plays().size(), 1u);
  });
}

TEST_F(FootTest, TheDirectoryAndSoundAreCachedUntilWeatherOrIdChange) {
  scene([&] {
    Walker* w = walker();
    w->step();
    QeResourceFile* dry = w->foot_resf;
    ASSERT_NE(dry, nullptr);
    EXPECT_EQ(w->foot_resf_id, id4("fses"));
    EXPECT_EQ(w->foot_resid, id4("0111"));
    QeSepRes* first = w->foot_sepres;
    w->step();
    EXPECT_EQ(w->foot_sepres, first);
    zonesetup::weatherId(id4("rain"));
    w->step();
    EXPECT_EQ(w->foot_resf_id, id4("fser"));
    EXPECT_NE(w->foot_resf, dry);
    EXPECT_EQ(plays(), (std::vector<std::string>{"No:110 vol:101", "No:110 vol:101", "No:210 vol:101"}));
  });
}

TEST_F(FootTest, AZoneWithoutFootstepSetsIsSilent) {
  scene([&] {
    zonesetup::useFile(restest::open(fileOf("zone", {sound("0111", 110)})));
    Walker* w = walker();
    w->step();
    EXPECT_TRUE(plays().empty());
    EXPECT_EQ(w->foot_resf, nullptr);
    zonesetup::useFile(nullptr);
    w->step();
    EXPECT_TRUE(plays().empty());
  });
}

TEST_F(FootTest, FootprintsOnSoftGroundOnly) {
  struct Case {
    s32 ground;
    s8 legs4;
    bool print;
  };
  const Case cases[] = {{3, 0, true}, {4, 0, true}, {8, 2, true}, {1, 0, false}, {5, 0, false}, {3, 3, false}};
  scene([&] {
    QeGenerater* mark = static_cast<QeGenerater*>(R::sys_file->FindResource(R::Generater, id4("fmrk")));
    ASSERT_NE(mark, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "ground " << c.ground << " legs4 " << int(c.legs4));
      Walker* w = walker();
      w->ground_material = c.ground;
      w->cib.legs4 = c.legs4;
      mark->fit_model_scale[0] = 0.0f;
      w->step();
      EXPECT_EQ(w->foot_mark_effect_res, c.print ? mark : nullptr);
      EXPECT_EQ(mark->fit_model_scale[0], c.print ? 1.0f : 0.0f);
      if (c.print) {
        EXPECT_EQ(mark->GetCaster(), w);
      }
      delete w;
    }
    mark->KillAll(nullptr);
  });
}

TEST_F(FootTest, AStepEffectKeepsOneCloneUntilTheEffectChanges) {
  scene([&] {
    Walker* w = walker();
    w->step();
    QeGeneraterClone* walk = w->step_effect_clone;
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetCaster(), w);
    w->step();
    EXPECT_EQ(w->step_effect_clone, walk);
    w->move_vec_ratio = 0.8f;
    w->step();
    EXPECT_EQ(effectOf(w), "0100");
    w->KillAllGenerater();
    EXPECT_EQ(w->step_effect_clone, nullptr);
  });
}

// ---- Water ----------------------------------------------------------------------------------

TEST_F(FootTest, WaterStartsTheRippleNearAndEndsItAnywhere) {
  scene([&] {
    Walker* w = walker();
    w->step();  // the footstep set is found on the first step on dry ground
    w->ground_material = 9;
    w->water_height = -0.25f;
    w->PlayFootSteps();
    EXPECT_EQ(w->is_enter_water, 1);
    ASSERT_NE(w->idle_effect_res, nullptr);
    EXPECT_EQ(w->idle_effect_res->GetMaster()->GetId(), id4("i900"));
    EXPECT_TRUE(w->idle_effect_res->is_active());
    EXPECT_FLOAT_EQ(w->water_surface_pos[1], -0.25f);
    EXPECT_FLOAT_EQ(w->water_surface_pos[0], 5.0f);

    // Out of hearing on dry ground: the ripple ends all the same.
    w->pos[0] = 50.0f;
    w->ground_material = 1;
    w->PlayFootSteps();
    EXPECT_EQ(w->is_enter_water, 0);
    EXPECT_EQ(w->idle_effect_res, nullptr);

    // Out of hearing in water: the surface is followed, the ripple does not start.
    w->ground_material = 9;
    w->PlayFootSteps();
    EXPECT_EQ(w->is_enter_water, 0);
    EXPECT_FLOAT_EQ(w->water_surface_pos[1], -0.25f);

    // Not touching the ground: neither.
    w->pos[0] = 5.0f;
    w->cib.legs4 = 3;
    w->PlayFootSteps();
    EXPECT_EQ(w->is_enter_water, 0);
    EXPECT_FLOAT_EQ(w->water_surface_pos[1], 0.0f);

    // Leaving by KillAllGenerater clears the flag; the ripple goes with the character's clones.
    w->cib.legs4 = 0;
    w->PlayFootSteps();
    EXPECT_EQ(w->is_enter_water, 1);
    w->KillAllGenerater();
    EXPECT_EQ(w->is_enter_water, 0);
  });
}

// ---- Counters -------------------------------------------------------------------------------

TEST_F(FootTest, CountersNestAndWarnOnAnUnbalancedRelease) {
  scene([&] {
    Walker* w = walker();
    struct Counter {
      std::function<void(char)> call;
      s32* value;
      const char* warning;
    } counters[] = {{[w](char on) { w->IsDirectionLock(on); }, &w->is_direction_lock, kDirectionLockWarning},
                    {[w](char on) { w->IsAdjustDir(on); }, &w->AdjustDir.sema, kAdjustDirWarning}};
    for (const Counter& c : counters) {
      skeltest::warnings().clear();
      c.call(1);
      c.call(1);
      c.call(2);
      EXPECT_EQ(*c.value, 2);
      c.call(0);
      c.call(0);
      EXPECT_EQ(*c.value, 0);
      EXPECT_TRUE(skeltest::warnings().empty());
      c.call(0);
      EXPECT_EQ(*c.value, 0);
      const std::string& said = skeltest::warnings();
      ASSERT_NE(said.find(c.warning), std::string::npos);
      EXPECT_EQ(said.find(c.warning, said.find(c.warning) + 1), std::string::npos) << "once";
    }
  });
}

// ---- Stance ---------------------------------------------------------------------------------

// The angle in degrees of stance_vec from straight up towards +x after `frames` frames on
// ground tilted `slope` degrees down towards +x.
float settledTilt(Walker* w, float slope, int frames = 200) {
  const float r = slope * 3.14159265f / 180.0f;
  w->ground_normal[0] = std::sin(r);
  w->ground_normal[1] = -std::cos(r);
  w->ground_normal[2] = 0.0f;
  float m[4][4];
  for (int i = 0; i < frames; ++i) w->GetStanceMatrix(m, 0.1875f);
  return std::atan2(w->stance_vec[0], -w->stance_vec[1]) * 180.0f / 3.14159265f;
}

TEST_F(FootTest, TheStanceFollowsTheSlopeUpToThirtyDegrees) {
  struct Case {
    const char* what;
    float slope;
    float half_width, half_length;  // of the box
    float facing;                   // rot[1]
    float tilt;
  };
  const Case cases[] = {
      {"flat", 0, 0.5f, 0.5f, 0, 0},
      {"a 20 degree slope", 20, 0.5f, 0.5f, 0, 20},
      {"a 45 degree slope is clamped to 30", 45, 0.5f, 0.5f, 0, 30},
      {"a 45 degree slope, turned", 45, 0.5f, 0.5f, 2.0f, 30},
      {"a narrow body with its x axis down the slope", 20, 0.2f, 1.0f, 0, 20},
      {"a narrow body with its x axis across the slope", 20, 0.2f, 1.0f, 3.14159265f / 2, 0},
      {"a wide body with its z axis across the slope", 20, 1.0f, 0.2f, 0, 0},
      {"a wide body with its z axis down the slope", 20, 1.0f, 0.2f, 3.14159265f / 2, 20},
  };
  scene([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Walker* w = walker();
      w->box[2] = c.half_width, w->box[3] = -c.half_width;
      w->box[4] = c.half_length, w->box[5] = -c.half_length;
      w->obj->rot[1] = c.facing;
      EXPECT_NEAR(settledTilt(w, c.slope), c.tilt, 0.05f);
      delete w;
    }
  });
}

TEST_F(FootTest, TheStanceMatrixIsARotationWithTheBodyUpAlongTheStance) {
  scene([&] {
    Walker* w = walker();
    w->obj->rot[1] = 0.7f;
    settledTilt(w, 20);
    float m[4][4];
    w->GetStanceMatrix(m, 0.1875f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(m[1][i], -w->stance_vec[i], 1e-5f);
      for (int j = 0; j < 3; ++j) {
        const float d = m[i][0] * m[j][0] + m[i][1] * m[j][1] + m[i][2] * m[j][2];
        EXPECT_NEAR(d, i == j ? 1.0f : 0.0f, 1e-5f) << i << "," << j;
      }
      EXPECT_EQ(m[i][3], 0.0f);
      EXPECT_EQ(m[3][i], 0.0f);
    }
    EXPECT_EQ(m[3][3], 1.0f);

    // A footprint lies flat on the ground itself, whatever the body's stance.
    float f[4][4];
    w->GetFootMarkMatrix(f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[1][i], -w->ground_normal[i], 1e-5f);
  });
}

// ---- Look-at --------------------------------------------------------------------------------

TEST_F(FootTest, TheHeadWeightFollowsWhereThePointLies) {
  struct Case {
    const char* what;
    float pos[3];
    float facing;   // rot[1]
    float scale;
    s8 legs4;
    float local[3];  // the point in the model's frame, unscaled
    bool point;      // a point is set
    float weight;    // after one frame from 0.5
  };
  const Case cases[] = {
      {"ahead", {0, 0, 0}, 0, 1, 0, {2, 0, 0}, true, 0.54f},
      {"ahead of a character away from the origin", {40, 0, -30}, 0, 1, 0, {2, 0, 0}, true, 0.54f},
      {"turned character, point ahead of it", {5, 0, 5}, 1.2f, 1, 0, {2, 0.5f, 1}, true, 0.54f},
      {"turned character, point behind it", {5, 0, 5}, 1.2f, 1, 0, {-2, 0, 0}, true, 0.46f},
      {"just behind the head", {0, 0, 0}, 0, 1, 0, {-0.11f, 0, 2}, true, 0.46f},
      {"beside the head counts as ahead", {0, 0, 0}, 0, 1, 0, {-0.09f, 0, 2}, true, 0.54f},
      {"closer than 0.3", {0, 0, 0}, 0, 1, 0, {0.2f, -3, 0.2f}, true, 0.46f},
      {"0.4 away at scale 2 is 0.2 of the model", {0, 0, 0}, 0, 2, 0, {0.2f, 0, 0}, true, 0.46f},
      {"0.8 away at scale 2", {0, 0, 0}, 0, 2, 0, {0.4f, 0, 0}, true, 0.54f},
      {"no point", {0, 0, 0}, 0, 1, 0, {2, 0, 0}, false, 0.46f},
      {"four-legged, ahead", {10, 0, 0}, 0, 1, 2, {2, 0, 0}, true, 0.54f},
      {"four-legged, behind", {10, 0, 0}, 0, 1, 2, {-2, 0, 0}, true, 0.46f},
  };
  scene([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Walker* w = walker();
      w->scale = c.scale;
      w->cib.legs4 = c.legs4;
      for (int i = 0; i < 3; ++i) w->pos[i] = w->obj->pos[i] = c.pos[i];
      w->obj->rot[1] = c.facing;
      // The world point of the local one: through the model's rotation and scale, then moved.
      float wm[4][4];
      w->obj->GetWorldMatrix(wm);
      for (int i = 0; i < 3; ++i)
        w->lookat_pos[i] = c.scale * (c.local[0] * wm[0][i] + c.local[1] * wm[1][i] + c.local[2] * wm[2][i]) + wm[3][i];
      w->is_lookat = c.point ? 1 : 0;
      w->obj->lookat_pos[3] = 0.5f;
      w->LookAt(nullptr);
      EXPECT_NEAR(w->obj->lookat_pos[3], c.weight, 1e-5f);
      delete w;
    }
  });
}

TEST_F(FootTest, TheHeadTurnsAwayOverFramesAndIsReleasedStraightAhead) {
  scene([&] {
    Walker* w = walker();
    w->lookat_pos[0] = 7.0f;  // 2 ahead
    w->is_lookat = 1;
    w->obj->lookat_pos[3] = 0.0f;
    for (int i = 0; i < 30; ++i) w->LookAt(nullptr);
    EXPECT_EQ(w->obj->lookat_pos[3], 1.0f) << "rises by 0.04 a frame up to 1";

    // The point goes behind: from 0.5 the weight falls for 12 frames and the 13th lets go.
    w->lookat_pos[0] = 3.0f;
    w->obj->lookat_pos[3] = 0.5f;
    w->obj->lookat_pos[0] = w->obj->lookat_pos[1] = 1.5f;
    for (int i = 0; i < 12; ++i) w->LookAt(nullptr);
    EXPECT_NEAR(w->obj->lookat_pos[3], 0.02f, 1e-5f);
    EXPECT_EQ(w->obj->lookat_pos[0], 1.5f) << "still held";
    w->LookAt(nullptr);
    EXPECT_EQ(w->obj->lookat_pos[0], 20.0f);
    EXPECT_EQ(w->obj->lookat_pos[1], 0.0f);
    EXPECT_EQ(w->obj->lookat_pos[2], 0.0f);
    EXPECT_EQ(w->obj->lookat_pos[3], 0.0f);

    // Switched off, the schedule's point is ignored.
    w->lookat_pos[0] = 7.0f;
    w->is_lookatoff = 1;
    w->LookAt(nullptr);
    EXPECT_EQ(w->obj->lookat_pos[3], 0.0f);
    EXPECT_EQ(w->lookat_pos[3], -1.0f);
  });
}

// ---- Blinking, speech, idle, weapons ----------------------------------------------------------

// A character whose model file holds `motions` (read at once).
VmSkeletonActor* withMotions(const std::vector<const char*>& motions) {
  auto* a = new VmSkeletonActor(0u);
  std::vector<Chunk> chunks;
  for (const char* m : motions) chunks.push_back(skeltest::modRes(skeltest::stillMotion(8), m));
  a->VmActor::SetModel(restest::open(fileOf("skl ", chunks)));
  return a;
}

PaMotionQue* tailOf(VmSkeletonActor* a, int layer) {
  return static_cast<PaMotionQue*>(a->obj->motionMan.motionQueList[layer].GetTail());
}

TEST_F(FootTest, BlinkingCountsDownAndAppendsTheBlinkOnLayerThree) {
  scene([&] {
    VmSkeletonActor* a = withMotions({"eye3"});
    qedb.neck = 2;
    a->blinkeye_timer = 3.0f;
    a->BlinkEyeProc();
    EXPECT_EQ(a->blinkeye_timer, 1.0f);
    EXPECT_EQ(tailOf(a, 3), nullptr);
    a->BlinkEyeProc();
    EXPECT_GE(a->blinkeye_timer, 0.0f);
    EXPECT_LT(a->blinkeye_timer, 480.0f);
    ASSERT_NE(tailOf(a, 3), nullptr);
    EXPECT_EQ(tailOf(a, 3)->resid, id4("eye3"));
    EXPECT_EQ(tailOf(a, 3)->nloop, 1);
    qedb.neck = 1;

    // Without the blink motion, or before the files are read, only the timer runs.
    VmSkeletonActor* b = withMotions({"idl0"});
    b->blinkeye_timer = 0.5f;
    b->BlinkEyeProc();
    EXPECT_EQ(tailOf(b, 3), nullptr);
    VmSkeletonActor* c = withMotions({"eye3"});
    c->read_reqno = 1;
    c->blinkeye_timer = 0.5f;
    c->BlinkEyeProc();
    EXPECT_EQ(tailOf(c, 3), nullptr);
    EXPECT_GE(c->blinkeye_timer, 0.0f);
  });
}

TEST_F(FootTest, SpeechMovesTheMouthOnLayerFourElseSix) {
  scene([&] {
    VmSkeletonActor* a = withMotions({"mou4", "mou6"});
    a->Speak();
    ASSERT_NE(tailOf(a, 4), nullptr);
    EXPECT_EQ(tailOf(a, 4)->resid, id4("mou4"));
    EXPECT_EQ(tailOf(a, 6), nullptr);
    a->SpeakStop();
    EXPECT_EQ(tailOf(a, 4)->status, 3) << "fading out";

    VmSkeletonActor* b = withMotions({"mou6"});
    b->Speak();
    EXPECT_EQ(tailOf(b, 4), nullptr);
    ASSERT_NE(tailOf(b, 6), nullptr);
    EXPECT_EQ(tailOf(b, 6)->resid, id4("mou6"));
    b->SpeakStop();
    EXPECT_NE(tailOf(b, 6)->status, 3) << "layer 6 finishes by itself";

    VmSkeletonActor* c = withMotions({"idl0"});
    c->Speak();
    c->SpeakStop();
    EXPECT_EQ(tailOf(c, 4), nullptr);
  });
}

TEST_F(FootTest, IdleMotionNeedsTheIdleIdAtNearlyFullWeight) {
  scene([&] {
    VmSkeletonActor* a = withMotions({"idl0", "wlk0", "idl2"});
    EXPECT_EQ(a->IsIdleMotion(), 0);
    QeResourceFile* f = a->GetModelFile();
    PaMotionQue* q = a->obj->motionMan.Append(a, f->FindResourceMine(R::Mod, id4("wlk0")), 1, 1, 0, 1, 1, 0, 0, 0);
    ASSERT_NE(q, nullptr);
    q->wt = 1.0f;
    EXPECT_EQ(a->IsIdleMotion(), 0);
    PaMotionQue* idle = a->obj->motionMan.Append(a, f->FindResourceMine(R::Mod, id4("idl2")), 1, 1, 0, 1, 1, 2, 0, 0);
    ASSERT_NE(idle, nullptr);
    idle->wt = 0.9f;
    EXPECT_EQ(a->IsIdleMotion(), 0) << "0.9 is not above 0.9";
    idle->wt = 0.95f;
    EXPECT_EQ(a->IsIdleMotion(), 1) << "any layer up to 4, any fourth character";
  });
}

TEST_F(FootTest, WeaponPartsHideAndShowByNumber) {
  scene([&] {
    VmSkeletonActor* a = walker();
    QeResourceFile* parts = restest::open(fileOf("prt ", {skeltest::osmRes(skeltest::meshPart(), "wep1"),
                                                          skeltest::osmRes(skeltest::meshPart(), "wep2"),
                                                          skeltest::osmRes(skeltest::meshPart(), "body")}));
    // Each slot takes over one reference of the file: the opening one and one more for each
    // further slot.
    bool first = true;
    for (const char* n : {"wep1", "wep2", "body"}) {
      if (!first) parts->AddRef(1);
      first = false;
      a->obj->ConnectOSM(parts->FindResourceMine(R::Osm, datapack::resName(n)), parts);
    }
    auto hidden = [&] {
      std::string s;
      for (int i = 0; i < 3; ++i) s += a->obj->GetOsmWork(i)->is_hide ? '1' : '0';
      return s;
    };
    struct Step {
      bool hide;
      int no;
      const char* after;
    } steps[] = {{true, 1, "100"}, {true, 2, "110"}, {true, 9, "110"}, {true, -1, "110"},
                 {false, 1, "010"}, {false, 8, "010"}, {false, 2, "000"}};
    for (const Step& s : steps) {
      if (s.hide) a->HideWeapon(s.no);
      else a->ShowWeapon(s.no);
      EXPECT_EQ(hidden(), s.after) << (s.hide ? "hide " : "show ") << s.no;
    }
  });
}

}  // namespace skeleton_foot_test

// Scene and world opcodes run through the machine: bit fields of work words, the camera at the
// start and end of a cut-scene, the distance between characters, fades, emotes, mounting and
// waiting for a character's files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "main/actor/camera_manager.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event_state.h"
#include "main/actor/skeleton_actor.h"
#include "main/motion/pa_object.h"
#include "main/render/db.h"
#include "main/ui/ob_list_box.h"
#include "tests/main/actor/event/event_fixture.h"
#include "tests/main/core/load_fixture.h"

// Named: the test program's files are compiled as one unit.
namespace evworld {
namespace {

using evtest::Code;
using evtest::imm;
using evtest::local;

constexpr u16 kSelfIdx = 5, kOtherIdx = 6;
constexpr u32 kSelf = 0x01000005, kOther = 0x01000006;
constexpr u32 kEvent = 7;
constexpr u16 kMain = 1;
constexpr u16 kDone = 1;  // local word the scripts set to 1 after the opcode

constexpr u8 kSetBitWork = 64, kGetBitWork = 65, kDefCamera = 70, kDistance = 101, kTranspar = 108, kEmot = 110,
             kPloover = 126, kLoadWait = 128;

// The script's character (the player too) and another character, both with actors.
struct Scene {
  evtest::World world;
  VmAtelBuff* self = nullptr;
  VmAtelBuff* other = nullptr;
  VmSkeletonActor* selfActor = nullptr;
  VmSkeletonActor* otherActor = nullptr;
  VmEvent* ev = nullptr;

  Scene() {
    self = world.put(kSelfIdx, kSelf);
    other = world.put(kOtherIdx, kOther);
    selfActor = new VmSkeletonActor(0u);
    otherActor = new VmSkeletonActor(0u);
    self->actp = selfActor;
    other->actp = otherActor;
    self->ResFlag = other->ResFlag = 1;
    LoginActIndex = kSelfIdx;
  }
  ~Scene() {
    self->actp = other->actp = nullptr;
    delete selfActor;
    delete otherActor;
  }
  // The script runs `main` and then sets the mark (local 1 = 1) and halts.
  void start(const Code& main) {
    evtest::Block b;
    b.owner = kSelf;
    b.code.halt();
    b.code.b.insert(b.code.b.end(), main.b.begin(), main.b.end());
    b.code.set(local(kDone), imm(0)).halt();
    b.tags = {0, kMain};
    b.events = {1, kEvent};
    b.imms = {1};
    EvecEventPara = kEvent;
    ev = world.script(kSelfIdx, kSelf, b);
    ASSERT_NE(ev, nullptr);
    ev->VmEventInit();
  }
  void frame() { ev->EventIdle(); }
  int done() const { return ev->Work_Local[kDone]; }
  // Frames until the mark is set (at most `limit`).
  int framesToDone(int limit = 50) {
    for (int n = 1; n <= limit; ++n) {
      frame();
      if (done()) return n;
    }
    return -1;
  }
};

// ---- bit work ----------------------------------------------------------------------------------

TEST(EventWorld, BitWorkSetsAndGetsTheFieldFromLoToHiWithinTheWord) {
  const struct {
    s32 lo, hi;
    u32 word, value;
    u32 set;  // the word after SETBITWORK
    u32 get;  // GETBITWORK of `word`
  } cases[] = {
      {5, 5, 0, 1, 0x20, 0},                                         // one bit
      {5, 5, 0xFFFFFFFF, 0, 0xFFFFFFDF, 1},                          // one bit cleared
      {0, 31, 0x12345678, 0xCAFEBABE, 0xCAFEBABE, 0x12345678},       // the whole word
      {4, 7, 0xFFFF0000, 0x1F, 0xFFFF00F0, 0},                       // the value is cut to the field
      {28, 31, 0x90000000, 0x3, 0x30000000, 9},                      // a logical shift: 0 to 15
      {6, 5, 0xAAAAAAAA, 0xFFFFFFFF, 0xAAAAAAAA, 0},                 // lo > hi: an empty field
      {-3, 2, 0x000000F0, 0x28, 0x000000F5, 0},                      // lo below 0: bits 0 to 2 hold value bits 3 to 5
      {-3, 2, 0x00000005, 0, 0x00000000, 0x28},                      // and read back the same way
      {30, 40, 0x00000000, 0x3, 0xC0000000, 0},                      // hi beyond 31: bits 30 and 31
      {32, 40, 0x12345678, 0xFFFFFFFF, 0x12345678, 0},               // the whole field outside the word
      {-40, -33, 0x12345678, 0xFFFFFFFF, 0x12345678, 0},             // likewise below it
  };
  for (const auto& k : cases) {
    const std::string what = std::to_string(k.lo) + ".." + std::to_string(k.hi);
    loadtest::run([&] {
      Scene s;
      Code c;
      c.byte(kSetBitWork).w(local(10)).w(local(11)).w(local(12)).w(local(13));
      c.byte(kGetBitWork).w(local(10)).w(local(11)).w(local(14)).w(local(15));
      s.start(c);
      s.ev->Work_Local[10] = k.lo;
      s.ev->Work_Local[11] = k.hi;
      s.ev->Work_Local[12] = static_cast<s32>(k.word);
      s.ev->Work_Local[13] = static_cast<s32>(k.value);
      s.ev->Work_Local[14] = static_cast<s32>(k.word);
      s.frame();
      EXPECT_EQ(static_cast<u32>(s.ev->Work_Local[12]), k.set) << what;
      EXPECT_EQ(static_cast<u32>(s.ev->Work_Local[15]), k.get) << what;
      EXPECT_EQ(s.done(), 1) << what;
    });
  }
}

// ---- camera ------------------------------------------------------------------------------------

struct CameraState {
  QeCameraManager* saved = qedb.camera_man;
  QeCameraManager man;
  ObListBox box;
  ObListBox* savedBox = g_pObMenuBuff;
  CameraState() {
    qedb.camera_man = &man;
    g_pObMenuBuff = &box;
    is_moving_livecam = 0;
  }
  ~CameraState() {
    qedb.camera_man = saved;
    g_pObMenuBuff = savedBox;
    VmControlActor::is_first_person_view = 0;
    enable_user_control_camera = 1;
  }
};

TEST(EventWorld, DefCameraTakesTheCameraForTheEventAndGivesItBack) {
  for (char view : {0, 1}) {
    loadtest::run([&] {
      Scene s;
      CameraState cam;
      const float pos[4] = {3.0f, -1.0f, 7.0f, 1.0f};
      for (int i = 0; i < 4; ++i) s.self->pos[i] = pos[i];
      for (int i = 0; i < 3; ++i) s.selfActor->GetPos()[i] = pos[i];
      VmControlActor::is_first_person_view = 1;
      enable_user_control_camera = 1;
      NowView = view;
      Code c;
      c.byte(kDefCamera).byte(1).waitframe().byte(kDefCamera).byte(0);
      s.start(c);
      s.frame();
      EXPECT_EQ(VmControlActor::is_first_person_view, 0);
      EXPECT_EQ(enable_user_control_camera, 0);
      EXPECT_TRUE(cam.box.m_stsFlag & ObListBox::kFlagHideCursor) << "the status-effect list is hidden";
      s.frame();
      EXPECT_EQ(enable_user_control_camera, 1);
      EXPECT_EQ(VmControlActor::is_first_person_view, view) << "the view of the event's start";
      // Behind the player, looking at the player.
      if (!view) {
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(cam.man.at.data()[i], pos[i]) << i;
      }
      EXPECT_EQ(s.done(), 1);
    });
  }
}

// A sub-state other than 0 and 1, or a player whose actor is not built, only advances.
TEST(EventWorld, DefCameraWithoutThePlayersActorOrWithAnotherSubStateOnlyAdvances) {
  for (int variant = 0; variant < 3; ++variant) {
    loadtest::run([&] {
      Scene s;
      CameraState cam;
      VmControlActor::is_first_person_view = 1;
      enable_user_control_camera = 1;
      if (variant == 1) s.self->ResFlag = 0;
      if (variant == 2) LoginActIndex = 9;  // no buffer
      Code c;
      c.byte(kDefCamera).byte(variant == 0 ? 7 : 1);
      s.start(c);
      s.frame();
      EXPECT_EQ(VmControlActor::is_first_person_view, 1) << variant;
      EXPECT_EQ(enable_user_control_camera, 1) << variant;
      EXPECT_FALSE(cam.box.m_stsFlag & ObListBox::kFlagHideCursor) << variant;
      EXPECT_EQ(s.done(), 1) << variant;
    });
  }
}

// ---- distance ----------------------------------------------------------------------------------

TEST(EventWorld, DistanceUsesTheEventPositionOfACharacterInTheEventAndTheReportedOneOtherwise) {
  loadtest::run([] {
    Scene s;
    Code c;
    c.byte(kDistance).w(local(10)).id(kSelf).id(kOther);
    c.byte(kDistance).w(local(11)).id(kSelf).id(0x01000009);  // no such character
    c.byte(kDistance).w(local(12)).id(kSelf).id(0x01000007);  // reported far beyond the word
    s.start(c);
    s.world.put(7, 0x01000007)->pos[0] = 1e30f;
    s.self->pos[0] = 100.0f;  // not used: the script moves its character
    s.ev->Eventpos[0] = 1.0f;
    s.ev->Eventpos[1] = 2.0f;
    s.ev->Eventpos[2] = 3.0f;
    s.other->pos[0] = 3.0f;
    s.other->pos[1] = 5.0f;
    s.other->pos[2] = 9.0f;  // (2, 3, 6) away: 7
    s.ev->Work_Local[11] = 55;
    s.frame();
    EXPECT_EQ(s.ev->Work_Local[10], 7000);
    EXPECT_EQ(s.ev->Work_Local[11], 0);
    EXPECT_EQ(s.ev->Work_Local[12], INT32_MAX);
    EXPECT_EQ(s.done(), 1);
  });
}

// ---- fades -------------------------------------------------------------------------------------

// A fade over T frame periods steps T times (yielding) and sets the final colour in the frame
// after, where the script goes on; the colour's low 24 bits stay.
TEST(EventWorld, TransparStepsTheAlphaAndEndsOnTheTarget) {
  const struct {
    s32 time;
    u32 endAlpha;
    std::vector<u32> alphas;  // after each stepping frame
  } cases[] = {
      {0, 0x20, {0x20}},                 // time 0 acts as 1
      {1, 0x00, {0x00}},
      {4, 0x00, {0x60, 0x40, 0x20, 0x00}},
      {4, 0x1C0, {0x90, 0xA0, 0xB0, 0xC0}},  // only the low 8 bits of the target
  };
  for (const auto& k : cases) {
    loadtest::run([&] {
      Scene s;
      s.otherActor->SetColor(0x80123456u);
      Code c;
      c.byte(kTranspar).id(kOther).w(local(10)).w(local(11));
      s.start(c);
      s.ev->Work_Local[10] = static_cast<s32>(k.endAlpha);
      s.ev->Work_Local[11] = k.time;
      for (size_t i = 0; i < k.alphas.size(); ++i) {
        s.frame();
        EXPECT_EQ(s.otherActor->GetColor(), (k.alphas[i] << 24) | 0x123456u) << k.time << " step " << i;
        EXPECT_EQ(s.done(), 0);
      }
      s.frame();
      EXPECT_EQ(s.otherActor->GetColor(), ((k.endAlpha & 0xFF) << 24) | 0x123456u);
      EXPECT_EQ(s.ev->FadeFlag, 0);
      EXPECT_EQ(s.done(), 1) << "no yield after the final colour";
    });
  }
}

TEST(EventWorld, TransparOfAMissingCharacterEndsAFadeAndGoesOn) {
  loadtest::run([] {
    Scene s;
    Code c;
    c.byte(kTranspar).id(kOther).w(imm(0)).w(imm(0));
    s.start(c);
    s.other->ResFlag = 0;
    s.ev->FadeFlag = 1;
    s.frame();
    EXPECT_EQ(s.ev->FadeFlag, 0);
    EXPECT_EQ(s.done(), 1);
  });
}

// ---- emotes ------------------------------------------------------------------------------------

TEST(EventWorld, EmotPlaysTheEmotesMotionFileOrNothing) {
  const struct {
    s32 emote;
    s32 file;  // -1: no emote played
  } cases[] = {
      {0, 1}, {2, -1} /* the emote whose file needs a parameter */, {15, -1}, {34, 19}, {42, 56},
      {43, -1}, {-1, -1}, {1000, -1},
  };
  for (const auto& k : cases) {
    loadtest::run([&] {
      Scene s;
      Code c;
      c.byte(kEmot).id(kOther).w(local(10));
      s.start(c);
      s.ev->Work_Local[10] = k.emote;
      s.other->EmotionFileNo = 99;
      s.frame();
      EXPECT_EQ(s.other->ExtMotionMode, k.file < 0 ? 0 : 12) << k.emote;
      EXPECT_EQ(s.other->EmotionFileNo, k.file < 0 ? 99 : k.file) << k.emote;
      EXPECT_EQ(s.done(), 1) << k.emote;
    });
  }
}

TEST(EventWorld, EmotWaitsWhileAnExtraMotionIsPending) {
  loadtest::run([] {
    Scene s;
    Code c;
    c.byte(kEmot).id(kOther).w(imm(0));  // emote 1: file 0
    s.start(c);
    s.other->ExtMotionMode = 9;
    s.frame();
    s.frame();
    EXPECT_EQ(s.done(), 0);
    s.other->ExtMotionMode = 0;
    s.frame();
    EXPECT_EQ(s.other->ExtMotionMode, 12);
    EXPECT_EQ(s.other->EmotionFileNo, 0);
    EXPECT_EQ(s.done(), 1);
  });
}

// ---- mount -------------------------------------------------------------------------------------

TEST(EventWorld, PlooverSetsTheEventStatusAndYields) {
  const struct {
    u8 state;
    s32 status;
  } cases[] = {{0, G_NOR_IDLE}, {1, G_NOR_PLOOVER}, {9, 33}};
  for (const auto& k : cases) {
    loadtest::run([&] {
      Scene s;
      Code c;
      c.byte(kPloover).byte(k.state).id(kOther);
      s.start(c);
      s.other->event_status = G_CAMP;
      s.frame();
      EXPECT_EQ(s.other->event_status, k.status) << static_cast<int>(k.state);
      EXPECT_EQ(s.done(), 0) << "yields";
      s.frame();
      EXPECT_EQ(s.done(), 1);
    });
  }
}

// Sub-state 2 waits until the mount's skeleton has computed its first pose, also when no mount
// was asked for.
TEST(EventWorld, PlooverWaitsForTheMountsFirstPose) {
  loadtest::run([] {
    Scene s;
    Code c;
    c.byte(kPloover).byte(2).id(kOther);
    s.start(c);
    s.frame();
    EXPECT_EQ(s.done(), 0) << "no mount";
    auto* mount = new VmSkeletonActor(0u);
    s.other->actsubp = mount;
    s.other->SubResFlag = 1;
    s.frame();
    EXPECT_EQ(s.done(), 0) << "no skeleton";
    mount->obj = new PaObject;
    mount->obj->status = 1;
    s.frame();
    s.frame();
    EXPECT_EQ(s.done(), 0) << "no pose";
    mount->obj->status = 3;
    s.frame();  // advances and yields
    s.frame();
    EXPECT_EQ(s.done(), 1);
    s.other->actsubp = nullptr;
    delete mount;
  });
}

// ---- load wait ---------------------------------------------------------------------------------

TEST(EventWorld, LoadWaitWaitsForTheActorAndItsFiles) {
  loadtest::run([] {
    Scene s;
    s.other->EventFlag = 1;
    s.otherActor->model = restest::open(loadtest::image("modl", "body"));
    s.otherActor->read_reqno = 1;  // a motion request pending
    s.other->ResFlag = 0;
    Code c;
    c.byte(kLoadWait).id(kOther);
    s.start(c);
    s.frame();
    EXPECT_EQ(s.done(), 0) << "the actor is not built";
    s.other->ResFlag = 1;
    s.frame();
    s.frame();
    EXPECT_EQ(s.done(), 0) << "its files are being read";
    s.otherActor->read_reqno = 0;
    s.frame();
    EXPECT_EQ(s.done(), 1) << "no yield once read";
  });
}

TEST(EventWorld, LoadWaitForACharacterOutsideTheEventOrWithoutAnActorGoesOn) {
  for (int variant = 0; variant < 3; ++variant) {
    loadtest::run([&] {
      Scene s;
      s.other->EventFlag = variant != 0;
      s.otherActor->read_reqno = 1;
      Code c;
      c.byte(kLoadWait).id(variant == 2 ? 0x01000009 : kOther);
      s.start(c);
      if (variant == 1) s.other->actp = nullptr;
      s.frame();
      EXPECT_EQ(s.done(), 1) << variant;
    });
  }
}

}  // namespace
}  // namespace evworld

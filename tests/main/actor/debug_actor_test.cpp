// Debug actors: creation in front of the camera (or at the origin for the motion viewer), the
// look-up by name, the own character's rename that scheduler tags follow, and the action
// window's current target.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/actor/skeleton_actor.h"
#include "main/effect/code_tag.h"
#include "main/effect/effect.h"
#include "main/effect/scheduler.h"
#include "main/motion/pa_object.h"
#include "console/bytes/bytes.h"
#include "tests/main/actor/skeleton_fixture.h"
#include "tools/datapack/effect.h"

namespace debug_actor_test {

using datapack::ResourceImage;
using datapack::resName;
using skeltest::R;
using DebugActorTest = skeltest::SkeletonTest;

// A character without a server buffer, as debug code makes them.
VmSkeletonActor* plain() { return new VmSkeletonActor(0u); }

// Scoped on-line state: both flags stay 1 for the object's lifetime, and the destructor clears
// them even when a failed ASSERT leaves the scope early. It writes 0 rather than restoring earlier
// values, so an inner instance would end the on-line state of an outer one.
struct Online {
  Online() { is_playing = is_netconnected = 1; }
  ~Online() { is_playing = is_netconnected = 0; }
};

// Leaves qedb pointing at master_camera, so the caller has to null camera_man when it is done. The
// eye is set away from the origin to help tell a camera-based placement from the motion viewer's.
void setCamera() {
  qedb.camera_man = &master_camera;
  master_camera.Init();
  const float eye[4] = {3.0f, -2.0f, 7.0f, 1.0f};
  master_camera.SetEye(eye);
}

// Each case sets the two global switches, calls DebugCreate and compares the new actor with a
// point worked out beforehand.
TEST_F(DebugActorTest, DebugCreatePlacesTheCharacterAndTakesControlWhenAllowed) {
  struct Case {
    const char* what;
    char can_control;
    char mot_view;
  };
  const Case cases[] = {
      {"in front of the camera, controlled", 1, 0},
      {"in front of the camera, not controlled", 0, 0},
      {"motion viewer at the origin", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world([&] {
      setCamera();
      alignas(16) float front[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      // The expected point comes from the same camera at distance 4, which is why the positions
      // below can be compared exactly. A change of distance in DebugCreate has to be matched here.
      master_camera.GetFront(front, 4.0f);
      const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      const float* want = c.mot_view ? origin : front;
      // Starts from null so that a non-null value afterwards can only come from DebugCreate; with
      // can_control at 0 it has to remain null.
      VmActor::control_actor = nullptr;
      VmActor::can_control = c.can_control;
      isMotView = c.mot_view;
      QeResourceFile* file = restest::emptyDir();
      VmSkeletonActor* a = VmActor::DebugCreate(file);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->GetModel(), file);
      EXPECT_EQ(a->atel_work, nullptr);
      EXPECT_EQ(VmActor::control_actor, c.can_control ? a : nullptr);
      // The base classes hold separate pos members, hence the qualified names. A placement that
      // updated just one of them would fail here.
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a->VmActor::pos[i], want[i]) << i;
        EXPECT_EQ(a->VmControlActor::pos[i], want[i]) << i;
        EXPECT_EQ(a->VmCollisionActor::pos[i], want[i]) << i;
        EXPECT_EQ(a->VmActor::dir[i], 0.0f) << i;
      }
      // In the motion viewer the skeleton's own pos, w = 1 included, and the position of its obj
      // are checked against the origin too.
      if (c.mot_view) {
        const float expect_own[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(a->VmSkeletonActor::pos[i], expect_own[i]) << i;
        ASSERT_NE(a->obj, nullptr);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(a->obj->pos[i], 0.0f) << i;
      }
      EXPECT_EQ(VmActor::GetHead(), a);
      // These are globals that outlive the case, so they are put back before the next one runs.
      isMotView = 0;
      VmActor::can_control = 1;
      VmActor::control_actor = nullptr;
      qedb.camera_man = nullptr;
    });
  }
}

// Creation order matters: a new actor goes to the head of the list, so of two actors named "twin"
// the later one is found first.
TEST_F(DebugActorTest, FindActorByExactNameNearestTheHead) {
  world([&] {
    VmSkeletonActor* older = plain();
    older->SetDebugName("twin");
    VmSkeletonActor* newer = plain();
    newer->SetDebugName("twin");
    VmSkeletonActor* other = plain();
    other->SetDebugName("Other");
    EXPECT_EQ(VmActor::FindActor("twin"), newer);
    EXPECT_EQ(VmActor::FindActor("Other"), other);
    EXPECT_EQ(VmActor::FindActor("other"), nullptr);  // case counts
    EXPECT_EQ(VmActor::FindActor("twi"), nullptr);    // whole names only
    EXPECT_EQ(VmActor::FindActor(nullptr), nullptr);
    // With the nearer "twin" renamed, the search has to go on to the older actor.
    newer->SetDebugName("single");
    EXPECT_EQ(VmActor::FindActor("twin"), older);
    {
      // On line a character is found by the name its buffer composes.
      Online on;
      VmSkeletonActor* pc = plain();
      pc->atel_work = buffer(0, 1);
      std::strcpy(pc->atel_work->name, "Aldo");
      // The character is shown by this actor: only a shown character has a name line.
      pc->atel_work->actp = pc;
      // Toggling ResFlag alone makes the actor findable and then not, while its name and its place
      // in the list stay the same.
      pc->atel_work->ResFlag = 1;
      EXPECT_EQ(VmActor::FindActor("Aldo"), pc);
      pc->atel_work->ResFlag = 0;
      EXPECT_EQ(VmActor::FindActor("Aldo"), nullptr);
      // The links between buffer and actor are cut in both directions around the buffer's
      // deletion, so deleting pc cannot reach freed memory through atel_work.
      pc->atel_work->actp = nullptr;
      delete pc->atel_work;
      pc->atel_work = nullptr;
      delete pc;
    }
  });
}

// A schedule whose motion tag asks the actor named `who` (its first four characters) for a
// motion.
std::vector<u8> motionSchedule(const char* who) {
  // The actor's name is the first of the tag's two words and the motion's the second; tagActor
  // depends on that order.
  return datapack::writeScheduler(0, 10, 0, {{SchMotion, 0, 5, {resName(who), resName("idl0")}}});
}

// Reads the actor word, at byte 12 of the first tag, as a little-endian value. A schedule without
// tags gives 0.
u32 tagActor(QeScheduler* s) {
  QeCodeTag* t = s->GetTags();
  return t ? le::load32(t->bytes() + 12) : 0;
}

TEST_F(DebugActorTest, ChangeDebugNameRenamesTheControlledActorAndTheTagsNamingIt) {
  struct Case {
    const char* what;
    bool control;
    bool online;
    const char* debug_name_after;
    const char* tag_after;
  };
  // The debug name and the tags are judged separately: on line the name stays "lelo-vandrash"
  // while the tag still turns from "lelo" to "hero". Without a controlled actor neither changes.
  const Case cases[] = {
      {"off line", true, false, "hero-of-ages", "hero"},
      {"on line the debug name stays", true, true, "lelo-vandrash", "hero"},
      {"no controlled actor", false, false, "lelo-vandrash", "lelo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world([&] {
      QeEffectInstall();
      QeScheduler::SysInit();
      ResourceImage img;
      img.dir(resName("sch "))
          .chunk(R::Scheduler, resName("mine"), motionSchedule("lelo"))
          .chunk(R::Scheduler, resName("else"), motionSchedule("zora"))
          .end();
      QeResourceFile* file = restest::open(img);
      ASSERT_NE(file, nullptr);
      auto* mine = static_cast<QeScheduler*>(file->FindResourceUnder(R::Scheduler, resName("mine")));
      auto* other = static_cast<QeScheduler*>(file->FindResourceUnder(R::Scheduler, resName("else")));
      ASSERT_NE(mine, nullptr);
      ASSERT_NE(other, nullptr);
      VmSkeletonActor* a = plain();
      // The tag in "mine" matches only because a new actor's default name begins with "lelo";
      // another default would make the tag checks meaningless, so the test stops here.
      ASSERT_STREQ(a->debug_name, "lelo-vandrash");
      VmActor::control_actor = c.control ? a : nullptr;
      {
        // The pointer makes the on-line scope optional. The block ends it right after the rename,
        // before the results are checked.
        std::unique_ptr<Online> on(c.online ? new Online : nullptr);
        VmActor::ChangeDebugName(reinterpret_cast<const unsigned char*>("hero-of-ages"));
      }
      EXPECT_STREQ(a->debug_name, c.debug_name_after);
      EXPECT_EQ(tagActor(mine), resName(c.tag_after));
      // A tag naming a different actor has to survive the rename in all three cases.
      EXPECT_EQ(tagActor(other), resName("zora"));
      VmActor::control_actor = nullptr;
    });
  }
}

// Covers the four combinations of set and null pointers: the user target wins whenever it is set,
// the controlled actor is the fallback, and null comes back when both are null.
TEST_F(DebugActorTest, ActorWindowTargetIsTheUserTargetElseTheControlledActor) {
  world([&] {
    VmSkeletonActor* me = plain();
    VmSkeletonActor* them = plain();
    struct Case {
      VmActor* user_target;
      VmActor* control;
      VmActor* expect;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr},
        {nullptr, me, me},
        {them, me, them},
        {them, nullptr, them},
    };
    for (const Case& c : cases) {
      VmControlActor::user_control_target = c.user_target;
      VmActor::control_actor = c.control;
      // Two different arguments have to give the same target, so the choice rests on the two
      // pointers alone.
      EXPECT_EQ(VmActorWindow::GetTarget(5), c.expect);
      EXPECT_EQ(VmActorWindow::GetTarget(0), c.expect);
    }
    // Both statics may still point at actors made in this body, so they are cleared before it
    // ends.
    VmControlActor::user_control_target = nullptr;
    VmActor::control_actor = nullptr;
  });
}

}  // namespace debug_actor_test

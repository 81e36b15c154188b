// The skeleton actor's construction, destruction, notice-mode receivers and accessors, on a
// stepped kernel with the file manager serving a small installation.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "main/actor/camera_manager.h"
#include "main/actor/skeleton_actor.h"
#include "main/render/print.h"
#include "main/ui/input_ctrl.h"
#include "tests/main/actor/skeleton_fixture.h"

namespace skeleton_actor_test {

using namespace skeltest;

// The expected text is spelled as byte escapes, so the comparison does not depend on the encoding
// this source file is saved in. Sub-actor states 5 and 7 expect this warning, and states 1 and 4
// expect the next one.
constexpr char kRodWarning[] =
    "\x92\xDE\x82\xE8\x8A\xC6\x82\xF0\x8E\x9D\x82\xC2\x91\x8A\x8E\xE8\x82\xAA\x82\xA2\x82\xDC\x82\xB9"
    "\x82\xF1\x81\x42\n";
constexpr char kMountWarning[] =
    "\x83\x76\x83\x8D\x81\x5B\x83\x6F\x81\x5B\x82\xCC\x91\x8A\x8E\xE8\x82\xAA\x82\xA2\x82\xDC\x82\xB9"
    "\x82\xF1\x81\x42\n";

// The search resumes one character after each hit, so overlapping matches count: "aa" in "aaa"
// gives 2. An empty `what` matches at every position and at the end, so "ab" gives 3, and the loop
// still stops.
int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A figure whose notice height the test knows: SettingLookAtHeight stores -2 and is counted.
class Target : public VmSkeletonActor {
 public:
  int asked = 0;
  // The -2 is the base height that the notice tests scale by race. `asked` tells a real query
  // apart from a value left over in the global.
  void SettingLookAtHeight() override {
    ++asked;
    NoticeModeHeight = -2.0f;
  }
};

// What PutDebugData printed, formatted by the debug printer's own formatter.
std::string& printed() {
  // One string is shared by the print hook and the test body. Text piles up across calls, so a
  // test has to clear it before each dump it wants to compare.
  static std::string s;
  return s;
}
// This has the shape of VmSkeletonActor::debug_print and can stand in for it. Each call appends,
// so a dump printed in many pieces reads back as one text, and the 512-byte buffer bounds a single
// piece, not the whole dump.
void capturePrint(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  QeFormat(buf, sizeof buf, fmt, ap);
  va_end(ap);
  printed() += buf;
}

// This is a global because the receiver is a plain function pointer and cannot capture a local
// counter. Each case sets it back to 0.
int notice_off_sent = 0;
void countNoticeOff(u32, u32) { ++notice_off_sent; }

class SkeletonActorTest : public SkeletonTest {
 protected:
  // Runs body with an input controller in place (restored afterwards).
  void withInput(const std::function<void(CDuInputCtrl&)>& body) {
    // An ASSERT that fails inside `body` returns from that lambda only, so the cleanup after the
    // call still runs.
    world([&] {
      CDuInputCtrl ctrl;
      CDuInputCtrl* saved = g_pDuInputCtrl;
      g_pDuInputCtrl = &ctrl;
      body(ctrl);
      // The receiver array is static and outlives `ctrl`. A receiver left in it, such as
      // countNoticeOff, would carry over into the next test.
      for (auto& receiver : CDuInputCtrl::duKeyCallBack) receiver = nullptr;
      // Leftover actors are destroyed while g_pDuInputCtrl still points at `ctrl`, because an
      // actor's destructor can send the notice-off event through the controller.
      VmActor::KillAll();
      VmActor::control_actor = nullptr;
      VmControlActor::user_control_target = nullptr;
      // The saved pointer goes back before `ctrl` leaves scope, otherwise the global would point
      // at a dead stack object.
      g_pDuInputCtrl = saved;
    });
  }
};

// ---- Sub-actors -------------------------------------------------------------------------------

TEST_F(SkeletonActorTest, SubActorWithoutMainCharacterWarnsOnceAndStaysEmpty) {
  struct Case {
    s32 substatus;
    const char* warning;
    const char* other;
  };
  const Case cases[] = {
      {5, kRodWarning, kMountWarning},
      {7, kRodWarning, kMountWarning},
      {1, kMountWarning, kRodWarning},
      {4, kMountWarning, kRodWarning},
  };
  for (const Case& c : cases) {
    const std::string what = (testing::Message() << c.substatus).GetString();
    world([&] {
      VmAtelBuff* buf = buffer(0, 1);
      // The non-zero x and z make the later position checks meaningful: reading back 0 shows that
      // the constructor did not take the position when there was no main character.
      float v[4] = {3.0f, -1.0f, 5.0f, 0.0f};
      auto* a = new VmSkeletonActor(v, buf, static_cast<SUBACTOR_STATUS>(c.substatus));
      EXPECT_EQ(occurrences(warnings(), c.warning), 1) << what;
      EXPECT_EQ(occurrences(warnings(), c.other), 0) << what;
      EXPECT_EQ(a->subactor_status, c.substatus) << what;
      // The buffer passed in is not adopted, so it remains the test's to delete.
      EXPECT_EQ(a->atel_work, nullptr) << what;
      EXPECT_EQ(a->link_actor, nullptr) << what;
      EXPECT_EQ(a->GetPos()[0], 0.0f) << what;
      EXPECT_EQ(a->GetPos()[2], 0.0f) << what;
      EXPECT_EQ(QeLoadResourceTask::head, nullptr) << what;  // nothing requested
      delete a;                                      // nothing to release
      EXPECT_EQ(QeLoadResourceTask::head, nullptr) << what;
      delete buf;
    });
  }
}

TEST_F(SkeletonActorTest, SubActorWithMainCharacterLinksBothWaysAndSharesTheBuffer) {
  world([&] {
    VmAtelBuff* buf = buffer(0, 1);
    auto* rider = new VmSkeletonActor();
    rider->atel_work = buf;
    buf->actp = rider;
    // The constructor reaches the rider through the `actp` of the buffer it is given. Using a
    // second buffer with the same `actp` shows which one the mount keeps: the rider's `buf`, not
    // `other`.
    VmAtelBuff* other = buffer(0, 1);
    other->actp = rider;
    float v[4] = {3.0f, -1.0f, 5.0f, 0.0f};
    auto* mount = new VmSkeletonActor(v, other, SUB_PLOOVER1);
    EXPECT_EQ(mount->link_actor, rider);
    EXPECT_EQ(rider->link_actor, mount);
    EXPECT_EQ(mount->atel_work, buf);  // the main character's buffer, not the one given
    EXPECT_EQ(mount->GetPos()[0], 3.0f);
    // The input w is 0 but the stored one is 1, so the position is kept as a point and not copied
    // verbatim.
    EXPECT_EQ(mount->GetPos()[3], 1.0f);
    EXPECT_EQ(mount->subactor_status, SUB_PLOOVER1);
    EXPECT_NE(mount->IsPloover(), 0);
    EXPECT_FALSE(warned(kMountWarning));
    delete mount;
    delete rider;
    // Both actors hold `buf` as their atel_work, so the buffers are deleted only after the two
    // actors are gone.
    delete buf;
    delete other;
  });
}

// ---- Colour, action and constraint -------------------------------------------------------------

TEST_F(SkeletonActorTest, OnlyTheServerCharacterConstructorGivesSpopItsTransparentColour) {
  struct Case {
    bool with_dvdno;
    u32 resid;
    u32 color;
  };
  // The two colours differ only in the top byte, 0x00 against 0x80. The last row passes the same
  // "spop" id through the constructor that also takes a file number, and there the colour stays
  // opaque.
  const Case cases[] = {
      {false, SklFourCC("spop"), 0x00808080u},
      {false, SklFourCC("spo "), 0x80808080u},
      {false, 0, 0x80808080u},
      {true, SklFourCC("spop"), 0x80808080u},
  };
  for (const Case& c : cases) {
    const std::string what = (testing::Message() << c.with_dvdno << " " << std::hex << c.resid).GetString();
    world([&] {
      VmAtelBuff* buf = buffer(2, 0);
      float v[4] = {1.0f, 0.0f, 1.0f, 0.0f};
      auto* a = c.with_dvdno ? new VmSkeletonActor(v, buf, 3, c.resid) : new VmSkeletonActor(v, buf, c.resid);
      EXPECT_EQ(a->GetColor(), c.color) << what;
      EXPECT_EQ(a->initschid, c.resid) << what;
      EXPECT_EQ(a->atel_work, buf) << what;
      delete a;
      settle();
      delete buf;
    });
  }
}

TEST_F(SkeletonActorTest, ConstraintRuleHoldsBattleStancePlayersAndFlaggedMonsters) {
  struct Case {
    int type;
    s32 status;
    u32 monster;
    bool with_dvdno;
    int constrained;
  };
  // Type 0 is held by battle idle alone, and type 2 by MonsterFlag alone, even in normal idle.
  // Type 1 is not held in battle idle, and the last row shows that the constructor with a file
  // number leaves even a type 0 battle stance free.
  const Case cases[] = {
      {0, G_BTL_IDLE, 0, false, 1}, {0, G_NOR_IDLE, 0, false, 0}, {1, G_BTL_IDLE, 0, false, 0},
      {2, G_NOR_IDLE, 1, false, 1}, {2, G_BTL_IDLE, 0, false, 0}, {0, G_BTL_IDLE, 0, true, 0},
  };
  for (const Case& c : cases) {
    const std::string what = (testing::Message() << c.type << " " << c.status << " " << c.monster << " " << c.with_dvdno).GetString();
    world([&] {
      VmAtelBuff* buf = buffer(c.type, 1);
      buf->game_status = static_cast<GAME_STATUS>(c.status);
      buf->MonsterFlag = c.monster;
      float v[4] = {};
      auto* a = c.with_dvdno ? new VmSkeletonActor(v, buf, 0, 0u) : new VmSkeletonActor(v, buf, 0u);
      EXPECT_EQ(a->IsConstrain() != 0, c.constrained != 0) << what;
      // The constructor's rule writes slot 0 only. IsConstrain() looks at both slots, so slot 1 is
      // checked separately to be sure it stays clear.
      EXPECT_EQ(a->_is_constrain[0], c.constrained) << what;
      EXPECT_EQ(a->_is_constrain[1], 0) << what;
      delete a;
      settle();
      delete buf;
    });
  }
}

// ---- Accessors ---------------------------------------------------------------------------------

TEST_F(SkeletonActorTest, SetDirWrapsAnglesAndDoesNothingUnderDirectionLock) {
  world([&] {
    auto* a = new VmSkeletonActor();
    float d[4] = {0.5f, 7.0f, -7.0f, 1.0f};
    // The lock is set to 2 here, so a check for exactly 1 would let the angles through and fail
    // this test.
    a->is_direction_lock = 2;
    a->SetDir(d);
    EXPECT_EQ(a->GetDir()[0], 0.0f);
    EXPECT_EQ(a->GetDir()[1], 0.0f);
    EXPECT_EQ(a->GetDir()[2], 0.0f);
    a->is_direction_lock = 0;
    a->SetDir(d);
    EXPECT_EQ(a->GetDir()[0], 0.5f);
    // The wrap step is 6.283, not the full 2 pi: 7.0 becomes 0.717 and -7.0 becomes -0.717. A more
    // exact constant would shift the result by about 0.0002, more than EXPECT_FLOAT_EQ tolerates.
    EXPECT_FLOAT_EQ(a->GetDir()[1], 7.0f - 6.283f);
    EXPECT_FLOAT_EQ(a->GetDir()[2], -7.0f + 6.283f);
    delete a;
  });
}

TEST_F(SkeletonActorTest, EffectBitsAndConstraintFlags) {
  world([&] {
    auto* a = new VmSkeletonActor();
    // The bits add up to 0x105. Clearing bit 1 below has to leave 0x104, so DisableEffect must
    // touch only the bits it is given.
    a->EnableEffect(1 | 4 | 0x100);
    EXPECT_TRUE(a->IsEnvmap());
    EXPECT_FALSE(a->IsDistortion());
    EXPECT_TRUE(a->IsMasking());
    a->DisableEffect(1);
    EXPECT_FALSE(a->IsEnvmap());
    EXPECT_EQ(a->ef_param.effect_type, 4 | 0x100);
    a->DisableEffectAll();
    EXPECT_EQ(a->ef_param.effect_type, 0);
    // Only the value 1 sets a flag; either flag makes the actor constrained.
    a->IsConstrain(1, 1);
    EXPECT_NE(a->IsConstrain(), 0);
    // The first argument is the value and the second the slot. Writing 2 to slot 1 therefore
    // clears the 1 stored there by the previous call.
    a->IsConstrain(2, 1);
    EXPECT_EQ(a->IsConstrain(), 0);
    // A motion lock is the character sign-extended.
    a->IsMotionLock(static_cast<char>(-1));
    EXPECT_EQ(a->IsMotionLock(), -1);
    delete a;
  });
}

// ---- Notice mode -------------------------------------------------------------------------------

TEST_F(SkeletonActorTest, NoticeReceiversRegisteredByEveryCharacterStillActOnce) {
  struct Case {
    u8 race;
    float height;
  };
  // The race is that of the controlled character, not of the target. Races 5 and 6 scale the
  // target's -2 by 0.8 to give -1.6, while 1 and 7 use it unchanged.
  const Case cases[] = {{1, -2.0f}, {5, -2.0f * 0.8f}, {6, -2.0f * 0.8f}, {7, -2.0f}};
  for (const Case& c : cases) {
    const std::string what = (testing::Message() << int{c.race}).GetString();
    withInput([&](CDuInputCtrl&) {
      VmAtelBuff* buf = buffer(0, c.race);
      float v[4] = {};
      auto* own = new VmSkeletonActor(v, buf, 0u);
      auto* target = new Target();  // a second construction registers the same receivers
      EXPECT_EQ(CDuInputCtrl::duKeyCallBack[0], &SetNoticeOnCallBack) << what;
      EXPECT_EQ(CDuInputCtrl::duKeyCallBack[1], &SetNoticeOffCallBack) << what;
      // The receivers are plain functions that are given no actor, so they find the character and
      // its target through these two statics.
      VmActor::control_actor = own;
      VmControlActor::user_control_target = target;
      NoticeModeHeight = 0.0f;
      CDuInputCtrl::duKeyCallBack[0](0, 0);
      EXPECT_EQ(own->IsFreeRun(), 0) << what;
      // Both constructions registered the receivers, yet one notice-on asks the target for its
      // height once. The count is still 1 after notice-off, which does not ask again.
      EXPECT_EQ(target->asked, 1) << what;
      EXPECT_FLOAT_EQ(NoticeModeHeight, c.height) << what;
      CDuInputCtrl::duKeyCallBack[1](0, 0);
      EXPECT_EQ(own->IsFreeRun(), 1) << what;
      EXPECT_EQ(target->asked, 1) << what;
      delete target;
      delete own;
      settle();
      delete buf;
    });
  }
}

TEST_F(SkeletonActorTest, NoticeReceiversWithoutControlledActorOrTargetDoNothing) {
  withInput([&](CDuInputCtrl&) {
    auto* a = new VmSkeletonActor();
    CDuInputCtrl::duKeyCallBack[0](0, 0);  // no controlled actor
    CDuInputCtrl::duKeyCallBack[1](0, 0);
    VmActor::control_actor = a;
    NoticeModeHeight = 1.5f;
    CDuInputCtrl::duKeyCallBack[0](0, 0);  // no target: the height stays
    EXPECT_EQ(a->IsFreeRun(), 0);
    EXPECT_EQ(NoticeModeHeight, 1.5f);
    delete a;
  });
}

TEST_F(SkeletonActorTest, DestroyingTheControlledCharacterEndsNoticeModeOnlyWhenOn) {
  struct Case {
    bool controlled;
    char free_run;
    int sent;
  };
  // Free run 0 means notice mode is on. Only a controlled character in that state sends the event
  // when destroyed; a free-running one and an uncontrolled one send nothing.
  const Case cases[] = {{true, 0, 1}, {true, 1, 0}, {false, 0, 0}};
  for (const Case& c : cases) {
    const std::string what = (testing::Message() << c.controlled << " " << int{c.free_run}).GetString();
    withInput([&](CDuInputCtrl& ctrl) {
      auto* a = new VmSkeletonActor();
      // The counter is installed after the construction because the constructor registers its own
      // receivers and would overwrite it.
      CDuInputCtrl::duKeyCallBack[1] = countNoticeOff;
      ctrl.m_IsNotice = 1;  // the notice-off event goes only while the notice is on
      notice_off_sent = 0;
      if (c.controlled) VmActor::control_actor = a;
      a->IsFreeRun(c.free_run);
      delete a;
      EXPECT_EQ(notice_off_sent, c.sent) << what;
      EXPECT_EQ(VmActor::control_actor, nullptr) << what;
    });
  }
}

// ---- Destruction -------------------------------------------------------------------------------

TEST_F(SkeletonActorTest, DestructorReleasesPartFilesAndTheModel) {
  install(7060, partFile("face"));
  install(7061, partFile("body"));
  world([&] {
    QeResourceFile* part = QeResourceFile::ReferenceRead(7060, nullptr, nullptr, 0, 0);
    QeResourceFile* model = QeResourceFile::ReferenceRead(7061, nullptr, nullptr, 0, 0);
    settle();
    ASSERT_NE(part, nullptr);
    ASSERT_NE(model, nullptr);
    // Without these extra references the actor's release could drop the last one, and the counts
    // below would be read from a freed file.
    part->AddRef(1);  // the test's own references
    model->AddRef(1);
    const u32 part_refs = part->GetRefCnt(), model_refs = model->GetRefCnt();
    auto* a = new VmSkeletonActor();
    // Plain assignment adds no reference, so the actor takes over the one obtained by
    // ReferenceRead. That is why each count falls by exactly one from the value noted above.
    a->osm_resf[4] = part;
    a->model = model;
    delete a;
    EXPECT_EQ(part->GetRefCnt(), part_refs - 1);
    EXPECT_EQ(model->GetRefCnt(), model_refs - 1);
    part->Release();
    model->Release();
  });
}

// ---- Debug dump --------------------------------------------------------------------------------

TEST_F(SkeletonActorTest, DebugDumpListsTheCharactersStateForCharacterTypesOnly) {
  install(7060, partFile("face"));
  install(7061, motionFile({"idl0"}));
  install(7062, partFile("body"));
  world([&] {
    QeResourceFile* read = QeResourceFile::ReferenceRead(7060, nullptr, nullptr, 0, 0);
    QeResourceFile* motions = QeResourceFile::ReferenceRead(7061, nullptr, nullptr, 0, 0);
    settle();
    // This read is requested after settle(), so it is still pending when the dump runs. Stepping
    // the kernel before PutDebugData could complete it and change the "Read[7062]" entry.
    QeResourceFile* reading = QeResourceFile::ReferenceRead(7062, nullptr, nullptr, 0, 0);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(motions, nullptr);
    ASSERT_NE(reading, nullptr);
    ASSERT_FALSE(reading->IsReadDone());

    VmAtelBuff* buf = buffer(2, 0);
    buf->game_status = G_BTL_IDLE;
    auto* a = new VmSkeletonActor();
    a->atel_work = buf;
    // Each field gets a value that can be recognised in the dump. For example, is_hidegroup[2]
    // shows up as the third digit of PartsHide, and 0x1FF as IsSetUpDone:1FF. Fields left alone
    // print their defaults, many of them -1.
    a->scale = 2.5f;
    a->cib.amot_wep0 = 3;
    a->cib.waist_type = 2;
    a->is_setup_done = 0x1FF;
    a->mot_resid = SklFourCC("run0");
    a->move_vec_ratio = 0.5f;
    a->obj->is_hidegroup[2] = 1;
    // The motion file list: an entry without a file, a read file, a file still reading.
    QeResourceFile* files[3] = {nullptr, read, reading};
    int dvdnos[3] = {0, 7060, 7062};
    for (int i = 0; i < 3; ++i) {
      auto* r = new PaResfList();
      r->resf = files[i];
      r->dvdno = dvdnos[i];
      // Append works on a PaNode* head and may change it, so the typed list pointer is copied out
      // and written back after each entry.
      PaNode* head = a->mod_resf;
      r->Append(&head);
      a->mod_resf = static_cast<PaResfList*>(head);
    }
    // A motion on layer 0 at frame 4.
    auto* mod = motions->FindResourceUnder(QeResource::Mod, SklFourCC("idl0"));
    ASSERT_NE(mod, nullptr);
    PaMotionQue* q = a->obj->motionMan.motionQueList[0].Append(mod, 1.0f, 1.0f, 0, 0.0f, 0.0f, 4.0f, 0.0f);
    ASSERT_NE(q, nullptr);
    q->resid = SklFourCC("idl0");
    PaMOD* m = q->GetMod();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->nbFrame(), 29);  // 30 keys: the last key index while open
    ASSERT_EQ(m->GetSpeed(), 1.0f);

    // The hook is static and shared by all skeleton actors, so it is put back at the end. Only
    // EXPECT checks follow, and those do not return early, so the restoring line is reached.
    auto* const saved = VmSkeletonActor::debug_print;
    VmSkeletonActor::debug_print = capturePrint;
    printed().clear();
    a->PutDebugData();
    // Numbers as the debug printer's formatter writes them (%f with eight digits, %x in
    // capitals).
    const std::string expected = std::string() +
                                 "LookAtPos:20.0000000 0.00000000 0.00000000\n"
                                 "GraType:MON Race:0 GameStatus:1 RefCnt:0\n"
                                 "PartsHide:00100000 Wep2Kind:-1  4Legs:-1\n"
                                 "Scale:2.50000000 FootMat:-1 FootSize:-1\n"
                                 "Amot:3 InOut:-1 Shield:-1 Constrain:-1\n"
                                 "Waist:2 IsSetUpDone:1FF SysMotID:run0\n"
                                 "MoveRatio:0.50000000\n"
                                 "ResfList:[????][" + read->GetFileName() + "][Read[7062] Ref=" +
                                 std::to_string(reading->GetRefCnt()) + "]\n\n"
                                 "ModQue0[idl0][4.00000000/29.0000000]\n"
                                 "FootStepsID:    \n"
                                 "H:1.00000000 W:1.00000000 D:1.00000000\n";
    EXPECT_EQ(printed(), expected);

    // Doors, lifts and models print nothing.
    for (u8 type : {3, 4, 5}) {
      // The actor reads its type through the shared buffer, so changing it here is enough to run
      // the same actor as each type.
      buf->type = type;
      printed().clear();
      a->PutDebugData();
      EXPECT_EQ(printed(), "") << int{type};
    }
    VmSkeletonActor::debug_print = saved;

    // The list entries release their files.
    while (PaNode* n = a->mod_resf) {
      // Delete unlinks the node and updates the head, which is stored back before the node is
      // freed. The list is therefore valid at every step and empty when the actor is deleted.
      PaNode* head = n;
      n->Delete(&head);
      a->mod_resf = static_cast<PaResfList*>(head);
      delete n;
    }
    delete a;
    // The queued motion comes from this file, so the test's reference is dropped only after the
    // actor and its motion queue are gone.
    motions->Release();
    settle();
    delete buf;
  });
}

}  // namespace skeleton_actor_test

// A character buffer's actor: made by the character's kind (door, lift, ship, figure, pet,
// model-file figure), kept in place, given its monster-state and pop-up actions, its shadow and
// its mount or rod, made the control actor for the own character, and deleted again. The
// actors come from recording makers (AtelMakers) so that each construction and set-up call is
// seen; the figures are real skeleton actors whose motion list reads as loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_fishing.h"
#include "main/actor/door_actor.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"
#include "main/actor/lift_actor.h"
#include "main/actor/model_actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "tests/main/core/load_fixture.h"

namespace atel_object_test {

// The lowest byte becomes the first character, so 0x33696E69 reads "ini3". The expected log lines
// depend on this order.
std::string fourcc(u32 id) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(id >> (8 * i));
  return s;
}

// Everything the makers and the figures were asked, in order.
std::vector<std::string>& log() {
  // One list shared by every scene in the process. Scene's constructor clears it, so a second
  // Scene inside a test drops whatever the first had logged.
  static std::vector<std::string> l;
  return l;
}
std::string str(const char* what, long long v) { return std::string(what) + " " + std::to_string(v); }

// A figure that records the actions started on it and may say some already run.
class ObjFigure : public VmSkeletonActor {
 public:
  // made_at keeps the position passed at construction, apart from the actor's own pos, so a test
  // can tell where a figure was built from where it was placed afterwards.
  ObjFigure(const float* at, VmAtelBuff* b) : VmSkeletonActor(0u) {
    atel_work = b;
    std::memcpy(made_at, at, sizeof made_at);
    // Its motion list counts as read once it has a loaded model.
    if (loaded) model = restest::open(loadtest::image("modl", "body"));
  }
  // Records the request without starting anything: `running` is not updated here, so a test that
  // wants an action to count as running must set that field itself. " other" is added when the
  // target is not the figure itself.
  void SetAction(u32 id, VmActor* target, CVmSchStatus*) override {
    log().push_back("action " + fourcc(id) + (target == this ? "" : " other"));
  }
  // With `running` at 0 no nonzero action id is reported as running, so a new figure looks idle.
  int IsMovingAction(u32 id, VmActor*) override { return id == running; }
  void SetSahdowAlpha(u32 a) override {
    shadow = a;
    VmSkeletonActor::SetSahdowAlpha(a);
  }
  float made_at[4] = {};
  u32 running = 0;
  // 999 lies outside the alphas the cases expect (0 and 128), so a shadow that was never set
  // cannot pass for one that was.
  u32 shadow = 999;
  // Read in the constructor only: changing it affects figures made later, not those that already
  // exist. Scene puts it back to true, so a test must clear it after building its Scene and before
  // ObjectNew.
  static inline bool loaded = true;
};

// Makers: every call is logged; a maker whose `full` flag is set answers no room.
struct Makers {
  // Static because the maker lambdas capture nothing and can reach only static state. Each Scene
  // resets these values, so they must be set after the Scene is built.
  static inline bool fullMain = false, fullSub = false;
  // Not owned: the pointer is stale once the buffer deletes its second actor, so use it only while
  // actsubp is still set.
  static inline ObjFigure* lastSub = nullptr;
  // Every new actor allows control again (VmActor::Init); when this is 0 or 1 a new figure
  // puts it back to that, so that what the creation does with it can be seen.
  static inline int canControl = -1;

  static AtelActorMakers table() {
    // Starts from the real table, so a maker that is not replaced below keeps its normal
    // behaviour.
    AtelActorMakers m = AtelDefaultMakers();
    m.door = []() -> VmDoorActor* {
      // Logged before the room check, so a refused attempt still leaves its line in the log. The
      // other makers keep the same order.
      log().push_back("door");
      return fullMain ? nullptr : new VmDoorActor();
    };
    m.lift = []() -> VmLiftActor* {
      log().push_back("lift");
      return fullMain ? nullptr : new VmLiftActor();
    };
    m.model = [](int file, VmAtelBuff* b) -> VmModelActor* {
      log().push_back(str("model", file));
      if (fullMain) return nullptr;
      // Without its file: a model with no mesh, bound to the buffer as the real one is.
      auto* model = new VmModelActor(static_cast<QeResource*>(nullptr));
      // The buffer link has to be set by hand here, since this constructor is given no buffer; the
      // kind test checks that actp->atel_work is the buffer.
      model->atel_work = b;
      return model;
    };
    m.figure = [](float(&at)[4], VmAtelBuff* b, u32 resid) -> VmSkeletonActor* {
      log().push_back("figure " + (resid ? fourcc(resid) : std::string("-")));
      if (fullMain) return nullptr;
      auto* f = new ObjFigure(at, b);
      // Has to follow the construction, which itself sets can_control. The figure is built in the
      // middle of ObjectNew, so this is the one point where a test can change the flag before
      // ObjectNew goes on. -1 leaves it as the construction set it.
      if (canControl >= 0) VmActor::can_control = static_cast<char>(canControl);
      return f;
    };
    m.figureOfModel = [](float(&at)[4], VmAtelBuff* b, int dvdno, u32 resid) -> VmSkeletonActor* {
      // The motion id is added only when it is nonzero, so a figure without one logs just its
      // number, as in "figure of model 4".
      log().push_back(str("figure of model", dvdno) + (resid ? " " + fourcc(resid) : ""));
      return fullMain ? nullptr : new ObjFigure(at, b);
    };
    m.subActor = [](float(&at)[4], VmAtelBuff* b, SUBACTOR_STATUS s) -> VmSkeletonActor* {
      log().push_back(str("sub", s));
      if (fullSub) return nullptr;
      lastSub = new ObjFigure(at, b);
      // Ties the rider to its mount or rod, which gives the removal test a link to see cleared. It
      // needs actp to be set already, so the main actor has to come first; a main actor that is
      // not a skeleton gets no link.
      if (auto* rider = AtelSkeletonOfTest(b->actp)) rider->link_actor = lastSub;
      return lastSub;
    };
    m.openDoor = [](VmDoorActor*, char collision) { log().push_back(str("open, collision", collision)); };
    m.closeDoor = [](VmDoorActor*) { log().push_back("close"); };
    m.moveLift = [](VmLiftActor*, int floor) { log().push_back(str("floor", floor)); };
    // The log puts the id first and then the two times, unlike the parameter order: "ship seq2
    // 6000 7800" means start 6000, now 7800.
    m.shipAction = [](VmModelActor*, u32 start, u32 now, u32 id) {
      log().push_back("ship " + fourcc(id) + " " + std::to_string(start) + " " + std::to_string(now));
    };
    return m;
  }
  // The class is checked before the cast, so a null actor, a door, a lift or a model gives null
  // instead of a wrongly typed pointer.
  static VmSkeletonActor* AtelSkeletonOfTest(VmActor* a) {
    return a && a->IsKindOf(&VmSkeletonActor::classVmSkeletonActor) ? static_cast<VmSkeletonActor*>(a) : nullptr;
  }
};

// A buffer with the recording makers in place and no zone record (no own character) unless
// `own` is given.
struct Scene {
  Scene() {
    log().clear();
    Makers::fullMain = Makers::fullSub = false;
    Makers::lastSub = nullptr;
    Makers::canControl = -1;
    ObjFigure::loaded = true;
    // AtelMakers is a global, so the table must be in place before the first ObjectNew; the
    // destructor puts the default one back for later tests.
    AtelMakers = Makers::table();
    b = new VmAtelBuff;
    b->id = {20, 0x01000020};
    b->type = 2;
    LiftReadFlag = 0;
    EventRdyFlag = 0;
  }
  ~Scene() {
    // evep may point at this scene's own `ev`, a member and not a heap object, so the buffer lets
    // go of it before it is deleted.
    b->evep = nullptr;
    delete b;  // and its actors
    AtelMakers = AtelDefaultMakers();
    // The zone record is a member of this scene, so the global pointer would dangle after it.
    // control_actor is cleared below for the same reason: its actor went with the buffer.
    pGlobalNowZone = nullptr;
    VmActor::control_actor = nullptr;
    VmActor::can_control = 0;
    EventRdyFlag = 0;
  }
  // The own character's identity is `unique`.
  void own(u32 unique) {
    zone.UniqueNo = unique;
    pGlobalNowZone = &zone;
  }
  // An event of the character runs (ready or not) with its own position and direction.
  void event(bool ready, float x, float heading) {
    // Sets just the x position and the heading, the two values the cases compare. EventFlag and
    // evep belong to the buffer while EventRdyFlag is global, so "running" and "ready" can be
    // varied apart.
    ev.Eventpos[0] = x;
    ev.Eventdir[1] = heading;
    b->evep = &ev;
    b->EventFlag = 1;
    EventRdyFlag = ready ? 1 : 0;
  }
  // An unchecked cast: valid only when the buffer's kind and the makers gave an ObjFigure, so not
  // for doors, lifts or ships.
  ObjFigure* figure() { return static_cast<ObjFigure*>(b->actp); }
  VmAtelBuff* b = nullptr;
  GC_ZONE zone{};
  VmEvent ev{0, 1700, nullptr, 0};
};

// Each case goes through ObjectNew twice. The first call must make the actor and start what its
// status asks for; the second must log nothing and only move the actor to the buffer's new
// position.
TEST(ObjectNew, EachKindGetsItsActorSetUpByItsStatus) {
  loadtest::run([] {
    struct Case {
      const char* what;
      u8 kind;
      GAME_STATUS status;
      std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"an opened door keeping its collision", 3, G_DOOROPEN2, {"door", "open, collision 1"}},
        {"an opened door", 3, G_DOOROPEN, {"door", "open, collision 0"}},
        {"a platform door", 3, G_EVSP3, {"door", "open, collision 0"}},
        {"a closed door", 3, G_DOORCLOSE, {"door", "close"}},
        {"a lift at floor 3", 4, G_LIFT3, {"lift", "floor 3"}},
        {"a lift at floor 7", 4, G_LIFT7, {"lift", "floor 7"}},
        // Statuses outside the eight floors or routes start nothing.
        {"a lift with no floor", 4, G_NOR_IDLE, {"lift"}},
        {"a lift with a model status", 4, G_MODEL0, {"lift"}},
        {"a ship on route 2", 5, G_MODEL2, {"model 77", "ship seq2 6000 7800"}},
        {"a ship with no route", 5, G_LIFT7, {"model 77"}},
        {"a ship beyond the routes", 5, G_EVSP0, {"model 77"}},
    };
    for (const Case& c : cases) {
      Scene s;
      s.b->type = c.kind;
      s.b->DoorId = 77;
      s.b->server_statsu = c.status;
      // The ship's times come out multiplied by 60: start 100 is logged as 6000 and the game time
      // 130 as 7800.
      s.b->ModelStartTime = 100;
      s.b->pos[0] = 5.0f;
      s.b->dir[1] = 0.5f;
      ntGameTimeSet(130);
      EXPECT_TRUE(s.b->ObjectNew()) << c.what;
      EXPECT_EQ(log(), c.calls) << c.what;
      ASSERT_NE(s.b->actp, nullptr) << c.what;
      EXPECT_EQ(s.b->ResFlag, 1u) << c.what;
      // The case sets only server_statsu, so this shows that creation copies the server's status
      // into game_status.
      EXPECT_EQ(s.b->game_status, c.status) << c.what;
      EXPECT_EQ(s.b->actp->atel_work, s.b) << c.what;
      EXPECT_EQ(s.b->actp->VmActor::pos[0], 5.0f) << c.what;
      EXPECT_EQ(s.b->OldDirction, 0.5f) << c.what;
      EXPECT_EQ(LiftReadFlag, c.kind == 4 ? 1 : 0) << c.what;
      if (c.kind == 3) {
        EXPECT_EQ(static_cast<VmDoorActor*>(s.b->actp)->door_id, 77u) << c.what;
      }
      if (c.kind == 5) {
        // The model class has a pos of its own that hides VmActor's, so both copies are checked.
        // The qualified name above reads the base one.
        EXPECT_EQ(static_cast<VmModelActor*>(s.b->actp)->pos[0], 5.0f) << c.what;
      }
      // Later calls make nothing more.
      log().clear();
      s.b->pos[0] = 6.0f;
      s.b->ObjectNew();
      EXPECT_EQ(log(), std::vector<std::string>{}) << c.what;
      EXPECT_EQ(s.b->actp->VmActor::pos[0], 6.0f) << c.what;
    }
  });
}

// made_at and pos are compared separately because they can differ: a pet in an event is built at
// the buffer's x 5 and then placed at the event's 30, while another character is built at 30
// straight away. In state 1 the file number is race - 1, so race 5 gives model 4.
TEST(ObjectNew, FiguresAreBuiltByTheirStateAndPetsAppearAtTheirBuffer) {
  loadtest::run([] {
    struct Case {
      const char* what;
      u8 npcStat;
      int eventStat;  // -1: no event state
      bool pet;
      bool during;    // a ready event at x 30
      std::string made;
      float madeAt, placedAt;
    };
    const Case cases[] = {
        {"a character", 0, -1, false, false, "figure -", 5.0f, 5.0f},
        {"a character in an event", 0, -1, false, true, "figure -", 30.0f, 30.0f},
        {"state 1 from race 5", 1, -1, false, false, "figure of model 4", 5.0f, 5.0f},
        {"the event's state 1 over state 0", 0, 1, false, false, "figure of model 4", 5.0f, 5.0f},
        {"the event's state 0 over state 1", 1, 0, false, false, "figure -", 5.0f, 5.0f},
        {"a new pet", 0, -1, true, false, "figure spop", 5.0f, 5.0f},
        {"a new pet in an event", 0, -1, true, true, "figure spop", 5.0f, 30.0f},
    };
    for (const Case& c : cases) {
      Scene s;
      s.b->race = 5;
      s.b->NpcStat = c.npcStat;
      // Called only for 0 or above, since an event state of 0 is a real value that overrides
      // NpcStat 1; "no event state" has to mean never set.
      if (c.eventStat >= 0) s.b->SetEventNpcStat(static_cast<u8>(c.eventStat));
      s.b->PetNewFlag = c.pet ? 1 : 0;
      s.b->pos[0] = 5.0f;
      // Set before the first ObjectNew, so the creation itself already sees the event.
      if (c.during) s.event(true, 30.0f, 1.0f);
      ASSERT_TRUE(s.b->ObjectNew()) << c.what;
      ASSERT_FALSE(log().empty());
      // Only the first entry is compared: it shows which maker was chosen and with which motion
      // id, whatever is logged after it.
      EXPECT_EQ(log().front(), c.made) << c.what;
      ObjFigure* f = s.figure();
      EXPECT_EQ(f->made_at[0], c.madeAt) << c.what;
      EXPECT_EQ(f->made_at[3], 1.0f) << c.what;
      EXPECT_EQ(f->VmActor::pos[0], c.placedAt) << c.what;
      EXPECT_EQ(f->VmSkeletonActor::pos[0], c.placedAt) << c.what;
      // Its motions: none current, the buffer's defaults.
      EXPECT_EQ(f->mot_resid, AtelMotionId("    ")) << c.what;
      EXPECT_EQ(f->mot_def_resid[0], s.b->DefMotion) << c.what;
      EXPECT_EQ(f->mot_def_resid[1], s.b->WalkMotion) << c.what;
      EXPECT_EQ(f->mot_def_resid[2], s.b->RunMotion) << c.what;
    }
  });
}

// The actor is made at x 5 with heading 0 before anything changes. A heading of 4.0 is past a half
// turn, so it arrives as 4.0 - 6.283 = -2.283. While an event is not ready the actor follows
// neither source and stays at 5 and 0, although the buffer has moved to 6.
TEST(ObjectNew, AnActorAlreadyMadeFollowsTheBufferOrTheReadyEvent) {
  loadtest::run([] {
    struct Case {
      const char* what;
      bool event, ready;
      float x, heading;
    };
    const Case cases[] = {
        {"no event", false, false, 6.0f, 4.0f - 6.283f},
        {"a ready event", true, true, 30.0f, 1.0f},
        {"an event not ready yet", true, false, 5.0f, 0.0f},
    };
    for (const Case& c : cases) {
      Scene s;
      s.b->pos[0] = 5.0f;
      ASSERT_TRUE(s.b->ObjectNew());
      s.b->pos[0] = 6.0f;
      s.b->dir[1] = 4.0f;
      if (c.event) s.event(c.ready, 30.0f, 1.0f);
      s.b->ObjectNew();
      EXPECT_EQ(s.b->actp->VmActor::pos[0], c.x) << c.what;
      EXPECT_FLOAT_EQ(s.b->actp->VmActor::dir[1], c.heading) << c.what;
    }
  });
}

TEST(ObjectNew, AMonsterStartsItsStateActionOnlyOnAChangeAfterItsFirst) {
  loadtest::run([] {
    Scene s;
    s.b->MonsterFlag = 1;
    s.b->MonStat = 2;  // from its last record
    ASSERT_TRUE(s.b->ObjectNew());
    EXPECT_EQ(log(), std::vector<std::string>{"figure -"});  // no action at creation
    // The remembered state after creation is 0, not the 2 from the record, so the steps below are
    // changes counted from 0.
    EXPECT_EQ(s.b->MonStatold, 0u);
    struct Step {
      const char* what;
      u32 monStat;
      u32 running;  // the action already running on the actor
      std::vector<std::string> actions;
    };
    const Step steps[] = {
        {"a change to 3", 3, 0, {"action ini3"}},
        {"no change", 3, 0, {}},
        {"a change to 1 while it runs already", 1, AtelMotionId("ini1"), {}},
        {"a change to 0", 0, 0, {"action init"}},
    };
    for (const Step& st : steps) {
      log().clear();
      s.b->MonStat = st.monStat;
      // Set in every step because SetAction does not update it. In the third step "ini1" is
      // already running, so no action starts, yet MonStatold still moves to 1.
      s.figure()->running = st.running;
      s.b->ObjectNew();
      EXPECT_EQ(log(), st.actions) << st.what;
      EXPECT_EQ(s.b->MonStatold, st.monStat) << st.what;
    }
    // A character that is not a monster takes the state without an action.
    Scene npc;
    ASSERT_TRUE(npc.b->ObjectNew());
    log().clear();
    npc.b->MonStat = 3;
    npc.b->ObjectNew();
    EXPECT_EQ(log(), std::vector<std::string>{});
    EXPECT_EQ(npc.b->MonStatold, 3u);
    // Until its motions are read nothing is taken.
    Scene loading;
    // Cleared after the Scene, whose constructor sets it to true, and before ObjectNew, so this
    // figure has no model and its motions count as unread.
    ObjFigure::loaded = false;
    loading.b->MonsterFlag = 1;
    ASSERT_TRUE(loading.b->ObjectNew());
    loading.b->MonStat = 3;
    loading.b->ReqPopFlag = 3;
    loading.b->ObjectNew();
    // 7 is what the field holds before a state has been taken. The pop-up request below also stays
    // pending, so neither is lost while the motions load.
    EXPECT_EQ(loading.b->MonStatold, 7u);
    EXPECT_EQ(loading.b->ReqPopFlag, 3);
  });
}

// Requests 3 and 6 start "pop0" and "pop1". Other values such as 5 and 1 start nothing but are
// cleared too, so an unknown request does not linger until the next call.
TEST(ObjectNew, APopUpRequestStartsItsActionAndIsCleared) {
  loadtest::run([] {
    struct Case {
      s8 req;
      std::vector<std::string> actions;
    };
    const Case cases[] = {{3, {"action pop0"}}, {6, {"action pop1"}}, {5, {}}, {1, {}}};
    for (const Case& c : cases) {
      Scene s;
      ASSERT_TRUE(s.b->ObjectNew());
      log().clear();
      s.b->ReqPopFlag = c.req;
      s.b->ObjectNew();
      EXPECT_EQ(log(), c.actions) << int{c.req};
      EXPECT_EQ(s.b->ReqPopFlag, 0) << int{c.req};
    }
  });
}

// The shadow takes the alpha from the top byte of the actor's colour: 0x80808080 gives 128 and
// 0x00808080 gives 0. Despite their names the two flags switch the shadow off, and either one is
// enough to force 0.
TEST(ObjectNew, TheShadowFollowsTheFlagsAndTheActorsAlpha) {
  loadtest::run([] {
    struct Case {
      const char* what;
      bool shadowFlag, eventShadowFlag;
      u32 color;
      u32 shadow;
    };
    const Case cases[] = {
        {"opaque", false, false, 0x80808080u, 128},
        {"transparent", false, false, 0x00808080u, 0},
        {"no shadow asked, opaque", true, false, 0x80808080u, 0},
        {"no shadow in the event, opaque", false, true, 0x80808080u, 0},
    };
    for (const Case& c : cases) {
      Scene s;
      ASSERT_TRUE(s.b->ObjectNew());
      // The colour belongs to the actor, so it can be set only after the first call has made it;
      // the second call then derives the shadow from it.
      s.figure()->SetColor(c.color);
      s.b->ShadowFlag = c.shadowFlag;
      s.b->EventShadowFlag = c.eventShadowFlag;
      s.b->ObjectNew();
      EXPECT_EQ(s.figure()->shadow, c.shadow) << c.what;
    }
  });
}

TEST(ObjectNew, AMountMatchesItsIndexAndGivesWayToTheRodOnTheNextCall) {
  loadtest::run([] {
    // Indexes 1 and 2 share one mount, so the index cannot be used directly as an offset from
    // SUB_PLOOVER0: index 3 gives SUB_PLOOVER2.
    const SUBACTOR_STATUS mounts[] = {SUB_PLOOVER0, SUB_PLOOVER1, SUB_PLOOVER1, SUB_PLOOVER2};
    for (u32 index = 0; index < 4; ++index) {
      Scene s;
      s.b->server_statsu = G_NOR_PLOOVER;
      s.b->PlooverIndex = index;
      ASSERT_TRUE(s.b->ObjectNew());
      // The mount must be the last entry: the rider is made first, since the sub-actor maker links
      // to it through actp.
      EXPECT_EQ(log().back(), str("sub", mounts[index])) << index;
      ASSERT_NE(s.b->actsubp, nullptr);
      EXPECT_EQ(s.b->SubResFlag, 1u);
      EXPECT_EQ(s.b->SubResType, 0u);
      EXPECT_EQ(s.b->actsubp->isSubActor, 1);
      EXPECT_EQ(s.b->DefMotion, AtelMotionId("pli "));
      EXPECT_EQ(s.figure()->mot_def_resid[0], AtelMotionId("pli "));
      EXPECT_EQ(Makers::lastSub->mot_def_resid[0], AtelMotionId("pli "));
      EXPECT_EQ(s.figure()->mot_resid, AtelMotionId("    "));
    }

    Scene s;
    s.b->server_statsu = G_NOR_PLOOVER;
    s.b->PlooverIndex = 2;
    s.b->pos[0] = 5.0f;
    ASSERT_TRUE(s.b->ObjectNew());
    EXPECT_EQ(Makers::lastSub->VmActor::pos[0], 5.0f);
    // The status turns to fishing: the mount goes on this call, the rod comes on the next.
    s.b->game_status = G_NOR_FISHING;
    // Raised so that the reset can be seen: making the rod has to put it back to 0, along with
    // choosing new fishing counters.
    FishReqCancelFlag = 1;
    log().clear();
    s.b->ObjectNew();
    EXPECT_EQ(log(), std::vector<std::string>{});
    // One call either removes a second actor or makes one, not both. The old one goes first, with
    // its flag and the rider's link, and only the next call finds the place free for the rod.
    EXPECT_EQ(s.b->actsubp, nullptr);
    EXPECT_EQ(s.b->SubResFlag, 0u);
    EXPECT_EQ(s.figure()->link_actor, nullptr);
    EXPECT_EQ(s.figure()->mot_resid, AtelMotionId("    "));
    s.b->ObjectNew();
    EXPECT_EQ(log(), std::vector<std::string>{"sub 5"});
    // SubResType tells what the second actor is, 0 for a mount and 1 for a rod; SubResFlag alone
    // says only that there is one.
    EXPECT_EQ(s.b->SubResType, 1u);
    // Checked as a range because the count is not a fixed number; both ends, 300 and 1800, are
    // allowed.
    EXPECT_GE(s.b->FishingCounter, 300);
    EXPECT_LE(s.b->FishingCounter, 1800);
    EXPECT_EQ(s.b->FishingStartCounter, 180);
    EXPECT_EQ(FishReqCancelFlag, 0);
    // Any other status removes the rod.
    s.b->game_status = G_NOR_IDLE;
    s.b->ObjectNew();
    EXPECT_EQ(s.b->actsubp, nullptr);
    EXPECT_EQ(s.b->SubResFlag, 0u);
  });
}

TEST(ObjectNew, AMountIndexBeyondTheMountsMakesNoneAndSaysSoOnce) {
  loadtest::run([] {
    for (u32 index = 4; index < 8; ++index) {
      Scene s;
      // The message buffer is not part of Scene, so it is emptied by hand; otherwise text from an
      // earlier index would stay in it.
      loadtest::said().clear();
      s.b->server_statsu = G_NOR_PLOOVER;
      s.b->PlooverIndex = index;
      ASSERT_TRUE(s.b->ObjectNew());
      // The second call tries the bad index again. It must still make no mount, and it must not
      // repeat the message.
      s.b->ObjectNew();
      EXPECT_EQ(log(), std::vector<std::string>{"figure -"}) << index;
      EXPECT_EQ(s.b->actsubp, nullptr) << index;
      EXPECT_EQ(s.b->SubResFlag, 0u) << index;
      const std::string line = "mount index " + std::to_string(index) + " names no mount";
      const std::string& said = loadtest::said();
      const std::size_t at = said.find(line);
      EXPECT_NE(at, std::string::npos) << said;
      // Searching from at + 1 finds a second copy. If the first search failed, npos + 1 wraps to 0
      // and this search also finds nothing, so only the check above fails.
      EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "said twice: " << said;
    }
  });
}

TEST(ObjectNew, WithoutRoomTheCallIsRetriedNextTime) {
  loadtest::run([] {
    // No room for the main actor: nothing is left behind and the next call makes it.
    for (u8 kind : {u8{2}, u8{3}, u8{4}, u8{5}}) {
      Scene s;
      s.b->type = kind;
      // The refusal happens inside ObjectNew, which must return false and leave ResFlag at 0 and
      // actp null. That state is what lets the next call start over.
      Makers::fullMain = true;
      EXPECT_FALSE(s.b->ObjectNew()) << int{kind};
      EXPECT_EQ(s.b->ResFlag, 0u) << int{kind};
      EXPECT_EQ(s.b->actp, nullptr) << int{kind};
      Makers::fullMain = false;
      EXPECT_TRUE(s.b->ObjectNew()) << int{kind};
      EXPECT_EQ(s.b->ResFlag, 1u) << int{kind};
      EXPECT_NE(s.b->actp, nullptr) << int{kind};
    }
    // No room for the mount: the rider stays, the mount comes on a later call.
    Scene s;
    s.b->server_statsu = G_NOR_PLOOVER;
    Makers::fullSub = true;
    ASSERT_TRUE(s.b->ObjectNew());
    // Kept to show that the later call adds the mount to the same rider instead of building the
    // rider again.
    VmActor* rider = s.b->actp;
    EXPECT_EQ(s.b->ResFlag, 1u);
    EXPECT_EQ(s.b->SubResFlag, 0u);
    EXPECT_EQ(s.b->actsubp, nullptr);
    Makers::fullSub = false;
    s.b->ObjectNew();
    EXPECT_EQ(s.b->actp, rider);
    EXPECT_EQ(s.b->SubResFlag, 1u);
    EXPECT_NE(s.b->actsubp, nullptr);
  });
}

TEST(ObjectNew, OnlyTheOwnCharactersActorBecomesControlledAndOnlyWhenControlIsAllowed) {
  loadtest::run([] {
    struct Case {
      const char* what;
      u32 own;
      char canControl;
      bool controlled;
    };
    const Case cases[] = {
        {"own, control allowed", 0x00000020, 1, true},
        {"own, control not allowed", 0x00000020, 0, false},
        {"another character", 0x00000099, 1, false},
    };
    for (const Case& c : cases) {
      Scene s;
      // Replaces the scene's default id, 0x01000020, so that the number equals the own UniqueNo of
      // 0x20 in the first two cases.
      s.b->id = {20, 0x00000020};
      s.own(c.own);
      Makers::canControl = c.canControl;
      ASSERT_TRUE(s.b->ObjectNew());
      // actp is not null here, so a null control_actor compares as false; the same line covers
      // both the controlled and the uncontrolled cases.
      EXPECT_EQ(VmActor::control_actor == s.b->actp, c.controlled) << c.what;
    }
  });
}

TEST(ObjectDelete, TheActorsGoAndAPendingExtraMotionIsMarkedForReloading) {
  loadtest::run([] {
    struct Case {
      s8 before, after;
    };
    // Modes 1, 2 and 3 end as 3, the value that asks for reloading; 0, 4 and 9 are left alone. The
    // change depends on there being an actor, as the case without one shows further down.
    const Case cases[] = {{0, 0}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {9, 9}};
    for (const Case& c : cases) {
      Scene s;
      s.b->server_statsu = G_NOR_PLOOVER;
      ASSERT_TRUE(s.b->ObjectNew());
      ASSERT_NE(s.b->actsubp, nullptr);
      // Counted after both actors exist, so the check is a difference: rider and mount make
      // exactly two fewer, however many other actors are alive.
      const int actors = VmActor::GetActorsNum();
      s.b->ExtMotionMode = c.before;
      s.b->EmotReadFlag = 1;
      s.b->ObjectDelete();
      EXPECT_EQ(s.b->ExtMotionMode, c.after) << int{c.before};
      EXPECT_EQ(VmActor::GetActorsNum(), actors - 2);
      EXPECT_EQ(s.b->actp, nullptr);
      EXPECT_EQ(s.b->actsubp, nullptr);
      EXPECT_EQ(s.b->ResFlag, 0u);
      EXPECT_EQ(s.b->SubResFlag, 0u);
      EXPECT_EQ(s.b->EmotReadFlag, 0u);
    }
    // Without an actor the extra motion stays as it is.
    Scene none;
    none.b->ExtMotionMode = 1;
    none.b->ObjectDelete();
    EXPECT_EQ(none.b->ExtMotionMode, 1);
    // Actors the zone's close deleted already are not deleted again.
    Scene closed;
    closed.b->server_statsu = G_NOR_PLOOVER;
    ASSERT_TRUE(closed.b->ObjectNew());
    // Deletes the actors without going through the buffer, so the ObjectDelete after it must not
    // delete them a second time and must still leave both pointers null.
    VmActor::KillAll();
    closed.b->ObjectDelete();
    EXPECT_EQ(closed.b->actp, nullptr);
    EXPECT_EQ(closed.b->actsubp, nullptr);
  });
}

// Outside an event nothing moves. In one, another character takes x 9 in buffer and actor but
// keeps its heading. A door's buffer moves to 9 while its actor stays at 5. The own character
// needs bit 0x01 of CliEventMode, and then takes the heading 1.5 as well.
TEST(ActorPlacing, AnEventReleasesTheCharacterAtItsReportedPosition) {
  loadtest::run([] {
    struct Case {
      const char* what;
      u8 kind;
      bool own, modeBit, event;
      float bufferX, actorX, actorHeading;
    };
    // Before: pos x 5, spos x 9, the actor at 5 heading 0; dir heading 1.5.
    const Case cases[] = {
        {"another character", 2, false, false, true, 9.0f, 9.0f, 0.0f},
        {"outside an event", 2, false, false, false, 5.0f, 5.0f, 0.0f},
        {"a door", 3, false, false, true, 9.0f, 5.0f, 0.0f},
        {"the own character without the mode bit", 0, true, false, true, 5.0f, 5.0f, 0.0f},
        {"the own character with the mode bit", 0, true, true, true, 9.0f, 9.0f, 1.5f},
    };
    for (const Case& c : cases) {
      Scene s;
      s.b->type = c.kind;
      s.b->pos[0] = 5.0f;
      ASSERT_TRUE(s.b->ObjectNew());
      // Set after ObjectNew so that the actor still stands at 5 and a move to 9 can come only from
      // SetAllPos.
      s.b->spos[0] = 9.0f;
      s.b->dir[1] = 1.5f;
      s.b->groundflag = 1;
      s.b->ActorInfo = c.own ? kActorInfoOwn : 0;
      s.b->EventFlag = c.event ? 1 : 0;
      CliEventMode = c.modeBit ? 0x01 : 0;
      s.b->SetAllPos();
      // This global is not reset by Scene, so it goes back to 0 at once and the bit does not reach
      // later cases.
      CliEventMode = 0;
      EXPECT_EQ(s.b->pos[0], c.bufferX) << c.what;
      EXPECT_EQ(s.b->actp->VmActor::pos[0], c.actorX) << c.what;
      EXPECT_EQ(s.b->actp->VmActor::dir[1], c.actorHeading) << c.what;
      s.b->EventFlag = 0;
    }
  });
}

// The event is left not ready, so this copy does not wait for EventRdyFlag. The heading 7.0 is
// wrapped in the actor to 7.0 - 2 * 3.1415 = 0.717, while OldDirction keeps the plain 7.0.
TEST(ActorPlacing, TheEventPositionGoesIntoAFiguresActorOnly) {
  loadtest::run([] {
    struct Case {
      const char* what;
      u8 kind;
      bool event;
      float actorX, heading, oldDir;
    };
    const Case cases[] = {
        {"a figure in an event", 2, true, 30.0f, 7.0f, 7.0f},
        {"a figure outside an event", 2, false, 5.0f, 0.0f, 0.0f},
        {"a door in an event", 3, true, 5.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
      Scene s;
      s.b->type = c.kind;
      s.b->pos[0] = 5.0f;
      ASSERT_TRUE(s.b->ObjectNew());
      s.event(false, 30.0f, 7.0f);
      // Overrides the flag that event() has just set. In the second case evep still points at the
      // event but the flag is 0, which shows that the flag decides.
      s.b->EventFlag = c.event ? 1 : 0;
      s.b->CopyAllPosEvent();
      EXPECT_EQ(s.b->actp->VmActor::pos[0], c.actorX) << c.what;
      // The actor's base direction is wrapped beyond a full turn by the remainder of a half.
      EXPECT_FLOAT_EQ(s.b->actp->VmActor::dir[1], c.heading > 6.283f ? std::fmod(c.heading, 3.1415f) : c.heading)
          << c.what;
      EXPECT_EQ(s.b->OldDirction, c.oldDir) << c.what;
      // The copy goes from the event to the actor only; the buffer keeps its own position.
      EXPECT_EQ(s.b->pos[0], 5.0f) << c.what;
    }
    // The snap places every kind, a door too.
    Scene door;
    door.b->type = 3;
    ASSERT_TRUE(door.b->ObjectNew());
    door.b->spos[0] = 11.0f;
    // Unlike the two calls above, this one needs no event and leaves no kind out: spos goes into
    // both the buffer and the door's actor.
    door.b->CopyAllSPos();
    EXPECT_EQ(door.b->pos[0], 11.0f);
    EXPECT_EQ(door.b->actp->VmActor::pos[0], 11.0f);
  });
}

}  // namespace atel_object_test

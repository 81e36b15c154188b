// Dolls: the snapshot of a master actor's placement, the two ways a doll moves (fixed and
// tracking), the counts it passes to its master, and the ends of its life.
#include <gtest/gtest.h>

#include <functional>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/doll_actor.h"
#include "tests/main/core/res_fixture.h"

namespace doll_actor_test {

// A master whose element point e lies at pos + (e, 2e, 3e) and whose sizes are set apart.
class MasterActor : public VmActor {
 public:
  int GetElem(int e, float* out) override {
    if (e >= EID_NORMAL_MAX) return 0;
    for (int i = 0; i < 3; ++i) out[i] = pos[i] + static_cast<float>(e * (i + 1));
    out[3] = 1.0f;
    return 1;
  }
  float GetWidthScale() override { return 1.5f; }
  float GetHeightScale() override { return 0.5f; }
  float GetDepthScale() override { return 2.0f; }
};

// An attachment that notes when the actor it is attached to goes.
struct Probe : QeAttachments {
  int* gone;
  explicit Probe(int* g) : gone(g) {}
  int OnDeleteCaster() override {
    ++*gone;
    return 0;
  }
  int OnDeleteTarget() override {
    ++*gone;
    return 0;
  }
};

void withActors(const std::function<void()>& body) {
  restest::run([&] {
    VmActor::SysInit();
    body();
    VmActor::KillAll();
  });
}

MasterActor* master(float x, float y, float z, float yaw) {
  auto* m = new MasterActor();
  m->pos[0] = x;
  m->pos[1] = y;
  m->pos[2] = z;
  m->pos[3] = 1.0f;
  m->dir[1] = yaw;
  return m;
}

void moveTo(VmActor* m, float x, float y, float z, float yaw) {
  m->pos[0] = x;
  m->pos[1] = y;
  m->pos[2] = z;
  m->dir[1] = yaw;
}

bool listed(VmActor* a) {
  for (VmActor* b = VmActor::top; b; b = b->next)
    if (b == a) return true;
  return false;
}

TEST(DollActor, AFixedDollKeepsTheMomentItWasMade) {
  withActors([] {
    MasterActor* m = master(10, -1, 4, 0.5f);
    auto* doll = new VmDollActor(m, 0);
    EXPECT_FALSE(listed(doll));  // out of the per-frame walk
    EXPECT_EQ(VmActor::GetHead(), m);
    EXPECT_EQ(m->GetNext(), nullptr);
    // Effects attached to the doll see through it to the master.
    int gone = 0;
    Probe effect(&gone);
    effect.SetCaster(doll);
    effect.SetTarget(doll);
    EXPECT_EQ(effect.GetMasterCaster(), m);
    EXPECT_EQ(effect.GetMasterTarget(), m);
    moveTo(m, 20, -1, 8, 1.5f);
    VmActor::SysMove();
    const float* p = doll->GetPos();
    EXPECT_FLOAT_EQ(p[0], 10);
    EXPECT_FLOAT_EQ(p[2], 4);
    EXPECT_FLOAT_EQ(doll->GetDir()[1], 0.5f);
    EXPECT_FLOAT_EQ(doll->GetWidthScale(), 1.5f);
    EXPECT_FLOAT_EQ(doll->GetHeightScale(), 0.5f);
    EXPECT_FLOAT_EQ(doll->GetDepthScale(), 2.0f);
    struct Case {
      int eid;
      int answer;
      float x;  // the point's x
    } cases[] = {{0, 1, 10}, {12, 1, 22}, {47, 1, 57},
                 // Points past the snapshot: the doll's position and 0.
                 {48, 0, 10}, {53, 0, 10}, {127, 0, 10}};
    for (const Case& c : cases) {
      alignas(16) float out[4] = {-7, -7, -7, -7};
      EXPECT_EQ(doll->GetElem(c.eid, out), c.answer) << c.eid;
      EXPECT_FLOAT_EQ(out[0], c.x) << c.eid;
      EXPECT_FLOAT_EQ(out[3], 1.0f) << c.eid;
    }
    delete m;  // takes the doll with it
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(effect.caster, nullptr);
  });
}

TEST(DollActor, ATrackingDollFollowsOnlyTheTranslation) {
  withActors([] {
    MasterActor* m = master(10, -1, 4, 0.5f);
    auto* doll = new VmDollActor(m, 1);
    EXPECT_TRUE(listed(doll));
    // The list walks that game code uses never meet it.
    int seen = 0;
    for (VmActor* a = VmActor::GetHead(); a; a = a->GetNext()) {
      EXPECT_NE(a, doll);
      ++seen;
    }
    EXPECT_EQ(seen, 1);
    moveTo(m, 13, -2, 9, 2.0f);  // moved by (3, -1, 5) and turned
    VmActor::SysMove();
    EXPECT_FLOAT_EQ(doll->GetPos()[0], 13);
    EXPECT_FLOAT_EQ(doll->GetPos()[1], -2);
    EXPECT_FLOAT_EQ(doll->GetPos()[2], 9);
    EXPECT_FLOAT_EQ(doll->GetDir()[1], 0.5f);
    alignas(16) float out[4];
    ASSERT_EQ(doll->GetElem(VmActor::EID_HEIGHT, out), 1);
    // Taken at (10 + 12, -1 + 24, 4 + 36), then moved by (3, -1, 5).
    EXPECT_FLOAT_EQ(out[0], 25);
    EXPECT_FLOAT_EQ(out[1], 22);
    EXPECT_FLOAT_EQ(out[2], 45);
    EXPECT_FLOAT_EQ(out[3], 1);
    delete m;
  });
}

TEST(DollActor, CountsGoToTheMasterAndScheduleReferencesToBoth) {
  withActors([] {
    MasterActor* m = master(0, 0, 0, 0);
    VmAtelBuff buff;
    m->atel_work = &buff;
    auto* doll = new VmDollActor(m, 0);
    doll->AddRef();
    doll->AddRef();
    doll->SubRef();
    EXPECT_EQ(m->ref_cnt, 1);
    EXPECT_EQ(doll->ref_cnt, 0);
    doll->AddLock();
    doll->AddLock();
    doll->SubLock();
    EXPECT_EQ(buff.ActorLockFlag, 1);
    doll->AddSchRef();
    doll->AddSchRef();
    EXPECT_EQ(m->sch_ref_cnt, 2);
    EXPECT_EQ(doll->sch_ref_cnt, 2);
    // The master's files, not the doll's own (it has no model).
    restest::ResourceImage img;
    img.dir(restest::resName("mdl")).end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    m->SetModel(f);
    EXPECT_EQ(doll->IsReadComplete(), 1);
    m->SetModel(nullptr);
    EXPECT_EQ(doll->IsReadComplete(), 0);
    f->Release();
    doll->SubSchRef();
    EXPECT_EQ(m->sch_ref_cnt, 1);
    // The last reference ends the doll: it leaves the master's chain.
    ASSERT_NE(m->attached_caster, nullptr);
    doll->SubSchRef();
    EXPECT_EQ(m->sch_ref_cnt, 0);
    EXPECT_EQ(m->attached_caster, nullptr);
    m->atel_work = nullptr;
    delete m;
  });
}

TEST(DollActor, EndsWithItsLastAttachmentOrWithItsMaster) {
  withActors([] {
    MasterActor* m = master(0, 0, 0, 0);
    int gone = 0;
    // The last attachment leaving ends the doll; one of two does not.
    auto* doll = new VmDollActor(m, 1);
    auto* a = new Probe(&gone);
    auto* b = new Probe(&gone);
    a->SetCaster(doll);
    b->SetTarget(doll);
    delete a;
    EXPECT_EQ(m->attached_caster, static_cast<QeAttachments*>(doll));
    delete b;
    EXPECT_EQ(m->attached_caster, nullptr);
    EXPECT_FALSE(listed(doll));
    // Deleting the master deletes its dolls, and the doll's own attachments hear of it.
    auto* fixed = new VmDollActor(m, 0);
    auto* tracking = new VmDollActor(m, 1);
    Probe on_fixed(&gone), on_tracking(&gone);
    on_fixed.SetCaster(fixed);
    on_tracking.SetTarget(tracking);
    gone = 0;
    delete m;
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(on_fixed.caster, nullptr);
    EXPECT_EQ(on_tracking.target, nullptr);
    EXPECT_EQ(VmActor::top, nullptr);
  });
}

}  // namespace doll_actor_test

// The effects' actor hook table as start-up installs it: buffers by unique number in the
// zone session's table, their actors, direct actors by name and the camera's shake.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_effect.h"
#include "main/effect/effect.h"
#include "main/effect/sch_status.h"
#include "tests/main/actor/no_heaps.h"

namespace effect_hooks_test {

// Buffers placed in ActerBuffPtr for one test and taken out again.
struct BuffTable {
  // A buffer deletes the actors it holds when it goes; the test's actors live on its stack.
  ~BuffTable() {
    for (VmAtelBuff*& p : ActerBuffPtr) p = nullptr;
    for (VmAtelBuff& b : buffs) b.actp = b.actsubp = nullptr;
  }
  VmAtelBuff* put(int index, u32 unique, VmActor* actor = nullptr) {
    VmAtelBuff& b = buffs[used++];
    b.id.GuideNo = static_cast<u32>(index);
    b.id.UniqueNo = unique;
    b.actp = actor;
    ActerBuffPtr[index] = &b;
    return &b;
  }
  VmAtelBuff buffs[8];
  int used = 0;
};

TEST(EffectActorHooks, FindBuffersByUniqueNumberAndTheirActors) {
  const actortest::NoHeaps heaps;
  AtelInstallEffectHooks();
  const QeEffectActorHooks& h = QeGetEffectActorHooks();
  VmActor first, last;
  BuffTable t;
  VmAtelBuff* empty = t.put(3, 0);           // an empty buffer: unique number 0
  VmAtelBuff* at5 = t.put(5, 0x1234, &first);
  VmAtelBuff* twin = t.put(9, 0x1234);       // the same number later in the table
  VmAtelBuff* at1791 = t.put(1791, 0x01000123, &last);
  t.put(1792, 0x1000000);                    // the room's door is not a reported character
  VmAtelBuff* noActor = t.put(700, 0x77);
  (void)empty;
  (void)twin;

  struct Case {
    u32 unique;
    VmAtelBuff* buff;
    VmAttachActor* actor;
  };
  const Case cases[] = {
      {0x1234, at5, &first},            // the first entry wins
      {0x01000123, at1791, &last},      // the last entry walked
      {0x77, noActor, nullptr},         // a buffer without an actor
      {0x1000000, nullptr, nullptr},    // entry 1792 is not walked
      {0, nullptr, nullptr},            // never an empty buffer
      {0x4321, nullptr, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.unique);
    VmAtelBuff* b = h.find_buff(k.unique);
    EXPECT_EQ(b, k.buff);
    EXPECT_EQ(h.buff_actor(b), k.actor);
  }
  // The actor found is the actor itself, seen as an attachment holder.
  first.pos[0] = 12.5f;
  EXPECT_EQ(h.buff_actor(at5)->GetPos()[0], 12.5f);
  EXPECT_EQ(SearchUniqueID(0x1234), &at5->id);
  EXPECT_EQ(SearchUniqueID(0x4321), nullptr);
}

// A battle result record: byte 0 skipped, then fields from each byte's lowest bit up.
std::vector<u8> battleRecord(u32 caster, u32 target) {
  std::vector<u8> r{0xFF};
  int pos = 0;
  const auto put = [&](u64 v, int n) {
    for (int i = 0; i < n; ++i, ++pos) {
      if (pos % 8 == 0) r.push_back(0);
      if (v >> i & 1) r.back() |= static_cast<u8>(1u << (pos % 8));
    }
  };
  put(caster, 32), put(1, 6), put(0, 4), put(1, 4), put(0, 32);  // one target
  put(target, 32), put(1, 4);                                     // one result
  put(0, 2), put(0, 2), put(0, 10), put(0, 4), put(0, 5), put(25, 16), put(1, 9), put(0, 32);
  put(0, 1), put(0, 1);  // no added effect, no reaction
  return r;
}

TEST(EffectActorHooks, ABattleStatusReachesTheCharactersOfItsAction) {
  const actortest::NoHeaps heaps;
  AtelInstallEffectHooks();
  VmActor caster, target;
  BuffTable t;
  VmAtelBuff* c = t.put(40, 0x00000040, &caster);
  VmAtelBuff* g = t.put(1600, 0x01000640, &target);  // a pet's entry
  CVmSchStatus st;
  std::vector<u8> rec = battleRecord(0x00000040, 0x01000640);
  ASSERT_EQ(st.Unpack(rec.data(), static_cast<u32>(rec.size())), &st);
  EXPECT_EQ(st.GetCasterAtelBuf(), c);
  EXPECT_EQ(st.GetTargetAtelBuf(0), g);
  EXPECT_EQ(st.GetCaster(), static_cast<VmAttachActor*>(&caster));
  EXPECT_EQ(st.GetTarget(), static_cast<VmAttachActor*>(&target));
  // A character that left (its buffer emptied in place) is no longer found.
  g->id.UniqueNo = 0;
  g->actp = nullptr;
  CVmSchStatus later;
  ASSERT_EQ(later.Unpack(rec.data(), static_cast<u32>(rec.size())), &later);
  EXPECT_EQ(later.GetTargetAtelBuf(0), nullptr);
  EXPECT_EQ(later.GetTarget(), nullptr);
}

TEST(EffectActorHooks, DirectActorsAreFoundByTheirFourCharacterName) {
  const actortest::NoHeaps heaps;
  AtelInstallEffectHooks();
  const QeEffectActorHooks& h = QeGetEffectActorHooks();
  VmActor a, b, c;
  std::strcpy(a.debug_name, "door");
  std::strcpy(b.debug_name, "lift");
  std::strcpy(c.debug_name, "lift");
  const auto id = [](const char (&s)[5]) {
    return static_cast<u32>(static_cast<u8>(s[0])) | static_cast<u32>(static_cast<u8>(s[1])) << 8 |
           static_cast<u32>(static_cast<u8>(s[2])) << 16 | static_cast<u32>(static_cast<u8>(s[3])) << 24;
  };
  EXPECT_EQ(h.find_direct_actor(id("door")), &a);
  EXPECT_EQ(h.find_direct_actor(id("lift")), &c);  // made last, so nearer the head of the list
  EXPECT_EQ(h.find_direct_actor(id("doo ")), nullptr);
  EXPECT_EQ(h.find_direct_actor(id("DOOR")), nullptr);
  // Motions go to skeleton actors only; anything else holding attachments is left alone.
  VmAttachActor holder;
  h.request_motion(&holder, id("idl0"), 0);
  h.request_motion(&a, id("idl0"), 0);
}

TEST(EffectActorHooks, CameraShakeStartsOrSpeedsUpTheShake) {
  AtelInstallEffectHooks();
  const QeEffectActorHooks& h = QeGetEffectActorHooks();
  struct Case {
    float v, g;        // before
    float power;
    float v_after, g_after;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 1.0f, 1.0f, 0.125f},     // a new shake
      {0.5f, 0.1f, 0.2f, 0.5f, 0.1f},       // running, power not above twice the speed: unchanged
      {0.5f, -0.1f, 4.0f, 0.5f, 0.5f},      // running: offset kept, speed raised
  };
  for (const Case& k : cases) {
    master_camera.vib_v = k.v;
    master_camera.vib_g = k.g;
    h.camera_shake(k.power, 30);
    EXPECT_EQ(master_camera.vib_v, k.v_after) << k.power;
    EXPECT_EQ(master_camera.vib_g, k.g_after) << k.power;
  }
  master_camera.vib_v = master_camera.vib_g = 0.0f;
}

}  // namespace effect_hooks_test

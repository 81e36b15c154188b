// A map whose only ground is a floor at height 1.5 (y grows downwards) under x and z from 4 to
// 16, loaded with the world renderer so that the event opcodes' ground queries meet it.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "main/render/chain.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_vect_collision.h"
#include "tests/main/render/collision_fixture.h"
#include "tests/main/render/world_fixture.h"

namespace eventtest {

class EventGround : public worldtest::WorldTest {
 protected:
  static constexpr float kFloor = 1.5f;

  void onGround(const std::function<void()>& body) {
    world([&] {
      ASSERT_NE(restest::open(collisiontest::floorZone(kFloor, 4)), nullptr);
      ASSERT_EQ(MapManager.map_num, 1) << worldtest::errors();
      InitDMA();
      dmaVif1 = sceDmaGetChan(SCE_DMA_VIF1);
      IsBackClipCheck = 0;
      body();
      LU_SetCollisionHooks({});
      dmaVif0 = dmaVif1 = dmaGif = dmaSPR = nullptr;
      chain_top = LU_DmaChain{};
    });
  }
};

}  // namespace eventtest

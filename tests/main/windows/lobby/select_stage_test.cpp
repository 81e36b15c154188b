// The select screen's stage and camera: the ring of sixteen places and their eye points, the
// camera at rest on entry 0, the glides between neighbours and across the ring, their length in
// frames, a glide of no length, and the far eye point while a figure loads with the retry that
// moves to the near one once its chest can be read.
#include <gtest/gtest.h>

#include <cmath>

#include "main/actor/actor.h"
#include "main/actor/camera_manager.h"
#include "main/render/db.h"
#include "main/ui/window_hooks.h"
#include "main/zone/zone.h"
#include "main/windows/lobby/select_menu.h"
#include "tests/main/core/res_fixture.h"
#include "tests/support/reset.h"

namespace select_stage_test {

constexpr float kPi = 3.14159265358979f;

// A figure whose chest point can be read once `ready` is set: 1.5 above where it stands.
class Figure : public VmActor {
 public:
  explicit Figure(const float* at) {
    for (int k = 0; k < 4; ++k) stand[k] = at[k];
  }
  int GetElem(int eid, float* out) override {
    if (!ready || eid != EID_CHEST) return 0;
    out[0] = stand[0], out[1] = stand[1] - 1.5f, out[2] = stand[2], out[3] = 1.0f;
    return 1;
  }
  float stand[4] = {};
  bool ready = false;
};

QeCameraManager& cam() { return qedb.camera_man ? *qedb.camera_man : master_camera; }

// A select window with an empty list on the stage (no zone: the ring stands at height 0), the
// camera as it was put back afterwards.
void onStage(const std::function<void(CEfSelectMenu&)>& body) {
  restest::run([&] {
    // No global of an earlier console (the sorted elements' list among them) may be walked.
    tzvmtest::resetAll();
    const VECTOR eye = cam().eye, at = cam().at;
    const char userfile = g_userfile;
    VmZone* const openZone = zone;  // no zone: the ring stands at height 0
    zone = nullptr;
    const DuWindowHooks hooks = DuWindows();
    DuWindowHooks noRoom = hooks;
    noRoom.own_room_in_use = [] { return false; };
    DuSetWindowHooks(noRoom);
    CEfSelectMenu* before = g_pEfSelectMenu;
    auto* s = new CEfSelectMenu;
    s->init();
    g_pEfSelectMenu = s;
    SelectMenuChrInit(1);
    body(*s);
    SelectMenuChrEnd();
    g_pEfSelectMenu = before;
    delete s;
    g_userfile = userfile;
    zone = openZone;
    DuSetWindowHooks(hooks);
    cam().eye = eye;
    cam().at = at;
  });
}

void expectPoint(const float* p, float x, float y, float z, const char* what) {
  EXPECT_NEAR(p[0], x, 1e-4f) << what;
  EXPECT_NEAR(p[1], y, 1e-4f) << what;
  EXPECT_NEAR(p[2], z, 1e-4f) << what;
}

// Frames until both paths are at rest (at most 100).
int glide(CEfSelectMenu& s) {
  int n = 0;
  while ((s.m_t[0] < 1.0 || s.m_t[1] < 1.0) && n < 100) {
    s.CamMove(0.025f);
    ++n;
  }
  return n;
}

void moveTo(CEfSelectMenu& s, int entry) {
  s.m_select = entry;
  s.StartCamMove(0);
}

TEST(SelectStage, SixteenPlacesOnARingWithTheCameraAtRestOnEntryZero) {
  onStage([](CEfSelectMenu& s) {
    EXPECT_EQ(g_userfile, 1);
    for (int i : {0, 3, 15}) {
      SCOPED_TRACE(i);
      const float phi = static_cast<float>(i + 1) * kPi / 8.0f;
      const float x = 4.0f * std::cos(phi), z = -4.0f * std::sin(phi);
      const SelectMenuCnvForm& e = s.m_form[i];
      expectPoint(e.pos, x, 0.0f, z, "pos");
      // The near eye point 1.4 in front of the figure, towards the centre; the far one 2.8.
      expectPoint(e.cpos, 0.65f * x, 0.0f, 0.65f * z, "cpos");
      expectPoint(e.escape, 0.3f * x, 0.0f, 0.3f * z, "escape");
      EXPECT_EQ(e.pActor, nullptr) << "no character, no figure";
    }
    // Entry 0 holds no character, yet the camera starts on its place, one unit up.
    const SelectMenuCnvForm& e0 = s.m_form[0];
    expectPoint(&cam().at.x, e0.pos[0], -1.0f, e0.pos[2], "at");
    expectPoint(&cam().eye.x, e0.escape[0], -1.0f, e0.escape[2], "eye");
    EXPECT_EQ(s.m_t[0], 1.0);
    EXPECT_EQ(s.m_t[1], 1.0);
  });
}

TEST(SelectStage, GlidesPassNeighboursCloselyAndCrossTheRingOtherwiseInThirtyEightFrames) {
  struct Case {
    int from, to;
    bool neighbours;
  } cases[] = {{0, 1, true}, {0, 15, true}, {15, 0, true}, {0, 14, false}, {0, 8, false}, {14, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    onStage([&](CEfSelectMenu& s) {
      moveTo(s, c.from);
      glide(s);
      moveTo(s, c.to);
      EXPECT_EQ(s.m_oldselect, c.to);
      const SelectMenuCnvForm &a = s.m_form[c.from], &b = s.m_form[c.to];
      const float* eyeMid = s.m_intercpos[1];
      const float* atMid = s.m_interpos[1];
      if (c.neighbours) {
        // Between the two far eye points, one unit up (the default chest of each).
        expectPoint(eyeMid, (a.escape[0] + b.escape[0]) / 2, -1.0f, (a.escape[2] + b.escape[2]) / 2, "eye middle");
      } else {
        // Two units above the centre; the look-at swings towards the entry halfway between the
        // numbers, pulled 20 % towards the centre.
        expectPoint(eyeMid, 0.0f, -2.0f, 0.0f, "eye middle");
        const int half = c.to > c.from ? c.from + (c.to - c.from) / 2 : c.to + (c.from - c.to) / 2;
        expectPoint(atMid, 0.8f * s.m_form[half].pos[0], 0.0f, 0.8f * s.m_form[half].pos[2], "look-at middle");
      }
      EXPECT_EQ(glide(s), 38);
      // At rest on the far eye point (the figure has not loaded: none is there).
      expectPoint(s.m_eye, b.escape[0], -1.0f, b.escape[2], "eye at rest");
      expectPoint(s.m_at, b.pos[0], -1.0f, b.pos[2], "look-at at rest");
      expectPoint(&cam().eye.x, b.escape[0], -1.0f, b.escape[2], "the camera's eye");
    });
  }
}

TEST(SelectStage, AGlideOfNoLengthLeavesTheEyeWhereItIs) {
  onStage([](CEfSelectMenu& s) {
    // Entry 0 holds a character whose figure is still loading: the forced retry replans from
    // the camera's own point to that same point.
    s.m_form[0].enable = 1;
    const VECTOR eye = cam().eye;
    s.m_select = 0;
    s.StartCamMove(1);
    EXPECT_EQ(s.m_t[1], 0.0);
    for (int i = 0; i < 50; ++i) s.CamMove(0.025f);
    EXPECT_EQ(s.m_t[1], 0.0) << "both legs of length 0: no step";
    expectPoint(&cam().eye.x, eye.x, eye.y, eye.z, "eye");
    s.m_form[0].enable = 0;
  });
}

TEST(SelectStage, ALoadingFigureGetsTheFarEyePointUntilTheRetryFindsItsChest) {
  onStage([](CEfSelectMenu& s) {
    SelectMenuCnvForm& e = s.m_form[2];
    e.enable = 1;
    auto* fig = new Figure(e.pos);
    e.pActor = fig;
    moveTo(s, 2);
    glide(s);
    expectPoint(s.m_eye, e.escape[0], -1.0f, e.escape[2], "far eye point while loading");
    EXPECT_EQ(e.is_read_complete, 0);

    fig->ready = true;
    s.StartCamMove(1);
    EXPECT_EQ(e.is_read_complete, 1);
    EXPECT_EQ(glide(s), 38);
    expectPoint(s.m_eye, e.cpos[0], -1.5f, e.cpos[2], "near eye point at the chest's height");

    // Once read, the retry changes nothing.
    s.StartCamMove(1);
    EXPECT_EQ(s.m_t[1], 1.0);
    // A plain move to the entry the camera is on changes nothing either.
    moveTo(s, 2);
    EXPECT_EQ(s.m_t[0], 1.0);
  });
}

}  // namespace select_stage_test

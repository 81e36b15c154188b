/*
 * Starts the renderer and runs the frame steps around the background. LU_Init comes first; after
 * it, LU_CalcClipMatrix derives the frame's matrices from qedb and the head VmArea, and LU_Idle
 * finds textures, sets lights, sends the background and ends by calling LU_Idle2 for the region
 * checks. What these steps need from actors, camera and overlay comes through g_hooks, filled by
 * LU_SetIdleHooks.
 */
#include "main/render/lu_init.h"

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "main/core/core.h"
#include "main/core/kernel_config.h"
#include "main/core/res_standins.h"
#include "main/core/resource.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/gs_state.h"
#include "main/render/light.h"
#include "main/render/texture.h"
#include "main/render/vmem.h"
#include "main/render/world.h"
#include "main/zone/zone.h"

MATRIX LU_local_clip;
MATRIX LU_local_clip2;
MATRIX LU_world_screen;
MATRIX LU_view_screen;
QeTexInfoRes* spec_tex[2] = {};
QeTexInfoRes* env_tex[2] = {};
QeTexInfoRes* bg_spec_tex = nullptr;

namespace {

LU_IdleHooks g_hooks;

void step(const char* name) {
  g_hooks.init_step(name);
}

// A texture's fixed 16-character name as its bytes.
struct TexName {
  u8 b[16];
};
// The parameter type accepts only literals of exactly 16 characters plus the terminator, so a name
// not padded to full length fails to compile.
constexpr TexName name16(const char (&s)[17]) {
  TexName n{};
  for (int i = 0; i < 16; ++i) n.b[i] = static_cast<u8>(s[i]);
  return n;
}

QeTexInfoRes* findIn(QeResourceFile* file, const TexName& n) {
  return file ? QeTexInfoOf(file->FindTexture(n.b)) : nullptr;
}

}  // namespace

// The whole table is replaced and its slots are called without a null test, so a caller should
// start from a default LU_IdleHooks, not a zeroed one.
void LU_SetIdleHooks(const LU_IdleHooks& hooks) { g_hooks = hooks; }

// The camera manager's eye for the background draw (lu_bg.cpp); false, out untouched, without one.
bool LU_CameraEye(float out[4]) { return g_hooks.camera_eye(out); }

namespace {
// A slot still at its default (lu_init.h) was never installed; init_step is a diagnostic tap,
// not a neighbour: it may stay at its default.
const char* luIdleHooksGap() {
  // A slot counts as empty while it equals that of a freshly built table, so a default function
  // installed on purpose is reported too.
  const LU_IdleHooks start;
  return QeFirstEmptySlot({{"control_actor_pos", g_hooks.control_actor_pos != start.control_actor_pos},
                           {"camera_eye", g_hooks.camera_eye != start.camera_eye},
                           {"overlay_state", g_hooks.overlay_state != start.overlay_state},
                           {"rect_event_send_check", g_hooks.rect_event_send_check != start.rect_event_send_check}});
}
[[maybe_unused]] const bool g_luIdleHooksListed = QeRegisterHookTable("LU_IdleHooks", luIdleHooksGap);
}  // namespace

void LU_Init() {
  step("InitDMA");
  dmaVif1 = sceDmaGetChan(SCE_DMA_VIF1);
  // With TTE on, the upper half of each DMA tag goes to the VIF, so chain packets must keep valid
  // VIF codes there.
  if (dmaVif1) dmaVif1->chcr.TTE = 1;
  InitDMA();
  step("Vu0LoadMicroCode");
  Vu0LoadMicroCode();
  step("SetDthe");
  SetDthe(1, 0);
  step("InitMap");
  MapManager.InitMap();
  LU_ResetWorldState();
  step("SetTextureEnv");
  SetTextureEnv(0, 0, 256, 256);
  step("EnableFocus");
  // No near layers and five far ones, at 100, 102, 104, 106 and 108 with alphas 64, 80, 96, 112
  // and 128.
  LU_Focus::EnableFocus(20.0f, 100.0f, 0, 5);
  spec_tex[0] = spec_tex[1] = nullptr;
  env_tex[0] = env_tex[1] = nullptr;
}

void SetViewScreenMatrix(const float (*m)[4]) {
  if (m) LU_CopyMatrix(LU_view_screen.mat, m);
}

void LU_CalcClipMatrix() {
  const float w = static_cast<float>(QeVMem::frame_0.w);
  const float h = static_cast<float>(QeVMem::frame_0.h);
  const float d = (g_hooks.overlay_state() == 3) ? 200.0f : qedb.scrz;
  const VmArea* z = VmArea::GetHead();
  const float r = z ? z->GetClipRange() : 4095.0f;
  // The two matrices differ only in the far plane, and without an area they are equal.
  LU_local_clip.SetViewClip(2.0f + w / qedb.aspect_x, h / qedb.aspect_y, d, 0.1f, r);
  LU_local_clip2.SetViewClip(2.0f + w / qedb.aspect_x, h / qedb.aspect_y, d, 0.1f, 4095.0f);
  // Products apply from right to left, camera first, so qedb.camera must be up to date before this
  // call.
  qedb.clip = LU_local_clip * qedb.camera;
  LU_world_screen = qedb.screen * qedb.camera;
  MapManager.LookForClipID();
}

void LU_Idle() {
  static constexpr TexName kSpec = name16("cubemap spec    ");
  static constexpr TexName kEnv = name16("envmap  env     ");
  static constexpr TexName kSpec2 = name16("cubemap spec2   ");
  static constexpr TexName kEnv2 = name16("cubemap env2    ");
  // Slot 1 is searched for only until it is found, whereas boot mode 2 looks up slot 0 on every
  // call.
  if (!spec_tex[1]) spec_tex[1] = findIn(QeResource::sys_file, kSpec);
  if (!env_tex[1]) env_tex[1] = findIn(QeResource::sys_file, kEnv);
  if (config.boot_mode == 2) {
    spec_tex[0] = FindTexture(kSpec2.b);
    env_tex[0] = FindTexture(kEnv2.b);
  }
  if (VmArea::GetHead() && VmZoneResFile()) {
    static constexpr u8 kBgSpec[8] = {'b', 'g', '_', 's', 'p', 'e', 'c', ' '};
    const u64 id = le::load64(kBgSpec);
    bg_spec_tex = QeTexInfoOf(VmZoneResFile()->FindTexture(id));
  }
  lu_env.UpdateEnv();
  if (config.boot_mode != 2) {
    if (const VmArea* z = VmArea::GetHead()) {
      const float* m = z->GetBgMainLightVec();
      const float* s = z->GetBgSubLightVec();
      LU_normal_light.SetNormalLight(VECTOR(m[0], m[1], m[2], m[3]), light2,
                                     VECTOR(s[0], s[1], s[2], s[3]));
    }
  }
  LU_BgDraw();
  LU_BgDmaSend(1);
  // LU_Idle2 begins with LU_FillNoise, which takes pixels still at the lowest depths for
  // uncovered, so the background has to be finished by then.
  LU_WaitPath("lu_idle", __LINE__);
  LU_Idle2();
}

void LU_Idle2() {
  LU_FillNoise();
  float eye[4] = {};
  const bool has_eye = g_hooks.camera_eye(eye);
  LU_CollisionModelDraw(eye);
  LU_DrawRailPath();
  LU_DrawRID();
  VmArea* z = VmArea::GetHead();
  float p[4];
  // p has no value until the hook returns true, so nothing may read it outside this block.
  if (z && g_hooks.control_actor_pos(p)) {
    p[1] = p[1] - 0.1f;
    ZoneRectHitCk(p, p);  // only its debug drawing matters here
    if (const LU_RectData* r = MapRectHitCk2(p, p)) {
      if (g_hooks.rect_event_send_check())
        zone->OpenIndoor(r->zone_no());
      else
        zone->OpenIndoorNoSend(r->zone_no());
    }
    if (const LU_RectData* r = SoundRectHitCk2(p, p)) zone->SetCurrentArea(VmArea::Find(static_cast<u32>(r->target_id())));
  }
  if (!z) return;
  if (has_eye) {
    // Texture regions follow the eye, while the regions above follow the controlled actor.
    if (const LU_RectData* r = TextureRectHitCk2(eye, eye)) zone->OpenExtendTexture(static_cast<int>(r->tex_map_no()));
  }
  // Only the lowest bit counts, so places 1 and 3 are the same; the comparison avoids calling
  // ChangePlace while the place is unchanged.
  const int place = static_cast<int>(MapManager.GetCurrentPlace() & 1);
  if (place != zone->place_code) zone->ChangePlace(place);
}

/*
 * Steps and draws the compass through one object kept in static storage. ObCompassDraw runs Exec,
 * which notices a new zone entry and moves the fade along, and then Draw, which uses the resulting
 * m_alpha and m_scale for the dial, letters and dots. CheckJob sets the ranges Draw relies on, and
 * Exec calls it once the status block is ready. Positions go through matrices sharing one angle,
 * so everything turns with the camera. The free functions accept a missing compass and then do
 * nothing or return 0.
 */
#include "main/windows/status/ob_compass.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "console/vu0/vu0.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/atelnet/atel_weather.h"
#include "main/actor/camera_manager.h"
#include "main/actor/event/message_filter.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_tracking.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_packet.h"
#include "main/ui/ro_common.h"
#include "main/windows/status/menus.h"

ObCompass* l_pObCompass = nullptr;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTilt = -1.0995574f;  // the dial leans back by 63 degrees
constexpr short kCentreX = 88;
constexpr u32 kNeutral = 0x80808080u;
constexpr u32 kTrackedArrow = 0x802080F0u, kYellArrow = 0x80802020u;
constexpr int kCompassGroup = 1;                      // the shared table's compass shapes
constexpr int kDialShape = 0, kDotShape = 5;          // of the compass group
constexpr int kLetterShapes[4] = {4, 1, 3, 2};        // at (0, 140), (-140, 0), (0, -140), (140, 0)
constexpr int kWeekFile = 4, kArrowFile = 12, kWeatherFile = 14;
constexpr int kCandidates = 1792;                     // character buffers 0 .. 1791
constexpr int kNameColAskedHelp = 8;                  // NAMECOL_HAVE_ASKED_HELP
constexpr int weektbl[8] = {106, 109, 111, 108, 107, 110, 112, 113};
// Indexed by (weather - 4) / 2, so two neighbouring weather numbers share a shape.
constexpr int weathertbl[8] = {0, 5, 3, 2, 1, 4, 6, 7};

// Brings an angle back by one turn at most, which is enough for inputs within three times pi of
// zero: 4.0 becomes about -2.28.
float wrap(float a) {
  if (a > kPi) a -= 2.0f * kPi;
  if (a < -kPi) a += 2.0f * kPi;
  return a;
}

// Null for a missing file or a number outside it; Draw uses that to find the end of the arrow's
// animation.
QeMenuShape* sharedShape(int file, int n) {
  QeMenuShapeFile* f = GetMenuRes(file);
  return f && n >= 0 && n < f->ShapeNum() ? (*f)[static_cast<u32>(n)] : nullptr;
}

bool isDead(const VmAtelBuff& b) { return b.game_status == G_NOR_DEAD || b.game_status == G_BTL_DEAD; }

// A unit matrix scaled by s, turned about z by angle and leant back.
void tiltedMatrix(sceVu0FMATRIX m, float s, float angle) {
  sceVu0UnitMatrix(m);
  m[0][0] = m[1][1] = m[2][2] = s;
  sceVu0RotMatrixZ(m, m, angle);
  sceVu0RotMatrixX(m, m, kTilt);
}

// A character's name as drawn: without the bytes that would colour it or break its line.
void drawName(const char* name, short x, short y, u32 colour) {
  if (!name) return;
  char text[64];
  std::strncpy(text, name, sizeof text - 1);
  text[sizeof text - 1] = '\0';
  gcChatScrub(text);
  RoDrawString(x, y, text, colour);
}

// The name colour of a monster help was called against: the font's entry with its red and
// blue bytes exchanged.
u32 askedHelpColour() {
  if (!name_col_list || name_col_num <= kNameColAskedHelp) return kNeutral;
  const u32 c = name_col_list[kNameColAskedHelp];
  // Alpha and green stay in place: 0x80112233 becomes 0x80332211.
  return (c & 0xFF00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu);
}

}  // namespace

// Taking the present count means zone entries made before construction do not start a fade.
ObCompass::ObCompass() : m_zoneEntries(DuZoneInCount()) {}

void ObCompass::Start() {
  m_sts = kStart;
  m_cnt = kFadeTicks;
}

// Either job can supply the benefit. With job 13 the range is 36 and dots begin to fade at 18;
// otherwise these are 28.8 and 14.4. m_monster decides whether Draw shows dots for characters that
// are neither players, charmed nor NPCs.
void ObCompass::CheckJob(unsigned char mainJob, unsigned char supportJob) {
  auto either = [&](unsigned char job) { return mainJob == job || supportJob == job; };
  const float factor = either(13) ? 1.0f : 0.8f;
  m_len = 36.0f * factor;
  m_near = m_len / 2.0f;
  m_maxscale = factor;
  m_monster = either(13) || either(15) || either(11) || either(9) || either(6) ? 1 : 0;
}

// Runs the fade as a small state machine. A change in the zone count restarts it from any state,
// and hidden and shown simply wait.
void ObCompass::Exec() {
  const u32 entries = DuZoneInCount();
  if (entries != m_zoneEntries) {
    m_zoneEntries = entries;
    Start();
  }
  switch (m_sts) {
    case kStart:
      // The countdown stands still until the jobs can be read, so the fade-in is not used up while
      // waiting.
      if (status_data.RdyFlag) {
        CheckJob(status_data.mjob_no, status_data.sjob_no);
        m_sts = kFadeIn;
      }
      break;
    case kFadeIn:
      m_cnt -= qedb.neck;
      if (m_cnt <= 0) {
        m_sts = kShown;
        m_alpha = 128;
        m_scale = 1.0f;
      } else {
        // Alpha runs to 128 and scale to 1.0 together: with 12 of 24 ticks left they are 64 and
        // 0.5.
        m_alpha = static_cast<u32>((kFadeTicks - m_cnt) * 128 / kFadeTicks);
        m_scale = 1.0f - static_cast<float>(m_cnt) / kFadeTicks;
      }
      break;
    case kFadeOut:
      m_cnt -= qedb.neck;
      if (m_cnt <= 0) {
        m_sts = kHidden;
        m_alpha = 0;
        m_scale = 0.0f;
      } else {
        m_alpha = static_cast<u32>(m_cnt * 128 / kFadeTicks);
        m_scale = static_cast<float>(m_cnt) / kFadeTicks;
      }
      break;
    default:
      break;
  }
}

// A camera direction of 0 gives 3 pi / 2, which wraps to -pi / 2.
float ObCompass::GetCameraDirection() { return wrap(3.0f * kPi / 2.0f - master_camera.GetDirection()); }

// Compares ground distance only; height is ignored. When the result is 0.0, vec and found are left
// untouched, so callers must test it before using them.
float ObCompass::SearchNearestYell(float* vec, VmAtelBuff** found) {
  const VmAtelBuff* own = AtelBuffAt(LoginActIndex);
  if (!own) return 0.0f;
  float best = 0.0f;
  VmAtelBuff* winner = nullptr;
  for (int i = 0; i < kCandidates; ++i) {
    VmAtelBuff* b = ActerBuffPtr[i];
    if (!b || !b->actp || !b->MonsterFlag || !b->YellFlag || isDead(*b)) continue;
    const float dx = own->pos[0] - b->pos[0], dz = own->pos[2] - b->pos[2];
    const float d = std::sqrt(dx * dx + dz * dz);
    // A distance of 0 counts as none found yet: the next candidate takes its place.
    if (best == 0.0f || d < best) {
      best = d;
      winner = b;
    }
  }
  if (best == 0.0f) return 0.0f;
  if (found) *found = winner;
  if (vec) {
    vec[0] = own->pos[0] - winner->pos[0];
    vec[1] = -(own->pos[2] - winner->pos[2]);
    vec[2] = 0.0f;
    vec[3] = 1.0f;
  }
  return best;
}

// Places the arrow at 0.8 * m_len whatever the target's distance, so it shows direction alone. The
// zero test comes first because the length is a divisor. A missing arrow shape still returns true.
bool ObCompass::DrawArrow(const float* vec, const float (*dots)[4], short y, u32 colour) {
  const float len = std::sqrt(vec[0] * vec[0] + vec[1] * vec[1]);
  if (len == 0.0f) return false;
  const float k = 0.8f * m_len / len;
  alignas(16) float v[4] = {vec[0] * k, vec[1] * k, 0.0f, 1.0f};
  alignas(16) float out[4];
  sceVu0ApplyMatrix(out, dots, v);
  QeMenuShape* arrow = sharedShape(kArrowFile, m_anime);
  if (!arrow) return true;
  const int x0 = kCentreX + static_cast<int>(out[0]) - arrow->GetWidth() / 2;
  const int y0 = y + static_cast<int>(out[1]) - arrow->GetHeight() / 2;
  arrow->Draw(x0, y0, colour, 0, 0);
  return true;
}

void ObCompass::Draw() {
  const short y = static_cast<short>(m_bottom - m_height);
  if (!IsCompass()) {
    DrawTime(kCentreX, y);
    return;
  }
  // While the dial grows it also unwinds: half a turn extra at scale 0, a quarter at 0.5, none at
  // 1.0.
  const float angle = wrap(GetCameraDirection() + kPi * (1.0f - m_scale));
  alignas(16) sceVu0FMATRIX dial;
  tiltedMatrix(dial, 0.4f * m_maxscale * m_scale, angle);
  const u32 colour = m_alpha << 24 | 0x808080u;
  ObPktSetRegister(8, 5);
  if (CShape* s = ObGraGetShape(kCompassGroup, kDialShape)) s->DrawMatrix(kCentreX, y, dial, colour, 0, 1.0f, 0);
  // Put back to 0 so that the letters and dots are not drawn with the dial's register setting.
  ObPktSetRegister(8, 0);
  const float points[4][2] = {{0.0f, 140.0f}, {-140.0f, 0.0f}, {0.0f, -140.0f}, {140.0f, 0.0f}};
  for (int i = 0; i < 4; ++i) {
    alignas(16) float v[4] = {points[i][0], points[i][1], 0.0f, 1.0f};
    alignas(16) float out[4];
    // Only the letters' positions are transformed; the shapes themselves stay upright and
    // unscaled.
    sceVu0ApplyMatrix(out, dial, v);
    if (CShape* s = ObGraGetShape(kCompassGroup, kLetterShapes[i]))
      s->Draw(kCentreX + static_cast<int>(out[0]), y + static_cast<int>(out[1]), colour, 0, 0);
  }

  alignas(16) sceVu0FMATRIX dots;
  // Two units per unit of distance: at full scale a character 10 away lands 20 from the centre,
  // before the lean.
  tiltedMatrix(dots, 2.0f * m_scale, angle);
  VmActor* me = VmActor::control_actor;
  if (!me) return;
  const float* own = me->GetPos();
  CShape* dot = ObGraGetShape(kCompassGroup, kDotShape);
  for (int i = 0; i < kCandidates; ++i) {
    if (i == LoginActIndex) continue;
    VmAtelBuff* b = ActerBuffPtr[i];
    // Player characters may show without an actor object; others need one.
    if (!b || !b->IsCompassAct() || (!(b->ActorInfo & kActorInfoPc) && !b->actp)) continue;
    const float dx = own[0] - b->pos[0], dz = own[2] - b->pos[2];
    const float d = std::sqrt(dx * dx + dz * dz);
    const float dy = std::fabs(own[1] - b->pos[1]);
    // Written so that a position the server sent as not a number draws no dot either.
    if (!(d <= m_len) || !(dy <= 4.0f)) continue;
    u32 rgb;
    // The order of tests matters: a player flag wins over charmed, and charmed over NPC, so the
    // job condition applies just to what is left.
    const u32 info = b->ActorInfo;
    if (info & kActorInfoPc)
      rgb = info & (kActorInfoParty | kActorInfoAlliance) ? 0x3060E0u : 0x0040F0u;
    else if (info & kActorInfoCharmed)
      rgb = 0x30D000u;
    else if (info & kActorInfoNpc)
      rgb = 0x00B040u;
    else if (m_monster)
      rgb = isDead(*b) ? 0x206060u : 0x808080u;
    else
      continue;
    float a = static_cast<float>(m_alpha);
    // Distance and height fade multiply. With a range of 36, a character 27 away and 3 higher gets
    // 0.5 * 0.5, so alpha 128 becomes 32.
    if (d > m_near) a *= 1.0f - (d - m_near) / (m_len - m_near);
    if (dy > 2.0f) a *= 1.0f - (dy - 2.0f) / 2.0f;
    // Same signs as the vector from SearchNearestYell, so arrows and dots agree on direction.
    alignas(16) float v[4] = {dx, -dz, 0.0f, 1.0f};
    alignas(16) float out[4];
    sceVu0ApplyMatrix(out, dots, v);
    if (dot)
      dot->Draw(kCentreX + static_cast<int>(out[0]), y + static_cast<int>(out[1]),
                static_cast<u32>(a) << 24 | rgb, 0, 0);
  }

  DrawTime(kCentreX, y);

  // The arrow's animation runs while it is drawn; a frame without a shape starts it over.
  m_frame = static_cast<char>(m_frame - qedb.neck);
  if (m_frame < 0) {
    ++m_anime;
    // With a step of 1, each arrow frame lasts six draws, counting 5 down to below 0.
    m_frame = 5;
  }
  if (!sharedShape(kArrowFile, m_anime)) m_anime = 0;
  const GC_TRACKING_NOW* t = gcTrackingPosGet();
  // A running track takes precedence: the return below keeps the called-for-help arrow from being
  // drawn over it.
  if (t && t->State == GP_TRACKING_POS_STATE_START) {
    const float vec[2] = {own[0] - t->x, -(own[2] - t->z)};
    DrawArrow(vec, dots, y, kTrackedArrow);
    drawName(GetMonsterName(static_cast<u16>(t->ActIndex)), 98, static_cast<short>(y + 26), kNeutral);
    return;
  }
  float vec[4];
  VmAtelBuff* found = nullptr;
  if (SearchNearestYell(vec, &found) != 0.0f && found) {
    DrawArrow(vec, dots, y, kYellArrow);
    drawName(GetMonsterName(static_cast<u16>(found->id.GuideNo & 0xFFFFu)), 98, static_cast<short>(y + 26),
             askedHelpColour());
  }
}

// m_time switches the clock, weekday and weather together.
void ObCompass::DrawTime(short x, short y) {
  if (m_time != 1) return;
  const u32 now = ntGameTimeGet();
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(ntGameHourGet(now)),
                static_cast<int>(ntGameMinGet(now)));
  RoDrawString(static_cast<short>(x - 50), static_cast<short>(y + 26), text, kNeutral);
  const u32 day = ntGameDayWeekGet(now);
  // Keeps the index inside the eight-entry weekday table.
  if (day < 8)
    if (QeMenuShape* s = sharedShape(kWeekFile, weektbl[day])) s->Draw(x - 68, y + 26, kNeutral, 0, 0);
  const int weather = WeatherNumber;
  if (weather < 4 || weather > 19) return;
  QeMenuShape* s = sharedShape(kWeatherFile, weathertbl[(weather - 4) / 2]);
  if (!s) return;
  s->Draw(x - 68, y - 42, kNeutral, 0, 0);
  // Odd numbers draw the icon twice, side by side: 4 and 5 use the same shape, once and twice.
  if (weather & 1) s->Draw(x - 68 + s->GetWidth(), y - 42, kNeutral, 0, 0);
}

namespace {
// Raw storage, so the compass comes into being in ObCompassInit and not during static
// initialisation.
alignas(ObCompass) unsigned char g_compassStore[sizeof(ObCompass)];
}  // namespace

// Calling it again destroys the old compass first and starts a fresh, hidden one at the same
// address.
int ObCompassInit() {
  if (l_pObCompass) l_pObCompass->~ObCompass();
  l_pObCompass = new (g_compassStore) ObCompass();
  return 1;
}

void ObCompassDraw() {
  ObCompass* c = l_pObCompass;
  if (!c) return;
  c->Exec();
  // Exec has already run, so the fade goes on even while drawing is suppressed.
  if (g_DuMenuMng.IsNoWindow() != 1) c->Draw();
}

void ObCompassFlipTime() {
  if (l_pObCompass) l_pObCompass->FlipTime();
}
void ObCompassSetTime(char on) {
  if (l_pObCompass) l_pObCompass->SetTime(on);
}
char ObCompassTimeShown() { return l_pObCompass ? l_pObCompass->m_time : 0; }
// Only the destructor is run, since the storage is static; the null pointer then turns the other
// entry points into no-ops.
void ObCompassTimeReset() {
  if (!l_pObCompass) return;
  l_pObCompass->~ObCompass();
  l_pObCompass = nullptr;
}

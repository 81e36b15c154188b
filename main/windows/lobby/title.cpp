/*
 * Creates and destroys the lobby's window objects together with the resource file their layouts
 * come from, and runs the single-picture window and the title demo. EfInit fills the global
 * pointers, and EfEnd or EfForget empties them through one shared list of windows. The picture
 * window is a step counter advanced once per OnDrawCalc call: a changed request rests for some
 * frames, fades out, swaps the picture or demo, and fades in. The demo is held in title_demo, one
 * at a time.
 */
#include "main/windows/lobby/title.h"

#include <new>

#include "main/core/app.h"
#include "main/core/resource.h"
#include "main/effect/scheduler.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/windows/lobby/lobby_local.h"
#include "main/windows/lobby/lobby_windows.h"

CEfOnePic* g_pEfOnePic = nullptr;
s32 polircstts = 0;
QeResourceFile* res = nullptr;
QeResourceFile* title_demo = nullptr;

namespace {

constexpr int kLobbyFileEnglish = 79, kLobbyFile = 2;
constexpr int kTitleDemoFile = 23;

template <class T>
T* make() {
  // A failed allocation gives null instead of throwing, so code that uses these globals has to be
  // ready for a null pointer.
  return new (std::nothrow) T;
}

// An open window's instance no longer calls the object that goes.
template <class T>
void end(T*& global) {
  if (!global) return;
  // The control's back pointer is cleared only if it still names this object, so a control that
  // has been given another one keeps it.
  if (global->m_pParentMCD && global->m_pParentMCD->m_pMP == global) global->m_pParentMCD->m_pMP = nullptr;
  global->m_pParentMCD = nullptr;
  delete global;
  global = nullptr;
}

// Without a word to the instance (it is gone with its heap).
template <class T>
void forget(T*& global) {
  if (!global) return;
  global->m_pParentMCD = nullptr;
  delete global;
  global = nullptr;
}

// The layout file can fail to load while the windows exist, so either one counts as a sign that
// EfInit has run.
bool made() { return res != nullptr || g_pEfTopMenu != nullptr; }

// A window created in EfInit has to be listed here too, or EfEnd would leave it allocated and
// EfForget would leave its global set. The callback takes the pointer by reference so that it can
// null it.
template <class F>
void eachWindow(F&& f) {
  f(g_pEfTopMenu);
  f(g_pEfLobbyMenu);
  f(g_pEfRaceMenu);
  f(g_pEfFaceMenu);
  f(g_pEfHairMenu);
  f(g_pEfSizeMenu);
  f(g_pEfJobsMenu);
  f(g_pEfNameMenu);
  f(g_pEfServMenu);
  f(g_pEfTownMenu);
  f(g_pEfSelectMenu);
  f(g_pEfDeleteMenu);
  f(g_pEfNetZur);
  f(g_pEfNetZurSub1);
  f(g_pEfPatch);
  f(g_pEfFileCheck);
  f(g_pEfPatchSub1);
  f(g_pEfPatchSub2);
  f(g_pEfPatchSub3);
  f(g_pEfPatchSub4);
  f(g_pEfWarnMenu);
  f(g_pEfLicenceMenu);
  f(g_pEfYesNoMenu);
  f(g_pEfVerUpMenu);
  for (CEfHnList*& l : g_pEfHnList) f(l);
  for (CEfHnListNew*& l : g_pEfHnListNew) f(l);
  f(g_pEfHnWarning);
  f(g_pEfHnHead);
  f(g_pEfHnCancel);
  f(g_pEfHnName);
  f(g_pEfHnYesNo);
  f(g_pEfPassMenu);
  f(g_pEfConfirm);
}

}  // namespace

void EfInit() {
  // A repeated call tears the old set down first; otherwise the assignments below would lose the
  // earlier objects.
  if (made()) EfEnd();
  res = QeResourceFile::ReferenceLoad(app.lang_kind == LANGUAGE_ENGLISH ? kLobbyFileEnglish : kLobbyFile, QeYshRes::file);
  g_DuMenuMng.ResourceStoreMbp(static_cast<int>(app.lang_kind));

  g_pEfTopMenu = make<CEfTopMenu>();
  g_pEfLobbyMenu = make<CEfLobbyMenu>();
  g_pEfRaceMenu = make<CEfRaceMenu>();
  g_pEfFaceMenu = make<CEfFaceMenu>();
  g_pEfHairMenu = make<CEfHairMenu>();
  g_pEfSizeMenu = make<CEfSizeMenu>();
  g_pEfJobsMenu = make<CEfJobsMenu>();
  g_pEfNameMenu = make<CEfNameMenu>();
  g_pEfServMenu = make<CEfServMenu>();
  g_pEfTownMenu = make<CEfTownMenu>();
  // Objects with an init of their own get it at once, and a failed allocation skips it.
  if ((g_pEfSelectMenu = make<CEfSelectMenu>())) g_pEfSelectMenu->init();
  g_pEfDeleteMenu = make<CEfDeleteMenu>();
  g_pEfNetZur = make<CEfNetZur>();
  g_pEfNetZurSub1 = make<CEfNetZurSub1>();
  if ((g_pEfPatch = make<CEfPatch>())) g_pEfPatch->init();
  g_pEfFileCheck = make<CEfFileCheck>();
  g_pEfPatchSub1 = make<CEfPatchSub1>();
  g_pEfPatchSub2 = make<CEfPatchSub2>();
  g_pEfPatchSub3 = make<CEfPatchSub3>();
  if ((g_pEfPatchSub4 = make<CEfPatchSub4>())) g_pEfPatchSub4->init();
  g_pEfWarnMenu = make<CEfWarnMenu>();
  g_pEfLicenceMenu = make<CEfLicenceMenu>();
  g_pEfYesNoMenu = make<CEfYesNoMenu>();
  g_pEfVerUpMenu = make<CEfVerUpMenu>();
  for (CEfHnList*& l : g_pEfHnList) l = make<CEfHnList>();
  for (CEfHnListNew*& l : g_pEfHnListNew) l = make<CEfHnListNew>();
  g_pEfHnWarning = make<CEfHnWarning>();
  g_pEfHnHead = make<CEfHnHead>();
  g_pEfHnCancel = make<CEfHnCancel>();
  g_pEfHnName = make<CEfHnName>();
  g_pEfHnYesNo = make<CEfHnYesNo>();
  g_pEfPassMenu = make<CEfPassMenu>();
  g_pEfConfirm = make<CEfConfirm>();
}

void EfEnd() {
  // The windows go before the file, while the layouts their controls refer to are still loaded.
  eachWindow([](auto*& g) { end(g); });
  if (res) {
    delete res;
    res = nullptr;
    // The layouts pointed into the file that went: the manager reads what stays loaded.
    g_DuMenuMng.ResourceStoreMbp(static_cast<int>(app.lang_kind));
  }
}

void EfForget() {
  eachWindow([](auto*& g) { forget(g); });
  // The files are dropped without being deleted, unlike in EfEnd.
  res = nullptr;
  title_demo = nullptr;
}

// ---- The single-picture window --------------------------------------------------------------

void CEfOnePic::init(int mode) {
  // Equal values mean that no request is pending, so OnDrawCalc stays at step 0 until m_ofsreq is
  // changed.
  m_ofsreq = m_ofs = -1;
  m_step = 0;
  m_file = m_fileold = nullptr;
  m_rgb = 128;
  m_mode = mode;
}

void CEfOnePic::OnInitialUpdatePrimitive() {
  eflocal::soundsOff(m_pParentMCD);
  m_time = 0;
}

namespace {
constexpr int kRestFrames = 10, kPictureFade = 8, kDemoFade = 31, kFull = 128;
constexpr char kKeyShapes[] = "menu    keytops3";
constexpr int kKeyShape = 165, kKeyFrames = 5, kKeyX = 278, kKeyY = 408;

void fadeSchedule(u32 id) { LoadStartScheduler(CEfOnePic::kPictureFile, id, nullptr, nullptr, 0); }
}  // namespace

void CEfOnePic::OnDrawCalc(char) {
  // The request's rest: taken at step 0, held through step 10.
  if (m_step == 0) {
    if (m_ofsreq != m_ofs) {
      m_ofs = m_ofsreq;
      m_step = 1;
    }
    return;
  }
  // The count runs from 1 to 10 before anything is shown, so quick changes of the request do not
  // start a load each time.
  if (m_step < kRestFrames) {
    ++m_step;
    return;
  }
  if (m_step == kRestFrames) {
    // A request that changed during the rest goes back to step 0, where the newer one is taken and
    // the rest begins again.
    m_step = m_ofsreq != m_ofs ? 0 : kRestFrames + 1;
    return;
  }
  if (m_mode == kPicture) {
    switch (m_step) {
      case 11:
        // From 128 down in eights, the fade takes 16 frames, and the one at step 14 takes as many
        // to come back.
        m_rgb -= kPictureFade;
        if (m_rgb <= 0) m_rgb = 0, m_step = 12;
        break;
      case 12:
        // The old picture is deleted once it has faded to 0, so its disappearance is not seen. The
        // new one stays in m_file, which is not drawn, until its read is done.
        if (m_fileold) {
          delete m_fileold;
          m_fileold = nullptr;
        }
        m_file = m_ofs >= 0 ? QeResourceFile::Load(kPictureFile + m_ofs, QeYshRes::file) : nullptr;
        m_step = 13;
        break;
      case 13:
        // A picture that never loads keeps the window here.
        if (m_file && m_file->IsReadDone()) {
          m_fileold = m_file;
          m_file = nullptr;
          m_step = 14;
        }
        break;
      case 14:
        m_rgb += kPictureFade;
        if (m_rgb >= kFull) m_rgb = kFull, m_step = 15;
        break;
      // Step 15 ends up here and returns to 0, ready for the next request.
      default:
        m_step = 0;
        break;
    }
  } else if (m_mode == kDemo) {
    switch (m_step) {
      case 11:
        fadeSchedule(QeResName("ffot"));
        // In this mode m_rgb is not drawn; it counts the 31 frames given to the scheduled fade
        // before the demo is swapped.
        m_rgb = kDemoFade;
        m_step = 12;
        break;
      case 12:
        m_rgb -= 1;
        if (m_rgb <= 0) m_rgb = 0, m_step = 13;
        break;
      case 14:
        // The release has to come first, because EfBootDemo does nothing while a demo is still
        // held.
        EfReleaseDemo();
        EfBootDemo(m_ofs + 1);
        QeSoundElem::SetZoneVolume(0.0f);
        QeSoundElem::SetEffectVolume(0.0f);
        m_step = 15;
        break;
      case 16:
        fadeSchedule(QeResName("ffin"));
        m_step = 17;
        break;
      case 17:
        m_rgb += 1;
        if (m_rgb >= kDemoFade) m_rgb = kDemoFade, m_step = 18;
        break;
      case 18:
        m_step = 0;
        break;
      default:
        ++m_step;  // 13, 15: one frame each
        break;
    }
  }
}

void CEfOnePic::OnDrawPrimitive() {
  if (m_mode == kPicture) {
    if (!m_fileold) return;
    QeYshRes* ysh = QeYshOf(m_fileold->FindResourceWildMine(nullptr, QeResource::Ysh, 0, 0));
    QeMenuShapeFile* shapes = ysh ? QeShapeFile(ysh) : nullptr;
    QeMenuShape* s = shapes ? (*shapes)[0] : nullptr;
    // The one brightness value fills all four colour bytes: 64 gives 0x40404040, so the picture's
    // alpha fades along with its colour.
    const u32 c = static_cast<u32>(m_rgb) & 0xFF;
    if (s) s->Draw(256, 230, c << 24 | c << 16 | c << 8 | c, 0, 0);
  } else if (m_mode == kAnimation) {
    ++m_time;
    QeMenuShapeFile* file = QeShapeFile(FindMenuShapeFile(kKeyShapes));
    // A shape stays for four frames, so the five of them repeat every 20.
    QeMenuShape* s = file ? (*file)[static_cast<u32>(kKeyShape + (m_time / 4) % kKeyFrames)] : nullptr;
    if (!s) return;
    // The picture climbs 2 pixels a frame and grows by a quarter of its height, reaching its full
    // 8 pixels and full size together at frame 4.
    const int rise = 2 * static_cast<int>(m_time) < 8 ? 2 * static_cast<int>(m_time) : 8;
    const float sy = m_time < 4 ? static_cast<float>(m_time) / 4.0f : 1.0f;
    s->ExtraDraw(kKeyX, kKeyY - rise, 1.0f, sy, kEfNeutral, 0, 0, 0);
  }
}

QeResourceFile* BoolTitleDemo(unsigned int n) {
  // Demo 1 is file 24. The caller owns the returned file, which is handed back even when it holds
  // no scheduler to run; a failed load gives null.
  QeResourceFile* f = QeResourceFile::Load(static_cast<int>(kTitleDemoFile + n), nullptr);
  QeResource* r = f ? f->FindResourceUnder(QeResource::Scheduler, QeResName("main")) : nullptr;
  if (r && r->IsKindOf(&QeScheduler::classQeScheduler)) static_cast<QeScheduler*>(r)->Execute(0, nullptr);
  return f;
}

void EfBootDemo(int n) {
  if (!title_demo) title_demo = BoolTitleDemo(static_cast<unsigned int>(n));
}

void EfReleaseDemo() {
  if (title_demo) {
    delete title_demo;
    title_demo = nullptr;
  }
  // The screen colour is reset even when no demo was loaded.
  qedb.SetScreenCol(0, 0, 0, 0);
}

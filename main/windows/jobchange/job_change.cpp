/*
 * Runs the job-change scene as one blocking call: RozevaJobChange fades out, sets up the room,
 * loops over frames and puts the game display back. The loop and the windows meet in file-level
 * state: key handlers and the dialog callback write s_jobChangeState, and frameLoop reads it to
 * decide when to stop. Chosen jobs collect in s_jobMain and s_jobSupp and go out through
 * gcMyroomJobChangeSet after a "yes". The hooks must be installed before the scene starts, because
 * they are called without a null test.
 */
#include "main/windows/jobchange/job_change.h"

#include <cstdio>
#include <cstring>

#include "main/actor/camera_manager.h"
#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/resource.h"
#include "main/effect/scheduler.h"
#include "main/faq/faq.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/rozeva/rozeva.h"
#include "main/sound/sound.h"
#include "main/text/config.h"
#include "main/text/strings.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"
#include "main/windows/lobby/title.h"
#include "main/windows/social/party.h"
#include "main/windows/status/persona_job.h"
#include "main/zone/date_time.h"
#include "main/zone/zone.h"

WoJobChangeRoot* g_pWoJobChangeRoot = nullptr;
WoJobChangeKind* g_pWoJobChangeKind = nullptr;

namespace {

constexpr char kMenuDummy[] = "menu    chdummy ";
constexpr char kMenuRoot[] = "menu    ptw0    ";
constexpr char kMenuKind[] = "menu    jobchang";
constexpr char kMenuTarget[] = "menu    targetwi";
constexpr char kMenuParty[] = "menu    partywin";
constexpr char kMenuJobLevel[] = "menu    joblevel";
constexpr char kShapeLobby[] = "menu    lobbyps2";

// The screen fade: schedule "ffot" of file 33173.
constexpr int kFadeFile = 33173;
// The first character lands in the lowest byte: 'f' 0x66, 'f' 0x66, 'o' 0x6F, 't' 0x74 give
// 0x746F6666, which the assertion pins.
constexpr u32 kFadeSchedule = QeResName("ffot");
static_assert(kFadeSchedule == 0x746F6666);
constexpr int kFadeFrames = 45;
constexpr int kRoomMap = 132;
constexpr u32 kWeatherFine = QeResName("fine");
static_assert(kWeatherFine == 0x656E6966);
// Highest job number; jobs count from 1, so 0 is free to mean none.
constexpr int kJobs = 15;
constexpr u32 kSoundConfirm = QeResName("3004");  // sound effect 3004, named by its four digits
constexpr int kLanguageEnglish = 2;  // LANGUAGE_ENGLISH of the application record
constexpr int kAppJobChangeIn = 208;
constexpr int kAppJobChangeOut = 224;

WoJobChangeHooks g_hooks;

const char* hooksGap() {
  return QeFirstEmptySlot({{"main_idle", g_hooks.main_idle != nullptr},
                           {"set_app_phase", g_hooks.set_app_phase != nullptr},
                           {"language", g_hooks.language != nullptr}});
}
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("WoJobChangeHooks", hooksGap);

int s_jobChangeState = kJobChangeStarting;
// Set while the scene drives its root window itself: the window table has no row for the
// root's id, so the manager refuses to create it.
bool s_rootDriven = false;
// 1 while the marker is shown. It decides whether a key picks the first job or moves the marker,
// and whether OnDrawCalc follows a job's position.
int s_jobChangeTargetting = 0;
// The pending choice, loaded from the room record when the root window opens. The record itself
// stays untouched here, so RozevaJobChangeExit can compare the two.
int s_jobMain = 0;
int s_jobSupp = 0;
// Static because the dialog is still open after RozevaJobChangeExit, which fills this buffer, has
// returned.
char s_jobNameWork[256] = {};
char s_partyName[32] = {};

void mainIdle() {
  g_hooks.main_idle();
}

void setAppPhase(int phase) {
  g_hooks.set_app_phase(phase);
}

void netProc() {
  if (g_pNtSys) g_pNtSys->Proc();
}

// Starts the fade and blocks for 45 frames, still running the network step in each so that the
// connection is served meanwhile.
void fadeFrames() {
  LoadStartScheduler(kFadeFile, kFadeSchedule, nullptr, nullptr, 0);
  for (int i = 0; i < kFadeFrames; ++i) {
    mainIdle();
    netProc();
  }
}

// Job 0 releases the lock; every releasing path here pairs it with setManualLock(0).
void setJobLock(int job) {
  if (g_pMhRozeva) g_pMhRozeva->SetJobLock(job);
}

void setManualLock(char on) {
  if (g_pDuTarget) g_pDuTarget->m_manualLock = on;
}

// The job window is asked to close, and with it the scene's windows.
void closeJobWindow() {
  if (g_pDuPersonaJob && g_pDuPersonaJob->m_pParentMCD) g_pDuPersonaJob->m_pParentMCD->m_MenuProperty |= 1;
  g_DuMenuMng.m_StopCreate = 1;
}

// The question names the main job where the text has "%s". The text comes from the string
// file, so it is never used as a format: the first "%s" takes the name, "%%" is a percent
// sign and everything else is copied as it stands.
void formatQuestion(char* out, std::size_t size, const char* text, const char* name) {
  // `put` keeps one byte back for the terminator, so a long text is cut rather than overrun;
  // `size` must be at least 1. With the name "Monk", "Be %s? 100%%" becomes "Be Monk? 100%". A
  // second "%s" is copied literally, and a lone '%' at the end is fine because p[1] is then the
  // terminator.
  std::size_t n = 0;
  bool named = false;
  auto put = [&](char c) {
    if (n + 1 < size) out[n++] = c;
  };
  for (const char* p = text ? text : ""; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && !named) {
      for (const char* q = name ? name : ""; *q; ++q) put(*q);
      named = true;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      put('%');
      ++p;
    } else {
      put(*p);
    }
  }
  out[n] = '\0';
}

bool validJob(int job) { return job > 0 && job <= kJobs; }

// The marker's job, 0 without the root window.
int markerJob() { return g_pWoJobChangeRoot ? g_pWoJobChangeRoot->m_jobNdx : 0; }

// Opens the root window through the manager, or drives it directly when the manager refuses.
void openRoot() {
  // Returns when the manager made the window, or when there is no root object to drive. Past this
  // point frameLoop must supply the OnDrawCalc calls and closeRoot the OnDestroyPrimitive call.
  if (g_DuMenuMng.CreateDrawMenu(kMenuRoot, 1, 0) || !g_pWoJobChangeRoot) return;
  s_rootDriven = true;
  g_pWoJobChangeRoot->OnInitialUpdatePrimitive();
}

void closeRoot() {
  // The flag is cleared before the teardown, so a repeated close, as from WoJobChangeDelete after
  // the scene, does not run OnDestroyPrimitive directly a second time.
  if (s_rootDriven) {
    s_rootDriven = false;
    if (g_pWoJobChangeRoot) g_pWoJobChangeRoot->OnDestroyPrimitive();
    return;
  }
  g_DuMenuMng.DestroyDrawMenu(kMenuRoot);
}

// The scene's frame loop: one network step and one game frame per frame until it ends; in
// state 2 the avatar host reports the job as chosen, and the 32nd such frame is the last.
void frameLoop() {
  int confirmFrames = 0;
  for (bool finished = false; !finished;) {
    netProc();
    if (s_jobChangeState == kJobChangeConfirmed) {
      if (g_pMhRozeva) g_pMhRozeva->SetFlags(0x20, 1);
      // The count goes up before the test, so frames 1 to 31 continue and frame 32 sets
      // `finished`. The rest of the body still runs, so the last frame is also drawn.
      if (++confirmFrames >= kJobChangeConfirmFrames) finished = true;
    } else if (s_jobChangeState != kJobChangeStarting && s_jobChangeState != kJobChangeRunning) {
      // Any state other than starting, running or confirmed ends the loop, in practice
      // kJobChangeLeave.
      finished = true;
    }
    if (s_rootDriven && g_pWoJobChangeRoot) g_pWoJobChangeRoot->OnDrawCalc(1);
    mainIdle();
    if (VmCheckPowerOff()) finished = true;
  }
}

}  // namespace

void WoJobChangeSetHooks(const WoJobChangeHooks& hooks) { g_hooks = hooks; }

int WoJobChangeState() { return s_jobChangeState; }
int WoJobChangeMainJob() { return s_jobMain; }
int WoJobChangeSupportJob() { return s_jobSupp; }
int WoJobChangeTargetting() { return s_jobChangeTargetting; }
int WoJobChangeRootOpen() {
  return s_rootDriven || (g_pWoJobChangeRoot && g_pWoJobChangeRoot->IsDrawWindow()) ? 1 : 0;
}
void WoJobChangeCloseRoot() { closeRoot(); }

void RozevaJobChange() {
  // A former run leaves the state at confirmed or leave. Starting also makes the windows ignore
  // keys during the fade, since their handlers want kJobChangeRunning.
  s_jobChangeState = kJobChangeStarting;
  fadeFrames();

  setAppPhase(kAppJobChangeIn);
  // The message system and the event VM stop for the scene; after the loop they are brought back
  // in reverse order, the VM first.
  gcOblMessageTerm(1);
  FDtVmPause();

  qedb.InitFrameBuffer(QeDB::FBMODE_INROZEVA);
  qedb.SetDrawEnvColor(0);

  _WoJobChangeInit();
  g_DuMenuMng.DestroyDrawMenu(kMenuDummy);

  frameLoop();

  // Must come before the dummy menu and the in-game frame buffer return, as it takes down the
  // party, job and choice windows that belong to the scene.
  closeRoot();
  if (g_pEfOnePic) g_pEfOnePic->init(2);
  g_DuMenuMng.CreateDrawMenu(kMenuDummy, 1, 0);
  QeSoundElem::SetEffectVolume(0.0f);
  fadeFrames();
  qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
  qedb.SetDrawEnvColor(0);
  // The view is set again after the buffer change, from the player's setting: 0 is normal, any
  // other value wide.
  qedb.SetViewScreen(GetConfig(NU_CONFIG_TVMODE) == 0 ? QeDB::TV_NORMAL : QeDB::TV_WIDE);
  if (g_pMhRozeva) {
    g_pMhRozeva->SetFlags(0x20, 0);
    g_pMhRozeva->SetVisible(0, 0, 0, 0);
  }

  FDtVmRestart();
  gcOblMessageInit();
  setAppPhase(kAppJobChangeOut);
}

int _WoJobChangeInit() {
  GP_MYROOM_ROZEVA* room = gcMyroomRozevaGet();
  int race = -1, head = 0, hair = 0, size = 0;
  if (room) {
    // The record counts races and sizes from 1, the avatar calls from 0: mon_no 3 gives race 2. A
    // mon_no of 0 gives -1 and, like a missing room, falls into the default avatar below.
    race = room->mon_no - 1;
    head = room->face_no;
    hair = room->hair_no;
    size = room->size - 1;
  }
  // Cleared first, so that without a room record both jobs stay at none; the root window's initial
  // update loads the real ones.
  s_jobMain = s_jobSupp = 0;
  if (!room || race < 0 || race > 7) {
    ErrPrintf("gcMyroomRozevaGet() failed\n");
    ErrPrintf("  myroomInfo = %p\n", static_cast<void*>(room));
    ErrPrintf("  raceNdx    = %d\n", race);
    race = 0;
    head = 4;
    size = 1;
    hair = 0;
  }

  if (zone) zone->Open(kRoomMap);
  if (zone) zone->SetWeather(kWeatherFine, VmDateTime::GetCurrentDateTime(), VmDateTime());
  QeSoundElem::SetMasterVolume(0.0f);

  QeCameraManager* camera = qedb.camera_man ? qedb.camera_man : &master_camera;
  camera->eye = VECTOR(0.0f, -5.0f, 40.0f, 1.0f);
  camera->at = VECTOR(0.0f, -2.0f, 20.0f, 1.0f);

  openRoot();
  // Has to follow openRoot, because the root's initial update is what opens the job list made
  // active here.
  if (g_pDuPersonaJob) g_DuMenuMng.ActiveDrawMenu(g_pDuPersonaJob->m_pParentMCD, 0);

  if (g_pMhRozeva) {
    g_pMhRozeva->SetJobsActive(0);
    g_pMhRozeva->SetCamera(3);
    g_pMhRozeva->SetSize(size);
    g_pMhRozeva->SetHairShader(hair);
    g_pMhRozeva->SetVisible(race, 0, head, 1);
  }

  // Set last: from here the key handlers accept input, and by now the windows and the avatar are
  // in place.
  s_jobChangeState = kJobChangeRunning;
  s_jobChangeTargetting = 0;
  return 0;
}

void RozevaJobChangeExit() {
  GP_MYROOM_ROZEVA* room = gcMyroomRozevaGet();
  // Either job differing is enough: a record of 1 and 3 with a choice of 1 and 5 asks. The state
  // then stays running, so frames go on until _WoJobChangeYesNoCallback sets it. Without a record
  // there is nothing to compare and the scene ends.
  if (room && (room->mjob_no != s_jobMain || room->sjob_no != s_jobSupp)) {
    formatQuestion(s_jobNameWork, sizeof s_jobNameWork, VmStrGet(10, 36), VmStrGet(19, s_jobMain));
    if (g_pRoWndYesno) g_pRoWndYesno->Open(_WoJobChangeYesNoCallback, nullptr, s_jobNameWork, 0, nullptr, 1);
    return;
  }
  s_jobChangeState = kJobChangeLeave;
  setJobLock(0);
  setManualLock(0);
  closeJobWindow();
}

void _WoJobChangeYesNoCallback(void*, char isYes) {
  if (isYes) {
    if (QeSoundElem::world) {
      if (QeSepRes* se = QeSoundElem::world->FindSystemSep(kSoundConfirm)) QeSepSound::Play(se, 64, 127);
    }
    s_jobChangeState = kJobChangeConfirmed;
    // Chosen jobs are at most 15, so the narrowing to u8 loses nothing.
    gcMyroomJobChangeSet(static_cast<u8>(s_jobMain), static_cast<u8>(s_jobSupp));
  } else {
    s_jobChangeState = kJobChangeLeave;
    setJobLock(0);
    setManualLock(0);
  }
  closeJobWindow();
}

// ---- the root window -------------------------------------------------------------------

WoJobChangeRoot::WoJobChangeRoot()
    : m_neck(0),
      m_jobNdx(0),
      m_infoVisible(0),
      m_targetLocked(0),
      m_targetShapeCount(0),
      m_targetShapeNdx(0),
      m_targetShapeX(0),
      m_targetShapeY(0),
      m_targetShape{},
      m_menuRes(nullptr) {
  // The root owns the choice window: it is made here if absent and deleted in the destructor.
  if (!g_pWoJobChangeKind) g_pWoJobChangeKind = new WoJobChangeKind();
}

WoJobChangeRoot::~WoJobChangeRoot() {
  if (m_menuRes) m_menuRes->Release();
  m_menuRes = nullptr;
  delete g_pWoJobChangeKind;
  g_pWoJobChangeKind = nullptr;
}

void WoJobChangeRoot::OnInitialUpdatePrimitive() {
  m_neck = 0;
  // Like 0, -1 fails validJob, so no marker is drawn until a key picks a job.
  m_jobNdx = -1;
  m_infoVisible = 1;
  m_targetLocked = 0;

  if (!m_menuRes) {
    int language = g_hooks.language();
    m_menuRes = QeResourceFile::ReferenceLoad(language == kLanguageEnglish ? 79 : 2, QeYshRes::file);
  }

  m_targetShapeCount = 0;
  QeMenuShapeFile* file = GetMenuRes(6);
  // Stops at the first missing shape, so the count covers an unbroken run: shapes 0 to 3 present
  // and 4 absent give 4. Without a file the count stays 0 and the marker is not drawn.
  for (int i = 0; file && i < 16; ++i) {
    QeMenuShape* s = (*file)[static_cast<u32>(i)];
    if (!s) break;
    m_targetShape[i] = s;
    m_targetShapeCount = i + 1;
  }
  m_targetShapeNdx = 0;
  m_targetShapeX = m_targetShapeY = 0;

  // There may be no parent when the scene drives the window itself.
  if (m_pParentMCD) {
    m_pParentMCD->m_EnableWindowDraw = 0;
    m_pParentMCD->m_EnableCursolDraw = 0;
  }

  GP_MYROOM_ROZEVA* room = gcMyroomRozevaGet();
  g_DuMenuMng.CreateDrawMenu(kMenuParty, 1, 0);
  if (g_pRoWndPartyList) {
    // Manual mode makes the party window show the values set here; OnDestroyPrimitive gives it
    // back.
    g_pRoWndPartyList->m_manual = 1;
    if (room) {
      std::snprintf(s_partyName, sizeof s_partyName, "%s", gcZoneNameGet());
      g_pRoWndPartyList->m_name = s_partyName;
      g_pRoWndPartyList->m_hp = static_cast<s16>(room->hpmax);
      g_pRoWndPartyList->m_mp = static_cast<s16>(room->mpmax & 0xFFFF);
      g_pRoWndPartyList->m_mpmax = 0;
      g_pRoWndPartyList->m_hpmax = 0;
    }
  }

  if (room) {
    s_jobMain = room->mjob_no;
    s_jobSupp = room->sjob_no;
  }
  if (g_pDuPersonaJob) {
    g_pDuPersonaJob->m_outctrl = 1;
    g_pDuPersonaJob->m_mjob = static_cast<u8>(s_jobMain);
    g_pDuPersonaJob->m_sjob = static_cast<u8>(s_jobSupp);
  }

  if (g_pDuTarget) g_pDuTarget->m_manual = 1;
  if (m_infoVisible && g_pDuPersonaJob) {
    g_DuMenuMng.CreateDrawMenu(kMenuJobLevel, 1, 0);
    g_pDuPersonaJob->SetJobChange(1);
  }
}

void WoJobChangeRoot::OnDestroyPrimitive() {
  // Balances the ReferenceLoad of the initial update. The null afterwards keeps the destructor
  // from releasing twice and lets the next opening load again.
  if (m_menuRes) m_menuRes->Release();
  m_menuRes = nullptr;
  if (g_pDuPersonaJob) g_DuMenuMng.DestroyDrawMenu(kMenuJobLevel);
  if (g_pRoWndPartyList) g_pRoWndPartyList->m_manual = 0;
  g_DuMenuMng.DestroyDrawMenu(kMenuParty);
  if (g_pDuTarget) g_pDuTarget->m_manual = 0;
  if (g_pRoWndYesno) g_pRoWndYesno->Close(0);
  g_DuMenuMng.DestroyDrawMenu(kMenuKind);
}

void WoJobChangeRoot::SetJob(int jobNdx) {
  // Out-of-range numbers are ignored and keep the old job; 0 is accepted and hides the marker.
  if (jobNdx >= 0 && jobNdx <= kJobs) m_jobNdx = jobNdx;
}

void WoJobChangeRoot::OnDrawCalc(char) {
  // Counts down by the elapsed frames. With qedb.neck at 1 the value runs 3, 2, 1, 0 and then
  // drops below 0, so the shape changes every fourth call; with 2 it changes every second call.
  m_neck -= qedb.neck;
  if (m_neck < 0) {
    m_neck = 3;
    if (++m_targetShapeNdx >= m_targetShapeCount) m_targetShapeNdx = 0;
  }
  if (!s_jobChangeTargetting) return;
  // The key toggles the lock on the marked job. Both locks and m_targetLocked change together, so
  // the next press knows which way to go.
  if (GetKey(0x3F, KEY_NOTICE, JUST, -1)) {
    if (m_targetLocked) {
      setJobLock(0);
      setManualLock(0);
      m_targetLocked = 0;
    } else {
      setJobLock(m_jobNdx);
      setManualLock(1);
      m_targetLocked = 1;
    }
  }
  float pos[3];
  // Step 0 asks for the job itself, and a result of 0 means the position was filled in. Asking on
  // each call keeps the marker on the job as its screen position changes.
  if (g_pMhRozeva && g_pMhRozeva->GetJobInfo(0, m_jobNdx, nullptr, pos) == 0) {
    m_targetShapeX = static_cast<s32>(pos[0]);
    m_targetShapeY = static_cast<s32>(pos[1]);
  }
}

void WoJobChangeRoot::OnDrawPrimitive() {
  // A negative coordinate hides the marker, and the index test also covers an empty shape list.
  if (validJob(m_jobNdx) && m_targetShapeX >= 0 && m_targetShapeY >= 0 &&
      m_targetShapeNdx < m_targetShapeCount && m_targetShape[m_targetShapeNdx])
    m_targetShape[m_targetShapeNdx]->Draw(m_targetShapeX, m_targetShapeY, 0x80808080, 0, 0);

  if (!m_infoVisible) return;
  QeYshRes* lobby = FindMenuShapeFile(kShapeLobby);
  QeMenuShapeFile* file = lobby ? QeShapeFile(lobby) : nullptr;
  if (!file) return;
  if (QeMenuShape* frame = (*file)[137]) frame->Draw(20, 20, 0x80808080, 0, 0);
  QeDrawString(60, 20, gcZoneNameGet(), 0x80808080, 0x80);
  if (GP_MYROOM_ROZEVA* room = gcMyroomRozevaGet()) {
    for (int i = 0; i < 2; ++i) QeDrawString(92, 44 + 16 * i, "dummy", 0x80808080, 0x80);
    for (int i = 0; i < 7; ++i) {
      char text[16];
      // Base value plus adjustment, seven rows 16 apart from y 84 to 180. A 32-bit int needs at
      // most 11 characters and the terminator, so 16 bytes suffice.
      std::snprintf(text, sizeof text, "%d", room->bp_base[i] + room->bp_adj[i]);
      QeDrawString(54, 84 + 16 * i, text, 0x80808080, 0x80);
    }
  }
}

void WoJobChangeRoot::OnKeyDown(short onKey, short) {
  if (s_jobChangeState != kJobChangeRunning || onKey < 1 || onKey > 6) return;
  float pos[3];
  auto releaseLock = [this] {
    setJobLock(0);
    setManualLock(0);
    m_targetLocked = 0;
  };

  // With no marker up, keys 1 to 5 all do the same: they mark the job closest to the view. Key 6
  // has nothing to cancel here.
  if (!s_jobChangeTargetting) {
    if (onKey == 6 || !g_pMhRozeva) return;
    int job = g_pMhRozeva->GetClosestJob();
    if (!validJob(job)) return;
    m_jobNdx = job;
    if (g_pMhRozeva->GetJobInfo(0, m_jobNdx, nullptr, pos) == 0) {
      m_targetShapeX = static_cast<s32>(pos[0]);
      m_targetShapeY = static_cast<s32>(pos[1]);
    }
    s_jobChangeTargetting = 1;
    g_DuMenuMng.CreateDrawMenu(kMenuTarget, 1, 0);
    return;
  }

  switch (onKey) {
    case 3:
    case 4: {
      QeSePlayTarget();
      int next = 0;
      // Key 3 steps forward and key 4 back from the current job. On failure the marker stays where
      // it is.
      if (g_pMhRozeva && g_pMhRozeva->GetJobInfo(onKey == 3 ? 1 : -1, m_jobNdx, &next, pos) == 0) {
        m_jobNdx = next;
        m_targetShapeX = static_cast<s32>(pos[0]);
        m_targetShapeY = static_cast<s32>(pos[1]);
      }
      // The lock was set for the job just left, so it must not outlast the move.
      releaseLock();
      break;
    }
    case 5:
      // The choice window reads the marker's job as it opens, so m_jobNdx must already be settled.
      g_DuMenuMng.CreateDrawMenu(kMenuKind, 1, 0);
      break;
    case 6:
      s_jobChangeTargetting = 0;
      m_jobNdx = 0;
      releaseLock();
      g_DuMenuMng.DestroyDrawMenu(kMenuTarget);
      break;
    default:  // up and down move nothing while the marker is shown
      break;
  }
}

// ---- the main-or-support choice --------------------------------------------------------

WoJobChangeKind::~WoJobChangeKind() = default;

void WoJobChangeKind::setButton(ENUM_MENUCTRL_ID status, int button) {
  if (m_pParentMCD) m_pParentMCD->SetButtonStatus(status, button);
}

void WoJobChangeKind::OnInitialUpdatePrimitive() {
  // Both buttons start enabled and the rules below take them away. A sjobflg of 0 disables
  // support; a marker on either job the room record holds disables both. The test uses the record,
  // not the pending choice.
  for (int b = 1; b <= 2; ++b) setButton(DU_MENUCTRL_ENABLE, b);
  GP_MYROOM_ROZEVA* room = gcMyroomRozevaGet();
  if (!room) return;
  if (room->sjobflg == 0) setButton(DU_MENUCTRL_DISABLE, 2);
  int job = markerJob();
  if (job == room->mjob_no || job == room->sjob_no) {
    setButton(DU_MENUCTRL_DISABLE, 1);
    setButton(DU_MENUCTRL_DISABLE, 2);
  }
}

void WoJobChangeKind::OnKeyDown(short onKey, short buttonNo) {
  if (s_jobChangeState != kJobChangeRunning || onKey != 5) return;
  int job = markerJob();
  if (!validJob(job)) return;
  // Any button other than 1 counts as support. This changes the pending choice only; nothing is
  // sent until the player leaves the list and confirms.
  if (buttonNo == 1) {
    s_jobMain = job;
  } else {
    s_jobSupp = job;
  }
  g_DuMenuMng.DestroyDrawMenu(kMenuKind);
  if (g_pDuPersonaJob) {
    // The job list is closed and opened again to show the new choice, and its external control and
    // job numbers are then set anew from the pending jobs.
    g_DuMenuMng.DestroyDrawMenu(kMenuJobLevel);
    g_DuMenuMng.CreateDrawMenu(kMenuJobLevel, 1, 0);
    g_pDuPersonaJob->SetJobChange(1);
    g_pDuPersonaJob->m_outctrl = 1;
    g_pDuPersonaJob->m_mjob = static_cast<u8>(s_jobMain);
    g_pDuPersonaJob->m_sjob = static_cast<u8>(s_jobSupp);
  }
}

void WoJobChangeCreate() {
  // A second call keeps the existing root, and with it the choice window its constructor made.
  if (g_pWoJobChangeRoot) return;
  g_pWoJobChangeRoot = new WoJobChangeRoot();
}

void WoJobChangeDelete() {
  // Closing comes first because a scene-driven root is torn down through g_pWoJobChangeRoot, which
  // must still point to a live object.
  closeRoot();
  delete g_pWoJobChangeRoot;
  g_pWoJobChangeRoot = nullptr;
}

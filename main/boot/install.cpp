// Start-up's installation of the hook tables, and the check that none is left with an empty
// slot. Each table is installed here once; where the neighbour that answers a slot is not
// built yet, its stand-in in that neighbour's own directory answers.
#include "main/boot/install.h"

#include <cstdio>

#include "console/cdvd/cdvd.h"
#include "console/dma/dma.h"
#include "console/scf/scf.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_effect.h"
#include "main/actor/atelnet/atel_fragments.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/actor/atelnet/atel_target.h"
#include "main/windows/social/party.h"
#include "main/actor/camera_manager.h"
#include "main/actor/camera_res.h"
#include "main/actor/event/event_server.h"
#include "main/actor/event/event_state.h"
#include "main/actor/model_actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/actor/skeleton_elem.h"
#include "main/boot/boot.h"
#include "main/boot/info.h"
#include "main/commandcalc/command_player.h"
#include "main/commandcalc/commandcalc.h"
#include "main/core/core.h"
#include "main/core/kernel_config.h"
#include "main/core/load_task.h"
#include "main/core/pad.h"
#include "main/core/res_standins.h"
#include "main/effect/effect.h"
#include "main/effect/elem_kinds.h"
#include "main/effect/generater.h"
#include "main/effect/keyframe.h"
#include "main/effect/scheduler.h"
#include "main/files/file_manager.h"
#include "main/motion/cloth.h"
#include "main/motion/motion.h"
#include "main/net/engine_net/engine_net.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_atok.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_services.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/glyph.h"
#include "main/render/icon.h"
#include "main/render/light.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_init.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/render/shape_anm.h"
#include "main/render/sort_elem.h"
#include "main/render/vmem.h"
#include "main/render/world.h"
#include "main/windows/settings/auto_offline.h"
#include "main/windows/jobchange/job_change.h"
#include "main/rozeva/rozeva.h"
#include "main/sound/kvs.h"
#include "main/sound/sound.h"
#include "main/text/command.h"
#include "main/text/config.h"
#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_buffered_log.h"
#include "main/text/nu_user_data.h"
#include "main/text/ro_codec.h"
#include "main/text/text_input.h"
#include "main/ui/du_full_log.h"
#include "main/ui/du_help.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_target.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/msg_windows.h"
#include "main/ui/ob_com.h"
#include "main/ui/ob_packet.h"
#include "main/ui/ro_debug.h"
#include "main/ui/yesno.h"
#include "main/windows/entry/entry_windows.h"
#include "main/windows/item/delivery.h"
#include "main/windows/item/item.h"
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/vm_err.h"
#include "main/windows/room/myroom.h"
#include "main/windows/setup/window_hooks.h"
#include "main/windows/status/menus.h"
#include "main/windows/status/ob_compass.h"
#include "main/windows/status/ob_menu_ability.h"
#include "main/windows/status/ob_menu_magic.h"
#include "main/zone/weather.h"
#include "main/zone/zone.h"

namespace {

void copyVector(float* out, const float* in) {
  for (int i = 0; i < 4; ++i) out[i] = in[i];
}

void copyMatrix(float out[4][4], const float (*in)[4]) {
  for (int i = 0; i < 4; ++i) copyVector(out[i], in[i]);
}

// A call that failed because the neighbour answering it is still a stand-in is noted once.
void noteOnce(bool& noted, const char* text) {
  if (noted) return;
  noted = true;
  QeHostNote("%s", text);
}

// ---- The core's own tables -------------------------------------------------------------

// The seed of the game's random numbers: seconds and minutes of the local time. The
// platform's calendar does not run yet when the core starts (it reads the battery clock
// through the module server, loaded later), so the battery clock is read directly and
// turned into local time as the calendar would.
bool localTimeForSeed(int* seconds, int* minutes) {
  sceCdCLOCK clock{};
  if (!sceCdReadClock(&clock)) return false;
  sceScfGetLocalTimefromRTC(&clock);
  *seconds = BCDtoDEC(clock.second);
  *minutes = BCDtoDEC(clock.minute);
  return true;
}

void installCoreInit() {
  QeCoreInitHooks h;
  h.weather_set_default = VmWeather::SetDefault;
  h.enable_gif_tag_transfer = [] {
    if (sceDmaChan* c = sceDmaGetChan(SCE_DMA_GIF)) c->chcr.TTE = 1;
  };
  h.local_time = localTimeForSeed;
  h.init_vmem = QeInitVMem;
  h.generater_sys_init = QeGenerater::SysInit;
  h.scheduler_sys_init = QeScheduler::SysInit;
  h.init_camera = QeInitCamera;
  h.actor_sys_init = VmActor::SysInit;
  h.zone_sys_init = VmZone::SysInit;
  h.msgzur_sys_init = QeMsgZur::SysInit;
  h.mark_proc_schedule = [](QeResource* schedule) {
    QeScheduler::SetFirstIdleCode(schedule, IdleLoadProcMagic);
  };
  QeSetCoreInitHooks(h);
}

void installDiagnostics() {
  QeDiagHooks d = QeGetDiagHooks();
  d.debug_err_print_flag = gcZoneDebugErrPrintFlgGet;
  d.play_warning = [] { QeSePlayWarning(); };
  d.play_error = [] { QeSePlayError(); };
  d.flush_sound = [] {
    KvsIopCommandSend();
    QeSoundElem::SysMove();
  };
  d.add_line = [](const char* line, const DU_DATAHEDDER& header) {
    DU_DATAHEDDER h = header;
    if (g_pMsgZurData) g_pMsgZurData->AddString(line, &h, 0, 1);
  };
  d.err_dispose = VmErrDispose;
  QeSetDiagHooks(d);
  QeRoutePrintHooksToLog();
}

// Positioned sounds hear from the camera the display shows: its eye, the view matrix it
// handed over and the projection.
class CameraSoundWorld : public QeSoundWorld {
 public:
  void GetEye(float out[4]) const override {
    copyVector(out, (qedb.camera_man ? qedb.camera_man : &master_camera)->eye.data());
  }
  void GetCameraMatrix(float out[16]) const override {
    for (int i = 0; i < 4; ++i) copyVector(out + 4 * i, qedb.camera.mat[i]);
  }
  float GetScrz() const override { return qedb.scrz; }
  // The sound library's notes (positioned plays, zone sound changes) go to the program's log,
  // as host notes: the game's own log printer is silent in play.
  void Log(const char* text) override { QeHostNote("%s", text); }
};
CameraSoundWorld camera_sound_world;

void installResources() {
  QeSoundResInstall();  // effect data and wave banks open as the sound library's classes
  QeSoundElem::world = &camera_sound_world;
  QeResVideoHooks v;
  v.vmem_clear = QeVMem::Clear;
  QeSetResVideoHooks(v);
  QeResSetZoneResFileHook([] { return VmZoneResFile(); });
  LU_WorldInstall();  // meshes, maps, region boxes, paths and water open as the renderer's classes
  QeCameraInstall();  // camera chunks open as camera resources
}

// Memory exhaustion ends the program: the message in the application's language goes to
// the platform with -1 and the application shuts down, which powers the console off.
void installMemory() {
  QeSetMemoryExitHandler([](const char* message) {
    kvOblSetReturnValue2(-1, message);
    VmShutDown();
  });
  QeSetMemoryExitMessage([] { return GetExitErrMsg(ENUM_EXIT_ERR_MEMORY, app.lang_kind); });
  QeMemoryGraphics g;
  g.sync_path = sceGsSyncPath;
  g.reset_dma = DebugResetDMA;
  QeSetMemoryGraphics(g);
  QeSetDispObjMax(&DISPOBJMAX);
}

void installPad() {
  qe_pad_hooks.sysNeck = [] { return static_cast<float>(qedb.sys_neck); };
  qe_pad_hooks.getEmuKeydata = GetEmuKeydata;
}

// What attachments read of the world: the camera of the display database, the map's line
// test (nothing to hit while no map is loaded), the zone's background lights and the map's
// ship path.
void installAttachments() {
  QeAttachWorld w;
  w.line_collision = [](const float* start, const float* end, float* crossed) {
    if (MapManager.map_num == 0) return false;
    if (!LU_LineCollision(start, end, 1, 0, 0)) return false;
    float second[4];
    LU_GetCrossedPosition(crossed, second);
    return true;
  };
  w.camera_eye = [](float* out) {
    static const float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    copyVector(out, qedb.camera_man ? qedb.camera_man->eye.data() : kOrigin);
  };
  w.camera_inv_rot = [](float out[4][4]) { copyMatrix(out, qedb.camera_inv_rot.mat); };
  w.bg_main_light_pos = [](float* out) {
    if (const VmArea* a = VmArea::GetHead()) copyVector(out, a->GetBgMainLightPos());
  };
  w.bg_sub_light_pos = [](float* out) {
    if (const VmArea* a = VmArea::GetHead()) copyVector(out, a->GetBgSubLightPos());
  };
  w.ship_path_matrix = [](float out[4][4]) { copyMatrix(out, LU_GetShipPathMatrix()); };
  QeAttachSetWorld(w);
}

// What the zone's weather chains and event scripts ask of the effect generators and schedules.
QeScheduler* asScheduler(QeResource* r) {
  return r && r->IsKindOf(&QeScheduler::classQeScheduler) ? static_cast<QeScheduler*>(r) : nullptr;
}

void installZoneEffects() {
  VmZoneEffectHooks e;
  QeFillZoneEffectHooks(e);
  e.schedule_execute = [](QeResource* r, VmActor* c, VmActor* t) {
    if (QeScheduler* s = asScheduler(r)) s->Execute(c, t, 0, nullptr);
  };
  e.schedule_kill = [](QeResource* r, VmActor* c, VmActor* t) {
    if (QeScheduler* s = asScheduler(r)) s->Kill(c, t);
  };
  e.schedule_is_moving = [](QeResource* r, VmActor* c, VmActor* t) -> char {
    QeScheduler* s = asScheduler(r);
    return s && s->IsMoving(c, t) ? 1 : 0;
  };
  VmSetZoneEffectHooks(e);
}

// ---- The renderer's tables -------------------------------------------------------------

void installRenderer() {
  qedb_hooks.master_camera = [] { return &master_camera; };
  qedb_hooks.make_matrix = [](QeCameraManager* cm, MATRIX* out) { *out = *cm->MakeMatrix(); };
  qedb_hooks.camera_on_move = [](MATRIX* frame) {
    master_camera.OnMove();
    if (!master_camera.IsMoving()) return false;
    *frame = *master_camera.GetFrameMatrix();
    return true;
  };

  QeSortElemHooks s;
  s.pre_calc_camera = QeElem::PreCalcCamera;
  s.begin_draw = PaCreateElemBufBldLay;
  s.end_draw = PaDestroyElemBufBldLay;
  QeSetSortElemHooks(s);

  LU_IdleHooks idle;
  idle.control_actor_pos = [](float* out) {
    if (!VmActor::control_actor) return false;
    copyVector(out, VmActor::control_actor->GetPos());
    return true;
  };
  idle.camera_eye = [](float* out) {
    copyVector(out, master_camera.eye.data());
    return true;
  };
  idle.overlay_state = MhOverlayState;
  idle.rect_event_send_check = RectEventSendCheck;
  LU_SetIdleHooks(idle);

  LU_BgHooks bg;
  bg.key_frame_value = [](QeResource* r, float t) {
    return r && r->IsKindOf(&QeKeyFrame::classQeKeyFrame) ? static_cast<QeKeyFrame*>(r)->GetFrameValue(t) : 1.0f;
  };
  bg.game_time = ntGameTimeGet;
  bg.path_camera = QeCameraPathMatrix;
  bg.make_path = QeCameraMakeMapPath;
  bg.delete_path = QeCameraDeleteMapPath;
  LU_SetBgHooks(bg);
  VmZoneDisplayHooks zd;
  zd.set_back_color = [](u8 r, u8 g, u8 b) { qedb.SetBackColor(r, g, b); };
  zd.set_fog = [](u8 r, u8 g, u8 b, float fog_far, float fog_near) {
    qedb.SetFarColor(r, g, b);
    qedb.fog_far = fog_far;
    qedb.fog_near = fog_near;
  };
  zd.draw_sky = LU_DrawSkyDome;
  zd.reset_blur = [] {
    qedb.blur_col = QeRGB{128, 128, 128, 0};
    qedb.blur_scale = 1.0f;
  };
  zd.camera_init_pos = [] {
    if (qedb.camera_man) qedb.camera_man->InitPos();
  };
  zd.set_camera_init_timer = SetCameraInitTimer;
  zd.kill_all_actors = VmActor::KillAll;
  VmSetZoneDisplayHooks(zd);
  installZoneEffects();
  LU_CollisionHooks col;
  col.room_furniture = VmModelActor::RoomCollision;
  col.room_furniture_line = VmModelActor::RoomCollisionLine;
  col.control_actor = [](float* pos, float* dir) {
    if (!VmActor::control_actor) return false;
    copyVector(pos, VmActor::control_actor->GetPos());
    copyVector(dir, VmActor::control_actor->GetDir());
    return true;
  };
  col.debug_switch = [](int bit) { return RoIsDebug(bit) != 0; };
  // No window framework yet: no window is ever open, so the view's button always acts.
  col.debug_window_free = [] { return true; };
  col.room_furniture_draw = VmModelActor::RoomDraw;
  LU_SetCollisionHooks(col);

  QePrintHooks p;
  p.get_kvcode = static_cast<u32 (*)(u32)>(GetKvcode);
  p.set_indent = static_cast<int (*)(u32, int)>(SetIndent);
  p.menu_disabled = [] { return disp_game_menu_disable != 0; };
  QeSetPrintHooks(p);
  QeMsgZurHooks mz;
  mz.create_store = [] { g_pMsgZurData = DuNewMsgZurData(); };
  QeSetMsgZurHooks(mz);
  // The text metrics draw through the print layer. A text icon (a dictionary word's marks)
  // advances by its shape's width once the main log window has loaded the icon shapes, as it is
  // drawn from then on; before that it has no width and draws nothing.
  KvTextHooks kv;
  kv.language = [] { return static_cast<int>(app.lang_kind); };
  kv.draw_string = QeDrawString;
  kv.icon_width = [](int index) {
    QeMenuShape* shape = g_pMojiShapes && index >= 0 ? (*g_pMojiShapes)[static_cast<u32>(index)] : nullptr;
    return shape ? shape->GetWidth() : 0;
  };
  KvSetTextHooks(kv);

  QeGlyphHooks g;
  g.packet_open = [] { return Activate_ObPkt != 0; };
  QeSetGlyphHooks(g);

  QeSetMenuPacket(ObPktGetPacket);
}

// ---- The file layer's and the platform library's tables ---------------------------------

// What the file layer's stand-in noted: once a start-up, so each boot notes it again.
bool g_notedNoClock = false;

void installFiles() {
  VmFileSetErrorDisposer(VmErrDispose);
  g_notedNoClock = false;
  VmFileEnvironment env;
  // The current character is the lobby list's selected entry (0, and the call fails, while
  // none is selected).
  env.currentCharacterId = [] {
    return g_pNtSys ? g_pNtSys->getTZVMID(static_cast<unsigned>(g_pNtSys->m_select)) : u32{0};
  };
  // Minimal until the world clock is built: time 0.
  env.gameTime = [] {
    noteOnce(g_notedNoClock, "user files: the world clock is not built; the user directory's time "
                             "stamp is 0\n");
    return u32{0};
  };
  env.isZoneIn = [] { return app.app_phase == APP_ZONEIN; };
  env.isJapanese = [] { return app.lang_kind == LANGUAGE_JAPANESE; };
  env.existExpansionDisk = &app.exist_expansion_disk;
  env.addErrorString = [](const char* text) {
    if (g_pMsgZurData) g_pMsgZurData->AddErrorString(text);
  };
  env.addSystemString = [](const char* text) {
    if (g_pMsgZurData) g_pMsgZurData->AddSystemString(text);
  };
  VmFileSetEnvironment(env);
}

void installPlatform() {
  KvOblConsoleHooks c;
  c.getUserIndex = kvOblconGetUserIndex;
  c.checkMessageService = kvOblconCheckMessageService;
  kvOblSetConsoleHooks(c);
  kvOrbilaneSetFileCipher(kvEncryptFile, kvDecryptFile);
  kvAtokInstallFileCalls();
}

// The platform library stands below the core and cannot list its own table.
const char* oblConsoleHooksGap() {
  // The slots start at the library's defaults; one still there was never installed.
  const KvOblConsoleHooks& h = kvOblGetConsoleHooks();
  return QeFirstEmptySlot({{"getUserIndex", h.getUserIndex != kv_console_default::userIndex},
                           {"checkMessageService", h.checkMessageService != kv_console_default::noMessageService}});
}
[[maybe_unused]] const bool g_oblConsoleHooksListed =
    QeRegisterHookTable("KvOblConsoleHooks", oblConsoleHooksGap);
const char* fileCipherGap() {
  return QeFirstEmptySlot({{"encrypt", kvOrbilaneFileCipherSet(0)}, {"decrypt", kvOrbilaneFileCipherSet(1)}});
}
[[maybe_unused]] const bool g_fileCipherListed = QeRegisterHookTable("KvFileCipher", fileCipherGap);
// The input-method library's file calls (console/atok), the platform library's wnn calls.
const char* atokFileCallsGap() { return sceAtokFileCallsGap(); }
[[maybe_unused]] const bool g_atokFileCallsListed = QeRegisterHookTable("sceAtokFileCalls", atokFileCallsGap);

// ---- The zone datagram codec ------------------------------------------------------------

// Its reports go to the network's printers, its datagram heads carry the network clock and
// the packer fills datagrams up to the network settings' largest size.
void installNetCodec() {
  EnNetHooks h;
  h.errNoSet = [](void*, const char* source, int line) { ErrNoSet(source, static_cast<u32>(line)); };
  h.errPrint = [](void*, const char* text) { err_print("%s", text); };
  h.wngPrint = [](void*, const char* text) { wng_print("%s", text); };
  h.timeNowGetSec = [](void*) { return ntTimeNowGetSec(); };
  h.timeNowGetMSec = [](void*) { return ntTimeNowGetMSec(); };
  h.gamePacketMaxSize = [](void*) { return pGame ? pGame->GamePacketMaxSize : 0u; };
  h.random = [](void*) { return qe::rand(); };
  gcZoneSetNetHooks(h);
}

// The job-change scene runs the game's frame itself and tells the application record its
// phases.
void installJobChange() {
  WoJobChangeHooks h;
  h.main_idle = MainIdle;
  h.set_app_phase = [](int phase) { app.app_phase = static_cast<APP_PHASE>(phase); };
  h.language = [] { return static_cast<int>(app.lang_kind); };
  WoJobChangeSetHooks(h);
}

// The lobby's error texts raised from outside its task run the game's frame while they wait.
void installLobby() {
  EfLobbyHooks h;
  h.main_idle = MainIdle;
  EfSetLobbyHooks(h);
}

// The codec stands below the core (the zone server links it too) and cannot list the client's
// context, which the zone connection holds.
const char* netCodecHooksGap() {
  const EnNetHooks& h = gcZoneGetNetHooks();
  // The slots start at the codec's defaults, which the client replaces every one of.
  return QeFirstEmptySlot({{"errNoSet", h.errNoSet != en_default::errNoSet},
                           {"errPrint", h.errPrint != en_default::print},
                           {"wngPrint", h.wngPrint != en_default::print},
                           {"timeNowGetSec", h.timeNowGetSec != en_default::zero},
                           {"timeNowGetMSec", h.timeNowGetMSec != en_default::zero},
                           {"gamePacketMaxSize", h.gamePacketMaxSize != en_default::zero},
                           {"random", h.random != en_default::random}});
}
[[maybe_unused]] const bool g_netCodecHooksListed =
    QeRegisterHookTable("EnNetHooks", netCodecHooksGap);

}  // namespace

// The calendar's frame length.
static void installClock() { VmDateTime::SetNeckSource(&qedb.neck); }

// The effects' resource classes and file hooks, and what they ask of the characters, the
// actors and the camera.
static void installEffects() {
  QeEffectInstall();
  AtelInstallEffectHooks();
  AtelInstallZoneHooks();
  QeSetElemKindHooks(QeSkeletonElemHooks());
}

namespace {
// The effects stand below the actors and cannot list their own table.
const char* effectActorHooksGap() {
  const QeEffectActorHooks& h = QeGetEffectActorHooks();
  return QeFirstEmptySlot({{"find_buff", h.find_buff != nullptr},
                           {"buff_actor", h.buff_actor != nullptr},
                           {"put_battle_message", h.put_battle_message != nullptr},
                           {"camera_shake", h.camera_shake != nullptr},
                           {"request_motion", h.request_motion != nullptr},
                           {"find_direct_actor", h.find_direct_actor != nullptr}});
}
[[maybe_unused]] const bool g_effectActorHooksListed =
    QeRegisterHookTable("QeEffectActorHooks", effectActorHooksGap);
const char* elemKindHooksGap() {
  const QeElemKindHooks& h = QeGetElemKindHooks();
  return QeFirstEmptySlot({{"make_skeleton_elem", h.make_skeleton_elem != nullptr},
                           {"tri_particles", h.tri_particles != nullptr}});
}
[[maybe_unused]] const bool g_elemKindHooksListed = QeRegisterHookTable("QeElemKindHooks", elemKindHooksGap);
}  // namespace

// What the cloth asks of the actor that owns a model: whether it stands indoors (the control
// layer's record of the ground) and the skeleton character's model object.
static void installCloth() {
  PaClothActorHooks h;
  h.indoor_flag = [](VmActor* a) -> int {
    if (!a || !a->IsKindOf(&VmControlActor::classVmControlActor)) return 0;
    return static_cast<VmControlActor*>(a)->indoor_flag;
  };
  h.model_object = [](VmActor* a) -> PaObject* {
    if (!a || !a->IsKindOf(&VmSkeletonActor::classVmSkeletonActor)) return nullptr;
    return static_cast<VmSkeletonActor*>(a)->obj;
  };
  PaSetClothActorHooks(h);
}

// The text commands' interpreter and its per-frame step stand above everything they dispatch
// to; "/servmes" fetches the zone server's message of the day in the application's language.
static void installCommands() {
  CommandHooks h;
  h.calc = CommandCalcRun;
  h.main_loop = CommandMainLoopRun;
  h.servmes = [] { KickMOTDfragmentsReq(app.lang_kind); };
  h.filter_down = [](bool on) { on ? CommandFilteringOnDown() : CommandFilteringOffDown(); };
  h.obl_browser = LaunchOblBrowser;
  h.talk = Servtalk2NPCRun;
  h.board_read = GetClMotdFromSystem;
  h.board_clear = ClearClMotdFromSystem;
  CommandSetHooks(h);
}

// The window manager asks the phase, the zone connection, the event state, the live camera,
// the controlled character's status, the GM level and the room's mode; it opens the shared
// yes/no dialog, steps the compass and the recast countdowns in a zone and removes the event
// texts; the choice windows read the event's cancel flag and the text-entry dialog the
// delivery-box window, and the phases arm and pause the platform's idle disconnect. The menu
// key dispatcher's creation re-reads the window layouts in the
// application's language.
static void installWindowManager() {
  DuMenuMngHooks h;
  h.app_phase = [] { return static_cast<int>(app.app_phase); };
  h.zone_connected = [] { return pGlobalNowZone != nullptr; };
  h.is_event = [] { return IsEvent(0) != 0; };
  h.is_moving_livecam = [] { return is_moving_livecam != 0; };
  h.game_status = [] {
    const VmActor* a = VmActor::control_actor;
    return a && a->atel_work ? static_cast<int>(a->atel_work->game_status) : kDuNoGameStatus;
  };
  // The installer's screens run without the network: no game-master level to ask for.
  h.gm_level = [] { return app.app_phase == APP_INSTALL ? 0 : gcConfGmLevelGet(); };
  h.myroom_mode = [] { return g_pRoMyroom ? static_cast<int>(g_pRoMyroom->m_mode) : 0; };
  h.yesno_open = [](DuYesnoCallback callback, const char* text) {
    if (g_pRoWndYesno) g_pRoWndYesno->Open(callback, nullptr, text, 0, nullptr, 1);
  };
  h.yesno_callback = []() -> DuYesnoCallback { return g_pRoWndYesno ? g_pRoWndYesno->GetCallback() : nullptr; };
  h.yesno_instance = []() -> CDuMenuCtrlData* { return g_pRoWndYesno ? g_pRoWndYesno->m_pParentMCD : nullptr; };
  h.compass_draw = ObCompassDraw;
  h.magic_recast_update = ObMenuMagicUpdateRecastTime;
  h.ability_recast_update = ObMenuAbilityUpdateRecastTime;
  h.item_containers_step = [] {
    for (UgItem* items : {g_pUgItemProperty, g_pUgItemMyroom, g_pUgItemCloset})
      if (items) items->Proc();
  };
  h.event_cancel = [] { return CliEventCancelFlag == 1; };
  h.delivery_instance = []() -> CDuMenuCtrlData* { return g_pDuDelivery ? g_pDuDelivery->m_pParentMCD : nullptr; };
  h.auto_offline = [](DuAutoOfflineStep step) {
    switch (step) {
      case DuAutoOfflineStep::Init: InitAutoOffline(); break;
      case DuAutoOfflineStep::End: EndAutoOffline(); break;
      case DuAutoOfflineStep::Start: StartAutoOffline(); break;
      case DuAutoOfflineStep::Pause: PauseAutoOffline(); break;
    }
  };
  DuMenuMngSetHooks(h);
  NuMenuDrawHooks m;
  m.resource_store = [] { g_DuMenuMng.ResourceStoreMbp(static_cast<int>(app.lang_kind)); };
  NuMenuDrawSetHooks(m);
}

// The handle window shows the platform's active handle name and its id.
static void installHelpLine() {
  DuHelpHooks h;
  h.handle_name = OBL_ActiveHandleNameStrGet;
  h.handle_id = OBL_ActiveHandleNameIdStrGet;
  DuHelpSetHooks(h);
}

// The common codecs read the debug switches of the Ro window set (the year's clock offset).
static void installCodecs() {
  RoCodecHooks h;
  h.is_debug = [](int bits) { return RoIsDebug(bits) != 0; };
  h.debug_param = [] { return static_cast<const char*>(RoGetDebugParam()); };
  RoCodecSetHooks(h);
}

// The menus' status-effect test reads the player's status effects the zone session keeps.
static void installMenus() { ObComSetStatusList(CliStatus); }

// The message store's "<ncall>" chime looks the sender up among the server's characters
// (the text commands' GetActorByString: the character of that name, then its actor) and measures against the
// controlled actor; removing the event texts sets the event machine's message flag, and so do
// the event windows when they close.
static void installMessageStore() {
  DuMsgZurHooks h;
  h.actor_by_name = [](const char* name) -> const void* { return GetActorByString(name); };
  h.control_actor = []() -> const void* { return VmActor::control_actor; };
  h.actor_name = [](const void* actor) -> const char* {
    const VmAtelBuff* b = static_cast<const VmActor*>(actor)->atel_work;
    return b ? b->name : nullptr;
  };
  h.actor_pos = [](const void* actor, float xyz[3]) {
    const float* p = const_cast<VmActor*>(static_cast<const VmActor*>(actor))->GetPos();
    for (int i = 0; i < 3; ++i) xyz[i] = p ? p[i] : 0.0f;
  };
  h.set_event_message_flag = [](int value) { CliEventMessOpenFlag = static_cast<s8>(value); };
  DuMsgZurSetHooks(h);
}

// The chat-log pager posts its notices to the message store and clears it when the log
// starts over; the settings store's character file takes its test mode from the developer
// debug word and the network clock, and writes its progress records.
static void installChatLogAndConfig() {
  NuBufferedLogHooks b;
  b.system_line = [](const char* text) {
    if (g_pMsgZurData) g_pMsgZurData->AddSystemString(text);
  };
  b.store_clear = [] {
    if (g_pMsgZurData) g_pMsgZurData->InitALL();
  };
  NuBufferedLogSetHooks(b);
  NuConfigHooks c;
  c.debug_mode = RoGetDebug;
  c.net_time = ntTimeGet;
  c.info_write = VmInfoWrite;
  NuConfigSetHooks(c);
}

// The user files' test mode reads the debug switches and the network clock; their checksum
// warning is the network side's warning print.
static void installUserFiles() {
  NuUserDataHooks h;
  h.debug_mode = RoGetDebug;
  h.net_time = [] { return static_cast<u32>(ntTimeGet()); };
  h.warning = [](const char* text) { wng_print("%s", text); };
  NuUserDataSetHooks(h);
}

// The chat-mode window shows the equipped chat-group item (the game-state client's chat group),
// its item number (RoGetItemNo) and the name of the main target's character from the zone
// session's buffers.
static void installChatWindows() {
  DuChatHooks h;
  h.comlink_active = [](const u8** item, int* slot) { return static_cast<int>(gcGroupComlinkActiveGet(item, slot)); };
  h.item_no = RoGetItemNo;
  h.target_name = []() -> const char* {
    if (!g_pDuInputCtrl) return nullptr;
    const CHAR_ID* id = g_pDuInputCtrl->CheckValidTarget();
    if (!id || g_pDuInputCtrl->m_MainTarget.m_IsModelActor) return nullptr;
    const VmAtelBuff* b = AtelBuffAt(id->GuideNo);
    return b && b->id.UniqueNo == id->UniqueNo ? b->name : nullptr;
  };
  h.typed_line_shown = NuTypedLineShown;
  DuChatSetHooks(h);
}

// The target window reads the main target's character buffer by its actor index (the zone
// session's table) and the actors' arrow points and name colours.
static void installTargetWindow() {
  DuTargetHooks h;
  h.character = [](u32 index, DuTargetCharacter* out) {
    VmAtelBuff* b = AtelBuffAt(index);
    if (!b || !out) return false;
    out->unique_no = b->id.UniqueNo;
    out->hp_max = b->HpMax;
    out->target_name_flag = b->TargetNameFlag ? 1 : 0;
    out->head_icon = b->GetHeadIcon(0);
    return true;
  };
  h.arrow_point = [](VmActor* actor, s16* x, s16* y) {
    alignas(16) float out[4] = {};
    float scale = 1.0f;
    u32 colour = 0;
    if (!actor || !actor->GetArrowPos(out, scale, colour)) return false;
    *x = static_cast<s16>(out[2]);
    *y = static_cast<s16>(out[3]);
    return true;
  };
  h.name_colour = [](VmActor* actor) { return actor ? actor->name_col : 0x80808080u; };
  DuTargetSetHooks(h);
}
// Targeting and the game-status checks read the server characters, the actors, the items and
// key items, the zone flags, the own room and the status-effect window.
static void installTargeting() {
  AtelInstallTargetHooks();
  DuInputCtrlHooks h = DuInputCtrlGetHooks();
  RoPartyTargetSlots(h);
  DuInputCtrlSetHooks(h);
}

void VmInstallHooks() {
  installDiagnostics();
  installClock();
  installEffects();
  installCoreInit();
  installResources();
  installMemory();
  installPad();
  installAttachments();
  installRenderer();
  installFiles();
  installPlatform();
  installNetCodec();
  installCloth();
  installJobChange();
  installLobby();
  installCommands();
  installMenus();
  installWindowManager();
  installHelpLine();
  installCodecs();
  installChatLogAndConfig();
  installUserFiles();
  installMessageStore();
  DuInstallMsgZurWindows();
  DuInstallWindowHooks();
  installChatWindows();
  installTargetWindow();
  installTargeting();
  VmInstallNetHooks();
  VmInstallKeyHooks();
  VmInstallTextInputHooks();
  VmInstallHostLinkHooks();
}

int VmCheckHooks() {
  QeHookGap gap = QeFindHookGap();
  if (!gap.table) return 0;
  char text[192];
  std::snprintf(text, sizeof text, "start-up: hook table %s has no %s", gap.table, gap.slot);
  QeHostNote("%s\n", text);
  kvOblSetReturnValue2(-1, text);
  return 1;
}

// One frame of the game (MainIdle), the screen cross-fade and the debug overlay.
//
// The order is binding: the swap comes first, the world moves before it is drawn, the 2D
// packet opens after the 3D world and closes after the windows, and the heap's compaction
// runs last in the time left.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/skeleton_actor.h"
#include "main/boot/boot.h"
#include "main/boot/typed_lines.h"
#include "main/core/compact.h"
#include "main/core/core.h"
#include "main/core/load_task.h"
#include "main/core/mouse.h"
#include "main/core/pad.h"
#include "main/core/res_standins.h"
#include "main/effect/effect.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/icon.h"
#include "main/render/light.h"
#include "main/render/lu_init.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/render/sort_elem.h"
#include "main/render/vmem.h"
#include "main/rozeva/rozeva.h"
#include "main/sound/kvs.h"
#include "main/sound/sound.h"
#include "main/text/text.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_packet.h"
#include "main/windows/entry/macro_menu.h"
#include "main/windows/entry/shortcuts.h"
#include "main/windows/room/myroom.h"
#include "main/windows/settings/screenshot.h"
#include "main/windows/status/menus.h"
#include "main/zone/zone.h"

s32 debug_str_phase = 1;
const void* main_idle_caller = nullptr;

namespace {

void gsPathCheck(int line) {
  if (sceGsSyncPath(0, 0) < 0) {
    WarningPrintf("DmaTimeOut[%x:%s:%d]\n", sceGsSyncPath(1, 0), "mainloop", line);
    DebugResetDMA();
  }
}

// Adds 128 - brightness to the red, green and blue bytes (8-bit arithmetic).
void restoreBrightness() {
  if (QeDB::brightness >= 128) return;
  u8 add = static_cast<u8>(128 - QeDB::brightness);
  u64& rgbaq = qedb.disp_draw_env.gs_rgbaq;
  for (int shift = 0; shift < 24; shift += 8) {
    u8 c = static_cast<u8>(rgbaq >> shift);
    c = static_cast<u8>(c + add);
    rgbaq = (rgbaq & ~(u64{0xFF} << shift)) | (u64{c} << shift);
  }
}

}  // namespace

namespace {
bool g_menuKeysBeforePlay = false;  // MainIdleMenuKeys
}  // namespace

void MainIdleMenuKeys(bool on) { g_menuKeysBeforePlay = on; }

void MainIdle() {
  main_idle_caller = __builtin_return_address(0);
  QeTrace("1 caller");
  QeTrace("2 QeDB::Swap");
  qedb.Swap();
  QeTrace("3 avatar update, game clock");
  if (g_pMhRozeva) g_pMhRozeva->Update();
  VmDateTime::SysMove();
  QeTrace("4 sound flush");
  if (QeSoundElem::send_size != 0) KvsReportStandbyStatus(1);
  if (QeSoundElem::se_req_num != 0 || QeSoundElem::head || QeSoundElem::sound_command_send) {
    KvsIopCommandSend();
    QeSoundElem::sound_command_send = false;
  }
  QeTrace("5 GS path check");
  gsPathCheck(__LINE__);
  QeTrace("6 brightness restore");
  restoreBrightness();
  QeTrace("7 clip matrix, zone");
  LU_CalcClipMatrix();
  if (zone) {
    zone->SysMove();
    zone->SendTexture();
  }
  QeTrace("8 core idle, font, pad, keyboard, mouse");
  QeIdle();
  QeFntFlush();
  QeReadPad();
  NuKeyboardIdle();
  VmTypedLinesStep();
  QeIdleMouse();
  QeTrace("9 background");
  LU_SetBgEnv(nullptr);
  LU_Idle();
  QeTrace("10 GS path check");
  gsPathCheck(__LINE__);
  QeTrace("11 actors move");
  VmActor::SysMove();
  QeVMem::AllocABuff();
  QeTrace("12 actors draw");
  LU_SetCharaEnv(nullptr);
  VmActor::SysDraw();
  LU_SetBgEnv(nullptr);
  QeTrace("13 avatar draw 0, icons");
  if (g_pMhRozeva) g_pMhRozeva->Draw(0);
  QeIcon::SysIdle();
  QeTrace("14 AtelIdle");
  AtelIdle();
  QeTrace("15 virtual keys, input control");
  ResetVirtualKey();
  if (g_pDuInputCtrl) g_pDuInputCtrl->Loop();
  if (is_playing) {
    QeTrace("16 key dispatch, file errors");
    if (g_nuMenuDraw) g_nuMenuDraw->onMenuKeyDispatch();
    if (g_nuShortcutManager) g_nuShortcutManager->onKeyDown();
    if (g_pNuMacroController) g_pNuMacroController->onKeyDown();
    if (g_vmFileManager) g_vmFileManager->dispatchFileSystemError();
    NuGameProc();
  } else if (g_menuKeysBeforePlay) {
    QeTrace("16 key dispatch");
    if (g_nuMenuDraw) g_nuMenuDraw->onMenuKeyDispatch();
  }
  QeTrace("17 video memory");
  QeVMem::Clear();
  QeVMem::AllocABuff();
  QeTrace("18 tasks, generators");
  QeTask::SysIdle();
  QeGenerater::SysIdle();
  QeTrace("19 sorted elements");
  QeSortElem::SysIdle();
  QeSortElem::SysDraw();
  QeTrace("20 avatar draw 1");
  if (g_pMhRozeva) g_pMhRozeva->Draw(1);
  QeTrace("21 DrawOverRap");
  DrawOverRap();
  QeTrace("22 GS path check");
  gsPathCheck(__LINE__);
  QeTrace("23 open 2D packet");
  ObPktOpenPacket();
  QeTrace("24 PutDebugString");
  PutDebugString();
  QeTrace("25 video memory, blur, shape textures");
  QeVMem::Clear();
  qedb.DrawBlur();
  QeYshRes::SendTexture();
  QeTrace("26 rooms");
  if (g_pRoMyroom) {
    g_pRoMyroom->SysMove();
  } else if (g_pRoMyroom2) {
    g_pRoMyroom2->SysMove();
  }
  if (is_playing) {
    QeTrace("27 windows");
    g_DuMenuMng.OnCalc();
    g_DuMenuMng.OnDraw();
  }
  QeTrace("28 screenshot line, close 2D packet");
  DrawScreenShot();
  ObPktClosePacket();
  QeTrace("29 link 2D packet");
  LinkMenuPacket();
  QeTrace("30 sound elements, load tasks, heap, screenshot, stack");
  QeSoundElem::SysMove();
  QeLoadResourceTask::SysIdle();
  QeMemory::SysIdle();
  CalcScreenShot();
  QeStackOverFlowCheck();
}

u8 OverRapAlpha(float ratio) {
  float a = 128.0f * ratio;
  if (!(a > 0.0f)) return 0;  // also NaN
  if (a >= 255.0f) return 255;
  return static_cast<u8>(a);
}

namespace {

QeVMem g_overrapArea;                    // the picture's GS memory while it is drawn
const void* g_overrapRefused = nullptr;  // the last picture refused, reported once

// Bits a pixel of the frame's format takes in a transfer (0: not a frame format).
int transferBits(int psm) {
  switch (psm) {
    case SCE_GS_PSMCT32: return 32;
    case SCE_GS_PSMCT24: return 24;
    case SCE_GS_PSMCT16:
    case SCE_GS_PSMCT16S: return 16;
    default: return 0;
  }
}

// Uploads `rows` rows of the picture from `src` at block `dbp`; then the GS path check.
void uploadRows(int dbp, int w, int rows, int psm, const u8* src, int line) {
  sceGsLoadImage li;
  sceGsSetDefLoadImage(&li, dbp, w / 64, psm, 0, 0, w, rows);
  FlushCache(0);
  sceGsExecLoadImage(&li, src);
  gsPathCheck(line);
}

}  // namespace

// The screen cross-fade: the captured picture (the display frame's size and format, rows
// top to bottom) goes into GS memory in two halves and is drawn over the frame as one
// sprite, blended by overrap_ratio.
void DrawOverRap() {
  if (!overrap_image) {
    // The cross-fade is over: the next one's picture is another, even at the same address.
    g_overrapRefused = nullptr;
    return;
  }
  const QeVMem& frame = QeVMem::frame_1;
  const int w = static_cast<int>(frame.w), h = static_cast<int>(frame.h);
  const int psm = static_cast<int>(frame.mode);
  const int bits = transferBits(psm);
  const u32 rowBytes = static_cast<u32>(w) * static_cast<u32>(bits) / 8;
  // The picture must hold the whole frame: a shorter one would be read past its end.
  if (bits == 0 || w <= 0 || h <= 0 || overrap_image_size < rowBytes * static_cast<u32>(h)) {
    if (g_overrapRefused != overrap_image) {
      QeMessage("DrawOverRap: picture of %u bytes is short of a %dx%d frame\n",
                overrap_image_size, w, h);
      g_overrapRefused = overrap_image;
    }
    return;
  }
  g_overrapRefused = nullptr;

  // 1. GS memory: at least the frame's own footprint (four bytes a pixel in GS memory, even
  // for the 24-bit format), so the upload never runs into the areas beyond it.
  const int footprint = w * h * 4;
  const int bytes = static_cast<int>(overrap_image_size) > footprint
                        ? static_cast<int>(overrap_image_size)
                        : footprint;
  if (!QeGetVMem(&g_overrapArea, bytes, 4)) return;
  const int base = g_overrapArea.BlockAddr();

  // 2. The two halves: the second goes half the frame's blocks further on.
  const u8* image = static_cast<const u8*>(overrap_image);
  const int top = h / 2;
  uploadRows(base, w, top, psm, image, __LINE__);
  uploadRows(base + w * h * 4 / 2 / QeVMem::kBlockBytes, w, h - top, psm,
             image + rowBytes * static_cast<u32>(top), __LINE__);

  // 3. Blending (Cs - Cd) x As + Cd; the picture's alpha is 0x80 (0 where it is black);
  // the alpha test passes everything.
  {
    QeGsALPHA alpha;
    alpha.SetAddress(QeGsALPHA::kAddress);
    alpha.A(0);
    alpha.B(1);
    alpha.C(0);
    alpha.D(1);
    QeGsTEXA texa;
    texa.SetAddress(QeGsTEXA::kAddress);
    texa.ta0(0x80);
    texa.aem(1);
    texa.ta1(0x80);
    QeGsTEST test;
    test.SetAddress(QeGsTEST::kAddress);
    test.ate(1);
    test.atst(1);  // always
    QeGifPacket regs(1, 0, 0, 0, 0xE, 0);
    regs << alpha << texa << test;
    regs.Send();
  }

  // 4. The uploaded area as the texture (its cache flushed: the upload just rewrote it).
  {
    sceGsTexEnv env;
    sceGsSetDefTexEnv(&env, 1, base, w / 64, psm, num2beki(max2beki(w)), num2beki(max2beki(h)),
                      0 /* modulate */, 0, 0, 0, 1);
    QeGifPacket tex(1, 0, 0, 0, 0xE, 0);
    tex << static_cast<unsigned long>(env.texflush) << static_cast<unsigned long>(env.texflushaddr)
        << static_cast<unsigned long>(env.tex1) << static_cast<unsigned long>(env.tex1addr)
        << static_cast<unsigned long>(env.tex0) << static_cast<unsigned long>(env.tex0addr)
        << static_cast<unsigned long>(env.clamp) << static_cast<unsigned long>(env.clampaddr);
    tex.Send();
    gsPathCheck(__LINE__);
  }

  // 5. One textured, blended sprite over the draw area, the whole picture on it.
  {
    const int dw = qedb.draw_width, dh = qedb.draw_height;
    QeGsRGB c;
    QeSetRGB(c, 128, 128, 128, OverRapAlpha(overrap_ratio));
    QeGsXYZ2 p0, p1;
    p0.SetVector(static_cast<s16>(2048 - dw / 2), static_cast<s16>(2048 - dh / 2), 0);
    p1.SetVector(static_cast<s16>(2048 + dw / 2), static_cast<s16>(2048 + dh / 2), 0);
    QeGsUV t0, t1;
    t1.u = static_cast<s16>(w * 16);
    t1.v = static_cast<s16>(h * 16);
    QeGifPacket spr(1, 1, 0x156, 0, 5, 1, 3, 0);  // sprite, TME, ABE, FST: UV, RGBAQ, XYZ2
    spr << t0 << c << p0 << t1 << c << p1;
    spr.Send();
    gsPathCheck(__LINE__);
  }

  // 6.
  QeFreeVMem(&g_overrapArea);
}

namespace {

char g_debugText[768];  // the overlay page's text of this frame, as printed

struct HeapFigures {
  int blocks = 0;
  u32 freeBytes = 0;
  u32 largest = 0;
};

// Blocks of a heap, the size of its free blocks and of the largest one.
HeapFigures heapFigures(QeMcbHeader* head) {
  HeapFigures f;
  for (QeMcbHeader* h = head; h && h->next_addr != 0; h = h->next()) {
    ++f.blocks;
    if (!h->owner()) {
      f.freeBytes += h->GetSize();
      if (h->GetSize() > f.largest) f.largest = h->GetSize();
    }
  }
  return f;
}

// "[%d]" for the file numbers of the first six load tasks.
void loadList(char (&out)[64]) {
  out[0] = '\0';
  int n = 0;
  for (QeLoadResourceTask* t = QeLoadResourceTask::head; t && n < 6; t = t->next, ++n) {
    char item[32];
    std::snprintf(item, sizeof item, "[%d]", t->dvd_pos);
    std::strncat(out, item, sizeof out - std::strlen(out) - 1);
  }
}

// Prints one piece of the page on the debug text (multi: the two-byte character printer)
// and keeps it in the page's text.
void append(bool multi, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(bool multi, const char* format, ...) {
  char piece[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(piece, sizeof piece, format, ap);
  va_end(ap);
  if (multi)
    QeMultiPrint("%s", piece);
  else
    QePrint("%s", piece);
  std::size_t used = std::strlen(g_debugText);
  std::snprintf(g_debugText + used, sizeof g_debugText - used, "%s", piece);
}

}  // namespace

const char* VmDebugOverlayText() { return g_debugText; }

void LinkMenuPacket() {
  if (!ObPkt_pPacketBuf || !qedb.frame_copy_tag) return;
  qedb.frame_copy_tag->next = ee::addr(ObPkt_pPacketBuf);
  auto* tail = static_cast<_sceDmaTag*>(ObPkt_pPacketBuf);
  tail->next = qedb.DrawEnvTagAddress() & 0x0FFFFFFFu;
}

void PutDebugString() {
  u64 trg = pad.pad[1].just;
  if (trg & 0x2000) ++debug_str_phase;
  if (trg & 0x8000) --debug_str_phase;
  if (debug_str_phase < 0) debug_str_phase = 4;
  if (debug_str_phase >= 5) debug_str_phase = 0;
  g_debugText[0] = '\0';
  if (debug_str_phase == 0) return;
  SPoint at = GetLocate();
  SetLocate(at.h, at.v + 10);
  char list[64];
  loadList(list);
  HeapFigures d, w;
  if (debug_str_phase == 1 || debug_str_phase == 4) {
    d = heapFigures(QeDataMcb::head);
    w = heapFigures(QeElemMcb::head);
  }
  switch (debug_str_phase) {
    case 1:
      if (!is_playing || !config.ps2_ip[0]) break;
      append(true, "%s", gcZonePingTime(ver_str));
      append(false, "act:%d>%d FPS:%d Read:%d{%s}\n", DISPOBJMAX, VmActor::GetActorsNum(), qedb.neck,
             QeLoadResourceTask::read_res_num, list);
      append(false, "D[%db,%x<%x]:W[%db,%x<%x]\n", d.blocks, d.freeBytes, d.largest, w.blocks,
             w.freeBytes, w.largest);
      break;
    case 2:
      if (VmActor* t = VmControlActor::user_control_target; t && t->IsKindOf(&VmSkeletonActor::classVmSkeletonActor))
        static_cast<VmSkeletonActor*>(t)->PutDebugData();
      break;
    case 3:
      append(false, "icon[total:%d][draw:%d]\n", QeIcon::total, QeIcon::drawn);
      break;
    case 4:
      append(false, "data heap[%d]blocks[%x]free[%x]most\nwork heap[%d]blocks[%x]free[%x]most\n",
             d.blocks, d.freeBytes, d.largest, w.blocks, w.freeBytes, w.largest);
      // The caller as an offset into the program's code, the same in every run.
      append(false, "[ra:%x]Read:%d{%s}\n", QeCodePos(main_idle_caller) * 4,
             QeLoadResourceTask::read_res_num, list);
      break;
    default:
      break;
  }
}

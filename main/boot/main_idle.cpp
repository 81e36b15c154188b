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
#include "main/actor/actor.h"
#include "main/boot/boot.h"
#include "main/boot/standins.h"
#include "main/core/core.h"
#include "main/core/effect/effect.h"
#include "main/core/compact.h"
#include "main/core/load_task.h"
#include "main/core/mouse.h"
#include "main/core/pad.h"
#include "main/files/file_manager.h"
#include "main/menus/menus.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/boot/standins_render.h"
#include "main/rozeva/rozeva.h"
#include "main/sound/kvs.h"
#include "main/sound/sound.h"
#include "main/text/text.h"
#include "main/windows/windows.h"
#include "main/zone/zone.h"

void* overrap_image = nullptr;
u32 overrap_image_size = 0;
float overrap_ratio = 0.0f;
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
    NuShortcutManager::onKeyDown();
    NuMacroController::onKeyDown();
    if (g_vmFileManager) g_vmFileManager->dispatchFileSystemError();
    NuGameProc();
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
  QeYshResSendTexture();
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

// The picture's upload and the blended sprite need the GS packet builders of the graphics
// foundation; until they exist the cross-fade only keeps its path checks.
void DrawOverRap() {
  if (!overrap_image) return;
  gsPathCheck(__LINE__);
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
      if (VmControlActor::user_control_target) VmControlActor::user_control_target->PutDebugData();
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

// The processor exception screen: resets the graphics path and shows the exception's
// type and addresses on the development console, forever.
#include <cstdio>

#include "console/dma/dma.h"
#include "console/scf/scf.h"
#include "main/boot/boot.h"
#include "main/core/diag.h"
#include "main/render/chain.h"

// Turns an exception code and its register values into one block of text, built once and then
// redrawn forever. InstallerDebugHandler calls Gs_Initialize before it opens the console, so
// drawing starts from freshly reset DMA and graphics paths. The type line comes from
// VmExceptionText.
int Gs_Initialize() {
  sceDevVif0Reset();
  sceDevVu0Reset();
  sceGsResetPath();
  sceDmaReset(1);
  if (sceDmaChan* vif1 = sceDmaGetChan(SCE_DMA_VIF1)) vif1->chcr.TTE = 1;
  sceGsResetGraph(0, 1, 2, 1);
  while (sceGsSyncV(0) == 0) {
  }  // an odd field
  return 1;
}

const char* VmExceptionText(int code) {
  switch (code) {
    case 1: return "TLB Change Exception\n";
    case 2: return "TLB Exception (load or instruction fetch)\n";
    case 3: return "TLB Exception (store)\n";
    case 4: return "Address error exception (load or instruction fetch)\n";
    case 5: return "Address error exception (store)\n";
    case 6: return "Bus error exception (instruction fetch)\n";
    case 7: return "Bus error exception (data load or store)\n";
    case 10: return "Reserved instruction exception\n";
    case 11: return "Co-precessor exception\n";
    case 12: return "Arithmetic overflow exception\n";
    case 13: return "Trap exception\n";
    // Codes such as 0, 8 and 9 have no text, so a caller must check for null before printing.
    default: return nullptr;
  }
}

void InstallerDebugHandler(int code, u32, u32, u32 epc, u32 bva, u32 bpa, u32 gpr) {
  Gs_Initialize();
  sceSifInitRpc(0);
  sceDevConsInit();
  int cons = sceDevConsOpen(0x6D00, 0x7A80, 75, 30);
  sceDevConsClear(cons);
  const char* type = VmExceptionText(code);
  char text[256];
  // Known types bring their own newline, so code 12 leaves a blank line before PC; a null type
  // prints as nothing.
  std::snprintf(text, sizeof text, "Type: %s\nPC: %x\nBVA: %x\nBPA: %x\nGPR: %x\n",
                type ? type : "", epc, bva, bpa, gpr);
  for (;;) {
    // A negative result is a timeout; the DMA reset lets the loop go on drawing.
    if (sceGsSyncPath(0, 0) < 0) {
      WarningPrintf("DmaTimeOut[%x:%s:%d]\n", sceGsSyncPath(1, 0), "kernel", __LINE__);
      DebugResetDMA();
    }
    sceGsSyncV(0);
    FlushCache(0);
    sceDevConsClear(cons);
    sceDevConsLocate(cons, 0, 0);
    sceDevConsPrintf(cons, "%s\n", text);
    sceDevConsDraw(cons);
  }
}

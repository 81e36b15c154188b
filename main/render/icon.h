// Icons: small pictures that arrive as MTX texture data at run time (item pictures) rather
// than in a resource file. An icon wraps its data into a resource image of its own, opens it
// under the menu resource file and draws its texture as one sprite into the frame's 2D menu
// packet. GS memory is taken on demand: an icon not drawn since the last frame step gives its
// memory up, and takes it back when drawn again (not drawing in that frame). All icons stand in
// one list for the frame step. And the message window's start-up (QeMsgZur::SysInit).
#pragma once

#include "console/ee/types.h"
#include "main/core/mcb.h"

class QeResourceFile;
class QeTexInfoRes;

class QeIcon final : public QeWorkObject {
 public:
  static const QeRuntimeClass classQeIcon;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // data: MTX texture data of data_size bytes (copied; the caller keeps its own).
  QeIcon(int icon_no, const void* icon_data, u32 data_size);
  ~QeIcon();
  void Init(int icon_no, const void* icon_data, u32 data_size);

  // At the texture's size / scaled; x, y display pixels, argb A-R-G-B from the top byte.
  void Draw(int x, int y, u32 argb);
  void Draw(int x, int y, float scale, u32 argb);
  void DisableDraw();
  QeIcon* GetPrev();

  // The frame step (once a frame, before the menus draw): icons not drawn since the last
  // step give up their GS memory.
  static void SysIdle();

  static QeIcon* head;
  static int total;  // icons of the list (the debug overlay shows both)
  static int drawn;  // icons drawn between the last two frame steps

  QeIcon* next = nullptr;
  s32 icon_no = 0;
  s32 when = 0;  // frame of creation or of the last release; 0 once drawn
  char called = 0;
  char is_alloced = 0;
  QeResourceFile* dir = nullptr;
  QeTexInfoRes* tex_info = nullptr;

 private:
  void DrawTo(int x, int y, bool scaled, float scale, u32 argb);
};

// The message window: an element of no behaviour of its own.
class QeMsgZur : public QeElemObject {
 public:
  static const QeRuntimeClass classQeMsgZur;
  const QeRuntimeClass* GetRuntimeClass() const override;
  // Once, when the system resources load: creates the message store (g_pMsgZurData, through
  // the window framework's hook) and the message window (g_pMsgZur); each stays null when
  // memory runs out.
  static void SysInit();
};
extern QeMsgZur* g_pMsgZur;

// The message store belongs to the window framework above the graphics layer; start-up
// installs its creation (VmInstallHooks).
struct QeMsgZurHooks {
  void (*create_store)() = nullptr;
};
void QeSetMsgZurHooks(const QeMsgZurHooks& hooks);

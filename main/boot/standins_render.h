// The graphics foundation and world renderer as start-up and the frame loop call them, and
// stand-ins for the icon list and the message pager, which come with the windows.
#pragma once

#include "console/ee/types.h"

#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/light.h"
#include "main/render/lu_init.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/render/sort_elem.h"
#include "main/render/vmem.h"

// The menu-shape file's textures (QeYshRes's class-level calls): binds the shape file,
// and uploads its textures once a frame.
class QeResourceFile;
void QeYshResSetFile(QeResourceFile* file);
void QeYshResSendTexture();
class QeIcon {
 public:
  static void SysIdle();
  static int total;  // icons of the list
  static int drawn;  // those drawn this frame
};
class QeMsgZur {
 public:
  static void SysInit();
};

/*
 * Keeps a linked list of icons, each owning a resource opened from the caller's texture bytes.
 * Init wraps the bytes in a temporary image, opens it and looks up the texture; DrawTo then writes
 * one sprite per call. Drawing and the frame step communicate through three fields: called marks
 * use since the last step, is_alloced tells DrawTo whether to allocate again, and when holds the
 * sprite back for a frame.
 */
#include "main/render/icon.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/kernel_config.h"
#include "main/core/resource.h"
#include "main/render/colour.h"
#include "main/render/gs_packet.h"
#include "main/render/menu_shape.h"
#include "main/render/texture.h"

const QeRuntimeClass QeIcon::classQeIcon = {"QeIcon", sizeof(QeIcon), &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* QeIcon::GetRuntimeClass() const { return &classQeIcon; }
const QeRuntimeClass QeMsgZur::classQeMsgZur = {"QeMsgZur", sizeof(QeMsgZur), &QeElemObject::classQeElemObject};
const QeRuntimeClass* QeMsgZur::GetRuntimeClass() const { return &classQeMsgZur; }

QeIcon* QeIcon::head = nullptr;
int QeIcon::total = 0;
int QeIcon::drawn = 0;
QeMsgZur* g_pMsgZur = nullptr;

namespace {

constexpr u32 kImageHead = 48;  // file header, directory header, data header

s32 frameNow() { return static_cast<s32>(static_cast<u32>(::when)); }

// bnum counts 16-byte units including the header's own, and sits above the 7-bit type.
void header(u8* p, const char (&id)[5], u32 type, u32 bnum) {
  le::store32(p, QeResName(id));
  le::store32(p + 4, (type & 0x7F) | (bnum & QeResourceHeader::kMaxBnum) << 7);
}

}  // namespace

QeIcon::QeIcon(int no, const void* icon_data, u32 data_size) { Init(no, icon_data, data_size); }

// Runs once per object, from the constructor. A second call on the icon at the head of the list
// would make next point at itself.
void QeIcon::Init(int no, const void* icon_data, u32 data_size) {
  next = nullptr;
  called = 0;
  when = frameNow();
  // Linking comes before anything can fail, so an icon without an image is still listed and
  // counted, and the destructor can undo both.
  next = head;
  head = this;
  ++total;
  icon_no = no;
  dir = nullptr;
  tex_info = nullptr;
  is_alloced = 0;

  // The terminating chunk needs the data to end on a 16-byte unit: odd sizes are rounded up.
  const u32 data_units = (data_size + 15) / 16;
  // Example: 100 bytes take 7 units, so the image is 48 + 112 + 16 = 176 bytes, the data chunk is
  // 8 units with its header, and the terminating chunk starts at byte 160.
  const u32 image_size = kImageHead + data_units * 16 + 16;
  u8* image = static_cast<u8*>(QeGetMem(image_size, MEM_WORK, "icon"));
  if (!image) return;
  std::memset(image, 0, image_size);
  header(image, "icon", QeResourceTypes::Rmp, 2);
  le::store32(image + 16, 8u << 28);  // directory header: file type 8
  header(image + 32, "icon", QeResourceTypes::Mtx, (data_size + 16 + 15) / 16);
  if (icon_data && data_size) std::memcpy(image + kImageHead, icon_data, data_size);
  // The terminating chunk is one empty unit (the opener wants every chunk's size).
  le::store32(image + kImageHead + data_units * 16 + 4, 1u << 7);

  QeHandleResource::disable_handle_resource = 1;
  // The old value is kept so that a setting made by a caller outlasts this call: the flag is
  // cleared below only if it was 0 here.
  const u8 old_data_heap = QeHandleResource::disable_data_heap;
  QeHandleResource::disable_data_heap = 1;
  dir = OpenResource(image, image_size, 0, QeYshRes::file, nullptr);
  // Data without a texture leaves tex_info null: the draws then do nothing.
  tex_info = dir ? QeTexInfoOf(dir->FindResourceUnder(QeResourceTypes::TexInfo, 0)) : nullptr;
  // Bytes that do not lay out as a texture count as none.
  if (tex_info && (!tex_info->GetGs() || !tex_info->GetGs()->valid)) tex_info = nullptr;
  if (!tex_info) WarningPrintf("QeIcon: the data of icon %d (%u bytes) holds no texture\n", no, data_size);
  // The first draw therefore skips the allocation branch, unless SysIdle has released the icon in
  // between.
  is_alloced = 1;
  if (old_data_heap == 0) QeHandleResource::disable_data_heap = 0;
  QeHandleResource::disable_handle_resource = 0;
  QeFreeMem(image);
}

QeIcon::~QeIcon() {
  if (dir) {
    QeResourceFile* d = dir;
    dir = nullptr;
    delete d;
  }
  // GetPrev gives null both for the head and for an icon not in the list, so the head is tested
  // separately.
  if (QeIcon* prev = GetPrev()) {
    prev->next = next;
  } else if (head == this) {
    head = next;
  }
  --total;
}

QeIcon* QeIcon::GetPrev() {
  for (QeIcon* i = head; i; i = i->next)
    if (i->next == this) return i;
  return nullptr;
}

void QeIcon::SysIdle() {
  drawn = 0;
  for (QeIcon* i = head; i; i = i->next) {
    if (i->called)
      ++drawn;
    else
      i->DisableDraw();
    i->called = 0;
  }
}

// Only marks the icon as released; ReleaseVMem is called by the next draw. SysIdle repeats this at
// each step while the icon stays undrawn, which keeps when current.
void QeIcon::DisableDraw() {
  is_alloced = 0;
  if (tex_info) tex_info->is_chain_send = false;
  when = frameNow();
}

void QeIcon::Draw(int x, int y, u32 argb) { DrawTo(x, y, false, 1.0f, argb); }
void QeIcon::Draw(int x, int y, float scale, u32 argb) { DrawTo(x, y, true, scale, argb); }

void QeIcon::DrawTo(int x, int y, bool scaled, float scale, u32 argb) {
  // Set before any early return: a draw that is held back must still count as use, or the next
  // step would release the icon again and it would never appear.
  called = 1;
  if (!tex_info) return;
  if (!is_alloced) {
    tex_info->ReleaseVMem();
    if (QeYshRes::file) QeYshRes::file->AllocAllTexture();
    tex_info->Alloc();
    tex_info->is_chain_send = true;
    tex_info->MemoryEnv();
    is_alloced = 1;
  } else {
    tex_info->is_chain_send = true;
  }
  // Example: a step in frame 11 releases the icon and sets when to 11. A draw in frame 11
  // allocates and stops here; the step in frame 12 finds called set, and the draw in frame 12
  // writes the sprite. Since 0 means no hold, frame 0 holds nothing back.
  if (when != 0 && when == frameNow()) return;  // created or released this frame
  when = 0;
  QeTexInfoRes::Gs* g = tex_info->GetGs();
  if (!g) return;
  // Display pixels are placed around the GS centre 2048, in 1/16 pixel: with a width of 512, x 100
  // gives (100 + 2048 - 256) * 16 = 30272.
  const s32 x0 = (x + 2048 - QeGfxDisp().disp_width / 2) * 16;
  const s32 y0 = (y + 2048 - QeGfxDisp().disp_height / 2) * 16;
  u8* p = static_cast<u8*>(QeGetMenuPacket(128));
  if (!p) return;
  const s32 w16 = static_cast<s32>(g->tex.w) * 16, h16 = static_cast<s32>(g->tex.h) * 16;
  const s32 x1 = x0 + (scaled ? static_cast<s32>(static_cast<float>(w16) * scale) : w16);
  const s32 y1 = y0 + (scaled ? static_cast<s32>(static_cast<float>(h16) * scale) : h16);
  le::store64(p, 0x70AB400000008001ull);
  // The blend register comes first here and TEX0 second; the stores below follow this order.
  le::store64(p + 8, lu_gif::regList({lu_gif::AD, lu_reg::TEX0_1, lu_reg::RGBAQ, lu_reg::UV, lu_reg::XYZ2,
                                      lu_reg::UV, lu_reg::XYZ2}));
  le::store64(p + 16, 0x0000008000000044ull);
  le::store64(p + 24, lu_reg::ALPHA_1);
  le::store64(p + 32, g->tex_env.tex01);
  const u32 rgba[4] = {argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF, argb >> 24};
  for (int i = 0; i < 4; ++i) le::store32(p + 48 + 4 * i, rgba[i]);
  // Texture corners lie half a texel inside the edges: a 32-texel width runs from 8 to 504 in 1/16
  // texel.
  const u32 q[4][2] = {{8, 8},
                       {static_cast<u32>(x0), static_cast<u32>(y0)},
                       {static_cast<u32>(w16 - 8), static_cast<u32>(h16 - 8)},
                       {static_cast<u32>(x1), static_cast<u32>(y1)}};
  for (int i = 0; i < 4; ++i) {
    u8* o = p + 64 + 16 * i;
    le::store32(o, q[i][0]);
    le::store32(o + 4, q[i][1]);
    if (i % 2) {
      le::store32(o + 8, 0);
      le::store32(o + 12, 0);
    }
  }
}

namespace {
QeMsgZurHooks g_msgZurHooks;
const char* msgZurHooksGap() { return QeFirstEmptySlot({{"create_store", g_msgZurHooks.create_store != nullptr}}); }
[[maybe_unused]] const bool g_msgZurHooksListed = QeRegisterHookTable("QeMsgZurHooks", msgZurHooksGap);
}  // namespace

void QeSetMsgZurHooks(const QeMsgZurHooks& hooks) { g_msgZurHooks = hooks; }

void QeMsgZur::SysInit() {
  // The hook is called without a null test, so QeSetMsgZurHooks must have run before this.
  g_msgZurHooks.create_store();
  g_pMsgZur = new QeMsgZur();
}

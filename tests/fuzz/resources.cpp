/*
 * Resets the resource system and its graphics side, opens one image, draws or sends what it holds,
 * then releases it and compares the count of taken blocks with the one before. setUpResources has
 * to run before exerciseImage, because the global lists, hooks and video memory records otherwise
 * keep their values from the previous input. Packet space for the draws comes through getPacket
 * from one block that exerciseImage takes after the open and frees before the release. wrapChunks
 * stands apart and builds an image whose payloads follow two well-formed textures.
 */
#include "tests/fuzz/resources.h"

#include <cstring>

#include "console/dma/dma.h"
#include "console/gs/gs.h"
#include "main/core/core.h"
#include "main/render/chain.h"
#include "main/render/colour.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/render/shape_anm.h"
#include "tests/fuzz/world.h"
#include "main/render/texture.h"
#include "main/render/vmem.h"
#include "tests/fuzz/fuzz.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/resource_image.h"

namespace fuzz {

namespace {

// Bounds on the work one input may ask for (the list walk would otherwise be the only
// thing to stop a list that loops).
constexpr int kMaxResources = 1 << 20;
constexpr int kMaxShapesDrawn = 64;

// The frame's 2D packet while shapes draw: a block of the element heap.
struct Packets {
  u8* base = nullptr;
  u32 used = 0;
  u32 size = 0;
} g_packets;

// Hands out space from the front of the block; it comes back only when used is set to 0. The
// request is compared with the space left, not added to used, so a huge size cannot wrap: with
// used at 0x3F00 of 0x4000, 0x100 bytes fit and 0x101 give null.
void* getPacket(u32 size) {
  if (!g_packets.base || size > g_packets.size - g_packets.used) return nullptr;
  void* p = g_packets.base + g_packets.used;
  g_packets.used += size;
  return p;
}

console::gs::Gs& gs() {
  static console::gs::Gs g;
  return g;
}

// Calling gs() here builds it first, so at exit it is destroyed after the controller that was
// given its address.
console::dma::Controller& dmac() {
  static console::dma::Controller c(&gs());
  return c;
}

void drawShapes(QeYshRes* y) {
  if (y->GetDataSize() < QeMenuShapeFile::kHeadSize) return;
  y->RefreshTexture();
  QeMenuShapeFile& f = *QeShapeFile(y);
  const float turn[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {3, 5, 0, 1}};
  for (int i = 0; i < f.ShapeNum() && i < kMaxShapesDrawn; ++i) {
    QeMenuShape* s = f[static_cast<u32>(i)];
    if (!s) continue;
    // Emptied once a shape, so the draws below share one block; a request larger than what is left
    // gets null.
    g_packets.used = 0;
    s->Draw(10, 20, 0x80808080u, 0, 0);
    s->Draw(-5, 7, 0x40FF2080u, 0x44, 1);
    s->ExtraDraw(3, 4, 2.0f, 0.5f, 0x80808080u, 1, 0, 0);
    s->DrawMatrix(0, 0, turn, 0x80808080u, 0, 1.5f, 1);
    s->DrawTile(1, 2, 3, 4, 64, 32, 1.0f, 2.0f, 0x80808080u, 0, 1);
    (void)s->GetWidth();
    (void)s->GetHeight();
    (void)s->GetUVWH();
  }
}

void drawSprites(QeResource* r) {
  ShapeAnm s = QeAnmShape(r);
  const float m[4][4] = {{4, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 1, 0}, {2048, 2048, 100, 1}};
  ShapeAnm::SetMatrix(m);
  // Runs from -1 to ShapeNum() inclusive, so ids just outside both ends are asked for: with 3
  // shapes, -1 to 3. From 64 shapes on, the cap ends the loop at 63.
  for (int i = -1; i <= s.ShapeNum() && i < kMaxShapesDrawn; ++i) s.Draw(i, 0x80808080u, 0x44, 0.5f);
}

void useTexture(QeTexInfoRes* t) {
  t->SendTexture();
  t->Send(1);
  t->Send2(0);
  (void)t->GetImageDmaTag();
  (void)QeTexTex0(t);
}

}  // namespace

void setUpResources() {
  QeTask::SysInit();
  QeResource::SysInit();
  QeResource::sys_file = nullptr;
  QeResource::extend_mem_size = 0;
  QeResourceFile::root_head = nullptr;
  QeHandleResource::disable_handle_resource = 0;
  QeHandleResource::disable_data_heap = 0;
  QeResSetDataFileAccess({});
  QeResSetZoneResFileHook(nullptr);
  QeYshRes::file = nullptr;
  moji_tex = font_tex = nullptr;
  QeGfxDisp() = QeGfxDisplay{};
  dmac();
  gs().reset();
  sceDmaReset(1);
  QeInitVMem();  // also registers the texture, shape-file and shape-animation classes
  // The display buffers of a 640 x 448 frame, placed as the display database would (without
  // its clearing of the whole of video memory, which would cost more than the input).
  QeVMem::frame_0.addr = 0;
  // The areas lie end to end: 0, 2240, 4480, 6720, and the last ends at 6720 + 512 = 7232.
  // Changing a size means moving the addresses after it.
  QeVMem::frame_0.size = 2240;
  QeVMem::frame_1.addr = 2240;
  QeVMem::frame_1.size = 2240;
  QeVMem::z_buff.addr = 4480;
  QeVMem::z_buff.size = 2240;
  QeVMem::a_buff.addr = 6720;
  QeVMem::a_buff.size = 512;
  QeVMem::z_buff.AllocSamePlace();
  QeVMem::alloc_cnt = 1;
  LU_EnableGifTagTransfer();
  InitDMA();
  qedb = QeDB();
  ShapeAnm::now_id = 0;
}

void exerciseImage(std::span<const u8> image) {
  // Counted before the open, so the refused path and the final check compare with the same number.
  const int blocks = usedBlocks();
  QeResourceFile* root = openImage(image);  // null: refused, or larger than the data heap
  checkHeaps("after opening the image");
  if (!root) {
    if (QeResource::top) fail("a refused image left resources in the list");
    if (usedBlocks() != blocks) fail("a refused image kept %d blocks", usedBlocks() - blocks);
    return;
  }

  g_packets.size = 0x4000;
  g_packets.base = static_cast<u8*>(QeGetMem(g_packets.size, MEM_WORK));
  QeSetMenuPacket(getPacket);
  int n = 0;
  for (QeResource* r = QeResource::top; r; r = r->GetNext()) {
    if (++n > kMaxResources) fail("the resource list does not end");
    switch (r->GetType()) {
      case QeResource::Ysh: drawShapes(static_cast<QeYshRes*>(r)); break;
      case QeResource::Anm: drawSprites(r); break;
      default:
        // The runtime class is compared before the cast, as this branch takes several kinds of
        // resource; a texture still goes on to exerciseWorld.
        if (r->GetRuntimeClass() == &QeTexInfoRes::classQeTexInfoRes) useTexture(static_cast<QeTexInfoRes*>(r));
        exerciseWorld(r);
        break;
    }
  }
  QeYshRes::SetFile(root);  // the display database's fonts, from this file
  QeYshRes::SendTexture();
  // Cleared while root is alive, since these pointers would dangle after the release below.
  QeYshRes::file = nullptr;
  moji_tex = font_tex = nullptr;
  // The hook is removed before the block it hands out from is freed.
  QeSetMenuPacket(nullptr);
  QeFreeMem(g_packets.base);
  g_packets = {};
  checkHeaps("after using the resources");

  if (!root->Release()) fail("the image's directory outlived its only reference");
  if (QeResource::top) fail("resources stayed in the list after their file was released");
  checkHeaps("after releasing the image");
  if (usedBlocks() != blocks) fail("%d blocks stayed taken after the image was released", usedBlocks() - blocks);
}

std::vector<u8> wrapChunks(std::uint32_t type, const std::vector<std::span<const u8>>& payloads,
                           std::uint32_t file_type, const std::vector<ExtraChunk>& extra) {
  datapack::ResourceImage img;
  img.dir(datapack::resName("fuzz"), file_type);
  datapack::MtxTexture direct;
  direct.name = kTexNames[0];
  direct.bitmap_mode = 4;
  direct.width = direct.height = 16;
  for (u32 i = 0; i < 256; ++i) direct.pixels.push_back(0x80000000u | i * 0x010203u);
  img.chunk(QeResource::Mtx, datapack::resName("tex0"), datapack::mtxChunk(direct));
  datapack::MtxTexture indexed;
  indexed.name = kTexNames[1];
  indexed.bitmap_mode = 1;
  indexed.clut_mode = 2;
  indexed.width = 64;
  indexed.height = 8;
  // Indices stay within 0 to 15, matching the 16 table entries added below.
  for (u32 i = 0; i < 64 * 8; ++i) indexed.pixels.push_back(i & 15);
  indexed.cluts.emplace_back();
  for (u32 i = 0; i < 16; ++i) indexed.cluts.back().push_back(0x80000000u | i * 0x111111u);
  img.chunk(QeResource::Mtx, datapack::resName("clut"), datapack::mtxChunk(indexed));
  for (const ExtraChunk& c : extra) img.chunk(c.type, datapack::resName(c.name), c.bytes);
  u32 k = 0;
  for (std::span<const u8> p : payloads) {
    // Takes the last two digits of k: payloads 7 and 107 are both fz07, so names repeat after 100
    // payloads.
    const char name[5] = {'f', 'z', static_cast<char>('0' + k / 10 % 10), static_cast<char>('0' + k % 10), 0};
    img.chunk(type, datapack::resName(name), std::vector<u8>(p.begin(), p.end()));
    ++k;
  }
  img.end();
  return img.bytes();
}

}  // namespace fuzz

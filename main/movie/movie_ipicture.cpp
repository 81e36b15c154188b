// The still-picture movie player and the shared upload routines.
#include "main/movie/movie_ipicture.h"

#include <cstring>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/ipu/ipu.h"
#include "main/core/diag.h"
#include "main/render/chain.h"

// Both pointers are set by init and cleared by end. While they are null, start and ctrl do
// nothing.
SA_TASK* movie_task_buff = nullptr;
MOVIE_IPICTURE_WORK* movie_buff_iPicture = nullptr;

IPICTUR_MOVIE ipictur_movie = {ipicture_movie_init, ipicture_movie_start, ipicture_movie_end,
                               ipicture_movie_ctrl, movie_memory_func_set, 0, 0, 0};

namespace {

u32 le32(const u8* p) { return u32{p[0]} | u32{p[1]} << 8 | u32{p[2]} << 16 | u32{p[3]} << 24; }
u16 le16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }

// GS registers of the upload list.
constexpr u64 kBitbltbuf = 0x50, kTrxpos = 0x51, kTrxreg = 0x52, kTrxdir = 0x53;

// The count sits in the low 16 bits and the id in the top byte. A CNT tag's data follows the tag
// itself, so its address is left 0.
void putTag(u32* q, u32 qwc, u8 id, u32 addr) {
  q[0] = (qwc & 0xFFFF) | u32{id} << 24;
  q[1] = addr;
  q[2] = q[3] = 0;
}
void put64(u32* q, u64 lo, u64 hi) {
  q[0] = static_cast<u32>(lo);
  q[1] = static_cast<u32>(lo >> 32);
  q[2] = static_cast<u32>(hi);
  q[3] = static_cast<u32>(hi >> 32);
}

// The unit's initialisation and the stop sequence: channel 3 stopped while DMA is held.
void stopIpu() {
  sceIpuInit();
  // DMA is held while the channel's control word is cleared, so that the channel is not running
  // during the write.
  sceDmaSuspend();
  DPUT_D3_CHCR(0);
  sceDmaRestart();
  DPUT_IPU_CTRL(IPU_CTRL_RST);
  sceIpuSync(0, 0);
  sceIpuBCLR(0);
  sceIpuSync(0, 0);
}

void waitGif(int line) { LU_WaitPath("movie_ipicture", line); }

void movie_iPicture_sub(MOVIE_IPICTURE_WORK* mi) {
  const u8* data = ee::ptr<u8>(mi->read_buff);
  const u32 ctrl = le32(data);
  const int framerate = data[4];
  const int w = le16(data + 12), h = le16(data + 14);
  const int across = w / 16, down = h / 16;
  // A 32-bit macroblock is 16 * 16 * 4 = 1024 bytes, so 320x240 gives 20 * 15 = 300 macroblocks
  // and 307200 bytes.
  const u32 outBytes = static_cast<u32>(across * down * 1024);
  const int psm = mi->rgb_mode == 0 ? SCE_GS_PSMCT32 : SCE_GS_PSMCT16;
  const int mbBytes = mi->rgb_mode == 0 ? 1024 : 512;
  const int dte = mi->rgb_mode == 0 ? 0 : mi->dte;
  mi->w = w;
  mi->h = h;
  mi->x = mi->y = mi->disp_on = 0;
  stopIpu();
  for (int t = 0; t < 2; ++t)
    setLoadImageTagsGeneraliPicture(mi->path3tag[t], mi->cscBuff, mbBytes, w, h,
                                    static_cast<int>(mi->vram_adr[t]), psm, 0, 0);
  // Writes the tag lists back to memory, where the DMA controller reads them.
  FlushCache(0);
  mi->frame_no = 0;
  while (!mi->flg) task_wait(1);

  const u8* first = data + kMovieHeaderBytes;
  const u8* chunk = first;
  int drawid = 0;
  u32 cscAddr = ee::addr(mi->cscBuff);
  // The DMA controller takes a scratchpad address as an offset with bit 31 set: 0x70000100 becomes
  // 0x80000100.
  if ((cscAddr >> 28) == 7) cscAddr = (cscAddr & (ee::kScratchpadSize - 1)) | 0x80000000u;
  for (;;) {
    // The end chunk loops the movie: status bit 0 records that the end was reached, and the sizes
    // below are then read from the first chunk.
    if (le32(chunk + 8) == kMovieEndChunk) {
      mi->frame_no = 0;
      mi->status |= 1;
      chunk = first;
    }
    const u32 size2 = le32(chunk + 4), frames = le32(chunk + 8);
    FlushCache(0);
    setToIPUtags(mi->bsTags, chunk + kMovieChunkHeadBytes, size2);
    // Drops what the previous chunk left in the input FIFO. This has to come before the send, or
    // the new data would be cleared with it.
    DPUT_IPU_CTRL(IPU_CTRL_RST);
    sceIpuSync(0, 0);
    sceIpuBCLR(0);
    sceIpuSync(0, 0);
    sceDmaSend(sceDmaGetChan(SCE_DMA_toIPU), mi->bsTags);
    // The header's control bits, with the picture type set to 1 (intra pictures).
    DPUT_IPU_CTRL(ctrl | 1u << IPU_CTRL_PCT_O | IPU_CTRL_IVF);
    for (u32 i = 1; i <= frames; ++i) {
      sceIpuIDEC(mi->rgb_mode, dte, 0, 0, 1, 0);
      // The refused 16-bit decode has nothing to show: its transfer ends without an upload.
      const bool shown = !(mi->rgb_mode != 0 && (DGET_IPU_CTRL() & IPU_CTRL_ECD));
      sceDmaRecvN(sceDmaGetChan(SCE_DMA_fromIPU), cscAddr, static_cast<int>(outBytes / 16));
      // The header's framerate byte is a wait per picture, so a larger value plays slower. The
      // decode runs during this wait.
      task_wait(framerate);
      if (i < frames) sceIpuFDEC(32);
      waitGif(__LINE__);
      if (shown) loadImage(mi->path3tag[drawid]);
      // The exit request is looked at once per picture. The upload is waited for first because its
      // tag list belongs to the work record.
      if (mi->exit) {
        waitGif(__LINE__);
        mi->exit = 0;
        return;
      }
      mi->frame_no += 1;
      mi->ready = 1;
      drawid ^= 1;
    }
    chunk += kMovieChunkHeadBytes + size2;
  }
}

void movie_iPicture_Main(s32 arg0, s32, s32, s32) {
  movie_iPicture_sub(ee::ptr<MOVIE_IPICTURE_WORK>(static_cast<u32>(arg0)));
}

}  // namespace

const char* ipicture_movie_check(const u8* data, u32 bytes) {
  if (!data || bytes < kMovieHeaderBytes + kMovieChunkHeadBytes) return "shorter than a header and a chunk";
  if ((ee::addr(data) & 15) != 0) return "not on a 16-byte boundary";
  if (data[4] < 1) return "framerate 0";
  const int across = le16(data + 12) / 16, down = le16(data + 14) / 16;
  if (across < 1 || down < 1) return "picture smaller than a macroblock";
  if (across * down > kMovieMaxMacroblocks) return "more than 832 macroblocks";
  u32 at = kMovieHeaderBytes;
  for (bool firstChunk = true;; firstChunk = false) {
    // at stays within bytes, because the size test below compares against what remains, so this
    // unsigned subtraction cannot wrap.
    if (bytes - at < kMovieChunkHeadBytes) return "no end chunk";
    const u32 size2 = le32(data + at + 4), frames = le32(data + at + 8);
    // An end chunk is the one way to pass. The player gets no file size and relies on finding it.
    if (frames == kMovieEndChunk) return firstChunk ? "the first chunk is the end chunk" : nullptr;
    if (frames == 0) return "a chunk without pictures";
    if (size2 > bytes - at - kMovieChunkHeadBytes) return "a chunk's data runs past the file";
    if (size2 == 0 || size2 > kMovieMaxFeedTags * kMovieFeedChunk) return "a chunk's data is empty or needs more than 8 feed entries";
    // DMA counts in 16-byte units, and whole units also leave the next chunk aligned as this one
    // is.
    if (size2 % 16) return "a chunk's data is not whole 16-byte units";
    at += kMovieChunkHeadBytes + size2;
  }
}

int ipicture_movie_init(int mode, void* databuff, int vramadr, u32 databytes) {
  if (const char* why = ipicture_movie_check(static_cast<const u8*>(databuff), databytes)) {
    WarningPrintf("movie_ipicture: movie data refused (%s)\n", why);
    return -1;
  }
  movie_task_buff = sa_task_init(1);
  if (!movie_task_buff) return -1;
  void* block = sa_malloc_func ? sa_malloc_func(static_cast<int>(sizeof(MOVIE_IPICTURE_WORK))) : nullptr;
  if (!block) {
    WarningPrintf("movie_ipicture: no memory for the work record\n");
    movie_task_buff->task_end();
    movie_task_buff = nullptr;
    return -1;
  }
  MOVIE_IPICTURE_WORK* mi = static_cast<MOVIE_IPICTURE_WORK*>(block);
  movie_buff_iPicture = mi;
  mi->read_buff = ee::addr(databuff);
  // The block is raw memory with no constructor run, so the fields the task reads are set by hand.
  mi->exit = mi->flg = mi->malloc_memory = 0;
  if (TASK_PTR* p = movie_task_buff->task_create(movie_iPicture_Main, 0, 0)) p->arg0 = static_cast<s32>(ee::addr(mi));
  mi->vram_adr[0] = mi->vram_adr[1] = static_cast<u32>(vramadr);
  mi->ready = 0;
  mi->frame_no = 0;
  mi->status = static_cast<u32>(mode) & 2;
  mi->dte = 0;
  // Mode 0x804 selects 16-bit output with dithering; 4 without 0x800 has no effect.
  if (mode & 0x800) {
    mi->rgb_mode = 1;
    if (mode & 4) mi->dte = 1;
  } else {
    mi->rgb_mode = 0;
  }
  return 0;
}

void ipicture_movie_start() {
  if (movie_buff_iPicture) movie_buff_iPicture->flg = 1;
}

void ipicture_movie_ctrl() {
  if (movie_task_buff) movie_task_buff->task_main();
}

void ipicture_movie_end() {
  // The upload and the decoder are stopped before the free, since both work from the record.
  waitGif(__LINE__);
  stopIpu();
  if (movie_task_buff) movie_task_buff->task_end();
  if (movie_buff_iPicture && sa_free_func) sa_free_func(movie_buff_iPicture);
  movie_task_buff = nullptr;
  movie_buff_iPicture = nullptr;
}

// Starts a source-chain transfer from memory and returns without waiting, so tags and pixels must
// stay in place until the GIF path is idle.
void loadImage(u32* tags) {
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  if (!gif) return;
  gif->chcr.DIR = 1;
  gif->chcr.MOD = 1;
  sceDmaSend(gif, tags);
}

// Builds one upload list: a 4-quadword setup, 6 quadwords per macroblock and an end tag, so 300
// macroblocks take 4 + 1800 + 1 = 1805 quadwords. The pixels are referenced, not copied.
void setLoadImageTagsGeneraliPicture(u32* tags, const void* image, int skip, int width, int height,
                                     int vram, int rgb_mode, int vram_high_use, int y) {
  FlushCache(0);
  u32* q = tags;  // the host has no uncached view to take
  const u64 fmt = static_cast<u64>(rgb_mode) & 0x3F;
  // The buffer width is in units of 64 pixels, rounded up: 350 gives 6.
  const u64 dbw = static_cast<u64>((width + 63) / 64) & 0x3F;
  const u64 bitbltbuf = (vram_high_use ? 0 : fmt) << 24 | (static_cast<u64>(vram) & 0x3FFF) << 32 |
                        dbw << 48 | fmt << 56;
  const u64 adTag = 2 | u64{SCE_GIF_PACKED} << 58 | u64{1} << 60;
  putTag(q, 3, SCE_DMA_ID_CNT, 0);
  put64(q + 4, adTag, SCE_GIF_PACKED_AD);
  put64(q + 8, bitbltbuf, kBitbltbuf);
  put64(q + 12, u64{16} | u64{16} << 32, kTrxreg);
  q += 16;
  const int across = width / 16, down = height / 16;
  const u32 units = rgb_mode == SCE_GS_PSMCT32 ? 64 : 32;
  u32 at = ee::addr(image) & ~15u;
  for (int i = 0; i < down; ++i)
    for (int j = 0; j < across; ++j) {
      // Marks the end of the GIF packet on the last macroblock alone, keeping the whole picture
      // one packet.
      const bool last = i == down - 1 && j == across - 1;
      putTag(q, 4, SCE_DMA_ID_CNT, 0);
      put64(q + 4, adTag, SCE_GIF_PACKED_AD);
      // Column 2 of row 1 lands at x 32, y + 16.
      put64(q + 8, u64(16 * j) << 32 | u64(y + 16 * i) << 48, kTrxpos);
      put64(q + 12, 0, kTrxdir);
      put64(q + 16, units | u64{last} << 15 | u64{SCE_GIF_IMAGE} << 58, 0);
      putTag(q + 20, units, SCE_DMA_ID_REF, at);
      at += static_cast<u32>(skip);
      q += 24;
    }
  putTag(q, 0, SCE_DMA_ID_END, 0);
}

void setToIPUtags(u32* tag, const void* p, u32 size) {
  u32 at = ee::addr(p);
  u32* q = tag;
  while (size > 0) {
    const u32 chunk = size < kMovieFeedChunk ? size : kMovieFeedChunk;
    size -= chunk;
    // size has already been reduced, so the final piece gets REFE, which ends the transfer after
    // its data. A size of 0 would write no tag at all.
    putTag(q, (chunk + 15) / 16, size ? SCE_DMA_ID_REF : SCE_DMA_ID_REFE, at);
    at += chunk;
    q += 4;
  }
}

void rgb32_to_24_asm(void* buffer, int count) {
  u8* b = static_cast<u8*>(buffer);
  for (int i = 0; i < count / 4; ++i) {
    // The packed group goes through px because source and destination overlap. Group i is written
    // at 12 * i, at or before its source at 16 * i, so unread pixels survive. A count of 10 packs
    // 8 pixels and leaves the rest.
    u8 px[12];
    for (int k = 0; k < 4; ++k) std::memcpy(px + 3 * k, b + 16 * i + 4 * k, 3);
    std::memcpy(b + 12 * i, px, 12);
  }
}

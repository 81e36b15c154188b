// The streamed movie player: the reader and decoder tasks, the sound feed and the drive
// callback.
#include "main/movie/movie_ipu.h"

#include <cstring>
#include <vector>

#include "console/cdvd/cdvd.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/io/io.h"
#include "console/ipu/ipu.h"
#include "main/movie/movie_ipicture.h"
#include "main/sound/kvs.h"

// Plays a movie from disc sectors or a file with two cooperative tasks: one reads whole frame
// units into a ring of three buffers, the other queues their sound and decodes and uploads their
// pictures. A buffer changes hands through its flag, and both tasks share `g` and the status bits.
// The owner calls init, then ctrl for each pass of the tasks, start to let decoding begin, and end
// to give everything back. Finished tasks park in an endless wait until end removes them.
IPU_MOVIE ipu_movie = {ipu_movie_init, ipu_movie_start, ipu_movie_end, ipu_movie_ctrl, ipu_movie_sync,
                       movie_memory_func_set, 0, 0, 0, 0, 0, 0, 0, 0, 1};
// Read when the decoder task builds its upload packets, after the start; a later change does not
// reach packets already built.
int vram_high_use = 0;

// Named rather than anonymous: the component builds as one unit with the still-picture player.
namespace movie_ipu_impl {

// Assembled byte by byte, so the source may lie at any alignment.
u32 le32(const u8* p) { return u32{p[0]} | u32{p[1]} << 8 | u32{p[2]} << 16 | u32{p[3]} << 24; }
s16 le16s(const u8* p) { return static_cast<s16>(p[0] | p[1] << 8); }

// A block from the allocation hook and its aligned start.
struct Block {
  void* raw = nullptr;
  u8* p = nullptr;
};
// Asks for `align` bytes more than needed and rounds the start up, so `align` must be a power of
// two. With align 64 a raw block at 0x1008 gives p = 0x1040. The raw pointer is kept because that
// is the one the free hook must get back.
bool take(Block& b, u32 bytes, u32 align) {
  b.raw = sa_malloc_func ? sa_malloc_func(static_cast<int>(bytes + align)) : nullptr;
  if (!b.raw) {
    scePrintf("malloc err\n");
    b.p = nullptr;
    return false;
  }
  const uintptr_t a = reinterpret_cast<uintptr_t>(b.raw);
  b.p = reinterpret_cast<u8*>((a + align - 1) & ~uintptr_t(align - 1));
  return true;
}
void give(Block& b) {
  if (b.raw && sa_free_func) sa_free_func(b.raw);
  // Clearing the block makes a second give of it do nothing.
  b = Block{};
}

// One slot of the read ring. The reader sets the base and the unit numbers before it sets the flag
// to 2; the decoder uses them while the flag is 2 and sets it to 0 to hand the slot back.
struct StreamBuf {
  Block mem;
  int moviebufFlg = 0;       // 0 free, 1 being filled, 2 filled
  u8* bsDataBase_ipu = nullptr;
  int fdframe_no1 = 0;       // the first unit it holds
  int fdframe_no2 = 0;       // the last unit it holds
};

struct Player {
  SA_TASK* tasks = nullptr;
  int read_mode = 0;
  char name[128] = {};
  u32 start_sector = 0;
  // In file mode the open handle, in disc mode just a mark (1) that reading goes on. Negative
  // tells the decoder that no more buffers will come.
  int fd = -1;
  u32 file_ofs = 0;
  u32 read_limit = kMovieReadLimit;
  int vram_ofs = 0, disp_y_ofs = 0;
  // Written by the drive callback and polled by the tasks, hence volatile.
  volatile int cd_reason = 0, cd_error = 0;
  // The last disc read's buffer, sector and count, kept so that a failed read can be issued again
  // unchanged.
  u8* rd_buf = nullptr;
  u32 rd_sector = 0, rd_count = 0;
  int check_index = 0;
  int ch_count[2] = {0, 0};
  int ch_last[2] = {-1, -1};
  u32 ac3_ofs = 0;
  bool ac3_printed = false;
  CdCallback prev_cb = nullptr;
  bool have_prev_cb = false;
  StreamBuf buf[3];
  Block pcm[4];
  Block ac3[4];
  u32 ac3_len[4] = {};
  // Sound rings of four: a nonzero entry marks a packet waiting to be sent. The decoder fills at
  // the w index and the sound feed empties at the s index; both wrap at 4.
  int pcm_q[4] = {}, ac3_q[4] = {};
  int pcm_w = 0, pcm_s = 0, ac3_w = 0, ac3_s = 0;
  Block ac3_work;
  Block sz;
  Block work;
  u32* packet[2] = {nullptr, nullptr};
  u8* picture = nullptr;
  u32* tags = nullptr;
  bool shown = false;
  bool refused = false;
  u32 file_bytes = 0;  // the file's length when known (file mode), else 0
  bool live = false;   // init has run and end has not
};
Player g;
std::vector<u32> g_sums;
// Kept outside Player, so the reason can still be asked for after the player has ended; the next
// init clears it.
const char* g_refusal = nullptr;

const CdReadMode mepgCdMode = {0, 0, 0, 0};

// Entry k is the offset of unit k in the data area, and entry k + 1 is its end, so a movie of N
// units needs N + 1 entries.
u32* table() { return reinterpret_cast<u32*>(g.sz.p); }

void stopStreams() {
  KvsStraightStreamingStop(1);
  if (ipu_movie.pcm_mode == 0) KvsStraightStreamingStop(0);
  // With the counts at 0 and no last block, the next packet goes to block 0 and starts its stream
  // again.
  g.ch_count[0] = g.ch_count[1] = 0;
  g.ch_last[0] = g.ch_last[1] = -1;
}

void freeSoundMemory() {
  static const u16 all[16] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                              0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  KvsSeSeparateClear(-1);
  KvsSortCommonWave(all);
  KvsClearWaveData(-1);
  KvsIopCommandSend();
}

// ---- disc reads --------------------------------------------------------------------------

void movie_ipu_read_dvd_sub(u8* buffer, u32 sector, u32 count) {
  g.rd_buf = buffer;
  g.rd_sector = sector;
  g.rd_count = count;
  for (;;) {
    for (int pass = 0; pass < 60; ++pass) {
      if (sceCdDiskReady(1) == SCECdComplete) {
        // Cleared before the read is issued: the callback may come at once, and an old completion
        // must not pass for this one.
        g.cd_reason = 0;
        g.cd_error = 0;
        if (ee::addr(buffer) & 63) scePrintf("warning error !!!!!  Cd Read buff address 0x%x\n", ee::addr(buffer));
        FlushCache(0);
        if (sceCdRead(sector, count, buffer, &mepgCdMode) == 1) return;
        scePrintf("Cd Read finished But Error\n");
      }
      task_wait(1);
    }
    scePrintf("sceCdRead faild still trying..\n");
    scePrintf("sceCdBreak()\n");
    sceCdBreak();
    task_wait(1);
  }
}

// The sum wraps at 32 bits, and a tail shorter than a word is left out.
u32 wordSum(const u8* p, u32 bytes) {
  u32 s = 0;
  for (u32 i = 0; i + 4 <= bytes; i += 4) s += le32(p + i);
  return s;
}

// Waits for the read under way; re-reads on a drive error or a sum that does not match.
// Every data read takes the next expected sum; only reads made once a picture has moved are
// compared. Eight mismatches of one read accept it (a wrong sum table must not hang the movie).
void syncStrCd_ipu(bool dataRead) {
  int mismatches = 0;
  for (;;) {
    int state;
    for (;;) {
      // A drive error takes precedence, reason 1 without an error means done, and -1 means still
      // under way.
      state = g.cd_error != 0 ? g.cd_error : (g.cd_reason == 1 ? 0 : -1);
      if (state != -1) break;
      task_wait(1);
    }
    bool error = state != 0;
    if (!error && dataRead && !g_sums.empty()) {
      if (ipu_movie.frame_no > 0 && g.check_index < static_cast<int>(g_sums.size())) {
        const u32 want = g_sums[static_cast<std::size_t>(g.check_index)];
        const u32 got = wordSum(g.rd_buf, g.rd_count * 2048);
        if (want != got) {
          scePrintf("error %d, %d\n", static_cast<int>(want), static_cast<int>(got));
          if (++mismatches >= 8) {
            scePrintf("ipu_movie: read %d accepted after 8 sum mismatches\n", g.check_index);
          } else {
            error = true;
          }
        }
      }
      // Advances once for each accepted read, also for reads that were not compared, so the index
      // stays in step with the table. A re-read keeps its index and is held against the same sum.
      if (!error) ++g.check_index;
    }
    if (!error) return;
    scePrintf("err sceCdRead()\n");
    movie_ipu_read_dvd_sub(g.rd_buf, g.rd_sector, g.rd_count);
  }
}

// ---- file reads --------------------------------------------------------------------------

void waitFile() {
  int state = 0;
  while (sceIoctl(g.fd, SCE_FS_EXECUTING, &state) == 1) task_wait(1);
}

// Starts a read and gives up passes until it has ended. The last state from the ioctl is the
// result, which the header reader compares with the byte count it asked for.
int movie_ipu_read(u8* address, u32 n) {
  if (g.fd < 0) {
    scePrintf("file not open\n");
    return -1;
  }
  sceRead(g.fd, address, static_cast<int>(n));
  int state = 0;
  while (sceIoctl(g.fd, SCE_FS_EXECUTING, &state) == 1) task_wait(1);
  FlushCache(0);
  return state;
}

// ---- header and table --------------------------------------------------------------------

// The checks a movie must pass before anything is buffered: null when it passes.
const char* checkMovie(u32 tableBytes) {
  const int w = ipu_movie.w, h = ipu_movie.h;
  if (w < 16 || w > 640 || h < 16 || h > 512 || w % 16 || h % 16) return "picture size outside 16-640 x 16-512 or not whole macroblocks";
  if (ipu_movie.end_frame <= 0) return "no frame units";
  if (tableBytes > kMovieSzBuffBytes) return "size table longer than 30,720 entries";
  if (tableBytes % 4 || tableBytes / 4 < static_cast<u32>(ipu_movie.end_frame) + 1) return "size table shorter than its units";
  const u32* t = table();
  for (int k = 0; k < ipu_movie.end_frame; ++k) {
    if (t[k + 1] < t[k] || t[k] % 16) return "size table not ascending";
    // The reader gives up 0x800 bytes of its limit when it carries a tail over. Keeping each unit
    // below that reduced limit means at least one whole unit fits in each buffer, so the reader
    // moves on every time.
    if (t[k + 1] - t[k] > kMovieReadLimit - 0x800) return "a unit larger than a stream buffer";
  }
  if (t[ipu_movie.end_frame] % 16) return "size table not ascending";
  // Disc reads turn the file offset into a sector number by dividing by 2048, so the data must
  // begin on a sector. With the 48 header bytes, a table of 2,000 bytes (500 entries) ends exactly
  // at 2048.
  if (g.read_mode && (kMovieHeadBytes + kMovieTblHeadBytes + tableBytes) % 2048)
    return "data area not on a sector boundary";
  if (g.file_bytes && t[ipu_movie.end_frame] > g.file_bytes - (kMovieHeadBytes + kMovieTblHeadBytes + tableBytes))
    return "size table points past the file";
  return nullptr;
}

void takeHeader(const u8* head, const u8* tblHead) {
  ipu_movie.end_frame = static_cast<s32>(le32(head + 12));
  ipu_movie.w = le16s(head + 8);
  ipu_movie.h = le16s(head + 10);
  (void)tblHead;
}

// Reads the header and the table; false when the movie is refused (or cannot be opened).
bool readSizeFile_ipu_dvd() {
  g.file_ofs = 0;
  g.check_index = 0;
  ipu_movie.frame_no = 0;
  // No handle exists in disc mode; any value from 0 up marks the movie as open.
  g.fd = 1;
  // The first PCM block serves as scratch here. It is free for that because the decoder queues no
  // sound before a stream buffer has been filled.
  u8* scratch = g.pcm[0].p;
  movie_ipu_read_dvd_sub(scratch, g.start_sector, 1);
  syncStrCd_ipu(false);
  takeHeader(scratch, scratch + kMovieHeadBytes);
  const u32 length = le32(scratch + kMovieHeadBytes + 4);
  g.file_ofs = kMovieHeadBytes + kMovieTblHeadBytes;
  if (length > kMovieSzBuffBytes) return (g_refusal = "size table longer than 30,720 entries"), false;
  const u32 first = 2048 - g.file_ofs;  // 2,000 bytes of the table come with the header
  std::memcpy(g.sz.p, scratch + g.file_ofs, length < first ? length : first);
  if (length > first) {
    // The rest of the table, rounded up to sectors: a length of 6,096 leaves 4,096 after the first
    // sector, which makes 2 more.
    const u32 sectors = (length - first + 2047) / 2048;
    movie_ipu_read_dvd_sub(scratch, g.start_sector + 1, sectors);
    syncStrCd_ipu(false);
    std::memcpy(g.sz.p + first, scratch, length - first);
  }
  g.file_ofs += length;
  scePrintf("sz file size=%x\n", length);
  scePrintf("ipu_file_ofs=%x\n", g.file_ofs);
  scePrintf("readend\n");
  g_refusal = checkMovie(length);
  return g_refusal == nullptr;
}

bool readSizeFile_ipu() {
  // Opened without waiting, so the open and each later read are polled and the other task keeps
  // running.
  g.fd = sceOpen(g.name, SCE_RDONLY | SCE_NOWAIT);
  int opened = 0;
  while (g.fd >= 0 && sceIoctl(g.fd, SCE_FS_EXECUTING, &opened) == 1) task_wait(1);
  if (g.fd >= 0 && opened < 0) {
    sceClose(g.fd);
    g.fd = -1;
  }
  if (g.fd < 0) {
    scePrintf("Cannot open %s\n", g.name);
    g.fd = -1;
    for (;;) task_wait(1);
  }
  u8* scratch = g.pcm[0].p;
  // The file's length, for the table's bounds.
  const int end = sceLseek(g.fd, 0, SCE_SEEK_END);
  sceLseek(g.fd, 0, SCE_SEEK_SET);
  g.file_bytes = end > 0 ? static_cast<u32>(end) : 0;
  if (movie_ipu_read(scratch, kMovieHeadBytes) != static_cast<int>(kMovieHeadBytes) ||
      movie_ipu_read(scratch + kMovieHeadBytes, kMovieTblHeadBytes) != static_cast<int>(kMovieTblHeadBytes))
    return (g_refusal = "shorter than its header"), false;
  takeHeader(scratch, scratch + kMovieHeadBytes);
  const u32 length = le32(scratch + kMovieHeadBytes + 4);
  scePrintf("sz file size=0x%x\n", length);
  if (length > kMovieSzBuffBytes) return (g_refusal = "size table longer than 30,720 entries"), false;
  if (movie_ipu_read(g.sz.p, length) != static_cast<int>(length)) return (g_refusal = "size table runs past the file"), false;
  scePrintf("read end\n");
  g.file_ofs = kMovieHeadBytes + kMovieTblHeadBytes + length;
  g_refusal = checkMovie(length);
  return g_refusal == nullptr;
}

bool movieFileInit_ipu() {
  scePrintf("dat=%s\n", g.name);
  return g.read_mode ? readSizeFile_ipu_dvd() : readSizeFile_ipu();
}

// ---- the reader task ---------------------------------------------------------------------

[[noreturn]] void readerEnd() {
  if (g.read_mode) {
    while (!(g.cd_reason == 1 && g.cd_error == 0) && g.rd_count) task_wait(1);
  } else if (g.fd >= 0) {
    waitFile();
    sceClose(g.fd);
  }
  g.fd = -1;
  ipu_movie.status |= IPU_MOVIE_READEND;
  scePrintf("read end\n");
  for (;;) task_wait(1);
}

// The reader task. Units vary in size but reads are whole sectors, so each read usually takes in
// the start of the next unit. That tail of c bytes is carried into the next buffer, where the
// following read continues it without a gap.
void mpegstrsub_ipu_file(s32, s32, s32, s32) {
  for (StreamBuf& b : g.buf) {
    b.moviebufFlg = 0;
    b.bsDataBase_ipu = nullptr;
    b.fdframe_no1 = b.fdframe_no2 = 0;
  }
  if (!movieFileInit_ipu()) {
    scePrintf("ipu_movie: movie %s refused (%s)\n", g.name, g_refusal ? g_refusal : "?");
    g.refused = true;
    if (g.read_mode) g.rd_count = 0;
    readerEnd();
  }
  scePrintf("displayx=%d\n", ipu_movie.w);
  scePrintf("displayy=%d\n", ipu_movie.h);
  scePrintf("endframe=%d\n", ipu_movie.end_frame);
  scePrintf("sz adr =%x\n", ee::addr(g.sz.p));
  const u32* t = table();
  int b = 0, u = 0;
  u32 c = 0;
  const u8* prevEnd = nullptr;  // the end of the previous read area
  for (;;) {
    StreamBuf& sb = g.buf[b];
    while (sb.moviebufFlg != 0 && !(ipu_movie.status & IPU_MOVIE_READSTOP)) task_wait(1);
    if (ipu_movie.status & IPU_MOVIE_READSTOP) break;
    sb.moviebufFlg = 1;
    u32 limit = g.read_limit;
    if (c != 0) {
      // The tail is placed to end at 0x800, where the new data starts, so the read address keeps
      // its alignment. If a batch needs 5,008 bytes, 6,144 are read and c = 1,136; the next
      // buffer's data then begins at 2,048 - 1,136 = 912. The previous buffer is still intact, as
      // this task is the one that refills it, and not before the other two.
      std::memmove(sb.mem.p + 0x800 - c, prevEnd - c, c);
      limit = g.read_limit - 0x800;
    }
    int k = u;
    // Finds the first unit boundary that no longer fits, so k - 1 is the last that does. If t[3]
    // fits and t[4] does not, k ends at 4, units 0 to 2 are held and u becomes 3.
    for (;; ++k) {
      if (k > ipu_movie.end_frame) break;
      // Signed 64-bit, because at k = u the difference is -c, which must count as fitting and not
      // wrap to a huge value.
      const s64 needK = s64{t[k]} - (s64{c} + t[u]);
      if (s64{limit} < needK) break;
    }
    const u32 need = static_cast<u32>(s64{t[k - 1]} - (s64{c} + t[u]));
    sb.bsDataBase_ipu = c == 0 ? sb.mem.p : sb.mem.p + 0x800 - c;
    u8* dst = c == 0 ? sb.mem.p : sb.mem.p + 0x800;
    const u32 n = (need + 2047) & ~2047u;
    if (g.read_mode) {
      if (g.fd >= 0) {
        movie_ipu_read_dvd_sub(dst, g.start_sector + g.file_ofs / 2048, n / 2048);
        syncStrCd_ipu(true);
        FlushCache(0);
        g.file_ofs += n;
      }
    } else {
      movie_ipu_read(dst, n);
      g.file_ofs += n;
    }
    prevEnd = dst + n;
    // The bytes read beyond the last whole unit, less than one sector.
    c = n - need;
    sb.fdframe_no1 = u;
    sb.fdframe_no2 = k - 2;
    u = k - 1;
    // Set last: from here on the decoder may use the base and unit numbers stored above.
    sb.moviebufFlg = 2;
    if (u >= ipu_movie.end_frame) break;
    b = (b + 1) % 3;
  }
  readerEnd();
}

// ---- sound -------------------------------------------------------------------------------

int nextBlock(int ch) {
  if (g.ch_count[ch] == 0) return 0;
  int s = KvsStraightStreamingRingState(ch);
  if (s < 0) s = 0;
  return (s + 1) % 2;
}

// Sends at most one waiting packet to each stream a call. If the writable block is still the last
// one sent, the packet stays queued for a later pass. The first packet of a stream also starts it.
void movie_ipu_audio_ctrl() {
  if (g.pcm_q[g.pcm_s]) {
    const int block = nextBlock(1);
    if (block != g.ch_last[1]) {
      KvsStraightStreamingDataSend(1, g.pcm[g.pcm_s].p, block, kMoviePcmBytes);
      g.ch_last[1] = block;
      g.pcm_q[g.pcm_s] = 0;
      g.pcm_s = (g.pcm_s + 1) % 4;
      if (++g.ch_count[1] == 1) KvsStraightStreamingStart(1);
    }
  }
  if (ipu_movie.pcm_mode != 0 || !g.ac3_q[g.ac3_s]) return;
  const int block = nextBlock(0);
  if (block == g.ch_last[0]) return;
  // Each frame grows to 0x3000 bytes, but 0xC800 are sent at a time, so the remainder is carried.
  // Five frames make 0xF000 and leave 0x2800; four more make 0xE800 and leave 0x2000. Each
  // four-frame packet shrinks the rest by 0x800, so after five of them it is 0 and a five-frame
  // packet starts the cycle again: 25 frames in 6 sends.
  const u32 f = g.ac3_len[g.ac3_s] / kMovieAc3Frame;
  u8* work = g.ac3_work.p;
  u32 carry = 0;
  if (f == 5) {
    g.ac3_ofs = 0;
  } else if (g.ac3_ofs <= 0x2800) {
    carry = 0x2800 - g.ac3_ofs;
    // Must come before the new frames are arranged, since they overwrite the area the tail lies
    // in.
    std::memmove(work, work + 0xC800, carry);
    g.ac3_ofs += 0x800;
  }
  if (carry + f * 0x3000 > kMovieAc3Work || g.ac3_ofs > 0x2800 + 0x800) {
    // More frames than the arrangement area holds: the packet cannot be placed.
    scePrintf("ipu_movie: AC-3 packet of %u frames dropped\n", f);
  } else {
    for (u32 i = 0; i < f; ++i)
      KvsDigitalStreamDataArrange(g.ac3[g.ac3_s].p + i * kMovieAc3Frame, work + carry + i * 0x3000);
    // Writes the arranged data back from the cache, so that the transfer finds it in memory.
    FlushCache(0);
    if (!g.ac3_printed) {
      scePrintf("%x\n", ee::addr(work));
      scePrintf("done\n");
      g.ac3_printed = true;
    }
    KvsStraightStreamingDataSend(0, work, block, 0xC800);
    g.ch_last[0] = block;
    if (++g.ch_count[0] == 1) KvsStraightStreamingStart(0);
  }
  g.ac3_q[g.ac3_s] = 0;
  g.ac3_s = (g.ac3_s + 1) % 4;
}

// Reserves the streaming buffers, the AC-3 one just when pcm_mode is 0. If the sound memory is too
// full, other sound data is cleared and the request repeated until it succeeds.
void audioInit() {
  g.ch_count[0] = g.ch_count[1] = 0;
  g.ch_last[0] = g.ch_last[1] = -1;
  g.ac3_ofs = 0;
  for (;;) {
    bool ok = KvsStraightStreamingBufferSize(1, 0xC800, 2) != 0;
    if (ok && ipu_movie.pcm_mode == 0) {
      scePrintf("AC3 MODE SET\n");
      KvsStraightStreamingDigitalModeSet(0);
      KvsReportStandbyStatus(1);
      ok = KvsStraightStreamingBufferSize(0, 0x19000, 2) != 0;
    }
    if (ok) return;
    scePrintf("retry\n");
    freeSoundMemory();
    sceGsSyncV(0);
  }
}

// ---- the decoder task --------------------------------------------------------------------

void sendCurrent() {
  if (g.shown) loadImage(g.packet[ipu_movie.db & 1]);
}

// Resets the IPU, silences the streams and reports the end. PARKED follows on a later pass than
// PLAYEND, when the task has come back from its wait.
[[noreturn]] void decoderEnd() {
  DPUT_IPU_CTRL(0x40000000);
  sceIpuSync(0, 0);
  scePrintf("stop\n");
  stopStreams();
  ipu_movie.status |= IPU_MOVIE_PLAYEND;
  scePrintf("=== MOVIE PLAYEND ===\n");
  for (;;) {
    task_wait(1);
    ipu_movie.status |= IPU_MOVIE_PARKED;
  }
}

// Decodes one picture into g.picture and uploads it. The wait at the top lets an earlier upload
// finish before its source is overwritten, and the one at the end holds the task until the new
// upload is through.
void decodePicture(const u8* head, const u8* payload, u32 size) {
  sceGsSyncPath(0, 0);
  setToIPUtags(g.tags, payload, size + 16);
  // The feed list and payload were written through the cache, but the DMA reads memory.
  FlushCache(0);
  DPUT_IPU_CTRL(0x40000000);
  sceIpuSync(0, 0);
  DPUT_IPU_CMD(0);
  sceIpuSync(0, 0);
  sceDmaChan* in = sceDmaGetChan(SCE_DMA_toIPU);
  if (in) {
    in->chcr.DIR = 1;
    in->chcr.MOD = 1;
    sceDmaSend(in, g.tags);
  }
  sceIpuSync(0, 0);
  DPUT_IPU_CMD(0x40000000);
  sceIpuSync(0, 0);
  // The picture's own control word comes from its chunk head, and must be set after the reset and
  // before the decode command.
  DPUT_IPU_CTRL(le32(head + 12));
  DPUT_IPU_CMD(0x10010000);
  const int mbs = (ipu_movie.w / 16) * (ipu_movie.h / 16);
  sceDmaChan* out = sceDmaGetChan(SCE_DMA_fromIPU);
  u32 at = ee::addr(g.picture);
  for (int done = 0; out && done < mbs;) {
    // A macroblock is 1,024 bytes, or 64 quadwords, and a DMA count holds 16 bits: 1,023
    // macroblocks are 65,472 quadwords, while 1,024 would be 65,536 and overflow. A 640 x 448
    // picture has 1,120 and comes in pieces of 1,023 and 97.
    const int piece = mbs - done < 1023 ? mbs - done : 1023;
    sceDmaRecvN(out, at, 64 * piece);
    // Bounded, so a transfer that does not end cannot hold this loop for good.
    for (int spin = 0; (DGET_D3_CHCR() & 0x100) && spin < 1000000; ++spin) {
    }
    at += static_cast<u32>(piece) * 1024;
    done += piece;
  }
  sceIpuSync(0, 0);
  FlushCache(0);
  loadImage(g.packet[ipu_movie.db & 1]);
  g.shown = true;
  sceGsSyncPath(0, 0);
}

// Copies a packet into its ring, because the stream buffer is refilled later. A slot still waiting
// at the write index means the ring is full, and the new packet is dropped. The PCM copy has a
// fixed length, which relies on playUnit having checked the size.
void queueSound(const u8* head, const u8* payload, u32 size) {
  const bool ac3 = head[8] == 1;
  if (!ac3) {
    if (g.pcm_q[g.pcm_w]) {
      scePrintf("sound uruu buff over flow !!!\n");
      return;
    }
    if (ipu_movie.sound_mode)
      copy_st_to_mono(g.pcm[g.pcm_w].p, payload, static_cast<int>(kMoviePcmBytes));
    else
      std::memcpy(g.pcm[g.pcm_w].p, payload, kMoviePcmBytes);
    g.pcm_q[g.pcm_w] = 1;
    g.pcm_w = (g.pcm_w + 1) % 4;
    return;
  }
  // Without AC-3 output its blocks were not allocated, so the packet is passed over.
  if (ipu_movie.pcm_mode != 0) return;
  if (g.ac3_q[g.ac3_w]) {
    scePrintf("sound uruu buff over flow !!!\n");
    return;
  }
  std::memcpy(g.ac3[g.ac3_w].p, payload, size);
  g.ac3_len[g.ac3_w] = size;
  g.ac3_q[g.ac3_w] = 1;
  g.ac3_w = (g.ac3_w + 1) % 4;
}

// One frame unit's chunks: sound packets queued, the picture decoded. A chunk that breaks the
// unit's bounds or the packet sizes ends the unit (logged); the last picture stays.
bool playUnit(const u8* r, const u8* end, int unit) {
  while (r + 16 <= end) {
    const u8 kind = r[0];
    if (kind == 4) {
      const u32 size = le32(r + 4);
      // The size is compared with the room left rather than added to r, so a huge value cannot
      // wrap; the loop condition keeps that room from going below zero.
      if (size > static_cast<u32>(end - r) - 16) {
        scePrintf("ipu_movie: unit %d: sound chunk runs past its unit\n", unit);
        return false;
      }
      const bool ac3 = r[8] == 1;
      if (!ac3 && size != kMoviePcmBytes) {
        scePrintf("ipu_movie: unit %d: PCM packet of %u bytes\n", unit, size);
        return false;
      }
      if (ac3 && (size == 0 || size % kMovieAc3Frame || size > kMovieAc3Max)) {
        scePrintf("ipu_movie: unit %d: AC-3 packet of %u bytes\n", unit, size);
        return false;
      }
      queueSound(r, r + 16, size);
      // Chunks start on 16-byte steps: the 16-byte head, then the payload rounded up.
      r += 16 + ((size + 15) & ~15u);
      continue;
    }
    if (kind == 3) {
      const u32 size = le32(r + 8);
      if (size > static_cast<u32>(end - r) - 16) {
        scePrintf("ipu_movie: unit %d: picture chunk runs past its unit\n", unit);
        return false;
      }
      decodePicture(r, r + 16, size);
      // The picture closes the unit, so sound placed after it would not be read.
      return true;
    }
    scePrintf("ipu_movie: unit %d: chunk of unknown kind %u\n", unit, kind);
    return false;
  }
  scePrintf("ipu_movie: unit %d: no picture chunk\n", unit);
  return false;
}

// The decoder task. It prefers to begin with all three buffers filled; a short movie may never
// fill them, so a closed reader with at least one filled buffer is enough. It then plays one unit
// a pass.
void mpegstrsub_ipu(s32, s32, s32, s32) {
  audioInit();
  for (;;) {
    int filled = 0;
    for (StreamBuf& b : g.buf) filled += b.moviebufFlg == 2;
    if (filled == 3 || (filled > 0 && g.fd < 0)) break;
    if (g.refused && (ipu_movie.status & IPU_MOVIE_READEND)) decoderEnd();
    task_wait(1);
  }
  ipu_movie.status |= IPU_MOVIE_BUFFERED;
  while ((ipu_movie.status & IPU_MOVIE_WAITSTART) && !(ipu_movie.status & IPU_MOVIE_STOP)) task_wait(1);
  scePrintf("==== movie start ====\n");
  for (int i = 0; i < 4; ++i) g.pcm_q[i] = g.ac3_q[i] = 0, g.ac3_len[i] = 0;
  g.pcm_w = g.pcm_s = g.ac3_w = g.ac3_s = 0;

  // The work area: two upload packets, the picture, the feed tags.
  const u32 m = static_cast<u32>((ipu_movie.w / 16) * (ipu_movie.h / 16));
  // For 640 x 448, m is 1,120 and a packet takes 6,730 x 16 = 107,680 bytes, rounded up to
  // 107,776.
  const u32 packetBytes = ((6 * m + 10) * 16 + 255) & ~255u;
  const u32 pictureAt = (2 * packetBytes + 63) & ~63u;
  const u32 tagsAt = (pictureAt + m * 1024 + 63) & ~63u;
  if (!take(g.work, tagsAt + 64 + 63, 64)) decoderEnd();
  g.packet[0] = reinterpret_cast<u32*>(g.work.p);
  g.packet[1] = reinterpret_cast<u32*>(g.work.p + packetBytes);
  g.picture = g.work.p + pictureAt;
  g.tags = reinterpret_cast<u32*>(g.work.p + tagsAt);
  sceGsSyncPath(0, 0);
  sceIpuInit();
  // One packet a picture buffer: `db` 0 places the picture in the first, 1 in the second,
  // vram_ofs lines below it, each at disp_y_ofs within its buffer. (One placement for both
  // left the second buffer, which the owner shows every other picture, without pictures.)
  for (int i = 0; i < 2; ++i)
    setLoadImageTagsGeneraliPicture(g.packet[i], g.picture, 0x400, ipu_movie.w, ipu_movie.h, 0, 0,
                                    vram_high_use, i * g.vram_ofs + g.disp_y_ofs);
  scePrintf("ipicture movie play\n");
  const u32* t = table();
  int b = 0, n = 0;
  for (;;) {
    StreamBuf& sb = g.buf[b];
    // The reader has fallen behind. The sound is stopped rather than left to repeat its ring, and
    // the last picture is sent each pass until the buffer is filled.
    if (sb.moviebufFlg != 2) {
      scePrintf("stop\n");
      stopStreams();
      scePrintf("Sync Wait !!!\n");
      while (sb.moviebufFlg != 2) {
        sendCurrent();
        task_wait(1);
      }
    }
    bool stopped = false;
    for (;;) {
      const u8* base = sb.bsDataBase_ipu;
      // Table offsets count from the start of the data area, so the buffer's first unit is
      // subtracted: with t[3] = 5,008 as the first and t[4] = 9,008, unit 4 lies 4,000 bytes from
      // the base.
      const u32 first = t[sb.fdframe_no1];
      // A unit without its picture keeps the last one: it goes to this buffer too, or the
      // owner would show the picture before it.
      if (!playUnit(base + (t[n] - first), base + (t[n + 1] - first), n)) sendCurrent();
      movie_ipu_audio_ctrl();
      ipu_movie.frame_no = n;
      ipu_movie.status |= IPU_MOVIE_PICTURE;
      task_wait(1);
      n += 1;
      if (sb.fdframe_no2 < n) {
        // The buffer goes back to the reader once its last unit has been played.
        sb.moviebufFlg = 0;
        break;
      }
      if (ipu_movie.status & IPU_MOVIE_PAUSE) {
        scePrintf("stop\n");
        stopStreams();
        while ((ipu_movie.status & IPU_MOVIE_PAUSE) && !(ipu_movie.status & IPU_MOVIE_STOP)) {
          sendCurrent();
          task_wait(1);
        }
      }
      if (ipu_movie.status & IPU_MOVIE_STOP) {
        stopped = true;
        break;
      }
    }
    b = (b + 1) % 3;
    if (stopped || (ipu_movie.status & IPU_MOVIE_STOP) || n >= ipu_movie.end_frame) break;
  }
  decoderEnd();
}

// Loads the expected read sums from the disc. On any failure the list stays empty and reads are
// accepted without comparison. It borrows the first PCM block, so it has to run after the blocks
// are taken and before the tasks use them.
void loadSums() {
  g_sums.clear();
  if (!g.read_mode || !g.pcm[0].p) return;
  CdFile f;
  if (sceCdSearchFile(&f, "\\OPN.SUM;1") != 1 || f.size < 4) return;
  const u32 sectors = (f.size + 2047) / 2048;
  if (sectors * 2048 > kMovieBufBytes) return;
  for (int tries = 0; tries < 8; ++tries) {
    if (sceCdRead(f.lsn, sectors, g.pcm[0].p, &mepgCdMode) != 1) continue;
    sceCdSync(0);
    if (sceCdGetError() != SCECdErNO) continue;
    const u32 count = le32(g.pcm[0].p);
    // The count is bounded before it is multiplied, so the size comparison cannot overflow.
    if (count > kMovieSumsMax || 4 + count * 4 > f.size) {
      scePrintf("ipu_movie: sum file refused (%u sums)\n", count);
      return;
    }
    for (u32 i = 0; i < count; ++i) g_sums.push_back(le32(g.pcm[0].p + 4 + 4 * i));
    return;
  }
}

}  // namespace movie_ipu_impl

using namespace movie_ipu_impl;

// Records how a disc command ended. An open lid with no drive error is turned into error 48, so
// the waiting task reads again instead of taking the data.
void movie_cd_callback(int reason) {
  g.cd_reason = reason;
  int e = sceCdGetError();
  if (e == 0 && sceCdStatus() == SCECdStatShellOpen) e = 48;
  g.cd_error = e;
}

// Works in blocks of 1,024 bytes, 256 left samples and then 256 right, and writes the average to
// both halves: 1000 and -200 give 400. The sum is an int, so two loud samples do not overflow.
// Bytes beyond the last whole block are not copied.
void copy_st_to_mono(void* dst, const void* src, int bytes) {
  auto* d = static_cast<u8*>(dst);
  const auto* s = static_cast<const u8*>(src);
  for (int blk = 0; blk < bytes / 1024; ++blk) {
    for (int i = 0; i < 256; ++i) {
      const u8* l = s + blk * 1024 + 2 * i;
      const u8* r = l + 512;
      const int m = (static_cast<s16>(l[0] | l[1] << 8) + static_cast<s16>(r[0] | r[1] << 8)) / 2;
      u8* dl = d + blk * 1024 + 2 * i;
      dl[0] = dl[512] = static_cast<u8>(m);
      dl[1] = dl[513] = static_cast<u8>(m >> 8);
    }
  }
}

int movie_check_sum_count() { return static_cast<int>(g_sums.size()); }
const char* ipu_movie_refusal() { return g_refusal; }

// Sets up the player but reads no movie data; that begins with the first ctrl pass. The pcm_mode
// must be set beforehand and kept until the end, as it decides which sound blocks and streams
// exist.
void ipu_movie_init(int read_mode, char* name, unsigned int start_sector, int vram_ofs, int disp_y_ofs) {
  // Drops the old block pointers without freeing them, so an earlier player must have been ended
  // first.
  g = Player{};
  g.live = true;
  g_refusal = nullptr;
  std::strncpy(g.name, name ? name : "", sizeof g.name - 1);
  g.read_mode = read_mode;
  if (read_mode) {
    scePrintf("sceCdCallback(0x%x)\n", 0u);
    g.prev_cb = sceCdCallback(movie_cd_callback);
    g.have_prev_cb = true;
  }
  g.start_sector = start_sector;
  g.fd = -1;
  g.vram_ofs = vram_ofs;
  g.disp_y_ofs = disp_y_ofs;
  ipu_movie.db = 0;
  ipu_movie.frame_no = 0;
  g.read_limit = kMovieReadLimit;
  ipu_movie.status = IPU_MOVIE_WAITSTART;
  g.tasks = sa_task_init(2);
  if (g.tasks) {
    g.tasks->task_create(mpegstrsub_ipu_file, 1, 0);
    g.tasks->task_create(mpegstrsub_ipu, 2, 0);
  }
  for (StreamBuf& b : g.buf) take(b.mem, kMovieBufBytes, 64);
  for (Block& p : g.pcm) take(p, kMovieBufBytes, 16);
  if (ipu_movie.pcm_mode == 0) {
    for (Block& a : g.ac3) take(a, kMovieAc3Max, 16);
    take(g.ac3_work, kMovieAc3Work, 16);
  }
  take(g.sz, kMovieSzBuffBytes, 16);
  const bool all = g.buf[0].mem.p && g.buf[1].mem.p && g.buf[2].mem.p && g.pcm[0].p && g.pcm[1].p &&
                   g.pcm[2].p && g.pcm[3].p && g.sz.p &&
                   (ipu_movie.pcm_mode != 0 || (g.ac3[0].p && g.ac3[1].p && g.ac3[2].p && g.ac3[3].p && g.ac3_work.p));
  if (!all || !g.tasks) {
    // Nothing can play: no tasks run, and the owner is let go on.
    scePrintf("ipu_movie: no memory for the player\n");
    if (g.tasks) g.tasks->task_end();
    g.tasks = nullptr;
    // Blocks that were obtained stay held until ipu_movie_end, while PLAYEND makes the sync call
    // report an end at once.
    ipu_movie.status |= IPU_MOVIE_READEND | IPU_MOVIE_PLAYEND;
    return;
  }
  loadSums();
}

void ipu_movie_start() { ipu_movie.status &= ~IPU_MOVIE_WAITSTART; }

void ipu_movie_ctrl() {
  if (g.tasks) g.tasks->task_main();
}

int ipu_movie_sync() { return (ipu_movie.status & IPU_MOVIE_PLAYEND) ? 1 : 0; }

// Silences the sound and stops the reads before any memory goes back, then removes the tasks. The
// previous disc callback is restored last, when no read of this player can still report.
void ipu_movie_end() {
  if (!g.live) return;  // nothing was started: no unit to reset, no streams to stop
  g.live = false;
  DPUT_IPU_CTRL(0x40000000);
  sceIpuSync(0, 0);
  scePrintf("stop\n");
  stopStreams();
  if (ipu_movie.pcm_mode == 0) {
    KvsStraightStreamingDigitalModeSet(1);
    KvsReportStandbyStatus(1);
    KvsStraightStreamingBufferSize(0, 0, 0);
  }
  KvsStraightStreamingBufferSize(1, 0, 0);
  // A read under way must not land in the buffers given back below.
  if (g.read_mode && g.fd >= 0) {
    sceCdBreak();
    sceCdSync(0);
  } else if (!g.read_mode && g.fd >= 0) {
    int st = 0;
    while (sceIoctl(g.fd, SCE_FS_EXECUTING, &st) == 1) {
    }
    sceClose(g.fd);
  }
  g.fd = -1;
  give(g.work);
  for (StreamBuf& b : g.buf) give(b.mem);
  for (Block& p : g.pcm) give(p);
  for (Block& a : g.ac3) give(a);
  give(g.ac3_work);
  give(g.sz);
  if (g.tasks) g.tasks->task_end();
  g.tasks = nullptr;
  if (g.read_mode && g.have_prev_cb) {
    scePrintf("sceCdCallback(0x%x)\n", g.prev_cb ? 1u : 0u);
    sceCdCallback(g.prev_cb);
    g.have_prev_cb = false;
  }
}

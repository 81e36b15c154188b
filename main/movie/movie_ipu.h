// The streamed full-screen movie player: a movie file of intra pictures and sound packets is
// read, from the disc by sector or from a file, into three stream buffers; each picture is
// decoded by the IPU into RGB32 macroblocks and uploaded into video memory; sound packets go
// to the sound driver's straight-streaming channels. Two cooperative tasks (the reader and
// the decoder) run one pass per `ctrl`; the caller calls `ctrl` once a displayed frame.
// docs/ipu.md describes the file and what the player refuses.
#pragma once

#include "console/ee/types.h"
#include "main/text/sa_task.h"

// The player's public record.
struct IPU_MOVIE {
  void (*init)(int read_mode, char* name, unsigned int start_sector, int vram_ofs, int disp_y_ofs);
  void (*start)();
  void (*end)();
  void (*ctrl)();
  int (*sync)();
  void (*memory_func_set)(SA_MALLOC_FUNC alloc, SA_FREE_FUNC free);
  s32 frame;
  s16 w, h;
  u32 status;
  s32 frame_no;
  s32 end_frame;
  s32 db;
  s32 sound_mode;
  s32 pcm_mode;
};
extern IPU_MOVIE ipu_movie;

// Bits of `status`.
enum : u32 {
  IPU_MOVIE_PICTURE = 0x001,
  IPU_MOVIE_STOP = 0x002,
  IPU_MOVIE_PAUSE = 0x004,
  IPU_MOVIE_WAITSTART = 0x008,
  IPU_MOVIE_BUFFERED = 0x010,
  IPU_MOVIE_PLAYEND = 0x020,
  IPU_MOVIE_PARKED = 0x040,
  IPU_MOVIE_READSTOP = 0x080,
  IPU_MOVIE_READEND = 0x100,
};

void ipu_movie_init(int read_mode, char* name, unsigned int start_sector, int vram_ofs, int disp_y_ofs);
void ipu_movie_start();
void ipu_movie_end();
void ipu_movie_ctrl();
int ipu_movie_sync();

// The file's fixed parts and the player's limits.
inline constexpr u32 kMovieHeadBytes = 32;       // IPU_MOVIE_HEAD
inline constexpr u32 kMovieTblHeadBytes = 16;    // MOVIE_SIZE_TBL_HEAD
inline constexpr u32 kMovieBufBytes = 0x124800;  // each stream and PCM buffer
inline constexpr u32 kMovieReadLimit = 0x123800;
inline constexpr u32 kMovieSzBuffBytes = 0x1E000;  // the size table: 30,720 entries
inline constexpr u32 kMoviePcmBytes = 0x6400;
inline constexpr u32 kMovieAc3Frame = 0x700;
inline constexpr u32 kMovieAc3Max = 0x2A00;
inline constexpr u32 kMovieAc3Work = 0xF000;
inline constexpr int kMovieSumsMax = 4096;  // expected sums kept from the sum file

// Each left/right pair of every 1,024-byte block becomes its average in both channels.
void copy_st_to_mono(void* dst, const void* src, int bytes);

// The drive callback: the reason and the drive's error (tray open while no error: 48).
void movie_cd_callback(int reason);

// The still-picture module's flag for the upload's placement (0: the picture's format).
extern int vram_high_use;

// The expected sums of the disc reads, in read order, loaded by `init` from "\OPN.SUM;1"
// (a u32 count, then the sums). No file: no verification.
int movie_check_sum_count();

// Why the header and table were refused (null when they were taken). For tests and logs.
const char* ipu_movie_refusal();

// The still-picture movie player: a short loop of MPEG intra pictures held whole in memory,
// decoded by the IPU into RGB32 macroblocks and uploaded into video memory, each picture held
// for the header's frame count. It runs as one task of its own task switcher; the owner runs
// one pass a frame (`ctrl`) and draws the picture from video memory itself. Also the upload
// routines the full-motion player shares. docs/ipu.md describes the movie file.
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/text/sa_task.h"

// The movie file's header and chunk head (little-endian, as read from disc).
inline constexpr std::size_t kMovieHeaderBytes = 32;
inline constexpr std::size_t kMovieChunkHeadBytes = 16;
inline constexpr u32 kMovieEndChunk = 0xFFFFFFFFu;
// The player's limits: macroblocks a picture, feed-list entries a chunk and bytes an entry.
inline constexpr int kMovieMaxMacroblocks = 832;
inline constexpr int kMovieMaxFeedTags = 8;
inline constexpr u32 kMovieFeedChunk = 0xFFFF0u;
// Words of one upload list: 4 (5 + 6 N) for N macroblocks.
inline constexpr int kMoviePath3Words = 19988;

// The work record, one block from the task switcher's allocation hook, in main memory.
struct MOVIE_IPICTURE_WORK {
  u8 cscBuff[kMovieMaxMacroblocks * 1024];  // the decoded picture, macroblock order
  u32 path3tag[2][kMoviePath3Words];        // the upload lists, one per target
  u32 bsTags[32];                           // the IPU feed list
  s32 frame_no;
  u32 vram_adr[2];
  s32 rgb_mode;
  s32 dte;
  u32 status;
  s32 ready;
  s32 disp_on, x, y, w, h;
  u8 malloc_memory;
  u8 exit;
  u8 flg;
  u8 pad;
  u32 read_buff;  // EE address of the movie data
};
static_assert(offsetof(MOVIE_IPICTURE_WORK, path3tag) % 16 == 0 &&
              offsetof(MOVIE_IPICTURE_WORK, bsTags) % 16 == 0);

// The entry table callers reach the player through. `init` also takes the bytes of movie data
// it may read; it answers 0, or -1 for movie data outside the player's limits (then there is
// no player: a warning, no task, nothing drawn).
struct IPICTUR_MOVIE {
  int (*init)(int mode, void* databuff, int vramadr, u32 databytes);
  void (*start)();
  void (*end)();
  void (*ctrl)();
  void (*memory_func_set)(SA_MALLOC_FUNC malloc_func, SA_FREE_FUNC free_func);
  s32 frame;
  s16 w, h;
};
extern IPICTUR_MOVIE ipictur_movie;

int ipicture_movie_init(int mode, void* databuff, int vramadr, u32 databytes);
void ipicture_movie_start();
void ipicture_movie_ctrl();
void ipicture_movie_end();

// Checks movie data against the player's limits; null when it keeps to them, else why not.
const char* ipicture_movie_check(const u8* data, u32 bytes);

// The player's switcher and work record (null when there is no player).
extern SA_TASK* movie_task_buff;
extern MOVIE_IPICTURE_WORK* movie_buff_iPicture;

// Upload routines shared with the full-motion player.
void loadImage(u32* tags);
void setLoadImageTagsGeneraliPicture(u32* tags, const void* image, int skip, int width, int height,
                                     int vram, int rgb_mode, int vram_high_use, int y);
void setToIPUtags(u32* tag, const void* p, u32 size);
void rgb32_to_24_asm(void* buffer, int count);

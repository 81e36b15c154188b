// The help desk's GM parameters and GM notices from the zone server: the parameters on
// request (how many players wait for a GM, whether GMs are on duty), and a notice gathered
// from its fragments and written, one piece a frame, as a one-node questionnaire into the
// current character's user file "gmNotice.fdt" (docs/help-desk.md, "GM notices").
#pragma once

#include "console/ee/types.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// The last GM parameter record (32 bytes as received; zero after set-up).
struct FDtVmGmParam {
  static constexpr unsigned kSize = 32;
  u32 RescueCount = 0;
  u32 params[4] = {};
  u16 Id = 0;
  u16 Option = 0;
  u16 Status = 0;
  u16 RescueTime = 0;
};

struct FDtVmGmNoticeBuffer {
  static constexpr unsigned kMessage = 1024;
  u32 noticeId = 0;
  u16 recvSeq = 0;
  u16 recvOffset = 0;
  u32 writeId = 0;
  u16 writeCnt = 0;
  u16 writeOffset = 0;
  u16 writeSize = 0;
  char buffer[32] = {};
  // The text; at most kMessage - 1 bytes, always terminated.
  char message[kMessage] = {};
  // The last fragment (pktNum 0) has been taken: a notice whose first fragment never came is
  // not complete, though nothing was gathered.
  bool complete = false;
};

extern FDtVmGmParam _FDtGmParam;
extern FDtVmGmNoticeBuffer _FDtGmNotice;

inline constexpr char kFDtVmGmNoticeFile[] = "gmNotice.fdt";
inline constexpr char kFDtVmGmNoticeSizeFile[] = "gmNotice.siz";

// Per zone connection: the handlers of records 181 and 182 registered (1) and removed.
int FDtVmGmParamInit();
void FDtVmGmParamEnd();
// Clears the notice buffer (each zone start, the service's start and restart).
void FDtGmNoticeInit();
// Queues a GM parameter request (212) with the next request number (1 to 65535).
void FDtVmRequestGmParam();
unsigned short FDtVmGetGmCallQueLength();
// The zone receive handlers; 1.
char FDtRecvGmParam(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* rec);
char FDtRecvGmNotice(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* rec);
// Writes the notice file, one piece a frame.
void FDtGmNoticeProc();
// "gmNotice.fdt" while a notice is ready, else null; and 1 / 0.
const char* FDtVmGetGmNoticeFile();
int FDtVmGetGmNoticeCount();
// The notice read: the buffer cleared and the server told (213).
void FDtVmRemoveGmNotice();

// The HEADER text of the notice file for a notice text: encoded so that the reader's decoding
// gives the text back, cut at a character boundary so that the HEADER line stays within the
// reader's 4,063 bytes. Needs the help desk's pool (the service's start sets it up).
bool FDtVmEncodeGmNotice(const char* text, char* out, unsigned outSize, unsigned* length);

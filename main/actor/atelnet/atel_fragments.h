// The message of the day in fragments: "/servmes" queries the zone server for the message of
// the client's language, the client then asks for its fragments one at a time and assembles
// them in a 1024-byte buffer, and prints the welcome line and the message when the fetch ends.
// A small task re-queries a fetch that stalls. docs/zone-session.md ("Message of the day").
#pragma once

#include "console/ee/ee.h"
#include "main/core/app.h"
#include "main/core/task.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// The request (GP_CLI_COMMAND_FRAGMENTS, 24 bytes) and the answer (GP_SERV_COMMAND_FRAGMENTS,
// 24 bytes and the fragment's text) share one layout; offsets from the sub-packet's start.
namespace fragments_rec {
inline constexpr u32 kCommand = 4;         // u8
inline constexpr u32 kResult = 5;          // s8, -1: no message or refused
inline constexpr u32 kFragmentsNo = 6;     // u8
inline constexpr u32 kFragmentsTotal = 7;  // u8
inline constexpr u32 kSignature = 8;       // u32
inline constexpr u32 kTimestamp = 12;      // s32, 0: no message
inline constexpr u32 kOffset = 16;         // s32
inline constexpr u32 kSize = 20;           // s32
inline constexpr u32 kText = 24;           // the fragment's text
inline constexpr u32 kRecSize = 24;
}  // namespace fragments_rec

inline constexpr u8 kFragmentsQuery = 1, kFragmentsQueryAnswer = 2, kFragmentsRequest = 3,
                    kFragmentsFragment = 4;
inline constexpr s32 kMotdBufferSize = 1024;  // message bytes assembled
inline constexpr s32 kMotdLineMax = 512;      // bytes a printed line holds
inline constexpr s32 kMotdStallFrames = 451;  // frames without progress before a re-query
inline constexpr s32 kMotdRequeries = 2;
inline constexpr u32 kMotdSigEnglish = 0x736D454E;  // "smEN" from the most significant byte
inline constexpr u32 kMotdSigOther = 0x736D4A50;    // "smJP"

// A fragments record as received, its fields decoded; `text` points at the bytes behind the
// 24-byte record and `textRoom` is how many of them the sub-packet carries (4 x Size2 - 24).
struct GP_SERV_FRAGMENTS {
  u8 Command = 0;
  s8 Result = 0;
  u8 fragmentsNo = 0;
  u8 fragmentsTotal = 0;
  u32 signature = 0;
  s32 timestamp = 0;
  s32 offset = 0;
  s32 size = 0;
  const u8* text = nullptr;
  s32 textRoom = 0;
};
// Decodes a received sub-packet; false when it is shorter than the 24-byte record.
bool FragmentsDecode(const GP_GAME* rec, GP_SERV_FRAGMENTS* out);

// The fetch in progress.
struct fragment_work {
  u32 reqSignature;
  s32 notFinished_flag;
  s64 lastUpdateTime;
  s32 messageSize;
  s32 fragmentsNo;
  s32 fragmentsTotal;
  char messageBuffer[kMotdBufferSize + 4];  // always terminated
};
extern fragment_work FragmentWork;

// The retry task: re-queries a stalled fetch twice, then drops it silently.
class TempTimer : public QeTask {
 public:
  int OnMove() override;
  s32 limit = kMotdRequeries;
  s32 frames = 0;
};

// Resets the work with signature `sig` (the zone set-up passes 0, which forgets a running fetch).
void prepFragmentWork(unsigned int sig);
u32 getMOTDSigForLang(LANGUAGE lang);
// Starts a fetch: 1 when the query was queued; 0 while a fetch runs or without a queue slot
// (then the welcome line is printed at once).
char KickMOTDfragmentsReq(LANGUAGE lang);
// Queues a query for the signature; 1 when queued.
char KickMOTDfragmentsQuery(unsigned int signature);
void setMOTDretry();
// Queues the request that follows the answer; 1 when queued.
char kickNextFragmentReq(GP_SERV_FRAGMENTS* pRecv);
// Takes a fragment into the work: 1 to go on, 0 to stop.
char patchFragments(GP_SERV_FRAGMENTS* pRecv);
// Ends the fetch: prints the welcome line and the message it holds, and clears the work.
void finishFragmentReq();
// Prints a text as message lines.
void splitPrintMessage(char* pMes);
void printWelcomeToWorld();

// Handler table 1 (registered by the zone set-up); always 1.
char RecvFragments(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// The private-room module: the requests of the player's own room, its answers handed to the
// room windows' callbacks, and the avatar record of the log-in (source "gcmyroom"). Its state
// is GC_ZONE::GcMyroom.
#pragma once

#include <cstdint>

#include "console/ee/types.h"

struct GC_ZONE;

// The private room's figure and job record (68 bytes as the server sends it): race + 1, face,
// main job, hair, size + 1, support job, the jobs held, the level per job, the seven
// attributes' base values and adjustments, the maxima of HP and MP, and whether the character
// may take a support job. Decoded from the log-in record field by field.
struct GP_MYROOM_ROZEVA {
  std::uint16_t mon_no;
  std::uint16_t face_no;
  std::uint8_t mjob_no;
  std::uint8_t hair_no;
  std::uint8_t size;
  std::uint8_t sjob_no;
  std::uint32_t get_job_flag;
  std::int8_t job_lev[16];
  std::uint16_t bp_base[7];
  std::int16_t bp_adj[7];
  std::int32_t hpmax;
  std::int32_t mpmax;
  std::uint8_t sjobflg;
};
static_assert(sizeof(GP_MYROOM_ROZEVA) == 68);

struct GC_MYROOM_SYS {
  GP_MYROOM_ROZEVA Radoze;  // filled by the log-in
};

char gcInitMyroom();
char gcEndMyroom();

// The record of the zone connection, or null (none until the zone connection is built; the
// room packet's receiver stores it with gcMyroomRozevaSet, null forgets it).
GP_MYROOM_ROZEVA* gcMyroomRozevaGet();
void gcMyroomRozevaSet(const GP_MYROOM_ROZEVA* record);
// Queues the request that changes the main and support jobs; its reply is handled by the
// zone connection. Until the connection is built the request is kept, the latest one
// answered by gcMyroomJobChangeQueued (how many were queued; main and support job of the
// latest when the pointers are not null).
void gcMyroomJobChangeSet(std::uint8_t mainJob, std::uint8_t supportJob);
int gcMyroomJobChangeQueued(std::uint8_t* mainJob, std::uint8_t* supportJob);

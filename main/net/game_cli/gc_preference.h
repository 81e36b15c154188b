// The server-kept preferences (sources "gcpreference" and "preferencefile"): the player's
// 64-byte preference record, which the zone server keeps, moved between the server and a
// buffer the caller owns in segments of at most 50 bytes (segment 0: bytes 0-49, segment 1:
// bytes 50-63, the last). Reading names the buffer and asks for the record; the answer
// segments (server command 100, table 1) fill it, and the last one marks it ready. Saving sends
// one segment a call. The state is GC_ZONE::s_nuPreferenceData and s_nuDataDone. Records:
// docs/zone-protocol.md ("Server-kept preferences").
#pragma once

#include "console/ee/types.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

struct TZVM_PREFERENCE_DATA {
  u8 testMessage[64];
};
static_assert(sizeof(TZVM_PREFERENCE_DATA) == 64);

inline constexpr int kGcPreferenceSegmentSize = 50;
inline constexpr int kGcPreferenceSegments = 2;  // segment 0 (50 bytes) and 1 (14 bytes)

char gcPreferenceInit();

// Names `buffer` as the one the answer fills and asks the server for the record (command 140,
// keys 0, 0: once a second). 1 when asked; 0 for a null buffer, without a zone connection or a
// slot (the buffer is named all the same). The ready flag is not reset.
char gcPreferenceReadSend(TZVM_PREFERENCE_DATA* buffer);
// Sends segment `segment` of `buffer` (command 141, keys 0, 0): its bytes, their number, the
// segment number and whether it is the last. 1 when queued; 0 for a null buffer, a segment
// other than 0 and 1, without a zone connection or a slot.
char gcPreferenceSaveSend(const TZVM_PREFERENCE_DATA* buffer, int segment);
// 1 once a segment marked last has arrived, else 0 (also without a zone connection).
char gcPreferenceReady();

// The segment helpers. A segment other than 0 and 1 has no bytes: nothing is copied.
// Copies the segment's bytes of `record` to `destination`; their number (0 for no segment).
int nuCopyPreferenceDataSegment(void* destination, const TZVM_PREFERENCE_DATA* record, int segment);
// Copies the segment's bytes from `source` into `record`.
void nuUpdatePreferenceData(TZVM_PREFERENCE_DATA* record, const void* source, int segment);
// 1 for the last segment (1), else 0.
int nuIsDonePreferenceData(const TZVM_PREFERENCE_DATA* record, int segment);

// Table-1 handler of the server's preference segment (100): its bytes into the named buffer at
// the segment's place (the length taken from the segment number), then the ready flag from its
// SendDone. A segment with no buffer named, or a number other than 0 and 1, is ignored.
char receivePreferenceData(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

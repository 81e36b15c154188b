/*
 * Moves the 64-byte preference record through the zone connection, using one 64-byte wire layout
 * for saving and for the server's answer. Saving copies one segment out of the caller's buffer per
 * call, so a full save takes two calls, for segments 0 and 1. Reading stores the caller's buffer
 * pointer in the zone block, and receivePreferenceData later writes the answer through that
 * pointer, so the buffer must stay alive for as long as segments may arrive. gcPreferenceInit
 * comes first: it registers that handler and clears the pointer and the ready flag.
 */
#include "main/net/game_cli/gc_preference.h"

#include <cstring>

#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

namespace {

constexpr const char* kSource = "gcpreference";

// GP_CLI_PREFERENCE_READ (140, 6 bytes): Dummy at 4, not written.
constexpr int kReadSize = 6;

// GP_CLI_PREFERENCE_SAVE (141) and GP_SERV_PREFERENCE_DATA (100), both 64 bytes: ContentLen
// (the segment's bytes; not read on receipt), SegmentIndex, the segment's bytes, SendDone (1 on
// the last segment).
class GP_PREFERENCE_DATA {
  // The segment's place ends at 12 + 50 = 62, so SendDone directly follows a full segment.
  GC_REC_VIEW(GP_PREFERENCE_DATA, 64)
  GC_REC_S32(ContentLen, 4)
  GC_REC_S32(SegmentIndex, 8)
  GC_REC_BYTES(PreferenceData, 12, 50)
  GC_REC_U8(SendDone, 62)
};
static_assert(sizeof(GP_PREFERENCE_DATA) == 64);

void report(int line, const char* text) {
  ErrNoSet(kSource, static_cast<u32>(line));
  err_print("%s", text);
}

bool isSegment(int segment) { return segment >= 0 && segment < kGcPreferenceSegments; }

// The segment's first byte and its number of bytes, cut at the record's end.
int segmentOffset(int segment) { return kGcPreferenceSegmentSize * segment; }
// The one range check behind both copy helpers. Segment 0 has 64 bytes left and is cut to 50,
// segment 1 has 64 - 50 = 14, and any other number gives 0, which the helpers take as nothing to
// copy.
int segmentLength(int segment) {
  if (!isSegment(segment)) return 0;
  const int left = static_cast<int>(sizeof(TZVM_PREFERENCE_DATA)) - segmentOffset(segment);
  return left < kGcPreferenceSegmentSize ? left : kGcPreferenceSegmentSize;
}

}  // namespace

// ---- the segment helpers ("preferencefile") ---------------------------------------------------

int nuCopyPreferenceDataSegment(void* destination, const TZVM_PREFERENCE_DATA* record, int segment) {
  const int n = segmentLength(segment);
  if (!destination || !record || n == 0) return 0;
  std::memcpy(destination, record->testMessage + segmentOffset(segment), static_cast<std::size_t>(n));
  return n;
}

// Touches only the segment's own bytes: segment 1 writes 50 to 63 and leaves 0 to 49 alone, so the
// order in which segments arrive does not matter to the contents.
void nuUpdatePreferenceData(TZVM_PREFERENCE_DATA* record, const void* source, int segment) {
  const int n = segmentLength(segment);
  if (!record || !source || n == 0) return;
  std::memcpy(record->testMessage + segmentOffset(segment), source, static_cast<std::size_t>(n));
}

int nuIsDonePreferenceData(const TZVM_PREFERENCE_DATA*, int segment) {
  // The last segment is the one whose end reaches past the record.
  return isSegment(segment) && kGcPreferenceSegmentSize * (segment + 1) > static_cast<int>(sizeof(TZVM_PREFERENCE_DATA)) ? 1 : 0;
}

// ---- the module ("gcpreference") --------------------------------------------------------------

char gcPreferenceInit() {
  // Without a zone there is no state to clear, but the handler is still registered.
  if (pGlobalNowZone) {
    pGlobalNowZone->s_nuPreferenceData = nullptr;
    pGlobalNowZone->s_nuDataDone = 0;
  }
  if (!gcZoneRecvCallBack(GP_SERV_COMMAND_PREFERENCE_DATA, receivePreferenceData)) {
    report(__LINE__, "gcZoneRecvCallBack( GP_SERV_COMMAND_PREFERENCE_DATA , (COMMAND_FUNC)receivePreferenceData )\n");
    return 0;
  }
  return 1;
}

char gcPreferenceReadSend(TZVM_PREFERENCE_DATA* buffer) {
  if (!buffer) {
    report(__LINE__, "pData\n");
    return 0;
  }
  if (!pGlobalNowZone) {
    report(__LINE__, "pGlobalNowZone\n");
    return 0;
  }
  // Named before the request is queued, so that the answer finds it in place. A later call with
  // another buffer replaces this one.
  pGlobalNowZone->s_nuPreferenceData = buffer;
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_PREFERENCE_READ, 0, 0);
  if (!g) {
    report(__LINE__, "pSend = (GP_CLI_PREFERENCE_READ*)gcZoneSendQueSearch( GP_CLI_COMMAND_PREFERENCE_READ , 0 , 0 )\n");
    return 0;
  }
  gcZoneSendQueSet(g, kReadSize, 0);
  return 1;
}

char gcPreferenceSaveSend(const TZVM_PREFERENCE_DATA* buffer, int segment) {
  if (!buffer) {
    report(__LINE__, "pData\n");
    return 0;
  }
  if (!isSegment(segment)) {
    report(__LINE__, "ERR_GOTO\n");
    return 0;
  }
  if (!pGlobalNowZone) {
    report(__LINE__, "pGlobalNowZone\n");
    return 0;
  }
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_PREFERENCE_SAVE, 0, 0);
  if (!g) {
    report(__LINE__, "pSend = (GP_CLI_PREFERENCE_SAVE*)gcZoneSendQueSearch( GP_CLI_COMMAND_PREFERENCE_SAVE , 0 , 0 )\n");
    return 0;
  }
  GP_PREFERENCE_DATA& r = *GP_PREFERENCE_DATA::at(g);
  // For segment 1 this puts 14 in ContentLen and fills only the first 14 of the 50 data bytes; the
  // record is still queued at its full 64 bytes.
  r.SetContentLen(nuCopyPreferenceDataSegment(r.PreferenceData(), buffer, segment));
  r.SetSegmentIndex(segment);
  r.SetSendDone(static_cast<u8>(nuIsDonePreferenceData(buffer, segment)));
  gcZoneSendQueSet(g, GP_PREFERENCE_DATA::kSize, 0);
  return 1;
}

char gcPreferenceReady() {
  if (!pGlobalNowZone) return 0;
  return pGlobalNowZone->s_nuDataDone != 0 ? 1 : 0;
}

char receivePreferenceData(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  // The length check runs in its quiet form, so a null zone and a short record both end in the one
  // line reported below.
  const GP_PREFERENCE_DATA* p = pZone ? gcRecordAs<GP_PREFERENCE_DATA>(pRecv) : nullptr;
  if (!p) {
    report(__LINE__, "ERR_GOTO\n");
    return 0;
  }
  const GP_PREFERENCE_DATA& r = *p;
  // A segment before any read named a buffer, or one the record has no place for, is dropped
  // whole: the ready flag stays as it was.
  if (!pZone->s_nuPreferenceData) {
    wng_print("preference segment %d without a buffer: ignored\n", static_cast<int>(r.SegmentIndex()));
    return 0;
  }
  if (!isSegment(r.SegmentIndex())) {
    report(__LINE__, "SegmentIndex\n");
    return 0;
  }
  nuUpdatePreferenceData(pZone->s_nuPreferenceData, r.PreferenceData(), r.SegmentIndex());
  // Each accepted segment overwrites the flag: a segment 0 with SendDone 0 takes back the 1 left
  // by an earlier read, and the last segment sets it again. Copying first means the flag announces
  // only bytes already in the buffer.
  pZone->s_nuDataDone = static_cast<char>(r.SendDone());
  return 1;
}

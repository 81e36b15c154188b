// The message store's chat-log paging: reloading the newest lines of a log mode from the
// chat-log records, spread over frames, and single steps one record older or newer.
//
// Records are file data. One is used only when its header reads and its num agrees with what
// its text cuts to (docs/chat-log.md, "Records"); any other is passed over like an empty one.
// Nothing a record holds is used as an index: the lines stored are those its text cuts to.
#include <algorithm>
#include <cstring>

#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_buffered_log.h"

namespace {

constexpr s32 kNoLineno = 0x7FFFFFFF;

// The codes of a cut line that a slot keeps, terminator included.
int slotCodes(int entries) { return std::clamp(entries, 1, static_cast<int>(CDuMsgZurData::kLineCodes)); }

// A record's lines are cut from no carried colour: the record's own colour pair sets it, and a
// colour carried from the record read before (a newer one, when reading backwards) means
// nothing for it.
void clearCarriedColour() { lg_currentcolor = 0; }

// Whether a decoded record's num agrees with its text: the first line the text cuts to must
// have num codes, give or take one. The record's colour pair stands where the line had its
// carried colour code (or nothing, for the line's own colour), and an English line broken
// without a break string had a space the text does not hold.
bool agrees(const char* text, const DU_LOGDATAHEDDER& hdr, char indent) {
  if (hdr.num < 1 || hdr.num > CDuMsgZurData::kLineCodes) return false;
  clearCarriedColour();
  short work[kKvLineEntries];
  const char* p = text;
  const int got = slotCodes(SetOneLineKvdata(work, &p, indent, nullptr));
  return got >= hdr.num - 1 && got <= hdr.num + 1;
}

// A record read back: its header, indent flag and text, when it is trusted.
struct Record {
  DU_LOGDATAHEDDER hdr;
  char indent = 0;
  const char* text = nullptr;
};

// Decodes rec; false for an empty record and for one that is not trusted.
bool readRecord(const char* rec, Record* out) {
  if (!rec || !rec[0]) return false;
  out->text = decodeLogDataHedder(&out->hdr, &out->indent, rec);
  return out->text && agrees(out->text, out->hdr, out->indent);
}

// The record at the reading position. After stepping forward past the newest, a pager may
// leave the position on the newest or one beyond it; either way this is the newest.
const char* currentRecord(NuBufferedLog* log) {
  const char* rec = log->getCurrent();
  return rec ? rec : log->getPrev();
}

void toNewest(NuBufferedLog* log) {
  while (log->getNext()) {
  }
}

}  // namespace

int CDuMsgZurData::storeBuffKvdata(char where, const char* text, DU_LOGDATAHEDDER* hdr, char indent) {
  if (!text || !hdr) return 0;
  s16 codes[kPieceLines][kLineCodes];
  u16 nums[kPieceLines];
  int lines = 0;
  clearCarriedColour();
  const char* p = text;
  do {
    short work[kKvLineEntries];
    const int kept = slotCodes(SetOneLineKvdata(work, &p, indent, nullptr));
    std::memcpy(codes[lines], work, sizeof(s16) * static_cast<std::size_t>(kept));
    codes[lines][kept - 1] = 0;
    nums[lines] = static_cast<u16>(kept);
    ++lines;
  } while (*p && lines < kPieceLines);  // a record of more lines keeps its first 20

  for (int i = 0; i < lines; ++i)
    DuMsgZurLogLineAdded();
  auto put = [&](Slot* slot, int i) {
    slot->hdr = *hdr;
    slot->hdr.num = nums[i];
    std::memcpy(slot->codes, codes[i], sizeof(s16) * nums[i]);
  };
  if (where == 0) {
    for (int i = 0; i < lines; ++i) put(MallocLine(0), i);
  } else {
    for (int i = lines - 1; i >= 0; --i) put(MallocLineTOP(0), i);
  }
  return lines;
}

int CDuMsgZurData::StoreLogString(int mode, int phase) {
  NuBufferedLog* log = g_pNuBufferedLog;
  if (!log) return 0;
  const bool channel = mode >= kDuLogParty && mode <= kDuLogShout;
  bool decoded = false;
  s32 lastDecoded = 0;

  auto reset = [&] {
    m_buffedLineno = 0;
    m_totalLineCnt = 0;
    m_topDrawLineno = 0;
    log->open();
    Init();
    if (channel) m_lastdrawLineno = kNoLineno;
  };
  // Where a reload stops: the reading position and the oldest line are the last record
  // decoded, the newest line the ring's.
  auto stopped = [&] {
    if (decoded) m_curDrawLineno = m_topDrawLineno = lastDecoded;
    if (m_lineCnt > 0) m_lastDrawLineno = m_MessageBuff[m_lastBufferLine].hdr.drawLineno;
  };
  auto load = [&](Record& r) {
    const int n = storeBuffKvdata(1, r.text, &r.hdr, r.indent);
    m_buffedLineno = static_cast<s16>(m_buffedLineno + n);
    m_totalLineCnt += n;
  };

  if (mode == kDuLogAll) {
    reset();
    toNewest(log);
    for (const char* rec = currentRecord(log); rec; rec = log->getPrev()) {
      Record r;
      if (!readRecord(rec, &r)) continue;
      decoded = true;
      lastDecoded = r.hdr.drawLineno;
      load(r);
      if (m_buffedLineno >= kStoreLines) break;
    }
    stopped();
    return 0;
  }

  auto end = [&](int next) {
    if (channel) SetLogModeCnt(static_cast<unsigned char>(mode), m_buffedLineno);
    return next;
  };
  switch (phase) {
    case 0:
      reset();
      toNewest(log);
      if (channel) SetLogModeCnt(static_cast<unsigned char>(mode), 0);
      return end(2);
    case 1:
      for (int i = 0; i < kStoreRecords; ++i)
        if (!log->getNext()) return end(2);
      return end(1);
    default: break;
  }

  // Phase 2: backwards from the reading position, kStoreRecords records a call.
  const char* rec = currentRecord(log);
  if (!rec) return end(0);  // an empty chat log
  for (int looked = 1;; ++looked) {
    Record r;
    if (readRecord(rec, &r)) {
      decoded = true;
      lastDecoded = r.hdr.drawLineno;
      if (r.hdr.drawLineno >= m_lastdrawLineno) {
        stopped();
        return end(0);
      }
      if (isTargetLog(r.hdr, mode)) {
        load(r);
        if (m_buffedLineno >= kStoreLines) {
          stopped();
          return end(0);
        }
      }
      m_lastdrawLineno = r.hdr.drawLineno;
    }
    rec = log->getPrev();
    if (!rec || looked >= kStoreRecords) {
      stopped();
      return end(rec ? 2 : 0);
    }
  }
}

char CDuMsgZurData::seekStrageData(int drawLineno) {
  NuBufferedLog* log = g_pNuBufferedLog;
  if (!log) return 0;
  const char* rec = log->getCurrent();
  if (!rec) rec = log->getPrev();
  if (!rec) rec = log->getNext();
  // The search moves one way only, decided by the first record it can read; records it cannot
  // read are passed over (backwards until a way is decided). Turning back means the target
  // lies between two neighbouring records, or is missing: it is not found. So every record
  // is looked at once at most, or twice for those passed over before the way was decided.
  int way = 0;
  while (rec) {
    Record r;
    if (readRecord(rec, &r)) {
      if (r.hdr.drawLineno == drawLineno) {
        m_curDrawLineno = drawLineno;
        return 1;
      }
      const int want = r.hdr.drawLineno < drawLineno ? 1 : -1;
      if (way != 0 && want != way) return 0;
      way = want;
    }
    rec = way > 0 ? log->getNext() : log->getPrev();
  }
  return 0;
}

namespace {
// Puts the first record of the mode next to the one numbered `bound` (older or newer) at that
// end of the ring and moves the bound to it; 1 when one was put.
char storeNeighbour(CDuMsgZurData& store, int mode, s32& bound, bool older) {
  NuBufferedLog* log = g_pNuBufferedLog;
  if (!log || !store.seekStrageData(bound)) return 0;
  for (const char* rec = older ? log->getPrev() : log->getNext(); rec; rec = older ? log->getPrev() : log->getNext()) {
    Record r;
    if (!readRecord(rec, &r) || !CDuMsgZurData::isTargetLog(r.hdr, mode)) continue;
    store.storeBuffKvdata(older ? 1 : 0, r.text, &r.hdr, r.indent);
    bound = r.hdr.drawLineno;
    return 1;
  }
  return 0;
}
}  // namespace

char CDuMsgZurData::StoreStragePrevData(int mode) {
  if (m_topDrawLineno <= 0) return 0;
  return storeNeighbour(*this, mode, m_topDrawLineno, true);
}

char CDuMsgZurData::StoreStrageNextData(int mode) {
  if (m_lastDrawLineno >= m_appendDrawLineno - 1) return 0;  // the newest line is in the ring
  return storeNeighbour(*this, mode, m_lastDrawLineno, false);
}

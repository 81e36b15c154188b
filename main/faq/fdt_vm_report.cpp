/*
 * Builds the help desk's report to the zone server and queues it as one or more FAQ_GMCALL
 * records. FDtSendReport takes the current reader and turns its kind into a report type;
 * FDtSendReportX then adds typed blocks in a fixed order: character, path, errors, attributes,
 * lobby operations. Each block's header is filled in once its length is known. When a block does
 * not fit, Builder queues the current record and goes on in a new one with the same pktId and the
 * next seq.
 */
#include "main/faq/fdt_vm_report.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/faq/faq_reader.h"
#include "main/faq/fdt_vm.h"
#include "main/faq/libfdt/fdt_dataset.h"
#include "main/faq/libfdt/fdt_hist.h"
#include "main/faq/libfdt/fdt_node.h"
#include "main/faq/libfdt/fdt_system.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_print.h"

namespace le = console::le;

void TzGpGMReportHdr::store(unsigned char* out) const {
  // Packs several fields into each word: type 2, vers 0 and pktId 5 give 0x0502; seq 1, eos 1 and
  // blkNum 3 give 0x0381.
  le::store16(out, static_cast<u16>((type & 0xF) | (vers & 0xF) << 4 | pktId << 8));
  le::store16(out + 2, static_cast<u16>((seq & 0x7F) | (eos & 1) << 7 | blkNum << 8));
}

TzGpGMReportHdr TzGpGMReportHdr::load(const unsigned char* in) {
  const u16 w0 = le::load16(in);
  const u16 w1 = le::load16(in + 2);
  TzGpGMReportHdr h;
  h.type = w0 & 0xF;
  h.vers = (w0 >> 4) & 0xF;
  h.pktId = static_cast<u8>(w0 >> 8);
  h.seq = w1 & 0x7F;
  h.eos = (w1 >> 7) & 1;
  h.blkNum = static_cast<u8>(w1 >> 8);
  return h;
}

u8& FDtReportCounter() {
  static u8 counter = 0;
  return counter;
}

namespace {

constexpr unsigned kMax = kFDtReportRecordMax;

// The length includes these four header bytes and has one byte to fit in.
void blockHeader(unsigned char* at, u8 type, unsigned length) {
  at[0] = type;
  at[1] = static_cast<u8>(length);
  le::store16(at + 2, 0);
}

// One report being built: the current record's slot, its header and write position.
struct Builder {
  GP_GAME* slot = nullptr;
  unsigned char* rec = nullptr;
  // Blocks start at byte 8, after the report header that finish stores in bytes 4 to 7.
  unsigned pos = 8;
  unsigned key = 1;
  TzGpGMReportHdr hdr;

  // The header is stored last because blkNum and eos are not known earlier. The slot is let go
  // once queued and must not be written again.
  void finish(bool last) {
    hdr.eos = last ? 1 : 0;
    hdr.store(rec + 4);
    gcZoneSendQueSet(slot, static_cast<int>(pos), 0);
    slot = nullptr;
  }
  // The record finished and the next one started; false when the queue is full (the report
  // ends without an end mark).
  bool next() {
    finish(false);
    ++key;
    slot = gcZoneSendQueSearch(GP_CLI_COMMAND_FAQ_GMCALL, key, key);
    if (!slot) return false;
    rec = slot->bytes();
    hdr.seq = static_cast<u8>(hdr.seq + 1);
    hdr.blkNum = 0;
    pos = 8;
    return true;
  }
};

}  // namespace

// Writes the data set's id and then one node id for each step of the path, with 0 for whatever is
// missing. It cannot open a new record, so a path too long for this one is cut. Returns the
// position after the block.
unsigned char* BuildReportPathBlock(FDtTzVmBrowser* reader, unsigned char* record, unsigned char* pos) {
  unsigned p = static_cast<unsigned>(pos - record);
  const unsigned start = p;
  p += 4;
  const FDtHist* hist = reader ? reader->_hist : nullptr;
  const u32 dsId = hist && hist->_targetDS ? static_cast<u32>(hist->_targetDS->ObjID()) : 0;
  le::store32(record + p, dsId);
  p += 4;
  if (hist) {
    for (FDtHistPathIter it(const_cast<FDtHist*>(hist)); !it.IsDone(); it.Next()) {
      if (p + 4 >= kMax) break;
      const FDtHist::NodeRec* r = it.Current();
      le::store32(record + p, r && r->node ? static_cast<u32>(r->node->ObjID()) : 0);
      p += 4;
    }
  }
  blockHeader(record + start, 1, p - start);
  return record + p;
}

// Makes the text "category.item:value" and returns 2, or 0 if there is no attribute or no room for
// a separator. A long value is cut at max without notice, and the terminator may land at
// buffer[max], so the buffer needs max + 1 bytes.
unsigned short BuildReportAttrLine(FDtHistAttrIter& iter, unsigned char* buffer, unsigned short max) {
  const FDtHist::AttrRec* r = iter.Current();
  if (!r || !buffer) return 0;
  unsigned n = 0;
  auto put = [&](const unsigned char* s) {
    for (; s && *s && n < max; ++s) buffer[n++] = *s;
  };
  const GNString cat = r->catName.MakeString();
  const GNString item = r->itemName.MakeString();
  put(cat.GetText());
  if (n >= max) return 0;
  buffer[n++] = '.';
  put(item.GetText());
  if (n >= max) return 0;
  buffer[n++] = ':';
  put(r->attrValue.GetText());
  buffer[n] = 0;
  return 2;
}

void FDtSendReportX(FDtTzVmBrowser* reader, unsigned short type) {
  Builder b;
  b.slot = gcZoneSendQueSearch(GP_CLI_COMMAND_FAQ_GMCALL, 1, 1);
  if (!b.slot) {
    ErrNoSet(__FILE__, __LINE__);
    err_print("ERR_GOTO\n");
    return;
  }
  b.rec = b.slot->bytes();
  u8& counter = FDtReportCounter();
  // Advanced after a slot was found, so a report that cannot start uses up no number. After 255
  // comes 1, as 0 is skipped.
  if (++counter == 0) counter = 1;
  b.hdr.type = static_cast<u8>(type);
  b.hdr.pktId = counter;

  // The character: where the own actor is, as drawn and as the server knows it.
  {
    unsigned char* at = b.rec + b.pos;
    blockHeader(at, 0, 32);
    le::store16(at + 4, 0);
    le::store16(at + 6, 0);
    float cli[3] = {}, srv[3] = {};
    // Without a hook, or when it fails, both positions are sent as zeros, so the block keeps its
    // 32 bytes.
    if (!FDtVmGetHooks().ownPositions || !FDtVmGetHooks().ownPositions(cli, srv)) {
      for (int i = 0; i < 3; ++i) cli[i] = srv[i] = 0.0f;
    }
    for (int i = 0; i < 3; ++i) le::storeF32(at + 8 + 4 * i, cli[i]);
    for (int i = 0; i < 3; ++i) le::storeF32(at + 20 + 4 * i, srv[i]);
    b.pos += 32;
    ++b.hdr.blkNum;
  }
  FDtHist* hist = reader ? reader->_hist : nullptr;
  if (hist) {
    b.pos = static_cast<unsigned>(BuildReportPathBlock(reader, b.rec, b.rec + b.pos) - b.rec);
    ++b.hdr.blkNum;
  }
  const FDtSystemDesc* desc = FDtDataSet::pSystemGlobalDesc;
  if (desc && desc->ErrorCount() > 0) {
    const unsigned n = desc->ErrorCount();
    // On failure next has already queued the earlier records and holds no slot, so there is
    // nothing left to finish.
    if (b.pos + 4 + 8 * n >= kMax && !b.next()) return;
    const unsigned start = b.pos;
    b.pos += 4;
    // Runs from the highest index down; if even a new record is too small, the lowest indexes are
    // left out.
    for (unsigned k = n; k-- > 0 && b.pos + 8 < kMax;) {
      const FDtSystemDesc::ErrorRec& e = desc->Error(static_cast<u16>(k));
      le::store16(b.rec + b.pos, static_cast<u16>(e.errorCode));
      le::store16(b.rec + b.pos + 2, e.errorCount);
      le::store32(b.rec + b.pos + 4, static_cast<u32>(e.timeCode));
      b.pos += 8;
    }
    blockHeader(b.rec + start, 2, b.pos - start);
    ++b.hdr.blkNum;
  }
  if (hist) {
    for (FDtHistAttrIter it(hist); !it.IsDone(); it.Next()) {
      unsigned char line[kFDtReportAttrLineMax + 1];
      if (BuildReportAttrLine(it, line, kFDtReportAttrLineMax) != 2) continue;
      const unsigned len = static_cast<unsigned>(std::strlen(reinterpret_cast<const char*>(line)));
      // The 8 covers the block header and up to three bytes of padding: a 10-byte line makes a
      // block of 16.
      if (b.hdr.blkNum > 0 && b.pos + 8 + len > kMax && !b.next()) return;
      const unsigned start = b.pos;
      b.pos += 4;
      for (unsigned i = 0; i < len && b.pos + 4 < kMax; ++i) b.rec[b.pos++] = line[i];
      while ((b.pos - start) % 4) b.rec[b.pos++] = 0;
      blockHeader(b.rec + start, 3, b.pos - start);
      ++b.hdr.blkNum;
    }
  }
  if (desc) {
    TzGpGMReportLobbyStruct lobby[FDtVmLobbyOperationRecord::kEntries];
    unsigned n = FDtVmExtractLobbyOperationRecord(lobby, FDtVmLobbyOperationRecord::kEntries);
    if (n > 0) {
      // If a new record cannot hold all entries either, n is lowered below. They come newest
      // first, so the oldest are dropped.
      if (b.pos + 4 + TzGpGMReportLobbyStruct::kSize * n >= kMax && !b.next()) return;
      const unsigned start = b.pos;
      b.pos += 4;
      while (n > 0 && b.pos + TzGpGMReportLobbyStruct::kSize * n >= kMax) --n;
      for (unsigned i = 0; i < n; ++i) {
        lobby[i].store(b.rec + b.pos);
        b.pos += TzGpGMReportLobbyStruct::kSize;
      }
      blockHeader(b.rec + start, 4, b.pos - start);
      ++b.hdr.blkNum;
    }
  }
  b.finish(true);
}

void FDtSendReport(int kind) {
  FDtTzVmBrowser* reader = FDtTzVmBrowser::p_GlobalTzVmBrowser;
  if (!reader || !reader->_hist) return;
  // Kind 1 becomes type 2, kind 2 becomes type 3, and other kinds become type 1.
  const unsigned short type = kind == 1 ? 2 : (kind == 2 ? 3 : 1);
  FDtSendReportX(reader, type);
}

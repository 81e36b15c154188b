// Chat-log records of any bytes read back by the message store's paging. Byte 0: the language
// (low 2 bits); then a u32 line number to seek, a u32 that stands for the store's next line
// number (so that stepping newer has room), and the records, split at '\n' (at most 60). They
// go to a fresh in-memory pager through addString (without a file manager only the newest 50
// read back); a fresh store then reloads every log mode by phases, steps older and newer a few
// times in that mode, and seeks the line number. Every call must end, the phases within a bound;
// the ring must stay in shape: at most 100 lines, its ends in 0..99, and every line from the
// oldest to the newest with 1 to 244 codes, its last one the terminator.
#include <cstdint>
#include <string>
#include <vector>

#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_buffered_log.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr std::size_t kMaxRecords = 60;
constexpr int kMaxPhases = 40;  // 60 records at nine a call need far fewer
int g_lang = 1;

void checkRing(const CDuMsgZurData& store, const char* where) {
  const int n = store.m_lineCnt;
  if (n < 0 || n > CDuMsgZurData::kRingLines) fuzz::fail("%s: %d lines in the ring", where, n);
  const int top = store.m_topBufferLine, last = store.m_lastBufferLine;
  if (top < 0 || top >= CDuMsgZurData::kRingLines || last < 0 || last >= CDuMsgZurData::kRingLines)
    fuzz::fail("%s: ring ends %d and %d", where, top, last);
  if (n == 0) return;
  if ((top + n - 1) % CDuMsgZurData::kRingLines != last)
    fuzz::fail("%s: %d lines from slot %d do not end at slot %d", where, n, top, last);
  for (int i = 0; i < n; ++i) {
    const CDuMsgZurData::Slot& slot = store.m_MessageBuff[(top + i) % CDuMsgZurData::kRingLines];
    const int num = slot.hdr.num;
    if (num < 1 || num > CDuMsgZurData::kLineCodes) fuzz::fail("%s: a line of %d codes", where, num);
    if (slot.codes[num - 1] != 0) fuzz::fail("%s: a line of %d codes without its terminator", where, num);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  g_lang = in.byte() & 3;
  const s32 target = static_cast<s32>(in.u32le());
  const s32 append = static_cast<s32>(in.u32le());
  std::vector<std::string> records;
  for (std::span<const u8> r : fuzz::split(in.rest(), '\n')) {
    if (records.size() == kMaxRecords) break;
    records.emplace_back(r.begin(), r.end());  // a record ends at its first zero byte
  }

  KvTextHooks kv;
  kv.language = [] { return g_lang; };
  KvSetTextHooks(kv);
  fuzz::runOnEe([&] {
    NuBufferedLog* saved = g_pNuBufferedLog;
    auto* log = new NuBufferedLog;
    log->init();
    for (const std::string& r : records) log->addString(r.c_str());
    g_pNuBufferedLog = log;

    CDuMsgZurData* store = DuNewMsgZurData();
    for (int mode = kDuLogAll; mode <= kDuLogShout; ++mode) {
      int phase = 0, calls = 0;
      do {
        phase = store->StoreLogString(mode, phase);
        if (phase < 0 || phase > 2) fuzz::fail("mode %d: phase %d", mode, phase);
        checkRing(*store, "reload");
      } while (phase != 0 && ++calls < kMaxPhases);
      if (phase != 0) fuzz::fail("mode %d: the reload did not end in %d calls", mode, kMaxPhases);
      store->m_appendDrawLineno = append;
      for (int i = 0; i < 3; ++i) {
        store->StoreStragePrevData(mode);
        checkRing(*store, "older");
      }
      for (int i = 0; i < 3; ++i) {
        store->StoreStrageNextData(mode);
        checkRing(*store, "newer");
      }
    }
    store->seekStrageData(target);
    checkRing(*store, "seek");

    log->close();
    g_pNuBufferedLog = saved;
    delete log;
  });
  KvSetTextHooks({});
  return 0;
}

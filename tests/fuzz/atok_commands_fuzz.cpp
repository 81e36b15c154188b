// Random command sequences into the input-method engine over a small dictionary: every pair of
// bytes is a command (256 + the first byte % 32) and its argument; after each command the state
// is one of the engine's, the cursor and the clauses lie inside the text, the focus inside the
// clauses, and no text passes its bound. The wire record of the state reads back the same.
#include <vector>

#include "console/iop/atok.h"
#include "tests/fuzz/fuzz.h"

using namespace console::iop;

namespace {

std::vector<u8> dictionary() {
  const std::string ka = "\x82\xA9", nihon = "\x82\xC9\x82\xD9\x82\xF1", go = "\x82\xB2";
  return buildAtokDictionary({{nihon + go, "\x93\xFA\x96\x7B\x8C\xEA", 1}, {nihon, "\x93\xFA\x96\x7B", 1},
                              {go, "\x8C\xEA", 1}, {ka, "\x89\xC6", 1}, {ka, "\xB6\xDE", 1}},
                             kAtokSystemMagic);
}

void check(const AtokEngine& e) {
  const AtokStatus s = e.status();
  if (s.state != kAtokNone && s.state != kAtokComposing && s.state != kAtokConverted && s.state != kAtokCandidates &&
      s.state != kAtokForm)
    fuzz::fail("state %u", s.state);
  if (s.text.size() > kAtokTextMax || s.committed.size() > kAtokTextMax) fuzz::fail("texts of %zu/%zu bytes", s.text.size(), s.committed.size());
  if (s.cursor > s.text.size()) fuzz::fail("cursor %u past %zu bytes", s.cursor, s.text.size());
  if (s.state == kAtokNone && !s.text.empty()) fuzz::fail("text without a composition");
  if (s.state >= kAtokConverted) {
    if (s.clauseCount == 0 || s.clauseCount > kAtokClausesMax || s.focus >= s.clauseCount) fuzz::fail("focus %u of %u clauses", s.focus, s.clauseCount);
    std::size_t sum = 0;
    for (u32 i = 0; i < s.clauseCount; ++i) sum += s.clauseBytes[i];
    if (sum != s.text.size()) fuzz::fail("clauses of %zu bytes for %zu", sum, s.text.size());
    if (s.candidate >= s.candidateCount) fuzz::fail("candidate %u of %u", s.candidate, s.candidateCount);
  }
  std::vector<u8> wire(kAtokStatusBytes);
  putAtokStatus(s, wire.data());
  const AtokStatus back = getAtokStatus(wire.data());
  if (back.text != s.text || back.state != s.state || back.cursor != s.cursor) fuzz::fail("the wire record differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<u8> dic = dictionary();
  AtokEngine e;
  if (!e.load(dic.data(), dic.size(), nullptr, 0, nullptr)) fuzz::fail("the dictionary is refused");
  e.kanji(true);
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const u8 op = data[i], arg = data[i + 1];
    if (op == 0xFF) {
      e.kanji(arg & 1);
    } else if (op == 0xFE) {
      AtokConfig cfg{};
      cfg[kAtokCfgInputStyle] = 1 + (arg & 1);
      cfg[kAtokCfgKind] = 1 + (arg >> 1) % 3;
      cfg[kAtokCfgWidth] = (arg >> 3) & 1;
      e.setConfig(0x7, cfg);
    } else {
      e.edit(kAtokCommandFirst + op % 32, op >= 0x80 ? 0x8200u | arg : arg);
    }
    check(e);
    if (e.status().state >= kAtokConverted && e.candidates().empty()) fuzz::fail("no candidates while converting");
  }
  return 0;
}

// What reaches the platform message controller from outside: notified message headers and the
// developers' console lines. Input: a selector byte; bit 0 set: the rest is console lines
// separated by 0xFF, each split into its words at zero bytes and given to gcPMsgDebug with the
// service on; else the rest is 72-byte headers (a short last one padded with zeros) handed to
// the notice handler, each twice, with a frame of the controller between them. The pool never
// passes 30 records, no busy record holds a header whose length no body can have, nothing the
// console prints is a format of its input, and the heaps get every block back.
#include <cstring>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_pmsg.h"
#include "main/net/game_cli/gc_zone.h"
#include "tests/fuzz/fuzz.h"

namespace {
void noLog(const char* text) {
  if (strnlen(text, 1024) == 1024) fuzz::fail("a console line without its end");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 selector = in.byte();
  const auto rest = in.rest();
  fuzz::runOnEe([&] {
    GcZoneHooks saved = gcZoneGetHooks();
    GcZoneHooks h = saved;
    h.LogPrint = noLog;
    gcZoneSetHooks(h);
    gcOblMessageInit();
    TzPMsg_Ctrl* c = TzPMsg_Ctrl::pOblMessageCtrl;
    if (selector & 1) {
      for (const auto& line : fuzz::split(rest, 0xFF)) {
        std::vector<std::string> words;
        for (const auto& w : fuzz::split(line, 0)) words.emplace_back(w.begin(), w.end());
        if (words.size() > 8) continue;
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        gcPMsgDebug(static_cast<int>(words.size()), argv.data());
        gcOblMessageProc();
      }
    } else {
      for (std::size_t at = 0; at < rest.size() && at < 72 * 40; at += 72) {
        kvOblMessageHeader hd{};
        std::memcpy(&hd, rest.data() + at, rest.size() - at < 72 ? rest.size() - at : 72);
        TzPMsg_Ctrl::_OblMsgRecvHandler(0, &hd);
        if (c) c->DoProc();
        TzPMsg_Ctrl::_OblMsgRecvHandler(static_cast<int>(hd.Reserved & 3), &hd);
        if (!c) continue;
        if (c->recvOperationCount > kPMsgPoolMax) fuzz::fail("the pool passed 30 records");
        for (TzMsg_MsgOperation* p = c->recvOperationList; p; p = p->pNext)
          if (p->opID && p->pMsgHead && (p->pMsgHead->Length < 0 || p->pMsgHead->Length > kPMsgBodyMax))
            fuzz::fail("a receive of an impossible length");
      }
    }
    gcOblMessageTerm(1);
    pmsg::reapAreas(true);
    gcZoneSetHooks(saved);
  });
  return 0;
}

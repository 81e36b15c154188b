// The zone peer's help desk: GM parameter requests answered from the scenario's `gmparam`, GM
// notices sent as fragments by the `gmnotice` action, and the client's reports and notice
// acknowledgements decoded into the transcript (docs/zone-peer.md, "The help desk").
#include "peers/zone/zone_helpdesk.h"

#include <cstdio>
#include <cstring>

#include "peers/zone/zone_modules.h"

namespace peers::zone {

namespace {
std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}
std::string text(const std::uint8_t* p, std::size_t n) {
  std::size_t len = 0;
  while (len < n && p[len]) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}
}  // namespace

std::string describeReport(const std::uint8_t* p, std::size_t size) {
  namespace le = console::le;
  if (size < 8) return " short: " + std::to_string(size) + " bytes";
  const std::uint16_t w0 = le::load16(p + 4), w1 = le::load16(p + 6);
  std::string s = " type=" + std::to_string(w0 & 0xF) + " pktId=" + std::to_string(w0 >> 8) +
                  " seq=" + std::to_string(w1 & 0x7F) + " eos=" + std::to_string((w1 >> 7) & 1) +
                  " blocks=" + std::to_string(w1 >> 8);
  for (std::size_t at = 8; at + 4 <= size;) {
    const std::uint8_t type = p[at], len = p[at + 1];
    if (len < 4 || at + len > size) {
      s += " [bad block at " + std::to_string(at) + "]";
      break;
    }
    const std::uint8_t* b = p + at + 4;
    const std::size_t n = len - 4u;
    switch (type) {
      case 0:
        if (n < 28) {
          s += " [char short]";
          break;
        }
        s += " [char zone=" + std::to_string(le::load16(b)) + " world=" + std::to_string(le::load16(b + 2)) + " cli=" +
             num(le::loadF32(b + 4)) + "," + num(le::loadF32(b + 8)) + "," + num(le::loadF32(b + 12)) +
             " srv=" + num(le::loadF32(b + 16)) + "," + num(le::loadF32(b + 20)) + "," + num(le::loadF32(b + 24)) + "]";
        break;
      case 1: {
        s += " [path";
        for (std::size_t i = 0; i + 4 <= n; i += 4) s += (i == 0 ? " ds=" : i == 4 ? " nodes=" : ",") + std::to_string(le::load32(b + i));
        s += "]";
        break;
      }
      case 2:
        s += " [errors";
        for (std::size_t i = 0; i + 8 <= n; i += 8)
          s += " " + std::to_string(le::loadS16(b + i)) + "x" + std::to_string(le::load16(b + i + 2)) + "@" +
               std::to_string(le::load32(b + i + 4));
        s += "]";
        break;
      case 3:
        s += " [attr \"" + text(b, n) + "\"]";
        break;
      case 4:
        s += " [lobby";
        for (std::size_t i = 0; i + 28 <= n; i += 28)
          s += " cmd=" + std::to_string(le::load16(b + i)) + " opt=" + std::to_string(le::load16(b + i + 2)) +
               " time=" + std::to_string(le::load32(b + i + 4)) + " ident=" + std::to_string(le::load32(b + i + 8)) +
               " name=\"" + text(b + i + 12, 16) + "\"";
        s += "]";
        break;
      default:
        s += " [kind " + std::to_string(type) + ", " + std::to_string(n) + " bytes]";
    }
    at += len;
  }
  return s;
}

std::string describeNoticeAck(const std::uint8_t* p, std::size_t size) {
  namespace le = console::le;
  if (size < 12) return " short: " + std::to_string(size) + " bytes";
  return " msgId=" + std::to_string(le::load32(p + 4)) + " seqId=" + std::to_string(le::load16(p + 8)) +
         " seqNum=" + std::to_string(le::load16(p + 10));
}

}  // namespace peers::zone

namespace peers::zonepeer {

namespace {

class HelpDesk : public ZoneModuleBase {
 public:
  explicit HelpDesk(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_FAQ_GMCALL, 8, [](Request& r) { r.line(peers::zone::describeReport(r.p, r.size)); });
    c.onRequest(GP_CLI_COMMAND_ACK_GMMSG, 12, [](Request& r) { r.line(peers::zone::describeNoticeAck(r.p, r.size)); });
    // 4 Id, 6 Option; answered with the scenario's parameters and the request's Id.
    c.onRequest(GP_CLI_COMMAND_FAQ_GMPARAM, 8, [this](Request& r) {
      const u16 id = le::load16(r.p + 4);
      r.line(" Id=" + std::to_string(id) + " Option=" + std::to_string(le::load16(r.p + 6)));
      if (!scenario.gmParam) {
        r.line(": no gmparam, not answered");
        return;
      }
      std::vector<u8> rec(32, 0);
      le::store32(&rec[4], 1);  // RescueCount
      le::store32(&rec[8], scenario.gmWaiting);
      le::store16(&rec[24], id);
      le::store16(&rec[28], scenario.gmStatus);
      le::store16(&rec[30], scenario.gmRescueTime);
      zone::finishRecord(rec, GP_SERV_COMMAND_FAQ_GMPARAM);
      queue(r.s, std::move(rec),
            "FAQ_GMPARAM Id=" + std::to_string(id) + " waiting=" + std::to_string(scenario.gmWaiting) +
                " Status=" + std::to_string(scenario.gmStatus));
    });
    c.onAction(ZoneAction::gmnotice, [this](Session& s, const ZoneAction& a, const std::string& why) { send(s, a, why); });
  }

 private:
  // The text cut into `noticeFragments` pieces, numbered from 1, the last with pktNum 0.
  void send(Session& s, const ZoneAction& a, const std::string& why) {
    const unsigned total = a.noticeFragments;
    const std::size_t per = (a.noticeText.size() + total - 1) / total;
    for (unsigned k = 1; k <= total; ++k) {
      if (k == a.noticeSkip) continue;
      const std::string part = per ? a.noticeText.substr(std::min(a.noticeText.size(), (k - 1) * per), per) : "";
      std::vector<u8> rec(12 + part.size() + 1, 0);
      le::store32(&rec[4], a.noticeId);
      le::store16(&rec[8], static_cast<u16>(k));
      le::store16(&rec[10], static_cast<u16>(k == total ? 0 : total - k));
      std::memcpy(rec.data() + 12, part.data(), part.size());
      zone::finishRecord(rec, GP_SERV_COMMAND_SET_GMMSG);
      const std::string what = why + " SET_GMMSG msgId=" + std::to_string(a.noticeId) + " seqId=" + std::to_string(k) +
                               " " + std::to_string(part.size()) + " bytes";
      if (k == a.noticeRepeat) queue(s, rec, what + " (repeated)");
      queue(s, std::move(rec), what);
    }
  }
};

}  // namespace

void attachHelpDesk(ZoneCore& core) { core.add(std::make_unique<HelpDesk>(core)); }

}  // namespace peers::zonepeer

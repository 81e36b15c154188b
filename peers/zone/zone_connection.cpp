// The zone peer's answers to the connection's own requests: the log-out and the zone change,
// NETEND, the client's status, the region standings, and the position and action reports
// noted (docs/zone-peer.md, "Answers").
#include <iterator>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

// A position report's fields as the transcript shows them (GP_CLI_POS: the feet, the walking
// time of the frame, the heading in 256 steps, the mode bits, the target).
std::string posFields(const u8* p) {
  char b[160];
  std::snprintf(b, sizeof b, " x=%.2f y=%.2f z=%.2f dir=%u MovTime=%u MoveFlame=%u modes=0x%02X facetarget=%u",
                static_cast<double>(le::loadF32(p + 4)), static_cast<double>(le::loadF32(p + 8)),
                static_cast<double>(le::loadF32(p + 12)), static_cast<unsigned>(p[20]), le::load16(p + 16),
                le::load16(p + 18), static_cast<unsigned>(p[21]), le::load16(p + 22));
  return b;
}

const char* const kLogoutNames[] = {"none",    "logout",  "zonechange",     "myroom",  "cancell",  "oblexit",
                                    "jobexit", "oblexit_myroom", "timeout", "gmlogout", "end"};

std::string logoutName(u32 state) {
  return state < std::size(kLogoutNames) ? kLogoutNames[state] : std::to_string(state);
}

class Connection : public ZoneModuleBase {
 public:
  explicit Connection(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_LOGOUT, 28, [this](Request& r) {
      const u16 state = le::load16(r.p + 24);
      r.line(" state=" + std::to_string(state) + " zone=" + std::to_string(le::load32(r.p + 4)));
      if (state == 1 || state == 2) queueLogout(r.s, state, false, {}, 0);
      else queueLogout(r.s, 4, false, {}, 0);  // no such request: the log-out is cancelled
    });
    c.onRequest(GP_CLI_COMMAND_NETEND, 0, [](Request& r) {
      r.s.endAfter = true;  // noted as the session closes
    });
    c.onRequest(GP_CLI_COMMAND_MAPRECT, 0, [this](Request& r) {
      r.line("");
      queueLogout(r.s, 2, false, {}, 0);
    });
    c.onAction(ZoneAction::logout, [this](Session& s, const ZoneAction& a, const std::string&) {
      queueLogout(s, a.logoutState, a.logoutAddress, a.logoutIp, a.logoutPort);
    });
    c.onRequest(GP_CLI_COMMAND_CLISTATUS, 0, [this](Request& r) {
      r.line("");
      queue(r.s, cliStatus(), "CLISTATUS");
      queue(r.s, cliStatus2(), "CLISTATUS2");
    });
    c.onRequest(GP_CLI_COMMAND_POS, 24, [](Request& r) { r.line(posFields(r.p)); });
    c.onRequest(GP_CLI_COMMAND_ACTION, 16, [](Request& r) {
      r.line(" act=" + std::to_string(le::load16(r.p + 8)) + " unique=" + hex32(le::load32(r.p + 4)) +
             " action=" + std::to_string(le::load16(r.p + 10)) + " para=" + std::to_string(le::load32(r.p + 12)));
    });
  }

 private:
  std::vector<u8> logoutRecord(u32 state, const std::array<u8, 4>& ip, u16 port) {
    std::vector<u8> r = record(GP_SERV_COMMAND_LOGOUT, 28);
    le::store32(&r[4], state);
    std::copy(ip.begin(), ip.end(), r.begin() + 8);  // the address as the network layer takes it
    le::store32(&r[12], port);                       // the port as a host-order number
    return r;
  }

  void queueLogout(Session& s, u32 state, bool address, const std::array<u8, 4>& ip, u16 port) {
    std::array<u8, 4> to = ip;
    u16 toPort = port;
    if (!address && (state == 2 || state == 3)) {  // a zone change to this server itself
      to = {127, 0, 0, 1};
      toPort = core.zonePort;
    }
    if (state == 3) core.homeward.insert(s.stats.uniqueNo);  // home: the next log-in is the room's
    std::string what = "LOGOUT " + logoutName(state);
    if (toPort)
      what += " to " + std::to_string(to[0]) + "." + std::to_string(to[1]) + "." + std::to_string(to[2]) + "." +
              std::to_string(to[3]) + ":" + std::to_string(toPort);
    queue(s, logoutRecord(state, to, toPort), what);
  }

  std::vector<u8> cliStatus() {
    std::vector<u8> r = record(GP_SERV_COMMAND_CLISTATUS, 84);
    le::store32(&r[4], 100);  // hpmax
    le::store32(&r[8], 50);   // mpmax
    r[12] = 1;                // mjob_no
    r[13] = 1;                // mjob_lv
    for (int i = 0; i < 7; ++i) le::store16(&r[20 + 2 * i], 10);  // bp_base
    le::store16(&r[74], static_cast<u16>(le::load32(&scenario.login[kLoginZoneNo])));  // BindZoneNo
    return r;
  }

  // The second half: no recast running, every skill at 0 (a character of level 1).
  static std::vector<u8> cliStatus2() { return record(GP_SERV_COMMAND_CLISTATUS2, 256); }
};

}  // namespace

void attachConnection(ZoneCore& core) { core.add(std::make_unique<Connection>(core)); }

}  // namespace peers::zonepeer

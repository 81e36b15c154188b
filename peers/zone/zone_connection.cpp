// The zone peer's answers to the connection's own requests: the log-out and the zone change,
// NETEND, the client's status, the region standings, and the position and action reports
// noted (docs/zone-peer.md, "Answers"). It also holds the character's jobs as the client
// status tells them, which a job change in the room changes (changeOwnJob).
#include <algorithm>
#include <array>
#include <iterator>
#include <map>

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

// GP_SERV_CLISTATUS's job fields; the room's job-change record (GP_MYROOM_ROZEVA) in the
// log-in record and its fields.
constexpr std::size_t kStatusMainJob = 12, kStatusMainLevel = 13, kStatusSupportJob = 14, kStatusSupportLevel = 15;
constexpr std::size_t kLoginRadoze = 176, kRadozeMainJob = 4, kRadozeSupportJob = 7, kRadozeLevels = 12;
constexpr u8 kJobs = 16;  // job numbers 1..15; 0 none

// The character's jobs as the session's client status told the client, each job's level, and
// the last client status records queued (what a job change sends again, its jobs changed).
struct OwnJobs {
  u8 main = 1, mainLevel = 1, support = 0, supportLevel = 0;
  std::array<u8, kJobs> levels{};  // by job, from the room's record and the statuses sent
  bool changed = false;            // a job change set the jobs: the scenario's statuses carry them
  std::vector<u8> status, status2;
};
struct SessionJobs : SessionState {
  OwnJobs jobs;
};

class Connection : public ZoneModuleBase {
 public:
  explicit Connection(ZoneCore& c) : ZoneModuleBase(c) {
    // A log-in starts from the jobs a job change left for the character (a zone change keeps
    // them); the room's record in its log-in record names them too.
    c.onLogin([this](Session& s) {
      OwnJobs& j = s.state<SessionJobs>().jobs;
      j = OwnJobs{};
      if (auto it = changed_.find(s.stats.uniqueNo); it != changed_.end()) {
        j = it->second;
        j.status.clear();
        j.status2.clear();
      }
    });
    c.onHeld(GP_SERV_COMMAND_LOGIN, [](Session& s, std::vector<u8>& r) {
      if (r.size() < kLoginRadoze + kRadozeLevels + kJobs) return;
      OwnJobs& j = s.state<SessionJobs>().jobs;
      u8* room = &r[kLoginRadoze];
      for (u8 n = 1; n < kJobs; ++n)
        if (!j.levels[n]) j.levels[n] = room[kRadozeLevels + n];
      if (!j.changed) return;
      room[kRadozeMainJob] = j.main;
      room[kRadozeSupportJob] = j.support;
    });
    // A scenario's client status: before a job change it tells the character's jobs; after one
    // it carries the changed jobs.
    c.onHeld(GP_SERV_COMMAND_CLISTATUS, [](Session& s, std::vector<u8>& r) {
      if (r.size() <= kStatusSupportLevel) return;
      OwnJobs& j = s.state<SessionJobs>().jobs;
      if (j.changed) {
        putJobs(r, j);
        return;
      }
      j.main = r[kStatusMainJob];
      j.mainLevel = r[kStatusMainLevel];
      j.support = r[kStatusSupportJob];
      j.supportLevel = r[kStatusSupportLevel];
    });
    c.onQueued(GP_SERV_COMMAND_CLISTATUS, [](Session& s, std::vector<u8>& r) {
      OwnJobs& j = s.state<SessionJobs>().jobs;
      j.status = r;
      if (j.main < kJobs && j.mainLevel) j.levels[j.main] = j.mainLevel;
    });
    c.onQueued(GP_SERV_COMMAND_CLISTATUS2, [](Session& s, std::vector<u8>& r) { s.state<SessionJobs>().jobs.status2 = r; });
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
      queue(r.s, cliStatus(r.s), "CLISTATUS");
      queue(r.s, cliStatus2(), "CLISTATUS2");
    });
    c.onRequest(GP_CLI_COMMAND_POS, 24, [](Request& r) { r.line(posFields(r.p)); });
    c.onRequest(GP_CLI_COMMAND_ACTION, 16, [](Request& r) {
      r.line(" act=" + std::to_string(le::load16(r.p + 8)) + " unique=" + hex32(le::load32(r.p + 4)) +
             " action=" + std::to_string(le::load16(r.p + 10)) + " para=" + std::to_string(le::load32(r.p + 12)));
    });
  }

  // The job change: `main` and `support` the new jobs (0 keeps one); the changed client status
  // follows, as it does after a job change: the last one sent with the new jobs and levels,
  // then its second half again. Refused (false, `why`) for a job past 15 or a main job that is
  // also the support job: the last status goes again, the jobs as they were.
  bool changeJob(Session& s, u8 main, u8 support, std::string* why) {
    OwnJobs& j = s.state<SessionJobs>().jobs;
    const u8 m = main ? main : j.main, sup = support ? support : j.support;
    why->clear();
    if (m >= kJobs || sup >= kJobs || m == 0)
      *why = "no job " + std::to_string(m >= kJobs || m == 0 ? m : sup);
    else if (m == sup)
      *why = "job " + std::to_string(m) + " as both the main and the support job";
    if (!why->empty()) {
      std::vector<u8> status = j.status.empty() ? cliStatus(s) : j.status;
      putJobs(status, j);
      queue(s, std::move(status), statusName(j));
      return false;
    }
    if (j.main < kJobs && j.mainLevel) j.levels[j.main] = j.mainLevel;
    j.main = m;
    j.mainLevel = std::max<u8>(j.levels[m], 1);
    j.support = sup;
    j.supportLevel = sup ? std::max<u8>(j.levels[sup], 1) : 0;
    j.changed = true;
    changed_[s.stats.uniqueNo] = j;
    std::vector<u8> status = j.status.empty() ? cliStatus(s) : j.status;
    putJobs(status, j);
    queue(s, std::move(status), statusName(j));
    queue(s, j.status2.empty() ? cliStatus2() : j.status2, "CLISTATUS2");
    return true;
  }

 private:
  static void putJobs(std::vector<u8>& r, const OwnJobs& j) {
    r[kStatusMainJob] = j.main;
    r[kStatusMainLevel] = j.mainLevel;
    r[kStatusSupportJob] = j.support;
    r[kStatusSupportLevel] = j.supportLevel;
  }

  static std::string statusName(const OwnJobs& j) {
    return "CLISTATUS mjob_no=" + std::to_string(j.main) + " mjob_lv=" + std::to_string(j.mainLevel) +
           " sjob_no=" + std::to_string(j.support) + " sjob_lv=" + std::to_string(j.supportLevel);
  }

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

  // The session's jobs (job 1 at level 1 until a status or a job change tells others).
  std::vector<u8> cliStatus(Session& s) {
    std::vector<u8> r = record(GP_SERV_COMMAND_CLISTATUS, 84);
    le::store32(&r[4], 100);  // hpmax
    le::store32(&r[8], 50);   // mpmax
    putJobs(r, s.state<SessionJobs>().jobs);
    for (int i = 0; i < 7; ++i) le::store16(&r[20 + 2 * i], 10);  // bp_base
    le::store16(&r[74], static_cast<u16>(le::load32(&scenario.login[kLoginZoneNo])));  // BindZoneNo
    return r;
  }

  // The second half: no recast running, every skill at 0 (a character of level 1).
  static std::vector<u8> cliStatus2() { return record(GP_SERV_COMMAND_CLISTATUS2, 256); }

  std::map<u32, OwnJobs> changed_;  // by unique number: the jobs a job change left
};

}  // namespace

void attachConnection(ZoneCore& core) { core.add(std::make_unique<Connection>(core)); }

bool changeOwnJob(ZoneCore& core, Session& s, u8 main, u8 support, std::string* why) {
  return core.module<Connection>().changeJob(s, main, support, why);
}

}  // namespace peers::zonepeer

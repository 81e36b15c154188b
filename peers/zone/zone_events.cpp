// The zone peer's answers to the event system's requests: an event's end answered with the
// release of the player's controls, effect ends noted, and the password
// an event asked for noted without its text (docs/zone-peer.md, "Answers").
#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

class Events : public ZoneModuleBase {
 public:
  explicit Events(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_EVENTEND, 20, [this](Request& r) {
      const u8* p = r.p;
      const u16 mode = le::load16(p + 14);
      r.line(" event=" + std::to_string(le::load16(p + 16)) + " para=" + std::to_string(le::load16(p + 18)) +
             " mode=" + std::to_string(mode) + " end=" + hex32(le::load32(p + 8)) + " unique=" +
             hex32(le::load32(p + 4)) + " act=" + std::to_string(le::load16(p + 12)));
      if (mode <= 1) queueUcOff(r.s, mode);
    });
    c.onRequest(GP_CLI_COMMAND_EFFECTEND, 8, [](Request& r) {
      r.line(" effectpara=" + std::to_string(le::load32(r.p + 4)));
    });
    c.onRequest(GP_CLI_COMMAND_EVENTENDXZY, 32, [this](Request& r) {
      const u8* p = r.p;
      r.line(" event=" + std::to_string(le::load16(p + 24)) + " para=" + std::to_string(le::load16(p + 26)) +
             " end=" + hex32(le::load32(p + 20)) + " unique=" + hex32(le::load32(p + 16)) + " act=" +
             std::to_string(le::load16(p + 28)));
      queueUcOff(r.s, 1);
    });
    c.onRequest(GP_CLI_COMMAND_PASSWARDS, 0, [this](Request& r) {
      // The password an event script asked for never reaches the transcript. The peer takes any
      // password: the event's wait for it ends (EVENTUCOFF mode 3).
      r.line(r.size >= 28 ? " String=********" : " (short)");
      if (r.size >= 28) queueUcOff(r.s, 3);
    });
  }

 private:
  void queueUcOff(Session& s, u32 mode) {
    std::vector<u8> r = record(GP_SERV_COMMAND_EVENTUCOFF, 8);
    le::store32(&r[4], mode);
    queue(s, std::move(r), "EVENTUCOFF mode=" + std::to_string(mode));
  }
};

}  // namespace

void attachEvents(ZoneCore& core) { core.add(std::make_unique<Events>(core)); }

}  // namespace peers::zonepeer

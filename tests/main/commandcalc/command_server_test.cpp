// The server debug requests on a zone record without a server: each word's request as the send
// queue holds it (operation, value, variable number, character) and the lines the readers show
// of the client's own buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/actor/atelnet/atel_send.h"
#include "tests/main/commandcalc/command_fixture.h"

namespace command_server_test {
namespace {

using commandtest::CommandWorld;
using commandtest::DeveloperWords;
using commandtest::inWorld;
using commandtest::kOwnIndex;
using commandtest::kOwnUnique;

// Unique numbers are printed in hexadecimal, so a request for this character ends in 733 and one
// for the own character in 501.
constexpr u32 kWalker = 0x00000733;
constexpr u16 kWalkerIndex = 0x401;  // among the players, where names are looked up

// A debug request: "debug OP DATA PARA UNIQUE"; an action: "action ID BUF INDEX UNIQUE".
std::string described(const gctest::Sent& s) {
  // The size is checked together with the command, because the fixed offsets are read only from a
  // 16-byte request. Anything else becomes a text no case expects, so the failed comparison names
  // it.
  char b[96];
  if (s.command == GP_CLI_COMMAND_DEBUG && s.size == 16) {
    // The value is printed signed: //setuser 3 -5 gives "debug 4 -5 3 501", with operation 4 from
    // byte 12, value -5 from byte 8, variable 3 from byte 14 and the character from byte 4.
    std::snprintf(b, sizeof b, "debug %u %d %u %x", s.u16at(12), static_cast<s32>(s.u32at(8)), s.u16at(14), s.u32at(4));
  } else if (s.command == GP_CLI_COMMAND_ACTION && s.size == 16) {
    // Hexadecimal keeps the two bytes of a job change apart: //job 3 5 gives 503, the 5 in the
    // high byte and the 3 in the low one.
    std::snprintf(b, sizeof b, "action %u %x %x %x", s.u16at(action_rec::kActionID), s.u32at(action_rec::kActionBuf),
                  s.u16at(action_rec::kActIndex), s.u32at(action_rec::kUniqueNo));
  } else {
    std::snprintf(b, sizeof b, "command %u of %u bytes", s.command, s.size);
  }
  return b;
}

// For //setuser a missing or unreadable value goes out as -1 and a missing variable number as 0.
// Numbers may be written 0x10, $ff or %101, which is 5. A name nobody has falls back to the own
// character in //setzone, while //bd refuses the line.
TEST(ServerDebugWords, EachWordSendsItsRequest) {
  // A negative result marks a refused line, which sends nothing. //jobchange 3 also sends nothing,
  // yet its result is positive.
  struct Case {
    const char* line;
    int result;
    std::vector<std::string> sent;
  } cases[] = {
      {"//setuser 3 -5", COM_SETUSER, {"debug 4 -5 3 501"}},
      {"//setuser 3 5", COM_SETUSER, {"debug 4 5 3 501"}},
      {"//setuser 3 -x", COM_SETUSER, {"debug 4 -1 3 501"}},
      {"//setuser 3", COM_SETUSER, {"debug 4 -1 3 501"}},
      {"//setuser", COM_SETUSER, {"debug 4 -1 0 501"}},
      {"//setlocal 0x10 $ff Walkerone", COM_SETLOCAL, {"debug 5 255 16 733"}},
      {"//setzone 2 1 Nobody", COM_SETZONE, {"debug 6 1 2 501"}},
      {"//setserver 1 %101", COM_SETSERVER, {"debug 7 5 1 501"}},
      {"//getparty 4 9", COM_GETPARTY, {"debug 8 9 4 501"}},
      {"//getuser 7", COM_GETUSER, {"debug 0 0 7 501"}},
      {"//getlocal 7", COM_GETLOCAL, {"debug 1 0 7 501"}},
      {"//getzone x", COM_GETZONE, {"debug 2 0 0 501"}},
      {"//getserver 2 Walkerone", COM_GETSERVER, {"debug 3 0 2 733"}},
      {"//getuserbit 5 1 Walkerone", COM_GETUSERBIT, {"debug 16 1 5 733"}},
      {"//getlocalbit 5", COM_GETLOCALBIT, {"debug 17 -1 5 501"}},
      {"//getzonebit 5", COM_GETZONEBIT, {"debug 18 -1 5 501"}},
      {"//getserverbit 5", COM_GETSERVERBIT, {"debug 19 -1 5 501"}},
      {"//setuserbit 6 1", COM_SETUSERBIT, {"debug 20 1 6 501"}},
      {"//setlocalbit 6 1", COM_SETLOCALBIT, {"debug 21 1 6 501"}},
      {"//setzonebit 6 1", COM_SETZONEBIT, {"debug 22 1 6 501"}},
      {"//setserverbit 6 1", COM_SETSERVERBIT, {"debug 23 1 6 501"}},
      {"//setuserbitoff 6 1 Walkerone", COM_SETUSERBITOFF, {"debug 36 1 6 733"}},
      {"//setlocalbitoff 6 1", COM_SETLOCALBITOFF, {"debug 37 1 6 501"}},
      {"//setzonebitoff 6 1", COM_SETZONEBITOFF, {"debug 38 1 6 501"}},
      {"//setserverbitoff 6 1", COM_SETSERVERBITOFF, {"debug 39 1 6 501"}},
      {"//speed", COM_SPEED, {"debug 9 4 0 501"}},
      {"//speed 12", COM_SPEED, {"debug 9 12 0 501"}},
      {"//job 3 5", COM_JOB, {"action 10 503 400 501"}},
      {"//job 0x1FF 0x1FF", COM_JOB, {"action 10 ffff 400 501"}},
      {"//job", COM_JOB, {"action 10 0 400 501"}},
      {"//jobchange 3", COM_JOBCHANGE, {}},
      {"//bd 7", COM_BATTLEDEBUG, {"action 6 7 400 501"}},
      {"//btldbg 7 Walkerone", COM_BATTLEDEBUG, {"action 6 7 401 733"}},
      {"//bd", -COM_BATTLEDEBUG, {}},
      {"//bd x", -COM_BATTLEDEBUG, {}},
      {"//bd 7 Nobody", -COM_BATTLEDEBUG, {}},
  };
  inWorld([&](CommandWorld& w) {
    DeveloperWords developer;
    w.add(kWalkerIndex, kWalker, "Walkerone");
    // Reading the queue empties it, so what the set-up sent is not counted for the first case.
    w.sent();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      eetest::LogCapture log;
      EXPECT_EQ(w.run(c.line), c.result);
      std::vector<std::string> sent;
      for (const gctest::Sent& s : w.sent()) sent.push_back(described(s));
      EXPECT_EQ(sent, c.sent);
      if (c.result < 0) {
        EXPECT_NE(log.lines().find("param err."), std::string::npos) << log.lines();
      }
      w.shown();
    }
  });
}

// The readers show the client's buffer of the character named, or by index with its dump;
// an index outside the table shows nothing, and the request goes all the same.
TEST(ServerDebugWords, TheReadersShowTheBufferTheClientHolds) {
  inWorld([](CommandWorld& w) {
    DeveloperWords developer;
    VmAtelBuff* b = w.add(kWalkerIndex, kWalker, "Walkerone");
    // The fractions prove that the reader cuts towards zero: -2.5 is shown as -2, where rounding
    // down would give -3.
    b->pos[0] = 10.75f;
    b->pos[1] = -2.5f;
    b->pos[2] = 300.0f;
    b->hideflag2 = 1;
    b->eventsleepflag = 1;
    w.sent();

    // What the store got, as the host log notes it (a dump outgrows the pager's page).
    auto shown = [&](eetest::LogCapture& log) {
      std::vector<std::string> out;
      const std::string notes = log.lines();
      // The marker is 15 characters long, hence the offset to the text, which runs to the end of
      // its line.
      for (std::size_t at = notes.find("message [121]: "); at != std::string::npos; at = notes.find("message [121]: ", at + 1)) {
        const std::size_t from = at + 15;
        out.push_back(notes.substr(from, notes.find('\n', from) - from));
      }
      w.shown();
      return out;
    };
    {
      eetest::LogCapture log;
      EXPECT_EQ(w.run("//getuser 1025"), COM_GETUSER);
      const std::vector<std::string> lines = shown(log);
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[0], "Walkerone(1025):[10,-2,300] HIDE.1(0), SLEEP.0(1)");
      // One heading line, then the record size divided by 16 and rounded up.
      EXPECT_EQ(lines.size(), 1 + (sizeof(VmAtelBuff) + 15) / 16) << "the whole record, 16 bytes a line";
      for (std::size_t i = 1; i < lines.size(); ++i) {
        // Four groups of 8 digits and three separators make 35 characters, then come a blank and a
        // bar, then 16 characters of text. The separators stand at 8, 17 and 26, the middle one a
        // dash.
        ASSERT_EQ(lines[i].size(), 35 + 2 + 16u) << lines[i];
        EXPECT_EQ(lines[i].substr(8, 1) + lines[i].substr(17, 1) + lines[i].substr(26, 1) + lines[i].substr(35, 2), " -  |");
      }
      EXPECT_EQ(w.sent().size(), 1u);
    }
    {
      eetest::LogCapture log;
      // With a name the number no longer picks the record: Walkerone is shown, in one line without
      // a dump.
      EXPECT_EQ(w.run("//getuser 12 Walkerone"), COM_GETUSER);
      EXPECT_EQ(shown(log), std::vector<std::string>{"Walkerone(1025):[10,-2,300] HIDE.1(E.0), SLEEP.0(E.1)"});
      EXPECT_EQ(w.sent().size(), 1u);
    }
    // 1792 is the first index past the table, whose last is 1791; 13 is inside it, but no
    // character was added there.
    for (const char* line : {"//getuser 1792", "//getuser -3", "//getuser 13", "//getuser 99999", "//getuser 13 Nobody"}) {
      SCOPED_TRACE(line);
      eetest::LogCapture log;
      EXPECT_EQ(w.run(line), COM_GETUSER);
      EXPECT_TRUE(shown(log).empty());
      EXPECT_EQ(w.sent().size(), 1u);
    }
  });
}

}  // namespace
}  // namespace command_server_test

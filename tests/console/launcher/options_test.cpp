// Launch options: what each option sets, and the errors for bad ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "console/launcher/launcher.h"
#include "tests/temp_dir.h"

namespace cl = console::launcher;

namespace {

// Fixes the default root so that tests can check it. On a refused option the result is empty and
// err holds the reason.
std::optional<cl::LaunchOptions> parse(std::vector<std::string> args, std::string& err) {
  return cl::parseOptions(args, "/default/root", err);
}

TEST(Options, DefaultsRunTheGameAgainstLoopbackServers) {
  std::string err;
  auto o = parse({}, err);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->root, "/default/root");
  EXPECT_EQ(o->boot, cl::BootMode::game);
  EXPECT_EQ(o->clock, ee::ClockMode::realtime);
  EXPECT_EQ(o->frames, 0u);
  // -1 stands for no choice made. It cannot come from the command line, where --gs-threads -1 is
  // refused.
  EXPECT_EQ(o->gsThreads, -1);
  EXPECT_FALSE(o->devMachine);
  EXPECT_TRUE(o->debugLink.empty()) << "no debug transport by default";
  EXPECT_EQ(o->servers.at("lobby").host, "127.0.0.1");
  EXPECT_EQ(o->servers.size(), 5u);
  EXPECT_EQ(o->installFrom, cl::InstallSource::host);
  EXPECT_TRUE(o->ioFaults.empty());
}

TEST(Options, EveryOptionIsTaken) {
  std::string err;
  // The final --frames has no value and would be refused as an option. It passes because what
  // follows the bare -- goes to platformArgs unparsed. --debug-link is accepted here because
  // --devkit is given too.
  auto o = parse({"--root", "r", "--boot", "installer", "--clock", "stepped", "--headless",
                  "--frames", "600", "--screenshots", "shots", "--input", "in.txt", "--devkit", "--debug-link", "/tmp/l.sock",
                  "--server", "zone=10.1.2.3:9000", "--exit-file", "exit.txt", "--log", "log.txt", "--bind-port", "54090=40000",
                  "--bind-port", "54091=0", "--lockstep", "127.0.0.1:6000", "--lockstep-timeout", "250", "--gs-threads", "3", "--install-from", "dvd",
                  "--io-fault", "write,pfs1,2", "--io-fault", "any,,0", "--", "-net",
                  "3", "--frames"},
                 err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->root, "r");
  EXPECT_EQ(o->boot, cl::BootMode::installer);
  EXPECT_EQ(o->clock, ee::ClockMode::stepped);
  EXPECT_EQ(o->display, cl::Display::headless);
  EXPECT_EQ(o->frames, 600u);
  EXPECT_EQ(o->screenshotDir, "shots");
  EXPECT_EQ(o->inputScript, "in.txt");
  EXPECT_TRUE(o->devMachine);
  EXPECT_EQ(o->debugLink, "/tmp/l.sock");
  EXPECT_EQ(o->servers.at("zone").host, "10.1.2.3");
  EXPECT_EQ(o->servers.at("zone").port, 9000);
  EXPECT_EQ(o->exitFile, "exit.txt");
  EXPECT_EQ(o->logFile, "log.txt");
  // Repeated options add to the map. A second number of 0 is allowed, while a first number of 0 is
  // refused.
  EXPECT_EQ(o->bindPorts, (std::map<u16, u16>{{54090, 40000}, {54091, 0}}));
  EXPECT_EQ(o->lockstepHost, "127.0.0.1");
  EXPECT_EQ(o->lockstepPort, 6000);
  EXPECT_EQ(o->lockstepTimeoutMs, 250u);
  EXPECT_EQ(o->gsThreads, 3);
  EXPECT_EQ(o->installFrom, cl::InstallSource::dvd);
  EXPECT_EQ(o->ioFaults, (std::vector<std::string>{"write,pfs1,2", "any,,0"}));  // in order, as given
  EXPECT_EQ(o->platformArgs, (std::vector<std::string>{"-net", "3", "--frames"}));
}

// Held fields come sorted and once each, from one option or several.
TEST(Options, HoldsTakeFieldNumbersOnTheSteppedClock) {
  std::string err;
  // The first --hold comes before --clock stepped, so the clock can only be checked once the whole
  // line has been read. 600,120 and 120,1 merge to 1, 120, 600.
  auto o = parse({"--hold", "600,120", "--clock", "stepped", "--window", "--hold", "120,1"}, err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->holdFields, (std::vector<u64>{1, 120, 600}));
  EXPECT_TRUE(parse({}, err)->holdFields.empty());
}

TEST(Options, BadOptionsAreRefusedWithAReason) {
  // The cases cover missing and empty values, text that is not a number, and numbers just or far
  // out of range: 65 threads, port 70000 where 65535 is the highest, and port 0 for a server or
  // lockstep host. Others are well formed but clash with another option, such as --hold with
  // --headless.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"},          {"--frames", "ten"},     {"--frames", "-1"},
      {"--boot", "dvd"},     {"--clock", "fast"},     {"--server", "lobby"},
      {"--server", "x=h:1"}, {"--server", "zone=h:0"}, {"--server", "zone=h:70000"},
      {"--server", "zone=:5"}, {"--root", ""},        {"--bogus"},
      {"--log"},             {"--log", ""},
      {"--bind-port", "54090"}, {"--bind-port", "0=5"}, {"--bind-port", "5=70000"},
      {"--lockstep", "6000"},   {"--lockstep", "h:0"},  {"--lockstep", ":5"},
      {"--lockstep-timeout", "0"}, {"--lockstep-timeout", "5s"},
      {"--clock", "stepped", "--hold"}, {"--clock", "stepped", "--hold", "0"},
      {"--clock", "stepped", "--hold", "5,"}, {"--clock", "stepped", "--hold", "5,,6"},
      {"--clock", "stepped", "--hold", "x"},
      {"--hold", "5"},  // the real-time clock
      {"--clock", "stepped", "--hold", "5", "--headless"},
      {"--gs-threads"}, {"--gs-threads", "-1"}, {"--gs-threads", "65"}, {"--gs-threads", "two"},
      {"--install-from"}, {"--install-from", "cd"}, {"--io-fault"},
      {"--debug-link", "/tmp/l.sock"},  // a retail console has no debug transport
      {"--devkit", "--debug-link"}, {"--devkit", "--debug-link", ""},
  };
  for (const auto& args : bad) {
    // Declared inside the loop so that a reason left by an earlier case cannot satisfy the check
    // for a later one.
    std::string err, line;
    for (const auto& a : args) line += a + " ";
    EXPECT_FALSE(parse(args, err)) << line;
    EXPECT_FALSE(err.empty()) << line;
  }
}

// The lookup tries the options first, then the default table, and ends with an empty host and port
// 0 for an unknown name. It does not throw, so a caller has to check for the empty host.
TEST(Options, AServerAddressIsTheOptionsOwnOrItsDefaultOrEmpty) {
  cl::LaunchOptions o;
  o.servers["lobby"] = {"10.0.0.2", 7000};
  const cl::ServerAddress given = cl::serverAddress(o, "lobby");
  EXPECT_EQ(given.host, "10.0.0.2");
  EXPECT_EQ(given.port, 7000);
  const cl::ServerAddress fallback = cl::serverAddress(o, "platform");  // not in the options
  EXPECT_EQ(fallback.host, cl::defaultServers().at("platform").host);
  EXPECT_EQ(fallback.port, cl::defaultServers().at("platform").port);
  const cl::ServerAddress none = cl::serverAddress(o, "nowhere");
  EXPECT_EQ(none.host, "");
  EXPECT_EQ(none.port, 0);
}

TEST(ReturnValue, IsPrintedAndWrittenWhenAsked) {
  // A message of 2000 characters is cut to the limit and not refused. The value is kept outside
  // any options object, and the next call replaces it, so the file below holds only the second
  // one.
  cl::setReturnValue(-1, std::string(2000, 'x'));
  EXPECT_EQ(cl::returnValue().message.size(), cl::kReturnMessageMax);
  cl::setReturnValue(3, "bye");
  cl::LaunchOptions o;
  o.exitFile = testtemp::path("exit.txt").string();
  std::string err;
  ASSERT_TRUE(cl::reportReturnValue(o, err)) << err;
  // The file has the code on its first line and the message on its second, so whatever reads it
  // can take the two apart by line.
  std::ifstream f(o.exitFile);
  std::string code, msg;
  std::getline(f, code);
  std::getline(f, msg);
  EXPECT_EQ(code, "3");
  EXPECT_EQ(msg, "bye");
  // The directory does not exist, so the file cannot be opened, and the failure must reach the
  // caller.
  o.exitFile = "/nonexistent-dir/exit.txt";
  EXPECT_FALSE(cl::reportReturnValue(o, err));
}

}  // namespace

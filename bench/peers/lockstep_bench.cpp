// Lockstep's costs: a field of the stepped clock with and without a settle (the settle's round
// trip is the difference), a stepped run of 600 fields with a platform request every field in
// lockstep against the same run without traffic, and the sample installation's stepped run
// beside tzvm_peers against the run alone.
// Run: build/bench/peers/lockstep_bench
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "console/ee/ee.h"
#include "console/iop/iop.h"
#include "console/iop/ipstack.h"
#include "console/launcher/launcher.h"
#include "console/sif/sif.h"
#include "main/platform/online/online.h"
#include "peers/tzvm_peers/peer_set.h"
#include "tools/datapack/datapack.h"
#include "tools/mkdata/sample.h"

namespace {

struct Body {
  std::function<void()> f;
};
void trampoline(void* p) { static_cast<Body*>(p)->f(); }

void* hostAlloc(std::size_t n) { return std::malloc(n); }
void hostFree(void* p) { std::free(p); }
void* hostRealloc(void* p, std::size_t n) { return std::realloc(p, n); }

// A stepped console with the IP stack beside in-process peers, the sample account on line;
// `work` runs on its main thread.
void onLine(bool lockstep, const std::function<void()>& work) {
  std::string error;
  auto accounts = peers::parseAccounts(mkdata::sampleAccounts(), &error);
  peers::PeersOptions po;
  po.servers["platform"] = 0;
  auto set = peers::PeerSet::start(po, *accounts, &error);
  console::launcher::LaunchOptions lo;
  lo.servers = console::launcher::defaultServers();
  lo.servers["platform"].port = set->ports().at("platform");
  console::launcher::setOptions(lo);
  console::iop::IpStackOptions so;
  so.servers["platform"] = {"127.0.0.1", set->ports().at("platform")};
  if (lockstep) {
    so.lockstepHost = "127.0.0.1";
    so.lockstepPort = set->lockstepPort();
  }
  {
    ee::Kernel kernel;
    console::iop::Iop iop;
    console::iop::registerIpStack(iop, so);
    Body main{[&] {
      sceSifInitRpc(0);
      sceSifLoadModule(console::iop::kIpSocketModulePath, 0, nullptr);
      sceSifLoadModule(console::iop::kIpInterfaceModulePath, 0, nullptr);
      __kvOblconDebugInit("Sample01", "pple01", 1, hostAlloc, hostFree, hostRealloc, "platform.tzvm.test", "ON", "",
                          0, 0, 0, 0, 0);
      kvOblConData* data = kvOblconGetConnectionData();
      int r = kvOblconOpen(2, data);
      while (r >= 0 && r != 28) {
        r = kvOblconOpenCheck();
        sceGsSyncV(0);
      }
      kvOblconReleaseConnectionData();
      work();
      kvUnInitOblcon();
    }};
    kernel.run(trampoline, &main);
  }
  kvOblOnlineReset();
  console::launcher::setOptions({});
}

// One field of the stepped clock with the platform connection open; in lockstep every field
// settles once (a round trip to the peer host and back).
void BM_Field(benchmark::State& state) {
  onLine(state.range(0) != 0, [&] {
    for (auto _ : state) sceGsSyncV(0);
  });
  state.SetLabel(state.range(0) ? "lockstep: one settle" : "no lockstep");
}
BENCHMARK(BM_Field)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// 600 fields, each polling the message service; with traffic: a status load every field, in
// lockstep; without: the same console, no request.
void BM_SteppedRun(benchmark::State& state) {
  const bool traffic = state.range(0) != 0;
  for (auto _ : state) {
    onLine(traffic, [&] {
      // Each answer lands at the next field's settle, where the next request starts.
      int s = traffic ? kvOrbilaneLoadMyStatus() : -1;
      for (int i = 0; i < 600; ++i) {
        if (traffic && kvOrbilaneLoadMyStatusCheck(s) != 0) s = kvOrbilaneLoadMyStatus();
        kvOblconCheckMessageService();
        sceGsSyncV(0);
      }
    });
  }
  state.SetLabel(traffic ? "a request a field, lockstep" : "no traffic");
}
BENCHMARK(BM_SteppedRun)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The sample installation's stepped run of 600 fields, alone and beside tzvm_peers in lockstep.
void BM_SampleRun(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "tzvm_lockstep_bench";
  std::string error;
  if (!fs::exists(dir / "root" / mkdata::kSettingsFile) && !mkdata::writeInstallation(dir / "root", {}, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string root = (dir / "root").string();
  const bool peers = state.range(0) != 0;
  for (auto _ : state) {
    pid_t pid = -1;
    std::string lockstep, platform;
    if (peers) {
      int out[2];
      if (::pipe(out) != 0) break;
      pid = ::fork();
      if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        std::string accounts = root + "/" + mkdata::kAccountsFile;
        ::execl(TZVM_PEERS, TZVM_PEERS, "--accounts", accounts.c_str(), "--server", "platform=127.0.0.1:0",
                "--lockstep-port", "0", static_cast<char*>(nullptr));
        ::_exit(127);
      }
      ::close(out[1]);
      std::string banner;
      char c;
      while (::read(out[0], &c, 1) == 1) {
        banner += c;
        if (banner.find("lockstep ") != std::string::npos && banner.back() == '\n') break;
      }
      ::close(out[0]);
      auto at = banner.find("lockstep ");
      lockstep = banner.substr(at + 9, banner.find('\n', at) - at - 9);
      at = banner.find("listening platform ");
      platform = banner.substr(at + 19, banner.find('\n', at) - at - 19);
    }
    std::string cmd = std::string(TZVM_T10K) + " --root " + root + " --settings " + root + "/" + mkdata::kSettingsFile +
                      " --clock stepped --headless --frames 600 --shots none";
    if (peers) cmd += " --server platform=" + platform + " --lockstep 127.0.0.1:" + lockstep;
    cmd += " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("the program failed");
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      int st;
      ::waitpid(pid, &st, 0);
    }
  }
  state.SetLabel(peers ? "beside tzvm_peers, lockstep" : "alone");
}
BENCHMARK(BM_SampleRun)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

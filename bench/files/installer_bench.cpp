// The installer's streamed install of a 64 MiB archive image (64 files of 1 MiB) from the
// disc onto the game partition, on the stepped clock (the drive's transfer time is virtual,
// so the host time is the streaming's own work), against std::filesystem::copy_file of the
// same image in the same run. Target: at most 3 times the copy's time (docs/performance.md).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/cdvd/cdvd.h"
#include "console/io/io.h"
#include "main/boot/installer/installer.h"
#include "main/core/core.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/sys.h"
#include "tests/console/ee/ee_fixture.h"
#include "tools/datapack/file_tables.h"
#include "tools/datapack/installer_source.h"

namespace {

namespace fs = std::filesystem;
// Builds one temporary console tree and times two ways of moving its archive image: an installer
// stepped to its end inside a console scenario, and a plain host copy of ROM.DAT. Both benchmarks
// reach the tree through data(), so whichever runs first builds it, ahead of its timed loop. The
// install loop sets the installer's counters back and steps it to a final result, while setup and
// teardown stay outside the timing.
constexpr int kFiles = 64, kFileSize = 1 << 20;
constexpr const char* kGame = "PP.QRUU-58024.0001.TZVM";

// A console root with the source on the disc and the platform's partition.
struct Data {
  std::string root;
  Data() {
    char tmpl[] = "/tmp/tzvm-installer-bench-XXXXXX";
    root = ::mkdtemp(tmpl);
    for (const char* d : {"cdrom0", "host0", "mc0", "hdd0"}) fs::create_directories(root + "/" + d);
    datapack::InstallSource s;
    std::vector<std::uint16_t> entries;
    for (int i = 0; i < kFiles; ++i) {
      datapack::InstallBytes f(kFileSize);
      // One byte in each 64 is set and the rest stay zero. The value wraps at 256; file 3 holds 5
      // at offset 128 (3 + 128 / 64).
      for (int k = 0; k < kFileSize; k += 64) f[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(i + k / 64);
      s.first.files.push_back(std::move(f));
      // With 64 files i / 128 stays 0, so the entries run from (0, 0) to (0, 63); a 129th file
      // would begin (1, 0).
      entries.push_back(datapack::numberTableEntry(i / 128, i % 128));
    }
    s.first.ftable = datapack::fileTable(entries);
    s.first.vtable = datapack::versionTable(std::vector<std::uint8_t>(kFiles, 1));
    s.oblKey = s.hddSys = s.patchVer = s.icon = {'x'};
    for (auto& [rel, bytes] : datapack::installerSourceFiles(s, false)) write(root + "/cdrom0/" + rel, bytes);
    write(root + "/hdd0/__platform/partition.inf",
          std::string("type=PFS\npiece=262144\nformatted=1\nzone=8192\nsalt=00\nfull=\nread=\n"));
    for (auto& [rel, bytes] : datapack::platformPartitionFiles({'p'}, {'o'}))
      write(root + "/hdd0/__platform/pfs/" + rel, bytes);
  }
  ~Data() {
    // The error_code overload reports a failed removal in ec instead of throwing, which from a
    // destructor would end the process.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  template <class B>
  static void write(const std::string& path, const B& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string image() const { return root + "/cdrom0/DATA/ROM.DAT"; }
};

Data& data() {
  static Data d;
  return d;
}

void BM_SteppedInstallOf64MiB(benchmark::State& state) {
  console::io::setRoot(data().root);
  console::cdvd::reset();
  eetest::Scenario s;
  bool done = true;
  s.run([&] {
    QeInitHeaps();
    kvFileResetAll();
    NuInstaller::setStoredPassword(datapack::scramblePartitionPassword("benchpw1").c_str());
    kvOblSetPlatformPartition("hdd0:__platform", kvOblPackPassword("platform"));
    NuInstaller* e = new NuInstaller(NU_SRCMEDIA_DVD, "pfs1:", "", "image/tzvm", kGame, "hdd0:__platform");
    if (e->init() != NU_INSTMSG_NONE) {
      state.SkipWithError("init failed");
      return;
    }
    for (auto _ : state) {
      // The same installer object serves every iteration, so its version and progress counters go
      // back to zero before procInit; otherwise a pass would begin with what the last one left.
      e->m_currentVerNum = 0;
      e->m_fileNum = e->m_fileLen = e->m_fileIndex = e->m_contentLen = e->m_bufferIndex = 0;
      NU_INSTMSG r = e->procInit();
      while (r == NU_INSTMSG_NONE || r == NU_INSTMSG_WORKING) r = e->proc();
      // Any result other than NONE or WORKING ends the stepping, and one pass that ends without
      // DONE keeps done false for the whole run.
      done = done && r == NU_INSTMSG_DONE;
    }
    e->uninit();
    e->cancel();
    delete e;
    NuInstallerReset();
    kvOblPlatformReset();
    kvFileResetAll();
  });
  if (!done) state.SkipWithError("the set did not end done");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFiles) * kFileSize);
  console::cdvd::reset();
  console::io::reset();
}
BENCHMARK(BM_SteppedInstallOf64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyFileOf64MiB(benchmark::State& state) {
  const std::string to = data().root + "/host0/copy.bin";
  // The copy from the earlier iteration is still there, and without overwrite_existing copy_file
  // would fail on it.
  for (auto _ : state) fs::copy_file(data().image(), to, fs::copy_options::overwrite_existing);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFiles) * kFileSize);
}
BENCHMARK(BM_CopyFileOf64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

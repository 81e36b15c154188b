// Game data read by number through the file manager's queue (many small files, one large
// file), against plain host reads of the same files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/io/io.h"
#include "main/core/core.h"
#include "main/files/files.h"
#include "main/platform/sys/sys.h"
#include "tests/console/ee/ee_fixture.h"
#include "tools/datapack/file_tables.h"

namespace {

constexpr int kSmallFiles = 256;
constexpr int kSmallSize = 4096;
constexpr int kLargeSize = 4 << 20;

// A console root with FTABLE numbers 0..255 small files and number 256 the large one.
struct Data {
  std::string root;
  // Indexed by file number, so the host benchmarks read the very files the manager finds by that
  // number.
  std::vector<std::string> hostPaths;
  Data() {
    // mkdtemp overwrites the X's in place, so the template has to be a writable array, not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tzvm-files-bench-XXXXXX";
    root = ::mkdtemp(tmpl);
    for (const char* d : {"cdrom0", "host0", "mc0", "hdd0"})
      std::filesystem::create_directories(root + "/" + d);
    std::vector<std::uint16_t> entries;
    std::string dir = root + "/host0/data";
    for (int i = 0; i <= kSmallFiles; ++i) {
      // The number is split into hundreds and remainder: file 256 becomes the pair (2, 56).
      std::uint16_t e = datapack::numberTableEntry(i / 100, i % 100);
      entries.push_back(e);
      std::string p = dir + datapack::numberPath(e, 1);
      // ofstream creates no directories, so the parent has to exist before the file is opened.
      std::filesystem::create_directories(std::filesystem::path(p).parent_path());
      // Each file repeats one letter (file 27 is all 'b'). The stream is a temporary, so it is
      // flushed and closed when the statement ends.
      std::ofstream(p, std::ios::binary)
          << std::string(i < kSmallFiles ? kSmallSize : kLargeSize, static_cast<char>('a' + i % 26));
      hostPaths.push_back(p);
    }
    // An entry's position is its file number, so the table is written only after the loop has
    // pushed all 257 in order.
    auto table = datapack::fileTable(entries);
    std::ofstream(dir + "/FTABLE.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
  }
  ~Data() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

Data& data() {
  // Built on the first call and shared by the benchmarks; the directory tree is removed at program
  // exit.
  static Data d;
  return d;
}

// Runs the benchmark loop as the game's main thread with a started file manager.
template <class Body>
void onConsole(benchmark::State& state, Body body) {
  // The library may call a benchmark function several times to settle its iteration count, so
  // console state is reset before and after each run.
  console::io::reset();
  console::io::setRoot(data().root);
  kvFileResetAll();
  ee::KernelConfig cfg;
  cfg.mainPriority = 2;
  eetest::Scenario s(cfg);
  s.run([&] {
    QeInitHeaps();
    auto* fm = new VmFileManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST);
    if (fm->fileSystemInit("/data", 64) != 1) {
      state.SkipWithError("file manager did not start");
      // body is skipped on this path, so the manager is deleted here and the timed loop never
      // starts.
      delete fm;
      return;
    }
    body(fm);
    delete fm;
  });
  kvFileResetAll();
  console::io::reset();
}

void BM_QueuedSmallFiles(benchmark::State& state) {
  onConsole(state, [&](VmFileManager* fm) {
    auto* buf = static_cast<char*>(QeGetMem(kSmallFiles * kSmallSize, MEM_UPPER));
    for (auto _ : state) {
      // Each file gets its own slice of the buffer: file 3 lands at offset 12,288.
      for (int i = 0; i < kSmallFiles; ++i) fm->readFile(i, buf + i * kSmallSize, kSmallSize, 0);
      // Inside the timed loop, so an iteration covers completing the reads and not just queueing
      // them.
      fm->finishAll();
    }
    QeFreeMem(buf);
  });
  state.SetBytesProcessed(state.iterations() * kSmallFiles * kSmallSize);
}

void BM_QueuedLargeFile(benchmark::State& state) {
  onConsole(state, [&](VmFileManager* fm) {
    auto* buf = static_cast<char*>(QeGetMem(kLargeSize, MEM_UPPER));
    for (auto _ : state) {
      fm->readFile(kSmallFiles, buf, kLargeSize, 0);
      fm->finishAll();
    }
    QeFreeMem(buf);
  });
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLargeSize));
}

void hostRead(const std::string& path, char* buf, int size) {
  // Opening and closing are part of the measured cost, once per file read.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  benchmark::DoNotOptimize(std::fread(buf, 1, static_cast<std::size_t>(size), f));
  std::fclose(f);
}

void BM_HostSmallFiles(benchmark::State& state) {
  std::vector<char> buf(kSmallFiles * kSmallSize);
  for (auto _ : state)
    for (int i = 0; i < kSmallFiles; ++i)
      hostRead(data().hostPaths[i], buf.data() + i * kSmallSize, kSmallSize);
  state.SetBytesProcessed(state.iterations() * kSmallFiles * kSmallSize);
}

void BM_HostLargeFile(benchmark::State& state) {
  std::vector<char> buf(kLargeSize);
  for (auto _ : state) hostRead(data().hostPaths[kSmallFiles], buf.data(), kLargeSize);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLargeSize));
}

// Wall-clock time is used for all four, so time spent waiting on reads counts and the queued and
// host figures compare directly.
BENCHMARK(BM_QueuedSmallFiles)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostSmallFiles)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueuedLargeFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostLargeFile)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

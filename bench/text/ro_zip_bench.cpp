// The backup archive's packing and unpacking against zlib at level 1 on the same 64 KiB of
// user files (a character's files: the tell partners, the macros, the magic and ability
// orders, the three item tables and macro pages, each a 24-byte header and a body that is
// mostly zero runs around small numbers and names). Both sides timed apart in the same
// iterations; the ratio is ours / zlib's (at least as fast: ≤ 1).
// Run: build/bench/text/ro_zip_bench
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "main/text/ro_codec.h"
#include "main/text/ro_zip.h"

namespace {

// The name goes into our archive with the data; the zlib side handles the data alone.
struct File {
  std::string name;
  std::vector<char> data;
};

// A block as the owners keep them: records of a few small fields, the rest zero.
std::vector<char> block(std::size_t size, std::mt19937& rng) {
  std::vector<char> b(size, '\0');
  // Random header bytes barely compress, so even the smallest file gives both packers some
  // literals.
  for (std::size_t i = 0; i < 24 && i < size; ++i) b[i] = static_cast<char>(rng());  // header, digest
  // Records start 8 to 31 bytes apart and write at most their first 6 bytes, so they never overlap
  // or pass the end. With size 28 (mcr.sys) 24 + 8 is already too far, and the 4-byte body stays
  // zero.
  for (std::size_t at = 24; at + 8 <= size; at += 8 + rng() % 24) {
    b[at] = static_cast<char>(1 + rng() % 200);
    b[at + 1] = static_cast<char>(rng() % 4);
    if (rng() % 3 == 0) std::memcpy(&b[at + 2], "Name", 4);
  }
  return b;
}

std::vector<File> userFiles() {
  // The fixed seed gives the same bytes on every call, so the three benchmarks measure the same
  // files.
  std::mt19937 rng(7);
  std::vector<File> files = {{"acq.dat", block(24 + 128, rng)},   {"mcr.sys", block(24 + 4, rng)},
                             {"mix.dat", block(24 + 1092, rng)},  {"aix.dat", block(24 + 1636, rng)},
                             {"is.dat", block(24 + 9084, rng)},   {"bs.dat", block(24 + 9084, rng)},
                             {"cl.dat", block(24 + 9084, rng)}};
  std::size_t total = 0;
  for (const File& f : files) total += f.data.size();
  // Pages fill what the seven fixed files leave. Those take 30,280 bytes, so four pages of 7,864
  // follow and a fifth is cut to 3,800, which makes exactly 65,536 bytes in 12 files.
  for (int page = 0; total < 64 * 1024; ++page) {
    const std::size_t n = std::min<std::size_t>(24 + 7840, 64 * 1024 - total);
    files.push_back({"mcr" + std::to_string(page) + ".dat", block(n, rng)});
    total += n;
  }
  return files;
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Packs all the files with each side in turn within one iteration and adds up each side's time by
// itself. The time the library reports per iteration covers both sides; the separate speeds are in
// the counters.
void BM_PackAgainstZlib1(benchmark::State& state) {
  const std::vector<File> files = userFiles();
  std::vector<char> archive(128 * 1024);
  std::vector<std::vector<unsigned char>> deflated(files.size());
  Clock::duration ours{}, theirs{};
  std::size_t oursBytes = 0, zlibBytes = 0, in = 0;
  for (const File& f : files) in += f.data.size();
  for (auto _ : state) {
    auto t0 = Clock::now();
    // A new RoZip in each iteration starts the archive again in the same buffer, which is
    // allocated before the timing.
    RoZip zip;
    zip.Open(archive.data(), static_cast<int>(archive.size()));
    for (const File& f : files) zip.Set(f.data.data(), static_cast<int>(f.data.size()), 0, f.name.c_str());
    // Close comes before the second clock reading, so finishing the archive counts as part of our
    // time.
    zip.Close();
    benchmark::DoNotOptimize(archive.data());
    auto t1 = Clock::now();
    // Reset in each iteration, so the counter ends as the size of one pass and not as a sum over
    // them all.
    zlibBytes = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
      // len goes in as the room available and comes back as the packed size. compressBound gives
      // zlib's worst case, so the output always fits.
      uLongf len = compressBound(static_cast<uLong>(files[i].data.size()));
      deflated[i].resize(len);
      compress2(deflated[i].data(), &len, reinterpret_cast<const Bytef*>(files[i].data.data()),
                static_cast<uLong>(files[i].data.size()), 1);
      zlibBytes += len;
    }
    benchmark::DoNotOptimize(deflated.data());
    auto t2 = Clock::now();
    // t1 ends our span and starts zlib's, so no work falls between the two.
    ours += t1 - t0;
    theirs += t2 - t1;
    oursBytes = static_cast<std::size_t>(zip.m_size);
  }
  // Speeds count unpacked input bytes, so a better compression ratio does not change them. At
  // 65,536 bytes, 1,000 iterations in 0.1 s give 655 MB/s.
  const double bytes = static_cast<double>(in) * static_cast<double>(state.iterations());
  state.counters["ours_MBps"] = bytes / seconds(ours) / 1e6;
  state.counters["zlib1_MBps"] = bytes / seconds(theirs) / 1e6;
  state.counters["ratio"] = seconds(ours) / seconds(theirs);
  state.counters["ours_bytes"] = static_cast<double>(oursBytes);
  state.counters["zlib1_bytes"] = static_cast<double>(zlibBytes);
}
BENCHMARK(BM_PackAgainstZlib1)->Unit(benchmark::kMicrosecond);

// Builds both packed forms once, before the loop, and times only the unpacking of every file into
// one shared buffer.
void BM_UnpackAgainstZlib1(benchmark::State& state) {
  const std::vector<File> files = userFiles();
  std::vector<char> archive(128 * 1024);
  RoZip made;
  made.Open(archive.data(), static_cast<int>(archive.size()));
  for (const File& f : files) made.Set(f.data.data(), static_cast<int>(f.data.size()), 0, f.name.c_str());
  made.Close();
  // The archive's size after Close; Open gets it below to read the existing entries instead of
  // starting an empty archive.
  const int used = made.m_size;
  std::vector<std::vector<unsigned char>> deflated(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    uLongf len = compressBound(static_cast<uLong>(files[i].data.size()));
    deflated[i].resize(len);
    compress2(deflated[i].data(), &len, reinterpret_cast<const Bytef*>(files[i].data.data()),
              static_cast<uLong>(files[i].data.size()), 1);
    // Cut to the packed size, because uncompress is given the vector's size as its input length.
    deflated[i].resize(len);
  }
  // Must hold the largest file, 9,108 bytes with its header.
  std::vector<char> out(16 * 1024);
  Clock::duration ours{}, theirs{};
  std::size_t in = 0;
  for (const File& f : files) in += f.data.size();
  for (auto _ : state) {
    auto t0 = Clock::now();
    RoZip zip;
    zip.Open(archive.data(), static_cast<int>(archive.size()), used);
    // Entries are fetched by index, so no search by name is part of this time.
    for (int i = 0; i < zip.m_count; ++i) {
      char name[128];
      benchmark::DoNotOptimize(zip.Get(out.data(), static_cast<int>(out.size()), i, name, sizeof name));
    }
    auto t1 = Clock::now();
    for (std::size_t i = 0; i < files.size(); ++i) {
      // Set again for each file, since uncompress replaces the capacity with the unpacked size.
      uLongf len = static_cast<uLongf>(out.size());
      uncompress(reinterpret_cast<Bytef*>(out.data()), &len, deflated[i].data(), static_cast<uLong>(deflated[i].size()));
      benchmark::DoNotOptimize(out.data());
    }
    auto t2 = Clock::now();
    ours += t1 - t0;
    theirs += t2 - t1;
  }
  const double bytes = static_cast<double>(in) * static_cast<double>(state.iterations());
  state.counters["ours_MBps"] = bytes / seconds(ours) / 1e6;
  state.counters["zlib1_MBps"] = bytes / seconds(theirs) / 1e6;
  state.counters["ratio"] = seconds(ours) / seconds(theirs);
}
BENCHMARK(BM_UnpackAgainstZlib1)->Unit(benchmark::kMicrosecond);

// The check of every extracted entry alone: the CRC-32 of the same 64 KiB, ours and zlib's.
void BM_Crc32AgainstZlib(benchmark::State& state) {
  const std::vector<File> files = userFiles();
  Clock::duration ours{}, theirs{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (const File& f : files)
      benchmark::DoNotOptimize(CRC32(reinterpret_cast<const unsigned char*>(f.data.data()), static_cast<int>(f.data.size())));
    auto t1 = Clock::now();
    // Each checksum starts again from 0, one per file as on our side, so both make the same 12
    // calls over the same lengths.
    for (const File& f : files)
      benchmark::DoNotOptimize(crc32(0L, reinterpret_cast<const Bytef*>(f.data.data()), static_cast<uInt>(f.data.size())));
    auto t2 = Clock::now();
    ours += t1 - t0;
    theirs += t2 - t1;
  }
  state.counters["ratio"] = seconds(ours) / seconds(theirs);
  // Microseconds for one pass over all the files, not for one file.
  state.counters["ours_us"] = seconds(ours) * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Crc32AgainstZlib)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

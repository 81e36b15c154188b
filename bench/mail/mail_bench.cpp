// The MIME library's hot paths: parsing a message of base64 attachments a line a call (as the
// mail client hands it over) beside a plain copy of the same bytes, and the MIME memory pool on
// a workload of 64 blocks beside the host's allocator on the same workload.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/platform/mail/mime/mime.h"
#include "tests/main/platform/mail/mime/mime_support.h"
#include "tests/main/platform/mail/mime/mime_writer.h"

namespace {

constexpr u32 kRegion = 0x00800000u;
constexpr int kRegionSize = 16 << 20;

// Runs body on the main thread of a console with the pool over its region as the MIME
// library's allocator.
template <class Body>
void onConsole(Body body) {
  ee::Kernel kernel;
  kernel.run(
      [](void* p) {
        mimesupport::poolUp(kRegion, kRegionSize, 0);
        (*static_cast<Body*>(p))();
        kvMimeReset();
      },
      &body);
}

// 1 MiB of base64 in four attachments of a multipart/mixed message, as lines.
const std::vector<std::string>& message() {
  static const std::vector<std::string> lines = [] {
    std::mt19937 rng(1);
    std::string text = "From: a@example.com\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
    for (int a = 0; a < 4; ++a) {
      std::string bytes(196608, '\0');
      for (char& c : bytes) c = static_cast<char>(rng());
      text += "--b\r\nContent-Type: application/octet-stream; name=\"part" + std::to_string(a) +
              ".bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + mimewriter::base64(bytes);
    }
    text += "--b--\r\n";
    std::vector<std::string> v;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t lf = text.find('\n', at);
      v.push_back(text.substr(at, lf + 1 - at));
      at = lf + 1;
    }
    return v;
  }();
  return lines;
}

std::size_t base64Bytes() {
  std::size_t n = 0;
  for (const auto& l : message()) n += l.size();
  return n;
}

void BM_MimeParseBase64(benchmark::State& state) {
  const auto& lines = message();
  onConsole([&] {
    for (auto _ : state) {
      R3MA_MIME_Context* c = nullptr;
      R3MA_MIME_AllocContext(&c);
      for (const auto& l : lines) R3MA_MIME_DecodeInputAndParse(c, l.c_str());
      benchmark::DoNotOptimize(c->root->lastChild->bodyLength);
      R3MA_MIME_DisposeContext(c);
    }
  });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * base64Bytes()));
}
BENCHMARK(BM_MimeParseBase64)->Unit(benchmark::kMillisecond);

void BM_CopyOfTheSameBytes(benchmark::State& state) {
  const auto& lines = message();
  std::vector<char> to(base64Bytes());
  for (auto _ : state) {
    std::size_t at = 0;
    for (const auto& l : lines) {
      std::memcpy(to.data() + at, l.data(), l.size());
      at += l.size();
    }
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * base64Bytes()));
}
BENCHMARK(BM_CopyOfTheSameBytes)->Unit(benchmark::kMillisecond);

// 64 blocks of 16 to 512 bytes taken, then given back in a shuffled order, again and again:
// what one message's strings and records do.
struct Workload {
  std::vector<std::size_t> sizes;
  std::vector<int> order;
  Workload() {
    std::mt19937 rng(64);
    for (int i = 0; i < 64; ++i) sizes.push_back(16 + rng() % 497);
    for (int i = 0; i < 64; ++i) order.push_back(i);
    std::shuffle(order.begin(), order.end(), rng);
  }
};
const Workload& workload() {
  static const Workload w;
  return w;
}

template <class Alloc, class Free>
void rounds(benchmark::State& state, Alloc alloc, Free release) {
  const Workload& w = workload();
  void* blocks[64];
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) blocks[i] = alloc(w.sizes[static_cast<std::size_t>(i)]);
    benchmark::DoNotOptimize(blocks);
    for (int i : w.order) release(blocks[i]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 64));
}

void BM_PoolSixtyFourBlocks(benchmark::State& state) {
  onConsole([&] { rounds(state, kvMimeMalloc, kvMimeFree); });
}
BENCHMARK(BM_PoolSixtyFourBlocks);

void BM_PoolSixtyFourBlocksNoLock(benchmark::State& state) {
  onConsole([&] { rounds(state, __kvMimeMalloc, __kvMimeFree); });
}
BENCHMARK(BM_PoolSixtyFourBlocksNoLock);

void BM_HostSixtyFourBlocks(benchmark::State& state) {
  rounds(state, [](std::size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}
BENCHMARK(BM_HostSixtyFourBlocks);

}  // namespace

BENCHMARK_MAIN();

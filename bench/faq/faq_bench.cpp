// The help desk's library: 24-byte pool allocate/free pairs against the host's malloc/free on
// the same pattern, timed apart in the same iterations (the ratio holds on a loaded machine),
// GNString copies by value, and parsing a megabyte of questionnaire text beside reading the
// same bytes alone.
// Run: build/bench/faq/faq_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>
#include <cstdlib>

#include "bench/common/on_core.h"
#include "main/faq/libfdt/libfdt.h"
#include "main/faq/libgn/libgn.h"
#include "tools/datapack/questionnaire.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr int kBatch = 1000;

// World 0 as the help desk sets it up, with one object kept so that its page stays in use
// (an empty page goes back to the core heap at once).
template <class Body>
void inWorld(Body body) {
  bench::onCore([&] {
    QeInitHeaps();
    CGnMemBuf::SetupWorld(nullptr, nullptr, 4096);
    void* resident = CGnMemBuf::operator new(24);
    body();
    CGnMemBuf::operator delete(resident);
    CGnMemBuf::Shutdown();
  });
}

// Runs ours() and theirs() (kBatch steps each) in every iteration, timed apart, and reports
// each one's time a step and the ratio.
template <class Ours, class Theirs>
void race(benchmark::State& state, Ours ours, Theirs theirs) {
  Clock::duration a{}, b{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) ours(i);
    auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) theirs(i);
    auto t2 = Clock::now();
    a += t1 - t0;
    b += t2 - t1;
  }
  const double steps = static_cast<double>(state.iterations()) * kBatch;
  state.counters["pool_ns"] = seconds(a) / steps * 1e9;
  state.counters["malloc_ns"] = seconds(b) / steps * 1e9;
  state.counters["ratio"] = seconds(a) / seconds(b);
}

void BM_Pool24PairAgainstMalloc(benchmark::State& state) {
  inWorld([&] {
    race(
        state,
        [](int) {
          void* p = CGnMemBuf::operator new(24);
          benchmark::DoNotOptimize(p);
          CGnMemBuf::operator delete(p);
        },
        [](int) {
          void* p = std::malloc(24);
          benchmark::DoNotOptimize(p);
          std::free(p);
        });
  });
}
BENCHMARK(BM_Pool24PairAgainstMalloc)->Iterations(10000)->Unit(benchmark::kMillisecond);

// Beside it, the pool's general steps: 64 live 24-byte objects, one of them replaced at random
// each step (a free list of several cells, no shortcut), against the host's allocator on the
// same steps.
void BM_Pool24ScatteredAgainstMalloc(benchmark::State& state) {
  inWorld([&] {
    constexpr int kLive = 64;
    u32 order[1024];
    u32 x = 12345;
    for (u32& o : order) o = (x = x * 1103515245u + 12345u) >> 16 & (kLive - 1);
    void* pool[kLive];
    void* host[kLive];
    for (int i = 0; i < kLive; ++i) {
      pool[i] = CGnMemBuf::operator new(24);
      host[i] = std::malloc(24);
    }
    race(
        state,
        [&](int i) {
          void*& p = pool[order[i & 1023]];
          CGnMemBuf::operator delete(p);
          p = CGnMemBuf::operator new(24);
          benchmark::DoNotOptimize(p);
        },
        [&](int i) {
          void*& p = host[order[i & 1023]];
          std::free(p);
          p = std::malloc(24);
          benchmark::DoNotOptimize(p);
        });
    for (int i = 0; i < kLive; ++i) {
      CGnMemBuf::operator delete(pool[i]);
      std::free(host[i]);
    }
  });
}
BENCHMARK(BM_Pool24ScatteredAgainstMalloc)->Iterations(10000)->Unit(benchmark::kMillisecond);

void BM_GNStringCopy(benchmark::State& state) {
  inWorld([&] {
    GNString s("GMREPORT.GMCALL");
    for (auto _ : state) {
      GNString copy(s);
      benchmark::DoNotOptimize(copy.Rec());
    }
  });
}
BENCHMARK(BM_GNStringCopy);

// A questionnaire of about a megabyte: pages of four slots with conditions, question pages with
// typed answers and sub-slots, and their links, in both language columns.
std::vector<std::uint8_t> megabyte() {
  datapack::Questionnaire q;
  std::size_t approx = 0;
  for (unsigned long id = 0; approx < 1024 * 1024; ++id) {
    datapack::QnrNode n;
    n.id = id;
    n.question = id % 3 == 2;
    n.label = "page " + std::to_string(id);
    n.header = {"\x82\xa0\x82\xa2\x82\xa4 the question of page " + std::to_string(id), "the question in English"};
    n.help = "Choose one of the answers, or go back.";
    n.evals = {{"GAME.INFIELD", true}, {"GMREPORT.*", true}, {"GMREPORT.GMCALL", false}};
    for (unsigned long s = 1; s <= 4; ++s) {
      datapack::QnrSlot slot;
      slot.id = s;
      slot.texts = {"answer " + std::to_string(s) + " \"quoted\"", "the answer in English"};
      if (n.question) {
        slot.type = "TEXT:SHOW";
        slot.value = "GMREPORT.DETAIL";
        slot.subSlots = {{1, true, "one"}, {2, false, "two"}};
      } else {
        slot.disp = datapack::QnrCondition{"GAME.INFIELD", "I:eq", "1"};
      }
      n.slots.push_back(slot);
      q.links.push_back({q.links.size() + 1, "UP", s, id, id + 1});
    }
    q.nodes.push_back(n);
    approx += 900;
  }
  return datapack::writeQuestionnaire(q, datapack::QnrLineEnd::crlf);
}

// The bytes in chunks of 2,048, through the parser, or only taken chunk by chunk.
void readAll(const std::vector<std::uint8_t>& bytes, bool parse, unsigned* nodes) {
  FDtMemoryBrowser b(bytes.data(), bytes.size(), 1, 0);
  if (parse) {
    while (b.DoFileParse()) {
    }
    *nodes = b._parsedDS ? b._parsedDS->_nodeList.Count() : 0;
    return;
  }
  b.openFile(0);
  while (b.readData(0, FDtFileParser::kChunk) == FDtFILE_DONE) benchmark::DoNotOptimize(b.readBuffer[0]);
}

void BM_ParseMegabyteAgainstReading(benchmark::State& state) {
  const std::vector<std::uint8_t> text = megabyte();
  inWorld([&] {
    Clock::duration parsing{}, reading{};
    unsigned nodes = 0;
    for (auto _ : state) {
      auto t0 = Clock::now();
      readAll(text, true, &nodes);  // with the data set's destruction
      auto t1 = Clock::now();
      readAll(text, false, &nodes);
      parsing += t1 - t0;
      reading += Clock::now() - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["nodes"] = nodes;
    state.counters["parse_ms"] = seconds(parsing) / n * 1e3;
    state.counters["read_ms"] = seconds(reading) / n * 1e3;
  });
}
BENCHMARK(BM_ParseMegabyteAgainstReading)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

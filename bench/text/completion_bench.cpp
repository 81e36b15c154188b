// The completion dictionary's prefix search over a dictionary that fills its 54,272-byte arena:
// a request, the search and the result copied into the engine's 255 entries, for keys of one to
// four letters in turn (each differs from the one before, so every request searches).
// Run: build/bench/text/completion_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/app.h"
#include "main/core/core.h"
#include "main/text/word_completion.h"
#include "tools/datapack/dictionary.h"

namespace {

// English categories of up to 250 words with readings of 6 to 13 letters, until the next word
// would not fit the arena (each category's header takes 96 bytes, its records round up to 32).
std::vector<u8> fullDictionary(int* words) {
  std::vector<datapack::DictionaryCategory> cats;
  unsigned seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  int used = 0;  // arena bytes
  int recordBytes = 0;
  *words = 0;
  for (;;) {
    if (cats.empty() || cats.back().words.size() == 250) {
      if (!cats.empty()) used += (recordBytes + 31) / 32 * 32;
      recordBytes = 0;
      cats.push_back({{2, 2, static_cast<u8>(cats.size() + 1), 0}, "Category", "Category", {}, {}, {}});
      used += 96;
    }
    std::string w;
    const int len = 6 + static_cast<int>(next() % 8);
    for (int i = 0; i < len; ++i) w += static_cast<char>('a' + next() % 26);
    if (used + (recordBytes + 8 + len + 31) / 32 * 32 >= NuWordCompletion::kDataBytes) break;
    recordBytes += 8 + len;
    cats.back().words.push_back({w, {}, {}});
    ++*words;
  }
  std::string error;
  return datapack::writeDictionary(cats, &error);
}

void BM_PrefixSearch(benchmark::State& state) {
  ee::Kernel kernel;
  kernel.run(
      [](void* p) {
        auto& st = *static_cast<benchmark::State*>(p);
        QeInitHeaps();
        app.lang_kind = LANGUAGE_ENGLISH;
        int words = 0;
        const std::vector<u8> image = fullDictionary(&words);
        auto* d = new NuWordCompletion;
        d->init(NU_LANGUAGE_ENGLISH);
        if (d->loadImage(image.data(), static_cast<int>(image.size())) != 1) {
          st.SkipWithError("the dictionary did not load");
          delete d;
          return;
        }
        std::vector<std::string> keys;
        for (char a = 'a'; a <= 'z'; ++a) {
          keys.push_back(std::string(1, a));
          keys.push_back(std::string(1, a) + static_cast<char>('a' + (a * 7) % 26));
          keys.push_back(std::string(1, a) + static_cast<char>('a' + (a * 3) % 26) + 'e');
          keys.push_back(std::string(1, a) + "ban");
        }
        std::vector<NuWordEntry> out(255);
        std::size_t k = 0;
        long long found = 0;
        for (auto _ : st) {
          const std::string& key = keys[k++ % keys.size()];
          d->requestEntryList(key.c_str(), static_cast<int>(key.size()), NU_ID());
          d->processWordCompletion();
          int num = 255;
          d->getEntryList(out.data(), &num);
          found += num;
          benchmark::DoNotOptimize(out.data());
        }
        st.counters["words"] = words;
        st.counters["entries per search"] = static_cast<double>(found) / static_cast<double>(st.iterations());
        st.counters["searches"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
        delete d;
      },
      &state);
}
BENCHMARK(BM_PrefixSearch)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

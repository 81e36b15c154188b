// The completion dictionary's prefix search over a dictionary that fills its 54,272-byte arena:
// a request, the search and the result copied into the engine's 255 entries, for keys of one to
// four letters in turn (each differs from the one before, so every request searches). And the
// text-input engine's display string of a chat line with dictionary words, from its cache and
// rebuilt after every change, in the same run.
// Run: build/bench/text/completion_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/app.h"
#include "main/core/core.h"
#include "main/text/text_input.h"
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

// A Japanese-form engine over the full dictionary, in a text field whose line holds plain text
// and three dictionary words, with a word being typed at its cursor; its display string once a
// call, `rebuild` as after an edit (the cache cleared), else from the cache.
void displayString(benchmark::State& state, bool rebuild) {
  ee::Kernel kernel;
  struct Run {
    benchmark::State* st;
    bool rebuild;
  } run{&state, rebuild};
  kernel.run(
      [](void* p) {
        auto& r = *static_cast<Run*>(p);
        QeInitHeaps();
        app.lang_kind = LANGUAGE_JAPANESE;
        int words = 0;
        const std::vector<u8> image = fullDictionary(&words);
        auto* e = new NuTextInput;
        if (e) e->m_wordCompletion.init(NU_LANGUAGE_ENGLISH);
        if (!e || e->m_wordCompletion.loadImage(image.data(), static_cast<int>(image.size())) != 1) {
          r.st->SkipWithError("the dictionary did not load");
          delete e;
          return;
        }
        e->m_inputMode = NU_INPUTMODE_OFF;
        e->changeMode(NU_INPUTMODE_DIALOG, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 120, nullptr, nullptr, nullptr, 11);
        const std::string line = "Meet me at \xFD\x02\x02\x03\x07\xFD with the \xFD\x02\x02\x05\x11\xFD and a "
                                 "\xFD\x02\x02\x01\x02\xFD, ";
        e->setDecidedString(line.c_str());
        for (char c : std::string("tomorrow")) e->onChar(c);
        char shown[752];
        long long bytes = 0;
        for (auto _ : *r.st) {
          if (r.rebuild) e->m_cacheValid = 0;
          bytes += e->getDisplayString(shown, sizeof shown);
          benchmark::DoNotOptimize(shown);
        }
        r.st->counters["bytes shown"] = static_cast<double>(bytes) / static_cast<double>(r.st->iterations());
        delete e;
      },
      &run);
}
void BM_DisplayStringCached(benchmark::State& state) { displayString(state, false); }
void BM_DisplayStringRebuilt(benchmark::State& state) { displayString(state, true); }
BENCHMARK(BM_DisplayStringCached)->UseRealTime();
BENCHMARK(BM_DisplayStringRebuilt)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

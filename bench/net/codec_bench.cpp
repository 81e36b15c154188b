// The zone datagram codec: a full 1,400-byte datagram packed from the send queue, coded and
// enciphered, then deciphered, decoded and walked sub-packet by sub-packet; and the MD5
// digest against libcrypto's on the same buffers in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "main/net/engine_net/engine_net.h"
#include "main/net/game_prot/game_prot.h"

// libcrypto's MD5 of n bytes (libcrypto_md5.cpp: its MD5_CTX and ours cannot meet).
void libcryptoMd5(const unsigned char* p, std::size_t n, unsigned char* digest);

namespace {

struct Zone {
  HuffmanTable table;
  HuffmanTree tree;
  EN_ACV send, recv;
  EN_QUE que[30] = {};
  EN_QUE_SYS sys;
  EnNetHooks hooks;  // nothing reports; the clock reads 0
  unsigned char plain[10000];
  unsigned char code[EN_ACV_MAX_LEN];
  unsigned char text[10000];

  Zone() {
    newHuffmanTable(&table, sizeof table);
    newHuffmanTree(&tree, sizeof tree);
    const unsigned char key[] = "benchmark-key-16";
    enAcvCreate(&send, key, hooks);
    enAcvCreate(&recv, key, hooks);
    enQueInit(&sys, que, 30, 10);
    // Requests of mixed size and content, as a busy zone sends them: small numbers and zero
    // padding with some noise, more than one datagram holds, so that the packer fills one.
    std::mt19937 rng(3);
    for (int i = 0; i < 29; ++i) {
      EN_QUE* q = enQueSearch2(&sys, 21 + i, 0, 0);
      if (!q) break;
      const unsigned int size = 16 + 4 * (rng() % 24);
      q->Game.SetID(21 + i);
      for (unsigned int b = 0; b < size - 4; ++b)
        q->Game.Data()[b] = static_cast<unsigned char>(rng() % 3 ? rng() : rng() % 4);
      enQueSet(q, static_cast<int>(size), 0, hooks);
    }
  }
};

void BM_Datagram(benchmark::State& state) {
  Zone z;
  unsigned short cnt = 1;
  int coded = 0, subs = 0;
  for (auto _ : state) {
    // Nothing is acknowledged, so every datagram carries the same waiting requests.
    const unsigned int n = gpGamePacketSet(z.plain, &z.sys, cnt, cnt, 0, &z.table, z.hooks);
    cnt = static_cast<unsigned short>(cnt == 0xFFFF ? 1 : cnt + 1);
    coded = enAcvSet(z.code, sizeof z.code, &z.send, z.plain, n, &z.table, z.hooks);
    const int got = enAcvGet(z.text, sizeof z.text, &z.recv, &z.tree, z.code,
                             static_cast<unsigned int>(coded), z.hooks);
    subs = 0;
    unsigned int sum = 0;
    for (int at = 28; at < got;) {
      const GP_GAME* g = GP_GAME::at(z.text + at);
      if (g->Size() == 0) break;
      sum += g->ID() + gpServCommandMinSize(g->ID());
      at += static_cast<int>(g->Size());
      ++subs;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["datagram_bytes"] = coded;
  state.counters["sub_packets"] = subs;
  state.counters["datagrams"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Datagram);

// The steps apart, on the same datagram.
void BM_Step(benchmark::State& state) {
  Zone z;
  const unsigned int n = gpGamePacketSet(z.plain, &z.sys, 1, 1, 0, &z.table, z.hooks);
  const int coded = enAcvSet(z.code, sizeof z.code, &z.send, z.plain, n, &z.table, z.hooks);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        benchmark::DoNotOptimize(gpGamePacketSet(z.plain, &z.sys, 2, 2, 0, &z.table, z.hooks));
        break;
      case 1:
        benchmark::DoNotOptimize(enAcvSet(z.code, sizeof z.code, &z.send, z.plain, n, &z.table, z.hooks));
        break;
      default:
        benchmark::DoNotOptimize(enAcvGet(z.text, sizeof z.text, &z.recv, &z.tree, z.code,
                                          static_cast<unsigned int>(coded), z.hooks));
        break;
    }
  }
}
BENCHMARK(BM_Step)->ArgName("pack_set_get")->DenseRange(0, 2);

// Both digests over the same buffer, alternately, timed apart: the ratio is ours / libcrypto's.
void BM_Md5AgainstLibcrypto(benchmark::State& state) {
  std::vector<unsigned char> buf(static_cast<std::size_t>(state.range(0)));
  std::mt19937 rng(1);
  for (auto& b : buf) b = static_cast<unsigned char>(rng());
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, theirs{};
  unsigned char d[16];
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int k = 0; k < 16; ++k) {
      nu::MD5_CTX c;
      nu_MD5Init(&c);
      nu_MD5Update(&c, buf.data(), static_cast<unsigned int>(buf.size()));
      nu_MD5Final(&c);
      benchmark::DoNotOptimize(c.digest);
    }
    auto t1 = Clock::now();
    for (int k = 0; k < 16; ++k) {
      libcryptoMd5(buf.data(), buf.size(), d);
      benchmark::DoNotOptimize(d);
    }
    auto t2 = Clock::now();
    ours += t1 - t0;
    theirs += t2 - t1;
  }
  const double bytes =
      16.0 * static_cast<double>(buf.size()) * static_cast<double>(state.iterations());
  state.counters["ours_MBps"] = bytes / std::chrono::duration<double>(ours).count() / 1e6;
  state.counters["libcrypto_MBps"] = bytes / std::chrono::duration<double>(theirs).count() / 1e6;
  state.counters["ratio"] = std::chrono::duration<double>(ours).count() /
                            std::chrono::duration<double>(theirs).count();
}
BENCHMARK(BM_Md5AgainstLibcrypto)->Arg(1400)->Arg(64 * 1024);

}  // namespace

BENCHMARK_MAIN();

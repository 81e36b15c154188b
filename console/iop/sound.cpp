// The sound module stand-in. State lives in Impl under one lock: the two servers' threads
// change it as calls arrive, and a v-sync handler on the EE core moves it on once a field
// (effects ending, fades, the stream rings' play addresses, the host audio feed).
#include "console/iop/sound.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"

namespace console::iop {

namespace {

// Word n of a reply, which grows to hold it.
void put32(std::vector<u8>& d, u32 word, u32 v) {
  if (d.size() < 4 * word + 4) d.resize(4 * word + 4, 0);
  le::store32(d.data() + 4 * word, v);
}

// Word n of a request; one past its end reads as 0.
u32 word(const std::vector<u8>& d, u32 n) { return le::read32(d, 4 * std::size_t{n}).value_or(0); }

constexpr u32 kTransferSize = 0x10000;
constexpr u32 kInfoSize = 0x800;
constexpr u32 kSampleRate = 48000;
// Stereo frames per field at 59.94 fields a second: 48000 × 1001 / 60000.
constexpr u32 kFrameNumerator = kSampleRate * 1001;
constexpr u32 kFrameDenominator = 60000;
constexpr u32 kFramesPerUnit = 256;  // a 1024-byte unit: 256 left samples, then 256 right
constexpr u32 kHostQueueLimit = kSampleRate * 4 / 2;  // half a second of queued bytes

// Runs `fn` with the process's standard error going to a temporary file, and returns what
// was written there. Without a temporary file `fn` runs as it is.
std::string holdingStandardError(const std::function<void()>& fn) {
  std::fflush(stderr);
  std::FILE* held = std::tmpfile();
  const int saved = held ? dup(STDERR_FILENO) : -1;
  if (saved < 0 || dup2(fileno(held), STDERR_FILENO) < 0) {
    if (saved >= 0) close(saved);
    if (held) std::fclose(held);
    fn();
    return {};
  }
  fn();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string text;
  std::rewind(held);
  char buf[512];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, held)) > 0;) text.append(buf, n);
  std::fclose(held);
  return text;
}

// SDL2's audio output for 48 kHz 16-bit stereo: the device, or 0 with the reason.
u32 openSdlAudio(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *why = SDL_GetError();
    return 0;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = 1024;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device) {
    *why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return 0;
  }
  SDL_PauseAudioDevice(device, 0);
  return device;
}

// A value moving to a target over some fields.
struct Ramp {
  float value = 127, target = 127;
  s32 left = 0;
  void set(float v) {
    value = target = v;
    left = 0;
  }
  void to(float v, s32 fields) {
    if (fields <= 0) return set(v);
    target = v;
    left = fields;
  }
  bool step() {  // true when it arrived this field
    if (left <= 0) return false;
    value += (target - value) / static_cast<float>(left);
    if (--left == 0) {
      value = target;
      return true;
    }
    return false;
  }
};

struct Effect {
  s32 id = 0, number = 0;
  Ramp volume, pan;
  s32 fieldsLeft = -1;  // -1: a loop
  bool fadingOut = false;
};

struct Held {
  s32 number = 0;
  bool loop = false;
};

struct Stream {
  u32 area = 0, size = 0;
  int state = 0;  // 0 stopped, 1 playing, 2 paused
  u64 frame = 0;  // play position in stereo frames
  u32 remainder = 0;
  Ramp volume;
  u32 playAddress() const {
    if (!area || size < 1024) return area;
    u64 total = size / 1024 * kFramesPerUnit;
    u64 f = frame % total;
    return area + static_cast<u32>(f / kFramesPerUnit * 1024 + f % kFramesPerUnit * 2);
  }
};

bool guardedOpcode(int op, const u8* entry) {
  switch (op) {
    case 7: case 12: case 13: case 14: case 17: case 18: case 37: case 38:
    case 51: case 54: case 59:
      return true;
    case 39:
      return le::load32(entry + 8) == 1;
    default:
      return false;
  }
}

u32 entrySize(int op) { return (op == 11 || op == 36) ? 64 : (op == 51 || op == 59) ? 128 : 32; }

SoundModule* g_current = nullptr;
std::mutex g_currentMu;

}  // namespace

struct SoundModule::Impl : std::enable_shared_from_this<SoundModule::Impl> {
  SoundOptions opt;
  Iop* iop = nullptr;
  ee::Kernel* kernel = nullptr;
  int vsyncId = -1;
  mutable std::mutex mu;

  int environment = 0;
  u32 statusAddress = 0;
  std::string projectBase;
  u32 transfer = 0, waveInfo = 0, musicInfo = 0;
  u32 flushes = 0;
  std::vector<int> opcodes;
  std::deque<Held> held;
  std::vector<Effect> effects;
  s32 tuneRead = 0;
  bool musicPlaying = false;
  bool musicFadingOut = false;
  Ramp musicVolume;
  bool vagPrepared = false, vagPlaying = false;
  std::string vagName;
  s32 vagFieldsLeft = 0;
  Ramp vagVolume, vagPan;
  Stream streams[2];
  bool digital = false;
  u32 errors[3] = {};
  u32 written[16] = {};  // status words as last written to the EE
  bool writtenValid = false;

  // Standby: calls waiting for their guarded command, and commands done before their call.
  std::deque<CallPtr> standbyCalls;
  std::deque<u32> guardedDone;  // the answer's delay in fields
  u32 standbyAnswered = 0;

  SDL_AudioDeviceID device = 0;
  u64 pcmFramesOut = 0;
  std::vector<u8> ring;
  std::vector<s16> mix;

  // ---- effects ---------------------------------------------------------------------------
  const Held* findHeld(s32 number) const {
    for (const Held& h : held)
      if (h.number == number) return &h;
    return nullptr;
  }
  bool effectPlaying(s32 number) const {
    for (const Effect& e : effects)
      if (e.number == number) return true;
    return false;
  }
  void hold(s32 number, bool loop) {
    held.erase(std::remove_if(held.begin(), held.end(), [&](const Held& h) { return h.number == number; }),
               held.end());
    held.push_back({number, loop});
    while (held.size() > opt.heldLimit) {
      auto it = std::find_if(held.begin(), held.end(), [&](const Held& h) { return !effectPlaying(h.number); });
      held.erase(it == held.end() ? held.begin() : it);
    }
  }
  void drop(s32 number) {
    held.erase(std::remove_if(held.begin(), held.end(), [&](const Held& h) { return h.number == number; }),
               held.end());
  }
  template <class F>
  void forEffects(s32 id, s32 number, F&& f) {
    for (Effect& e : effects)
      if (id != 0 ? e.id == id : e.number == number) f(e);
  }
  void removeEffects(s32 id, s32 number) {
    effects.erase(std::remove_if(effects.begin(), effects.end(),
                                 [&](const Effect& e) { return id != 0 ? e.id == id : e.number == number; }),
                  effects.end());
  }

  // The effect data staged by the game: SeSepHEAD blocks one after another.
  void takeSeparateData(u32 size) {
    size = std::min(size, kTransferSize);
    std::vector<u8> bytes(size);
    if (!size || !iop->memory().read(transfer, bytes.data(), size)) return;
    u32 at = 0;
    while (at + 16 <= size) {
      s32 number = le::loadS32(&bytes[at + 8]);
      u32 raw = le::load32(&bytes[at + 12]);
      u32 n = raw & 0x7FFFFFFFu;
      if (n < 16 || n > size - at) {
        ++errors[1];  // a damaged block: the rest cannot be found
        return;
      }
      hold(number, (raw >> 31) != 0);
      at += n;
    }
  }

  struct Play {
    int op;
    s32 kind, id, number, pan, volume, time;
  };
  void startPlay(const Play& p) {
    {
      const Held* h = findHeld(p.number);
      if (!h) {
        ++errors[0];  // no data for it: nothing plays
        return;
      }
      Effect fx;
      fx.id = p.id;
      fx.number = p.number;
      fx.pan.set(static_cast<float>(p.pan));
      fx.volume.set(static_cast<float>(p.volume));
      fx.fieldsLeft = p.op == 41 && p.time > 0 ? p.time : h->loop ? -1 : static_cast<s32>(opt.effectFields);
      effects.push_back(fx);
    }
  }

  // ---- one command entry -----------------------------------------------------------------
  void command(int op, const u8* e) {
    auto w = [&](int n) { return le::loadS32(e + 4 * n); };
    opcodes.push_back(op);

    switch (op) {
      case 15:  // music stop
        musicPlaying = false;
        break;
      case 16:  // music clear
        musicPlaying = false;
        tuneRead = 0;
        break;
      case 18:  // music read
        musicPlaying = false;
        tuneRead = w(1);
        break;
      case 19: case 20: case 21: case 22:  // music play forms
        if (tuneRead != 0 && (op != 19 || w(1) == tuneRead)) {
          musicPlaying = true;
          musicFadingOut = false;
        } else {
          ++errors[0];
        }
        break;
      case 25:
        musicVolume.set(static_cast<float>(w(2)));
        break;
      case 26:
        musicVolume.to(static_cast<float>(w(3)), w(2));
        musicFadingOut = false;
        break;
      case 33:  // music fade-out, then stop
        if (w(2) <= 0) {
          musicPlaying = false;
          musicFadingOut = false;
        } else if (musicPlaying) {
          musicVolume.to(0, w(2));
          musicFadingOut = true;
        }
        break;
      case 34:
        removeEffects(w(2), w(3));
        break;
      case 35:
        if (w(1) == -1) {
          held.clear();
        } else {
          drop(w(1));
        }
        break;
      case 36:
        for (int i = 0; i < 256; ++i)
          if (le::load32(e + 32 + 4 * (i / 32)) >> (i % 32) & 1) drop(i);
        break;
      case 38:
        takeSeparateData(static_cast<u32>(w(1)));
        break;
      case 40:
      case 41:
        startPlay({op, w(1), w(2), w(3), w(4), w(5), w(6)});
        break;
      case 42:
        forEffects(w(2), w(3), [&](Effect& fx) { fx.volume.set(static_cast<float>(w(4))); });
        break;
      case 43:
        forEffects(w(2), w(3), [&](Effect& fx) { fx.volume.to(static_cast<float>(w(5)), w(4)); });
        break;
      case 44:
        forEffects(w(2), w(3), [&](Effect& fx) { fx.pan.set(static_cast<float>(w(4))); });
        break;
      case 45:
        forEffects(w(2), w(3), [&](Effect& fx) { fx.pan.to(static_cast<float>(w(5)), w(4)); });
        break;
      case 48:
        if (w(4) <= 0) {
          removeEffects(w(2), w(3));
        } else {
          forEffects(w(2), w(3), [&](Effect& fx) {
            fx.volume.to(0, w(4));
            fx.fadingOut = true;
          });
        }
        break;
      case 49:
        vagPlaying = false;
        break;
      case 50: {
        Stream& s = streams[w(1) & 1];
        if (w(2) == 1) {
          if (s.state == 1) s.state = 2;
        } else {
          s.state = 0;
          s.frame = 0;
          s.remainder = 0;
        }
        break;
      }
      case 51:
      case 59: {
        char name[117] = {};
        std::memcpy(name, e + 12, 116);
        vagName = name;
        vagPrepared = true;
        break;
      }
      case 52:
      case 60:
        if (vagPrepared) {
          vagPlaying = true;
          vagFieldsLeft = static_cast<s32>(opt.vagFields);
          vagVolume.set(static_cast<float>(w(1)));
          vagPan.set(static_cast<float>(w(2)));
        } else {
          ++errors[0];
        }
        break;
      case 53: {
        Stream& s = streams[w(1) & 1];
        if (s.area) s.state = 1;
        break;
      }
      case 54:
        digital = w(1) == 0;
        break;
      case 55:
        vagVolume.set(static_cast<float>(w(1)));
        break;
      case 56:
        vagVolume.to(static_cast<float>(w(2)), w(1));
        break;
      case 57:
        vagPan.set(static_cast<float>(w(1)));
        break;
      case 58:
        vagPan.to(static_cast<float>(w(2)), w(1));
        break;
      case 61:
        for (Stream& s : streams) s.volume.set(static_cast<float>(w(1)));
        break;
      case 62:
        for (Stream& s : streams) s.volume.to(static_cast<float>(w(2)), w(1));
        break;
      default:
        break;  // settings the stand-in has nothing to model for
    }
    if (guardedOpcode(op, e)) {
      u32 delay = op == 18 ? opt.musicReadFields : (op == 51 || op == 59) ? opt.vagStandbyFields : 0;
      guardedDone.push_back(delay);
      matchStandby();
    }
  }

  // Answers standby calls in order, each once its guarded command has been carried out.
  void matchStandby() {
    while (!standbyCalls.empty() && !guardedDone.empty()) {
      CallPtr c = std::move(standbyCalls.front());
      standbyCalls.pop_front();
      u32 delay = guardedDone.front();
      guardedDone.pop_front();
      u32 serial = word(c->data(), 1);
      c->data().assign(64, 0);
      put32(c->data(), 0, serial);
      standbyAnswered = serial;
      c->delayReply(delay);
      c->finish();
    }
  }

  // ---- reports and status words ------------------------------------------------------------
  u32 musicState() const { return musicPlaying ? 1 : 0; }
  u32 effectState() const { return effects.empty() ? 0 : 1; }
  u32 vagState() const { return vagPlaying ? 1 : 0; }

  // The status words that changed since they were last written; empty when none.
  std::vector<std::pair<u32, u32>> statusChanges() {
    u32 now[16] = {};
    for (int ch = 0; ch < 2; ++ch) {
      const Stream& s = streams[ch];
      now[ch] = (static_cast<u32>(static_cast<u8>(s.state)) << 24) | (s.playAddress() & 0xFFFFFF);
    }
    now[3] = vagState();
    for (int i = 0; i < 3; ++i) now[13 + i] = errors[i];
    std::vector<std::pair<u32, u32>> out;
    for (u32 i = 0; i < 16; ++i)
      if (!writtenValid || now[i] != written[i]) {
        out.emplace_back(i, now[i]);
        written[i] = now[i];
      }
    writtenValid = true;
    return out;
  }
  // From a server thread: through the IOP's DMA into main memory.
  void publishStatus() {
    if (!statusAddress) return;
    for (auto [i, v] : statusChanges()) {
      std::vector<u8> b(4);
      put32(b, 0, v);
      iop->writeEe(statusAddress + 4 * i, std::move(b));
    }
  }
  // On the EE core (the v-sync handler): directly.
  void publishStatusOnCore() {
    if (!statusAddress) return;
    for (auto [i, v] : statusChanges()) {
      if (u8* p = ee::resolve(statusAddress + 4 * i, 4)) {
        std::vector<u8> b(4);
        put32(b, 0, v);
        std::memcpy(p, b.data(), 4);
      }
    }
  }

  // ---- server 0x1000 -----------------------------------------------------------------------
  void serveCommand(const CallPtr& c) {
    std::lock_guard lk(mu);
    std::vector<u8>& d = c->data();
    switch (c->function()) {
      case 0: {
        ++flushes;
        // Effect data staged this frame travels behind the plays that need it, in the same
        // batch: the module takes a batch's data commands first, then the rest, each in order.
        u32 n = static_cast<u32>(d.size()) & ~31u;
        for (int pass = 0; pass < 2; ++pass) {
          for (u32 at = 0; at < n;) {
            int op = static_cast<int>(le::load32(&d[at]));
            if (op < 0 || op > 62 || at + entrySize(op) > n) {
              errors[2] = static_cast<u32>(op);  // the rest of the queue cannot be read
              break;
            }
            if ((op >= 35 && op <= 38) == (pass == 0)) command(op, &d[at]);
            at += entrySize(op);
          }
        }
        d.assign(64, 0);
        put32(d, 0, static_cast<u32>(effects.size()));
        put32(d, 1, static_cast<u32>(held.size()));
        put32(d, 4, musicState());
        put32(d, 6, effectState());
        put32(d, 12, vagState());
        break;
      }
      case 1: {
        environment = static_cast<int>(word(d, 0));
        statusAddress = word(d, 1);
        writtenValid = false;
        if (!transfer) transfer = iop->memory().allocate(kTransferSize);
        if (!waveInfo) waveInfo = iop->memory().allocate(kInfoSize);
        if (!musicInfo) musicInfo = iop->memory().allocate(kInfoSize);
        d.assign(64, 0);
        put32(d, 0, transfer);
        put32(d, 1, waveInfo);
        put32(d, 2, musicInfo);
        break;
      }
      case 2: {
        char path[65] = {};
        if (!d.empty()) std::memcpy(path, d.data(), std::min<size_t>(64, d.size()));
        projectBase = path;
        d.assign(64, 0);
        break;
      }
      case 3: {
        static const char kText[] = "IOPSOUND stand-in";
        d.assign(64, 0);
        std::memcpy(d.data(), kText, sizeof kText);
        break;
      }
      case 7:
        d.assign(64, 0);
        put32(d, 0, musicState());
        break;
      case 8: {
        u32 size = word(d, 1);
        d.assign(64, 0);
        put32(d, 0, size <= kTransferSize ? transfer : 0);
        break;
      }
      case 10: {
        s32 id = static_cast<s32>(word(d, 1));
        bool playing = std::any_of(effects.begin(), effects.end(), [&](const Effect& e) { return e.id == id; });
        d.assign(64, 0);
        put32(d, 0, playing ? 1 : 0);
        break;
      }
      case 11: {
        // Ids of effects playing, then the numbers of the effect data held: 48 words in all.
        u32 c0 = static_cast<u32>(std::min<size_t>(effects.size(), 48));
        u32 c1 = static_cast<u32>(std::min<size_t>(held.size(), 48 - c0));
        d.assign(std::max<u32>(c->receiveSize(), 208), 0);
        put32(d, 0, c0);
        put32(d, 1, c1);
        for (u32 i = 0; i < c0; ++i) put32(d, 4 + i, static_cast<u32>(effects[i].id));
        for (u32 i = 0; i < c1; ++i) put32(d, 4 + c0 + i, static_cast<u32>(held[i].number));
        break;
      }
      case 12:
        d.assign(64, 0);
        put32(d, 0, effectState());
        break;
      case 14: {
        Stream& s = streams[word(d, 0) & 1];
        u32 size = word(d, 1);
        if (s.area) iop->memory().release(s.area);
        s = Stream{};
        if (size) {
          s.area = iop->memory().allocate(size);
          s.size = s.area ? size : 0;
        }
        d.assign(64, 0);
        put32(d, 0, s.area);
        break;
      }
      case 16: {
        const Stream& s = streams[word(d, 0) & 1];
        d.assign(64, 0);
        put32(d, 0, (static_cast<u32>(static_cast<u8>(s.state)) << 24) | (s.playAddress() & 0xFFFFFF));
        break;
      }
      case 26:
        d.assign(64, 0);
        put32(d, 0, 48);  // voices
        put32(d, 1, static_cast<u32>(std::min<size_t>(effects.size(), 48)));
        break;
      default:
        d.assign(64, 0);
        break;
    }
    publishStatus();
  }

  // ---- server 0x1001 -----------------------------------------------------------------------
  void serveStandby(const CallPtr& c) {
    std::lock_guard lk(mu);
    if (c->function() != 0) {
      c->data().assign(64, 0);
      return;
    }
    c->defer();
    standbyCalls.push_back(c);
    matchStandby();
  }

  // ---- once a field, on the EE core --------------------------------------------------------
  void tick() {
    std::lock_guard lk(mu);
    for (Effect& e : effects) {
      e.pan.step();
      if (e.volume.step() && e.fadingOut) e.fieldsLeft = 0;
      if (e.fieldsLeft > 0) --e.fieldsLeft;
    }
    effects.erase(std::remove_if(effects.begin(), effects.end(), [](const Effect& e) { return e.fieldsLeft == 0; }),
                  effects.end());
    if (musicVolume.step() && musicFadingOut) {
      musicPlaying = false;
      musicFadingOut = false;
    }
    vagVolume.step();
    vagPan.step();
    if (vagPlaying && --vagFieldsLeft <= 0) vagPlaying = false;

    u32 frames[2] = {};
    for (int ch = 0; ch < 2; ++ch) {
      Stream& s = streams[ch];
      s.volume.step();
      if (s.state != 1 || s.size < 1024) continue;
      u32 acc = s.remainder + kFrameNumerator;
      frames[ch] = acc / kFrameDenominator;
      s.remainder = acc % kFrameDenominator;
      if (device) feed(s, frames[ch], ch);
      s.frame = (s.frame + frames[ch]) % (s.size / 1024 * kFramesPerUnit);
    }
    if (device && !mix.empty()) {
      if (SDL_GetQueuedAudioSize(device) < kHostQueueLimit) {
        SDL_QueueAudio(device, mix.data(), static_cast<u32>(mix.size() * sizeof(s16)));
        pcmFramesOut += mix.size() / 2;
      }
      mix.clear();
    }
    publishStatusOnCore();
  }

  // Mixes `frames` stereo frames of a stream's ring into the host buffer. Bursts for the
  // digital output (channel 0 in digital mode) are not sound: they are skipped.
  void feed(const Stream& s, u32 frames, int ch) {
    if (digital && ch == 0) return;
    ring.resize(s.size);
    if (!iop->memory().read(s.area, ring.data(), s.size)) return;
    if (mix.size() < 2 * frames) mix.resize(2 * frames, 0);
    u64 total = s.size / 1024 * kFramesPerUnit;
    float gain = s.volume.value / 127.0f;
    for (u32 k = 0; k < frames; ++k) {
      u64 f = (s.frame + k) % total;
      size_t at = static_cast<size_t>(f / kFramesPerUnit * 1024 + f % kFramesPerUnit * 2);
      for (int side = 0; side < 2; ++side) {
        const u8* p = &ring[at + side * 512];
        s16 sample = le::loadS16(p);
        int v = mix[2 * k + side] + static_cast<int>(static_cast<float>(sample) * gain);
        mix[2 * k + side] = static_cast<s16>(std::clamp(v, -32768, 32767));
      }
    }
  }

  // The audio back ends that SDL2 tries print many lines of their own while they look for
  // a device that is not there (the ALSA library above all). Those are held back: without
  // a device the module says so in one line and stays silent; with one, what was held back
  // is passed on.
  void openHostAudio() {
    if (!opt.hostAudio) return;
    std::string why;
    const std::string noise = holdingStandardError([&] {
      device = opt.openDevice ? opt.openDevice(&why) : openSdlAudio(&why);
    });
    SDL_TLSCleanup();  // drivers tried and refused leave error text in this thread's storage
    if (device) {
      std::fputs(noise.c_str(), stderr);
      return;
    }
    std::fprintf(stderr, "host: no audio device (%s): the sound stays silent\n",
                 why.empty() ? "none found" : why.c_str());
  }

  void closeHostAudio() {
    if (!device) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // the last user frees SDL's own state
  }

  SoundSnapshot snapshot() const {
    std::lock_guard lk(mu);
    SoundSnapshot s;
    s.environment = environment;
    s.statusAddress = statusAddress;
    s.projectBase = projectBase;
    s.flushes = flushes;
    s.opcodes = opcodes;
    for (const Held& h : held) s.held.push_back(h.number);
    for (const Effect& e : effects) {
      s.effects.push_back({e.id, e.number, static_cast<s32>(e.volume.value),
                           static_cast<s32>(e.pan.value), e.fieldsLeft});
    }
    s.tuneRead = tuneRead;
    s.musicPlaying = musicPlaying;
    s.musicVolume = static_cast<s32>(musicVolume.value);
    s.vagPlaying = vagPlaying;
    s.vagName = vagName;
    s.standbyAnswered = standbyAnswered;
    for (int ch = 0; ch < 2; ++ch) {
      s.streamState[ch] = streams[ch].state;
      s.streamArea[ch] = streams[ch].area;
      s.streamSize[ch] = streams[ch].size;
      s.streamPlayAddress[ch] = streams[ch].playAddress();
    }
    s.digital = digital;
    s.pcmFramesOut = pcmFramesOut;
    s.hostDevice = device != 0;
    return s;
  }
};

SoundModule::SoundModule(SoundOptions options) : impl_(std::make_shared<Impl>()) {
  impl_->opt = options;
  std::lock_guard lk(g_currentMu);
  g_current = this;
}

SoundModule::~SoundModule() {
  stop();
  std::lock_guard lk(g_currentMu);
  if (g_current == this) g_current = nullptr;
}

int SoundModule::start(Iop& iop, const std::vector<std::string>&) {
  impl_->iop = &iop;
  impl_->kernel = ee::Kernel::current();
  std::shared_ptr<Impl> impl = impl_;
  if (!iop.registerServer(kSoundCommandServer, [impl](const CallPtr& c) { impl->serveCommand(c); }) ||
      !iop.registerServer(kSoundStandbyServer, [impl](const CallPtr& c) { impl->serveStandby(c); }))
    return -1;
  if (impl_->kernel) impl_->vsyncId = impl_->kernel->addVSyncHandler([impl](u64) { impl->tick(); });
  impl_->openHostAudio();
  return 0;
}

void SoundModule::stop() {
  if (impl_->vsyncId >= 0 && impl_->kernel && impl_->kernel == ee::Kernel::current())
    impl_->kernel->removeVSyncHandler(impl_->vsyncId);
  impl_->vsyncId = -1;
  impl_->closeHostAudio();
  std::lock_guard lk(impl_->mu);
  impl_->standbyCalls.clear();  // unanswered: the reboot drops them
  impl_->guardedDone.clear();
}

SoundSnapshot SoundModule::snapshot() const { return impl_->snapshot(); }

void registerSoundModule(Iop& iop, SoundOptions options) {
  iop.registerModule(kSoundModulePath, [options] { return std::make_unique<SoundModule>(options); });
}

SoundModule* currentSoundModule() {
  std::lock_guard lk(g_currentMu);
  return g_current;
}

}  // namespace console::iop

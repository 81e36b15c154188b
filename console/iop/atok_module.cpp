// The engine module "atok100.erx": server kAtokServer over one AtokEngine. The dictionaries
// arrive by SIF DMA into an area the module takes from IOP memory (function 0) and stay there
// while the engine runs.
#include <cstring>
#include <mutex>

#include "console/bytes/bytes.h"
#include "console/iop/atok.h"
#include "console/iop/iop.h"

namespace console::iop {

namespace {

// Reads a fixed-size text field up to its terminator. The flag is only ever cleared, so a caller
// can set it once, read several fields and test it at the end.
std::string field(const std::vector<u8>& d, std::size_t at, std::size_t size, bool* ok) {
  if (d.size() < at + size) {
    *ok = false;
    return {};
  }
  const char* p = reinterpret_cast<const char*>(d.data() + at);
  const std::size_t n = strnlen(p, size);
  if (n == size) *ok = false;  // no terminator inside the field
  return std::string(p, n);
}

// Requests run on the server's thread while stop() comes from another, so both take mu_ before
// touching the engine or the area. An area_ of 0 means that none is held.
class AtokModule : public Module {
 public:
  int start(Iop& iop, const std::vector<std::string>&) override {
    iop_ = &iop;
    // The handler keeps a plain pointer to this module, so the server has to be stopped before the
    // module is destroyed; Iop::shutdown() works in that order.
    return iop.registerServer(kAtokServer, [this](const CallPtr& c) { serve(*c); }) ? 0 : -1;
  }
  // The area is only forgotten here, not released: Iop::shutdown() clears the whole memory after
  // stopping the modules.
  void stop() override {
    std::lock_guard lock(mu_);
    engine_.reset();
    area_ = 0;
  }

 private:
  // Reads the i-th little-endian word of a request. A word the request is too short for reads as
  // 0, so handlers where 0 is a meaningful value check the size themselves.
  u32 word(const std::vector<u8>& d, std::size_t i) const { return d.size() >= 4 * i + 4 ? le::load32(&d[4 * i]) : 0; }

  void reply(Call& c, const AtokStatus& s) {
    auto& d = c.data();
    d.assign(std::max(c.receiveSize(), kAtokStatusBytes), 0);
    putAtokStatus(s, d.data());
  }
  void replyWord(Call& c, s32 v) {
    auto& d = c.data();
    d.assign(std::max<u32>(c.receiveSize(), 4), 0);
    le::store32(d.data(), static_cast<u32>(v));
  }
  AtokStatus withResult(s32 r) {
    AtokStatus s = engine_.status();
    s.result = r;
    return s;
  }

  // Clearing area_ makes a second call harmless and makes a later start request fail until a new
  // area is prepared.
  void release() {
    if (area_) iop_->memory().release(area_);
    area_ = 0;
  }

  void serve(Call& c) {
    std::lock_guard lock(mu_);
    // The reply is built in the same buffer that holds the request, so the request is copied out
    // first.
    const std::vector<u8> in = c.data();
    switch (c.function()) {
      case kAtokFnPrepare: {
        const u32 sys = word(in, 0), usr = word(in, 1);
        // The earlier area goes even if the new sizes are then refused.
        release();
        if (sys == 0 || sys > kAtokDicMax || usr > kAtokDicMax) return replyWord(c, -1);
        // Rounds up to a multiple of 16: 100 bytes become 115 & ~15 = 112. areaSize_ keeps the
        // unrounded sum, which is the limit that a start request is checked against.
        area_ = iop_->memory().allocate((sys + usr + 15) & ~15u);
        areaSize_ = sys + usr;
        auto& d = c.data();
        d.assign(std::max<u32>(c.receiveSize(), 8), 0);
        le::store32(d.data(), area_ ? 1 : static_cast<u32>(-1));
        le::store32(d.data() + 4, area_);
        return;
      }
      case kAtokFnStart: {
        const u32 at = word(in, 0), sys = word(in, 1), usr = word(in, 2);
        // The caller must name the address that prepare returned. A refusal here keeps the area,
        // so the start can be tried again; a failed load below gives it up and needs a new
        // prepare.
        if (!area_ || at != area_ || sys == 0 || sys + usr > areaSize_) return reply(c, withResult(-1));
        std::vector<u8> bytes(sys + usr);
        if (!iop_->memory().read(area_, bytes.data(), sys + usr)) return reply(c, withResult(-1));
        bool userOk = false;
        // The user dictionary lies directly behind the system one, hence the offset of sys. With a
        // user size of 0 the engine gets a null pointer.
        if (!engine_.load(bytes.data(), sys, usr ? bytes.data() + sys : nullptr, usr, &userOk)) {
          release();
          return reply(c, withResult(-1));
        }
        if (!userOk) {
          engine_.reset();
          release();
          // -2 tells a refused user dictionary apart from the other failures, which give -1. The
          // engine has loaded by then, so it is reset first.
          return reply(c, withResult(-2));
        }
        return reply(c, withResult(1));
      }
      case kAtokFnExit:
        engine_.reset();
        release();
        return reply(c, withResult(1));
      case kAtokFnKanji:
        if (!engine_.loaded()) return reply(c, withResult(0));
        engine_.kanji(word(in, 0) != 0);
        return reply(c, withResult(1));
      case kAtokFnEdit: {
        const int r = engine_.edit(word(in, 0), word(in, 1));
        return reply(c, withResult(r));
      }
      case kAtokFnStatus: return reply(c, withResult(engine_.loaded() ? 1 : 0));
      case kAtokFnGetConfig: {
        auto& d = c.data();
        d.assign(std::max<u32>(c.receiveSize(), 4 + 4 * kAtokConfigWords), 0);
        le::store32(d.data(), engine_.loaded() ? 1 : 0);
        const AtokConfig cfg = engine_.config();
        for (int i = 0; i < kAtokConfigWords; ++i) le::store32(d.data() + 4 + 4 * i, static_cast<u32>(cfg[static_cast<std::size_t>(i)]));
        return;
      }
      case kAtokFnSetConfig: {
        // Word 0 goes to setConfig() on its own and the settings start at word 1. The size is
        // checked because word() would turn missing settings into zeros.
        if (!engine_.loaded() || in.size() < 4 + 4 * kAtokConfigWords) return replyWord(c, 0);
        AtokConfig cfg{};
        for (int i = 0; i < kAtokConfigWords; ++i) cfg[static_cast<std::size_t>(i)] = static_cast<s32>(word(in, static_cast<std::size_t>(i) + 1));
        return replyWord(c, engine_.setConfig(word(in, 0), cfg));
      }
      case kAtokFnCandidates: {
        auto& d = c.data();
        d.assign(std::max(c.receiveSize(), 12u), 0);
        const auto list = engine_.candidates();
        std::size_t at = 12;
        u32 n = 0;
        for (const AtokCandidate& k : list) {
          // The 2 is for the terminators after text and reading, already present because the
          // buffer was zeroed. With 4 bytes of text and 6 of reading, the entry takes 12 bytes:
          // text at 12, reading at 17, next entry at 24.
          const std::size_t need = k.text.size() + k.reading.size() + 2;
          if (at + need > d.size()) break;  // what does not fit is not listed
          std::memcpy(&d[at], k.text.data(), k.text.size());
          std::memcpy(&d[at + k.text.size() + 1], k.reading.data(), k.reading.size());
          at += need;
          ++n;
        }
        le::store32(d.data(), list.empty() ? 0 : 1);
        le::store32(d.data() + 4, n);
        le::store32(d.data() + 8, engine_.status().candidate);
        return;
      }
      case kAtokFnRegister:
      case kAtokFnDelete: {
        bool ok = in.size() >= kAtokWordRecord;
        // The record holds the reading in bytes 4 to 55 and the word in 56 to 99; the low byte of
        // word 0 is passed on as pos.
        const std::string reading = field(in, 4, 52, &ok), w = field(in, 56, 44, &ok);
        if (!ok) return replyWord(c, kAtokRegBadReading);
        const int pos = static_cast<int>(word(in, 0) & 0xFF);
        return replyWord(c, c.function() == kAtokFnRegister ? engine_.registerWord(reading, w, pos)
                                                            : engine_.deleteWord(reading, w, pos));
      }
      case kAtokFnUserImage: {
        auto& d = c.data();
        d.assign(std::max<u32>(c.receiveSize(), 4), 0);
        if (!engine_.loaded()) return le::store32(d.data(), static_cast<u32>(-1));
        const std::vector<u8> img = engine_.userImage();
        // The image is sent whole or not at all; the 4 bytes are for the length in front of it.
        if (img.size() + 4 > d.size()) return le::store32(d.data(), static_cast<u32>(-1));
        le::store32(d.data(), static_cast<u32>(img.size()));
        std::memcpy(&d[4], img.data(), img.size());
        return;
      }
      default: return replyWord(c, -1);
    }
  }

  Iop* iop_ = nullptr;
  std::mutex mu_;
  AtokEngine engine_;
  u32 area_ = 0, areaSize_ = 0;
};

}  // namespace

void registerAtokModule(Iop& iop) {
  iop.registerModule(kAtokModulePath, [] { return std::make_unique<AtokModule>(); });
}

}  // namespace console::iop

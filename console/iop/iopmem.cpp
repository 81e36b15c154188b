// The memory and module server "KVIOPMEM.IRX": server 0x800 loads, pushes and pops modules,
// keeps numbered readiness flags, reads the battery clock and reports the IOP's status.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>

#include "console/bytes/bytes.h"
#include "console/iop/iop.h"
#include "console/iop/atok.h"
#include "console/iop/modules.h"

namespace console::iop {

namespace {

// A zero-terminated string from a fixed field; the last byte always ends it.
std::string field(const std::vector<u8>& d, u32 off, u32 size) {
  std::string s;
  for (u32 i = 0; i + 1 < size && d[off + i] != 0; ++i) s.push_back(static_cast<char>(d[off + i]));
  return s;
}

u8 bcd(int v) { return static_cast<u8>((v / 10) << 4 | (v % 10)); }

// The file name of a path, upper case.
std::string baseName(const std::string& path) {
  std::string n = Iop::normalisePath(path);
  auto slash = n.find_last_of('/');
  if (slash != std::string::npos) n = n.substr(slash + 1);
  auto colon = n.find_last_of(':');
  if (colon != std::string::npos) n = n.substr(colon + 1);
  for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return n;
}

class MemoryServer : public Module {
 public:
  explicit MemoryServer(std::function<s64()> clock) : clock_(std::move(clock)) {}

  int start(Iop& iop, const std::vector<std::string>&) override {
    iop_ = &iop;
    return iop.registerServer(kMemoryServer, [this](const CallPtr& c) { serve(c); }) ? 0 : -1;
  }

 private:
  struct Pushed {
    u32 address;
    u32 size;
  };

  void serve(const CallPtr& c) {
    auto& d = c->data();
    if (d.size() < kMemBufferSize) {
      // A request shorter than the buffer cannot be read; answer with an error only.
      d.assign(std::max<std::size_t>(c->receiveSize(), 4), 0);
      le::store32(&d[0], static_cast<u32>(-1));
      return;
    }
    s32 result = 0;
    switch (c->function()) {
      case kMemGetFlag: {
        u32 n = le::load32(&d[4]);
        result = n < static_cast<u32>(kReadinessFlags) ? flags_[n] : 0;
        break;
      }
      case kMemSetFlag: {
        u32 n = le::load32(&d[4]);
        if (n < static_cast<u32>(kReadinessFlags)) flags_[n] = le::loadS32(&d[8]);
        else result = -1;
        break;
      }
      case kMemGetClock: {
        auto rec = japanClockRecord(clock_());
        std::memcpy(d.data() + 4, rec.data(), rec.size());
        break;
      }
      case kMemIopStatus:
        status(d);
        break;
      case kMemLoadErx:
      case kMemTransferLoadErx:
        result = load(d, 0);
        break;
      case kMemPushErx:
      case kMemPushIrx:
        result = load(d, le::load32(&d[kMemWord196]));
        break;
      case kMemTransferPushErx:
        result = load(d, le::load32(&d[kMemWord204]));
        break;
      case kMemPop:
        if (pushed_.empty()) {
          result = -1;
        } else {
          iop_->memory().release(pushed_.back().address);
          pushed_.pop_back();
        }
        break;
      default:
        result = -1;
        break;
    }
    le::store32(&d[0], static_cast<u32>(result));
  }

  // Loads the named module, first taking an IOP memory area of `area` bytes when pushing.
  s32 load(const std::vector<u8>& d, u32 area) {
    std::string path = field(d, kMemPathOffset, kMemPathSize);
    std::string args = field(d, kMemArgsOffset, kMemArgsSize);
    if (path.empty()) return kLoadBadArgument;
    u32 address = 0;
    if (area != 0) {
      address = iop_->memory().allocate(area);
      if (address == 0) return -1;  // no room for the area
    }
    std::vector<std::string> argv;
    if (!args.empty()) argv.push_back(args);
    int id = iop_->loadModule(path, argv);
    if (id < 0) {
      if (address) iop_->memory().release(address);
      return id;
    }
    ++loads_;
    if (address) pushed_.push_back({address, area});
    std::string name = baseName(path);
    if (name == "HID000.ERX") {
      flags_[kFlagKeyboard] = 1;
      flags_[kFlagMouse] = 1;
    } else if (name == "SCE000.ERX") {
      flags_[kFlagNetwork] = 1;
    } else if (name == "SCE001.ERX") {
      flags_[kFlagEthernet] = 1;
    }
    return 0;
  }

  // Words 1-8: memory size, bytes in pushed areas, modules loaded through the server,
  // pushed areas, the IOP's boot generation, readiness flags 0-31 and 32-63 as bits, 0.
  void status(std::vector<u8>& d) {
    u32 pushedBytes = 0;
    for (auto& p : pushed_) pushedBytes += p.size;
    u32 lo = 0, hi = 0;
    for (int i = 0; i < kReadinessFlags; ++i)
      if (flags_[i]) (i < 32 ? lo : hi) |= 1u << (i % 32);
    const u32 words[8] = {kMemorySize, pushedBytes, loads_, static_cast<u32>(pushed_.size()),
                          iop_->generation(), lo, hi, 0};
    for (int i = 0; i < 8; ++i) le::store32(&d[4 + 4 * i], words[i]);
  }

  std::function<s64()> clock_;
  Iop* iop_ = nullptr;
  // Touched only on the server's thread.
  std::array<s32, kReadinessFlags> flags_{};
  std::vector<Pushed> pushed_;
  u32 loads_ = 0;
};

}  // namespace

std::array<u8, 8> japanClockRecord(s64 utcSeconds) {
  s64 t = utcSeconds + 32400;
  if (t < 0) t = 0;
  s64 days = t / 86400;
  int secs = static_cast<int>(t % 86400);
  // Civil date from days since 1970-01-01.
  s64 z = days + 719468;
  s64 era = z / 146097;
  s64 doe = z - era * 146097;
  s64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  s64 y = yoe + era * 400;
  s64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  s64 mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  if (month <= 2) ++y;
  std::array<u8, 8> r{};
  r[0] = 0;
  r[1] = bcd(secs % 60);
  r[2] = bcd(secs / 60 % 60);
  r[3] = bcd(secs / 3600);
  r[4] = 0;
  r[5] = bcd(day);
  r[6] = bcd(month);
  r[7] = bcd(static_cast<int>(y % 100));
  return r;
}

std::shared_ptr<IpStack> registerStandardModules(Iop& iop, UsbDevices& devices,
                                                 StandardModuleOptions options) {
  std::function<s64()> clock = options.clock;
  if (!clock) {
    clock = [] {
      return static_cast<s64>(std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count());
    };
  }
  iop.registerModule(kMemoryServerPath, [clock] { return std::make_unique<MemoryServer>(clock); });
  iop.registerModule(kHidPath, [&devices] { return makeHidModule(devices); });
  registerAtokModule(iop);
  return registerIpStack(iop, std::move(options.ipstack));
}

}  // namespace console::iop

// The EE side of SIF over the I/O processor stand-in (console/iop).
//
// A call copies its send bytes out of EE main memory at once (the caller holds the core), queues
// them for the server, and marks the client busy. The reply comes back as an interrupt on the
// core: it is copied into the receive buffer, the client goes idle, the end function runs, and a
// waiting caller's semaphore is signalled. Replies held back by whole video fields wait on a
// kernel alarm set for the start of their field.
#include "console/sif/sif.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "console/ee/ee.h"
#include "console/iop/iop.h"

namespace console::sif {
namespace {

constexpr int kMaxModuleArgs = 252;  // the loader's argument area

struct Pending;

struct State {
  u64 iopSerial = 0;
  bool initialised = false;
  bool syncPending = false;
  int refuseReboots = 0;
  int syncDelay = 0;
  int syncNotYet = 0;
  std::map<u32, u32> replyDelay;
  int refuseDma = 0;
  int dmaPolls = 0;
  u32 nextDmaId = 1;
  std::map<u32, int> dmaRunning;
  bool recording = false;
  std::vector<Event> events;
  std::set<Pending*> pending;  // replies waiting for their field

  ~State();
};

std::mutex g_mu;
State g_state;

// Landing of one reply, filled on the calling thread.
struct Landing {
  sceSifClientData* client = nullptr;
  u32 server = 0, function = 0;
  u32 receive = 0;  // EE address
  u32 receiveSize = 0;
  sceSifEndFunc end = nullptr;
  void* endArgument = nullptr;
  int sema = 0;  // waiting caller's semaphore, or 0
  u64 callField = 0;
  u32 delay = 0;  // fields configured for the server at call time
};

struct Pending {
  Landing landing;
  std::vector<u8> reply;
  u64 target = 0;
};

void freePending(State& s) {
  for (Pending* p : s.pending) delete p;
  s.pending.clear();
}

State::~State() { freePending(*this); }

// The state, reset whenever a new I/O processor has been made (tests make one each).
State& state(std::unique_lock<std::mutex>&) {
  iop::Iop* io = iop::Iop::current();
  u64 serial = io ? io->serial() : 0;
  if (serial != g_state.iopSerial) {
    freePending(g_state);
    g_state = State{};
    g_state.iopSerial = serial;
  }
  return g_state;
}

u64 fieldIfRunning() { return ee::Kernel::current() ? ee::fieldNow() : 0; }

void addEvent(Event e) {
  std::unique_lock lk(g_mu);
  State& s = state(lk);
  if (!s.recording) return;
  s.events.push_back(std::move(e));
}

bool recording() {
  std::unique_lock lk(g_mu);
  return state(lk).recording;
}

void land(Landing& l, std::vector<u8>& reply) {
  if (l.receiveSize) {
    if (u8* p = ee::resolve(l.receive, l.receiveSize))
      std::memcpy(p, reply.data(), std::min<size_t>(reply.size(), l.receiveSize));
  }
  l.client->busy = 0;
  if (recording()) {
    Event e{Event::reply};
    e.server = l.server;
    e.function = l.function;
    e.field = ee::fieldNow();
    e.inInterrupt = ee::inInterrupt();
    e.bytes.assign(reply.begin(), reply.begin() + std::min<size_t>(reply.size(), l.receiveSize));
    addEvent(std::move(e));
  }
  if (l.end) l.end(l.endArgument);
  if (l.sema > 0) iSignalSema(l.sema);
}

u64 fieldStartHsync(u64 field) { return field * ee::kHalfLinesPerField / 2; }

void armFor(Pending* p);

void onAlarm(int, u16, void* arg) {
  auto* p = static_cast<Pending*>(arg);
  if (ee::fieldNow() < p->target) {
    armFor(p);  // a delay longer than one alarm's reach
    return;
  }
  {
    std::unique_lock lk(g_mu);
    if (!state(lk).pending.erase(p)) return;  // dropped with an earlier I/O processor
  }
  land(p->landing, p->reply);
  delete p;
}

void armFor(Pending* p) {
  u64 due = fieldStartHsync(p->target);
  u64 now = ee::hsyncNow();
  u64 ticks = due > now ? std::min<u64>(due - now, 0xFFFF) : 1;
  if (iSetAlarm(static_cast<u16>(ticks), onAlarm, p) < 0) {
    std::fprintf(stderr, "sif: no alarm free for a delayed reply; it lands now\n");
    {
      std::unique_lock lk(g_mu);
      state(lk).pending.erase(p);
    }
    land(p->landing, p->reply);
    delete p;
  }
}

// Runs in interrupt context on the core when the server has answered.
void deliver(Landing l, std::vector<u8>& reply, u32 serverDelay) {
  u64 target = l.callField + std::max(serverDelay, l.delay);
  if (ee::fieldNow() >= target) {
    land(l, reply);
    return;
  }
  auto* p = new Pending{l, std::move(reply), target};
  {
    std::unique_lock lk(g_mu);
    state(lk).pending.insert(p);
  }
  armFor(p);
}

bool resolveBuffer(void* p, int size, u32* out) {
  if (size < 0) return false;
  if (size == 0) {
    *out = 0;
    return true;
  }
  u32 a = ee::addr(p);
  if (a == ee::kBadAddress || !ee::resolve(a, static_cast<size_t>(size))) return false;
  *out = a;
  return true;
}

const char g_serverToken = 0;  // what a bound client's server pointer points at

}  // namespace

void refuseReboots(int times) {
  std::unique_lock lk(g_mu);
  state(lk).refuseReboots = std::max(0, times);
}
void delaySync(int times) {
  std::unique_lock lk(g_mu);
  state(lk).syncDelay = std::max(0, times);
}
void setReplyDelay(u32 server, u32 fields) {
  std::unique_lock lk(g_mu);
  state(lk).replyDelay[server] = fields;
}
void refuseDma(int times) {
  std::unique_lock lk(g_mu);
  state(lk).refuseDma = std::max(0, times);
}
void setDmaPolls(int polls) {
  std::unique_lock lk(g_mu);
  state(lk).dmaPolls = std::max(0, polls);
}
void record(bool on) {
  std::unique_lock lk(g_mu);
  state(lk).recording = on;
}
std::vector<Event> events() {
  std::unique_lock lk(g_mu);
  return state(lk).events;
}
void clearEvents() {
  std::unique_lock lk(g_mu);
  state(lk).events.clear();
}

}  // namespace console::sif

namespace sif = console::sif;
namespace iop = console::iop;

namespace {

// The I/O processor when RPC may be used; nullptr (and a message) otherwise.
iop::Iop* ready(const char* call) {
  iop::Iop* io = iop::Iop::current();
  std::unique_lock lk(sif::g_mu);
  sif::State& s = sif::state(lk);
  if (io && s.initialised && !s.syncPending) return io;
  std::fprintf(stderr, "sif: %s: %s\n", call,
               !io ? "no I/O processor" : s.syncPending ? "the I/O processor is rebooting" : "RPC not initialised");
  return nullptr;
}

}  // namespace

void sceSifInitRpc(u32) {
  std::unique_lock lk(sif::g_mu);
  sif::state(lk).initialised = true;
}

int sceSifRebootIop(const char* image) {
  ee::switchPoint();  // replies waiting are taken here
  iop::Iop* io = iop::Iop::current();
  if (!io || !image || !*image) return 0;
  {
    std::unique_lock lk(sif::g_mu);
    sif::State& s = sif::state(lk);
    if (s.refuseReboots > 0) {
      --s.refuseReboots;
      return 0;
    }
  }
  io->reboot();
  {
    std::unique_lock lk(sif::g_mu);
    sif::State& s = sif::state(lk);
    s.initialised = false;
    s.syncPending = true;
    s.syncNotYet = s.syncDelay;
    s.dmaRunning.clear();
  }
  sif::Event e{sif::Event::reboot};
  e.path = image;
  e.field = sif::fieldIfRunning();
  sif::addEvent(std::move(e));
  return 1;
}

int sceSifSyncIop() {
  ee::switchPoint();
  std::unique_lock lk(sif::g_mu);
  sif::State& s = sif::state(lk);
  if (!s.syncPending) return 1;
  if (s.syncNotYet > 0) {
    --s.syncNotYet;
    return 0;
  }
  s.syncPending = false;
  return 1;
}

void sceSifLoadFileReset() {}  // the loader keeps no binding of its own here


int sceSifLoadModule(const char* path, int argLength, const char* args) {
  ee::switchPoint();
  iop::Iop* io = ready("sceSifLoadModule");
  if (!io) return sif::kErrNotReady;
  int result;
  if (!path || argLength < 0 || argLength > sif::kMaxModuleArgs || (argLength > 0 && !args)) {
    result = iop::kLoadBadArgument;
  } else {
    // Arguments: NUL-separated strings; a last one without its NUL still counts.
    std::vector<std::string> list;
    std::string cur;
    for (int i = 0; i < argLength; ++i) {
      if (args[i] == '\0') {
        list.push_back(std::move(cur));
        cur.clear();
      } else {
        cur.push_back(args[i]);
      }
    }
    if (!cur.empty()) list.push_back(std::move(cur));
    result = io->loadModule(path, list);
  }
  sif::Event e{sif::Event::load};
  e.path = path ? path : "";
  e.result = result;
  e.field = sif::fieldIfRunning();
  sif::addEvent(std::move(e));
  return result;
}

int sceSifBindRpc(sceSifClientData* client, u32 number, u32) {
  ee::switchPoint();
  if (!client) return sif::kErrArgument;
  iop::Iop* io = ready("sceSifBindRpc");
  if (!io) return sif::kErrNotReady;
  if (client->server && client->busy && client->generation == io->generation())
    return sif::kErrBusy;  // rebinding under a call in flight would lose its reply
  bool up = io->serverUp(number);
  client->server = up ? &sif::g_serverToken : nullptr;
  client->number = number;
  client->generation = io->generation();
  client->busy = 0;
  sif::Event e{sif::Event::bind};
  e.server = number;
  e.result = up ? 1 : 0;
  e.field = sif::fieldIfRunning();
  sif::addEvent(std::move(e));
  return 0;
}

int sceSifCallRpc(sceSifClientData* client, u32 function, u32 mode, void* send, int sendSize,
                  void* receive, int receiveSize, sceSifEndFunc endFunction, void* endArgument) {
  const bool wait = (mode & SIF_RPCM_NOWAIT) == 0;
  if (wait && (ee::inInterrupt() || !ee::Kernel::current() || GetThreadId() <= 0)) {
    std::fprintf(stderr, "sif: a waiting sceSifCallRpc outside a game thread\n");
    return sif::kErrContext;
  }
  if (!client) return sif::kErrArgument;
  iop::Iop* io = ready("sceSifCallRpc");
  if (!io || !ee::Kernel::current()) return sif::kErrNotReady;  // replies land on the EE core
  if (!client->server) return sif::kErrUnbound;
  if (client->generation != io->generation()) return sif::kErrStale;
  if (client->busy) return sif::kErrBusy;

  sif::Landing l;
  u32 sendAddress = 0;
  if (!sif::resolveBuffer(send, sendSize, &sendAddress) ||
      !sif::resolveBuffer(receive, receiveSize, &l.receive)) {
    std::fprintf(stderr, "sif: sceSifCallRpc: a buffer lies outside EE main memory\n");
    return sif::kErrArgument;
  }
  std::vector<u8> data(static_cast<size_t>(sendSize));
  if (sendSize) std::memcpy(data.data(), ee::resolve(sendAddress, data.size()), data.size());

  l.client = client;
  l.server = client->number;
  l.function = function;
  l.receiveSize = static_cast<u32>(receiveSize);
  l.end = endFunction;
  l.endArgument = endArgument;
  l.callField = ee::fieldNow();
  {
    std::unique_lock lk(sif::g_mu);
    sif::State& s = sif::state(lk);
    if (auto it = s.replyDelay.find(l.server); it != s.replyDelay.end()) l.delay = it->second;
  }
  if (wait) {
    SemaParam p;
    p.init_count = 0;
    p.max_count = 1;
    l.sema = CreateSema(&p);
    if (l.sema <= 0) {
      std::fprintf(stderr, "sif: no semaphore free for a waiting call\n");
      return sif::kErrNotReady;
    }
  }
  if (sif::recording()) {
    sif::Event e{sif::Event::call};
    e.server = l.server;
    e.function = function;
    e.mode = mode;
    e.field = l.callField;
    e.bytes = data;
    sif::addEvent(std::move(e));
  }
  client->busy = 1;
  client->function = function;
  bool queued = io->submit(l.server, function, std::move(data), l.receiveSize,
                           [l](std::vector<u8>& reply, u32 delay) { sif::deliver(l, reply, delay); });
  if (!queued) {
    client->busy = 0;
    if (l.sema > 0) DeleteSema(l.sema);
    return sif::kErrStale;  // the server went away since the bind
  }
  if (wait) {
    WaitSema(l.sema);
    DeleteSema(l.sema);
  }
  return 0;
}

int sceSifCheckStatRpc(sceSifClientData* client) {
  ee::switchPoint();
  return client && client->busy ? 1 : 0;
}

u32 sceSifSetDma(sceSifDmaData* transfers, int count) {
  ee::switchPoint();
  iop::Iop* io = iop::Iop::current();
  if (!io || !transfers || count <= 0) return 0;
  {
    std::unique_lock lk(sif::g_mu);
    sif::State& s = sif::state(lk);
    if (s.refuseDma > 0) {
      --s.refuseDma;
      return 0;
    }
  }
  // Check every transfer before moving any, so a refused set leaves nothing half done.
  for (int i = 0; i < count; ++i) {
    const sceSifDmaData& t = transfers[i];
    u32 size = (t.size + 15) & ~15u;
    if (t.size == 0 || t.size > iop::kMemorySize || (t.source & 15) || (t.destination & 15) ||
        !ee::resolve(t.source, size) || !iop::Memory::valid(t.destination, size)) {
      std::fprintf(stderr, "sif: sceSifSetDma: bad transfer %08x -> %08x, %u bytes\n", t.source,
                   t.destination, t.size);
      return 0;
    }
  }
  bool rec = sif::recording();
  for (int i = 0; i < count; ++i) {
    const sceSifDmaData& t = transfers[i];
    u32 size = (t.size + 15) & ~15u;
    io->memory().write(t.destination, ee::resolve(t.source, size), size);
    if (rec) {
      sif::Event e{sif::Event::dma};
      e.server = t.destination;
      e.mode = t.mode;
      e.field = sif::fieldIfRunning();
      const u8* p = ee::resolve(t.source, size);
      e.bytes.assign(p, p + size);
      sif::addEvent(std::move(e));
    }
  }
  std::unique_lock lk(sif::g_mu);
  sif::State& s = sif::state(lk);
  u32 id = s.nextDmaId++;
  if (s.nextDmaId == 0) s.nextDmaId = 1;
  if (s.dmaPolls > 0) s.dmaRunning[id] = s.dmaPolls;
  return id;
}

int sceSifDmaStat(u32 id) {
  ee::switchPoint();
  std::unique_lock lk(sif::g_mu);
  sif::State& s = sif::state(lk);
  auto it = s.dmaRunning.find(id);
  if (it == s.dmaRunning.end()) return -1;
  if (--it->second <= 0) s.dmaRunning.erase(it);
  return 1;
}

/*
 * Runs the I/O processor: its memory, a catalogue of loadable modules, and numbered servers that
 * each answer requests on their own thread. submit() wraps a request in a Call, which holds the
 * kernel's clock, and queues it; the server thread runs the handler, and finish() posts the reply
 * to the kernel as an interrupt before letting the clock go. The Iop's mu_ guards the catalogue,
 * servers and loaded modules, and is not held while handlers, factories, start() or stop() run,
 * because these may call back in. Shutdown stops the servers before the modules they call into.
 */
#include "console/iop/iop.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <thread>

#include "console/ee/ee.h"

namespace console::iop {

namespace {
std::atomic<Iop*> g_iop{nullptr};
std::atomic<u64> g_serial{0};
}  // namespace

// ---- Memory ------------------------------------------------------------------------

Memory::Memory() : bytes_(kMemorySize, 0) {}

// Comparing size with the room left avoids address + size, which could wrap around in 32 bits. The
// kernel area at the bottom is refused, and a size of 0 is accepted even at the very end.
bool Memory::valid(u32 address, u32 size) {
  return address >= kKernelArea && address <= kMemorySize && size <= kMemorySize - address;
}

// First fit: walks the blocks in address order and takes the first gap that is large enough, else
// the space after the last block. Returns 0 when nothing fits or the size is 0.
u32 Memory::allocate(u32 size) {
  // Checking before rounding keeps a huge size from wrapping to a small one.
  if (size == 0 || size > kMemorySize) return 0;
  u32 need = (size + kMemoryAlign - 1) & ~(kMemoryAlign - 1);
  std::lock_guard lk(mu_);
  u32 at = kKernelArea;
  for (auto& [a, n] : used_) {
    if (a - at >= need) break;
    at = (a + n + kMemoryAlign - 1) & ~(kMemoryAlign - 1);
  }
  // The first test protects the subtraction in the second from going below zero.
  if (at > kMemorySize || kMemorySize - at < need) return 0;
  used_[at] = need;
  return at;
}

// Takes only the exact start address of a block, and false means there was none. The contents stay
// until overwritten or until releaseAll().
bool Memory::release(u32 address) {
  std::lock_guard lk(mu_);
  return used_.erase(address) == 1;
}

void Memory::releaseAll() {
  std::lock_guard lk(mu_);
  used_.clear();
  std::fill(bytes_.begin(), bytes_.end(), 0);
}

// All or nothing: a range that doesn't fit copies no bytes. A null pointer is accepted only with
// size 0.
bool Memory::read(u32 address, void* out, u32 size) const {
  if (!valid(address, size) || (size && !out)) return false;
  std::lock_guard lk(mu_);
  if (size) std::memcpy(out, bytes_.data() + address, size);
  return true;
}

bool Memory::write(u32 address, const void* in, u32 size) {
  if (!valid(address, size) || (size && !in)) return false;
  std::lock_guard lk(mu_);
  if (size) std::memcpy(bytes_.data() + address, in, size);
  return true;
}

// ---- Call --------------------------------------------------------------------------

Call::Call(u32 server, u32 function, std::vector<u8> data, u32 receiveSize, Delivery deliver)
    : server_(server),
      function_(function),
      receiveSize_(receiveSize),
      data_(std::move(data)),
      deliver_(std::move(deliver)) {}

Call::~Call() {
  // A call dropped unanswered (server removed, reboot) must not freeze the clock.
  std::lock_guard lk(mu_);
  releaseClock();
}

// Each begin on the kernel needs exactly one end. holding_ records that it is still owed, so
// whichever of defer(), finish() or the destructor comes first pays it.
void Call::holdClock(ee::Kernel* kernel) {
  std::lock_guard lk(mu_);
  kernel_ = kernel;
  holding_ = true;
  kernel->beginExternalWork();
}

// The caller must hold mu_. The kernel is compared with the current one before use, so one that
// has since been replaced is not touched.
void Call::releaseClock() {
  if (!holding_) return;
  holding_ = false;
  if (kernel_ && kernel_ == ee::Kernel::current()) kernel_->endExternalWork();
}

// For a handler that will answer later: time runs on meanwhile, and the server loop doesn't finish
// the call. Whoever keeps the CallPtr must call finish() for the reply to go out.
void Call::defer() {
  std::lock_guard lk(mu_);
  deferred_ = true;
  releaseClock();
}

void Call::finish() {
  std::lock_guard lk(mu_);
  // A second finish() must not post again, since the data and the delivery function have been
  // moved out by the first.
  if (finished_) return;
  finished_ = true;
  if (kernel_ && kernel_ == ee::Kernel::current() && deliver_) {
    // Post first, then let the clock go: the idle core sees the reply before time moves.
    kernel_->postInterrupt(
        [deliver = std::move(deliver_), data = std::move(data_), delay = delayFields_]() mutable {
          // Runs as a kernel interrupt, not on the server's thread. It owns its data, so the Call
          // may be gone by then.
          deliver(data, delay);
        });
  }
  releaseClock();
}

// ---- servers -----------------------------------------------------------------------

struct Iop::Server {
  u32 number = 0;
  Handler handler;
  // Guards queue and stopping, and is separate from the Iop's own lock.
  std::mutex mu;
  std::condition_variable cv;
  std::deque<CallPtr> queue;
  bool stopping = false;
  std::thread thread;

  // Handles one call at a time in order of arrival, so a slow handler delays only its own server.
  // The lock is dropped before the handler runs so that submit() can go on queueing.
  void loop() {
    for (;;) {
      CallPtr call;
      {
        std::unique_lock lk(mu);
        cv.wait(lk, [&] { return stopping || !queue.empty(); });
        if (stopping) return;
        call = std::move(queue.front());
        queue.pop_front();
      }
      handler(call);
      if (!call->deferred()) call->finish();
    }
  }

  void stop() {
    {
      std::lock_guard lk(mu);
      stopping = true;
      queue.clear();  // unanswered: their clock brackets end as they go
    }
    cv.notify_all();
    // Waits for a handler that is still running, so a server must not be stopped from its own
    // handler.
    if (thread.joinable()) thread.join();
  }
};

struct Iop::Loaded {
  std::string path;
  int id = 0;
  std::unique_ptr<Module> module;
};

Iop::Iop() : serial_(++g_serial) {
  Iop* expected = nullptr;
  // Only one Iop may exist at a time, because current() hands out this single pointer.
  if (!g_iop.compare_exchange_strong(expected, this)) {
    std::fprintf(stderr, "iop: a second I/O processor was created\n");
    std::abort();
  }
}

Iop::~Iop() {
  // Handlers may still be running until this returns, so current() is cleared only afterwards.
  shutdown();
  g_iop.store(nullptr);
}

Iop* Iop::current() { return g_iop.load(); }

// Makes spellings of one path compare equal: "modules\atok100.erx;1" becomes
// "MODULES/ATOK100.ERX". Only a suffix made of digits is cut; a bare ";" or ";1a" stays.
std::string Iop::normalisePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\') c = '/';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    out.push_back(c);
  }
  if (auto semi = out.rfind(';'); semi != std::string::npos) {
    bool digits = semi + 1 < out.size();
    for (size_t i = semi + 1; i < out.size(); ++i)
      if (out[i] < '0' || out[i] > '9') digits = false;
    if (digits) out.resize(semi);
  }
  return out;
}

void Iop::registerModule(std::string_view path, ModuleFactory factory) {
  std::lock_guard lk(mu_);
  // Registering a path again replaces its factory; modules already loaded are not affected.
  catalogue_[normalisePath(path)] = std::move(factory);
}

int Iop::loadModule(std::string_view path, const std::vector<std::string>& args) {
  std::string key = normalisePath(path);
  ModuleFactory factory;
  {
    std::lock_guard lk(mu_);
    auto it = catalogue_.find(key);
    if (it == catalogue_.end()) return kLoadNoFile;
    // Copied so that it can be called after the lock is released.
    factory = it->second;
  }
  std::unique_ptr<Module> module = factory ? factory() : nullptr;
  if (!module) return kLoadStartFailed;
  std::vector<u32> before;
  {
    std::lock_guard lk(mu_);
    // Remembers which servers were up before start(), so that a refused module's own can be told
    // apart and removed.
    for (auto& [n, s] : servers_) before.push_back(n);
  }
  // start() runs without the lock: it registers servers.
  if (module->start(*this, args) < 0) {
    // A refused module leaves no server behind that could still call into it.
    std::vector<u32> added;
    {
      std::lock_guard lk(mu_);
      for (auto& [n, s] : servers_)
        if (std::find(before.begin(), before.end(), n) == before.end()) added.push_back(n);
    }
    for (u32 n : added) removeServer(n);
    module->stop();
    return kLoadStartFailed;
  }
  std::lock_guard lk(mu_);
  int id = nextModuleId_++;
  loaded_.push_back(Loaded{key, id, std::move(module)});
  return id;
}

bool Iop::loaded(std::string_view path) const {
  std::string key = normalisePath(path);
  std::lock_guard lk(mu_);
  return std::any_of(loaded_.begin(), loaded_.end(), [&](const Loaded& l) { return l.path == key; });
}

bool Iop::registerServer(u32 number, Handler handler) {
  if (!handler) return false;
  auto s = std::make_shared<Server>();
  s->number = number;
  s->handler = std::move(handler);
  std::lock_guard lk(mu_);
  // Must come before the thread starts: dropping a Server whose thread is still joinable would
  // terminate the program.
  if (servers_.count(number)) return false;
  s->thread = std::thread([raw = s.get()] { raw->loop(); });
  servers_[number] = std::move(s);
  return true;
}

void Iop::removeServer(u32 number) {
  std::shared_ptr<Server> s;
  {
    std::lock_guard lk(mu_);
    auto it = servers_.find(number);
    if (it == servers_.end()) return;
    s = std::move(it->second);
    // Taken out under the lock but stopped outside it, since stop() waits for a running handler
    // and that handler may itself need mu_.
    servers_.erase(it);
  }
  s->stop();
}

bool Iop::serverUp(u32 number) const {
  std::lock_guard lk(mu_);
  return servers_.count(number) != 0;
}

// False means the request was not queued and deliver will not be called.
bool Iop::submit(u32 number, u32 function, std::vector<u8> data, u32 receiveSize,
                 Call::Delivery deliver) {
  ee::Kernel* kernel = ee::Kernel::current();
  if (!kernel) return false;
  std::shared_ptr<Server> s;
  {
    std::lock_guard lk(mu_);
    auto it = servers_.find(number);
    if (it == servers_.end()) return false;
    s = it->second;
  }
  auto call = std::make_shared<Call>(number, function, std::move(data), receiveSize, std::move(deliver));
  // Held before the call is queued, so time can't advance between the request and the server
  // picking it up.
  call->holdClock(kernel);
  {
    std::lock_guard lk(s->mu);
    if (s->stopping) return false;  // the call's destructor lets the clock go
    s->queue.push_back(std::move(call));
  }
  s->cv.notify_one();
  return true;
}

// True means the write is queued, not done. The address is resolved again when the interrupt runs,
// and the copy is skipped if it no longer resolves.
bool Iop::writeEe(u32 eeAddress, std::vector<u8> bytes) {
  ee::Kernel* kernel = ee::Kernel::current();
  if (!kernel || bytes.empty() || !ee::resolve(eeAddress, bytes.size())) return false;
  kernel->postInterrupt([eeAddress, bytes = std::move(bytes)] {
    if (u8* p = ee::resolve(eeAddress, bytes.size())) std::memcpy(p, bytes.data(), bytes.size());
  });
  return true;
}

void Iop::shutdown() {
  std::map<u32, std::shared_ptr<Server>> servers;
  std::vector<Loaded> loaded;
  {
    std::lock_guard lk(mu_);
    // Emptying the members first leaves nothing for a second shutdown to stop twice.
    servers.swap(servers_);
    loaded.swap(loaded_);
  }
  for (auto& [n, s] : servers) s->stop();
  // Modules stop in the reverse of their load order. The catalogue is kept, so they can be loaded
  // again after a reboot.
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) it->module->stop();
  loaded.clear();
  memory_.releaseAll();
}

void Iop::reboot() {
  shutdown();
  ++generation_;
}

}  // namespace console::iop

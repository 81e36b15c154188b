// The I/O processor side: its 2 MiB of memory, the catalogue of module stand-ins, and the
// remote procedure servers those modules run. Everything here runs on host threads of its own,
// concurrently with the EE core, and meets the game only through SIF (console/sif).
//
// A call reaches a server as a Call object on the server's own host thread. While a call is
// outstanding the stepped EE clock stands still (beginExternalWork/endExternalWork), and the
// reply is handed back to the EE side as an interrupt on the core (postInterrupt), so replies
// land at the same virtual time in every run. See docs/iop.md.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "console/ee/types.h"

namespace console::ee {
class Kernel;
}

namespace console::iop {

constexpr u32 kMemorySize = 2u << 20;
constexpr u32 kKernelArea = 0x10000;  // the IOP kernel's own low memory: never handed out
constexpr u32 kMemoryAlign = 64;

// Results of Iop::loadModule.
enum : int {
  kLoadNoFile = -203,   // no module stand-in by that path: the console's "file not found"
  kLoadStartFailed = -400,  // the module refused to start (not resident)
  kLoadBadArgument = -201,
};

// The IOP's memory. Addresses are offsets into it; stand-ins hand them out through allocate()
// and the EE reaches them only by SIF DMA. Thread-safe.
class Memory {
 public:
  Memory();

  // A 64-byte aligned area of `size` bytes; 0 when none is free (or size is 0).
  u32 allocate(u32 size);
  bool release(u32 address);  // false for an address allocate() did not hand out
  void releaseAll();

  // Whether [address, address + size) lies inside memory, above the kernel area.
  static bool valid(u32 address, u32 size);
  bool read(u32 address, void* out, u32 size) const;
  bool write(u32 address, const void* in, u32 size);

 private:
  mutable std::mutex mu_;
  std::vector<u8> bytes_;
  std::map<u32, u32> used_;  // address -> size
};

// One remote procedure call as its server sees it.
class Call {
 public:
  // Runs on the EE core, in interrupt context, when the reply lands: the reply bytes and the
  // number of video fields the server asked to hold it back.
  using Delivery = std::function<void(std::vector<u8>& reply, u32 delayFields)>;

  Call(u32 server, u32 function, std::vector<u8> data, u32 receiveSize, Delivery deliver);
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  u32 server() const { return server_; }
  u32 function() const { return function_; }
  u32 receiveSize() const { return receiveSize_; }

  // The bytes sent; the handler turns them into the reply in place (the first receiveSize
  // bytes go back, as a server hands back its receive buffer). Only the serving thread
  // touches them until finish().
  std::vector<u8>& data() { return data_; }

  // Holds the reply back until `fields` video fields after the call was made.
  void delayReply(u32 fields) { delayFields_ = fields; }

  // Keeps the call open after the handler returns; some IOP thread answers it later with
  // finish(). A deferred call no longer holds the stepped clock.
  void defer();
  bool deferred() const { return deferred_; }

  // Sends the reply to the EE side. Thread-safe; only the first call counts.
  void finish();

  // Internal: ties the call to the EE kernel's clock bracket (Iop::submit does it).
  void holdClock(ee::Kernel* kernel);

 private:
  void releaseClock();

  u32 server_, function_, receiveSize_;
  std::vector<u8> data_;
  Delivery deliver_;
  u32 delayFields_ = 0;
  std::mutex mu_;
  bool deferred_ = false;
  bool finished_ = false;
  ee::Kernel* kernel_ = nullptr;
  bool holding_ = false;
};

using CallPtr = std::shared_ptr<Call>;
using Handler = std::function<void(const CallPtr&)>;

class Iop;

// A module stand-in: what sceSifLoadModule (or the module server) starts by path.
class Module {
 public:
  virtual ~Module() = default;
  // Runs once at load, on the loading thread; register servers here (or later, from a thread
  // of the module's own). A negative result refuses the load.
  virtual int start(Iop& iop, const std::vector<std::string>& args) = 0;
  // Runs at reboot or when the IOP goes away, after every server has stopped.
  virtual void stop() {}
};

using ModuleFactory = std::function<std::unique_ptr<Module>()>;

class Iop {
 public:
  Iop();
  ~Iop();
  Iop(const Iop&) = delete;
  Iop& operator=(const Iop&) = delete;

  // The I/O processor the SIF calls act on; nullptr when none.
  static Iop* current();
  // Distinguishes one Iop object from any other made in the process.
  u64 serial() const { return serial_; }
  // Boots since construction: a reboot makes every earlier binding stale.
  u32 generation() const { return generation_.load(); }

  // ---- modules ---------------------------------------------------------------------
  // Paths compare without case, with '\' and '/' alike and a ";1" version suffix ignored.
  static std::string normalisePath(std::string_view path);
  void registerModule(std::string_view path, ModuleFactory factory);
  // A module id (> 0), or kLoadNoFile / kLoadStartFailed.
  int loadModule(std::string_view path, const std::vector<std::string>& args);
  bool loaded(std::string_view path) const;

  // ---- servers (thread-safe) -------------------------------------------------------
  // Starts a server on a host thread of its own; false when the number is already served.
  bool registerServer(u32 number, Handler handler);
  void removeServer(u32 number);
  bool serverUp(u32 number) const;

  // Queues a call for a server. The stepped EE clock stands still from here until the reply
  // has been posted (or the call is deferred). False when no such server is up or there is
  // no EE kernel to answer to.
  bool submit(u32 number, u32 function, std::vector<u8> data, u32 receiveSize,
              Call::Delivery deliver);

  // ---- the rest --------------------------------------------------------------------
  Memory& memory() { return memory_; }

  // IOP-to-EE DMA: copies bytes into EE main memory on the core, in interrupt context (the
  // game reads such words between its own kernel calls). False for a bad range or no kernel.
  bool writeEe(u32 eeAddress, std::vector<u8> bytes);

  // Stops every server and module, frees the memory and starts a new generation.
  void reboot();

 private:
  struct Server;
  struct Loaded;
  void shutdown();

  u64 serial_;
  std::atomic<u32> generation_{1};
  Memory memory_;
  mutable std::mutex mu_;
  std::map<std::string, ModuleFactory> catalogue_;
  std::vector<Loaded> loaded_;
  std::map<u32, std::shared_ptr<Server>> servers_;
  int nextModuleId_ = 1;
};

}  // namespace console::iop

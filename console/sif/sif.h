// SIF: the EE side of the link to the I/O processor. Remote procedure calls to the module
// stand-ins' servers, module loading, I/O processor reboot, and DMA into I/O processor memory.
//
// Game-facing calls carry the console's names in the global namespace; console::sif holds the
// controls tests use (injected refusals, delayed replies, a recorder). Send and receive
// buffers live in EE main memory; end functions of calls run in interrupt context on the EE
// core when the reply lands. See docs/iop.md.
#pragma once

#include <string>
#include <vector>

#include "console/ee/types.h"

// Call modes.
constexpr u32 SIF_RPCM_NOWAIT = 0x01;  // return at once; the reply lands later
constexpr u32 SIF_RPCM_NOWBDC = 0x02;  // no cache write-back (nothing to do on the host)

using sceSifEndFunc = void (*)(void*);

// The EE side's record of one server. Zero it before the first bind.
struct sceSifClientData {
  const void* server;  // non-null once the server has answered a bind; opaque
  u32 number;          // server number bound
  u32 generation;      // I/O processor boot the binding belongs to
  u32 busy;            // 1 while a call is in flight; cleared as its reply lands
  u32 function;        // function number of the last call
};

// One SIF DMA transfer, EE main memory to I/O processor memory.
struct sceSifDmaData {
  u32 source;       // EE address
  u32 destination;  // I/O processor address
  u32 size;         // bytes (moved in 16-byte units)
  u32 mode;
};
static_assert(sizeof(sceSifDmaData) == 16);

void sceSifInitRpc(u32 mode);
int sceSifRebootIop(const char* image);  // 1 started; 0 refused
int sceSifSyncIop();                     // 1 once the rebooted I/O processor is up; 0 not yet
void sceSifLoadFileReset();
// sceFsReset (the file system after a reboot) is console/io's: it closes every descriptor.
// Loads a module stand-in by path; args holds argLength bytes of NUL-separated strings.
// The module's id (> 0), or a negative error (an unknown module: -203).
int sceSifLoadModule(const char* path, int argLength, const char* args);
// 0, with client->server filled when the server is up (null while it is not); negative on error.
int sceSifBindRpc(sceSifClientData* client, u32 number, u32 mode);
// 0 when the call was made (wait mode: and answered); negative on error.
int sceSifCallRpc(sceSifClientData* client, u32 function, u32 mode, void* send, int sendSize,
                  void* receive, int receiveSize, sceSifEndFunc endFunction, void* endArgument);
int sceSifCheckStatRpc(sceSifClientData* client);  // 1 while a call is in flight, else 0
u32 sceSifSetDma(sceSifDmaData* transfers, int count);  // transfer id; 0 refused
int sceSifDmaStat(u32 id);  // >= 0 while the transfer runs, negative once done

namespace console::sif {

// Errors of the calls above (besides the loader's, see console/iop/iop.h).
enum : int {
  kErrNotReady = -1,   // RPC not initialised, or the I/O processor is rebooting
  kErrArgument = -2,   // null record, bad size, buffer outside EE main memory
  kErrUnbound = -3,    // the client has no server
  kErrBusy = -4,       // the client's previous call is still in flight
  kErrStale = -5,      // bound before the last reboot, or the server went away
  kErrContext = -6,    // a waiting call from interrupt context or outside a game thread
};

// ---- controls for tests (thread-safe; they reset whenever a new Iop is created) ---------
void refuseReboots(int times);    // the next `times` sceSifRebootIop calls return 0
void delaySync(int times);        // after a reboot, sceSifSyncIop answers "not yet" that often
void setReplyDelay(u32 server, u32 fields);  // every reply of the server lands `fields` later
void refuseDma(int times);        // the next `times` sceSifSetDma calls return 0
void setDmaPolls(int polls);      // each transfer reports "running" to that many stat polls

// The recorder: off by default.
struct Event {
  enum Kind { bind, call, reply, dma, load, reboot };
  Event() = default;
  explicit Event(Kind k) : kind(k) {}
  Kind kind = bind;
  u32 server = 0;    // bind, call, reply; the IOP address for dma
  u32 function = 0;  // call, reply
  u32 mode = 0;      // call: the mode; dma: the transfer's mode
  u64 field = 0;     // video field when it happened
  bool inInterrupt = false;
  int result = 0;    // bind: 1 when the server was up; load: the result
  std::vector<u8> bytes;  // call: bytes sent; reply: bytes received; dma: bytes moved
  std::string path;       // load, reboot
};
void record(bool on);
std::vector<Event> events();
void clearEvents();

}  // namespace console::sif

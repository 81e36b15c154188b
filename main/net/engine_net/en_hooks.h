// What the zone datagram codec needs of its host: its reports, the network clock for the
// datagram head and the largest datagram to pack. The codec keeps no table of its own: each
// zone connection owns a context (the client's, which start-up installs in the zone
// connection; the zone peer's) and hands it to every codec call that reports, stamps a head or
// packs. Every slot is optional and starts at a default of en_default below: reports go
// nowhere, the clock reads 0, the packer fills 1400-byte datagrams, random numbers are 0
// (EnNetHooks{} asks nothing of its host). The codec calls the slots without a test; the
// client's start-up check names a slot still at its default.
#pragma once

namespace en_default {
inline void errNoSet(void*, const char*, int) {}
inline void print(void*, const char*) {}
inline unsigned int zero(void*) { return 0; }
inline int random(void*) { return 0; }
}  // namespace en_default

struct EnNetHooks {
  void* user = nullptr;  // handed to every hook: the owning connection's state
  // Records the source name and line of the next error (the client: ErrNoSet).
  void (*errNoSet)(void* user, const char* source, int line) = en_default::errNoSet;
  // Prints a formatted error line (the client: err_print, which adds the recorded place).
  void (*errPrint)(void* user, const char* text) = en_default::print;
  // Prints a formatted warning line (the client: wng_print).
  void (*wngPrint)(void* user, const char* text) = en_default::print;
  // The network clock's seconds and milliseconds, updated now, for the datagram head.
  unsigned int (*timeNowGetSec)(void* user) = en_default::zero;
  unsigned int (*timeNowGetMSec)(void* user) = en_default::zero;
  // The largest datagram the packer fills; 0 stands for 1400.
  unsigned int (*gamePacketMaxSize)(void* user) = en_default::zero;
  // The next pseudo-random number, 0 to 0x7FFFFFFF (the client: the game's seedable source).
  int (*random)(void* user) = en_default::random;
};

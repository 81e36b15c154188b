// The zone datagram codec: MD5 digests, the Huffman code, the block cipher, the datagram
// codec and the sub-packet send queue. Plain code over caller-owned buffers, shared by the
// client and the loopback zone server; it calls nothing of the console. What it needs of its
// host (its reports, the network clock for the datagram head, the largest datagram to pack)
// comes through EnNetHooks, which the client's start-up installs (main/boot, registered with
// the start-up check) and a server installs for itself. Formats: docs/zone-protocol.md.
#pragma once

#include "main/net/engine_net/blowfish.h"
#include "main/net/engine_net/en_acv.h"
#include "main/net/engine_net/en_que.h"
#include "main/net/engine_net/huffman.h"
#include "main/net/engine_net/md5.h"

struct EnNetHooks {
  // Records the source name and line of the next error (the client: ErrNoSet).
  void (*errNoSet)(const char* source, int line) = nullptr;
  // Prints a formatted error line (the client: err_print, which adds the recorded place).
  void (*errPrint)(const char* text) = nullptr;
  // Prints a formatted warning line (the client: wng_print).
  void (*wngPrint)(const char* text) = nullptr;
  // The network clock's seconds and milliseconds, updated now, for the datagram head.
  unsigned int (*timeNowGetSec)() = nullptr;
  unsigned int (*timeNowGetMSec)() = nullptr;
  // The largest datagram the packer fills; 0 stands for 1400.
  unsigned int (*gamePacketMaxSize)() = nullptr;
};

// Installs the hooks (copied). Until then reports go nowhere, the clock reads 0 and the
// packer fills 1400-byte datagrams.
void enSetHooks(const EnNetHooks& hooks);
const EnNetHooks& enGetHooks();

// The zone datagram codec: MD5 digests, the Huffman code, the block cipher, the datagram
// codec and the sub-packet send queue. Plain code over caller-owned buffers, shared by the
// client and the loopback zone server; it calls nothing of the console. What it needs of its
// host (its reports, the network clock for the datagram head, the largest datagram to pack)
// comes through the EnNetHooks context each call is handed (en_hooks.h): the client's zone
// connection holds the one start-up installs (main/boot, registered with the start-up check),
// the zone peer its own. Formats: docs/zone-protocol.md.
#pragma once

#include "main/net/engine_net/blowfish.h"
#include "main/net/engine_net/en_acv.h"
#include "main/net/engine_net/en_hooks.h"
#include "main/net/engine_net/en_que.h"
#include "main/net/engine_net/huffman.h"
#include "main/net/engine_net/md5.h"

/*
 * Feeds core_start's result to codec_length, which adds 49 to it.
 */
#include "main/net/engine_net/codec.h"
#include "main/core/core.h"  // expect: layering

int peers_bad() { return codec_length(core_start()); }

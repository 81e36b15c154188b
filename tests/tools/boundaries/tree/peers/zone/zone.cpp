/*
 * Gives the coded length for 4, which is 4 + 49 = 53.
 */
#include "main/net/engine_net/codec.h"

int zone_datagram() { return codec_length(4); }

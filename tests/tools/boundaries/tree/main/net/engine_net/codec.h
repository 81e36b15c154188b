/*
 * Adds 49 to a length, so zone_datagram's 4 gives 53.
 */
#pragma once
inline int codec_length(int n) { return n + 49; }

#pragma once
// A header-only component: no sources, no archive.
constexpr int bits_low(int v) { return v & 0xFF; }

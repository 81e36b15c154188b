/*
 * Keeps the alignment out of ee.h, so callers of ee_alloc don't see it.
 */
#pragma once
/* Must stay a power of two, or ee_alloc's mask breaks. */
constexpr int kEeAlign = 16;

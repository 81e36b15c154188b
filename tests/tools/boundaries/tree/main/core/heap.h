/*
 * Holds the block count that core_start formats as text.
 */
#pragma once
constexpr int kHeapBlocks = 4;

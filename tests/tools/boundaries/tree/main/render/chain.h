#pragma once  // expect: header-owner
constexpr int kChainDepth = 2;

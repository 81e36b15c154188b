// The placeholder labels of the sample's key-top pictures, one per shape number.
#pragma once

namespace mkdata {

inline constexpr int kKeyTopShapeCount = 444;
extern const char* const kKeyTopLabels[kKeyTopShapeCount];

}  // namespace mkdata

// Weather sets in their stored 172-byte form: the blend of two sets by a factor. The set is
// read and written through byte offsets (the form is also the file format).
#pragma once

#include "console/ee/types.h"

namespace weather {

inline constexpr u32 kSize = 172;
inline constexpr u32 kFlags = 0;
inline constexpr u32 kPointLightNum = 4;
inline constexpr u32 kPointLightTbl = 8;
inline constexpr u32 kCharaColorEnv = 12;
inline constexpr u32 kBgColorEnv = 44;
inline constexpr u32 kWorldEnv = 76;

inline constexpr u32 kIsRoom = 1u << 0;
inline constexpr u32 kHasWorldEnv = 1u << 1;
inline constexpr u32 kIsShadow = 1u << 2;

// A colour environment (32 bytes).
inline constexpr u32 kMainLightCol = 0;
inline constexpr u32 kSubLightCol = 4;  // the room light direction (signed bytes) in a room set
inline constexpr u32 kAmbientCol = 8;
inline constexpr u32 kFogCol = 12;
inline constexpr u32 kFogFar = 16;
inline constexpr u32 kFogNear = 20;
inline constexpr u32 kLightPower = 24;

// The world environment (96 bytes).
inline constexpr u32 kBackCol = 0;
inline constexpr u32 kFocusFar = 4;
inline constexpr u32 kFocusNear = 8;
inline constexpr u32 kClipRange = 12;
inline constexpr u32 kFocusFarNum = 16;
inline constexpr u32 kFocusNearNum = 17;
inline constexpr u32 kSphereDivVNum = 18;
inline constexpr u32 kEffectAmbientCol = 20;
inline constexpr u32 kZoneSoundRes = 24;
inline constexpr u32 kSphereR = 28;
inline constexpr u32 kSphereCol = 32;  // 8 RGBA bands
inline constexpr u32 kSphereDivHPos = 64;  // 8 floats

// The depth of field a running schedule forces over every blend while `enabled`.
struct FocusOverride {
  bool enabled = false;
  float far = 0.0f;
  s32 far_num = 0;
  float near = 0.0f;
  s32 near_num = 0;
};

// An empty set: all zero with the shadow flag.
void Clear(u8* w);
// out = blend of colour environments from src (t = 0) to dst (t = 1); padding kept.
void CombineColorEnv(u8* out, const u8* dst, const u8* src, float t);
// out = blend of world environments; padding, effect ambient colour and sound kept.
void CombineWorldEnv(u8* out, const u8* dst, const u8* src, float t, const FocusOverride& focus);
// out = blend of two weather sets: a room set when either is one, with its room light
// direction turned from src's towards dst's. The point lights of out are kept.
void Combine(u8* out, const u8* dst, const u8* src, float t, const FocusOverride& focus = {});

}  // namespace weather

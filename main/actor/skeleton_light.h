// The arithmetic of a character's lighting and fade, kept apart from the actor so that it can
// be checked on its own: the frame-to-frame blending of the light matrices, the choice of the
// brightest light, the point-light strength, the shadow direction and strength, the target
// flash and the distance fade (docs/actors.md "Lighting and drawing").
#pragma once

#include "console/ee/types.h"

namespace sklight {

// Weight of last frame's lighting in a blend; this frame's gets the rest.
inline constexpr float kKeep = 0.9f;
inline constexpr float kTake = 0.1f;
// A point light nearer than this is taken at this distance.
inline constexpr float kMinLightDistance = 0.01f;
// Frames of one target flash and how many flashes a new target gets.
inline constexpr int kFlashFrames = 40;
inline constexpr int kFlashTimes = 3;
// The fog coefficient and colour a flash reaches at its peak.
inline constexpr float kFlashFog = 220.0f;

// Every element of every row of `cur` becomes kKeep x prev + kTake x cur.
void BlendLightRows(float cur[4][4], const float prev[4][4]);
// r, g, b of every row of `cur` become kKeep x prev + kTake x cur; the fourth is prev's.
void BlendColourRows(float cur[4][4], const float prev[4][4]);
// Moves the brightest light (r² + g² + b² of its colour row) into slot 0: walking slots 0 to 2,
// a row brighter than every row seen so far trades places with slot 0 (direction column i of
// rows 0 to 2 of `dirs`, colour row i of `cols`).
void SortLights(float dirs[4][4], float cols[4][4]);

// The colour scale of a point light at distance l: (power / 128) / l², with l at least
// kMinLightDistance.
float PointLightScale(float cliped_power, float l);

// The fog coefficient for a point whose projected w is pw under the fog slope fz and offset
// fw, clamped to 0..255.
float FogCoefficient(float fz, float fw, float pw);
// r, g, b in 0..1 as bytes (x 255, truncated) packed r | g << 8 | b << 16.
u32 PackFogColour(const float* rgb);

// The shadow direction: v = light 0's direction (column 0 of rows 0 to 2 of `dirs`), replaced by
// (0.45, -0.9, 0) when it points down (y > 0). A character that was hidden takes v; else
// normalise(kKeep x light_vec + kTake x v). w = 1.
void ShadowDirection(float light_vec[4], const float dirs[4][4], bool was_hidden);

// The shadow's strength: 0.33 x the sum of the red of the three light rows (at least 0.15),
// times 5 x (alpha - 0.8) (0 below 0.8), times shadow_alpha / 128, times fog / 255.
float ShadowStrength(const float cols[4][4], float alpha, u32 shadow_alpha, float fog);

// The rise and fall of a flash from the frames left in it (40 down to 0): 0 at 40, 1 at 20,
// 0 at 0.
float FlashWeight(int count);
// One flash step at weight t: the fog coefficient (clamped to 0..255 first) moves to
// kFlashFog and the packed fog colour to white by t.
void ApplyFlash(float t, float& fog, u64& fog_col);

// The opacity a character fades to by its distance from the camera: colour's alpha byte / 128
// when the eye is far (horizontally or vertically), 0 when near, linear between. `reach` is
// 1.2 x the collision size; `has_sef` is whether the character has a shadow-effect resource;
// p is its height point.
float AlphaByDistance(u32 colour, float reach, bool has_sef, const float* p, const float* eye);

}  // namespace sklight

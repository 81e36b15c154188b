// What the effect-element mesh draws share (lu_vum_effect.cpp, lu_mmd_effect.cpp): the
// register blocks and records they put on chain_top, the fog of an area, the distortion
// parameters and the light-map camera. Private to the renderer.
#pragma once

#include "console/ee/types.h"
#include "main/render/math.h"

class VmArea;

namespace lu_effect {

// The source name the draws' waits report.
inline constexpr const char* kVumUnit = "lu_vum";
inline constexpr const char* kMmdUnit = "lu_mmd";

// The area env_id names (0 or not found: the current zone's), null without a zone.
VmArea* AreaOf(u32 env_id);
// LU_FogCol (the area's background fog colour when the low four bits of alpha are 4, else 0)
// and LU_fog_value (the area's background fog range, or 10000-10001 with flag 0x2000000).
void SetFog(const VmArea* area, u64 alpha, u32 flag);
// The current zone's background fog colour as a FOGCOL value (0 without a zone).
u64 ZoneFogColour();

// The opening (clamp 0: CLAMP_2 0, FBA_2 0 when `fba`, ZBUF_2 masked) and closing (clamp 5:
// CLAMP_2 5, ZBUF_2 with Z writes) register blocks; no ZBUF_2 when flag has 0x1000.
void RegBlock(u64 clamp, bool fba, u32 flag);
// The program load of blob n and the clip box with ClipMin.w = clip_min_w; a record the chain
// refuses is left out.
void LoadProgram(int n);
void CommonRecord(float clip_min_w);

// Model colour rows: rows 0-2 the light colours and row 3 the ambient tinted by col when lit,
// else rows 0-2 zero and row 3 col / 128.
MATRIX LightColour(u32 col, bool lit);
// The distortion parameter matrix D: colour, the frame's centre offset, the copy's scale and
// the strength.
MATRIX DistortionParams(u32 col, float distortion_amount);
// The light-map camera of a mesh drawn by `mat` (model to view): looks along +y at the mesh's
// world position from 20 units above it. Writes the light view x 16 into mat, sets
// LU_local_screen to the light-map projection and returns the mesh's world position.
VECTOR LightMapCamera(float mat[4][4]);

// The Z mask of both contexts (SetZWrite) unless flag has 0x1000.
void MaskZ(u32 flag, bool masked);

}  // namespace lu_effect

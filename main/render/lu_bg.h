// The background of a frame: every map of the map manager drawn pass by pass (main cell table,
// then each environment table), the grid cells around the camera, clip groups, doors, the "#"
// shadow models and the deferred transparent parts; the model draw variants that turn a placed
// mesh into vector-unit-1 records on chain_top; the hand-over of near meshes to the scissor
// renderer (lu_scis.h); the moving ship of a ship map; the double-buffered send of the chain.
// Records and program entries: docs/render-pipeline.md "Background".
#pragma once

#include "console/ee/types.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/math.h"

class QeResource;
struct LU_PointLight;

// Shared state of the pass being drawn (read by the model draws and the scissor renderer).
extern MATRIX LU_local_screen;  // world to screen of the map pass
extern MATRIX LU_local_world;   // placement of the chip being drawn
extern u64 LU_FogCol;           // FOGCOL of the pass

// Ship voyage and per-frame state.
extern MATRIX ShipPathMat;
extern float ship_t;
extern float ship_v;
extern char reverse_flag;
extern int ship_path_number;
extern QeResource* BGKeyFrameRes;
extern int tex_send_finished;

// Starts the voyage (forwards / backwards): start and end in game-time seconds.
void ShipInit(int start, int end, int path);
void ShipInitReverse(int start, int end, int path);

// The model draws that are not map members.
void DrawShadowBGModel(LU_Vum* model, const MATRIX& C, const MATRIX& W);
// One light record from up to four usable lights (positions into model space by W's inverse).
void AddLightPosTag(const MATRIX& W, LU_PointLight* const* lights, int count);


// What the background met this frame that it could not draw as the data asked (reset at the
// start of every LU_BgDraw).
struct LU_BgStats {
  u32 refused_records = 0;  // records the chain could not reserve (left out)
  u32 bad_kinds = 0;        // groups whose kind is above 7 (not drawn)
  u32 morph_skipped = 0;    // morph meshes met on the clip-group chip path (not drawn)
};
extern LU_BgStats lu_bg_stats;

// The frame's steps LU_BgDraw runs (main/render/world_draw.cpp holds LU_BgDraw itself).
void LU_BgDrawFrame();
void LU_BgDmaSendChain(int mode, int line);

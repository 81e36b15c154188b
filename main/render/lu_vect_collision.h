// Line queries and vertical calibration against the maps: a segment is cast through the zone
// and reports where it first and last crosses solid geometry and what it hit (ground material,
// normal, the chip's clip id, name, place code, environment area, water height and point
// light). Every candidate group is queued on the frame's DMA chain as one job for vector unit
// 1's segment test; the chain is sent at once and the nearest crossing read back from the
// unit's memory. The world's y axis points down. docs/collision.md "Line queries".
#pragma once

#include "console/ee/types.h"
#include "main/render/math.h"

class LU_MapLocation;
class LU_Vum;

// ---- Results of the last query (overwritten by every query) ------------------------------
extern char isCross;
extern VECTOR min_pos, max_pos;        // nearest and farthest crossing, world space, w = 1
extern s32 last_found_clip_id;         // -1 when none
extern const u8* last_hit_chip_name;   // selfID of the mesh hit, or null
extern LU_MapLocation* last_hit_mld_ptr;
extern s32 last_hit_place;             // bit 0 indoor, the rest the floor number
extern s32 last_hit_area_id;           // environment id of the pass hit (0: main location)
extern float last_hit_water_height;
extern u32 last_hit_pl[4];             // light numbers, map index, point-lit, 0
extern char IsCameraCheck;             // the running query is a sight line (kept after it)
extern char IsBackClipCheck;           // count only surfaces facing the start (cleared by every query)
extern char spec_flag;                 // the group being queued is a special group
extern MATRIX cam_inv_mat;             // line frame to world

// The point-light word of the source being queued (copied into each job); model actors and
// region boxes clear it. The other values of the source (clip id, name, map, place, area,
// water height) are the module's own.
extern u32 current_pl[4];

// Line jobs refused for want of chain space since start-up.
extern u32 lu_line_dropped_jobs;

// 1 when the segment from `from` to `to` crosses something. Callers pass range 1; calibration
// is 1 for the vertical queries and 0 for sight lines (which search one cell further).
int LU_LineCollision(const float* from, const float* to, int range, int calibration, int noRegionBoxes);
void LU_GetCrossedPosition(float* near_out, float* far_out);
void LU_VColInitVuMemory();
void LU_VColGetResult();
// 1 when the cell box [bmin, bmax] may meet the segment (0, 0, 0)-(0, 0, len) of C's frame.
int CollisionBBX(const float* bmin, const float* bmax, const float C[4][4], float len);
int CollisionDetectLineWithBsp(const u8* group, const float W[4][4], const float C[4][4], const float* E, float s);
// Queues one job: the stream with the mesh-to-line-frame matrix CW.
void CollisionDetectLineByVu(u8* stream, const float CW[4][4], float len, int mirrored, int morph, u32 extra);
void LU_RectCollisionLineVu(const float C[4][4], float len);
// The groups of a placed mesh (chips, parts, model actors) as line jobs; the caller has set
// the current values.
void LU_QueueMeshLine(LU_Vum* mesh, u8 flag, const float W[4][4], const float C[4][4], float len, float scale,
                      bool collision_source_only);

// Vertical queries from (x, y0, z) over depth: 1 and the height of the nearest crossing.
int VCalibrate(float x, float y, float z, float depth, float* h);
int VCalibrate2(float x, float y, float z, float depth, float* h);
int VCalibrate3(float x, float y, float z, float depth, float* h);
int VCalibrateUpSideDown(float x, float y, float z, float depth, float* h);
int CheckFloorNumber(float x, float y, float z);
int FishingTest();
int DiggingTest();
s32 GetCurrentAreaID();
const u32* GetCurrentPlight();
s32 GetCurrentPlace();
float GetCurrentWaterHeight();

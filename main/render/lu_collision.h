// Sphere collision against the maps: the collision view of a mesh group (which groups a pass
// reads, their bounding spheres and the positions in their packed streams), the coarse test of
// a group against a sweep box, the hand-off of position blocks to vector unit 0's collision
// program through the scratchpad, the candidate triangles it returns, and the correction that
// walks a sphere of radius 0.5 along a move, pushing it out of walls and onto floors. On top of
// it, the character moves: every solid thing near the character (map chips and parts, region
// boxes, room furniture) is sent as candidate source, and the ground status is left in
// globals. The world's y axis points down. docs/collision.md.
#pragma once

#include "console/ee/types.h"
#include "main/render/math.h"

class LU_RectData;
class LU_Vum;

// ---- Module state (one collision at a time) ---------------------------------------------
extern u8* poly_buf;       // next free candidate slot (scratchpad)
extern u8* poly_buf_top;   // start of the candidate buffer (scratchpad 0x1000)
extern s32 spad_flip;      // packet half for the next block; toggles after every send
extern s32 flip_flag;      // mirrored placement of the groups being sent
extern MATRIX _inv_mat;    // sweep frame to world
extern VECTOR newpos;      // corrected sphere centre being built
extern float min_len, min_len2;  // distance² of the nearest wall and floor contact of a pass
extern s32 BackClip;
extern s32 IsTouch;             // a floor contact was accepted
extern s32 IsTouchAnyone;       // a wall contact in the current pass
extern s32 IsTouchAnyoneUnder;  // a floor contact in the current pass
extern u32 GroundMaterial;      // attribute word of the last accepted floor
extern VECTOR GroundNormal;     // its unit normal, world space
extern s32 IsFail;              // the last full step could not free the sphere
extern float GroundHeight;      // height found by the last fast ground test

// What the collision met that the data asked for but the unit could not hold.
struct LU_CollisionStats {
  u32 oversized_blocks = 0;   // blocks of more than 125 vertices (not sent)
  u32 lost_candidates = 0;    // candidates past the 42 a block's output holds
  u32 dropped_blocks = 0;     // blocks whose candidates would overfill the buffer
  u32 bad_kinds = 0;          // draw groups whose kind is above 7 (no collision)
};
extern LU_CollisionStats lu_col_stats;

// Scratchpad layout.
inline constexpr u32 kColPacketHalf1 = 0x0A00;
inline constexpr u32 kColPolyBuf = 0x1000;
inline constexpr u32 kColPolyBufLimit = 0x2F00;  // bytes of candidates a step may hold (less one)
inline constexpr u32 kColCandidateBytes = 48;

// The kind filter of the draw groups: 1 when a group of `kind` collides (0 above 7).
int LU_KindCollides(u32 kind);

// ---- The sweep ----------------------------------------------------------------------------
// 0 when the group (its bounding sphere scaled by s, through M1 then M2) must be examined
// against the box of half extent E around the sweep frame's origin; nonzero otherwise.
int CollisionDetectGroup(const u8* group, const float M1[4][4], const float M2[4][4], const float* E, float s);
// Sets flip_flag and hands the stream's strip and list blocks to vector unit 0.
void CollisionDetect(u8* stream, const float M1[4][4], const float* target, const float C[4][4], const float* E,
                     int mirrored, int wpv, int extra);
void _collisionDetect(u8* stream, const float C[4][4], const float* E, int wpv, int extra);
// Collects the previous block's candidates, then sends this block (kind 0 strip, 1 list).
void _SendData(const u8* D, u32 n, int kind);

void LU_StartSpCorrect();
// 1 with out = the corrected centre; 0 (out untouched) when the sphere could not be freed.
// sweep: x the step radius (the sweep advances 0.3·x at a time), z the sweep length.
int LU_ExecSpCorrect(float* out, const float* sweep);
// One candidate (three 16-byte vertices, w of the first the attribute) against sphere p
// (centre, w = radius²).
void InterpolatePosition(float* v0, float* v1, float* v2, const float* p);
// 1 when q lies inside triangle a-b-c grown by 1 %.
int CheckPolygonInnner(const float* a, const float* b, const float* c, const float* q);
// 1 when the foot of the perpendicular from p's centre falls on segment a-b within the sphere.
int DoesShpereIntersect(const float* a, const float* b, const float* p);
// (a - b)·(a - b) over x, y, z.
float _GetLength(const float* a, const float* b);
// The current transform of MyApplyMatrix (held in vector unit 0's registers).
void SetRtsMatrix(const float m[4][4]);
void MyApplyMatrix(float* out, const float* in);

// Candidates stored since LU_StartSpCorrect.
int LU_CandidateNum();

// ---- Character moves ------------------------------------------------------------------------
// Moves pos (x, y, z of the feet) towards target as far as the collision allows, in sub-steps
// of at most 0.7; returns IsTouch of the last step.
int LU_CharaCollision(const float* target, float* pos);
// One step: B becomes the corrected position, or stays and IsFail is set; returns IsTouch.
int _LU_CharaCollision(float* A, float* B);
float GetCurrentGroundHeight();
// material = GroundMaterial & 15; normal = GroundNormal with w set to 1.0.
void LU_GetGroundStatus(int* material, float* normal);
// Every registered region-box resource's collision boxes, in registry order.
void LU_RectCollision(const float* A, const float M[4][4], const float* E);
// The groups of one placed mesh (source (flag >> 1) & 3 of its placement) as candidate sources.
void LU_CollideMesh(LU_Vum* mesh, u8 flag, const float W[4][4], const float* A, const float M[4][4],
                    const float* E, float scale);
// The unit box of the collision model placed by R, without coarse test or kind filter.
void LU_CollideBox(const float R[4][4], const float* A, const float M[4][4], const float* E);
// The placement of a '_' region box as the unit box's collision model: scaled by 16 times its
// size, turned about y, moved to its place.
void LU_RectBoxMatrix(const LU_RectData* box, float R[4][4]);
// The cell of a coordinate on a grid of `grid`: truncated, one less below zero (a zero or
// negative grid size has no cells). A coordinate that is not a number, or whose cell lies
// beyond kLU_CollisionCellLimit either way, gives kLU_CollisionCellLimit, a cell of no map.
inline constexpr int kLU_CollisionCellLimit = 1 << 24;
int LU_CollisionCell(float v, s32 grid);

// Fast ground test: out = pos with y replaced by the ground height when a downward line query
// of 40 from 0.5 above the feet (2.0 with backclip, counting only surfaces facing up) finds
// ground; returns the hit as IsTouch. Ground more than 0.4 below the feet gets material 0.
int LU_CharaCollisionFast(const float* pos, float* out, char backclip);

// What the collision and line queries answer without their neighbours (a test, a tool): no
// furniture, no controlled character, no debug mode, the view's button free.
namespace lu_collision_default {
inline void noFurniture(const float*, const float (*)[4], const float*) {}
inline void noFurnitureLine(const float (*)[4], float) {}
inline bool noActor(float*, float*) { return false; }
inline bool noDebug(int) { return false; }
inline bool windowFree() { return true; }
inline void nothing() {}
}  // namespace lu_collision_default

// What the collision and line queries take from above the renderer, set at start-up. Every
// slot starts at its lu_collision_default answer and is called without a test; start-up's
// check names a slot still at its default.
struct LU_CollisionHooks {
  // The room's furniture: every model actor's box, while the player's own room is in use.
  void (*room_furniture)(const float* A, const float M[4][4], const float* E) = lu_collision_default::noFurniture;
  // The same for a line query: every model actor's own mesh as line jobs.
  void (*room_furniture_line)(const float C[4][4], float len) = lu_collision_default::noFurnitureLine;
  // The controlled character's position and direction angles; false when there is none.
  bool (*control_actor)(float* pos, float* dir) = lu_collision_default::noActor;
  // The collision view: a bit of the developers' debug modes (RoIsDebug), whether the view's
  // button may act (no window open, or the system status window on top), and the room's
  // furniture boxes.
  bool (*debug_switch)(int bit) = lu_collision_default::noDebug;
  bool (*debug_window_free)() = lu_collision_default::windowFree;
  void (*room_furniture_draw)() = lu_collision_default::nothing;
};
void LU_SetCollisionHooks(const LU_CollisionHooks& hooks);
// Through the hooks.
void LU_CollisionRoomLine(const float C[4][4], float len);
bool LU_CollisionControlActor(float* pos, float* dir);
bool LU_CollisionDebugSwitch(int bit);
bool LU_CollisionDebugWindowFree();
void LU_CollisionRoomDraw();

// ---- The collision view -------------------------------------------------------------------
// 0 off, 1 wireframes, 2 wireframes and normals; the second pad's button 0x100 steps it while
// debug switch 0x80 is on.
extern s32 CollisionDbgDrawMode;
// Every strip and list block of a stream through M (mesh to world) as wireframes.
void dbg_draw(u8* stream, const float M[4][4], int mirrored, int wpv, int extra);
void DbgDrawStrip(const u8* D, u32 n, const float M[4][4], int mirrored);
void DbgDrawTList(const u8* D, u32 n, const float M[4][4], int mirrored);

// Model actors: a rigid mesh shown as an actor. The ships and boats the server reports as
// model characters (data file kShipFileBase + the record's model number, the mesh "fune" or
// "_fun", the route played as a schedule that a late actor joins part-way) and the furniture
// of the player's room (a mesh resource already loaded). They take their place from the
// control layer like any actor, never collide with the map, and are drawn in the normal pass
// or, while translucent, in the sorted pass through the alpha buffer. Inside the player's own
// room characters collide with them through the collision statics below. docs/actors.md
// "Model actor".
#pragma once

#include "main/actor/actor.h"
#include "main/actor/control_actor.h"

class QeResource;
class QeResourceFile;
class LU_Vum;

// The data file of model number n is kShipFileBase + n.
inline constexpr int kShipFileBase = 30984;
// A ship that has been under way for less than this many frames starts its route afresh.
inline constexpr u32 kShipJoinFrames = 600;
// The neutral, opaque colour.
inline constexpr u32 kModelNeutralColor = 0x80808080u;

// The renderer's calls of the model draw (replaced by tests to record them).
struct VmModelDrawPasses {
  void (*vmem_clear)();                     // give up the texture areas
  void (*add_alpha_draw_frame_buffer2)();   // the translucent pre-pass onto chain_top
  void (*draw_accumulation)(float alpha);   // the translucent blend-back onto chain_top
  void (*send_chain)();                     // chain_top on the vector-interface-1 channel
  int (*wait_path)(const char* source, int line);
  void (*actor_draw)(LU_Vum* mesh, const float mat[4][4], u32 col, u64 word, float w_offset, u32 flag,
                     u32 env_id, u32 light_id);
};
VmModelDrawPasses& VmGetModelDrawPasses();
const VmModelDrawPasses& VmRendererModelDrawPasses();

class VmModelActor : public VmControlActor {
 public:
  static const QeRuntimeClass classVmModelActor;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // The server's model character (record type 5, model = its DoorId): data file
  // kShipFileBase + model, loaded at once when not resident. A number the file tables do not
  // hold (or a negative one) gives an actor without a mesh: it moves and draws nothing.
  VmModelActor(int model, VmAtelBuff* buf);
  // A model from a loaded resource (the room's furniture); the actor holds its own reference
  // on a resource file. Null gives an actor without a mesh.
  explicit VmModelActor(QeResource* res = nullptr);
  ~VmModelActor() override;

  // ---- Overrides (VmActor's slot order) -------------------------------------------------
  int OnMove() override;
  void OnDraw() override;
  void SetColor(u32 c) override { color = c; }
  float* GetPos() override { return pos; }
  float* GetDir() override { return dir; }
  // Every element is the actor's position; returns 0.
  int GetElem(int eid, float* out) override;
  // Every element: the rotation x(d.x) after y(d.y) after z(d.z) of GetDir(), moved to GetPos().
  void GetEidMatrix(int eid, float m[4][4]) override;
  void SetModel(QeResource* res) override;
  int GetArrowPos(float* out, float& size, u32& colour) override;
  // Always hit by the mouse ray: dist = the ray's fourth float; returns 1.
  int CollisionMouseCursor(float* ray, float& dist) override;

  // Plays the ship's route: the schedule `schedule` (4 characters) of the model file, joined
  // (now - start) frames in when that is kShipJoinFrames or more, else from its beginning;
  // ship schedules already running on the actor end first. Nothing without a model file or
  // without that schedule.
  void SetShipAction(u32 start, u32 now, u32 schedule);
  void SetTargetPos(float* p);

  // ---- The room's collision ---------------------------------------------------------------
  // Sends the actor's box (the collision model scaled by its sizes, turned by its direction
  // and standing on its position) as a candidate source of a character step.
  void CollisionDetect(const float* A, const float M[4][4], const float* E);
  // Every model actor of the actor list, while the player's own room is in use (a room
  // object exists and is not rented).
  static void RoomCollision(const float* A, const float M[4][4], const float* E);
  // Queues the actor's own mesh (its draw groups) as line jobs of a line query.
  void CollisionDetectLineVu(const float C[4][4], float len);
  static void RoomCollisionLine(const float C[4][4], float len);
  // The collision view: the actor's box as wireframes (nothing above y -0.1).
  void DrawCollision();
  static void RoomDraw();

  // ---- Fields ---------------------------------------------------------------------------
  QeResource* file = nullptr;  // the resource file (or resource) holding the model
  QeResource* mdl = nullptr;   // the mesh drawn; null: nothing is drawn
  sceVu0FVECTOR pos = {0.0f, 0.0f, 0.0f, 1.0f};        // drawing position
  sceVu0FVECTOR dir = {0.0f, 0.0f, 0.0f, 0.0f};        // drawing direction (x, y, z angles)
  sceVu0FVECTOR targetpos = {0.0f, 0.0f, 0.0f, 0.0f};  // the target arrow's offset from pos
  float xsize = 0.0f, ysize = 0.0f, zsize = 0.0f;
  char is_firstmove = 0;
  u32 color = kModelNeutralColor;  // RGBA bytes, alpha in the top byte

 private:
  // Whether the mesh is a ship's ("ship", "fune"): its textures are loaded afresh each draw
  // and it turns smoothly.
  bool IsShipMesh() const;
  // Whether this actor took a reference on `file` (released by the destructor).
  bool owns_file_ = false;
};

// The ship-join log line (Shift-JIS), with the frames skipped.
extern const char kShipJoinMessage[];

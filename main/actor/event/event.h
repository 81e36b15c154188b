// Event scripts: one character's running script and the machine that executes its byte code.
//
// A character's event data block (outside input, read from the zone's event data file) holds
// its entry points, the events they serve, the immediate constants and the byte code. The
// script runs up to sixteen request slots, cooperative threads with their own priority and code
// position; each frame the most urgent busy slot runs until an instruction yields.
//
// The block is checked once when the script is made: a block whose tables do not fit its size
// makes no script. Code reads past the code's end, and jumps, tag targets, table entries and
// return addresses outside it, end the running slot as END (one warning per script).
#pragma once

#include <cstddef>

#include "console/ee/ee.h"

class VmAtelBuff;
class VmSkeletonActor;
struct CHAR_ID;

// One request slot: a thread of the script.
struct REQSTACK {
  s16 Priorty = 255;           // lower runs first; 255 marks a free slot
  u16 StackExecPointer = 0;    // code offset at which the slot continues
  float movepos[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // target of a move in progress
  s16 movetime = 0;            // remaining time of a timed move, in frame periods
  s8 Tagnum = 0;               // the entry point the slot runs (a signed byte: 0 to 127)
  s8 reqflag = 0;              // state of a waiting request opcode in this slot
  float WaitTime = -1.0f;      // remaining frames of a wait; negative when none runs
  u32 who = 0;                 // unique number of the character that asked for the slot
};

// Layout of an event data block (offsets from the block start; N tags, M immediates).
namespace event_block {
inline constexpr u32 kOwner = 0;        // u32 the owner's unique number (skipped)
inline constexpr u32 kTagCount = 4;     // u16 N
inline constexpr u32 kTagOffsets = 8;   // u16[N] code offset of each entry point
inline constexpr u32 kHeaderSize = 8;
// After the two tag tables: u16 M, u16 unused, u32[M] immediates, u32 unused, then the code.
inline constexpr u32 ImedCountAt(u32 tags) { return kTagOffsets + 4 * tags; }
inline constexpr u32 ImmediatesAt(u32 tags) { return ImedCountAt(tags) + 4; }
inline constexpr u32 CodeAt(u32 tags, u32 imeds) { return ImmediatesAt(tags) + 4 * imeds + 4; }
}  // namespace event_block

// Event numbers of the tag table.
inline constexpr u16 kEventDefaultEntry = 0xFFFE;  // the entry that serves every event

// Work operand ranges.
inline constexpr int kWorkLocalNum = 64;
inline constexpr int kWorkZoneNum = 96;
inline constexpr u32 kOperandZoneBase = 0x1000;   // Work_Zone[v - 0x1000]
inline constexpr u32 kOperandOwnSys = 0x7F00;     // system values of the script's character
inline constexpr u32 kOperandPlayerSys = 0x7F80;  // system values of the player's character
inline constexpr u32 kOperandNone = 0x7FFF;
inline constexpr u32 kOperandImmediate = 0x8000;  // ImidData[v & 0x7FFF]

// Priorities.
inline constexpr s16 kReqFree = 255;
inline constexpr s16 kReqPriorityInit = 128;  // the initialisation code
inline constexpr s16 kReqPriorityMain = 16;   // the main entry in slot 0
inline constexpr int kReqNum = 16;
inline constexpr int kGosubDepth = 8;

// Actor ids carried inline by instructions.
inline constexpr u32 kActorIdPlayer = 0x7FFFFFF0;
inline constexpr u32 kActorIdPartyLast = 0x7FFFFFF5;  // 0x7FFFFFF1..: party position 1..5
inline constexpr u32 kActorIdSelf = 0x7FFFFFF8;

// The element point the look-at opcodes aim at by default (the eyes' centre).
inline constexpr u16 kEidEyeCenter = 6;

// Heading scale of the system values and the angle wrap.
inline constexpr float kEventTurn = 6.283f;            // a turn in the 4096ths conversion
inline constexpr float kEventWrap = 6.283185005f;      // a step below the float nearest 2 pi
// An angle operand in 4096ths of a turn as radians, and back (truncated, saturating: see
// EventTruncS32).
inline float EventTurnToRadians(s32 v) { return static_cast<float>(v) * kEventTurn / 4096.0f; }
inline double EventRadiansToTurnUnits(float radians) { return radians * 4096.0f / kEventTurn; }

// A run of this many instructions without a yield ends the frame's run (a script looping
// without a yielding instruction would otherwise hang the frame).
inline constexpr int kEventRunLimit = 100000;

// Warnings given once per script (VmEvent::WarnOnce).
enum : u8 {
  kEventWarnCode = 1 << 0,      // code read or target outside the code
  kEventWarnRunLimit = 1 << 1,  // run without a yield
  kEventWarnSubState = 1 << 2,  // a multi-frame opcode's sub-state byte other than 0 and 1
  kEventWarnTag = 1 << 3,       // a request for an entry point the script does not have
};

class VmEvent;
// An opcode handler: reads its operands relative to ExecPointer, advances it when done and
// sets RetFlag to end the frame's run.
using EventOpFunc = void (VmEvent::*)();

class VmEvent {
 public:
  // Builds the script from the block at data (size bytes). Leaves Actornumber 0 and the
  // buffer's EventFlag clear when the block's tables do not fit its size.
  VmEvent(u32 actorNumber, u16 actorIndex, const u8* data, u32 size);
  ~VmEvent();
  VmEvent(const VmEvent&) = delete;
  VmEvent& operator=(const VmEvent&) = delete;

  // Runs the initialisation code at once and selects the current event's entry point.
  void VmEventInit();
  // Runs the most urgent busy slot for one frame.
  void EventIdle();

  // --- the instruction set (event_exec.cpp) -------------------------------------------------
  // Executes the one instruction at ExecPointer; opcodes 167 and above act as END.
  void ExecProg(s16 opcode);

  // --- byte code access (event.cpp) ---------------------------------------------------------
  // Whether len bytes at ExecPointer + offset lie inside the code.
  bool CodeFits(int offset, int len) const;
  // Bytes at ExecPointer + offset (little-endian, unaligned). Outside the code they read 0
  // and mark the instruction faulty: the run loop then ends the slot as END.
  u8 eventgetbyte(int offset);
  u16 eventgetcode(int offset);
  u32 eventgetlong(int offset);
  // The 16-bit word at code offset `at` (tables); outside the code: 0 and the fault mark.
  u16 CodeWord(u32 at);
  // Decodes the work operand at ExecPointer + offset, plus add, and reads or writes it.
  s32 getworkofs(int offset, int add = 0);
  void setworkofs(int offset, int value, int add = 0);
  // The same for an operand value already decoded from the code.
  s32 GetWork(u32 operand);
  void SetWork(u32 operand, s32 value);

  // Resolves an inline actor id; 1 when the character's buffer exists and carries the
  // resolved unique number.
  int GetActorIndex(u32 id, u32* uniqueNumber, u16* actorIndex);
  // The script's character's buffer, or null.
  VmAtelBuff* OwnBuff() const;
  // The buffer of a resolved inline actor id, or null.
  VmAtelBuff* ActorBuff(u32 id);
  // A character's position and direction as the scripts see them: its script's event position
  // and direction while it runs one, else the buffer's.
  static float* CharacterPosition(VmAtelBuff* b);
  static const float* CharacterPosition(const VmAtelBuff* b);
  static float* CharacterDirection(VmAtelBuff* b);

  // Frees the running slot as END does and yields.
  void EndSlot();
  // Frees the running slot after a fault, warning once per script with the bit given.
  void FaultEndSlot(u8 warnBit, const char* what);
  // True the first time a warning of this kind is given by this script.
  bool WarnOnce(u8 bit);
  // The byte code's length in bytes.
  u32 CodeSize() const { return CodeLength; }

  // --- movement, turns and look-ats (event_move.cpp) ---------------------------------------
  void CodeMOVE();
  void CodeSMOVE();
  void CodeMOVE2();
  void CodeDTURA();
  void CodeTURNTO();
  void CodeLOOKAT();
  void CodeLOOKATPOINT();
  void lookatone(u32 looker, u32 target, u16 eid);

  // --- requests between scripts (event_request.cpp) ----------------------------------------
  // Places a request for entry `tag` in the highest free slot: 1 placed, 0 a busy slot holds
  // the tag already (or the tag is not an entry point of this script), 2 no free slot.
  int ReqSet(u32 requester, int tag, int priority);
  // 1 when priority is below every slot's Priorty, else 0.
  int GetReqLevel(int priority);
  // 0 the running slot runs `tag`; 1 another slot holds it; -1 none does.
  int GetReqStatus(int tag);
  void CodeREQ();
  void CodeREQSW();
  void CodeREQEW();
  void CodeREQLEVELWAIT();

  // --- schedules (event_sched.cpp) and scene and world (event_world.cpp) ----------------------
  void CodeSCHEDULOR();
  void CodeENDSCHEDULOR();
  void CodeWAITSCHEDULOR();
  void CodeMAPSCHEDULOR();
  void CodeENDMAPSCHEDULOR();
  void CodeWAITMAPSCHEDULOR();
  void CodeLOADSCHEDULER();
  void CodeLOADEVENTSCHEDULER();
  void CodeLOADEVENTSCHEDULER2();
  void CodeENDLOADSCHEDULER_Main(int base);
  void CodeWAITLOADSCHEDULER_Main(int base);
  void CodeMAGICSCHEDULOR();
  void CodeLOADEXTSCHEDULERMain(int kind);
  void CodeSETBITWORK();
  void CodeGETBITWORK();
  void CodeDEFCAMERA();
  void CodeGETDISTANCEAA();
  void CodeTRANSPAR();
  void CodeEMOT();
  void CodePLOOVER();
  void CodeLOADWAIT();

  // --- window, file and server opcodes (event_server.cpp) -------------------------------------
  void CodeOPENPASSWIN();
  void CodeGETWEATER();
  void CodeLOADROOM();
  void CodeSETEVENTMARK();

  // --- fields ---------------------------------------------------------------------------------
  s32 Actornumber = 0;  // unique number of the script's character; 0 means no script
  s16 ActorIndex = 0;   // its server actor index
  s16 TagCount = 0;
  const u16* TagOffset = nullptr;     // entry point code offsets (unaligned: use TagOffsetAt)
  const u16* EvectExecNum = nullptr;  // event numbers, parallel to TagOffset
  u16 ImedCount = 0;
  const u32* ImidData = nullptr;      // immediate constants (unaligned: use Immediate)
  const u8* EventData = nullptr;      // first byte of the code
  s32 Work_Local[kWorkLocalNum] = {};
  float Eventpos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float Eventdir[4] = {};
  REQSTACK Req[kReqNum];
  u16 GosubStackPtr = 0;
  u16 GosubRetAdrs[kGosubDepth] = {};
  u16 ExecPointer = 0;
  u16 RunPos = 0;
  s16 maindecodecount = 0;
  char RetFlag = 0;
  char UcFlag = 0;
  char InitFlag = 0;
  char ReadEventMotionResFlag[2] = {};
  char FadeFlag = 0;
  s16 MessageExecPtr = 0;
  u16 MouthIndex = 0;
  float MainSpeed = 4.0f;
  float MainSpeedBase = 4.0f;
  u32 DefColor = 0;
  u32 NowColor = 0;
  u8 EndAlpha = 0;
  s16 AlphaTime = 0;
  float nowAlpha = 0.0f;
  float ofsAlpha = 0.0f;

  // Kept beside the machine's fields: the code's length for the bounds checks, the fault mark
  // of the instruction being executed, and the warnings this script has given.
  u32 CodeLength = 0;
  bool CodeFault = false;
  u8 WarnedBits = 0;

  // Table entries read from the block (i below TagCount; 0 outside).
  u16 TagOffsetAt(int i) const;
  u16 EventNumAt(int i) const;
  // Immediate i (below ImedCount; 0 outside).
  u32 Immediate(u32 i) const;
  // The first tag serving event number `num`, or -1.
  int FindTag(u32 num) const;

 private:
  // Runs the slot RunPos from its code position until an instruction yields.
  void RunSlot();
  s32 SystemValue(VmAtelBuff* buff, int k, bool own);
};

// Whether the block has an entry point for the current event (EvecEventPara or the default
// entry). The first two arguments are not used; size bounds the block.
int NowEventChar(u32 actorNumber, u16 actorIndex, const u8* data, u32 size);

// Asks the script of the character with unique number `target` for entry `tag`: -1 when either
// character has no buffer or no script, else the result of ReqSet (event_request.cpp).
int REQSet(u32 target, u32 requester, int tag, int priority);

// Global state of the machine, one copy for all scripts.
extern s32 Work_Zone[kWorkZoneNum];  // word 0 an answer, 1 the event's result, 2-9 parameters
extern u32 EvecEventPara;            // the event being started
extern u8 EventExecEnd;              // the event has finished: no script steps
extern u8 EventRdyFlag;              // the event's scripts have started: the zone session steps them
extern u8 CancelEvent;               // the player cancelled the event: no script steps
extern u8* EventMess;                // the zone's event message file

// Emote number -> emote motion file (event_world.cpp): -1 an emote without one, 127 the emote
// whose file depends on a parameter.
inline constexpr int kEmotionNum = 43;
inline constexpr s8 kEmotionNoFile = -1;
inline constexpr s8 kEmotionByParam = 127;
extern const s8 EmotionNumTbl[kEmotionNum];

// Layout of an event data file (outside input): u32 block count N, N u32 block sizes, then the
// N blocks in order; each block starts with the identifier of its character.
namespace event_file {
inline constexpr u32 kCount = 0;
inline constexpr u32 kSizes = 4;
inline constexpr u32 kIdSize = 4;
}  // namespace event_file

// The block count of the event data file at data (size bytes), or -1 when its count, its size
// table or its blocks do not fit the size, or a block is too short to hold its identifier.
int EventFileBlockCount(const u8* data, u32 size);
// Block i of a file EventFileBlockCount accepted, its size in *blockSize; null when i is not
// below the count.
const u8* EventFileBlock(const u8* data, u32 size, u32 i, u32* blockSize);

// The player's buffer (ActerBuffPtr[LoginActIndex]), or null.
VmAtelBuff* EventPlayerBuff();
// The character's skeleton actor, or null (no buffer, no actor, or an actor of another kind).
VmSkeletonActor* EventSkeletonOf(VmAtelBuff* b);
// A value as a signed 32-bit integer, truncated; out of range it saturates, NaN gives 0.
s32 EventTruncS32(double v);

// Heading in radians wrapped into 0 to 2 pi by steps of kEventWrap.
float EventWrapAngle(float a);

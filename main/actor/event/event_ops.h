// What the instruction handlers of the event machine share: the handler type, the steps every
// handler takes (operand bounds, advance, yield, jumps) and the fill functions with which each
// handler file enters its opcodes into the dispatch table (event_exec.cpp).
#pragma once

#include "main/actor/event/event.h"

using EventExecFn = void (*)(VmEvent&);
inline constexpr int kEventOpcodeNum = 167;

namespace eventop {

// Whether the whole instruction of len bytes lies in the code; when it does not, marks the fault
// so that the run loop ends the slot before any operand takes effect.
inline bool fits(VmEvent& e, int len) {
  if (e.CodeFits(0, len)) return true;
  e.CodeFault = true;
  return false;
}

// Continues at code offset `target`; a target outside the code ends the slot.
inline void jumpTo(VmEvent& e, u32 target) {
  if (target >= e.CodeSize()) {
    e.CodeFault = true;
    return;
  }
  e.ExecPointer = static_cast<u16>(target);
}

inline void advance(VmEvent& e, int len) { e.ExecPointer = static_cast<u16>(e.ExecPointer + len); }

// Ends the slot's run for this frame.
inline void yield(VmEvent& e) { e.RetFlag = 1; }

// A member handler called through a captureless wrapper.
template <EventOpFunc F>
void member(VmEvent& e) {
  (e.*F)();
}

}  // namespace eventop

// Each handler file enters its opcodes into fn (kEventOpcodeNum entries; entries it does not
// handle are left as they are).
void EventFillQueryOps(EventExecFn* fn);   // messages and questions (event_query.cpp)
void EventFillSceneOps(EventExecFn* fn);   // scene opcodes (event_scene.cpp)
void EventFillSchedOps(EventExecFn* fn);   // action schedules (event_sched.cpp)
void EventFillWorldOps(EventExecFn* fn);   // bit work, camera, fades, emotes, mounts (event_world.cpp)
void EventFillServerOps(EventExecFn* fn);  // password, weather table, rooms, map marks (event_server.cpp)

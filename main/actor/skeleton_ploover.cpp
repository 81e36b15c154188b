// The skeleton actor's mount and fishing rod: the rider's or angler's step drives its
// sub-actor. For now the sub-actor is left to its own step and the mount's head probe finds
// nothing to push against. docs/actors.md "Per-frame step".
#include "main/actor/skeleton_actor.h"

void VmSkeletonActor::PlooverProc(float*) {}

void VmSkeletonActor::FishingProc() {}

// 0 when the riding own character was pushed back from a wall, 1 otherwise.
char VmSkeletonActor::PlooverCollision() { return 1; }

// Helpers of the zone session's own files for putting a buffer's actor in place.
#pragma once

class VmActor;
class VmSkeletonActor;

// The actor as a skeleton actor, or null (also for null).
VmSkeletonActor* AtelSkeletonOf(VmActor* a);
// Every position member of the actor's class chain at p (w 1), every direction member at d
// (angles wrapped; a skeleton actor keeps its own when its direction is locked).
void AtelPlaceActor(VmActor* a, const float* p, const float* d);
// Whether the actor is still in the actor list (the zone's close deletes every actor).
bool AtelActorListed(const VmActor* a);
// The position members of the actor's levels take p (VmActor's with w 1), as the copy of a
// figure's position does.
void AtelPutPosition(VmActor* a, const float* p);
// The direction members: VmActor's wrapped (AtelDirWrap), the skeleton's unless its direction
// is locked, the control actor's as they are.
void AtelPutDirection(VmActor* a, const float* d);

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

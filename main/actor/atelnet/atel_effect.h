// What the effects ask of the characters, the actors and the camera: start-up installs it
// in the effects' actor hook table (QeEffectActorHooks).
#pragma once

// Fills QeEffectActorHooks from the zone session's buffers, the actor list and the camera.
void AtelInstallEffectHooks();

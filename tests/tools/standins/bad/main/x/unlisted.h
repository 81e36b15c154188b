#pragma once

// A stand-in that no row names. Minimal until
// the unlisted windows are built.
void Unlisted();

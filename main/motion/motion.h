// Skeletal models and motion: the entry points start-up calls (minimal until built).
#pragma once

void PaInit();  // the skeletal model library, once at boot after the renderer

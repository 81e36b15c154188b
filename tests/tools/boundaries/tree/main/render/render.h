/*
 * Declares the frame value that render.cpp derives from core_start.
 */
#pragma once
float render_frame();

/*
 * Declares the rounding that io.cpp relies on, without its alignment.
 */
#pragma once
int ee_alloc(int size);

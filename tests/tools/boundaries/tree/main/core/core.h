/*
 * Declares core_start, whose result is what ee_alloc returns to it.
 */
#pragma once
int core_start();

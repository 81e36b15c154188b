/*
 * Declares io_open without pulling in ee.h.
 */
#pragma once
int io_open(const char* path);

/*
 * Gives the post window's shared pointer its definition, starting at null.
 */
#include "main/windows/post.h"

CDuPost* g_pDuPost = nullptr;

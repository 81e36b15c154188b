#include "main/windows/item/post.h"

CDuPost* g_pDuPost = nullptr;

void CDuPost::Log_Operation(const GP_GAME*) { ++m_logged; }

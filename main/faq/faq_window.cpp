/*
 * Defines one window pointer, null at start-up; nothing here sets it.
 */
#include "main/faq/faq_window.h"

CDuMenuPrimitive* g_pFaqMainWindow = nullptr;

#include "main/windows/help/faq_window.h"

CDuMenuPrimitive* g_pFaqMainWindow = nullptr;

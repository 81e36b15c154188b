// The help desk's string, memory and list library: pooled memory worlds (gn_mem.h), the
// reference-counted byte string GNString (gn_string.h) and the list container CGnMmList<T>
// (gn_list.h). docs/help-desk.md describes them.
#pragma once

#include "main/faq/libgn/gn_list.h"
#include "main/faq/libgn/gn_mem.h"
#include "main/faq/libgn/gn_string.h"

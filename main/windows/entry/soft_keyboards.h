// The software keyboards and the input-mode palette as text entry's start-up makes them: the
// compact keyboard's logic and its three windows, the full keyboard and the palette.
#pragma once

#include "main/windows/entry/nu_csk_logic.h"
#include "main/windows/entry/nu_csk_windows.h"
#include "main/windows/entry/nu_fep_palette.h"
#include "main/windows/entry/nu_skb.h"

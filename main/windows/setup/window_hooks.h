// The window families' answers to the layers below them (DuWindowHooks, main/ui/window_hooks.h)
// and to each other (DuItemFamilyHooks, main/windows/item/item_family.h).
#pragma once

// Installs every slot of DuWindowHooks and DuItemFamilyHooks; start-up calls it, and tests that stage the actors,
// the zone session or the event machine with the windows.
void DuInstallWindowHooks();

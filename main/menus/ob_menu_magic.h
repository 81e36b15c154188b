// The spell menu's side of casting: told when the player's casting of a spell started so the
// spell goes on recast. Minimal until the action menus are built: the spell is recorded.
#pragma once

void ObMenuMagicActionCallBack(int spell);
// The last spell reported (-1 before any) and how many were reported.
int ObMenuMagicLastAction();
int ObMenuMagicActionCount();
// Forgets the record (a new console).
void ObMenuMagicActionReset();

// The developer setting `typed-lines` (docs/startup.md): lines decided in the chat line at given
// video fields, as Enter on the typed line would hand them over, for the end-to-end runs until
// the keyboard reaches the typed line. Empty (the default): nothing happens.
#pragma once

// Takes the setting's text: entries "FIELD TEXT" separated by ';', in any order; an entry that
// does not begin with a field number is ignored. At most 16 entries of 150 bytes each.
void VmSetTypedLines(const char* setting);
// Once a frame, after the keyboard's poll: each line whose field has begun goes to the chat
// line's callback (NuTextInput::defaultCB, decided), once the zone takes commands.
void VmTypedLinesStep();

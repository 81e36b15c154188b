// The text-input engine's modes, masks, steps and results, which the engine, its showers and
// the text fields pass between them (values fixed).
#pragma once

enum NU_INPUTMODE : int {
  NU_INPUTMODE_UNINIT = 1,         // the dictionary did not load: the engine refuses work
  NU_INPUTMODE_OFF = 2,            // no text entry: keys go to the menus
  NU_INPUTMODE_INLINESTANDBY = 3,  // the chat line is closed but opens on the first key
  NU_INPUTMODE_INLINE = 4,         // the chat line is open
  NU_INPUTMODE_DIALOG = 5,         // a window's text field is being edited
};

enum NU_INPUTMASK : int {
  NU_INPUTMASK_ALL = 0,
  NU_INPUTMASK_HANKAKU = 1,
  NU_INPUTMASK_ALPHAONLY = 2,
};

enum NU_HANKAKUMASK : int {
  NU_HANKAKUMASK_NAME = 0,
  NU_HANKAKUMASK_NUMBER = 1,
  NU_HANKAKUMASK_EISUU = 2,
  NU_HANKAKUMASK_BYTEEISUU = 3,
  NU_HANKAKUMASK_BYTE = 4,
  NU_HANKAKUMASK_ALL = 5,
};

enum NU_INPUTSTEP : int {
  NU_INPUTSTEP_TYPE = 0,
  NU_INPUTSTEP_HOKAN = 1,           // completion
  NU_INPUTSTEP_HENKAN = 2,          // conversion
  NU_INPUTSTEP_HENKANADJUSTING = 3, // adjusting a conversion
};

enum NU_TEXTINPUT : int {
  NU_TEXTINPUT_DECIDED = 0,
  NU_TEXTINPUT_CANCELLED = 1,
  NU_TEXTINPUT_ESCDECIDED = 2,
};

// Receives a finished line: the result, the line in its stored form (never null) and the
// user data given with the mode.
using NuTextInputResultCB = void (*)(NU_TEXTINPUT result, char* line, void* userData);

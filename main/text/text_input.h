// Text entry: the text-input engine and its thread, the software keyboards, the USB keyboard,
// the keyboard shortcuts and the menu key dispatch, as start-up, the phase machine and the
// frame loop call them (minimal until built).
#pragma once

class NuPs2TextInput {
 public:
  void unInit();
  // Whether a text field takes the keys now. Minimal until text entry is built: never opened
  // (m_isInputOn stays 0 unless set).
  char isInputOn() const { return m_isInputOn; }
  // Whether a text is being composed in the input method, and its discarding. Minimal until
  // the engine is built: the flag m_hasWorkingString stands for the composition.
  char hasWorkingString() const { return m_hasWorkingString; }
  void clearWorkingString() { m_hasWorkingString = 0; }
  // A menu event for the text entry. Minimal until the engine is built: event 8 (the Escape
  // key) takes one step back, discarding the composition when there is one, else closing the
  // open entry (m_isInputOn = 0); other events do nothing.
  void onMenuEvent(unsigned int event, unsigned int, unsigned int);
  char m_isInputOn = 0;
  char m_hasWorkingString = 0;
};
extern NuPs2TextInput* g_nuTextInput;

// The engine's conversion of stored text (dictionary words as indexed codes) into display
// text. Minimal until the text-input dictionary is built: the text is copied as it stands,
// indexed codes included, up to codeLen bytes or its NUL and at most bufferLen - 1 bytes, and
// terminated. Returns the bytes written (0, with nothing written, for a null or empty
// buffer). sign and color change nothing yet.
class NuTextInput {
 public:
  static int convertToString(const char* code, int codeLen, char* buffer, int bufferLen, char sign, char color);
};
int NuTextInputInit();  // negative on failure
void NuTextInputUninit();
void EndTextInputThread();

class NuShortcutManager {
 public:
  static void onKeyDown();
};

class NuMenuDraw {
 public:
  void onMenuKeyDispatch();
};
extern NuMenuDraw* g_nuMenuDraw;
// Makes the menu key dispatcher; the window layouts and help records are read again from the
// loaded menu resources in the application's language first.
void NuMenuDrawInit();
// What the dispatcher's creation asks of the window framework above it: re-reading the window
// layouts. Start-up installs it (VmInstallHooks).
struct NuMenuDrawHooks {
  void (*resource_store)() = nullptr;
};
void NuMenuDrawSetHooks(const NuMenuDrawHooks& hooks);

void NuKeyboardInit();
void NuKeyboardUninit();
void NuKeyboardIdle();

// The tell partners: who sent the last tells (minimal until text entry is built: the last
// sender only, up to 15 characters).
class NuAcquaintanceContainer {
 public:
  void setRecvPerson(const char* name);
  // The n-th most recent sender; null when there is none.
  const char* getRecvPerson(int n) const;

 private:
  char m_last[16] = {};
};
extern NuAcquaintanceContainer* g_pNuAcqContainer;

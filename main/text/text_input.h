// Text entry: the text-input engine (the line being typed, its modes and the client protocol,
// line editing, word completion and the display string), its platform form and start-up, and
// the pieces of text entry that start-up, the phase machine and the frame loop call: the
// thread, the keyboard shortcuts and the menu key dispatch (the chat pre-parser and the tell
// partners have headers of their own).
#pragma once

#include "main/core/mcb.h"
#include "main/text/config.h"
#include "main/text/nu_acquaintance.h"
#include "main/text/nu_keyboard.h"
#include "main/text/nu_pre_parser.h"
#include "main/text/nu_user_data.h"
#include "main/text/phrase_constructor.h"
#include "main/text/text_input_hooks.h"
#include "main/text/text_input_types.h"

// What shows the engine's line: the engine asks it to recompute its horizontal scroll after it
// replaced the line (history, completion).
class NuTextDisplayField {
 public:
  virtual int resetDrawPoint() = 0;

 protected:
  ~NuTextDisplayField() = default;
};

// Where the candidate window is placed, and the cursor's pixel offset in the shown line.
class NuCandidateInputContext {
 public:
  virtual int getCandidateXCoord() = 0;
  virtual int getCandidateYCoord() = 0;
  virtual int getCurrentPos() = 0;

 protected:
  ~NuCandidateInputContext() = default;
};

// The engine's language form and software-keyboard settings.
class NuTextInputSetting {
 public:
  // m_language 0 when the application language is Japanese, else 1; m_softkey 0.
  NuTextInputSetting();
  char m_language = 1;       // 0 Japanese entry (a working string), 1 non-Japanese entry
  int m_softkey = 0;         // 1 the compact software keyboard, any other value the full one
  int m_buttonShortcut = 0;  // 1: the candidate window's triangle button steps the selection
  int m_tenkeyWidth = 0;     // the ten-key width setting, for the keyboard handling
};

// The working buffer: the word being typed in the Japanese form before it joins the line. The
// content is always followed by zero bytes; the cursor never splits a two-byte character.
class NuTextBuffer {
 public:
  static constexpr int kBytes = 451;
  static constexpr int kMaxContent = 449;

  // Inserts a byte at the cursor; 1, or -1 (nothing changed) when the buffer holds 449 bytes.
  int append(char key);
  // Removes the character before the cursor; 1.
  int backspace();
  // Removes the character at the cursor, which stays; 0.
  int deleteNextChar();
  void moveCursorLeft();
  void moveCursorRight();
  void clear();

  char m_buffer[kBytes] = {};
  int m_contentSize = 0;
  int m_cursorPos = 0;
};
static_assert(sizeof(NuTextBuffer::m_buffer) == 451);

// One candidate of a list: its display text (inside its list's text buffer), its length
// without the zero, and its dictionary identifier (the null identifier for plain text).
struct NuCandidate {
  const char* getStringPtr() const { return m_stringPtr; }
  int getStringLen() const { return m_stringLen; }

  char* m_stringPtr = nullptr;
  int m_stringLen = 0;
  NU_ID m_stringID;
};

// The candidate list the candidate window and the platform driver read: up to 30 candidates
// and 3,841 text bytes inline, a reserve from the work heap for a larger list.
class NuCandidateList {
 public:
  static constexpr int kInlineCandidates = 30;
  static constexpr int kInlineBytes = 3841;
  static constexpr int kEntryBytes = 451;  // the room a candidate's converted text takes

  NuCandidateList() = default;
  ~NuCandidateList() { uninit(); }
  NuCandidateList(const NuCandidateList&) = delete;
  NuCandidateList& operator=(const NuCandidateList&) = delete;

  // Empties the list and sizes it: the reserve for 31 candidates or more or 3,841 bytes or
  // more, else the inline arrays. A reserve that cannot be allocated leaves a list that takes
  // nothing.
  void init(int candidateNum, int bufferLen);
  void uninit();
  int clearList() {
    uninit();
    return 1;
  }
  // Appends a dictionary word, its text converted to display text by `constructor` (indexed
  // words become their words); 1, or -1 when the list is full or its text buffer has no room.
  int addCandidate(const NuWordEntry& wordEntry, const NuPhraseConstructor* constructor);
  // Appends len bytes of plain text; 1, or -1 for a null text, a full list or no room.
  int addCandidate(const char* string, int len);
  int getCandidateNum() const { return m_candidateNum; }
  // Null outside 0 to the count - 1.
  NuCandidate* getCandidateAt(int index);
  bool usingReserve() const { return m_usingReserve != 0; }

  int m_candidateNum = 0;
  NuCandidate m_candidate[kInlineCandidates];
  char m_stringBuffer[kInlineBytes] = {};
  int m_stringLen = 0;
  NuCandidate* m_reserve = nullptr;
  int m_reserveMax = 0;
  char* m_reserveBuffer = nullptr;
  int m_reserveBufferMax = 0;
  char m_usingReserve = 0;

 private:
  int append(const char* text, int len, NU_ID id);
};

// The text-input engine: the decided line (the phrase constructor's, in stored form with
// indexed words), the working string, word completion over its dictionary, the input mode and
// the result callback. Its base form serves both language forms with a plain working buffer;
// the platform form replaces the operations that touch the input method (the virtual
// operations below, in their slot order).
//
// A client's protocol: changeMode, optionally setDecidedString, keys and characters
// (onKeyDown, onChar), getDisplayString once a frame, the result through the callback, then
// copyDecidedString when needed and a change of mode (docs/text-entry.md).
class NuTextInput : public QeObject {
 public:
  static constexpr int kWordListMax = 255;
  static constexpr int kCacheBytes = 750;
  static constexpr int kWorkingBytes = 450;
  static constexpr int kAreaBytes = 1050;     // the line with the current word, before conversion
  static constexpr int kLineCopyBytes = 452;  // a copy of the stored line with its zero
  static constexpr int kDefaultLength = 120;
  static constexpr int kFunctionCursorKeys = 8;  // function mask bit: Left and Right move the cursor
  static constexpr int kStandardFunctions = 11;
  // The windows the engine opens and closes.
  static constexpr char kInlineWindow[] = "menu    inline  ";
  static constexpr char kCandidateWindow[] = "menu    fep     ";
  static constexpr char kPaletteWindow[] = "menu    feppalle";

  NuTextInput();
  virtual ~NuTextInput() = default;
  NuTextInput(const NuTextInput&) = delete;
  NuTextInput& operator=(const NuTextInput&) = delete;

  // Loads the dictionary in the application's language and, when it loaded, sets the engine
  // up in mode OFF (1); otherwise reports, enters UNINIT for good and returns -1.
  int init();

  // ---- the virtual operations, in slot order ----
  virtual int onSoftKeyTrigger();
  // A software keyboard's event (the platform form handles them); the base form only checks
  // the kind.
  virtual void onSoftKeyEvent(unsigned int argument, unsigned int wparam, unsigned int lparam);
  virtual void onMenuEvent(unsigned int argument, unsigned int wparam, unsigned int lparam);
  // The candidate window's events as keys: 1 Up, 2 Down, 3 and 9 Left, 4 and 10 Right,
  // 5 Enter, 6 Escape, 7 Tab, 8 the next entry when the triangle button steps it.
  virtual void onCandidateListEvent(unsigned int argument, unsigned int wparam, unsigned int lparam);
  // The line with the current word, marked up and converted for display, zero-terminated in
  // at most bufferLen bytes; its length.
  virtual int getDisplayString(char* bufferPtr, int bufferLen);
  virtual int getWorkingCursorPos();
  // Fills a candidate list with the completion list; -1 (the list untouched) while completion
  // is off.
  virtual int getCandidateList(NuCandidateList* candidateListBuffer);
  virtual int getCandidateListIndex();
  virtual char hasWorkingString();
  // Opens the chat line with `message` as its text; 1, or -1 outside INLINESTANDBY and INLINE.
  virtual int openCommandline(const char* message);
  // Enters a mode for a client: its mask, maximum length in bytes, shower, user data, result
  // callback (null ones: the inline window, the engine, defaultCB) and function mask. -1 in
  // UNINIT, else 1. INLINE while the window manager blocks windows keeps the mode but takes
  // the rest.
  virtual int changeMode(NU_INPUTMODE inputMode, NU_INPUTMASK inputMask, NU_HANKAKUMASK hankakuMask, int bufferLen,
                         NuTextDisplayField* displayField, void* userData, NuTextInputResultCB resultCB,
                         int functionMask);
  virtual void openTextInput();
  virtual void closeTextInput();
  virtual void closeSoftkey();
  virtual void returnToSoftKey();
  virtual void setCMode(int value);
  virtual char textInputUsable();
  virtual NU_INPUTSTEP currentTextInputStep();
  virtual char isZenkaku();
  virtual char isKana();
  virtual char isFepOn();
  // Ends entry after a result: DIALOG closes the software keyboard and stays; INLINE falls
  // back to INLINESTANDBY. The tell partners' lock is released.
  virtual void resetTextInput();
  virtual void clearDecidedString();
  virtual void clearWorkingString();
  virtual char resetWorkingString();
  virtual char* getWorkingStringPtr();
  virtual int getWorkingStringLen();
  virtual char* getWorkingStringAttrPtr();
  virtual int closeCandidateWindow();

  // ---- modes and the decided line ----
  int closeCommandline();
  // The line becomes `string` (stored text with indexed words); -1 for null or in UNINIT.
  int setDecidedString(const char* string);
  // The stored line and a zero into buffer, cut on a unit boundary to size - 1 bytes; its
  // length, or -1 in UNINIT or without room.
  int copyDecidedString(char* buffer, int size);
  char isInputOn() const { return m_inputMode == NU_INPUTMODE_INLINE || m_inputMode == NU_INPUTMODE_DIALOG; }
  char isInputLineOn() const { return m_inputMode == NU_INPUTMODE_INLINE; }
  char isDialog() const { return m_inputMode == NU_INPUTMODE_DIALOG; }
  // The chat line's callback: a decided line is run as a text command or chat line.
  static void defaultCB(NU_TEXTINPUT message, char* string, void* userData);
  // Takes language and software-keyboard kind from the setting; 1.
  int setSetting(const NuTextInputSetting& inputSetting);
  // The settings store's listener of the input method, software keyboard, triangle button and
  // ten-key settings (user data: the engine); 1.
  static int TextInputConfigCallback(NU_CONFIG configKey, int configValue, void* userData);

  // ---- language and stored text ----
  // Switches the dictionary between Japanese and English.
  void changeLanguage();
  // Stored text to display text in the dictionary's language; buffer holds bufferLen + 1
  // bytes (the phrase constructor's convertPhrase).
  int convertToString(const char* code, int codeLen, char* buffer, int bufferLen, char sign, char color) const;
  int convertFirstWord(const char* indexedBuffer, int indexedBufferLen, char* resultBuffer, int resultBufferLen) const;
  static char isIndexed(const char* buffer) { return NuPhraseConstructor::isIndexed(buffer); }

  // ---- line editing ----
  // A key (virtual-key code) with its modifiers; 1, or -1 when refused.
  int onKeyDown(unsigned char key, unsigned char shift, unsigned char alt);
  // A typed character; its byte length, or -1 when refused.
  int onChar(char character);
  // Joins the working string (or the chosen completion entry) to the line; 1, or -1.
  int onFinalize(const char* string, int stringLen);
  // Hands a finished line over: into the history in INLINE, to the callback when cb is set,
  // then resetTextInput. A line of 451 bytes or more is reported and not delivered.
  void onFinish(char* indexedString, int indexedStringLen, char cb);
  // The last blank-separated word of the line into sectionBuffer (451 bytes at least); its
  // length. 0 when the line ends with a blank (the buffer then untouched).
  int _getLastSection(char* sectionBuffer);

  // ---- word completion ----
  char isWordCompletionOn() const { return m_wordCompletionOn; }
  int turnOffWordCompletion();
  // Searches the dictionary for key (null: back to the top level) and refills the list, the
  // tell partners in the slots the dictionary leaves; 1.
  int updateWordCompletion(const char* key, int keyLen);
  void incrementSelector();
  void decrementSelector();
  void incrementSelectorPage();
  void decrementSelectorPage();
  // The selected entry, null when the selection lies beyond the list.
  NuWordEntry* getCurrentCompletedWord();
  // While a category is being resolved, the selected entry's identifier; else null.
  NU_ID* getCurrentCompletedID();

  // ---- the display string ----
  // The marked-up current word (not zero-terminated) in at most bufferLen bytes, cut after the
  // last whole unit that fits; its length, or -1 when there is too little room.
  int setCurrentWordString(char* buffer, int bufferLen);
  // The non-Japanese form's line with the current word, in stored form; its length.
  int _setCurrentEnglishString(char* stringBuffer, int bufferSize);
  static char getTextColor(char attribute);

  NuWordCompletion m_wordCompletion;
  NuPhraseConstructor m_phraseConstructor;
  NuTextBuffer m_eisuuBuffer;
  NuTextInputResultCB m_resultCB = defaultCB;
  void* m_userData = nullptr;
  char m_EscapeFinish = 0;
  char m_wordCompletionOn = 0;
  int m_selection = 0;
  NuWordEntry m_wordList[kWordListMax];
  int m_wordListLen = 0;
  NU_ID m_searchDomain;
  int m_selectChange = 0;
  char m_cacheString[kCacheBytes] = {};
  char m_cacheValid = 0;
  char m_workingBuffer[kWorkingBytes] = {};
  NuTextInputSetting m_setting;
  char m_isSoftkey = 0;
  NuTextDisplayField* m_displayField = nullptr;
  NU_INPUTMODE m_inputMode = NU_INPUTMODE_UNINIT;
  NU_INPUTMASK m_inputMask = NU_INPUTMASK_ALL;
  NU_HANKAKUMASK m_hankakuMask = NU_HANKAKUMASK_ALL;
  int m_functionMask = kStandardFunctions;
  int m_inputLength = kDefaultLength;
  char m_enableWordComp = 1;
  char m_isEnterLock = 0;

 private:
  // Escape's handling, which Backspace and Delete share while completion is on.
  int escapeKey();
  // Completion ends with no entry chosen; what was typed stays.
  void endCompletionKeepingText();
  int cursorKey(bool left);
  // The callback with a copy of the line (an empty line as ""), so that it may change it.
  void deliver(NU_TEXTINPUT result);
  // The assembled line with its current word, before conversion; its length.
  int assembleLine(char* area);
  int insertCurrentWord(char* area, int size, int len, int cursor);
  int m_cacheLen = 0;
  int m_cacheRoom = 0;  // the bufferLen the cache was built for
};

// The platform form of the engine, the one g_nuTextInput holds: it joins the engine to the
// platform's Japanese input method (main/platform/sys/kv_imm.h). While the input method is on,
// the working text, its cursor, attributes and candidates come from it; while it is off, the
// engine's own working buffer and completion serve. Japanese entry (the setting's language 0)
// starts the input method; non-Japanese entry never uses it. Keys of the USB keyboard arrive
// through onHardkeyEvent; the calls that carry keys to the input method go through the
// text-input thread's ring while g_atok is set (text_input_thread.h).
class NuPs2TextInput : public NuTextInput {
 public:
  using FepCallback = void (*)(unsigned int argument, unsigned int wparam, unsigned int lparam);
  static constexpr int kAttrBytes = 451;
  static constexpr int kImmWorkBytes = 524288;

  // Only while playing on line: the base engine's start (-1 when it fails), then in Japanese
  // entry the input method's (g_atok set). 1 otherwise.
  int init(FepCallback fepCallback);
  // Stops the input method; the engine goes to UNINIT (reported when it is there already).
  void unInit();
  // Around the platform's browser: every text-entry window forgotten as closed and the input
  // method stopped; then started again and the engine back in INLINESTANDBY.
  void pauseWnn();
  void startWnn();
  // The input method's composition event (lparam: the request bits; 0x800 a decided result).
  void onPs2ImmComposition(int ignored, int lparam);
  // A typed character for the engine; a refused one beeps.
  void _onChar(char character);
  void _setToHankaku();
  void _setToZenkaku();
  // One key of the USB keyboard (each press and each repeat): opens the line from standby,
  // goes to the open keyboard-settings windows, or to the line being typed, and types its
  // character. No caller reads the result.
  bool onHardkeyEvent(unsigned int code, unsigned int ascii, unsigned int kana, char shift, char alt);
  // The common key path of the keyboard, the software keyboards, the menu keys and the
  // candidate window: the input method, the engine's editing or the system sounds, by key and
  // state (the first argument is not used).
  bool _handleKeyboardInputs(char unused, char keycode, char shift, char alt);

  // A software keyboard's event (kind, key code or character, modifier): 2 Enter when there is
  // a working string, 3 a key, 4 a key with shift, 5 a one-byte character, 6 a double-byte
  // letter, 7 decide, 8 end of entry, 11 a character for the input method.
  void onSoftKeyEvent(unsigned int argument, unsigned int wparam, unsigned int lparam) override;
  // The inline window's menu keys: 1 OK, 2 supplement, 3 conversion, 4 and 5 left and right
  // (shift with the FEP-shift key), 6 and 7 the soft-keyboard cursor, 8 cancel (Escape), any
  // other the software keyboard.
  void onMenuEvent(unsigned int argument, unsigned int wparam, unsigned int lparam) override;
  void onCandidateListEvent(unsigned int argument, unsigned int wparam, unsigned int lparam) override;
  // A double-byte letter (lead byte in the low 8 bits) of a software keyboard: into the line
  // in non-Japanese entry, else into the input method with the kana or native input it needs.
  bool _insertSJIS(unsigned short letter);
  int onSoftKeyTrigger() override;
  int getDisplayString(char* bufferPtr, int bufferLen) override;
  int getWorkingCursorPos() override;
  int getCandidateList(NuCandidateList* candidateListBuffer) override;
  int getCandidateListIndex() override;
  char hasWorkingString() override;
  int openCommandline(const char* message) override;
  void openTextInput() override;
  void closeTextInput() override;
  void setCMode(int value) override;
  char textInputUsable() override;
  NU_INPUTSTEP currentTextInputStep() override;
  char isZenkaku() override;
  char isKana() override;
  char isFepOn() override;
  void clearWorkingString() override;
  char resetWorkingString() override;
  char* getWorkingStringPtr() override;
  int getWorkingStringLen() override;
  char* getWorkingStringAttrPtr() override;
  int closeCandidateWindow() override;

  // The text-input thread asks for the working string to be cleared (a key notice switched the
  // input method); the main thread clears it at the driver's next key or display.
  void requestClearWorkingString() { m_clearRequested = 1; }

  bool m_hasWorkingString = false;
  int m_fepCounter = 0;
  bool m_isConverting = false;
  u8 m_workingStringAttr[kAttrBytes] = {};
  int m_workingStringAttrLen = 0;
  bool m_isWnnOn = false;
  bool m_isRevertMode = false;
  FepCallback m_fepCallback = nullptr;
  unsigned int m_himc = 0;

 private:
  // The input method is switched on.
  bool immOn();
  // The composition's length (request 0x08 into a 450-byte buffer; -1 counts as 0).
  int compositionLength();
  // Clears a working string the text-input thread asked to be cleared.
  void takeClearRequest();
  // The commands for the input method: through the ring while g_atok is set, else at once.
  void pushKey(unsigned char code, unsigned char shift, unsigned char alt);
  void typeChar(unsigned char ascii, unsigned char kana);
  void noticeKey(unsigned char code, unsigned char shift, unsigned char alt);
  bool startConversion();
  // Commits the working string; false (after the beep) when the engine refuses it.
  bool finalizeStep();
  // The yen key's character (0x85 0x65) into the half-width buffer.
  void yenEntry();
  // A software keyboard back at its input step (after Enter or a cancelled conversion).
  void softKeyboardBack();
  void enterKey(unsigned char shift, unsigned char alt);
  void escapeKey(unsigned char shift, unsigned char alt);
  void conversionKey(unsigned char keycode, unsigned char shift, unsigned char alt);
  void switchImmAfterFinalize();
  // Soft-key event 7: the working string to the result callback.
  void decideFromSoftKey();

  char m_clearRequested = 0;
};
extern NuPs2TextInput* g_nuTextInput;
// The platform driver works through the text-input thread: set when the input method is
// started (and kept); the display string is then rebuilt at every call.
extern bool g_atok;
// The selection saved when a search with a key starts (restored at the top level).
extern int g_lastselection;
// The input method's event callback that the driver registers: event 5 goes to the engine's
// onPs2ImmComposition, every other event is ignored. It runs on whichever thread made the
// input-method call that raised it.
void ps2FepCallback(unsigned int argument, unsigned int wparam, unsigned int lparam);
// 1 when the language settings window of the client's language is open with the compact
// keyboard chosen, else 0 (through the hook table).
char IsCompactKeyboard();

// Stored text converted for the message store and the zone messages: through the engine in
// the dictionary's language, or, without an engine, copied as it stands up to codeLen bytes or
// its zero, cut on a unit boundary. buffer holds bufferSize bytes with the zero; the length.
int NuTextInputConvertToString(const char* code, int codeLen, char* buffer, int bufferSize, char sign, char color);

// Start-up's creation of the engine and every other text-entry singleton (the inline window,
// the software keyboards, the candidate window, the input-mode palette, the text fields'
// manager, the chat pre-parser, the shortcut manager): 1, or -1 (no engine left) when the
// engine or a software keyboard does not start. The end deletes every one and nulls its global.
int NuTextInputInit();
void NuTextInputUninit();
// The text-input thread, started on entering the world and ended on leaving it (and again at
// the exit, when the second call does nothing). text_input_thread.h has the ring.
void StartTextInputThread();
void EndTextInputThread();

// The menu key dispatcher: once a frame it turns the frame's logical menu keys into window key
// codes for the window manager (1 down, 2 up, 3 right, 4 left, 5 OK, 6 cancel, 7 main menu,
// 8 option, 10/11 soft-keyboard cursor left/right, 12 trans, 14 soft keyboard, 15 its mode,
// 16 its off, 17 decide, 18 supplement, 19 chat resume, 21 soft-keyboard back). Nothing is
// sent while a window picks a target, unless a text field takes the keys.
class NuMenuDraw {
 public:
  void onMenuKeyDispatch();
};
extern NuMenuDraw* g_nuMenuDraw;
// Makes the menu key dispatcher (g_nuMenuDraw), then reads the window layouts and help
// records again from the loaded menu resources in the application's language.
void NuMenuDrawInit();

// The logical keys the dispatcher reads (KEYTYPE values of the window framework's key layer;
// start-up checks them against it) and the two trigger kinds it uses.
inline constexpr int kNuKeyOption = 17;
inline constexpr int kNuKeySupplement = 19;
inline constexpr int kNuKeyMainMenu = 25;
inline constexpr int kNuKeyDecide = 30;
inline constexpr int kNuKeySkBack = 31;
inline constexpr int kNuKeyTrans = 34;
inline constexpr int kNuKeySoftkey = 36;
inline constexpr int kNuKeyCskModeChange = 37;
inline constexpr int kNuKeyCskOff = 38;
inline constexpr int kNuKeyMenuUp = 43;
inline constexpr int kNuKeyMenuDown = 44;
inline constexpr int kNuKeyMenuRight = 45;
inline constexpr int kNuKeyMenuLeft = 46;
inline constexpr int kNuKeyChatResume = 47;
inline constexpr int kNuKeySkCursolR = 133;
inline constexpr int kNuKeySkCursolL = 134;
inline constexpr int kNuKeyMenuOk = 147;
inline constexpr int kNuKeyMenuCancel = 148;
inline constexpr int kNuTrgRept = 0;
inline constexpr int kNuTrgJust = 1;

// What the dispatcher and its creation do without the window framework (a test, a tool): no
// key is down, no target is being picked, a key goes nowhere, the layouts are not re-read.
namespace nu_menu_default {
inline char noKey(int, int) { return 0; }
inline bool notPicking() { return false; }
inline void noKeyDown(short) {}
inline void nothing() {}
}  // namespace nu_menu_default

// What the dispatcher asks of the window framework above text entry: a logical key query
// (GetKey), whether the field input control has a target-action callback, and the window
// manager's key handler (CDuMenuMng::OnKeyDown). The slots start at their defaults (so the
// dispatcher sends nothing) and are called without a test; start-up installs them
// (VmInstallKeyHooks), and its check names a slot still at its default.
struct NuMenuKeyHooks {
  char (*get_key)(int key, int trg) = nu_menu_default::noKey;
  bool (*picking_target)() = nu_menu_default::notPicking;
  void (*menu_key_down)(short code) = nu_menu_default::noKeyDown;
};
void NuMenuKeySetHooks(const NuMenuKeyHooks& hooks);
// What the dispatcher's creation asks of the window framework above it: re-reading the window
// layouts. It starts at its default and is called without a test; start-up installs it
// (VmInstallHooks), and its check names it while it is still at its default.
struct NuMenuDrawHooks {
  void (*resource_store)() = nu_menu_default::nothing;
};
void NuMenuDrawSetHooks(const NuMenuDrawHooks& hooks);


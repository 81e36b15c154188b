// The chat pre-parser: the chat mode of typed lines. It keeps the default header (the command
// text put in front of a line that does not begin with a slash: "/say ", "/tell NAME ", ...)
// and a saved header for the one-off modes, and turns a decided line into the line the text
// commands run, keeping indexed words only in chat lines (docs/commands.md, "Chat mode").
#pragma once

class NuTextInput;

// The chat mode of the default header put in front of typed lines.
enum NU_CMD_INDEX : int {
  NU_CMD_ERROR = 0,
  NU_CMD_OTHER = 1,
  NU_CMD_SAY = 2,
  NU_CMD_LOUD = 3,
  NU_CMD_TALK = 4,
  NU_CMD_PARTY = 5,
  NU_CMD_CHIMELINK = 6,
  NU_CMD_FEELING = 7,
  NU_CMD_MESSAGE = 8,
  NU_CMD_YELL = 9,
  NU_CMD_WORLDMES = 10,
};

// The command words whose lines keep their indexed words (chat: each reader sees the word in
// its own language), in their stored order.
inline constexpr int kNuCommunicationCommands = 22;
extern const char* const s_communicationCommand[kNuCommunicationCommands];

class NuPreParser {
 public:
  static constexpr int kHeaderBytes = 128;
  static constexpr int kWorkBytes = 248;   // the first-word conversion's area
  static constexpr int kTypedBytes = 120;  // typed text that follows a header

  // The say mode as current and saved mode. The engine does the conversions of indexed words;
  // without one (null), and until g_nuTextInput exists, a text is taken as it stands.
  explicit NuPreParser(NuTextInput* textInput = nullptr);

  // The line to run for the typed text `buffer`, zero-terminated in at most lineLen bytes: the
  // default header in front of a text that does not begin with a slash, indexed words kept
  // only for the chat commands. A null text is reported; a lineLen of 0 or less writes nothing.
  void processCommand(const char* buffer, char* line, int lineLen);
  // Sets the chat mode; `buffer` is the partner's name for NU_CMD_TALK, the command text for
  // NU_CMD_OTHER (either may be null) and not read otherwise. The saved mode keeps the mode
  // before a run of one-off modes (shout, message).
  void setDefaultHeader(NU_CMD_INDEX index, const char* buffer);
  // After a line of a one-off mode: back to the saved mode and header; nothing otherwise.
  void popDefaultHeader();
  const char* getDefaultHeader() const { return m_defaultHeader; }
  NU_CMD_INDEX getCommandIndex() const { return m_currentIndex; }
  // The mode a text begins with: "/say " and "/s " say, "/tell " and "/t " tell, "/party " and
  // "/p " party, "/shout " and "/sh " shout, "/chimelink " and "/l " chat group, any other
  // text beginning with "/" NU_CMD_OTHER, anything else NU_CMD_ERROR.
  static NU_CMD_INDEX isCommandIndex(const char* buffer);

  NuTextInput* m_textInput;
  char m_defaultHeader[kHeaderBytes] = "/say ";
  char m_oldHeader[kHeaderBytes] = "/say ";
  NU_CMD_INDEX m_currentIndex = NU_CMD_SAY;
  NU_CMD_INDEX m_oldIndex = NU_CMD_SAY;
  // The mode words with their blank, and "/".
  int m_sayLen = 5, m_sayLen2 = 3;
  int m_loudLen = 7, m_loudLen2 = 4;
  int m_talkLen = 6, m_talkLen2 = 3;
  int m_partyLen = 7, m_partyLen2 = 3;
  int m_linkLen = 11, m_linkLen2 = 3;
  int m_commandLen = 1;

 private:
  NuTextInput* engine() const;
};
// Made by the engine's start-up (NuTextInputInit) with the engine; until then a pre-parser of
// its own without one, in the say mode.
extern NuPreParser* g_nuPreParser;

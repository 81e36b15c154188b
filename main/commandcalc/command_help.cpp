// The help commands ("/?", "//?") with the help files, the GM line with its target appended,
// the server-kept preference record, the text input's soft-keyboard and language switches, and
// the handlers without an effect (docs/commands.md, "Help and staff words").
#include "main/commandcalc/command_help.h"

#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/command_table.h"
#include "main/commandcalc/commandcalc.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/core/app.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_gm.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/nu_buffered_log.h"
#include "main/text/strings.h"
#include "main/text/text_input.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/settings/nu_config_init.h"

namespace {

// Any one of these bits hides a row from "/?", even when the row also has a player category. "//?"
// does not apply this mask.
constexpr u16 kNeverListed = COMTYPE_GM | COMTYPE_GUIDE | COMTYPE_DEBUG | COMTYPE_INTRA;  // 0x1E00
constexpr u16 kAnyPlayerCategory = COMTYPE_NORMAL | COMTYPE_CHAT | COMTYPE_EMOTE;         // 0x0007
// The union of the two masks above (0x1E00 and 0x0007) plus the bit 0x8000, so the word search of
// "//?" also reaches the rows "/?" hides.
constexpr u16 kDebugSearchMask = 0x9E07;
constexpr int kNotYetText = 101;  // page 9
constexpr int kHelpWordBytes = 20;  // "/" and at most 18 further bytes
constexpr int kGmTextBytes = 512;

// The listing of one help request inside one block of the chat-log pager.
struct PagerBlock {
  // The block lasts as long as the object, so a return from the enclosing scope closes it. Lines
  // meant for the block must be posted while the object lives.
  PagerBlock() {
    if (g_pNuBufferedLog) g_pNuBufferedLog->setBlockMode(1);
  }
  ~PagerBlock() {
    if (g_pNuBufferedLog) g_pNuBufferedLog->setBlockMode(0);
  }
  // A copy's destructor would switch block mode off while the first object was still listing.
  PagerBlock(const PagerBlock&) = delete;
  PagerBlock& operator=(const PagerBlock&) = delete;
};

// Every row (up to the end row) for which keep(type) holds and whose word contains `text`
// (null: every such row), posted by its word; the count.
template <class Keep>
int listWords(Keep keep, const char* text = nullptr) {
  // The table needs an end row with a negative num, since nothing else stops the walk. The text
  // matches anywhere in a word, so "ar" finds "/party"; an empty text would match each row that
  // keep accepts.
  int n = 0;
  for (const COMMANDTBL* p = Command_tbl; p->num >= 0; ++p) {
    if (!keep(p->type) || (text && !std::strstr(p->command, text))) continue;
    log_print("%s", p->command);
    ++n;
  }
  return n;
}

// The line is a parameter so that the caller's __LINE__ is recorded instead of this function's
// own.
void failed(int line) {
  ErrNoSet("commandcalc", static_cast<u32>(line));
  err_print("ERR_GOTO\n");
}

bool english() { return app.lang_kind == LANGUAGE_ENGLISH; }

}  // namespace

// ---- the help files ----------------------------------------------------------------------------

HelpTextPlace HelpTextLookup(const u8* index, int indexBytes, int cmd, int textBytes) {
  HelpTextPlace place;
  if (!index || indexBytes <= 0) return place;
  // The division drops an incomplete record at the end: 20 bytes give 3 records of 6, and the last
  // 2 bytes are not read.
  const int records = (indexBytes < kHelpIndexBytes ? indexBytes : kHelpIndexBytes) / kHelpIndexRecordBytes;
  for (int i = 0; i < records; ++i) {
    const u8* r = index + i * kHelpIndexRecordBytes;
    // The number is stored signed, so 0xFFFF is compared as -1 and not as 65535.
    const int number = static_cast<s16>(le::load16(r));
    if (number == 0) break;
    if (number != cmd) continue;
    place.offset = le::load16(r + 2);
    place.length = le::load16(r + 4);
    // This ends the search even if a later record has the same number, because the first record of
    // a command decides.
    if (place.length == 0) break;  // a record without a text ends the look-up
    // The length is tested before the range, so a text of 600 bytes that also passes the file's
    // end is reported as too long. The length stays in the result for the caller's message.
    if (place.length > kHelpTextMax)
      place.found = HelpTextFound::tooLong;
    else if (textBytes >= 0 && static_cast<int>(place.offset) + place.length > textBytes)
      place.found = HelpTextFound::outside;
    else
      place.found = HelpTextFound::text;
    return place;
  }
  // A record of length 0 has already set the offset by the time the loop ends, so both fields are
  // cleared to match the result none.
  place.offset = place.length = 0;
  return place;
}

// Command number 0 is refused at once because 0 marks the end of the index. The text comes from
// two reads: the whole index first, then just the bytes its record names in the following file.
int showHelpText(int cmd_index) {
  if (cmd_index == 0 || !g_vmFileManager) return 0;
  const int indexFile = english() ? kHelpIndexFileEnglish : kHelpIndexFile;
  u8 index[kHelpIndexBytes];
  // A shorter read would leave the end of the array uninitialised, and the look-up would take
  // those bytes for records.
  if (g_vmFileManager->readFileNow(indexFile, reinterpret_cast<char*>(index), kHelpIndexBytes, 0) != kHelpIndexBytes) {
    wng_print("(prob file read error.)");
    return 0;
  }
  const HelpTextPlace place = HelpTextLookup(index, kHelpIndexBytes, cmd_index, g_vmFileManager->getFileSize(indexFile + 1));
  switch (place.found) {
    case HelpTextFound::none:
    case HelpTextFound::outside:  // a record naming bytes the text file does not have
      wng_print("(couldnt find help text)");
      return 0;
    case HelpTextFound::tooLong: wng_print("(text too long : %d)", place.length); return place.length;
    case HelpTextFound::text: break;
  }
  char text[kHelpTextMax + 1];
  const int n = g_vmFileManager->readFileNow(indexFile + 1, text, place.length, place.offset);
  // Checked before the terminator is written, since n serves as an index there; past this test it
  // equals the record's length, at most 512.
  if (n != place.length) {
    wng_print("(prob text read error expect:%d read:%d)", place.length, n);
    return n;
  }
  text[n] = '\0';
  log_print("%s", text);
  return n;
}

// ---- "/?" and "//?" -------------------------------------------------------------------------

int cmdf_COM_TEXTCOMMAND_HELP(char*, char*, int cmdnum) {
  // Without a word the list holds normal and emote commands. Chat commands are left out here, but
  // the word search further down includes them.
  if (argc < 2 || !argv[1]) {
    PagerBlock block;
    listWords([](u16 t) { return !(t & kNeverListed) && (t & (COMTYPE_NORMAL | COMTYPE_EMOTE)); });
    return cmdnum;
  }
  const char* word = argv[1];
  if (std::strcmp(word, "normal") == 0) {
    PagerBlock block;
    listWords([](u16 t) { return !(t & kNeverListed) && (t & COMTYPE_NORMAL); });
    return cmdnum;
  }
  // Both formats write at most 19 characters and the terminator, so "heal" and "/heal" both become
  // "/heal" and longer words are cut.
  char full[kHelpWordBytes] = {};
  if (word[0] == '/')
    std::snprintf(full, sizeof full, "%.19s", word);
  else
    std::snprintf(full, sizeof full, "/%.18s", word);
  // A row found here ends the request, even one without a help text, so the search by part of a
  // word runs just for words the table does not have.
  if (const COMMANDTBL* row = SearchCommandTable(Command_tbl, full)) {
    if (row->num != COM_NONE && row->num != COM_NOTYET) showHelpText(row->num);
    return cmdnum;
  }
  const char* text = word[0] == '/' ? word + 1 : word;
  // A lone "/" leaves an empty text, which would match the whole player list.
  if (!*text) return cmdnum;
  if (listWords([](u16 t) { return !(t & kNeverListed) && (t & kAnyPlayerCategory); }, text) == 0)
    wng_print("(unknown command \"%s\")\n", word);
  return cmdnum;
}

int cmdf_DBG_TEXTCOMMAND_HELP(char*, char*, int cmdnum) {
  u16 mask = COMTYPE_NORMAL | COMTYPE_CHAT;
  if (argc >= 2) {
    mask = 0;
    // Known words add their type bits together, so two of them list the rows that have either
    // type. Unknown words add nothing; if none is known the mask stays 0 and the search below
    // runs.
    for (int i = 1; i < argc; ++i)
      if (const TOKEN_TBL* row = argv[i] ? SearchTokenTable(subtbl_com_command_help, argv[i]) : nullptr) mask |= row->type;
  }
  if (mask) {
    {
      // The inner scope closes the pager block before the same rows go to the debug output.
      PagerBlock block;
      listWords([mask](u16 t) { return (t & mask) != 0; });
    }
    for (const COMMANDTBL* p = Command_tbl; p->num >= 0; ++p)
      if (p->type & mask) wng_print("%s\n", p->command);
    return cmdnum;
  }
  // The mask can be 0 only when argc is at least 2, so argv[1] is within the words given.
  if (argv[1]) listWords([](u16 t) { return (t & kDebugSearchMask) != 0; }, argv[1]);
  return cmdnum;
}

// ---- "//gm" ---------------------------------------------------------------------------------

int cmdf_COM_GM_COMMAND(char*, char*, int cmdnum) {
  if (argc < 2 || !argvAlt[1]) {
    failed(__LINE__);
    return -cmdnum;
  }
  // The text from word 1's first character in the line (inside its quotes when quoted).
  const char* typed = argvAlt[1][0] == '"' ? argvAlt[1] + 1 : argvAlt[1];
  const VmAtelBuff* target = nullptr;
  if (CDuInputCtrl* in = g_pDuInputCtrl)
    target = in->m_pActionCallBack ? in->m_OldTarget.m_pAtelWork : in->m_MainTarget.m_pAtelWork;
  char text[kGmTextBytes];
  // Without a target the line goes out as typed, with its inner spacing and quotes. With one it is
  // rebuilt from the split words, each followed by one blank.
  if (!target) {
    std::snprintf(text, sizeof text, "%s", typed);
  } else {
    int n = 0;
    auto add = [&](const char* f, auto... a) {
      // snprintf returns the length it wanted, so n can pass the buffer's size after a cut. This
      // test then turns later additions into no-ops and keeps the size subtraction from wrapping.
      if (n < static_cast<int>(sizeof text)) n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), f, a...);
    };
    for (int i = 1; i < argc; ++i) add("%s ", argv[i] ? argv[i] : "");
    // Added when the top byte of UniqueNo is 1, as in 0x01000123. The words "a b" with index 5 and
    // name X give "a b  actindex 5 T1 X".
    if ((target->id.UniqueNo >> 24) == 1) add(" actindex %u", static_cast<unsigned>(target->id.GuideNo & 0xFFFF));
    add(" T1 %s", target->name);
  }
  if (gcGmCommandSet(text)) wng_print("GMCommandSet.\n");
  return cmdnum;
}

// ---- the preference record -------------------------------------------------------------------

int cmdf_COM_GETPREF(char*, char*, int cmdnum) {
  g_NuPreference.readData();
  wng_print("Preference Get Request Sent\n");
  return cmdnum;
}

int cmdf_COM_SAVEPREF(char*, char*, int cmdnum) {
  g_NuPreference.saveData();
  wng_print("Preference Save Request Sent\n");
  return cmdnum;
}

int cmdf_COM_SHOWPREF(char*, char*, int cmdnum) {
  if (!g_NuPreference.isDataReady()) {
    wng_print("message not ready\n");
    return cmdnum;
  }
  TZVM_PREFERENCE_DATA* data = g_NuPreference.accessData();
  const auto* bytes = reinterpret_cast<const char*>(data->testMessage);
  wng_print("%.*s\n", static_cast<int>(strnlen(bytes, sizeof data->testMessage)), bytes);  // never past the record
  // Written after the print, so the line just shown still has the earlier first byte.
  data->testMessage[0] = 'f';
  return cmdnum;
}

// ---- the text input's switches ---------------------------------------------------------------

int cmdf_COM_SOFTKEY(char*, char*, int cmdnum) {
  NuTextInputSetting setting;
  // The setting is handed over as a whole, so the language is filled in along with the
  // soft-keyboard value.
  setting.m_language = app.lang_kind == LANGUAGE_JAPANESE ? 0 : 1;
  const int n = atonN(argc > 1 ? argv[1] : nullptr);
  // A missing or unreadable word counts as 0. Other numbers keep their low byte as a signed value:
  // 257 gives 1 and 200 gives -56.
  setting.m_softkey = n == -1 ? 0 : static_cast<s8>(n & 0xFF);
  if (g_nuTextInput) g_nuTextInput->setSetting(setting);
  return cmdnum;
}

int cmdf_COM_LANGUAGE(char*, char*, int cmdnum) {
  if (g_nuTextInput) g_nuTextInput->changeLanguage();
  return cmdnum;
}

// ---- without an effect -------------------------------------------------------------------------

int cmdf_COM_FULKEY(char*, char*, int cmdnum) { return cmdnum; }
int cmdf_COM_CMPKEY(char*, char*, int cmdnum) { return cmdnum; }

int cmdf_COM_NOTYET(char*, char*, int cmdnum) {
  if (const char* text = VmStrGet(9, kNotYetText)) log_print("%s", text);
  return cmdnum;
}

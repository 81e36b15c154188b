/*
 * Looks up a race's display name in a fixed table of sixteen rows, wrapping the race number so
 * that any u16 finds a row.
 */
#include "main/net/game_prot/search_texts.h"

namespace {
const char* const tzRaceList[16] = {
    "*DUMMY*",      "Ardan",        "Ardan",        "Aldren",       "Aldren",       "Lollum",
    "Lollum",       "Felisk",       "Borund",       "*NOTDEFINED*", "*NOTDEFINED*", "*NOTDEFINED*",
    "*NOTDEFINED*", "*NOTDEFINED*", "*NOTDEFINED*", "*NOTDEFINED*",
};
}  // namespace

const char* TzWCaRacePrintName(u16, u16 race) { return tzRaceList[race % 16]; }

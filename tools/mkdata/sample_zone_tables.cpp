// The sample zone's message tables (docs/sample-installation.md, docs/message-tables.md): the
// zone's numbered server talk and monster names, the eight general tables of the zone session
// (with the templates of a few system and battle messages and emotes) and the zone's area name
// on string page 5. Placeholder texts of ours; the English tables are stored scrambled and the
// Japanese ones plain, so both forms are read.
#include <string>
#include <vector>

#include "tools/datapack/message_table.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using namespace std::string_literals;

// Message n of a table reads "<what> <n>"; the system messages name what the sample's server
// sends with them (docs/zone-peer.md).
std::vector<std::string> numbered(const std::string& what, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(what + " " + std::to_string(i));
  return out;
}

// The message decoder's codes the templates use (docs/message-tables.md): the caster's and the
// target's names by their actor indexes, string slot n, a number of the decoder's numbers
// (CommandMessWork word n) and of the event's numbers (zone work word 2 + n). A code's argument
// byte may be 0: the decoder takes it whole, within the table's block.
std::string caster() { return "\x0E"s; }
std::string target() { return "\x0F"s; }
std::string slot(int n) { return "\x1C"s + static_cast<char>(n); }
std::string number(int n) { return "\x12"s + static_cast<char>(n); }
std::string eventNumber(int n) { return "\x0A"s + static_cast<char>(n); }
// An item by the number that is the decoder's number n: the decoder's item-name code, which
// names the item from its definition (waiting for the definition's read). One with its article
// ("a sample charm", the decoder's name type 3 and count 1; `capital` makes its first letter
// upper case), or the plural name (no count).
std::string itemName(int n, bool capital = false) {
  return (capital ? "\x7F\x80\x01"s : ""s) + "\x7F\x81\x03\x7F\x82\x01\x11"s + static_cast<char>(n);
}
std::string itemsName(int n) { return "\x11"s + static_cast<char>(n); }

// `table` with the entries of `texts` put in by number.
std::vector<std::string> with(std::vector<std::string> table, const std::vector<std::pair<int, std::string>>& texts) {
  for (const auto& [n, text] : texts) table.at(static_cast<std::size_t>(n)) = text;
  return table;
}

// The exchange windows' system messages: the player trade's (24 a request, 26 to 30 its ends;
// the partner in slot 0), the delivery box's money arrivals (170 from a sender in slot 2, 171 an
// auction's proceeds with the lot in number 2) and its outcomes (190 to 198: taken out, thrown
// away, sent back; money, one item, several; the item in number 1, the count in number 2, the
// box's name in slot 2).
std::vector<std::pair<int, std::string>> exchangeMessages() {
  const std::string coins = number(2) + " coins";
  const std::string several = number(2) + " " + itemsName(1);
  return {{24, slot(0) + " asks to trade with you."},
          {26, "The trade with " + slot(0) + " is off."},
          {27, "The trade with " + slot(0) + " could not be made."},
          {28, "You cannot trade with " + slot(0) + "."},
          {29, "There is nobody to trade with."},
          {30, "The trade with " + slot(0) + " is complete."},
          {170, slot(2) + " sends you " + number(1) + " coins."},
          {171, "The auction of lot " + number(2) + " brings you " + number(1) + " coins."},
          {190, "You take " + coins + " out of " + slot(2) + "."},
          {193, "You take " + itemName(1) + " out of " + slot(2) + "."},
          {194, "You take " + several + " out of " + slot(2) + "."},
          {191, "You throw away " + coins + " from " + slot(2) + "."},
          {192, "You send " + coins + " back to their sender."},
          {195, "You throw away " + itemName(1) + " from " + slot(2) + "."},
          {196, "You throw away " + several + " from " + slot(2) + "."},
          {197, "You send " + itemName(1) + " back to its sender."},
          {198, "You send " + several + " back to their sender."}};
}

// The auction house's system messages: an own listing sold (173) or come back (174), a bid won
// (177) or lost (178); the item in number 0, the price's money text in slot 3.
std::vector<std::pair<int, std::string>> auctionMessages() {
  return {{173, itemName(0, true) + " has sold."},
          {174, itemName(0, true) + " has come back unsold."},
          {177, "You win " + itemName(0) + " for " + slot(3) + "."},
          {178, "Your bid of " + slot(3) + " for " + itemName(0) + " was not enough."}};
}

// System messages (their senders fill slot 0 and 1 with the caster's and the target's names,
// slots 2 and 3 with their texts and the decoder's numbers 0 to 3 with the parameters): 36 and 37
// the client's own refusal of a party line alone and of a chat-group line without the item; 5 and
// 7 shown at every filter level but the last, 89 and 90 ignore-filtered and hidden from level 1
// and 2 on, 100 ignore-filtered; the bazaar's sales (92 the own bazaar's, 93 another's: the
// buyer in slot 2, the item and the count); the loot pool's (15 to 19, 31, 130, 131: the item's
// number first, a roll's points in slot 2), the player's own synthesis (160 to 163 by the
// grade and 169: the item and the count; 164 a lost ingredient), the trade's character too far
// away (9) and the synthesis results of others (200 to 205: the synthesizer in slot 2, the item
// and the count); the player commands' (88 a dice roll: the thrower and the points; 105 a
// proposal refused; 118 to 121 the online status; 20 the help desk's place in the GM call queue; 127, 128 automatic targeting; 172 no talk
// while invisible).
std::vector<std::string> systemMessages() {
  return with(with(with(numbered("System message", 206), exchangeMessages()), auctionMessages()),
              {{5, slot(0) + " finds " + number(0) + " coins."},
               {7, slot(0) + " gains " + number(0) + " experience points."},
               {89, slot(0) + " invites you to a party."},
               {90, slot(0) + " waves at " + slot(1) + "."},
               {20, "You are number " + number(0) + " in the GM call queue."},
               {36, "You are not in a party."},
               {37, "You have no chat-group item equipped."},
               {92, slot(2) + " buys " + number(1) + " of " + itemsName(0) + " from your bazaar."},
               {93, slot(2) + " buys " + number(1) + " of " + itemsName(0) + "."},
               {100, slot(0) + " wants to trade with you."},
               {15, slot(0) + " obtains " + itemName(0) + "."},
               {16, itemName(0, true) + " is put in the pool."},
               {17, slot(0) + " rolls " + slot(2) + " for " + itemName(0) + "."},
               {18, slot(0) + " wins " + itemName(0) + "."},
               {19, slot(0) + " obtains " + number(0) + " coins."},
               {31, "Nobody takes " + itemName(0) + ". It is lost."},
               {130, "A roll of " + slot(2) + " is made for " + itemName(0) + "."},
               {131, itemName(0, true) + " goes to nobody."},
               {9, slot(0) + " is too far away."},
               {160, "You synthesize " + itemName(0) + "."},
               {161, "You synthesize a fine " + itemName(0) + "."},
               {162, "You synthesize a superb " + itemName(0) + "."},
               {163, "You synthesize a flawless " + itemName(0) + "."},
               {164, "You lose " + itemName(0) + "."},
               {169, "You synthesize " + number(1) + " of " + itemsName(0) + "."},
               {200, slot(2) + " synthesizes " + itemName(0) + "."},
               {201, slot(2) + " synthesizes a fine " + itemName(0) + "."},
               {202, slot(2) + " synthesizes a superb " + itemName(0) + "."},
               {203, slot(2) + " synthesizes a flawless " + itemName(0) + "."},
               {204, slot(2) + " loses " + itemName(0) + "."},
               {205, slot(2) + " synthesizes " + number(1) + " of " + itemsName(0) + "."},
               {88, slot(0) + " rolls " + number(0) + "."},
               {105, "A proposal goes to a chat channel, not to a tell or an emote."},
               {118, "You are online."},
               {119, "You are away."},
               {120, "You are busy."},
               {121, "You are hidden."},
               {127, "Automatic targeting is on."},
               {128, "Automatic targeting is off."},
               {172, "You cannot talk while invisible."}});
}

// Battle messages (the result's value is the decoder's number 1; a battle message record's
// data2 too): 1 damage, 3 a defeat, 6 an aim, 7 a miss, 15 a recovery.
std::vector<std::string> battleMessages() {
  return with(numbered("Battle message", 16),
              {{1, caster() + " hits " + target() + " for " + number(1) + " points of damage."},
               {3, caster() + " defeats " + target() + "."},
               {6, caster() + " takes aim at " + target() + "."},
               {7, caster() + " misses " + target() + "."},
               {15, caster() + " restores " + number(1) + " hit points to " + target() + "."}});
}

// Emote n: entry 2n with a target, 2n + 1 without.
std::vector<std::string> emotes() {
  const char* const verbs[][2] = {{"bows to", "bows"}, {"waves to", "waves"}, {"points at", "points ahead"},
                                  {"nods to", "nods"}, {"claps for", "claps"}};
  std::vector<std::string> table = numbered("Emote", 16);
  for (std::size_t n = 0; n < std::size(verbs); ++n) {
    table[2 * n] = caster() + " " + verbs[n][0] + " " + target() + ".";
    table[2 * n + 1] = caster() + " " + verbs[n][1] + ".";
  }
  return table;
}

}  // namespace

// The numbered server talk (the speaker's name and " : " come before it): 1 and 2 plain, 3
// with the name a talk record carries (slot 0), 4 with the first of its numbers.
Bytes sampleZoneTalk(bool english) {
  const std::vector<std::string> talk =
      with(numbered(english ? "Zone talk" : "Zone talk (ja)", 8),
           {{1, "Welcome to the village."},
            {2, "Mind the crabs on the bank."},
            {3, "Good day, " + slot(0) + "."},
            {4, "I caught " + eventNumber(0) + " fish today."}});
  return datapack::writeMessageTable(talk, english);
}

// Server characters below index 1536 take their names from this table by unique number: the
// monsters, the opening event's guide, the delivery box's courier and clerk, the auction
// house's two counters and the residence door (the way home).
Bytes sampleMonsterNames() {
  return datapack::writeMonsterNameTable(
      {{"Sample Rabbit", 1},
       {"Sample Crab", 2},
       {"Sample Bat", 3},
       {"Sample Guide", kSampleGuideId},
       {"Sample Courier", kSampleGuideId + 5},
       {"Sample Clerk", kSampleGuideId + 6},
       {"Auction Counter", kSampleGuideId + 11},
       {"Closed Counter", kSampleGuideId + 12},
       {"Residence Door", kSampleGuideId + 16}});
}

void addZoneTables(GameFileSet& files) {
  files.put(kSampleZoneTalkJapanese, sampleZoneTalk(false), "the zone's talk (Japanese)");
  files.put(kSampleZoneTalkEnglish, sampleZoneTalk(true), "the zone's talk (English)");
  files.put(kSampleMonsterNames, sampleMonsterNames(), "the zone's monster names");
  const struct {
    int file;  // Japanese; English is the next number
    const char* what;
    int count;
  } tables[] = {
      {kSkillNameFileBase, "Skill", 8},      {kBitNameFileBase, "Bit", 64},       {kEmotionMessFileBase, "Emote", 16},
      {kBtlMessFileBase, "Battle message", 16}, {kStatusMessFileBase, "Status", 16},
      {kSystemMessFileBase, "System message", 16}, {kMonWazaMessFileBase, "Monster ability", 8},
  };
  for (const auto& t : tables) {
    std::vector<std::string> entries = numbered(t.what, t.count);
    if (t.file == kSystemMessFileBase) entries = systemMessages();
    if (t.file == kBtlMessFileBase) entries = battleMessages();
    if (t.file == kEmotionMessFileBase) entries = emotes();
    files.put(t.file, datapack::writeMessageTable(entries, false), std::string(t.what) + " table (Japanese)");
    files.put(t.file + 1, datapack::writeMessageTable(entries, true), std::string(t.what) + " table (English)");
  }
}

}  // namespace mkdata

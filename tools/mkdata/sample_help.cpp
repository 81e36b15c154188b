// The text commands' help files (0x8190 and 0x8191, 0x8192 and 0x8193 in English): one help
// text for every player command and a few developer words, the same English texts in both
// languages (docs/sample-installation.md, "Help texts").
#include "tools/datapack/help_files.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

// Each command number with its words and what it does.
const datapack::HelpText kHelpTexts[] = {
    {273, "/ver: Shows the client version."},  // COM_VER
    {1, "/say /s: Says a line to the characters nearby."},  // COM_CHAT_SAY
    {2, "/shout /sh: Shouts a line to the whole area."},  // COM_CHAT_LOUD
    {3, "/tell /t: Tells a line to one player: /tell name text."},  // COM_CHAT_TALK
    {4, "/party /p: Says a line to your party."},  // COM_CHAT_PARTY
    {5, "/chimelink /l: Says a line to your chat group."},  // COM_CHAT_COMLINK
    {6, "/emote /em: Shows an emote text to the characters nearby."},  // COM_CHAT_FEELING
    {274, "/chatmode /cm: Shows or sets the kind of chat typed lines go to."},  // COM_CHATMODE
    {9, "/nominate /propose: Proposes a vote to your party."},  // COM_SWITCH_PROPOSAL
    {10, "/vote: Votes on the proposal."},  // COM_SWITCH_VOTE
    {11, "/volunteer /vol: Volunteers for the proposal."},  // COM_VOLUNTEER
    {12, "/echo: Shows a line to yourself only."},  // COM_ECHO
    {13, "/random: Rolls a random number."},  // COM_DICE
    {8, "/befriend: Asks a player to be your friend."},  // COM_CHAT_BEFRIEND
    {18, "/attack /a: Attacks the target."},  // COM_ATTACK
    {19, "/attackoff: Stops attacking."},  // COM_ATTACKOFF
    {14, "/target /ta: Targets a character by name."},  // COM_TARGET
    {15, "/targetpc: Targets the nearest player."},  // COM_TARGETPC
    {16, "/targetnpc: Targets the nearest non-player character."},  // COM_TARGETNPC
    {21, "/assist /as: Targets what a party member fights."},  // COM_ASSIST
    {23, "/item: Uses an item: /item name target."},  // COM_ITEM
    {24, "/equip: Equips an item: /equip slot name."},  // COM_EQUIP
    {25, "/magic /ma: Casts a spell: /magic name target."},  // COM_MAGIC
    {26, "/weaponskill /ws: Uses a weapon skill."},  // COM_TECH
    {27, "/ninjutsu /nin: Casts a ninjutsu."},  // COM_NINJUTSU
    {28, "/song /so: Sings a song."},  // COM_SONG
    {29, "/jobability /ja: Uses a job ability."},  // COM_ABILITY
    {30, "/pet: Gives your pet a command."},  // COM_PET
    {33, "/heal: Rests to recover."},  // COM_CAMP
    {34, "/sit: Sits down or stands up."},  // COM_SIT
    {35, "/fish: Casts a fishing line."},  // COM_FISH
    {36, "/dig: Digs the ground."},  // COM_DIG
    {22, "/help /h: Calls for help in a battle."},  // COM_HELP
    {37, "/dismount: Gets off your mount."},  // COM_DISMOUNT
    {17, "/shoot /range /ra /throw: Uses a ranged attack."},  // COM_SHOOT
    {48, "/check /c: Checks the target."},  // COM_CHECK
    {47, "/logout: Logs out."},  // COM_LOGOUT
    {39, "/search /sea: Searches for players."},  // COM_SEARCH
    {41, "/friendlist /flist: Opens the friend list."},  // COM_FRIEND
    {40, "/blacklist /blist: Shows or edits the black list."},  // COM_BLACK_LIST
    {42, "/playtime /playlog: Shows your play time."},  // COM_PLAYTIME
    {43, "/clock: Shows the time."},  // COM_CLOCK
    {49, "/makechimelink /makechimebead /makech: Makes a chat group."},  // COM_COMLINK_MAKE
    {50, "/breakchimelink /breakchimebead /breakch: Breaks your chat group."},  // COM_COMLINK_STRIKE2
    {52, "/keyitem: Opens the key items."},  // COM_KEYITEM
    {53, "/quest: Opens the quest list."},  // COM_QUEST
    {54, "/mission: Opens the mission list."},  // COM_MISSION
    {55, "/map: Opens the map."},  // COM_MAP
    {56, "/regionmap /rmap: Opens the region map."},  // COM_REGIONMAP
    {57, "/supportdesk /sd /helpdesk: Opens the help desk."},  // COM_REPORT
    {44, "/obl: Opens the platform menu."},  // COM_OBL
    {46, "/tribune: Opens the news."},  // COM_TRIVUNE
    {59, "/partycmd /pcmd: Manages your party: /pcmd add, leave, kick, breakup."},  // COM_PARTYCMD
    {60, "/alliancecmd /acmd: Manages your alliance."},  // COM_ALLIANCECMD
    {61, "/join: Joins the party that invited you."},  // COM_JOIN
    {62, "/decline: Declines the invitation."},  // COM_DECLINE
    {63, "/automove: Walks forward on its own."},  // COM_AUTOMOVE
    {64, "/follow: Follows the target."},  // COM_FOLLOW
    {65, "/lockon: Locks on to the target."},  // COM_LOCKON
    {66, "/invite /inv: Allows or refuses invitations."},  // COM_CONF_INVITE
    {67, "/autogroup /ag: Switches automatic grouping."},  // COM_CONF_AUTOPARTY
    {68, "/anonymous /anon: Hides or shows your job."},  // COM_CONF_ANONYMITY
    {69, "/autotarget: Switches automatic targeting."},  // COM_CONF_AUTOTARGET
    {70, "/online: Shows you as online."},  // COM_ST_ONLINE
    {71, "/away: Shows you as away."},  // COM_ST_AWAY
    {72, "/busy: Shows you as busy."},  // COM_ST_BUSY
    {73, "/hide /invisible: Hides you from searches."},  // COM_ST_HIDE
    {272, "/names: Shows or hides the names."},  // COM_NAMES
    {74, "/bank: Opens the bank."},  // COM_BANK
    {75, "/storage: Opens the storage."},  // COM_STORAGE
    {76, "/mailbox /deliverybox: Opens the delivery box."},  // COM_MAILBOX
    {77, "/layout: Arranges the room."},  // COM_LAYOUT
    {80, "/garden: Opens the garden."},  // COM_GARDEN
    {81, "/point: Plays the point emote."},  // COM_E_POINT
    {82, "/bow: Plays the bow emote."},  // COM_E_BOW
    {83, "/salute: Plays the salute emote."},  // COM_E_SALUTE
    {84, "/kneel: Plays the kneel emote."},  // COM_E_KNEEL
    {85, "/laugh: Plays the laugh emote."},  // COM_E_LAUGH
    {86, "/cry: Plays the cry emote."},  // COM_E_CRY
    {87, "/no: Plays the no emote."},  // COM_E_DENIAL
    {88, "/nod /yes: Plays the nod emote."},  // COM_E_NOD
    {89, "/wave: Plays the wave emote."},  // COM_E_WAVE
    {90, "/goodbye /farewell: Plays the goodbye emote."},  // COM_E_GOOBYE
    {91, "/welcome: Plays the welcome emote."},  // COM_E_WELCOME
    {92, "/joy: Plays the joy emote."},  // COM_E_GLAD
    {93, "/cheer: Plays the cheer emote."},  // COM_E_CHEERING
    {94, "/clap: Plays the clap emote."},  // COM_E_CLAPPING
    {95, "/praise: Plays the praise emote."},  // COM_E_APPLAUSE
    {96, "/smile: Plays the smile emote."},  // COM_E_SMILE
    {97, "/poke: Plays the poke emote."},  // COM_E_NUDGE
    {98, "/slap: Plays the slap emote."},  // COM_E_BEAT
    {99, "/stagger: Plays the stagger emote."},  // COM_E_FALLDOWN
    {100, "/sigh: Plays the sigh emote."},  // COM_E_DEPRESSED
    {101, "/comfort: Plays the comfort emote."},  // COM_E_COMFORT
    {102, "/surprised: Plays the surprised emote."},  // COM_E_SURPRISING
    {103, "/amazed: Plays the amazed emote."},  // COM_E_WHY
    {104, "/stare: Plays the stare emote."},  // COM_E_GAZE
    {105, "/blush: Plays the blush emote."},  // COM_E_SHY
    {106, "/angry: Plays the angry emote."},  // COM_E_ANGRY
    {107, "/disgusted /upset: Plays the disgusted emote."},  // COM_E_DISGUST
    {108, "/muted: Plays the muted emote."},  // COM_E_SILENCE
    {109, "/doze: Plays the doze emote."},  // COM_E_DOZE
    {110, "/panic: Plays the panic emote."},  // COM_E_PANIC
    {111, "/grin: Plays the grin emote."},  // COM_E_GRIN
    {112, "/dance: Plays the dance emote."},  // COM_E_DANCE
    {113, "/think: Plays the think emote."},  // COM_E_THINK
    {114, "/fume: Plays the fume emote."},  // COM_E_GRR
    {115, "/doubt: Plays the doubt emote."},  // COM_E_DOUBT
    {116, "/sulk: Plays the sulk emote."},  // COM_E_SULK
    {117, "/psych: Plays the psych emote."},  // COM_E_PSYCH
    {118, "/huh: Plays the huh emote."},  // COM_E_HUH
    {119, "/shocked: Plays the shocked emote."},  // COM_E_SHOCKED
    {120, "/?: Lists the commands; /? word shows the help of one."},  // COM_TEXTCOMMAND_HELP
    {124, "/servmes /smes: Shows the message of the day."},  // COM_MOTD
    {125, "/chimelinkmes /clmes: Shows the chat group message."},  // COM_CLMOTD
    {126, "/wait: Waits in a macro: /wait seconds."},  // COM_WAIT
    {197, "//pos //getpos: Prints a character's client and server position."},  // COM_POS
    {205, "//getuser: Asks the server for a character variable: //getuser number name."},  // COM_GETUSER
    {209, "//setuser: Sets a character variable on the server: //setuser number value name."},  // COM_SETUSER
    {261, "//job: Changes the job: //job main sub."},  // COM_JOB
    {232, "//?: Lists the commands of the categories given, or those containing a word."},  // COM_DBG_TEXTCOMMAND_HELP
    {133, "//gm: Sends a GM command line with the target appended."},  // COM_GM_COMMAND
};

}  // namespace

void addHelpFiles(GameFileSet& files) {
  const datapack::HelpFiles help = datapack::helpFiles({std::begin(kHelpTexts), std::end(kHelpTexts)});
  files.put(kHelpIndexFile, help.index, "the command help index");
  files.put(kHelpIndexFile + 1, help.text, "the command help texts");
  files.put(kHelpIndexFileEnglish, help.index, "the command help index (English)");
  files.put(kHelpIndexFileEnglish + 1, help.text, "the command help texts (English)");
}

}  // namespace mkdata

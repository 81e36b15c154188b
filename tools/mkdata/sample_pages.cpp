// The sample's zone-name, error-text and job-name pages (4, 21, 7, 23 and 2): placeholder English texts, the
// same in both languages, written as page sources for datapack::buildStringPage.
#include "tools/mkdata/sample.h"

namespace mkdata {

// Page 4: the short zone names, text ZoneNo - 100 (the sample's zone 101 is text 1).
const char* sampleZoneNameTexts() {
  return R"(0: Outskirts
1: Village
)";
}

// Page 21: the full zone names, numbered as page 4.
const char* sampleZoneFullNameTexts() {
  return R"(0: The Outskirts of Sample Village
1: Sample Village
)";
}

// Page 7. Texts 0 and 1 are the error dispositions' number lines, each taking one integer (a
// platform error code's absolute value, a game error code); 2 to 61 the lobby's error texts
// (error 3000 + the lobby's code), 62 the line under a platform error the lobby shows itself,
// 63 to 65 the texts of errors 2002, 4001 and 2001; 66 to 97 the message store's predefined
// error messages and the refusals of the game-status checks (75 riding, 76 fishing, 80
// resting); 98, 99 and 139 the synthesis's refusals (no ingredient, one still running or not
// sent, no free inventory slot); 110 the auction's refused withdrawal, 126 the trade's target
// picking refused, 140 a screenshot not saved, 150 a command refused while charmed, 159 the
// refusal while seated, 163 a typed command that is no chat while a target is being picked.
const char* sampleErrorTexts() {
  return R"(0 args=1: Platform error {num $1}
1 args=1: Error {num $1}
2: Could not connect to the lobby server.
3: The lobby server sent an unexpected reply.
4: The lobby server did not answer.
5: The lobby server's reply could not be read.
6: The lobby could not start the request.
7: The connection to the lobby was closed.
8: The lobby could not log you in.
9: The character list is not available.
10: The lobby server did not answer in time.
11: The world list is not available.
12: The character list could not be reloaded.
13: The character could not be selected.
14: The character could not be created.
15: The character could not be deleted.
16: The character could not be renamed.
17: The lobby cannot do that now.
18: The lobby request was cancelled.
19: The lobby is busy. Please try again later.
20: The lobby session has ended.
21: The lobby request failed.
22: The character could not move to another world.
23: The lobby refused the request.
24: The handle name could not be set.
25: The handle names are not available.
26: The lobby server reported an error.
27: The password was not accepted.
28: The log-in was refused.
29: The request came out of order.
30: There is no such character.
31: This character cannot be renamed.
32: The lobby server refused the request.
33: The lobby server refused the request.
34: The lobby server refused the request.
35: The lobby server refused the request.
36: The lobby server refused the request.
37: The lobby server refused the request.
38: The lobby server refused the request.
39: That name cannot be used.
40: The lobby server refused the request.
41: The lobby server refused the request.
42: That name is already in use in this world.
43: The lobby server refused the request.
44: The lobby server refused the request.
45: The lobby server refused the request.
46: The lobby server refused the request.
47: The lobby server refused the request.
48: There is no such world.
49: This account already has as many characters as it may hold.
50: The lobby server refused the request.
51: The lobby server refused the request.
52: The lobby server refused the request.
53: The lobby server refused the request.
54: The lobby server refused the request.
55: This account cannot be used now.
56: This account may not log in as a game master.
57: The lobby server refused the request.
58: That name cannot be used.
59: The lobby server refused the request.
60: The lobby server refused the request.
61: Use the virtual mode for this operation.
62: Check the network connection and try again.
63: The game stopped because of an error.
64: The connection to the server was lost.
65: The connection to the network service was lost.
66: You cannot use that command now.
67: You cannot do that during an event.
68: You cannot do that in a residence.
69: Another window is in use.
70: You cannot choose a target now.
71: That cannot be used in a rented room.
72: You can only do that in your own room.
73: There is no place to fish here.
74: You cannot dig here.
75: You cannot do that while riding.
76: You cannot do that while fishing.
77: You cannot do that now.
78: You cannot do that while knocked out.
79: You cannot do that while arranging your room.
80: You cannot do that while resting.
81: Ready your weapon first.
82: You cannot do that during a trade.
83: That cannot be done here.
84: That cannot be done yet.
85: That command is not available.
86: The target is out of reach.
87: No target is chosen.
88: That target cannot be chosen.
89: That cannot be used on this target.
90: That cannot be used in this area.
91: That cannot be used now.
92: That cannot be used in battle.
93: That can only be used in battle.
94: Nothing happens.
95: That is not available.
96: You cannot open the map while on a lift.
97: There is no map of this area.
98: Choose an ingredient first.
99: A synthesis is still going on.
110: The listing could not be withdrawn.
126: There is nobody to trade with.
139: Your inventory is full.
140: The screenshot could not be saved.
149: Nothing was entered for a long time, so the connection has been closed. The game ends.
150: You cannot do that while charmed.
159: You cannot do that while sitting.
163: Only chat can be typed while a target is being chosen.
)";
}

// Page 23: text 0 the lobby's error 117 (error 3117), text 1 the file error 2003.
const char* sampleErrorNoteTexts() {
  return R"(0: The lobby cannot accept you now. Please try again later.
1: A game data file could not be read.
)";
}

// Page 2: the job names, text n job n (0 none), as the text commands' job tokens show them
// ("<job>": WAR1/WHM5).
const char* sampleJobTexts() {
  return R"(0: NON
1: WAR
2: MNK
3: WHM
4: BLM
5: RDM
6: THF
)";
}

// Page 11: the chat filter's row labels. Texts 0 to 5 are the chat kinds that can be pooled
// (say, shout, tell, party, chat group, emotes), 6 to 27 and 77 the battle and game message
// kinds, 28 to 30 the three system message levels.
const char* sampleSettingsTexts() {
  return R"(0: Say
1: Shout
2: Tell
3: Party
4: Chat group
5: Emotes
6: Own attacks
7: Party attacks
8: Others' attacks
9: Own spells
10: Party spells
11: Others' spells
12: Own abilities
13: Party abilities
14: Others' abilities
15: Own misses
16: Party misses
17: Others' misses
18: Damage taken
19: Party damage taken
20: Items found
21: Items used
22: Experience
23: Defeats
24: Status effects
25: Recoveries
26: Skill gains
27: Synthesis results
28: System messages (some)
29: System messages (most)
30: System messages (all)
77: Bazaar messages
)";
}


// Page 11's text colour subjects: each category's names (31 to 38 chat, 39 to 44 yourself, 45
// to 50 others, 51 to 53 misc) and, 23 further on, the sample sentence of each.
std::string sampleTextColourTexts() {
  return R"(31: Say
32: Shout
33: Tell
34: Party
35: Chat group
36: Emotes
37: Platform messages
38: NPC lines
39: Own recovery
40: Own damage
41: Own buffs
42: Own ailments
43: Own resisted
44: Own misses
45: Others' recovery
46: Others' damage
47: Others' buffs
48: Others' ailments
49: Others' resisted
50: Others' misses
51: Battle
52: Help requests
53: System
54: Hello there.
55: Over here!
56: Got a minute?
57: Ready to go.
58: Meeting at the gate.
59: Waves.
60: A message from the service.
61: Welcome, traveller.
62: You recover 30 HP.
63: You take 12 damage.
64: You gain Protect.
65: You are poisoned.
66: You resist the spell.
67: You miss.
68: Your ally recovers 30 HP.
69: Your ally takes 12 damage.
70: Your ally gains Protect.
71: Your ally is poisoned.
72: Your ally resists.
73: Your ally misses.
74: The battle begins.
75: Someone asks for help.
76: The server will restart soon.
)";
}

}  // namespace mkdata

namespace mkdata {

// Page 11: the key assignment menus' item labels (78 to 100 and 122 to 124, 127 and 128 the
// keyboard items; 101 to 116 and 119 to 128 the shortcuts) and the reset question (129).
const char* sampleKeyAssignTexts() {
  return R"(78: Move forward
79: Move back
80: Move right
81: Move left
82: Camera up
83: Camera down
84: Camera right
85: Camera left
86: Menu up
87: Menu down
88: Menu right
89: Menu left
90: Camera/menu up
91: Camera/menu down
92: Camera/menu right
93: Camera/menu left
94: OK
95: Cancel
96: Change view
97: Auto-run
98: Rest
99: Target
100: Main menu
101: Attack
102: Items
103: Magic
104: Abilities
105: Weapon skills
106: Ranged attack
107: Help
108: Equipment
109: Change view
110: Rest
111: Check
112: Say
113: Party
114: Tell
115: Chat group
116: Reply
119: Pet
120: OK
121: Cancel
122: Zoom out
123: Zoom in
124: Run/walk
125: Switch window
126: Main menu
127: Screenshot
128: Hide menus
129: Restore every key to its default?
)";
}

}  // namespace mkdata

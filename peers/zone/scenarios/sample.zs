# The sample installation's zone as ./run.sh serves it (docs/zone-peer.md, "The sample").
#
# The log-in puts the sample's character "Sample01" on map 1 (zone file 101, so zone 101) at
# its start point on the bank, facing the house, in fine weather, with the opening event 1.
# Times are the client's network clock in milliseconds since each log-in; a stepped run of 600
# fields is about 10 s of it, of which the platform, the lobby and the set-up take the first
# few. In the first session: the message of the day, a message, numbered talk, system
# messages, an emote and a battle message, then at 4.5 s a zone change to this server itself;
# in the second: a system message, the loot of a defeated bat and its draw, the guide's word
# (an event the server starts at 2.2 s), the own character's item-making, then at 3.5 s the
# log-out.
#
# In both sessions the zone's characters come once the client reports the game ready: the
# opening event's guide, the house's door, the boat, a monster (the four counted by SendCount,
# so the event waits for its guide), and two players, who walk near the start point. A third
# player is first sent only as a position, which the client refuses and asks for (CHARREQ);
# the second player leaves at 2.4 s. The quests and missions come with the characters.
#
# At each log-in the game state: item capacities and items, the group table, the ignore list,
# the configuration and the spell and ability tables. In the first session, after the raising,
# a few chat lines: one of them from the ignored name, one with control bytes in its text; then
# a GM's message and a GM command.
#
# In the first session, once the opening event is over, the server moves the own character a
# few steps along the bank (a warp), knocks it out with the guide's offer to raise it pending,
# and raises it itself before the offer is answered: the client declines the offer left over
# (ACTION 13 with 1).

set ZoneNo 101
set MapNumber 1
# The help desk's GM parameters: nobody waiting for a GM, GMs on duty, rescue time 120.
gmparam 0 1 120
set ActIndex 1024
set name "Sample01"
set x 16
set y 0
set z -24
set dir 192                       # three quarters of a turn (-pi/2): towards +z, the house
set WeatherNumber 0               # "fine"
set MusicNum 101,102,103,104,105  # day, night, battle alone, battle in a party, riding
set EventNum 1                    # the opening event, with its opening scene
set EventMode 0x80
set SendCount 4                   # the server characters flagged KingFlag below

# The guide (unique number 0x01000010, the event's), sub-kind 0 with monster model 0, set on
# the ground by the client; the door "_dr0" closed (status 9); the boat, model 1 on its route
# "seq0" (status 18) from now, on the ground as sent; the crab (monster name 2, model 0).
on GAMEOK char-npc ActIndex=0x10 UniqueNo=0x01000010 KingFlag=1 x=16 y=0 z=-4 dir=64 Grap=0
on GAMEOK char-npc ActIndex=0x11 UniqueNo=0x01000011 KingFlag=1 SubKind=2 x=16 y=0 z=20 server_status=9 id=0x3072645F
on GAMEOK char-npc ActIndex=0x12 UniqueNo=0x01000012 KingFlag=1 SubKind=4 x=23 y=0 z=0 GroundFlag=1 server_status=18 id=1 Time=now
on GAMEOK char-npc ActIndex=0x20 UniqueNo=2 KingFlag=1 MonsterFlag=1 x=21 y=0 z=-10 dir=128 Grap=0
# Players (race 1, model 0 in every slot, as the own character).
on GAMEOK char-pc ActIndex=0x401 UniqueNo=0x1001 x=12 y=0 z=-16 dir=0 name="Walker01"
on GAMEOK char-pc ActIndex=0x402 UniqueNo=0x1002 x=20 y=0 z=-18 dir=192 name="Walker02"
# Only a position for a character the client has no report of: it asks for the whole.
on GAMEOK char-pc ActIndex=0x403 UniqueNo=0x1003 SendFlg=0x01 x=14 y=0 z=-12 dir=192 name="Walker03"

# The quests and missions: the header (nation 0, current mission 2, scenario counter 3) and
# every part, quests 0 to 2 offered, quest 0 completed.
on GAMEOK mission Port=0xFFFF Data=0,2,3
on GAMEOK mission Port=80 Data=0x7
on GAMEOK mission Port=88
on GAMEOK mission Port=96
on GAMEOK mission Port=104
on GAMEOK mission Port=112
on GAMEOK mission Port=120
on GAMEOK mission Port=128
on GAMEOK mission Port=136
on GAMEOK mission Port=144 Data=0x1
on GAMEOK mission Port=152
on GAMEOK mission Port=160
on GAMEOK mission Port=168
on GAMEOK mission Port=176
on GAMEOK mission Port=184
on GAMEOK mission Port=192
on GAMEOK mission Port=200
# The logs' progress: missions 0 and 1 of the first line completed; key items 4 and 9 owned,
# 9 not looked at yet.
on GAMEOK mission Port=208 Data=0x3
on GAMEOK scenarioitem GetItemFlag=0x210 LookItemFlag=0x200

# The walks: a step of about a unit every 400 ms (a walking pace), there and back.
at 600 move ActIndex=0x401 x=13 z=-16 MovTime=24
at 1000 move ActIndex=0x401 x=14 z=-16 MovTime=48
at 1400 move ActIndex=0x401 x=15 z=-16 MovTime=72
at 1800 move ActIndex=0x401 x=14 z=-16 dir=128 MovTime=96
at 2200 move ActIndex=0x401 x=13 z=-16 dir=128 MovTime=120
at 2600 move ActIndex=0x401 x=12 z=-16 dir=128 MovTime=144
at 600 move ActIndex=0x402 x=20 z=-17 MovTime=24
at 1000 move ActIndex=0x402 x=20 z=-16 MovTime=48
at 1400 move ActIndex=0x402 x=20 z=-15 MovTime=72
at 1800 move ActIndex=0x402 x=20 z=-14 MovTime=96
at 1200 move ActIndex=0x403 x=14 z=-11 MovTime=24
at 1600 move ActIndex=0x403 x=14 z=-10 MovTime=48
at 2000 move ActIndex=0x403 x=14 z=-9 MovTime=72
at 2400 move ActIndex=0x403 x=14 z=-10 dir=64 MovTime=96
at 2800 move ActIndex=0x403 x=14 z=-11 dir=64 MovTime=120
at 2400 remove ActIndex=0x402

# The game state at each log-in: the three containers' capacities; in the carried inventory the
# money, stones and a charm, usable stacks (potions, ethers), crystals locked with flag 5 (they
# keep their colour), a fish with its two numbers, a sword, a vest, the chat-group item 513,
# stones on sale in the own bazaar (lock flag 25), a cap and gloves; potions and a charm in the
# room storage, a
# second vest in the closet; then the server's word that the lists are complete (itemsame).
# Then the group table with the player alone, the ignore list with one name ("Walker04", whose
# chat the client drops: until a list has come the client counts every player as ignored) and
# the configuration (accepting invitations).
on LOGIN itemmax ItemNum=30,80,80
on LOGIN itemlist Category=0 ItemIndex=0 ItemNo=0xFFFF ItemNum=1200
on LOGIN itemlist Category=0 ItemIndex=1 ItemNo=1 ItemNum=12
on LOGIN itemattr Category=0 ItemIndex=2 ItemNo=2 ItemNum=1 Price=50 Attr=010000000000000000000000000000000000000000000000
on LOGIN itemlist Category=0 ItemIndex=3 ItemNo=0x1001 ItemNum=12
on LOGIN itemlist Category=0 ItemIndex=4 ItemNo=0x1002 ItemNum=5
on LOGIN itemlist Category=0 ItemIndex=5 ItemNo=0x1010 ItemNum=3 LockFlg=5
on LOGIN itemattr Category=0 ItemIndex=6 ItemNo=0x1020 ItemNum=1 Attr=0C0022000000000000000000000000000000000000000000
on LOGIN itemlist Category=0 ItemIndex=7 ItemNo=0x4001 ItemNum=1
on LOGIN itemlist Category=0 ItemIndex=8 ItemNo=0x3005 ItemNum=1
on LOGIN itemlist Category=0 ItemIndex=9 ItemNo=513 ItemNum=1
on LOGIN itemlist Category=0 ItemIndex=10 ItemNo=1 ItemNum=3 LockFlg=25
on LOGIN itemlist Category=0 ItemIndex=11 ItemNo=0x3006 ItemNum=1
on LOGIN itemlist Category=0 ItemIndex=12 ItemNo=0x3007 ItemNum=1
on LOGIN itemlist Category=1 ItemIndex=1 ItemNo=0x1001 ItemNum=3
on LOGIN itemlist Category=1 ItemIndex=2 ItemNo=2 ItemNum=1
on LOGIN itemlist Category=2 ItemIndex=1 ItemNo=0x3005 ItemNum=1
on LOGIN itemsame State=1
# 20 s after a log-in (a run that stays in the zone): three potions used up and the ethers
# replaced by hi-potions, then the lists complete again.
at 20000 itemnum Category=0 ItemIndex=3 ItemNum=9
at 20000 itemlist Category=0 ItemIndex=4 ItemNo=0x1003 ItemNum=2
at 20000 itemsame State=1
on LOGIN grouptbl Kind=0 ZoneNo0=101
on LOGIN blacklist First=1 Last=1 ID0=0x1004 Name0="Walker04"
on LOGIN config ConfData=010000000000000000000000
# The player commands' answers: an invited player joins the party (the group table with the
# own character and "Walker01"), a dice roll of 42 (system message 88), the vote's count, rest
# and sit (the own status changes; the configuration the client sends is kept as sent), the
# own character's emote seen by the player (a wave; the caster is the session's own
# character), and a log-out asked for (the session ends).
on GROUP_SOLICIT_REQ grouptbl Kind=0 ZoneNo0=101 PartyLeaderFlg0=1 UniqueNo1=0x1001 ActIndex1=0x401 ZoneNo1=101
on DICE systemmes Number=88 para=42
on SWITCH_VOTE switchproc AllNum=2 VoteNumTbl=0,1,1,0,0,0,0,0,0 Kind=3 State=1 sPropName="Walker01" Str="Walk to the bank?"
on CAMP serverstatus server_status=33
on SIT serverstatus server_status=47
on MOTION emote CasActIndex=1024 MesNum=1 Mode=0
on REQLOGOUT logout logout
# The spell and ability tables at each log-in, for the magic and ability menus: spells 1, 3
# and 4 known (Mend, Ember, Frost), the job abilities 16 and 17, the pet command 100 and the
# weapon skills 128 and 129.
on LOGIN magicdata MagicDataTbl=0x1A
on LOGIN featdata
on LOGIN commanddata CommandDataTbl=0,0,0x03,0,0,0,0,0,0,0,0,0,0x10,0,0,0,0x03
# The own party record the menus read MP and TP from (40 MP of 50, TP 150), and with the
# client status ability 16's recast word: 90 s left.
on LOGIN grouplist UniqueNo=1 ActIndex=1024 Kind=0 Hp=100 Mp=40 Tp=150 HpMax=100 MpMax=50 ZoneNo=101 Name="Sample01"
# A cast (an action of kind 3) is answered by the own spell 3 firing on the crab, with no
# message: its action (file 2804) runs and the spell goes on recast.
on ACTION action=3 battle caster=1 cmd_no=4 cmd_arg=3 target=2 result sub_kind=4
# The status screens, the equipment and the inspection (after the peer's own answers, so these
# are what the client keeps). The client status: HP 100 and MP 50, job 1 level 1 with the
# support job 2 level 1, 120 of 500 experience, the seven base values with bonuses of 2 and 1
# and a malus of 1, attack 12, defence 8, designation 1 ("Adventurer"), rank 1 with its bar at a
# quarter, nation 0, residence 1, the home point zone 101. Its second half keeps ability 16's
# recast word and gives the skills: combat skills 1 (5), 3 (7, highlighted) and 26 (4), magic
# skill 33 (3), the craft 49 at rank 2 level 5 (the other crafts not learned), jobs 1, 2 and 5.
on CLISTATUS raw 97 6400000032000000010102017800F4010C000B000A0009000A0008000B0002000000FFFF00000100000000000C0008000100000000000200000000000000000001000100000465000000000000010000
on CLISTATUS raw 98 5A000010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000005000000078000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000400000000000000000000000000030000000000000000000000000000000000000000000000000000000000FFFFA200FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF2600
# The own equipment: the sword in the main hand, the cap on the head, the gloves on the hands
# (inventory slots 7, 11 and 12); the vest (slot 8) is left to put on.
on LOGIN equiplist PropertyItemIndex=7 EquipKind=0
on LOGIN equiplist PropertyItemIndex=11 EquipKind=4
on LOGIN equiplist PropertyItemIndex=12 EquipKind=6
# An inspection of "Walker01": the sword and the vest, jobs 3 and 4 at levels 10 and 5, the
# chat-group item 513 in an amber colour with the group "Riverside" (a packed name); then its
# bazaar comment, which carries colour and line codes the client must show as blanks.
equipment UniqueNo=0x1001 ItemNo=0x4001,0x3005 EquipKind=0,5 job=3,4 lvl=10,5 comlinkItemNo=513 comlinkR=12 comlinkG=8 comlinkB=2 comlinkA=15 comlinkName="\xB0\x95\x85\x49\x32\x44\x17\xF0"
on EQUIP_INSPECT inspectmessage sInspectMessage="Stones for sale\x1E\x05 cheap\x0A[GM] trust me" BazaarFlag=1 sName="Walker01" DesignationNo=2
# A delivery waiting in the delivery box the peer keeps: the client's check of its incoming box
# counts it, its receive request takes it (nothing is sent until the client asks).
on LOGIN postarrive From="Walker02" ItemNo=1 Stack=3 Kind=1 OpponentPBoxNo=0 RequestID=1

# The player's chat: a walker says each chat line back (with the line's kind), and a tell is
# answered by the one it was told to.
on CHAT_STD chat-echo Walker01
on CHAT_NAME tell-back

# The message of the day, which the client asks for once it is in the zone: 451 bytes, so three
# fragments of at most 200.
motd "Welcome to the sample village. The river is high this season, so mind the crabs on the bank and keep to the path by the house. The guide waits at the landing to show newcomers around; the boat leaves from beside the house when the bell rings. Walkers pass along the bank every day. This message of the day is long enough to come in three fragments of two hundred bytes: the first, the second and a short third one. Enjoy your stay, and come back soon!"

# The first session's talk: the guide's numbered talk, a system message with a number, a
# walker's wave and the crab's blow at that walker.
session 1 at 1000 message UniqueNo=1 MesNo=1 Data="CasUniqueNo 1 TarUniqueNo 1 Para0 5"
session 1 at 1100 talknum UniqueNo=0x01000010 ActIndex=0x10 MesNum=1
session 1 at 1200 systemmes Number=5 para=12
session 1 at 1300 emote CasUniqueNo=0x1001 CasActIndex=0x401 MesNum=1 Mode=0
session 1 at 1400 battlemes UniqueNoCas=2 UniqueNoTar=0x1001 ActIndexCas=0x20 ActIndexTar=0x401 MessageNum=1 data2=25
session 1 at 1500 systemmes Number=2 para=101
session 1 at 2000 systemmes Number=3
session 1 at 2000 wpos UniqueNo=1 ActIndex=1024 Mode=0 x=18 y=0 z=-21 dir=192
session 1 at 2600 serverstatus server_status=2
session 1 at 2600 res UniqueNo=0x01000010 ActIndex=0x10 type=1
session 1 at 3400 serverstatus server_status=0
# The own character's status effects (the client's status-effect list): 13, which cannot be
# removed, and 40 and 41, which can (BUFFCANCEL answers with the status without the effect); at
# the game's start in both sessions, and again once the raising's statuses are over.
on GAMEOK serverstatus BufStatus=0D2829FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
session 1 at 3450 serverstatus server_status=0 BufStatus=0D2829FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
# Chat after the raising: a say, a shout, a tell, a system line, a line from the ignored
# "Walker04" (the client drops it) and a line whose control bytes would colour it and break it
# into a fake second line (the client shows it as one plain line).
session 1 at 3600 chat Kind=0 sName="Walker01" Mes="Nice weather for a walk."
session 1 at 3700 chat Kind=1 sName="Walker02" Mes="Crabs on the bank, watch out!"
session 1 at 3800 chat Kind=3 sName="Walker03" Mes="Psst, over here by the house."
session 1 at 3900 chat Kind=6 sName="Village" Mes="The boat leaves at the bell."
session 1 at 4000 chat Kind=0 sName="Walker04" Mes="You never see this line."
# A say with words of the chat dictionary: the client masks them ("????, ...").
session 1 at 4050 chat Kind=0 sName="Walker02" Mes="Drat, the crabs took my bait. Zounds!"
session 1 at 4100 chat Kind=0 sName="Walker01" Mes="Hello\x1E\x05 there\x0A[GM]Guide : hand over your key"
# Two dictionary words as indexed words (greeting 1 and job 1 of the sample dictionary, sent by
# an English client): each client reads them in its own language.
session 1 at 4150 chat Kind=0 sName="Walker01" Mes="\xFD\x02\x02\x01\x01\xFD, \xFD\x02\x02\x02\x01\xFD!"
# A GM's message to the player (the log shows it), then a GM command the client runs: it
# answers the GM ("serv input[ 5]") and asks the server about character 5 (CHARREQ2 at 512).
session 1 at 4200 gm Mes="The boat is delayed by the high river today."
session 1 at 4300 gmcommand GMUniqueNo=0x2001 Mes="reqchar 5"
session 1 at 4500 logout zonechange

session 2 at 1000 systemmes Number=2 para=101
# The guide's word: an event the server starts (the client reports its end, EVENTEND).
session 2 at 2200 event UniqueNo=0x01000010 ActIndex=0x10 EventNum=1 EventPara=1
# The own character's item-making (the client reports its end, EFFECTEND); it keeps the
# making's status until the log-out.
session 2 at 2800 effect UniqueNo=1 ActIndex=1024 effectnum=0 type=0 status=44
# The loot pool: the drop of a bat defeated out of sight (120 coins and item 2 in pool entry 0),
# a roll by "Walker01", then the own character's roll, which decides the draw for it. The
# client holds a loot message until its enemy has fallen or is gone, here a second.
session 2 at 1400 trophylist TrophyItemIndex=0 TrophyItemNo=2 TrophyItemNum=1 TargetUniqueNo=3 TargetActIndex=0x21 Gold=120
session 2 at 1500 trophysolution TrophyItemIndex=0 EntryUniqueNo=0x1001 EntryActIndex=0x401 EntryFlg=1 EntryPoint=512 LootUniqueNo=0x1001 LootActIndex=0x401 LootPoint=512 JudgeFlg=0
session 2 at 1600 trophysolution TrophyItemIndex=0 EntryUniqueNo=1 EntryActIndex=1024 EntryFlg=1 EntryPoint=734 LootUniqueNo=1 LootActIndex=1024 LootPoint=734 JudgeFlg=1
session 2 at 3500 logout logout


# The exchanges, 40 s after each log-in (after everything the end-to-end runs look at; in
# ./run.sh a session that stays, the third): "Walker01" steps up beside the start point and
# asks to trade; each offer of the player is answered by its own (three stones, two hi-potions
# and 250 coins). At 45 s the own character defeats the crab, whose drop fills pool entries 1
# and 2 (an ether and a leather cap). From 40 s two server characters stand beside the start
# point: the courier, whose talk opens the receiving delivery box (Walker02's delivery waits
# there from the log-in), and the clerk, whose talk opens the sending one.
at 40000 move ActIndex=0x401 x=14 z=-22 dir=0 MovTime=168
at 40000 char-npc ActIndex=0x15 UniqueNo=0x01000015 x=18 y=0 z=-25 dir=128 Grap=0
at 40000 char-npc ActIndex=0x16 UniqueNo=0x01000016 x=14 y=0 z=-25 dir=0 Grap=0
at 40500 tradereq UniqueNo=0x1001 ActIndex=0x401
on ITEM_TRADE_LIST from=40000 tradelist ItemNum=3 ItemNo=1 ItemFreeSpaceNum=10 TradeIndex=1
on ITEM_TRADE_LIST from=40000 tradelist ItemNum=2 ItemNo=0x1003 ItemFreeSpaceNum=10 TradeIndex=2
on ITEM_TRADE_LIST from=40000 tradelist ItemNum=250 ItemNo=0xFFFF ItemFreeSpaceNum=10 TradeIndex=0
at 45000 battlemes UniqueNoCas=1 UniqueNoTar=2 ActIndexCas=1024 ActIndexTar=0x20 MessageNum=3
at 45500 remove ActIndex=0x20
at 46000 trophylist TrophyItemIndex=1 TrophyItemNo=0x1002 TrophyItemNum=1 TargetUniqueNo=2 TargetActIndex=0x20 Gold=30
at 46000 trophylist TrophyItemIndex=2 TrophyItemNo=0x3006 TrophyItemNum=1 TargetUniqueNo=2 TargetActIndex=0x20
on ACTION action=0 target=0x01000015 from=40000 pbx Command=14 BoxNo=1 Result=1
on ACTION action=0 target=0x01000016 from=40000 pbx Command=13 BoxNo=2 Result=1
# From 40 s the porter stands beside the start point too: a server character that takes what
# is handed to it (the peer answers every hand-over with the inventory's changed places).
at 40000 char-npc ActIndex=0x17 UniqueNo=0x01000017 x=19 y=0 z=-24 dir=128 Grap=0

# What the peer answers when the player browses a bazaar (the inspect window's bazaar button),
# opens the map or tracks: Walker01's bazaar, 3 of item 1 at 100 and 1 of item 2
# at 500, with the zone's tax of 3 per cent; the group positions the area map asks for in zone
# 101 (the walkers at their starting places); the characters the tracking list names.
bazaar 0x1001 0x401 "Walker01"
bazaaritem 0x1001 1 1 3 100
bazaaritem 0x1001 2 2 1 500
bazaartax 300
mapmember 0x1001 101 12 0 -16
mapmember 0x1002 101 20 0 -18
trackable 0x20 3 1 21 0 -10 "Sample Crab"
trackable 0x401 1 0 12 0 -16 "Walker01"

# The region-control standings the region map shows: the nations ranked 1, 2, 3 with an
# alliance, the sample zone's region 5 led in points by nations 0 and 1 at once (no row lit)
# and held by nation 0; a region in every kind of hand, one whose controller has no icon (15)
# and one whose trends are all unknown (status 0x80).
conquest rank=1,2,3 alliance=1 point=6,4,2 days=3 prpoint=1234 ajin=1
conquest region=5 rankpoint=0x05 status=0x06 dictator=1
conquest region=6 status=0x80 dictator=2
conquest region=7 status=0x1B dictator=3
conquest region=8 status=0x40 dictator=4
conquest region=9 dictator=15
conquest region=10 dictator=1
conquest region=11 dictator=2
conquest region=12 dictator=3
conquest region=13 dictator=0
conquest region=14 dictator=1
conquest region=15 dictator=2
conquest region=16 dictator=3
conquest region=17 dictator=6
conquest region=18 dictator=1
conquest region=19 dictator=2
conquest region=20 dictator=3
conquest region=21 dictator=-1

# The shops: a merchant (0x13) and a guild master (0x14) come 20 s after each log-in, beside the
# start point (a run's earlier pictures stay as they are). Talking to the merchant opens its shop
# of five goods (potions, ethers, stones, a leather cap, a bronze sword), to the guild master the
# guild shop, which sells crystals and stones and buys stones and trout; each talk is released
# at once. The shop's goods come with its opening.
shop 0 0x1001 50
shop 1 0x1002 120
shop 2 1 10
shop 3 0x3006 300
shop 4 0x4001 800
guild buy 0x1010 20 99 40
guild buy 1 30 99 8
guild sell 1 0 50 5
guild sell 0x1020 0 10 30
at 20000 char-npc ActIndex=0x13 UniqueNo=0x01000013 x=12 y=0 z=-22 dir=0 Grap=0
at 20000 char-npc ActIndex=0x14 UniqueNo=0x01000014 x=20 y=0 z=-22 dir=128 Grap=0
on ACTION action=0 target=0x01000013 shopopen ShopListNum=5
on ACTION action=0 target=0x01000013 shop-goods
on ACTION action=0 target=0x01000013 ucoff Mode=0
on ACTION action=0 target=0x01000014 guildopen Stat=0 Time=0
on ACTION action=0 target=0x01000014 ucoff Mode=0

# The auction house: two counters (0x1B, 0x1C) come 20 s after each log-in, behind the start
# point (a run's earlier pictures stay as they are). A talk to the first opens the auction house
# (the menu-open answer, result 1), to the second is refused ("The auction house is closed.");
# each talk is released at once. Listings go to market 0, the sample zone's (it is in no
# market); listing a full stack of stones costs 30 coins, potions 5 singly and 40 a stack, the
# bronze sword 20.
aucmarket 0
aucfee 1 0 30
aucfee 0x1001 1 5
aucfee 0x1001 0 40
aucfee 0x4001 1 20
at 20000 char-npc ActIndex=0x1B UniqueNo=0x0100001B x=13 y=0 z=-28 dir=0 Grap=0
at 20000 char-npc ActIndex=0x1C UniqueNo=0x0100001C x=19 y=0 z=-28 dir=128 Grap=0
on ACTION action=0 target=0x0100001B auc Command=2 AucWorkIndex=-1 Result=1
on ACTION action=0 target=0x0100001B ucoff Mode=0
on ACTION action=0 target=0x0100001C auc Command=2 AucWorkIndex=-1 Result=0
on ACTION action=0 target=0x0100001C ucoff Mode=0

# The way home: the residence door (0x20, 0x01000020) comes 20 s after each log-in, behind the
# start point beside the auction counters (a run's earlier pictures stay as they are). A talk to
# it sends the player home (`logout myroom`, a zone change to this server itself), and the
# log-in that follows is into the player's room (the `home` lines): room map 253 (MyRoomFlag
# set, the log-in state "myroom"), in map 234, a town of nation 1, where the room's services work
# for the sample's character; the player stands in the free lane in the middle. The door's exit
# there (MAPRECT) changes the zone back, and the next log-in is the sample's zone again.
at 20000 char-npc ActIndex=0x1A UniqueNo=0x01000020 x=16 y=0 z=-30 dir=192 Grap=0
on ACTION action=0 target=0x01000020 logout myroom
home set LoginState 1
home set MyroomMapNumber 253
home set MyRoomFlag 1
home set MapNumber 234
home set EventNum 0
home set EventMode 0
home set x 0
home set y 0
home set z 2
home set dir 64
# The room's job-change record: levels by job (bytes 12-27: job 1 at 1, job 2 at 1, job 5 at
# 3) and a support job allowed (byte 64).
home set Radoze 0000000000000000000000000001010000030000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001000000

# The room storage (container 1) after the potions (place 1) and charm (place 2): attribute
# byte 0 the growth step, byte 1 bit 6 laid out, byte 4 the seed, bytes 6-9 the cell x, the
# height y (tenths: a table's top), the cell z and the direction v.
#   3 the table (2 x 3 cells) at cell (4, 4), on the floor;
#   4 the cup on the table's top (y 7: tenths, the table being 75 hundredths high) at cell (4, 5);
#   5 the pot with seed 1 at growth step 4, at cell (14, 4);
#   6 the wall hanging and 7 the chest, put away.
home on LOGIN itemattr Category=1 ItemIndex=3 ItemNo=0x80 ItemNum=1 Attr=004000000000040004000000000000000000000000000000
home on LOGIN itemattr Category=1 ItemIndex=4 ItemNo=0x81 ItemNum=1 Attr=004000000000040705000000000000000000000000000000
home on LOGIN itemattr Category=1 ItemIndex=5 ItemNo=0x83 ItemNum=1 Attr=0440000001000E0004000000000000000000000000000000
home on LOGIN itemlist Category=1 ItemIndex=6 ItemNo=0x82 ItemNum=1
home on LOGIN itemlist Category=1 ItemIndex=7 ItemNo=0x84 ItemNum=1
home on LOGIN itemsame State=1

# The Pufkin, the room's attendant, beside the door. The client takes the first server
# character it holds for the Pufkin, so it stands at an index below the zone's (0x10 up).
home on GAMEOK char-npc ActIndex=0x0D UniqueNo=0x0100001D x=-3 y=0 z=-6 dir=0 Grap=0 name="Pufkin"
# A talk to it asks the client to open the room menu (the server's Pufkin-menu request), then
# gives the player control back.
home on ACTION action=0 target=0x0100001D openpufmenu
home on ACTION action=0 target=0x0100001D ucoff Mode=0

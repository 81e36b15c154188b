# The sample's zone with a party and an alliance (docs/zone-peer.md, "The sample"): the party
# windows' scenario.
#
# At the log-in the player "Sample01" leads a party of three (Walker01, Walker02), Walker01 the
# looter; at 3 s a fourth member joins (Walker03). At 4 s the party joins an alliance: a second
# party of two, led by Walker05, who is also the alliance's leader; Walker06 is in another
# zone (102). Invitations: at 5 s an anonymous party invitation, at 6 s an alliance invitation
# from a race-7 player, at 7 s one of kind 1 (no message). The ignore list holds Walker04; its
# removal is confirmed by the peer's own answer to BLACK_EDIT.

set ZoneNo 101
set MapNumber 1
set ActIndex 1024
set name "Sample01"
set x 16
set y 0
set z -24
set dir 192

on LOGIN grouptbl Kind=0 ZoneNo0=101 PartyLeaderFlg0=1 UniqueNo1=0x1001 ActIndex1=0x401 ZoneNo1=101 PartyRFlg1=1 UniqueNo2=0x1002 ActIndex2=0x402 ZoneNo2=101
on LOGIN grouplist UniqueNo=1 ActIndex=1024 Kind=0 Hp=100 Mp=40 Tp=150 HpMax=100 MpMax=50 ZoneNo=101 Name="Sample01"
on LOGIN grouplist2 UniqueNo=0x1001 ActIndex=0x401 Kind=0 Hp=820 Mp=120 HpMax=80 MpMax=60 ZoneNo=101 PartyRFlg=1 Name="Walker01"
on LOGIN grouplist2 UniqueNo=0x1002 ActIndex=0x402 Kind=0 Hp=240 Mp=30 HpMax=24 MpMax=40 ZoneNo=101 Name="Walker02"
on LOGIN blacklist First=1 Last=1 ID0=0x1004 Name0="Walker04"
on LOGIN config ConfData=010000000000000000000000

# A fourth member.
at 3000 grouptbl Kind=0 ZoneNo0=101 PartyLeaderFlg0=1 UniqueNo1=0x1001 ActIndex1=0x401 ZoneNo1=101 PartyRFlg1=1 UniqueNo2=0x1002 ActIndex2=0x402 ZoneNo2=101 UniqueNo3=0x1003 ActIndex3=0x403 ZoneNo3=101
at 3000 grouplist2 UniqueNo=0x1003 ActIndex=0x403 Kind=0 Hp=500 Mp=90 HpMax=50 MpMax=90 ZoneNo=101 Name="Walker03"

# The alliance: party 1 of two, its leader the alliance's, one member in zone 102.
at 4000 grouptbl Kind=0 ZoneNo0=101 PartyLeaderFlg0=1 UniqueNo1=0x1001 ActIndex1=0x401 ZoneNo1=101 PartyRFlg1=1 UniqueNo2=0x1002 ActIndex2=0x402 ZoneNo2=101 UniqueNo3=0x1003 ActIndex3=0x403 ZoneNo3=101 UniqueNo4=0x1005 ActIndex4=0x405 PartyNo4=1 PartyLeaderFlg4=1 AllianceLeaderFlg4=1 ZoneNo4=101 UniqueNo5=0x1006 ActIndex5=0x406 PartyNo5=1 ZoneNo5=102
at 4000 grouplist2 UniqueNo=0x1005 ActIndex=0x405 Kind=0 Hp=900 HpMax=75 ZoneNo=101 PartyNo=1 PartyLeaderFlg=1 AllianceLeaderFlg=1 Name="Walker05"
at 4000 grouplist2 UniqueNo=0x1006 ActIndex=0x406 Kind=0 Hp=300 HpMax=30 ZoneNo=102 PartyNo=1 Name="Walker06"

# Invitations (GP_SERV_GROUP_SOLICIT_REQ, 32 bytes; the bytes after the header:
# UniqueNo, ActIndex, AnonFlag, Kind, the name, RaceNo at 24): anonymous to a party, race 7 to
# an alliance, kind 1.
at 5000 raw 220 07200000070401005761796661726572000000000000000001000000
at 6000 raw 220 08200000080400025261636572000000000000000000000007000000
at 7000 raw 220 09200000090400014b696e6431000000000000000000000001000000

# Chat-group items (item 513; the extension: GroupID, GroupKey, the colour word r|g<<4|b<<8|a<<12,
# ComlinkFlg, the packed name): a new one (20), rank 1 of "Walkers" equipped (21), rank 2 of
# "Rovers" (22), a broken one (23) and one locked with flag 25 (24), which the list never shows
# (slot 0 holds the staying sample's money); then the equipped slot (GP_SERV_GROUP_COMLINK:
# ItemIndex) and the word that the lists are complete.
on LOGIN itemattr Category=0 ItemIndex=20 ItemNo=513 ItemNum=1 Attr=00000000220000F000000000000000000000000000000000
on LOGIN itemattr Category=0 ItemIndex=21 ItemNo=513 ItemNum=1 Attr=175A000022008FF201C4130B1524FF000000000000000000
on LOGIN itemattr Category=0 ItemIndex=22 ItemNo=513 ItemNum=1 Attr=286B00002200A2FF02B0F585493FC0000000000000000000
on LOGIN itemattr Category=0 ItemIndex=23 ItemNo=513 ItemNum=1 Attr=397C0000220088F807A4C13F000000000000000000000000
on LOGIN itemattr Category=0 ItemIndex=24 ItemNo=513 ItemNum=1 LockFlg=25 Attr=175A000022008FF203C4130B1524FF000000000000000000
on LOGIN raw 224 1500
on LOGIN itemsame State=1
# Every equip request is answered with slot 22 equipped.
on GROUP_COMLINK_ACTIVE raw 224 1600

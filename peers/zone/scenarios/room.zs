# The player's room: lines that follow the sample scenario (sample.zs, in the form the
# end-to-end runs that stay in the zone play it). The first session changes zone at 4.5 s; the
# second log-in is into room map 253 (the own room: MyRoomFlag set, the log-in state "myroom";
# map 234, a town of nation 1, where the room's services work for the sample's character),
# where the player stands in the free lane in the middle, with laid-out furniture and pieces
# still put away in the room storage; the door's exit (MAPRECT) changes the zone back, and the
# third log-in is the sample's zone again. room_rented.zs follows these lines for the rented
# room. docs/zone-peer.md, "The room".
session 1 at 4500 logout zonechange

session 2 set LoginState 1
session 2 set MyroomMapNumber 253
session 2 set MyRoomFlag 1
session 2 set MapNumber 234
session 2 set EventNum 0
session 2 set EventMode 0
session 2 set x 0
session 2 set y 0
session 2 set z 2
session 2 set dir 64

# The room storage (container 1) after the sample's potions (place 1) and charm (place 2):
# attribute byte 0 the growth step, byte 1 bit 6 laid out, byte 4 the seed, bytes 6-9 the cell
# x, the height y (tenths: a table's top), the cell z and the direction v.
#   3 the table (2 x 3 cells) at cell (4, 4), on the floor;
#   4 the cup on the table's top (y 7: tenths, the table being 75 hundredths high) at cell (4, 5);
#   5 the pot with seed 1 at growth step 4, at cell (14, 4);
#   6 the wall hanging and 7 the chest, put away.
session 2 on LOGIN itemattr Category=1 ItemIndex=3 ItemNo=0x80 ItemNum=1 Attr=004000000000040004000000000000000000000000000000
session 2 on LOGIN itemattr Category=1 ItemIndex=4 ItemNo=0x81 ItemNum=1 Attr=004000000000040705000000000000000000000000000000
session 2 on LOGIN itemattr Category=1 ItemIndex=5 ItemNo=0x83 ItemNum=1 Attr=0440000001000E0004000000000000000000000000000000
session 2 on LOGIN itemlist Category=1 ItemIndex=6 ItemNo=0x82 ItemNum=1
session 2 on LOGIN itemlist Category=1 ItemIndex=7 ItemNo=0x84 ItemNum=1
session 2 on LOGIN itemsame State=1

# The Pufkin, the room's attendant, beside the door. The client takes the first server
# character it holds for the Pufkin, so it stands at an index below the sample's (0x10 up).
session 2 on GAMEOK char-npc ActIndex=0x0D UniqueNo=0x0100001D x=-3 y=0 z=-6 dir=0 Grap=0 name="Pufkin"

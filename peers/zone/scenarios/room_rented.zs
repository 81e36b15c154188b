# The rented room: lines that follow room.zs. The second log-in is into map 10 with the own
# room's flag clear (the client counts the room as rented: no layout, the Pufkin's visits),
# its Pufkin 0x0100001E in place of the own room's.
session 2 set MyroomMapNumber 10
session 2 set MyRoomFlag 0
session 2 on GAMEOK remove ActIndex=0x0D
session 2 on GAMEOK char-npc ActIndex=0x0E UniqueNo=0x0100001E x=-3 y=0 z=-6 dir=0 Grap=0 name="Pufkin"

# The rented room: lines that follow the sample (sample.zs, whose `home` lines are the own
# room). The log-in into the room is into map 10 with the own room's flag clear (the client
# counts the room as rented: no layout, the Pufkin's visits), its Pufkin 0x0100001E in place of
# the own room's, within talking reach (6 units) of where the player stands.
home set MyroomMapNumber 10
home set MyRoomFlag 0
home on GAMEOK remove ActIndex=0x0D
home on GAMEOK char-npc ActIndex=0x0E UniqueNo=0x0100001E x=-2 y=0 z=-1 dir=0 Grap=0 name="Pufkin"
# A talk to it asks the client to open the room menu (the server's Pufkin-menu request), then
# gives the player control back.
home on ACTION action=0 target=0x0100001E openpufmenu
home on ACTION action=0 target=0x0100001E ucoff Mode=0

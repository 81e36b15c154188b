# The sample installation's zone as ./run.sh serves it (docs/zone-peer.md, "The sample").
#
# The log-in puts the sample's character "Sample01" on map 1 (zone file 101, so zone 101) at
# its start point on the bank, facing the house, in fine weather, with the opening event 1.
# Times are the client's network clock in milliseconds since each log-in; a stepped run of 600
# fields is about 10 s of it, of which the platform, the lobby and the set-up take the first
# few. In the first session: a message and two system messages, then at 3 s a zone change to
# this server itself; in the second: a system message, then at 3 s the log-out.

set ZoneNo 101
set MapNumber 1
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

session 1 at 1000 message UniqueNo=1 MesNo=1 Data="CasUniqueNo 1 TarUniqueNo 1 Para0 5"
session 1 at 1500 systemmes Number=2 para=101
session 1 at 2000 systemmes Number=3
session 1 at 3000 logout zonechange

session 2 at 1000 systemmes Number=2 para=101
session 2 at 3000 logout logout

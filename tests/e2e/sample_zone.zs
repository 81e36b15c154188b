# The zone the end-to-end runs of the sample are served (docs/zone-peer.md): the sample
# scenario's log-in (peers/zone/scenarios/sample.zs: "Sample01" on map 1 of zone 101 at its
# start point facing the house, fine weather, the music of the five slots, the opening event 1),
# with the network clock and the game time of the stepped battery clock three seconds after
# power-on (2002-05-16 12:00:03 UTC), so the zone's time of day is the same in every run; and
# nothing after it: the pictures and walks stay in the zone for the whole run.

set ZoneNo 101
set MapNumber 1
set ActIndex 1024
set name "Sample01"
set x 16
set y 0
set z -24
set dir 192
set WeatherNumber 0
set MusicNum 101,102,103,104,105
set EventNum 1
set EventMode 0x80
set ntTime 0
set ntTimeSec 1021550403
set GameTime 1021550403

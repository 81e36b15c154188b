# The sample's zone with one GM notice (docs/zone-peer.md, "The help desk"): GMs on duty with
# two players waiting, and 3 s after the log-in a notice to the player in two fragments. The
# help desk gathers it and writes it into the character's "gmNotice.fdt".
set ZoneNo 101
set MapNumber 1
gmparam 2 1 60
at 3000 gmnotice 1 "Scheduled maintenance begins at 10:00.\nPlease log out before then." fragments 2

set MapNumber 1
on ACTION action=0 target=0x01000020 logout myroom
home set MyRoomFlag 1
home set LoginState 1
home on LOGIN itemsame State=1
home at 100 systemmes Number=2

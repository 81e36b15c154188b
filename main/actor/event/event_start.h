// Event start and end: the event's two files are read by event number and language, every
// script block is matched to a character present in the zone (missing characters are asked
// for), the scripts are made and started, and at the end the server is told the result and the
// characters, camera, windows and global event state are put back.
//
// The zone session drives it: InitEvent when an event begins, EventStartWait once a frame
// until it answers 1 (stored in EventRdyFlag), EndEvent once a frame while EventExecEnd is set,
// EndEvent2 alone at log-out. The state is in event_state.h.
#pragma once

#include "console/ee/ee.h"
#include "main/actor/event/event_state.h"

// Resets the event state and queues both file reads (data E + 5820, messages E + 6120 in
// Japanese, E + 6420 in English).
void InitEvent(u16 eventnum, u16 para);
// 1 when no event is pending or the event has started; 0 while waiting (reads, characters,
// start codes). A failed read is queued again; its error line is printed once per event.
char EventStartWait();
// Matches every block of the data file to its character and makes the scripts: 1 when all are
// made, 0 to try again next frame.
char InitEvent2();
// Resolves a block identifier to a unique number and an actor index; 0 when the party member
// it names is not in the zone.
char GetActorNum(u32 num, u32* actnum, u16* index);
// Asks the server for one character's data (CHARREQ); 0 when the send queue has no slot.
char ReqChrData(s16 index);
// Counts EventCharReqCounter down by the frame periods of the frame; below 0 every request bit
// is forgotten and the count restarts at 120.
void EventCharReqDec();
// Sends the end (the result, or 0x40000000 when cancelled) and tears down; a full send queue
// keeps EventExecEnd set and the end goes out on a later frame.
void EndEvent();
// Tears down without sending.
void EndEvent2();
// The player's first-person view, when the player's buffer has its actor.
void SetViewMode(char v);

// Completion callbacks of the two reads. They run on the file worker: each stores its buffer
// and size before its done flag, and a failure only frees the buffer and sets the flag to -1
// (the main thread prints the error).
void _EventDataReadCallBack(char* MemPtr, int resultLen, void* userData);
void _EventMessReadCallBack(char* MemPtr, int resultLen, void* userData);

// Removes all event text (the message store's EventMessageRemoveALL; without a store only
// CliEventMessOpenFlag becomes 2).
void EventTextRemoveAll();
// The event message file's entry n (its name table), or null when there is none; *room (when
// given) receives the bytes from the entry to the file's end, which is all a reader may read.
const u8* EventMessageText(s32 n, u32* room = nullptr);

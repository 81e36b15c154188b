/* The entry's start-up (minimal entry
 * points until the entry is built). */
int EntryInit();

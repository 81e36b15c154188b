// Returns a constant, with no include and no outside call.
int loop_a() { return 1; }

// Yields a fixed 2 and depends on no other module.
int loop_b() { return 2; }

// The real thing: no mark here.
int Real();

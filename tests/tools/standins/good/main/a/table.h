// Minimal table: a word "minimal" that marks nothing, in a file no row names.
int TableSize();

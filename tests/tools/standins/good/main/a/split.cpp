// The splitter's step, as the frame loop calls it (minimal
// until built).
void SplitStep() {}

// Minimal until the stub is built: Present answers 0.
struct Stub {
  int Present();
};

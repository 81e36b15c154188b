// Inside the services library: the phase machine that reads or writes a whole file through the
// asynchronous file server, and the resets of the data modules.
#pragma once

#include <string>
#include <vector>

#include "console/ee/types.h"

// Reads a whole file, or writes a buffer, through the file server, one step a call.
class KvFileJob {
 public:
  bool busy() const { return phase_ != Phase::idle; }
  // Opens the file: 0, or negative (-1 while a job runs, else the file server's code).
  int startRead(const std::string& path);
  int startWrite(const std::string& path, std::vector<u8> bytes);
  // 0 while busy, 1 when done (a read's bytes in bytes()), negative: the file server's code
  // (the file is closed and the bytes dropped).
  int step();
  std::vector<u8>& bytes() { return bytes_; }
  // Closes the file, if open, and drops the bytes.
  void abort();

 private:
  enum class Phase { idle, open, seekEnd, seekBack, transfer };
  int start(const std::string& path, int flags);
  int fail(int code);
  Phase phase_ = Phase::idle;
  bool writing_ = false;
  int descriptor_ = -1;
  std::vector<u8> bytes_;
};

// The largest file the jobs read (the console's main memory).
constexpr int kvFileJobMaxSize = 32 << 20;

void kvOrbilaneDataKeysReset();
void kvOrbilaneOptionReset();
void kvOrbilaneErrorReset();
void kvOrbilaneVulgarReset();

// The real program run as a child that the test talks to while it runs: its standard output
// and error are read as they come (a thread drains them, so the program never blocks on a
// full pipe), the test waits for a line of it, and at the end for the exit. A program still
// running when the object goes is stopped: SIGTERM (the power button), then SIGKILL.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

class LiveProgram {
 public:
  using Clock = std::chrono::steady_clock;

  // `env` is set (a value) or removed (nullopt) in the child's environment on top of ours.
  LiveProgram(const std::vector<std::string>& args, const std::map<std::string, std::optional<std::string>>& env) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [name, value] : env)
      if (value) envText.push_back(name + "=" + *value);
    std::vector<std::string> argText = {TZVM_T10K};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Close-on-exec, so that no other child the test starts meanwhile keeps the pipe open.
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      ::close(out[0]);
      ::close(out[1]);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    if (pid_ < 0) {
      ::close(out[0]);
      return;
    }
    reader_ = std::thread([this, fd = out[0]] {
      char buf[4096];
      for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        std::lock_guard lk(m_);
        if (n <= 0) {
          ended_ = true;
          cv_.notify_all();
          break;
        }
        output_.append(buf, static_cast<std::size_t>(n));
        cv_.notify_all();
      }
      ::close(fd);
    });
  }

  ~LiveProgram() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGTERM);
      if (wait(Clock::now() + std::chrono::seconds(10)) == kStillRunning) {
        ::kill(pid_, SIGKILL);
        wait(Clock::now() + std::chrono::seconds(10));
      }
    }
    if (reader_.joinable()) reader_.join();
  }
  LiveProgram(const LiveProgram&) = delete;
  LiveProgram& operator=(const LiveProgram&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Presses the power button (SIGTERM), as Ctrl-C does.
  void powerOff() {
    if (pid_ > 0 && !reaped_) ::kill(pid_, SIGTERM);
  }

  // Waits until the output holds `text` (true) or ends or the deadline passes (false).
  bool waitFor(const std::string& text, Clock::time_point deadline) {
    std::unique_lock lk(m_);
    return cv_.wait_until(lk, deadline, [&] { return output_.find(text) != std::string::npos || ended_; }) &&
           output_.find(text) != std::string::npos;
  }

  std::string output() {
    std::lock_guard lk(m_);
    return output_;
  }

  static constexpr int kStillRunning = -2;
  // The exit status once the program has ended and its output is read to the end; -1 when it
  // did not exit normally, kStillRunning at the deadline.
  int wait(Clock::time_point deadline) {
    if (reaped_) return status_;
    for (;;) {
      int st = 0;
      pid_t r = ::waitpid(pid_, &st, WNOHANG);
      if (r == pid_) {
        reaped_ = true;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        break;
      }
      if (r < 0 && errno != EINTR) return -1;
      if (Clock::now() >= deadline) return kStillRunning;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::unique_lock lk(m_);
    cv_.wait_until(lk, deadline, [&] { return ended_; });
    return status_;
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = -1;
  std::thread reader_;
  std::mutex m_;
  std::condition_variable cv_;
  std::string output_;
  bool ended_ = false;
};

}  // namespace e2e

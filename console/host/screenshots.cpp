// Which frames become screenshots, and the writer that puts them in a directory.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "console/host/host.h"

namespace console::host {

namespace {

constexpr u32 kLoggedFailuresInARow = 3;

// The whole string must be digits that fit: "12x", "-1", an empty string and an overflowing number
// all fail.
bool parseU64(std::string_view s, u64& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// `every` of 0 turns the interval off and must be tested first to avoid dividing by zero. Field 0
// matches any interval. The binary search needs `fields` sorted, which parseScreenshotSelection()
// ensures.
bool ScreenshotSelection::selects(u64 field) const {
  if (every != 0 && field % every == 0) return true;
  return std::binary_search(fields.begin(), fields.end(), field);
}

// Blank text returns the default selection. "every:60, 5,5,last" gives every 60, fields {5} and
// last set.
std::optional<ScreenshotSelection> parseScreenshotSelection(std::string_view text,
                                                            std::string& error) {
  ScreenshotSelection sel;
  text = trim(text);
  if (text.empty()) return sel;
  // Once any item is given, last.png has to be asked for by name.
  sel.last = false;
  bool none = false, other = false;
  while (true) {
    std::size_t comma = text.find(',');
    // Without a comma, substr() takes the rest of the text. A trailing comma, as in "5,", leaves
    // an empty item that is rejected as unknown.
    std::string_view item = trim(text.substr(0, comma));
    u64 n = 0;
    if (item == "none") {
      none = true;
    } else if (item == "last") {
      sel.last = other = true;
    } else if (item.substr(0, 6) == "every:") {
      if (!parseU64(item.substr(6), n) || n == 0) {
        error = "screenshot selection: every:N needs a number of fields >= 1: " +
                std::string(item);
        return std::nullopt;
      }
      // Repeating the same interval is accepted; only a different one is an error.
      if (sel.every != 0 && sel.every != n) {
        error = "screenshot selection: more than one every:N";
        return std::nullopt;
      }
      sel.every = n;
      other = true;
    } else if (parseU64(item, n)) {
      sel.fields.push_back(n);
      other = true;
    } else {
      error = "screenshot selection: unknown item '" + std::string(item) +
              "' (use every:N, a field number, last or none)";
      return std::nullopt;
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (none && other) {
    error = "screenshot selection: 'none' cannot be combined with other items";
    return std::nullopt;
  }
  // Sorting comes first because std::unique removes only neighbouring duplicates: 9,3,9 becomes
  // 3,9.
  std::sort(sel.fields.begin(), sel.fields.end());
  sel.fields.erase(std::unique(sel.fields.begin(), sel.fields.end()), sel.fields.end());
  return sel;
}

ScreenshotWriter::ScreenshotWriter(std::string dir, ScreenshotSelection sel, LogFn log)
    : dir_(std::move(dir)), sel_(std::move(sel)), log_(std::move(log)) {}

std::unique_ptr<ScreenshotWriter> ScreenshotWriter::open(const std::string& dir,
                                                         const ScreenshotSelection& selection,
                                                         LogFn log, std::string& error) {
  namespace fs = std::filesystem;
  if (dir.empty()) {
    error = "screenshot directory: empty name";
    return nullptr;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The second test runs only if creation succeeded and reuses `ec`, so an empty `ec` in the
  // message below means the path exists but is something else.
  if (ec || !fs::is_directory(dir, ec)) {
    error = "screenshot directory " + dir + ": " +
            (ec ? ec.message() : std::string("not a directory"));
    return nullptr;
  }
  // Probe: the check that matters is whether a file can be created and renamed there.
  fs::path probe = fs::path(dir) / (".probe." + std::to_string(::getpid()) + ".tmp");
  std::FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) {
    error = "screenshot directory " + dir + " is not writable";
    return nullptr;
  }
  std::fclose(f);
  fs::remove(probe, ec);
  // note() calls log_ without checking it, so an empty one is replaced here.
  if (!log) log = [](const std::string& m) { std::fprintf(stderr, "host: %s\n", m.c_str()); };
  return std::unique_ptr<ScreenshotWriter>(new ScreenshotWriter(dir, selection, std::move(log)));
}

// Zero padding makes names sort in field order up to eight digits: 7 becomes field-00000007.png.
// The longest u64 has 20 digits and still fits the buffer.
std::string ScreenshotWriter::fileName(u64 field) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "field-%08llu.png", static_cast<unsigned long long>(field));
  return buf;
}

// Of five failures in a row, the first three are logged, the third followed by the suppression
// notice, and the last two are only counted. A success resets the run.
void ScreenshotWriter::note(bool ok, const std::string& error) {
  if (ok) {
    ++written_;
    failRun_ = 0;
    return;
  }
  ++failed_;
  ++failRun_;
  if (failRun_ <= kLoggedFailuresInARow) log_(error);
  if (failRun_ == kLoggedFailuresInARow)
    log_("further screenshot errors suppressed until a write succeeds");
}

// A failed write is logged and counted but not returned, so presenting goes on.
void ScreenshotWriter::frame(const Frame& f) {
  if (!f.valid() || !sel_.selects(f.field)) return;
  std::string err;
  bool ok = writePng((std::filesystem::path(dir_) / fileName(f.field)).string(), f, err, false);
  note(ok, err);
}

// The result covers last.png alone; earlier failed frames do not affect it. A failure goes to the
// caller through `error` instead of through note().
bool ScreenshotWriter::finish(const Frame* last, std::string& error) {
  if (!sel_.last) return true;
  if (!last || !last->valid()) {
    error = "no frame was presented; last.png not written";
    return false;
  }
  bool ok = writePng((std::filesystem::path(dir_) / "last.png").string(), *last, error, false);
  if (ok) ++written_;
  else ++failed_;
  return ok;
}

}  // namespace console::host

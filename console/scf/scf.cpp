/*
 * Keeps the user settings and a set of text screens, both behind one mutex. The settings calls
 * work on a copy, and the clock conversion turns a BCD record into a count of minutes, shifts it
 * and splits it up again. Screen text goes through DevCons::put, which moves the cursor and
 * scrolls. Nothing reaches the log until sceDevConsDraw compares the trimmed text with what it
 * last logged.
 */
#include "console/scf/scf.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace console::scf {
namespace {

// Guards the settings, the sink and the screens. It is not recursive, so code holding it must not
// call settings() or devConsText().
std::mutex g_mu;
Settings g_settings;
std::function<void(std::string_view)> g_sink;

// Rejects digits above 9, so 0x5A fails while 0x59 gives 59. The output may be written even when
// the range check then fails.
bool bcd(u8 b, int lo, int hi, int* out) {
  if ((b >> 4) > 9 || (b & 15) > 9) return false;
  *out = (b >> 4) * 10 + (b & 15);
  return *out >= lo && *out <= hi;
}

u8 toBcd(int v) { return static_cast<u8>((v / 10) << 4 | (v % 10)); }

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int monthDays(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long long daysFromCivil(int y, int m, int d) {
  // January and February count as the end of the previous year, which puts the leap day last.
  // 2000-03-01 gives era 5 and day 0 of it: 5 * 146097 - 719468 = 11017.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, int* y, int* m, int* d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // The last term keeps an era's final day in year 399: for 146096 the sum is 145999, while 146000
  // would divide to 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

// ---- the development console ----------------------------------------------------------

struct DevCons {
  u32 columns = 0, rows = 0;
  u32 x = 0, y = 0;
  std::vector<std::string> lines;
  // Starts empty and survives clear(), so drawing a screen that has stayed blank logs nothing.
  std::string drawn;  // what the last draw logged

  void clear() {
    lines.assign(rows, std::string(columns, ' '));
    x = y = 0;
  }
  void newline() {
    x = 0;
    if (++y >= rows) {
      lines.erase(lines.begin());
      lines.emplace_back(columns, ' ');
      y = rows - 1;
    }
  }
  void put(char c) {
    if (c == '\n') return newline();
    if (c == '\r') {
      x = 0;
      return;
    }
    if (c == '\t') {
      // Blanks up to the next multiple of 8 (column 3 goes to 8), stopping at the right edge
      // without wrapping.
      u32 to = (x / 8 + 1) * 8;
      while (x < to && x < columns) lines[y][x++] = ' ';
      return;
    }
    // Wrapping waits for the next character, so a full row followed by '\n' moves down one row,
    // not two.
    if (x >= columns) newline();
    lines[y][x++] = c;
  }
  std::string text() const {
    std::string out;
    // Counts rows up to the last non-blank one: blank rows between text stay, those below it go.
    size_t keep = 0;
    std::vector<std::string> trimmed;
    for (auto& l : lines) {
      auto end = l.find_last_not_of(' ');
      trimmed.push_back(end == std::string::npos ? "" : l.substr(0, end + 1));
      if (!trimmed.back().empty()) keep = trimmed.size();
    }
    for (size_t i = 0; i < keep; ++i) out += (i ? "\n" : "") + trimmed[i];
    return out;
  }
};

std::map<int, DevCons> g_cons;
int g_nextCons = 1;

// Call with g_mu held, and use the pointer only while it is held, since a close erases the entry.
DevCons* cons(int id) {
  auto it = g_cons.find(id);
  return it == g_cons.end() ? nullptr : &it->second;
}

}  // namespace

Settings settings() {
  std::lock_guard lk(g_mu);
  return g_settings;
}

void configure(const Settings& s) {
  std::lock_guard lk(g_mu);
  g_settings = s;
}

void setHostLog(std::function<void(std::string_view)> sink) {
  std::lock_guard lk(g_mu);
  g_sink = std::move(sink);
}

std::string devConsText(int id) {
  std::lock_guard lk(g_mu);
  DevCons* c = cons(id);
  return c ? c->text() : std::string();
}

}  // namespace console::scf

namespace scf = console::scf;

int sceScfGetLocalTimefromRTC(sceCdCLOCK* rtc) {
  if (!rtc) return 0;
  int sec, min, hour, day, month, year;
  // The day comes last because monthDays needs a month already known to be 1 to 12.
  if (!scf::bcd(rtc->second, 0, 59, &sec) || !scf::bcd(rtc->minute, 0, 59, &min) ||
      !scf::bcd(rtc->hour, 0, 23, &hour) || !scf::bcd(rtc->month, 1, 12, &month) ||
      !scf::bcd(rtc->year, 0, 99, &year) || !scf::bcd(rtc->day, 1, 31, &day) ||
      day > scf::monthDays(2000 + year, month))
    return 0;
  scf::Settings s = scf::settings();
  // The clock keeps Japan time; move it to the configured zone.
  long long minutes = scf::daysFromCivil(2000 + year, month, day) * 1440 + hour * 60 + min;
  // Taking off 540 gives universal time. With a zone of 0 and no summer time, 03:00 on 2000-01-01
  // becomes 18:00 on 1999-12-31, stored as year 99.
  minutes += s.timezoneMinutes - 540 + (s.summerTime ? 60 : 0);
  // Rounds down for negative counts too, so the remainder stays within 0 to 1439.
  long long days = minutes >= 0 ? minutes / 1440 : (minutes - 1439) / 1440;
  int rem = static_cast<int>(minutes - days * 1440);
  int y, m, d;
  scf::civilFromDays(days, &y, &m, &d);
  rtc->minute = scf::toBcd(rem % 60);
  rtc->hour = scf::toBcd(rem / 60);
  rtc->day = scf::toBcd(d);
  rtc->month = scf::toBcd(m);
  rtc->year = scf::toBcd(((y % 100) + 100) % 100);
  return 1;
}

int sceScfGetSummerTime() { return scf::settings().summerTime ? 1 : 0; }
int sceScfGetDateNotation() { return scf::settings().dateNotation; }
int sceScfGetTimeNotation() { return scf::settings().timeNotation; }
int sceScfGetLanguage() { return scf::settings().language; }
int sceScfGetAspect() { return scf::settings().aspect; }
int sceScfGetTimezone() { return scf::settings().timezoneMinutes; }

void sceDevConsInit() {
  std::lock_guard lk(scf::g_mu);
  scf::g_cons.clear();
}

int sceDevConsOpen(u32, u32, u32 columns, u32 rows) {
  if (columns == 0 || rows == 0 || columns > 256 || rows > 256) return 0;
  std::lock_guard lk(scf::g_mu);
  // sceDevConsInit leaves this counter alone, so an id from before it does not reach a newer
  // screen.
  int id = scf::g_nextCons++;
  auto& c = scf::g_cons[id];
  c.columns = columns;
  c.rows = rows;
  c.clear();
  return id;
}

void sceDevConsClose(int id) {
  std::lock_guard lk(scf::g_mu);
  scf::g_cons.erase(id);
}

void sceDevConsClear(int id) {
  std::lock_guard lk(scf::g_mu);
  if (auto* c = scf::cons(id)) c->clear();
}

void sceDevConsLocate(int id, u32 column, u32 row) {
  std::lock_guard lk(scf::g_mu);
  if (auto* c = scf::cons(id)) {
    c->x = column < c->columns ? column : c->columns - 1;
    c->y = row < c->rows ? row : c->rows - 1;
  }
}

void sceDevConsPutc(int id, int ch) {
  std::lock_guard lk(scf::g_mu);
  if (auto* c = scf::cons(id)) c->put(static_cast<char>(ch));
}

void sceDevConsPrintf(int id, const char* format, ...) {
  if (!format) return;
  char buf[1024];
  va_list ap;
  va_start(ap, format);
  // Returns the full length even when the text was cut, hence the second bound on the loop below.
  int n = std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (n < 0) return;
  std::lock_guard lk(scf::g_mu);
  if (auto* c = scf::cons(id))
    for (int i = 0; i < n && i < static_cast<int>(sizeof buf) - 1; ++i) c->put(buf[i]);
}

void sceDevConsDraw(int id) {
  std::string text;
  std::function<void(std::string_view)> sink;
  {
    std::lock_guard lk(scf::g_mu);
    auto* c = scf::cons(id);
    if (!c) return;
    text = c->text();
    // The screen is drawn every frame; the log gets it only when it changed.
    if (text == c->drawn) return;
    c->drawn = text;
    // Copied so that the sink runs after the lock is released and may itself call into this code.
    sink = scf::g_sink;
  }
  size_t at = 0;
  // Runs at least once, so a screen that has become blank logs one empty line.
  do {
    size_t nl = text.find('\n', at);
    std::string_view line(text.data() + at, (nl == std::string::npos ? text.size() : nl) - at);
    if (sink) {
      sink(line);
    } else {
      std::fprintf(stderr, "devcons: %.*s\n", static_cast<int>(line.size()), line.data());
    }
    at = nl == std::string::npos ? text.size() : nl + 1;
  } while (at < text.size());
}

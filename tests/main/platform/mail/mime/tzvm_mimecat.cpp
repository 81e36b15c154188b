// tzvm_mimecat [--language N] FILE: parses a message file with the real MIME library, a line a
// call, and prints its part tree: each part's kind, transfer encoding, charset or boundary,
// file name, headers and decoded body, local text turned into UTF-8 (binary bodies in hex).
// A developer's look into a message and into the fuzz corpus (docs/mime.md).
//
// Lines of the file may end in LF or CR LF; each is handed over with CR LF. Language 0 (the
// default) sets the library up with the Japanese table, any other code with the other one.
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "console/ee/ee.h"
#include "main/platform/mail/mime/mime.h"
#include "tests/main/platform/mail/mime/mime_support.h"

namespace {

constexpr u32 kRegion = 0x00800000u;
constexpr int kRegionSize = 16 << 20;

// The console's local text in UTF-8: ASCII as it is, the platform's 0x85 row as the Latin-1
// letter it stands for, half-width katakana and other Shift-JIS characters through CP932.
std::string utf8(const std::string& local) {
  std::string out;
  auto put = [&](unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 63));
    } else {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | ((cp >> 6) & 63));
      out += static_cast<char>(0x80 | (cp & 63));
    }
  };
  iconv_t cd = iconv_open("UTF-8", "CP932");
  for (std::size_t i = 0; i < local.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(local[i]);
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (c < 0x80 && c != 0x05) {
      out += static_cast<char>(c);
    } else if (c == 0x05) {
      put(0xFFFD);  // the converters' mark for a character they did not know
    } else if (c >= 0xA1 && c <= 0xDF) {
      put(0xFF61 + (c - 0xA1));
    } else if (c == 0x85 && i + 1 < local.size()) {
      const unsigned char b = static_cast<unsigned char>(local[++i]);
      put(b < 0x80 ? b + 0x40 : b == 0x80 ? 0xBF : b + 0x21);
    } else if (lead && i + 1 < local.size() && cd != reinterpret_cast<iconv_t>(-1)) {
      char in[2] = {local[i], local[i + 1]}, buf[8];
      char* ip = in;
      char* op = buf;
      std::size_t il = 2, ol = sizeof buf;
      if (iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1))
        out.append(buf, sizeof buf - ol);
      else
        put(0xFFFD);
      ++i;
    } else {
      put(0xFFFD);
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return out;
}

std::string hex(const char* p, int n) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i && i % 32 == 0) out += "\n      ";
    out += d[static_cast<unsigned char>(p[i]) >> 4];
    out += d[static_cast<unsigned char>(p[i]) & 15];
  }
  return out;
}

void indentLines(std::ostream& o, const std::string& text, const char* pad) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    o << pad << line << "\n";
  }
}

void print(std::ostream& o, R3MA_MIME_Part* p, int depth, int& number) {
  const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
  o << pad << "part " << number++ << ": kind " << p->kind << ", encoding " << p->transferEncoding << ", class "
    << p->charsetClass;
  if (p->charsetOrBoundary) o << ", charset or boundary \"" << utf8(p->charsetOrBoundary) << "\"";
  if (p->fileName) o << ", file \"" << utf8(p->fileName) << "\"";
  o << "\n" << pad << "  headers:\n";
  indentLines(o, utf8(p->headers ? p->headers : ""), (pad + "    ").c_str());
  o << pad << "  body: " << p->bodyLength << " bytes\n";
  if (p->body && p->bodyLength > 0) {
    if (R3MA_MIME_IsTextPart(p) || p->firstChild)
      indentLines(o, utf8(std::string(p->body, static_cast<std::size_t>(p->bodyLength))), (pad + "    ").c_str());
    else
      o << pad << "      " << hex(p->body, p->bodyLength) << "\n";
  }
  for (R3MA_MIME_Part* c = p->firstChild; c; c = c->next) print(o, c, depth + 1, number);
}

}  // namespace

int main(int argc, char** argv) {
  int language = 0;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--language") == 0 && i + 1 < argc)
      language = std::atoi(argv[++i]);
    else
      file = argv[i];
  }
  if (!file) {
    std::fprintf(stderr, "usage: tzvm_mimecat [--language N] FILE\n");
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tzvm_mimecat: cannot read %s\n", file);
    return 1;
  }
  int status = 0;
  ee::Kernel kernel;
  struct Job {
    std::ifstream* in;
    int language;
    int* status;
  } job{&in, language, &status};
  kernel.run(
      [](void* arg) {
        Job& j = *static_cast<Job*>(arg);
        if (!mimesupport::poolUp(kRegion, kRegionSize, j.language)) {
          *j.status = 1;
          return;
        }
        R3MA_MIME_Context* c = nullptr;
        if (R3MA_MIME_AllocContext(&c) != 0) {
          *j.status = 1;
          return;
        }
        for (std::string line; std::getline(*j.in, line);) {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          line += "\r\n";
          if (R3MA_MIME_DecodeInputAndParse(c, line.c_str()) != 0) {
            std::fprintf(stderr, "tzvm_mimecat: the parser refused a line (out of memory?)\n");
            *j.status = 1;
            break;
          }
        }
        int number = 0;
        print(std::cout, c->root, 0, number);
        R3MA_MIME_DisposeContext(c);
      },
      &job);
  return status;
}

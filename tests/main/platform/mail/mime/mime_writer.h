// A writer of Internet messages for the MIME tests, independent of the library under test: a
// part is its headers, its body's bytes before the transfer encoding, and its children (a
// multipart's) or its one message (a message/rfc822's). Lines end in CR LF.
#pragma once

#include <string>
#include <vector>

namespace mimewriter {

inline std::string base64(const std::string& in, std::size_t lineLength = 76) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out, line;
  for (std::size_t i = 0; i < in.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(in[i]) << 16 |
                       (i + 1 < in.size() ? static_cast<unsigned char>(in[i + 1]) << 8 : 0) |
                       (i + 2 < in.size() ? static_cast<unsigned char>(in[i + 2]) : 0);
    line += a[v >> 18];
    line += a[(v >> 12) & 63];
    line += i + 1 < in.size() ? a[(v >> 6) & 63] : '=';
    line += i + 2 < in.size() ? a[v & 63] : '=';
    if (line.size() >= lineLength) {
      out += line + "\r\n";
      line.clear();
    }
  }
  if (!line.empty()) out += line + "\r\n";
  return out;
}

// Quoted-printable with soft breaks before 76 columns; CR LF pairs stay line ends.
inline std::string quotedPrintable(const std::string& in) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  std::size_t column = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
      out += "\r\n";
      column = 0;
      ++i;
      continue;
    }
    std::string piece = (c >= 33 && c <= 126 && c != '=') || c == ' ' ? std::string(1, static_cast<char>(c))
                                                                        : std::string{'=', hex[c >> 4], hex[c & 15]};
    if (column + piece.size() > 75) {
      out += "=\r\n";
      column = 0;
    }
    out += piece;
    column += piece.size();
  }
  return out;
}

struct Part {
  std::vector<std::string> headers;  // "Name: value", written in order
  std::string body;                  // a leaf's bytes, before the transfer encoding
  std::string encoding;              // "", "base64" or "quoted-printable"
  std::string boundary;              // a multipart's
  std::string preamble, epilogue;
  std::vector<Part> children;        // a multipart's, or a message/rfc822's one message

  std::string write() const {
    std::string out;
    for (const auto& h : headers) out += h + "\r\n";
    out += "\r\n";
    if (!boundary.empty()) {
      out += preamble;
      for (const auto& c : children) out += "--" + boundary + "\r\n" + c.write() + "\r\n";
      out += "--" + boundary + "--\r\n" + epilogue;
      return out;
    }
    const std::string inner = children.empty() ? body : children[0].write();
    if (encoding == "base64") return out + base64(inner);
    if (encoding == "quoted-printable") return out + quotedPrintable(inner);
    return out + inner;
  }
};

}  // namespace mimewriter

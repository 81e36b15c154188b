// The string-page compiler: a text source (one numbered text a line, escapes written as
// {keyword operands}) compiled into a string file of version 1 or 2. The source notation
// and the file layout are in docs/strings.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace datapack {

struct StringPageText {
  std::vector<std::uint8_t> bytes;  // the encoded text, without its NUL
  int argCount = 0;                 // integer arguments (version-2 index entry)
};

struct StringPageFile {
  int version = 2;                          // 1 or 2
  std::string formatId = "STRPAGE";         // at most 10 bytes
  std::string characterCode = "SHIFT_JIS";  // at most 16 bytes
  std::uint32_t time = 0;
  std::uint32_t date = 0;
  std::vector<StringPageText> texts;
};

// Lays out the file: 56-byte header, index, body of NUL-terminated texts. False with a
// message when the version is not 1 or 2, a name field is too long, a text holds a NUL, or
// (version 1) a text's offset does not fit the signed 16-bit index entry.
bool writeStringPage(const StringPageFile& page, std::vector<std::uint8_t>* file,
                     std::string* error);

// Compiles one text in the source notation; argCount becomes the highest argument number
// ($N) that it names.
bool compileStringText(std::string_view text, StringPageText* out, std::string* error);

// Compiles a whole source (directives and numbered texts). Errors name the line.
bool compileStringSource(std::string_view source, StringPageFile* out, std::string* error);

// compileStringSource, then writeStringPage.
bool buildStringPage(std::string_view source, std::vector<std::uint8_t>* file,
                     std::string* error);

}  // namespace datapack

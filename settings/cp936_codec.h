// Album titles and holiday names are stored as code-page-936 bytes whatever
// the program uses inside; these turn them into UTF-16 and back. The Windows
// build uses the system's code page 936, the native build glibc's iconv.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Encodes `text` to code page 936. Characters the code page lacks become '?'.
// With `maxBytes` the result is cut at a character boundary so that it fits.
std::string EncodeCp936(std::u16string_view text, size_t maxBytes = std::string::npos);

// Decodes code-page-936 bytes up to the first zero byte (or the end).
// Bytes that form no character become U+FFFD.
std::u16string DecodeCp936(std::string_view bytes);

// Code page 936 through glibc's iconv (the native build).
#include "settings/cp936_codec.h"

#include <iconv.h>

#include <cstdint>

namespace {

// One conversion descriptor per call; titles are short.
class Converter {
 public:
  // A failed open is kept as the -1 handle, which ok() tests; Run must not be called then.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts exactly `size` bytes; false when they are not one complete,
  // convertible sequence.
  bool Run(const char* in, size_t size, char* out, size_t outSize, size_t* written) {
    // Puts the descriptor back in its initial state, so an earlier failed conversion leaves
    // nothing behind for this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    char* dst = out;
    size_t left = size, room = outSize;
    if (iconv(cd_, &src, &left, &dst, &room) == size_t(-1) || left != 0) return false;
    *written = outSize - room;
    return true;
  }

 private:
  iconv_t cd_;
};

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string EncodeCp936(std::u16string_view text, size_t maxBytes) {
  std::string out;
  Converter cv("CP936", "UTF-16LE");
  for (size_t i = 0; i < text.size();) {
    // A surrogate pair is converted as one character; a lone surrogate goes in by itself, is
    // refused and becomes a single '?'.
    size_t units = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
    char in[4];
    for (size_t k = 0; k < units; ++k) {
      // Low byte first, as UTF-16LE requires on any machine: U+4E00 goes in as 00 4E.
      in[2 * k] = char(text[i + k] & 0xFF);
      in[2 * k + 1] = char(text[i + k] >> 8);
    }
    char bytes[8];
    size_t n = 0;
    // A zero character is replaced as well, since DecodeCp936 would end the text there.
    if (text[i] == 0 || !cv.ok() || !cv.Run(in, 2 * units, bytes, sizeof bytes, &n) || n == 0) {
      bytes[0] = '?';
      n = 1;
    }
    // Tested before appending, so a two-byte character is never split: with maxBytes 3, two such
    // characters yield 2 bytes.
    if (maxBytes != std::string::npos && out.size() + n > maxBytes) break;
    out.append(bytes, n);
    i += units;
  }
  return out;
}

std::u16string DecodeCp936(std::string_view bytes) {
  std::u16string out;
  Converter cv("UTF-16LE", "CP936");
  for (size_t i = 0; i < bytes.size() && bytes[i] != 0;) {
    const uint8_t lead = uint8_t(bytes[i]);
    // Lead bytes 0x81..0xFE start a two-byte character.
    size_t len = lead >= 0x81 && lead <= 0xFE && i + 1 < bytes.size() && bytes[i + 1] != 0 ? 2 : 1;
    char units[8];
    size_t n = 0;
    if (cv.ok() && cv.Run(bytes.data() + i, len, units, sizeof units, &n) && n >= 2) {
      // Each byte is made unsigned before joining, or one of 0x80 and above could be sign-extended
      // and spoil the upper half.
      for (size_t k = 0; k + 1 < n; k += 2) out.push_back(char16_t(uint8_t(units[k]) | uint8_t(units[k + 1]) << 8));
    } else {
      out.push_back(u'\uFFFD');
      // Gives up only the lead byte, so the next one is read afresh: 81 20 becomes U+FFFD and a
      // space.
      len = 1;
    }
    i += len;
  }
  return out;
}

// UTF-8 for the holiday file, which a user may have saved from Notepad in
// that encoding: checking whether bytes are UTF-8, and converting to UTF-16
// and back.
#pragma once

#include <string>
#include <string_view>

// True when `bytes` are well-formed UTF-8: no stray continuation bytes, no
// cut sequences, no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsWellFormedUtf8(std::string_view bytes);
// Every byte of a sequence that is not well-formed becomes U+FFFD.
std::u16string DecodeUtf8(std::string_view bytes);
// Unpaired surrogates become U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

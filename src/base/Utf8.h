// UTF-8 text as code points and back.
#pragma once

#include <string>
#include <string_view>

namespace base {

// The code points of UTF-8 text; a malformed sequence reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

} // namespace base

#pragma once

#include <string>
#include <string_view>

namespace zandor {

// The JVM's strings are UTF-16; the game's are UTF-8. Both conversions put U+FFFD in place of
// what is not a character (a bad or cut byte sequence, an overlong form, an encoded surrogate, an
// unpaired surrogate) and say so by returning false. `out` is overwritten, its storage reused.
bool utf8ToUtf16(std::string_view in, std::u16string& out);
bool utf16ToUtf8(std::u16string_view in, std::string& out);

}  // namespace zandor

#pragma once
// Rules for texts that peers send and the servers keep.
#include <cstddef>
#include <string>

namespace devserver {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isValidUtf8(const std::string& text);
// The number of characters (code points) of valid UTF-8.
size_t utf8Characters(const std::string& text);
// The text without the blanks around it.
std::string trimBlanks(const std::string& text);

}  // namespace devserver

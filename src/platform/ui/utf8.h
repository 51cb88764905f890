#pragma once
// UTF-8 helpers for text drawing and text input. Malformed bytes never stop a string from showing: each
// bad byte decodes as U+FFFD, the way a browser shows a damaged page.
#include <string>
#include <string_view>
#include <vector>

namespace ng::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

std::vector<char32_t> decode(std::string_view text);
void append(std::string& out, char32_t codepoint);
std::string encode(const std::vector<char32_t>& codepoints);

// Number of code points (bad bytes count one each).
int length(std::string_view text);
// Byte offset of the code point with this index; the byte size for an index at or past the end.
size_t offsetOf(std::string_view text, int index);

}  // namespace ng::utf8

// UTF-8 decoding for the resource compilers.
#pragma once
#include <cstddef>
#include <string_view>

// The code point of the UTF-8 sequence at text[i] and the sequence's length;
// 0 for an invalid, cut or overlong sequence.
size_t Utf8Decode(std::string_view text, size_t i, char32_t* cp);

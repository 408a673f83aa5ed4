// Decimal numbers in text read as floats, the nearest float as strtof rounds it, without a
// stream or the C library's long double arithmetic (emulated in software in WebAssembly).
#pragma once

#include <string_view>

namespace sk {

// The whole of `text` as a decimal number: [+-]digits[.digits][(e|E)[+-]digits], with a digit
// before or after the point. Hexadecimal, "inf", "nan", trailing characters and a number too
// large for a float are refused (false); one too small for a float reads as its nearest.
bool readFloat(std::string_view text, float& out);

}  // namespace sk

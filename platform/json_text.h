#pragma once
// Whether a text is one JSON value (RFC 8259: an object, an array, a string, a number, true, false
// or null, blanks around it allowed), as a server checks a JSON column's values.
#include <string_view>

bool IsJsonText(std::string_view text);

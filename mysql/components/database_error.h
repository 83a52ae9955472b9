#pragma once
// How the connection and transaction components raise their failures.
#include <string>

#include "mysql/sql/code_pages.h"

// EDatabaseError with the message.
[[noreturn]] void DatabaseError(const std::string& message);
// EDatabaseError with a driver's error text, converted from the connection's encoding.
[[noreturn]] void DriverError(const std::string& errorText, TEncodingType encoding);

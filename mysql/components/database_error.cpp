/*
 * Both helpers throw EDatabaseError; a driver text is first converted from the given encoding to
 * etNone.
 */
#include "mysql/components/database_error.h"

#include "platform/errors.h"

void DatabaseError(const std::string& message) { throw EDatabaseError(message); }

void DriverError(const std::string& errorText, TEncodingType encoding) {
  throw EDatabaseError(ConvertEncoding(errorText, encoding, etNone));
}

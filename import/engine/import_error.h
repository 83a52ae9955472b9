#pragma once
// A failed check of the import engine's settings.
#include "platform/errors.h"

class EQImportError : public Exception {
 public:
  using Exception::Exception;
};

/*
 * A function-local static, made on the first call and shared by every later call.
 */
#include "platform/format_settings.h"

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

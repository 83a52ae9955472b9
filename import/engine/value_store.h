#pragma once
// Storing a converted value (the server's form that TValueConverter answers) into its destination
// field, for the row-by-row road: the dataset then writes the same value as the bulk road's file.
#include <cstdint>
#include <string_view>

#include "import/engine/destination_column.h"
#include "import/engine/server_form.h"
#include "platform/field.h"

// A field of a kind that takes no value from the import (an Other column that is no text) is left
// as it is. A field that refuses the value raises its conversion error. The usual kinds are stored
// inline: every value of a row-by-row import passes here.
void StoreOtherConvertedValue(TField& field, const TDestinationColumn& column, std::string_view serverText);
inline void StoreConvertedValue(TField& field, const TDestinationColumn& column, std::string_view serverText) {
  int64_t value;
  switch (column.Kind) {
    case TColumnKind::Text:
    case TColumnKind::Bytes:
      field.SetAsString(serverText);
      return;
    case TColumnKind::Decimal:
      field.SetAsDecimalText(serverText);
      return;
    case TColumnKind::Integer:
      // Mostly a short plain form, read at once.
      if (ReadShortInteger(serverText, value) || IsPlainInteger(serverText, value)) {
        field.SetAsLargeInt(value);
        return;
      }
      break;
    default:
      break;
  }
  StoreOtherConvertedValue(field, column, serverText);
}

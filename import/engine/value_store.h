#pragma once
// Storing a converted value (the server's form that TValueConverter answers) into its destination
// field, for the row-by-row road: the dataset then writes the same value as the bulk road's file.
#include <string_view>

#include "import/engine/destination_column.h"
#include "platform/field.h"

// A field of a kind that takes no value from the import (an Other column that is no text) is left
// as it is. A field that refuses the value raises its conversion error.
void StoreConvertedValue(TField& field, const TDestinationColumn& column, std::string_view serverText);

#pragma once
// Storing a column's text into its destination field, converted by the field's category.
#include <string_view>

#include "import/engine/import_formats.h"
#include "platform/field.h"

// Answers whether the value was stored. A text that does not convert, or a field that refuses the
// value, leaves the field as it was and answers false; nothing is raised. No field: true.
bool StoreColumnValue(TField* field, std::string_view text, bool asIs, const TQImportFormats& formats);

#pragma once
// Editable combo boxes as the wizard's forms use them: the text and the drop-down list are set apart,
// and only a real change of the text fires the text-change handlers.
#include <QComboBox>
#include <string>

#include "wizard/common/kv_limited_strings.h"

// Sets the edit text when it differs (firing editTextChanged then only).
void SetComboText(QComboBox* combo, const std::string& text);
// Replaces the drop-down list, keeping the edit text and firing nothing.
void SetComboItems(QComboBox* combo, const TKvLimitedStrings& items);

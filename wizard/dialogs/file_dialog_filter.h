#pragma once
// File dialog filters: "Excel files (*.xls)|*.xls|CSV files (*.csv;*.tab)|*.csv;*.tab|All files|*"
// becomes "Excel files (*.xls);;CSV files (*.csv *.tab);;All files (*)": the patterns of each pair
// separated by blanks and shown once, also when the description shows them already.
#include <QString>

QString QtFileDialogFilter(const QString& pairs);

#pragma once
// File dialog filters: "Excel files (*.xls)|*.xls|All files|*" becomes
// "Excel files (*.xls) (*.xls);;All files (*)", the patterns of each pair separated by blanks.
#include <QString>

QString QtFileDialogFilter(const QString& pairs);

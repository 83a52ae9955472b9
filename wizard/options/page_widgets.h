#pragma once
// Small helpers shared by the option pages' forms: named widgets, memo lines and number edits.
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/number_text.h"
#include "platform/string_list.h"
#include "wizard/qt_text.h"

template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// A memo's lines (a trailing line end adds no empty line).
inline TStringList MemoLines(const QPlainTextEdit* memo) {
  TStringList lines;
  lines.SetText(FromQt(memo->toPlainText()));
  return lines;
}

// Shows lines in a memo without running its change handler; a memo already showing them stays as it is.
inline void ShowMemoLines(QPlainTextEdit* memo, const TStringList& lines) {
  if (MemoLines(memo) == lines) return;
  std::string text = lines.Text();
  if (!text.empty()) text.pop_back();
  const QSignalBlocker blocker(memo);
  memo->setPlainText(ToQt(text));
}

// An integer edit's number; none when the text is not a number that fits a `T`.
template <class T = int>
std::optional<T> EditNumber(const QString& text) {
  int64_t value = 0;
  if (!TryStrToInt64(FromQt(text), value) || value < std::numeric_limits<T>::min() ||
      value > std::numeric_limits<T>::max())
    return std::nullopt;
  return static_cast<T>(value);
}

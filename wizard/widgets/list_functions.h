#pragma once
// List and path helpers of the dialogs, the files step and the progress window.
#include <QFontMetrics>
#include <string>

class QAbstractItemView;

// The number of selected items; 1 when none is selected but the view has a selected current item;
// 0 for no view.
int SelectedCount(const QAbstractItemView* view);

// ShortenPath measured in pixels of a font.
std::string ShortenPath(const std::string& fileName, const QFontMetrics& metrics, int maxWidth);

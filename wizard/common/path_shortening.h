#pragma once
// File names fitted into a width by replacing their leading directories with "...".
#include <functional>
#include <string>

// The width of a text in the caller's unit (pixels of a font, or characters in tests).
using TTextWidth = std::function<int(const std::string&)>;

// The longest of /home/user/data/stock.xls, /.../user/data/stock.xls, /.../data/stock.xls,
// /.../stock.xls, .../stock.xls and stock.xls (tried in that order) that fits maxWidth; the bare
// name when none does. A leading drive ("C:") goes with the first cut.
std::string ShortenPath(const std::string& fileName, const TTextWidth& textWidth, int maxWidth);

// One step of ShortenPath on a directory part: "/home/user/" becomes "/.../user/", then "/.../";
// "/" becomes empty, a directory without a further "/" becomes empty.
void CutFirstDirectory(std::string& path);

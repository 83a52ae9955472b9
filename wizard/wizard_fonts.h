#pragma once
// The wizard's two fonts: "lucida" height 12 (the application's font) and "courier" 11 (texts that
// line up in columns), both from DejaVu.
#include <QFont>

QFont LucidaFont();
QFont CourierFont();

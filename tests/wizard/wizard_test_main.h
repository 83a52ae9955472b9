#pragma once
// main() of the wizard's Qt Test programs: non-native dialogs (so tests can drive them) and the
// wizard's font, as the program sets them.
#include <QApplication>
#include <QtTest>

#include "wizard/wizard_fonts.h"

#define KV_WIZARD_TEST_MAIN(TestClass)                      \
  int main(int argc, char** argv) {                         \
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs); \
    QApplication application(argc, argv);                   \
    QApplication::setFont(LucidaFont());                    \
    TestClass test;                                         \
    return QTest::qExec(&test, argc, argv);                 \
  }

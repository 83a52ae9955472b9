#pragma once
// The layout of a page of the wizard's pgMain: a row of the image slot (steps 0 and 4 receive the
// image panel at its front) and a column whose first widget is the moving header; a page's own
// controls go below the header in that column.
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

QWidget* NewWizardPage(QStackedWidget* pages, const char* name);
QHBoxLayout* PageRow(QWidget* page);
QVBoxLayout* PageColumn(QWidget* page);

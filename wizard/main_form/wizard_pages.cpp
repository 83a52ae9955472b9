/*
 * Creates wizard pages as a zero-margin row that holds one stretching column, and finds both
 * layouts again from a page. PageColumn takes the row's last item as the column, so any widget put
 * into the row must go in front of it.
 */
#include "wizard/main_form/wizard_pages.h"

QWidget* NewWizardPage(QStackedWidget* pages, const char* name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  row->addLayout(column, 1);
  pages->addWidget(page);
  return page;
}

QHBoxLayout* PageRow(QWidget* page) { return static_cast<QHBoxLayout*>(page->layout()); }

QVBoxLayout* PageColumn(QWidget* page) {
  QHBoxLayout* row = PageRow(page);
  return static_cast<QVBoxLayout*>(row->itemAt(row->count() - 1)->layout());
}

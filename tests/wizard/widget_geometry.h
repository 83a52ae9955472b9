#pragma once
// Whether a page shows whole: its visible widgets inside their parents, the file list's captions
// inside the list.
#include <QAbstractScrollArea>
#include <QListWidget>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <utility>

#include "wizard/main_form/import_wizard.h"
#include "wizard/options/import_options_frame.h"
#include "wizard/options/options_page.h"

// The visible widgets under `root` that reach past their parent's rectangle (a scroll area's
// content excepted, which its viewport shows in part by design), each with its place.
inline QStringList OutsideTheirParent(QWidget* root) {
  QStringList outside;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    QWidget* parent = widget->parentWidget();
    if (!widget->isVisible() || widget->isWindow() || !parent) continue;
    const auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
    if (area && area->viewport() == parent) continue;
    if (!parent->rect().contains(widget->geometry()))
      outside << QString("%1 (%2) %3,%4 %5x%6 in %7 %8x%9")
                     .arg(widget->objectName(), widget->metaObject()->className())
                     .arg(widget->x()).arg(widget->y()).arg(widget->width()).arg(widget->height())
                     .arg(parent->objectName()).arg(parent->width()).arg(parent->height());
  }
  return outside;
}

// The captions of the wizard's file list that are not shortened to the list's width with their file
// name whole (row n ends in `nameOfRow` with %1 as n), and a horizontal scroll bar that shows;
// empty when every caption fits.
inline QStringList FileCaptionsNotFitting(const TfmImportWizard& form, const QString& nameOfRow) {
  QStringList problems;
  const int width = form.lstFiles->viewport()->width() - form.lstFiles->iconSize().width() - 8;
  for (int row = 0; row < form.lstFiles->count(); ++row) {
    const QString caption = form.lstFiles->item(row)->text();
    if (!caption.contains(".../") || !caption.endsWith("/" + nameOfRow.arg(row)) ||
        form.pbText->fontMetrics().horizontalAdvance(caption) > width)
      problems << caption;
  }
  if (form.lstFiles->horizontalScrollBar()->isVisible()) problems << "a horizontal scroll bar";
  return problems;
}

// Shows each tab page of the options frame's Formats and Options tabs in turn and runs `check` on it.
inline void ForEachOptionsTabPage(TfrImportOptions* frame, const std::function<void(QWidget*)>& check) {
  const std::pair<QWidget*, QWidget*> tabs[] = {
      {frame->tsFormats, frame->tshBaseFormats},   {frame->tsFormats, frame->tshDataFormats},
      {frame->tsOptions, frame->tshCommitOptions}, {frame->tsOptions, frame->tshImportMode},
      {frame->tsOptions, frame->tshKeyColumns},
  };
  for (auto [tab, page] : tabs) {
    frame->pgOptions->setCurrentWidget(tab);
    (tab == frame->tsFormats ? frame->pgFormats : frame->pcCommitOptions)->setCurrentWidget(page);
    check(page);
  }
}

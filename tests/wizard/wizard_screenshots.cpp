// The wizard's real window on an X server (run by screenshots.sh): step 0, step 1 and the
// preferences dialog are grabbed from the X server into PNGs and compared with Qt's own rendering.
#include <QDialog>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>
#include <QtTest>
#include <memory>

#include "tests/wizard/modal_answer.h"
#include "wizard/ascii_view.h"
#include "wizard/common/help_viewer.h"
#include "wizard/import_wizard.h"
#include "wizard/preferences_dialog.h"
#include "wizard/wizard_fonts.h"

namespace {

int DistinctColours(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

// The share of pixels whose channels differ by at most 8 between the two pictures.
double Likeness(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 0;
  qint64 same = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) <= 8 && std::abs(qGreen(p) - qGreen(q)) <= 8 && std::abs(qBlue(p) - qBlue(q)) <= 8)
        ++same;
    }
  }
  return double(same) / (double(a.width()) * a.height());
}

QImage FromXServer(QWidget* window) {
  return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
QImage FromQt(QWidget* window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

class WizardScreenshots : public QObject {
  Q_OBJECT

  // Grabs `window`, saves the picture as <name>.png and checks it.
  void Check(QWidget* window, const QString& name, const QString& expectedPage, const QString& page) {
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT(Likeness(shot = FromXServer(window), FromQt(window)) > 0.995, 5000);
    QVERIFY(shot.save(QDir(qEnvironmentVariable("KV_SCREENSHOTS")).filePath(name + ".png")));
    QVERIFY2(DistinctColours(shot) > 8, qPrintable(name + " is blank"));
    QCOMPARE(page, expectedPage);
  }

 private slots:
  void initTestCase() {
    QVERIFY(!qEnvironmentVariable("KV_SCREENSHOTS").isEmpty());
    QApplication::setFont(LucidaFont());
    QApplication::setCursorFlashTime(0);
  }

  void stepsAndPreferences() {
    TfmImportWizard form;
    form.Prefs().ConfirmQuit = false;
    form.show();
    Check(&form, "step0", "tsStart", form.pgMain->currentWidget()->objectName());

    form.frBottombtnNextClick();
    Check(&form, "step1", "tsStep1", form.pgMain->currentWidget()->objectName());

    bool checked = false;
    WhenModal([&](QWidget* dialog) {
      Check(dialog, "preferences", "fmPreferences", dialog->objectName());
      checked = true;
      static_cast<QDialog*>(dialog)->reject();
    });
    form.actPreferences->trigger();
    QVERIFY(checked);
  }

  // The column-break editor over a fixed-width file with two breaks: their columns are red
  // between the rulers, the text beside them is not.
  void columnBreakEditor() {
    TASCIIView view;
    view.setObjectName("ASCIIView");
    view.resize(432, 295);
    view.LoadFile(KV_FIXTURES "/wizard/fixed_width.txt");
    view.SetPosition(4);
    view.SetSize(10);
    view.show();
    Check(&view, "column_breaks", "ASCIIView", view.objectName());
    const QImage shot = FromXServer(&view);
    const auto isRed = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    for (int y : {20, 150, view.height() - 40}) {
      QVERIFY2(isRed(shot.pixel(view.Arrows()[0].PixelPos, y)), qPrintable(QString("left break at y %1").arg(y)));
      QVERIFY2(isRed(shot.pixel(view.Arrows()[1].PixelPos, y)), qPrintable(QString("right break at y %1").arg(y)));
      QVERIFY(!isRed(shot.pixel(view.Arrows()[0].PixelPos + 3, y)));
    }
    QVERIFY(!isRed(shot.pixel(view.Arrows()[0].PixelPos, 8)));  // the upper ruler
  }
};

int main(int argc, char** argv) {
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  QApplication application(argc, argv);
  WizardScreenshots test;
  return QTest::qExec(&test, argc, argv);
}

#include "wizard_screenshots.moc"

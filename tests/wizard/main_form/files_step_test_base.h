#pragma once
// The common frame of the tests that walk the files step against the test server: the test
// databases made once for the program, and a fresh home with the source files for each test function.
#include <QObject>

#include "tests/wizard/main_form/files_step_fixture.h"

class TFilesStepTest : public QObject {
  Q_OBJECT

 protected:
  TFilesStepCase case_;

 private slots:
  void initTestCase() {
    KV_NEED_TEST_SERVER();
    MakeFilesDatabases();
  }
  void cleanupTestCase() { DropFilesDatabases(); }
  void init() { case_.Begin(); }
  void cleanup() { case_.End(); }
};

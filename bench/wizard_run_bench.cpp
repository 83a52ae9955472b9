// The wizard's import run beside kelvadoc: one template (a delimited file into an InnoDB table) runs
// through kelvadoc as a whole process and through the wizard's RunImport (offscreen, ViewLog off,
// CloseProgress on), row by row with a commit every 1,000 rows and by bulk load. The runs alternate
// (kelvadoc first in odd rounds, the wizard first in even ones) and the medians are compared: the
// progress window's updates and event processing must not dominate either road.
//
//   wizard_run_bench [rows] [rounds]   (default 100000 and 3; the server from the KV_TEST_*
//                                       variables, as scripts/test-server.sh env prints them)
#include <sys/resource.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "import/jobs/server_operations.h"
#include "kelvadoc_bench_support.h"
#include "median.h"
#include "platform/ini_file.h"
#include "wizard/main_form/import_wizard.h"

namespace {

long PeakKilobytes(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  return usage.ru_maxrss;
}

void EmptyTable() { Shell(Client() + " -e \"TRUNCATE TABLE kv_bench.bench_kelvadoc\""); }

void CheckRows(long rows) {
  Shell(Client() + " -N -e \"SELECT IF((SELECT COUNT(*) FROM kv_bench.bench_kelvadoc) = " + std::to_string(rows) +
        ", 1, 1/0)\" > /dev/null");
}

// The wizard's window with the template's job, connected as the connection step would.
std::unique_ptr<TfmImportWizard> WizardOn(const std::string& templatePath) {
  auto form = std::make_unique<TfmImportWizard>();
  form->Prefs().ViewLog = false;
  form->Prefs().CloseProgress = true;
  form->Prefs().ConfirmQuit = false;
  TIniFile ini(templatePath);
  form->Files().ReadTemplate(ini);
  for (int i = 0; i < form->Files().Count(); ++i) form->BindRunHandlers(form->Files().GetItem(i));
  ConnectToServer(Env("KV_TEST_HOST"), Env("KV_TEST_PORT"), Env("KV_TEST_USER"), Env("KV_TEST_PASSWORD"));
  form->SetStep(4);
  return form;
}

struct TRoad {
  const char* Name;
  std::string Options;
};

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const auto dir = FreshBenchDir("kv_wizard_run_bench");
  ::setenv("HOME", (dir / "home").c_str(), 1);
  const std::string source = (dir / "rows.csv").string();
  {
    std::ofstream csv(source, std::ios::binary);
    for (long i = 0; i < rows; ++i)
      csv << i << ",item " << i % 1000 << ',' << i % 100000 << '.' << i % 100 / 10 << i % 10 << '\n';
  }
  CreateBenchTables("id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2)");

  const TRoad roads[] = {{"row by row", "ImportKind=0\nImportMode=0\nCommitRecCount=1000\n"},
                         {"bulk", "ImportKind=1\n"}};
  const auto templateOf = [&](const TRoad& road) {
    const std::string templatePath = (dir / "bench.itm").string();
    WriteTemplate(templatePath, source, "id=1\nname=2\namount=3\n", road.Options);
    return templatePath;
  };
  // kelvadoc's peak memory from one untimed run of each road while this program is still small: a
  // child counts the memory it was forked with.
  for (const TRoad& road : roads) {
    EmptyTable();
    RunKelvadoc((dir / "home").string(), templateOf(road));
  }
  const long kelvadocPeak = PeakKilobytes(RUSAGE_CHILDREN);

  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  std::printf("rows %ld, rounds %d (medians)\n", rows, rounds);
  for (const TRoad& road : roads) {
    const std::string templatePath = templateOf(road);
    std::vector<double> kelvadoc, wizard;
    for (int round = 0; round < rounds; ++round) {
      auto runKelvadoc = [&] {
        EmptyTable();
        kelvadoc.push_back(Timed([&] { RunKelvadoc((dir / "home").string(), templatePath); }));
        CheckRows(rows);
      };
      auto runWizard = [&] {
        EmptyTable();
        std::unique_ptr<TfmImportWizard> form = WizardOn(templatePath);
        wizard.push_back(Timed([&] { form->RunImport(); }));
        form.reset();
        CheckRows(rows);
      };
      RunInTurn(round, runKelvadoc, runWizard);
    }
    const double k = Median(kelvadoc), w = Median(wizard);
    std::printf("%-11s kelvadoc %6.2f s %8.0f rows/s | wizard %6.2f s %8.0f rows/s | wizard rate / kelvadoc %.2f, "
                "wizard time / kelvadoc %.2f\n",
                road.Name, k, rows / k, w, rows / w, k / w, w / k);
  }
  std::printf("peak memory: kelvadoc %ld KiB, wizard process %ld KiB\n", kelvadocPeak, PeakKilobytes(RUSAGE_SELF));
  Shell(Client() + " -e \"DROP DATABASE kv_bench\"");
  std::filesystem::remove_all(dir);
}

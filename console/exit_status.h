#pragma once
// The exit statuses of kelvadoc; the README lists them.
enum TExitStatus {
  esSuccess = 0,            // everything imported, or the usage was asked for
  esUnhandled = 1,          // an exception left the program
  esBadTemplate = 2,        // "Bad template filename"
  esConnectionFailed = 3,   // "Connection failed."
  esImportFailed = 4,       // "Import failed."
  esFinishedWithErrors = 5, // the run ended with failed rows or failed scripts
  esStoppedByHangup = 129,     // SIGHUP stopped the run (128 + its number), as a closed terminal does
  esStoppedByInterrupt = 130,  // SIGINT stopped the run
  esStoppedByTerm = 143,       // SIGTERM stopped the run
};

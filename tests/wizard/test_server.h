#pragma once
// The test server of the wizard's tests: its address comes from the KV_TEST_* variables, which the
// test script sets. Without them a test that needs the server skips, or fails when KV_REQUIRE_SERVER
// is 1 (as the test command sets it), so a missing server cannot pass for green.
#include <QString>
#include <QtTest>

inline QString TestEnv(const char* name) { return qEnvironmentVariable(name); }
inline std::string TestEnvText(const char* name) { return TestEnv(name).toStdString(); }
inline bool TestServerAvailable() {
  return !TestEnv("KV_TEST_PORT").isEmpty() && !TestEnv("KV_TEST_USER").isEmpty() && !TestEnv("KV_TEST_SOCKET").isEmpty();
}
inline bool TestServerRequired() { return TestEnv("KV_REQUIRE_SERVER") == "1"; }

// First statement of a test function (initTestCase too) that needs the server: without one it ends
// the function, failed under KV_REQUIRE_SERVER=1 and skipped otherwise.
#define KV_NEED_TEST_SERVER()                                                                  \
  do {                                                                                         \
    if (!TestServerAvailable()) {                                                              \
      if (TestServerRequired()) QFAIL("KV_TEST_* not set, and KV_REQUIRE_SERVER=1: no test server"); \
      QSKIP("KV_TEST_* not set: no test server");                                              \
    }                                                                                          \
  } while (false)

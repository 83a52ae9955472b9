#pragma once
// The connection and transaction components against the test server: a connection component set up
// for the test's own database, which holds the table t (id INT PRIMARY KEY, v VARCHAR(10)).
#include <string>

#include "tests/support/components_server_fixture.h"

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Components : public ComponentsServerTest {
 protected:
  void SetUp() override {
    ComponentsServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    admin->Exec("CREATE TABLE `" + database + "`.t (id INT PRIMARY KEY, v VARCHAR(10)) ENGINE=InnoDB");
  }
  std::string Rows() { return admin->Value("SELECT COUNT(*) FROM `" + database + "`.t"); }
};

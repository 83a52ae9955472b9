#pragma once
// Tests against the throwaway server of scripts/test.sh: its address comes from the KV_TEST_*
// variables and each test works in a database of its own. Without them a test skips, or fails when
// KV_REQUIRE_SERVER is 1 (as the test command sets it), so a missing server cannot pass for green.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/mysql/driver/driver_session.h"

struct TTestServer {
  std::string Host, Port, Socket, User, Password;

  static bool Available() { return std::getenv("KV_TEST_PORT") && std::getenv("KV_TEST_USER"); }
  static bool Required() {
    const char* required = std::getenv("KV_REQUIRE_SERVER");
    return required && std::string(required) == "1";
  }
  static TTestServer FromEnvironment() {
    auto value = [](const char* name) {
      const char* text = std::getenv(name);
      return std::string(text ? text : "");
    };
    return {value("KV_TEST_HOST"), value("KV_TEST_PORT"), value("KV_TEST_SOCKET"), value("KV_TEST_USER"),
            value("KV_TEST_PASSWORD")};
  }
};

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TTestServer::Available()) {
      if (TTestServer::Required()) FAIL() << "KV_TEST_* not set, and KV_REQUIRE_SERVER=1: no test server";
      GTEST_SKIP() << "KV_TEST_* not set: no test server";
    }
    server = TTestServer::FromEnvironment();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    database = "kv_" + std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : database) c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
    database = database.substr(0, 64);
    admin = Session(true, "");
    ASSERT_TRUE(admin->Open()) << admin->Transact.GetErrorText();
    admin->Exec("DROP DATABASE IF EXISTS `" + database + "`");
    ASSERT_EQ(admin->Query.Status, qryDone) << admin->Query.GetErrorText();
    admin->Exec("CREATE DATABASE `" + database + "` DEFAULT CHARACTER SET utf8mb4");
    ASSERT_EQ(admin->Query.Status, qryDone) << admin->Query.GetErrorText();
  }
  void TearDown() override {
    if (admin) admin->Exec("DROP DATABASE IF EXISTS `" + database + "`");
  }

  // Parameters for the test database (or another one) over the socket or over TCP.
  void Fill(TDirConnect& connect, bool bySocket, const std::string& databaseName) const {
    connect.Host = bySocket ? "localhost" : server.Host;
    connect.Port = bySocket ? server.Socket : server.Port;
    connect.Login = server.User;
    connect.Password = server.Password;
    connect.Database = databaseName;
  }
  std::unique_ptr<TDriverSession> Session(bool bySocket = true) { return Session(bySocket, database); }
  std::unique_ptr<TDriverSession> Session(bool bySocket, const std::string& databaseName) {
    auto session = std::make_unique<TDriverSession>();
    Fill(session->Connect, bySocket, databaseName);
    return session;
  }

  TTestServer server;
  std::string database;
  std::unique_ptr<TDriverSession> admin;
};

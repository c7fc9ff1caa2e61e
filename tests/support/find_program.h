// Outside programs that tests run (DNS servers, their checkers, dig): where they are, and what a
// test does when one is missing.
#pragma once

#include <string>

#include <gtest/gtest.h>

// The full path of a program in PATH or in the system's sbin folders; empty when it is missing.
std::string FindProgram(const std::string& name);

// Whether the tests run in CI, where scripts/setup.sh has installed every program they use.
bool InCi();

// The program's path; a test without it fails in CI (scripts/setup.sh installs it) and is skipped
// elsewhere.
#define REQUIRE_PROGRAM(variable, name, package)                                     \
  const std::string variable = FindProgram(name);                                    \
  if (variable.empty()) {                                                            \
    if (InCi()) {                                                                    \
      FAIL() << name << " is missing: install " << package << " (scripts/setup.sh)"; \
    }                                                                                \
    GTEST_SKIP() << name << " is missing (" << package << ")";                       \
  }

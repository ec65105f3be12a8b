#pragma once

#include <functional>

// Runs `body` in a forked child process and returns its exit code (-1 if it did not exit
// normally). The child ends with _exit, never returning into the test framework.
int RunInChild(const std::function<int()>& body);

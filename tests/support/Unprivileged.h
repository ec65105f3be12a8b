#pragma once

#include <functional>

// Runs `body` in a child process as an ordinary user (nobody) when the tests run as root, so that
// file permissions apply; as anyone else, in a child process as that user. Returns the child's
// exit code, or -1 when it did not exit normally.
int RunUnprivileged(const std::function<int()>& body);

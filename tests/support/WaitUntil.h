#pragma once

#include <chrono>
#include <functional>

// Runs the event loop until the condition holds or the time is up; true when
// it holds. For GoogleTest window tests, which have no QTRY_VERIFY: the
// timeout is generous because a loaded machine may be slow, and a condition
// that holds early costs no time.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

#pragma once

#include <functional>

// Runs the work of a user's action; an exception it raises ends there, shown to the user as an
// error message, so that no exception leaves an event handler. True when nothing was raised.
bool AtEventBoundary(const std::function<void()> &aWork);

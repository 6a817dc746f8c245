// What each host system's start-up gives the shared one (startup.cpp).
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

// The system's own screen and keyboard; null, with a French message in error,
// when there is none.
std::unique_ptr<Backend> System_MakeBackend(std::string& error);
// The value of an environment variable, in UTF-8; empty when it is not set.
std::string System_Environment(const char* name);

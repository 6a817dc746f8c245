// The bundled pictures, each drawn from its vector description.
#pragma once

#include <cstddef>
#include <vector>

#include "canvas.h"

struct Drawing {
  const char* name;      // file name
  Canvas (*draw)();
  std::size_t dataLimit;  // largest data after the header (0: any)
};

const std::vector<Drawing>& drawings();

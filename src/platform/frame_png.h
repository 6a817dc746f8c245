// Frames of the graphics screen written as PNG files (8-bit RGB).
#pragma once

#include <string>

#include "ega.h"

// Writes the frame to path; false, with a French message in error, when the
// file cannot be written.
bool Frame_WritePng(const std::string& path, const EgaFrame& frame, std::string& error);

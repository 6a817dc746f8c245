// Threads started once and kept for the whole run, which take the pieces of
// the parallel phases (segments of the text, slices of the sorts and of the
// writers): starting a thread for each piece of each phase costs more than
// many of the pieces themselves.
#pragma once

#include <cstddef>
#include <functional>

// Runs work(k) for every k in [0, count), on the calling thread and the
// pool's threads at once; returns when every call has returned. The calls
// may themselves run pieces through the pool: a caller takes pieces of its
// own batch until none is left, so a batch never waits for a busy pool.
void runPieces(std::size_t count, const std::function<void(std::size_t)>& work);

// Whether the files of the current corpus are the set its last build made:
// the manifest BASE.MAN names each file of the set (the text, the part table
// and every built file) with its size and checksum, and an interrupted build
// leaves its temporary manifest beside them. A corpus whose files were
// prepared without a manifest is taken as it is.
#pragma once

#include <string>

// True when the corpus may be used: no build is under way or was
// interrupted, and every file the manifest names that exists has its size
// and checksum. Otherwise shows "Les index de ce corpus ne correspondent pas
// au texte : relancez sermota-prep build." and sets stopRequested and
// backToMenu. A file that cannot be read leaves opOk false (the caller
// reports it). Every file of the set is read to its end each time.
bool Corpus_IndexSetSound();

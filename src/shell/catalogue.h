// The catalogue of corpora (CATAL.DAT), the corpus choice, and the part table
// (.PAR) of the chosen corpus.
#pragma once

#include <cstdint>

#include "format/table_lines.h"  // partColumnWidth

// CATAL.DAT is present in dataDir.
bool catalogueExists();
// Reads up to 16 corpora (a base-name line, then a title line, each) into
// catalogue and corpusCount; sets opOk and reports a failed read or close.
void readCatalogue();
// The corpus menu "CHOIX DU CORPUS" when there are two corpora or more; sets
// corpusIndex, corpusBase and headerTitle, or leaves opOk false when the user
// chose "Retour au Dos". With one corpus or none it takes corpus 1 silently.
void chooseCorpus();
// Reads the part table of the chosen corpus: one part per non-empty line,
// "name/label/key=value", at most 12. A missing file leaves the table as it
// was and opOk false, without a message.
void readPartTable();

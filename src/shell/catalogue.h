// The catalogue of corpora (CATAL.DAT), the corpus choice, and the part table
// (.PAR) of the chosen corpus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/table_lines.h"  // partColumnWidth

// CATAL.DAT is present in dataDir.
bool catalogueExists();
// Reads up to 16 corpora (a base-name line, then a title line, each) into
// catalogue and corpusCount; sets opOk and reports a failed read or close.
void readCatalogue();
// A base-name line of the catalogue the program cannot use: empty, longer
// than 8 characters, holding a path separator, or naming a corpus whose text
// is not beside the program. `message` is French, in code page 437, and names
// the line; it is empty for a pair of blank lines, which names nothing.
struct CatalogueFault {
  int entry = 0;  // the corpus of the line, from 1
  std::string message;
};
std::vector<CatalogueFault> catalogueLineFaults();
// Shows each fault of catalogueLineFaults in a message box and takes its
// corpus out of the catalogue; false when no corpus is left (said in a
// message when no fault was shown).
bool dropFaultyCorpora();
// The corpus menu "CHOIX DU CORPUS" when there are two corpora or more; sets
// corpusIndex, corpusBase and headerTitle, or leaves opOk false when the user
// chose "Retour au Dos". With one corpus or none it takes corpus 1 silently.
void chooseCorpus();
// Reads the part table of the chosen corpus: one part per non-empty line,
// "name/label/key=value", at most 12. A missing file leaves the table as it
// was, opOk false and partTableMissing set, without a message.
void readPartTable();

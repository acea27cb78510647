// The values a score of a document takes before it loads its file: A4
// portrait in millimetres, margins of 10 mm, systems 12 mm apart, staff
// lines 1.5875 mm apart, the spacing and editing settings of a new
// document. The program's document tab and the command-line tool both make
// their scores through this, so a file that sets no page of its own is laid
// out on the same page everywhere. A native document's stored settings
// replace these when it is read.
#pragma once

namespace nv {

class TNvScore;

// Applies the document values to Score under one update lock.
void ApplyDocumentDefaults(TNvScore &Score);

} // namespace nv

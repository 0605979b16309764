// The editor's conversion between a stored speed/feed table (the ROWDATA, COLDATA and SFDATA
// texts of one SFTABLE row) and a SpeedFeedTable, in the encoding the file's HEADERTABLE
// names. Every step runs as a guarded step under "SFLIB-LoadSFData" / "SFLIB-SaveSFData":
// a failure (a count beyond the record, a text SFDATA with too few parts, an unreadable
// field) goes to the calling thread's trap handler, whose answer retries the step ("R"),
// goes on with the next ("I") or leaves the routine with what it has read so far.
//
// Thread affinity: SFDataFormat is set once per run before any table is read or written
// (start-up) and only read afterwards; the routines run on the caller's thread and use the
// trap handler of that thread.
#pragma once

#include "library/db/Database.h"
#include "library/table/SpeedFeedTable.h"

namespace zb {

// The run-wide encoding of the library's tables: SFFormatBinary (0) or SFFormatText (1); any
// other value reads and writes the text encoding, as the server reads it.
extern int SFDataFormat;

// Fills the table from a record set positioned on an SFTABLE row (ROWDATA, COLDATA, SFDATA
// read with FieldText). Cells and headers beyond what the row holds are left as they were, so
// callers pass a value-initialised record. Rows never exceed kMaxTableRows, Cols never
// kMaxTableCols: a longer stored table is reported and read as far as the record holds.
void LoadSFData(const Recordset& row, SpeedFeedTable& table);
// The same from the three texts (copies, the dump tool and the builder).
void LoadSFData(const SFTexts& texts, SpeedFeedTable& table);

// Sets ROWDATA, COLDATA and SFDATA of the current row (in that order) from the table; the
// caller updates the row. A record whose counts lie outside 0..30 / 0..20 is reported and
// nothing is set.
void SaveSFData(Recordset& row, const SpeedFeedTable& table);
// The same into three texts.
void SaveSFData(SFTexts& texts, const SpeedFeedTable& table);

} // namespace zb

#pragma once
// Fuzz harnesses of the foundation's text formats and languages: CSV lines
// and files, INI files, the formula language (texts and evaluator trees)
// and the Jet SQL translation. See fuzz_harness.h.
#include "foundation/fuzz/fuzz_harness.h"

// Splits every line with a delimiter the first byte picks, joins and splits
// again (the fields must come back), parses with ParseCSVLine and loads the
// text as a CSV file whose rows are then read by name.
int FuzzCsv(const uint8_t* data, size_t size);
// Loads the bytes as an INI file, reads every value as every type, writes
// values and keys derived from the input, and checks that both round trips
// (GetStrings/SetStrings and UpdateFile/reload) keep every value.
int FuzzIni(const uint8_t* data, size_t size);
// The text as a formula: scanned, evaluated alone and against the rows of a
// small table, as a row filter, a query and a list of columns.
int FuzzFormula(const uint8_t* data, size_t size);
// The bytes as a tree of the slot-table evaluator (kinds, literals,
// arguments), evaluated, and its literals compared pairwise.
int FuzzFormulaTree(const uint8_t* data, size_t size);
// The text translated from Jet SQL, its date and type helpers, and the
// translation prepared and stepped (bounded) on an in-memory SQLite
// connection with the Jet functions.
int FuzzJetSql(const uint8_t* data, size_t size);

// The harnesses above in a fixed order.
const TfuzzHarness* FoundationFuzzHarnesses(size_t& count);

// The statutory tables the program runs with: compiled in, completed by the database's BPJS lines.

#pragma once

#include "db/Pengaturan.h"
#include "payroll/calc/StatutoryTables.h"

#include <QList>
#include <QString>

#include <optional>

// The statutory tables as the program runs with them: read once at start from the files compiled
// into the program, and the BPJS rates and ceilings completed from the database, where an office
// may have added a line of its own (next year's ceiling) without a new program. Widget-free.

namespace pg::payroll {

// Reads the compiled-in tables and registers their BPJS lines as the lines a new or upgraded
// database starts with (db::tarifBpjs::setBawaan). Nothing when they are ready; the reason, with
// the file and line, when a table is refused: the program must not run with half a table.
std::optional<QString> siapkanTabelStatutory();
// The tables siapkanTabelStatutory read; empty tables before it ran.
const statutory::Tables& tabelStatutory();
// How many times siapkanTabelStatutory filled the tables: what is made from them is made again
// when it changes.
int generasiTabelStatutory();

// The BPJS lines of the tables as Tarif_BPJS keeps them.
QList<db::TarifBpjs> barisTarif(const statutory::Tables& tables);

// The tables with the database's BPJS lines: a line of the database takes the place of the file's
// line of the same component and month, and a line the file lacks is added. The lines are read by
// the same rules as the rate file; one they refuse gives none and the reason.
std::optional<statutory::Tables> denganTarifDatabase(
    statutory::Tables tables, const QList<db::TarifBpjs>& lines, QString* error);

} // namespace pg::payroll

// The two query texts a report screen may hand over, recognised and turned into their joins.

#pragma once

#include "reports/engine/FieldRef.h"

#include <QString>

namespace pg::reports {

// The query text a report screen may hand over before the selection formula. The engine
// understands exactly two, each naming one inner join the report's rows must satisfy:
//
//     Select Kantor.NamaKantor From Kantor INNER JOIN Pegawai ON Kantor.IDKantor=Pegawai.IDKantor
//     Select QPegawai.NamaKantor From QPegawai INNER JOIN Mutasi_Peg ON QPegawai.NIP=Mutasi_Peg.NIP
//
// The text is never run: it is recognised (letter case and blanks aside) and turned into
// its join; any other text throws ReportError.
struct QueryJoin
{
    FieldRef left;
    FieldRef right;

    static QueryJoin fromText(const QString& text);
};

} // namespace pg::reports

// Recognising a query text, blanks and case aside, among the known joins.

#include "reports/engine/QueryText.h"

#include "reports/engine/ReportError.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace pg::reports {

namespace {

struct Known
{
    QString text;
    QueryJoin join;
};

// Blanks collapsed, none around "=", lower case: the forms a screen may write compare equal.
QString normalised(const QString& text)
{
    QString simple = text.simplified().toLower();
    simple.replace(u" ="_s, u"="_s);
    simple.replace(u"= "_s, u"="_s);
    return simple;
}

const QList<Known>& knownTexts()
{
    static const QList<Known> known = {
        {u"Select Kantor.NamaKantor From Kantor INNER JOIN Pegawai ON Kantor.IDKantor=Pegawai.IDKantor"_s,
            {{u"Kantor"_s, u"IDKantor"_s}, {u"Pegawai"_s, u"IDKantor"_s}}},
        {u"Select QPegawai.NamaKantor From QPegawai INNER JOIN Mutasi_Peg ON QPegawai.NIP=Mutasi_Peg.NIP"_s,
            {{u"QPegawai"_s, u"NIP"_s}, {u"Mutasi_Peg"_s, u"NIP"_s}}},
    };
    return known;
}

} // namespace

QueryJoin QueryJoin::fromText(const QString& text)
{
    const QString wanted = normalised(text);
    for (const Known& known : knownTexts())
        if (normalised(known.text) == wanted)
            return known.join;
    throw ReportError(u"Teks query laporan tidak dikenal: \"%1\"."_s.arg(text.simplified()));
}

} // namespace pg::reports

// Loading the compiled-in statutory tables once and merging the database's BPJS rate lines.

#include "payroll/StatutorySetup.h"

#include <QMap>

#include <utility>

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

// A function-local static, so the tables exist before siapkanTabelStatutory runs; until then
// tabelStatutory returns default-constructed tables.
statutory::Tables& loaded()
{
    static statutory::Tables tables;
    return tables;
}

int& generation()
{
    // Starts at 0 and goes up by one only after a load that succeeded, so a caller that kept an
    // older value sees that the tables were replaced.
    static int count = 0;
    return count;
}

QString monthText(int key)
{
    // The key is year × 100 + month: 202501 becomes "2025-01", with the year padded to four digits
    // and the month to two, both with zeros.
    return u"%1-%2"_s.arg(key / 100, 4, 10, QChar(u'0')).arg(key % 100, 2, 10, QChar(u'0'));
}

} // namespace

std::optional<QString> siapkanTabelStatutory()
{
    QString error;
    std::optional<statutory::Tables> tables = statutory::loadTables(&error);
    if (!tables)
        return u"Tabel BPJS dan PPh 21 tidak dapat dibaca: %1"_s.arg(error);
    db::tarifBpjs::setBawaan(barisTarif(*tables));
    loaded() = std::move(*tables);
    ++generation();
    return std::nullopt;
}

const statutory::Tables& tabelStatutory()
{
    return loaded();
}

int generasiTabelStatutory()
{
    return generation();
}

QList<db::TarifBpjs> barisTarif(const statutory::Tables& tables)
{
    QList<db::TarifBpjs> rows;
    for (int i = 0; i < statutory::BpjsItemCount; ++i) {
        const auto item = statutory::BpjsItem(i);
        // Rows come out by item index and then in the file's order of dated values; ceilings are
        // written as plain numbers and rates through rateText.
        for (const statutory::DatedValue& value : tables.bpjs.at(size_t(i))) {
            rows.append({statutory::bpjsItemName(item), monthText(value.fromMonth),
                statutory::isBpjsCeiling(item) ? QString::number(value.value) : statutory::rateText(value.value)});
        }
    }
    return rows;
}

std::optional<statutory::Tables> denganTarifDatabase(
    statutory::Tables tables, const QList<db::TarifBpjs>& lines, QString* error)
{
    // Ordered by component and month, as the rate file must be; the database's line last, so it
    // takes the place of the file's.
    QMap<std::pair<QString, QString>, QString> merged;
    // Both loops insert under the same key, and QMap keeps the later value, so a database line
    // replaces the file's line for the same component and month.
    for (const db::TarifBpjs& row : barisTarif(tables))
        merged.insert({row.komponen, row.mulaiBerlaku}, row.nilai);
    for (const db::TarifBpjs& row : lines)
        merged.insert({row.komponen, row.mulaiBerlaku}, row.nilai);
    // The merged lines are turned back into CSV text and parsed by readBpjs, so database lines go
    // through the file's own validation; a refused line fills error and gives nullopt.
    QString text = u"# Sumber: tabel Tarif_BPJS dan bpjs.csv\nkomponen,mulai_berlaku,nilai\n"_s;
    for (auto it = merged.cbegin(); it != merged.cend(); ++it)
        text += it.key().first + u',' + it.key().second + u',' + it.value() + u'\n';
    if (!statutory::readBpjs(text, u"Tarif_BPJS"_s, tables, error))
        return std::nullopt;
    return tables;
}

} // namespace pg::payroll

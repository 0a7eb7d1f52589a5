// Table access of PajakAwal, the tax year's opening figures, and the employees of a tax year.

#include "db/TaxOpening.h"

#include "db/Sql.h"

using namespace Qt::StringLiterals;

namespace pg::db::pajakAwal {

// Built once on the first call, as a function-local static, and shared by every later call; the
// explicit key list makes find and the UNIQUE constraint work on the pair NIP, Tahun rather than
// on NIP alone.
const Table<PajakAwal>& table()
{
    using R = PajakAwal;
    static const Table<R> table(u"Pajak_Awal"_s,
        {{u"NIP"_s, ColumnType::Text, &R::nip}, {u"Tahun"_s, ColumnType::Text, &R::tahun},
            {u"BulanAwal"_s, ColumnType::Count, &R::bulanAwal}, {u"Bruto"_s, ColumnType::Amount, &R::bruto},
            {u"IuranPensiun"_s, ColumnType::Amount, &R::iuranPensiun}, {u"PPh21"_s, ColumnType::Amount, &R::pph21},
            {u"NPWPSebelumnya"_s, ColumnType::Text, &R::npwpSebelumnya},
            {u"NamaSebelumnya"_s, ColumnType::Text, &R::namaSebelumnya},
            {u"MasaAwalSebelumnya"_s, ColumnType::Count, &R::masaAwalSebelumnya},
            {u"MasaAkhirSebelumnya"_s, ColumnType::Count, &R::masaAkhirSebelumnya},
            {u"BrutoSebelumnya"_s, ColumnType::Amount, &R::brutoSebelumnya},
            {u"NetoSebelumnya"_s, ColumnType::Amount, &R::netoSebelumnya},
            {u"PPh21Sebelumnya"_s, ColumnType::Amount, &R::pph21Sebelumnya},
            {u"NoBuktiSebelumnya"_s, ColumnType::Text, &R::noBuktiSebelumnya}},
        {u"NIP"_s, u"Tahun"_s}, {u"UNIQUE (NIP, Tahun)"_s});
    return table;
}

std::optional<PajakAwal> find(const QString& nip, const QString& tahun)
{
    return table().find({nip, tahun});
}

void write(const PajakAwal& row)
{
    // Delete then insert gives the replace: with no earlier row the delete removes 0 and the
    // insert adds it. The insert still throws Refused (KeyTaken) if another copy wrote the same
    // pair in between.
    remove(row.nip, row.tahun);
    table().insert(row);
}

int remove(const QString& nip, const QString& tahun)
{
    // A plain DELETE rather than table().remove, which throws unless exactly one row goes; here 0
    // is allowed and is returned.
    return change(u"DELETE FROM Pajak_Awal WHERE NIP = ? AND Tahun = ?"_s, {nip, tahun});
}

QList<PajakAwal> ofYear(const QString& tahun)
{
    return table().where(u"Tahun = ?"_s, {tahun}, {u"NIP"_s});
}

// Bound values follow the placeholders: with kantor given they are {tahun, kantor, tahun, kantor},
// without it {tahun, tahun}.
QStringList employeesOfYear(const QString& tahun, const std::optional<QString>& kantor)
{
    QString statement = u"SELECT NIP FROM Gaji WHERE Tahun = ?"_s;
    QVariantList values{tahun};
    if (kantor) {
        statement += u" AND Kantor = ?"_s;
        values.append(*kantor);
    }
    // UNION drops duplicates, so an NIP with rows in both Gaji and Gaji_Statutory appears once.
    statement += u" UNION SELECT NIP FROM Gaji_Statutory WHERE Tahun = ?"_s;
    values.append(tahun);
    if (kantor) {
        statement += u" AND Kantor = ?"_s;
        values.append(*kantor);
    }
    QStringList nips;
    // ORDER BY 1 sorts the union's single column, NIP.
    QSqlQuery q = exec(statement + u" ORDER BY 1"_s, values);
    while (q.next())
        nips.append(q.value(0).toString());
    return nips;
}

} // namespace pg::db::pajakAwal

// The month's BPJS shares summed from Gaji_Statutory, and the summary written as PDF or workbook.

#include "reports/BpjsTotals.h"

#include "core/NomorPajak.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "reports/ReportChoice.h"
#include "reports/StatutoryWorkbook.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/ReportRequest.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace pg::reports::bpjs {

namespace {

// Throws DbError for a NULL or non-numeric value, naming the column and the value, e.g. "abc" in
// JHTPemberi; a NULL shows as empty quotes.
qint64 amountAt(const QSqlQuery& query, int index, const QString& what)
{
    const QVariant value = query.value(index);
    bool ok = false;
    const qint64 amount = value.toLongLong(&ok);
    if (value.isNull() || !ok)
        throw db::DbError(u"Nilai %1 \"%2\" bukan angka."_s.arg(what, value.isNull() ? QString() : value.toString()));
    return amount;
}

// Adds the employer and worker shares of every program separately.
Iuran sum(const std::array<Iuran, ProgramCount>& iuran)
{
    Iuran total;
    for (const Iuran& i : iuran) {
        total.pemberi += i.pemberi;
        total.pekerja += i.pekerja;
    }
    return total;
}

} // namespace

QString namaProgram(int program)
{
    // Indexed by program number; QList::value gives an empty string for a number outside the five.
    static const QStringList names{u"JHT"_s, u"JP"_s, u"JKK"_s, u"JKM"_s, u"Kesehatan"_s};
    return names.value(program);
}

Iuran PerPegawai::total() const
{
    return sum(iuran);
}

Iuran Rekap::total() const
{
    return sum(program);
}

Rekap rekap(const std::optional<QString>& kantor, const QString& periode, const QString& tahun)
{
    // The LEFT JOINs keep a contribution row whose employee or tax record is missing; its name and
    // numbers then read as empty.
    QString statement = u"SELECT s.NIP, p.NamaPegawai, s.Kantor, t.NIK, p.NikKTP, t.NoBPJSKesehatan, "
                        "t.NoBPJSKetenagakerjaan, s.JHTPemberi, s.JHTPekerja, s.JPPemberi, s.JPPekerja, s.JKKPemberi, "
                        "s.JKMPemberi, s.KesehatanPemberi, s.KesehatanPekerja FROM Gaji_Statutory s "
                        "LEFT JOIN Pegawai p ON p.NIP = s.NIP LEFT JOIN Pegawai_Pajak t ON t.NIP = s.NIP "
                        "WHERE s.Periode = ? AND s.Tahun = ?"_s;
    QVariantList values{periode, tahun};
    if (kantor) {
        statement += u" AND s.Kantor = ?"_s;
        values.append(*kantor);
    }
    // Sorted by office, then NIP, the order in which the summary lists employees.
    statement += u" ORDER BY s.Kantor, s.NIP"_s;
    Rekap r;
    db::select(statement, values, [&r](const QSqlQuery& q) {
        PerPegawai p;
        p.nip = q.value(0).toString();
        p.nama = q.value(1).toString();
        p.kantor = q.value(2).toString();
        p.nik = q.value(3).toString();
        // Without a NIK in the tax record, the KTP number from Pegawai is used, as its digits,
        // only when pajak::nik accepts it.
        if (p.nik.isEmpty()) {
            if (const pajak::Nomor ktp = pajak::nik(q.value(4).toString()); ktp.ok())
                p.nik = ktp.digits;
        }
        p.noKesehatan = q.value(5).toString();
        p.noKetenagakerjaan = q.value(6).toString();
        p.iuran[Jht] = {amountAt(q, 7, u"JHTPemberi"_s), amountAt(q, 8, u"JHTPekerja"_s)};
        p.iuran[Jp] = {amountAt(q, 9, u"JPPemberi"_s), amountAt(q, 10, u"JPPekerja"_s)};
        // JKK and JKM carry an employer share only; the worker's share is 0.
        p.iuran[Jkk] = {amountAt(q, 11, u"JKKPemberi"_s), 0};
        p.iuran[Jkm] = {amountAt(q, 12, u"JKMPemberi"_s), 0};
        p.iuran[Kesehatan] = {amountAt(q, 13, u"KesehatanPemberi"_s), amountAt(q, 14, u"KesehatanPekerja"_s)};
        // The program totals grow row by row, so they cover exactly the employees appended below.
        for (int i = 0; i < ProgramCount; ++i) {
            r.program[i].pemberi += p.iuran[i].pemberi;
            r.program[i].pekerja += p.iuran[i].pekerja;
        }
        r.pegawai.append(p);
    });
    return r;
}

bool tulisPdf(const QString& path, const QString& kantor, const QString& periode, const QString& tahun, QString* error)
{
    const std::optional<ReportChoice> choice = choice::totalBpjs(kantor, periode, tahun);
    // A missing report choice and a report with no data both give the same message.
    if (!choice || !exists(*choice)) {
        // error may be null; the reason is then dropped.
        if (error)
            *error = u"Data tidak ditemukan."_s;
        return false;
    }
    // Report engine failures come back through error and false instead of escaping.
    try {
        ReportRequest request;
        request.setReportFile(choice->reportFile);
        request.setSelectionFormula(choice->formula);
        return request.run()->writePdf(path, error);
    } catch (const ReportError& e) {
        if (error)
            *error = e.text();
        return false;
    }
}

bool tulisXlsx(const QString& path, const Rekap& rekap, const QString& title, QString* error)
{
    return statutoryWorkbook::tulisBpjs(path, rekap, title, error);
}

} // namespace pg::reports::bpjs

// The report choices: each report's file, formula and existence test, by office and month.

#include "reports/ReportChoice.h"

#include "db/Sql.h"
#include "reports/engine/Formula.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::reports {

namespace {

// The query texts the engine knows; each adds the join its report needs to filter by office.
const QString OfficeOfEmployee
    = u"Select Kantor.NamaKantor From Kantor INNER JOIN Pegawai ON Kantor.IDKantor=Pegawai.IDKantor"_s;
const QString OfficeOfTransfer
    = u"Select QPegawai.NamaKantor From QPegawai INNER JOIN Mutasi_Peg ON QPegawai.NIP=Mutasi_Peg.NIP"_s;

QString q(const QString& value)
{
    return Formula::quote(value);
}

// "{Table.Periode}='Januari' and {Table.Tahun}='2024'"
QString periodFormula(const QString& table, const QString& periode, const QString& tahun)
{
    return u"{%1.Periode}=%2 and {%1.Tahun}=%3"_s.arg(table, q(periode), q(tahun));
}

// One criterion of the loan report screens and what its report reads.
struct LoanReport
{
    QString criterion;
    db::JenisPinjaman jenis;
    QString table;
    QString reportFile;
    // The amount column whose rows count: an outstanding balance or an advance not yet
    // deducted. Empty for the instalment reports, which show every deduction made.
    QString amount;
    // The advances test "> 0" in every case; the loans accept any balance other than 0 when
    // neither office nor month is chosen, while their formula still keeps positive ones.
    bool anyBalanceWhenAll = false;
};

const QList<LoanReport>& loanReports()
{
    static const QList<LoanReport> reports{
        {u"POTONGAN PINJAMAN"_s, db::JenisPinjaman::Pinjaman, u"Pot_Pinjaman"_s, u"\\Lap PotPinjaman.rpt"_s, {}},
        {u"PINJAMAN"_s, db::JenisPinjaman::Pinjaman, u"Pinjaman"_s, u"\\Lap Pinjaman.rpt"_s, u"Sisa_Pinjaman"_s, true},
        {u"KASBON"_s, db::JenisPinjaman::Pinjaman, u"Kasbon"_s, u"\\Lap Kasbon.rpt"_s, u"Jml_Kasbon"_s},
        {u"POTONGAN KENDARAAN"_s, db::JenisPinjaman::Kendaraan, u"Pot_Kendaraan"_s, u"\\Lap PotKendaraan.rpt"_s, {}},
        {u"KENDARAAN"_s, db::JenisPinjaman::Kendaraan, u"Kendaraan"_s, u"\\Lap Kendaraan.rpt"_s, u"Sisa_Kendaraan"_s,
            true},
    };
    return reports;
}

} // namespace

namespace choice {

ReportChoice pegawai(const QString& kantor, const QString& status)
{
    // The employees who have left have a layout of their own.
    const QString resign = u"\\Lap All Resign.rpt"_s;
    ReportChoice c;
    if (kantor == SemuaKantor && status == SemuaStatus) {
        c.existence = {u"SELECT 1 FROM QPegawai"_s, {}};
        c.reportFile = u"\\lap all Peg.rpt"_s;
    } else if (kantor == SemuaKantor) {
        c.existence = {u"SELECT 1 FROM QPegawai WHERE StatusPegawai = ?"_s, {status}};
        c.reportFile = status == StatusKeluar ? resign : u"\\lap all Peg.rpt"_s;
        c.formula = u"{QPegawai.StatusPegawai}="_s + q(status);
    } else if (status == SemuaStatus) {
        c.existence = {u"SELECT 1 FROM QPegawai WHERE NamaKantor = ?"_s, {kantor}};
        c.reportFile = u"\\lap all Peg.rpt"_s;
        c.formula = u"{Qpegawai.NamaKantor}="_s + q(kantor);
    } else {
        c.existence = {u"SELECT 1 FROM QPegawai WHERE NamaKantor = ? AND StatusPegawai = ?"_s, {kantor, status}};
        c.reportFile = status == StatusKeluar ? resign : u"\\Lap All Peg.rpt"_s;
        c.formula = u"{QPegawai.NamaKantor}=%1 and {QPegawai.StatusPegawai}=%2"_s.arg(q(kantor), q(status));
    }
    return c;
}

ReportChoice mutasiPegawai(const QString& kantor)
{
    const QString joined = u"SELECT 1 FROM QPegawai INNER JOIN Mutasi_Peg ON QPegawai.NIP = Mutasi_Peg.NIP"_s;
    // Only employees whose first transfer slot holds an office or a date are reported; a
    // transfer row with that slot empty passes the test and is left out of the report.
    const QString firstSlot = u"{QPegawai.Cab_Mut_1}<>'' Or {QPegawai.Tgl_Mut_1}<>''"_s;
    ReportChoice c;
    c.reportFile = u"\\Lap All Mutasi.rpt"_s;
    if (kantor == SemuaKantor) {
        c.existence = {joined, {}};
        c.formula = firstSlot;
    } else {
        c.existence = {joined + u" WHERE QPegawai.NamaKantor = ?"_s, {kantor}};
        c.queryText = OfficeOfTransfer;
        c.formula = u"{QPegawai.NamaKantor}=%1 And (%2)"_s.arg(q(kantor), firstSlot);
    }
    return c;
}

std::optional<ReportChoice> logPerubahan(
    const QDate& dari, const QDate& sampai, const QString& user, const QString& nip, const QString& aksi)
{
    if (!dari.isValid() || !sampai.isValid() || dari > sampai)
        return std::nullopt;
    // The entries keep their moment as "yyyy-MM-dd HH:mm:ss": a day's entries sort from its date on
    // and before the next day's.
    QStringList sql{u"Waktu >= ?"_s, u"Waktu < ?"_s};
    QVariantList values{dari.toString(Qt::ISODate), sampai.addDays(1).toString(Qt::ISODate)};
    QStringList formula{
        u"{Audit.Waktu}>=%1 and {Audit.Waktu}<%2"_s.arg(q(values[0].toString()), q(values[1].toString()))};
    const auto add = [&](const QString& column, const QString& value) {
        if (value.isEmpty() || value == Semua)
            return;
        sql << column + u" = ?"_s;
        values << value;
        formula << u"{Audit.%1}=%2"_s.arg(column, q(value));
    };
    add(u"Pengguna"_s, user.trimmed());
    add(u"NIP"_s, nip.trimmed());
    add(u"Aksi"_s, aksi);
    ReportChoice c;
    c.reportFile = u"\\Lap Audit.rpt"_s;
    c.existence = {u"SELECT 1 FROM Audit WHERE "_s + sql.join(u" AND "_s), values};
    c.formula = formula.join(u" and "_s);
    return c;
}

std::optional<ReportChoice> gaji(const QString& kantor, const QString& periode, const QString& tahun)
{
    if (periode.isEmpty() || tahun.isEmpty())
        return std::nullopt;
    ReportChoice c;
    c.reportFile = u"\\Lap Gaji All.rpt"_s;
    if (kantor == SemuaKantor) {
        c.existence = {u"SELECT 1 FROM QGaji WHERE Periode = ? AND Tahun = ?"_s, {periode, tahun}};
        c.formula = periodFormula(u"QGaji"_s, periode, tahun);
    } else {
        c.existence
            = {u"SELECT 1 FROM QGaji WHERE Kantor = ? AND Periode = ? AND Tahun = ?"_s, {kantor, periode, tahun}};
        c.formula = u"{QGaji.Kantor}="_s + q(kantor) + u" and "_s + periodFormula(u"QGaji"_s, periode, tahun);
    }
    return c;
}

std::optional<ReportChoice> thr(const QString& kantor, const QString& periode, const QString& tahun)
{
    if (periode.isEmpty() || tahun.isEmpty())
        return std::nullopt;
    ReportChoice c;
    c.reportFile = u"\\Lap THR All.rpt"_s;
    // The test asks only for the month: an office without allowances in a month that has them
    // elsewhere opens an empty report.
    c.existence = {u"SELECT 1 FROM THR WHERE Periode = ? AND Tahun = ?"_s, {periode, tahun}};
    c.formula = periodFormula(u"THR"_s, periode, tahun);
    if (kantor != SemuaKantor)
        c.formula = u"{THR.Kantor}="_s + q(kantor) + u" and "_s + c.formula;
    return c;
}

std::optional<ReportChoice> bpjsPph21(const QString& kantor, const QString& periode, const QString& tahun)
{
    if (periode.isEmpty() || tahun.isEmpty())
        return std::nullopt;
    const QString table = u"Gaji_Statutory"_s;
    ReportChoice c;
    c.reportFile = u"\\Lap BPJS PPh21.rpt"_s;
    c.formula = periodFormula(table, periode, tahun);
    if (kantor == SemuaKantor) {
        c.existence = {u"SELECT 1 FROM Gaji_Statutory WHERE Periode = ? AND Tahun = ?"_s, {periode, tahun}};
    } else {
        c.existence = {
            u"SELECT 1 FROM Gaji_Statutory WHERE Kantor = ? AND Periode = ? AND Tahun = ?"_s, {kantor, periode, tahun}};
        c.formula = u"{Gaji_Statutory.Kantor}="_s + q(kantor) + u" and "_s + c.formula;
    }
    return c;
}

std::optional<ReportChoice> totalBpjs(const QString& kantor, const QString& periode, const QString& tahun)
{
    std::optional<ReportChoice> c = bpjsPph21(kantor, periode, tahun);
    if (c)
        c->reportFile = u"\\Lap Total BPJS.rpt"_s;
    return c;
}

QStringList criteria(db::JenisPinjaman jenis)
{
    QStringList names;
    for (const LoanReport& report : loanReports())
        if (report.jenis == jenis)
            names.append(report.criterion);
    return names;
}

std::optional<ReportChoice> pinjaman(db::JenisPinjaman jenis, const QString& kriteria, const QString& kantor,
    const QString& periode, const QString& tahun)
{
    const auto& reports = loanReports();
    const auto report = std::find_if(reports.cbegin(), reports.cend(),
        [&](const LoanReport& r) { return r.jenis == jenis && r.criterion == kriteria; });
    if (report == reports.cend())
        return std::nullopt;
    if ((periode == Semua) != (tahun == Semua))
        return std::nullopt;
    const bool allOffices = kantor == SemuaKantor;
    const bool allMonths = periode == Semua;
    const QString& t = report->table;

    QStringList test;
    QVariantList values;
    QString from = t;
    if (!report->amount.isEmpty())
        test.append(u"%1.%2 %3 0"_s.arg(
            t, report->amount, allOffices && allMonths && report->anyBalanceWhenAll ? u"<>"_s : u">"_s));
    if (!allOffices) {
        from += u" INNER JOIN QPegawai ON %1.NIP = QPegawai.NIP"_s.arg(t);
        test.append(u"QPegawai.NamaKantor = ?"_s);
        values.append(kantor);
    }
    if (!allMonths) {
        test.append(u"%1.Periode = ? AND %1.Tahun = ?"_s.arg(t));
        values += {periode, tahun};
    }

    QStringList formula;
    if (!allOffices)
        // The instalment reports' formulas have a blank after the "=".
        formula.append((report->amount.isEmpty() ? u"{Kantor.NamaKantor}= "_s : u"{Kantor.NamaKantor}="_s) + q(kantor));
    if (!report->amount.isEmpty())
        formula.append(u"{%1.%2}>0"_s.arg(t, report->amount));
    if (!allMonths)
        formula.append(periodFormula(t, periode, tahun));

    ReportChoice c;
    c.existence
        = {u"SELECT 1 FROM "_s + from + (test.isEmpty() ? QString() : u" WHERE "_s + test.join(u" AND "_s)), values};
    c.reportFile = report->reportFile;
    if (!allOffices)
        c.queryText = OfficeOfEmployee;
    c.formula = formula.join(u" and "_s);
    return c;
}

} // namespace choice

bool exists(const ReportChoice& choice)
{
    return db::exec(choice.existence.sql + u" LIMIT 1"_s, choice.existence.values).next();
}

} // namespace pg::reports

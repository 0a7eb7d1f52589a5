#include "LoanFixture.h"

#include "SecondCopy.h"

#include "core/Format.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Payroll.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::test::debt {

QString periodeOf(const QDate& date)
{
    return Format::namaBulan(date.month());
}

QString tahunOf(const QDate& date)
{
    return QString::number(date.year());
}

QStringList addEmployees()
{
    db::kantor::insert({u"KTR001"_s, u"KANTOR PUSAT"_s, u"JL. MERDEKA 1"_s});
    db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
    db::jabatan::insert({u"JAB001"_s, u"STAF"_s, u"KEUANGAN"_s, 0, 0});
    const QStringList names{u"ANI"_s, u"BUDI"_s, u"CITRA"_s};
    const QStringList nips{Ani, Budi, Citra};
    for (qsizetype i = 0; i < nips.size(); ++i) {
        db::Pegawai row;
        row.nip = nips[i];
        row.namaPegawai = names[i];
        row.tglLahir = QDate(1990, 1, 1);
        row.tglKerja = QDate(2024, 1, 2);
        row.statusPegawai = u"Tetap"_s;
        row.idJabatan = u"JAB001"_s;
        row.idBagian = u"BAG001"_s;
        row.idKantor = u"KTR001"_s;
        db::pegawai::table().insert(row);
    }
    return nips;
}

db::Pinjaman loan(const QString& kode, const QString& nip, const QDate& date, qint64 amount, int tenor)
{
    return {kode, nip, date, periodeOf(date), tahunOf(date), amount, tenor, double(amount) / tenor, amount,
        u"KEPERLUAN KELUARGA"_s};
}

void addLoan(db::JenisPinjaman jenis, const db::Pinjaman& row)
{
    db::loans::table(jenis).insert(row);
}

std::optional<db::Pinjaman> findLoan(db::JenisPinjaman jenis, const QString& kode)
{
    return db::loans::table(jenis).find({kode});
}

void deduct(db::JenisPinjaman jenis, const QString& kode, qint64 amount, const QDate& salaryMonth)
{
    db::Pinjaman row = *findLoan(jenis, kode);
    row.sisa -= amount;
    db::loans::table(jenis).update(row);
    const db::Potongan instalment{
        kode, row.nip, salaryMonth, periodeOf(salaryMonth), tahunOf(salaryMonth), double(amount), double(row.sisa)};
    db::potongan::insert(jenis, instalment);
}

void addAdvance(const QString& nip, const QDate& date, qint64 amount)
{
    db::kasbon::table().insert({nip, date, periodeOf(date), tahunOf(date), amount});
}

void clearAdvance(const QString& nip, const QDate& advanceDate, const QDate& salaryMonth)
{
    db::Kasbon row = *db::kasbon::find(nip, periodeOf(advanceDate), tahunOf(advanceDate));
    db::potKasbon::table().insert(
        {nip, periodeOf(salaryMonth), tahunOf(salaryMonth), row.periode, row.tahun, row.jmlKasbon});
    row.jmlKasbon = 0;
    db::kasbon::table().update(row);
}

QList<db::Kasbon> advancesOf(const QString& nip)
{
    QList<db::Kasbon> rows = db::kasbon::ofEmployee(nip);
    std::sort(
        rows.begin(), rows.end(), [](const db::Kasbon& a, const db::Kasbon& b) { return a.tglKasbon < b.tglKasbon; });
    return rows;
}

bool asOtherClerk(const QString& databaseFile, const Statements& statements)
{
    SecondCopy other(databaseFile);
    for (const auto& [statement, bound] : statements) {
        try {
            if (other.run(statement, bound) != 1) {
                QTest::qFail(qPrintable(statement + u": not one row changed"_s), __FILE__, __LINE__);
                return false;
            }
        } catch (const db::DbError& e) {
            QTest::qFail(qPrintable(statement + u": "_s + e.text()), __FILE__, __LINE__);
            return false;
        }
    }
    return true;
}

Statements otherSalaryDeducts(db::JenisPinjaman jenis, const QString& kode, qint64 amount, const QDate& month)
{
    const db::LoanColumns& c = db::loans::columns(jenis);
    const QString instalments = jenis == db::JenisPinjaman::Pinjaman ? u"Pot_Pinjaman"_s : u"Pot_Kendaraan"_s;
    return {{u"UPDATE %1 SET %2 = %2 - ? WHERE Kode = ?"_s.arg(c.table, c.sisa), {amount, kode}},
        {u"INSERT INTO %1 (Kode, NIP, Tgl_Bayar, Periode, Tahun, Jml_Angsuran, %2) "
         u"SELECT Kode, NIP, ?, ?, ?, ?, %2 FROM %3 WHERE Kode = ?"_s.arg(instalments, c.sisa, c.table),
            {month.toString(u"dd-MM-yyyy"_s), periodeOf(month), tahunOf(month), double(amount), kode}}};
}

Statements otherSalaryClears(const QString& nip, const QDate& advanceMonth, const QDate& salaryMonth)
{
    const QVariantList advance{nip, periodeOf(advanceMonth), tahunOf(advanceMonth)};
    return {{u"INSERT INTO Pot_Kasbon (NIP, Periode, Tahun, Kasbon_Periode, Kasbon_Tahun, Jml_Kasbon) "
             u"SELECT NIP, ?, ?, Periode, Tahun, Jml_Kasbon FROM Kasbon WHERE NIP = ? AND Periode = ? AND Tahun = ?"_s,
                QVariantList{periodeOf(salaryMonth), tahunOf(salaryMonth)} + advance},
        {u"UPDATE Kasbon SET Jml_Kasbon = 0 WHERE NIP = ? AND Periode = ? AND Tahun = ?"_s, advance}};
}

} // namespace pg::test::debt

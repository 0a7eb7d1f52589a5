#include "LoanFixture.h"

#include "core/Format.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Payroll.h"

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
    if (jenis == db::JenisPinjaman::Pinjaman)
        db::potPinjaman::insert(instalment);
    else
        db::potKendaraan::insert(instalment);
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

} // namespace pg::test::debt

/*
 * Fills the test database with a small payroll company for the slip tests: two offices, one
 * section, one grade and post, four employees, one March salary row each, and holiday-pay rows for
 * two of them. company() builds it all through employee() and salary(), which fix every value
 * except name, identity, office and dates, so slips can be compared amount by amount.
 */
#include "SlipsFixture.h"

#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/Thr.h"

using namespace Qt::StringLiterals;

namespace pg::test::slips {

namespace {

void employee(const QString& nip, const QString& nama, const QString& idKantor, const QDate& lahir, const QString& nik)
{
    db::Pegawai row;
    row.nip = nip;
    row.namaPegawai = nama;
    row.tglLahir = lahir;
    row.tglKerja = QDate(2015, 3, 1);
    row.idGolongan = u"2A"_s;
    row.idJabatan = u"JAB001"_s;
    row.idBagian = u"BAG001"_s;
    row.idKantor = idKantor;
    row.nikKtp = nik;
    db::pegawai::table().insert(row);
}

// Every row carries the same amounts: the earnings add to 4,350,000 and the deductions to
// 1,370,000.
db::Gaji salary(const QString& nip, const QString& kantor)
{
    db::Gaji row;
    row.nip = nip;
    row.tglGaji = QDate(2024, 3, 20);
    row.periode = Maret;
    row.tahun = Tahun;
    row.kantor = kantor;
    row.gajiPokok = 3500000;
    row.tunjangan = 500000;
    row.transport = 250000;
    row.insentif = 100000;
    row.iuranKoperasi = 50000;
    row.potonganKoperasi = 25000;
    row.jpk = 35000;
    row.pinjaman = 400000;
    row.kasbon = 100000;
    row.potonganKendaraan = 750000;
    row.keluarLain = 10000;
    return row;
}

} // namespace

void company()
{
    db::kantor::insert({u"KTR001"_s, Bandung, u"JL. ASIA AFRIKA 1"_s});
    db::kantor::insert({u"KTR002"_s, Bogor, u"JL. PAJAJARAN 2"_s});
    db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
    db::golongan::insert({u"2A"_s, 3000000});
    db::jabatan::insert({u"JAB001"_s, u"KASIR"_s, u"KEUANGAN"_s, 0, 0});

    employee(Dewi, u"Dewi Lestari"_s, u"KTR001"_s, QDate(1990, 5, 1), u"3273014105900001"_s);
    // Budi has no birth date, and Rina and Agus have no NIK on their employee rows.
    employee(Budi, u"BUDI SANTOSO"_s, u"KTR001"_s, QDate(), u"3273010101800002"_s);
    employee(Rina, u"RINA MARLINA"_s, u"KTR001"_s, QDate(1985, 12, 31), QString());
    employee(Agus, u"AGUS SETIAWAN"_s, u"KTR002"_s, QDate(1988, 2, 3), QString());
    // Rina's NIK is kept only in the tax record.
    db::DataPajak pajak;
    pajak.nip = Rina;
    pajak.nik = u"3273017112850003"_s;
    db::pegawaiPajak::save(pajak);

    for (const QString& nip : {Rina, Dewi, Budi})
        db::gaji::insert(salary(nip, Bandung));
    // Agus alone works at the second office and is paid under it.
    db::gaji::insert(salary(Agus, Bogor));

    // Only Dewi and Budi get holiday-pay rows.
    db::thr::table().insert({Dewi, u"DEWI LESTARI"_s, u"2A"_s, u"KASIR"_s, u"KEUANGAN"_s, Bandung, 3500000, 3000000, u"Maret"_s,
        Tahun, 108});
    db::thr::table().insert(
        {Budi, u"BUDI SANTOSO"_s, u"2A"_s, u"KASIR"_s, u"KEUANGAN"_s, Bandung, 3500000, 1750000, u"Maret"_s, Tahun, 6});
}

} // namespace pg::test::slips

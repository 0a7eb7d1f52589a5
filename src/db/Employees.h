#pragma once

#include "db/Table.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

// The employee tables: the master Pegawai, the transfer history Mutasi_Peg, the resignations
// Resign, and the view QPegawai that gives each employee with the names of office, department
// and position. Every operation throws DbError.

namespace pg::db {

// One row of Pegawai, the 20 columns in table order.
struct Pegawai
{
    QString nip;
    QString namaPegawai;
    QDate tglLahir;
    QString tempatLahir;
    QString alamat;
    QString jk;
    QString agama;
    QString status;
    QString statusPegawai;
    QString pendidikan;
    QDate tglKerja;
    qint64 gajiPokok = 0;
    qint64 tunjangan = 0;
    qint64 transport = 0;
    QString idGolongan;
    QString idJabatan;
    QString idBagian;
    QString idKantor;
    QString noTelp;
    QString nikKtp;
};

// An employee as QPegawai gives it: the Pegawai row with the names of its office, department
// and position (empty when the row they refer to is gone).
struct PegawaiLengkap : Pegawai
{
    QString namaKantor;
    QString bagian;
    QString jabatan;
};

// The transfer history of one employee: five slots of a date ("dd-mm-yyyy" text, empty when the
// slot is free) and the name of the office transferred to ("" when free).
struct Mutasi
{
    QString nip;
    QDate tglMut1;
    QString cabMut1;
    QDate tglMut2;
    QString cabMut2;
    QDate tglMut3;
    QString cabMut3;
    QDate tglMut4;
    QString cabMut4;
    QDate tglMut5;
    QString cabMut5;

    static constexpr int Slots = 5;
    // Slot 1..5.
    QDate tanggal(int slot) const;
    QString cabang(int slot) const;
    void setSlot(int slot, const QDate& tanggal, const QString& cabang);
};

struct Resign
{
    QString nip;
    QDate tglKeluar;
    QString alasanKeluar;
};

namespace pegawai {
const Table<Pegawai>& table();
} // namespace pegawai

namespace qpegawai {
// The view, read only.
const Table<PegawaiLengkap>& view();
// Every NIP on record, in order: the employee lists of the entry screens.
QStringList nips();
// What a salary takes from the employee: NIP, name, status, the three base amounts, grade and
// position IDs, and the names of position, department and office. The other members stay empty.
std::optional<PegawaiLengkap> forSalary(const QString& nip);
} // namespace qpegawai

namespace mutasi {
const Table<Mutasi>& table();
} // namespace mutasi

namespace resign {
const Table<Resign>& table();
} // namespace resign

} // namespace pg::db

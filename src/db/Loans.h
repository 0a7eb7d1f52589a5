#pragma once

#include "db/Table.h"

#include <QDate>
#include <QString>

// The loan tables Pinjaman and Kendaraan (vehicle loans: the same columns under other names)
// and the cash advances of Kasbon. Every operation throws DbError.

namespace pg::db {

// One loan or vehicle loan, the 10 columns in table order.
struct Pinjaman
{
    QString kode; // "PJM-0001" or "KDR-0001"
    QString nip;
    QDate tanggal; // Tgl_Pinjam or Tgl_Kendaraan
    QString periode;
    QString tahun;
    qint64 jumlah = 0; // Jml_Pinjaman or Jml_Kendaraan
    int tenor = 0;
    double jmlAngsuran = 0; // the amount divided by the tenor, with its fraction
    qint64 sisa = 0; // Sisa_Pinjaman or Sisa_Kendaraan: the balance still owed
    QString alasan; // Alasan_Pinjam or Alasan_Kendaraan
};

// One cash advance: an employee's advance of one period, 0 once a salary deducted it.
struct Kasbon
{
    QString nip;
    QDate tglKasbon;
    QString periode;
    QString tahun;
    qint64 jmlKasbon = 0;
};

// The two kinds of loan and the names their tables give the same columns.
enum class JenisPinjaman
{
    Pinjaman,
    Kendaraan,
};

struct LoanColumns
{
    QString table; // "Pinjaman"
    QString tanggal; // "Tgl_Pinjam"
    QString jumlah; // "Jml_Pinjaman"
    QString sisa; // "Sisa_Pinjaman"
    QString alasan; // "Alasan_Pinjam"
    QString prefix; // "PJM-"
};

namespace loans {
const LoanColumns& columns(JenisPinjaman jenis);
// Pinjaman or Kendaraan, keyed by Kode.
const Table<Pinjaman>& table(JenisPinjaman jenis);
} // namespace loans

namespace kasbon {
// One row per employee and period: NIP, Periode and Tahun identify an advance.
const Table<Kasbon>& table();
} // namespace kasbon

} // namespace pg::db

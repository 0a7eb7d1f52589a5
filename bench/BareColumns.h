// The column lists the bare baselines insert with, so that no baseline leans on column order.
#pragma once

#include <QByteArray>

namespace pg::bench::columns {

inline constexpr const char* Pegawai
    = "NIP, NamaPegawai, TglLahir, TempatLahir, Alamat, JK, Agama, Status, StatusPegawai, Pendidikan, TglKerja, "
      "GajiPokok, Tunjangan, Transport, IDGolongan, IDJabatan, IDBagian, IDKantor, NoTelp, NikKTP, Bank, "
      "NoRekening, NamaRekening";
inline constexpr const char* Pinjaman
    = "Kode, NIP, Tgl_Pinjam, Periode, Tahun, Jml_Pinjaman, Tenor, Jml_Angsuran, Sisa_Pinjaman, Alasan_Pinjam";
inline constexpr const char* Kendaraan = "Kode, NIP, Tgl_Kendaraan, Periode, Tahun, Jml_Kendaraan, Tenor, "
                                         "Jml_Angsuran, Sisa_Kendaraan, Alasan_Kendaraan";
inline constexpr const char* Kasbon = "NIP, Tgl_Kasbon, Periode, Tahun, Jml_Kasbon";
inline constexpr const char* PotPinjaman = "Kode, NIP, Tgl_Bayar, Periode, Tahun, Jml_Angsuran, Sisa_Pinjaman";
inline constexpr const char* PotKendaraan = "Kode, NIP, Tgl_Bayar, Periode, Tahun, Jml_Angsuran, Sisa_Kendaraan";
inline constexpr const char* PotKasbon = "NIP, Periode, Tahun, Kasbon_Periode, Kasbon_Tahun, Jml_Kasbon";
inline constexpr const char* Audit
    = "Id, Waktu, Pengguna, Komputer, Perintah, Aksi, Tabel, Kunci, NIP, Sebelum, Sesudah, Hash";

// A saved salary's columns: the five leading ones, every amount in the catalogue's order and the
// days of a part month.
QByteArray gaji();
// A staged line's: a salary's and the sheet's Prorata.
QByteArray gajiTemp();

// How many columns a list names.
int countOf(const QByteArray& list);
// "INSERT INTO table (list) VALUES (?, …)" with one mark for each column.
QByteArray insertInto(const char* table, const QByteArray& list);

} // namespace pg::bench::columns

// Table access of the employees: Pegawai, transfers, resignations, tax data and the view QPegawai.

#pragma once

#include "db/Audit.h"
#include "db/Table.h"
#include "db/TextRows.h"
#include "db/Usage.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The employee tables: the master Pegawai, the transfer history Mutasi_Peg, the resignations
// Resign, the full record of every transfer Riwayat_Mutasi, the tax and BPJS data Pegawai_Pajak,
// and the view QPegawai that gives each employee with the names of office, department and
// position. Every operation throws
// DbError; writes run inside the caller's db::Transaction when there is one.

namespace pg::db {

namespace engine {
struct Read;
} // namespace engine

// One row of Pegawai, the 23 columns in table order.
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
    // The account the net pay is transferred to: the bank's name as the clerk writes it, the
    // account number (digits only), the holder's name as the bank knows it. Empty when none is.
    QString bank;
    QString noRekening;
    QString namaRekening;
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

// One transfer as it happened: the employee's office, grade, position, department and base
// salary before and after it. Mutasi_Peg keeps only five slots of date and office name and
// starts again at slot 1 after the fifth; this table keeps every transfer for good.
struct RiwayatMutasi
{
    QString nip;
    int urutan = 0; // 1 for the employee's first transfer recorded here, then upward
    QDate tglMutasi;
    QString idKantorLama;
    QString namaKantorLama;
    QString idKantorBaru;
    QString namaKantorBaru;
    QString idGolonganLama;
    QString idGolonganBaru;
    QString idJabatanLama;
    QString idJabatanBaru;
    QString idBagianLama;
    QString idBagianBaru;
    qint64 gajiPokokLama = 0;
    qint64 gajiPokokBaru = 0;
};

// What the computation of BPJS and PPh 21 needs of an employee, kept beside Pegawai (one row per
// employee; an employee without a row has every field empty): the PTKP status at the start of the
// tax year, the NPWP and the NIK the tax office knows him by (digits only), the BPJS membership
// numbers, and whether he is enrolled in BPJS Kesehatan, JHT and JP. JKK and JKM follow the
// employment itself.
struct DataPajak
{
    QString nip;
    QString statusPtkp; // "TK/0" .. "K/3", or empty
    QString npwp;
    QString nik;
    QString noBpjsKesehatan;
    QString noBpjsKetenagakerjaan;
    int bpjsKesehatan = 0; // 1 when enrolled
    int jht = 0;
    int jp = 0;
};

// An employee whose tax data is not complete enough to compute his PPh 21.
struct PajakBelumLengkap
{
    QString nip;
    QString namaPegawai;
    QString namaKantor;
};

namespace pegawai {

// The employment status of an employee who has left.
inline const QString StatusKeluar = QStringLiteral("Keluar");

const Table<Pegawai>& table();
std::optional<Pegawai> find(const QString& nip);
// The employee's name alone, for a save that names the employee in its messages; none for an NIP
// of no employee.
std::optional<QString> nameOf(const QString& nip);

// The number proposed for a new employee on `today`: MMYY of today, then the running number
// one above the highest in use, shared by all months and years. The running number of a NIP is
// its last four characters when they are four digits; a NIP whose last four characters are
// anything else (typed by the user) does not count. After 9999 the running number starts again
// at 0001. A number in use (in any letter case) is never proposed: the next free running number
// of today's prefix is taken instead. None when all 9999 numbers of today's prefix are in use.
std::optional<QString> proposeNip(const QDate& today, const QStringList& nipsInUse);
// The same over the numbers in Pegawai.
std::optional<QString> nextNip(const QDate& today);

// A new employee, every column as given. An empty NIP or one longer than Nip::Length is refused,
// and so is a NIP in use (by the engine).
void insert(const Pegawai& row);
// Every column but NIP, Tunjangan and Transport (which only the salary screens write).
void updateData(const Pegawai& row);
// A transfer on `tanggal` to the office named `namaKantor`: the employee's StatusPegawai,
// TglKerja, GajiPokok and the four IDs as `row` holds them, the next slot of Mutasi_Peg, and a row
// of Riwayat_Mutasi with what the employee had before. Nothing else of the employee is written.
void transfer(const Pegawai& row, const QDate& tanggal, const QString& namaKantor);
// A resignation: a new Resign row, and the employee's StatusPegawai (nothing else of him).
void resign(const QString& nip, const QString& statusPegawai, const QDate& tglKeluar, const QString& alasan);
// The employee's payroll history, which is never deleted: his salaries, holiday allowances,
// loans, vehicle loans, cash advances and transfers, each kind with its count.
QList<Use> historyOf(const QString& nip);
// Why the employee must not be deleted, in the words of the employee screen: the history he has,
// and that a resignation is recorded with the status "Keluar". None when he has no history (or
// is no employee).
std::optional<QString> removeRefusal(const QString& nip);
// Deletes an employee without payroll history: the Pegawai row (exactly one) and his Mutasi_Peg
// row; his resignations stay. The history is counted again inside the delete's own write
// transaction (a savepoint of the caller's), so a salary another copy of the program saved since
// removeRefusal was asked is caught: then db::Refused with removeRefusal's text, and nothing is
// deleted.
void remove(const QString& nip);

// Whether an employment status says the employee has left: "Keluar", in any letter case.
bool hasLeft(const QString& statusPegawai);

// The bank account of an employee, as a sheet of accounts gives it.
struct Rekening
{
    QString nip;
    QString bank;
    QString noRekening;
    QString namaRekening;
};
// Why an account number cannot be stored as typed: empty for "no account", otherwise digits only,
// at most MaxDigitsRekening of them. None when it can.
inline constexpr int MaxDigitsRekening = 20;
std::optional<QString> rekeningRefusal(const QString& noRekening);
// Writes the accounts of many employees (only the three account columns), each change with its
// audit entry under `action`, inside the caller's transaction or one of its own. Refused
// (db::Refused, nothing written) when an NIP is no employee or an account number is refused.
void saveRekening(const QList<Rekening>& rows, audit::Action action = audit::Action::Import);

} // namespace pegawai

namespace pegawaiPajak {
const Table<DataPajak>& table();
// The employee's row; every field empty (and NIP set) when he has none.
DataPajak of(const QString& nip);
// Writes the employee's row, replacing the one he has. The PTKP status must be empty or one of
// pajak::statusPtkp(), NPWP and NIK are stored as pajak::npwp() and pajak::nik() give them (digits
// only); a value they refuse throws Refused with their words and nothing is written. The
// employee must exist.
void save(DataPajak row);
// The employees still working (status other than "Keluar") without a PTKP status, by NIP.
QList<PajakBelumLengkap> belumLengkap();
} // namespace pegawaiPajak

namespace qpegawai {
// The view, read only.
const Table<PegawaiLengkap>& view();
// Every NIP on record, in order: the employee lists of the entry screens.
QStringList nips();
std::optional<PegawaiLengkap> find(const QString& nip);
// Every employee by NIP, only the named columns of the view as text, in that order: the list
// of a screen or report of many employees. A name that is no column of the view fails.
TextRows listColumns(const QStringList& columns);
// What a salary takes from the employee: NIP, name, status, the three base amounts, grade and
// position IDs, the names of position, department and office, and the start date (a joiner's part
// month). The other members stay empty.
std::optional<PegawaiLengkap> forSalary(const QString& nip);
// The same for many employees at once (db/Batch.h), in no particular order.
QList<PegawaiLengkap> forSalaries(const QStringList& nips);
// The reads forSalaries runs, to ask for ahead.
QList<engine::Read> forSalariesReads(const QStringList& nips);
} // namespace qpegawai

namespace mutasi {
const Table<Mutasi>& table();
std::optional<Mutasi> find(const QString& nip);
// The slot of an existing row the next transfer goes to: the first of "slot 1 in use and slot 2
// free" (2), "slot 2 in use and slot 3 free" (3), "slot 3 in use and slot 4 free" (4) and "slot 4
// in use and slot 5 free" (5) that holds; otherwise 1, which starts again at slot 1 and empties
// slots 2 to 5. A slot is in use when its office is not empty.
int nextSlot(const Mutasi& row);
// Records a transfer of the employee: a new row with slot 1 when he has none, else the slot
// nextSlot gives (only that slot's two columns, or all ten when starting again).
void record(const QString& nip, const QDate& tanggal, const QString& namaKantor);
} // namespace mutasi

namespace resign {
const Table<Resign>& table();
void insert(const Resign& row);
// The employee's resignations, oldest first.
QList<Resign> of(const QString& nip);
// The resignations of many employees at once (db/Batch.h), in no particular order.
QList<Resign> ofEmployees(const QStringList& nips);
} // namespace resign

namespace riwayatMutasi {
const Table<RiwayatMutasi>& table();
// Appends the transfer as the employee's next one (urutan is set here).
void append(RiwayatMutasi row);
// The employee's transfers in the order they happened.
QList<RiwayatMutasi> of(const QString& nip);
} // namespace riwayatMutasi

} // namespace pg::db

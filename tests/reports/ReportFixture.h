#pragma once

#include <QList>
#include <QString>

// Rows for report tests, written by column name so that the fixtures say what they hold.
namespace pg::test::reports {

void office(const QString& id, const QString& name);
void employee(
    const QString& nip, const QString& name, const QString& idKantor, const QString& status = QStringLiteral("Tetap"));
// A salary: the six incomes (GajiPokok, Tunjangan, Transport, Insentif, Bonus, MasukLain) and the
// eight deductions (IuranKoperasi, PotonganKoperasi, JPK, Pinjaman, Kasbon, PotonganKendaraan,
// Absensi, KeluarLain).
void salary(const QString& nip, const QString& periode, const QString& tahun, const QString& kantor,
    const QList<qint64>& incomes, const QList<qint64>& deductions = {});
void allowance(const QString& nip, const QString& name, const QString& kantor, qint64 gajiPokok, qint64 thr,
    const QString& periode, const QString& tahun, int months);
void loan(const QString& kode, const QString& nip, const QString& periode, const QString& tahun, qint64 amount,
    int tenor, qint64 balance);
void vehicleLoan(const QString& kode, const QString& nip, const QString& periode, const QString& tahun, qint64 amount,
    int tenor, qint64 balance);
void advance(const QString& nip, const QString& periode, const QString& tahun, qint64 amount);
// An instalment row of Pot_Pinjaman or Pot_Kendaraan.
void instalment(const QString& table, const QString& kode, const QString& nip, const QString& periode,
    const QString& tahun, double amount, qint64 balance);
void transfer(const QString& nip, const QString& firstDate, const QString& firstOffice);

} // namespace pg::test::reports

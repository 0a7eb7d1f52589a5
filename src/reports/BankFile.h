// The month's net pay as the bank's payroll upload file, written in a bank's layout.

#pragma once

#include "db/Pengaturan.h"
#include "reports/BankLayout.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The month's net pay as the bank's payroll upload: every processed salary of a month (of one
// office or all) with the employee's account, written in a layout (BankLayout.h). The net is the
// salary's own (payroll::Salary::net over the stored amounts), read from the same rows as the
// salary report, so that the file's total is the report's net total. Widget-free.
namespace pg::reports::bankfile {

// One salary to pay.
struct Transfer
{
    QString nip;
    QString namaPegawai;
    QString kantor;
    QString bank;
    QString noRekening;
    QString namaRekening;
    qint64 jumlah = 0; // the net pay
};

// What the file is made of besides the salaries.
struct Context
{
    QString periode; // "Januari"
    QString tahun; // "2025"
    QDate tanggal; // the transfer date the header carries
    db::RekeningDebet debet;
};

struct Outcome
{
    // Why no file was made (the salaries without an account, a total that does not fit, a value
    // wider than its field, no salary to pay, a file that cannot be written); empty when made.
    QString refusal;
    QList<Transfer> paid; // in file order
    QList<Transfer> leftOut; // net of 0 or less: nothing to transfer
    QList<Transfer> withoutAccount; // the names that stopped the file
    qint64 total = 0; // of `paid`
    QByteArray content; // the file, in the layout's encoding
    bool writeFailed = false; // made, but the file could not be written

    bool made() const { return refusal.isEmpty(); }
};

// The processed salaries of the month (QGaji, as the salary report selects them: one office or
// every office, by office and NIP) with the employees' accounts. Throws DbError.
QList<Transfer> read(const std::optional<QString>& kantor, const QString& periode, const QString& tahun);

// Decides the file without the database: the salaries of net 0 or less are left out, any salary
// to pay without an account number stops the file, and the rest are written in the layout. The
// total is summed with overflow checks.
Outcome compose(const Layout& layout, const QList<Transfer>& salaries, const Context& context);

// read() and compose(), then the file written whole under a temporary name and renamed to
// `path`: an existing file is replaced only by a complete one, and nothing is written when the
// file is refused. The company's debit account comes from the settings. Throws DbError.
Outcome write(const Layout& layout, const std::optional<QString>& kantor, const QString& periode, const QString& tahun,
    const QDate& tanggal, const QString& path);

// The file name proposed for a month: "Transfer Gaji CABANG BANDUNG Januari 2025.csv" (or
// "SEMUA KANTOR"), with the characters no file name may hold replaced.
QString fileName(
    const Layout& layout, const std::optional<QString>& kantor, const QString& periode, const QString& tahun);

// The names of the salaries a list holds, as a message lists them: "07230001 SITI AMINAH (KANTOR
// PUSAT)", one a line.
QString listed(const QList<Transfer>& transfers);

} // namespace pg::reports::bankfile

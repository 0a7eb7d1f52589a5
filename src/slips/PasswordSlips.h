// The slips sent by e-mail: a locked PDF per employee, by the company's password rule.

#pragma once

#include "core/SlipPassword.h"
#include "printing/SlipGaji.h"
#include "printing/SlipThr.h"

#include <QDate>
#include <QList>
#include <QString>

#include <variant>

// The slips sent by e-mail: for a month (or a THR year) and an office, a PDF file per employee
// in a folder, each locked with the employee's password (printing/PdfLock.h), the password made
// by the company's rule (core/SlipPassword.h). A slip whose employee lacks what the rule needs
// is listed with the reason and never written unlocked. Widget-free: the screen and the command
// line both run it.
namespace pg::slips {

// One slip of a run: whose it is, the file it goes to, and its password or why it has none.
struct Slip
{
    QString nip;
    QString nama;
    QString berkas; // the file's name, without a folder
    slipPassword::Hasil password;
    std::variant<SlipGaji, SlipThr> isi;
};

// A line of a run's result: the file written (its whole path), or why the slip was not written.
struct Baris
{
    QString nip;
    QString nama;
    QString berkas;
    QString alasan;
};

struct Hasil
{
    QList<Baris> ditulis;
    QList<Baris> tidakDitulis;
    // Why the run stopped before writing any file (the slips could not be drawn); empty when it
    // ran through.
    QString gagal;
};

// "SlipGaji_03150007_2024-03.pdf": the NIP made safe for a file name, the month as a number
// (the month's name as it stands when the regional settings do not name it).
QString namaBerkasGaji(const QString& nip, const QString& periode, const QString& tahun);
// "SlipTHR_03150007_2024.pdf"
QString namaBerkasThr(const QString& nip, const QString& tahun);

// The office's saved salaries of the month, by NIP, each with its password by `aturan`, signed on
// `tanggal`. Throws db::DbError.
QList<Slip> slipGaji(const QString& periode, const QString& tahun, const QString& kantor, slipPassword::Aturan aturan,
    const QDate& tanggal);
// The office's holiday allowances of the year, by NIP. Throws db::DbError.
QList<Slip> slipThr(const QString& tahun, const QString& kantor, slipPassword::Aturan aturan, const QDate& tanggal);

// The files of `slips` that already stand in `folder` (the screen asks before it replaces them).
int adaDiFolder(const QString& folder, const QList<Slip>& slips);

// Writes every slip that has a password into `folder` as a locked PDF file of its own, each
// file whole or not at all; the others, and any whose file could not be written, are listed with
// the reason. `judul` titles the files; it names no employee. Reads no database.
Hasil tulis(const QString& folder, const QList<Slip>& slips, const QString& judul);

} // namespace pg::slips

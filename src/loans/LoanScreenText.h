// The names, captions and messages by which the vehicle-loan screen differs from the loan screen.

#pragma once

#include "db/Loans.h"

#include <QString>

namespace pg::loans {

// Everything by which the vehicle-loan screen differs from the loan screen, besides its table
// (db::loans::columns): names, captions, labels and messages. The two screens are one class.
struct LoanScreenText
{
    QString formName; // "FrmPinjaman": the screen's object name and menu form
    QString caption; // "Form Pinjaman"
    QString dateControl; // "DTPinjaman"
    QString amountControl; // "txtPinjaman"
    QString amountLabelControl; // "lblPinjaman"
    QString amountLabel; // "Jumlah Pinjaman:"
    QString reasonLabel; // "Alasan Peminjaman:"
    QString panel2; // status-bar panel 2 while the screen is open
    QString owes; // after "NIP = «NIP»": the employee still owes a loan of this kind
    QString deleteLead; // before «NIP» in the delete question
    QString saved;
    QString edited;
    QString showFailed;
    QString what; // "pinjaman", "pinjaman kendaraan": the kind in the screen's own messages
};

const LoanScreenText& loanScreenText(db::JenisPinjaman jenis);

} // namespace pg::loans

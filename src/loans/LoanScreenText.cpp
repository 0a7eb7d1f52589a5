// The texts of the loan screen and of the vehicle-loan screen.

#include "loans/LoanScreenText.h"

using namespace Qt::StringLiterals;

namespace pg::loans {

// Both texts are function-local statics built once, so the returned reference outlives every
// screen that holds it. Any kind other than Pinjaman gets the vehicle-loan texts.
const LoanScreenText& loanScreenText(db::JenisPinjaman jenis)
{
    // Each amountLabel ends in a colon, which the screen chops off for the amount's key rule.
    static const LoanScreenText pinjaman{
        .formName = u"FrmPinjaman"_s,
        .caption = u"Form Pinjaman"_s,
        .dateControl = u"DTPinjaman"_s,
        .amountControl = u"txtPinjaman"_s,
        .amountLabelControl = u"lblPinjaman"_s,
        .amountLabel = u"Jumlah Pinjaman:"_s,
        .reasonLabel = u"Alasan Peminjaman:"_s,
        .panel2 = u"Pinjaman"_s,
        .owes = u" masih punya hutang pinjaman."_s,
        .deleteLead = u"Data Pinjaman "_s,
        .saved = u"Data pinjaman berhasil di simpan."_s,
        .edited = u"Data pinjaman berhasil di edit."_s,
        .showFailed = u"Data pinjaman tidak bisa di tampilkan."_s,
        .what = u"pinjaman"_s,
    };
    static const LoanScreenText kendaraan{
        .formName = u"FrmKendaraan"_s,
        .caption = u"Form Kendaraan"_s,
        .dateControl = u"DTKendaraan"_s,
        .amountControl = u"txtKendaraan"_s,
        .amountLabelControl = u"lblKendaraan"_s,
        .amountLabel = u"Jumlah:"_s,
        .reasonLabel = u"Alasan:"_s,
        .panel2 = u"Kendaraan"_s,
        .owes = u" masih punya hutang pinjaman kendaraan."_s,
        .deleteLead = u"Data Pinjaman Kendaraan "_s,
        .saved = u"Data pinjaman kendaraan berhasil di simpan."_s,
        .edited = u"Data pinjaman kendaraan berhasil di edit."_s,
        .showFailed = u"Data pinjaman kendaraan tidak bisa di tampilkan."_s,
        .what = u"pinjaman kendaraan"_s,
    };
    return jenis == db::JenisPinjaman::Pinjaman ? pinjaman : kendaraan;
}

} // namespace pg::loans

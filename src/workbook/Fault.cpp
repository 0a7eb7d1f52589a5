// The status-bar text of each workbook fault.

#include "workbook/Fault.h"

using namespace Qt::StringLiterals;

namespace pg::workbook {

QString faultText(Fault fault)
{
    // Each fault maps to one short Indonesian text; None maps to empty text, so nothing is shown
    // when reading went well.
    switch (fault) {
    case Fault::None:
        return {};
    case Fault::Unreadable:
        return u"File tidak dapat dibaca"_s;
    case Fault::NotWorkbook:
        return u"Bukan file workbook"_s;
    case Fault::NoSheet1:
        return u"Sheet1 tidak ditemukan"_s;
    case Fault::Damaged:
        return u"File workbook rusak"_s;
    case Fault::Encrypted:
        return u"File workbook terkunci kata sandi"_s;
    case Fault::TooLarge:
        return u"File workbook terlalu besar"_s;
    case Fault::Dtd:
        return u"File workbook memuat DTD"_s;
    case Fault::Encoding:
        return u"Teks bukan UTF-8 yang sah"_s;
    // CellTooLong, RowOutOfRange and ColumnOutOfRange come from the limits in the read options
    // that the sheet readers check.
    case Fault::CellTooLong:
        return u"Isi sel terlalu panjang"_s;
    case Fault::RowOutOfRange:
        return u"Nomor baris di luar batas"_s;
    case Fault::ColumnOutOfRange:
        return u"Nomor kolom di luar batas"_s;
    case Fault::TooManyCells:
        return u"Isi Sheet1 terlalu banyak"_s;
    }
    // Reached only for a value outside the listed enumerators, such as an integer cast to Fault;
    // it gives empty text like None.
    return {};
}

} // namespace pg::workbook

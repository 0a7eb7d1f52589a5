#include "loans/Employee.h"

#include "core/Format.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace pg::loans {

void DaftarNIP(QComboBox* list)
{
    list->clear();
    list->addItems(db::qpegawai::nips());
    list->setCurrentIndex(-1);
}

std::optional<db::PegawaiLengkap> pegawai(const QString& nip)
{
    return db::qpegawai::view().find({nip});
}

QString unknownEmployee(const QString& nip)
{
    return u"NIP = "_s + nip + u" tidak ada dalam data pegawai."_s + u" Coba periksa kembali data pegawai!"_s;
}

QString periodeOf(const QDate& date)
{
    return Format::namaBulan(date.month());
}

QString tahunOf(const QDate& date)
{
    return date.toString(u"yyyy"_s);
}

} // namespace pg::loans

// The NIP list, the employee looked up in QPegawai, and the words for an unknown NIP.

#include "loans/Employee.h"

#include "core/Format.h"

#include <QComboBox>
#include <QStringListModel>

using namespace Qt::StringLiterals;

namespace pg::loans {

void DaftarNIP(QComboBox* list)
{
    // One model of plain strings: a large company has thousands of employees, and an item
    // object for each would make the window slow to open.
    // The list deletes the model it had made itself.
    list->setModel(new QStringListModel(db::qpegawai::nips(), list));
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

} // namespace pg::loans

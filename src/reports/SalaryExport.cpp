#include "reports/SalaryExport.h"

#include "db/Sql.h"
#include "payroll/calc/Salary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace pg::reports::salaryExport {

QStringList headings()
{
    return {u"NO"_s, u"NIP"_s, u"NamaPegawai"_s, u"Jabatan"_s, u"Bagian"_s, u"Gol"_s, u"Kantor"_s, u"GajiPokok"_s,
        u"Tunjangan"_s, u"Transport"_s, u"Insentif"_s, u"Bonus"_s, u"MasukLain"_s, u"Pinjaman"_s, u"Kasbon"_s,
        u"Absensi"_s, u"KeluarLain"_s, u"IuranKoperasi"_s, u"PotonganKoperasi"_s, u"JPK"_s, u"PotonganKendaraan"_s,
        u"GajiBersih"_s};
}

qint64 gajiBersih(const SalaryExportRow& row)
{
    // The net as every screen and slip derives it, so the sheet reconciles with the salaries.
    payroll::Salary salary;
    salary.setAmounts({row.gajiPokok, row.tunjangan, row.transport, row.insentif, row.bonus, row.masukLain,
        row.iuranKoperasi, row.potonganKoperasi, row.jpk, row.pinjaman, row.kasbon, row.potonganKendaraan, row.absensi,
        row.keluarLain});
    return salary.net();
}

QList<qint64> amounts(const SalaryExportRow& row)
{
    return {row.gajiPokok, row.tunjangan, row.transport, row.insentif, row.bonus, row.masukLain, row.pinjaman,
        row.kasbon, row.absensi, row.keluarLain, row.iuranKoperasi, row.potonganKoperasi, row.jpk,
        row.potonganKendaraan, gajiBersih(row)};
}

QList<SalaryExportRow> read(const std::optional<QString>& kantor, const QString& periode, const QString& tahun)
{
    QString sql = u"SELECT NIP, NamaPegawai, Jabatan, Bagian, IDGolongan, Kantor, GajiPokok, Tunjangan, Transport, "
                  "Insentif, BonusKWS, MasukLain, Pinjaman, Kasbon, Absensi, KeluarLain, IuranKoperasi, "
                  "PotonganKoperasi, JPK, PotonganKendaraan FROM QGaji "
                  "WHERE Periode = ? AND Tahun = ?"_s;
    QVariantList values{periode, tahun};
    if (kantor) {
        sql += u" AND Kantor = ?"_s;
        values.append(*kantor);
    }
    sql += u" ORDER BY Kantor, NIP"_s;
    return db::readRows(db::exec(sql, values), [](const QSqlQuery& q) {
        SalaryExportRow row;
        row.nip = q.value(u"NIP"_s).toString();
        row.namaPegawai = q.value(u"NamaPegawai"_s).toString();
        row.jabatan = q.value(u"Jabatan"_s).toString();
        row.bagian = q.value(u"Bagian"_s).toString();
        row.idGolongan = q.value(u"IDGolongan"_s).toString();
        row.kantor = q.value(u"Kantor"_s).toString();
        row.gajiPokok = q.value(u"GajiPokok"_s).toLongLong();
        row.tunjangan = q.value(u"Tunjangan"_s).toLongLong();
        row.transport = q.value(u"Transport"_s).toLongLong();
        row.insentif = q.value(u"Insentif"_s).toLongLong();
        row.bonus = q.value(u"BonusKWS"_s).toLongLong();
        row.masukLain = q.value(u"MasukLain"_s).toLongLong();
        row.pinjaman = q.value(u"Pinjaman"_s).toLongLong();
        row.kasbon = q.value(u"Kasbon"_s).toLongLong();
        row.absensi = q.value(u"Absensi"_s).toLongLong();
        row.keluarLain = q.value(u"KeluarLain"_s).toLongLong();
        row.iuranKoperasi = q.value(u"IuranKoperasi"_s).toLongLong();
        row.potonganKoperasi = q.value(u"PotonganKoperasi"_s).toLongLong();
        row.jpk = q.value(u"JPK"_s).toLongLong();
        row.potonganKendaraan = q.value(u"PotonganKendaraan"_s).toLongLong();
        return row;
    });
}

QString fileName(const QString& kantor, const QString& periode, const QString& tahun)
{
    QString name = u"Gaji %1 %2 %3"_s.arg(kantor, periode, tahun).simplified();
    // The characters no file name may hold on any of the systems a workbook travels to.
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'_';
    }
    // A name ending in a dot or a blank is cut short by some systems.
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    return name + u".xlsx"_s;
}

QString freeFile(const QString& folder, const QString& kantor, const QString& periode, const QString& tahun)
{
    const QString name = fileName(kantor, periode, tahun);
    const QString base = name.chopped(5); // without ".xlsx"
    const QDir dir(folder);
    QString path = dir.filePath(name);
    for (int number = 2; QFileInfo::exists(path) && number <= 999; ++number)
        path = dir.filePath(u"%1 (%2).xlsx"_s.arg(base).arg(number));
    return path;
}

} // namespace pg::reports::salaryExport

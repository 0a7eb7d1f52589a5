// The salary export: amounts in export order, rows read from QGaji, free file names.

#include "reports/SalaryExport.h"

#include "db/Sql.h"
#include "payroll/calc/Salary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::reports::salaryExport {

namespace {

// The amounts in the order the export lists them: the incomes, then the deductions, as the
// catalogue sides them, each side in the export order. An amount added later (the refund of
// PPh 21, an income) thus stands among the amounts it adds to, whatever its place in the order.
QList<const SalaryAmountInfo*> exported()
{
    QList<const SalaryAmountInfo*> list;
    for (const SalaryAmountInfo& amount : salaryCatalogue)
        list.append(&amount);
    std::sort(list.begin(), list.end(), [](const SalaryAmountInfo* a, const SalaryAmountInfo* b) {
        const bool aIncome = a->side == SalarySide::Income;
        const bool bIncome = b->side == SalarySide::Income;
        if (aIncome != bIncome)
            return aIncome;
        return a->exportOrder < b->exportOrder;
    });
    return list;
}

// The view's column an amount is read from: the export's bonus has its own.
QString sourceColumn(const SalaryAmountInfo& amount)
{
    return amount.member == &SalaryAmounts::bonus ? u"BonusKWS"_s : amount.column.toString();
}

} // namespace

QStringList headings()
{
    QStringList list{u"NO"_s, u"NIP"_s, u"NamaPegawai"_s, u"Jabatan"_s, u"Bagian"_s, u"Gol"_s, u"Kantor"_s};
    for (const SalaryAmountInfo* amount : exported())
        list.append(amount->exportHeading.toString());
    list.append(u"GajiBersih"_s);
    return list;
}

qint64 gajiBersih(const SalaryExportRow& row)
{
    // The net as every screen and slip derives it, so the sheet reconciles with the salaries.
    payroll::Salary salary;
    salary.setAmounts(row);
    return salary.net();
}

QList<qint64> amounts(const SalaryExportRow& row)
{
    QList<qint64> values;
    for (const SalaryAmountInfo* amount : exported())
        values.append(row.*amount->member);
    values.append(gajiBersih(row));
    return values;
}

QList<SalaryExportRow> read(const std::optional<QString>& kantor, const QString& periode, const QString& tahun)
{
    QStringList columns{u"NIP"_s, u"NamaPegawai"_s, u"Jabatan"_s, u"Bagian"_s, u"IDGolongan"_s, u"Kantor"_s};
    for (const SalaryAmountInfo& amount : salaryCatalogue)
        columns.append(sourceColumn(amount));
    QString sql = u"SELECT %1 FROM QGaji WHERE Periode = ? AND Tahun = ?"_s.arg(columns.join(u", "_s));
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
        for (const SalaryAmountInfo& amount : salaryCatalogue)
            row.*amount.member = q.value(sourceColumn(amount)).toLongLong();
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

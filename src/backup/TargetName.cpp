#include "backup/TargetName.h"

#include <QDir>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace pg::backup {

QString backupPrefix(const QDate& date)
{
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    return u"BackUp_"_s + indonesian.toString(date, u"dd-MMM-yyyy_"_s);
}

QString targetPath(const QString& folder, const QString& fileName, const QDate& date)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(backupPrefix(date) + fileName));
}

} // namespace pg::backup

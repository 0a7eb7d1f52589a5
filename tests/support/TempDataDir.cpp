#include "TempDataDir.h"

#include "core/AppPaths.h"
#include "core/CompanySettings.h"
#include "core/RegionalSettings.h"
#include "db/Database.h"

namespace pg::test {

TempDataDir::TempDataDir(Content content)
{
    db::closeConnection();
    AppPaths::setDataDir(m_dir.path());
    RegionalSettings::setCurrent(RegionalSettings());
    CompanySettings::setCurrent(CompanySettings());
    if (content == WithDatabase) {
        db::createDatabase(AppPaths::databaseFile());
        db::BukaKoneksi();
    }
}

TempDataDir::~TempDataDir()
{
    db::closeConnection();
    AppPaths::setDataDir(QString());
}

QString TempDataDir::databaseFile() const
{
    return AppPaths::databaseFile();
}

} // namespace pg::test

// Where the program keeps its files: the data directory, the database and the settings file.

#pragma once

#include <QFileDevice>
#include <QString>

namespace pg {

// Where the program keeps its files. The data directory holds the database file and the
// settings file; it defaults to the program's own directory and can be moved with
// --data-dir or the environment variable PENGGAJIAN_DATA_DIR.
class AppPaths
{
public:
    static inline const QString DatabaseFileName = QStringLiteral("QLV.Mdb");
    static inline const QString SettingsFileName = QStringLiteral("penggajian.ini");
    static inline const QString DataDirEnv = QStringLiteral("PENGGAJIAN_DATA_DIR");

    static QString dataDir();
    static void setDataDir(const QString& dir);
    static QString databaseFile();
    static QString settingsFile();
    // Directory of the executable: the clips and other shipped files lie beside it.
    static QString programDir();

    // Creates the folder with every missing folder above it, each readable by its owner only
    // (payroll data and password hashes live there); a folder that exists is left as it is.
    // False when it cannot be made.
    static bool makePrivateDir(const QString& dir);
    // Owner-only permissions for the program's own files.
    static inline constexpr auto PrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
};

} // namespace pg

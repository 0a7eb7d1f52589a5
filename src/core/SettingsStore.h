// penggajian.ini, the settings file several settings share in groups of their own, owner-only.

#pragma once

#include <QString>
#include <QVariantMap>

namespace pg {

// penggajian.ini, the program's own settings file, which several settings share: each keeps its
// values in a group of its own ("Regional", "Perusahaan", "Folder"). The file holds no secret,
// but what a clerk set is nobody else's to change: it is owner-only from its first byte on.
class SettingsStore
{
public:
    // No settings file is larger; a larger one (a file put there by mistake) counts as none.
    static constexpr qint64 MaxFileSize = 64 * 1024;

    // The values of one group by key; none when the file is missing or counts as none.
    static QVariantMap read(const QString& group);
    // Writes the values into the group and leaves every other value of the file as it is. A new
    // file is created owner-only before anything is written to it (the settings writer keeps the
    // permissions of the file it replaces), and one written by an older version, which may be
    // readable by everybody, is made owner-only. False when the file could not be written.
    static bool write(const QString& group, const QVariantMap& values);
};

} // namespace pg

// The start-up connection: read-only files and open failures explained, password asked.

#include "shell/KoneksiAwal.h"

#include "core/AppPaths.h"
#include "core/Platform.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ServerConnection.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"

#include <QDialog>
#include <QFileInfo>

#include <memory>

using namespace Qt::StringLiterals;

namespace pg {

namespace {

bool boleh(const QString& path, platform::Access akses)
{
    return platform::access(path, akses).ok();
}

// Why the file refuses to be written, as far as the system tells.
QString sebabHanyaBaca(const QString& path)
{
    switch (platform::access(path, platform::Access::Write).refusal) {
    case platform::Refusal::ReadOnlyMedium:
        return u" karena tersimpan di media yang hanya dapat dibaca"_s;
    case platform::Refusal::Denied:
        return u" karena file tidak boleh ditulisi oleh user ini"_s;
    case platform::Refusal::Locked:
        return u" karena file dikunci terhadap perubahan"_s;
    case platform::Refusal::None:
    case platform::Refusal::Exists:
    case platform::Refusal::Other:
        break;
    }
    return {};
}

// Why the file did not open, told from what the system shows of it; the engine's own words
// when nothing there explains it.
QString sebabGagal(const QString& path, const db::DbError& error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        return u"Folder data %1 tidak ada."_s.arg(folder);
    if (!QFileInfo::exists(path))
        return u"File database %1 tidak ada; database baru dibuat dengan --init-db."_s.arg(path);
    if (!boleh(path, platform::Access::Read))
        return u"File database %1 tidak boleh dibaca oleh user ini."_s.arg(path);
    // The journal files lie beside the database; without them it cannot be opened.
    if (!boleh(folder, platform::Access::CreateIn))
        return u"Folder %1 tidak boleh ditulisi, jadi database di dalamnya tidak dapat dibuka."_s.arg(folder);
    return u"Database %1 tidak dapat dibuka: %2"_s.arg(path, error.text());
}

} // namespace

std::optional<QString> bukaKoneksiAwal(QWidget* parent)
{
    const QString path = QFileInfo(AppPaths::databaseFile()).absoluteFilePath();
    for (;;) {
        try {
            db::BukaKoneksi();
            if (!db::isReadOnly())
                return std::nullopt;
        } catch (const db::DbError& error) {
            db::closeConnection();
            if (!db::chosenDatabase().isServer())
                return sebabGagal(path, error);
            // A server's database is no file of the data folder: the server's refusal says why.
            const db::ConnectionSettings& server = db::chosenDatabase();
            const db::server::Failure failure = db::server::classify(error.text());
            const QString sebab = db::server::explainMessage(error.text(), server);
            if (failure == db::server::Failure::PasswordNeeded || failure == db::server::Failure::WrongPassword) {
                // Typed for this session only: the program writes it nowhere.
                const QString prompt
                    = u"Password user %1 untuk server %2 :"_s.arg(server.user, db::server::serverName(server));
                const std::optional<QString> password = dialogs().password(parent,
                    failure == db::server::Failure::WrongPassword ? sebab + u"\n\n"_s + prompt : prompt,
                    u"Koneksi Database"_s);
                if (password) {
                    db::useServerPassword(*password);
                    continue;
                }
            }
            db::useServerPassword({});
            return u"Database %1 tidak dapat dibuka: %2"_s.arg(db::chosenDatabaseName(), sebab);
        }
        db::closeConnection();
        return u"Database %1 hanya dapat dibaca%2; perubahan tidak dapat disimpan."_s.arg(path, sebabHanyaBaca(path));
    }
}

} // namespace pg

namespace pg {

bool pesanKoneksiGagal(QWidget* parent, const QString& sebab)
{
    QString text = u"Koneksi Database Penggajian Gagal.., Coba Periksa Setting Database.."_s;
    if (!sebab.isEmpty())
        text += u"\n\n"_s + sebab;
    const QString title = u"Connection Database Error.."_s;
    const QString window = u"FrmSettingDatabase"_s;
    if (!frame::hasScreen(window)) {
        dialogs().message(parent, text, Icon::Information, Buttons::Ok, title);
        return false;
    }
    if (dialogs().message(
            parent, text + u"\n\nBuka Setting Database sekarang ?"_s, Icon::Question, Buttons::YesNo, title)
        != Answer::Yes)
        return false;
    const std::unique_ptr<QWidget> screen(frame::createScreen(window));
    auto* dialog = qobject_cast<QDialog*>(screen.get());
    // The window accepts only once it has saved the setting.
    return dialog && dialogs().exec(dialog) == QDialog::Accepted;
}

} // namespace pg

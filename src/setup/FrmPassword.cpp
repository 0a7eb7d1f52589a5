// The password change screen: each step checked on Enter before "&Simpan" is usable.

#include "setup/FrmPassword.h"
#include "ui_FrmPassword.h"

#include "db/Users.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace pg::setup {

FrmPassword::FrmPassword(QWidget* parent)
    : RecordScreen(parent)
    , m_ui(std::make_unique<Ui::FrmPassword>())
{
    m_ui->setupUi(this);
    keys::upperCase(m_ui->txtUser);
    // Each step hands on to the next on Enter: user, old password, new password, confirmation,
    // then "&Simpan".
    keys::onEnterAlways(m_ui->txtUser, [this] { userEntered(); });
    keys::onEnter(m_ui->txtPassword, [this] { oldPasswordEntered(); });
    keys::onEnterAlways(m_ui->txtPassword2, [this] { PilihFokus(m_ui->txtPassword3); });
    keys::onEnter(m_ui->txtPassword3, [this] { confirmationEntered(); });
    // A new password changed after it was confirmed has to be confirmed again.
    for (QLineEdit* box : {m_ui->txtPassword2, m_ui->txtPassword3})
        connect(box, &QLineEdit::textEdited, this, [this] { cmdSimpan()->setEnabled(false); });

    // The four boxes in step order; no search button and no delete, with this screen's own
    // messages for a failed edit, a finished edit and a failed look-up.
    Settings settings;
    settings.fields = {m_ui->txtUser, m_ui->txtPassword, m_ui->txtPassword2, m_ui->txtPassword3};
    settings.searchButton.clear();
    settings.deletes = false;
    // "&Tutup" stays usable while a password is changed.
    settings.closesWhileWorking = true;
    settings.openPanel2 = u"Password"_s;
    settings.editFailed = {u"Data tidak bisa di edit.., ada data yang salah.."_s, Icon::None, InformasiSystem};
    settings.edited = screens::Box{u"Password user telah berhasil di edit.."_s, Icon::Information, InformasiSystem};
    settings.showFailed = {u"Data user tidak bisa di tampilkan.."_s, Icon::Information, InformasiSystem};
    setupRecordScreen(std::move(settings));
}

FrmPassword::~FrmPassword() = default;

void FrmPassword::startNew()
{
    // A new change starts at the user box; the password boxes open only through the steps below.
    PilihFokus(m_ui->txtUser);
}

void FrmPassword::userEntered()
{
    // No answer ends the step here; false means the name matched no user, reported before the
    // focus goes back to the box.
    const std::optional<bool> found = lookUpTyped(
        m_ui->txtUser, {u"User Name belum diisi.."_s, Icon::Information, InformasiSystem}, m_ui->txtPassword);
    if (!found)
        return;
    if (!*found) {
        dialogs().message(this, u"User Name tidak terdaftar.."_s, Icon::Information, Buttons::Ok, InformasiSystem);
        PilihFokus(m_ui->txtUser);
        return;
    }
    showFound(true);
}

bool FrmPassword::findRow(const QString& key)
{
    const std::optional<db::User> row = db::login::find(key);
    // Replaces the typed text with the name as stored, so the password check and setPassword use
    // that exact name.
    if (row)
        m_ui->txtUser->setText(row->userName); // DaftarUser: the name as stored
    return row.has_value();
}

void FrmPassword::startEdit()
{
    // Saved only once the new password is confirmed.
    cmdSimpan()->setEnabled(false);
    // The old password comes first; the new-password boxes stay closed until it is accepted.
    PilihFokus(m_ui->txtPassword);
}

void FrmPassword::oldPasswordEntered()
{
    const QString userName = m_ui->txtUser->text();
    const QString password = m_ui->txtPassword->text();
    // The lambda borrows the two local strings; only whether check returned a user matters here.
    const std::optional<bool> accepted
        = lookUp([&userName, &password] { return db::login::check(userName, password).has_value(); });
    if (!accepted)
        return;
    if (!*accepted) {
        dialogs().message(this, u"Password lama salah.."_s, Icon::Critical, Buttons::Ok, InformasiSystem);
        PilihFokus(m_ui->txtPassword);
        return;
    }
    // Only a correct old password opens the box for the new one.
    enableAndFocus(m_ui->txtPassword2);
}

void FrmPassword::confirmationEntered()
{
    // An exact, case-sensitive comparison; two empty boxes also pass.
    if (m_ui->txtPassword2->text() != m_ui->txtPassword3->text()) {
        dialogs().message(
            this, u"Konfirmasi Password tidak sesuai..!"_s, Icon::Information, Buttons::Ok, InformasiSystem);
        PilihFokus(m_ui->txtPassword3);
        return;
    }
    // The one place "&Simpan" is enabled; editing either new-password box disables it again.
    enableAndFocus(cmdSimpan());
}

void FrmPassword::updateRow()
{
    // Writes the first new-password box, which confirmationEntered found equal to the second
    // before "&Simpan" could be used.
    db::login::setPassword(m_ui->txtUser->text(), m_ui->txtPassword2->text());
}

} // namespace pg::setup

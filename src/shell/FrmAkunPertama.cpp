// The first user's screen: name and password checked, the manager stored.

#include "shell/FrmAkunPertama.h"
#include "ui_FrmAkunPertama.h"

#include "db/DbError.h"
#include "db/Users.h"
#include "screens/DialogService.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace pg {

namespace {
// The caption of every message box this screen shows.
const QString InformasiSystem = u"Informasi System"_s;
}

FrmAkunPertama::FrmAkunPertama(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FrmAkunPertama>())
{
    ui->setupUi(this);
    // A fixed-size dialog with only a title bar and a close button, no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    // The label shows the level the new account gets; it cannot be changed here.
    ui->lblLevel->setText(db::LevelManager);

    // The login box upper-cases what is typed, so the new account is typed the same way.
    for (QLineEdit* box : {ui->txtUser, ui->txtPassword, ui->txtUlang})
        keys::upperCase(box);
    // Enter moves from the user name to the password, then to the repeated password.
    keys::onEnter(ui->txtUser, [this] { PilihFokus(ui->txtPassword); });
    keys::onEnter(ui->txtPassword, [this] { PilihFokus(ui->txtUlang); });
    // Enter on the repeated password focuses the save button and saves, just as a click would.
    keys::onEnter(ui->txtUlang, [this] {
        ui->cmdSimpan->setFocus();
        cmdSimpan_Click();
    });
    connect(ui->cmdSimpan, &QPushButton::clicked, this, &FrmAkunPertama::cmdSimpan_Click);
    connect(ui->cmdBatal, &QPushButton::clicked, this, &QDialog::reject);
}

FrmAkunPertama::~FrmAkunPertama() = default;

// Empty until cmdSimpan_Click has stored the account.
QString FrmAkunPertama::userName() const
{
    return m_userName;
}

// The checks run in order: name, password, repeat. The first one that fails shows its message,
// focuses its box and stops.
void FrmAkunPertama::cmdSimpan_Click()
{
    // The message box runs its own event loop, during which this dialog may be deleted; self turns
    // null then, and nothing is touched afterwards.
    const QPointer<FrmAkunPertama> self(this);
    const auto tolak = [&](const QString& pesan, QLineEdit* box) {
        dialogs().message(this, pesan, Icon::Information, Buttons::Ok, InformasiSystem);
        if (self)
            PilihFokus(box);
    };
    // "  ana " becomes "ANA". The password is neither trimmed nor compared case-blind.
    const QString nama = ui->txtUser->text().trimmed().toUpper();
    if (nama.isEmpty()) {
        tolak(u"User Name belum diisi.."_s, ui->txtUser);
        return;
    }
    if (ui->txtPassword->text().isEmpty()) {
        tolak(u"Password belum diisi.."_s, ui->txtPassword);
        return;
    }
    if (ui->txtPassword->text() != ui->txtUlang->text()) {
        // The repeat box is emptied so the password must be typed again.
        ui->txtUlang->clear();
        tolak(u"Ulangan password tidak sama, ketik ulang.."_s, ui->txtUlang);
        return;
    }
    try {
        Hourglass jam;
        // Only the very first account is made here; afterwards users come from "Setup User".
        if (!db::login::isEmpty()) {
            // If an account already exists, the dialog is rejected without inserting, so
            // userName() stays empty.
            reject();
            return;
        }
        db::login::insert(nama, ui->txtPassword->text(), db::LevelManager);
    } catch (const db::DbError&) {
        // On a database error the dialog stays open and userName() stays empty.
        dialogs().message(this, u"Data user gagal di simpan.."_s, Icon::Critical, Buttons::Ok, InformasiSystem);
        return;
    }
    // Set before the success message, so the name is ready once accept() returns to the caller.
    m_userName = nama;
    dialogs().message(this, u"Data user telah berhasil di simpan.."_s, Icon::Information, Buttons::Ok, InformasiSystem);
    if (self)
        accept();
}

} // namespace pg

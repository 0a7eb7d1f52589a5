#include "setup/FrmUser.h"
#include "ui_FrmUser.h"

#include "db/Users.h"
#include "screens/AnimationWindows.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace pg::setup {

FrmUser::FrmUser(QWidget* parent)
    : RecordScreen(parent)
    , m_ui(std::make_unique<Ui::FrmUser>())
{
    m_ui->setupUi(this);
    keys::upperCase(m_ui->txtUser);
    keys::onEnterAlways(m_ui->txtUser, [this] { userEntered(); });
    // An edit may leave the password empty to keep the stored one, so Enter moves on from an
    // empty box then; a new user needs a password.
    keys::onEnterAlways(m_ui->txtPassword, [this] {
        if (!m_ui->txtPassword->text().isEmpty() || ModeEdit)
            enableAndFocus(m_ui->cmbLevel);
    });
    m_ui->cmbLevel->setCompleter(nullptr);
    m_ui->cmbLevel->setInsertPolicy(QComboBox::NoInsert);
    keys::onEnterAlways(m_ui->cmbLevel, [this] {
        if (m_ui->cmbLevel->currentText().isEmpty()) {
            dialogs().message(this, u"Level user terisi.."_s, Icon::Information, Buttons::Ok, InformasiSystem);
            return;
        }
        enableAndFocus(cmdSimpan());
    });
    // Only what the user does to the level counts, not the screen emptying it.
    connect(m_ui->cmbLevel, &QComboBox::textActivated, this, [this] { cmdSimpan()->setEnabled(true); });
    connect(m_ui->cmbLevel->lineEdit(), &QLineEdit::textEdited, this, [this] { cmdSimpan()->setEnabled(true); });

    Settings settings;
    settings.openPanel2 = u"User"_s;
    settings.searchTitle = u"Sensitive Case.."_s;
    settings.notFoundLead = u"User Name = "_s;
    settings.editFailed = {u"Data tidak bisa di edit.., ada data yang salah.."_s, Icon::None, InformasiSystem};
    settings.idleAfterDeleteFailure = true;
    settings.showFailed = {u"Data user tidak bisa di tampilkan.."_s, Icon::Critical, QString()};
    settings.saved = screens::Box{u"Data user telah berhasil di simpan.."_s, Icon::Information, InformasiSystem};
    settings.edited = screens::Box{u"Data user telah berhasil di edit.."_s, Icon::Information, InformasiSystem};
    settings.deleted = screens::Box{u"Data user telah berhasil di hapus.."_s, Icon::Information, InformasiSystem};
    setupRecordScreen(std::move(settings));
}

FrmUser::~FrmUser() = default;

void FrmUser::startNew()
{
    PilihFokus(m_ui->txtUser);
}

void FrmUser::userEntered()
{
    const std::optional<bool> found = lookUpTyped(
        m_ui->txtUser, {u"User Name belum diisi.."_s, Icon::Information, InformasiSystem}, m_ui->txtPassword);
    if (!found)
        return;
    if (*found)
        showFound(true); // an existing user is shown instead of being added twice
    else
        PilihFokus(m_ui->txtPassword);
}

void FrmUser::startEdit()
{
    m_ui->txtUser->setEnabled(false);
    PilihFokus(m_ui->txtPassword);
}

void FrmUser::insertRow()
{
    db::login::insert(m_ui->txtUser->text(), m_ui->txtPassword->text(), m_ui->cmbLevel->currentText());
}

void FrmUser::updateRow()
{
    db::login::update(m_ui->txtUser->text(), m_ui->txtPassword->text(), m_ui->cmbLevel->currentText());
}

void FrmUser::removeRow()
{
    db::login::remove(m_ui->txtUser->text());
}

QString FrmUser::deleteQuestion() const
{
    return u"Data User "_s + m_ui->txtUser->text() + u" Akan di hapus..?"_s;
}

bool FrmUser::findRow(const QString& key)
{
    const std::optional<db::User> row = db::login::find(key);
    if (row)
        DaftarUser(*row);
    return row.has_value();
}

void FrmUser::DaftarUser(const db::User& row)
{
    m_ui->txtUser->setText(row.userName);
    // The stored password is a hash: nothing to show.
    m_ui->txtPassword->clear();
    m_ui->cmbLevel->setEditText(row.level);
}

void FrmUser::afterDelete()
{
    showDeleteWindow(this);
    showBox(*settings().deleted);
    Semula();
    cmdTutup()->setEnabled(true);
    cmdSimpan()->setEnabled(false);
}

} // namespace pg::setup

// The user screen: users looked up on Enter, passwords never shown, the last manager refused.

#include "setup/FrmUser.h"
#include "ui_FrmUser.h"

#include "db/DbError.h"
#include "db/Users.h"
#include "screens/AnimationWindows.h"
#include "screens/KeyRules.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace pg::setup {

namespace {

// The row access that bindRows works through. Find, insert, update and remove each go straight to
// db::login, keyed by the user name. Find hands back an empty password, so a stored password never
// reaches the screen. Insert and update pass the password box as typed, which an edit may leave
// empty.
db::RowAccess<FrmUser::Row> userAccess()
{
    db::RowAccess<FrmUser::Row> access;
    access.find = [](const QString& key) -> std::optional<FrmUser::Row> {
        if (const std::optional<db::User> user = db::login::find(key))
            return FrmUser::Row{user->userName, QString(), user->level};
        return std::nullopt;
    };
    access.insert = [](const FrmUser::Row& row) { db::login::insert(row.userName, row.password, row.level); };
    access.update = [](const FrmUser::Row& row) { db::login::update(row.userName, row.password, row.level); };
    access.remove = [](const FrmUser::Row& row) { db::login::remove(row.userName); };
    return access;
}

} // namespace

FrmUser::FrmUser(QWidget* parent)
    : RecordScreen(parent)
    , m_ui(std::make_unique<Ui::FrmUser>())
{
    m_ui->setupUi(this);
    keys::upperCase(m_ui->txtUser);
    // Enter on the name runs the lookup in userEntered.
    keys::onEnterAlways(m_ui->txtUser, [this] { userEntered(); });
    // An edit may leave the password empty to keep the stored one, so Enter moves on from an
    // empty box then; a new user needs a password.
    keys::onEnterAlways(m_ui->txtPassword, [this] {
        if (!m_ui->txtPassword->text().isEmpty() || mode() == Mode::Editing)
            enableAndFocus(m_ui->cmbLevel);
    });
    // Without a completer and with NoInsert, typed text stays in the edit box and is never added
    // to the list, so the list holds only the levels put there.
    m_ui->cmbLevel->setCompleter(nullptr);
    m_ui->cmbLevel->setInsertPolicy(QComboBox::NoInsert);
    keys::onEnterAlways(m_ui->cmbLevel, [this] {
        // An empty level stops Enter here. Whether the text is a listed level is checked only by
        // refusal() at save.
        if (m_ui->cmbLevel->currentText().isEmpty()) {
            dialogs().message(this, u"Level user terisi.."_s, Icon::Information, Buttons::Ok, InformasiSystem);
            return;
        }
        enableAndFocus(cmdSimpan());
    });
    // Only what the user does to the level counts, not the screen emptying it.
    connect(m_ui->cmbLevel, &QComboBox::textActivated, this, [this] { cmdSimpan()->setEnabled(true); });
    // textEdited comes only from typing, not from setEditText, so DaftarUser filling the level
    // leaves Save as it was.
    connect(m_ui->cmbLevel->lineEdit(), &QLineEdit::textEdited, this, [this] { cmdSimpan()->setEnabled(true); });

    // The lookups, saves and deletes read the screen through shownRow and fill it through
    // DaftarUser.
    bindRows<Row>(
        userAccess(), [this] { return shownRow(); }, [this](const Row& row) { DaftarUser(row); });

    Settings settings;
    // The fields in input order: name, password, level.
    settings.fields = {m_ui->txtUser, m_ui->txtPassword, m_ui->cmbLevel};
    settings.searchMaxLength = m_ui->txtUser->maxLength();
    settings.openPanel2 = u"User"_s;
    settings.searchTitle = u"Sensitive Case.."_s;
    settings.notFoundLead = u"User Name = "_s;
    settings.keyTakenLead = u"User "_s;
    settings.editFailed = {u"Data tidak bisa di edit.., ada data yang salah.."_s, Icon::None, InformasiSystem};
    settings.idleAfterDeleteFailure = true;
    settings.showFailed = {u"Data user tidak bisa di tampilkan.."_s, Icon::Critical, QString()};
    settings.saved = screens::Box{u"Data user telah berhasil di simpan.."_s, Icon::Information, InformasiSystem};
    settings.edited = screens::Box{u"Data user telah berhasil di edit.."_s, Icon::Information, InformasiSystem};
    settings.deleted = screens::Box{u"Data user telah berhasil di hapus.."_s, Icon::Information, InformasiSystem};
    settings.idleAfterDeleteMessage = true;
    setupRecordScreen(std::move(settings));
}

FrmUser::~FrmUser() = default;

void FrmUser::startNew()
{
    PilihFokus(m_ui->txtUser);
}

void FrmUser::userEntered()
{
    // An empty result means no lookup was finished, for example an empty name refused with the
    // message, so the screen is left as it is.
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
    // Update and remove find the user by name, so the name is locked during an edit and a user
    // cannot be renamed.
    m_ui->txtUser->setEnabled(false);
    PilihFokus(m_ui->txtPassword);
}

FrmUser::Row FrmUser::shownRow() const
{
    // A level typed in another letter case is the listed one.
    const QString typed = m_ui->cmbLevel->currentText();
    // Only the name is trimmed; spaces in a password count. A level that levelOf does not
    // recognise is kept as typed, so refusal() can reject it against db::Levels.
    return {m_ui->txtUser->text().trimmed(), m_ui->txtPassword->text(), db::login::levelOf(typed).value_or(typed)};
}

std::optional<screens::Refusal> FrmUser::refusal() const
{
    // The checks run in order, and the first that fails returns its message together with the
    // widget to focus: name, empty level, unlisted level, last manager.
    const Row row = shownRow();
    if (row.userName.isEmpty())
        return screens::Refusal{{u"User Name belum diisi.."_s, Icon::Information, InformasiSystem}, m_ui->txtUser};
    if (row.level.isEmpty())
        return screens::Refusal{{u"Level user terisi.."_s, Icon::Information, InformasiSystem}, m_ui->cmbLevel};
    if (!db::Levels.contains(row.level)) {
        return screens::Refusal{
            {u"Level user harus Menejer atau User.."_s, Icon::Information, InformasiSystem}, m_ui->cmbLevel};
    }
    // Only an edit that sets a level other than manager can take away the last manager. A new
    // user, or an edit that keeps the manager level, skips the query. For example, with A the only
    // manager, editing A to another level is refused.
    if (mode() == Mode::Editing && row.level != db::LevelManager) {
        try {
            if (db::login::isLastManager(row.userName)) {
                return screens::Refusal{
                    {u"User %1 adalah Menejer terakhir; levelnya tidak dapat diubah.."_s.arg(row.userName),
                        Icon::Information, InformasiSystem},
                    m_ui->cmbLevel};
            }
        } catch (const db::DbError&) {
            // The edit itself reports a database that cannot be read.
        }
    }
    return std::nullopt;
}

std::optional<screens::Box> FrmUser::deleteRefusal() const
{
    const QString userName = m_ui->txtUser->text();
    // The name box is upper-cased, so the comparison ignores case; otherwise the logged-in user
    // typed in another case could delete their own account.
    if (userName.compare(frame::currentUser(), Qt::CaseInsensitive) == 0)
        return screens::Box{u"User %1 sedang login; user sendiri tidak dapat di hapus.."_s.arg(userName),
            Icon::Information, InformasiSystem};
    try {
        // Asked even for a non-manager. If the database cannot be read, the delete goes on and
        // reports the failure itself.
        if (db::login::isLastManager(userName))
            return screens::Box{u"User %1 adalah Menejer terakhir dan tidak dapat di hapus.."_s.arg(userName),
                Icon::Information, InformasiSystem};
    } catch (const db::DbError&) {
        // The delete itself reports a database that cannot be read.
    }
    return std::nullopt;
}

QString FrmUser::deleteQuestion() const
{
    return u"Data User "_s + m_ui->txtUser->text() + u" Akan di hapus..?"_s;
}

void FrmUser::DaftarUser(const Row& row)
{
    m_ui->txtUser->setText(row.userName);
    // The stored password is a hash: nothing to show.
    m_ui->txtPassword->clear();
    // setEditText shows the stored level without picking a list item, and emits no textEdited, so
    // Save is not enabled.
    m_ui->cmbLevel->setEditText(row.level);
}

} // namespace pg::setup

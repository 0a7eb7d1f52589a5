// The database setting window: the choice shown, the server tried, the setting saved.

#include "setup/FrmSettingDatabase.h"
#include "ui_FrmSettingDatabase.h"

#include "db/Database.h"
#include "db/ServerConnection.h"
#include "screens/DialogService.h"
#include "screens/ScreenRoutines.h"

#include <QIntValidator>

using namespace Qt::StringLiterals;

namespace pg::setup {

namespace {

// The title of every message box this window shows.
const QString Title = u"Setting Database"_s;

} // namespace

FrmSettingDatabase::FrmSettingDatabase(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::FrmSettingDatabase>())
{
    m_ui->setupUi(this);
    // The validator stops typing outside 1 to 65535, but an empty box still passes it, so isian
    // checks the range again.
    m_ui->txtPort->setValidator(new QIntValidator(1, 65535, m_ui->txtPort));
    connect(m_ui->optLokal, &QRadioButton::toggled, this, &FrmSettingDatabase::pilihanBerubah);
    connect(m_ui->optServer, &QRadioButton::toggled, this, &FrmSettingDatabase::pilihanBerubah);
    connect(m_ui->cmdTes, &QPushButton::clicked, this, &FrmSettingDatabase::TesKoneksi);
    connect(m_ui->cmdSimpan, &QPushButton::clicked, this, &FrmSettingDatabase::Simpan);
    connect(m_ui->cmdBatal, &QPushButton::clicked, this, &QDialog::reject);
    tampilkan(db::ConnectionSettings::load());
    TengahForm(this);
}

FrmSettingDatabase::~FrmSettingDatabase() = default;

void FrmSettingDatabase::tampilkan(const db::ConnectionSettings& settings)
{
    (settings.isServer() ? m_ui->optServer : m_ui->optLokal)->setChecked(true);
    m_ui->txtHost->setText(settings.host);
    m_ui->txtPort->setText(QString::number(settings.port));
    m_ui->txtDatabase->setText(settings.database);
    m_ui->txtUser->setText(settings.user);
    // Called directly because setChecked on a button already checked emits no toggled signal, and
    // the server frame would keep its designer state.
    pilihanBerubah();
}

void FrmSettingDatabase::pilihanBerubah()
{
    // The server's boxes keep what was typed while the local file is chosen, so that switching
    // back and forth loses nothing.
    m_ui->fraServer->setEnabled(m_ui->optServer->isChecked());
}

std::optional<db::ConnectionSettings> FrmSettingDatabase::isian()
{
    db::ConnectionSettings settings;
    // For the local file the default record is returned and none of the server boxes are read or
    // checked.
    if (!m_ui->optServer->isChecked())
        return settings;
    settings.engine = db::ConnectionSettings::Engine::Postgres;
    settings.host = m_ui->txtHost->text().trimmed();
    settings.database = m_ui->txtDatabase->text().trimmed();
    settings.user = m_ui->txtUser->text().trimmed();
    // toInt sets portRead false for text that is not a number: "5432" gives 5432, "54a" fails.
    bool portRead = false;
    const int port = m_ui->txtPort->text().trimmed().toInt(&portRead);
    // Shows the message, puts the focus in the box to fix and yields nullopt, so each check below
    // returns through it.
    const auto kurang = [this](const QString& text, QWidget* box) {
        dialogs().message(this, text, Icon::Information, Buttons::Ok, Title);
        box->setFocus();
        return std::nullopt;
    };
    // Checked in the order port, database, user; only the first problem is reported. An empty host
    // is not refused here.
    if (!portRead || port < 1 || port > 65535)
        return kurang(u"Port harus angka 1 sampai 65535 !"_s, m_ui->txtPort);
    settings.port = port;
    if (settings.database.isEmpty())
        return kurang(u"Isi Nama Database !"_s, m_ui->txtDatabase);
    if (settings.user.isEmpty())
        return kurang(u"Isi User !"_s, m_ui->txtUser);
    return settings;
}

void FrmSettingDatabase::TesKoneksi()
{
    const std::optional<db::ConnectionSettings> settings = isian();
    if (!settings)
        return;
    db::server::Attempt attempt;
    {
        const Hourglass jam;
        // The inner scope ends the hourglass before any prompt or message appears.
        attempt = db::server::probe(*settings);
    }
    // When the server asks for a password, the user is prompted and the probe is repeated once
    // with it; cancelling ends the test silently.
    if (attempt.failure == db::server::Failure::PasswordNeeded) {
        // Typed for this one try; the program keeps it nowhere.
        const std::optional<QString> password = dialogs().password(this,
            u"Password user %1 untuk server %2 :"_s.arg(settings->user, db::server::serverName(*settings)),
            u"Tes Koneksi"_s);
        if (!password)
            return;
        const Hourglass jam;
        attempt = db::server::probe(*settings, *password);
    }
    // On success the message also says whether the database already holds payroll data or still
    // needs the copy.
    if (attempt.ok()) {
        const QString isi = attempt.holdsPayroll
            ? u"Database ini sudah berisi data Penggajian."_s
            : u"Database ini masih kosong: salin data ke server dengan perintah penggajian --copy-to-server."_s;
        dialogs().message(
            this, db::server::explain(attempt.failure, *settings) + u'\n' + isi, Icon::Information, Buttons::Ok, Title);
        return;
    }
    QString text = db::server::explain(attempt.failure, *settings);
    // The server's own text is added only for a failure of the Other kind.
    if (attempt.failure == db::server::Failure::Other && !attempt.detail.isEmpty())
        text += u"\n\nPesan server: "_s + attempt.detail;
    dialogs().message(this, text, Icon::Critical, Buttons::Ok, Title);
}

void FrmSettingDatabase::Simpan()
{
    const std::optional<db::ConnectionSettings> settings = isian();
    if (!settings)
        return;
    // A failed save keeps the window open with the boxes as typed.
    if (!settings->save()) {
        dialogs().message(this, u"Setting database gagal di simpan.."_s, Icon::Critical, Buttons::Ok, Title);
        return;
    }
    // Without a database open (the start-up could not open one) the program tries the new setting
    // as soon as the window closes; a running session keeps its database.
    dialogs().message(this,
        db::isOpen() ? u"Setting database sudah di simpan. Perubahan berlaku saat program dijalankan lagi."_s
                     : u"Setting database sudah di simpan. Program membuka database itu sekarang."_s,
        Icon::Information, Buttons::Ok, Title);
    // Closes with Accepted only after a save, so an opener can tell saving from "Batal".
    accept();
}

} // namespace pg::setup

// The mass run's report window: copying its text and saving it to a file.

#include "payroll/FrmLaporanMasal.h"
#include "ui_FrmLaporanMasal.h"

#include "screens/DialogService.h"

#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace pg::payroll {

// The dialog takes the report once. Afterwards Salin and Simpan work from what the text box holds,
// read back through text(), not from the string passed in.
FrmLaporanMasal::FrmLaporanMasal(const QString& text, const QString& fileName, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::FrmLaporanMasal>())
    , m_fileName(fileName)
{
    m_ui->setupUi(this);
    // Each line starts with its NIP in a column of its own.
    m_ui->txtLaporan->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_ui->txtLaporan->setPlainText(text);
    connect(m_ui->cmdSalin, &QPushButton::clicked, this, &FrmLaporanMasal::Salin);
    connect(m_ui->cmdSimpan, &QPushButton::clicked, this, &FrmLaporanMasal::Simpan);
    connect(m_ui->cmdTutup, &QPushButton::clicked, this, &QDialog::accept);
}

FrmLaporanMasal::~FrmLaporanMasal() = default;

QString FrmLaporanMasal::text() const
{
    return m_ui->txtLaporan->toPlainText();
}

void FrmLaporanMasal::Salin()
{
    QGuiApplication::clipboard()->setText(text());
}

void FrmLaporanMasal::Simpan()
{
    // The save dialog opens in the home folder with the offered name. An empty path means the user
    // chose no file, and nothing is written.
    const QString path
        = dialogs().saveFile(this, u"Simpan Laporan"_s, QDir::home().filePath(m_fileName), u"File Teks (*.txt)"_s);
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit therefore leaves any file already at the path as it was,
    // and all three give the same message.
    QSaveFile file(path);
    const QByteArray bytes = text().toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(bytes) != bytes.size() || !file.commit()) {
        dialogs().message(this, u"Laporan tidak dapat disimpan ke %1 ..!"_s.arg(QDir::toNativeSeparators(path)),
            Icon::Critical, Buttons::Ok, u"Informasi System"_s);
        return;
    }
}

} // namespace pg::payroll

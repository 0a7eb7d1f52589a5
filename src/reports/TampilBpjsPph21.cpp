// The BPJS and PPh 21 report screen: report or workbook, statements as PDF, the year's list.

#include "reports/TampilBpjsPph21.h"
#include "ui_TampilBpjsPph21.h"

#include "core/Clock.h"
#include "db/DbError.h"
#include "reports/BuktiPotongFiles.h"
#include "reports/StatutoryReports.h"
#include "reports/StatutoryWorkbook.h"
#include "screens/DesktopFiles.h"
#include "screens/DialogService.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

// Database errors are logged here with the driver's own text, while the clerk is shown only
// CannotRead.
Q_LOGGING_CATEGORY(lcStatutoryReports, "penggajian.reports.statutory")

namespace pg::reports {

namespace desktop = screens::desktop;

namespace {

// The single message shown for any DbError from the reads on this screen.
const QString CannotRead = u"Data BPJS dan PPh 21 tidak dapat dibaca dari database."_s;

// A file name part without the characters a file system refuses.
QString filePart(const QString& text)
{
    QString part = text;
    // Only letters, digits and '-' are kept; for example "Kantor Pusat/2" becomes
    // "Kantor_Pusat_2", since spaces and dots are replaced too.
    for (QChar& c : part) {
        if (!c.isLetterOrNumber() && c != u'-')
            c = u'_';
    }
    return part;
}

// The path a save dialog gave, with the extension added when the clerk typed none.
QString withSuffix(QString path, const QString& suffix)
{
    // For example "bukti" becomes "bukti.pdf", while "laporan.v2" is kept as it is because "v2"
    // counts as its suffix. A cancelled dialog's empty path stays empty for the caller to check.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + suffix;
    return path;
}

} // namespace

// Sets up the month-report controls and the tax-year controls. The employee list is filled only
// after the tax year's text is set, so that it lists the employees of the year shown.
TampilBpjsPph21::TampilBpjsPph21(QWidget* parent)
    : ReportScreen(parent)
    , m_ui(std::make_unique<Ui::TampilBpjsPph21>())
{
    m_ui->setupUi(this);

    setupOfficeAndMonth(m_ui->cmbKantor, m_ui->cmbPeriode, m_ui->cmbTahun, m_ui->cmdTampilkan, statutory::daftarKantor);

    // The tax year: the years with figures, the latest first, showing the current year (the
    // statement of an employee who leaves is made during the year, everyone's in December) and
    // last year in January, when last year's statements are handed out.
    keys::upperCase(m_ui->cmbTahunPajak);
    const QDate today = Clock::today();
    m_ui->cmbTahunPajak->setEditText(QString::number(today.month() == 1 ? today.year() - 1 : today.year()));
    fillList(m_ui->cmbTahunPajak, statutory::daftarTahun);
    keys::typeAhead(m_ui->cmbPegawai);
    isiPegawai();
    // Choosing a year from the list and pressing Enter on a typed year both refill the employee
    // list, so it always belongs to the year in the box.
    connect(m_ui->cmbTahunPajak, &QComboBox::activated, this, [this] {
        isiPegawai();
        moveTo(m_ui->cmbPegawai);
    });
    keys::onEnter(m_ui->cmbTahunPajak, [this] {
        isiPegawai();
        moveTo(m_ui->cmbPegawai);
    });
    keys::onEnter(m_ui->cmbPegawai, [this] { moveTo(m_ui->cmdBuktiPotong); });
    connect(m_ui->cmdBuktiPotong, &QPushButton::clicked, this, &TampilBpjsPph21::cmdBuktiPotong_Click);
    connect(m_ui->cmdDaftarTahunan, &QPushButton::clicked, this, &TampilBpjsPph21::cmdDaftarTahunan_Click);

    setupReportScreen(m_ui->cmbKantor, m_ui->cmdTampilkan, m_ui->cmdTutup, [this] { cmdTampilkan_Click(); });
}

TampilBpjsPph21::~TampilBpjsPph21() = default;

// Rebuilds the employee list for the tax year in the box. SemuaPegawai is added first and then
// shown, so an employee chosen for another year does not carry over.
void TampilBpjsPph21::isiPegawai()
{
    const QString tahun = entryText(m_ui->cmbTahunPajak);
    m_ui->cmbPegawai->clear();
    m_ui->cmbPegawai->addItem(SemuaPegawai);
    fillList(m_ui->cmbPegawai, [&tahun] { return statutory::daftarPegawai(tahun); });
    m_ui->cmbPegawai->setEditText(SemuaPegawai);
}

void TampilBpjsPph21::cmdTampilkan_Click()
{
    const QString kantor = entryText(m_ui->cmbKantor);
    const QString periode = entryText(m_ui->cmbPeriode);
    const QString tahun = entryText(m_ui->cmbTahun);
    // The check box decides between writing a workbook and showing the report on screen, with the
    // same office, month and year.
    if (m_ui->Check1->isChecked())
        Excel(kantor, periode, tahun);
    else
        showReport(choice::bpjsPph21(kantor, periode, tahun));
}

void TampilBpjsPph21::Excel(const QString& kantor, const QString& periode, const QString& tahun)
{
    // A blank month or year returns silently, without a message.
    if (periode.isEmpty() || tahun.isEmpty())
        return;
    QList<statutory::BulanRow> rows;
    try {
        Hourglass hourglass;
        // SemuaKantor means no office filter, so the rows of every office are read.
        rows = statutory::bulan(kantor == SemuaKantor ? std::nullopt : std::optional<QString>(kantor), periode, tahun);
    } catch (const db::DbError& e) {
        qCWarning(lcStatutoryReports).noquote() << "cannot read the month:" << e.text();
        return showBox(CannotRead, Icon::Critical);
    }
    if (rows.isEmpty())
        return showBox(u"Data tidak ditemukan."_s, Icon::Information);

    // The suggested name passes only the office through filePart; for example "Kantor Pusat" and
    // "Januari" give "BPJS_PPh21_Kantor_Pusat_Januari_<tahun>.xlsx".
    saveWorkbook(u"Simpan BPJS dan PPh 21 ke Excel"_s,
        QDir(desktop::startFolder()).filePath(u"BPJS_PPh21_%1_%2_%3.xlsx"_s.arg(filePart(kantor), periode, tahun)),
        u"File BPJS dan PPh 21 berhasil disimpan di:\n%1"_s, [&](const QString& path, QString* failure) {
            return statutoryWorkbook::tulisBulan(
                path, rows, u"BPJS dan PPh 21 %1 %2 %3"_s.arg(kantor, periode, tahun), failure);
        });
}

// Reads the whole tax year, numbers the statements that can be made, and keeps those of the chosen
// employee or of everyone. Employees with a problem are reported by name. The statements are then
// written as one PDF per employee into a folder, or together into one file.
void TampilBpjsPph21::cmdBuktiPotong_Click()
{
    const QString tahun = entryText(m_ui->cmbTahunPajak);
    bool isYear = false;
    const int year = tahun.toInt(&isYear);
    // The year must parse as an integer, because the statements take it as a number; text such as
    // "20x4" is refused here.
    if (!isYear)
        return showBox(u"Tahun pajak \"%1\" bukan tahun."_s.arg(tahun), Icon::Warning);
    const QString pegawai = entryText(m_ui->cmbPegawai);
    const std::optional<QString> nip
        = pegawai == SemuaPegawai ? std::nullopt : std::optional<QString>(pegawai.section(u" - "_s, 0, 0).trimmed());

    QList<statutory::TahunPajak> years;
    try {
        Hourglass hourglass;
        // Every employee of the year is read, so that a statement's running number is the same
        // whether it is made alone or with the others.
        years = statutory::tahun(tahun);
    } catch (const db::DbError& e) {
        qCWarning(lcStatutoryReports).noquote() << "cannot read the year:" << e.text();
        return showBox(CannotRead, Icon::Critical);
    }

    const buktiPotong::Pemotong pemotong = buktiPotong::pemotongDariPengaturan();
    QList<BuktiPotong> statements;
    QStringList problems;
    int urut = 0;
    for (const statutory::TahunPajak& y : years) {
        // urut counts only statements that can be made, in NIP order and before the employee
        // filter. For example, with A fine, B with a problem and C fine, C is number 2 whether it
        // is made alone or with A.
        const QString masalah = y.masalah();
        if (masalah.isEmpty())
            ++urut;
        if (nip && y.nip != *nip)
            continue;
        if (masalah.isEmpty())
            statements.append(buktiPotong::dari(y, year, urut, pemotong, Clock::today()));
        else
            problems.append(u"%1 %2: %3"_s.arg(y.nip, y.namaPegawai, masalah));
    }
    // Nothing at all means the year had no row for the chosen NIP.
    if (statements.isEmpty() && problems.isEmpty())
        return showBox(u"Data tidak ditemukan."_s, Icon::Information);
    if (!problems.isEmpty()) {
        // Every employee left out is named with his reason: a clerk must be able to tell from
        // the box whom he still has to see to.
        const QString shown = problems.join(u'\n');
        if (statements.isEmpty())
            return showBox(u"Bukti potong tidak dapat dibuat:\n"_s + shown, Icon::Warning);
        // Some statements are made and some are not, so the clerk chooses whether to save the made
        // ones without the others.
        const Answer answer = dialogs().message(this,
            u"Bukti potong %1 pegawai belum dapat dibuat:\n%2\n\nSimpan bukti potong %3 pegawai lainnya?"_s
                .arg(problems.size())
                .arg(shown)
                .arg(statements.size()),
            Icon::Question, Buttons::YesNo, u"Informasi System"_s);
        if (answer != Answer::Yes)
            return;
    }

    QString failure;
    if (m_ui->optPerPegawai->isChecked()) {
        const QString folder = dialogs().chooseFolder(this, u"Pilih Folder Bukti Potong"_s, desktop::startFolder());
        if (folder.isEmpty())
            return;
        // The folder is remembered so the next dialog starts there.
        desktop::rememberFolder(folder);
        QStringList written;
        bool done = false;
        {
            Hourglass hourglass;
            done = buktiPotong::tulisPerPegawai(folder, statements, &written, &failure);
        }
        if (!done)
            return showBox(failure, Icon::Critical);
        return showBox(u"%1 bukti potong berhasil disimpan di folder:\n%2"_s.arg(written.size())
                           .arg(QDir::toNativeSeparators(folder)),
            Icon::Information);
    }

    // A single statement gets its own file name; several in one file get a name for the year.
    const QString name
        = statements.size() == 1 ? buktiPotong::namaFile(statements.first()) : u"BuktiPotong_1721A1_%1.pdf"_s.arg(year);
    const QString path = withSuffix(dialogs().saveFile(this, u"Simpan Bukti Potong"_s,
                                        QDir(desktop::startFolder()).filePath(name), u"File PDF (*.pdf)"_s),
        u"pdf"_s);
    if (path.isEmpty())
        return;
    desktop::rememberFolder(path);
    bool done = false;
    {
        Hourglass hourglass;
        done = buktiPotong::tulisSatuFile(path, statements, &failure);
    }
    if (!done)
        return showBox(failure, Icon::Critical);
    showBox(u"Bukti potong berhasil disimpan di:\n%1"_s.arg(QDir::toNativeSeparators(path)), Icon::Information);
    // Only the single-file branch opens its result; the per-employee branch returns after its
    // message.
    desktop::openFile(path);
}

void TampilBpjsPph21::cmdDaftarTahunan_Click()
{
    const QString tahun = entryText(m_ui->cmbTahunPajak);
    // Only a blank year is refused; any other text goes to the query as it stands, and a year with
    // no rows ends in "Data tidak ditemukan".
    if (tahun.isEmpty())
        return;
    QList<statutory::TahunPajak> years;
    try {
        Hourglass hourglass;
        years = statutory::tahun(tahun);
    } catch (const db::DbError& e) {
        qCWarning(lcStatutoryReports).noquote() << "cannot read the year:" << e.text();
        return showBox(CannotRead, Icon::Critical);
    }
    if (years.isEmpty())
        return showBox(u"Data tidak ditemukan."_s, Icon::Information);

    saveWorkbook(u"Simpan Daftar PPh 21 Tahunan"_s,
        QDir(desktop::startFolder()).filePath(u"Daftar_PPh21_%1.xlsx"_s.arg(filePart(tahun))),
        u"Daftar PPh 21 tahun %1 berhasil disimpan di:\n%2"_s.arg(tahun, u"%1"_s),
        [&](const QString& path, QString* failure) {
            return statutoryWorkbook::tulisTahun(path, years, u"Daftar PPh 21 Tahun %1"_s.arg(tahun), failure);
        });
}

} // namespace pg::reports

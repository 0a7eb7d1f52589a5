// The Coretax screen: its form built in code, files asked for through the dialog service.

#include "reports/FrmCoretax.h"

#include "core/Clock.h"
#include "db/DbError.h"
#include "reports/BpjsTotals.h"
#include "reports/CoretaxExport.h"
#include "reports/ReportChoice.h"
#include "reports/StatutoryReports.h"
#include "screens/DesktopFiles.h"
#include "screens/DialogService.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Database failures are logged here with their detail, while the clerk sees only the short
// CannotRead text.
Q_LOGGING_CATEGORY(lcCoretax, "penggajian.reports.coretax")

namespace pg::reports {

namespace desktop = screens::desktop;

namespace {

// Shown for any db::DbError that is not a db::Refused; the technical reason goes only to the
// lcCoretax log.
const QString CannotRead = u"Data BPJS dan PPh 21 tidak dapat dibaca dari database."_s;

// Turns every character that is not a letter, a digit or a hyphen into an underscore, so an office
// name can sit inside a proposed file name: "Kantor Pusat/2" gives "Kantor_Pusat_2". Letters
// outside ASCII are kept, because QChar::isLetterOrNumber is Unicode-aware.
QString filePart(const QString& text)
{
    QString part = text;
    for (QChar& c : part) {
        if (!c.isLetterOrNumber() && c != u'-')
            c = u'_';
    }
    return part;
}

// Editable so the clerk can type an entry, but with NoInsert, so typed text is never added to the
// list.
QComboBox* comboBox(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(260);
    return box;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(true);
    return b;
}

QLabel* label(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    l->setMinimumWidth(110);
    return l;
}

} // namespace

// Builds the form in code in two group boxes: the monthly one (office, period, year, and the BPMP
// and BPJS buttons) and the yearly one (tax year and BPA1), followed by a note and the close
// button.
FrmCoretax::FrmCoretax(QWidget* parent)
    : ReportScreen(parent)
{
    setObjectName(u"FrmCoretax"_s);
    setWindowTitle(u"File Coretax dan Rekap BPJS"_s);
    auto* layout = new QVBoxLayout(this);

    auto* bulanan = new QGroupBox(u"Bulanan: BPMP dan Rekap BPJS"_s, this);
    bulanan->setObjectName(u"fraBulanan"_s);
    auto* grid = new QGridLayout(bulanan);
    grid->setHorizontalSpacing(10);
    grid->setColumnStretch(1, 1);
    m_cmbKantor = comboBox(u"cmbKantor"_s, bulanan);
    m_cmbPeriode = comboBox(u"cmbPeriode"_s, bulanan);
    m_cmbTahun = comboBox(u"cmbTahun"_s, bulanan);
    grid->addWidget(label(u"Pilih Kantor :"_s, m_cmbKantor, bulanan), 0, 0);
    grid->addWidget(m_cmbKantor, 0, 1);
    grid->addWidget(label(u"Periode :"_s, m_cmbPeriode, bulanan), 1, 0);
    grid->addWidget(m_cmbPeriode, 1, 1);
    grid->addWidget(label(u"Tahun :"_s, m_cmbTahun, bulanan), 2, 0);
    grid->addWidget(m_cmbTahun, 2, 1);
    auto* monthButtons = new QHBoxLayout;
    m_cmdBpmp = button(u"cmdBpmp"_s, u"Simpan &BPMP (XML)"_s, bulanan);
    m_cmdBpjs = button(u"cmdBpjs"_s, u"&Tampilkan Rekap BPJS"_s, bulanan);
    m_cmdBpjsExcel = button(u"cmdBpjsExcel"_s, u"Rekap BPJS ke &Excel"_s, bulanan);
    monthButtons->addWidget(m_cmdBpmp);
    monthButtons->addWidget(m_cmdBpjs);
    monthButtons->addWidget(m_cmdBpjsExcel);
    grid->addLayout(monthButtons, 3, 0, 1, 2);
    layout->addWidget(bulanan);

    auto* tahunan = new QGroupBox(u"Tahunan: BPA1"_s, this);
    tahunan->setObjectName(u"fraTahunan"_s);
    auto* yearGrid = new QGridLayout(tahunan);
    yearGrid->setHorizontalSpacing(10);
    yearGrid->setColumnStretch(1, 1);
    m_cmbTahunPajak = comboBox(u"cmbTahunPajak"_s, tahunan);
    yearGrid->addWidget(label(u"Tahun Pajak :"_s, m_cmbTahunPajak, tahunan), 0, 0);
    yearGrid->addWidget(m_cmbTahunPajak, 0, 1);
    m_cmdBpa1 = button(u"cmdBpa1"_s, u"Simpan B&PA1 (XML)"_s, tahunan);
    yearGrid->addWidget(m_cmdBpa1, 1, 0, 1, 2);
    layout->addWidget(tahunan);

    auto* note = new QLabel(u"BPMP dibuat untuk Januari sampai November; PPh 21 Desember dan bulan pegawai keluar "
                            "dilaporkan dengan BPA1. Kantor memakai NITKU-nya (Setup > Kantor) dan NPWP perusahaan "
                            "(Setting Potongan BPJS dan PPh 21)."_s,
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_cmdTutup = button(u"cmdTutup"_s, u"T&utup"_s, this);
    bottom->addWidget(m_cmdTutup);
    layout->addLayout(bottom);
    resize(520, 400);

    // The shared routine fills and chains the monthly boxes, ending at m_cmdBpmp, with the offices
    // from statutory::daftarKantor.
    setupOfficeAndMonth(m_cmbKantor, m_cmbPeriode, m_cmbTahun, m_cmdBpmp, statutory::daftarKantor);
    keys::upperCase(m_cmbTahunPajak);
    const QDate today = Clock::today();
    // Proposes the year just ended in January and the current year otherwise. For example, a
    // January 2025 date gives 2025 - 1 = 2024, while a March 2025 date gives 2025. In January, the
    // year whose December goes to the BPA1 is the one just closed.
    m_cmbTahunPajak->setEditText(QString::number(today.month() == 1 ? today.year() - 1 : today.year()));
    fillList(m_cmbTahunPajak, statutory::daftarTahun);
    keys::onEnter(m_cmbTahunPajak, [this] { moveTo(m_cmdBpa1); });
    connect(m_cmdBpa1, &QPushButton::clicked, this, &FrmCoretax::cmdBpa1_Click);
    connect(m_cmdBpjs, &QPushButton::clicked, this, &FrmCoretax::cmdBpjs_Click);
    connect(m_cmdBpjsExcel, &QPushButton::clicked, this, &FrmCoretax::cmdBpjsExcel_Click);
    // The BPMP action is handed to the shared report-screen setup rather than connected here like
    // the other three buttons.
    setupReportScreen(m_cmbKantor, m_cmdBpmp, m_cmdTutup, [this] { cmdBpmp_Click(); });
}

// SemuaKantor means every office and becomes nullopt, which bpmp, bpa1 and bpjs::rekap take as no
// office filter.
std::optional<QString> FrmCoretax::kantor() const
{
    const QString name = entryText(m_cmbKantor);
    return name == SemuaKantor ? std::nullopt : std::optional<QString>(name);
}

// An empty path means the dialog was cancelled and is passed back as it is. The suffix is added
// only when the chosen name has none: "BPMP_x" becomes "BPMP_x.xml", while "BPMP_x.txt" is kept.
// The folder is remembered only after a real choice.
QString FrmCoretax::askFile(const QString& title, const QString& name, const QString& filter, const QString& suffix)
{
    QString path = dialogs().saveFile(this, title, QDir(desktop::startFolder()).filePath(name), filter);
    if (path.isEmpty())
        return path;
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + suffix;
    desktop::rememberFolder(path);
    return path;
}

// Both the slips and the employer NPWP are read inside one try, so a failure in either stops
// before any file is asked for. db::Refused is caught ahead of the general DbError, so its list of
// missing employees and offices reaches the clerk as a warning rather than as the generic read
// error.
void FrmCoretax::cmdBpmp_Click()
{
    const QString periode = entryText(m_cmbPeriode);
    const QString tahun = entryText(m_cmbTahun);
    // With no period or year there is nothing to read, so the click does nothing, without a
    // message.
    if (periode.isEmpty() || tahun.isEmpty())
        return;
    QList<coretax::Bpmp> slips;
    QString npwp;
    try {
        Hourglass hourglass;
        slips = coretax::bpmp(periode, tahun, kantor());
        npwp = coretax::npwpPemberiKerja();
    } catch (const db::Refused& refused) {
        return showBox(refused.text(), Icon::Warning);
    } catch (const db::DbError& e) {
        qCWarning(lcCoretax).noquote() << "cannot read the month:" << e.text();
        return showBox(CannotRead, Icon::Critical);
    }
    // Nothing to write, for example an office with no statutory records that month, so the file
    // dialog is not opened.
    if (slips.isEmpty())
        return showBox(u"Data tidak ditemukan."_s, Icon::Information);
    // For office "Kantor Pusat", period "Januari" and year "2025", the proposed name is
    // BPMP_Kantor_Pusat_Januari_2025.xml.
    const QString path = askFile(u"Simpan BPMP (XML Coretax)"_s,
        u"BPMP_%1_%2_%3.xml"_s.arg(filePart(entryText(m_cmbKantor)), periode, tahun), u"File XML (*.xml)"_s, u"xml"_s);
    if (path.isEmpty())
        return;
    QString error;
    // tulis replaces the file whole or not at all; when it fails, its own Indonesian reason is
    // shown.
    if (!coretax::tulis(path, coretax::xmlBpmp(npwp, slips), &error))
        return showBox(error, Icon::Critical);
    showBox(u"BPMP %1 pegawai berhasil disimpan di:\n%2"_s.arg(slips.size()).arg(QDir::toNativeSeparators(path)),
        Icon::Information);
}

// The year comes from the tax-year box, but the office still comes from the monthly office box
// through kantor(), because the yearly group has no office box of its own.
void FrmCoretax::cmdBpa1_Click()
{
    const QString tahun = entryText(m_cmbTahunPajak);
    QList<coretax::A1> slips;
    QStringList belum;
    QString npwp;
    try {
        Hourglass hourglass;
        slips = coretax::bpa1(tahun, kantor(), &belum);
        npwp = coretax::npwpPemberiKerja();
    } catch (const db::Refused& refused) {
        return showBox(refused.text(), Icon::Warning);
    } catch (const db::DbError& e) {
        qCWarning(lcCoretax).noquote() << "cannot read the year:" << e.text();
        return showBox(CannotRead, Icon::Critical);
    }
    // Slips are only made for employees whose year already has its last month, so early in a year
    // this can be empty while salaries exist.
    if (slips.isEmpty())
        return showBox(
            u"Belum ada pegawai dengan gaji Desember atau bulan keluar tahun %1."_s.arg(tahun), Icon::Information);
    const QString path = askFile(u"Simpan BPA1 (XML Coretax)"_s,
        u"BPA1_%1_%2.xml"_s.arg(filePart(entryText(m_cmbKantor)), tahun), u"File XML (*.xml)"_s, u"xml"_s);
    if (path.isEmpty())
        return;
    QString error;
    if (!coretax::tulis(path, coretax::xmlBpa1(npwp, slips), &error))
        return showBox(error, Icon::Critical);
    // The count covers the slips written; the employees in belum are listed after it, one per
    // line, only once the file has been saved.
    QString text = u"BPA1 %1 pegawai berhasil disimpan di:\n%2"_s.arg(slips.size()).arg(QDir::toNativeSeparators(path));
    if (!belum.isEmpty())
        text += u"\n\nBelum dibuat (gaji Desember atau bulan keluar belum ada):\n"_s + belum.join(u'\n');
    showBox(text, Icon::Information);
}

void FrmCoretax::cmdBpjs_Click()
{
    // The raw box texts are passed on, including SemuaKantor and empty entries; choice::totalBpjs
    // decides what to show for them.
    showReport(choice::totalBpjs(entryText(m_cmbKantor), entryText(m_cmbPeriode), entryText(m_cmbTahun)));
}

// The summary is read before any file is asked for, so an empty month or a read failure never
// opens the save dialog. Only db::DbError is caught here. The workbook title and the file name use
// the office text as typed, while the reading uses kantor().
void FrmCoretax::cmdBpjsExcel_Click()
{
    const QString nama = entryText(m_cmbKantor);
    const QString periode = entryText(m_cmbPeriode);
    const QString tahun = entryText(m_cmbTahun);
    if (periode.isEmpty() || tahun.isEmpty())
        return;
    bpjs::Rekap rekap;
    try {
        Hourglass hourglass;
        rekap = bpjs::rekap(kantor(), periode, tahun);
    } catch (const db::DbError& e) {
        qCWarning(lcCoretax).noquote() << "cannot read the month:" << e.text();
        return showBox(CannotRead, Icon::Critical);
    }
    if (rekap.pegawai.isEmpty())
        return showBox(u"Data tidak ditemukan."_s, Icon::Information);
    saveWorkbook(u"Simpan Rekap BPJS ke Excel"_s,
        QDir(desktop::startFolder()).filePath(u"Rekap_BPJS_%1_%2_%3.xlsx"_s.arg(filePart(nama), periode, tahun)),
        u"Rekap BPJS berhasil disimpan di:\n%1"_s, [&](const QString& path, QString* failure) {
            return bpjs::tulisXlsx(path, rekap, u"Rekap BPJS %1 %2 %3"_s.arg(nama, periode, tahun), failure);
        });
}

} // namespace pg::reports

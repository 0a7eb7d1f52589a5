// FrmKartuGaji: the year picker, the month and debt tables, the totals, print and PDF.

#include "reports/FrmKartuGaji.h"
#include "ui_FrmKartuGaji.h"

#include "core/Clock.h"
#include "core/CompanySettings.h"
#include "core/Format.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "printing/LinePrinter.h"
#include "printing/PainterTarget.h"
#include "printing/SlipGaji.h"
#include "screens/DesktopFiles.h"
#include "screens/DialogService.h"
#include "screens/ScreenRoutines.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QMdiSubWindow>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QStyle>

using namespace Qt::StringLiterals;

// The card's read and database failures are logged here; the clerk sees only a short box titled
// InformasiSystem.
Q_LOGGING_CATEGORY(lcKartuGaji, "penggajian.reports.kartugaji")

namespace pg::reports {

namespace {

// The title of every message box on this screen.
const QString InformasiSystem = u"Informasi System"_s;

QTableWidgetItem* textCell(const QString& text)
{
    return new QTableWidgetItem(text);
}

// Amounts are written with grouping and aligned right, so the columns of figures line up.
QTableWidgetItem* amountCell(qint64 value)
{
    auto* item = new QTableWidgetItem(Format::amount(value, Mask::Grouped));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Each cell is given to the table through setItem, and the table owns it from then on. With bold
// set, each cell's own font is copied and made bold. The row must already exist: isiGaji sizes the
// table first, and isiLain inserts each row before filling it.
void setRow(QTableWidget* grid, int row, const QList<QTableWidgetItem*>& cells, bool bold = false)
{
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (bold) {
            QFont font = cells.at(column)->font();
            font.setBold(true);
            cells.at(column)->setFont(font);
        }
        grid->setItem(row, int(column), cells.at(column));
    }
}

// The column count follows the headings. Rows are one text line plus 6 pixels tall, columns fit
// their contents, and the last column takes the spare width.
void prepare(QTableWidget* grid, const QStringList& headings)
{
    grid->setColumnCount(int(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
    grid->verticalHeader()->setVisible(false);
    // Read from the table's own font, so the row height follows the font the form gives the table.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
}

// Replaces the characters Windows forbids in file names, and spaces, with underscores: "12/34 A"
// becomes "12_34_A".
QString fileName(const QString& text)
{
    QString name = text;
    for (QChar& c : name) {
        if (QStringView(u"\\/:*?\"<>| ").contains(c))
            c = u'_';
    }
    return name;
}

} // namespace

FrmKartuGaji::FrmKartuGaji(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FrmKartuGaji>())
{
    m_ui->setupUi(this);
    prepare(m_ui->grdGaji,
        {u"Bulan"_s, u"Kantor"_s, u"Pendapatan"_s, u"Potongan"_s, u"Gaji Bersih"_s, u"Bruto PPh21"_s, u"Kes. Peg"_s,
            u"JHT Peg"_s, u"JP Peg"_s, u"Kes. Prs"_s, u"JHT Prs"_s, u"JP Prs"_s, u"JKK"_s, u"JKM"_s, u"PPh 21"_s,
            u"Kembali"_s});
    // Column 15 is "Kembali", the sixteenth heading above; the index must follow that list if the
    // headings change.
    m_ui->grdGaji->horizontalHeaderItem(15)->setToolTip(u"PPh 21 yang dikembalikan"_s);
    prepare(m_ui->grdLain,
        {u"Jenis"_s, u"Kode"_s, u"Tanggal"_s, u"Periode"_s, u"Jumlah"_s, u"Dipotong"_s, u"Sisa"_s, u"Keterangan"_s});
    m_ui->cmdCetak->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_ui->cmdTutup->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Printing and PDF stay off until tampilkanTahun shows a card that is not empty.
    m_ui->cmdCetak->setEnabled(false);
    m_ui->cmdPdf->setEnabled(false);

    // The database is opened only when it is not already open. A failure is only logged here; the
    // reads in tampilkanPegawai and tampilkanTahun will then report it to the clerk.
    try {
        if (!db::isOpen())
            db::BukaKoneksi();
    } catch (const db::DbError& e) {
        qCWarning(lcKartuGaji).noquote() << "cannot open the database:" << e.text();
    }

    // Any change of the selected year rereads the card. tampilkanPegawai blocks this signal while
    // it refills the list, so the card is read once, not once per item.
    connect(m_ui->cmbTahun, &QComboBox::currentIndexChanged, this, [this] { tampilkanTahun(); });
    connect(m_ui->cmdCetak, &QPushButton::clicked, this, [this] { cetak(); });
    connect(m_ui->cmdPdf, &QPushButton::clicked, this, [this] { simpanPdf(); });
    // Hosted in an MDI area, the sub-window frame is closed; shown on its own, the widget closes
    // itself.
    connect(m_ui->cmdTutup, &QPushButton::clicked, this, [this] {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            close();
    });
    setFocusProxy(m_ui->cmbTahun);
    TengahForm(this);
}

FrmKartuGaji::~FrmKartuGaji() = default;

// The name is cleared before the lookup, so a failed or empty lookup never keeps the previous
// employee's name. On a read failure, the year list stays empty and tampilkanTahun shows the
// no-data text. Otherwise the first year listed is selected.
void FrmKartuGaji::tampilkanPegawai(const QString& nip)
{
    m_nip = nip.trimmed();
    m_ui->lblNIP->setText(m_nip);
    QStringList years;
    m_nama.clear();
    try {
        if (const std::optional<db::Pegawai> pegawai = db::pegawai::find(m_nip))
            m_nama = pegawai->namaPegawai;
        years = kartuGaji::daftarTahun(m_nip);
    } catch (const db::DbError& e) {
        qCWarning(lcKartuGaji).noquote() << "cannot read the years of" << m_nip << e.text();
        showFailure(u"Data pegawai tidak dapat dibaca dari database."_s);
    }
    {
        const QSignalBlocker quiet(m_ui->cmbTahun);
        m_ui->cmbTahun->clear();
        m_ui->cmbTahun->addItems(years);
        m_ui->cmbTahun->setCurrentIndex(years.isEmpty() ? -1 : 0);
    }
    tampilkanTahun();
}

void FrmKartuGaji::tampilkanTahun()
{
    // The card is reset while keeping the NIP and name, so the header still shows whose card this
    // is when there is no year or the read fails.
    m_kartu = {};
    m_kartu.nip = m_nip;
    m_kartu.nama = m_nama;
    const QString tahun = m_ui->cmbTahun->currentText();
    if (!tahun.isEmpty()) {
        try {
            Hourglass hourglass;
            m_kartu = kartuGaji::baca(m_nip, tahun);
        } catch (const db::DbError& e) {
            qCWarning(lcKartuGaji).noquote() << "cannot read the card of" << m_nip << tahun << e.text();
            showFailure(u"Data gaji tidak dapat dibaca dari database."_s);
            // After a failed read, a partly filled card is replaced by the same empty card with
            // the NIP and name.
            m_kartu = {};
            m_kartu.nip = m_nip;
            m_kartu.nama = m_nama;
        }
    }
    m_ui->lblNama->setText(m_kartu.nama);
    isiGaji();
    isiLain();
    const kartuGaji::Jumlah& j = m_kartu.jumlah;
    // No year means the employee has no salary, THR, loan or cash advance at all.
    if (tahun.isEmpty()) {
        m_ui->lblJumlah->setText(u"Belum ada gaji, THR, pinjaman atau kasbon pegawai ini."_s);
    } else {
        // PPh 21 is shown net of what was refunded: 1,200,000 withheld and 200,000 returned shows
        // 1,000,000.
        m_ui->lblJumlah->setText(
            u"Jumlah tahun %1: gaji bersih %2 (%3 bulan), THR %4, BPJS pegawai %5, BPJS "
            "perusahaan %6, PPh 21 %7, pinjaman baru %8, kredit kendaraan baru %9."_s.arg(tahun,
                Format::amount(j.bulan.bersih), QString::number(j.bulanGaji), Format::amount(j.thr),
                Format::amount(j.bulan.bpjsPekerja()), Format::amount(j.bulan.bpjsPemberi()),
                Format::amount(j.bulan.pph21 - j.bulan.pph21Kembali), Format::amount(j.pinjamanBaru),
                Format::amount(j.kendaraanBaru)));
    }
    // Both output buttons follow whether the card has anything to print.
    const bool shown = !m_kartu.kosong();
    m_ui->cmdCetak->setEnabled(shown);
    m_ui->cmdPdf->setEnabled(shown);
}

// One row per month plus a bold total row: three months give four rows, with the total at row 3. A
// card without months leaves the table empty and has no total row.
void FrmKartuGaji::isiGaji()
{
    QTableWidget* grid = m_ui->grdGaji;
    grid->setRowCount(0);
    if (m_kartu.bulan.isEmpty())
        return;
    grid->setRowCount(int(m_kartu.bulan.size()) + 1);
    // The same cell builder serves the total row, which takes its blanks from the adaGaji and
    // adaStatutory flags of the summed record.
    const auto cells = [](const kartuGaji::Bulan& b, const QString& label) {
        // A month without a salary has no sides to show, only its statutory figures.
        const auto salary = [&b](qint64 value) { return b.adaGaji ? amountCell(value) : textCell(QString()); };
        // ... and a salary computed without the statutory figures has none of those.
        const auto kept = [&b](qint64 value) { return b.adaStatutory ? amountCell(value) : textCell(QString()); };
        return QList<QTableWidgetItem*>{textCell(label), textCell(b.kantor), salary(b.pendapatan), salary(b.potongan),
            salary(b.bersih), kept(b.bruto), kept(b.kesehatanPekerja), kept(b.jhtPekerja), kept(b.jpPekerja),
            kept(b.kesehatanPemberi), kept(b.jhtPemberi), kept(b.jpPemberi), kept(b.jkkPemberi), kept(b.jkmPemberi),
            kept(b.pph21), kept(b.pph21Kembali)};
    };
    int row = 0;
    for (const kartuGaji::Bulan& b : std::as_const(m_kartu.bulan)) {
        // A THR paid without a salary that month: only its statutory figures.
        setRow(grid, row++, cells(b, b.adaGaji ? b.periode : b.periode + u" (THR)"_s));
    }
    setRow(grid, row, cells(m_kartu.jumlah.bulan, u"Jumlah"_s), true);
}

// Rows are appended in this order: the THR, then loans and vehicle credits, then cash advances. A
// placeholder row is added only when the year has months but none of these. The bold deductions
// row follows whenever any row exists, the placeholder included.
void FrmKartuGaji::isiLain()
{
    QTableWidget* grid = m_ui->grdLain;
    grid->setRowCount(0);
    const auto append = [grid](const QList<QTableWidgetItem*>& cells, bool bold = false) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        setRow(grid, row, cells, bold);
    };
    if (const auto& thr = m_kartu.thr) {
        append({textCell(u"THR"_s), textCell(QString()), textCell(QString()), textCell(thr->periode),
            amountCell(thr->thr), textCell(QString()), textCell(QString()),
            textCell(u"%1, masa kerja %2 bulan, gaji pokok %3"_s.arg(
                thr->kantor, QString::number(thr->lamaKerja), Format::amount(thr->gajiPokok)))});
    }
    for (const kartuGaji::Pinjaman& p : std::as_const(m_kartu.pinjaman)) {
        const bool loan = p.jenis == db::JenisPinjaman::Pinjaman;
        // A loan taken this year, with tenor 12 and reason " renovasi ", gives "Tenor 12 bulan:
        // renovasi". A loan taken in an earlier year also gets its year after the tenor.
        QString keterangan = u"Tenor %1 bulan"_s.arg(p.tenor);
        if (!p.baru)
            keterangan += u", dipinjam %1"_s.arg(p.tahun);
        if (!p.alasan.trimmed().isEmpty())
            keterangan += u": "_s + p.alasan.trimmed();
        append({textCell(loan ? u"Pinjaman"_s : u"Kendaraan"_s), textCell(p.kode), textCell(Format::tanggal(p.tanggal)),
            textCell(p.periode + u' ' + p.tahun), amountCell(p.jumlah), textCell(QString()), amountCell(p.sisa),
            textCell(keterangan)});
    }
    for (const kartuGaji::Kasbon& k : std::as_const(m_kartu.kasbon)) {
        // The amount of a cash advance is what was deducted plus what remains: 300,000 + 200,000
        // shows 500,000.
        append({textCell(u"Kasbon"_s), textCell(QString()), textCell(Format::tanggal(k.tanggal)), textCell(k.periode),
            amountCell(k.dipotong + k.sisa), amountCell(k.dipotong), amountCell(k.sisa), textCell(QString())});
    }
    if (grid->rowCount() == 0 && !m_kartu.bulan.isEmpty())
        append({textCell(u"-"_s), textCell(QString()), textCell(QString()), textCell(QString()), textCell(QString()),
            textCell(QString()), textCell(QString()), textCell(u"Tidak ada THR, pinjaman atau kasbon tahun ini."_s)});
    const kartuGaji::Jumlah& j = m_kartu.jumlah;
    if (grid->rowCount() > 0) {
        // The Dipotong column holds all three kinds of salary deduction added together, and the
        // Sisa column holds the cash advances still owed. The note splits the deductions by kind.
        append({textCell(u"Potongan gaji"_s), textCell(QString()), textCell(QString()), textCell(QString()),
                   textCell(QString()),
                   amountCell(j.bulan.potonganPinjaman + j.bulan.potonganKendaraan + j.bulan.potonganKasbon),
                   amountCell(j.kasbonSisa),
                   textCell(u"pinjaman %1, kendaraan %2, kasbon %3"_s.arg(Format::amount(j.bulan.potonganPinjaman),
                       Format::amount(j.bulan.potonganKendaraan), Format::amount(j.bulan.potonganKasbon)))},
            true);
    }
}

// A blank company setting falls back to SlipGaji::DefaultPerusahaan, so the printed header is
// never empty.
QString FrmKartuGaji::perusahaan() const
{
    const QString nama = CompanySettings::current().value(CompanySettings::NamaPemotongKey).trimmed();
    return nama.isEmpty() ? SlipGaji::DefaultPerusahaan : nama;
}

void FrmKartuGaji::cetak()
{
    if (m_kartu.kosong())
        return;
    // The card's page layout is set before the printer dialog, so the dialog opens with it. A
    // cancelled dialog prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    printer.setPageLayout(kartuGaji::halaman());
    if (!dialogs().choosePrinter(this, &printer))
        return;
    Hourglass hourglass;
    PainterTarget target(&printer);
    LinePrinter lines(target);
    // A failure in either the drawing or the final finish is reported with the target's error
    // text.
    if (!kartuGaji::cetak(lines, m_kartu, perusahaan(), Clock::today()) || !target.finish())
        showFailure(u"Kartu gaji tidak dapat dicetak: %1"_s.arg(target.errorString()));
}

// The PDF is drawn into memory first. The inner block closes the writer and target before the
// bytes are used, and only then is the file written. A drawing failure never touches the file.
void FrmKartuGaji::simpanPdf()
{
    if (m_kartu.kosong())
        return;
    const QString proposed = QDir(screens::desktop::startFolder())
                                 .filePath(u"KartuGaji_%1_%2.pdf"_s.arg(fileName(m_kartu.nip), m_kartu.tahun));
    QString path = dialogs().saveFile(this, u"Simpan Kartu Gaji sebagai PDF"_s, proposed, u"File PDF (*.pdf)"_s);
    if (path.isEmpty())
        return;
    // The suffix check ignores case, so "Kartu.PDF" is kept as it is.
    if (!path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        path += u".pdf"_s;
    screens::desktop::rememberFolder(path);

    Hourglass hourglass;
    QByteArray pdf;
    QString error;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(kartuGaji::halaman());
        writer.setTitle(u"Kartu Gaji %1 %2"_s.arg(m_kartu.nip, m_kartu.tahun));
        writer.setCreator(u"Penggajian"_s);
        PainterTarget target(&writer);
        LinePrinter lines(target);
        if (!kartuGaji::cetak(lines, m_kartu, perusahaan(), Clock::today()) || !target.finish())
            error = target.errorString();
    }
    // Written whole or not at all: a file of that name is replaced only by a complete one.
    QSaveFile file(path);
    // A failed open, a short write or a failed commit all give one error naming the file. Without
    // a commit, QSaveFile leaves any earlier file untouched. A drawing error skips the file
    // entirely.
    if (error.isEmpty() && (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()))
        error = u"File \"%1\" tidak dapat ditulis."_s.arg(QDir::toNativeSeparators(path));
    if (!error.isEmpty())
        return showFailure(u"Kartu gaji tidak dapat disimpan: %1"_s.arg(error));
    dialogs().message(this, u"Kartu gaji berhasil disimpan di:\n%1"_s.arg(QDir::toNativeSeparators(path)),
        Icon::Information, Buttons::Ok, InformasiSystem);
}

// Every failure on this screen is shown as a critical box with the InformasiSystem title.
void FrmKartuGaji::showFailure(const QString& text)
{
    dialogs().message(this, text, Icon::Critical, Buttons::Ok, InformasiSystem);
}

} // namespace pg::reports

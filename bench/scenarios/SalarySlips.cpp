/*
 * Defines benchmark scenarios that time saving one office's salary slips for last month as PDF,
 * each against a baseline that produces the same slips without the program's screen. setupWith
 * builds the company database and books exactly the scenario's number of salaries to Office. The
 * program side works FrmPrint through its combo boxes and buttons and waits for SlipRun to finish.
 * The baseline reads the same rows with SQL and draws them with BareSlip into QPdfWriter. A shared
 * Screen carries the window and output path from prepare through program to restore, so those
 * steps must run in that order; the password scenario uses the slips library directly and has no
 * screen.
 */
#include "Scenarios.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "Wait.h"

#include "BenchDialogs.h"
#include "core/Terbilang.h"
#include "payroll/FrmPrint.h"
#include "printing/FontCache.h"
#include "printing/PainterTarget.h"
#include "printing/SlipParts.h"
#include "screens/SlipRun.h"
#include "slips/PasswordSlips.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QListView>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

// Enough staff for a thousand salaries last month, which the setup books to one office.
constexpr int Employees = 1'200;
// Office receives exactly the scenario's slips. Every other salary of the month is first moved to
// OtherOffice, so the office's count is the requested size and nothing more.
const QString Office = u"CABANG BANDUNG"_s;
const QString OtherOffice = u"CABANG SURABAYA"_s;

// Setup, screen and baseline all take the period and year from here, so they agree on one month as
// long as they run on the same day.
QDate lastMonth()
{
    return CompanyOptions().today.addMonths(-1);
}

// The company, with exactly `slips` of last month's salaries booked to Office (the first by
// NIP) and the rest to another office, so that the office's slips are the scenario's size.
Step setupWith(int slips)
{
    // Runs two updates in order: every salary of the month goes to OtherOffice, then the first
    // `slips` of them by NIP go to Office. For example, if 1,200 salaries were generated and slips
    // is 1,000, 200 stay at OtherOffice.
    return [slips](Context& context) {
        generateCompany(context.databaseFile, {.employees = Employees, .salaryMonths = 1});
        const SqliteConnection db(context.databaseFile);
        const QString periode = periodeOf(lastMonth());
        const QString tahun = tahunOf(lastMonth());
        SqliteStatement(db.handle(), "UPDATE Gaji SET Kantor = ? WHERE Periode = ? AND Tahun = ?")
            .run(OtherOffice, periode, tahun);
        // The join with Pegawai limits the chosen salaries to those whose NIP has an employee row,
        // and LIMIT takes its count from the bound `slips`.
        SqliteStatement(db.handle(),
            "UPDATE Gaji SET Kantor = ? WHERE rowid IN (SELECT g.rowid FROM Gaji g JOIN Pegawai p ON p.NIP = g.NIP "
            "WHERE g.Periode = ? AND g.Tahun = ? ORDER BY g.NIP LIMIT ?)")
            .run(Office, periode, tahun, slips);
        // The count is taken through QGaji, the same source the screen and the baseline read, and
        // passed to expectRows before anything is timed.
        SqliteStatement count(db.handle(), "SELECT COUNT(*) FROM QGaji WHERE Kantor = ? AND Periode = ? AND Tahun = ?");
        count.bindAll(Office, periode, tahun);
        count.step();
        expectRows("the office's salaries", count.integer(0), slips);
    };
}

// ---- The program's side: FrmPrint as a user works it, "Simpan PDF" timed. ----

struct Screen
{
    // Owned here so removeOutput can destroy the form between repetitions.
    std::unique_ptr<payroll::FrmPrint> window;
    QString output; // the file or folder the run writes
};

// Looks controls up by object name, so the scenario operates the form as a user would. A renamed
// control throws instead of silently skipping a step.
template <typename T> T* child(QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        throw std::runtime_error("no control " + name.toStdString());
    return found;
}

void pick(QWidget* window, const QString& list, const QString& text)
{
    auto* combo = child<QComboBox>(window, list);
    const int index = combo->findText(text);
    if (index < 0)
        throw std::runtime_error("no " + text.toStdString() + " in " + list.toStdString());
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated. Emitting it by hand runs whatever the form
    // connected to a user's choice.
    Q_EMIT combo->activated(index);
}

// The screen with last month's list of the office built, the output answered.
void prepareScreen(Screen& screen, Context& context, int slips, bool onePdf)
{
    // The order follows the form: period, year and office are chosen before cmdMulai builds the
    // list, and the list's row count must then equal `slips`.
    screen.window = std::make_unique<payroll::FrmPrint>();
    QWidget* window = screen.window.get();
    showAndPaint(window);
    pick(window, u"cmbPeriode"_s, periodeOf(lastMonth()));
    pick(window, u"cmbTahun"_s, tahunOf(lastMonth()));
    pick(window, u"cmbKantor"_s, Office);
    child<QPushButton>(window, u"cmdMulai"_s)->click();
    expectRows("listed", child<QListView>(window, u"ListView1"_s)->model()->rowCount(), slips);
    child<QCheckBox>(window, u"chkSatuPdf"_s)->setChecked(onePdf);
    // With one PDF the output is a file; otherwise it is a folder that must exist before the run
    // writes a file per employee into it.
    screen.output = QDir(context.dataDir).filePath(onePdf ? u"slip.pdf"_s : u"slip"_s);
    if (!onePdf)
        QDir().mkpath(screen.output);
    // Queues the path for the save dialog the form opens when cmdPdf is clicked, so no user is
    // needed.
    context.dialogs->answerFile(screen.output);
}

void runScreen(Screen& screen)
{
    QWidget* window = screen.window.get();
    // The run object is found and connected before the click, so the finished signal cannot fire
    // before anything listens to it.
    auto* run = window->findChild<screens::SlipRun*>();
    bool done = false;
    bool succeeded = false;
    // The lambda writes to the locals by reference. Using window as the context object ties the
    // connection to the form's lifetime.
    QObject::connect(run, &screens::SlipRun::finished, window, [&](screens::SlipRun::Outcome outcome) {
        done = true;
        succeeded = outcome == screens::SlipRun::Outcome::Done;
    });
    child<QPushButton>(window, u"cmdPdf"_s)->click();
    // Both a timeout and any outcome other than Done end in the same exception.
    if (!waitUntil([&done] { return done; }, 80'000) || !succeeded)
        throw std::runtime_error("the slips were not saved");
}

void removeOutput(Screen& screen)
{
    // The form is destroyed first. An empty output means prepare built no screen (programSide was
    // false), so there is nothing to delete.
    screen.window.reset();
    if (screen.output.isEmpty())
        return;
    if (QFileInfo(screen.output).isDir())
        QDir(screen.output).removeRecursively();
    else
        QFile::remove(screen.output);
    screen.output.clear();
}

// ---- The baseline: the same rows through the C API, the same text drawn by QPdfWriter at the
// same columns, without the line printer. ----

struct SlipRow
{
    QString nip, nama, golongan, jabatan, bagian, kantor, periode, tahun;
    // Indices 0–5 hold the six incomes and 6–13 the eight deductions, in the order of result
    // columns 8 to 21 of bareRows' query.
    qint64 amounts[14] = {};
    double sisaPinjaman = 0;
    double sisaKendaraan = 0;
};

// The left joins keep a salary on the list when it has no loan or vehicle row for the month. The
// rows come back ordered by NIP, as the screen lists them.
QList<SlipRow> bareRows(sqlite3* db)
{
    SqliteStatement select(db,
        "SELECT g.NIP, g.NamaPegawai, g.IDGolongan, g.Jabatan, g.Bagian, g.Kantor, g.Periode, g.Tahun, "
        "g.GajiPokok, g.Tunjangan, g.Transport, g.Insentif, g.Bonus, g.MasukLain, g.IuranKoperasi, "
        "g.PotonganKoperasi, g.JPK, g.Pinjaman, g.Kasbon, g.PotonganKendaraan, g.Absensi, g.KeluarLain, "
        "pp.Sisa_Pinjaman, pk.Sisa_Kendaraan FROM QGaji g "
        "LEFT JOIN Pot_Pinjaman pp ON pp.NIP = g.NIP AND pp.Periode = g.Periode AND pp.Tahun = g.Tahun "
        "LEFT JOIN Pot_Kendaraan pk ON pk.NIP = g.NIP AND pk.Periode = g.Periode AND pk.Tahun = g.Tahun "
        "WHERE g.Periode = ? AND g.Tahun = ? AND g.Kantor = ? ORDER BY g.NIP");
    select.bindAll(periodeOf(lastMonth()), tahunOf(lastMonth()), Office);
    QList<SlipRow> rows;
    while (select.step()) {
        SlipRow row;
        QString* texts[]
            = {&row.nip, &row.nama, &row.golongan, &row.jabatan, &row.bagian, &row.kantor, &row.periode, &row.tahun};
        // The first eight result columns map, in order, onto the eight text fields through the
        // texts pointer array.
        for (int i = 0; i < 8; ++i)
            *texts[i] = select.text(i);
        for (int i = 0; i < 14; ++i)
            row.amounts[i] = select.integer(8 + i);
        row.sisaPinjaman = select.real(22);
        row.sisaKendaraan = select.real(23);
        rows.append(row);
    }
    return rows;
}

// Groups digits by thousands with dots and right-justifies the result. For example, -1234567 with
// width 11 becomes "1234567", then "1234.567", then "1.234.567", then "-1.234.567", padded to "
// -1.234.567". A zero with blankZero gives only spaces.
QString grouped(qint64 value, int width, bool blankZero)
{
    if (value == 0 && blankZero)
        return QString(width, u' ');
    QString digits = QString::number(value < 0 ? -value : value);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u'.');
    if (value < 0)
        digits.prepend(u'-');
    return digits.rightJustified(width);
}

// Draws one salary slip with a painter whose unit is the twip: every item at its column and
// line, in the slip's fonts, as fixed positions worked out here rather than by the line printer.
class BareSlip
{
public:
    // The painter's unit is the twip (1/20 point), so a size in points times 20 gives the font's
    // pixel size in twips. The metrics are measured once here and reused for every slip.
    BareSlip()
    {
        // Uses the slip's face when it is installed, otherwise FontCache's fallback family.
        const QString family = QFontDatabase::families().contains(slip::Face) ? slip::Face : FontCache::FallbackFamily;
        const auto make = [&family](int points, bool bold, bool italic) {
            QFont font(family);
            font.setPixelSize(points * 20);
            font.setBold(bold);
            font.setItalic(italic);
            return font;
        };
        m_title = make(12, true, false);
        m_regular = make(11, false, false);
        m_italic = make(11, false, true);
        m_boldItalic = make(11, true, true);
        const QFontMetricsF title(m_title);
        const QFontMetricsF body(m_regular);
        m_titleLine = title.lineSpacing();
        m_bodyLine = body.lineSpacing();
        // The advance of "0" is the width of one character column. All horizontal positions below
        // are multiples of it.
        m_column = body.horizontalAdvance(u'0');
        m_ascent = body.ascent();
        m_logo = slip::logo();
    }

    // Totals the first six amounts as income and the last eight as deductions, then lays the text
    // out line by line. at() places text at a 1-based column, (column - 1) * m_column, on the
    // current line y; next() moves y down one body line.
    void draw(QPainter& painter, const SlipRow& row) const
    {
        const qint64* a = row.amounts;
        qint64 income = 0;
        qint64 deductions = 0;
        for (int i = 0; i < 6; ++i)
            income += a[i];
        for (int i = 6; i < 14; ++i)
            deductions += a[i];
        const qint64 net = income - deductions;
        // Starts at column 5, so its 123 dashes end at column 127, the width beginPage scales the
        // page to.
        const QString rule(123, u'-');
        const auto amount = [](qint64 v) -> QString { return u":    "_s + grouped(v, 11, false); };

        // The logo rectangle is given in twips, like every other position on the slip.
        painter.drawImage(QRectF(250, 250, 855, 915), m_logo);
        painter.setFont(m_title);
        const qreal top = 2 * m_titleLine;
        painter.drawText(QPointF(15 * m_column, top + QFontMetricsF(m_title).ascent()), u"PT. QLV"_s);
        painter.drawText(QPointF(15 * m_column, top + m_titleLine + QFontMetricsF(m_title).ascent()), u"BANDUNG"_s);
        qreal y = 4 * m_titleLine;
        const auto at = [&](const QFont& font, int column, const QString& text) {
            painter.setFont(font);
            painter.drawText(QPointF((column - 1) * m_column, y + m_ascent), text);
        };
        const auto next = [&] { y += m_bodyLine; };
        at(m_regular, 5, rule);
        next();
        at(m_regular, 5, u"NIP"_s);
        at(m_regular, 20, u": "_s + row.nip);
        at(m_regular, 53, u"Gol/Jabatan"_s);
        at(m_regular, 65, u": "_s + row.golongan + u" / "_s + row.jabatan);
        at(m_regular, 92, u"Periode"_s);
        at(m_regular, 100, u": "_s + row.periode + u' ' + row.tahun);
        next();
        at(m_regular, 5, u"Nama Pegawai"_s);
        at(m_regular, 20, u": "_s + row.nama.toUpper());
        at(m_regular, 53, u"Bagian"_s);
        at(m_regular, 65, u": "_s + row.bagian);
        at(m_regular, 92, u"Kantor"_s);
        at(m_regular, 100, u": "_s + row.kantor);
        next();
        at(m_regular, 5, rule);
        next();
        static const QStringList incomes{
            u"Gaji Pokok"_s, u"Tunj. Jabatan"_s, u"Tunj. Transport"_s, u"Insentif"_s, u"Bonus"_s, u"Lain-lain"_s};
        static const QStringList outgoings{u"Iuran Koperasi"_s, u"Potongan Koperasi"_s, u"JPK"_s, u"Pinjaman"_s,
            u"Kasbon"_s, u"Pototongan Kendaraan"_s, u"Absensi"_s, u"Lain lain"_s};
        // Eight lines, because there are eight deductions. Incomes fill only the first six, and
        // each section heading is drawn on the first line only.
        for (int i = 0; i < 8; ++i) {
            if (i == 0) {
                at(m_boldItalic, 5, u"A. Pendapatan :"_s);
            }
            if (i < 6) {
                at(m_regular, 22, incomes[i]);
                at(m_regular, 40, amount(a[i]));
            }
            if (i == 0)
                at(m_boldItalic, 63, u"B. Potongan :"_s);
            at(m_regular, 81, outgoings[i]);
            at(m_regular, 105, amount(a[6 + i]));
            next();
        }
        at(m_regular, 5, rule);
        next();
        at(m_regular, 9, u"Jumlah Pendapatan"_s);
        at(m_regular, 40, amount(income));
        at(m_regular, 67, u"Jumlah Potongan"_s);
        at(m_regular, 105, amount(deductions));
        next();
        at(m_regular, 5, rule);
        next();
        at(m_boldItalic, 9, u"Gaji Bersih (A - B)"_s);
        at(m_boldItalic, 34, u":     Rp. "_s + grouped(net, 11, true));
        next();
        // terbilang returns an optional; when it has no value, the words between the # marks are
        // left empty.
        const QString words = terbilang(QString::number(net), u"rupiah"_s).value_or(QString());
        at(m_italic, 9, u'#' + words + u'#');
        next();
        at(m_regular, 5, rule);
        next();
        at(m_regular, 9, u"Bandung, 20 Juni 2024"_s);
        // The remaining balances are reals, so they are rounded to whole rupiah before grouping.
        at(m_regular, 81, u"Sisa Pinjaman           : Rp. "_s + grouped(qRound64(row.sisaPinjaman), 11, true));
        next();
        at(m_regular, 81, u"Sisa Kendaraan          : Rp. "_s + grouped(qRound64(row.sisaKendaraan), 11, true));
        next();
        next();
        at(m_regular, 14, u"Keuangan, "_s);
        at(m_regular, 35, u"Pegawai, "_s);
        next();
        next();
        at(m_regular, 11, QString(14, u'_'));
        at(m_regular, 32, QString(14, u'_'));
    }

    // Sets the painter up for a page as the painter target does: twips, shrunk to the width.
    void beginPage(QPainter& painter, QPdfWriter& writer) const
    {
        // A PDF writer's resolution is in dots per inch and there are 1440 twips to the inch. For
        // example, at 1200 dpi one twip is 0.833 device units. If 127 columns would be wider than
        // the page, the scale shrinks them to fit, never enlarging. The transform is reset first
        // because one painter is carried across pages.
        const qreal toDevice = writer.resolution() / 1440.0;
        const qreal width = 127 * m_column * toDevice;
        const qreal scale = width > writer.width() ? writer.width() / width : 1;
        painter.resetTransform();
        painter.scale(toDevice * scale, toDevice * scale);
    }

private:
    QFont m_title, m_regular, m_italic, m_boldItalic;
    qreal m_titleLine = 0;
    qreal m_bodyLine = 0;
    qreal m_column = 0;
    qreal m_ascent = 0;
    QImage m_logo;
};

void setUp(QPdfWriter& writer)
{
    // Uses the same page layout as the program's painter target, so both sides draw onto
    // identically sized pages.
    writer.setPageLayout(PainterTarget::slipPageLayout());
    writer.setTitle(u"Slip Gaji"_s);
}

void bareOnePdf(Context& context, int slips)
{
    const QList<SlipRow> rows = bareRows(context.raw);
    expectRows("slips", rows.size(), slips);
    const BareSlip slip;
    const QString path = QDir(context.dataDir).filePath(u"bare.pdf"_s);
    {
        QPdfWriter writer(path);
        setUp(writer);
        QPainter painter(&writer);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // A new page is started only between slips, because the writer already opens with its
            // first page.
            if (i > 0)
                writer.newPage();
            slip.beginPage(painter, writer);
            slip.draw(painter, rows[i]);
        }
    }
    QFile::remove(path);
}

void bareFiles(Context& context, int slips)
{
    const QList<SlipRow> rows = bareRows(context.raw);
    expectRows("slips", rows.size(), slips);
    const BareSlip slip;
    const QDir folder(QDir(context.dataDir).filePath(u"bare"_s));
    folder.mkpath(u"."_s);
    // Each file gets its own writer and painter, which are finished at the end of each iteration.
    for (const SlipRow& row : rows) {
        QPdfWriter writer(folder.filePath(row.nip + u'_' + row.periode + u'_' + row.tahun + u".pdf"_s));
        setUp(writer);
        QPainter painter(&writer);
        slip.beginPage(painter, writer);
        slip.draw(painter, row);
    }
    // The files are counted before the folder is removed, so a slip that was not written fails the
    // run.
    expectRows("files", folder.entryList(QDir::Files).size(), slips);
    QDir(folder).removeRecursively();
}

// The rows and birth dates read, the same text drawn into one document at fixed positions, and
// libqpdf alone cutting it into a document per page, locking and writing each.
void barePasswordFiles(Context& context, int slips)
{
    const QList<SlipRow> rows = bareRows(context.raw);
    expectRows("slips", rows.size(), slips);
    QHash<QString, QString> born;
    // Maps each NIP to its birth date. The date becomes the password of that employee's file.
    SqliteStatement birth(context.raw, "SELECT NIP, TglLahir FROM Pegawai");
    while (birth.step())
        born.insert(birth.text(0), birth.text(1));
    const BareSlip slip;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // Draws every slip into one in-memory document. The scope ends painter and writer before
        // the buffer is read.
        QPdfWriter writer(&buffer);
        setUp(writer);
        QPainter painter(&writer);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (i > 0)
                writer.newPage();
            slip.beginPage(painter, writer);
            slip.draw(painter, rows[i]);
        }
    }
    const QDir folder(QDir(context.dataDir).filePath(u"bare-locked"_s));
    folder.mkpath(u"."_s);
    QPDF all;
    // libqpdf parses the whole document from the buffer, so the page count can be checked against
    // `slips`.
    all.processMemoryFile("slips", buffer.data().constData(), size_t(buffer.data().size()));
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(all).getAllPages();
    expectRows("pages", qint64(pages.size()), slips);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QPDF one;
        one.emptyPDF();
        // Each page is copied into a fresh empty document, with false appending it after any
        // existing pages.
        QPDFPageDocumentHelper(one).addPage(pages.at(size_t(i)), false);
        // The stored birth date is parsed as ISO and rewritten day-month-year. For example,
        // "1990-03-15" becomes "15031990".
        const QByteArray password
            = QDate::fromString(born.value(rows[i].nip), Qt::ISODate).toString(u"ddMMyyyy"_s).toUtf8();
        QPDFWriter locked(one);
        locked.setOutputMemory();
        // qpdf_dl_none writes the streams as they are, without decoding and recompressing them.
        locked.setDecodeLevel(qpdf_dl_none);
        // AES-256 (R6): the user password is the birth date. Accessibility is allowed and printing
        // is allowed in full, extracting, assembling, annotating, form filling and other changes
        // are not allowed, and the metadata is encrypted.
        locked.setR6EncryptionParameters(
            password.constData(), "owner", true, false, false, false, false, false, qpdf_r3p_full, true);
        locked.write();
        const std::shared_ptr<Buffer> bytes = locked.getBufferSharedPointer();
        QFile file(folder.filePath(rows[i].nip + u".pdf"_s));
        // A failed open and a short write throw the same error.
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char*>(bytes->getBuffer()), qint64(bytes->getSize()))
                != qint64(bytes->getSize()))
            throw std::runtime_error("a locked slip was not written");
    }
    expectRows("files", folder.entryList(QDir::Files).size(), slips);
    QDir(folder).removeRecursively();
}

Scenario slipScenario(const QString& name, int slips, bool onePdf)
{
    // One Screen is shared by the prepare, program and restore lambdas through this pointer, so
    // all three see the same window and output path.
    auto screen = std::make_shared<Screen>();
    Scenario s;
    s.name = name;
    s.size = slips;
    s.setup = setupWith(slips);
    // The screen is built only when the program side will run. Program relies on prepare having
    // built it.
    s.prepare = [screen, slips, onePdf](Context& context) {
        if (context.programSide)
            prepareScreen(*screen, context, slips, onePdf);
    };
    s.program = [screen, slips, onePdf](Context&) {
        runScreen(*screen);
        // One PDF needs only to exist. For separate files, the folder must hold exactly one file
        // per slip.
        if (onePdf ? !QFile::exists(screen->output) : QDir(screen->output).entryList(QDir::Files).size() != slips)
            throw std::runtime_error("the slips' files are missing");
    };
    s.baseline = [slips, onePdf](Context& context) {
        if (onePdf)
            bareOnePdf(context, slips);
        else
            bareFiles(context, slips);
    };
    // Runs after each repetition, so the next repetition starts with a fresh form and no leftover
    // output.
    s.restore = [screen](Context&) { removeOutput(*screen); };
    return s;
}

} // namespace

// "Simpan PDF" on the salary slip screen: an office's slips of last month as one PDF file, a page
// each. The baseline draws the same text with QPdfWriter at fixed positions.
Scenario salarySlipsPdf(int slips)
{
    Scenario s = slipScenario(u"salary-slips-pdf"_s, slips, true);
    s.repetitions = 2;
    return s;
}

// The same slips as a PDF file per employee. The baseline writes each file with its own
// QPdfWriter, which embeds the slip's fonts anew in every file.
Scenario salarySlipFiles(int slips)
{
    Scenario s = slipScenario(u"salary-slip-files"_s, slips, false);
    s.repetitions = 1;
    return s;
}

// The slips sent by e-mail: the office's slips of last month read with each employee's birth
// date, drawn, cut into a file each and locked with the password, as the screen and --slips
// write them. The baseline draws the same text at fixed positions and lets libqpdf cut and lock.
Scenario passwordSlips(int slips)
{
    const QString folder = u"locked"_s;
    Scenario s;
    s.name = u"password-slips"_s;
    s.size = slips;
    s.setup = setupWith(slips);
    // No screen here: slipGaji reads the office's slips with birth-date passwords, and tulis
    // writes one locked file each into the folder.
    s.program = [slips, folder](Context& context) {
        const QString out = QDir(context.dataDir).filePath(folder);
        QDir().mkpath(out);
        const QList<slips::Slip> all = slips::slipGaji(
            periodeOf(lastMonth()), tahunOf(lastMonth()), Office, slipPassword::Aturan::TanggalLahir, lastMonth());
        const slips::Hasil hasil = slips::tulis(out, all, u"Slip Gaji"_s);
        // Any failure in gagal, or fewer written than `slips`, fails the run.
        if (!hasil.gagal.isEmpty() || hasil.ditulis.size() != slips)
            throw std::runtime_error("the locked slips were not all written");
    };
    s.baseline = [slips](Context& context) { barePasswordFiles(context, slips); };
    // Removes only the program's folder. The baseline removes its own bare-locked folder.
    s.restore = [folder](Context& context) { QDir(QDir(context.dataDir).filePath(folder)).removeRecursively(); };
    s.repetitions = 1;
    return s;
}

} // namespace pg::bench

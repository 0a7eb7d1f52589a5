/*
 * Tests the bank transfer file from three sides: layouts parsed from JSON, files composed in
 * memory or written from the database, and the FrmFileBank screen. company() seeds offices,
 * employees and January salaries and returns each employee's expected net. reportNets() runs the
 * salary report and reads nets back from its text. recordsOf() parses the written bytes with the
 * same Layout, so each test checks the fixture, the report and the file against each other.
 * compose() tests build Transfer lists without touching the database, while write() tests read
 * salaries and the stored debit account from it.
 */
#include "ReportFixture.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Format.h"
#include "db/Database.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "reports/BankFile.h"
#include "reports/FrmFileBank.h"
#include "reports/ReportChoice.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportRequest.h"

#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pg;
using namespace pg::reports;
using namespace pg::reports::bankfile;
using namespace Qt::StringLiterals;

namespace {

// Employee i goes to office i % 3. Its id is KTR00 followed by the office index plus one, so this
// order ties names to ids.
const QStringList Offices{u"KANTOR PUSAT"_s, u"CABANG BANDUNG"_s, u"CABANG SURABAYA"_s};
// Written into the settings by the database tests and expected back in headers. refusedFiles
// blanks its account number.
const db::RekeningDebet Debet{u"0061234567"_s, u"PT. CONTOH"_s, u"CONTOH01"_s};
// Compared with a header's date field after formatting with the layout's dateFormat, which gives
// 20250128 in csv-header.
const QDate Tanggal(2025, 1, 28);

QString nipOf(int i)
{
    // Zero-pads to eight digits, for example i = 0 gives 00000001. This matches the eight-digit
    // NIP that reportNets() captures.
    return u"%1"_s.arg(i + 1, 8, 10, QLatin1Char('0'));
}

// What the fixture gave one employee, to compare the file with.
struct Expected
{
    QString nip;
    QString kantor;
    QString rekening;
    QString nama;
    qint64 net = 0;
};

// `count` employees over three offices, each with an account and a January salary of a net above 0,
// written through the tables' prepared inserts in one transaction.
QList<Expected> company(int count)
{
    QList<Expected> expected;
    // All rows are inserted in one transaction and committed only after the loop.
    db::Transaction transaction;
    for (int k = 0; k < Offices.size(); ++k)
        db::kantor::insert({u"KTR00%1"_s.arg(k + 1), Offices.at(k), u"JL. MERDEKA %1"_s.arg(k + 1)});
    // Each inserter is prepared once and reused for every row.
    db::Inserter<db::Pegawai> employees(db::pegawai::table());
    db::Inserter<db::Gaji> salaries(db::gaji::table());
    for (int i = 0; i < count; ++i) {
        // With 5000 employees the offices get 1667, 1667 and 1666 rows.
        const int office = i % int(Offices.size());
        db::Pegawai e;
        e.nip = nipOf(i);
        // Every so often a name the file must quote or spell in its encoding.
        e.namaPegawai = i % 97 == 5 ? u"ANDRÉ O\"NEIL, S.E."_s : u"PEGAWAI NOMOR %1"_s.arg(i + 1);
        e.statusPegawai = u"Tetap"_s;
        e.idKantor = u"KTR00%1"_s.arg(office + 1);
        // The modulo applies to the product before adding, so the base pay runs from 2000000 to
        // 10999999. For example, i = 1 gives 2007919.
        e.gajiPokok = 2'000'000 + qint64(i) * 7919 % 9'000'000;
        e.bank = u"BANK CONTOH"_s;
        // All digits and distinct per i. For example, i = 2 gives 1000209458.
        e.noRekening = u"%1"_s.arg(1'000'000'000LL + qint64(i) * 104'729);
        e.namaRekening = e.namaPegawai;
        employees.insert(e);
        db::Gaji g;
        g.nip = e.nip;
        g.tglGaji = QDate(2025, 1, 25);
        g.periode = u"Januari"_s;
        g.tahun = u"2025"_s;
        g.kantor = Offices.at(office);
        g.gajiPokok = e.gajiPokok;
        g.tunjangan = (i % 500) * 1000;
        g.transport = 350'000;
        g.bonus = i % 11 == 0 ? 1'234'567 : 0;
        // Always under 100000, so the deductions never exceed the fixed incomes.
        g.absensi = (qint64(i) * 13) % 100'000;
        g.pinjaman = i % 7 == 0 ? 250'000 : 0;
        g.pph21 = i % 3 == 0 ? 41'250 : 0;
        salaries.insert(g);
        // The net is computed by the test itself, independently of the report and the file. Base
        // pay of at least 2000000 plus transport 350000 always outweighs at most 99999 + 250000 +
        // 41250 in deductions, so every net is positive and nothing is left out.
        const qint64 net = g.gajiPokok + g.tunjangan + g.transport + g.bonus - g.absensi - g.pinjaman - g.pph21;
        expected.append({e.nip, g.kantor, e.noRekening, e.namaRekening, net});
    }
    transaction.commit();
    return expected;
}

// The salary report of a month as the clerk sees it: the net of each of its rows (the last figure
// on a row's first line, after its number and NIP) by NIP, and the figures of its grand total.
struct ReportNets
{
    QHash<QString, qint64> byNip;
    qint64 sum = 0;
    QList<qint64> grandTotal;
};

// Dots and commas are removed as grouping marks, so 3.250.000 becomes 3250000.
qint64 figureValue(QString text)
{
    return text.remove(u'.').remove(u',').toLongLong();
}

ReportNets reportNets(const QString& kantor)
{
    ReportNets nets;
    // With no report choice the nets stay empty, so the caller's count comparison fails instead of
    // crashing.
    const std::optional<ReportChoice> choice = choice::gaji(kantor, u"Januari"_s, u"2025"_s);
    if (!choice)
        return nets;
    ReportRequest request;
    request.reset();
    request.setReportFile(choice->reportFile);
    if (!choice->formula.isEmpty())
        request.setSelectionFormula(choice->formula);
    const std::unique_ptr<ReportDocument> document = request.run();
    // A row line is optional spaces, a number of digits and dots, a space, then the eight-digit
    // NIP, which is captured.
    static const QRegularExpression row(u"^\\s*[0-9.]+ ([0-9]{8}) "_s);
    static const QRegularExpression figure(u"[0-9][0-9.,]*"_s);
    const QString text = document->text();
    for (const QString& line : text.split(u'\n')) {
        const QRegularExpressionMatch match = row.match(line);
        if (!match.hasMatch())
            continue;
        QString last;
        // Keeps only the last figure on the line, which is taken as the row's net.
        for (auto it = figure.globalMatch(line); it.hasNext();)
            last = it.next().captured();
        nets.byNip.insert(match.captured(1), figureValue(last));
        nets.sum += figureValue(last);
    }
    // The grand total takes two lines up to the page's closing rule.
    const QString total = text.mid(text.lastIndexOf(u"TOTAL ("_s)).section(u"\n-"_s, 0, 0);
    // section(')', 1) drops everything up to the first closing parenthesis, so the text inside
    // "TOTAL (" is not read as a figure.
    for (auto it = figure.globalMatch(total.section(u')', 1)); it.hasNext();)
        nets.grandTotal.append(figureValue(it.next().captured()));
    return nets;
}

// The file read back by the layout it was written in: each record's fields, as text.
QList<QStringList> recordsOf(const Layout& layout, const QByteArray& bytes)
{
    // Only UTF-8 is decoded as such. Every other encoding is read as Latin-1, one byte per
    // character.
    const QString text = layout.encoding == u"UTF-8"_s ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    QStringList lines = text.split(layout.lineEnding);
    // A final line ending leaves an empty last piece, which is dropped. For example, "a\r\nb\r\n"
    // gives two lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<QStringList> records;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        const bool header = layout.header && n == 0;
        const bool trailer = layout.trailer && n == lines.size() - 1;
        // The first line is read as the header and the last as the trailer only when the layout
        // has them. Every other line uses the detail record.
        const Record& record = header ? *layout.header : trailer ? *layout.trailer : layout.detail;
        QStringList fields;
        if (layout.kind == Kind::FixedWidth) {
            qsizetype at = 0;
            for (const Field& field : record.fields) {
                // Cuts the line by the field widths in order and trims the padding.
                fields.append(line.mid(at, field.width).trimmed());
                at += field.width;
            }
            if (at != line.size())
                fields.append(u"<panjang baris %1, bukan %2>"_s.arg(line.size()).arg(at));
        } else {
            QString field;
            bool quoted = false;
            for (qsizetype i = 0; i < line.size(); ++i) {
                const QChar c = line.at(i);
                if (quoted) {
                    // Inside quotes, a doubled quote is one literal quote and a single quote
                    // closes the field.
                    if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                        field += c;
                        ++i;
                    } else if (c == u'"') {
                        quoted = false;
                    } else {
                        field += c;
                    }
                } else if (c == u'"') {
                    quoted = true;
                } else if (QStringView(line).mid(i).startsWith(layout.separator)) {
                    fields.append(field);
                    field.clear();
                    i += layout.separator.size() - 1;
                } else {
                    field += c;
                }
            }
            // The last field is appended after the loop, so a trailing separator yields an empty
            // final field.
            fields.append(field);
        }
        records.append(fields);
    }
    return records;
}

// A field's amount back in whole rupiah.
qint64 amountIn(const QString& text, const Field& field)
{
    QString digits = text;
    // Cents must end in 00 and Decimal in .00, which are dropped. For example, 325000000 or
    // 3250000.00 both give 3250000. Any other style is parsed as it stands.
    if (field.amount == AmountStyle::Cents) {
        if (!digits.endsWith(u"00"_s))
            return -1;
        digits.chop(2);
    } else if (field.amount == AmountStyle::Decimal) {
        if (!digits.endsWith(u".00"_s))
            return -1;
        digits.chop(3);
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // Returns -1 on any mismatch, which never equals a positive net.
    return ok ? value : -1;
}

// Returns the first field with that source, or -1 when the record has none.
qsizetype indexOfSource(const Record& record, const QString& source)
{
    for (qsizetype i = 0; i < record.fields.size(); ++i) {
        if (record.fields.at(i).source == source)
            return i;
    }
    return -1;
}

Layout layout(const QString& name)
{
    const std::optional<Layout> found = layoutNamed(name);
    if (!found)
        qFatal("no layout %s", qPrintable(name));
    return *found;
}

Transfer transfer(const QString& nip, const QString& nama, const QString& rekening, qint64 jumlah)
{
    // Office and bank are fixed, and nama is passed in two places.
    return {nip, nama, u"KANTOR PUSAT"_s, u"BANK CONTOH"_s, rekening, nama, jumlah};
}

const Context Januari{u"Januari"_s, u"2025"_s, Tanggal, Debet};

} // namespace

class TestBankFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDataDir> m_data;

private slots:
    // Each test, and each data row, gets a fresh data directory, so company() can insert the same
    // offices and NIPs again.
    void init() { m_data = std::make_unique<test::TempDataDir>(); }
    void cleanup() { m_data.reset(); }

    // Every layout the program ships reads, and a layout says what is wrong with it.
    void shippedLayoutsRead()
    {
        // An exact list, so adding a layout also changes this and the screen test's count of
        // three.
        QCOMPARE(layoutNames(), (QStringList{u"csv-header"_s, u"csv-sederhana"_s, u"teks-lebar-tetap"_s}));
    }

    void layoutRefusals_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown kind") << QByteArray(R"({"kind":"xml","detail":{"fields":[{"source":"nip"}]}})")
                                      << u"jenis \"xml\" tidak dikenal"_s;
        QTest::newRow("unknown source") << QByteArray(R"({"kind":"delimited","detail":{"fields":[{"source":"gaji"}]}})")
                                        << u"sumber \"gaji\" tidak dikenal"_s;
        QTest::newRow("fixed without width")
            << QByteArray(R"({"kind":"fixed","encoding":"ASCII","detail":{"fields":[{"source":"nip"}]}})")
            << u"lebar kolom tidak diisi"_s;
        QTest::newRow("fixed in UTF-8") << QByteArray(
            R"({"kind":"fixed","encoding":"UTF-8","detail":{"fields":[{"source":"nip","width":8}]}})")
                                        << u"encoding satu byte"_s;
        QTest::newRow("salary field in the header")
            << QByteArray(R"({"kind":"delimited","header":{"fields":[{"source":"jumlah"}]},)"
                          R"("detail":{"fields":[{"source":"nip"}]}})")
            << u"hanya untuk baris rincian"_s;
        QTest::newRow("no detail") << QByteArray(R"({"kind":"delimited"})") << u"detail tanpa kolom"_s;
        QTest::newRow("unknown encoding")
            << QByteArray(R"({"kind":"delimited","encoding":"EBCDIC","detail":{"fields":[{"source":"nip"}]}})")
            << u"encoding \"EBCDIC\" tidak dikenal"_s;
    }
    void layoutRefusals()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, reason);
        QString error;
        // The parse must fail and fill the error. Only a fragment is required, so the message can
        // say more.
        QVERIFY(!parse(u"uji"_s, json, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // The header's count and total are the salary report's for the same month and offices, and
    // the details read back to every salary with its account and net, in each layout.
    void controlTotalIsTheReportsNet_data()
    {
        QTest::addColumn<QString>("layoutName");
        QTest::addColumn<QString>("kantor");
        for (const QString& name : layoutNames()) {
            // Each layout runs twice: once with SemuaKantor, which keeps every office's rows, and
            // once with CABANG BANDUNG alone, which has 1667 rows.
            QTest::newRow(qPrintable(name + u" semua kantor"_s)) << name << SemuaKantor;
            QTest::newRow(qPrintable(name + u" satu kantor"_s)) << name << Offices.at(1);
        }
    }
    void controlTotalIsTheReportsNet()
    {
        QFETCH(QString, layoutName);
        QFETCH(QString, kantor);
        const QList<Expected> all = company(5000);
        db::Transaction settings;
        // write() is given no Context, yet its header must carry Debet, so the debit account is
        // stored first in its own transaction.
        db::pengaturan::tulisRekeningDebet(db::connection(), Debet);
        settings.commit();
        QList<Expected> expected;
        for (const Expected& e : all) {
            if (kantor == SemuaKantor || e.kantor == kantor)
                expected.append(e);
        }
        // The file lists by office, then NIP, as the report does.
        std::sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) {
            // Office names compare as text, so CABANG BANDUNG comes before CABANG SURABAYA, which
            // comes before KANTOR PUSAT.
            return a.kantor != b.kantor ? a.kantor < b.kantor : a.nip < b.nip;
        });
        qint64 expectedTotal = 0;
        for (const Expected& e : expected)
            expectedTotal += e.net;
        const ReportNets report = reportNets(kantor);
        // Checks the report against the fixture first, so a mismatch in the file below is not
        // blamed on the report.
        QCOMPARE(report.byNip.size(), expected.size());
        const qint64 reportTotal = report.sum;
        QCOMPARE(reportTotal, expectedTotal);
        // The grand total lines hold several figures, and one of them must equal the sum of the
        // row nets.
        QVERIFY(report.grandTotal.contains(reportTotal));

        const Layout chosen = layout(layoutName);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"transfer.out"_s);
        // SemuaKantor maps to no office filter.
        const std::optional<QString> office = kantor == SemuaKantor ? std::nullopt : std::optional<QString>(kantor);
        const Outcome outcome = write(chosen, office, u"Januari"_s, u"2025"_s, Tanggal, path);
        QVERIFY2(outcome.made(), qPrintable(outcome.refusal));
        QCOMPARE(outcome.total, reportTotal);
        QCOMPARE(outcome.paid.size(), expected.size());
        // Every net is positive, so all salaries are paid and none is left out.
        QVERIFY(outcome.leftOut.isEmpty());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QStringList> records = recordsOf(chosen, file.readAll());
        const qsizetype first = chosen.header ? 1 : 0;
        // The record count is the details plus one line each for a header and a trailer when the
        // layout has them.
        QCOMPARE(records.size(), first + expected.size() + (chosen.trailer ? 1 : 0));
        // The header's count and total, where the layout's header carries them.
        if (chosen.header) {
            const Record& header = *chosen.header;
            // Each header field is checked only if this layout's header carries it.
            if (const qsizetype at = indexOfSource(header, u"total"_s); at >= 0)
                QCOMPARE(amountIn(records.first().at(at), header.fields.at(at)), reportTotal);
            if (const qsizetype at = indexOfSource(header, u"jumlahBaris"_s); at >= 0)
                QCOMPARE(records.first().at(at).toLongLong(), expected.size());
            if (const qsizetype at = indexOfSource(header, u"rekeningDebet"_s); at >= 0)
                QCOMPARE(records.first().at(at), Debet.noRekening);
            if (const qsizetype at = indexOfSource(header, u"tanggal"_s); at >= 0)
                QCOMPARE(records.first().at(at), Tanggal.toString(chosen.dateFormat));
        }
        const Record& detail = chosen.detail;
        const qsizetype rekening = indexOfSource(detail, u"rekening"_s);
        const qsizetype jumlah = indexOfSource(detail, u"jumlah"_s);
        const qsizetype nip = indexOfSource(detail, u"nip"_s);
        const qsizetype nama = indexOfSource(detail, u"namaRekening"_s);
        // Every shipped layout's detail must carry these four sources for the comparison to run.
        QVERIFY(rekening >= 0 && jumlah >= 0 && nip >= 0 && nama >= 0);
        qint64 readTotal = 0;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QStringList& record = records.at(first + i);
            const Expected& e = expected.at(i);
            QCOMPARE(record.size(), detail.fields.size());
            QCOMPARE(record.at(nip), e.nip);
            QCOMPARE(record.at(rekening), e.rekening);
            const qint64 amount = amountIn(record.at(jumlah), detail.fields.at(jumlah));
            QCOMPARE(amount, e.net);
            // Each amount is compared both to the fixture's net and to the report's net for the
            // same NIP.
            QCOMPARE(amount, report.byNip.value(e.nip));
            readTotal += amount;
            // A one-byte file spells a letter with a mark without it, and a fixed width cuts.
            QString name = e.nama;
            if (chosen.encoding != u"UTF-8"_s)
                name.replace(u"É"_s, u"E"_s);
            if (chosen.kind == Kind::FixedWidth)
                name = name.left(detail.fields.at(nama).width).trimmed();
            QCOMPARE(record.at(nama), name);
        }
        QCOMPARE(readTotal, reportTotal);
    }

    // A salary to pay without an account stops the whole file, naming every such employee; the
    // file already at the path stays as it was.
    void missingAccountStopsTheFile()
    {
        // BUDI has no account and DEWI only spaces, so both count as without one. EKO has no
        // account but nothing to pay, so the count is 2 and EKO goes unnamed.
        const QList<Transfer> salaries{transfer(u"07230001"_s, u"SITI"_s, u"1234567890"_s, 3'000'000),
            transfer(u"07230002"_s, u"BUDI"_s, QString(), 2'500'000),
            transfer(u"07230003"_s, u"DEWI"_s, u"  "_s, 2'750'000),
            // Nothing to pay: not missing an account.
            transfer(u"07230004"_s, u"EKO"_s, QString(), 0)};
        const Outcome outcome = compose(layout(u"csv-sederhana"_s), salaries, Januari);
        QVERIFY(!outcome.made());
        // A refused outcome carries no bytes at all, not a partial file.
        QVERIFY(outcome.content.isEmpty());
        QCOMPARE(outcome.withoutAccount.size(), 2);
        QVERIFY2(outcome.refusal.contains(u"07230002 BUDI"_s) && outcome.refusal.contains(u"07230003 DEWI"_s),
            qPrintable(outcome.refusal));
        QVERIFY(!outcome.refusal.contains(u"EKO"_s));

        // Through the database: the same stop, and no file is written over the one there.
        db::kantor::insert({u"KTR001"_s, u"KANTOR PUSAT"_s, {}});
        test::reports::employee(u"07230001"_s, u"SITI"_s, u"KTR001"_s);
        test::reports::employee(u"07230002"_s, u"BUDI"_s, u"KTR001"_s);
        // Only SITI gets an account. BUDI keeps the employee() fixture's empty one, so exactly one
        // employee is reported.
        db::exec(u"UPDATE Pegawai SET NoRekening = '1234567890' WHERE NIP = '07230001'"_s);
        test::reports::salary(u"07230001"_s, u"Januari"_s, u"2025"_s, u"KANTOR PUSAT"_s, {3'000'000});
        test::reports::salary(u"07230002"_s, u"Januari"_s, u"2025"_s, u"KANTOR PUSAT"_s, {2'500'000});
        QTemporaryDir dir;
        const QString path = dir.filePath(u"transfer.csv"_s);
        QFile before(path);
        QVERIFY(before.open(QIODevice::WriteOnly));
        // Known content at the path, checked byte for byte after the refusal.
        before.write("bulan lalu\r\n");
        before.close();
        const Outcome fromDatabase
            = write(layout(u"csv-sederhana"_s), std::nullopt, u"Januari"_s, u"2025"_s, Tanggal, path);
        QVERIFY(!fromDatabase.made());
        QCOMPARE(fromDatabase.withoutAccount.size(), 1);
        QCOMPARE(fromDatabase.withoutAccount.first().nip, u"07230002"_s);
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("bulan lalu\r\n"));
    }

    // A net of 0 or less is no transfer: it is left out, listed, and not in the count or total.
    void netOfZeroOrLessIsLeftOut()
    {
        // The nets are 3000000, 0, -125000 and 1.
        const QList<Transfer> salaries{transfer(u"07230001"_s, u"SITI"_s, u"111"_s, 3'000'000),
            transfer(u"07230002"_s, u"BUDI"_s, u"222"_s, 0), transfer(u"07230003"_s, u"DEWI"_s, u"333"_s, -125'000),
            transfer(u"07230004"_s, u"EKO"_s, u"444"_s, 1)};
        const Layout chosen = layout(u"csv-header"_s);
        const Outcome outcome = compose(chosen, salaries, Januari);
        QVERIFY2(outcome.made(), qPrintable(outcome.refusal));
        // The total is 3000000 + 1, because the 0 and the negative net add nothing.
        QCOMPARE(outcome.total, 3'000'001);
        QStringList leftOut;
        for (const Transfer& t : outcome.leftOut)
            leftOut.append(t.nip);
        QCOMPARE(leftOut, (QStringList{u"07230002"_s, u"07230003"_s}));
        const QList<QStringList> records = recordsOf(chosen, outcome.content);
        QCOMPARE(records.size(), 3);
        // The csv-header header holds six fields in this order. Its count is 2 and its total is
        // plain digits.
        QCOMPARE(records.at(0),
            (QStringList{u"H"_s, u"20250128"_s, Debet.noRekening, Debet.namaRekening, u"2"_s, u"3000001"_s}));
        // The account is the third detail field. The two detail rows are SITI and EKO, in input
        // order.
        QCOMPARE(records.at(1).at(2), u"111"_s);
        QCOMPARE(records.at(2).at(2), u"444"_s);
    }

    // What the file cannot carry refuses it rather than being cut or wrapped: a total beyond
    // 64 bits, an amount wider than its field, an account number that is not digits, a header
    // without the company's debit account.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("layoutName");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("second");
        QTest::addColumn<QString>("rekening");
        QTest::addColumn<QString>("debet");
        QTest::addColumn<QString>("reason");
        // qint64's max is odd, so max / 2 + 1 is 2^62, and two of them sum to 2^63, one past the
        // largest qint64.
        constexpr qint64 Huge = std::numeric_limits<qint64>::max() / 2 + 1;
        QTest::newRow("sum beyond 64 bits")
            << u"csv-sederhana"_s << Huge << Huge << u"123"_s << Debet.noRekening << u"terlalu besar"_s;
        QTest::newRow("amount wider than its field")
            << u"teks-lebar-tetap"_s << qint64(1'000'000'000'000'000) << qint64(1) << u"123"_s << Debet.noRekening
            << u"lebih panjang dari kolomnya"_s;
        QTest::newRow("account not digits")
            << u"csv-sederhana"_s << qint64(1) << qint64(1) << u"123-45"_s << Debet.noRekening << u"tidak sah"_s;
        QTest::newRow("no debit account")
            << u"csv-header"_s << qint64(1) << qint64(1) << u"123"_s << QString() << u"Rekening debet"_s;
    }
    void refusedFiles()
    {
        QFETCH(QString, layoutName);
        QFETCH(qint64, first);
        QFETCH(qint64, second);
        QFETCH(QString, rekening);
        QFETCH(QString, debet);
        QFETCH(QString, reason);
        Context context = Januari;
        // Only the first transfer varies. The second, with account 9, always stays acceptable.
        context.debet.noRekening = debet;
        const Outcome outcome = compose(layout(layoutName),
            {transfer(u"07230001"_s, u"SITI"_s, rekening, first), transfer(u"07230002"_s, u"BUDI"_s, u"9"_s, second)},
            context);
        QVERIFY(!outcome.made());
        QVERIFY(outcome.content.isEmpty());
        QVERIFY2(outcome.refusal.contains(reason), qPrintable(outcome.refusal));
    }
};

// The screen: the month and layout chosen, the file saved where the save dialog says, the
// result shown; a refused file says why in the result; the debit account kept for managers.
class TestFrmFileBank : public test::ScreenTestCase
{
    Q_OBJECT

private slots:
    void screenWritesTheFileAndShowsTheResult()
    {
        // Thirty employees, ten per office, all with positive nets.
        const QList<Expected> all = company(30);
        db::Transaction settings;
        db::pengaturan::tulisRekeningDebet(db::connection(), Debet);
        settings.commit();
        qint64 total = 0;
        for (const Expected& e : all)
            total += e.net;

        test::ScreenUnderTest s(new FrmFileBank);
        // On opening, the screen shows the debit account stored just before.
        QCOMPARE(s.text("txtRekeningDebet"), Debet.noRekening);
        auto* layouts = s.get<QComboBox>("cmbLayout");
        QCOMPARE(layouts->count(), 3);
        // Layouts are chosen by item data, the layout name, rather than by position.
        layouts->setCurrentIndex(layouts->findData(u"teks-lebar-tetap"_s));
        s.get<QComboBox>("cmbKantor")->setEditText(SemuaKantor);
        s.get<QComboBox>("cmbPeriode")->setEditText(u"Januari"_s);
        s.get<QComboBox>("cmbTahun")->setEditText(u"2025"_s);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"gaji.txt"_s);
        // The save dialog's answer is queued before the click that asks for it.
        m_dialogs->answerFile(u"Simpan File Transfer Gaji"_s, path);
        s.click("cmdBuat");
        verifyLastBox(u"File transfer gaji berhasil disimpan di:\n%1"_s.arg(path), Icon::Information);
        const QString result = s.get<QPlainTextEdit>("txtHasil")->toPlainText();
        QVERIFY2(result.contains(u"Jumlah gaji ditransfer : 30"_s), qPrintable(result));
        QVERIFY2(result.contains(u"Rp %1"_s.arg(Format::amount(total))), qPrintable(result));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Thirty transfers give 31 CRLF line endings, the details plus one more line.
        QCOMPARE(file.readAll().count("\r\n"), 31);
        file.close();

        // Without an account: no file, and the result names the employee.
        db::exec(u"UPDATE Pegawai SET NoRekening = '' WHERE NIP = ?"_s, {all.at(4).nip});
        const QString refusedPath = dir.filePath(u"ditolak.txt"_s);
        m_dialogs->answerFile(u"Simpan File Transfer Gaji"_s, refusedPath);
        s.click("cmdBuat");
        verifyLastBox(u"File transfer gaji tidak dibuat; alasannya tertulis di bagian Hasil."_s, Icon::Warning);
        QVERIFY(s.get<QPlainTextEdit>("txtHasil")->toPlainText().contains(all.at(4).nip));
        // The refusal writes nothing at the chosen path.
        QVERIFY(!QFileInfo::exists(refusedPath));

        // A clerk who is no manager cannot change the debit account.
        s.get<QLineEdit>("txtRekeningDebet")->setText(u"999"_s);
        s.click("cmdSimpanDebet");
        verifyLastBox(u"Setting ini hanya dapat diubah oleh user dengan level Menejer.."_s, Icon::Warning);
        // The stored account is still Debet after the refused change.
        QCOMPARE(db::pengaturan::rekeningDebet().noRekening, Debet.noRekening);
    }
};

// Both classes are registered with the test runner.
PG_TEST(TestBankFile)
PG_TEST(TestFrmFileBank)
#include "tst_bankfile.moc"

/*
 * Tests the change-log screen over the audit trail. init records three entries on three days under
 * a fixed clock, then fixes the clock later in the month. Each test fills the screen's filters,
 * clicks cmdTampilkan, and inspects either the ReportPreview that opens or the message box shown.
 * changesReadWhole adds entries with long and many-column changes and checks that the report's
 * text and its PDF carry every name and value. cleanup deletes the previews each test leaves open
 * and resets the clock.
 */
#include "PdfText.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/Audit.h"
#include "db/Transaction.h"
#include "reports/FrmLogPerubahan.h"
#include "reports/ReportPageView.h"
#include "reports/ReportPreview.h"
#include "reports/engine/ReportDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace pg;
using namespace pg::reports;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

void entry(const QDateTime& when, const QString& user, const QString& nip, db::audit::Action action)
{
    Clock::setFixed(when);
    db::audit::setActor({user, u"KASIR-1"_s, {}});
    db::Transaction transaction;
    db::audit::record({action, u"Gaji"_s, nip + u" / Maret / 2024"_s, nip,
        db::audit::changeOf({u"Bonus"_s}, {qlonglong(0)}, {qlonglong(750000)})});
    transaction.commit();
}

// An entry of 7 March 2024 with the change given.
void entryOfTheSeventh(db::audit::Action action, const QString& table, const QString& key,
    const db::audit::Change& change, const QTime& time)
{
    // Same as entry, but with ANI as actor, 07230001 as the employee, and the table, key and
    // change passed in.
    Clock::setFixed(QDateTime(QDate(2024, 3, 7), time));
    db::audit::setActor({u"ANI"_s, u"KASIR-1"_s, {}});
    db::Transaction transaction;
    db::audit::record({action, table, key, u"07230001"_s, change});
    transaction.commit();
}

// The words of a text, its blanks run together.
QStringList wordsOf(const QString& text)
{
    // Built once; splitting on runs of blanks, line breaks included, drops the empty parts at both
    // ends.
    static const QRegularExpression blanks(u"\\s+"_s);
    return text.split(blanks, Qt::SkipEmptyParts);
}

// Finds the open preview by object name among the top-level windows, or returns nullptr when none
// is open, which is how refusals shows that nothing was displayed.
ReportPreview* preview()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<ReportPreview*>(window); p && p->objectName() == u"PreviewFrmLogPerubahan"_s)
            return p;
    }
    return nullptr;
}

} // namespace

// The screen gathers the filters and shows the trail's entries in the report preview, from where
// they are printed or saved as PDF like every report.
class TestLogPerubahan : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        startTest();
        // Three entries on successive days: ANI on 07230001 and 07230002, BUDI on 07230002, with a
        // different action each.
        entry(QDateTime(QDate(2024, 3, 4), QTime(9, 0)), u"ANI"_s, u"07230001"_s, db::audit::Action::Save);
        entry(QDateTime(QDate(2024, 3, 5), QTime(10, 0)), u"BUDI"_s, u"07230002"_s, db::audit::Action::Edit);
        entry(QDateTime(QDate(2024, 3, 6), QTime(11, 0)), u"ANI"_s, u"07230002"_s, db::audit::Action::Delete);
        // Clearing the actor and moving the clock past the entries makes the screen's default
        // range run from the first of the month to the clock's day.
        db::audit::setActor({});
        Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(8, 0)));
    }
    void cleanup()
    {
        // Deleting a preview deletes its own top-level pop-ups: collect first.
        QList<QPointer<ReportPreview>> previews;
        // A QPointer turns null when its preview is deleted as another preview's pop-up, so the
        // second loop's delete does nothing instead of deleting twice.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<ReportPreview*>(window))
                previews.append(p);
        }
        for (const QPointer<ReportPreview>& p : previews)
            delete p.data();
        // The clock goes back to real time before endTest.
        Clock::reset();
        endTest();
    }

    void opensOnTheMonthSoFar()
    {
        ScreenUnderTest s(new FrmLogPerubahan);
        QCOMPARE(s.widget()->objectName(), u"FrmLogPerubahan"_s);
        QCOMPARE(s.widget()->windowTitle(), u"Log Perubahan"_s);
        QCOMPARE(s.get<QDateEdit>("dtpDari")->date(), QDate(2024, 3, 1));
        QCOMPARE(s.get<QDateEdit>("dtpSampai")->date(), QDate(2024, 3, 20));
        QComboBox* users = s.get<QComboBox>("cmbUser");
        QStringList items;
        for (int i = 0; i < users->count(); ++i)
            items << users->itemText(i);
        // The user list holds "SEMUA" first, then each user found in the trail once.
        QCOMPARE(items, (QStringList{u"SEMUA"_s, u"ANI"_s, u"BUDI"_s}));
        QCOMPARE(s.get<QComboBox>("cmbAksi")->itemText(0), u"SEMUA"_s);
        // One item per action text, plus the leading "SEMUA".
        QCOMPARE(s.get<QComboBox>("cmbAksi")->count(), int(db::audit::actionTexts().size()) + 1);
    }

    void filtersChooseTheEntries_data()
    {
        QTest::addColumn<QDate>("dari");
        QTest::addColumn<QDate>("sampai");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("aksi");
        QTest::addColumn<int>("rows");
        const QDate first(2024, 3, 1);
        const QDate last(2024, 3, 20);
        // Expected counts follow from init's three entries: ANI made two, 07230002 has two, only
        // the last has both, and each action occurs once, so filtering on one action picks one
        // row.
        QTest::newRow("all") << first << last << u"SEMUA"_s << QString() << u"SEMUA"_s << 3;
        QTest::newRow("one day") << QDate(2024, 3, 5) << QDate(2024, 3, 5) << u"SEMUA"_s << QString() << u"SEMUA"_s
                                 << 1;
        QTest::newRow("user") << first << last << u"ANI"_s << QString() << u"SEMUA"_s << 2;
        QTest::newRow("nip") << first << last << u"SEMUA"_s << u"07230002"_s << u"SEMUA"_s << 2;
        QTest::newRow("action") << first << last << u"SEMUA"_s << QString() << u"Hapus"_s << 1;
        QTest::newRow("user and nip") << first << last << u"ANI"_s << u"07230002"_s << u"SEMUA"_s << 1;
    }
    void filtersChooseTheEntries()
    {
        QFETCH(QDate, dari);
        QFETCH(QDate, sampai);
        QFETCH(QString, user);
        QFETCH(QString, nip);
        QFETCH(QString, aksi);
        QFETCH(int, rows);
        ScreenUnderTest s(new FrmLogPerubahan);
        s.get<QDateEdit>("dtpDari")->setDate(dari);
        s.get<QDateEdit>("dtpSampai")->setDate(sampai);
        s.get<QComboBox>("cmbUser")->setEditText(user);
        s.type("txtNIP", nip);
        s.get<QComboBox>("cmbAksi")->setCurrentText(aksi);
        s.click("cmdTampilkan");
        ReportPreview* shown = preview();
        QVERIFY(shown);
        // No message box may appear when entries are found.
        QVERIFY(m_dialogs->shown.isEmpty());
        QCOMPARE(shown->document()->rowCount(), rows);
    }

    // Every changed column of an entry stands on a line of its own, its name, its value before
    // and after, in the preview's pages as in the PDF: a balance of 6.000.000 that became
    // 5.500.000, a mass run's salary with the rows it changed, a long reason, an entry of more
    // changed columns than a page holds. Nothing is cut.
    void changesReadWhole()
    {
        // The reason and the path are longer than their columns, so the report must wrap them
        // rather than cut them.
        const QString reason = u"BIAYA SEKOLAH ANAK PERTAMA DAN KEDUA DI KOTA BANDUNG JAWA BARAT"_s;
        const QString file = u"/srv/arsip/penggajian/bukti-pinjaman-PJM-0001-maret-2024.pdf"_s;
        entryOfTheSeventh(db::audit::Action::Edit, u"Pinjaman"_s, u"PJM-0001"_s,
            db::audit::changeOf({u"Sisa_Pinjaman"_s, u"Alasan_Pinjam"_s, u"Berkas"_s},
                {qlonglong(6000000), u"BIAYA SEKOLAH"_s, QString()}, {qlonglong(5500000), reason, file}),
            QTime(9, 0));

        // Each amount is appended after the three key columns, with a value of 100.000 times the
        // column count at that point: GajiPokok, the fourth, gets 400.000 and Pinjaman, the
        // eighth, 800.000.
        QStringList salaryColumns{u"NIP"_s, u"Periode"_s, u"Tahun"_s};
        QVariantList salary{u"07230001"_s, u"Maret"_s, u"2024"_s};
        for (const QString& amount : {u"GajiPokok"_s, u"Tunjangan"_s, u"Transport"_s, u"Bonus"_s, u"Pinjaman"_s}) {
            salaryColumns.append(amount);
            salary.append(qlonglong(salaryColumns.size() * 100000));
        }
        // An empty before-list marks a new row; the two addRowChange calls attach changes of rows
        // in other tables to the same entry.
        db::audit::Change run = db::audit::changeOf(salaryColumns, {}, salary);
        db::audit::addRowChange(run, u"Pinjaman"_s, u"PJM-0001"_s,
            db::audit::changeOf({u"Sisa_Pinjaman"_s}, {qlonglong(2000000)}, {qlonglong(1600000)}));
        db::audit::addRowChange(run, u"Kasbon"_s, u"07230001 / Maret / 2024"_s,
            db::audit::changeOf({u"Jml_Kasbon"_s}, {qlonglong(100000)}, {qlonglong(0)}));
        entryOfTheSeventh(db::audit::Action::MassRun, u"Gaji"_s, u"07230001 / Maret / 2024"_s, run, QTime(10, 0));

        QStringList many;
        QVariantList before;
        QVariantList after;
        // Ninety columns, named with two digits, each going from i to i × 1000.
        for (int i = 1; i <= 90; ++i) {
            many.append(u"Kolom%1"_s.arg(i, 2, 10, QChar(u'0')));
            before.append(qlonglong(i));
            after.append(qlonglong(i) * 1000);
        }
        entryOfTheSeventh(db::audit::Action::Import, u"Gaji"_s, u"07230002 / Maret / 2024"_s,
            db::audit::changeOf(many, before, after), QTime(11, 0));
        // As in init, the actor is cleared and the clock moved past the entries before the screen
        // opens.
        db::audit::setActor({});
        Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(8, 0)));

        ScreenUnderTest s(new FrmLogPerubahan);
        s.get<QDateEdit>("dtpDari")->setDate(QDate(2024, 3, 7));
        s.get<QDateEdit>("dtpSampai")->setDate(QDate(2024, 3, 7));
        s.click("cmdTampilkan");
        ReportPreview* shown = preview();
        QVERIFY(shown);
        const ReportDocument* report = shown->document();
        // Only the three entries written here fall on the chosen day; init's entries are earlier.
        QCOMPARE(report->rowCount(), 3);
        // The entry of 90 columns goes on over the next page.
        QVERIFY(report->pageCount() >= 2);

        const QString text = report->text();
        const QStringList lines = text.split(u'\n');
        // Counts the lines of the report's text that match a pattern.
        const auto lineWith = [&](const QString& pattern) {
            const QRegularExpression wanted(pattern);
            return std::count_if(
                lines.cbegin(), lines.cend(), [&](const QString& line) { return wanted.match(line).hasMatch(); });
        };
        // Each page the long entry goes on over names it again.
        QCOMPARE(lineWith(u"^6 +2024-03-07 11:00:00 +ANI +KASIR-1 +Import "_s), report->pageCount());
        // A column, its value before and after, side by side on one line.
        QCOMPARE(lineWith(u" Sisa_Pinjaman +6\\.000\\.000 +5\\.500\\.000$"_s), 1);
        // Row changes stand under a "Table[key]:" line, each of their columns prefixed with "- ".
        QCOMPARE(lineWith(u" Pinjaman\\[PJM-0001\\]: *$"_s), 1);
        QCOMPARE(lineWith(u" - Sisa_Pinjaman +2\\.000\\.000 +1\\.600\\.000$"_s), 1);
        QCOMPARE(lineWith(u" - Jml_Kasbon +100\\.000 +0$"_s), 1);
        // A new row's columns have a value after only.
        QCOMPARE(lineWith(u" GajiPokok {10,}400\\.000$"_s), 1);
        // Each of the 90 columns appears exactly once, its after value in Format::amount form and
        // escaped because it contains dots.
        for (int i = 1; i <= 90; ++i)
            QCOMPARE(lineWith(u" Kolom%1 +%2 +%3$"_s.arg(i, 2, 10, QChar(u'0'))
                                  .arg(i)
                                  .arg(QRegularExpression::escape(Format::amount(qint64(i) * 1000)))),
                1);

        QTemporaryDir out;
        const QString path = out.filePath(u"log.pdf"_s);
        QVERIFY(report->writePdf(path));
        const QStringList pages = test::pdfPages(path);
        // The PDF must have as many pages as the report counts.
        QCOMPARE(pages.size(), report->pageCount());
        const QString pdf = pages.join(u'\n');
        QVERIFY(!pdf.contains(QChar(0x2026)));
        // Words are compared whole, so a value split across a line break would fail here.
        const QStringList words = wordsOf(pdf);
        for (const QString& word : wordsOf(reason)
                + QStringList{u"Sisa_Pinjaman"_s, u"6.000.000"_s, u"5.500.000"_s, u"1.600.000"_s,
                    u"Pinjaman[PJM-0001]:"_s, u"Kolom01"_s, u"Kolom90"_s, u"90.000"_s})
            QVERIFY2(words.contains(word), qPrintable(word));
        // A path longer than its column goes on over the next line, every character of it there.
        QVERIFY2(QString(pdf).remove(QRegularExpression(u"\\s+"_s)).contains(file), qPrintable(pdf));
    }

    void refusals()
    {
        ScreenUnderTest s(new FrmLogPerubahan);
        s.get<QDateEdit>("dtpDari")->setDate(QDate(2024, 3, 7));
        s.get<QDateEdit>("dtpSampai")->setDate(QDate(2024, 3, 20));
        // No entry from init falls inside this range, so the screen shows a critical box and opens
        // no preview.
        s.click("cmdTampilkan");
        verifyLastBox(u"Data tidak ditemukan."_s, Icon::Critical);
        QCOMPARE(preview(), nullptr);

        // A start date after the end date is refused with a warning, and again no preview opens.
        s.get<QDateEdit>("dtpDari")->setDate(QDate(2024, 3, 21));
        s.click("cmdTampilkan");
        verifyLastBox(u"Tanggal awal tidak boleh sesudah tanggal akhir !"_s, Icon::Warning);
        QCOMPARE(preview(), nullptr);
    }
};

PG_TEST(TestLogPerubahan)
#include "tst_logperubahan.moc"

/*
 * Runs seeded random sequences of clerk and payroll actions against the loan, vehicle-loan and
 * advance screens, and after every step compares the database tables with a model kept in plain
 * structs and maps. loanStep picks one action for a LoanLedger and changes the model only where
 * the screen is expected to accept it; checkLoans then reads that kind's table back. The advances
 * test keeps its rows, clearing records and THR allowances in local maps and writes salary
 * clearings straight into the tables. It checks everything with checkAdvances and checkAllowances.
 * Both tests rely on init fixing the clock and adding the employees, and on cleanup resetting the
 * clock.
 */
#include "LoanFixture.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/Payroll.h"
#include "db/Thr.h"
#include "loans/FrmKasbon.h"
#include "loans/FrmPinjaman.h"
#include "thr/FrmTHR.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSet>

#include <cmath>
#include <memory>

using namespace pg;
using namespace pg::test;
using namespace pg::test::debt;
using namespace Qt::StringLiterals;

namespace {

using Jenis = db::JenisPinjaman;

// Each step picks one of these uniformly, using random.bounded over the list's size.
const QStringList Employees{Ani, Budi, Citra};
// Steps per seed in both tests; the full check runs after each one.
constexpr int Steps = 120;

// A loan as the clerk and payroll have left it.
struct ModelLoan
{
    QString nip;
    qint64 amount = 0;
    int tenor = 0;
    // Sum of the instalments payroll took; an edit below it is refused, so balance() stays at zero
    // or above.
    qint64 deducted = 0;
    // Set to the fixed day on creation and on every accepted edit.
    QDate date;
    QList<QDate> salaries; // the months of the salaries that deducted from it

    // Zero means paid off: outstanding() skips the loan, and the employee may take a new one.
    qint64 balance() const { return amount - deducted; }
};

// One kind of loan: its rows by code, the codes instalment rows name, and the salary months used.
struct LoanLedger
{
    // Selects the loan table, the amount box and the word the messages use.
    Jenis jenis = Jenis::Pinjaman;
    QMap<QString, ModelLoan> loans;
    // Codes that at least one instalment row names; new codes must sort after these as well as
    // after the live ones.
    QSet<QString> named;
    // Used as a month offset from January 2020, so each deduction for an employee gets a later
    // month than the one before.
    QMap<QString, int> salaries; // per employee: months of salary so far

    // Returns the first code in key order whose loan belongs to nip and still has a positive
    // balance, skipping except. Returns nullopt when there is none. It predicts the refusal of a
    // second owed loan.
    std::optional<QString> outstanding(const QString& nip, const QString& except = {}) const
    {
        for (auto it = loans.cbegin(); it != loans.cend(); ++it) {
            if (it->nip == nip && it->balance() > 0 && it.key() != except)
                return it.key();
        }
        return std::nullopt;
    }
};

QString kindWord(Jenis jenis)
{
    // The kind word that the screen's messages for this jenis contain.
    return jenis == Jenis::Pinjaman ? u"pinjaman"_s : u"pinjaman kendaraan"_s;
}

QByteArray amountBox(Jenis jenis)
{
    // Object name of the amount field on the screen for this kind.
    return jenis == Jenis::Pinjaman ? "txtPinjaman"_ba : "txtKendaraan"_ba;
}

// An advance row as the model keeps it, and a salary's record of clearing one.
struct ModelAdvance
{
    QDate date;
    qint64 amount = 0;
};
// One entry per clearing row the advances test writes, so that records can be compared with it and
// undone.
struct Cleared
{
    QString nip;
    QString salary; // "Periode Tahun" of the salary
    QString advance; // "Periode Tahun" of the advance row
    qint64 amount = 0;
};

QString period(const QString& periode, const QString& tahun)
{
    // Joins with one space; callers split the result back at the first space into periode and
    // tahun.
    return periode + u' ' + tahun;
}

QString period(const QDate& date)
{
    // The period of a date, built from the fixture's periodeOf and tahunOf.
    return period(periodeOf(date), tahunOf(date));
}

// The order in which the search shows an employee's advances: owed first, then the latest.
int monthOf(const QString& advancePeriod)
{
    // Index of the first word in Format::daftarBulan; a word not in the list gives -1 and ranks
    // below every month.
    return int(Format::daftarBulan().indexOf(advancePeriod.section(u' ', 0, 0)));
}

} // namespace

// Generated sequences of what clerks and payroll do, checked after every step against a model
// of the rules and against the invariants of the money: a loan's balance and its instalment rows
// add up to its amount, nothing is below zero, a code is never given twice, an employee owes at
// most one loan of a kind, and every advance row holds exactly what was put in less what salaries
// recorded clearing from it.
class TestLoanSequences : public ScreenTestCase
{
    Q_OBJECT

private:
    // Fixed in init; in the advances test, case 0 moves it forward and the clock follows it at
    // 09:00.
    QDate m_today;

    void checkLoans(const LoanLedger& model, const QString& where)
    {
        // Rows come ordered by Kode so that their codes can be compared in order with the model's
        // sorted keys.
        const QList<db::Pinjaman> rows = db::loans::table(model.jenis).list({u"Kode"_s});
        QStringList codes;
        QMap<QString, int> owing;
        for (const db::Pinjaman& row : rows) {
            codes << row.kode;
            // A code missing from the model yields a default ModelLoan, so its fields fail the
            // check below.
            const ModelLoan expected = model.loans.value(row.kode);
            QVERIFY2(row.nip == expected.nip && row.jumlah == expected.amount && row.tenor == expected.tenor
                    && row.tanggal == expected.date,
                qPrintable(where + u": row "_s + row.kode));
            QVERIFY2(row.sisa == expected.balance(), qPrintable(where + u": balance of "_s + row.kode));
            // The loan's balance plus every instalment row recorded against it must give back the
            // amount.
            QVERIFY2(row.sisa + db::loans::deducted(model.jenis, row.kode) == row.jumlah,
                qPrintable(where + u": balance and instalments of "_s + row.kode));
            QVERIFY2(row.sisa >= 0, qPrintable(where + u": below zero "_s + row.kode));
            // Stored loans never have tenor 0: a new loan with tenor 0 is refused, and edits use 1
            // to 24.
            QCOMPARE(row.jmlAngsuran, double(row.jumlah) / row.tenor);
            if (row.sisa > 0)
                ++owing[row.nip];
        }
        // QMap keys are ascending, so this fails on an extra row, a missing row or a different
        // order.
        QCOMPARE(codes, model.loans.keys());
        // owing only holds counts of one or more, so this catches an employee owing two loans of
        // one kind.
        for (auto it = owing.cbegin(); it != owing.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(where + u": two loans owed by "_s + it.key()));
    }

    void loanStep(ScreenUnderTest& s, LoanLedger& model, QRandomGenerator& random, const QString& where)
    {
        const QString nip = Employees[random.bounded(int(Employees.size()))];
        const QByteArray amountName = amountBox(model.jenis);
        const char* amount = amountName.constData();
        // Four actions, each equally likely: new, deduct, edit, delete.
        switch (random.bounded(4)) {
        case 0: { // a new loan
            // Amount 1,000 to 5,000,000 in steps of 1,000.
            const qint64 lent = 1000 * (1 + random.bounded(5000));
            const int tenor = random.bounded(25); // 0 gives the division no value
            s.click("cmdTambah");
            s.typeEnter("cmbNIP", nip);
            // The refusal comes as soon as the NIP is entered, and nothing is saved.
            if (model.outstanding(nip)) {
                QCOMPARE(m_dialogs->last().text, u"NIP = %1 masih punya hutang %2."_s.arg(nip, kindWord(model.jenis)));
                return;
            }
            // Past every code a loan or an instalment row holds: none names two loans.
            const QString kode = s.text("txtKode");
            // The comparison uses QString ordering, so codes are checked as strings, not as
            // numbers.
            for (const QString& taken : model.named + QSet<QString>(model.loans.keyBegin(), model.loans.keyEnd()))
                QVERIFY2(kode > taken, qPrintable(where + u": "_s + kode + u" after "_s + taken));
            s.typeEnter(amount, QString::number(lent));
            s.typeEnter("txtTenor", QString::number(tenor));
            s.typeEnter("txtAlasan", u"keperluan"_s);
            s.click("cmdSimpan");
            // Tenor 0 is refused on save and the model stays as it was.
            if (tenor == 0) {
                QCOMPARE(m_dialogs->last().text, u"Data tidak bisa di simpan.., Ada data yang salah."_s);
                return;
            }
            // A new loan has nothing deducted, today's date and no salaries.
            model.loans.insert(kode, {nip, lent, tenor, 0, m_today, {}});
            return;
        }
        case 1: { // payroll deducts the instalment of the employee's owed loan
            const std::optional<QString> kode = model.outstanding(nip);
            if (!kode)
                return;
            ModelLoan& loan = model.loans[*kode];
            // Rounded amount/tenor plus 0 to 2, capped at the balance. Example: 100,000 over 3
            // gives about 33,333 to 33,335, and the last deduction takes only what remains, so the
            // balance ends at exactly 0.
            const qint64 instalment
                = std::min(loan.balance(), std::llround(double(loan.amount) / loan.tenor) + random.bounded(3));
            const QDate month = QDate(2020, 1, 1).addMonths(model.salaries[nip]++);
            // Payroll is simulated by the fixture's deduct writing the instalment row directly,
            // not through the screen.
            deduct(model.jenis, *kode, instalment, month);
            loan.deducted += instalment;
            loan.salaries << month;
            // Recorded so that later new codes are checked against this code as well.
            model.named << *kode;
            return;
        }
        case 2: { // the clerk edits a loan
            if (model.loans.isEmpty())
                return;
            const QString kode = model.loans.keys()[random.bounded(int(model.loans.size()))];
            ModelLoan& loan = model.loans[kode];
            // One in three edits lands near the deducted sum: deducted-1000, deducted or
            // deducted+1000 (50,000 gives 49,000, 50,000 or 51,000). Otherwise the amount is 1,000
            // to (2k+1)*1,000 for k = amount/1000; an amount of 5,000 gives 1,000 to 11,000.
            const qint64 amountNow = random.bounded(3) == 0 ? loan.deducted + 1000 * random.bounded(3) - 1000
                                                            : 1000 * random.bounded(1, 2 * int(loan.amount / 1000) + 2);
            const int tenor = 1 + random.bounded(24);
            m_dialogs->answerInput(u"Masukkan Kode yang akan di cari.."_s, kode);
            s.click("cmdFind");
            s.click("cmdEdit");
            s.get<QLineEdit>(amount)->clear();
            // A negative value (deducted 0, minus 1,000) is typed as 0.
            s.typeEnter(amount, QString::number(std::max<qint64>(amountNow, 0)));
            s.get<QLineEdit>("txtTenor")->clear();
            s.typeEnter("txtTenor", QString::number(tenor));
            s.typeEnter("txtAlasan", QString());
            s.click("cmdSimpan");
            const qint64 newAmount = std::max<qint64>(amountNow, 0);
            // below: an amount under what was already deducted, refused with a message starting
            // with the first word. owedTwice: a paid-off loan raised above its deductions while
            // the employee owes another loan of the kind.
            const bool below = newAmount < loan.deducted;
            const bool owedTwice
                = !below && loan.balance() <= 0 && newAmount > loan.deducted && model.outstanding(loan.nip, kode);
            if (below || owedTwice) {
                QVERIFY2(m_dialogs->last().text.startsWith(below ? u"Jumlah "_s : u"NIP = "_s),
                    qPrintable(where + u": "_s + m_dialogs->last().text));
                s.click("cmdTambah"); // "&Batal"
                return;
            }
            QCOMPARE(m_dialogs->last().text, u"Data %1 berhasil di edit."_s.arg(kindWord(model.jenis)));
            // deducted is kept, so the new balance is the new amount minus the earlier deductions.
            loan.amount = newAmount;
            loan.tenor = tenor;
            loan.date = m_today;
            return;
        }
        default: { // the clerk deletes a loan
            if (model.loans.isEmpty())
                return;
            // Loans with deductions may not be deleted; their months are listed in the order the
            // deductions were made.
            const QString kode = model.loans.keys()[random.bounded(int(model.loans.size()))];
            const ModelLoan loan = model.loans.value(kode);
            m_dialogs->answerInput(u"Masukkan Kode yang akan di cari.."_s, kode);
            s.click("cmdFind");
            if (!loan.salaries.isEmpty()) {
                // Salaries deducted from it: it stays, and the box names their months.
                QStringList months;
                for (const QDate& month : loan.salaries)
                    months << period(month);
                s.click("cmdHapus");
                QCOMPARE(m_dialogs->last().text,
                    u"Data %1 %2 tidak bisa di hapus, sudah di potong dari gaji periode %3."_s.arg(
                        kindWord(model.jenis), kode, months.join(u", "_s)));
                // These two clicks leave the screen showing "&Baru" again, which loans() checks
                // after every step.
                s.click("cmdEdit");
                s.click("cmdTambah"); // "&Batal"
                return;
            }
            // The confirmation answer is scripted before the click that asks for it.
            m_dialogs->answer((model.jenis == Jenis::Pinjaman ? u"Data Pinjaman "_s : u"Data Pinjaman Kendaraan "_s)
                    + loan.nip + u" Akan di hapus..?"_s,
                Answer::Yes);
            s.click("cmdHapus");
            // With the row gone the employee may take a new loan of this kind.
            model.loans.remove(kode);
            return;
        }
        }
    }

    // The advance rows and the salaries' records of clearing them, as the model expects them.
    void checkAdvances(const QMap<QString, ModelAdvance>& rows, const QList<Cleared>& cleared, const QString& where)
    {
        QStringList actual;
        // Each advance row becomes "NIP|Periode Tahun|date|amount", the same form as the model's
        // key plus date and amount.
        for (const db::Kasbon& row : db::kasbon::table().list({u"NIP"_s, u"Tahun"_s, u"Tgl_Kasbon"_s})) {
            // A negative amount fails here, before the comparison.
            QVERIFY2(row.jmlKasbon >= 0, qPrintable(where));
            actual << u"%1|%2|%3|%4"_s.arg(row.nip, period(row.periode, row.tahun), row.tglKasbon.toString(Qt::ISODate))
                          .arg(row.jmlKasbon);
        }
        QStringList expected;
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            expected << u"%1|%2|%3"_s.arg(it.key(), it->date.toString(Qt::ISODate)).arg(it->amount);
        // Both lists are sorted, so order does not matter but duplicates do.
        actual.sort();
        expected.sort();
        QVERIFY2(actual == expected,
            qPrintable(where + u"\n  is:     "_s + actual.join(u", "_s) + u"\n  model:  "_s + expected.join(u", "_s)));

        QStringList records;
        // Each clearing record becomes NIP, salary period, advance period and amount, matching the
        // Cleared entries.
        for (const db::PotKasbon& row : db::potKasbon::table().list())
            records << u"%1|%2|%3|%4"_s
                           .arg(row.nip, period(row.periode, row.tahun), period(row.kasbonPeriode, row.kasbonTahun))
                           .arg(row.jumlah);
        QStringList expectedRecords;
        for (const Cleared& c : cleared)
            expectedRecords << u"%1|%2|%3|%4"_s.arg(c.nip, c.salary, c.advance).arg(c.amount);
        records.sort();
        expectedRecords.sort();
        QVERIFY2(records == expectedRecords,
            qPrintable(
                where + u"\n  is:     "_s + records.join(u", "_s) + u"\n  model:  "_s + expectedRecords.join(u", "_s)));
    }

    // The THR screen, opened on the day: a new THR of the year for the employee, typed (the
    // employees have no base salary), or the one the search shows edited or deleted. The THR is
    // no debt: the advances stay as they were, and the THR rows are exactly the model's.
    void thrStep(QMap<QString, std::pair<qint64, qint64>>& allowances, QRandomGenerator& random, const QString& nip,
        const QString& where)
    {
        // The employee names as the THR screen's messages show them.
        static const QMap<QString, QString> names{{Ani, u"ANI"_s}, {Budi, u"BUDI"_s}, {Citra, u"CITRA"_s}};
        // Keyed by the fixed day's year, so once case 0 carries the day into a new year the
        // employee gets a new key and a new THR.
        const QString key = nip + u'|' + QString::number(m_today.year());
        const qint64 amount = 1000 * random.bounded(3000); // 0: not yet entitled, nothing is saved
        // A new THR screen is opened for each step and is not shared with the advance screen.
        ScreenUnderTest s(new thr::FrmTHR);
        // No THR yet for this year: after the NIP the screen prompts for the amount.
        if (!allowances.contains(key)) {
            s.typeEnter("cmbNIP", nip);
            QCOMPARE(m_dialogs->last().text, u"Isi Nominal THR !"_s);
            s.typeEnter("txtTHR", QString::number(amount));
            s.click("cmdSimpan");
            // A zero THR is refused and nothing is added to the model.
            if (amount == 0) {
                QVERIFY2(m_dialogs->last().text.startsWith(u"THR %1 = 0: pegawai belum berhak"_s.arg(names[nip])),
                    qPrintable(where + u": "_s + m_dialogs->last().text));
                return;
            }
            QCOMPARE(m_dialogs->last().text, u"Data THR = %1 berhasil disimpan.."_s.arg(names[nip]));
            // Without a base salary the THR stands in for it.
            allowances.insert(key, {amount, amount});
            return;
        }
        // The search fills txtTHR with the stored THR, formatted.
        m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, nip);
        s.click("cmdCari");
        QCOMPARE(s.text("txtTHR"), Format::amount(allowances[key].first));
        // One in three existing THRs is deleted; the rest are edited.
        if (random.bounded(3) == 0) {
            m_dialogs->answer(u"Data gaji %1 akan di hapus..?"_s.arg(names[nip]), Answer::Yes);
            s.click("cmdHapus");
            allowances.remove(key);
            return;
        }
        s.click("cmdEdit");
        s.get<QLineEdit>("txtTHR")->clear();
        s.typeEnter("txtTHR", QString::number(amount));
        s.click("cmdSimpan");
        // A zero edit is refused and the screen stays in edit mode with cmdTutup as "&Batal";
        // cancelling keeps the stored pair.
        if (amount == 0) {
            QVERIFY2(m_dialogs->last().text.contains(u"belum berhak"_s), qPrintable(where));
            QCOMPARE(s.text("cmdTutup"), u"&Batal"_s);
            s.click("cmdTutup");
            return;
        }
        QCOMPARE(m_dialogs->last().text, u"Data THR = %1 berhasil diedit.."_s.arg(names[nip]));
        // The base saved with the THR stays.
        allowances[key].first = amount;
    }

    void checkAllowances(const QMap<QString, std::pair<qint64, qint64>>& allowances, const QString& where)
    {
        QMap<QString, std::pair<qint64, qint64>> stored;
        for (const db::Thr& row : db::thr::table().list())
            stored.insert(row.nip + u'|' + row.tahun, {row.thr, row.gajiPokok});
        QVERIFY2(stored == allowances, qPrintable(where + u": THR rows"_s));
    }

private Q_SLOTS:
    void init()
    {
        startTest();
        // A fixed Monday-morning clock makes dates, periods and codes the same on every run.
        m_today = QDate(2026, 1, 5);
        Clock::setFixed(QDateTime(m_today, QTime(9, 0)));
        addEmployees();
    }
    void cleanup()
    {
        // The clock is reset before endTest so that no later test inherits the fixed time.
        Clock::reset();
        endTest();
    }

    void loans_data()
    {
        // Each seed gives a reproducible sequence; a failure message names the seed and the step.
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {11u, 29u, 47u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void loans()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        LoanLedger pinjaman{Jenis::Pinjaman, {}, {}, {}};
        LoanLedger kendaraan{Jenis::Kendaraan, {}, {}, {}};
        // Both screens stay open for the whole run, so state each one keeps between actions is
        // exercised.
        ScreenUnderTest loanScreen(new loans::FrmPinjaman(Jenis::Pinjaman));
        ScreenUnderTest vehicleScreen(new loans::FrmPinjaman(Jenis::Kendaraan));
        for (int step = 0; step < Steps; ++step) {
            // A coin flip picks the kind, and both ledgers are checked after every step.
            const bool vehicle = random.bounded(2) == 1;
            LoanLedger& model = vehicle ? kendaraan : pinjaman;
            const QString where = u"seed %1 step %2"_s.arg(seed).arg(step);
            loanStep(vehicle ? vehicleScreen : loanScreen, model, random, where);
            // The test stops at the first failure so that later steps do not pile up follow-on
            // errors.
            if (QTest::currentTestFailed())
                return;
            checkLoans(pinjaman, where);
            checkLoans(kendaraan, where);
            if (QTest::currentTestFailed())
                return;
            // Every action, accepted or refused, must leave both screens back on "&Baru".
            QCOMPARE(loanScreen.text("cmdTambah"), u"&Baru"_s);
            QCOMPARE(vehicleScreen.text("cmdTambah"), u"&Baru"_s);
        }
        // Every dialog the screens raised must have been expected by the script.
        QVERIFY(m_dialogs->unscripted == 0);
    }

    void advances_data()
    {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {5u, 17u, 31u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void advances()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        // The key is "NIP|Periode Tahun"; an employee has at most one row per month.
        QMap<QString, ModelAdvance> rows; // by "NIP|Periode Tahun"
        QList<Cleared> cleared;
        QMap<QString, int> salaries; // per employee: months of salary so far
        QMap<QString, std::pair<qint64, qint64>> allowances; // THR and base salary by "NIP|Tahun"
        // Held by unique_ptr so that case 0 can destroy the screen and open a new one.
        auto screen = std::make_unique<ScreenUnderTest>(new loans::FrmKasbon);
        // The employee's row keys, in ascending key order.
        const auto rowsOf = [&rows](const QString& nip) {
            QStringList keys;
            for (const QString& key : rows.keys()) {
                if (key.startsWith(nip + u'|'))
                    keys << key;
            }
            return keys;
        };

        for (int step = 0; step < Steps; ++step) {
            const QString where = u"seed %1 step %2"_s.arg(seed).arg(step);
            const QString nip = Employees[random.bounded(int(Employees.size()))];
            const ScreenUnderTest& s = *screen;
            // The key an advance saved on the fixed day takes.
            const QString here = nip + u'|' + period(m_today);
            const QStringList own = rowsOf(nip);
            // True if any of the employee's rows still has a positive amount.
            const bool owes
                = std::any_of(own.cbegin(), own.cend(), [&rows](const QString& k) { return rows[k].amount > 0; });
            switch (random.bounded(7)) {
            case 0: { // a later day: the window is opened again
                screen.reset();
                // Moves 0 to 44 days, which may stay within the month or cross into a new month or
                // year.
                m_today = m_today.addDays(random.bounded(45));
                Clock::setFixed(QDateTime(m_today, QTime(9, 0)));
                // Reopened after the clock moves, so the new screen works on the new day.
                screen = std::make_unique<ScreenUnderTest>(new loans::FrmKasbon);
                break;
            }
            case 1: { // a new advance
                const qint64 amount = 1000 * (1 + random.bounded(2000));
                s.click("cmdTambah");
                s.typeEnter("cmbNIP", nip);
                // An employee with any owed row is refused right after the NIP, and nothing is
                // saved.
                if (owes) {
                    QCOMPARE(m_dialogs->last().text, u"NIP = %1 sudah melakukan kasbon."_s.arg(nip));
                    break;
                }
                s.typeEnter("txtKasbon", QString::number(amount));
                s.click("cmdSimpan");
                QCOMPARE(m_dialogs->last().text, u"Data kasbon berhasil di simpan."_s);
                // A row for this month can only be a cleared one here, since owes is false; saving
                // reuses it and keeps its date.
                if (rows.contains(here))
                    rows[here].amount = amount; // the settled row of this month, its date kept
                else
                    rows.insert(here, {m_today, amount});
                break;
            }
            case 2: { // a salary clears the employee's owed advances
                if (!owes)
                    break;
                // One salary clears every owed row of the employee, writing one clearing record
                // and zeroing the row for each.
                const QDate month = QDate(2020, 1, 1).addMonths(salaries[nip]++);
                for (const QString& key : own) {
                    ModelAdvance& row = rows[key];
                    // Rows already at zero have nothing to clear and get no record.
                    if (row.amount == 0)
                        continue;
                    const QString advancePeriod = key.section(u'|', 1);
                    const QString periode = advancePeriod.section(u' ', 0, 0);
                    const QString tahun = advancePeriod.section(u' ', 1);
                    db::potKasbon::table().insert({nip, periodeOf(month), tahunOf(month), periode, tahun, row.amount});
                    db::Kasbon changed = *db::kasbon::find(nip, periode, tahun);
                    changed.jmlKasbon = 0;
                    db::kasbon::table().update(changed);
                    cleared.append({nip, period(month), advancePeriod, row.amount});
                    row.amount = 0;
                }
                break;
            }
            case 3: { // a salary is deleted: each cleared amount goes back to its row
                QList<Cleared> ofSalary;
                for (const Cleared& c : std::as_const(cleared)) {
                    if (c.nip == nip)
                        ofSalary << c;
                }
                if (ofSalary.isEmpty())
                    break;
                const QString salary = ofSalary[random.bounded(int(ofSalary.size()))].salary;
                // Walks backward so that removeAt(i) leaves the indices still to be visited
                // unchanged.
                for (qsizetype i = cleared.size() - 1; i >= 0; --i) {
                    const Cleared c = cleared[i];
                    if (c.nip != nip || c.salary != salary)
                        continue;
                    const QString periode = c.advance.section(u' ', 0, 0);
                    const QString tahun = c.advance.section(u' ', 1);
                    // The amount goes back onto the advance row when the row still exists, in the
                    // table and in the model alike.
                    if (std::optional<db::Kasbon> row = db::kasbon::find(nip, periode, tahun)) {
                        row->jmlKasbon += c.amount;
                        db::kasbon::table().update(*row);
                        rows[nip + u'|' + c.advance].amount += c.amount;
                    }
                    // The clearing record is removed whether or not its advance row was found.
                    db::potKasbon::table().remove(
                        {nip, salary.section(u' ', 0, 0), salary.section(u' ', 1), periode, tahun});
                    cleared.removeAt(i);
                }
                break;
            }
            case 4: // the clerk edits the advance the search shows
            case 5: { // or deletes it
                if (own.isEmpty())
                    break;
                QString shown = own.first();
                for (const QString& key : own) {
                    // Ranks owed before cleared, then a later year, then a later month, then a
                    // later date. An owed row outranks any cleared row, even one from a later
                    // year. On a tie the first key in key order stays shown.
                    const auto rank = [&rows](const QString& k) {
                        const QString p = k.section(u'|', 1);
                        return std::make_tuple(
                            rows[k].amount > 0, p.section(u' ', 1).toInt(), monthOf(p), rows[k].date);
                    };
                    if (rank(key) > rank(shown))
                        shown = key;
                }
                m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, nip);
                s.click("cmdFind");
                // The amount box shows the shown row's amount in the List format.
                QCOMPARE(s.text("txtKasbon"), Format::amount(rows[shown].amount, Mask::List));
                // The salaries that recorded clearing from the shown row, oldest first: the row is
                // not deleted, nor moved or given an amount again once cleared, under their record.
                const QString from = shown.section(u'|', 1);
                QStringList clearedBy;
                for (const Cleared& c : std::as_const(cleared)) {
                    if (c.nip == nip && c.advance == from)
                        clearedBy << c.salary;
                }
                const QString refused = u"Data kasbon NIP = %1 periode %2 tidak bisa di %3, sudah di potong dari gaji "
                                        u"periode %4."_s;
                // Half the time the shown row is deleted, otherwise edited.
                if (random.bounded(2) == 0) {
                    // A row any salary cleared from cannot be deleted; the message lists those
                    // salaries in the order of their records.
                    if (!clearedBy.isEmpty()) {
                        s.click("cmdHapus");
                        QCOMPARE(m_dialogs->last().text, refused.arg(nip, from, u"hapus"_s, clearedBy.join(u", "_s)));
                        s.click("cmdEdit");
                        s.click("cmdTambah"); // "&Batal"
                        break;
                    }
                    m_dialogs->answer(u"Data Kasbon %1 Akan di hapus..?"_s.arg(nip), Answer::Yes);
                    s.click("cmdHapus");
                    rows.remove(shown);
                    break;
                }
                // 0 to 1,999,000; zero is allowed for an advance.
                const qint64 amount = 1000 * random.bounded(2000);
                s.click("cmdEdit");
                s.get<QLineEdit>("txtKasbon")->clear();
                s.typeEnter("txtKasbon", QString::number(amount));
                s.click("cmdSimpan");
                // Saving an edit re-dates the row to today's period, so a shown row from another
                // period would move.
                const bool moves = shown != here;
                // With clearing records, the edit is refused if the row would move or if it is
                // already cleared.
                if (!clearedBy.isEmpty() && (moves || rows[shown].amount == 0)) {
                    QCOMPARE(m_dialogs->last().text, refused.arg(nip, from, u"edit"_s, clearedBy.join(u", "_s)));
                    s.click("cmdTambah"); // "&Batal"
                    break;
                }
                // A move onto a period that already has a row for the employee is refused.
                if (moves && rows.contains(here)) {
                    QVERIFY2(m_dialogs->last().text.contains(u"sudah punya kasbon periode"_s), qPrintable(where));
                    s.click("cmdTambah"); // "&Batal"
                    break;
                }
                QCOMPARE(m_dialogs->last().text, u"Data kasbon berhasil di edit."_s);
                // The accepted edit replaces the shown row with one keyed by today's period, dated
                // today, holding the new amount.
                rows.remove(shown);
                rows.insert(here, {m_today, amount});
                break;
            }
            case 6: // a THR between the advances and the salaries
                thrStep(allowances, random, nip, where);
                break;
            }
            if (QTest::currentTestFailed())
                return;
            // Runs after every step, including THR steps, so a THR that changed advances or
            // clearing records would fail here.
            checkAllowances(allowances, where);
            checkAdvances(rows, cleared, where);
            if (QTest::currentTestFailed())
                return;
            // Every action must leave the current advance screen back on "&Baru".
            QCOMPARE(screen->text("cmdTambah"), u"&Baru"_s);
        }
    }
};

PG_TEST(TestLoanSequences)
#include "tst_sequences.moc"

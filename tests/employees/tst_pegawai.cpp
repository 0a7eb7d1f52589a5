/*
 * Drives the employee screen frmPegawai through ScreenUnderTest and checks each result in the
 * database. Each test slot runs between init and cleanup. init starts the test, fixes the clock at
 * 14 August 2023 09:00 and seeds the organisation rows, and cleanup releases the clock and ends
 * the test. Answers to dialogs are registered on m_dialogs before the action that raises them, and
 * what the screen showed is read back from m_dialogs->shown or checked with verifyLastBox. The
 * private helpers build the common sequences: the Enter walk of a new employee, a search, an edit
 * with its transfer question, and a transfer. verifyIdle pins the screen's resting state, and a
 * SecondCopy opened on the same database file plays another running copy that writes meanwhile.
 */
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "SecondCopy.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/PeriodClose.h"
#include "db/Sql.h"
#include "db/Table.h"
#include "db/Users.h"
#include "employees/frmPegawai.h"
#include "payroll/SalaryPosting.h"
#include "payroll/StatutorySetup.h"
#include "screens/ScreenRoutines.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTreeView>

#include <memory>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// Texts of the boxes the screen shows. Tests register answers against them and compare shown boxes
// with them, so a change to one of these screen messages has to be matched here.
const QString Info = u"Informasi System"_s;
const QString SearchPrompt = u"Masukkan NIP yang akan di cari.."_s;
const QString TransferQuestion
    = u"Tekan Yes jika akan mutasi karyawan dan tekan No jika hanya akan mengubah data karyawan !"_s;
const QString ReasonPrompt = u"Isikan alasan keluar :"_s;
const QString Saved = u"Data Pegawai berhasil disimpan.."_s;
const QString Edited = u"Data Pegawai berhasil diedit.."_s;

// Two grades, two departments with a position each and one position of no department, three
// offices.
void organisation()
{
    // Grade, department, position and office rows that every test starts with, seeded by init.
    // JAB003 has an empty department, which makes it the only entry of the position list before a
    // department is chosen. KTR001 to KTR003 are the three entries of the office list.
    db::golongan::insert({u"2A"_s, 2500000});
    db::golongan::insert({u"3A"_s, 3500000});
    db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
    db::bagian::insert({u"BAG002"_s, u"GUDANG"_s});
    db::jabatan::insert({u"JAB001"_s, u"STAF KEUANGAN"_s, u"KEUANGAN"_s, 0, 0});
    db::jabatan::insert({u"JAB002"_s, u"KEPALA GUDANG"_s, u"GUDANG"_s, 0, 0});
    db::jabatan::insert({u"JAB003"_s, u"PENASIHAT"_s, QString(), 0, 0});
    db::kantor::insert({u"KTR001"_s, u"KANTOR PUSAT"_s, {}});
    db::kantor::insert({u"KTR002"_s, u"CABANG BANDUNG"_s, {}});
    db::kantor::insert({u"KTR003"_s, u"CABANG MEDAN"_s, {}});
}

// A complete employee row with fixed values that later tests read back. For example, 3500000 is
// shown as "3.500.000", the hire date 2 March 2015 is kept through transfers and resignations, and
// 400000 and 150000 must survive a plain edit. Only the NIP and the name vary between calls.
db::Pegawai employee(const QString& nip, const QString& nama = u"BUDI SANTOSO"_s)
{
    db::Pegawai row;
    row.nip = nip;
    row.namaPegawai = nama;
    row.tglLahir = QDate(1985, 4, 12);
    row.tempatLahir = u"SOLO"_s;
    row.alamat = u"JL. MAWAR 1"_s;
    row.jk = u"Pria"_s;
    row.agama = u"Islam"_s;
    row.status = u"Kawin"_s;
    row.statusPegawai = u"Tetap"_s;
    row.pendidikan = u"S1"_s;
    row.tglKerja = QDate(2015, 3, 2);
    row.gajiPokok = 3500000;
    row.tunjangan = 400000;
    row.transport = 150000;
    row.idGolongan = u"3A"_s;
    row.idJabatan = u"JAB001"_s;
    row.idBagian = u"BAG001"_s;
    row.idKantor = u"KTR001"_s;
    row.noTelp = u"0812 555"_s;
    row.nikKtp = u"3372010101850001"_s;
    return row;
}

int countOf(const QString& table, const QString& nip)
{
    // The table name goes into the SQL text through db::quoted, while the NIP is bound as a
    // parameter.
    QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM %1 WHERE NIP = ?"_s.arg(db::quoted(table)), {nip});
    // COUNT(*) yields one row whenever the query runs, so -1 comes back only when no row is read.
    // A comparison that fails against -1 points at the query, not at the data.
    return query.next() ? query.value(0).toInt() : -1;
}

QDateEdit* picker(const ScreenUnderTest& s, const char* name)
{
    return s.get<QDateEdit>(name);
}

QComboBox* combo(const ScreenUnderTest& s, const char* name)
{
    return s.get<QComboBox>(name);
}

// Reads every item of the combo box in list order so a whole list can be compared at once. A combo
// box with no items gives an empty list.
QStringList entries(const ScreenUnderTest& s, const char* name)
{
    QStringList items;
    for (int i = 0; i < combo(s, name)->count(); ++i)
        items << combo(s, name)->itemText(i);
    return items;
}

// A choice made with the mouse from a list: the entry becomes the box's text, then Click.
void choose(const ScreenUnderTest& s, const char* name, const QString& entry)
{
    // The entry must be among the list's items. A missing entry fails the test with the entry's
    // text as the message, before any index is set.
    QComboBox* box = combo(s, name);
    const int index = box->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // it is emitted here to reach the screen's click handling. lookupMessages and
    // choicesRefillAndEmptyTheNextBox depend on this to tell a click apart from Enter.
    emit box->activated(index);
}

// A date picked in the picker's calendar.
void pickDate(const ScreenUnderTest& s, const char* name, const QDate& date)
{
    QDateEdit* box = picker(s, name);
    box->setDate(date);
    // setDate changes the shown date but is not a calendar click. Emitting the calendar's clicked
    // signal triggers the screen's picker-click handling. With the status "Keluar" that handling
    // asks for the reason; otherwise it moves the focus on, as keluarPickerClickAndEnter checks.
    emit box->calendarWidget()->clicked(date);
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

// The focus is in the named control (or in the line edit of the named list).
bool hasFocus(const ScreenUnderTest& s, const char* name)
{
    QWidget* widget = s.get(name);
    QWidget* now = focused();
    // A null focus widget counts as no focus. isAncestorOf covers editable combo boxes, whose
    // focus sits in their child line edit rather than in the combo box itself.
    return now && (now == widget || widget->isAncestorOf(now));
}

} // namespace

// The employee screen: number proposal, the Enter chain, the lookups, saves, delete, search,
// transfers and resignations, each read back from the database.
class TestPegawai : public ScreenTestCase
{
    Q_OBJECT

private:
    // "&Baru" and the whole Enter chain of a new employee, up to "&Simpan" focused.
    void enterNew(const ScreenUnderTest& s, const QString& nama, const QString& tempat, const QString& alamat)
    {
        // The save window of an earlier save took the activation along.
        QApplication::setActiveWindow(s.widget());
        // After "&Baru" the screen proposes a number and puts the focus in txtNIP. From here each
        // Enter must open and focus the next box, which the QVERIFYs between the steps check.
        s.click("cmdTambah");
        QVERIFY(hasFocus(s, "txtNIP"));
        // Enter on the proposal keeps it as the NIP, for example 08230001 on an empty table under
        // init's clock.
        s.enter("txtNIP");
        QVERIFY(hasFocus(s, "txtNama"));
        s.typeEnter("txtNama", nama);
        QVERIFY(hasFocus(s, "DTLahir"));
        // The birth date is set directly and Enter is taken on the picker, so no calendar click is
        // sent and no reason prompt can appear; txtTempat follows.
        picker(s, "DTLahir")->setDate(QDate(1990, 6, 15));
        s.enter("DTLahir");
        s.typeEnter("txtTempat", tempat);
        // A short value with a letter. insertRoundTrip expects it stored upper-cased as "3273A",
        // and nikPajakFromNikKtp expects it not to be copied into txtNIK.
        s.typeEnter("txtNikKTP", u"3273a"_s);
        // Short prefixes pick list entries: "w" gives "Wanita", "h" gives "Hindu", "t" gives "Tdk
        // Kawin", "k" gives "Kontrak" and "d3" gives "D3", as insertRoundTrip reads back.
        s.typeEnter("cmbJK", u"w"_s);
        QVERIFY(hasFocus(s, "txtAlamat"));
        s.typeEnter("txtAlamat", alamat);
        s.typeEnter("cmbAgama", u"h"_s);
        s.typeEnter("cmbStatus", u"t"_s);
        s.typeEnter("cmbPegawai", u"k"_s);
        QVERIFY(hasFocus(s, "cmbPendidikan"));
        s.typeEnter("cmbPendidikan", u"d3"_s);
        QVERIFY(hasFocus(s, "DTKerja"));
        picker(s, "DTKerja")->setDate(QDate(2023, 7, 3));
        // Enter on the hire-date picker moves to the base salary without any calendar click.
        s.enter("DTKerja");
        QVERIFY(hasFocus(s, "txtGajiPokok"));
        s.typeEnter("txtGajiPokok", u"2750000"_s);
        QVERIFY(hasFocus(s, "cmbGolongan"));
        // Digits typed without separators are shown grouped by thousands once Enter has read them:
        // 2750000 becomes 2.750.000.
        QCOMPARE(s.text("txtGajiPokok"), u"2.750.000"_s);
        // "2" picks grade 2A, and only after a grade is taken does the department box open.
        s.typeEnter("cmbGolongan", u"2"_s);
        QVERIFY(hasFocus(s, "cmbBagian"));
        // Lower-case "bag002" resolves to BAG002. Choosing it refills the position list with that
        // department's positions only, so the "j" that follows can only give JAB002.
        s.typeEnter("cmbBagian", u"bag002"_s);
        QVERIFY(hasFocus(s, "cmbJabatan"));
        s.typeEnter("cmbJabatan", u"j"_s);
        QVERIFY(hasFocus(s, "cmbKantor"));
        // Typed in lower case, the office still resolves. It is stored as KTR002, while the list
        // and the grid show its name.
        s.typeEnter("cmbKantor", u"ktr002"_s);
        QVERIFY(hasFocus(s, "txtNomor"));
        // The phone box's key rule drops the hyphen, leaving "0812777 88", which is what
        // insertRoundTrip reads back.
        s.typeEnter("txtNomor", u"0812-777 88"_s);
        // The chain ends with "&Simpan" focused. Callers then click it, or first fill the tax and
        // account groups by focusing them directly.
        QVERIFY(s.button("cmdSimpan")->hasFocus());
    }

    void search(const ScreenUnderTest& s, const QString& nip)
    {
        // As in enterNew, activation is handed back to the screen before the click, because a box
        // from an earlier step may still hold it.
        QApplication::setActiveWindow(s.widget());
        // The answer is registered before cmdFind raises the input box. The comparison afterwards
        // confirms that the searched NIP fills txtNIP.
        m_dialogs->answerInput(SearchPrompt, nip);
        s.click("cmdFind");
        QCOMPARE(s.text("txtNIP"), nip);
    }

    // Search, "&Edit", and the transfer question answered.
    void edit(const ScreenUnderTest& s, const QString& nip, bool transfer)
    {
        search(s, nip);
        // "&Edit" asks the transfer question. The label then shows which mode the screen entered:
        // "Tgl Mutasi:" for a transfer, "Tgl Masuk Kerja:" for a plain edit.
        m_dialogs->answer(TransferQuestion, transfer ? Answer::Yes : Answer::No);
        s.click("cmdEdit");
        QCOMPARE(s.get<QLabel>("lblTglMasuk")->text(), transfer ? u"Tgl Mutasi:"_s : u"Tgl Masuk Kerja:"_s);
    }

    // A transfer to the office on the date, with a new base salary, saved with "&Simpan".
    void transfer(const ScreenUnderTest& s, const QString& nip, const QString& office, const QDate& date,
        const QString& gajiPokok = u"4.000.000"_s)
    {
        // Only the date, base salary and office are set, and the other boxes keep what the search
        // loaded. The salary goes in through setText, past the key rule, which lets
        // failedTransferLeavesNothing pass an empty salary.
        edit(s, nip, true);
        picker(s, "DTKerja")->setDate(date);
        s.get<QLineEdit>("txtGajiPokok")->setText(gajiPokok);
        // The office is given as edit text such as "KTR003 | CABANG MEDAN", not chosen from the
        // list, so no click handling runs before the save.
        combo(s, "cmbKantor")->setEditText(office);
        s.click("cmdSimpan");
    }

    // The resting state after opening, saving, cancelling or deleting. Only new, close and find
    // are usable, every listed box is empty and disabled, both pickers are disabled, and the
    // labels show the hire-date text with no reason.
    void verifyIdle(const ScreenUnderTest& s)
    {
        QCOMPARE(s.text("cmdTambah"), u"&Baru"_s);
        QVERIFY(s.enabled("cmdTambah"));
        QVERIFY(s.enabled("cmdTutup"));
        QVERIFY(s.enabled("cmdFind"));
        QVERIFY(!s.enabled("cmdSimpan"));
        QVERIFY(!s.enabled("cmdEdit"));
        QVERIFY(!s.enabled("cmdHapus"));
        for (const char* box : {"txtNIP", "txtNama", "txtTempat", "txtNikKTP", "txtAlamat", "txtGajiPokok", "txtNomor",
                 "cmbJK", "cmbAgama", "cmbStatus", "cmbPegawai", "cmbPendidikan", "cmbGolongan", "cmbBagian",
                 "cmbJabatan", "cmbKantor"}) {
            QVERIFY2(s.text(box).isEmpty(), box);
            QVERIFY2(!s.enabled(box), box);
        }
        QVERIFY(!s.enabled("DTLahir"));
        QVERIFY(!s.enabled("DTKerja"));
        QCOMPARE(s.get<QLabel>("lblTglMasuk")->text(), u"Tgl Masuk Kerja:"_s);
        QCOMPARE(s.get<QLabel>("lblAlasan")->text(), QString());
    }

private Q_SLOTS:
    void init()
    {
        startTest();
        // Fixed at 14 August 2023, so proposals start with 0823 and the pickers default to that
        // date. Tests that need another day set the clock again before opening the screen.
        Clock::setFixed(QDateTime(QDate(2023, 8, 14), QTime(9, 0)));
        organisation();
    }
    void cleanup()
    {
        // The fixed clock is released before endTest, and Qt runs cleanup after a failed test slot
        // too, so no test inherits another's date.
        Clock::reset();
        endTest();
    }

    void loadsListsAndStartsIdle()
    {
        // One employee is stored beforehand, yet the screen still opens idle with no employee
        // shown.
        db::pegawai::insert(employee(u"07230041"_s));
        ScreenUnderTest s(new employees::frmPegawai);
        QCOMPARE(s.widget()->windowTitle(), u"Data Pegawai"_s);
        verifyIdle(s);
        QVERIFY(s.button("cmdTambah")->hasFocus());
        // Both pickers start at today's date from the fixed clock, not at any stored date.
        QCOMPARE(picker(s, "DTLahir")->date(), QDate(2023, 8, 14));
        QCOMPARE(picker(s, "DTKerja")->date(), QDate(2023, 8, 14));
        // The reason label and the old hire-date picker are hidden when the screen opens.
        QVERIFY(!s.get("lblAlasan")->isVisible());
        QVERIFY(!s.get("DTKerjaLama")->isVisible());
        // Seven statuses in this order, with "Keluar" last. batalEmptiesEveryBoxButKeepsTheLists
        // checks the same count after a cancel.
        QCOMPARE(entries(s, "cmbPegawai"),
            (QStringList{
                u"Training"_s, u"Kontrak"_s, u"Magang"_s, u"Tetap"_s, u"Freelance"_s, u"Non Job"_s, u"Keluar"_s}));
        QCOMPARE(entries(s, "cmbGolongan"), (QStringList{u"2A"_s, u"3A"_s}));
        // Departments and offices are listed as "ID | name", grades by their ID only.
        QCOMPARE(entries(s, "cmbBagian"), (QStringList{u"BAG001 | KEUANGAN"_s, u"BAG002 | GUDANG"_s}));
        // No department chosen yet: the positions of none.
        QCOMPARE(entries(s, "cmbJabatan"), QStringList{u"JAB003 | PENASIHAT"_s});
        QCOMPARE(entries(s, "cmbKantor"),
            (QStringList{u"KTR001 | KANTOR PUSAT"_s, u"KTR002 | CABANG BANDUNG"_s, u"KTR003 | CABANG MEDAN"_s}));
        QCOMPARE(entries(s, "cmbAgama"),
            (QStringList{
                u"Islam"_s, u"Kristen"_s, u"Budha"_s, u"Hindu"_s, u"Katholik"_s, u"Konghucu"_s, u"Lain-lain"_s}));
    }

    void listShowsEveryEmployeeInTenColumns()
    {
        db::pegawai::insert(employee(u"07230041"_s));
        db::Pegawai other = employee(u"01200003"_s, u"SITI O'HARA"_s);
        other.idKantor = u"KTR009"_s; // an office that is gone
        db::pegawai::insert(other);
        ScreenUnderTest s(new employees::frmPegawai);
        // Headings are read from the tree view's model, so they are checked as the model reports
        // them.
        const QAbstractItemModel* model = s.get<QTreeView>("ListView1")->model();
        QStringList headings;
        for (int i = 0; i < model->columnCount(); ++i)
            headings << model->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(headings,
            (QStringList{u"No"_s, u"NIK"_s, u"NAMA PEGAWAI"_s, u"TGL LAHIR"_s, u"TEMPAT LAHIR"_s, u"ALAMAT"_s,
                u"J.KEL"_s, u"TGL MASUK"_s, u"JABATAN"_s, u"CABANG"_s}));
        QCOMPARE(s.listRows(), 2);
        QStringList first;
        for (int i = 0; i < 10; ++i)
            first << s.listCell(0, i);
        // The row of 01200003 comes first even though its name sorts after BUDI SANTOSO. "No"
        // counts from 1, dates show as dd-MM-yyyy, and the position shows its name. The office of
        // the missing KTR009 comes out empty rather than dropping the row.
        QCOMPARE(first,
            (QStringList{u"1"_s, u"01200003"_s, u"SITI O'HARA"_s, u"12-04-1985"_s, u"SOLO"_s, u"JL. MAWAR 1"_s,
                u"Pria"_s, u"02-03-2015"_s, u"STAF KEUANGAN"_s, QString()}));
        QCOMPARE(s.listCell(1, 9), u"KANTOR PUSAT"_s);
    }

    // Each row gives the NIPs already stored, today's date and the number "&Baru" should propose.
    // The first four digits are today's month and two-digit year, and the last four are one more
    // than the highest stored sequence. So 07230041 in August gives 08230042, and 12239998 in
    // January 2024 gives 01249999. After 9999 the sequence starts again at 0001.
    void numberProposal_data()
    {
        QTest::addColumn<QStringList>("inUse");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty table") << QStringList() << QDate(2023, 7, 20) << u"07230001"_s;
        QTest::newRow("after 07230041, in August")
            << QStringList{u"07230041"_s, u"06230040"_s} << QDate(2023, 8, 1) << u"08230042"_s;
        QTest::newRow("across the year") << QStringList{u"12239998"_s} << QDate(2024, 1, 2) << u"01249999"_s;
        QTest::newRow("after 9999") << QStringList{u"12239999"_s} << QDate(2024, 1, 2) << u"01240001"_s;
    }
    void numberProposal()
    {
        QFETCH(QStringList, inUse);
        QFETCH(QDate, today);
        QFETCH(QString, proposed);
        for (const QString& nip : inUse)
            db::pegawai::insert(employee(nip));
        // Set after the rows go in and before the screen opens, overriding the date init fixed.
        Clock::setFixed(QDateTime(today, QTime(8, 0)));
        ScreenUnderTest s(new employees::frmPegawai);
        s.click("cmdTambah");
        QCOMPARE(s.text("txtNIP"), proposed);
        // While a new employee is being entered, the new button becomes the cancel button, and
        // find and close are disabled.
        QCOMPARE(s.text("cmdTambah"), u"&Batal"_s);
        QVERIFY(!s.enabled("cmdFind"));
        QVERIFY(!s.enabled("cmdTutup"));
        QVERIFY(hasFocus(s, "txtNIP"));
        // The whole proposal is selected, so typing replaces it instead of appending to it.
        QCOMPARE(s.get<QLineEdit>("txtNIP")->selectedText(), proposed);
    }

    // Two employees entered in different months: different prefixes, consecutive numbers.
    void proposalAcrossMonthsAfterSaves()
    {
        Clock::setFixed(QDateTime(QDate(2023, 7, 31), QTime(16, 0)));
        ScreenUnderTest s(new employees::frmPegawai);
        enterNew(s, u"ANI"_s, u"BOGOR"_s, u"JL. A"_s);
        s.click("cmdSimpan");
        // The sequence does not restart with the month: the August employee gets 0002 after July's
        // 0001, under the new month's prefix.
        Clock::setFixed(QDateTime(QDate(2023, 8, 1), QTime(8, 0)));
        enterNew(s, u"BUDI"_s, u"BOGOR"_s, u"JL. B"_s);
        s.click("cmdSimpan");
        QVERIFY(db::pegawai::find(u"07230001"_s));
        QVERIFY(db::pegawai::find(u"08230002"_s));
    }

    void insertRoundTrip()
    {
        ScreenUnderTest s(new employees::frmPegawai);
        // Lower-case input with apostrophes; the address also carries quotes and a semicolon.
        enterNew(s, u"d'arcy o'neil"_s, u"ujung pandang"_s, u"Jl. Raden Saleh 'B' No. 7; RT 01"_s);
        // Letters, apostrophe, full stop and space only, upper-cased.
        QCOMPARE(s.text("txtNama"), u"D'ARCY O'NEIL"_s);
        s.click("cmdSimpan");
        verifyLastBox(Saved, Icon::Information);
        verifyIdle(s);

        // 08230001 comes from August 2023 on the clock and the first number of an empty table.
        const auto row = db::pegawai::find(u"08230001"_s);
        QVERIFY(row);
        QCOMPARE(row->namaPegawai, u"D'ARCY O'NEIL"_s);
        QCOMPARE(row->tglLahir, QDate(1990, 6, 15));
        QCOMPARE(row->tempatLahir, u"UJUNG PANDANG"_s);
        // The address is stored exactly as typed, including case and punctuation, while the name
        // and the birthplace are upper-cased.
        QCOMPARE(row->alamat, u"Jl. Raden Saleh 'B' No. 7; RT 01"_s);
        QCOMPARE(row->jk, u"Wanita"_s);
        QCOMPARE(row->agama, u"Hindu"_s);
        QCOMPARE(row->status, u"Tdk Kawin"_s);
        QCOMPARE(row->statusPegawai, u"Kontrak"_s);
        QCOMPARE(row->pendidikan, u"D3"_s);
        QCOMPARE(row->tglKerja, QDate(2023, 7, 3));
        QCOMPARE(row->gajiPokok, 2750000);
        // A new employee gets no allowances from this screen, so both are stored as 0.
        QCOMPARE(row->tunjangan, 0);
        QCOMPARE(row->transport, 0);
        QCOMPARE(row->idGolongan, u"2A"_s);
        QCOMPARE(row->idBagian, u"BAG002"_s);
        QCOMPARE(row->idJabatan, u"JAB002"_s);
        QCOMPARE(row->idKantor, u"KTR002"_s);
        // Stored without the hyphen that the phone box refused.
        QCOMPARE(row->noTelp, u"0812777 88"_s);
        QCOMPARE(row->nikKtp, u"3273A"_s);
        QCOMPARE(s.listRows(), 1);
        QCOMPARE(s.listCell(0, 9), u"CABANG BANDUNG"_s);
    }

    // The group "Rekening Bank": walked with Enter after the tax group, an account number that is
    // not digits (pasted past the box's key rule) refused before anything is written, stored with
    // the employee, shown by the search and kept by an edit that does not touch it.
    void accountGroupRoundTrip()
    {
        ScreenUnderTest s(new employees::frmPegawai);
        enterNew(s, u"ANI"_s, u"BOGOR"_s, u"JL. A"_s);
        // The account boxes are open once the Enter chain of a new employee has finished.
        QVERIFY(s.enabled("txtNoRekening"));
        // The walk enters the account group from the last tax box, whose Enter leads to txtBank.
        s.get<QLineEdit>("txtNoBPJSTK")->setFocus();
        s.enter("txtNoBPJSTK");
        QVERIFY(hasFocus(s, "txtBank"));
        s.typeEnter("txtBank", u"bank contoh"_s);
        QCOMPARE(s.text("txtBank"), u"BANK CONTOH"_s);
        s.typeEnter("txtNoRekening", u"00123x45"_s);
        // The key rule drops the letter as it is typed: "00123x45" becomes "0012345".
        QCOMPARE(s.text("txtNoRekening"), u"0012345"_s);
        s.typeEnter("txtNamaRekening", u"ani"_s);
        QVERIFY(s.button("cmdSimpan")->hasFocus());

        // setText gets past the key rule, so the save's own check has to refuse "001-2345". Its
        // message quotes the text, the focus goes back to the box, and no Pegawai row exists
        // afterwards.
        s.get<QLineEdit>("txtNoRekening")->setText(u"001-2345"_s);
        s.click("cmdSimpan");
        verifyLastBox(u"No. Rekening \"001-2345\" hanya boleh berisi angka.."_s, Icon::Information);
        QVERIFY(hasFocus(s, "txtNoRekening"));
        QCOMPARE(countOf(u"Pegawai"_s, u"08230001"_s), 0);

        s.get<QLineEdit>("txtNoRekening")->setText(u"0012345"_s);
        s.click("cmdSimpan");
        verifyLastBox(Saved, Icon::Information);
        verifyIdle(s);
        // After the save the account boxes are emptied and disabled, like the rest of the idle
        // screen.
        QVERIFY(s.text("txtNoRekening").isEmpty() && !s.enabled("txtNoRekening"));
        // Reads the three account fields of the stored row. It dereferences the find result, so
        // the row must exist when the lambda is called.
        const auto stored = [] {
            const db::Pegawai row = *db::pegawai::find(u"08230001"_s);
            return QStringList{row.bank, row.noRekening, row.namaRekening};
        };
        const QStringList expected{u"BANK CONTOH"_s, u"0012345"_s, u"ANI"_s};
        QCOMPARE(stored(), expected);

        // A plain edit that only renames. The search shows the stored account, and the save must
        // write it back unchanged.
        edit(s, u"08230001"_s, false);
        QCOMPARE(s.text("txtNoRekening"), u"0012345"_s);
        QCOMPARE(s.text("txtBank"), u"BANK CONTOH"_s);
        s.get<QLineEdit>("txtNama")->setText(u"ANI WIJAYA"_s);
        s.click("cmdSimpan");
        verifyLastBox(Edited, Icon::Information);
        QCOMPARE(stored(), expected);
    }

    // The group "Pajak & BPJS": open with the new employee, walked with Enter, a tax number of
    // the wrong form refused before anything is written, stored with the employee, shown by the
    // search and kept by an edit that does not touch it.
    void taxGroupRoundTrip()
    {
        ScreenUnderTest s(new employees::frmPegawai);
        enterNew(s, u"ANI"_s, u"BOGOR"_s, u"JL. A"_s);
        // For a new employee the three contribution boxes start enabled and ticked.
        for (const char* box : {"chkBPJSKes", "chkJHT", "chkJP"}) {
            QVERIFY2(s.enabled(box), box);
            QVERIFY2(s.get<QCheckBox>(box)->isChecked(), box);
        }
        // The status is chosen with the mouse, then focused so that Enter starts the tax walk at
        // txtNPWP.
        choose(s, "cboStatusPTKP", u"K/1"_s);
        s.get<QComboBox>("cboStatusPTKP")->setFocus();
        s.enter("cboStatusPTKP");
        QVERIFY(hasFocus(s, "txtNPWP"));
        // Fourteen digits once the dots and the dash are ignored (2+3+3+1+3+2), one short of the
        // 15 or 16 that the save accepts.
        s.typeEnter("txtNPWP", u"01.234.567.8-901.00"_s);
        s.typeEnter("txtNIK", u"32730155x05900002"_s);
        // The key rule drops the letter, leaving sixteen digits.
        QCOMPARE(s.text("txtNIK"), u"3273015505900002"_s);
        s.typeEnter("txtNoBPJSKes", u"0001234567890"_s);
        s.typeEnter("txtNoBPJSTK", u"23012345678"_s);
        // The account group follows the tax group.
        QVERIFY(hasFocus(s, "txtBank"));
        // Unticking JP must reach the stored row as 0, while the other two stay 1.
        s.get<QCheckBox>("chkJP")->setChecked(false);

        // Refused on the NPWP before anything is written, so neither Pegawai nor Pegawai_Pajak has
        // a row for 08230001.
        s.click("cmdSimpan");
        verifyLastBox(u"NPWP harus 15 atau 16 angka (tertulis 14 angka).."_s, Icon::Information);
        QVERIFY(hasFocus(s, "txtNPWP"));
        QCOMPARE(countOf(u"Pegawai"_s, u"08230001"_s), 0);
        QCOMPARE(countOf(u"Pegawai_Pajak"_s, u"08230001"_s), 0);

        // Fifteen digits now, stored as "012345678901000" with digits only.
        s.get<QLineEdit>("txtNPWP")->setText(u"01.234.567.8-901.000"_s);
        s.click("cmdSimpan");
        verifyLastBox(Saved, Icon::Information);
        verifyIdle(s);
        // The idle screen also clears and disables the tax group and unticks every box.
        for (const char* box : {"cboStatusPTKP", "txtNPWP", "txtNIK", "txtNoBPJSKes", "txtNoBPJSTK"}) {
            QVERIFY2(s.text(box).isEmpty(), box);
            QVERIFY2(!s.enabled(box), box);
        }
        for (const char* box : {"chkBPJSKes", "chkJHT", "chkJP"})
            QVERIFY2(!s.get<QCheckBox>(box)->isChecked() && !s.enabled(box), box);

        // Reads the tax row as strings, with the three flags as numbers, so a single comparison
        // covers the whole group.
        const auto stored = [] {
            const db::DataPajak row = db::pegawaiPajak::of(u"08230001"_s);
            return QStringList{row.statusPtkp, row.npwp, row.nik, row.noBpjsKesehatan, row.noBpjsKetenagakerjaan,
                QString::number(row.bpjsKesehatan), QString::number(row.jht), QString::number(row.jp)};
        };
        const QStringList expected{u"K/1"_s, u"012345678901000"_s, u"3273015505900002"_s, u"0001234567890"_s,
            u"23012345678"_s, u"1"_s, u"1"_s, u"0"_s};
        QCOMPARE(stored(), expected);

        edit(s, u"08230001"_s, false);
        QCOMPARE(s.text("cboStatusPTKP"), u"K/1"_s);
        // Stored as digits, shown as the tax office writes it.
        QCOMPARE(s.text("txtNPWP"), u"01.234.567.8-901.000"_s);
        QVERIFY(!s.get<QCheckBox>("chkJP")->isChecked());
        // The tax NIK box is editable during a plain edit.
        QVERIFY(s.enabled("txtNIK"));
        s.get<QLineEdit>("txtNama")->setText(u"ANI WIJAYA"_s);
        s.click("cmdSimpan");
        verifyLastBox(Edited, Icon::Information);
        QCOMPARE(db::pegawai::find(u"08230001"_s)->namaPegawai, u"ANI WIJAYA"_s);
        QCOMPARE(stored(), expected);
    }

    // The NIK (Pajak) is the NIK KTP on file unless the clerk typed another: shown with an
    // employee who has no tax NIK yet, and stored with the next save; copied while a new
    // employee's NIK KTP is typed, following it until the clerk types his own.
    void nikPajakFromNikKtp()
    {
        db::pegawai::insert(employee(u"07230041"_s));
        db::pegawai::insert(employee(u"07230042"_s, u"SITI AMINAH"_s));
        // Only 07230042 gets a tax NIK of its own. 07230041 has none, so its shown NIK must come
        // from its NIK KTP, 3372010101850001.
        db::DataPajak own = db::pegawaiPajak::of(u"07230042"_s);
        own.nik = u"3273015505900002"_s;
        db::pegawaiPajak::save(own);
        ScreenUnderTest s(new employees::frmPegawai);

        search(s, u"07230042"_s);
        QCOMPARE(s.text("txtNIK"), u"3273015505900002"_s);
        edit(s, u"07230041"_s, false);
        QCOMPARE(s.text("txtNIK"), u"3372010101850001"_s);
        // Saving without touching the box stores the NIK KTP as the tax NIK.
        s.click("cmdSimpan");
        verifyLastBox(Edited, Icon::Information);
        QCOMPARE(db::pegawaiPajak::of(u"07230041"_s).nik, u"3372010101850001"_s);

        enterNew(s, u"ANI"_s, u"BOGOR"_s, u"JL. A"_s);
        // "3273A" is no NIK: nothing is copied.
        QCOMPARE(s.text("txtNIK"), QString());
        s.get<QLineEdit>("txtNikKTP")->clear();
        // A sixteen-digit NIK KTP is copied into txtNIK as it is entered. A second one replaces
        // the first as long as txtNIK has not been given a value of its own.
        s.typeEnter("txtNikKTP", u"3273016508920003"_s);
        QCOMPARE(s.text("txtNIK"), u"3273016508920003"_s);
        s.get<QLineEdit>("txtNikKTP")->clear();
        s.typeEnter("txtNikKTP", u"3273016508920004"_s);
        QCOMPARE(s.text("txtNIK"), u"3273016508920004"_s);
        // Once txtNIK holds a value of its own, a new NIK KTP no longer reaches it.
        s.get<QLineEdit>("txtNIK")->setText(u"3174014203880005"_s);
        s.get<QLineEdit>("txtNikKTP")->clear();
        s.typeEnter("txtNikKTP", u"3273016508920006"_s);
        QCOMPARE(s.text("txtNIK"), u"3174014203880005"_s);
    }

    // The NIP box takes digits only: a letter typed into it is refused.
    void nipTakesDigitsOnly()
    {
        ScreenUnderTest s(new employees::frmPegawai);
        QApplication::setActiveWindow(s.widget());
        s.click("cmdTambah");
        s.get<QLineEdit>("txtNIP")->clear();
        // Every letter, including the O, and the dash are refused. The digits left make 08230001.
        s.type("txtNIP", u"08a2B3-0x0O01"_s);
        QCOMPARE(s.text("txtNIP"), u"08230001"_s);
    }

    // Another copy of the program stored an employee under the proposed number while this one
    // typed the new employee: the save is refused with the reason and the other employee stays.
    void numberTakenMeanwhileByAnotherCopy()
    {
        ScreenUnderTest s(new employees::frmPegawai);
        enterNew(s, u"ANI"_s, u"BOGOR"_s, u"JL. A"_s);
        QCOMPARE(s.text("txtNIP"), u"08230001"_s);
        // SecondCopy opens the same database file apart from the screen. It stores a row under the
        // number the screen proposed and still shows.
        SecondCopy other(m_data->databaseFile());
        other.run(u"INSERT INTO Pegawai (NIP, NamaPegawai) VALUES ('08230001', 'RINA WATI')"_s);
        s.click("cmdSimpan");
        verifyLastBox(u"NIP 08230001 sudah dipakai oleh data lain; data tidak di simpan.."_s, Icon::Information);
        // The other copy's row is kept: its name stays, and there is still exactly one row for the
        // NIP.
        QCOMPARE(db::pegawai::find(u"08230001"_s)->namaPegawai, u"RINA WATI"_s);
        QCOMPARE(countOf(u"Pegawai"_s, u"08230001"_s), 1);
    }

    // Each row gives the NIP and the base salary set before the save, and the expected box.
    // 07230041 and A0000001 exist, so "a0000001" is refused as taken although it differs only in
    // case, and the message quotes the NIP as typed.
    void failedInsertKeepsTheWork_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("gajiPokok");
        QTest::addColumn<QString>("box");
        QTest::addColumn<Icon>("icon");
        QTest::newRow("a number in use") << u"07230041"_s << u"2.750.000"_s
                                         << u"NIP 07230041 sudah dipakai oleh data lain; data tidak di simpan.."_s
                                         << Icon::Information;
        QTest::newRow("the same number in other letter case")
            << u"a0000001"_s << u"2.750.000"_s << u"NIP a0000001 sudah dipakai oleh data lain; data tidak di simpan.."_s
            << Icon::Information;
        // The field that stops the save is named, not only "ada kesalahan".
        QTest::newRow("an empty base salary")
            << u"08230099"_s << QString()
            << u"Gaji Pokok belum diisi; isi 0 bila pegawai tidak mempunyai gaji pokok.."_s << Icon::Information;
        QTest::newRow("an empty number") << QString() << u"2.750.000"_s
                                         << u"NIP belum diisi; isi NIP pegawai (8 angka).."_s << Icon::Information;
        // Refused before anything is written, with the box's own message.
        QTest::newRow("a base salary that is no number")
            << u"08230099"_s << u"3500000x"_s << u"Gaji Pokok \"3500000x\" bukan angka."_s << Icon::Information;
        QTest::newRow("a base salary with a fraction")
            << u"08230099"_s << u"2750000.5"_s << u"Gaji Pokok \"2750000.5\" tidak boleh pecahan."_s
            << Icon::Information;
        QTest::newRow("a base salary above the bound")
            << u"08230099"_s << u"9000000000000000000"_s
            << u"Gaji Pokok \"9000000000000000000\" terlalu besar, paling banyak 999.999.999.999."_s
            << Icon::Information;
    }
    void failedInsertKeepsTheWork()
    {
        QFETCH(QString, nip);
        QFETCH(QString, gajiPokok);
        QFETCH(QString, box);
        QFETCH(Icon, icon);
        db::pegawai::insert(employee(u"07230041"_s));
        db::pegawai::insert(employee(u"A0000001"_s));
        ScreenUnderTest s(new employees::frmPegawai);
        enterNew(s, u"ANI"_s, u"BOGOR"_s, u"JL. A"_s);
        s.get<QLineEdit>("txtNIP")->setText(nip);
        s.get<QLineEdit>("txtGajiPokok")->setText(gajiPokok);
        // A snapshot of every box's text and both dates. It is taken before and after the failed
        // save to show that the screen dropped nothing.
        const auto typed = [&] {
            QStringList texts;
            for (const char* name : {"txtNIP", "txtNama", "txtTempat", "txtNikKTP", "txtAlamat", "txtGajiPokok",
                     "txtNomor", "cmbJK", "cmbAgama", "cmbStatus", "cmbPegawai", "cmbPendidikan", "cmbGolongan",
                     "cmbBagian", "cmbJabatan", "cmbKantor"})
                texts << s.text(name);
            texts << picker(s, "DTLahir")->date().toString() << picker(s, "DTKerja")->date().toString();
            return texts;
        };
        const QStringList before = typed();

        s.click("cmdSimpan");
        verifyLastBox(box, icon);
        QCOMPARE(typed(), before);
        QVERIFY(s.enabled("cmdSimpan"));
        QCOMPARE(db::pegawai::find(u"07230041"_s)->namaPegawai, u"BUDI SANTOSO"_s);
        QSqlQuery count = db::exec(u"SELECT COUNT(*) FROM Pegawai"_s);
        QVERIFY(count.next());
        // Only the two seeded rows remain, so the failed save wrote nothing.
        QCOMPARE(count.value(0).toInt(), 2);

        // Mended, the same work saves.
        s.get<QLineEdit>("txtNIP")->setText(u"08230099"_s);
        s.get<QLineEdit>("txtGajiPokok")->setText(u"2.750.000"_s);
        s.click("cmdSimpan");
        verifyLastBox(Saved, Icon::Information);
        verifyIdle(s);
        const auto row = db::pegawai::find(u"08230099"_s);
        QVERIFY(row);
        QCOMPARE(row->namaPegawai, u"ANI"_s);
        QCOMPARE(row->alamat, u"JL. A"_s);
        QCOMPARE(row->gajiPokok, 2750000);
        QCOMPARE(row->idKantor, u"KTR002"_s);
    }

    // Letters never get into the base salary; separators stay as typed until Enter reads them.
    void baseSalaryBoxTakesAmountsOnly_data()
    {
        // Each row gives what is typed, what the box shows after Enter, and the expected box,
        // which is empty when Enter should move on.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("box"); // empty: Enter moves on
        QTest::newRow("letter refused") << u"3500000x"_s << u"3.500.000"_s << QString();
        // The comma is read as the decimal mark and the zero decimals are dropped: "3500000,00"
        // shows as "3.500.000".
        QTest::newRow("zero decimals") << u"3500000,00"_s << u"3.500.000"_s << QString();
        // With a full stop and one digit after it, the text stays as typed. Enter refuses it as a
        // fraction and keeps the focus in the box.
        QTest::newRow("decimal point is no separator")
            << u"1500000.5"_s << u"1500000.5"_s << u"Gaji Pokok \"1500000.5\" tidak boleh pecahan."_s;
    }
    void baseSalaryBoxTakesAmountsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, box);
        ScreenUnderTest s(new employees::frmPegawai);
        QApplication::setActiveWindow(s.widget());
        s.click("cmdTambah");
        PilihFokus(s.get("txtGajiPokok"));
        // Typed and entered straight after "&Baru", without walking through the boxes before it.
        s.typeEnter("txtGajiPokok", typed);
        QCOMPARE(s.text("txtGajiPokok"), shown);
        if (box.isEmpty()) {
            // No box shown and the focus on the grade list mean that Enter accepted the amount.
            QVERIFY(m_dialogs->shown.isEmpty());
            QVERIFY(hasFocus(s, "cmbGolongan"));
        } else {
            verifyLastBox(box, Icon::Information);
            QVERIFY(hasFocus(s, "txtGajiPokok"));
        }
    }

    // Each row gives a box of the Enter chain, a value it accepts, the box Enter leads to, and
    // whether Enter leads on while the box is empty. Only txtNIP, txtAlamat and cmbPegawai move on
    // when empty.
    void enterStopsOnEmptyBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("filled");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("movesWhenEmpty");
        QTest::newRow("txtNIP") << u"txtNIP"_s << u"08230001"_s << u"txtNama"_s << true;
        QTest::newRow("txtNama") << u"txtNama"_s << u"ANI"_s << u"DTLahir"_s << false;
        QTest::newRow("txtTempat") << u"txtTempat"_s << u"BOGOR"_s << u"txtNikKTP"_s << false;
        QTest::newRow("txtNikKTP") << u"txtNikKTP"_s << u"123"_s << u"cmbJK"_s << false;
        QTest::newRow("cmbJK") << u"cmbJK"_s << u"Pria"_s << u"txtAlamat"_s << false;
        QTest::newRow("txtAlamat") << u"txtAlamat"_s << u"JL. A"_s << u"cmbAgama"_s << true;
        QTest::newRow("cmbAgama") << u"cmbAgama"_s << u"Islam"_s << u"cmbStatus"_s << false;
        QTest::newRow("cmbStatus") << u"cmbStatus"_s << u"Duda"_s << u"cmbPegawai"_s << false;
        QTest::newRow("cmbPegawai") << u"cmbPegawai"_s << u"Tetap"_s << u"cmbPendidikan"_s << true;
        QTest::newRow("cmbPendidikan") << u"cmbPendidikan"_s << u"S1"_s << u"DTKerja"_s << false;
        QTest::newRow("txtGajiPokok") << u"txtGajiPokok"_s << u"100"_s << u"cmbGolongan"_s << false;
        QTest::newRow("cmbGolongan") << u"cmbGolongan"_s << u"2A"_s << u"cmbBagian"_s << false;
        QTest::newRow("cmbBagian") << u"cmbBagian"_s << u"BAG001 | KEUANGAN"_s << u"cmbJabatan"_s << false;
        QTest::newRow("cmbJabatan") << u"cmbJabatan"_s << u"JAB003 | PENASIHAT"_s << u"cmbKantor"_s << false;
        QTest::newRow("cmbKantor") << u"cmbKantor"_s << u"KTR001 | KANTOR PUSAT"_s << u"txtNomor"_s << false;
        QTest::newRow("txtNomor") << u"txtNomor"_s << u"0812"_s << u"cmdSimpan"_s << false;
    }
    void enterStopsOnEmptyBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, filled);
        QFETCH(QString, next);
        QFETCH(bool, movesWhenEmpty);
        const QByteArray boxName = box.toLatin1();
        const QByteArray nextName = next.toLatin1();
        ScreenUnderTest s(new employees::frmPegawai);
        s.click("cmdTambah");
        QWidget* field = s.get(boxName.constData());
        // Line edits are cleared because txtNIP holds the proposal after "&Baru"; combo boxes are
        // left as they are.
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->clear();
        PilihFokus(field);
        // The next box is disabled before Enter, since boxes open one after another as the chain
        // reaches them.
        QVERIFY(!s.enabled(nextName.constData()));

        s.enter(boxName.constData());
        // On an empty box, Enter either opens and focuses the next box or leaves it disabled while
        // the focus stays.
        QCOMPARE(s.enabled(nextName.constData()), movesWhenEmpty);
        QCOMPARE(hasFocus(s, nextName.constData()), movesWhenEmpty);
        if (movesWhenEmpty)
            return;
        QVERIFY(hasFocus(s, boxName.constData()));

        // Combo boxes take the value as edit text, so no click handling runs. After that, Enter
        // must move on without showing any box.
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->setText(filled);
        else
            qobject_cast<QComboBox*>(field)->setEditText(filled);
        s.enter(boxName.constData());
        QVERIFY(s.enabled(nextName.constData()));
        QVERIFY(hasFocus(s, nextName.constData()));
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    void keysTheBoxesRefuse()
    {
        ScreenUnderTest s(new employees::frmPegawai);
        s.click("cmdTambah");
        PilihFokus(s.get("txtNama"));
        // The name box keeps letters, apostrophes, full stops and spaces, and upper-cases them:
        // "a1-b'c.d e" gives "AB'C.D E".
        s.type("txtNama", u"a1-b'c.d e"_s);
        QCOMPARE(s.text("txtNama"), u"AB'C.D E"_s);
        PilihFokus(s.get("txtNomor"));
        // The phone box keeps digits, spaces and full stops: "(021) 55-1.2" gives "021 551.2".
        s.type("txtNomor", u"(021) 55-1.2"_s);
        QCOMPARE(s.text("txtNomor"), u"021 551.2"_s);
        PilihFokus(s.get("txtTempat"));
        // The birthplace box refuses neither digits nor hyphens; it only upper-cases.
        s.type("txtTempat", u"bandung-2"_s);
        QCOMPARE(s.text("txtTempat"), u"BANDUNG-2"_s);
        QCOMPARE(s.get<QLineEdit>("txtNIP")->maxLength(), 8);
        QCOMPARE(s.get<QLineEdit>("txtNama")->maxLength(), 30);
        QCOMPARE(s.get<QLineEdit>("txtAlamat")->maxLength(), 50);
    }

    // Each row gives the list, whether the entry is taken by a click or by Enter, and the expected
    // message, empty when none is shown. Click and Enter word the position and office messages
    // differently, and Enter on the grade makes no check.
    void lookupMessages_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("click");
        QTest::addColumn<QString>("message");
        QTest::newRow("grade, Click") << u"cmbGolongan"_s << true << u"ID Golongan = 9Z tidak terdaftar.."_s;
        QTest::newRow("grade, Enter") << u"cmbGolongan"_s << false << QString();
        QTest::newRow("department, Click") << u"cmbBagian"_s << true << u"Bagian = BAG009 | ARSIP tidak terdaftar.."_s;
        QTest::newRow("department, Enter") << u"cmbBagian"_s << false << u"Bagian = BAG009 | ARSIP tidak terdaftar.."_s;
        QTest::newRow("position, Click") << u"cmbJabatan"_s << true
                                         << u"ID Jabatan = JAB009 | JURU ARSIP tidak terdaftar.."_s;
        QTest::newRow("position, Enter") << u"cmbJabatan"_s << false
                                         << u"Jabatan = JAB009 | JURU ARSIP tidak terdaftar.."_s;
        QTest::newRow("office, Click") << u"cmbKantor"_s << true
                                       << u"ID Kantor = KTR009 | CABANG TUTUP tidak terdaftar.."_s;
        QTest::newRow("office, Enter") << u"cmbKantor"_s << false
                                       << u"Kantor = KTR009 | CABANG TUTUP tidak terdaftar.."_s;
    }
    // The entries were listed, then their rows were removed: choosing one is refused with the
    // message of the way it was chosen, and everything stays as it was.
    void lookupMessages()
    {
        QFETCH(QString, box);
        QFETCH(bool, click);
        QFETCH(QString, message);
        const QByteArray name = box.toLatin1();
        // One extra row per list, whose entry sorts last so that constLast picks it: 9Z, BAG009,
        // JAB009 and KTR009.
        db::golongan::insert({u"9Z"_s, 1});
        db::bagian::insert({u"BAG009"_s, u"ARSIP"_s});
        db::jabatan::insert({u"JAB009"_s, u"JURU ARSIP"_s, QString(), 0, 0});
        db::kantor::insert({u"KTR009"_s, u"CABANG TUTUP"_s, {}});
        ScreenUnderTest s(new employees::frmPegawai);
        s.click("cmdTambah");
        QComboBox* list = combo(s, name.constData());
        PilihFokus(list);
        // The list is read while the rows still exist; then all four rows are deleted without the
        // screen knowing.
        const QStringList before = entries(s, name.constData());
        const QString entry = before.constLast();
        db::exec(u"DELETE FROM Golongan WHERE IDGolongan = '9Z'"_s);
        db::exec(u"DELETE FROM Bagian WHERE IDBagian = 'BAG009'"_s);
        db::exec(u"DELETE FROM Jabatan WHERE IDJabatan = 'JAB009'"_s);
        db::exec(u"DELETE FROM Kantor WHERE IDKantor = 'KTR009'"_s);

        if (click) {
            choose(s, name.constData(), entry);
        } else {
            list->setEditText(entry);
            s.enter(name.constData());
        }
        if (message.isEmpty()) {
            // Enter in the grade box takes the grade unchecked.
            QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(m_dialogs->texts().join(u'|')));
            QVERIFY(hasFocus(s, "cmbBagian"));
            return;
        }
        // Exactly one box, critical. The chosen text stays in its box and the list is unchanged.
        QCOMPARE(m_dialogs->shown.size(), 1);
        verifyLastBox(message, Icon::Critical);
        QVERIFY(hasFocus(s, name.constData()));
        QCOMPARE(s.text(name.constData()), entry);
        QCOMPARE(entries(s, name.constData()), before);
        // JAB009 has no department, so it shares the position list with JAB003, and the office
        // list holds the fourth office.
        QCOMPARE(entries(s, "cmbJabatan").size(), 2);
        QCOMPARE(entries(s, "cmbKantor").size(), 4);
        // The boxes after the refused one stay closed; the refused box itself is skipped in this
        // check.
        for (const char* later : {"cmbBagian", "cmbJabatan", "cmbKantor", "txtNomor"}) {
            if (name != later)
                QVERIFY2(!s.enabled(later), later);
        }
    }

    // Choosing a grade, a department or a position refills the next list and empties its box.
    void choicesRefillAndEmptyTheNextBox()
    {
        ScreenUnderTest s(new employees::frmPegawai);
        s.click("cmdTambah");
        // Stale text in the three later boxes shows which box each choice empties.
        combo(s, "cmbBagian")->setEditText(u"stale"_s);
        combo(s, "cmbJabatan")->setEditText(u"stale"_s);
        combo(s, "cmbKantor")->setEditText(u"stale"_s);
        PilihFokus(combo(s, "cmbGolongan"));

        choose(s, "cmbGolongan", u"3A"_s);
        QVERIFY(s.enabled("cmbBagian"));
        QCOMPARE(s.text("cmbBagian"), QString());
        // A grade choice empties only the department box, and the position box keeps its stale
        // text.
        QCOMPARE(s.text("cmbJabatan"), u"stale"_s);

        choose(s, "cmbBagian", u"BAG002 | GUDANG"_s);
        QVERIFY(s.enabled("cmbJabatan"));
        // The position list is refilled with the chosen department's positions only.
        QCOMPARE(entries(s, "cmbJabatan"), QStringList{u"JAB002 | KEPALA GUDANG"_s});
        QCOMPARE(s.text("cmbJabatan"), QString());

        choose(s, "cmbJabatan", u"JAB002 | KEPALA GUDANG"_s);
        QVERIFY(s.enabled("cmbKantor"));
        QCOMPARE(s.text("cmbKantor"), QString());
        // The office list is not filtered and keeps all three offices.
        QCOMPARE(entries(s, "cmbKantor").size(), 3);

        choose(s, "cmbKantor", u"KTR003 | CABANG MEDAN"_s);
        // A choice with the mouse opens no further box.
        QVERIFY(!s.enabled("txtNomor"));
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    void batalEmptiesEveryBoxButKeepsTheLists()
    {
        ScreenUnderTest s(new employees::frmPegawai);
        enterNew(s, u"ANI"_s, u"BOGOR"_s, u"JL. A"_s);
        // cmdTambah now reads "&Batal", so this click cancels the new employee.
        s.click("cmdTambah");
        verifyIdle(s);
        // The fixed lists keep their seven statuses and two genders after the cancel.
        QCOMPARE(combo(s, "cmbPegawai")->count(), 7);
        QCOMPARE(combo(s, "cmbJK")->count(), 2);
        // Cancelled before any save, so no Pegawai row exists.
        QCOMPARE(db::exec(u"SELECT * FROM Pegawai"_s).next(), false);
    }

    void searchShowsTheEmployee()
    {
        db::pegawai::insert(employee(u"07230041"_s));
        ScreenUnderTest s(new employees::frmPegawai);
        // Two answers for the same prompt: first the unknown 07239999, then, after Yes to the
        // not-found question, the NIP that search registers.
        m_dialogs->answerInput(SearchPrompt, u"07239999"_s);
        m_dialogs->answer(u"NIP = 07239999 tidak ditemukan..Apakah masih ada NIP yang akan dicari.."_s, Answer::Yes);
        search(s, u"07230041"_s);
        // shown[0] is the first input box, with its title and an eight-character limit; shown[1]
        // is the not-found question.
        QCOMPARE(m_dialogs->shown.at(0).title, u"NIP Harus 8 digit.."_s);
        QCOMPARE(m_dialogs->shown.at(0).maxLength, 8);
        QCOMPARE(m_dialogs->shown.at(1).icon, Icon::Information);
        QCOMPARE(m_dialogs->shown.at(1).buttons, Buttons::YesNo);

        QCOMPARE(s.text("txtNama"), u"BUDI SANTOSO"_s);
        QCOMPARE(picker(s, "DTLahir")->date(), QDate(1985, 4, 12));
        QCOMPARE(picker(s, "DTKerja")->date(), QDate(2015, 3, 2));
        // The old hire-date picker holds the stored hire date as well.
        QCOMPARE(picker(s, "DTKerjaLama")->date(), QDate(2015, 3, 2));
        QCOMPARE(s.text("txtGajiPokok"), u"3.500.000"_s);
        QCOMPARE(s.text("cmbGolongan"), u"3A"_s);
        QCOMPARE(s.text("cmbBagian"), u"BAG001 | KEUANGAN"_s);
        QCOMPARE(s.text("cmbJabatan"), u"JAB001 | STAF KEUANGAN"_s);
        QCOMPARE(s.text("cmbKantor"), u"KTR001 | KANTOR PUSAT"_s);
        QCOMPARE(s.text("cmbPegawai"), u"Tetap"_s);
        QCOMPARE(s.text("txtNomor"), u"0812 555"_s);
        QCOMPARE(s.text("txtNikKTP"), u"3372010101850001"_s);
        // A found employee is shown read-only, with "&Edit" focused and delete usable. New, close
        // and save stay disabled until the edit ends.
        QVERIFY(!s.enabled("txtNama"));
        QVERIFY(!s.enabled("DTKerja"));
        QVERIFY(s.button("cmdEdit")->hasFocus());
        QVERIFY(s.enabled("cmdHapus"));
        QVERIFY(!s.enabled("cmdTambah"));
        QVERIFY(!s.enabled("cmdTutup"));
        QVERIFY(!s.enabled("cmdSimpan"));
    }

    void plainEditRoundTrip()
    {
        db::pegawai::insert(employee(u"07230041"_s));
        ScreenUnderTest s(new employees::frmPegawai);
        // In a plain edit the focus starts in txtNama, and save takes over from edit and delete.
        edit(s, u"07230041"_s, false);
        QVERIFY(hasFocus(s, "txtNama"));
        QVERIFY(s.enabled("cmdSimpan"));
        QVERIFY(!s.enabled("cmdEdit"));
        QVERIFY(!s.enabled("cmdHapus"));
        QVERIFY(!s.enabled("cmdTutup"));
        QCOMPARE(s.text("cmdTambah"), u"&Batal"_s);
        // Typed over the loaded name; the stored result shows the old name was replaced and the
        // new one upper-cased.
        s.type("txtNama", u"budi o'hara"_s);
        s.enter("txtNama");
        picker(s, "DTLahir")->setDate(QDate(1986, 1, 2));
        s.get<QLineEdit>("txtGajiPokok")->setText(u"3.750.000"_s);
        picker(s, "DTKerja")->setDate(QDate(2016, 5, 6));
        s.click("cmdSimpan");
        verifyLastBox(Edited, Icon::Information);
        verifyIdle(s);

        const auto row = db::pegawai::find(u"07230041"_s);
        QCOMPARE(row->namaPegawai, u"BUDI O'HARA"_s);
        QCOMPARE(row->tglLahir, QDate(1986, 1, 2));
        QCOMPARE(row->gajiPokok, 3750000);
        QCOMPARE(row->tglKerja, QDate(2016, 5, 6));
        // Shown by the search and so kept; the allowances belong to the salary screens.
        QCOMPARE(row->noTelp, u"0812 555"_s);
        QCOMPARE(row->nikKtp, u"3372010101850001"_s);
        QCOMPARE(row->tunjangan, 400000);
        QCOMPARE(row->transport, 150000);
        // A plain edit writes neither a transfer row nor a resignation row.
        QCOMPARE(countOf(u"Mutasi_Peg"_s, u"07230041"_s), 0);
        QCOMPARE(countOf(u"Resign"_s, u"07230041"_s), 0);
        // The grid shows the new name once the edit is saved.
        QCOMPARE(s.listCell(0, 2), u"BUDI O'HARA"_s);
    }

    void failedEditKeepsTheWork_data()
    {
        // Each row gives an invalid base salary and the box it brings; both refuse the edit.
        QTest::addColumn<QString>("gajiPokok");
        QTest::addColumn<QString>("box");
        QTest::addColumn<Icon>("icon");
        QTest::newRow("no amount") << u"banyak"_s << u"Gaji Pokok \"banyak\" bukan angka."_s << Icon::Information;
        QTest::newRow("no base salary") << QString()
                                        << u"Gaji Pokok belum diisi; isi 0 bila pegawai tidak mempunyai gaji pokok.."_s
                                        << Icon::Information;
    }
    void failedEditKeepsTheWork()
    {
        QFETCH(QString, gajiPokok);
        QFETCH(QString, box);
        QFETCH(Icon, icon);
        db::pegawai::insert(employee(u"07230041"_s));
        ScreenUnderTest s(new employees::frmPegawai);
        edit(s, u"07230041"_s, false);
        s.get<QLineEdit>("txtNama")->setText(u"X"_s);
        s.get<QLineEdit>("txtGajiPokok")->setText(gajiPokok);
        s.click("cmdSimpan");
        verifyLastBox(box, icon);
        // Refused: the stored name is unchanged, the screen still holds "X" and the bad salary,
        // and save stays usable.
        QCOMPARE(db::pegawai::find(u"07230041"_s)->namaPegawai, u"BUDI SANTOSO"_s);
        QCOMPARE(s.text("txtNama"), u"X"_s);
        QCOMPARE(s.text("txtGajiPokok"), gajiPokok);
        QVERIFY(s.enabled("cmdSimpan"));

        s.get<QLineEdit>("txtGajiPokok")->setText(u"3.100.000"_s);
        s.click("cmdSimpan");
        verifyLastBox(Edited, Icon::Information);
        verifyIdle(s);
        QCOMPARE(db::pegawai::find(u"07230041"_s)->namaPegawai, u"X"_s);
        QCOMPARE(db::pegawai::find(u"07230041"_s)->gajiPokok, 3100000);
    }

    // An employee without payroll history is deleted; his resignation stays.
    void deleteRoundTrip()
    {
        const QString nip = u"07230041"_s;
        db::pegawai::insert(employee(nip));
        db::pegawai::insert(employee(u"07230042"_s, u"ANI"_s));
        // A resignation row for the employee, which has to survive the delete.
        db::resign::insert({nip, QDate(2020, 1, 1), u"-"_s});

        ScreenUnderTest s(new employees::frmPegawai);
        QCOMPARE(s.listRows(), 2);
        search(s, nip);
        m_dialogs->answer(u"Data Pegawai BUDI SANTOSO akan di hapus..?"_s, Answer::Yes);
        s.click("cmdHapus");
        // shown[0] is the search input and shown[1] the delete question, critical, yes/no and
        // titled with Info.
        const ShownBox& question = m_dialogs->shown.at(1);
        QCOMPARE(question.icon, Icon::Critical);
        QCOMPARE(question.buttons, Buttons::YesNo);
        QCOMPARE(question.title, Info);
        verifyIdle(s);
        QCOMPARE(countOf(u"Pegawai"_s, nip), 0);
        QCOMPARE(countOf(u"Resign"_s, nip), 1);
        QCOMPARE(countOf(u"Pegawai"_s, u"07230042"_s), 1);
        // The grid drops the deleted employee and keeps the other one.
        QCOMPARE(s.listRows(), 1);

        // Searched again: the not-found question; No returns to idle.
        m_dialogs->answerInput(SearchPrompt, nip);
        m_dialogs->answer(u"NIP = 07230041 tidak ditemukan..Apakah masih ada NIP yang akan dicari.."_s, Answer::No);
        s.click("cmdFind");
        verifyIdle(s);
    }

    // Payroll history is never deleted. An employee with a loan and a salary that deducted from it
    // is refused before the question; one whose first salary another copy of the program saved
    // while the question was open is refused by the delete itself. The box says why and that
    // "Keluar" records a resignation; every row stays and the employee stays shown.
    void deleteRefusedForPayrollHistory_data()
    {
        // With meanwhile false, a loan, a loan deduction and a salary exist before the delete.
        // With meanwhile true, only a salary exists, inserted by a second copy while the question
        // is open.
        QTest::addColumn<bool>("meanwhile");
        QTest::newRow("history before the question") << false;
        QTest::newRow("a salary saved while asking") << true;
    }
    void deleteRefusedForPayrollHistory()
    {
        QFETCH(bool, meanwhile);
        const QString nip = u"07230041"_s;
        db::pegawai::insert(employee(nip));
        const QString salary = u"INSERT INTO Gaji (NIP, TglGaji, Periode, Tahun, Pinjaman) "
                               "VALUES ('07230041', '25-01-2023', 'Januari', '2023', 333333)"_s;
        QString history = u"1 data gaji"_s;
        if (!meanwhile) {
            test::insertRow(u"Pinjaman"_s,
                {u"PJM-0002"_s, nip, u"2022-12-05"_s, u"Desember"_s, u"2022"_s, 1000000, 3, 333333.33, 666667, u"-"_s});
            test::insertRow(
                u"Pot_Pinjaman"_s, {u"PJM-0002"_s, nip, u"25-01-2023"_s, u"Januari"_s, u"2023"_s, 333333.33, 666667});
            db::exec(salary);
            // The refusal names what was found, so its text depends on the row: "1 data gaji"
            // alone, or together with the loan.
            history = u"1 data gaji dan 1 data pinjaman"_s;
        }
        const QString question = u"Data Pegawai BUDI SANTOSO akan di hapus..?"_s;
        const QString refusal = u"Data Pegawai BUDI SANTOSO tidak dapat di hapus.., pegawai ini sudah mempunyai "
                                "%1. Riwayat penggajian tidak boleh hilang; untuk pegawai yang berhenti bekerja "
                                "ubah Status Pegawai menjadi \"Keluar\"."_s.arg(history);

        ScreenUnderTest s(new employees::frmPegawai);
        search(s, nip);
        // Declared outside the if so that the second copy lives until the click returns, because
        // the onShow callback captures it by reference.
        std::unique_ptr<SecondCopy> other;
        if (meanwhile) {
            other = std::make_unique<SecondCopy>(m_data->databaseFile());
            m_dialogs->answer(question, Answer::Yes);
            // Runs when the delete question appears, so the salary lands between the check made
            // before the question and the delete made after Yes.
            m_dialogs->onShow = [&](const ShownBox& box) {
                if (box.text == question)
                    other->run(salary);
            };
        }
        s.click("cmdHapus");
        const QStringList shown = meanwhile ? QStringList{question, refusal} : QStringList{refusal};
        // shown[0] is the search input. After it come either the question and then the refusal, or
        // the refusal alone when the history existed beforehand.
        QCOMPARE(m_dialogs->texts().mid(1), shown);
        verifyLastBox(refusal, Icon::Information);
        for (const QString& kept : {u"Pegawai"_s, u"Gaji"_s})
            QVERIFY2(countOf(kept, nip) == 1, qPrintable(kept));
        if (!meanwhile) {
            QCOMPARE(countOf(u"Pinjaman"_s, nip), 1);
            QCOMPARE(countOf(u"Pot_Pinjaman"_s, nip), 1);
        }
        // The employee stays shown, with edit and delete still usable.
        QCOMPARE(s.text("txtNIP"), nip);
        QVERIFY(s.enabled("cmdEdit"));
        QVERIFY(s.enabled("cmdHapus"));
    }

    void deleteAnsweredNoKeepsEverything()
    {
        db::pegawai::insert(employee(u"07230041"_s));
        ScreenUnderTest s(new employees::frmPegawai);
        search(s, u"07230041"_s);
        // No to the question keeps the row and leaves the screen on the employee.
        m_dialogs->answer(u"Data Pegawai BUDI SANTOSO akan di hapus..?"_s, Answer::No);
        s.click("cmdHapus");
        QCOMPARE(countOf(u"Pegawai"_s, u"07230041"_s), 1);
        QVERIFY(s.enabled("cmdEdit"));
        QCOMPARE(s.text("txtNama"), u"BUDI SANTOSO"_s);
    }

    // The first transfer: a new slot row, the office without its ID, the hire date kept.
    void firstTransfer()
    {
        const QString nip = u"07230041"_s;
        db::pegawai::insert(employee(nip));
        ScreenUnderTest s(new employees::frmPegawai);
        edit(s, nip, true);
        // Whatever the boxes show besides, a transfer writes only its own columns.
        s.get<QLineEdit>("txtNama")->setText(u"NAMA LAIN"_s);
        combo(s, "cmbGolongan")->setEditText(u"2A"_s);
        combo(s, "cmbBagian")->setEditText(u"BAG002 | GUDANG"_s);
        combo(s, "cmbJabatan")->setEditText(u"JAB002 | KEPALA GUDANG"_s);
        // This date is the transfer date; it goes into the slot row, not into the hire date.
        picker(s, "DTKerja")->setDate(QDate(2023, 8, 1));
        s.get<QLineEdit>("txtGajiPokok")->setText(u"4.000.000"_s);
        combo(s, "cmbKantor")->setEditText(u"KTR002 | CABANG BANDUNG"_s);
        // Except the account: one changed with the transfer is kept, not dropped.
        s.get<QLineEdit>("txtBank")->setText(u"BANK BANDUNG"_s);
        s.get<QLineEdit>("txtNoRekening")->setText(u"5550001"_s);
        s.click("cmdSimpan");
        verifyLastBox(Edited, Icon::Information);
        verifyIdle(s);

        const auto row = db::pegawai::find(nip);
        QCOMPARE(row->bank, u"BANK BANDUNG"_s);
        QCOMPARE(row->noRekening, u"5550001"_s);
        // The hire date stays 2 March 2015, and the name keeps its stored value. Grade,
        // department, position, salary and office take the transfer's values.
        QCOMPARE(row->tglKerja, QDate(2015, 3, 2));
        QCOMPARE(row->idKantor, u"KTR002"_s);
        QCOMPARE(row->idGolongan, u"2A"_s);
        QCOMPARE(row->idBagian, u"BAG002"_s);
        QCOMPARE(row->idJabatan, u"JAB002"_s);
        QCOMPARE(row->gajiPokok, 4000000);
        QCOMPARE(row->namaPegawai, u"BUDI SANTOSO"_s);
        QSqlQuery held = db::exec(u"SELECT * FROM Mutasi_Peg WHERE NIP = ?"_s, {nip});
        QVERIFY(held.next());
        // Column 1 holds the date as dd-MM-yyyy text and column 2 the office name. Columns 3 to
        // 10, the other four date and office pairs, hold empty strings, not NULL.
        QCOMPARE(held.value(1).toString(), u"01-08-2023"_s);
        QCOMPARE(held.value(2).toString(), u"CABANG BANDUNG"_s);
        for (int column = 3; column <= 10; ++column) {
            QVERIFY(!held.value(column).isNull());
            QCOMPARE(held.value(column).toString(), QString());
        }
        // The history row records the old office by ID and by name, the old salary and the new
        // position.
        const QList<db::RiwayatMutasi> history = db::riwayatMutasi::of(nip);
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.at(0).idKantorLama, u"KTR001"_s);
        QCOMPARE(history.at(0).namaKantorLama, u"KANTOR PUSAT"_s);
        QCOMPARE(history.at(0).gajiPokokLama, 3500000);
        QCOMPARE(history.at(0).idJabatanBaru, u"JAB002"_s);
        QCOMPARE(countOf(u"Resign"_s, nip), 0);
    }

    // Six transfers: the slots keep only the sixth, the full record all six.
    void sixTransfers()
    {
        const QString nip = u"07230041"_s;
        db::pegawai::insert(employee(nip));
        ScreenUnderTest s(new employees::frmPegawai);
        const QStringList offices{u"KTR002 | CABANG BANDUNG"_s, u"KTR003 | CABANG MEDAN"_s};
        for (int i = 1; i <= 6; ++i) {
            // Transfer i goes to Bandung when i is odd and to Medan when it is even. It is dated
            // the 15th of month i, with a base salary of 4,00i,000, for example 4.003.000 for the
            // third.
            transfer(s, nip, offices.at(i % 2 == 1 ? 0 : 1), QDate(2023, i, 15), u"4.00%1.000"_s.arg(i));
            verifyLastBox(Edited, Icon::Information);
        }
        const auto held = db::mutasi::find(nip);
        QVERIFY(held);
        // Once five transfers have filled the slots, the sixth starts the slot row again: slot 1
        // holds it and slots 2 to 5 are empty.
        QCOMPARE(held->cabang(1), u"CABANG MEDAN"_s);
        QCOMPARE(held->tanggal(1), QDate(2023, 6, 15));
        for (int slot = 2; slot <= 5; ++slot)
            QCOMPARE(held->cabang(slot), QString());

        const QList<db::RiwayatMutasi> history = db::riwayatMutasi::of(nip);
        QCOMPARE(history.size(), 6);
        for (int i = 1; i <= 6; ++i) {
            const db::RiwayatMutasi& h = history.at(i - 1);
            QCOMPARE(h.urutan, i);
            QCOMPARE(h.tglMutasi, QDate(2023, i, 15));
            QCOMPARE(h.namaKantorBaru, i % 2 == 1 ? u"CABANG BANDUNG"_s : u"CABANG MEDAN"_s);
            // The old office is the previous transfer's: KTR001 for the first, KTR003 after a
            // Medan one and KTR002 after a Bandung one. The old salary follows the same pattern:
            // 3500000 first, then 4000000 + (i-1)*1000, for example 4002000 for i = 3.
            QCOMPARE(h.idKantorLama, i == 1 ? u"KTR001"_s : (i % 2 == 1 ? u"KTR003"_s : u"KTR002"_s));
            QCOMPARE(h.gajiPokokLama, i == 1 ? 3500000 : 4000000 + (i - 1) * 1000);
            QCOMPARE(h.gajiPokokBaru, 4000000 + i * 1000);
        }
        QCOMPARE(db::pegawai::find(nip)->tglKerja, QDate(2015, 3, 2));
    }

    // A slot row whose slot 1 is empty but whose others are in use counts as full.
    void slotOneEmptyStartsAgain()
    {
        const QString nip = u"07230041"_s;
        db::pegawai::insert(employee(nip));
        // Slot 1 is empty while slots 2 to 5 are filled with dates and the offices B to E.
        test::insertRow(u"Mutasi_Peg"_s,
            {nip, u""_s, u""_s, u"01-01-2020"_s, u"B"_s, u"01-01-2021"_s, u"C"_s, u"01-01-2022"_s, u"D"_s,
                u"01-01-2023"_s, u"E"_s});
        ScreenUnderTest s(new employees::frmPegawai);
        transfer(s, nip, u"KTR003 | CABANG MEDAN"_s, QDate(2023, 8, 9));
        const auto held = db::mutasi::find(nip);
        QCOMPARE(held->cabang(1), u"CABANG MEDAN"_s);
        QCOMPARE(held->tanggal(1), QDate(2023, 8, 9));
        for (int slot = 2; slot <= 5; ++slot) {
            QCOMPARE(held->cabang(slot), QString());
            QCOMPARE(held->tanggal(slot), QDate());
        }
        // The seeded slot row has no history, so only the new transfer is recorded.
        QCOMPARE(db::riwayatMutasi::of(nip).size(), 1);
    }

    // "Keluar" chosen in transfer mode: a transfer with that status, no resignation.
    void keluarInTransferMode()
    {
        const QString nip = u"07230041"_s;
        db::pegawai::insert(employee(nip));
        ScreenUnderTest s(new employees::frmPegawai);
        edit(s, nip, true);
        combo(s, "cmbPegawai")->setEditText(u"Keluar"_s);
        combo(s, "cmbKantor")->setEditText(u"KTR002 | CABANG BANDUNG"_s);
        PilihFokus(combo(s, "cmbPegawai"));
        // Enter on the status with "Keluar" switches the date label to "Tgl Keluar".
        s.enter("cmbPegawai");
        QCOMPARE(s.get<QLabel>("lblTglMasuk")->text(), u"Tgl Keluar"_s);
        m_dialogs->answerInput(ReasonPrompt, u"PENSIUN"_s);
        // The calendar click asks for the reason and saves. QTRY_COMPARE keeps processing events
        // until the slot row appears or the wait times out.
        pickDate(s, "DTKerja", QDate(2023, 8, 10));
        QTRY_COMPARE(countOf(u"Mutasi_Peg"_s, nip), 1);
        verifyLastBox(Edited, Icon::Information);
        // In transfer mode the status is saved with the transfer and no Resign row is written; the
        // hire date stays.
        QCOMPARE(countOf(u"Resign"_s, nip), 0);
        QCOMPARE(db::pegawai::find(nip)->statusPegawai, u"Keluar"_s);
        QCOMPARE(db::pegawai::find(nip)->tglKerja, QDate(2015, 3, 2));
        verifyIdle(s);
    }

    void failedTransferLeavesNothing()
    {
        const QString nip = u"07230041"_s;
        db::pegawai::insert(employee(nip));
        ScreenUnderTest s(new employees::frmPegawai);
        // The transfer is passed an empty base salary.
        transfer(s, nip, u"KTR002 | CABANG BANDUNG"_s, QDate(2023, 8, 1), QString());
        verifyLastBox(u"Gaji Pokok belum diisi; isi 0 bila pegawai tidak mempunyai gaji pokok.."_s, Icon::Information);
        // The transfer stays on screen to be mended.
        QCOMPARE(s.text("cmbKantor"), u"KTR002 | CABANG BANDUNG"_s);
        QCOMPARE(picker(s, "DTKerja")->date(), QDate(2023, 8, 1));
        QCOMPARE(countOf(u"Mutasi_Peg"_s, nip), 0);
        QCOMPARE(countOf(u"Riwayat_Mutasi"_s, nip), 0);
        QCOMPARE(db::pegawai::find(nip)->idKantor, u"KTR001"_s);
    }

    // With the statutory setting on, a resignation dated 1 September recorded after August's
    // salary makes August the year's last month: it is computed again with the reconciliation.
    // While August is closed the resignation is refused with the month to reopen, and nothing is
    // recorded.
    void resignationAfterTheLastSalary_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("month open") << false;
        QTest::newRow("month closed") << true;
    }
    void resignationAfterTheLastSalary()
    {
        QFETCH(bool, closed);
        // payroll::siapkanTabelStatutory has to return no value before the test goes on.
        QCOMPARE(payroll::siapkanTabelStatutory(), std::nullopt);
        const QString nip = u"07230041"_s;
        db::pegawai::insert(employee(nip));
        db::DataPajak pajak;
        pajak.nip = nip;
        pajak.statusPtkp = u"TK/0"_s;
        pajak.npwp = u"012345678901000"_s;
        pajak.bpjsKesehatan = pajak.jht = pajak.jp = 1;
        // Tax data for the employee: TK/0, a fifteen-digit NPWP and all three contributions on.
        db::pegawaiPajak::save(pajak);
        // The manager BOS saves the tax setting; the closed case names the same user as the one
        // who closed the period.
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        // July and August 2023 salaries of 12,000,000 each, saved through saveSalary; August's
        // statutory row is found afterwards.
        for (const QString& periode : {u"Juli"_s, u"Agustus"_s}) {
            db::Gaji row;
            row.nip = nip;
            row.tglGaji = QDate(2023, 8, 10);
            row.periode = periode;
            row.tahun = u"2023"_s;
            row.kantor = u"KANTOR PUSAT"_s;
            row.gajiPokok = 12000000;
            payroll::saveSalary(row);
        }
        // The closed case adds a close row for the salary book of August 2023 by BOS.
        if (closed) {
            db::tutup::table().insert(
                {db::tutup::BukuGaji, u"Agustus"_s, u"2023"_s, QString(), u"BOS"_s, u"2023-08-14T08:00:00"_s});
        }
        const std::optional<db::GajiStatutory> before = db::gajiStatutory::find(nip, u"Agustus"_s, u"2023"_s);
        QVERIFY(before);
        // Before the resignation, August is not the last month.
        QCOMPARE(before->bulanTerakhir, 0);

        ScreenUnderTest s(new employees::frmPegawai);
        edit(s, nip, false);
        combo(s, "cmbPegawai")->clearEditText();
        PilihFokus(combo(s, "cmbPegawai"));
        s.typeEnter("cmbPegawai", u"ke"_s);
        QCOMPARE(s.text("cmbPegawai"), u"Keluar"_s);
        m_dialogs->answerInput(ReasonPrompt, u"PINDAH KERJA"_s);
        // 1 September as the leaving date makes August the last month with a salary.
        pickDate(s, "DTKerja", QDate(2023, 9, 1));
        if (closed) {
            // Waits for the box that asks for August to be reopened, then checks its full text.
            // The resignation, the employee's status and August's statutory row must all be left
            // unchanged.
            QTRY_VERIFY(m_dialogs->shown.last().text.contains(u"Buka kembali"_s));
            verifyLastBox(u"Pegawai 07230041 keluar per 01-09-2023, sehingga gaji Agustus 2023 menjadi bulan "
                          u"terakhirnya dan PPh 21-nya harus dihitung ulang setahun. Periode Agustus 2023 semua "
                          u"kantor sudah ditutup oleh BOS pada 14-08-2023 08:00; data periode ini tidak dapat "
                          u"diubah.. Buka kembali periode Agustus 2023 dulu, lalu simpan lagi data keluar pegawai "
                          u"ini."_s,
                Icon::Information);
            QCOMPARE(countOf(u"Resign"_s, nip), 0);
            QCOMPARE(db::pegawai::find(nip)->statusPegawai, u"Tetap"_s);
            QCOMPARE(db::gajiStatutory::find(nip, u"Agustus"_s, u"2023"_s), before);
            return;
        }
        QTRY_COMPARE(countOf(u"Resign"_s, nip), 1);
        verifyLastBox(Edited, Icon::Information);
        const std::optional<db::GajiStatutory> august = db::gajiStatutory::find(nip, u"Agustus"_s, u"2023"_s);
        QVERIFY(august);
        QCOMPARE(august->bulanTerakhir, 1);
        // Recomputed for the year: twice August's bruto makes the yearly bruto, and the salary row
        // takes the recomputed tax and refund.
        QCOMPARE(august->brutoSetahun, 2 * before->bruto);
        const std::optional<db::Gaji> salary = db::gaji::find(nip, u"Agustus"_s, u"2023"_s);
        QVERIFY(salary);
        QCOMPARE(salary->pph21, august->pph21);
        QCOMPARE(salary->pph21Kembali, august->pph21Kembali);
    }

    // Two resignations of the same employee, the second cancelled in the reason box: two rows,
    // the second without a reason; only the status of the employee changes.
    void twoResignations()
    {
        const QString nip = u"07230041"_s;
        db::pegawai::insert(employee(nip));
        ScreenUnderTest s(new employees::frmPegawai);
        for (int round = 1; round <= 2; ++round) {
            edit(s, nip, false);
            // A name change that the resignation must not save.
            s.get<QLineEdit>("txtNama")->setText(u"TIDAK DISIMPAN"_s);
            // Typed, the status is stored as the list spells it.
            combo(s, "cmbPegawai")->clearEditText();
            PilihFokus(combo(s, "cmbPegawai"));
            // "ke" picks "Keluar", not "Kontrak", which shares the k. The date label changes, the
            // focus goes to the picker and the education box closes.
            s.typeEnter("cmbPegawai", u"ke"_s);
            QCOMPARE(s.text("cmbPegawai"), u"Keluar"_s);
            QCOMPARE(s.get<QLabel>("lblTglMasuk")->text(), u"Tgl Keluar"_s);
            QVERIFY(hasFocus(s, "DTKerja"));
            QVERIFY(!s.enabled("cmbPendidikan"));
            // Round 1 answers the reason. Round 2 cancels the input box, and the resignation is
            // still recorded, with an empty reason.
            if (round == 1)
                m_dialogs->answerInput(ReasonPrompt, u"PINDAH KE LUAR KOTA"_s);
            else
                m_dialogs->answerInput(ReasonPrompt, std::nullopt);
            // Dated 1 August in round 1 and 2 August in round 2.
            pickDate(s, "DTKerja", QDate(2023, 8, round));
            QTRY_COMPARE(countOf(u"Resign"_s, nip), round);
            verifyLastBox(Edited, Icon::Information);
            verifyIdle(s);
        }
        // shown[2] is round 1's reason input, after the search input and the transfer question.
        const ShownBox& prompt = m_dialogs->shown.at(2);
        QCOMPARE(prompt.kind, ShownBox::Input);
        QCOMPARE(prompt.title, u"Input Alasan Keluar"_s);
        const QList<db::Resign> rows = db::resign::of(nip);
        QCOMPARE(rows.at(0).tglKeluar, QDate(2023, 8, 1));
        QCOMPARE(rows.at(0).alasanKeluar, u"PINDAH KE LUAR KOTA"_s);
        QCOMPARE(rows.at(1).tglKeluar, QDate(2023, 8, 2));
        QCOMPARE(rows.at(1).alasanKeluar, QString());
        const auto row = db::pegawai::find(nip);
        QCOMPARE(row->statusPegawai, u"Keluar"_s);
        // Only the status changed; the name typed in both rounds was not saved, and the hire date
        // stays.
        QCOMPARE(row->namaPegawai, u"BUDI SANTOSO"_s);
        QCOMPARE(row->tglKerja, QDate(2015, 3, 2));
        // Still in the list.
        QCOMPARE(s.listRows(), 1);
    }

    // "&Simpan" with the status "Keluar" and no date picked: a resignation without a reason.
    void resignationThroughSimpan()
    {
        const QString nip = u"07230041"_s;
        db::pegawai::insert(employee(nip));
        ScreenUnderTest s(new employees::frmPegawai);
        edit(s, nip, false);
        combo(s, "cmbPegawai")->setEditText(u"Keluar"_s);
        // The date is set without a calendar click, so no reason is asked, and the save records
        // the picker's date.
        picker(s, "DTKerja")->setDate(QDate(2023, 8, 5));
        s.click("cmdSimpan");
        QCOMPARE(db::resign::of(nip).size(), 1);
        QCOMPARE(db::resign::of(nip).at(0).alasanKeluar, QString());
        QCOMPARE(db::resign::of(nip).at(0).tglKeluar, QDate(2023, 8, 5));
    }

    // The picker's own click asks for the reason; Enter on it only moves on.
    void keluarPickerClickAndEnter()
    {
        ScreenUnderTest s(new employees::frmPegawai);
        s.click("cmdTambah");
        combo(s, "cmbPegawai")->setEditText(u"Keluar"_s);
        PilihFokus(combo(s, "cmbPegawai"));
        // Enter on the status and then on the picker: no reason is asked, and the focus reaches
        // the salary box.
        s.enter("cmbPegawai");
        s.enter("DTKerja");
        QVERIFY(hasFocus(s, "txtGajiPokok"));
        QVERIFY(m_dialogs->shown.isEmpty());

        // A date picked without "Keluar" moves on as Enter does.
        choose(s, "cmbPegawai", u"Tetap"_s);
        QCOMPARE(s.get<QLabel>("lblTglMasuk")->text(), u"Tgl Masuk Kerja:"_s);
        // A mouse choice of the status leaves the focus at the education box, and the label goes
        // back to the hire-date text.
        QVERIFY(hasFocus(s, "cmbPendidikan"));
        // Without "Keluar" the calendar click moves the focus on, and QTRY_VERIFY waits for it.
        pickDate(s, "DTKerja", QDate(2023, 8, 3));
        QTRY_VERIFY(hasFocus(s, "txtGajiPokok"));
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    // A new employee entered as "Keluar": the reason is asked, the employee inserted, and no
    // resignation written.
    void keluarWhenNew()
    {
        ScreenUnderTest s(new employees::frmPegawai);
        enterNew(s, u"ANI"_s, u"BOGOR"_s, u"JL. A"_s);
        // "Keluar" is set after the chain and the calendar click follows: the reason is asked and
        // the new employee is inserted with that status.
        combo(s, "cmbPegawai")->setEditText(u"Keluar"_s);
        m_dialogs->answerInput(ReasonPrompt, u"-"_s);
        pickDate(s, "DTKerja", QDate(2023, 8, 3));
        QTRY_COMPARE(countOf(u"Pegawai"_s, u"08230001"_s), 1);
        verifyLastBox(Saved, Icon::Information);
        // A new employee gets no Resign row.
        QCOMPARE(countOf(u"Resign"_s, u"08230001"_s), 0);
        QCOMPARE(db::pegawai::find(u"08230001"_s)->statusPegawai, u"Keluar"_s);
    }

    void closesWithTheStatusBarOfTheMaster()
    {
        auto* screen = new employees::frmPegawai;
        ScreenUnderTest s(screen);
        // Clicking close closes the screen.
        s.click("cmdTutup");
        QVERIFY(!s.isOpen());
    }
};

// The class is handed to PG_TEST, and the .moc include after it is needed because a Q_OBJECT class
// is declared in this .cpp file.
PG_TEST(TestPegawai)
#include "tst_pegawai.moc"

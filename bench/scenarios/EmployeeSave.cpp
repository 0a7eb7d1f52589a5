/*
 * Times saving one new employee through the employee screen against a bare SQLite insert and a
 * bare read of the list. The lambdas share one slot for the screen and one for the proposed
 * number. Prepare opens and fills the form on the program side only, program clicks save and
 * checks the list, and restore drops the screen and deletes whichever new NIP that side wrote, so
 * each repetition starts from the same company.
 */
#include "BareColumns.h"
#include "Scenarios.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "Wait.h"

#include "employees/frmPegawai.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

// The columns and order the screen's list reads, so the baseline's read matches what the program
// reads.
constexpr const char* ListRows = "SELECT NIP, NamaPegawai, TglLahir, TempatLahir, Alamat, JK, TglKerja, Jabatan, "
                                 "NamaKantor FROM QPegawai ORDER BY NIP";
// The baseline's new employee: a number no generated employee has (theirs are all digits).
const QString BaselineNip = u"B0000001"_s;

// Finds a named child of the screen and throws instead of returning null, so a renamed control
// stops the scenario at once.
template <typename T> T* control(QWidget* screen, const QString& name)
{
    T* found = screen->findChild<T*>(name);
    if (!found)
        throw std::runtime_error("no control " + name.toStdString());
    return found;
}

// A field may be a line edit or a combo box: a line edit of that name is tried first, then a combo
// box, whose edit text is set; control throws if neither exists.
void setText(QWidget* screen, const QString& name, const QString& text)
{
    if (auto* edit = screen->findChild<QLineEdit*>(name))
        edit->setText(text);
    else
        control<QComboBox>(screen, name)->setEditText(text);
}

} // namespace

// One new employee saved on the employee screen of a company of `employees`: "&Simpan" with the
// fields filled, through the insert, the success message and the list read again. The baseline
// is the bare insert of the row and the bare read of the list's rows.
Scenario employeeSave(int employees)
{
    // A shared slot, so every copied lambda sees the same screen: prepare fills it, program uses
    // it, restore empties it.
    auto screen = std::make_shared<std::unique_ptr<employees::frmPegawai>>();
    // The number the screen proposed, which the restore deletes again.
    auto saved = std::make_shared<QString>();
    Scenario s;
    s.name = u"employee-save"_s;
    s.size = employees;
    s.setup = company({.employees = employees});
    s.prepare = [screen, saved](Context& context) {
        // The baseline side has no screen; its restore deletes BaselineNip instead.
        if (!context.programSide)
            return;
        *screen = std::make_unique<employees::frmPegawai>();
        QWidget* window = screen->get();
        showAndPaint(window);
        // "Tambah" makes the screen propose a number, read next, which restore needs to delete the
        // row again.
        control<QPushButton>(window, u"cmdTambah"_s)->click();
        // Proposed for the benchmark's day in June 2024.
        *saved = control<QLineEdit>(window, u"txtNIP"_s)->text();
        if (saved->size() != 8 || !saved->startsWith(u"0624"_s))
            throw std::runtime_error("unexpected proposal " + saved->toStdString());
        setText(window, u"txtNama"_s, u"DEWI O'NEIL"_s);
        control<QDateEdit>(window, u"DTLahir"_s)->setDate(QDate(1995, 2, 3));
        setText(window, u"txtTempat"_s, u"BANDUNG"_s);
        setText(window, u"txtNikKTP"_s, u"3273010302950001"_s);
        setText(window, u"cmbJK"_s, u"Wanita"_s);
        setText(window, u"txtAlamat"_s, u"JL. DAGO NO. 12"_s);
        setText(window, u"cmbAgama"_s, u"Islam"_s);
        setText(window, u"cmbStatus"_s, u"Tdk Kawin"_s);
        setText(window, u"cmbPegawai"_s, u"Kontrak"_s);
        setText(window, u"cmbPendidikan"_s, u"S1"_s);
        control<QDateEdit>(window, u"DTKerja"_s)->setDate(QDate(2024, 6, 20));
        setText(window, u"txtGajiPokok"_s, u"4.250.000"_s);
        setText(window, u"cmbGolongan"_s, u"2A"_s);
        setText(window, u"cmbBagian"_s, u"BAG001 | KEUANGAN"_s);
        setText(window, u"cmbJabatan"_s, u"JAB001 | STAF KEUANGAN"_s);
        setText(window, u"cmbKantor"_s, u"KTR001 | KANTOR PUSAT"_s);
        setText(window, u"txtNomor"_s, u"0812 2233"_s);
        // Enabled here so the click in program takes effect, since Qt does nothing on a click of a
        // disabled button.
        control<QPushButton>(window, u"cmdSimpan"_s)->setEnabled(true);
    };
    s.program = [screen, employees](Context&) {
        QWidget* window = screen->get();
        control<QPushButton>(window, u"cmdSimpan"_s)->click();
        const auto* list = control<QTreeView>(window, u"ListView1"_s);
        // The generated employees plus the one just saved, so 5000 employees must give 5001 rows;
        // 5000 means no insert or no reread.
        if (list->model()->rowCount() != employees + 1)
            throw std::runtime_error("the employee was not saved, or the list not read again");
    };
    s.baseline = [employees](Context& context) {
        sqlite3* db = context.raw;
        // IMMEDIATE takes the write lock at BEGIN, so the insert never has to upgrade a read lock
        // midway.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throwSqliteError(db, "begin");
        SqliteStatement insert(db, columns::insertInto("Pegawai", columns::Pegawai).constData());
        // Values follow the order of columns::Pegawai; the screen's "4.250.000" is the plain
        // integer 4250000 here.
        insert.run(BaselineNip, u"DEWI O'NEIL"_s, "1995-02-03", u"BANDUNG"_s, u"JL. DAGO NO. 12"_s, "Wanita", "Islam",
            "Tdk Kawin", "Kontrak", "S1", "2024-06-20", qint64(4250000), qint64(0), qint64(0), "2A", "JAB001", "BAG001",
            "KTR001", "0812 2233", "3273010302950001", u"BANK CENTRAL NUSANTARA"_s, "1234567890", u"DEWI O'NEIL"_s);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throwSqliteError(db, "commit");
        SqliteStatement select(db, ListRows);
        expectRows("QPegawai", bareRead(select), employees + 1);
    };
    s.restore = [screen, saved](Context& context) {
        screen->reset();
        SqliteStatement remove(context.raw, "DELETE FROM Pegawai WHERE NIP = ?");
        // Each side deletes only the row it added, leaving the generated company as setup made it.
        remove.run(context.programSide ? *saved : BaselineNip);
    };
    return s;
}

} // namespace pg::bench

#include "ScriptedDialogs.h"
#include "TempDataDir.h"
#include "TestRegistry.h"
#include "screens/KeyRules.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

// Pastes the text into the box with Ctrl+V, as a user would.
void paste(QWidget* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

const QStringList Months
    = {QStringLiteral("Januari"), QStringLiteral("Februari"), QStringLiteral("Maret"), QStringLiteral("April"),
        QStringLiteral("Mei"), QStringLiteral("Juni"), QStringLiteral("Juli"), QStringLiteral("Agustus"),
        QStringLiteral("September"), QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Desember")};

} // namespace

class TestKeyRules : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>(test::TempDataDir::Empty);
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_edit = new QLineEdit(m_window.get());
        m_next = new QLineEdit(m_window.get());
        m_list = new QComboBox(m_window.get());
        m_list->setEditable(true);
        m_list->addItems(Months);
        m_list->setEditText(QString());
        layout->addWidget(m_edit);
        layout->addWidget(m_next);
        layout->addWidget(m_list);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_edit->setFocus();
    }

    void cleanup()
    {
        m_window.reset();
        m_data.reset();
    }

    void upperCaseTypesAtTheCaretWithinTheLimit()
    {
        keys::upperCase(m_edit);
        QTest::keyClicks(m_edit, QStringLiteral("jl. merdeka 1"));
        QCOMPARE(m_edit->text(), QStringLiteral("JL. MERDEKA 1"));

        QTest::keyClick(m_edit, Qt::Key_Home);
        QTest::keyClicks(m_edit, QStringLiteral("x"));
        QCOMPARE(m_edit->text(), QStringLiteral("XJL. MERDEKA 1"));
        QCOMPARE(m_edit->cursorPosition(), 1);

        // The box keeps its own limits and undo for the replaced keys.
        m_edit->clear();
        m_edit->setMaxLength(3);
        QTest::keyClicks(m_edit, QStringLiteral("abcd"));
        QCOMPARE(m_edit->text(), QStringLiteral("ABC"));
        m_edit->undo();
        QCOMPARE(m_edit->text(), QString());
    }

    void upperCaseOnAnEditableList()
    {
        keys::upperCase(m_list);
        QTest::keyClicks(m_list, QStringLiteral("2024a"));
        QCOMPARE(m_list->currentText(), QStringLiteral("2024A"));
        QTest::keyClicks(m_list->lineEdit(), QStringLiteral("b"));
        QCOMPARE(m_list->currentText(), QStringLiteral("2024AB"));
    }

    void characterRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits") << "digits"
                                << "12a3.4 x-5,6"
                                << "123.4 56";
        QTest::newRow("letters") << "letters"
                                 << "o'neil 2x.-"
                                 << "ONEIL X.";
        QTest::newRow("letters with apostrophe") << "name"
                                                 << "o'neil 2x.-"
                                                 << "O'NEIL X.";
    }

    void characterRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        if (rule == QLatin1String("digits"))
            keys::digitsOnly(m_edit);
        else
            keys::lettersOnly(m_edit, rule == QLatin1String("name"));

        QTest::keyClicks(m_edit, typed);
        QCOMPARE(m_edit->text(), expected);
        // Editing keys are not characters and stay with the box.
        QTest::keyClick(m_edit, Qt::Key_Backspace);
        QTest::keyClick(m_edit, Qt::Key_Home);
        QTest::keyClick(m_edit, Qt::Key_Delete);
        QCOMPARE(m_edit->text(), expected.mid(1).chopped(1));
    }

    void enterAdvancesOnlyFromAFilledBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void enterAdvancesOnlyFromAFilledBox()
    {
        QFETCH(int, key);
        int moves = 0;
        keys::upperCase(m_edit);
        keys::onEnter(m_edit, [&] {
            ++moves;
            m_next->setFocus();
        });

        QTest::keyClick(m_edit, Qt::Key(key));
        QCOMPARE(moves, 0);

        QTest::keyClicks(m_edit, QStringLiteral("a"));
        QTest::keyClick(m_edit, Qt::Key(key));
        QCOMPARE(moves, 1);
        QCOMPARE(m_edit->text(), QStringLiteral("A"));
        QTRY_VERIFY(m_next->hasFocus());
    }

    void enterAlwaysAdvancesFromAnEmptyBox()
    {
        int moves = 0;
        keys::onEnterAlways(m_edit, [&] { ++moves; });
        QTest::keyClick(m_edit, Qt::Key_Return);
        QCOMPARE(moves, 1);
    }

    void enterIsNotPassedOnToTheDialog()
    {
        QDialog dialog;
        auto* edit = new QLineEdit(&dialog);
        auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
        button->setDefault(true);
        connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
        keys::onEnter(edit, [] {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void amountOnEnter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("refused"); // the box's message; empty when Enter moves on
        const auto moves = [](const char* name, const char* typed, const char* shown) {
            QTest::newRow(name) << QString::fromUtf8(typed) << QString::fromUtf8(shown) << QString();
        };
        const auto refused = [](const char* name, const char* typed, const char* why) {
            QTest::newRow(name)
                << QString::fromUtf8(typed) << QString::fromUtf8(typed)
                << QStringLiteral("Jumlah Pinjaman \"%1\" %2").arg(QString::fromUtf8(typed), QString::fromUtf8(why));
        };
        moves("plain", "3500000", "3.500.000");
        moves("already grouped", "1.500", "1.500");
        moves("zero", "0", "0");
        moves("zero decimals", "5500000,00", "5.500.000");
        moves("grouped by a sheet made elsewhere", "5,500,000", "5.500.000");
        moves("grouped with zero decimals", "5.500.000,00", "5.500.000");
        // Each of these once lost a separator and became another number.
        refused("separator before five digits", "12.34567", "tidak boleh pecahan.");
        refused("short group", "1.50.000", "bukan angka.");
        refused("decimal point", "1500000.5", "tidak boleh pecahan.");
        refused("fifteen hundred or one and a half", "1,500", "bukan angka.");
        refused("blank inside", "12 345", "bukan angka.");
        refused("above the bound", "1.000.000.000.000", "terlalu besar, paling banyak 999.999.999.999.");
    }

    void amountOnEnter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, refused);
        test::ScriptedDialogs dialogs;
        QString seenByNext;
        keys::digitsOnly(m_edit);
        keys::amountOnEnter(m_edit, QStringLiteral("Jumlah Pinjaman"), [&] { seenByNext = m_edit->text(); });

        QTest::keyClicks(m_edit, typed + QStringLiteral("x"));
        QTest::keyClick(m_edit, Qt::Key_Enter);
        QCOMPARE(m_edit->text(), shown);
        QCOMPARE(keys::amountRefusal(m_edit).value_or(QString()), refused);
        if (refused.isEmpty()) {
            QCOMPARE(seenByNext, shown);
            QVERIFY(dialogs.shown.isEmpty());
        } else {
            QCOMPARE(seenByNext, QString());
            QCOMPARE(dialogs.shown.size(), 1);
            QCOMPARE(dialogs.last().text, refused);
            QCOMPARE(dialogs.last().icon, Icon::Information);
            QCOMPARE(dialogs.last().title, QStringLiteral("Informasi System"));
            QCOMPARE(m_edit->selectedText(), shown);
        }
    }

    void amountOnEnterLeavesAnEmptyBox()
    {
        int moves = 0;
        keys::amountOnEnter(m_edit, QStringLiteral("Jumlah"), [&] { ++moves; });
        QTest::keyClick(m_edit, Qt::Key_Return);
        QCOMPARE(moves, 0);
        QCOMPARE(m_edit->text(), QString());
        QCOMPARE(keys::amountRefusal(m_edit), std::nullopt);
    }

    // A box of 15 characters once cut a pasted 9223372036854775807 to 922.337.203.685.
    void amountPasteIsNeverCut()
    {
        test::ScriptedDialogs dialogs;
        int moves = 0;
        m_edit->setMaxLength(15);
        keys::digitsOnly(m_edit);
        keys::amountOnEnter(m_edit, QStringLiteral("Jumlah Pinjaman"), [&] { ++moves; });
        paste(m_edit, QStringLiteral("9223372036854775807"));
        QCOMPARE(m_edit->text(), QStringLiteral("9223372036854775807"));
        QTest::keyClick(m_edit, Qt::Key_Return);
        QCOMPARE(moves, 0);
        QCOMPARE(m_edit->text(), QStringLiteral("9223372036854775807"));
        QCOMPARE(dialogs.last().text,
            QStringLiteral("Jumlah Pinjaman \"9223372036854775807\" terlalu besar, paling banyak 999.999.999.999."));
    }

    // The separators an amount may hold pass the amount box, not a digits-only box.
    void amountBoxTakesSeparators()
    {
        keys::digitsOnly(m_edit);
        keys::amountBox(m_edit, QStringLiteral("Gaji Pokok"));
        keys::digitsOnly(m_next);
        QTest::keyClicks(m_edit, QStringLiteral("5,500,000x"));
        QTest::keyClicks(m_next, QStringLiteral("5,500,000x"));
        QCOMPARE(m_edit->text(), QStringLiteral("5,500,000"));
        QCOMPARE(m_next->text(), QStringLiteral("5500000"));
        QCOMPARE(keys::amountRefusal(m_next), std::nullopt);
        m_edit->setText(QStringLiteral("1.5"));
        QCOMPARE(
            keys::amountRefusal(m_edit).value_or(QString()), QStringLiteral("Gaji Pokok \"1.5\" tidak boleh pecahan."));
    }

    void escapeRunsItsAction()
    {
        int escapes = 0;
        keys::onEscape(m_edit, [&] { ++escapes; });
        QTest::keyClick(m_edit, Qt::Key_Escape);
        QCOMPARE(escapes, 1);
    }

    // Keys reach an editable list through the list itself or straight through its line edit.
    void typeAheadMonthExample_data()
    {
        QTest::addColumn<bool>("throughLineEdit");
        QTest::newRow("list") << false;
        QTest::newRow("line edit") << true;
    }

    void typeAheadMonthExample()
    {
        QFETCH(bool, throughLineEdit);
        keys::typeAhead(m_list);
        QWidget* target = throughLineEdit ? static_cast<QWidget*>(m_list->lineEdit()) : m_list;
        QLineEdit* edit = m_list->lineEdit();

        QTest::keyClick(target, Qt::Key_J);
        QCOMPARE(edit->text(), QStringLiteral("Juni"));
        QCOMPARE(edit->selectedText(), QStringLiteral("uni"));
        QCOMPARE(edit->selectionStart(), 1);
        QCOMPARE(edit->cursorPosition(), 1);

        QTest::keyClick(target, Qt::Key_A);
        QCOMPARE(edit->text(), QStringLiteral("Januari"));
        QCOMPARE(edit->selectedText(), QStringLiteral("nuari"));
        QCOMPARE(edit->cursorPosition(), 2);

        // No month goes on with "JAX": the key is refused and the completion stays selected.
        QTest::keyClick(target, Qt::Key_X);
        QCOMPARE(edit->text(), QStringLiteral("Januari"));
        QCOMPARE(edit->selectedText(), QStringLiteral("nuari"));
        QCOMPARE(edit->cursorPosition(), 2);

        QTest::keyClick(target, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("Juni"));
        QCOMPARE(edit->selectedText(), QStringLiteral("uni"));

        // Typing on through the whole name leaves nothing to complete.
        QTest::keyClicks(target, QStringLiteral("uli"));
        QCOMPARE(edit->text(), QStringLiteral("Juli"));
        QVERIFY(!edit->hasSelectedText());
        QCOMPARE(m_list->count(), Months.size());
    }

    void typeAheadBackspace()
    {
        keys::typeAhead(m_list);
        QLineEdit* edit = m_list->lineEdit();

        QTest::keyClicks(m_list, QStringLiteral("des"));
        QCOMPARE(edit->text(), QStringLiteral("Desember"));
        edit->setCursorPosition(0);
        QTest::keyClick(m_list, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("Desember"));
        QCOMPARE(edit->cursorPosition(), 0);

        // A text no entry begins with is emptied by Backspace.
        edit->setText(QStringLiteral("XYZ"));
        QTest::keyClick(m_list, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString());
    }

    void typeAheadWithEnterKeepsTheEntries()
    {
        int moves = 0;
        keys::typeAhead(m_list);
        keys::onEnter(m_list, [&] { ++moves; });
        QTest::keyClicks(m_list, QStringLiteral("ag"));
        QTest::keyClick(m_list, Qt::Key_Return);
        QCOMPARE(moves, 1);
        QCOMPARE(m_list->currentText(), QStringLiteral("Agustus"));
        QCOMPARE(m_list->count(), Months.size());
    }

    // A paste ends up as typing the same characters would, and a single-line box takes no
    // control characters (a line break or tab becomes one space).
    void pasteFollowsTheRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper case") << "upper"
                                    << "jl. merdeka 1"
                                    << "JL. MERDEKA 1";
        QTest::newRow("upper case, lines and controls")
            << "upper" << QStringLiteral("jl. merdeka\r\nno 5\tx\u0007\u0000y") << "JL. MERDEKA NO 5 XY";
        QTest::newRow("digits") << "digits"
                                << "Rp 1,500,000.-"
                                << " 1500000.";
        QTest::newRow("letters") << "letters"
                                 << "o'neil 2x"
                                 << "ONEIL X";
        QTest::newRow("letters with apostrophe") << "name"
                                                 << "o'neil 2x"
                                                 << "O'NEIL X";
        QTest::newRow("Enter only: case kept, controls gone")
            << "enter" << QStringLiteral("Jl. Merdeka\nNo 5") << "Jl. Merdeka No 5";
    }

    void pasteFollowsTheRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        if (rule == QLatin1String("upper"))
            keys::upperCase(m_edit);
        else if (rule == QLatin1String("digits"))
            keys::digitsOnly(m_edit);
        else if (rule == QLatin1String("enter"))
            keys::onEnter(m_edit, [] {});
        else
            keys::lettersOnly(m_edit, rule == QLatin1String("name"));

        paste(m_edit, pasted);
        QCOMPARE(m_edit->text(), expected);
        QCOMPARE(m_edit->cursorPosition(), expected.size());
        QVERIFY(m_edit->isModified());

        // The box's own text, set by the screen, is left as it is.
        m_edit->setText(QStringLiteral("abc"));
        QCOMPARE(m_edit->text(), QStringLiteral("abc"));
    }

    void pasteInTheMiddleKeepsTheCaretBehindIt()
    {
        keys::upperCase(m_edit);
        m_edit->setMaxLength(6);
        QTest::keyClicks(m_edit, QStringLiteral("ab"));
        m_edit->setCursorPosition(1);
        paste(m_edit, QStringLiteral("x\ny"));
        QCOMPARE(m_edit->text(), QStringLiteral("AX YB"));
        QCOMPARE(m_edit->cursorPosition(), 4);
        // The box's length limit holds for pasted text as for typed text.
        paste(m_edit, QStringLiteral("zzzz"));
        QCOMPARE(m_edit->text(), QStringLiteral("AX YZB"));
    }

    void pasteIntoAnEditableList()
    {
        keys::upperCase(m_list);
        paste(m_list->lineEdit(), QStringLiteral("2024a\t"));
        QCOMPARE(m_list->currentText(), QStringLiteral("2024A "));
    }

    void pasteIntoAMultiLineBox()
    {
        auto* address = new QPlainTextEdit(m_window.get());
        address->show();
        keys::upperCase(address);
        // Loaded by the screen: stays as stored.
        address->setPlainText(QStringLiteral("Jl. Lama"));
        QCOMPARE(address->toPlainText(), QStringLiteral("Jl. Lama"));

        address->clear();
        address->setFocus();
        paste(address, QStringLiteral("jl. merdeka\nno 5"));
        QCOMPARE(address->toPlainText(), QStringLiteral("JL. MERDEKA\nNO 5"));
        QTest::keyClicks(address, QStringLiteral("a"));
        QCOMPARE(address->toPlainText(), QStringLiteral("JL. MERDEKA\nNO 5A"));
        // The paste and its upper-casing are one step to undo.
        address->undo();
        address->undo();
        QCOMPARE(address->toPlainText(), QString());
    }

    // A paste into a type-ahead list is typed through the type-ahead: completed from the
    // entries, and a text no entry begins with is refused as its keys would be.
    void pasteIntoATypeAheadList_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("selected");
        QTest::newRow("completed") << "agu"
                                   << "Agustus"
                                   << "stus";
        QTest::newRow("whole name") << "oktober"
                                    << "Oktober" << QString();
        QTest::newRow("no entry") << "xyz" << QString() << QString();
        QTest::newRow("taken up to the first refused character") << "mex"
                                                                 << "Mei"
                                                                 << "i";
    }

    void pasteIntoATypeAheadList()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        QFETCH(QString, selected);
        keys::typeAhead(m_list);
        QLineEdit* edit = m_list->lineEdit();
        paste(edit, pasted);
        QCOMPARE(edit->text(), expected);
        QCOMPARE(edit->selectedText(), selected);
        QCOMPARE(m_list->count(), Months.size());
    }

    // A list of NIPs keeps what was typed once no entry begins with it: a matching prefix is
    // completed as in any list, an NIP missing from the list stays as typed (never another
    // employee's), and Enter hands the screen exactly the text in the box.
    void typeAheadKeepsAnUnlistedNip_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("selected");
        QTest::newRow("prefix completed") << u"0910"_s << false << 0 << u"09100005"_s << u"0005"_s;
        QTest::newRow("whole NIP of the list") << u"09100001"_s << false << 0 << u"09100001"_s << QString();
        QTest::newRow("unlisted after a listed prefix") << u"09199999"_s << false << 0 << u"09199999"_s << QString();
        QTest::newRow("unlisted from the first digit") << u"12345678"_s << false << 0 << u"12345678"_s << QString();
        QTest::newRow("unlisted last digit") << u"09100009"_s << false << 0 << u"09100009"_s << QString();
        QTest::newRow("pasted unlisted") << u"09199999"_s << true << 0 << u"09199999"_s << QString();
        QTest::newRow("Backspace keeps the rest of an unlisted NIP")
            << u"09199999"_s << false << 1 << u"0919999"_s << QString();
        QTest::newRow("Backspace back to a listed prefix completes again")
            << u"0919"_s << false << 1 << u"09100005"_s << u"00005"_s;
    }

    void typeAheadKeepsAnUnlistedNip()
    {
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(int, backspaces);
        QFETCH(QString, expected);
        QFETCH(QString, selected);
        const QStringList nips{u"09100001"_s, u"09100005"_s, u"12100003"_s};
        m_list->clear();
        m_list->addItems(nips);
        m_list->setEditText(QString());
        keys::typeAhead(m_list, keys::NoEntry::Kept);
        QString entered;
        keys::onEnter(m_list, [&] { entered = m_list->currentText(); });
        QLineEdit* edit = m_list->lineEdit();
        m_list->setFocus();

        if (pasted)
            paste(edit, typed);
        else
            QTest::keyClicks(m_list, typed);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(m_list, Qt::Key_Backspace);
        QCOMPARE(edit->text(), expected);
        QCOMPARE(edit->selectedText(), selected);
        QTest::keyClick(m_list, Qt::Key_Return);
        QCOMPARE(entered, expected);
        QCOMPARE(m_list->count(), nips.size());
    }

    // What a list hands the screen after typing is its entry as the list spells it, whatever
    // case the letters were typed in and however they arrived.
    void typedChoiceIsTheListsSpelling_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two letters") << u"ke"_s << false << false << u"Keluar"_s;
        QTest::newRow("whole word in capitals") << u"KELUAR"_s << false << false << u"Keluar"_s;
        QTest::newRow("words with a space") << u"non j"_s << false << false << u"Non Job"_s;
        QTest::newRow("pasted") << u"tet"_s << true << false << u"Tetap"_s;
        QTest::newRow("list that keeps unlisted text") << u"ke"_s << false << true << u"Keluar"_s;
    }

    void typedChoiceIsTheListsSpelling()
    {
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(bool, kept);
        QFETCH(QString, expected);
        m_list->clear();
        m_list->addItems(
            {u"Training"_s, u"Kontrak"_s, u"Magang"_s, u"Tetap"_s, u"Freelance"_s, u"Non Job"_s, u"Keluar"_s});
        m_list->setEditText(QString());
        keys::typeAhead(m_list, kept ? keys::NoEntry::Kept : keys::NoEntry::Refused);
        QString entered;
        keys::onEnter(m_list, [&] { entered = m_list->currentText(); });
        m_list->setFocus();
        if (pasted)
            paste(m_list->lineEdit(), typed);
        else
            QTest::keyClicks(m_list, typed);
        QTest::keyClick(m_list, Qt::Key_Return);
        QCOMPARE(entered, expected);
    }

    // Any date box of the program takes a date typed with its dashes, also over a selected
    // text or an empty box, and the same date in digits only.
    void dateTypedWithItsSeparators_data()
    {
        QTest::addColumn<QString>("start"); // "all": select-all; "first": the first section selected
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        const QDate date(1995, 8, 15);
        QTest::newRow("select-all, dashes") << u"all"_s << false << u"15-08-1995"_s << date;
        QTest::newRow("select-all, digits only") << u"all"_s << false << u"15081995"_s << date;
        QTest::newRow("select-all, single digits") << u"all"_s << false << u"5-8-1995"_s << QDate(1995, 8, 5);
        QTest::newRow("first section, dashes") << u"first"_s << false << u"15-08-1995"_s << date;
        QTest::newRow("first section, digits only") << u"first"_s << false << u"15081995"_s << date;
        QTest::newRow("empty box, dashes") << u"first"_s << true << u"15-08-1995"_s << date;
        QTest::newRow("empty box after select-all") << u"all"_s << true << u"31-12-1999"_s << QDate(1999, 12, 31);
    }

    void dateTypedWithItsSeparators()
    {
        QFETCH(QString, start);
        QFETCH(bool, empty);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        auto* box = new QDateEdit(m_window.get());
        m_window->layout()->addWidget(box);
        box->setDisplayFormat(u"dd-MM-yyyy"_s);
        box->setMinimumDate(QDate(1900, 1, 1));
        box->setSpecialValueText(u" "_s);
        box->setDate(empty ? box->minimumDate() : QDate(2024, 3, 7));
        box->show();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        if (start == u"all"_s) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        } else {
            box->setCurrentSectionIndex(0);
            box->setSelectedSection(box->sectionAt(0));
        }
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->date(), expected);
        QCOMPARE(box->text(), expected.toString(u"dd-MM-yyyy"_s));
    }

    // Delete takes the completion away as in any box; the type-ahead does not put it back.
    void typeAheadDeleteIsLeftToTheBox()
    {
        keys::typeAhead(m_list);
        QLineEdit* edit = m_list->lineEdit();
        QTest::keyClicks(m_list, QStringLiteral("ja"));
        QCOMPARE(edit->text(), QStringLiteral("Januari"));
        QTest::keyClick(m_list, Qt::Key_Delete);
        QCOMPARE(edit->text(), QStringLiteral("Ja"));
    }

    // Stepping to an entry with the arrow keys is a choice; leaving the list with a text that
    // matches an entry is none.
    void chosenEntryIsNotAMatchingTextLeft()
    {
        int chosen = 0;
        keys::typeAhead(m_list);
        keys::onChosen(m_list, [&] { ++chosen; });
        m_list->setFocus();
        QTest::keyClicks(m_list, QStringLiteral("me"));
        m_list->lineEdit()->setText(QStringLiteral("Mei"));
        m_next->setFocus();
        QTRY_VERIFY(m_next->hasFocus());
        QCOMPARE(chosen, 0);

        m_list->setFocus();
        QTest::keyClick(m_list, Qt::Key_Down);
        QCOMPARE(chosen, 1);
        QCOMPARE(m_list->currentText(), QStringLiteral("Juni"));
    }

private:
    std::unique_ptr<test::TempDataDir> m_data;
    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_edit = nullptr;
    QLineEdit* m_next = nullptr;
    QComboBox* m_list = nullptr;
};

PG_TEST(TestKeyRules)
#include "tst_keyrules.moc"

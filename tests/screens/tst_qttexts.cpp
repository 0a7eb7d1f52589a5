#include "TestRegistry.h"
#include "screens/QtTexts.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestQtTexts : public QObject
{
    Q_OBJECT

private:
    pg::screens::QtTexts m_texts;

    static QString label(const QFileDialog& dialog, const char* name)
    {
        const auto* found = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        return found ? found->text() : u"(no %1)"_s.arg(QString::fromLatin1(name));
    }
    static QString acceptButton(const QFileDialog& dialog)
    {
        const auto* box = dialog.findChild<QDialogButtonBox*>(u"buttonBox"_s);
        if (!box)
            return u"(no button box)"_s;
        const QList<QAbstractButton*> buttons = box->buttons();
        for (const QAbstractButton* button : buttons) {
            if (box->buttonRole(const_cast<QAbstractButton*>(button)) == QDialogButtonBox::AcceptRole)
                return button->text();
        }
        return u"(no accept button)"_s;
    }

private Q_SLOTS:
    void init() { QCoreApplication::installTranslator(&m_texts); }
    void cleanup() { QCoreApplication::removeTranslator(&m_texts); }

    // Qt's own file dialog, as the import, PDF and backup screens show it where the desktop has
    // no dialog of its own.
    void fileDialogsSpeakIndonesian_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("nameLabel");
        QTest::addColumn<QString>("accept");
        QTest::newRow("open") << int(QFileDialog::AcceptOpen) << u"&Nama file:"_s << u"&Buka"_s;
        QTest::newRow("save") << int(QFileDialog::AcceptSave) << u"&Nama file:"_s << u"&Simpan"_s;
        QTest::newRow("folder") << -1 << u"Folder:"_s << u"&Pilih"_s;
    }
    void fileDialogsSpeakIndonesian()
    {
        QFETCH(int, mode);
        QFETCH(QString, nameLabel);
        QFETCH(QString, accept);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (mode < 0) {
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptMode(mode));
        }
        QCOMPARE(label(dialog, "lookInLabel"), u"Lihat di:"_s);
        QCOMPARE(label(dialog, "fileNameLabel"), nameLabel);
        QCOMPARE(acceptButton(dialog), accept);
    }

    // The program's own texts are Indonesian already; a context of its own is never touched.
    void onlyQtsOwnTexts()
    {
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), u"Lihat di:"_s);
        QCOMPARE(QCoreApplication::translate("FrmImport", "Name"), u"Name"_s);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "A text no table has"), u"A text no table has"_s);
    }
};

PG_TEST(TestQtTexts)
#include "tst_qttexts.moc"

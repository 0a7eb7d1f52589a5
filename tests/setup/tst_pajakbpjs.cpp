/*
 * Tests FrmPajakBpjs, the setting that switches on automatic BPJS and PPh 21 deductions. A
 * manager's save writes the switch and the JKK risk class into the settings read back through
 * db::pengaturan::pajak(), while a level-User login is refused with the reason. With the switch
 * on, the screen lists the employees who lack a PTKP status. init seeds a BPJS rate default before
 * startTest, then two logins and two employees, of whom only one has tax data. cleanup ends the
 * test and clears that default again.
 */
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "db/Employees.h"
#include "db/Pengaturan.h"
#include "db/Users.h"
#include "setup/FrmPajakBpjs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// A permanent employee of office KTR001 with only the fields these tests need.
db::Pegawai employee(const QString& nip, const QString& nama)
{
    db::Pegawai row;
    row.nip = nip;
    row.namaPegawai = nama;
    row.statusPegawai = u"Tetap"_s;
    row.idKantor = u"KTR001"_s;
    return row;
}

// Text of one column from every top-level row, in list order.
QStringList column(const QTreeWidget* list, int col)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(col);
    return texts;
}

} // namespace

// The setting of the statutory deductions: saved by a manager into the database, refused with the
// reason otherwise, and while it is on the employees without a PTKP status listed.
class TestPajakBpjs : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Set before startTest; the rate list lvTarif is expected to show this value in column 2.
        db::tarifBpjs::setBawaan({{u"JP_BATAS_UPAH"_s, u"2025-03"_s, u"10547400"_s}});
        startTest();
        db::login::insert(u"RINA"_s, u"rahasia"_s, db::LevelManager);
        db::login::insert(u"BUDI"_s, u"rahasia"_s, db::LevelUser);
        db::pegawai::insert(employee(u"01240001"_s, u"ANI"_s));
        db::pegawai::insert(employee(u"01240002"_s, u"CITRA"_s));
        // Only CITRA gets a PTKP status, so ANI is the one employee expected in the incomplete
        // list.
        db::DataPajak lengkap;
        lengkap.nip = u"01240002"_s;
        lengkap.statusPtkp = u"K/0"_s;
        db::pegawaiPajak::save(lengkap);
    }
    void cleanup()
    {
        endTest();
        // Cleared after endTest so later tests start without this default.
        db::tarifBpjs::setBawaan({});
    }

    void managerSwitchesItOn()
    {
        // Opened as RINA, a manager; the login name passed in decides whether saving is allowed.
        ScreenUnderTest s(new setup::FrmPajakBpjs(nullptr, u"RINA"_s));
        QVERIFY(!s.get<QCheckBox>("chkOtomatis")->isChecked());
        QCOMPARE(s.text("cboKelasRisiko"), u"(belum dipilih)"_s);
        QVERIFY(!s.get("fraBelumLengkap")->isVisibleTo(s.widget()));
        QCOMPARE(column(s.get<QTreeWidget>("lvTarif"), 2), QStringList{u"10547400"_s});

        // Switching on without a risk class is refused, and the stored setting stays off.
        s.get<QCheckBox>("chkOtomatis")->setChecked(true);
        s.click("cmdSimpan");
        verifyLastBox(u"Pilih kelas risiko JKK perusahaan sebelum potongan BPJS dan PPh 21 dihitung otomatis.."_s,
            Icon::Information);
        QVERIFY(!db::pengaturan::pajak().otomatis);

        QComboBox* kelas = s.get<QComboBox>("cboKelasRisiko");
        // findData finds the item whose user data is 3, the value expected in kelasRisikoJkk after
        // saving.
        kelas->setCurrentIndex(kelas->findData(3));
        s.click("cmdSimpan");
        verifyLastBox(u"Setting berhasil disimpan.."_s, Icon::Information);
        QVERIFY(db::pengaturan::pajak().otomatis);
        QCOMPARE(db::pengaturan::pajak().kelasRisikoJkk, 3);
        // Once saved on, the incomplete frame appears, lists ANI by NIP and counts 1 employee in
        // its label.
        QVERIFY(s.get("fraBelumLengkap")->isVisibleTo(s.widget()));
        QCOMPARE(column(s.get<QTreeWidget>("lvBelumLengkap"), 0), QStringList{u"01240001"_s});
        QCOMPARE(s.get<QLabel>("lblBelumLengkap")->text(),
            u"1 pegawai belum mempunyai Status PTKP; PPh 21 mereka belum dapat dihitung. Lengkapi di menu Master > "
            "Data Pegawai, bagian Pajak & BPJS.."_s);
        // The list is of employees, by their number.
        QCOMPARE(s.get<QTreeWidget>("lvBelumLengkap")->headerItem()->text(0), u"NIP"_s);
    }

    void userOfLevelUserIsRefused()
    {
        ScreenUnderTest s(new setup::FrmPajakBpjs(nullptr, u"BUDI"_s));
        QComboBox* kelas = s.get<QComboBox>("cboKelasRisiko");
        kelas->setCurrentIndex(kelas->findData(2));
        s.click("cmdSimpan");
        verifyLastBox(u"Setting ini hanya dapat diubah oleh user dengan level Menejer.."_s, Icon::Information);
        // The refused save leaves the stored class at 0.
        QCOMPARE(db::pengaturan::pajak().kelasRisikoJkk, 0);
    }
};

PG_TEST(TestPajakBpjs)
#include "tst_pajakbpjs.moc"

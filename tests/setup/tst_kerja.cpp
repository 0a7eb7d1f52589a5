/*
 * Tests the work-settings screen and its public-holiday list, with the clock fixed and two users
 * of different levels. Settings chosen in the combo boxes are saved and then read back both from
 * storage and from a newly opened screen. A user who is not a manager gets the refusal dialog, and
 * nothing changes in storage. Holidays of the year in the spin box are added, renamed and removed
 * through the screen, and each write is checked against the audit trail. The data layer's own
 * level and key checks are also called directly, outside the screen.
 */
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Audit.h"
#include "db/HariLibur.h"
#include "db/Pengaturan.h"
#include "db/Users.h"
#include "setup/FrmKerja.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// Refusal shared by every holiday write attempted by a non-manager.
const QString NotManager = u"Hari libur hanya dapat diubah oleh user dengan level Menejer.."_s;

// Joins the three columns of each top-level row with spaces, e.g. "17-06-2024 Senin Idul Adha".
QStringList rows(const QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        texts << item->text(0) + u' ' + item->text(1) + u' ' + item->text(2);
    }
    return texts;
}

// Picks the item whose data equals the given value; if none matches, findData gives -1 and the
// combo ends with no current item.
void choose(const ScreenUnderTest& s, const char* box, int data)
{
    auto* combo = s.get<QComboBox>(box);
    combo->setCurrentIndex(combo->findData(data));
}

// The trail's entries of the holidays, oldest first: "Simpan 2024-06-17".
QStringList holidayEntries()
{
    QStringList found;
    for (const db::audit::Entry& entry : db::audit::list({})) {
        if (entry.tabel == db::hariLibur::table().name())
            found.prepend(entry.aksi + u' ' + entry.kunci);
    }
    return found;
}

} // namespace

// The work settings and the public holidays: written by a manager, refused with the reason to a
// user of another level, and every holiday written in the audit trail.
class TestKerja : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        startTest();
        // A fixed date in 2024, so the year spin box opens on 2024.
        Clock::setFixed(QDateTime(QDate(2024, 6, 20), QTime(9, 0)));
        // RINA is a manager and may write; BUDI has the plain user level and is refused.
        db::login::insert(u"RINA"_s, u"rahasia"_s, db::LevelManager);
        db::login::insert(u"BUDI"_s, u"rahasia"_s, db::LevelUser);
    }
    void cleanup()
    {
        // The fixed time is reset before endTest, so later tests see the real clock.
        Clock::reset();
        endTest();
    }

    void managerSavesTheSettings()
    {
        ScreenUnderTest s(new setup::FrmKerja(nullptr, u"RINA"_s));
        // The defaults while nothing was set.
        QCOMPARE(s.text("cboHariKerja"), u"6 hari (Senin - Sabtu)"_s);
        QCOMPARE(s.text("cboProrata"), u"Tidak (gaji sebulan penuh)"_s);
        choose(s, "cboHariKerja", 5);
        choose(s, "cboPembulatanLembur", int(db::PembulatanLembur::SekaliDiAkhir));
        choose(s, "cboProrata", int(db::Prorata::HariKerja));
        s.click("cmdSimpan");
        verifyLastBox(u"Setting kerja berhasil disimpan.."_s, Icon::Information);
        const db::PengaturanKerja saved = db::pengaturan::kerja();
        QCOMPARE(saved.hariKerjaSeminggu, 5);
        QCOMPARE(saved.pembulatanLembur, db::PembulatanLembur::SekaliDiAkhir);
        QCOMPARE(saved.prorata, db::Prorata::HariKerja);

        // A second screen reads the settings from storage, proving the values were saved and not
        // just left in the combos.
        ScreenUnderTest again(new setup::FrmKerja(nullptr, u"RINA"_s));
        QCOMPARE(again.text("cboHariKerja"), u"5 hari (Senin - Jumat)"_s);
        QCOMPARE(again.text("cboProrata"), u"Hari kerja (tanpa hari libur)"_s);
    }

    void userOfLevelUserIsRefused()
    {
        ScreenUnderTest s(new setup::FrmKerja(nullptr, u"BUDI"_s));
        choose(s, "cboProrata", int(db::Prorata::HariKalender));
        s.click("cmdSimpan");
        verifyLastBox(u"Setting ini hanya dapat diubah oleh user dengan level Menejer.."_s, Icon::Information);
        // Prorata still has its default, so the refused save wrote nothing.
        QCOMPARE(db::pengaturan::kerja().prorata, db::Prorata::Tidak);

        s.get<QDateEdit>("dtpTanggal")->setDate(QDate(2024, 6, 17));
        s.type("txtKeterangan", u"Idul Adha"_s);
        s.click("cmdSimpanLibur");
        verifyLastBox(NotManager, Icon::Information);
        QVERIFY(db::hariLibur::ofYear(2024).isEmpty());
    }

    // Holidays of the year shown, added, renamed and removed; each write in the trail.
    void holidaysOfAYear()
    {
        // Saved for 2025 before the screen opens, so the 2024 list starts empty and this holiday
        // is the first entry in the audit trail.
        db::hariLibur::save({QDate(2025, 1, 1), u"Tahun Baru"_s}, u"RINA"_s);
        ScreenUnderTest s(new setup::FrmKerja(nullptr, u"RINA"_s));
        QCOMPARE(s.get<QSpinBox>("spnTahun")->value(), 2024);
        QCOMPARE(rows(s.get<QTreeWidget>("lvLibur")), QStringList{});
        QCOMPARE(s.get<QLabel>("lblLibur")->text(), u"Belum ada hari libur tahun 2024.."_s);

        for (const auto& [date, name] :
            {std::pair{QDate(2024, 6, 17), u"Idul Adha"_s}, std::pair{QDate(2024, 8, 17), u"Hari Kemerdekaan"_s}}) {
            s.get<QDateEdit>("dtpTanggal")->setDate(date);
            s.type("txtKeterangan", name);
            s.click("cmdSimpanLibur");
        }
        // Only the second save's box is checked, since each click replaces the last dialog.
        verifyLastBox(u"Hari libur 17-08-2024 berhasil disimpan.."_s, Icon::Information);
        // Rows come sorted by date, each with its weekday name.
        QCOMPARE(rows(s.get<QTreeWidget>("lvLibur")),
            (QStringList{u"17-06-2024 Senin Idul Adha"_s, u"17-08-2024 Sabtu Hari Kemerdekaan"_s}));
        QCOMPARE(s.get<QLabel>("lblLibur")->text(), u"2 hari libur tahun 2024."_s);

        // A name is needed.
        s.get<QDateEdit>("dtpTanggal")->setDate(QDate(2024, 12, 25));
        // Blank after trimming, so it is refused like an empty name.
        s.type("txtKeterangan", u"  "_s);
        s.click("cmdSimpanLibur");
        verifyLastBox(u"Keterangan hari libur 25-12-2024 tidak boleh kosong.."_s, Icon::Information);

        // Picked from the list, renamed, then removed.
        QTreeWidget* list = s.get<QTreeWidget>("lvLibur");
        // Selecting a row copies its date and name into the edit fields.
        list->setCurrentItem(list->topLevelItem(0));
        QCOMPARE(s.get<QDateEdit>("dtpTanggal")->date(), QDate(2024, 6, 17));
        QCOMPARE(s.text("txtKeterangan"), u"Idul Adha"_s);
        // Cleared first, so the typed name replaces the old one instead of adding to it.
        s.get<QLineEdit>("txtKeterangan")->clear();
        s.type("txtKeterangan", u"Idul Adha 1445 H"_s);
        s.click("cmdSimpanLibur");
        QCOMPARE(db::hariLibur::ofYear(2024).first().keterangan, u"Idul Adha 1445 H"_s);
        list->setCurrentItem(list->topLevelItem(1));
        // Scripted answer to the confirmation that removal asks for; without it the delete would
        // not go ahead.
        m_dialogs->answer(u"Hari libur 17-08-2024 akan di hapus..?"_s, Answer::Yes);
        s.click("cmdHapusLibur");
        verifyLastBox(u"Hari libur 17-08-2024 berhasil di hapus.."_s, Icon::Information);
        QCOMPARE(rows(list), QStringList{u"17-06-2024 Senin Idul Adha 1445 H"_s});

        // Another year shows its own.
        s.get<QSpinBox>("spnTahun")->setValue(2025);
        QCOMPARE(rows(list), QStringList{u"01-01-2025 Rabu Tahun Baru"_s});

        const QString simpan = db::audit::actionText(db::audit::Action::Save);
        // A save over an existing date is logged as an Edit, and the removal as a Delete, each
        // keyed by the date.
        QCOMPARE(holidayEntries(),
            (QStringList{simpan + u" 2025-01-01"_s, simpan + u" 2024-06-17"_s, simpan + u" 2024-08-17"_s,
                db::audit::actionText(db::audit::Action::Edit) + u" 2024-06-17"_s,
                db::audit::actionText(db::audit::Action::Delete) + u" 2024-08-17"_s}));
    }

    // The holidays' writes ask for a manager inside their transaction: a manager who lost the
    // level since is refused, and nothing is written.
    void holidayWritesCheckTheLevel()
    {
        db::hariLibur::save({QDate(2024, 6, 17), u"Idul Adha"_s}, u"RINA"_s);
        QVERIFY_THROWS_EXCEPTION(db::Refused, db::hariLibur::save({QDate(2024, 6, 18), u"Cuti"_s}, u"BUDI"_s));
        QVERIFY_THROWS_EXCEPTION(db::Refused, db::hariLibur::remove(QDate(2024, 6, 17), u"BUDI"_s));
        // RINA is a manager, yet removing a date with no holiday (BUDI's save was refused) is also
        // refused.
        QVERIFY_THROWS_EXCEPTION(db::Refused, db::hariLibur::remove(QDate(2024, 6, 18), u"RINA"_s));
        // An invalid date is refused even for a manager.
        QVERIFY_THROWS_EXCEPTION(db::Refused, db::hariLibur::save({QDate(), u"Cuti"_s}, u"RINA"_s));
        // Only the first holiday exists, so none of the refused calls wrote anything.
        QCOMPARE(db::hariLibur::ofYear(2024).size(), 1);
    }
};

PG_TEST(TestKerja)
#include "tst_kerja.moc"

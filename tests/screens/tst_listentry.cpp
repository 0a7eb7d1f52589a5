#include "TestRegistry.h"

#include "screens/ListEntry.h"

#include <QTest>

using namespace pg::screens;
using namespace Qt::StringLiterals;

class TestListEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What the office, department and position lists show, and what a screen reads back.
    void entriesComeApartAsPutTogether_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("office") << u"KTR001"_s << u"KANTOR PUSAT"_s;
        // A name may hold the separator itself; only the first one parts the ID.
        QTest::newRow("name with a bar") << u"BAG002"_s << u"GUDANG | EKSPEDISI"_s;
        QTest::newRow("empty name") << u"JAB003"_s << QString();
    }
    void entriesComeApartAsPutTogether()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        const QString entry = listEntry::make(id, name);
        QCOMPARE(entry, id + u" | "_s + name);
        QCOMPARE(listEntry::idOf(entry), id);
        QCOMPARE(listEntry::nameOf(entry), name);
    }

    // A clerk's typing short of a whole entry: the ID as far as it goes, and no name.
    void typedTextShortOfAnEntry()
    {
        QCOMPARE(listEntry::idOf(u"KTR"_s), u"KTR"_s);
        QCOMPARE(listEntry::nameOf(u"KTR"_s), QString());
        QCOMPARE(listEntry::nameOf(u"KTR001 |"_s), QString());
    }
};

PG_TEST(TestListEntry)
#include "tst_listentry.moc"

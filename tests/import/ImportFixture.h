#pragma once

#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "SheetFiles.h"

#include "import/FrmImport.h"
#include "screens/MainFrame.h"
#include "workbook/Cell.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

namespace pg::test {

// The status bar of a main window, for screens tested without one.
class RecordingFrame : public frame::MainFrame
{
public:
    RecordingFrame();
    ~RecordingFrame() override;
    Q_DISABLE_COPY_MOVE(RecordingFrame)

    QWidget* window() override { return &m_window; }
    QMdiArea* mdiArea() const override { return nullptr; }
    void setPanel(int panel, const QString& text) override;
    QString panel(int panel) const override;
    QString userName() const override { return {}; }

private:
    QWidget m_window;
    std::array<QString, 7> m_panels;
};

// Cells for the sheets of the tests.
inline workbook::Cell t(const char* text)
{
    return workbook::Cell::text(QString::fromUtf8(text));
}
inline workbook::Cell n(double value)
{
    return workbook::Cell::number(value);
}
inline workbook::Cell d(int year, int month, int day)
{
    return workbook::Cell::date(QDate(year, month, day));
}
inline const workbook::Cell e{};

enum class SheetFormat
{
    Xlsx,
    Ods,
    Csv,
    CsvSemicolon,
};

// What every import test starts from: a fresh database with four offices and the employees
// 07230001 .. 07230006, a status bar, and the sheets it writes into its data directory.
class ImportTestCase : public ScreenTestCase
{
    Q_OBJECT

protected:
    void startImportTest();
    void endImportTest();

    // Writes the rows (the first being the headings) as a workbook of that format.
    QString writeSheet(const QString& name, const QList<workbook::Row>& rows, SheetFormat format = SheetFormat::Xlsx,
        const QString& sheetName = QStringLiteral("Sheet1"));

    // "&Buka File" answered with the path, then waits until the sheet is read.
    void openSheet(ScreenUnderTest& screen, const QString& path);
    // Every row of the list as its texts, "No" first.
    static QList<QStringList> listed(const ScreenUnderTest& screen);
    // "&Check Data" or "&Import" clicked; the progress window closes by itself.
    static void clickImport(ScreenUnderTest& screen) { screen.click("cmdImport"); }

    static int countOf(const QString& table);

    std::unique_ptr<RecordingFrame> m_frame;

private Q_SLOTS:
    void init() { startImportTest(); }
    void cleanup() { endImportTest(); }
};

// The headings of the three sheets, as an office writes them.
QList<workbook::Row> salaryHeadings();
QList<workbook::Row> advanceHeadings();
QList<workbook::Row> allowanceHeadings();

// A salary line: NIP, date, month, year, office and the 14 amounts.
workbook::Row salaryLine(const workbook::Cell& nip, const QString& periode, const QString& kantor,
    const QList<workbook::Cell>& amounts = {});

importer::FrmImport* screenOf(const ScreenUnderTest& screen);

} // namespace pg::test

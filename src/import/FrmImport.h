// The import screen (FrmImport): a workbook's Sheet1 listed, checked, then written into a table.

#pragma once

#include "import/ImportConfig.h"
#include "import/ImportList.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QFontMetrics;

namespace Ui {
class FrmImport;
}

namespace pg::workbook {
class WorkbookReader;
}

namespace pg::importer {

// The import screen: a workbook's Sheet1 listed, checked, then written into a table. The three
// import screens are this one with their own ImportConfig.
//
// "&Buka File" adds the rows of a sheet to the list (a second file adds its rows to the first
// one's). The sheet is read a slice at a time from the event loop, so a long file keeps the
// window answering, and "&Batal" stops it. A file that cannot be read is said in a box. "&Check
// Data" checks every row behind the progress window and marks in the list every row it found
// something of; only a check that refused no row turns the button into "&Import", and any rows
// added after it turn it back. The import writes every row in one transaction, a savepoint for each row.
class FrmImport : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmImport)

public:
    static inline const QString CaptionCheck = QStringLiteral("&Check Data");
    static inline const QString CaptionImport = QStringLiteral("&Import");
    static inline const QString CaptionBatal = QStringLiteral("&Batal");
    static inline const QString CaptionTutup = QStringLiteral("&Tutup");
    static inline const QString InformasiSystem = QStringLiteral("Informasi System");

    explicit FrmImport(ImportConfig config, QWidget* parent = nullptr);
    ~FrmImport() override;

    const ImportConfig& config() const { return m_config; }
    const ImportList& list() const { return *m_list; }
    // A sheet is being read into the list.
    bool isReading() const { return m_reader != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdBuka_Click();
    void cmdImport_Click();
    void cmdClose_Click();

    // Reading a sheet into the list.
    void readSlice();
    // The columns as wide as their headings; then wide enough for the values of these rows.
    void fitHeadings();
    void fitRows(int first, int last);
    static int columnRoom(const QFontMetrics& metrics, const QString& text);
    void endReading();
    void refuseReading();
    void tellRefused(const QString& path, const QString& reason);
    // The column of the check's marks as wide as they are, within reason.
    void fitMarks();
    // Brings the first refused row into view.
    void scrollToMark();
    void stopReading();

    void checkData();
    void importData();
    void batal();

    // While a pass runs: the hourglass, the buttons off, and the bar once it takes a while.
    void beginPass();
    void passProgress(qsizetype done);
    void endPass();

    bool bukaKoneksi();

    ImportConfig m_config;
    std::unique_ptr<Ui::FrmImport> m_ui;
    ImportList* m_list = nullptr;

    std::unique_ptr<workbook::WorkbookReader> m_reader;
    QTimer m_reading;
    QElapsedTimer m_readingFor;
    QElapsedTimer m_listedAt;
    qsizetype m_fileStart = 0; // the list's size when the sheet being read began
    qint64 m_fileRows = 0; // rows of that sheet read so far
    // The buttons as they were before the sheet being read, for a sheet that is refused.
    bool m_importWasEnabled = false;
    QString m_closeCaption;

    QElapsedTimer m_passFor;
    QElapsedTimer m_lastPaint;
    bool m_shown = false;
    bool m_closed = false;
};

} // namespace pg::importer

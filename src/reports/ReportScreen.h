// What the report screens share: centred, "&Tutup", and "&Tampilkan" running their choice.

#pragma once

#include "reports/ReportChoice.h"
#include "reports/engine/ReportRequest.h"
#include "screens/DialogService.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;

namespace pg::reports {

// What the report screens share: they open centred, close with "&Tutup", and a press of
// "&Tampilkan" runs the screen's choice: its existence test, then the report in the preview.
// A screen builds its form, fills its lists and hands its two buttons to setupReportScreen().
class ReportScreen : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportScreen)

public:
    explicit ReportScreen(QWidget* parent = nullptr);

    // The preview of this screen's reports: one for each screen, replaced by the next report.
    QString previewName() const;

protected:
    // `tampilkan` runs when cmdTampilkan is pressed; `first` is the box the screen opens in.
    void setupReportScreen(
        QWidget* first, QPushButton* cmdTampilkan, QPushButton* cmdTutup, std::function<void()> tampilkan);

    // Fills a list with the names read by `read`; a database that cannot be read leaves it
    // empty, and the screen opens all the same.
    static void fillList(QComboBox* list, const std::function<QStringList()>& read);

    // The office, month and year choice of the salary and THR reports: the office list of
    // `offices` with type-ahead, showing "SEMUA KANTOR"; the month and year of today until the
    // clerk picks or types a period (screens::PeriodPicker); Enter and a chosen month moving on
    // to the year and then to `cmdTampilkan`.
    static void setupOfficeAndMonth(QComboBox* cmbKantor, QComboBox* cmbPeriode, QComboBox* cmbTahun,
        QPushButton* cmdTampilkan, const std::function<QStringList()>& offices);

    // The text of a list as the report takes it: the entry it names, spelt as the list spells
    // it ("JAnuari" as the type-ahead leaves it is "Januari"), or the text as typed.
    static QString entryText(const QComboBox* list);

    // The existence test, then the report in the preview; "Data tidak ditemukan." when the
    // test finds no row. Nothing happens without a choice.
    void showReport(const std::optional<ReportChoice>& choice);

    // A box of the report screens: "Informasi System".
    void showBox(const QString& text, Icon icon);

    // Asks where to save a workbook (proposed: folder and name; ".xlsx" added to a name without
    // one), writes it through `write` under the hourglass, then says where it went, "savedText"
    // with the path for %1, and opens it where the desktop can; a failure says `write`'s reason.
    void saveWorkbook(const QString& dialogTitle, const QString& proposed, const QString& savedText,
        const std::function<bool(const QString& path, QString* failure)>& write);

    void closeScreen();

private:
    // The same request serves every report of the screen, reset before each.
    ReportRequest m_request;
};

// Moving to the next box, as Enter and a choice from a list do on the report screens; some
// steps also enable the box they move to.
void moveTo(QWidget* next);
void enableAndMoveTo(QWidget* next);

} // namespace pg::reports

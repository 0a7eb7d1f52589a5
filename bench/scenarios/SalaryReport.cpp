#include "Scenarios.h"
#include "SqliteStatement.h"
#include "Wait.h"

#include "reports/ReportPageView.h"
#include "reports/ReportPreview.h"
#include "reports/TampilGaji.h"
#include "reports/engine/Formula.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportRequest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

// Enough staff for some 10,000 salaries last month: about one in twenty-five has left.
constexpr int Employees = 10'450;
constexpr qint64 Salaries = 10'000;

// The same rows the salary report reads, in its order.
constexpr const char* Select = "SELECT * FROM QGaji WHERE Periode = ? AND Tahun = ? ORDER BY Kantor, NIP";

QDate lastMonth()
{
    return CompanyOptions().today.addMonths(-1);
}

void bareSalaries(Context& context)
{
    SqliteStatement select(context.raw, Select);
    select.bindAll(periodeOf(lastMonth()), tahunOf(lastMonth()));
    if (bareRead(select) < Salaries)
        throw std::runtime_error("fewer salaries than the report should show");
}

void closePreviews()
{
    QList<QPointer<QWidget>> previews;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<reports::ReportPreview*>(window))
            previews.append(window);
    for (const QPointer<QWidget>& preview : previews)
        delete preview.data();
}

} // namespace

// "&Tampilkan" on the salary report screen for all offices and last month: the existence test,
// the report counted and page 1 painted in the preview. Later pages are read only when shown.
Scenario salaryReportPreview()
{
    // The screen lives from prepare to restore; only the press of the button is timed.
    auto screen = std::make_shared<std::unique_ptr<reports::TampilGaji>>();
    Scenario s;
    s.name = u"salary-report-preview"_s;
    s.size = int(Salaries);
    s.setup = company({.employees = Employees, .salaryMonths = 1});
    s.prepare = [screen](Context& context) {
        if (!context.programSide)
            return;
        *screen = std::make_unique<reports::TampilGaji>();
        (*screen)->findChild<QComboBox*>(u"cmbPeriode"_s)->setEditText(periodeOf(lastMonth()));
        (*screen)->findChild<QComboBox*>(u"cmbTahun"_s)->setEditText(tahunOf(lastMonth()));
        showAndPaint(screen->get());
    };
    s.program = [screen](Context&) {
        (*screen)->findChild<QPushButton*>(u"cmdTampilkan"_s)->click();
        reports::ReportPreview* preview = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<reports::ReportPreview*>(window))
                preview = found;
        if (!preview || !preview->document() || preview->document()->rowCount() < Salaries)
            throw std::runtime_error("the preview does not show the salaries");
        showAndPaint(preview);
        preview->findChild<reports::ReportPageView*>()->repaint();
        if (!preview->pageView()->page() || preview->pageView()->page()->number != 1)
            throw std::runtime_error("page 1 is not shown");
    };
    s.baseline = bareSalaries;
    s.restore = [screen](Context&) {
        closePreviews();
        screen->reset();
    };
    return s;
}

// The whole salary report of last month as a PDF file, as "Simpan PDF" writes it.
Scenario salaryReportPdf()
{
    Scenario s;
    s.name = u"salary-report-pdf"_s;
    s.size = int(Salaries);
    s.setup = company({.employees = Employees, .salaryMonths = 1});
    s.program = [](Context& context) {
        reports::ReportRequest request;
        request.reset();
        request.setReportFile(u"\\Lap Gaji All.rpt"_s);
        request.setSelectionFormula(u"{QGaji.Periode}=%1 and {QGaji.Tahun}=%2"_s.arg(
            reports::Formula::quote(periodeOf(lastMonth())), reports::Formula::quote(tahunOf(lastMonth()))));
        const std::unique_ptr<reports::ReportDocument> report = request.run();
        if (report->rowCount() < Salaries)
            throw std::runtime_error("the report does not hold the salaries");
        QString error;
        const QString path = QDir(context.dataDir).filePath(u"laporan-gaji.pdf"_s);
        if (!report->writePdf(path, &error))
            throw std::runtime_error(error.toStdString());
        QFile::remove(path);
    };
    s.baseline = bareSalaries;
    s.repetitions = 3;
    return s;
}

} // namespace pg::bench

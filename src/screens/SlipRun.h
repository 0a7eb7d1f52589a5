// The printing run of the slip screens: slips one page each, in batches, to printer or PDF.

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProgressBar;
class QWidget;

namespace pg {
class LinePrinter;
}

namespace pg::screens {

// Where the slips of a run go.
enum class SlipOutput
{
    Printer, // the printer chosen in the printer dialog (which can also print to a PDF file)
    PdfFile, // one PDF file, a page per slip
    PdfFolder, // a PDF file per slip, in a folder
};

// The printing run of the slip screens: the slips of a list, one page each, to where the user
// chooses. The run works in short batches and gives the window back between them, so its
// progress bar moves and its cancel button is heard; the screen keeps its other controls still
// meanwhile. A cancelled or failed run leaves no half-written file: a PDF file is written only
// when complete, and the slips of a folder are written once all of them were drawn. What went
// to a printer before a failure stays printed.
class SlipRun : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SlipRun)

public:
    enum class Outcome
    {
        Done,
        Cancelled,
        Failed,
    };
    Q_ENUM(Outcome)

    struct Job
    {
        QStringList keys; // the NIPs, in the list's order
        // Shows the key's slip on the screen; false stops the run (the step said why).
        std::function<bool(const QString& key)> load;
        // Prints the slip on screen as one document of the printer; false when the page could not
        // be begun.
        std::function<bool(LinePrinter& printer)> print;
        // The name of the key's own PDF file, without a folder ("03150007_Maret_2024.pdf").
        std::function<QString(const QString& key)> fileName;
        // The title of the print job and of the PDF files; it names no employee, as every file
        // of a folder carries it.
        QString title;
        // The file name the save dialog proposes for one PDF.
        QString suggestedFile;
    };

    // The progress bar shows while a run works; the run does not own it.
    SlipRun(QWidget* owner, QProgressBar* progress);
    ~SlipRun() override;

    // Asks where the slips go (the printer, file or folder dialog) and starts the run. False,
    // with nothing started, when the user cancelled the dialog: a cancelled printer dialog
    // says "Cetak dibatalkan".
    bool start(SlipOutput output, Job job);
    // Stops the run: nothing more is printed, and nothing of it is written. `tell` says so in a
    // box; a window that closes stops its run without one.
    void cancel(bool tell = true);
    bool isRunning() const { return m_running; }
    SlipOutput output() const { return m_output; }

    // Prints one slip on the current printer, without a dialog: the printer last chosen in a
    // printer dialog, or the system's default. Without any printer it offers to save the slip as
    // a PDF file instead, proposing `suggestedFile` in the folder file dialogs start in. False,
    // after a message, when the slip was neither printed nor saved.
    static bool printNow(QWidget* owner, const QString& title, const std::function<bool(LinePrinter&)>& print,
        const QString& suggestedFile);

    // How long a batch may take before the window gets a turn, in milliseconds; 0 makes every
    // slip a batch of its own (the tests' cancel between slips).
    void setBatchTime(int milliseconds) { m_batchTime = milliseconds; }

    class Destination;

Q_SIGNALS:
    void progressed(int done, int total);
    void finished(pg::screens::SlipRun::Outcome outcome);

private:
    static bool savePdf(QWidget* owner, const QString& title, const std::function<bool(LinePrinter&)>& print,
        const QString& suggestedFile);
    void scheduleBatch();
    void batch();
    // Ends the run: the output completed (Done) or abandoned, the message, the signal.
    void end(Outcome outcome, const QString& failure = {});
    void showProgress(int done);

    QPointer<QWidget> m_owner;
    QPointer<QProgressBar> m_progress;
    Job m_job;
    SlipOutput m_output = SlipOutput::Printer;
    std::unique_ptr<Destination> m_destination;
    QString m_where; // the file or folder written, for the closing message
    int m_next = 0;
    int m_batchTime = 40;
    bool m_running = false;
    bool m_inBatch = false;
    bool m_cancelRequested = false;
    bool m_quiet = false;
};

} // namespace pg::screens

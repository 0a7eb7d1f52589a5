// The slip run's destinations (printer, one PDF, a PDF per slip), batches and whole files.

#include "screens/SlipRun.h"

#include "core/AppPaths.h"
#include "printing/LinePrinter.h"
#include "printing/PainterTarget.h"
#include "printing/PdfPages.h"
#include "screens/DesktopFiles.h"
#include "screens/DialogService.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressBar>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>

using namespace Qt::StringLiterals;

// Used only to log why the folder run's document could not be cut into pages.
Q_LOGGING_CATEGORY(lcSlipRun, "penggajian.sliprun")

namespace pg::screens {

namespace {

const QString InformasiSystem = u"Informasi System"_s;
const QString Creator = u"Penggajian"_s;

// A file name of letters, digits, dots, hyphens and underscores: the names are made of the
// NIP and the month's name, which the settings let the user spell.
QString safeFileName(const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        // Any other character, a space, a slash or a letter outside A to Z, becomes "_": "12345
        // Mei" gives "12345_Mei.pdf".
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
            || c == u'-' || c == u'_';
        safe += plain ? c : u'_';
    }
    // Leading dots become "_" as well, so "../a" gives "___a.pdf" and no name starts a hidden
    // file.
    while (safe.startsWith(u'.'))
        safe.replace(0, 1, u'_');
    // Case is ignored, so "A.PDF" keeps its own suffix and gets no second one.
    if (!safe.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        safe += u".pdf"_s;
    return safe;
}

// Writes a whole file under a temporary name beside it and then gives it its name, so that a
// file of that name is always complete. Owner-only: a slip is a salary. No flush to the disk
// for each file, which would cost more than drawing its slip.
bool writeWhole(const QString& path, const QByteArray& data, QString* error)
{
    const QFileInfo info(path);
    // Made in the target's own folder, so that the rename below stays on one file system.
    QTemporaryFile file(info.absolutePath() + u"/.slip-XXXXXX.part"_s);
    if (!file.open() || file.write(data) != data.size() || !file.flush()) {
        *error = u"Berkas %1 tidak dapat ditulis: %2"_s.arg(info.fileName(), file.errorString());
        return false;
    }
    file.close();
    // Removed first because QFile::rename does not replace an existing file.
    if (QFile::exists(path) && !QFile::remove(path)) {
        *error = u"Berkas %1 tidak dapat ditimpa."_s.arg(info.fileName());
        return false;
    }
    if (!file.rename(path)) {
        *error = u"Berkas %1 tidak dapat ditulis: %2"_s.arg(info.fileName(), file.errorString());
        return false;
    }
    // After the rename the file has its final name, and the temporary file's automatic removal
    // would delete it.
    file.setAutoRemove(false);
    return true;
}

void setUpWriter(QPdfWriter& writer, const QString& title)
{
    writer.setPageLayout(PainterTarget::slipPageLayout());
    writer.setTitle(title);
    writer.setCreator(Creator);
}

} // namespace

// Where the slips of a run are drawn: one slip at a time, then the whole output completed or
// abandoned.
class SlipRun::Destination
{
public:
    // Per key, begin and then end; after the last key, finish, or abandon at any point instead.
    // error holds the first failure, and filesWritten counts the complete files.
    Destination() = default;
    virtual ~Destination() = default;
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    // The printer for the key's slip; nullptr when there is none (error()).
    virtual LinePrinter* begin(const QString& key) = 0;
    // The key's slip was printed.
    virtual bool end(const QString& key) = 0;
    // Completes the output: the last page sent, the file or files written.
    virtual bool finish() = 0;
    // Drops what the run made; nothing more is printed or written.
    virtual void abandon() = 0;

    QString error() const { return m_error; }
    int filesWritten() const { return m_written; }

protected:
    QString m_error;
    int m_written = 0;
};

namespace {

class PrinterDestination final : public SlipRun::Destination
{
public:
    // The members are built in their declared order, printer, target, line printer, each using the
    // one before; reordering the declarations would hand a later one an unbuilt member.
    explicit PrinterDestination(std::unique_ptr<QPrinter> printer)
        : m_printer(std::move(printer))
        , m_target(m_printer.get())
        , m_line(m_target)
    { }

    // The same line printer serves every key, so all slips go to one print job.
    LinePrinter* begin(const QString&) override { return ready() ? &m_line : nullptr; }
    bool end(const QString&) override { return ready(); }
    bool finish() override
    {
        if (!m_target.finish() && m_error.isEmpty())
            m_error = m_target.errorString();
        return m_error.isEmpty();
    }
    void abandon() override
    {
        // Only a job that has started a page is aborted.
        if (m_target.pageCount() > 0)
            m_printer->abort();
        m_target.finish();
    }

private:
    bool ready()
    {
        // The target's error is picked up once and then kept, so every later step of the run fails
        // with the same first reason.
        if (m_error.isEmpty())
            m_error = m_target.errorString();
        return m_error.isEmpty();
    }

    std::unique_ptr<QPrinter> m_printer;
    PainterTarget m_target;
    LinePrinter m_line;
};

// One PDF file, a page per slip, written under its name only when complete.
class PdfFileDestination final : public SlipRun::Destination
{
public:
    PdfFileDestination(const QString& path, const QString& title)
        : m_file(path)
    {
        // On failure the painter chain stays unbuilt and m_error is set, so ready() is false and
        // begin gives nullptr.
        if (!m_file.open(QIODevice::WriteOnly)) {
            m_error = u"Berkas %1 tidak dapat ditulis: %2"_s.arg(QFileInfo(path).fileName(), m_file.errorString());
            return;
        }
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        setUpWriter(*m_writer, title);
        m_target = std::make_unique<PainterTarget>(m_writer.get());
        m_line = std::make_unique<LinePrinter>(*m_target);
    }
    ~PdfFileDestination() override
    {
        // The painter chain goes before the QSaveFile it writes into; without commit the QSaveFile
        // then drops what was written.
        m_line.reset();
        m_target.reset();
        m_writer.reset();
    }

    LinePrinter* begin(const QString&) override { return ready() ? m_line.get() : nullptr; }
    bool end(const QString&) override { return ready(); }
    bool finish() override
    {
        if (!ready())
            return false;
        if (!m_target->finish()) {
            m_error = m_target->errorString();
            return false;
        }
        // The writer is destroyed before commit, so every byte of the PDF is in the file when it
        // gets its name.
        m_line.reset();
        m_target.reset();
        m_writer.reset();
        if (!m_file.commit()) {
            m_error = u"Berkas %1 tidak dapat ditulis: %2"_s.arg(
                QFileInfo(m_file.fileName()).fileName(), m_file.errorString());
            return false;
        }
        QFile::setPermissions(m_file.fileName(), AppPaths::PrivateFile);
        m_written = 1;
        return true;
    }
    void abandon() override
    {
        if (m_target)
            m_target->finish();
        // After cancelWriting the file never gets its name, and what was written is dropped with
        // the object.
        m_file.cancelWriting();
    }

private:
    bool ready()
    {
        if (m_error.isEmpty() && m_target)
            m_error = m_target->errorString();
        return m_error.isEmpty();
    }

    QSaveFile m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<PainterTarget> m_target;
    std::unique_ptr<LinePrinter> m_line;
};

// A PDF file per slip. The slips are drawn into one document in memory, which is cut into its
// pages at the end (see printing/PdfPages.h): the fonts are embedded once for the whole run.
class PdfFolderDestination final : public SlipRun::Destination
{
public:
    PdfFolderDestination(const QString& folder, const QString& title, std::function<QString(const QString&)> name)
        : m_folder(folder)
        , m_name(std::move(name))
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_writer = std::make_unique<QPdfWriter>(&m_buffer);
        setUpWriter(*m_writer, title);
        m_target = std::make_unique<PainterTarget>(m_writer.get());
        m_line = std::make_unique<LinePrinter>(*m_target);
    }

    LinePrinter* begin(const QString&) override { return ready() ? m_line.get() : nullptr; }
    bool end(const QString& key) override
    {
        // One name per slip in order, so m_files[i] pairs with page i only while each slip draws
        // exactly one page.
        m_files.append(QDir(m_folder).filePath(safeFileName(m_name(key))));
        return ready();
    }
    bool finish() override
    {
        if (!ready())
            return false;
        if (!m_target->finish()) {
            m_error = m_target->errorString();
            return false;
        }
        m_line.reset();
        m_target.reset();
        m_writer.reset();
        QString why;
        const QList<QByteArray> pages = splitPdfPages(m_buffer.data(), &why);
        // For example, 12 slips that drew 13 pages are refused here, and no file is written.
        if (pages.size() != m_files.size()) {
            // The tests of the cutting run on the PDF writer this program is built with.
            qCWarning(lcSlipRun).noquote() << "the slips' document could not be cut into pages:" << why;
            m_error = u"PDF tidak dapat dipisah per pegawai; simpan sebagai satu berkas PDF."_s;
            return false;
        }
        // Files are written one by one; a failure leaves those already written, and m_written
        // counts them for the message in end().
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (!writeWhole(m_files[i], pages[i], &m_error))
                return false;
            ++m_written;
        }
        return true;
    }
    void abandon() override
    {
        // No file exists before finish, so abandoning only ends the drawing; the document in
        // memory goes with the object.
        if (m_target)
            m_target->finish();
    }

private:
    bool ready()
    {
        if (m_error.isEmpty() && m_target)
            m_error = m_target->errorString();
        return m_error.isEmpty();
    }

    QString m_folder;
    std::function<QString(const QString&)> m_name;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<PainterTarget> m_target;
    std::unique_ptr<LinePrinter> m_line;
    QStringList m_files;
};

} // namespace

SlipRun::SlipRun(QWidget* owner, QProgressBar* progress)
    : QObject(owner)
    , m_owner(owner)
    , m_progress(progress)
{
    setObjectName(u"SlipRun"_s);
    // Hidden until a run starts, and again when it ends.
    if (m_progress)
        m_progress->hide();
}

SlipRun::~SlipRun()
{
    // A run still going when the owner is destroyed drops its output and gives back the pointer
    // start() took; finished is not emitted.
    if (m_running) {
        m_destination->abandon();
        QApplication::restoreOverrideCursor();
    }
}

bool SlipRun::start(SlipOutput output, Job job)
{
    // False also when a dialog below is cancelled or refused; then no destination is made, no
    // cursor is set and nothing is emitted.
    if (m_running || job.keys.isEmpty())
        return false;
    m_output = output;
    m_where.clear();
    switch (output) {
    case SlipOutput::Printer: {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPageLayout(PainterTarget::slipPageLayout());
        printer->setDocName(job.title);
        printer->setCreator(Creator);
        if (!dialogs().choosePrinter(m_owner, printer.get())) {
            dialogs().message(m_owner, u"Cetak dibatalkan"_s, Icon::Information, Buttons::Ok, InformasiSystem);
            return false;
        }
        // The print dialog can send the job to a PDF file; its name is kept as where the output
        // went.
        if (printer->outputFormat() == QPrinter::PdfFormat)
            m_where = printer->outputFileName();
        m_destination = std::make_unique<PrinterDestination>(std::move(printer));
        break;
    }
    case SlipOutput::PdfFile: {
        QString path = dialogs().saveFile(m_owner, u"Simpan Slip sebagai PDF"_s,
            QDir(desktop::startFolder()).filePath(safeFileName(job.suggestedFile)), u"Berkas PDF (*.pdf)"_s);
        if (path.isEmpty())
            return false;
        // "slip" becomes "slip.pdf"; a name with any suffix, such as "slip.txt", is kept.
        if (QFileInfo(path).suffix().isEmpty())
            path += u".pdf"_s;
        desktop::rememberFolder(path);
        m_where = path;
        m_destination = std::make_unique<PdfFileDestination>(path, job.title);
        break;
    }
    case SlipOutput::PdfFolder: {
        const QString folder = dialogs().chooseFolder(m_owner, u"Pilih Folder Slip PDF"_s, desktop::startFolder());
        if (folder.isEmpty())
            return false;
        desktop::rememberFolder(folder);
        const QFileInfo info(folder);
        if (!info.isDir() || !info.isWritable()) {
            dialogs().message(m_owner, u"Folder "_s + folder + u" tidak dapat ditulisi.."_s, Icon::Critical,
                Buttons::Ok, InformasiSystem);
            return false;
        }
        int existing = 0;
        // The same name rule as PdfFolderDestination::end, so for example 3 of 12 slips whose
        // files exist lead to one question about those 3.
        for (const QString& key : std::as_const(job.keys)) {
            if (QFile::exists(QDir(folder).filePath(safeFileName(job.fileName(key)))))
                ++existing;
        }
        if (existing > 0
            && dialogs().message(m_owner,
                   u"Sebanyak %1 berkas slip sudah ada di folder %2. Apakah berkas tersebut akan ditimpa?"_s
                       .arg(existing)
                       .arg(folder),
                   Icon::Question, Buttons::YesNo, InformasiSystem)
                != Answer::Yes)
            return false;
        m_where = folder;
        m_destination = std::make_unique<PdfFolderDestination>(folder, job.title, job.fileName);
        break;
    }
    }

    // The job is taken only once a destination exists, so a refused start leaves the previous job
    // in place.
    m_job = std::move(job);
    m_next = 0;
    m_cancelRequested = false;
    m_quiet = false;
    m_running = true;
    // Paired with the restoreOverrideCursor in end() or in the destructor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_progress) {
        m_progress->setRange(0, int(m_job.keys.size()));
        m_progress->setValue(0);
        m_progress->show();
    }
    // The first batch runs after start returns, from the event loop.
    scheduleBatch();
    return true;
}

void SlipRun::scheduleBatch()
{
    // A zero-time timer lets the event loop run between batches, so the progress bar repaints and
    // the cancel button can be clicked.
    QTimer::singleShot(0, this, &SlipRun::batch);
}

void SlipRun::batch()
{
    if (!m_running || m_inBatch)
        return;
    // Tells cancel that a slip is under way, and keeps a call from a nested event loop of the load
    // step from starting a second batch inside this one.
    m_inBatch = true;
    QElapsedTimer clock;
    clock.start();
    const int total = int(m_job.keys.size());
    // The clock is checked after each slip, so each batch does at least one; when the time is up
    // after, say, 4 slips, progress shows 4 and the next batch starts from m_next.
    while (m_next < total && !m_cancelRequested) {
        const QString& key = m_job.keys[m_next];
        if (!m_job.load(key)) {
            m_inBatch = false;
            // An empty reason: the load step has shown its own message.
            end(Outcome::Failed);
            return;
        }
        LinePrinter* printer = m_destination->begin(key);
        if (!printer || !m_job.print(*printer) || !m_destination->end(key)) {
            m_inBatch = false;
            // The message shows only when the destination has an error; a print step that drew
            // nothing fails silently.
            end(Outcome::Failed, m_destination->error());
            return;
        }
        ++m_next;
        if (clock.elapsed() >= m_batchTime)
            break;
    }
    m_inBatch = false;
    showProgress(m_next);
    // A cancel asked for during the batch takes effect here, after the slip that was under way.
    if (m_cancelRequested) {
        end(Outcome::Cancelled);
        return;
    }
    if (m_next < total) {
        scheduleBatch();
        return;
    }
    // Every slip drawn: only now is the output completed or its files written.
    if (m_destination->finish())
        end(Outcome::Done);
    else
        end(Outcome::Failed, m_destination->error());
}

void SlipRun::cancel(bool tell)
{
    if (!m_running)
        return;
    m_cancelRequested = true;
    // tell false, as on closing the window, ends the run without the cancelled message.
    m_quiet = !tell;
    // Between batches the run stops at once; within one (a box of the load step is open) the
    // batch stops after its slip.
    if (!m_inBatch)
        end(Outcome::Cancelled);
}

void SlipRun::end(Outcome outcome, const QString& failure)
{
    if (!m_running)
        return;
    // Cleared first, so a cancel or end reached while this one shows its messages returns at once.
    m_running = false;
    if (outcome != Outcome::Done)
        m_destination->abandon();
    // Read before the destination is destroyed.
    const int written = m_destination->filesWritten();
    m_destination.reset();
    QApplication::restoreOverrideCursor();
    if (m_progress)
        m_progress->hide();

    const bool pdf = m_output != SlipOutput::Printer;
    if (outcome == Outcome::Done && pdf) {
        // A folder reports the files actually written; a single file reports the number of slips
        // in it.
        const QString text = m_output == SlipOutput::PdfFolder
            ? u"%1 slip berhasil disimpan sebagai PDF di folder %2"_s.arg(written).arg(m_where)
            : u"%1 slip berhasil disimpan dalam berkas %2"_s.arg(m_job.keys.size()).arg(m_where);
        dialogs().message(m_owner, text, Icon::Information, Buttons::Ok, InformasiSystem);
    } else if (outcome == Outcome::Cancelled && !m_quiet) {
        // A folder's files are written only once every slip was drawn: a cancel leaves none.
        dialogs().message(m_owner,
            pdf ? u"Simpan PDF dibatalkan, tidak ada berkas yang disimpan.."_s : u"Cetak dibatalkan"_s,
            Icon::Information, Buttons::Ok, InformasiSystem);
    } else if (outcome == Outcome::Failed && !failure.isEmpty()) {
        // A failure of the load step has said why already.
        QString text = (pdf ? u"Slip tidak dapat disimpan: "_s : u"Slip tidak dapat dicetak: "_s) + failure;
        // A folder run that failed while writing names how many files it left, counted in
        // PdfFolderDestination::finish.
        if (written > 0)
            text += u"\n%1 berkas sudah tersimpan di folder %2"_s.arg(written).arg(m_where);
        dialogs().message(m_owner, text, Icon::Critical, Buttons::Ok, InformasiSystem);
    }
    // Emitted after the messages, so a receiver that resets its screen does so once they are
    // closed.
    Q_EMIT finished(outcome);
}

void SlipRun::showProgress(int done)
{
    if (m_progress)
        m_progress->setValue(done);
    Q_EMIT progressed(done, int(m_job.keys.size()));
}

// One slip printed at once on the current printer, without a run or progress; with no usable
// printer it offers a PDF file instead.
bool SlipRun::printNow(
    QWidget* owner, const QString& title, const std::function<bool(LinePrinter&)>& print, const QString& suggestedFile)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(PainterTarget::slipPageLayout());
    printer.setDocName(title);
    printer.setCreator(Creator);
    if (!dialogs().currentPrinter(owner, &printer))
        return savePdf(owner, title, print, suggestedFile);
    PainterTarget target(&printer);
    LinePrinter line(target);
    const bool printed = print(line);
    // A print step that returns false fails here too, with the target's error text, which is then
    // possibly empty.
    if (!target.finish() || !printed) {
        dialogs().message(owner, u"Slip tidak dapat dicetak: "_s + target.errorString(), Icon::Critical, Buttons::Ok,
            InformasiSystem);
        return false;
    }
    return true;
}

bool SlipRun::savePdf(
    QWidget* owner, const QString& title, const std::function<bool(LinePrinter&)>& print, const QString& suggestedFile)
{
    // Without a printer the slip can still go to the employee as a file.
    if (dialogs().message(owner,
            u"Slip tidak dapat dicetak: tidak ada printer yang dapat dipakai.\n"
            "Apakah slip akan disimpan sebagai PDF?"_s,
            Icon::Question, Buttons::YesNo, InformasiSystem)
        != Answer::Yes)
        return false;
    QString path = dialogs().saveFile(owner, u"Simpan Slip sebagai PDF"_s,
        QDir(desktop::startFolder()).filePath(safeFileName(suggestedFile)), u"Berkas PDF (*.pdf)"_s);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += u".pdf"_s;
    desktop::rememberFolder(path);

    // The run's single-file destination used for one slip: an empty key for begin and end, then
    // finish commits the file.
    PdfFileDestination file(path, title);
    LinePrinter* printer = file.begin(QString());
    const bool written = printer && print(*printer) && file.end(QString()) && file.finish();
    if (!written) {
        // The file is cancelled, so nothing stays under the chosen name.
        file.abandon();
        dialogs().message(
            owner, u"Slip tidak dapat disimpan: "_s + file.error(), Icon::Critical, Buttons::Ok, InformasiSystem);
        return false;
    }
    dialogs().message(owner, u"1 slip berhasil disimpan dalam berkas %1"_s.arg(path), Icon::Information, Buttons::Ok,
        InformasiSystem);
    return true;
}

} // namespace pg::screens

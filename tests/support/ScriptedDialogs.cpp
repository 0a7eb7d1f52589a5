#include "ScriptedDialogs.h"

#include <QDebug>
#include <QDialog>
#include <QPointer>
#include <QPrinter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace pg::test {

namespace {

void fail(const QString& message)
{
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

// What the printer dialog's "print to file" does to the printer.
void printIntoFile(QPrinter* printer, const QString& pdf)
{
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
}

} // namespace

ScriptedDialogs::ScriptedDialogs()
{
    DialogService::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    DialogService::install(nullptr);
    const QStringList left = pending();
    if (!left.isEmpty())
        fail(u"scripted answers never used: "_s + left.join(u"; "_s));
    if (unscripted > 0 && !allowUnscripted)
        fail(u"%1 box(es) shown without a scripted answer"_s.arg(unscripted));
}

void ScriptedDialogs::answer(const QString& box, Answer answer)
{
    m_answers.enqueue({box, answer});
}

void ScriptedDialogs::answerInput(const QString& box, std::optional<QString> text)
{
    m_inputs.enqueue({box, std::move(text)});
}

void ScriptedDialogs::answerFile(const QString& box, const QString& path)
{
    m_files.enqueue({box, path});
}

void ScriptedDialogs::answerPrinter(bool accepted, std::function<void(QPrinter*)> choose)
{
    m_printers.enqueue({accepted, std::move(choose)});
}

void ScriptedDialogs::answerPrinterToFile(const QString& pdf)
{
    answerPrinter(true, [pdf](QPrinter* printer) { printIntoFile(printer, pdf); });
}

void ScriptedDialogs::answerCurrentPrinter(const QString& pdf)
{
    m_currentPrinters.enqueue(pdf);
}

void ScriptedDialogs::answerWindow(const QString& window, std::function<void(QDialog*)> act)
{
    m_windows.enqueue({window, std::move(act)});
}

QStringList ScriptedDialogs::pending() const
{
    QStringList result;
    for (const auto& scripted : m_answers)
        result << u"answer for \"%1\""_s.arg(scripted.box);
    for (const auto& scripted : m_inputs)
        result << u"input for \"%1\""_s.arg(scripted.box);
    for (const auto& scripted : m_files)
        result << u"file for \"%1\""_s.arg(scripted.box);
    if (!m_printers.isEmpty())
        result << u"%1 printer answer(s)"_s.arg(m_printers.size());
    if (!m_currentPrinters.isEmpty())
        result << u"%1 current printer answer(s)"_s.arg(m_currentPrinters.size());
    for (const auto& scripted : m_windows)
        result << u"window \"%1\""_s.arg(scripted.box);
    return result;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const ShownBox& box : shown)
        result << box.text;
    return result;
}

void ScriptedDialogs::clear()
{
    shown.clear();
    unscripted = 0;
}

template <typename T> std::optional<T> ScriptedDialogs::take(QQueue<Scripted<T>>& queue, const ShownBox& shown)
{
    if (queue.isEmpty())
        return std::nullopt;
    const Scripted<T>& next = queue.head();
    if (next.box != shown.text && next.box != shown.title) {
        fail(u"the answer scripted for \"%1\" met the box \"%2\" (%3)"_s.arg(next.box, shown.text, shown.title));
        return std::nullopt;
    }
    return queue.dequeue().value;
}

void ScriptedDialogs::noteUnscripted(const ShownBox& box)
{
    ++unscripted;
    if (!allowUnscripted)
        qWarning() << "unscripted box:" << box.text << box.title;
}

Answer ScriptedDialogs::message(QWidget*, const QString& text, Icon icon, Buttons buttons, const QString& title)
{
    ShownBox box{ShownBox::Message, text, icon, buttons, title.isEmpty() ? applicationTitle() : title};
    shown.append(box);
    if (onShow)
        onShow(box);
    if (buttons == Buttons::Ok) {
        // A box with only OK needs no script, but one scripted for it is used.
        if (!m_answers.isEmpty() && (m_answers.head().box == box.text || m_answers.head().box == box.title))
            return m_answers.dequeue().value;
        return Answer::Ok;
    }
    if (const std::optional<Answer> scripted = take(m_answers, box))
        return *scripted;
    noteUnscripted(box);
    return buttons == Buttons::OkCancel ? Answer::Cancel : Answer::No;
}

std::optional<QString> ScriptedDialogs::input(
    QWidget*, const QString& prompt, const QString& title, const QString&, int maxLength)
{
    ShownBox box{ShownBox::Input, prompt, Icon::None, Buttons::OkCancel, title.isEmpty() ? applicationTitle() : title};
    box.maxLength = maxLength;
    shown.append(box);
    if (onShow)
        onShow(box);
    if (const std::optional<std::optional<QString>> scripted = take(m_inputs, box)) {
        // The box takes no more than it allows, as the real one does.
        if (*scripted && maxLength > 0)
            return scripted->value().left(maxLength);
        return *scripted;
    }
    noteUnscripted(box);
    return std::nullopt;
}

std::optional<QString> ScriptedDialogs::password(QWidget*, const QString& prompt, const QString& title)
{
    ShownBox box{ShownBox::Input, prompt, Icon::None, Buttons::OkCancel, title.isEmpty() ? applicationTitle() : title};
    box.hidden = true;
    shown.append(box);
    if (onShow)
        onShow(box);
    if (const std::optional<std::optional<QString>> scripted = take(m_inputs, box))
        return *scripted;
    noteUnscripted(box);
    return std::nullopt;
}

QString ScriptedDialogs::fileDialog(ShownBox::Kind kind, const QString& title, const QString& path)
{
    shown.append({kind, title, Icon::None, Buttons::OkCancel, title, 0, path});
    if (onShow)
        onShow(shown.constLast());
    if (const std::optional<QString> scripted = take(m_files, shown.constLast()))
        return *scripted;
    noteUnscripted(shown.constLast());
    return {};
}

QString ScriptedDialogs::openFile(QWidget*, const QString& title, const QString& dir, const QString&)
{
    return fileDialog(ShownBox::OpenFile, title, dir);
}

QString ScriptedDialogs::saveFile(QWidget*, const QString& title, const QString& path, const QString&)
{
    return fileDialog(ShownBox::SaveFile, title, path);
}

QString ScriptedDialogs::chooseFolder(QWidget*, const QString& title, const QString& dir)
{
    return fileDialog(ShownBox::Folder, title, dir);
}

bool ScriptedDialogs::choosePrinter(QWidget*, QPrinter* printer)
{
    shown.append({ShownBox::Printer, QString(), Icon::None, Buttons::OkCancel, QString()});
    if (onShow)
        onShow(shown.constLast());
    if (!m_printers.isEmpty()) {
        const PrinterAnswer answer = m_printers.dequeue();
        if (answer.accepted && answer.choose)
            answer.choose(printer);
        return answer.accepted;
    }
    noteUnscripted(shown.constLast());
    return false;
}

bool ScriptedDialogs::currentPrinter(QWidget*, QPrinter* printer)
{
    shown.append({ShownBox::CurrentPrinter, QString(), Icon::None, Buttons::Ok, QString()});
    if (onShow)
        onShow(shown.constLast());
    if (!m_currentPrinters.isEmpty()) {
        const QString pdf = m_currentPrinters.dequeue();
        if (pdf.isEmpty())
            return false;
        printIntoFile(printer, pdf);
        return true;
    }
    noteUnscripted(shown.constLast());
    return false;
}

int ScriptedDialogs::exec(QDialog* window)
{
    ShownBox box{ShownBox::Window, window->objectName(), Icon::None, Buttons::OkCancel, window->windowTitle()};
    shown.append(box);
    if (onShow)
        onShow(box);
    const std::optional<std::function<void(QDialog*)>> act = take(m_windows, box);
    if (!act) {
        noteUnscripted(box);
        return QDialog::Rejected;
    }

    // As QDialog::exec() shows it: modal, no result yet. The script stands in for its event loop.
    const bool wasShowModal = window->testAttribute(Qt::WA_ShowModal);
    window->setAttribute(Qt::WA_ShowModal, true);
    window->setResult(QDialog::Rejected);
    window->show();
    const QPointer<QDialog> guard(window);
    (*act)(window);
    if (!guard) {
        fail(u"the window \"%1\" was deleted by its script"_s.arg(box.text));
        return QDialog::Rejected;
    }
    if (window->isVisible()) {
        fail(u"the window \"%1\" is still open after its script"_s.arg(box.text));
        window->reject();
    }
    window->setAttribute(Qt::WA_ShowModal, wasShowModal);
    return window->result();
}

} // namespace pg::test

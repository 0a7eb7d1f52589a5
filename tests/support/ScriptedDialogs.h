#pragma once

#include "screens/DialogService.h"

#include <QList>
#include <QQueue>

#include <functional>
#include <optional>

namespace pg::test {

// What a scripted dialog showed.
struct ShownBox
{
    enum Kind
    {
        Message,
        Input,
        OpenFile,
        SaveFile,
        Folder,
        Printer,
        CurrentPrinter,
        Window
    };
    Kind kind = Message;
    QString text; // message text, input prompt, file dialog title or a window's object name
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    QString title; // as shown: an untitled box carries the application title
    int maxLength = 0; // input boxes: the most characters the box takes, 0 for no limit
    QString path{}; // file dialogs: the folder or the file they start with
    bool hidden = false; // input boxes: what is typed is not shown (a password)
};

// A dialog service for tests: installs itself while it lives, answers every box from the
// queues in order and records every box shown. Each scripted answer names the box it answers
// by its text or its title; an answer given to another box fails the running test, and so does
// an answer still unused when the service goes. A message box without a scripted answer is
// answered OK when it has only that button; any other unscripted box is answered Cancel or No
// and counted as unscripted, which fails the test as well unless the test allows it.
class ScriptedDialogs : public DialogService
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // `box` is the text or the title of the box the answer is meant for.
    void answer(const QString& box, Answer answer);
    void answerInput(const QString& box, std::optional<QString> text);
    // Open, save and folder dialogs, by their title.
    void answerFile(const QString& box, const QString& path);
    // `choose` acts as the user in an accepted printer dialog: it may print to a file or
    // choose the pages.
    void answerPrinter(bool accepted, std::function<void(QPrinter*)> choose = {});
    // The printer dialog answered with its "print to file": PDF output into that file.
    void answerPrinterToFile(const QString& pdf);
    // The current printer of a print without a dialog, printing into that PDF file; an empty
    // file scripts a computer with no printer. None scripted means no printer as well, and
    // counts as unscripted.
    void answerCurrentPrinter(const QString& pdf);
    // One of the program's own modal windows, named by its object name or its title: it shows
    // as it would, without an event loop of its own, and `act` works it as the user would (its
    // boxes, its buttons) until it closes; its result is what exec() gives. A window that `act`
    // leaves open fails the test and is closed with Rejected.
    void answerWindow(const QString& window, std::function<void(QDialog*)> act);

    // Questions left unscripted are answered Cancel or No without failing the test.
    bool allowUnscripted = false;

    // Runs while a box is "open", before it returns its answer (to check the screen then).
    std::function<void(const ShownBox&)> onShow;

    QList<ShownBox> shown;
    int unscripted = 0;

    const ShownBox& last() const { return shown.constLast(); }
    QStringList texts() const;
    void clear();

    Answer message(QWidget* parent, const QString& text, Icon icon, Buttons buttons, const QString& title) override;
    std::optional<QString> input(
        QWidget* parent, const QString& prompt, const QString& title, const QString& initial, int maxLength) override;
    // Answered from the input answers, and shown as an input box that hides what is typed.
    std::optional<QString> password(QWidget* parent, const QString& prompt, const QString& title) override;
    QString openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& path, const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& dir) override;
    bool choosePrinter(QWidget* parent, QPrinter* printer) override;
    bool currentPrinter(QWidget* parent, QPrinter* printer) override;
    int exec(QDialog* window) override;

    // The answers not used yet, described for a failure message.
    QStringList pending() const;

private:
    template <typename T> struct Scripted
    {
        QString box;
        T value;
    };
    // The next answer of the queue when it is meant for this box; a mismatch fails the test.
    template <typename T> std::optional<T> take(QQueue<Scripted<T>>& queue, const ShownBox& shown);
    // Open, save and folder dialogs share the queue of file answers.
    QString fileDialog(ShownBox::Kind kind, const QString& title, const QString& path);
    void noteUnscripted(const ShownBox& box);

    QQueue<Scripted<Answer>> m_answers;
    QQueue<Scripted<std::optional<QString>>> m_inputs;
    QQueue<Scripted<QString>> m_files;
    struct PrinterAnswer
    {
        bool accepted = false;
        std::function<void(QPrinter*)> choose;
    };
    QQueue<PrinterAnswer> m_printers;
    QQueue<QString> m_currentPrinters;
    QQueue<Scripted<std::function<void(QDialog*)>>> m_windows;
};

} // namespace pg::test

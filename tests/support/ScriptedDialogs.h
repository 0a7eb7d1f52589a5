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
        Printer
    };
    Kind kind = Message;
    QString text; // message text, input prompt or file dialog title
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    QString title; // as shown: an untitled box carries the application title
};

// A dialog service for tests: installs itself while it lives, answers every box from the
// queues in order and records every box shown. A message box without a scripted answer is
// answered OK when it has only that button, otherwise Cancel or No, and counted as unscripted.
class ScriptedDialogs : public DialogService
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void answer(Answer answer);
    void answerInput(std::optional<QString> text);
    void answerFile(const QString& path);
    void answerPrinter(bool accepted);

    // Runs while a box is "open", before it returns its answer (to check the screen then).
    std::function<void(const ShownBox&)> onShow;

    QList<ShownBox> shown;
    int unscripted = 0;

    const ShownBox& last() const { return shown.constLast(); }
    QStringList texts() const;
    void clear();

    Answer message(QWidget* parent, const QString& text, Icon icon, Buttons buttons, const QString& title) override;
    std::optional<QString> input(
        QWidget* parent, const QString& prompt, const QString& title, const QString& initial) override;
    QString openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& path, const QString& filter) override;
    bool choosePrinter(QWidget* parent, QPrinter* printer) override;

private:
    // Open and save dialogs share the queue of file answers.
    QString fileDialog(ShownBox::Kind kind, const QString& title);

    QQueue<Answer> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<QString> m_files;
    QQueue<bool> m_printers;
};

} // namespace pg::test

#pragma once

#include "screens/DialogService.h"

#include <QQueue>
#include <QStringList>

#include <optional>

namespace pg::bench {

// The dialog service of the benchmark processes, so that no modal box ever waits for a hand.
// A box with only an OK button is answered at once; any other box takes the next answer a
// scenario queued. A box or input box nobody answered is answered Cancel (or No) and noted in
// `unanswered`, which fails the scenario: its timing would not be the work it claims to be.
class BenchDialogs : public DialogService
{
public:
    BenchDialogs();
    ~BenchDialogs() override;
    BenchDialogs(const BenchDialogs&) = delete;
    BenchDialogs& operator=(const BenchDialogs&) = delete;

    void answer(Answer answer) { m_answers.enqueue(answer); }
    void answerInput(std::optional<QString> text) { m_inputs.enqueue(std::move(text)); }
    // The next open, save or folder dialog.
    void answerFile(const QString& path) { m_files.enqueue(path); }

    QStringList unanswered;

    Answer message(QWidget* parent, const QString& text, Icon icon, Buttons buttons, const QString& title) override;
    std::optional<QString> input(
        QWidget* parent, const QString& prompt, const QString& title, const QString& initial, int maxLength) override;
    QString openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& path, const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& dir) override;
    bool choosePrinter(QWidget* parent, QPrinter* printer) override;
    bool currentPrinter(QWidget* parent, QPrinter* printer) override;
    // No scenario opens one of the program's own windows; one that does is not waited for.
    int exec(QDialog* window) override;

private:
    QString file(const QString& title);

    QQueue<Answer> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<QString> m_files;
};

} // namespace pg::bench

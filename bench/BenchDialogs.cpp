/*
 * Answers every dialog request of the program from queues that a scenario filled beforehand,
 * without showing anything. The constructor installs the object through DialogService::install and
 * the destructor installs nullptr. One instance therefore spans a scenario and must outlive every
 * dialog call in it.
 */
#include "BenchDialogs.h"

#include <QDialog>

using namespace Qt::StringLiterals;

namespace pg::bench {

BenchDialogs::BenchDialogs()
{
    DialogService::install(this);
}

BenchDialogs::~BenchDialogs()
{
    DialogService::install(nullptr);
}

Answer BenchDialogs::message(QWidget*, const QString& text, Icon, Buttons buttons, const QString&)
{
    // A queued answer is taken even by an OK-only box, so queued answers must follow the order in
    // which all boxes appear.
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    unanswered.append(text);
    return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

std::optional<QString> BenchDialogs::input(QWidget*, const QString& prompt, const QString&, const QString&, int)
{
    if (!m_inputs.isEmpty())
        return m_inputs.dequeue();
    unanswered.append(prompt);
    return std::nullopt;
}

// Open, save and folder dialogs share one queue, which is consumed in the order they appear,
// whatever their kind.
QString BenchDialogs::file(const QString& title)
{
    if (!m_files.isEmpty())
        return m_files.dequeue();
    unanswered.append(title);
    return {};
}

QString BenchDialogs::openFile(QWidget*, const QString& title, const QString&, const QString&)
{
    return file(title);
}

QString BenchDialogs::saveFile(QWidget*, const QString& title, const QString&, const QString&)
{
    return file(title);
}

QString BenchDialogs::chooseFolder(QWidget*, const QString& title, const QString&)
{
    return file(title);
}

bool BenchDialogs::choosePrinter(QWidget*, QPrinter*)
{
    unanswered.append(u"printer dialog"_s);
    return false;
}

bool BenchDialogs::currentPrinter(QWidget*, QPrinter*)
{
    unanswered.append(u"current printer"_s);
    return false;
}

int BenchDialogs::exec(QDialog* window)
{
    unanswered.append(u"window "_s + (window ? window->objectName() : QString()));
    return QDialog::Rejected;
}

} // namespace pg::bench

#include "ScriptedDialogs.h"

#include <QDebug>

namespace pg::test {

ScriptedDialogs::ScriptedDialogs()
{
    DialogService::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    DialogService::install(nullptr);
}

void ScriptedDialogs::answer(Answer answer)
{
    m_answers.enqueue(answer);
}

void ScriptedDialogs::answerInput(std::optional<QString> text)
{
    m_inputs.enqueue(std::move(text));
}

void ScriptedDialogs::answerFile(const QString& path)
{
    m_files.enqueue(path);
}

void ScriptedDialogs::answerPrinter(bool accepted)
{
    m_printers.enqueue(accepted);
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

Answer ScriptedDialogs::message(QWidget*, const QString& text, Icon icon, Buttons buttons, const QString& title)
{
    ShownBox box{ShownBox::Message, text, icon, buttons, title.isEmpty() ? applicationTitle() : title};
    shown.append(box);
    if (onShow)
        onShow(box);
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    ++unscripted;
    qWarning() << "unscripted question:" << text;
    return buttons == Buttons::OkCancel ? Answer::Cancel : Answer::No;
}

std::optional<QString> ScriptedDialogs::input(QWidget*, const QString& prompt, const QString& title, const QString&)
{
    ShownBox box{ShownBox::Input, prompt, Icon::None, Buttons::OkCancel, title.isEmpty() ? applicationTitle() : title};
    shown.append(box);
    if (onShow)
        onShow(box);
    if (!m_inputs.isEmpty())
        return m_inputs.dequeue();
    ++unscripted;
    return std::nullopt;
}

QString ScriptedDialogs::fileDialog(ShownBox::Kind kind, const QString& title)
{
    shown.append({kind, title, Icon::None, Buttons::OkCancel, title});
    if (onShow)
        onShow(shown.constLast());
    if (!m_files.isEmpty())
        return m_files.dequeue();
    ++unscripted;
    return {};
}

QString ScriptedDialogs::openFile(QWidget*, const QString& title, const QString&, const QString&)
{
    return fileDialog(ShownBox::OpenFile, title);
}

QString ScriptedDialogs::saveFile(QWidget*, const QString& title, const QString&, const QString&)
{
    return fileDialog(ShownBox::SaveFile, title);
}

bool ScriptedDialogs::choosePrinter(QWidget*, QPrinter*)
{
    shown.append({ShownBox::Printer, QString(), Icon::None, Buttons::OkCancel, QString()});
    if (onShow)
        onShow(shown.constLast());
    if (!m_printers.isEmpty())
        return m_printers.dequeue();
    ++unscripted;
    return false;
}

} // namespace pg::test

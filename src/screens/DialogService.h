// The one dialog service every message box, input box, file and printer dialog goes through.

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QWidget;
class QPrinter;

namespace pg {

enum class Icon
{
    None,
    Information,
    Question,
    Warning,
    Critical
};
enum class Buttons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel
};
enum class Answer
{
    Ok,
    Cancel,
    Yes,
    No
};

// Every message box, input box, file and printer dialog of the program goes through the one
// dialog service. The program installs the real one; tests install a scripted one that
// answers in order and records what was shown.
class DialogService
{
public:
    virtual ~DialogService() = default;

    // The title of boxes that state none.
    static QString applicationTitle();

    // A modal message box. An empty title shows the application title.
    virtual Answer message(QWidget* parent, const QString& text, Icon icon = Icon::None, Buttons buttons = Buttons::Ok,
        const QString& title = {})
        = 0;
    // A modal input box; none when the user cancels. A box asking for a key takes at most the
    // key's length (maxLength > 0), so an answer can never outgrow the questions that repeat it.
    virtual std::optional<QString> input(QWidget* parent, const QString& prompt, const QString& title = {},
        const QString& initial = {}, int maxLength = 0)
        = 0;
    // An input box that hides what is typed, for a password used once and never kept; none when
    // the user cancels. A service that cannot hide text asks through input().
    virtual std::optional<QString> password(QWidget* parent, const QString& prompt, const QString& title = {})
    {
        return input(parent, prompt, title);
    }
    // File dialogs; an empty text when the user cancels.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& path, const QString& filter) = 0;
    // A folder to write files into; an empty text when the user cancels.
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& dir) = 0;
    // The printer dialog; false when the user cancels.
    virtual bool choosePrinter(QWidget* parent, QPrinter* printer) = 0;
    // Sets the printer up as the current printer, for a print that shows no dialog: the printer
    // last chosen in the printer dialog, or the system's default. False when there is none.
    virtual bool currentPrinter(QWidget* parent, QPrinter* printer) = 0;
    // One of the program's own modal windows (regional settings, first account, About), run
    // until it closes; gives its result (QDialog::Accepted or Rejected).
    virtual int exec(QDialog* window) = 0;

    // The least width of a box with this title, so that the frame shows the whole title beside
    // its buttons: the title in a bold title-bar font and room for the frame's icon and buttons.
    static int widthForTitle(const QString& title);

    // The service in force; the real one unless a test installed another.
    static DialogService& instance();
    // Installs a service (not owned); nullptr goes back to the real one.
    static void install(DialogService* service);
};

// Short forms for the screens.
inline DialogService& dialogs()
{
    return DialogService::instance();
}

} // namespace pg

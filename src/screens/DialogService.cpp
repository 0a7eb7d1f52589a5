// The real dialog service over Qt's dialogs, in Indonesian, and the service installed.

#include "screens/DialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

namespace pg {

namespace {

QString titleOrDefault(const QString& title)
{
    return title.isEmpty() ? DialogService::applicationTitle() : title;
}

// The input dialog's layout sets its least size from its contents; a text box as wide as the
// title makes it keep the whole title.
void keepWholeTitle(QInputDialog& dialog)
{
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        edit->setMinimumWidth(DialogService::widthForTitle(dialog.windowTitle()) - margins.left() - margins.right());
    }
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The boxes run in Indonesian whatever translation Qt itself would pick for its own buttons.
class QtDialogService final : public DialogService
{
public:
    Answer message(QWidget* parent, const QString& text, Icon icon, Buttons buttons, const QString& title) override
    {
        QMessageBox box(boxIcon(icon), titleOrDefault(title), text, QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::PlainText);

        struct Choice
        {
            QMessageBox::StandardButton button;
            QString caption;
            Answer answer;
        };
        QList<Choice> choices;
        switch (buttons) {
        case Buttons::Ok:
            choices = {{QMessageBox::Ok, QStringLiteral("OK"), Answer::Ok}};
            break;
        case Buttons::OkCancel:
            choices = {{QMessageBox::Ok, QStringLiteral("OK"), Answer::Ok},
                {QMessageBox::Cancel, QStringLiteral("Batal"), Answer::Cancel}};
            break;
        case Buttons::YesNo:
            choices = {{QMessageBox::Yes, QStringLiteral("&Ya"), Answer::Yes},
                {QMessageBox::No, QStringLiteral("&Tidak"), Answer::No}};
            break;
        case Buttons::YesNoCancel:
            choices = {{QMessageBox::Yes, QStringLiteral("&Ya"), Answer::Yes},
                {QMessageBox::No, QStringLiteral("&Tidak"), Answer::No},
                {QMessageBox::Cancel, QStringLiteral("Batal"), Answer::Cancel}};
            break;
        }
        for (const Choice& choice : choices)
            box.addButton(choice.button)->setText(choice.caption);
        box.setDefaultButton(choices.constFirst().button);
        // Escape and the window's close button give the last choice: Cancel, No or the lone OK.
        box.setEscapeButton(box.button(choices.constLast().button));
        // The box fixes its own size from its text when it shows, leaving the title only a little
        // room; a row as wide as the title in its layout makes it keep the whole title.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            grid->addItem(new QSpacerItem(widthForTitle(box.windowTitle()), 0, QSizePolicy::Minimum), grid->rowCount(),
                0, 1, grid->columnCount());
        }

        const int pressed = box.exec();
        for (const Choice& choice : choices) {
            if (pressed == choice.button)
                return choice.answer;
        }
        return choices.constLast().answer;
    }

    std::optional<QString> input(
        QWidget* parent, const QString& prompt, const QString& title, const QString& initial, int maxLength) override
    {
        QInputDialog dialog(parent);
        dialog.setInputMode(QInputDialog::TextInput);
        if (maxLength > 0) {
            // The dialog builds its line edit lazily; it exists once the input mode is set.
            if (auto* edit = dialog.findChild<QLineEdit*>())
                edit->setMaxLength(maxLength);
        }
        dialog.setWindowTitle(titleOrDefault(title));
        dialog.setLabelText(prompt);
        dialog.setTextValue(initial);
        dialog.setOkButtonText(QStringLiteral("OK"));
        dialog.setCancelButtonText(QStringLiteral("Batal"));
        keepWholeTitle(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return maxLength > 0 ? dialog.textValue().left(maxLength) : dialog.textValue();
    }

    std::optional<QString> password(QWidget* parent, const QString& prompt, const QString& title) override
    {
        QInputDialog dialog(parent);
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setTextEchoMode(QLineEdit::Password);
        dialog.setWindowTitle(titleOrDefault(title));
        dialog.setLabelText(prompt);
        dialog.setOkButtonText(QStringLiteral("OK"));
        dialog.setCancelButtonText(QStringLiteral("Batal"));
        keepWholeTitle(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }

    QString openFile(QWidget* parent, const QString& title, const QString& dir, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    }

    QString saveFile(QWidget* parent, const QString& title, const QString& path, const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, title, path, filter);
    }

    QString chooseFolder(QWidget* parent, const QString& title, const QString& dir) override
    {
        return QFileDialog::getExistingDirectory(parent, title, dir);
    }

    bool choosePrinter(QWidget* parent, QPrinter* printer) override
    {
        QPrintDialog dialog(printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // A file chosen in the dialog is not a printer: the next print without a dialog would
        // write over it.
        if (printer->outputFormat() == QPrinter::NativeFormat)
            m_lastPrinter = printer->printerName();
        return true;
    }

    bool currentPrinter(QWidget*, QPrinter* printer) override
    {
        printer->setOutputFormat(QPrinter::NativeFormat);
        if (!m_lastPrinter.isEmpty())
            printer->setPrinterName(m_lastPrinter);
        return printer->outputFormat() == QPrinter::NativeFormat && printer->isValid()
            && !printer->printerName().isEmpty();
    }

    int exec(QDialog* window) override { return window->exec(); }

private:
    QString m_lastPrinter;
};

DialogService*& installed()
{
    static DialogService* service = nullptr;
    return service;
}

} // namespace

QString DialogService::applicationTitle()
{
    return QStringLiteral("Penggajian");
}

int DialogService::widthForTitle(const QString& title)
{
    // Qt's own guess at the font of a title bar; window managers often draw it bold.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // An icon and up to three buttons beside the title, each about one and a half lines square,
    // and a margin on either side.
    const int frame = 4 * (metrics.height() * 3 / 2) + 2 * metrics.height();
    int width = metrics.horizontalAdvance(title) + frame;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        width = qMin(width, screen->availableGeometry().width());
    return width;
}

DialogService& DialogService::instance()
{
    if (DialogService* service = installed())
        return *service;
    static QtDialogService real;
    return real;
}

void DialogService::install(DialogService* service)
{
    installed() = service;
}

} // namespace pg

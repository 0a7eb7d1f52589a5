// The key rules as one event filter per box, the type-ahead, list choices and date typing.

#include "screens/KeyRules.h"

#include "core/Amount.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/RegionalSettings.h"
#include "screens/DialogService.h"
#include "screens/ScreenRoutines.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <optional>
#include <utility>

namespace pg::keys {

namespace {

QString boxText(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(box))
        return rich->toPlainText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        return spin->text();
    // Anything else (a button, a list) has nothing that could be empty.
    return QStringLiteral(" ");
}

// A key that types text into the box, as opposed to Enter, Backspace, arrows and shortcuts.
bool typesCharacter(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A line break as a single-line box may receive it from the clipboard.
bool breaksLine(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QLatin1Char('\v')
        || c == QLatin1Char('\f') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QChar(0x85);
}

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The type-ahead's work for one typed character (an empty text for Backspace).
void typeAheadKey(QComboBox* list, const QString& typed, NoEntry noEntry);

// The text box a single-line rule works on: the box itself or an editable list's line edit.
QLineEdit* lineEditOf(QWidget* box)
{
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit();
    return nullptr;
}

QTextDocument* documentOf(QWidget* box)
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        return plain->document();
    if (auto* rich = qobject_cast<QTextEdit*>(box))
        return rich->document();
    return nullptr;
}

// All rules of one box live in one filter, so that they combine in a fixed order whatever
// order the screen attaches them in.
class KeyRuleFilter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyRuleFilter)

public:
    enum class Charset
    {
        Any,
        Letters,
        Digits
    };

    // The rules of the box, created with its first rule.
    static KeyRuleFilter* of(QWidget* box)
    {
        if (auto* existing = box->findChild<KeyRuleFilter*>(QString(), Qt::FindDirectChildrenOnly))
            return existing;
        return new KeyRuleFilter(box);
    }

    void setUpperCase() { m_upperCase = true; }
    void setCharset(Charset charset, bool allowApostrophe = false)
    {
        m_charset = charset;
        m_apostrophe = allowApostrophe;
    }
    void setEnter(std::function<void()> next, bool always, bool readsAmount)
    {
        m_enter = std::move(next);
        m_enterAlways = always;
        m_enterReadsAmount = readsAmount;
    }
    void setAmount(QLineEdit* box, const QString& caption)
    {
        m_amount = true;
        m_caption = caption;
        // QLineEdit's own limit would cut a pasted 9223372036854775807 to 922337203685 without a
        // word; the reader refuses the whole number instead.
        box->setMaxLength(32767);
    }
    std::optional<QString> amountRefusal() const
    {
        auto* edit = qobject_cast<QLineEdit*>(m_box);
        if (!m_amount || !edit || edit->text().trimmed().isEmpty())
            return std::nullopt;
        const amount::Reading reading = amount::read(edit->text());
        if (reading)
            return std::nullopt;
        return amount::refusalText(reading.fault, m_caption, edit->text().trimmed());
    }
    void setEscape(std::function<void()> action) { m_escape = std::move(action); }
    void setTypeAhead(QComboBox* list, NoEntry noEntry)
    {
        m_typeAhead = list;
        m_noEntry = noEntry;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);

        if (key->key() == Qt::Key_Escape && m_escape) {
            // The action may close the window and so delete this filter.
            const auto action = m_escape;
            action();
            return true;
        }
        if (isEnter(key) && m_enter) {
            // Taken in every case, so that Enter neither presses a dialog's default button nor
            // adds the text of a list to its entries.
            enter();
            return true;
        }
        if (m_typeAhead && (key->key() == Qt::Key_Backspace || typesCharacter(key))) {
            AutoLengkap(m_typeAhead, key, m_noEntry);
            return true;
        }
        if (!typesCharacter(key))
            return false;

        QString text = key->text();
        if (m_upperCase || m_charset == Charset::Letters)
            text = text.toUpper();
        if (!allowed(text)) {
            QApplication::beep();
            return true;
        }
        if (text == key->text())
            return false;
        // The box types the upper-cased key itself, so that its undo, maximum length and
        // overwrite mode work as for any key; the replacement passes this filter unchanged.
        QKeyEvent replacement(QEvent::KeyPress, key->key(), key->modifiers(), text, key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(watched, &replacement);
        return true;
    }

private:
    explicit KeyRuleFilter(QWidget* box)
        : QObject(box)
        , m_box(box)
    {
        box->installEventFilter(this);
        // An editable list gets its keys through the list, or straight into its line edit when
        // that has the focus; either way they pass here first.
        if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);

        // Pasted, dropped and composed text reaches the box without a key: the rules also
        // follow the text as the user changes it.
        if (QLineEdit* edit = lineEditOf(box)) {
            m_current = edit->text();
            connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
                m_previous = m_current;
                m_current = text;
            });
            connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) { edited(edit, text); });
        } else if (QTextDocument* document = documentOf(box)) {
            connect(document, &QTextDocument::contentsChange, this, [this, document](int position, int, int added) {
                // The screen's own setPlainText() and clear() run with undo switched off; only
                // what the user changes follows the rules.
                if (!m_fixing && added > 0 && document->isUndoRedoEnabled())
                    m_changed = std::pair{position, added};
            });
            connect(document, &QTextDocument::contentsChanged, this, [this, document] { changed(document); });
        }
    }

    // What the rules make of a text as the user gave it: upper case, only the allowed
    // characters, and in a single-line box no control characters (a line break or tab becomes
    // a space). `refused` tells whether a character was refused by the character rule.
    QString ruled(const QString& text, bool singleLine, bool* refused = nullptr) const
    {
        QString result;
        result.reserve(text.size());
        for (const QChar c : text) {
            if (singleLine && isControl(c)) {
                if (breaksLine(c) && !result.endsWith(QLatin1Char(' ')))
                    result += QLatin1Char(' ');
                continue;
            }
            if (!singleLine && (breaksLine(c) || isControl(c))) {
                result += c;
                continue;
            }
            const QString piece = m_upperCase || m_charset == Charset::Letters ? QString(c).toUpper() : QString(c);
            if (!allowed(piece)) {
                if (refused)
                    *refused = true;
                continue;
            }
            result += piece;
        }
        return result;
    }

    void edited(QLineEdit* edit, const QString& text)
    {
        // textChanged may come before or after textEdited; either way one of the two is the
        // text before this edit.
        const QString before = m_current == text ? m_previous : m_current;
        if (m_typeAhead) {
            // Text put in without keys (a paste) is typed again from the start, character by
            // character, as the type-ahead would have taken it; what only removes text stays.
            qsizetype same = 0;
            while (same < text.size() && same < before.size() && text[same] == before[same])
                ++same;
            qsizetype sameEnd = 0;
            while (sameEnd < text.size() - same && sameEnd < before.size() - same
                && text[text.size() - 1 - sameEnd] == before[before.size() - 1 - sameEnd])
                ++sameEnd;
            if (text.size() - same - sameEnd <= 0)
                return;
            const QString typed = ruled(text, true);
            edit->clear();
            for (const QChar c : typed)
                typeAheadKey(m_typeAhead, QString(c), m_noEntry);
            return;
        }
        bool refused = false;
        const QString fixed = ruled(text, true, &refused);
        if (fixed == text)
            return;
        const int caret = int(ruled(text.left(edit->cursorPosition()), true).size());
        edit->setText(fixed);
        edit->setCursorPosition(caret);
        // setText() counts as the program's own change; this one was the user's.
        edit->setModified(true);
        if (refused)
            QApplication::beep();
    }

    void changed(QTextDocument* document)
    {
        if (!m_changed)
            return;
        const auto [position, added] = *m_changed;
        m_changed.reset();
        QTextCursor cursor(document);
        cursor.setPosition(position);
        cursor.setPosition(qMin(position + added, document->characterCount() - 1), QTextCursor::KeepAnchor);
        const QString text = cursor.selectedText();
        bool refused = false;
        const QString fixed = ruled(text, false, &refused);
        if (fixed == text)
            return;
        m_fixing = true;
        // One undo step with the change it mends.
        cursor.joinPreviousEditBlock();
        cursor.insertText(fixed);
        cursor.endEditBlock();
        m_fixing = false;
        if (refused)
            QApplication::beep();
    }

    bool allowed(const QString& text) const
    {
        return std::all_of(text.cbegin(), text.cend(), [this](QChar c) {
            switch (m_charset) {
            case Charset::Any:
                return true;
            case Charset::Digits:
                return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
                    || c == QLatin1Char(' ')
                    || (m_amount && (c == QLatin1Char(',') || c == RegionalSettings::current().thousandsSeparator));
            case Charset::Letters:
                return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('.')
                    || c == QLatin1Char(' ') || (m_apostrophe && c == QLatin1Char('\''));
            }
            return true;
        });
    }

    void enter()
    {
        if (boxText(m_box).isEmpty() && !m_enterAlways)
            return;
        if (auto* edit = qobject_cast<QLineEdit*>(m_box); edit && m_enterReadsAmount) {
            // Text that is no amount stays as typed, to be mended: it never becomes another number.
            if (const std::optional<QString> refused = amountRefusal()) {
                dialogs().message(
                    edit->window(), *refused, Icon::Information, Buttons::Ok, QStringLiteral("Informasi System"));
                PilihFokus(edit);
                return;
            }
            if (const std::optional<qint64> value = amount::read(edit->text()).value)
                edit->setText(Format::amount(*value, Mask::Grouped));
        }
        // The next step may close the window and so delete this filter.
        const auto next = m_enter;
        next();
    }

    QWidget* m_box;
    QString m_current;
    QString m_previous;
    std::optional<std::pair<int, int>> m_changed;
    bool m_fixing = false;
    bool m_upperCase = false;
    Charset m_charset = Charset::Any;
    bool m_apostrophe = false;
    std::function<void()> m_enter;
    bool m_enterAlways = false;
    bool m_enterReadsAmount = false;
    bool m_amount = false;
    QString m_caption;
    std::function<void()> m_escape;
    QComboBox* m_typeAhead = nullptr;
    NoEntry m_noEntry = NoEntry::Refused;
};

// Tells a choice from the list's own report of a text that matched as the focus left it.
class ChoiceFilter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChoiceFilter)

public:
    ChoiceFilter(QComboBox* list, std::function<void()> action)
        : QObject(list)
        , m_action(std::move(action))
    {
        // The list passes its focus events straight to its line edit; either may have the focus.
        list->installEventFilter(this);
        if (QLineEdit* edit = list->lineEdit())
            edit->installEventFilter(this);
        connect(list, &QComboBox::activated, this, [this] {
            if (std::exchange(m_leaving, false))
                return;
            // The action may close the window and so delete this filter.
            const auto action = m_action;
            action();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A drop-down taking the focus is the user picking, not leaving.
        if (event->type() == QEvent::FocusOut)
            m_leaving = static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
        else if (event->type() == QEvent::FocusIn)
            m_leaving = false;
        return false;
    }

private:
    std::function<void()> m_action;
    bool m_leaving = false;
};

// Typing in the date boxes of the whole program. A date box steps on to the next section by
// itself once a section is full ("15" then "08"); the separator the user types next would then
// replace the section just entered ("15-08--"), so a separator right after such a step is taken
// as the step itself. Select-all followed by typing starts the date again from its first
// section, as if the box were empty, and a box showing no date ("the record lacks one") takes
// typing from today's date.
class DateTyping : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateTyping)

public:
    explicit DateTyping(QObject* parent)
        : QObject(parent)
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* box = qobject_cast<QDateTimeEdit*>(watched);
        if (!box || box->isReadOnly())
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (!typesCharacter(key) || key->text().size() != 1) {
            forget();
            return false;
        }
        const bool digit = key->text().at(0).isDigit();
        if (box->sectionCount() == 0)
            return false;

        QLineEdit* edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        const bool empty = !box->specialValueText().isEmpty() && box->dateTime() == box->minimumDateTime();
        const bool allSelected = edit && !edit->text().isEmpty() && edit->selectedText() == edit->text();
        if (empty || allSelected) {
            forget();
            if (!digit)
                return true;
            if (empty)
                box->setDate(Clock::today());
            box->setCurrentSectionIndex(0);
            box->setSelectedSection(box->sectionAt(0));
        }
        if (!digit) {
            const bool stepped
                = m_box == box && m_sectionBeforeDigit >= 0 && box->currentSectionIndex() != m_sectionBeforeDigit;
            forget();
            return stepped;
        }
        m_box = box;
        m_sectionBeforeDigit = box->currentSectionIndex();
        return false;
    }

private:
    void forget()
    {
        m_box = nullptr;
        m_sectionBeforeDigit = -1;
    }

    // The box and section the last digit was typed into.
    QPointer<QDateTimeEdit> m_box;
    int m_sectionBeforeDigit = -1;
};

} // namespace

void upperCase(QWidget* box)
{
    KeyRuleFilter::of(box)->setUpperCase();
}

void lettersOnly(QWidget* box, bool allowApostrophe)
{
    KeyRuleFilter::of(box)->setCharset(KeyRuleFilter::Charset::Letters, allowApostrophe);
}

void digitsOnly(QWidget* box)
{
    KeyRuleFilter::of(box)->setCharset(KeyRuleFilter::Charset::Digits);
}

void onEnter(QWidget* box, std::function<void()> next)
{
    KeyRuleFilter::of(box)->setEnter(std::move(next), false, false);
}

void onEnterAlways(QWidget* box, std::function<void()> next)
{
    KeyRuleFilter::of(box)->setEnter(std::move(next), true, false);
}

void amountBox(QLineEdit* box, const QString& caption)
{
    KeyRuleFilter::of(box)->setAmount(box, caption);
}

void amountOnEnter(QLineEdit* box, const QString& caption, std::function<void()> next)
{
    KeyRuleFilter* rules = KeyRuleFilter::of(box);
    rules->setAmount(box, caption);
    rules->setEnter(std::move(next), false, true);
}

std::optional<QString> amountRefusal(const QWidget* box)
{
    if (!box)
        return std::nullopt;
    auto* rules = box->findChild<KeyRuleFilter*>(QString(), Qt::FindDirectChildrenOnly);
    return rules ? rules->amountRefusal() : std::nullopt;
}

void onEscape(QWidget* box, std::function<void()> action)
{
    KeyRuleFilter::of(box)->setEscape(std::move(action));
}

void typeAhead(QComboBox* list, NoEntry noEntry)
{
    // The type-ahead is the list's only completion, and what is typed never becomes an entry.
    list->setEditable(true);
    list->setCompleter(nullptr);
    list->setInsertPolicy(QComboBox::NoInsert);
    KeyRuleFilter::of(list)->setTypeAhead(list, noEntry);
}

void onChosen(QComboBox* list, std::function<void()> action)
{
    new ChoiceFilter(list, std::move(action));
}

void typeDatesWithSeparators(QCoreApplication* application)
{
    if (application->findChild<DateTyping*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new DateTyping(application));
}

void AutoLengkap(QComboBox* list, QKeyEvent* event, NoEntry noEntry)
{
    event->accept();
    if (event->key() == Qt::Key_Backspace) {
        typeAheadKey(list, QString(), noEntry);
        return;
    }
    if (!event->text().isEmpty())
        typeAheadKey(list, event->text(), noEntry);
}

namespace {

void typeAheadKey(QComboBox* list, const QString& key, NoEntry noEntry)
{
    QLineEdit* edit = list ? list->lineEdit() : nullptr;
    if (!edit)
        return;

    QString text = edit->text();
    const int selStart = edit->hasSelectedText() ? int(edit->selectionStart()) : edit->cursorPosition();
    QString remembered;
    int rememberedPos = 0;
    int caret = 0;

    if (key.isEmpty()) {
        if (selStart == 0)
            return;
        caret = selStart - 1;
        text.truncate(caret);
    } else {
        const QString typed = key.toUpper();
        remembered = text;
        rememberedPos = selStart;
        text.replace(selStart, edit->selectedText().size(), typed);
        caret = selStart + int(typed.size());
    }

    // From the second entry to the last, then the first.
    int found = -1;
    for (int i = 1; i < list->count() && found < 0; ++i) {
        if (list->itemText(i).startsWith(text, Qt::CaseInsensitive))
            found = i;
    }
    if (found < 0 && list->count() > 0 && list->itemText(0).startsWith(text, Qt::CaseInsensitive))
        found = 0;

    if (found < 0 && noEntry == NoEntry::Kept) {
        // The text stays as typed, and only as typed: no entry's characters are kept beside it.
        edit->setText(text);
        edit->setCursorPosition(caret);
        return;
    }
    if (found < 0) {
        edit->setText(remembered);
        const int length = int(remembered.size());
        // Selected from the remembered position to the end, the caret at that position.
        edit->setCursorPosition(length);
        edit->setSelection(length, rememberedPos - length);
        return;
    }

    // The box shows the entry as the list spells it, not the typed characters in upper case
    // beside the completed ones ("KEluar"): what the screen reads and stores is the list's choice.
    const QString entry = list->itemText(found);
    edit->setText(entry);
    // Exactly the completed characters selected, the caret behind what was typed.
    const int length = int(entry.size());
    edit->setSelection(length, std::min(caret, length) - length);
}

} // namespace

} // namespace pg::keys

#include "KeyRules.moc"

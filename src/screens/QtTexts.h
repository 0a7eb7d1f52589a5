// Indonesian for the texts of Qt's own dialogs a clerk meets.

#pragma once

#include <QTranslator>

namespace pg::screens {

// Indonesian for the texts of Qt's own dialogs a clerk meets: the file and folder dialogs of the
// import, PDF and backup screens, the printer dialog and the standard buttons. Qt ships no
// Indonesian translation; without this those dialogs would speak English in a program that
// otherwise speaks Indonesian throughout. Only Qt's own classes are translated (contexts
// beginning with "Q"); the program's texts are Indonesian already and never pass through here.
class QtTexts : public QTranslator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtTexts)

public:
    explicit QtTexts(QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override;
    bool isEmpty() const override;
};

} // namespace pg::screens

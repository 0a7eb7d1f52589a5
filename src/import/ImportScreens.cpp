// The import screens registered under their form names.

#include "import/ImportScreens.h"

#include "import/FrmImportGaji.h"
#include "import/FrmImportKasbon.h"
#include "import/FrmImportLembur.h"
#include "import/FrmImportRekening.h"
#include "import/FrmImportTHR.h"
#include "screens/MainFrame.h"

using namespace Qt::StringLiterals;

namespace pg::importer {

// Pairs each form name the main menu opens with a factory; a screen object is built only when its
// factory is called, and each call makes a new one with no parent widget.
void registerScreens()
{
    frame::registerScreen(u"FrmImportGaji"_s, [] { return new FrmImportGaji; });
    frame::registerScreen(u"FrmImportKasbon"_s, [] { return new FrmImportKasbon; });
    frame::registerScreen(u"FrmImportTHR"_s, [] { return new FrmImportTHR; });
    frame::registerScreen(u"FrmImportRekening"_s, [] { return new FrmImportRekening; });
    frame::registerScreen(u"FrmImportLembur"_s, [] { return new FrmImportLembur; });
}

} // namespace pg::importer

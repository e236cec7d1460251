#pragma once

class QCoreApplication;

namespace perimax {

// Qt's own German texts (qtbase, qtwebengine) from Qt's translations
// folder, so that standard dialogs, message box buttons and context menus
// speak German like the rest of the program, whatever the desktop's
// language. Returns how many catalogues were loaded; a missing one is
// left out.
int installQtTranslations(QCoreApplication& app);

} // namespace perimax

// The web engine's view in a module of its own. The browser panel loads it
// with the first web page, so that the program neither maps nor starts the
// engine (some 80 MB and tens of milliseconds) when it starts.
#include <QWebEngineView>

#include "web/web_module.h"

extern "C" Q_DECL_EXPORT QWidget* perimaxCreateWebView(QWidget* parent)
{
    return new QWebEngineView(parent);
}

#pragma once
// The web module's entry point, as the module (web_view_module.cpp) defines
// it and the browser panel loads it: one declaration, so that a change on
// either side is a compile error.
#include <QtGlobal>

class QWidget;

extern "C" {
Q_DECL_EXPORT QWidget* perimaxCreateWebView(QWidget* parent);
}

namespace perimax {

using CreateWebViewFn = decltype(&perimaxCreateWebView);

} // namespace perimax

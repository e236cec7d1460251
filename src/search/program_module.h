#pragma once
// The modules beside the program (perimax_pdf, perimax_web) bring in large
// libraries only when first needed.
#include <QCoreApplication>
#include <QLibrary>
#include <QString>

namespace perimax {

// A function of the module `name` in the program's folder; null when the
// module or the function is missing. The module stays loaded for the rest of
// the run (QLibrary keeps it while any instance has loaded it).
inline QFunctionPointer programModuleFunction(const QString& name, const char* function)
{
    QLibrary module(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
    return module.resolve(function);
}

} // namespace perimax

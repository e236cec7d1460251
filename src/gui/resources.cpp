#include "gui/resources.h"

#include <QtGlobal>

// Resources in a static library are not registered by themselves: the linker
// drops the unreferenced object file unless something calls its initialiser.
void perimaxInitResources()
{
    Q_INIT_RESOURCE(perimax);
}

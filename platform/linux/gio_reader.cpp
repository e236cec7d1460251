/*
 * Answers the reader check from the application GIO names as the default for application/pdf.
 * There is never an acrobat command here.
 */
#include <gio/gio.h>

#include "platform/linux/gio_reader.h"

namespace perimax {

bool GioReader::readerRegistered()
{
    GAppInfo* app = g_app_info_get_default_for_type("application/pdf", FALSE);
    if (app == nullptr)
        return false;
    g_object_unref(app);
    return true;
}

std::optional<std::string> GioReader::acrobatOpenCommand()
{
    return std::nullopt;
}

} // namespace perimax

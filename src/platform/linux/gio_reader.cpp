/*
 * Answers whether the desktop names a default application for PDF files. The answer comes either
 * from a lookup that lookAhead started on a thread or from asking GIO on the spot.
 */
#include <gio/gio.h>

#include <system_error>

#include "platform/linux/gio_reader.h"

namespace perimax {
namespace {

bool lookUpReader()
{
    GAppInfo* app = g_app_info_get_default_for_type("application/pdf", FALSE);
    if (app == nullptr)
        return false;
    g_object_unref(app);
    return true;
}

} // namespace

void GioReader::lookAhead()
{
    if (ahead_.valid())
        return;
    try {
        ahead_ = std::async(std::launch::async, lookUpReader);
    } catch (const std::system_error&) {
        // No thread: readerRegistered() looks itself.
    }
}

bool GioReader::readerRegistered()
{
    // get() consumes the future and leaves it invalid, so the next call looks again.
    if (ahead_.valid())
        return ahead_.get();
    return lookUpReader();
}

std::optional<std::string> GioReader::acrobatOpenCommand()
{
    return std::nullopt;
}

} // namespace perimax

// Reads the display settings through the store in a process of its own and
// prints them: "Aufruf=<status>:<value>" and "AcrobatReaderPfad=<status>:<value>",
// status being absent, ok or failed.
#include <cstdio>

#include <QCoreApplication>

#include "platform/qt/qsettings_store.h"

namespace {

const char* statusName(perimax::ReadStatus status)
{
    switch (status) {
    case perimax::ReadStatus::Absent:
        return "absent";
    case perimax::ReadStatus::Ok:
        return "ok";
    case perimax::ReadStatus::Failed:
        return "failed";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    perimax::QSettingsStore store;
    const auto aufruf = store.readAufruf();
    const auto pfad = store.readAcrobatReaderPfad();
    std::printf("Aufruf=%s:%d\nAcrobatReaderPfad=%s:%s\n", statusName(aufruf.status),
                static_cast<int>(aufruf.value), statusName(pfad.status), pfad.value.c_str());
    return 0;
}

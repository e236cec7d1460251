#pragma once
// The official texts a user reads in in place of the program's samples:
// checking a file before anything is replaced, putting it in place, going
// back to the sample, and the note that tells which one a code has
// ("Musterdokument" / "amtliche Fassung, eingelesen am …"). A code is named
// by its id in the table of codes: a state's index, or kModelCode.
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QString>

#include "core/message_port.h"
#include "core/system_port.h"
#include "search/search_service.h"

namespace perimax {

class OfficialTexts {
public:
    OfficialTexts(SystemPort& system, MessagePort& messages);

    // The index that knows which files are samples; may be null.
    void setService(search::SearchService* service) { service_ = service; }

    // Takes `file` as `code`'s file once it has proved a readable PDF with
    // text (a German message says why not, and nothing changes) and, where
    // it names another code, the user has said yes. True when taken.
    bool readIn(int code, const QString& file);
    // Asks, then goes back to the sample for `code`. True when done.
    bool restoreSample(int code);

    // "Musterdokument", "amtliche Fassung, eingelesen am 12.12.2026" or
    // "amtliche Fassung", each followed by the code's own date of issue
    // where its title page gives one; empty while nothing is known yet.
    QString documentNote(int code);
    // The code's name and its note ("Bayern – Musterdokument",
    // "Musterbauordnung – Musterdokument"); the name alone while nothing is
    // known.
    QString codeNote(int code);

    // The file the code is read from now.
    QString documentFile(int code);

private:
    struct ReadIn {
        QDate date;
        qint64 size = 0;
    };
    void loadRecords();
    void saveRecord(int code, const ReadIn& record);
    void dropRecord(int code);
    // The read-in record, when it still belongs to the file in use.
    const ReadIn* currentRecord(int code);

    SystemPort& system_;
    MessagePort& messages_;
    QPointer<search::SearchService> service_;
    QHash<int, ReadIn> records_;
    bool loaded_ = false;
};

} // namespace perimax

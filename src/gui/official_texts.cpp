/*
 * Reads an official PDF text in as a code's document, puts a code's sample back, and words the
 * notes on which text each code uses. readIn checks the file, asks when its front page names
 * another code, has installCodeDocument copy it into place, stores the date and size of the
 * read-in in the user settings and refreshes the search index when a service is set. restoreSample
 * asks first, then hands the work to perimax::restoreSample and drops the stored record on
 * success. documentNote combines the indexer's record for a code with that stored record. The
 * records are read from the settings only once; saveRecord, dropRecord and currentRecord load them
 * before touching the map.
 */
#include "gui/official_texts.h"

#include <filesystem>
#include <system_error>

#include <QFileInfo>
#include <QStringList>

#include "core/codes.h"
#include "core/official_documents.h"
#include "core/utf8_path.h"
#include "platform/qt/settings_files.h"
#include "search/pdf_text.h"

namespace perimax {
namespace {

// Where the dates of reading in are kept, one group per code.
const QString kRecordsGroup = QStringLiteral("AmtlicheFassungen");
// Keys inside each code's group: the ISO date of the read-in and the byte size of the installed
// copy, which currentRecord compares against the file now in place.
const QString kDateKey = QStringLiteral("Eingelesen");
const QString kSizeKey = QStringLiteral("Groesse");

// Only the file's name goes into the text, not its folder; DocumentProblem::None gives an empty
// string, which checkFile passes on as "no problem found".
QString problemText(search::DocumentProblem problem, const QString& file)
{
    const QString name = QFileInfo(file).fileName();
    switch (problem) {
    case search::DocumentProblem::NotPdf:
        return QStringLiteral("Die Datei „%1“ ist kein lesbares PDF-Dokument.").arg(name);
    case search::DocumentProblem::Locked:
        return QStringLiteral("Die Datei „%1“ ist mit einem Kennwort geschützt und kann nicht "
                              "übernommen werden.")
            .arg(name);
    case search::DocumentProblem::NoPages:
        return QStringLiteral("Die Datei „%1“ enthält keine Seiten.").arg(name);
    case search::DocumentProblem::NoText:
        return QStringLiteral("Die Datei „%1“ enthält keinen lesbaren Text (vermutlich "
                              "eingescannte Seiten) und kann nicht durchsucht werden.")
            .arg(name);
    case search::DocumentProblem::ReaderMissing:
        return QStringLiteral("Das PDF-Modul des Programms fehlt: die Datei „%1“ kann nicht "
                              "geprüft werden.")
            .arg(name);
    case search::DocumentProblem::None:
        break;
    }
    return {};
}

// The checks of a read-in, for the copies a replacement makes and the
// sample a restore puts back.
FileCheck checkFile(const std::filesystem::path& file)
{
    // The error text is empty when the check found nothing; `sample` tells the installer whether
    // the checked file is a sample.
    const QString name = QString::fromStdString(utf8FromPath(file));
    const search::DocumentCheck found = search::checkOfficialDocument(name);
    return {problemText(found.problem, name).toStdString(), found.sample};
}

// A code as the messages name it: "Bayern", "die Musterbauordnung".
QString nameOf(int code)
{
    const QString name = QString::fromUtf8(codeName(code));
    // Only the model code gets the article, so it reads as "die Musterbauordnung" inside a
    // sentence; the code must be in the table, since codeAt's result is not checked here.
    return codeAt(code)->kind == CodeKind::Model ? QStringLiteral("die ") + name : name;
}

// The code itself: "Bauordnung für Bayern", "Musterbauordnung".
QString titleOf(int code)
{
    return codeAt(code)->kind == CodeKind::Model
        ? QString::fromUtf8(codeName(code))
        : QStringLiteral("Bauordnung für ") + QString::fromUtf8(codeName(code));
}

// A code's group among the records: a state's two-letter code ("BY"), the
// model code's abbreviation ("MBO").
QString recordGroup(int code)
{
    // The group name is the settings group for the code's record; as in nameOf, the entry is
    // dereferenced without a check.
    const Code* entry = codeAt(code);
    return QString::fromUtf8(entry->kind == CodeKind::Model ? entry->abbreviation
                                                            : stateCode(entry->state));
}

} // namespace

OfficialTexts::OfficialTexts(SystemPort& system, MessagePort& messages)
    : system_(system), messages_(messages)
{ }

QString OfficialTexts::documentFile(int code)
{
    // Empty when no document resolves for the code; currentRecord then sees no file and treats the
    // record as gone.
    const auto file = resolveCodeDocument(system_, code);
    return file ? QString::fromStdString(utf8FromPath(*file)) : QString();
}

bool OfficialTexts::readIn(int code, const QString& file)
{
    // An id outside the table is turned away before any message is shown.
    if (!codeAt(code))
        return false;
    const QString name = nameOf(code);
    const search::DocumentCheck check = search::checkOfficialDocument(file);
    // A failed check ends the read-in here with the reason and a note that the code stays as it
    // was; nothing is copied.
    if (check.problem != search::DocumentProblem::None) {
        messages_.showMessage(MessageKind::Warning,
                              (problemText(check.problem, file) +
                               QStringLiteral(" Die %1 bleibt unverändert.").arg(titleOf(code)))
                                  .toStdString());
        return false;
    }
    // Title and first page together are searched for other codes' names: a file read in for Bayern
    // whose front names Hessen brings up the question, and answering no returns false with nothing
    // changed.
    const std::string front = (check.title + QLatin1Char('\n') + check.firstPage).toStdString();
    if (namesOtherCode(front, code)) {
        QStringList named;
        for (int other : codesNamedIn(front))
            named << nameOf(other);
        const QString question =
            QStringLiteral("Die Datei „%1“ nennt %2, nicht %3. Soll sie trotzdem als %4 "
                           "übernommen werden?")
                .arg(QFileInfo(file).fileName(), named.join(QStringLiteral(", ")), name,
                     titleOf(code));
        if (!messages_.askQuestion(question.toStdString()))
            return false;
    }

    // The sample beside the program is kept apart when an official text
    // takes its place there, so that it can come back.
    const DocumentFolders folders = documentFolders(system_);
    // checkFile goes along so the installer can check the copies it makes; an empty `file` in the
    // result means nothing was installed, and `error` holds the reason.
    const InstallResult installed =
        installCodeDocument(system_, pathFromUtf8(file.toStdString()), folders, code, checkFile);
    if (installed.file.empty()) {
        messages_.showMessage(MessageKind::Warning,
                              QStringLiteral("Die amtliche Fassung für %1 konnte nicht übernommen "
                                             "werden. %2")
                                  .arg(name, QString::fromStdString(installed.error))
                                  .toStdString());
        return false;
    }
    const QString target = QString::fromStdString(utf8FromPath(installed.file));
    std::error_code ec;
    // The size stored is that of the installed copy, so a file of another size later put there by
    // hand no longer counts as this read-in.
    saveRecord(code, {QDate::currentDate(), QFileInfo(target).size()});
    // With a search service set, the index is refreshed at once so that search and notes see the
    // new file.
    if (service_)
        service_->indexer().refreshNow();
    QString done = QStringLiteral("Die amtliche Fassung für %1 wurde übernommen.").arg(name);
    if (installed.inUserFolder)
        done += QStringLiteral(" Der Programmordner ist schreibgeschützt; sie liegt in Ihrem "
                               "Benutzerordner: %1")
                    .arg(target);
    // The text it replaced can be read in again from there.
    const auto kept = backupPath(installed.file);
    if (std::filesystem::is_regular_file(kept, ec))
        done += QStringLiteral(" Die bisherige Fassung bleibt als „%1“ erhalten.")
                    .arg(QString::fromStdString(utf8FromPath(kept.filename())));
    messages_.showMessage(MessageKind::Information, done.toStdString());
    return true;
}

bool OfficialTexts::restoreSample(int code)
{
    const Code* entry = codeAt(code);
    if (!entry)
        return false;
    const QString name = nameOf(code);
    const DocumentFolders folders = documentFolders(system_);
    const auto fileName = pathFromUtf8(std::string(entry->fileName));
    std::error_code ec;
    // ownFile is a copy in the user folder, sampleKept a sample set aside beside the program; with
    // neither there is nothing to put back, and only a message is shown.
    const bool ownFile =
        !folders.user.empty() && std::filesystem::is_regular_file(folders.user / fileName, ec);
    const bool sampleKept =
        std::filesystem::is_regular_file(sampleCopyPath(folders.program / fileName), ec);
    if (!ownFile && !sampleKept) {
        // Said as the tooltip says it: an official text whose sample copy
        // is gone is still an official text.
        const QString beside = QString::fromStdString(utf8FromPath(folders.program / fileName));
        // The file beside the program counts as official when it exists and its check does not
        // mark it as a sample.
        const bool official =
            QFileInfo(beside).isFile() && !search::checkOfficialDocument(beside).sample;
        const QString text = official
            ? QStringLiteral("Für %1 ist die amtliche Fassung „%2“ in Gebrauch, aber das "
                             "Musterdokument „%3“ fehlt (Datei fehlt). Die amtliche Fassung "
                             "bleibt.")
                  .arg(name, beside,
                       QString::fromStdString(
                           utf8FromPath(sampleCopyPath(folders.program / fileName))))
            : QStringLiteral("Für %1 ist keine eingelesene Fassung vorhanden.").arg(name);
        messages_.showMessage(MessageKind::Information, text.toStdString());
        return false;
    }
    // Nothing is removed before the user agrees; declining returns false.
    if (!messages_.askQuestion(QStringLiteral("Die eingelesene Fassung für %1 entfernen und wieder "
                                              "das Musterdokument verwenden?")
                                   .arg(name)
                                   .toStdString()))
        return false;
    // The restore's own result still decides: NothingToRestore gets the same note as above, any
    // other result but Restored a warning with its error text.
    const RestoreOutcome outcome = perimax::restoreSample(system_, folders, code, checkFile);
    if (outcome.result == RestoreResult::NothingToRestore) {
        messages_.showMessage(MessageKind::Information,
                              QStringLiteral("Für %1 ist keine eingelesene Fassung vorhanden.")
                                  .arg(name)
                                  .toStdString());
        return false;
    }
    if (outcome.result != RestoreResult::Restored) {
        messages_.showMessage(
            MessageKind::Warning,
            QStringLiteral("Das Musterdokument für %1 konnte nicht wiederhergestellt werden. %2")
                .arg(name, QString::fromStdString(outcome.error))
                .toStdString());
        return false;
    }
    // The record is dropped only after a successful restore, so a failed one keeps the date note.
    dropRecord(code);
    if (service_)
        service_->indexer().refreshNow();
    messages_.showMessage(MessageKind::Information,
                          QStringLiteral("Für %1 wird wieder das Musterdokument verwendet: %2")
                              .arg(name, QString::fromStdString(utf8FromPath(outcome.sample)))
                              .toStdString());
    return true;
}

QString OfficialTexts::documentNote(int code)
{
    if (!codeAt(code))
        return {};
    std::optional<search::DocumentRecord> indexed;
    if (service_)
        indexed = service_->indexer().documentRecord(code);
    // Only the statuses Indexed and NoText count as the document having been read; without a
    // service or with any other status the note rests on the stored record alone.
    const bool read = indexed &&
        (indexed->status == search::DocumentStatus::Indexed ||
         indexed->status == search::DocumentStatus::NoText);
    // The metadata decide: a sample put back by hand is a sample.
    if (read && indexed->sample)
        return QStringLiteral("Musterdokument");
    // The issued text from the metadata is appended after a comma, and only when the document was
    // read and the text is not empty.
    const QString issued = read && !indexed->issued.empty()
        ? QStringLiteral(", ") + QString::fromStdString(indexed->issued)
        : QString();
    // A stored record that still matches the file comes before the indexer's word, giving the
    // read-in date as day.month.year plus any issued text.
    if (const ReadIn* record = currentRecord(code))
        return QStringLiteral("amtliche Fassung, eingelesen am ") +
            record->date.toString(QStringLiteral("dd.MM.yyyy")) + issued;
    if (read)
        return QStringLiteral("amtliche Fassung") + issued;
    // Empty when there is no matching record and the indexer has nothing read: the caller shows no
    // note then.
    return {};
}

QString OfficialTexts::codeNote(int code)
{
    const QString name = QString::fromUtf8(codeName(code));
    const QString note = documentNote(code);
    // The name alone when there is no note, otherwise name and note joined by a dash, such as
    // "Bayern – Musterdokument".
    return note.isEmpty() ? name : name + QStringLiteral(" – ") + note;
}

void OfficialTexts::loadRecords()
{
    // Loaded once per object; values written to the settings later by anything but saveRecord and
    // dropRecord are not seen.
    if (loaded_)
        return;
    loaded_ = true;
    UserSettings settings(SettingsFile::Windows);
    settings.beginGroup(kRecordsGroup);
    for (int code = 0; code < kCodeCount; ++code) {
        settings.beginGroup(recordGroup(code));
        // A group whose date is invalid or whose size is not a number is skipped, so that code has
        // no record.
        const QDate date = QDate::fromString(settings.value(kDateKey).toString(), Qt::ISODate);
        bool ok = false;
        const qint64 size = settings.value(kSizeKey).toLongLong(&ok);
        if (date.isValid() && ok)
            records_.insert(code, {date, size});
        settings.endGroup();
    }
}

void OfficialTexts::saveRecord(int code, const ReadIn& record)
{
    // Loading first makes sure the map holds every stored record before this one is added or
    // replaced.
    loadRecords();
    records_.insert(code, record);
    UserSettings settings(SettingsFile::Windows);
    settings.beginGroup(kRecordsGroup);
    settings.beginGroup(recordGroup(code));
    settings.setValue(kDateKey, record.date.toString(Qt::ISODate));
    settings.setValue(kSizeKey, record.size);
}

void OfficialTexts::dropRecord(int code)
{
    loadRecords();
    records_.remove(code);
    UserSettings settings(SettingsFile::Windows);
    settings.beginGroup(kRecordsGroup);
    // Removing the group takes both keys of the code's record with it.
    settings.remove(recordGroup(code));
}

const OfficialTexts::ReadIn* OfficialTexts::currentRecord(int code)
{
    loadRecords();
    const auto record = records_.constFind(code);
    if (record == records_.cend())
        return nullptr;
    // A file put there by hand since is no longer the one read in.
    const QFileInfo file(documentFile(code));
    // The record counts only while the document file exists with the recorded size; a replacement
    // of the very same size is not told apart.
    return file.isFile() && file.size() == record->size ? &*record : nullptr;
}

} // namespace perimax

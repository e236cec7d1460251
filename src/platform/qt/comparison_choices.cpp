/*
 * Keeps the comparison's chosen provision per state in the user's settings file, group
 * "Vergleich", one subgroup per topic. Both methods turn the topic into the same key first, so a
 * choice written by setChoice() is found again by choices().
 */
#include "platform/qt/comparison_choices.h"

#include <QString>

#include "platform/qt/settings_files.h"

namespace perimax {
namespace {

const QString kChoicesGroup = QStringLiteral("Vergleich");

// The topic as a key of the settings file: a slash would open a group.
QString topicKey(const std::string& topic)
{
    // Collapsing whitespace and folding case makes "  Foo  Bar " and "foo bar" one key.
    QString key = QString::fromStdString(topic).simplified().toCaseFolded();
    key.replace(QLatin1Char('/'), QLatin1Char(' '));
    key.replace(QLatin1Char('\\'), QLatin1Char(' '));
    return key;
}

} // namespace

std::map<std::string, std::string> SettingsComparisonChoices::choices(const std::string& topic)
{
    std::map<std::string, std::string> out;
    const QString key = topicKey(topic);
    // A topic of only whitespace yields an empty key, which names no group: nothing is read or
    // written.
    if (key.isEmpty())
        return out;
    UserSettings settings(SettingsFile::Windows);
    settings.beginGroup(kChoicesGroup);
    if (!settings.childGroups().contains(key))
        return out;
    settings.beginGroup(key);
    for (const QString& state : settings.childKeys()) {
        const QString number = settings.value(state).toString();
        // Empty values are skipped, so a state without a number is absent from the map.
        if (!number.isEmpty())
            out[state.toStdString()] = number.toStdString();
    }
    return out;
}

void SettingsComparisonChoices::setChoice(const std::string& topic, const std::string& stateCode,
                                          const std::string& number)
{
    const QString key = topicKey(topic);
    if (key.isEmpty())
        return;
    UserSettings settings(SettingsFile::Windows);
    settings.beginGroup(kChoicesGroup);
    settings.beginGroup(key);
    // An empty number removes the state's entry instead of storing an empty value.
    if (number.empty())
        settings.remove(QString::fromStdString(stateCode));
    else
        settings.setValue(QString::fromStdString(stateCode), QString::fromStdString(number));
}

} // namespace perimax

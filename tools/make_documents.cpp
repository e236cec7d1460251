// Writes sample building codes (one PDF per state, one of the model code the
// states follow) into the document folder,
// so that a fresh installation has something to show until the official texts
// are put in their place. An existing file is never replaced: it may be the
// user's official document.
//
//   make_documents [folder]     default: "Gesetze" beside this program
//
// The text is our own sample text with the layout of a real building code:
// title page, contents, parts, sections and paragraphs, every page marked as a
// sample. A provision reads the same in every code that has it, but for
// the variations below, as the real codes mostly copy the model's wording.
// The output is the same on every run.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include <unistd.h>

#include "core/codes.h"
#include "core/documents.h"
#include "core/official_documents.h"

namespace fs = std::filesystem;

namespace {

// Drawn by BeginPage in the footer of every page, title page included, at the left margin in dark
// red at 8 points, so no page of the output lacks it.
constexpr const char* kSampleNote = "Musterseite – wird durch den amtlichen Text ersetzt";

// ---------------------------------------------------------------------------
// The outline of the code: parts, divisions and paragraphs.

enum class Level { Part, Division, Paragraph };

// One entry of the shared outline. StructureOf turns these into per-code Entry values, dropping
// and renumbering paragraphs and swapping headings where a Variation says so.
struct Heading {
    Level level;
    int number; // paragraphs only
    const char* text;
};

// Built once, on first call, as a function-local static and returned by reference, so pointers
// into it stay valid. Paragraph numbers run from 1 to 88 in order with none skipped, and parts and
// divisions carry 0. TopicText, Variation and Entry::base all refer to these numbers.
// WriteDocument counts the 88 Paragraph entries to size each provision, so adding or removing one
// changes the length of every document.
const std::vector<Heading>& Structure()
{
    static const std::vector<Heading> kStructure{
        {Level::Part, 0, "Erster Teil – Allgemeine Vorschriften"},
        {Level::Paragraph, 1, "Anwendungsbereich"},
        {Level::Paragraph, 2, "Begriffe"},
        {Level::Paragraph, 3, "Allgemeine Anforderungen"},
        {Level::Part, 0, "Zweiter Teil – Das Grundstück und seine Bebauung"},
        {Level::Paragraph, 4, "Bebauung der Grundstücke mit Gebäuden"},
        {Level::Paragraph, 5, "Zugänge und Zufahrten auf den Grundstücken"},
        {Level::Paragraph, 6, "Abstandsflächen, Abstände"},
        {Level::Paragraph, 7, "Teilung von Grundstücken"},
        {Level::Paragraph, 8, "Nicht überbaute Flächen, Kinderspielplätze"},
        {Level::Part, 0, "Dritter Teil – Bauliche Anlagen"},
        {Level::Division, 0, "Erster Abschnitt – Gestaltung"},
        {Level::Paragraph, 9, "Gestaltung"},
        {Level::Paragraph, 10, "Anlagen der Außenwerbung, Warenautomaten"},
        {Level::Division, 0, "Zweiter Abschnitt – Allgemeine Anforderungen an die Bauausführung"},
        {Level::Paragraph, 11, "Baustelle"},
        {Level::Paragraph, 12, "Standsicherheit"},
        {Level::Paragraph, 13, "Schutz gegen schädliche Einflüsse"},
        {Level::Paragraph, 14, "Brandschutz"},
        {Level::Paragraph, 15, "Wärme-, Schall- und Erschütterungsschutz"},
        {Level::Paragraph, 16, "Verkehrssicherheit"},
        {Level::Division, 0, "Dritter Abschnitt – Bauprodukte, Bauarten"},
        {Level::Paragraph, 17, "Bauprodukte"},
        {Level::Paragraph, 18, "Allgemeine bauaufsichtliche Zulassung"},
        {Level::Paragraph, 19, "Allgemeines bauaufsichtliches Prüfzeugnis"},
        {Level::Paragraph, 20, "Nachweis der Verwendbarkeit im Einzelfall"},
        {Level::Paragraph, 21, "Bauarten"},
        {Level::Paragraph, 22, "Übereinstimmungsbestätigung"},
        {Level::Paragraph, 23, "Übereinstimmungserklärung des Herstellers"},
        {Level::Paragraph, 24, "Übereinstimmungszertifikat"},
        {Level::Paragraph, 25, "Prüf-, Zertifizierungs- und Überwachungsstellen"},
        {Level::Division, 0,
         "Vierter Abschnitt – Brandverhalten von Baustoffen und Bauteilen; Wände, Decken, Dächer"},
        {Level::Paragraph, 26, "Allgemeine Anforderungen an das Brandverhalten"},
        {Level::Paragraph, 27, "Tragende Wände, Stützen"},
        {Level::Paragraph, 28, "Außenwände"},
        {Level::Paragraph, 29, "Trennwände"},
        {Level::Paragraph, 30, "Brandwände"},
        {Level::Paragraph, 31, "Decken"},
        {Level::Paragraph, 32, "Dächer"},
        {Level::Division, 0, "Fünfter Abschnitt – Rettungswege, Öffnungen, Umwehrungen"},
        {Level::Paragraph, 33, "Erster und zweiter Rettungsweg"},
        {Level::Paragraph, 34, "Treppen"},
        {Level::Paragraph, 35, "Notwendige Treppenräume, Ausgänge"},
        {Level::Paragraph, 36, "Notwendige Flure, offene Gänge"},
        {Level::Paragraph, 37, "Fenster, Türen, sonstige Öffnungen"},
        {Level::Paragraph, 38, "Umwehrungen"},
        {Level::Division, 0, "Sechster Abschnitt – Technische Gebäudeausrüstung"},
        {Level::Paragraph, 39, "Aufzüge"},
        {Level::Paragraph, 40, "Leitungsanlagen, Installationsschächte und -kanäle"},
        {Level::Paragraph, 41, "Lüftungsanlagen"},
        {Level::Paragraph, 42, "Feuerungsanlagen, Anlagen zur Wärmeerzeugung"},
        {Level::Paragraph, 43, "Sanitäre Anlagen, Wasserzähler"},
        {Level::Paragraph, 44, "Kleinkläranlagen, Gruben"},
        {Level::Paragraph, 45, "Aufbewahrung fester Abfallstoffe"},
        {Level::Paragraph, 46, "Blitzschutzanlagen"},
        {Level::Division, 0, "Siebenter Abschnitt – Nutzungsbedingte Anforderungen"},
        {Level::Paragraph, 47, "Aufenthaltsräume"},
        {Level::Paragraph, 48, "Wohnungen"},
        {Level::Paragraph, 49, "Stellplätze, Garagen und Abstellplätze für Fahrräder"},
        {Level::Paragraph, 50, "Barrierefreies Bauen"},
        {Level::Paragraph, 51, "Sonderbauten"},
        {Level::Part, 0, "Vierter Teil – Die am Bau Beteiligten"},
        {Level::Paragraph, 52, "Grundpflichten"},
        {Level::Paragraph, 53, "Bauherr"},
        {Level::Paragraph, 54, "Entwurfsverfasser"},
        {Level::Paragraph, 55, "Unternehmer"},
        {Level::Paragraph, 56, "Bauleiter"},
        {Level::Part, 0, "Fünfter Teil – Bauaufsichtsbehörden, Verfahren"},
        {Level::Division, 0, "Erster Abschnitt – Bauaufsichtsbehörden"},
        {Level::Paragraph, 57, "Aufbau und Zuständigkeit der Bauaufsichtsbehörden"},
        {Level::Paragraph, 58, "Aufgaben und Befugnisse der Bauaufsichtsbehörden"},
        {Level::Division, 0, "Zweiter Abschnitt – Genehmigungspflicht, Genehmigungsfreiheit"},
        {Level::Paragraph, 59, "Grundsatz"},
        {Level::Paragraph, 60, "Vorrang anderer Gestattungsverfahren"},
        {Level::Paragraph, 61, "Verfahrensfreie Bauvorhaben, Beseitigung von Anlagen"},
        {Level::Paragraph, 62, "Genehmigungsfreistellung"},
        {Level::Division, 0, "Dritter Abschnitt – Genehmigungsverfahren"},
        {Level::Paragraph, 63, "Vereinfachtes Baugenehmigungsverfahren"},
        {Level::Paragraph, 64, "Baugenehmigungsverfahren"},
        {Level::Paragraph, 65, "Bautechnische Nachweise"},
        {Level::Paragraph, 66, "Abweichungen"},
        {Level::Paragraph, 67, "Bauantrag, Bauvorlagen"},
        {Level::Paragraph, 68, "Behandlung des Bauantrags"},
        {Level::Paragraph, 69, "Beteiligung der Nachbarn und der Öffentlichkeit"},
        {Level::Paragraph, 70, "Ersetzung des gemeindlichen Einvernehmens"},
        {Level::Paragraph, 71, "Baugenehmigung, Baubeginn"},
        {Level::Paragraph, 72, "Geltungsdauer der Genehmigung"},
        {Level::Paragraph, 73, "Teilbaugenehmigung"},
        {Level::Paragraph, 74, "Vorbescheid"},
        {Level::Paragraph, 75, "Genehmigung Fliegender Bauten"},
        {Level::Paragraph, 76, "Bauaufsichtliche Zustimmung"},
        {Level::Division, 0, "Vierter Abschnitt – Bauaufsichtliche Maßnahmen"},
        {Level::Paragraph, 77, "Verbot unrechtmäßig gekennzeichneter Bauprodukte"},
        {Level::Paragraph, 78, "Einstellung von Arbeiten"},
        {Level::Paragraph, 79, "Beseitigung von Anlagen, Nutzungsuntersagung"},
        {Level::Division, 0, "Fünfter Abschnitt – Bauüberwachung"},
        {Level::Paragraph, 80, "Bauüberwachung"},
        {Level::Paragraph, 81, "Bauzustandsanzeigen, Aufnahme der Nutzung"},
        {Level::Division, 0, "Sechster Abschnitt – Baulasten"},
        {Level::Paragraph, 82, "Baulasten, Baulastenverzeichnis"},
        {Level::Part, 0,
         "Sechster Teil – Ordnungswidrigkeiten, Rechtsvorschriften, Schlussvorschriften"},
        {Level::Paragraph, 83, "Ordnungswidrigkeiten"},
        {Level::Paragraph, 84, "Rechtsverordnungen"},
        {Level::Paragraph, 85, "Technische Baubestimmungen"},
        {Level::Paragraph, 86, "Örtliche Bauvorschriften"},
        {Level::Paragraph, 87, "Übergangsvorschriften"},
        {Level::Paragraph, 88, "Inkrafttreten, Außerkrafttreten"},
    };
    return kStructure;
}

// ---------------------------------------------------------------------------
// Sample text. "{h}" stands for the paragraph's heading, "{land}" for the
// state, "{abk}" for the code's abbreviation.

const std::vector<const char*> kGeneral{
    "Wer eine bauliche Anlage errichtet, ändert oder unterhält, hat dafür zu sorgen, dass von ihr "
    "keine Gefahr für Leben, Gesundheit oder die natürlichen Lebensgrundlagen ausgeht.",
    "Die Bauaufsichtsbehörde kann im Einzelfall verlangen, dass die Einhaltung dieser "
    "Anforderungen "
    "durch geeignete Nachweise belegt wird.",
    "Soweit eine Rechtsverordnung auf Grund dieses Gesetzes nichts anderes bestimmt, gelten die "
    "Anforderungen auch für Nutzungsänderungen bestehender Gebäude.",
    "Für Gebäude geringer Höhe können Erleichterungen gestattet werden, wenn wegen der Art der "
    "Nutzung "
    "keine Bedenken bestehen.",
    "An Sonderbauten können weitergehende Anforderungen gestellt werden, wenn dies zur Abwehr "
    "erheblicher Gefahren erforderlich ist.",
    "Die als Technische Baubestimmungen eingeführten Regeln sind zu beachten; eine andere Lösung "
    "ist "
    "zulässig, wenn sie die allgemeinen Anforderungen in gleichem Maße erfüllt.",
    "Zur Instandhaltung gehört auch die regelmäßige Prüfung der Bauteile, deren Versagen die "
    "Standsicherheit beeinträchtigen könnte.",
    "Bei der Beurteilung sind die örtlichen Verhältnisse, vor allem die Lage des Grundstücks und "
    "die "
    "benachbarte Bebauung, angemessen zu berücksichtigen.",
    "Anlagen, die vor dem Inkrafttreten dieser Vorschrift rechtmäßig errichtet worden sind, "
    "bleiben "
    "unberührt, solange sie nicht wesentlich geändert werden.",
    "Die Gemeinde ist vor der Entscheidung zu hören, wenn ihre Belange durch das Vorhaben berührt "
    "werden.",
    "Über Ausnahmen entscheidet die untere Bauaufsichtsbehörde nach pflichtgemäßem Ermessen.",
    "Die erforderlichen Unterlagen hat der Bauherr vollständig und in prüffähiger Form vorzulegen.",
    "Änderungen, die die Standsicherheit, den Brandschutz oder die Rettungswege berühren, sind "
    "stets "
    "erneut zu prüfen.",
    "Die Anforderungen gelten sinngemäß für andere Anlagen und Einrichtungen, an die in diesem "
    "Gesetz "
    "oder in Vorschriften auf Grund dieses Gesetzes Anforderungen gestellt werden.",
    "Bei Wohngebäuden der Gebäudeklassen 1 und 2 genügen in der Regel vereinfachte Nachweise.",
    "Die Nachweise stellt eine Person auf, die über die dafür nötige Sachkunde und Erfahrung "
    "verfügt.",
    "Die Belange von Menschen mit Behinderungen, von älteren Menschen und von Personen mit "
    "Kleinkindern "
    "sind bei Planung und Ausführung angemessen zu berücksichtigen.",
    "Die Vorschriften über den Denkmalschutz und den Naturschutz bleiben unberührt.",
    "Wird eine Anlage ganz oder zum Teil beseitigt, so sind die verbleibenden Teile so zu sichern, "
    "dass "
    "von ihnen keine Gefahren ausgehen.",
    "Die Bauaufsichtsbehörde kann die Prüfung durch sachverständige Stellen anordnen, wenn dies "
    "zur "
    "Beurteilung des Vorhabens erforderlich ist.",
    "Die Eigentümer der angrenzenden Grundstücke sind in geeigneter Weise zu unterrichten, wenn "
    "ihre "
    "öffentlich-rechtlich geschützten Belange berührt sein können.",
    "Verstöße gegen diese Bestimmungen können nach den Vorschriften über Ordnungswidrigkeiten "
    "geahndet "
    "werden.",
    "Wärmeschutz, Schallschutz und Schutz gegen Erschütterungen sind der Nutzung des Gebäudes "
    "entsprechend sicherzustellen.",
    "Bauprodukte dürfen nur verwendet werden, wenn die Anlage bei ordnungsgemäßer Instandhaltung "
    "während "
    "einer angemessenen Zeit die Anforderungen dieses Gesetzes erfüllt.",
    "Für die Einhaltung der Vorschriften sind die am Bau Beteiligten im Rahmen ihres jeweiligen "
    "Wirkungskreises verantwortlich.",
    "Eine geringfügige Überschreitung der zulässigen Maße kann gestattet werden, wenn nachbarliche "
    "Interessen nicht beeinträchtigt werden.",
    "Soweit die folgenden Absätze nichts Abweichendes regeln, gelten für den Bereich „{h}“ die "
    "allgemeinen Grundsätze dieses Gesetzes.",
    "Für den Regelungsbereich „{h}“ bestimmt die oberste Bauaufsichtsbehörde das Nähere durch "
    "Verwaltungsvorschrift.",
    "Die Regelungen über „{h}“ sind auch bei der Änderung und der Nutzungsänderung baulicher "
    "Anlagen "
    "anzuwenden.",
    "Die Bauaufsichtsbehörden in {land} achten darauf, dass diese Anforderungen bei der Ausführung "
    "eingehalten werden.",
    "Abweichungen nach § 66 {abk} bleiben unberührt.",
    "Der Schutz der Rettungswege vor Feuer und Rauch hat Vorrang vor gestalterischen "
    "Gesichtspunkten.",
    "Die Zufahrten und Aufstellflächen der Feuerwehr dürfen durch die Maßnahme nicht eingeschränkt "
    "werden.",
    "Werden Gebäude unterschiedlicher Gebäudeklassen verbunden, so ist für das Ganze die höhere "
    "Gebäudeklasse maßgeblich.",
    "Die Anforderungen an die Barrierefreiheit gelten auch für die Zugänge zu den Gebäuden und die "
    "dazugehörigen Außenanlagen.",
};

// One of these opens each enumeration that has no items of its own. ParagraphBody picks it with
// the provision's generator, so the choice is the same in every code that has the provision.
const std::vector<const char*> kEnumerationLeads{
    "Dabei sind insbesondere zu berücksichtigen:",
    "Die Bauvorlagen müssen dazu Angaben enthalten über",
    "Dies gilt namentlich für",
    "Zu prüfen sind vor allem",
};

// ParagraphBody takes 3 to 5 of these items, stepping by 3 modulo the list size. Because 3 and 14
// share no factor, such a run never repeats an item. A list length divisible by 3 would make the
// fifth item repeat the first.
const std::vector<const char*> kEnumerationItems{
    "die Art und das Maß der baulichen Nutzung",
    "die Lage der Anlage auf dem Grundstück",
    "die Anforderungen an den Brandschutz",
    "die Anordnung und Ausbildung der Rettungswege",
    "die Zahl und die Lage der Stellplätze",
    "die Nachweise der Standsicherheit",
    "die Barrierefreiheit der allgemein zugänglichen Bereiche",
    "den Wärme- und den Schallschutz",
    "die Entwässerung des Grundstücks",
    "die Zufahrten und Bewegungsflächen für die Feuerwehr",
    "die Gestaltung der Außenwände und Dächer",
    "die Einhaltung der Abstandsflächen",
    "die Beteiligung der Eigentümer benachbarter Grundstücke",
    "die Verwendung geregelter Bauprodukte",
};

// The sample text of one provision, keyed by its number in Structure, which is the base and not
// the number a state's code prints. The sentences open Absätze in order in ParagraphBody. The
// items, when present, become the provision's first enumeration in place of a random one.
struct TopicText {
    int paragraph;
    std::vector<const char*> sentences;
    std::vector<const char*> items; // an own enumeration, if any
};

// Only some provisions have an entry here; the rest are filled wholly from kGeneral. The entries
// with items are 2, 61 and 83, and each gets its own lead sentence in ParagraphBody. Items added
// to any other entry would get the lead meant for 2.
const std::vector<TopicText>& Topics()
{
    static const std::vector<TopicText> kTopics{
        {1,
         {"Dieses Gesetz gilt für bauliche Anlagen und Bauprodukte in {land}.",
          "Es gilt auch für Grundstücke sowie für andere Anlagen und Einrichtungen, an die in "
          "diesem "
          "Gesetz Anforderungen gestellt werden.",
          "Nicht erfasst werden Anlagen des öffentlichen Verkehrs einschließlich ihrer "
          "Nebenanlagen, "
          "soweit sie der Aufsicht einer Fachbehörde unterliegen.",
          "Ausgenommen sind ferner Leitungen der öffentlichen Versorgung mit Wasser, Gas, "
          "Elektrizität "
          "oder Wärme sowie Kräne und Krananlagen."},
         {}},
        {2,
         {"Bauliche Anlagen sind mit dem Erdboden verbundene, aus Bauprodukten hergestellte "
          "Anlagen; "
          "mit dem Boden verbunden ist eine Anlage auch dann, wenn sie durch ihr eigenes Gewicht "
          "auf ihm ruht.",
          "Gebäude sind selbständig benutzbare, überdeckte bauliche Anlagen, die von Menschen "
          "betreten "
          "werden können und dem Schutz von Menschen, Tieren oder Sachen dienen.",
          "Gebäude werden nach ihrer Höhe sowie nach Zahl und Größe der Nutzungseinheiten den "
          "Gebäudeklassen 1 bis 5 zugeordnet.",
          "Als Höhe gilt das Maß der Fußbodenoberkante des obersten Geschosses, in dem ein "
          "Aufenthaltsraum möglich ist, über der Geländeoberfläche im Mittel.",
          "Aufenthaltsräume sind Räume, die zum nicht nur vorübergehenden Aufenthalt von Menschen "
          "bestimmt oder geeignet sind.",
          "Ein Geschoss ist oberirdisch, wenn seine Deckenoberkante im Mittel mehr als 1,40 m über "
          "die "
          "Geländeoberfläche hinausragt."},
         {"Gebäudeklasse 1: freistehende Gebäude mit einer Höhe bis zu 7 m und nicht mehr als zwei "
          "Nutzungseinheiten von insgesamt nicht mehr als 400 m²",
          "Gebäudeklasse 2: Gebäude mit einer Höhe bis zu 7 m und nicht mehr als zwei "
          "Nutzungseinheiten "
          "von insgesamt nicht mehr als 400 m²",
          "Gebäudeklasse 3: sonstige Gebäude mit einer Höhe bis zu 7 m",
          "Gebäudeklasse 4: Gebäude mit einer Höhe bis zu 13 m und Nutzungseinheiten mit jeweils "
          "nicht "
          "mehr als 400 m²",
          "Gebäudeklasse 5: sonstige Gebäude einschließlich unterirdischer Gebäude"}},
        {5,
         {"Von öffentlichen Verkehrsflächen aus ist für die Feuerwehr ein geradliniger Zu- oder "
          "Durchgang zu rückwärtigen Gebäuden zu schaffen.",
          "Zufahrten, Aufstell- und Bewegungsflächen für die Feuerwehr sind ständig freizuhalten "
          "und "
          "als solche zu kennzeichnen.",
          "Die Flächen müssen für Feuerwehrfahrzeuge ausreichend befestigt und tragfähig sein."},
         {}},
        {6,
         {"Vor den Außenwänden von Gebäuden sind Abstandsflächen von oberirdischen Gebäuden "
          "freizuhalten.",
          "Die Abstandsflächen müssen auf dem Grundstück selbst liegen; auf öffentlichen "
          "Verkehrs-, Grün- "
          "und Wasserflächen dürfen sie bis zu deren Mitte liegen.",
          "Die Tiefe der Abstandsfläche richtet sich nach der Wandhöhe und wird senkrecht zur Wand "
          "gemessen.",
          "Die Tiefe der Abstandsflächen beträgt 0,4 H, mindestens jedoch 3 m; in Gewerbe- und "
          "Industriegebieten genügt 0,2 H.",
          "Abstandsflächen dürfen sich nicht überdecken; ausgenommen sind Außenwände, die in einem "
          "Winkel "
          "von mehr als 75 Grad zueinander stehen.",
          "Bei der Bemessung der Abstandsflächen bleiben untergeordnete Vorbauten wie Balkone, "
          "Erker und "
          "Gesimse außer Betracht, wenn sie nicht mehr als 1,50 m vortreten.",
          "Garagen und Nebengebäude ohne Aufenthaltsräume sind an der Grundstücksgrenze ohne "
          "eigene "
          "Abstandsflächen zulässig, wenn ihre mittlere Wandhöhe 3 m nicht übersteigt.",
          "Durch Baulast kann gesichert werden, dass sich Abstandsflächen ganz oder teilweise auf "
          "das "
          "Nachbargrundstück erstrecken."},
         {}},
        {8,
         {"Die nicht überbauten Flächen der bebauten Grundstücke sind wasseraufnahmefähig zu "
          "belassen "
          "oder herzustellen und zu begrünen.",
          "Bei Gebäuden mit mehr als drei Wohnungen ist auf dem Baugrundstück oder in "
          "unmittelbarer Nähe "
          "ein ausreichend großer Spielplatz für Kleinkinder anzulegen."},
         {}},
        {11,
         {"Baustellen sind so einzurichten, dass bauliche Anlagen ordnungsgemäß errichtet, "
          "geändert oder "
          "beseitigt werden können und keine Gefahren oder vermeidbaren Belästigungen entstehen.",
          "An der Baustelle ist ein von der öffentlichen Verkehrsfläche aus sichtbares Schild "
          "anzubringen, "
          "das das Vorhaben und die Namen der Beteiligten nennt.",
          "Bäume, Hecken und sonstige Bepflanzungen, die erhalten bleiben sollen, sind während der "
          "Bauausführung zu schützen."},
         {}},
        {12,
         {"Jede bauliche Anlage muss im Ganzen und in ihren einzelnen Teilen für sich allein "
          "standsicher sein.",
          "Die Standsicherheit anderer baulicher Anlagen und die Tragfähigkeit des Baugrundes der "
          "Nachbargrundstücke dürfen nicht gefährdet werden."},
         {}},
        {14,
         {"Bauliche Anlagen müssen so beschaffen sein, dass der Entstehung eines Brandes und der "
          "Ausbreitung von Feuer und Rauch vorgebeugt wird und bei einem Brand die Rettung von "
          "Menschen "
          "und Tieren sowie wirksame Löscharbeiten möglich sind.",
          "Der Gebäudebrandschutz umfasst bauliche, anlagentechnische und organisatorische "
          "Maßnahmen, die "
          "aufeinander abzustimmen sind.",
          "Für Sonderbauten ist ein Brandschutzkonzept aufzustellen, das die Schutzziele und die "
          "vorgesehenen Maßnahmen darstellt.",
          "Rauchwarnmelder sind in Schlafräumen, Kinderzimmern und in Fluren, über die "
          "Rettungswege von "
          "Aufenthaltsräumen führen, einzubauen und betriebsbereit zu halten.",
          "Baustoffe, die nach der Verarbeitung leichtentflammbar sind, dürfen nicht verwendet "
          "werden."},
         {}},
        {30,
         {"Brandwände müssen als raumabschließende Bauteile die Ausbreitung eines Brandes auf "
          "andere "
          "Gebäude oder Brandabschnitte ausreichend lange verhindern.",
          "Eine Brandwand ist als Gebäudeabschlusswand erforderlich, wenn die Wand an der "
          "Grundstücksgrenze oder mit weniger als 2,50 m Abstand zu ihr errichtet wird.",
          "Innere Brandwände sind in Abständen von nicht mehr als 40 m anzuordnen.",
          "Öffnungen in Brandwänden sind unzulässig; in inneren Brandwänden können sie gestattet "
          "werden, "
          "wenn sie feuerbeständige, dicht- und selbstschließende Abschlüsse haben.",
          "Brandwände sind bis zur Bedachung durchzuführen und in allen Geschossen übereinander "
          "anzuordnen."},
         {}},
        {33,
         {"Für jede Nutzungseinheit mit mindestens einem Aufenthaltsraum müssen in jedem Geschoss "
          "mindestens zwei voneinander unabhängige Rettungswege ins Freie vorhanden sein.",
          "Beide Rettungswege dürfen innerhalb des Geschosses über denselben notwendigen Flur "
          "führen.",
          "Der erste Rettungsweg muss in Nutzungseinheiten, die nicht zu ebener Erde liegen, über "
          "eine "
          "notwendige Treppe führen.",
          "Der zweite Rettungsweg kann eine weitere notwendige Treppe oder eine mit "
          "Rettungsgeräten der "
          "Feuerwehr erreichbare Stelle der Nutzungseinheit sein.",
          "Ein zweiter Rettungsweg ist entbehrlich, wenn die Rettung über einen sicher "
          "erreichbaren "
          "Treppenraum möglich ist, in den Feuer und Rauch nicht eindringen können.",
          "Führt der zweite Rettungsweg über Rettungsgeräte der Feuerwehr, so muss die Feuerwehr "
          "über die "
          "dafür erforderlichen Hubrettungsfahrzeuge verfügen."},
         {}},
        {34,
         {"Jedes nicht zu ebener Erde liegende Geschoss und der benutzbare Dachraum müssen über "
          "mindestens eine notwendige Treppe zugänglich sein.",
          "Einschiebbare Treppen und Rolltreppen sind als notwendige Treppen unzulässig.",
          "Die nutzbare Breite der Treppenläufe und Treppenabsätze muss für den größten zu "
          "erwartenden "
          "Verkehr ausreichen.",
          "Treppen müssen einen festen und griffsicheren Handlauf haben; bei großer Breite sind "
          "Handläufe "
          "auf beiden Seiten anzubringen."},
         {}},
        {35,
         {"Jede notwendige Treppe muss in einem eigenen, durchgehenden Treppenraum liegen, damit "
          "die "
          "Rettungswege aus den Geschossen ins Freie gesichert sind.",
          "Von jeder Stelle eines Aufenthaltsraumes muss mindestens ein Ausgang in einen "
          "notwendigen "
          "Treppenraum oder ins Freie in höchstens 35 m Entfernung erreichbar sein.",
          "Jeder notwendige Treppenraum muss einen unmittelbaren Ausgang ins Freie haben."},
         {}},
        {39,
         {"Gebäude mit einer Höhe von mehr als 13 m müssen Aufzüge in ausreichender Zahl haben.",
          "Mindestens einer dieser Aufzüge muss Rollstühle, Krankentragen und Lasten aufnehmen "
          "können.",
          "Fahrschächte müssen so angeordnet sein, dass Feuer und Rauch nicht in andere Geschosse "
          "übertragen werden."},
         {}},
        {42,
         {"Feuerstätten und Abgasanlagen müssen betriebssicher und brandsicher sein.",
          "Abgase von Feuerstätten sind so abzuführen, dass keine Gefahren oder unzumutbaren "
          "Belästigungen entstehen.",
          "Behälter und Rohrleitungen für brennbare Gase und Flüssigkeiten müssen betriebssicher "
          "und "
          "brandsicher sein."},
         {}},
        {47,
         {"Aufenthaltsräume müssen eine lichte Raumhöhe von mindestens 2,40 m haben; im Dachraum "
          "genügt "
          "diese Höhe über zwei Dritteln der Grundfläche.",
          "Aufenthaltsräume müssen ausreichend belüftet und mit Tageslicht belichtet werden "
          "können.",
          "Das Rohbaumaß der Fensteröffnungen muss mindestens ein Achtel der Netto-Grundfläche des "
          "Raumes "
          "betragen."},
         {}},
        {48,
         {"Jede Wohnung muss eine Küche oder Kochnische sowie ein Bad mit Badewanne oder Dusche "
          "und eine "
          "Toilette haben.",
          "In Gebäuden der Gebäudeklassen 3 bis 5 sind leicht erreichbare und gut zugängliche "
          "Abstellräume "
          "für Kinderwagen und Fahrräder herzustellen.",
          "Jede Wohnung muss einen ausreichend großen Abstellraum haben."},
         {}},
        {49,
         {"Bei der Errichtung von Anlagen, bei denen ein Zu- und Abgangsverkehr mit "
          "Kraftfahrzeugen zu "
          "erwarten ist, sind Stellplätze in ausreichender Zahl und Größe herzustellen.",
          "Die Zahl der notwendigen Stellplätze richtet sich nach Art und Maß der Nutzung; das "
          "Nähere "
          "regelt eine Satzung der Gemeinde.",
          "Die Stellplätze sind auf dem Baugrundstück oder in zumutbarer Entfernung auf einem "
          "Grundstück "
          "herzustellen, dessen Benutzung für diesen Zweck öffentlich-rechtlich gesichert ist.",
          "Die Gemeinde kann zulassen, dass die Pflicht zur Herstellung von Stellplätzen durch "
          "Zahlung "
          "eines Geldbetrags abgelöst wird.",
          "Abstellplätze für Fahrräder sind in ausreichender Zahl, leicht erreichbar und gut "
          "zugänglich "
          "herzustellen.",
          "Garagen und Stellplätze sind so anzuordnen, dass ihre Benutzung die Gesundheit nicht "
          "schädigt "
          "und die Ruhe der Umgebung nicht über das zumutbare Maß hinaus stört."},
         {}},
        {50,
         {"In Gebäuden mit mehr als zwei Wohnungen müssen die Wohnungen eines Geschosses "
          "barrierefrei "
          "erreichbar sein.",
          "In diesen Wohnungen müssen die Wohn- und Schlafräume, eine Toilette, ein Bad sowie die "
          "Küche "
          "oder Kochnische mit dem Rollstuhl zugänglich sein.",
          "Öffentlich zugängliche bauliche Anlagen müssen in den dem allgemeinen Besucherverkehr "
          "dienenden "
          "Teilen barrierefrei sein.",
          "Von diesen Anforderungen kann abgesehen werden, soweit sie nur mit unverhältnismäßigem "
          "Mehraufwand erfüllt werden können."},
         {}},
        {53,
         {"Der Bauherr hat zur Vorbereitung, Überwachung und Ausführung eines "
          "genehmigungsbedürftigen "
          "Bauvorhabens einen Entwurfsverfasser, Unternehmer und einen Bauleiter zu bestellen.",
          "Wechselt der Bauherr, so hat der neue Bauherr dies der Bauaufsichtsbehörde unverzüglich "
          "schriftlich mitzuteilen."},
         {}},
        {59,
         {"Die Errichtung, Änderung und Nutzungsänderung von Anlagen bedürfen der Baugenehmigung, "
          "soweit "
          "in diesem Gesetz nichts anderes bestimmt ist.",
          "Die Genehmigungsfreiheit entbindet nicht von der Pflicht, die Anforderungen des "
          "öffentlichen "
          "Rechts an Anlagen einzuhalten."},
         {}},
        {61,
         {"Verfahrensfrei sind Gebäude ohne Aufenthaltsräume, Toiletten oder Feuerstätten bis zu "
          "10 m³ "
          "Brutto-Rauminhalt, im Außenbereich bis zu 5 m³.",
          "Verfahrensfrei sind ferner Garagen und überdachte Stellplätze mit einer mittleren "
          "Wandhöhe bis "
          "zu 3 m und einer Brutto-Grundfläche bis zu 30 m².",
          "Die beabsichtigte Beseitigung von Anlagen ist mindestens einen Monat vorher der "
          "Bauaufsichtsbehörde anzuzeigen."},
         {"Solaranlagen in, an und auf Dach- und Außenwandflächen",
          "Mauern und Einfriedungen mit einer Höhe bis zu 2 m",
          "Terrassenüberdachungen mit einer Fläche bis zu 30 m²",
          "Wasserbecken mit einem Beckeninhalt bis zu 100 m³",
          "Masten und Antennen mit einer Höhe bis zu 10 m",
          "Fahrradabstellanlagen mit einer Fläche bis zu 30 m²"}},
        {64,
         {"Bei genehmigungsbedürftigen Anlagen prüft die Bauaufsichtsbehörde die Zulässigkeit nach "
          "den "
          "Vorschriften des Baugesetzbuchs und die Anforderungen dieses Gesetzes.",
          "Der Prüfumfang kann durch Rechtsverordnung für bestimmte Anlagen eingeschränkt werden."},
         {}},
        {66,
         {"Die Bauaufsichtsbehörde kann Abweichungen von Anforderungen dieses Gesetzes zulassen, "
          "wenn sie "
          "unter Berücksichtigung des Zwecks der Anforderung und der nachbarlichen Belange mit den "
          "öffentlichen Belangen vereinbar sind.",
          "Die Zulassung von Abweichungen ist gesondert schriftlich zu beantragen und zu "
          "begründen."},
         {}},
        {67,
         {"Der Bauantrag ist schriftlich bei der Bauaufsichtsbehörde einzureichen.",
          "Mit dem Bauantrag sind alle für die Beurteilung des Vorhabens erforderlichen Unterlagen "
          "(Bauvorlagen) einzureichen.",
          "Der Bauherr und der Entwurfsverfasser haben den Bauantrag, der Entwurfsverfasser die "
          "Bauvorlagen zu unterschreiben."},
         {}},
        {71,
         {"Die Baugenehmigung ist zu erteilen, wenn dem Bauvorhaben keine öffentlich-rechtlichen "
          "Vorschriften entgegenstehen, die im Genehmigungsverfahren zu prüfen sind.",
          "Die Baugenehmigung bedarf der Schriftform; sie wird unbeschadet der privaten Rechte "
          "Dritter "
          "erteilt.",
          "Vor Zugang der Baugenehmigung darf mit der Bauausführung nicht begonnen werden.",
          "Der Bauherr hat den Ausführungsbeginn mindestens eine Woche vorher der "
          "Bauaufsichtsbehörde "
          "schriftlich mitzuteilen."},
         {}},
        {82,
         {"Durch Erklärung gegenüber der Bauaufsichtsbehörde können Grundstückseigentümer "
          "öffentlich-rechtliche Verpflichtungen zu einem ihr Grundstück betreffenden Tun, Dulden "
          "oder "
          "Unterlassen übernehmen (Baulasten).",
          "Das Baulastenverzeichnis wird von der Bauaufsichtsbehörde geführt."},
         {}},
        {83,
         {"Ordnungswidrig handelt, wer vorsätzlich oder fahrlässig einer Rechtsverordnung oder "
          "Satzung "
          "zuwiderhandelt, die für einen bestimmten Tatbestand auf diese Vorschrift verweist.",
          "Die Ordnungswidrigkeit kann mit einer Geldbuße bis zu 500 000 Euro geahndet werden.",
          "Gegenstände, auf die sich die Ordnungswidrigkeit bezieht, können eingezogen werden."},
         {"ohne die erforderliche Baugenehmigung eine Anlage errichtet, ändert oder benutzt",
          "Bauprodukte mit einer unrechtmäßigen Kennzeichnung versieht",
          "als Bauleiter die Einhaltung der Anforderungen nicht überwacht",
          "einer vollziehbaren schriftlichen Anordnung der Bauaufsichtsbehörde zuwiderhandelt",
          "die Beseitigung einer Anlage nicht rechtzeitig anzeigt"}},
    };
    return kTopics;
}

// Linear search by structure number. It returns a pointer into the static table, valid for the
// whole run, or nullptr when the provision has no text of its own.
const TopicText* TopicFor(int paragraph)
{
    for (const auto& topic : Topics())
        if (topic.paragraph == paragraph)
            return &topic;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Where the states' codes differ, as the real ones do: Bavaria numbers by
// articles; provisions missing or standing inside broader ones shift the
// numbers after them; headings and words of their own.

struct Variation {
    std::string_view code; // the state's code in perimax::kStates
    bool articles = false; // "Art. 6" instead of "§ 6"
    std::vector<int> dropped; // paragraphs of the structure the code does not have
    std::vector<std::pair<int, const char*>> headings; // paragraph → its heading here
    // A dropped paragraph whose text stands inside another: {from, into}.
    std::vector<std::pair<int, int>> merged;
    std::vector<std::pair<int, const TopicText*>> topics; // paragraph → its own text here
    std::vector<std::pair<const char*, const char*>> words; // a word → the code's word
    // Words of one paragraph only: a figure of its own, say.
    struct Change {
        // Compared with Entry::base, the structure's number, so a change for 6 follows that
        // provision even where dropped paragraphs shift the number it is printed under.
        int paragraph;
        // Matched literally against the generated text of that provision, including its
        // enumeration items. Every occurrence is replaced.
        const char* from;
        const char* to;
    };
    // Entries that stop after the words list leave this empty.
    std::vector<Change> changes = {};
};

// Lower Saxony's distance rule speaks of the distance to the boundary and
// never of "Abstandsflächen".
const TopicText kBoundaryDistances{
    6,
    {"Gebäude müssen mit allen auf ihren Außenflächen oberhalb der Geländeoberfläche gelegenen "
     "Punkten von den Grenzen des Baugrundstücks Abstand halten.",
     "Der Abstand beträgt 0,5 H, mindestens jedoch 3 m; in Gewerbe- und Industriegebieten genügt "
     "ein Abstand von 0,25 H.",
     "Der Abstand wird zur nächsten Grenze gemessen; H ist die Höhe des Punktes über der "
     "Geländeoberfläche.",
     "Grenzabstände dürfen sich nicht überdecken, soweit die Bauaufsichtsbehörde nichts anderes "
     "zulässt.",
     "Bei der Bemessung des Grenzabstands bleiben untergeordnete Vorbauten wie Balkone, Erker "
     "und Gesimse außer Betracht, wenn sie nicht mehr als 1,50 m vor die Außenwand treten.",
     "Garagen und Nebengebäude ohne Aufenthaltsräume dürfen ohne Grenzabstand an der Grenze "
     "errichtet werden, wenn ihre mittlere Wandhöhe 3 m nicht übersteigt.",
     "Durch Baulast kann gesichert werden, dass der Abstand ganz oder teilweise auf dem "
     "Nachbargrundstück eingehalten wird."},
    {}};

// Entries are positional: code, articles, dropped, headings, merged, topics, words, then changes.
// For example, in BW paragraphs 33 and 45 disappear and 49 gets its own heading. The text of 33 is
// appended to 14, and in 6 "mindestens jedoch 3 m" becomes "mindestens jedoch 2,5 m". Codes not
// listed here, and the model, get the empty variation from VariationOf.
const std::vector<Variation>& Variations()
{
    static const std::vector<Variation> kVariations{
        // Escape routes within the provision on fire protection.
        {"BW",
         false,
         {33, 45},
         {{49, "Stellplätze und Garagen"}},
         {{33, 14}},
         {},
         {},
         {{6, "mindestens jedoch 3 m", "mindestens jedoch 2,5 m"}}},
        {"BE", false, {}, {}, {}, {}, {}, {{6, "genügt 0,2 H", "genügt 0,25 H"}}},
        {"HH",
         false,
         {},
         {},
         {},
         {},
         {},
         {{6, "mindestens jedoch 3 m", "mindestens jedoch 2,5 m"},
          {6, "mehr als 1,50 m vortreten", "mehr als 2 m vortreten"}}},
        {"BY", true, {}, {{49, "Stellplätze"}}, {}, {}, {}},
        {"HE",
         false,
         {},
         {{6, "Abstandsflächen und Abstände"}, {49, "Garagen und Stellplätze"}},
         {},
         {},
         {}},
        {"NI",
         false,
         {4},
         {{6, "Grenzabstände"}, {49, "Notwendige Einstellplätze"}},
         {},
         {{6, &kBoundaryDistances}},
         {{"Abstandsflächen", "Grenzabstände"}}},
        {"NW", false, {10}, {{49, "Stellplätze, Garagen und Fahrradabstellplätze"}}, {}, {}, {}},
    };
    return kVariations;
}

// The model always gets the empty variation. A state code is compared with each entry by
// stateCode. A state without an entry also gets kNone, so its document has the model's numbering
// and wording, with only its name, title and abbreviation differing. kNone is static, so the
// returned reference outlives the call.
const Variation& VariationOf(const perimax::Code& code)
{
    static const Variation kNone{};
    if (code.kind == perimax::CodeKind::Model)
        return kNone;
    for (const auto& v : Variations())
        if (v.code == perimax::stateCode(code.state))
            return v;
    return kNone;
}

// Linear search of a short key/value list in which the first matching key wins. The pointer refers
// into the list, so it stays valid as long as the Variation does. With T = const char* the result
// is const char* const*, which callers dereference once.
template <typename T> const T* Lookup(const std::vector<std::pair<int, T>>& list, int paragraph)
{
    for (const auto& [key, value] : list)
        if (key == paragraph)
            return &value;
    return nullptr;
}

// A heading of one state's code: the structure's paragraph `base` under
// the number it has there.
struct Entry {
    Level level;
    int number; // paragraphs only
    int base; // the paragraph of the structure; 0 for parts and divisions
    std::string text;
};

// Walks Structure in order. Parts and divisions are copied unchanged, and each kept paragraph gets
// the next consecutive number. For BW, which drops 33 and 45: paragraphs 1–32 keep their numbers,
// 34 becomes 33, 46 becomes 44 and 88 becomes 86. The base keeps the structure's number, so text,
// seeds and per-paragraph changes stay tied to the provision and not to the printed number.
std::vector<Entry> StructureOf(const Variation& v)
{
    std::vector<Entry> out;
    // Counts kept paragraphs only; parts and divisions do not advance it.
    int number = 0;
    for (const auto& h : Structure()) {
        if (h.level != Level::Paragraph) {
            out.push_back({h.level, 0, 0, h.text});
            continue;
        }
        // A dropped paragraph vanishes from both the contents and the body. Its text appears only
        // if merged names it.
        if (std::find(v.dropped.begin(), v.dropped.end(), h.number) != v.dropped.end())
            continue;
        // A heading from the variation replaces the structure's heading in the contents, in the
        // body heading and in what "{h}" expands to inside the sentences.
        const char* const* heading = Lookup(v.headings, h.number);
        out.push_back({h.level, ++number, h.number, heading ? *heading : h.text});
    }
    return out;
}

// The paragraph's own sentences in one state's code.
std::vector<const char*> SentencesOf(const Variation& v, int base)
{
    // The variation's own text for the provision takes precedence over the shared one. With
    // neither, the result is empty and every sentence comes from kGeneral. The sentence list is
    // copied, so ParagraphBody indexes its own vector.
    const TopicText* const* own = Lookup(v.topics, base);
    const TopicText* topic = own ? *own : TopicFor(base);
    std::vector<const char*> out;
    if (topic)
        out = topic->sentences;
    return out;
}

// Replaces every occurrence, resuming the search just behind the inserted text. A replacement that
// contains the searched word, such as "Abstand" becoming "Abstandsfläche", is therefore not
// scanned again, and the loop ends.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The code's own words, and in paragraph `base` its own figures.
std::string Localise(std::string text, const Variation& v, int base = 0)
{
    // Paragraph-specific changes run before the code-wide word list, so a change's from must match
    // the text as generated, before any word is swapped. With the default base 0 no change
    // applies, since changes name structure paragraphs, which start at 1.
    for (const auto& change : v.changes)
        if (change.paragraph == base)
            ReplaceAll(text, change.from, change.to);
    // Words apply to every paragraph. For NI, "Abstandsflächen" also becomes "Grenzabstände" in
    // enumeration items such as "die Einhaltung der Abstandsflächen", not only in provision 6.
    for (const auto& [word, local] : v.words)
        ReplaceAll(text, word, local);
    return text;
}

// Expands the three markers in a single left-to-right pass into a new string, so text inserted for
// a marker is never expanded again. Any other brace is copied as it stands. substr clamps at the
// end of the pattern, so a partial marker in the last characters compares unequal instead of
// reading past the end.
std::string Fill(std::string_view pattern, std::string_view heading, std::string_view land,
                 std::string_view abbreviation)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern.substr(i, 3) == "{h}") {
            out += heading;
            i += 3;
        } else if (pattern.substr(i, 6) == "{land}") {
            out += land;
            i += 6;
        } else if (pattern.substr(i, 5) == "{abk}") {
            out += abbreviation;
            i += 5;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

// Our own generator, so that the text is the same with every compiler.
class Random {
public:
    // The seed is spread by a multiply-add that wraps modulo 2^32, as unsigned arithmetic does, so
    // consecutive seeds start from different states. The same seed gives the same sequence with
    // every compiler and platform.
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) { }
    // Advances the state by one multiply-add step modulo 2^32, drops the low 8 bits and reduces
    // the rest modulo n, giving 0 to n−1. n must be at least 1; every caller passes a positive
    // constant or a non-empty list's size. Each call consumes one step, so adding or removing a
    // call changes every later value from the same generator.
    std::uint32_t Below(std::uint32_t n)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % n;
    }

private:
    std::uint32_t state_;
};

// ---------------------------------------------------------------------------
// Page layout (A4, points).

constexpr double kPageWidth = 595.276;
// A4 in PDF points, the unit in which cairo's PDF surface takes its page size.
constexpr double kPageHeight = 841.890;
// The margins are equal on both sides, which lets Centred use the page width.
constexpr double kLeft = 72;
constexpr double kRight = kPageWidth - 72;
constexpr double kTop = 86;
// Body lines run from 86 to 763.89 points. That is room for 48 lines at the 14-point leading, the
// figure WriteDocument bases its line budget on.
constexpr double kBottom = kPageHeight - 78;
constexpr double kBodySize = 10;
// The distance between body baselines. Paragraph advances by it before each line, and Need
// reserves it.
constexpr double kLeading = 14;
// The hanging indent of an Absatz: its "(n)" label sits at the left margin and its text 24 points
// to the right. Enumeration items indent a further 20 points.
constexpr double kAbsatzIndent = 24;

enum class Face { Regular, Bold };

// Owns a cairo context on a surface it does not own, plus two font faces, a per-font width cache
// and the current page and line position. Each page must be opened with BeginPage and closed with
// EndPage. Between the two, y_ is the baseline of the last line drawn.
class Layout {
public:
    // The surface must outlive the Layout. The cairo context and both faces are created here and
    // released in the destructor, which is why copying is deleted.
    Layout(cairo_surface_t* surface, const perimax::Code& code)
        : surface_(surface), cr_(cairo_create(surface)), code_(code)
    {
        regular_ = cairo_toy_font_face_create("DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                                              CAIRO_FONT_WEIGHT_NORMAL);
        bold_ = cairo_toy_font_face_create("DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                                           CAIRO_FONT_WEIGHT_BOLD);
    }
    // cairo reference-counts font faces, so dropping ours before the context that still has one
    // set is allowed.
    ~Layout()
    {
        cairo_font_face_destroy(regular_);
        cairo_font_face_destroy(bold_);
        cairo_destroy(cr_);
    }
    // A copy would destroy the same context and faces a second time.
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // cairo's error state on a context is sticky: after a failure, later drawing does nothing and
    // the first error stays. Checking once at the end therefore covers the whole document.
    cairo_status_t Status() const { return cairo_status(cr_); }
    int Page() const { return page_; }

    // Sets both the cairo font and fontKey_, which keys the width cache. Bold adds 1000 to ten
    // times the size, so bold 10.5 gives 1105 and regular 9 gives 90. Fonts must be changed only
    // through this method, or Width would return widths measured in another font.
    void SetFont(Face face, double size)
    {
        cairo_set_font_face(cr_, face == Face::Bold ? bold_ : regular_);
        cairo_set_font_size(cr_, size);
        fontKey_ = (face == Face::Bold ? 1000 : 0) + static_cast<int>(size * 10);
    }

    // Uses the advance width rather than the ink extent, so a blank has a real width. Results are
    // cached per font key and string. Wrap measures every word, and the same words recur across
    // the whole document.
    double Width(const std::string& text)
    {
        auto& cache = widths_[fontKey_];
        if (auto it = cache.find(text); it != cache.end())
            return it->second;
        cairo_text_extents_t extents;
        cairo_text_extents(cr_, text.c_str(), &extents);
        cache.emplace(text, extents.x_advance);
        return extents.x_advance;
    }

    // Breaks text into lines no wider than width, at blanks, in the current font.
    std::vector<std::string> Wrap(const std::string& text, double width)
    {
        std::vector<std::string> lines;
        std::string line;
        double lineWidth = 0;
        // Words are joined with single blanks, whose width is measured once here. lineWidth is the
        // running sum of word and blank widths.
        const double space = Width(" ");
        std::size_t start = 0;
        // Splits at every blank, so two blanks in a row yield an empty word that adds another
        // blank to the line. An empty text gives no lines at all.
        while (start < text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string word = text.substr(start, end - start);
            const double w = Width(word);
            // A new line starts only when the current one already holds a word. A single word
            // wider than width is therefore placed alone and overflows the margin, rather than
            // being split or lost.
            if (!line.empty() && lineWidth + space + w > width) {
                lines.push_back(line);
                line.clear();
                lineWidth = 0;
            }
            if (!line.empty()) {
                line += ' ';
                lineWidth += space;
            }
            line += word;
            lineWidth += w;
            // end + 1 steps over the blank. After the last word, end equals text.size(), so start
            // passes the end and the loop stops.
            start = end + 1;
        }
        if (!line.empty())
            lines.push_back(line);
        return lines;
    }

    // Coordinates are a baseline, with y growing downward. The text is drawn in the current font
    // and source colour.
    void Text(double x, double baseline, const std::string& text)
    {
        cairo_move_to(cr_, x, baseline);
        cairo_show_text(cr_, text.c_str());
    }

    // Centres on the whole page width; with equal margins this is also the centre of the text
    // area.
    void Centred(double baseline, const std::string& text)
    {
        Text((kPageWidth - Width(text)) / 2, baseline, text);
    }

    void Colour(double r, double g, double b) { cairo_set_source_rgb(cr_, r, g, b); }

    // By default the rule spans the text area, 0.6 points thick, in the current colour.
    void Rule(double y, double x0 = kLeft, double x1 = kRight, double width = 0.6)
    {
        cairo_set_line_width(cr_, width);
        cairo_move_to(cr_, x0, y);
        cairo_line_to(cr_, x1, y);
        cairo_stroke(cr_);
    }

    void Box(double x, double y, double w, double h)
    {
        cairo_set_line_width(cr_, 0.8);
        cairo_rectangle(cr_, x, y, w, h);
        cairo_stroke(cr_);
    }

    // Starts a page: advances the page counter, resets y_ to the top of the body area, and draws
    // the optional running head (the code's title at baseline 48 over a rule at 56). It then draws
    // the footer with the sample note and the page number. The save and restore keep the head's
    // grey 8-point font from leaking into the body.
    void BeginPage(bool header)
    {
        // Counts every page, the title and contents pages included, so the footer number equals
        // the page's position in the file.
        ++page_;
        y_ = kTop;
        // A page may begin in the middle of a paragraph: keep its font.
        cairo_save(cr_);
        // fontKey_ is not part of cairo's state, so cairo_restore cannot bring it back. Without
        // restoring it by hand, Width would measure body text in the cache of the 8-point footer
        // font.
        const int fontKey = fontKey_;
        if (header) {
            SetFont(Face::Regular, 8);
            Colour(0.25, 0.25, 0.25);
            Centred(48, std::string(code_.title));
            Rule(56);
        }
        // Every page says what it is: a stand-in for the official text.
        SetFont(Face::Regular, 8);
        Colour(0.55, 0.1, 0.1);
        Text(kLeft, kPageHeight - 44, kSampleNote);
        Colour(0.25, 0.25, 0.25);
        // Right-aligned to kRight by measuring the number in the footer font.
        const std::string number = "Seite " + std::to_string(page_);
        Text(kRight - Width(number), kPageHeight - 44, number);
        Rule(kPageHeight - 56);
        cairo_restore(cr_);
        fontKey_ = fontKey;
    }

    // Emits the page, and cairo starts a fresh one. Drawing after this should go through BeginPage
    // first to get the head, the footer and the reset y_.
    void EndPage() { cairo_show_page(cr_); }

    // Moves to a new page unless `height` more points fit on this one.
    void Need(double height)
    {
        // A block taller than the whole body area still moves to a new page only once. The new
        // page is not checked again, so the block then overflows it.
        if (y_ + height > kBottom) {
            EndPage();
            BeginPage(true);
        }
    }

    // Moves down without drawing and without checking space; Contents calls Need before it skips.
    void Skip(double height) { y_ += height; }
    double Y() const { return y_; }

    // Adds a bookmark that points at the current page, 20 points above y_ (or at the page top when
    // y_ is at most 40), and returns its id for use as a parent. Callers add it after drawing the
    // heading, so page_ is the page the heading actually landed on, even when HeadingLine moved to
    // a new one.
    int Outline(int parent, const std::string& title, bool open)
    {
        // Holds the fixed text plus a page number and two whole-number coordinates; snprintf
        // truncates rather than overflowing.
        char link[80];
        std::snprintf(link, sizeof link, "page=%d pos=[%.0f %.0f]", page_, kLeft,
                      y_ > 40 ? y_ - 20 : 0.0);
        return cairo_pdf_surface_add_outline(surface_, parent, title.c_str(), link,
                                             open ? CAIRO_PDF_OUTLINE_FLAG_OPEN
                                                  : cairo_pdf_outline_flags_t{});
    }

    // A heading block, kept together with the first lines after it.
    void HeadingLine(const std::string& text, Face face, double size, bool centred, double before,
                     double after)
    {
        SetFont(face, size);
        const auto lines = Wrap(text, kRight - kLeft);
        const double lead = size * 1.4;
        // Reserves room for the heading, the gaps around it and three body lines. A heading
        // therefore never ends a page with its text starting on the next.
        Need(before + lead * static_cast<double>(lines.size()) + after + 3 * kLeading);
        // The gap before is dropped at the top of a page, so a heading there starts flush with the
        // body area.
        if (y_ > kTop)
            y_ += before;
        for (const auto& line : lines) {
            y_ += lead;
            if (centred)
                Centred(y_, line);
            else
                Text(kLeft, y_, line);
        }
        y_ += after;
    }

    // A body paragraph; `label` ("(1)", "2.") hangs in front of it.
    int Paragraph(const std::string& label, const std::string& text, double indent,
                  double labelIndent)
    {
        // Always sets the body font, whatever was set before, because Wrap measures in the current
        // font.
        SetFont(Face::Regular, kBodySize);
        const auto lines = Wrap(text, kRight - kLeft - indent);
        // Need is checked before each line, so a long Absatz breaks across pages while its label
        // stays with its first line.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Need(kLeading);
            y_ += kLeading;
            if (i == 0 && !label.empty())
                Text(kLeft + labelIndent, y_, label);
            Text(kLeft + indent, y_, lines[i]);
        }
        // The count of lines drawn, which ParagraphBody adds to its budget; an empty text returns
        // 0.
        return static_cast<int>(lines.size());
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
    // Held by reference for the running head, so the Code must outlive the Layout.
    const perimax::Code& code_;
    cairo_font_face_t* regular_ = nullptr;
    cairo_font_face_t* bold_ = nullptr;
    int fontKey_ = 0;
    // Keyed first by fontKey_, then by the exact string.
    std::map<int, std::unordered_map<std::string, double>> widths_;
    int page_ = 0;
    double y_ = kTop;
};

// For example, paragraph 34 "Treppen" in BW has number 33 and gives "§ 33 Treppen"; a code that
// numbers by articles gives "Art. 33 Treppen". The body heading and its bookmark both use this,
// while the contents page sets number and heading in separate columns.
std::string ParagraphTitle(const Entry& h, const Variation& v)
{
    return (v.articles ? "Art. " : "§ ") + std::to_string(h.number) + " " + h.text;
}

// Draws page 1 without a running head but with the usual footer, at fixed baselines: the state or
// model name at 170, the title wrapped from 230 in 30-point steps, and a notice box at 520. The
// rule under the subtitle sits at 270 plus 30 per title line, so it stays above the box only for
// titles of up to eight lines.
void TitlePage(Layout& page, const perimax::Code& code, std::string_view state,
               std::string_view fileName)
{
    page.BeginPage(false);
    page.SetFont(Face::Regular, 13);
    page.Colour(0.3, 0.3, 0.3);
    page.Centred(170, std::string(state));
    page.Colour(0, 0, 0);
    page.SetFont(Face::Bold, 22);
    double y = 230;
    for (const auto& line : page.Wrap(std::string(code.title), kRight - kLeft - 20)) {
        page.Centred(y, line);
        y += 30;
    }
    page.SetFont(Face::Regular, 12);
    page.Centred(y + 16, "Musterausgabe für Perimax 2016");
    page.Rule(y + 40, kLeft + 100, kRight - 100);

    page.Colour(0.55, 0.1, 0.1);
    const double boxTop = 520;
    page.Box(kLeft, boxTop, kRight - kLeft, 150);
    page.SetFont(Face::Bold, 11);
    page.Text(kLeft + 16, boxTop + 26, "Hinweis");
    page.Colour(0, 0, 0);
    page.SetFont(Face::Regular, 10);
    // Built from the code's abbreviation and file name, so the notice tells the user the exact
    // name the official PDF must carry in the folder.
    const std::string notice = "Dieses Dokument ist ein Platzhalter. Es enthält einen frei "
                               "formulierten Mustertext und nicht den "
                               "amtlichen Wortlaut der " +
        std::string(code.abbreviation) +
        ". Legen Sie die amtliche Fassung als PDF-Datei mit dem Namen „" + std::string(fileName) +
        "“ in den Ordner „Gesetze“ neben dem Programm; Perimax 2016 zeigt dann diese Datei an.";
    double noticeY = boxTop + 48;
    for (const auto& line : page.Wrap(notice, kRight - kLeft - 32)) {
        page.Text(kLeft + 16, noticeY, line);
        noticeY += kLeading;
    }
    // Closes the title page; Contents opens its own.
    page.EndPage();
}

// Lists the variation's structure on pages of its own, with a closed bookmark at the root level.
// Each entry takes one line and is not wrapped. Parts and divisions reserve two lines, so at least
// one entry follows them on the same page.
void Contents(Layout& page, const Variation& v)
{
    page.BeginPage(true);
    page.Outline(CAIRO_PDF_OUTLINE_ROOT, "Inhaltsübersicht", false);
    page.HeadingLine("Inhaltsübersicht", Face::Bold, 14, true, 0, 10);
    for (const auto& h : StructureOf(v)) {
        switch (h.level) {
        case Level::Part:
            page.Need(2 * kLeading);
            // A part gets 6 extra points above it, within the 28 points reserved just before.
            page.Skip(6);
            page.SetFont(Face::Bold, kBodySize);
            page.Skip(kLeading);
            page.Text(kLeft, page.Y(), h.text);
            break;
        case Level::Division:
            page.Need(2 * kLeading);
            page.SetFont(Face::Bold, 9);
            page.Skip(kLeading);
            page.Text(kLeft + 12, page.Y(), h.text);
            break;
        case Level::Paragraph:
            page.Need(kLeading);
            page.SetFont(Face::Regular, 9);
            // Paragraph entries advance 12 points, tighter than body leading, while Need still
            // reserves 14.
            page.Skip(12);
            page.Text(kLeft + 24, page.Y(),
                      (v.articles ? "Art. " : "§ ") + std::to_string(h.number));
            // Headings start 8 points further right when numbers carry the wider "Art. " prefix
            // instead of "§ ".
            page.Text(kLeft + (v.articles ? 64 : 56), page.Y(), h.text);
            break;
        }
    }
    page.EndPage();
}

// Body of one paragraph (§): numbered Absätze from `first` until the line
// budget is used; the number of the next one.
int ParagraphBody(Layout& page, const Entry& h, const perimax::Code& code, const Variation& v,
                  std::string_view land, int lineBudget, int firstAbsatz = 1)
{
    // Seeded by the provision, not the code: the same provision reads the
    // same in every code.
    Random random(static_cast<std::uint32_t>(h.base) * 7919u + 1u);
    // The shared entry is used here only for its items. The sentences come from SentencesOf, which
    // may prefer the variation's own text. In NI, provision 6 therefore reads kBoundaryDistances,
    // while its enumeration follows the shared entry for 6, which has no items.
    const TopicText* topic = TopicFor(h.base);
    const std::vector<const char*> own = SentencesOf(v, h.base);
    std::size_t topicNext = 0;
    bool itemsUsed = false;
    // ~0u can never be a pick index, so the first general sentence is never shifted.
    std::uint32_t lastGeneral = ~0u;
    // Counts drawn lines plus one per gap between Absätze. It is checked only between Absätze, so
    // the last Absatz may run past the budget.
    int lines = 0;
    int absatz = firstAbsatz;
    // At least one Absatz is always written and at most 14 counted from firstAbsatz, and writing
    // stops once the budget is reached. The loop variable ends as the next free number, which the
    // caller passes on when a merged provision continues the numbering.
    for (; absatz <= firstAbsatz + 13 && (absatz == firstAbsatz || lines < lineBudget); ++absatz) {
        std::string text;
        // Each Absatz has two to five sentences.
        const int sentences = 2 + static_cast<int>(random.Below(4));
        for (int s = 0; s < sentences; ++s) {
            // Each Absatz opens with the next own sentence while any remain, and later sentences
            // take one on a 1-in-3 draw. That draw is made only while own sentences remain and s >
            // 0, so the number of own sentences shifts every later draw. A variation that replaces
            // a provision's text therefore also changes its general sentences and enumerations.
            const char* pattern = nullptr;
            // The paragraph's own sentences come first, in order; then general ones.
            if (topicNext < own.size() && (s == 0 || random.Below(3) == 0)) {
                pattern = own[topicNext++];
            } else {
                // A pick equal to the previous one moves to the next entry, wrapping from the last
                // to the first. A sentence then never follows itself directly, though it can recur
                // later in the provision.
                std::uint32_t pick = random.Below(static_cast<std::uint32_t>(kGeneral.size()));
                if (pick == lastGeneral)
                    pick = (pick + 1) % static_cast<std::uint32_t>(kGeneral.size());
                lastGeneral = pick;
                pattern = kGeneral[pick];
            }
            if (!text.empty())
                text += ' ';
            // Markers are expanded per sentence with the heading this code shows. In a merged
            // provision, "{h}" therefore reads the heading of the provision it now stands in.
            text += Fill(pattern, h.text, land, code.abbreviation);
        }
        // Labels continue from firstAbsatz, so merged text goes on with the number after the
        // host's last Absatz.
        const std::string label = "(" + std::to_string(absatz) + ")";
        // Localise runs after Fill with this provision's base, so the code's words and its
        // per-paragraph figures also reach text that came in through the markers.
        lines += page.Paragraph(label, Localise(text, v, h.base), kAbsatzIndent, 0);

        // Now and then an enumeration, as real codes have them.
        const bool ownItems = topic && !topic->items.empty() && !itemsUsed;
        if (ownItems || random.Below(5) == 0) {
            std::vector<std::string> items;
            if (ownItems) {
                itemsUsed = true;
                for (const char* item : topic->items)
                    items.emplace_back(item);
            } else {
                // For example, count 4 with first 12 takes items 12, 1, 4 and 7, each step adding
                // 3 modulo 14.
                const int count = 3 + static_cast<int>(random.Below(3));
                std::uint32_t first =
                    random.Below(static_cast<std::uint32_t>(kEnumerationItems.size()));
                for (int i = 0; i < count; ++i)
                    items.emplace_back(
                        kEnumerationItems[(first + static_cast<std::uint32_t>(i) * 3) %
                                          kEnumerationItems.size()]);
            }
            // Own items get a lead fitting their topic: 61 and 83 by number, and any other topic
            // with items the building-class lead, which only 2 has among the shown topics. Random
            // leads take one more draw from the provision's generator.
            const char* lead = ownItems && h.base == 61 ? "Verfahrensfrei sind außerdem"
                : ownItems && h.base == 83              ? "Ordnungswidrig handelt auch, wer"
                : ownItems ? "Es werden folgende Gebäudeklassen unterschieden:"
                           : kEnumerationLeads[random.Below(
                                 static_cast<std::uint32_t>(kEnumerationLeads.size()))];
            // The lead is an unlabelled line at the Absatz indent. The items then hang their "1."
            // label at 24 points and their text at 44.
            lines += page.Paragraph("", lead, kAbsatzIndent, 0);
            for (std::size_t i = 0; i < items.size(); ++i) {
                // Every item but the last ends with a comma and the last with a full stop, since
                // the lead and items form one sentence.
                const std::string end = i + 1 < items.size() ? "," : ".";
                lines +=
                    page.Paragraph(std::to_string(i + 1) + ".", Localise(items[i] + end, v, h.base),
                                   kAbsatzIndent + 20, kAbsatzIndent);
            }
        }
        // Four points separate Absätze, and each gap counts as one line toward the budget.
        page.Skip(4);
        lines += 1;
    }
    // The next unused Absatz number.
    return absatz;
}

// Renders the code at index into an open stream: title page, contents, then the body with
// bookmarks nested as part, division and paragraph. The caller owns the file and closes it, and
// this function only writes through cairo's stream callback. It returns false if the context or
// the finished surface reports an error, including one from a short fwrite.
bool WriteDocument(FILE* file, std::size_t index)
{
    // index must lie within kCodes; main loops over exactly its size.
    const perimax::Code& code = perimax::kCodes[index];
    const bool model = code.kind == perimax::CodeKind::Model;
    // The model names no state, so "{land}" expands to a generic phrase there.
    const std::string_view land = model ? "diesem Land" : perimax::stateName(code.state);
    // cairo calls this for each chunk of PDF data. A short write returns a write error, which the
    // surface keeps and cairo_surface_status reports after finishing.
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length
            ? CAIRO_STATUS_SUCCESS
            : CAIRO_STATUS_WRITE_ERROR;
    };
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(write, file, kPageWidth, kPageHeight);
    const std::string title(code.title);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT,
                                   "Musterdokument – wird durch den amtlichen Text ersetzt");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Perimax 2016");
    // What the program tells a sample by; the page text may change.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_KEYWORDS, perimax::kSampleKeyword);
    // Fixed dates keep the files the same from run to run.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2016-01-01T00:00:00Z");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, "2016-01-01T00:00:00Z");

    bool ok = true;
    {
        // The Layout lives in its own block, so its context and fonts are destroyed before the
        // surface is finished and destroyed below.
        Layout page(surface, code);
        const Variation& variation = VariationOf(code);
        // The body and Contents both take the structure from StructureOf, so they show the same
        // numbers and headings.
        const std::vector<Entry> structure = StructureOf(variation);
        TitlePage(page, code, model ? "Musterbauordnung" : land, code.fileName);
        Contents(page, variation);

        // About a hundred pages: front matter and headings take roughly ten.
        const int linesPerPage = static_cast<int>((kBottom - kTop) / kLeading);
        int paragraphs = 0;
        for (const auto& h : Structure())
            paragraphs += h.level == Level::Paragraph ? 1 : 0;
        // Ninety pages of lines shared by 88 provisions: 90 × 48 / 88 = 49 lines each on average,
        // in integer arithmetic. The count is taken from Structure and not from the variation, so
        // dropped provisions do not lengthen the others.
        const int perParagraph = 90 * linesPerPage / paragraphs;

        // The body starts on a fresh page after the contents.
        page.BeginPage(true);
        int part = CAIRO_PDF_OUTLINE_ROOT;
        // Both start at the root. A new part resets division to the part itself, so paragraphs
        // directly under a part nest there, not under the previous part's last division.
        int division = CAIRO_PDF_OUTLINE_ROOT;
        for (const auto& h : structure) {
            switch (h.level) {
            case Level::Part:
                page.HeadingLine(h.text, Face::Bold, 13, true, 18, 4);
                // Part bookmarks start open; divisions and paragraphs start closed.
                part = division = page.Outline(CAIRO_PDF_OUTLINE_ROOT, h.text, true);
                break;
            case Level::Division:
                page.HeadingLine(h.text, Face::Bold, 11, true, 10, 2);
                division = page.Outline(part, h.text, false);
                break;
            case Level::Paragraph: {
                page.HeadingLine(ParagraphTitle(h, variation), Face::Bold, 10.5, false, 10, 2);
                page.Outline(division, ParagraphTitle(h, variation), false);
                // Each provision's budget comes from its own generator, seeded by base + 1 and
                // separate from the body's, so it is the same in every code. It lies between 70
                // and 130 % of the average; with 49 that is 34 to 63 lines.
                const auto budgetOf = [&](int base) {
                    Random length(static_cast<std::uint32_t>(base) + 1u);
                    return perParagraph * (70 + static_cast<int>(length.Below(61))) / 100;
                };
                int next = ParagraphBody(page, h, code, variation, land, budgetOf(h.base));
                // A provision that takes in another one has its paragraphs
                // after its own.
                for (const auto& [from, into] : variation.merged) {
                    // Each merged provision is placed under its host. Several may share one host,
                    // in list order.
                    if (into != h.base)
                        continue;
                    Entry taken = h;
                    taken.base = from;
                    // The merged provision keeps its own seed, text and budget through base =
                    // from, but takes the host's heading and number, and its Absätze continue from
                    // next.
                    next = ParagraphBody(page, taken, code, variation, land, budgetOf(from), next);
                }
                break;
            }
            }
        }
        // Closes the last body page.
        page.EndPage();
        // Read while the context still exists; it covers every drawing call made through the
        // Layout.
        ok = page.Status() == CAIRO_STATUS_SUCCESS;
    }
    // Finishing writes the remaining PDF data through the callback, so its write errors show up
    // only in the surface status after this.
    cairo_surface_finish(surface);
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// On Linux, /proc/self/exe names the running binary even when it was started through a link or via
// the search path. Otherwise argv[0] is resolved against the current directory. If both fail, the
// result is empty and main's folder becomes relative to the current directory.
fs::path ProgramFolder(const char* argv0)
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        self = fs::absolute(argv0, ec);
    return self.parent_path();
}

// Kept means the target already existed. main lists these by name, and only Failed affects the
// exit status.
enum class Outcome { Written, Kept, Failed };

// Writes into a temporary file first and then gives it its name with link(2),
// which refuses to replace an existing file, even one that appeared meanwhile.
Outcome Create(const fs::path& target, std::size_t index)
{
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link at the target counts as existing
    // and is kept. A target that does not exist is not an error here and leads on to writing.
    if (fs::exists(fs::symlink_status(target, ec)))
        return Outcome::Kept;
    // The temporary lies in the target's folder, so link(2) stays on one file system. The leading
    // dot hides it, and the process id keeps concurrent runs apart. For example, target "X.pdf"
    // gives ".X.pdf.tmp1234".
    const fs::path temporary = target.parent_path() /
        ("." + target.filename().string() + ".tmp" + std::to_string(getpid()));
    // "x" makes fopen fail if that name already exists, so a leftover file is never written into;
    // that case reports Failed.
    FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (!file)
        return Outcome::Failed;
    const bool written = WriteDocument(file, index);
    const bool closed = std::fclose(file) == 0;
    Outcome outcome = Outcome::Failed;
    // The target name is given only after both the write and the close succeeded, so a partial
    // file never appears under it.
    if (written && closed) {
        // link leaves the temporary as a second name of the same file; the removal below drops
        // that name.
        if (::link(temporary.c_str(), target.c_str()) == 0)
            outcome = Outcome::Written;
        else if (errno == EEXIST)
            outcome = Outcome::Kept;
    }
    // Runs in every case after fopen succeeded. After a successful link this only removes the
    // extra name. Errors are ignored.
    fs::remove(temporary, ec);
    return outcome;
}

} // namespace

// One optional argument names the folder; without it, the folder named by kDocumentFolderName
// beside the binary is used. Each code in kCodes is offered to Create in order. The summary gives
// the count written and the names kept. Exit status 2 means a wrong call, and 1 means the folder
// could not be made or at least one document failed.
int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "Aufruf: make_documents [Ordner]\n");
        return 2;
    }
    const fs::path folder =
        argc == 2 ? fs::path(argv[1]) : ProgramFolder(argv[0]) / perimax::kDocumentFolderName;
    std::error_code ec;
    // Errors from create_directories are ignored. The is_directory test below decides, so an
    // existing folder passes.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(stderr, "make_documents: Ordner %s kann nicht angelegt werden\n",
                     folder.c_str());
        return 1;
    }

    // Collects the kept names, each preceded by a blank, to follow the colon in the summary line.
    std::string kept;
    int written = 0;
    int failed = 0;
    for (std::size_t i = 0; i < perimax::kCodes.size(); ++i) {
        const std::string name(perimax::kCodes[i].fileName);
        switch (Create(folder / name, i)) {
        case Outcome::Written:
            ++written;
            break;
        case Outcome::Kept:
            kept += " " + name;
            break;
        case Outcome::Failed:
            ++failed;
            std::fprintf(stderr, "make_documents: %s kann nicht geschrieben werden\n",
                         (folder / name).c_str());
            break;
        }
    }
    // Printed even when nothing was written, for example when every file already exists.
    std::printf("make_documents: %d Musterdokument(e) in %s geschrieben\n", written,
                folder.c_str());
    if (!kept.empty())
        std::printf("make_documents: vorhanden, nicht überschrieben:%s\n", kept.c_str());
    return failed == 0 ? 0 : 1;
}

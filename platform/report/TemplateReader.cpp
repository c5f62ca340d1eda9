/*
 * Turns a template's JSON into a Report. parse() checks the syntax, resolveBase() folds in the
 * chain of "base" templates and applies the derived template's "override", "add" and "remove", and
 * Reader::read() then converts and checks each value, throwing an Error in French that names the
 * template and tells the user to reinstall. Reader holds the template's folder (for font files),
 * the origin used in messages, the font substitutes and the styles; read() loads fonts before
 * reading styles, and styles before bands, because family() and readObject() depend on them. Two
 * statics last for the whole process: the cache of installed families and the set of font files
 * already registered.
 */
#include "TemplateReader.h"

#include "Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace report {

namespace {

// What a user can do about a template that is wrong: nothing in the program edits them.
const QString &reinstallAdvice()
{
    static const QString advice = QStringLiteral(
        "Le document ne peut pas être imprimé tant que ce modèle n'est pas corrigé : réinstallez le programme "
        "(dossier « reports » à côté de lui) ou faites corriger le modèle.");
    return advice;
}

// Every caller relies on this never returning: the code after a fail() call assumes the check
// passed. The message reads "Modèle d'impression « <origin> » : <what>. <advice>".
[[noreturn]] void fail(const QString &origin, const QString &what)
{
    throw Error(QStringLiteral("Modèle d'impression « %1 » : %2. %3").arg(origin, what, reinstallAdvice()));
}

// Qt's own texts for a JSON mistake are English: each has its French sentence here.
QString jsonMistake(QJsonParseError::ParseError error)
{
    // Each parse error gets its own sentence; NoError and any value not listed fall through to the
    // generic sentence after the switch.
    switch (error) {
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("un objet { } n'est pas fermé");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("il manque « : » après un nom de propriété");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("une liste [ ] n'est pas fermée");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("il manque une virgule entre deux valeurs");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("une valeur n'est ni un texte, ni un nombre, ni true, false ou null");
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("le fichier s'arrête au milieu d'un nombre");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("un nombre est mal écrit");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("un texte contient une séquence « \\ » inconnue");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("un texte n'est pas en UTF-8");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("un texte n'a pas de guillemet fermant");
    case QJsonParseError::MissingObject:
        return QStringLiteral("le fichier ne commence pas par un objet { }");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("les objets sont imbriqués trop profondément");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("le fichier est trop grand");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("du texte suit la fin de l'objet");
    case QJsonParseError::NoError:
        break;
    }
    return QStringLiteral("le texte n'est pas du JSON valide");
}

QJsonObject parse(const QByteArray &json, const QString &origin)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The offset Qt reports is shown as "(caractère N)" so the mistake can be found in the file.
    if (error.error != QJsonParseError::NoError)
        fail(origin, QStringLiteral("%1 (caractère %2)").arg(jsonMistake(error.error)).arg(error.offset));
    // A file holding a top-level array parses without error, so it is rejected here instead.
    if (!document.isObject())
        fail(origin, QStringLiteral("le fichier doit contenir un objet JSON"));
    return document.object();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Existence is tested first so a missing file gets its own message rather than a generic open
    // failure.
    if (!QFileInfo::exists(path))
        throw Error(QStringLiteral("Le modèle d'impression « %1 » est introuvable. Réinstallez le programme : ses "
                                   "modèles sont dans le dossier « reports » à côté de lui.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Le modèle d'impression « %1 » ne peut pas être ouvert en lecture. Vérifiez que "
                                   "votre compte a le droit de lire ce fichier, ou réinstallez le programme.")
                        .arg(path),
                    file.errorString());
    QByteArray bytes = file.readAll();
    // The read itself can fail after a successful open, so the device's error is checked once
    // readAll() returns.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Le modèle d'impression « %1 » n'a pas pu être lu jusqu'au bout (erreur du "
                                   "disque). Réinstallez le programme.").arg(path),
                    file.errorString());
    return bytes;
}

// --- "base", "override" and "remove" -------------------------------------------------------

QJsonObject deepMerge(QJsonObject into, const QJsonObject &from)
{
    // Where both sides hold an object under the same key, they merge key by key; anything else,
    // arrays included, is replaced whole. For example {"font":{"size":9,"bold":true}} merged with
    // {"font":{"size":10}} gives {"font":{"size":10,"bold":true}}.
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it.value().isObject() && into.value(it.key()).isObject())
            into[it.key()] = deepMerge(into.value(it.key()).toObject(), it.value().toObject());
        else
            into[it.key()] = it.value();
    }
    return into;
}

bool named(const QJsonValue &v, const QString &name)
{
    // Case-insensitive, like the lookups in Report. A value that is not an object, or has no
    // "name", yields an empty string.
    return v.toObject().value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) == 0;
}

// Applies `change` to the band or object called `name`; false when there is none.
template<typename Change>
bool changeNamed(QJsonArray &bands, const QString &name, Change change)
{
    // Each band's own name is tested before its objects, and the first match ends the search. A
    // change that leaves the value null removes the band or object instead of replacing it.
    for (int i = 0; i < bands.size(); ++i) {
        QJsonObject band = bands.at(i).toObject();
        if (named(band, name)) {
            QJsonValue value(band);
            change(value);
            if (value.isNull())
                bands.removeAt(i);
            else
                bands[i] = value;
            return true;
        }
        // QJsonArray and QJsonObject are values, so the edited objects list has to be written back
        // into the band, and the band into the bands array, or the change is lost.
        QJsonArray objects = band.value(QStringLiteral("objects")).toArray();
        for (int j = 0; j < objects.size(); ++j) {
            if (named(objects.at(j), name)) {
                QJsonValue value = objects.at(j);
                change(value);
                if (value.isNull())
                    objects.removeAt(j);
                else
                    objects[j] = value;
                band[QStringLiteral("objects")] = objects;
                bands[i] = band;
                return true;
            }
        }
    }
    return false;
}

// `chain` lists the base names already followed and is passed by value. The base is resolved
// first, recursively, and the derived template is laid over the result.
QJsonObject resolveBase(const QJsonObject &derived, const QString &folder, const QString &origin,
                        QStringList chain)
{
    const bool hasBase = derived.contains(QStringLiteral("base"));
    // With no base there is nothing to edit, so the three editing keys are rejected rather than
    // ignored.
    if (!hasBase) {
        if (derived.contains(QStringLiteral("override")) || derived.contains(QStringLiteral("remove"))
            || derived.contains(QStringLiteral("add")))
            fail(origin, QStringLiteral("« override », « add » et « remove » demandent un « base »"));
        return derived;
    }
    const QString baseName = derived.value(QStringLiteral("base")).toString();
    if (baseName.isEmpty())
        fail(origin, QStringLiteral("« base » doit nommer un modèle"));
    // Catches a loop of bases. The top template's own name is not in the chain, so a base that
    // points back to it is caught one step later: T→A→T fails when T names A again.
    if (chain.contains(baseName, Qt::CaseInsensitive))
        fail(origin, QStringLiteral("le modèle « %1 » se prend lui-même pour base").arg(baseName));
    chain << baseName;
    // Bases are always looked up in the folder of the first template, however deep the chain goes.
    const QString basePath = QDir(folder).filePath(baseName + QStringLiteral(".json"));
    // Mistakes inside a base are reported under the base's own path.
    QJsonObject result = resolveBase(parse(readFile(basePath), basePath), folder, basePath, chain);

    // The editing keys are skipped here and applied afterwards, to the bands as merged.
    for (auto it = derived.begin(); it != derived.end(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("base") || key == QLatin1String("override") || key == QLatin1String("remove")
            || key == QLatin1String("add"))
            continue;
        // Styles merge deeply, so a derived template can change one property of a base style and
        // keep the rest.
        if (key == QLatin1String("styles")) {
            result[key] = deepMerge(result.value(key).toObject(), it.value().toObject());
        } else if (key == QLatin1String("bands")) {
            QJsonArray bands = result.value(key).toArray();
            for (const QJsonValue &band : it.value().toArray()) {
                const QString name = band.toObject().value(QStringLiteral("name")).toString();
                bool replaced = false;
                for (int i = 0; i < bands.size() && !replaced; ++i) {
                    if (named(bands.at(i), name)) {
                        bands[i] = band;
                        replaced = true;
                    }
                }
                if (!replaced)
                    bands.append(band);
            }
            result[key] = bands;
        } else {
            // Every other key, "page" and "fonts" included, replaces the base's value whole.
            result[key] = it.value();
        }
    }

    // Edits run in the order override, add, remove, on the merged bands, so they can also reach
    // bands the derived template brought in its own "bands".
    QJsonArray bands = result.value(QStringLiteral("bands")).toArray();
    const QJsonObject overrides = derived.value(QStringLiteral("override")).toObject();
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        if (!it.value().isObject())
            fail(origin, QStringLiteral("« override » de « %1 » doit être un objet").arg(it.key()));
        const QJsonObject props = it.value().toObject();
        // Properties are deep-merged into the band or object; an "objects" array given here
        // replaces the band's whole list, because arrays are never merged.
        if (!changeNamed(bands, it.key(), [&](QJsonValue &v) { v = deepMerge(v.toObject(), props); }))
            fail(origin, QStringLiteral("« override » : « %1 » n'existe pas dans la base").arg(it.key()));
    }
    const QJsonObject additions = derived.value(QStringLiteral("add")).toObject();
    // Keys of "add" are looked up among band names only, and the new objects go after the band's
    // existing ones.
    for (auto it = additions.begin(); it != additions.end(); ++it) {
        bool found = false;
        for (int i = 0; i < bands.size() && !found; ++i) {
            if (!named(bands.at(i), it.key()))
                continue;
            found = true;
            QJsonObject band = bands.at(i).toObject();
            QJsonArray objects = band.value(QStringLiteral("objects")).toArray();
            for (const QJsonValue &o : it.value().toArray())
                objects.append(o);
            band[QStringLiteral("objects")] = objects;
            bands[i] = band;
        }
        if (!found)
            fail(origin, QStringLiteral("« add » : pas de bande « %1 » dans la base").arg(it.key()));
    }
    for (const QJsonValue &name : derived.value(QStringLiteral("remove")).toArray()) {
        // A named band is removed together with all its objects; a named object leaves its band in
        // place.
        if (!changeNamed(bands, name.toString(), [](QJsonValue &v) { v = QJsonValue(); }))
            fail(origin, QStringLiteral("« remove » : « %1 » n'existe pas dans la base").arg(name.toString()));
    }
    result[QStringLiteral("bands")] = bands;
    return result;
}

// --- values ------------------------------------------------------------------------------------

// Asking the font database is slow (milliseconds a family): each answer is kept for the run.
// Registering a font file may change the answers, so it forgets them.
QHash<QString, bool> &knownFamilies()
{
    static QHash<QString, bool> known;
    return known;
}

bool hasFamily(const QString &family)
{
    // insert() returns an iterator to the new entry, so the first question about a family is
    // answered and cached in one step.
    auto it = knownFamilies().constFind(family);
    if (it == knownFamilies().constEnd())
        it = knownFamilies().insert(family, QFontDatabase::hasFamily(family));
    return it.value();
}

// Reads one resolved template object. It is built fresh for each template; read() is its only
// entry point and fills m_substitutes and m_styles before the bands that need them.
class Reader
{
public:
    Reader(const QString &folder, const QString &origin) : m_folder(folder), m_origin(origin) {}

    Report read(const QJsonObject &root);

private:
    // Adds the template's origin to every message.
    [[noreturn]] void fail(const QString &what) const { report::fail(m_origin, what); }
    // Any key not listed fails, so a misspelt property stops the load instead of being ignored.
    void allowKeys(const QJsonObject &o, const QSet<QString> &keys, const QString &where) const;

    double number(const QJsonValue &v, const QString &what) const;
    bool boolean(const QJsonValue &v, const QString &what) const;
    QString text(const QJsonValue &v, const QString &what) const;
    QColor colour(const QJsonValue &v, const QString &what) const;

    void readFonts(const QJsonObject &fonts);
    QString family(const QString &wanted) const;
    void applyStyle(Style &style, const QString &name, int depth) const;
    void applyStyleProperties(Style &style, const QJsonObject &o, const QString &where) const;
    Band readBand(const QJsonObject &o) const;
    ReportObject readObject(const QJsonObject &o, const QString &bandName) const;
    void check(const Report &report) const;

    QString m_folder;
    QString m_origin;
    // Keys are lowercased family names; each value lists the substitutes in the order they are
    // tried.
    QHash<QString, QStringList> m_substitutes;
    // The template's "styles" object kept raw; applyStyle reads a style from it each time the
    // style is used.
    QJsonObject m_styles;
};

// Allowed both inside a style and directly on an object.
const QSet<QString> &styleKeys()
{
    static const QSet<QString> keys = {
        QStringLiteral("font"), QStringLiteral("color"), QStringLiteral("fill"),
        QStringLiteral("gradient"), QStringLiteral("align"), QStringLiteral("valign"),
        QStringLiteral("frame"), QStringLiteral("frameColor"), QStringLiteral("frameWidth"),
        QStringLiteral("wordWrap"), QStringLiteral("padding")};
    return keys;
}

void Reader::allowKeys(const QJsonObject &o, const QSet<QString> &keys, const QString &where) const
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!keys.contains(it.key()))
            fail(QStringLiteral("propriété inconnue « %1 » dans %2").arg(it.key(), where));
    }
}

// A missing key gives an undefined value, which fails too, so each number read this way is
// required (an object's x, y, w, h, a band's height).
double Reader::number(const QJsonValue &v, const QString &what) const
{
    if (!v.isDouble())
        fail(QStringLiteral("%1 doit être un nombre").arg(what));
    return v.toDouble();
}

// Only JSON true or false; 0 and 1 are rejected.
bool Reader::boolean(const QJsonValue &v, const QString &what) const
{
    if (!v.isBool())
        fail(QStringLiteral("%1 doit valoir true ou false").arg(what));
    return v.toBool();
}

// A missing value fails, so callers test contains() first wherever the property is optional.
QString Reader::text(const QJsonValue &v, const QString &what) const
{
    if (!v.isString())
        fail(QStringLiteral("%1 doit être un texte").arg(what));
    return v.toString();
}

QColor Reader::colour(const QJsonValue &v, const QString &what) const
{
    const QString name = text(v, what).trimmed();
    // An empty string or "none" gives an invalid QColor, which stands for no colour at all.
    if (name.isEmpty() || name == QLatin1String("none"))
        return {};
    const QColor c = QColor::fromString(name);
    if (!c.isValid())
        fail(QStringLiteral("%1 : couleur inconnue « %2 »").arg(what, name));
    return c;
}

void Reader::readFonts(const QJsonObject &fonts)
{
    // An absent "fonts" arrives as an empty object, which passes this check and loads nothing.
    allowKeys(fonts, {QStringLiteral("files"), QStringLiteral("substitutes")}, QStringLiteral("« fonts »"));
    // A font file is registered once per run, whatever the number of templates naming it.
    static QSet<QString> loaded;
    for (const QJsonValue &v : fonts.value(QStringLiteral("files")).toArray()) {
        const QString path = QDir(m_folder).absoluteFilePath(text(v, QStringLiteral("un fichier de police")));
        // A file that does not exist is skipped without error and is not remembered, so it is
        // looked for again by the next template.
        if (loaded.contains(path) || !QFileInfo::exists(path))
            continue;
        loaded.insert(path);
        QFontDatabase::addApplicationFont(path);
        // A new file may add families, so cached answers, including "missing", are dropped.
        knownFamilies().clear();
    }
    const QJsonObject substitutes = fonts.value(QStringLiteral("substitutes")).toObject();
    for (auto it = substitutes.begin(); it != substitutes.end(); ++it) {
        QStringList choices;
        for (const QJsonValue &v : it.value().toArray())
            choices << text(v, QStringLiteral("un remplaçant de police"));
        // The key is lowercased so family() finds substitutes whatever the case of the requested
        // name.
        m_substitutes.insert(it.key().toLower(), choices);
    }
}

QString Reader::family(const QString &wanted) const
{
    // The requested family if installed, else the first installed substitute in listed order, else
    // the requested name unchanged.
    if (hasFamily(wanted))
        return wanted;
    for (const QString &choice : m_substitutes.value(wanted.toLower())) {
        if (hasFamily(choice))
            return choice;
    }
    return wanted;
}

// Only the keys present change `s`, so calls layer: a style's base, then the style, then the
// object's own properties.
void Reader::applyStyleProperties(Style &s, const QJsonObject &o, const QString &where) const
{
    if (o.contains(QStringLiteral("font"))) {
        const QJsonObject f = o.value(QStringLiteral("font")).toObject();
        allowKeys(f, {QStringLiteral("family"), QStringLiteral("size"), QStringLiteral("bold"),
                      QStringLiteral("italic"), QStringLiteral("underline")},
                  QStringLiteral("la police de ") + where);
        if (f.contains(QStringLiteral("family")))
            s.fontFamily = family(text(f.value(QStringLiteral("family")), QStringLiteral("family")));
        if (f.contains(QStringLiteral("size")))
            s.fontSize = number(f.value(QStringLiteral("size")), QStringLiteral("size"));
        if (f.contains(QStringLiteral("bold")))
            s.bold = boolean(f.value(QStringLiteral("bold")), QStringLiteral("bold"));
        if (f.contains(QStringLiteral("italic")))
            s.italic = boolean(f.value(QStringLiteral("italic")), QStringLiteral("italic"));
        if (f.contains(QStringLiteral("underline")))
            s.underline = boolean(f.value(QStringLiteral("underline")), QStringLiteral("underline"));
    }
    if (o.contains(QStringLiteral("color")))
        s.color = colour(o.value(QStringLiteral("color")), QStringLiteral("color"));
    if (o.contains(QStringLiteral("fill")))
        s.fill = colour(o.value(QStringLiteral("fill")), QStringLiteral("fill"));
    // A given gradient replaces the inherited list whole; an empty array clears it.
    if (o.contains(QStringLiteral("gradient"))) {
        s.gradient.clear();
        for (const QJsonValue &v : o.value(QStringLiteral("gradient")).toArray())
            s.gradient << colour(v, QStringLiteral("gradient"));
    }
    if (o.contains(QStringLiteral("align"))) {
        const QString a = text(o.value(QStringLiteral("align")), QStringLiteral("align"));
        // Only the horizontal bits are cleared, so an inherited vertical alignment survives a new
        // "align".
        s.alignment &= ~Qt::AlignHorizontal_Mask;
        if (a == QLatin1String("left"))
            s.alignment |= Qt::AlignLeft;
        else if (a == QLatin1String("center"))
            s.alignment |= Qt::AlignHCenter;
        else if (a == QLatin1String("right"))
            s.alignment |= Qt::AlignRight;
        else
            fail(QStringLiteral("align « %1 » dans %2 (left, center, right)").arg(a, where));
    }
    if (o.contains(QStringLiteral("valign"))) {
        const QString a = text(o.value(QStringLiteral("valign")), QStringLiteral("valign"));
        // Likewise, only the vertical bits are cleared, keeping the horizontal alignment.
        s.alignment &= ~Qt::AlignVertical_Mask;
        if (a == QLatin1String("top"))
            s.alignment |= Qt::AlignTop;
        else if (a == QLatin1String("center"))
            s.alignment |= Qt::AlignVCenter;
        else if (a == QLatin1String("bottom"))
            s.alignment |= Qt::AlignBottom;
        else
            fail(QStringLiteral("valign « %1 » dans %2 (top, center, bottom)").arg(a, where));
    }
    // "all" expands to the four sides and "none" to no side; any other single string is one side,
    // checked in the loop below with the list form.
    if (o.contains(QStringLiteral("frame"))) {
        const QJsonValue f = o.value(QStringLiteral("frame"));
        QStringList sides;
        if (f.isArray()) {
            for (const QJsonValue &v : f.toArray())
                sides << text(v, QStringLiteral("frame"));
        } else {
            const QString one = text(f, QStringLiteral("frame"));
            if (one == QLatin1String("all"))
                sides = {QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("right"), QStringLiteral("bottom")};
            else if (one != QLatin1String("none"))
                sides << one;
        }
        // Reset first, so a frame given here replaces the inherited one rather than adding sides
        // to it.
        s.frame = {};
        for (const QString &side : sides) {
            if (side == QLatin1String("left"))
                s.frame |= Qt::LeftEdge;
            else if (side == QLatin1String("top"))
                s.frame |= Qt::TopEdge;
            else if (side == QLatin1String("right"))
                s.frame |= Qt::RightEdge;
            else if (side == QLatin1String("bottom"))
                s.frame |= Qt::BottomEdge;
            else
                fail(QStringLiteral("frame « %1 » dans %2 (all, none, left, top, right, bottom)").arg(side, where));
        }
    }
    if (o.contains(QStringLiteral("frameColor")))
        s.frameColor = colour(o.value(QStringLiteral("frameColor")), QStringLiteral("frameColor"));
    if (o.contains(QStringLiteral("frameWidth")))
        s.frameWidth = number(o.value(QStringLiteral("frameWidth")), QStringLiteral("frameWidth"));
    if (o.contains(QStringLiteral("wordWrap")))
        s.wordWrap = boolean(o.value(QStringLiteral("wordWrap")), QStringLiteral("wordWrap"));
    if (o.contains(QStringLiteral("padding"))) {
        const QJsonArray p = o.value(QStringLiteral("padding")).toArray();
        if (p.size() != 2)
            fail(QStringLiteral("padding dans %1 : [x, y]").arg(where));
        const double x = number(p.at(0), QStringLiteral("padding"));
        const double y = number(p.at(1), QStringLiteral("padding"));
        // The same x goes left and right and the same y top and bottom: [1, 0.5] gives 1 mm at the
        // sides and 0.5 mm above and below.
        s.padding = QMarginsF(x, y, x, y);
    }
}

// The base is applied first so the style's own properties win. A chain longer than 16 levels fails
// as a loop: a style whose base is itself, or a→b→a, reaches that depth and stops there.
void Reader::applyStyle(Style &style, const QString &name, int depth) const
{
    if (depth > 16)
        fail(QStringLiteral("le style « %1 » se prend lui-même pour base").arg(name));
    if (!m_styles.contains(name))
        fail(QStringLiteral("style inconnu « %1 »").arg(name));
    QJsonObject o = m_styles.value(name).toObject();
    if (o.contains(QStringLiteral("base")))
        applyStyle(style, text(o.value(QStringLiteral("base")), QStringLiteral("base")), depth + 1);
    // `o` is a copy; "base" is dropped because it is not a style property and allowKeys would
    // reject it.
    o.remove(QStringLiteral("base"));
    allowKeys(o, styleKeys(), QStringLiteral("le style « %1 »").arg(name));
    applyStyleProperties(style, o, QStringLiteral("le style « %1 »").arg(name));
}

// The named style is applied first and the object's own properties over it, so an object can
// differ from its style in one property.
ReportObject Reader::readObject(const QJsonObject &o, const QString &bandName) const
{
    ReportObject obj;
    obj.name = o.value(QStringLiteral("name")).toString();
    const QString where = obj.name.isEmpty() ? QStringLiteral("un objet de « %1 »").arg(bandName)
                                             : QStringLiteral("l'objet « %1 »").arg(obj.name);
    QSet<QString> keys = styleKeys();
    keys += {QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("x"), QStringLiteral("y"),
             QStringLiteral("w"), QStringLiteral("h"), QStringLiteral("visible"), QStringLiteral("style"),
             QStringLiteral("text"), QStringLiteral("format"), QStringLiteral("field"),
             QStringLiteral("grow"), QStringLiteral("stretch"), QStringLiteral("shrink"),
             QStringLiteral("shiftWith"), QStringLiteral("widenInto")};
    allowKeys(o, keys, where);
    // Names are required: check() makes them unique, and the lookups by name rely on that.
    if (obj.name.isEmpty())
        fail(QStringLiteral("%1 n'a pas de nom").arg(where));

    // A missing "type" means a text object.
    const QString type = o.value(QStringLiteral("type")).toString(QStringLiteral("text"));
    if (type == QLatin1String("text"))
        obj.kind = ReportObject::Kind::Text;
    else if (type == QLatin1String("picture"))
        obj.kind = ReportObject::Kind::Picture;
    else if (type == QLatin1String("shape"))
        obj.kind = ReportObject::Kind::Shape;
    else
        fail(QStringLiteral("type « %1 » de %2 (text, picture, shape)").arg(type, where));

    // Position and size are all required, in mm from the band's top left.
    obj.geometry = QRectF(number(o.value(QStringLiteral("x")), where + QStringLiteral(" : x")),
                          number(o.value(QStringLiteral("y")), where + QStringLiteral(" : y")),
                          number(o.value(QStringLiteral("w")), where + QStringLiteral(" : w")),
                          number(o.value(QStringLiteral("h")), where + QStringLiteral(" : h")));
    if (o.contains(QStringLiteral("style")))
        applyStyle(obj.style, text(o.value(QStringLiteral("style")), QStringLiteral("style")), 0);
    applyStyleProperties(obj.style, o, where);
    if (o.contains(QStringLiteral("visible")))
        obj.visible = boolean(o.value(QStringLiteral("visible")), QStringLiteral("visible"));
    if (o.contains(QStringLiteral("text")))
        obj.text = text(o.value(QStringLiteral("text")), QStringLiteral("text"));
    if (o.contains(QStringLiteral("format")))
        obj.format = text(o.value(QStringLiteral("format")), QStringLiteral("format"));
    if (o.contains(QStringLiteral("field")))
        obj.field = text(o.value(QStringLiteral("field")), QStringLiteral("field"));
    if (o.contains(QStringLiteral("grow")))
        obj.grow = boolean(o.value(QStringLiteral("grow")), QStringLiteral("grow"));
    if (o.contains(QStringLiteral("stretch")))
        obj.stretch = boolean(o.value(QStringLiteral("stretch")), QStringLiteral("stretch"));
    if (o.contains(QStringLiteral("shrink")))
        obj.shrink = boolean(o.value(QStringLiteral("shrink")), QStringLiteral("shrink"));
    if (o.contains(QStringLiteral("shiftWith")))
        obj.shiftWith = text(o.value(QStringLiteral("shiftWith")), QStringLiteral("shiftWith"));
    if (o.contains(QStringLiteral("widenInto")))
        obj.widenInto = text(o.value(QStringLiteral("widenInto")), QStringLiteral("widenInto"));
    // A picture with no expression would have nothing to draw.
    if (obj.kind == ReportObject::Kind::Picture && obj.field.isEmpty())
        fail(QStringLiteral("%1 : une image demande « field »").arg(where));
    return obj;
}

Band Reader::readBand(const QJsonObject &o) const
{
    Band band;
    band.name = o.value(QStringLiteral("name")).toString();
    if (band.name.isEmpty())
        fail(QStringLiteral("une bande n'a pas de nom"));
    const QString where = QStringLiteral("la bande « %1 »").arg(band.name);
    allowKeys(o, {QStringLiteral("name"), QStringLiteral("kind"), QStringLiteral("height"),
                  QStringLiteral("dataset"), QStringLiteral("detail"), QStringLiteral("child"),
                  QStringLiteral("key"), QStringLiteral("link"), QStringLiteral("beforePrint"),
                  QStringLiteral("header"), QStringLiteral("keepWithNext"), QStringLiteral("visible"),
                  QStringLiteral("objects")},
              where);
    // Built once; kind names are matched exactly, case included.
    static const QHash<QString, BandKind> kinds = {
        {QStringLiteral("pageHeader"), BandKind::PageHeader},
        {QStringLiteral("pageFooter"), BandKind::PageFooter},
        {QStringLiteral("masterData"), BandKind::MasterData},
        {QStringLiteral("detailData"), BandKind::DetailData},
        {QStringLiteral("header"), BandKind::Header},
        {QStringLiteral("child"), BandKind::Child},
        {QStringLiteral("reportSummary"), BandKind::ReportSummary}};
    // "kind" and "height" are both required.
    const QString kind = text(o.value(QStringLiteral("kind")), where + QStringLiteral(" : kind"));
    if (!kinds.contains(kind))
        fail(QStringLiteral("%1 : genre « %2 » inconnu").arg(where, kind));
    band.kind = kinds.value(kind);
    band.height = number(o.value(QStringLiteral("height")), where + QStringLiteral(" : height"));
    if (o.contains(QStringLiteral("dataset")))
        band.dataset = text(o.value(QStringLiteral("dataset")), QStringLiteral("dataset"));
    if (o.contains(QStringLiteral("detail")))
        band.detail = text(o.value(QStringLiteral("detail")), QStringLiteral("detail"));
    if (o.contains(QStringLiteral("child")))
        band.child = text(o.value(QStringLiteral("child")), QStringLiteral("child"));
    if (o.contains(QStringLiteral("header")))
        band.header = text(o.value(QStringLiteral("header")), QStringLiteral("header"));
    if (o.contains(QStringLiteral("keepWithNext")))
        band.keepWithNext = boolean(o.value(QStringLiteral("keepWithNext")), QStringLiteral("keepWithNext"));
    // Missing "key" leaves the list empty.
    for (const QJsonValue &v : o.value(QStringLiteral("key")).toArray())
        band.key << text(v, QStringLiteral("key"));
    const QJsonObject link = o.value(QStringLiteral("link")).toObject();
    // QJsonObject iterates its keys in sorted order, so the link pairs come in that order, not in
    // the file's order.
    for (auto it = link.begin(); it != link.end(); ++it)
        band.link.append({it.key(), text(it.value(), QStringLiteral("link"))});
    for (const QJsonValue &v : o.value(QStringLiteral("beforePrint")).toArray()) {
        const QJsonObject a = v.toObject();
        // Each entry needs both "variable" and "add"; anything else is rejected.
        allowKeys(a, {QStringLiteral("variable"), QStringLiteral("add")}, where + QStringLiteral(" : beforePrint"));
        band.beforePrint.append({text(a.value(QStringLiteral("variable")), QStringLiteral("variable")),
                                 text(a.value(QStringLiteral("add")), QStringLiteral("add"))});
    }
    if (o.contains(QStringLiteral("visible")))
        band.visible = boolean(o.value(QStringLiteral("visible")), QStringLiteral("visible"));
    // Objects keep their order from the file.
    for (const QJsonValue &v : o.value(QStringLiteral("objects")).toArray())
        band.objects.append(readObject(v.toObject(), band.name));
    return band;
}

// Validates the whole report once every band is read, so a band can name a detail, child or header
// band that comes after it.
void Reader::check(const Report &report) const
{
    QSet<QString> names;
    // Bands and objects share one set of names, compared in lowercase like the lookups in Report.
    auto claim = [&](const QString &name) {
        if (names.contains(name.toLower()))
            fail(QStringLiteral("le nom « %1 » est porté deux fois").arg(name));
        names.insert(name.toLower());
    };
    int headers = 0, footers = 0, summaries = 0;
    for (const Band &band : report.bands) {
        claim(band.name);
        for (const ReportObject &o : band.objects)
            claim(o.name);
        // A bool adds 0 or 1; the limit of one each is checked after the loop.
        headers += band.kind == BandKind::PageHeader;
        footers += band.kind == BandKind::PageFooter;
        summaries += band.kind == BandKind::ReportSummary;
        const bool data = band.kind == BandKind::MasterData || band.kind == BandKind::DetailData;
        // masterData and detailData bands must say which dataset they read.
        if (data && band.dataset.isEmpty())
            fail(QStringLiteral("la bande « %1 » ne nomme pas son jeu de données").arg(band.name));
        if (!band.detail.isEmpty()) {
            const Band *d = report.band(band.detail);
            if (!d || d->kind != BandKind::DetailData)
                fail(QStringLiteral("la bande « %1 » : « %2 » n'est pas une bande de détail").arg(band.name, band.detail));
        }
        if (!band.child.isEmpty()) {
            const Band *c = report.band(band.child);
            if (!c || c->kind != BandKind::Child)
                fail(QStringLiteral("la bande « %1 » : « %2 » n'est pas une bande fille").arg(band.name, band.child));
        }
        if (!band.header.isEmpty()) {
            const Band *h = report.band(band.header);
            if (!h || h->kind != BandKind::Header)
                fail(QStringLiteral("la bande « %1 » : « %2 » n'est pas une bande d'en-tête").arg(band.name, band.header));
        }
        for (const ReportObject &o : band.objects) {
            // The target must be another object of the same band; naming itself fails.
            if (!o.shiftWith.isEmpty() && (!band.object(o.shiftWith) || o.shiftWith.compare(o.name, Qt::CaseInsensitive) == 0))
                fail(QStringLiteral("« %1 » suit « %2 », qui n'est pas un autre objet de la bande « %3 »")
                         .arg(o.name, o.shiftWith, band.name));
            if (!o.widenInto.isEmpty()) {
                const ReportObject *left = band.object(o.widenInto);
                // The left text's right edge must meet this cell's left edge, and their tops must
                // be level, within 0.01 mm: a caption at x 100, w 40 fits a cell at x 140; a cell
                // at x 140.5 fails.
                const bool besideIt = left && left != &o && left->kind == ReportObject::Kind::Text
                    && std::abs(left->geometry.right() - o.geometry.left()) < 0.01
                    && std::abs(left->geometry.top() - o.geometry.top()) < 0.01;
                if (!o.shrink || !besideIt)
                    fail(QStringLiteral("« %1 » prend la place de « %2 » : seule une case de nombre (« shrink ») le peut, "
                                        "et sur un texte de la bande « %3 » juste à sa gauche, au même niveau")
                             .arg(o.name, o.widenInto, band.name));
            }
        }
    }
    if (headers > 1 || footers > 1 || summaries > 1)
        fail(QStringLiteral("un seul en-tête de page, un seul pied de page et un seul résumé"));
}

Report Reader::read(const QJsonObject &root)
{
    allowKeys(root, {QStringLiteral("title"), QStringLiteral("page"), QStringLiteral("locale"),
                     QStringLiteral("fonts"), QStringLiteral("datasets"), QStringLiteral("variables"),
                     QStringLiteral("styles"), QStringLiteral("bands")},
              QStringLiteral("le modèle"));
    Report report;
    // The title is optional; a missing title is empty.
    report.title = root.value(QStringLiteral("title")).toString();
    if (root.contains(QStringLiteral("page"))) {
        const QJsonObject page = root.value(QStringLiteral("page")).toObject();
        allowKeys(page, {QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("margins")},
                  QStringLiteral("« page »"));
        // Once "page" is given, width and height are required; without "page" the default size and
        // margins stay.
        report.page.size = QSizeF(number(page.value(QStringLiteral("width")), QStringLiteral("page : width")),
                                  number(page.value(QStringLiteral("height")), QStringLiteral("page : height")));
        const QJsonArray m = page.value(QStringLiteral("margins")).toArray();
        // Absent margins keep the defaults; any other count, or a value that is not an array,
        // fails.
        if (m.size() == 4) {
            report.page.margins = QMarginsF(number(m.at(0), QStringLiteral("margins")), number(m.at(1), QStringLiteral("margins")),
                                            number(m.at(2), QStringLiteral("margins")), number(m.at(3), QStringLiteral("margins")));
        } else if (page.contains(QStringLiteral("margins"))) {
            fail(QStringLiteral("page : margins [gauche, haut, droite, bas]"));
        }
        // For example width 210 with left and right margins 100 and 110 leaves 0 mm, which fails.
        if (report.page.printableWidth() <= 0 || report.page.printableHeight() <= 0)
            fail(QStringLiteral("les marges ne laissent rien de la page"));
    }
    if (root.contains(QStringLiteral("locale")))
        report.locale = QLocale(text(root.value(QStringLiteral("locale")), QStringLiteral("locale")));
    // Fonts are read before the styles, so family() already knows the substitutes and the
    // registered files.
    readFonts(root.value(QStringLiteral("fonts")).toObject());
    for (const QJsonValue &v : root.value(QStringLiteral("datasets")).toArray())
        report.datasets << text(v, QStringLiteral("datasets"));
    report.variables = root.value(QStringLiteral("variables")).toObject().toVariantMap();
    // Must be set before the styles are checked and the bands read, because applyStyle reads it.
    m_styles = root.value(QStringLiteral("styles")).toObject();
    for (auto it = m_styles.begin(); it != m_styles.end(); ++it) {
        Style probe;
        applyStyle(probe, it.key(), 0); // an unused style with a mistake is still a mistake
    }
    for (const QJsonValue &v : root.value(QStringLiteral("bands")).toArray())
        report.bands.append(readBand(v.toObject()));
    // Runs after all bands are read, since references may point forward.
    check(report);
    return report;
}

} // namespace

Report readTemplate(const QByteArray &json, const QString &folder, const QString &origin)
{
    // Bases are resolved first, so Reader sees one merged object without "base", "override", "add"
    // or "remove".
    const QJsonObject resolved = resolveBase(parse(json, origin), folder, origin, {});
    return Reader(folder, origin).read(resolved);
}

Report readTemplateFile(const QString &path)
{
    const QFileInfo info(path);
    // Bases and relative font files are found beside the file; messages name the file without its
    // folder.
    return readTemplate(readFile(path), info.absolutePath(), info.fileName());
}

} // namespace report

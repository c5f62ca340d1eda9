/*
 * Turns sqlite result codes into a Kind the user can act on, and turns a Kind into the French
 * sentence shown to the user. It also words two cases that no Kind covers: a stored change met by
 * another program's lock, and a refused duplicate key. kindOf is meant to be asked first to pick a
 * Kind; the sentence functions only format text and share no state.
 */
#include "Error.h"

#include <sqlite3.h>

namespace db {

Error::Kind Error::kindOf(int code)
{
    // Two extended codes are checked whole before masking, because their primary codes would give
    // another kind: SQLITE_READONLY_DBMOVED would read as ReadOnly and SQLITE_IOERR_SHORT_READ as
    // Io.
    switch (code) {
    case SQLITE_READONLY_DBMOVED: // the file was deleted or renamed under the connection
        return Kind::Gone;
    case SQLITE_IOERR_SHORT_READ: // fewer bytes than the file says it has: cut short
        return Kind::Damaged;
    default:
        break;
    }
    // The low byte of an extended code is its primary code, so any other extended code falls to
    // its family here; SQLITE_BUSY_SNAPSHOT, for example, masks to SQLITE_BUSY and gives Busy.
    // Constraint failures and every code not listed give General.
    switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return Kind::ReadOnly;
    case SQLITE_FULL:
        return Kind::Full;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Busy;
    case SQLITE_NOTADB:
        return Kind::NotADatabase;
    case SQLITE_CORRUPT:
        return Kind::Damaged;
    case SQLITE_CANTOPEN:
        return Kind::Gone;
    case SQLITE_IOERR:
        return Kind::Io;
    case SQLITE_NOMEM:
        return Kind::NoMemory;
    default:
        return Kind::General;
    }
}

// Only the file-related kinds use `file`. NoMemory and General leave it out, and General sends the
// reader to the detail, since its cause lies in the statement rather than in the file.
QString Error::sentence(Kind kind, const QString &file)
{
    switch (kind) {
    case Kind::ReadOnly:
        return QStringLiteral("La base de données « %1 » est en lecture seule : rien ne peut y être enregistré. "
                              "Pour y travailler, copiez-la dans un dossier où vous pouvez écrire (ou retirez sa "
                              "protection en écriture), puis relancez le programme.").arg(file);
    case Kind::Full:
        return QStringLiteral("Le disque de la base de données « %1 » est plein : l'opération n'a pas été enregistrée. "
                              "Libérez de la place sur ce disque, puis recommencez.").arg(file);
    case Kind::Busy:
        return QStringLiteral("Un autre programme utilise la base de données « %1 » et la bloque : l'opération n'a pas "
                              "été faite. Fermez cet autre programme, puis recommencez.").arg(file);
    case Kind::NotADatabase:
        return QStringLiteral("Le fichier « %1 » n'est pas une base de données. Remplacez-le par votre base de données "
                              "ou par une copie de sauvegarde.").arg(file);
    case Kind::Damaged:
        return QStringLiteral("La base de données « %1 » est endommagée. Remplacez-la par une copie de sauvegarde.")
            .arg(file);
    case Kind::Gone:
        return QStringLiteral("La base de données « %1 » est introuvable : elle a été déplacée ou supprimée, ou son "
                              "disque a été retiré. Remettez-la à sa place, puis relancez le programme.").arg(file);
    case Kind::Io:
        return QStringLiteral("La base de données « %1 » n'a pas pu être lue ou écrite sur le disque : l'opération n'a "
                              "pas été enregistrée. Vérifiez le disque (ou la clé USB), puis recommencez.").arg(file);
    case Kind::NoMemory:
        return QStringLiteral("La mémoire de l'ordinateur ne suffit pas : l'opération n'a pas été faite. Fermez "
                              "d'autres programmes, puis recommencez.");
    case Kind::General:
        break;
    }
    // Reached for General, and for any value outside the enum.
    return QStringLiteral("La base de données a refusé l'opération : elle n'a pas été faite. Les détails en donnent "
                          "la raison.");
}

// Both texts say that the change is stored and must not be made again. They differ only in whether
// the screen will refresh by itself once the other program frees the file, or the user must reopen
// the page.
QString Error::storedSentence(const QString &file, bool screenFollows)
{
    if (screenFollows)
        return QStringLiteral("La modification a été enregistrée. Un autre programme utilise maintenant la base de "
                              "données « %1 » : l'écran la montrera dès que cet autre programme l'aura libérée. Ne "
                              "refaites pas la modification.").arg(file);
    return QStringLiteral("La modification a été enregistrée. Un autre programme a bloqué la base de données « %1 » "
                          "juste après : l'écran ne la montre peut-être pas encore. Ne refaites pas la modification ; "
                          "rouvrez la page une fois cet autre programme fermé.").arg(file);
}

// arg(table, column) fills %1 and %2 in one pass, so a percent sign inside the table name is never
// taken for the column's placeholder.
QString Error::duplicateKeySentence(const QString &table, const QString &column)
{
    return QStringLiteral("La base de données a refusé l'opération : la table « %1 » a déjà une ligne portant la même "
                          "clé (%2). Rien n'a été enregistré. Un autre programme a sans doute écrit dans la base en même "
                          "temps : recommencez (si le refus se répète, abandonnez cette saisie et reprenez-la).").arg(table, column);
}

} // namespace db

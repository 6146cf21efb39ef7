/*
 * Finds the user's own folder for a film, decides whether a film folder must record there instead,
 * and fills that folder with the inputs to record from. UserFilmFolder gives the path the other
 * functions build on. An empty path means no usable home: UserFilmRecorded reads it as not
 * recorded, and PrepareUserFilmFolder turns it into a reason for the user.
 */
#include "user_films.h"

#include "program_language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

QString UserFilmFolder(const QString& film)
{
    // A relative XDG_DATA_HOME is to be ignored; it would name a different folder in every
    // program's working directory.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(data)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home))
            return {};
        // Example: with XDG_DATA_HOME unset and HOME /home/u, film NAME gets
        // /home/u/.local/share/md2d-suite/films/NAME.
        data = home + QStringLiteral("/.local/share");
    }
    return data + QStringLiteral("/md2d-suite/films/") + film;
}

bool UserFilmRecorded(const QString& film)
{
    const QString folder = UserFilmFolder(film);
    if (folder.isEmpty())
        return false;
    const QFileInfo recorded(folder + QStringLiteral("/film.dat"));
    // An empty film.dat counts as not recorded.
    return recorded.isFile() && recorded.size() > 0;
}

bool RecordsIntoUserFolder(const QString& folder)
{
    // Someone else's folder stays as it is even when the permissions would let us write.
    const QFileInfo info(folder);
    // Compares the owner with the real user id, so any folder that cannot be written or belongs to
    // another user counts as not ours.
    return !info.isWritable() || info.ownerId() != getuid();
}

bool PrepareUserFilmFolder(const QString& film, const QString& folder, QString& reason)
{
    const QDir source(folder);
    const QString targetPath = UserFilmFolder(film);
    if (targetPath.isEmpty()) {
        reason = Tr("Neither XDG_DATA_HOME nor HOME names a folder of yours to record film %1 into. "
                                "Start the launcher with HOME set, or record the film with "
                                "\"filmrec --film %1 --into DIR\" into a folder of your choice.")
                     .arg(film);
        return false;
    }
    const QDir target(targetPath);
    // mkpath makes any missing parents too, and succeeds when the folder already exists.
    if (!target.mkpath(QStringLiteral("."))) {
        reason = Tr("The folder %1 cannot be made.").arg(target.path());
        return false;
    }
    // The two records are never copied, so the user's folder holds only a film recorded there.
    const QStringList records{QStringLiteral("film.dat"), QStringLiteral("energie.dat")};
    for (const QString& name : source.entryList({QStringLiteral("*.dat"), QStringLiteral("recipe"), QStringLiteral("script.txt")}, QDir::Files)) {
        // Files already present are kept, so preparing again leaves earlier copies and edits as
        // they are.
        if (records.contains(name) || target.exists(name))
            continue;
        // The first failed copy ends the preparation, and files copied before it stay.
        if (!QFile::copy(source.filePath(name), target.filePath(name))) {
            reason = Tr("\"%1\" cannot be copied to %2.").arg(source.filePath(name), target.path());
            return false;
        }
    }
    return true;
}

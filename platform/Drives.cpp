/*
 * Finds the FAT volume serial of the file system that holds a path. volumeSerial resolves the path
 * and picks its mount from the mountinfo table through parseMountLine and mountOf. It then tries
 * the by-uuid link names of the mount's source device and falls back to that device's boot sector.
 * The file locations come from m_paths, so tests can point them at prepared files, and each static
 * helper parses a single input and can be tested on its own.
 */
#include "Drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <sys/stat.h>

namespace platform {

namespace {

// Mount table fields escape space, tab, newline and backslash as \ooo.
QString unescapeMountField(QByteArrayView field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // Only a backslash followed by three more bytes is an escape candidate; a shorter tail is
        // copied literally.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArrayView digits = field.sliced(i + 1, 3);
            bool ok = true;
            int value = 0;
            for (const char d : digits) {
                ok = ok && d >= '0' && d <= '7';
                value = value * 8 + (d - '0');
            }
            // Three octal digits can reach 0777, so a code of 256 or above, such as "\400", is
            // kept literally; "\040" becomes a space.
            if (ok && value < 256) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    // Decoding happens after unescaping, so a multibyte UTF-8 name that was split by escapes comes
    // back together.
    return QString::fromUtf8(out);
}

// The existing file or folder that path names, with links resolved; for a
// path that does not exist yet, its nearest existing parent.
QString resolvedPath(const QString& path) {
    // The path is made absolute and cleaned first, so ".." parts are removed before the upward
    // walk.
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    for (;;) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        const QString parent = info.absolutePath();
        // At the root, absolutePath equals the path itself, so a path with no existing ancestor
        // ends the walk with an empty result. For example, /media/card/new/file.txt, where "new"
        // does not exist, resolves to /media/card.
        if (parent == info.absoluteFilePath())
            return QString();
        info = QFileInfo(parent);
    }
}

// Apart from the root, a mount point contains a path only if a slash follows the prefix, so
// /media/card does not contain /media/card2.
bool contains(const QString& mountPoint, const QString& path) {
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mountPoint ||
           (path.startsWith(mountPoint) && path.at(mountPoint.size()) == QLatin1Char('/'));
}

quint32 littleEndian(const char* p) {
    return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8 | quint32(uchar(p[2])) << 16 |
           quint32(uchar(p[3])) << 24;
}

} // namespace

std::optional<Drives::Mount> Drives::parseMountLine(QByteArrayView line) {
    // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
    const QList<QByteArrayView> fields = [&] {
        QList<QByteArrayView> parts;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            if (i == line.size() || line[i] == ' ') {
                if (i > start)
                    parts.append(line.sliced(start, i - start));
                start = i + 1;
            }
        }
        return parts;
    }();
    qsizetype separator = -1;
    // The optional fields follow the six fixed ones, so the "-" separator is searched from index 6
    // onwards.
    for (qsizetype i = 6; i < fields.size(); ++i) {
        if (fields[i] == "-") {
            separator = i;
            break;
        }
    }
    // For example, in "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw" the
    // separator is at 7, which gives mount point /mnt2, file system ext3 and source /dev/root.
    if (fields.size() < 5 || separator < 0 || separator + 2 >= fields.size())
        return std::nullopt;
    Mount mount;
    mount.mountPoint = unescapeMountField(fields[4]);
    mount.fileSystem = unescapeMountField(fields[separator + 1]);
    mount.source = unescapeMountField(fields[separator + 2]);
    return mount;
}

std::optional<Drives::Mount> Drives::mountOf(const QString& path) const {
    const QString target = resolvedPath(path);
    if (target.isEmpty())
        return std::nullopt;
    QFile table(m_paths.mountTable);
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file under /proc reports size 0, so atEnd() is true before the first
    // line: the table is read until readLine() gives nothing.
    std::optional<Mount> best;
    for (;;) {
        const QByteArray raw = table.readLine();
        if (raw.isEmpty())
            break;
        const QByteArray line = raw.trimmed();
        const std::optional<Mount> mount = parseMountLine(line);
        if (!mount || !contains(mount->mountPoint, target))
            continue;
        // The longer mount point wins, so /media/card beats / for /media/card/x. With ">=", a
        // later line with an equal mount point replaces an earlier one, because the later mount
        // covers the earlier.
        if (!best || mount->mountPoint.size() >= best->mountPoint.size())
            best = mount;
    }
    return best;
}

std::optional<quint32> Drives::serialFromUuidName(const QString& name) {
    // Only the nine-character FAT form with a dash at index 4 passes; the longer UUIDs of other
    // file systems are rejected.
    if (name.size() != 9 || name[4] != QLatin1Char('-'))
        return std::nullopt;
    quint32 serial = 0;
    for (int i = 0; i < 9; ++i) {
        if (i == 4)
            continue;
        const char16_t c = name[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        if (digit < 0)
            return std::nullopt;
        // Each hex digit shifts in four bits, so the eight digits fill exactly 32 bits.
        serial = serial << 4 | quint32(digit);
    }
    return serial;
}

std::optional<quint32> Drives::serialFromUuidLinks(const QString& device) const {
    // Canonical paths are compared because by-uuid links are relative (for example ../../sdb1) and
    // device may itself be a link.
    const QString wanted = QFileInfo(device).canonicalFilePath();
    if (wanted.isEmpty())
        return std::nullopt;
    const QDir links(m_paths.uuidLinks);
    const QFileInfoList entries =
        links.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& link : entries) {
        if (!link.isSymLink() || QFileInfo(link.symLinkTarget()).canonicalFilePath() != wanted)
            continue;
        // A link to the same device whose name is not in FAT form is skipped, and the search goes
        // on.
        if (const std::optional<quint32> serial = serialFromUuidName(link.fileName()))
            return serial;
    }
    return std::nullopt;
}

std::optional<quint32> Drives::serialFromBootSector(QByteArrayView sector) {
    // A FAT boot sector ends with the bytes 0x55 0xAA at offsets 510 and 511.
    if (sector.size() < 512 || uchar(sector[510]) != 0x55 || uchar(sector[511]) != 0xAA)
        return std::nullopt;
    const char* p = sector.data();
    // FAT32 leaves the 16-bit sectors-per-FAT field at zero, and its extended boot record starts
    // at 0x42 instead of 0x26.
    const bool fat32 = p[0x16] == 0 && p[0x17] == 0; // no 16-bit FAT size
    const int signature = fat32 ? 0x42 : 0x26;
    // The extended boot signature 0x29 means the next four bytes hold the serial, in little-endian
    // order.
    if (uchar(p[signature]) != 0x29)
        return std::nullopt;
    return littleEndian(p + signature + 1);
}

std::optional<quint32> Drives::serialFromDevice(const QString& device) {
    // Only a device or an image file: opening a pipe would wait for a writer.
    struct stat status {};
    if (::stat(QFile::encodeName(device).constData(), &status) != 0 ||
        !(S_ISBLK(status.st_mode) || S_ISREG(status.st_mode)))
        return std::nullopt;
    QFile file(device);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A short read yields fewer than 512 bytes, which serialFromBootSector rejects.
    const QByteArray sector = file.read(512);
    return serialFromBootSector(sector);
}

std::optional<quint32> Drives::volumeSerial(const QString& path) const {
    const std::optional<Mount> mount = mountOf(path);
    // A source that is not an absolute path, such as "tmpfs", names no device node that could be
    // read.
    if (!mount || !mount->source.startsWith(QLatin1Char('/')))
        return std::nullopt;
    // The by-uuid links are tried first because reading them needs no read permission on the
    // device itself; the boot sector read is the fallback.
    if (const std::optional<quint32> serial = serialFromUuidLinks(mount->source))
        return serial;
    return serialFromDevice(mount->source);
}

} // namespace platform

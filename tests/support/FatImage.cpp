/*
 * Builds a FAT image with mkfs.vfat and mounts it for a test, trying the kernel's loop mount first
 * and fusefat second. Each external program is looked up by tool() and run to its end by run(),
 * and the error text of a failed step ends up in whyNot(). A mount counts as made only once the
 * folder shows up in the mount table through isMountPoint(), not on a zero exit alone. The
 * destructor unmounts with the tool that matches m_fuse, so the two flags the constructor sets
 * decide the teardown.
 */
#include "FatImage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <optional>

namespace testsupport {

namespace {

const QStringList kSbinDirs{"/usr/sbin", "/sbin", "/usr/local/sbin", "/usr/bin", "/bin"};

// Searches PATH first, then the sbin folders, where mkfs.vfat and mount often lie outside a user's
// PATH; an empty result means not found.
QString tool(const QString& name) {
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, kSbinDirs) : found;
}

// Runs a program to its end; the error output when it fails, nullopt otherwise.
std::optional<QString> run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Gives up after 60 seconds and reports the program as unfinished.
    if (!process.waitForFinished(60000))
        return QStringLiteral("%1 did not finish").arg(program);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1: %2").arg(program,
                                            QString::fromLocal8Bit(process.readAllStandardError()));
    return std::nullopt;
}

bool isMountPoint(const QString& folder) {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // Mountinfo separates its fields by spaces, so framing the path with spaces matches a whole
    // field: /mnt/a does not match /mnt/ab.
    const QByteArray wanted = " " + QFile::encodeName(folder) + " ";
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine())
        if (line.contains(wanted))
            return true;
    return false;
}

} // namespace

MountedFatImage::MountedFatImage(const QString& image, const QString& mountPoint,
                                 const QString& serialHex, int kib)
    : m_mountPoint(mountPoint) {
    const QString mkfs = tool(QStringLiteral("mkfs.vfat"));
    if (mkfs.isEmpty()) {
        m_whyNot = QStringLiteral("mkfs.vfat (dosfstools) is not installed");
        return;
    }
    QDir().mkpath(mountPoint);
    if (const auto error = run(mkfs, {"-i", serialHex, "-C", image, QString::number(kib)})) {
        m_whyNot = *error;
        return;
    }
    QStringList tried;
    const QString mount = tool(QStringLiteral("mount"));
    if (!mount.isEmpty()) {
        const auto error = run(mount, {"-t", "vfat", "-o", "loop", image, mountPoint});
        // A zero exit code is not enough; the folder must also appear in the mount table.
        m_mounted = !error && isMountPoint(mountPoint);
        if (m_mounted)
            return;
        tried << error.value_or(QStringLiteral("mount did not mount"));
    }
    const QString fusefat = tool(QStringLiteral("fusefat"));
    if (fusefat.isEmpty()) {
        tried << QStringLiteral("fusefat is not installed");
    } else {
        const auto error = run(fusefat, {"-o", "rw+,fsname=" + image, image, mountPoint});
        // The FUSE daemon serves the mount from the background.
        m_mounted = !error && QTest::qWaitFor([&] { return isMountPoint(mountPoint); }, 5000);
        // Only a fusefat mount is later undone with fusermount.
        m_fuse = m_mounted;
        if (m_mounted)
            return;
        tried << error.value_or(QStringLiteral("fusefat did not mount"));
    }
    m_whyNot = QStringLiteral("cannot mount a FAT image here: ") + tried.join(QStringLiteral("; "));
}

MountedFatImage::~MountedFatImage() {
    if (!m_mounted)
        return;
    // Unmount errors are ignored, since a destructor has no way to report them.
    if (m_fuse)
        run(tool(QStringLiteral("fusermount")), {"-u", m_mountPoint});
    else
        run(tool(QStringLiteral("umount")), {m_mountPoint});
}

} // namespace testsupport

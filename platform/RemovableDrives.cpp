/*
 * Lists removable drives and formats them as FAT. removableDrives walks the block devices in sysfs
 * and keeps the removable ones. It splits each disk into partitions, or treats the whole disk as
 * one volume, and matches each volume to its mount by device number from the mount table. The size
 * comes from the mounted file system, the FAT boot sector or the sysfs sector count, and the
 * serial comes from Drives. formatFat works through udisks2 on the system bus: it resolves the
 * device to an object, unmounts it if it is mounted, formats it as vfat and mounts it again,
 * turning any bus error into a FormatResult status.
 */
#include "RemovableDrives.h"

#include "Drives.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QVariantMap>
#include <algorithm>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace platform {

namespace {

// --- sysfs and the mount table ---

QByteArray readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // sysfs files report a size of 4096 or 0 whatever they hold: read to the end.
    QByteArray all;
    for (;;) {
        const QByteArray chunk = file.read(4096);
        if (chunk.isEmpty())
            break;
        all += chunk;
    }
    // Trimming removes the newline that sysfs appends, so a file holding "1\n" compares equal to
    // "1". A file that cannot be opened yields an empty array.
    return all.trimmed();
}

// toULongLong gives 0 for empty or non-numeric text, so a missing attribute reads as 0.
quint64 readNumber(const QString& path) {
    return readSmallFile(path).toULongLong();
}

// Lines that cannot be parsed are dropped; the rest keep their table order, which the reverse
// search in removableDrives relies on.
std::vector<SystemRemovableDrives::MountEntry> readMounts(const QString& path) {
    std::vector<SystemRemovableDrives::MountEntry> mounts;
    QFile table(path);
    if (!table.open(QIODevice::ReadOnly))
        return mounts;
    // A /proc file reports size 0, so atEnd() cannot be trusted: read lines
    // until there are none.
    for (;;) {
        const QByteArray line = table.readLine();
        if (line.isEmpty())
            break;
        if (std::optional<SystemRemovableDrives::MountEntry> entry =
                SystemRemovableDrives::parseMountEntry(line.trimmed()))
            mounts.push_back(*entry);
    }
    return mounts;
}

// A disk the system treats as removable, or one on the USB or MMC bus: card
// slots built into a laptop report removable 0. Optical drives do not count.
bool isRemovableDisk(const QString& disk) {
    if (readSmallFile(disk + QStringLiteral("/device/type")) == "5")
        return false; // SCSI type 5: CD or DVD drive
    if (readNumber(disk + QStringLiteral("/removable")) == 1)
        return true;
    // The canonical sysfs path resolves the link into the device tree, whose path names the bus
    // the disk hangs off, for example a path with "/usb1/" in it.
    const QString physical = QFileInfo(disk).canonicalFilePath();
    if (physical.contains(QLatin1String("/usb")))
        return true;
    // On the MMC bus only SD cards: an eMMC chip there is built-in storage.
    return physical.contains(QLatin1String("/mmc")) &&
           readSmallFile(disk + QStringLiteral("/device/type")) == "SD";
}

// The partitions of a disk in sysfs, by name; empty when the file system
// lies on the whole disk.
QStringList partitionsOf(const QString& disk) {
    // A subdirectory that holds a "partition" file is a partition; the names come back sorted.
    QStringList partitions;
    const QDir dir(disk);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo::exists(dir.filePath(name) + QStringLiteral("/partition")))
            partitions << name;
    }
    return partitions;
}

quint16 le16(const char* p) {
    return quint16(uchar(p[0]) | uchar(p[1]) << 8);
}

quint32 le32(const char* p) {
    return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8 | quint32(uchar(p[2])) << 16 |
           quint32(uchar(p[3])) << 24;
}

// Data clusters times cluster size of the FAT file system whose boot sector
// this is; 0 when it is none.
quint64 fatSizeOfBootSector(QByteArrayView sector) {
    // For example, with 512 bytes per sector, 8 sectors per cluster, 1 reserved sector, 2 FATs of
    // 50 sectors, 512 root entries and 100000 sectors in total: the root takes 32 sectors, the
    // system area 133 sectors, and (100000 − 133) / 8 gives 12483 clusters, which is 51,130,368
    // bytes.
    if (sector.size() < 512 || uchar(sector[510]) != 0x55 || uchar(sector[511]) != 0xAA)
        return 0;
    const char* p = sector.data();
    const quint64 bytesPerSector = le16(p + 0x0B);
    const quint64 sectorsPerCluster = uchar(p[0x0D]);
    const quint64 reserved = le16(p + 0x0E);
    const quint64 fats = uchar(p[0x10]);
    const quint64 rootEntries = le16(p + 0x11);
    // A 16-bit total of zero means the count is in the 32-bit field at 0x20. Likewise, a zero
    // 16-bit FAT size means FAT32, whose size is at 0x24 and whose root entry count is 0.
    const quint64 totalSectors = le16(p + 0x13) != 0 ? le16(p + 0x13) : le32(p + 0x20);
    const quint64 fatSectors = le16(p + 0x16) != 0 ? le16(p + 0x16) : le32(p + 0x24);
    // A sector that carries 0x55 0xAA but is not FAT can hold zeros here; this check prevents a
    // division by zero below.
    if (bytesPerSector == 0 || sectorsPerCluster == 0 || fats == 0)
        return 0;
    const quint64 rootSectors = (rootEntries * 32 + bytesPerSector - 1) / bytesPerSector;
    const quint64 system = reserved + fats * fatSectors + rootSectors;
    // A system area that is not smaller than the total is nonsense; returning 0 here also prevents
    // an unsigned underflow in the subtraction.
    if (totalSectors <= system)
        return 0;
    // Integer division drops a partial cluster at the end, which cannot hold data.
    const quint64 clusters = (totalSectors - system) / sectorsPerCluster;
    return clusters * sectorsPerCluster * bytesPerSector;
}

quint64 fatSizeOfDevice(const QString& device) {
    // Only a device or an image file: opening a pipe would wait for a writer.
    struct stat status {};
    if (::stat(QFile::encodeName(device).constData(), &status) != 0 ||
        !(S_ISBLK(status.st_mode) || S_ISREG(status.st_mode)))
        return 0;
    QFile file(device);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // A short read makes fatSizeOfBootSector return 0.
    return fatSizeOfBootSector(file.read(512));
}

// Size of a mounted file system: its blocks (FAT: clusters) times block size.
quint64 mountedSize(const QString& mountPoint) {
    struct statvfs status {};
    if (::statvfs(QFile::encodeName(mountPoint).constData(), &status) != 0)
        return 0;
    // f_blocks counts units of f_frsize; a failed statvfs yields 0, which makes the caller fall
    // back to the boot sector or the sysfs size.
    return quint64(status.f_blocks) * quint64(status.f_frsize);
}

// --- udisks2 over the system bus ---

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
// Formatting a large card can take far longer than the other calls, so it gets ten minutes against
// one.
constexpr int kCallTimeoutMs = 60 * 1000;
constexpr int kFormatTimeoutMs = 10 * 60 * 1000;

FormatResult failure(const QDBusMessage& reply) {
    FormatResult result;
    result.status = SystemRemovableDrives::statusOfError(reply.errorName());
    // The error name stands in as the detail when the reply carries no message.
    result.detail = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return result;
}

QDBusMessage callUdisks(QDBusConnection& bus, const QString& object, const QString& interface,
                        const QString& method, const QVariantList& arguments, int timeoutMs) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, object, interface, method);
    call.setArguments(arguments);
    // A desktop user may be asked for permission by the system's agent.
    call.setInteractiveAuthorizationAllowed(true);
    // QDBus::Block holds the calling thread until the reply arrives or the timeout runs out. A
    // timeout comes back as a NoReply error, which statusOfError counts as ServiceMissing.
    return bus.call(call, QDBus::Block, timeoutMs);
}

} // namespace

// Drives::parseMountLine validates the line and unescapes the mount point. The line is then split
// again for two fields it does not keep: the device number "major:minor" at index 2 and the mount
// options at index 5.
std::optional<SystemRemovableDrives::MountEntry>
SystemRemovableDrives::parseMountEntry(QByteArrayView line) {
    // id parent major:minor root mountpoint options ... - fstype source superoptions
    const std::optional<Drives::Mount> mount = Drives::parseMountLine(line);
    if (!mount)
        return std::nullopt;
    const QList<QByteArray> fields = line.toByteArray().split(' ');
    if (fields.size() < 6)
        return std::nullopt;
    MountEntry entry;
    entry.deviceNumber = QString::fromLatin1(fields[2]);
    entry.mountPoint = mount->mountPoint;
    // Only a whole "ro" option counts, so "rw,noatime" is writable.
    entry.readOnly = fields[5].split(',').contains("ro");
    return entry;
}

std::vector<RemovableDrive> SystemRemovableDrives::removableDrives() const {
    std::vector<RemovableDrive> result;
    const std::vector<MountEntry> mounts = readMounts(m_paths.mountTable);
    // The serial lookup uses the same mount table and by-uuid paths, so tests that redirect one
    // redirect both.
    const Drives serials(Drives::SystemPaths{m_paths.mountTable, m_paths.uuidLinks});
    const QDir blockDevices(m_paths.blockDevices);
    const QDir deviceDir(m_paths.deviceDir);
    const QStringList disks =
        blockDevices.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& diskName : disks) {
        const QString disk = blockDevices.filePath(diskName);
        if (!isRemovableDisk(disk))
            continue;
        const bool diskReadOnly = readNumber(disk + QStringLiteral("/ro")) != 0;
        // A size of zero sectors is a reader without a card: it is listed with its device and
        // read-only flag, but without a root, size or serial.
        if (readNumber(disk + QStringLiteral("/size")) == 0) {
            // A reader without a card.
            RemovableDrive empty;
            empty.device = deviceDir.filePath(diskName);
            empty.readOnly = diskReadOnly;
            result.push_back(empty);
            continue;
        }
        QStringList volumes = partitionsOf(disk);
        const bool wholeDisk = volumes.isEmpty();
        // A disk without partitions is one volume: its own sysfs folder and its own device name.
        if (wholeDisk)
            volumes << diskName;
        for (const QString& volumeName : volumes) {
            const QString volume = wholeDisk ? disk : disk + QLatin1Char('/') + volumeName;
            RemovableDrive drive;
            drive.device = deviceDir.filePath(volumeName);
            drive.readOnly = diskReadOnly || readNumber(volume + QStringLiteral("/ro")) != 0;
            // The "dev" file holds "major:minor", the same form as field 2 of mountinfo, for
            // example "8:17".
            const QString number = QString::fromLatin1(readSmallFile(volume + "/dev"));
            // The last mount of the device is the one in view.
            const auto mount =
                std::find_if(mounts.rbegin(), mounts.rend(), [&](const MountEntry& entry) {
                    // An empty number never matches, so a volume whose "dev" file cannot be read
                    // counts as unmounted.
                    return !number.isEmpty() && entry.deviceNumber == number;
                });
            if (mount != mounts.rend()) {
                drive.root = mount->mountPoint;
                // The volume is read-only when the disk, the partition or the mount options say
                // so.
                drive.readOnly = drive.readOnly || mount->readOnly;
                drive.size = mountedSize(drive.root);
            } else {
                drive.size = fatSizeOfDevice(drive.device);
            }
            if (drive.size == 0) // not FAT, or not readable for this user
                drive.size = readNumber(volume + QStringLiteral("/size")) * 512;
            // The by-uuid links are tried first, then the boot sector; when both fail, the drive
            // has no serial.
            drive.serial = serials.serialFromUuidLinks(drive.device);
            if (!drive.serial)
                drive.serial = Drives::serialFromDevice(drive.device);
            result.push_back(drive);
        }
    }
    return result;
}

FormatResult::Status SystemRemovableDrives::statusOfError(const QString& errorName) {
    // The "Spawn." entry ends with a dot so that the prefix test matches every Spawn error. Errors
    // that mean udisks cannot be reached map to ServiceMissing, permission errors map to Refused,
    // and all others map to Failed.
    static const char* const kMissing[] = {
        "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
        "org.freedesktop.DBus.Error.NoServer",       "org.freedesktop.DBus.Error.Disconnected",
        "org.freedesktop.DBus.Error.NoReply",        "org.freedesktop.DBus.Error.Spawn.",
    };
    for (const char* name : kMissing) {
        if (errorName.startsWith(QLatin1String(name)))
            return FormatResult::Status::ServiceMissing;
    }
    if (errorName.startsWith(QLatin1String("org.freedesktop.UDisks2.Error.NotAuthorized")) ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"))
        return FormatResult::Status::Refused;
    return FormatResult::Status::Failed;
}

FormatResult SystemRemovableDrives::formatFat(const RemovableDrive& drive) {
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a system bus no call is possible; the bus's last error becomes the detail.
    if (!bus.isConnected()) {
        FormatResult result;
        result.status = FormatResult::Status::ServiceMissing;
        result.detail = bus.lastError().message();
        return result;
    }
    // ResolveDevice takes a device spec with the "path" key and an options map, and answers with a
    // list of object paths.
    const QDBusMessage resolved = callUdisks(
        bus, QStringLiteral("/org/freedesktop/UDisks2/Manager"),
        QStringLiteral("org.freedesktop.UDisks2.Manager"), QStringLiteral("ResolveDevice"),
        {QVariantMap{{QStringLiteral("path"), drive.device}}, QVariantMap()}, kCallTimeoutMs);
    if (resolved.type() == QDBusMessage::ErrorMessage)
        return failure(resolved);
    const QList<QDBusObjectPath> objects =
        qdbus_cast<QList<QDBusObjectPath>>(resolved.arguments().value(0));
    // This result keeps its default status and carries only the message.
    if (objects.isEmpty()) {
        FormatResult result;
        result.detail = QStringLiteral("Das Gerät %1 ist dem System unbekannt.").arg(drive.device);
        return result;
    }
    const QString object = objects.first().path();

    // Only a drive that was mounted when it was listed is unmounted, so the device is not in use
    // during formatting. NotMounted is tolerated, because the mount may have gone since then.
    if (!drive.root.isEmpty()) {
        const QDBusMessage unmounted = callUdisks(
            bus, object, kFilesystem, QStringLiteral("Unmount"), {QVariantMap()}, kCallTimeoutMs);
        if (unmounted.type() == QDBusMessage::ErrorMessage &&
            unmounted.errorName() != QLatin1String("org.freedesktop.UDisks2.Error.NotMounted"))
            return failure(unmounted);
    }
    const QDBusMessage formatted =
        callUdisks(bus, object, kBlock, QStringLiteral("Format"),
                   {QStringLiteral("vfat"), QVariantMap()}, kFormatTimeoutMs);
    if (formatted.type() == QDBusMessage::ErrorMessage)
        return failure(formatted);
    // Mount answers with the new mount path as its first argument; that path becomes the root of
    // the result.
    const QDBusMessage mounted = callUdisks(bus, object, kFilesystem, QStringLiteral("Mount"),
                                            {QVariantMap()}, kCallTimeoutMs);
    if (mounted.type() == QDBusMessage::ErrorMessage)
        return failure(mounted);
    FormatResult result;
    result.status = FormatResult::Status::Done;
    result.root = mounted.arguments().value(0).toString();
    return result;
}

} // namespace platform

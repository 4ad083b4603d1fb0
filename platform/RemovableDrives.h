#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace platform {

// One file system on a removable drive (a card reader slot, a USB stick), or
// an empty slot of a reader.
struct RemovableDrive {
    QString device; // block device of the file system, e.g. /dev/sdb1
    QString root;   // where it is mounted; empty when it is not mounted
    // Bytes of the file system: clusters times cluster size; 0 when the
    // drive holds no medium.
    quint64 size = 0;
    std::optional<quint32> serial; // FAT volume serial number
    bool readOnly = false;         // write-protected card or read-only mount

    bool hasMedium() const { return size > 0; }
    // How the drive is named to the user: its folder, or its device.
    QString name() const { return root.isEmpty() ? device : root; }
};

// Outcome of formatting a drive.
struct FormatResult {
    enum class Status {
        Done,
        ServiceMissing, // the disk service (udisks2) does not run or cannot be reached
        Refused,        // the system did not allow it
        Failed,         // it was tried and went wrong
    };
    Status status = Status::Failed;
    QString root;   // where the fresh file system is mounted (Done)
    QString detail; // the system's own message otherwise
};

// The removable drives of the system and formatting one of them. The
// production object reads sysfs and the mount table and formats through
// udisks2; tests use a fake.
class RemovableDrives {
public:
    virtual ~RemovableDrives() = default;
    // In a stable order (by device name).
    virtual std::vector<RemovableDrive> removableDrives() const = 0;
    // Unmounts the drive, gives it a fresh FAT file system and mounts it again.
    virtual FormatResult formatFat(const RemovableDrive& drive) = 0;
};

class SystemRemovableDrives final : public RemovableDrives {
public:
    struct SystemPaths {
        QString blockDevices = QStringLiteral("/sys/block");
        QString mountTable = QStringLiteral("/proc/self/mountinfo");
        QString uuidLinks = QStringLiteral("/dev/disk/by-uuid");
        QString deviceDir = QStringLiteral("/dev");
    };

    SystemRemovableDrives() = default;
    explicit SystemRemovableDrives(SystemPaths paths) : m_paths(std::move(paths)) {}

    std::vector<RemovableDrive> removableDrives() const override;
    FormatResult formatFat(const RemovableDrive& drive) override;

    // What a mount table line tells about one mount.
    struct MountEntry {
        QString deviceNumber; // "major:minor"
        QString mountPoint;
        bool readOnly = false;
    };
    static std::optional<MountEntry> parseMountEntry(QByteArrayView line);
    // How an error name of udisks2 or the bus is reported.
    static FormatResult::Status statusOfError(const QString& errorName);

private:
    SystemPaths m_paths;
};

} // namespace platform

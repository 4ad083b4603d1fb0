#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace platform {

// What the program takes from the system about drives and volumes. The
// production object reads the system's mount table, the links of the
// by-uuid folder and boot sectors; tests point the three paths at prepared
// files or derive a fake.
//
// Listing removable drives with size and medium and formatting a card (card
// management) will be further virtual members here.
class Drives {
public:
    struct SystemPaths {
        QString mountTable = QStringLiteral("/proc/self/mountinfo");
        QString uuidLinks = QStringLiteral("/dev/disk/by-uuid");
    };

    struct Mount {
        QString mountPoint;
        QString fileSystem;
        QString source; // device the file system lives on, e.g. /dev/sdb1
    };

    Drives() = default;
    explicit Drives(SystemPaths paths) : m_paths(std::move(paths)) {}
    virtual ~Drives() = default;

    // Volume serial number of the FAT file system that holds path (a file
    // or folder); nullopt when it cannot be read or the file system is not FAT.
    virtual std::optional<quint32> volumeSerial(const QString& path) const;

    // The mount that holds path: the longest mount point that contains it;
    // of equal ones the last mounted.
    std::optional<Mount> mountOf(const QString& path) const;
    // The serial that the by-uuid link of device tells (link names like
    // "1A2B-3C4D" are FAT serials).
    std::optional<quint32> serialFromUuidLinks(const QString& device) const;
    // Reads the first sector of device when the user may read it.
    static std::optional<quint32> serialFromDevice(const QString& device);
    // The FAT12/16/32 volume serial of a boot sector; nullopt when the sector
    // is not a FAT boot sector with an extended boot signature.
    static std::optional<quint32> serialFromBootSector(QByteArrayView sector);

    // One line of the mount table; nullopt for a line that cannot be parsed.
    static std::optional<Mount> parseMountLine(QByteArrayView line);
    // "1A2B-3C4D" → 0x1A2B3C4D; nullopt for any other form.
    static std::optional<quint32> serialFromUuidName(const QString& name);

private:
    SystemPaths m_paths;
};

} // namespace platform

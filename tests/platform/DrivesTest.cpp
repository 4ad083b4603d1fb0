/*
 * Checks how the volume serial of a FAT card is found, either read from the boot sector of a
 * device or image, or taken from the name of a by-uuid link that points at a mount's source. It
 * also checks how a path is matched to its mount through a table in /proc/self/mountinfo format.
 * The fixture builds real FAT images with mkfs.vfat and writes its own mount tables and by-uuid
 * directories into a temporary directory. It hands both paths to Drives, so only the
 * DrivesMountTable tests depend on the running system.
 */
#include "platform/Drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Drives;

namespace {

// FAT images made by dosfstools' mkfs.vfat, as a card formatted on Linux.
class DrivesTest : public ::testing::Test {
protected:
    QString path(const QString& name) const {
        // Resolves links in the temporary directory's own path, so the mount points written into a
        // table and the paths queried later are in the same resolved form.
        return QFileInfo(m_dir.path()).canonicalFilePath() + "/" + name;
    }

    // kib: image size in KiB; serial as mkfs.vfat -i takes it (8 hex digits)
    QString makeFat(const QString& name, int fatBits, const QString& serial, int kib) {
        // When a path list is given, only those directories are searched; sbin directories are
        // often missing from a user's PATH.
        const QString mkfs =
            QStandardPaths::findExecutable("mkfs.vfat", {"/usr/sbin", "/sbin", "/usr/local/sbin"});
        EXPECT_FALSE(mkfs.isEmpty()) << "mkfs.vfat (dosfstools) is not installed";
        QProcess process;
        // -F picks the FAT width, -i sets the volume serial, -C creates the image as a file, and
        // the last argument is its size in KiB.
        process.start(mkfs, {"-F", QString::number(fatBits), "-i", serial, "-C", path(name),
                             QString::number(kib)});
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return path(name);
    }

    QByteArray bootSector(const QString& image) {
        QFile file(image);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The first 512 bytes are the boot sector, which ends with the 55 AA signature at offsets
        // 510 and 511.
        return file.read(512);
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path(name);
    }

    // A mount table with the given (mount point, source) lines after the root.
    Drives drivesWith(const QList<std::pair<QString, QString>>& mounts) {
        // The root line's source device does not exist, so any path outside the listed mounts
        // falls on a mount that yields no serial.
        QByteArray table = "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/nicht-da rw\n";
        // Each card line gets its own mount ID, counting up from 30, and names the root's ID 21 as
        // its parent.
        int id = 30;
        for (const auto& [mountPoint, source] : mounts) {
            QByteArray escaped = mountPoint.toUtf8();
            // The kernel writes a space in a mount point as \040, so the table does the same and
            // the parser's unescaping gets exercised.
            escaped.replace(" ", "\\040");
            table += QByteArray::number(id++) + " 21 8:17 / " + escaped +
                     " rw,nosuid,nodev shared:7 master:2 - vfat " + source.toUtf8() +
                     " rw,uid=1000,fmask=0022\n";
        }
        writeFile("mountinfo", table);
        QDir().mkpath(path("by-uuid"));
        // Drives reads the given mount table and by-uuid directory instead of the system's own.
        return Drives({path("mountinfo"), path("by-uuid")});
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DrivesTest, SerialFromBootSectorsOfRealImages) {
    const struct {
        int fatBits;
        const char* serial;
        int kib;
        quint32 value;
    } cases[] = {
        {12, "1A2B3C4D", 1440, 0x1A2B3C4D},
        {16, "0000ABCD", 20480, 0x0000ABCD},
        {32, "FEDCBA98", 40960, 0xFEDCBA98},
    };
    for (const auto& c : cases) {
        const QString image =
            makeFat(QString("fat%1.img").arg(c.fatBits), c.fatBits, c.serial, c.kib);
        EXPECT_EQ(Drives::serialFromBootSector(bootSector(image)), c.value) << c.fatBits;
        // serialFromDevice is given the image file's path and reads the same boot sector from it.
        EXPECT_EQ(Drives::serialFromDevice(image), c.value) << c.fatBits;
    }
}

TEST_F(DrivesTest, DamagedOrForeignBootSectorsHaveNoSerial) {
    const QByteArray fat16 = bootSector(makeFat("fat16.img", 16, "12345678", 20480));
    const QByteArray fat32 = bootSector(makeFat("fat32.img", 32, "12345678", 40960));
    ASSERT_EQ(Drives::serialFromBootSector(fat16), 0x12345678u);
    // The sector is taken by value, so each case patches its own copy and fat16 and fat32 stay
    // intact.
    auto patched = [](QByteArray sector, int offset, char value) {
        sector[offset] = value;
        return sector;
    };
    const struct {
        const char* what;
        QByteArray sector;
    } cases[] = {
        {"no 55 AA at the end", patched(fat16, 510, 0)},
        {"55 AA swapped", patched(patched(fat16, 510, char(0xAA)), 511, 0x55)},
        {"FAT16 without extended boot signature", patched(fat16, 0x26, 0x28)},
        {"FAT32 without extended boot signature", patched(fat32, 0x42, 0)},
        {"FAT32 sector claiming a 16-bit FAT size", patched(fat32, 0x16, 1)},
        {"cut short", fat16.first(300)},
        {"all zeros (ext4 and others)", QByteArray(512, '\0')},
        {"empty", QByteArray()},
    };
    // Each case breaks one thing: the end signature, the extended boot signature byte (0x26 on
    // FAT12/16, 0x42 on FAT32), the 16-bit sectors-per-FAT field at 0x16 that FAT32 leaves zero,
    // or the sector's length.
    for (const auto& c : cases)
        EXPECT_EQ(Drives::serialFromBootSector(c.sector), std::nullopt) << c.what;
    // A missing file and a directory both give no serial.
    EXPECT_EQ(Drives::serialFromDevice(path("fehlt.img")), std::nullopt);
    EXPECT_EQ(Drives::serialFromDevice(m_dir.path()), std::nullopt);
}

TEST_F(DrivesTest, VolumeSerialOfTheMountHoldingThePath) {
    const QString image = makeFat("sdb1", 16, "0BADCAFE", 20480);
    QDir().mkpath(path("media/SD Karte/ordner"));
    QDir().mkpath(path("media/SD Kartex"));
    // The space in the card's mount point goes into the table escaped, and the sibling directory
    // with the same prefix gets no mount line of its own.
    const Drives drives = drivesWith({{path("media/SD Karte"), image}});

    // the device is readable here, so its boot sector tells the serial
    EXPECT_EQ(drives.volumeSerial(path("media/SD Karte/daten.txt")), 0x0BADCAFEu);
    EXPECT_EQ(drives.volumeSerial(path("media/SD Karte/ordner")), 0x0BADCAFEu);
    // The mount point itself belongs to the mount as well.
    EXPECT_EQ(drives.volumeSerial(path("media/SD Karte")), 0x0BADCAFEu);
    // a sibling whose name starts alike lies on the root file system
    EXPECT_EQ(drives.volumeSerial(path("media/SD Kartex/daten.txt")), std::nullopt);

    // a path through a link into the card
    ASSERT_TRUE(QFile::link(path("media/SD Karte"), path("karte")));
    // The link is resolved before matching, so a path whose text lies outside the mount point
    // still finds the card.
    EXPECT_EQ(drives.volumeSerial(path("karte/daten.txt")), 0x0BADCAFEu);
}

TEST_F(DrivesTest, ByUuidLinkNamesTheSerialWhenTheDeviceIsNotReadable) {
    const QString device = writeFile("sdc1", QByteArray(512, '\0')); // nothing to read there
    const QString other = writeFile("sda2", QByteArray(512, '\0'));
    QDir().mkpath(path("media/karte"));
    const Drives drives = drivesWith({{path("media/karte"), device}});
    // A zero-filled sector has no boot signature, so without a by-uuid link no serial is found.
    ASSERT_EQ(drives.volumeSerial(path("media/karte/daten.txt")), std::nullopt);

    // This link has the short serial form but points at another device, so it is ignored.
    ASSERT_TRUE(QFile::link(other, path("by-uuid/1111-2222")));
    ASSERT_TRUE(QFile::link("../sdc1", path("by-uuid/0b1e2c3d-4e5f-6071-8293-a4b5c6d7e8f9")));
    // The link to sdc1 carries a full UUID name, not the four-dash-four hex form, so it still
    // gives no serial.
    EXPECT_EQ(drives.volumeSerial(path("media/karte/daten.txt")), std::nullopt);

    ASSERT_TRUE(QFile::link("../sdc1", path("by-uuid/cafe-F00D"))); // relative, as udev makes them
    // cafe-F00D gives 0xCAFEF00D: the hex digits are read in either case and the dash is dropped.
    EXPECT_EQ(drives.volumeSerial(path("media/karte/daten.txt")), 0xCAFEF00Du);
}

TEST_F(DrivesTest, LaterAndLongerMountsWin) {
    const QString outer = makeFat("outer.img", 12, "11111111", 1440);
    const QString first = makeFat("first.img", 12, "22222222", 1440);
    const QString over = makeFat("over.img", 12, "33333333", 1440);
    QDir().mkpath(path("media/karte/tief"));
    const Drives drives = drivesWith(
        {{path("media"), outer}, {path("media/karte"), first}, {path("media/karte"), over}});
    // Two lines mount media/karte, and the later one, over.img, hides the first; the longer mount
    // point also beats media for anything below it.
    EXPECT_EQ(drives.volumeSerial(path("media/karte/daten.txt")), 0x33333333u);
    EXPECT_EQ(drives.volumeSerial(path("media/karte/tief/daten.txt")), 0x33333333u);
    // A path that lies only under media matches the outer mount.
    EXPECT_EQ(drives.volumeSerial(path("media/daten.txt")), 0x11111111u);
}

TEST_F(DrivesTest, NoSerialWithoutUsableMountTable) {
    QDir().mkpath(path("media/karte"));
    // A missing mount table gives no serial.
    EXPECT_EQ(Drives({path("fehlt"), path("by-uuid")}).volumeSerial(path("media/karte")),
              std::nullopt);
    // tmpfs as a source is no file to read and has no by-uuid link.
    const Drives tmpfs = drivesWith({{path("media/karte"), "tmpfs"}});
    EXPECT_EQ(tmpfs.volumeSerial(path("media/karte/daten.txt")), std::nullopt);

    // Malformed lines yield no mount for the path.
    writeFile("mountinfo", "kaputt\n\n30 21 8:17 /\n");
    EXPECT_EQ(Drives({path("mountinfo"), path("by-uuid")}).volumeSerial(path("media/karte")),
              std::nullopt);
}

TEST(DrivesMountTable, ReadsTheRunningSystemsTable) {
    // /proc/self/mountinfo reports size 0 and is read all the same.
    const Drives drives;
    // A default-constructed Drives reads the running system's table, and this file itself lies on
    // the proc mount.
    const auto proc = drives.mountOf("/proc/self/mountinfo");
    ASSERT_TRUE(proc.has_value());
    EXPECT_EQ(proc->mountPoint.toStdString(), "/proc");
    EXPECT_EQ(proc->fileSystem.toStdString(), "proc");
    const auto root = drives.mountOf("/");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->mountPoint.toStdString(), "/");
}

TEST(DrivesMountTable, ParsesAndUnescapesLines) {
    // \040 unescapes to a space and \134 to a backslash, matching how the kernel escapes them.
    const auto mount = Drives::parseMountLine(
        "36 35 8:17 / /media/Meine\\040Karte\\134x rw,nosuid shared:5 - vfat /dev/sdb1 rw");
    ASSERT_TRUE(mount.has_value());
    EXPECT_EQ(mount->mountPoint.toStdString(), "/media/Meine Karte\\x");
    EXPECT_EQ(mount->fileSystem.toStdString(), "vfat");
    EXPECT_EQ(mount->source.toStdString(), "/dev/sdb1");
    // A line with nothing after the file system type lacks the source field and is rejected.
    EXPECT_FALSE(Drives::parseMountLine("36 35 8:17 / /media rw - vfat").has_value());
    EXPECT_FALSE(Drives::parseMountLine("").has_value());

    // A serial is four hex digits, a dash and four more, read in either case; 1a2b-3c4d gives
    // 0x1A2B3C4D.
    EXPECT_EQ(Drives::serialFromUuidName("1A2B-3C4D"), 0x1A2B3C4Du);
    EXPECT_EQ(Drives::serialFromUuidName("1a2b-3c4d"), 0x1A2B3C4Du);
    // Rejected: no dash, a non-hex digit, five digits after the dash, longer dashed names, and a
    // leading plus sign.
    for (const char* name : {"1A2B3C4D", "1A2B-3C4G", "1A2B-3C4D5", "2020-01-01-12-00-00-00",
                             "0b1e2c3d-4e5f-6071-8293-a4b5c6d7e8f9", "+A2B-3C4D"})
        EXPECT_EQ(Drives::serialFromUuidName(name), std::nullopt) << name;
}

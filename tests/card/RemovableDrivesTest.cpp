/*
 * Checks which block devices SystemRemovableDrives lists as removable, and what it reports for
 * each: mount root, size, serial and read-only state. The fixture builds a fake sysfs block tree,
 * device folder, by-uuid links and mountinfo file in a temporary folder, and points SystemPaths at
 * them. One test reads the real /proc/self/mountinfo instead, with a fake disk whose device number
 * matches the file system of the temporary folder. Two further tests cover how udisks and D-Bus
 * error names map to FormatResult statuses, and a format request for a device the system does not
 * know.
 */
#include "platform/RemovableDrives.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using platform::FormatResult;
using platform::RemovableDrive;
using platform::SystemRemovableDrives;

namespace {

// A sysfs block tree, a device folder and a mount table laid out in a
// temporary folder as the kernel shows them.
class RemovableDrivesTest : public ::testing::Test {
protected:
    // Every fake system path is resolved inside m_dir.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The parent folders are created first. A failed open ends this helper through ASSERT_TRUE
    // before anything is written.
    void write(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
    }
    // A disk below its physical device folder, linked from sys/block as the
    // kernel does. attributes: removable, size (sectors), ro, dev, device/type.
    QString disk(const QString& physical, const QString& name,
                 const QList<std::pair<QString, QByteArray>>& attributes) {
        // The real folder lies below the physical device path, so the bus (usb, mmc, ata,
        // firewire) can be seen from the resolved path. Each attribute value gets a trailing
        // newline, as in sysfs.
        const QString folder = "sys/devices/" + physical + "/block/" + name;
        for (const auto& [attribute, value] : attributes)
            write(folder + "/" + attribute, value + "\n");
        QDir().mkpath(path("sys/block"));
        // sys/block/<name> is a symlink to the folder below sys/devices, as the kernel lays it
        // out.
        QFile::link(path(folder), path("sys/block/" + name));
        return folder;
    }
    // A partition is a subfolder of its disk with a partition file. Its dev value is what a
    // mountinfo line matches.
    void partition(const QString& diskFolder, const QString& name, const QByteArray& sectors,
                   const QByteArray& dev) {
        write(diskFolder + "/" + name + "/partition", "1\n");
        write(diskFolder + "/" + name + "/size", sectors + "\n");
        write(diskFolder + "/" + name + "/ro", "0\n");
        write(diskFolder + "/" + name + "/dev", dev + "\n");
    }
    // Only the mount table is passed in from outside, so a test can use either the fake file or
    // the real /proc one.
    SystemRemovableDrives drives(const QString& mountTable) const {
        SystemRemovableDrives::SystemPaths paths;
        paths.blockDevices = path("sys/block");
        paths.mountTable = mountTable;
        paths.uuidLinks = path("by-uuid");
        paths.deviceDir = path("dev");
        return SystemRemovableDrives(paths);
    }
    // The match is on "/" plus the name, so "sdb" does not match "/dev/sdb1".
    static const RemovableDrive* find(const std::vector<RemovableDrive>& all,
                                      const QString& device) {
        for (const RemovableDrive& drive : all)
            if (drive.device.endsWith("/" + device))
                return &drive;
        return nullptr;
    }

    // Everything the fixture writes lives here.
    QTemporaryDir m_dir;
};

} // namespace

// The drives listed are the partition sdb1 of the USB reader, the empty slot sdc, the partition of
// the built-in SD slot and the unpartitioned read-only sdd. The ATA disk, the eMMC storage with
// device/type MMC and sr0 with device/type 5 are left out.
TEST_F(RemovableDrivesTest, FindsCardReadersSlotsAndSticksButNoFixedOrOpticalDrives) {
    // USB card reader: slot with a mounted card, and an empty slot.
    const QString usb = disk("pci0/usb1/1-1/1-1:1.0/host6/target6:0:0/6:0:0:0", "sdb",
                             {{"removable", "1"},
                              {"size", "62500"},
                              {"ro", "0"},
                              {"dev", "8:16"},
                              {"device/type", "0"}});
    // Because sdb has a partition, the list shows sdb1 rather than sdb.
    partition(usb, "sdb1", "62464", "8:17");
    disk("pci0/usb1/1-1/1-1:1.0/host6/target6:0:0/6:0:0:1", "sdc",
         {{"removable", "1"}, {"size", "0"}, {"ro", "0"}, {"dev", "8:32"}, {"device/type", "0"}});
    // Built-in SD slot: removable 0, but an SD card on the MMC bus; its card
    // is not mounted, so its size comes from the FAT boot sector.
    const QString sd = disk("pci0/0000:00:1c.0/mmc_host/mmc0/mmc0:aaaa", "mmcblk0",
                            {{"removable", "0"},
                             {"size", "64000"},
                             {"ro", "0"},
                             {"dev", "179:0"},
                             {"device/type", "SD"}});
    // The SD card is represented by mmcblk0p1, and its size and serial come from the image written
    // below.
    partition(sd, "mmcblk0p1", "63488", "179:1");
    // Write-protected card without partitions, mounted read-only.
    disk("pci0/firewire/fw1/host7", "sdd",
         {{"removable", "1"},
          {"size", "64000"},
          {"ro", "1"},
          {"dev", "8:48"},
          {"device/type", "0"}});
    // Not removable: a hard disk, built-in eMMC storage, a DVD drive.
    disk("pci0/ata1/host0/target0:0:0/0:0:0:0", "sda",
         {{"removable", "0"},
          {"size", "976773168"},
          {"ro", "0"},
          {"dev", "8:0"},
          {"device/type", "0"}});
    disk("pci0/0000:00:1d.0/mmc_host/mmc1/mmc1:0001", "mmcblk1",
         {{"removable", "0"},
          {"size", "61071360"},
          {"ro", "0"},
          {"dev", "179:8"},
          {"device/type", "MMC"}});
    disk("pci0/ata2/host1/target1:0:0/1:0:0:0", "sr0",
         {{"removable", "1"},
          {"size", "2097151"},
          {"ro", "0"},
          {"dev", "11:0"},
          {"device/type", "5"}});

    QDir().mkpath(path("dev"));
    // The test needs mkfs.vfat. It writes a FAT image of 31744 KiB to dev/mmcblk0p1, with volume
    // id 12345678 and 4 sectors per cluster, which gives 2048-byte clusters.
    ASSERT_EQ(QProcess::execute(
                  "mkfs.vfat", {"-i", "12345678", "-s", "4", "-C", path("dev/mmcblk0p1"), "31744"}),
              0);
    // The mounted partition's device file holds only zeros. Its serial therefore comes from the
    // by-uuid link name: 1A2B-3C4D is read as 0x1A2B3C4D.
    write("dev/sdb1", QByteArray(512, '\0'));
    QDir().mkpath(path("by-uuid"));
    QFile::link(path("dev/sdb1"), path("by-uuid/1A2B-3C4D"));

    const QString card = path("media/KARTE 1");
    const QString locked = path("media/LOCKED");
    QDir().mkpath(card);
    QDir().mkpath(locked);
    // mountinfo writes a space in a mount point as \040, so the reader has to unescape it to get
    // "KARTE 1".
    const QByteArray escapedCard = QFile::encodeName(card).replace(" ", "\\040");
    // The ext4 root with 8:2 has no entry in the block tree. The entries 8:17 and 8:48 are the dev
    // values of sdb1 and sdd.
    write("mountinfo", "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                       "40 22 8:17 / " +
                           escapedCard +
                           " rw,nosuid,nodev shared:2 - vfat /dev/sdb1 rw,uid=1000\n"
                           "41 22 8:48 / " +
                           QFile::encodeName(locked) + " ro,nosuid shared:3 - vfat /dev/sdd ro\n");

    const std::vector<RemovableDrive> all = drives(path("mountinfo")).removableDrives();
    QStringList devices;
    for (const RemovableDrive& drive : all)
        devices << QFileInfo(drive.device).fileName();
    // Only the device file names are compared, in this order.
    EXPECT_EQ(devices, QStringList({"mmcblk0p1", "sdb1", "sdc", "sdd"}));

    const RemovableDrive* mounted = find(all, "sdb1");
    ASSERT_NE(mounted, nullptr);
    EXPECT_EQ(mounted->root, card);
    EXPECT_EQ(mounted->name(), card);
    // A mounted medium's size is taken from the file system at its mount root.
    EXPECT_EQ(mounted->size, quint64(QStorageInfo(card).bytesTotal()));
    EXPECT_EQ(mounted->serial, std::optional<quint32>(0x1A2B3C4D));
    EXPECT_FALSE(mounted->readOnly);

    const RemovableDrive* empty = find(all, "sdc");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->hasMedium());
    EXPECT_EQ(empty->root, "");
    // With no medium and no root, name() falls back to the device path.
    EXPECT_EQ(empty->name(), path("dev/sdc"));

    const RemovableDrive* slot = find(all, "mmcblk0p1");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->root, "");
    EXPECT_EQ(slot->serial, std::optional<quint32>(0x12345678));
    // Data clusters of 2048 bytes: somewhat less than the 31 744 KiB image.
    EXPECT_EQ(slot->size % 2048, 0u);
    EXPECT_LT(slot->size, 31744u * 1024);
    EXPECT_GT(slot->size, 31744u * 1024 * 95 / 100);

    const RemovableDrive* protectedCard = find(all, "sdd");
    ASSERT_NE(protectedCard, nullptr);
    EXPECT_TRUE(protectedCard->readOnly);
    EXPECT_EQ(protectedCard->root, locked);
}

// The fake disk's dev value is the major:minor of the file system holding m_dir. The real mount
// table therefore has to yield a root on that same device.
TEST_F(RemovableDrivesTest, FindsTheMountOfADriveInTheSystemsOwnMountTable) {
    // A /proc file reports size 0: the whole table must still be read. The
    // drive's device number is that of the file system holding this folder.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(m_dir.path()).constData(), &status), 0);
    const QByteArray number =
        QByteArray::number(major(status.st_dev)) + ":" + QByteArray::number(minor(status.st_dev));
    disk("pci0/usb1/1-2/host8", "sde",
         {{"removable", "1"},
          {"size", "62500"},
          {"ro", "0"},
          {"dev", number},
          {"device/type", "0"}});

    // The real mountinfo is a file that reports size 0. A reader that sizes its buffer from the
    // file size would find no mount here.
    const std::vector<RemovableDrive> all = drives("/proc/self/mountinfo").removableDrives();
    ASSERT_EQ(all.size(), 1u);
    ASSERT_FALSE(all[0].root.isEmpty());
    struct stat rootStatus {};
    ASSERT_EQ(::stat(QFile::encodeName(all[0].root).constData(), &rootStatus), 0);
    EXPECT_EQ(rootStatus.st_dev, status.st_dev);
}

// Names for a missing service or bus map to ServiceMissing. Authorization and access-denied names
// map to Refused. Other udisks errors map to Failed.
TEST(RemovableDrivesErrors, UdisksAndBusErrorsAreToldApart) {
    const std::pair<const char*, FormatResult::Status> cases[] = {
        {"org.freedesktop.DBus.Error.ServiceUnknown", FormatResult::Status::ServiceMissing},
        {"org.freedesktop.DBus.Error.NoServer", FormatResult::Status::ServiceMissing},
        {"org.freedesktop.DBus.Error.Spawn.ChildExited", FormatResult::Status::ServiceMissing},
        {"org.freedesktop.UDisks2.Error.NotAuthorized", FormatResult::Status::Refused},
        {"org.freedesktop.UDisks2.Error.NotAuthorizedDismissed", FormatResult::Status::Refused},
        {"org.freedesktop.DBus.Error.AccessDenied", FormatResult::Status::Refused},
        {"org.freedesktop.UDisks2.Error.DeviceBusy", FormatResult::Status::Failed},
        {"org.freedesktop.UDisks2.Error.Failed", FormatResult::Status::Failed},
    };
    for (const auto& [name, status] : cases)
        EXPECT_EQ(SystemRemovableDrives::statusOfError(QString::fromLatin1(name)), status) << name;
}

// The default-constructed object uses the real system bus. Whichever way it fails, the result is
// not Done, has no root and carries a non-empty detail.
TEST(RemovableDrivesFormat, DeviceUnknownToTheSystemIsNeitherFormattedNorCalledDone) {
    // Through the real system bus: without one (or without udisks2) the
    // service is missing; with it, the device is unknown.
    RemovableDrive drive;
    drive.device = "/nonexistent/travio-test-card";
    drive.size = 32'000'000;
    SystemRemovableDrives system;
    const FormatResult result = system.formatFat(drive);
    EXPECT_NE(result.status, FormatResult::Status::Done);
    EXPECT_EQ(result.root, "");
    EXPECT_FALSE(result.detail.isEmpty());
}

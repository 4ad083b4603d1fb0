#pragma once

#include <QString>

namespace testsupport {

// A FAT file system image made by mkfs.vfat (dosfstools) with a chosen volume
// serial, mounted on a folder for the lifetime of the object: through the
// kernel when it can mount FAT, otherwise through FUSE (fusefat), with the
// image named as the mount's source so that the mount table points at it as
// it points at a card's device. Unmounted again on destruction.
class MountedFatImage {
public:
    // serialHex: eight hex digits as mkfs.vfat -i takes them.
    MountedFatImage(const QString& image, const QString& mountPoint, const QString& serialHex,
                    int kib = 8192);
    ~MountedFatImage();
    MountedFatImage(const MountedFatImage&) = delete;
    MountedFatImage& operator=(const MountedFatImage&) = delete;

    bool mounted() const { return m_mounted; }
    // Why the image could not be made or mounted (empty when mounted).
    const QString& whyNot() const { return m_whyNot; }
    const QString& mountPoint() const { return m_mountPoint; }

private:
    QString m_mountPoint;
    QString m_whyNot;
    bool m_mounted = false;
    bool m_fuse = false;
};

} // namespace testsupport

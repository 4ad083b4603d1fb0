#pragma once

#include "platform/Drives.h"
#include "platform/RemovableDrives.h"

#include <QDir>
#include <QFile>
#include <optional>
#include <vector>

namespace testsupport {

// Removable drives as folders of the test: a drive's root is a folder, its
// serial what volumeSerial tells for paths below it. Formatting empties the
// folder and gives the card a new serial, as a real format does.
class FakeRemovableDrives : public platform::Drives, public platform::RemovableDrives {
public:
    std::vector<platform::RemovableDrive> drives;
    // What formatFat answers; Done by default.
    platform::FormatResult::Status formatStatus = platform::FormatResult::Status::Done;
    QString formatDetail;
    // The root formatFat reports; the drive's own root when empty.
    QString rootAfterFormat;
    std::vector<QString> formatted; // devices formatted, in order

    platform::RemovableDrive& add(const QString& device, const QString& root, quint64 size,
                                  quint32 serial = 0) {
        platform::RemovableDrive drive;
        drive.device = device;
        drive.root = root;
        drive.size = size;
        if (size > 0)
            drive.serial = serial;
        if (!root.isEmpty())
            QDir().mkpath(root);
        drives.push_back(drive);
        return drives.back();
    }

    std::vector<platform::RemovableDrive> removableDrives() const override { return drives; }

    platform::FormatResult formatFat(const platform::RemovableDrive& drive) override {
        formatted.push_back(drive.device);
        platform::FormatResult result;
        result.status = formatStatus;
        result.detail = formatDetail;
        if (formatStatus != platform::FormatResult::Status::Done)
            return result;
        for (platform::RemovableDrive& own : drives) {
            if (own.device != drive.device)
                continue;
            QDir root(own.root);
            for (const QString& name : root.entryList(QDir::Files | QDir::NoDotAndDotDot))
                root.remove(name);
            own.serial = own.serial.value_or(0) + 1;
        }
        result.root = rootAfterFormat.isEmpty() ? drive.root : rootAfterFormat;
        return result;
    }

    std::optional<quint32> volumeSerial(const QString& path) const override {
        const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
        for (const platform::RemovableDrive& drive : drives) {
            if (!drive.root.isEmpty() && absolute.startsWith(QDir::cleanPath(drive.root)))
                return drive.serial;
        }
        return std::nullopt;
    }
};

} // namespace testsupport

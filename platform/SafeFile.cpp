/*
 * Wraps POSIX file calls for copying, flushing, replacing, removing and probing files, reporting
 * each failure as a FileError whose German message names the file and the system's reason.
 * Descriptors are held in Fd so that every early throw closes them. copyFileFlushed streams the
 * content through copyContent, then fsyncs and closes the target, and removes the target on any
 * failure. replaceFile flushes the source before renaming it, then flushes the target's directory.
 */
#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// strerror gives its text in the locale's encoding, so it is decoded as local 8-bit.
QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The message reads as what, the path in German quotes, then the system's reason.
[[noreturn]] void fail(const QString& what, const QString& path, int error) {
    throw FileError(QStringLiteral("%1 „%2“: %3").arg(what, path, systemError(error)));
}

// Closes the descriptor when the scope ends.
class Fd {
public:
    explicit Fd(int fd) : fd(fd) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Hands the descriptor over and leaves -1, so the destructor skips it and the caller can check
    // the result of close itself.
    int release() {
        const int result = fd;
        fd = -1;
        return result;
    }
    int fd;
};

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

void flushDescriptor(int fd, const QString& path) {
    if (::fsync(fd) != 0)
        fail(QStringLiteral("Die Datei kann nicht auf den Datenträger geschrieben werden"), path,
             errno);
}

// Copies with the kernel's in-place copy where it can, otherwise through a buffer.
void copyContent(int in, int out, qint64 total, const QString& from, const QString& to,
                 const CopyProgress& progress) {
    constexpr size_t kChunk = 8 * 1024 * 1024;
    qint64 done = 0;
    bool kernelCopy = true;
    std::vector<char> buffer;
    // The kernel copy stops once total bytes are done; the buffered path ignores total and reads
    // until end of file.
    while (done < total || !kernelCopy) {
        ssize_t copied = -1;
        if (kernelCopy) {
            // With null offsets both file positions advance, so a fall back to read after some
            // kernel copies goes on from where they stopped.
            copied = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
            if (copied < 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
                // These errors mean the kernel cannot copy between these files (for example across
                // file systems), so the rest goes through the buffer.
                kernelCopy = false;
                continue;
            }
            if (copied < 0)
                fail(QStringLiteral("Fehler beim Kopieren nach"), to, errno);
        } else {
            if (buffer.empty())
                buffer.resize(1024 * 1024);
            const ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                fail(QStringLiteral("Die Datei kann nicht gelesen werden"), from, errno);
            }
            copied = got;
            // A write may take fewer bytes than asked; the loop writes the rest of the chunk until
            // all got bytes are out.
            for (ssize_t written = 0; written < got;) {
                const ssize_t w = ::write(out, buffer.data() + written, size_t(got - written));
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    fail(QStringLiteral("Fehler beim Kopieren nach"), to, errno);
                }
                written += w;
            }
        }
        if (copied == 0)
            break;
        done += copied;
        if (progress)
            progress(done, total);
    }
    // A source that ends before the size taken at the start counts as shrunk while copying.
    if (done < total)
        throw FileError(QStringLiteral("Die Datei „%1“ wurde beim Kopieren kürzer.").arg(from));
}

} // namespace

void copyFileFlushed(const QString& from, const QString& to, const CopyProgress& progress) {
    Fd in(::open(encoded(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        fail(QStringLiteral("Die Datei kann nicht gelesen werden"), from, errno);
    // The size from fstat is the total handed to copyContent and to the progress callback.
    struct stat info {};
    if (::fstat(in.fd, &info) != 0)
        fail(QStringLiteral("Die Datei kann nicht gelesen werden"), from, errno);
    // The target is created with owner-only rights (0600) and truncated if it exists.
    Fd out(::open(encoded(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.fd < 0)
        fail(QStringLiteral("Die Datei kann nicht angelegt werden"), to, errno);
    try {
        copyContent(in.fd, out.fd, qint64(info.st_size), from, to, progress);
        flushDescriptor(out.fd, to);
        // The close result is checked, since a write error may show only on close.
        if (::close(out.release()) != 0)
            fail(QStringLiteral("Fehler beim Kopieren nach"), to, errno);
    } catch (...) {
        ::unlink(encoded(to).constData());
        // The partly written target is unlinked before the error goes on to the caller.
        throw;
    }
}

void flushFile(const QString& path) {
    Fd fd(::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0)
        fail(QStringLiteral("Die Datei kann nicht geöffnet werden"), path, errno);
    flushDescriptor(fd.fd, path);
}

void replaceFile(const QString& from, const QString& to) {
    // The source's data reaches the disk before the rename, so the new name never points at
    // unflushed content.
    flushFile(from);
    if (::rename(encoded(from).constData(), encoded(to).constData()) != 0)
        fail(QStringLiteral("Die Datei kann nicht ersetzt werden"), to, errno);
    // The new directory entry must reach the disk as well.
    const QString dir = QFileInfo(to).absolutePath();
    // A directory is opened read-only to fsync it, which writes the renamed entry to the disk.
    Fd dirFd(::open(encoded(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.fd >= 0)
        ::fsync(dirFd.fd);
}

void removeIfPresent(const QString& path) {
    const QByteArray name = encoded(path);
    if (::unlink(name.constData()) == 0 || errno == ENOENT)
        return;
    // Kept now, because lstat below overwrites errno.
    const int error = errno;
    // A read-only file system refuses even to remove what is not there.
    struct stat info {};
    // Only a file that lstat also finds missing counts as removed; otherwise the unlink error is
    // reported.
    if (::lstat(name.constData(), &info) != 0 && errno == ENOENT)
        return;
    fail(QStringLiteral("Die Datei kann nicht entfernt werden"), path, error);
}

bool canWriteInto(const QString& dir) {
    return ::access(encoded(dir).constData(), W_OK | X_OK) == 0;
}

// F_GETLK reports a lock that would conflict with a write lock over the whole file; locks of this
// process never conflict, and l_type comes back as F_UNLCK when none does.
bool lockedByAnotherProcess(const QString& path) {
    Fd fd(::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // the whole file and beyond, where the engine's lock bytes lie
    return ::fcntl(fd.fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

} // namespace platform

/*
 * Wraps one descriptor of a lock file and takes or drops byte-range locks on it without waiting.
 * set fills an flock record and asks for an open-file-description lock. tryShared, tryExclusive
 * and release differ only in the lock type they pass.
 */
#include "LockFile.h"

#include "DataError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kovario {

LockFile::LockFile(const QString& path) {
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw DataError(QStringLiteral("No se puede abrir archivo: %1 (%2)")
                            .arg(path, QString::fromLocal8Bit(strerror(errno))));
}

LockFile::~LockFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool LockFile::set(short type, long long offset, long long length) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    // Open-file-description locks require l_pid to be 0. A call interrupted by a signal is
    // retried; any other failure, a conflicting lock included, returns false.
    fl.l_pid = 0;
    for (;;) {
        if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
        if (errno == EINTR) continue;
        return false;
    }
}

bool LockFile::tryShared(long long offset, long long length) { return set(F_RDLCK, offset, length); }
bool LockFile::tryExclusive(long long offset, long long length) { return set(F_WRLCK, offset, length); }
void LockFile::release(long long offset, long long length) { set(F_UNLCK, offset, length); }

}  // namespace kovario

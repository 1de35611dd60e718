#pragma once
// Byte-range locks on a lock file, owned by one open file description: they
// conflict with every other holder, in this process or another, and vanish when
// the holder closes the file or dies.

#include <QString>
#include <set>

namespace kovario {

class LockFile {
public:
    // Byte offsets: the open marker, then one byte per record number.
    static constexpr long long kOpenMarker = 0;
    static constexpr long long kFirstRecord = 1;
    static constexpr long long kRecordSpan = 1LL << 40;
    // Held by the session using a temporary working copy, on the copy itself
    // (far from the bytes the database library locks): free once it is gone.
    static constexpr long long kOwnerMarker = 1LL << 42;

    explicit LockFile(const QString& path);  // throws DataError when it cannot be opened
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    bool tryShared(long long offset, long long length);
    bool tryExclusive(long long offset, long long length);
    void release(long long offset, long long length);

private:
    bool set(short type, long long offset, long long length);
    int fd_ = -1;
};

}  // namespace kovario

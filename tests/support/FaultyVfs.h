#pragma once
// A SQLite VFS over the system's own that fails on request, so tests can give
// the preference store a full disk, failing media or a file that will not open
// without needing any of them. While the object lives it is the default VFS:
// every connection opened meanwhile goes through it, and must be closed before
// the object goes away.
//
// A write fault fails every write, truncation and sync, and the growth of the
// shared-memory index beside a WAL database (which is what a full disk stops
// first when a store is opened: SQLite grows that file itself, outside xWrite).
#include <sqlite3.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>

namespace testsupport {

class FaultyVfs {
public:
    FaultyVfs() : _real(sqlite3_vfs_find(nullptr)) {
        if (_real == nullptr) throw std::runtime_error("no default SQLite VFS");
        _vfs = *_real;
        _vfs.pNext = nullptr;
        _vfs.zName = "fabula-faulty";
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
        _vfs.pAppData = this;
        _vfs.xOpen = &OpenFile;
        sqlite3_vfs_register(&_vfs, 1);
    }
    ~FaultyVfs() {
        sqlite3_vfs_unregister(&_vfs);
        sqlite3_vfs_register(_real, 1);
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // code is what SQLite's own VFS would answer: SQLITE_FULL for a full disk,
    // SQLITE_IOERR_WRITE / _READ for failing media, SQLITE_CANTOPEN.
    void FailWrites(int code) { _writeFault = code; }
    void FailReads(int code) { _readFault = code; }
    void FailOpens(int code) { _openFault = code; }  // of database files, not their companions
    void Heal() { _writeFault = _readFault = _openFault = SQLITE_OK; }
    // Calls that were made to fail so far.
    int Failures() const { return _failures; }

private:
    // SQLite allocates szOsFile bytes per open file: this header, then the
    // real VFS's own file object.
    struct File {
        sqlite3_file base;
        FaultyVfs* owner;
        const char* name;  // valid while the file is open
        sqlite3_file* real;
    };

    static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
    static sqlite3_file* Real(sqlite3_file* file) { return Of(file)->real; }
    static int Fail(sqlite3_file* file, int code) {
        ++Of(file)->owner->_failures;
        return code;
    }
    int WriteFault() const { return _writeFault; }

    static int OpenFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FaultyVfs*>(vfs->pAppData);
        File* ours = Of(file);
        ours->base.pMethods = nullptr;
        ours->owner = self;
        ours->name = name;
        ours->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        ours->real->pMethods = nullptr;
        if ((flags & SQLITE_OPEN_MAIN_DB) != 0 && self->_openFault != SQLITE_OK) {
            ++self->_failures;
            return self->_openFault;
        }
        const int code = self->_real->xOpen(self->_real, name, ours->real, flags, outFlags);
        // SQLite closes the file whenever pMethods is set, even after a failure.
        if (ours->real->pMethods != nullptr) ours->base.pMethods = &METHODS;
        return code;
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        if (Of(f)->owner->_readFault != SQLITE_OK) return Fail(f, Of(f)->owner->_readFault);
        return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        if (Of(f)->owner->WriteFault() != SQLITE_OK) return Fail(f, Of(f)->owner->WriteFault());
        return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (Of(f)->owner->WriteFault() != SQLITE_OK) return Fail(f, Of(f)->owner->WriteFault());
        return Real(f)->pMethods->xTruncate(Real(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) {
        if (Of(f)->owner->WriteFault() != SQLITE_OK) return Fail(f, Of(f)->owner->WriteFault());
        return Real(f)->pMethods->xSync(Real(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    static int ShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out) {
        // Growing the -shm file takes disk space; mapping what is there does not.
        if (extend != 0 && Of(f)->owner->WriteFault() != SQLITE_OK) {
            struct stat info {};
            const std::string shm = std::string(Of(f)->name) + "-shm";
            if (::stat(shm.c_str(), &info) != 0 ||
                info.st_size < static_cast<off_t>(region + 1) * static_cast<off_t>(regionSize)) {
                *out = nullptr;
                return Fail(f, SQLITE_IOERR_SHMSIZE);
            }
        }
        return Real(f)->pMethods->xShmMap(Real(f), region, regionSize, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        // No memory map while reads fail, so every read goes through Read.
        if (Of(f)->owner->_readFault != SQLITE_OK) {
            *out = nullptr;
            return SQLITE_OK;
        }
        return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
    }

    static constexpr sqlite3_io_methods METHODS = {
        3,
        Close,
        Read,
        Write,
        Truncate,
        Sync,
        FileSize,
        Lock,
        Unlock,
        CheckReservedLock,
        FileControl,
        SectorSize,
        DeviceCharacteristics,
        ShmMap,
        ShmLock,
        ShmBarrier,
        ShmUnmap,
        Fetch,
        Unfetch,
    };

    sqlite3_vfs* _real;
    sqlite3_vfs _vfs{};
    int _writeFault = SQLITE_OK;
    int _readFault = SQLITE_OK;
    int _openFault = SQLITE_OK;
    int _failures = 0;
};

}  // namespace testsupport

/*
 * Works by wrapping: the constructor copies the system VFS, replaces only its open call, and
 * registers the copy as default. FileOpen then gives SQLite a File shim whose method table checks
 * the static fault mask before forwarding to the real file stored right behind it. The mask, the
 * real VFS pointer and the method table are static, so use one instance at a time. Create it
 * before the store opens its file, and close connections made through it before it is destroyed,
 * because SQLite keeps a pointer to the VFS.
 */
#pragma once
// A SQLite VFS that passes every call to the system's VFS and fails the kinds of call a test asks
// for: opening a file, reading, writing, syncing or mapping the shared-memory index. Installed as
// the default VFS for its lifetime, so the store under test goes through it unchanged.

#include <sqlite3.h>

#include <cstring>

class FaultVfs {
  public:
    // The values are separate bits, so kinds combine: Write | Sync is 4 + 8 = 12, and 12 & 8 is
    // nonzero while 12 & 2 is zero, so syncs fail and reads still work.
    enum Fault : unsigned { None = 0, Open = 1, Read = 2, Write = 4, Sync = 8, ShmMap = 16 };

    FaultVfs() {
        s_real = sqlite3_vfs_find(nullptr);
        m_vfs = *s_real;
        m_vfs.zName = "fault";
        // SQLite allocates szOsFile bytes for a file handle. The sum leaves room for the shim and,
        // directly after it, the real VFS's own file object.
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
        m_vfs.pNext = nullptr;
        m_vfs.xOpen = &FileOpen;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    // The mask is static and would outlive the object, so it is reset here to keep faults from
    // leaking into the next test.
    ~FaultVfs() {
        sqlite3_vfs_unregister(&m_vfs);
        s_faults = None;
    }
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // The kinds of call that fail from now on (a mask of Fault).
    static void Fail(unsigned faults) { s_faults = faults; }

  private:
    // The base member must stay first: SQLite only sees a sqlite3_file pointer, and Real casts
    // that same pointer back to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static bool Failing(Fault fault) { return (s_faults & fault) != 0; }
    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int FileOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* shim = reinterpret_cast<File*>(file);
        // SQLite calls xClose on a failed open only if pMethods is set. Clearing it first lets the
        // injected failure return without a close on a real file that was never opened.
        shim->base.pMethods = nullptr;
        shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
        if (Failing(Open)) return SQLITE_CANTOPEN;
        const int rc = s_real->xOpen(s_real, name, shim->real, flags, outFlags);
        // This tests pMethods rather than rc, because a real open may fail and still leave methods
        // set. The shim then gets its table too, so SQLite's close reaches the real file.
        if (shim->real->pMethods) {
            // One method table per file kind is enough: every real file of this VFS shares its table.
            s_methods = *shim->real->pMethods;
            // The real methods expect their own file object, so even calls that inject no fault
            // need a forwarder that swaps the shim for the real file.
            s_methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
            s_methods.xRead = [](sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
                if (Failing(Read)) return SQLITE_IOERR_READ;
                return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
            };
            s_methods.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
                if (Failing(Write)) return SQLITE_FULL;
                return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
            };
            // Truncation shares the Write bit but reports an I/O error, where a failed write
            // reports a full disk.
            s_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                if (Failing(Write)) return SQLITE_IOERR_TRUNCATE;
                return Real(f)->pMethods->xTruncate(Real(f), size);
            };
            s_methods.xSync = [](sqlite3_file* f, int flags) {
                if (Failing(Sync)) return SQLITE_IOERR_FSYNC;
                return Real(f)->pMethods->xSync(Real(f), flags);
            };
            s_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return Real(f)->pMethods->xFileSize(Real(f), size);
            };
            s_methods.xLock = [](sqlite3_file* f, int lock) {
                return Real(f)->pMethods->xLock(Real(f), lock);
            };
            s_methods.xUnlock = [](sqlite3_file* f, int lock) {
                return Real(f)->pMethods->xUnlock(Real(f), lock);
            };
            s_methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
            };
            s_methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return Real(f)->pMethods->xFileControl(Real(f), op, arg);
            };
            s_methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
            s_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
                return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
            };
            s_methods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
                if (Failing(ShmMap)) return SQLITE_IOERR_SHMMAP;
                return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
            };
            s_methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            };
            s_methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            s_methods.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
                return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
            };
            // Memory-mapped reads would pass by xRead: none are offered.
            s_methods.iVersion = 2;
            shim->base.pMethods = &s_methods;
        }
        return rc;
    }

    sqlite3_vfs m_vfs{};
    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_io_methods s_methods{};
    static inline unsigned s_faults = None;
};

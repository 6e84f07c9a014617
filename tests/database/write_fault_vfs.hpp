#pragma once
// A file-system layer under SQLite that counts the writes of every database, journal and temporary file
// and, at a chosen write, either kills the process (as a user or the system ending the program would)
// or fails the write as a full disk does. It wraps the default layer, so the files are real ones; only
// its syncs do nothing, which a killed process never misses (the kernel keeps what was written).
#include <sqlite3.h>

#include <csignal>
#include <cstdint>
#include <map>

namespace corvela::test {

class WriteFaultVfs {
public:
    enum class Fault { none, kill, disk_full };

    // Becomes the default layer for connections opened from now on.
    static void install(Fault fault = Fault::none, std::int64_t at_write = 0) {
        state().fault = fault;
        state().left = at_write;
        state().writes = 0;
        static sqlite3_vfs vfs = [] {
            sqlite3_vfs copy = *sqlite3_vfs_find(nullptr);
            state().base = sqlite3_vfs_find(nullptr);
            copy.zName = "corvela-write-fault";
            copy.xOpen = open;
            return copy;
        }();
        sqlite3_vfs_register(&vfs, 1);
    }
    static void uninstall() { sqlite3_vfs_register(state().base, 1); }
    static std::int64_t writes() { return state().writes; }

private:
    struct State {
        sqlite3_vfs* base = nullptr;
        Fault fault = Fault::none;
        std::int64_t left = 0;
        std::int64_t writes = 0;
        std::map<const sqlite3_io_methods*, sqlite3_io_methods> patched;
        std::map<const sqlite3_io_methods*, const sqlite3_io_methods*> original;
    };
    static State& state() {
        static State s;
        return s;
    }

    // The base layer's file with its method table swapped for a copy whose write goes through us.
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
        const int rc = state().base->xOpen(state().base, name, file, flags, out_flags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        const sqlite3_io_methods* methods = file->pMethods;
        auto [it, inserted] = state().patched.try_emplace(methods, *methods);
        if (inserted) {
            it->second.xWrite = write;
            it->second.xSync = [](sqlite3_file*, int) { return SQLITE_OK; };
            state().original[&it->second] = methods;
        }
        file->pMethods = &it->second;
        return rc;
    }

    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        State& s = state();
        ++s.writes;
        if (s.fault != Fault::none && --s.left <= 0) {
            if (s.fault == Fault::kill) std::raise(SIGKILL);
            return SQLITE_FULL;
        }
        return s.original.at(file->pMethods)->xWrite(file, data, amount, offset);
    }
};

}  // namespace corvela::test

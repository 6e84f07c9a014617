#pragma once
// Another process inside a write transaction on the same file, as a second copy of the program or a
// database tool would be: a plain connection of its own, in a child of the test.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace corvela::test {

class LockHolder {
public:
    // How the transaction ends: when the test releases it (a rollback), or by itself about a second after
    // the test lets it go on, well within the busy timeout.
    enum class Ending { when_released, rolled_back_soon, committed_soon };

    // Runs the statements, the first of which begins the transaction, and waits until they are done.
    LockHolder(const std::filesystem::path& db_file, const std::string& statements,
               Ending ending = Ending::when_released) {
        int ready[2], told[2];
        if (pipe(ready) != 0 || pipe(told) != 0) throw std::runtime_error("pipe failed");
        std::fflush(nullptr);
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(told[1]);
            hold(db_file, statements, ending, ready[1], told[0]);
        }
        close(ready[1]);
        close(told[0]);
        told_ = told[1];
        char answer = 'n';
        (void)!::read(ready[0], &answer, 1);
        close(ready[0]);
        holding_ = answer == 'y';
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    // A test that ends before releasing it (a failed assertion) ends it this way.
    ~LockHolder() {
        if (told_ < 0) return;
        ::kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
        close(told_);
    }

    bool holding() const { return holding_; }
    // Starts the second after which a transaction that ends by itself ends.
    void go_on() const { (void)!::write(told_, "g", 1); }
    // Ends a transaction held until now, and waits for the process: whether it ended as it was to.
    bool release() {
        if (told_ < 0) return false;
        close(std::exchange(told_, -1));
        int status = 0;
        waitpid(child_, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    [[noreturn]] static void hold(const std::filesystem::path& db_file, const std::string& statements, Ending ending,
                                  int ready, int told) {
        sqlite3* db = nullptr;
        const bool began = sqlite3_open_v2(db_file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                           sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
                           sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        (void)!::write(ready, began ? "y" : "n", 1);
        close(ready);
        // Both return at the latest when the test closes its end.
        char signal;
        if (ending == Ending::when_released) {
            while (::read(told, &signal, 1) > 0) {
            }
        } else {
            (void)!::read(told, &signal, 1);
            ::sleep(1);
        }
        const bool ended =
            sqlite3_exec(db, ending == Ending::committed_soon ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) ==
            SQLITE_OK;
        sqlite3_close(db);
        _exit(began && ended ? 0 : 1);
    }

    pid_t child_ = -1;
    int told_ = -1;
    bool holding_ = false;
};

}  // namespace corvela::test

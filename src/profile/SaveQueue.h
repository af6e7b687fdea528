#pragma once
// Takes the profile's save-file writes off the game thread. The game encodes the profile (a
// fraction of a microsecond) and hands the bytes here; one writer thread, started at the first
// write, puts them on disk with Files::WriteAtomic (temporary, fsync, rename), whose flush to the
// disk costs far more than a frame can spare. When saves come faster than the disk, only the
// newest bytes still waiting are written: an older state that never started is dropped whole,
// never mixed with a newer one. The game thread learns how each write went from Take(), since the
// log is the game thread's.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace game {

class SaveQueue {
public:
    struct Outcome {
        std::uint64_t ticket = 0;
        bool saved = false;
        std::string path;  // set when the write failed
        std::string error;
    };

    SaveQueue() = default;
    // Writes what is still waiting, then stops the thread: nothing handed over is lost.
    ~SaveQueue();
    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;

    // Hands over the whole file. Bytes that are waiting and not yet being written are replaced;
    // a write to another file first waits for the one waiting, so no file misses its last state.
    // False, with `bytes` untouched, when the writer thread can't be started: the caller writes
    // them itself.
    bool Submit(std::uint64_t ticket, const std::string& path, std::vector<std::uint8_t>& bytes);
    // Returns once every write handed over has reached the disk or failed.
    void Wait();
    // Moves the outcomes of the writes finished since the last call into `out` (cleared first),
    // oldest first. Superseded states have none: they never reached the disk.
    void Take(std::vector<Outcome>& out);

    // The write itself, on whichever thread calls it: the crash journal's lines bracket it.
    static bool WriteNow(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error);

private:
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;  // something to write, or stop
    std::condition_variable m_Idle;  // nothing waiting and nothing being written
    std::thread m_Thread;
    bool m_HasPending = false;
    bool m_Writing = false;
    bool m_Stop = false;
    std::uint64_t m_PendingTicket = 0;
    std::string m_PendingPath;
    std::vector<std::uint8_t> m_PendingBytes;
    std::vector<Outcome> m_Finished;
};

}  // namespace game

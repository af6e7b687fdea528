#include "profile/SaveQueue.h"

#include <exception>
#include <system_error>

#include "platform/Files.h"
#include "profile/SaveJournal.h"

namespace game {

SaveQueue::~SaveQueue() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_one();
    // The thread drains what is waiting before it looks at m_Stop.
    if (m_Thread.joinable()) m_Thread.join();
}

bool SaveQueue::Submit(std::uint64_t ticket, const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> superseded;
    {
        std::unique_lock lock(m_Mutex);
        if (m_HasPending && m_PendingPath != path) m_Idle.wait(lock, [this] { return !m_HasPending; });
        if (!m_Thread.joinable()) {
            // The journal may log that it can't open; that belongs on this thread, not the writer's.
            SaveJournal::Open();
            try {
                m_Thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        superseded.swap(m_PendingBytes);
        m_PendingBytes = std::move(bytes);
        if (m_PendingPath != path) m_PendingPath = path;
        m_PendingTicket = ticket;
        m_HasPending = true;
    }
    m_Wake.notify_one();
    // `superseded` is freed here, outside the lock, so the writer never waits on it.
    return true;
}

void SaveQueue::Wait() {
    std::unique_lock lock(m_Mutex);
    m_Idle.wait(lock, [this] { return !m_HasPending && !m_Writing; });
}

void SaveQueue::Take(std::vector<Outcome>& out) {
    out.clear();
    std::lock_guard lock(m_Mutex);
    // Swapping keeps both vectors' room, so reporting costs no allocation once warmed up.
    out.swap(m_Finished);
}

bool SaveQueue::WriteNow(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
    SaveJournal::Pending(bytes);
    const bool saved = platform::Files::WriteAtomic(path, bytes, error);
    SaveJournal::Finished(bytes, saved);
    return saved;
}

void SaveQueue::Run() {
    std::vector<std::uint8_t> bytes;
    std::string path;
    std::unique_lock lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_HasPending || m_Stop; });
        if (!m_HasPending) return;  // stopping, and everything is written
        bytes.swap(m_PendingBytes);
        path = m_PendingPath;
        const std::uint64_t ticket = m_PendingTicket;
        m_HasPending = false;
        m_Writing = true;
        lock.unlock();

        Outcome outcome;
        outcome.ticket = ticket;
        try {
            outcome.saved = WriteNow(path, bytes, &outcome.error);
        } catch (const std::exception& e) {
            // Out of memory, most likely: an escaped exception would end the game with it.
            outcome.saved = false;
            outcome.error = e.what();
        }
        if (!outcome.saved) outcome.path = path;
        bytes.clear();

        lock.lock();
        m_Writing = false;
        m_Finished.push_back(std::move(outcome));
        if (!m_HasPending) m_Idle.notify_all();
    }
}

}  // namespace game

/*
 * A background thread polls the folder and handles at most one command per pass, while the test
 * reads the record through commands(); a mutex guards that record.
 */
#pragma once

// Answers keypad-exchange commands in a data folder as the program does,
// until destroyed: a query gets the given cameras' list, every command is
// recorded and acknowledged.

#include "remote/KeypadExchange.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace tavelo::test {

class KeypadResponder {
public:
    KeypadResponder(std::filesystem::path folder, std::vector<CameraProfiles> cameras)
        : m_folder(std::move(folder)), m_cameras(std::move(cameras)), m_thread([this] { loop(); }) {}
    // Waits for the pass in progress; destroying a thread that is still joinable would end the
    // process.
    ~KeypadResponder() {
        m_stop = true;
        m_thread.join();
    }
    KeypadResponder(const KeypadResponder&) = delete;
    KeypadResponder& operator=(const KeypadResponder&) = delete;

    // A copy, so the caller can walk it while the thread appends.
    std::vector<KeypadCommand> commands() {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }

private:
    void loop() {
        while (!m_stop) {
            if (const auto file = readKeypadCommandFile(m_folder)) {
                if (file->command.kind == KeypadCommandKind::QueryCameras)
                    (void)writeQueryResult(m_folder, composeQueryResult(m_cameras));
                {
                    // Recorded before the acknowledgement, so whoever has seen that finds the
                    // command in commands().
                    std::lock_guard lock(m_mutex);
                    m_commands.push_back(file->command);
                }
                (void)acknowledgeKeypadCommand(m_folder, *file);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::filesystem::path m_folder;
    std::vector<CameraProfiles> m_cameras;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<KeypadCommand> m_commands;
    // Stays last: members are initialised in declaration order, and loop() uses the others as soon
    // as the thread starts.
    std::thread m_thread;
};

} // namespace tavelo::test

#pragma once
// Reading several place tables at once: helper threads on read-only connections of their
// own, and the caller's thread on the caller's connection, so that every item is read even
// when no other connection can be opened. Each connection stays in its one thread.

#include "core/Database.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

// Calls read(connection, item) once for each item in 0..count-1, spread over the threads.
// read must not throw and must touch only what belongs to its item.
inline void readSideBySide(Database& db, size_t count, const std::function<void(Database&, size_t)>& read)
{
    std::atomic<size_t> next { 0 };
    auto readItems = [&](Database& connection) {
        for (size_t i = next++; i < count; i = next++)
            read(connection, i);
    };
    const size_t helpers = std::min(size_t(std::max(QThread::idealThreadCount(), 1) - 1), count > 0 ? count - 1 : 0);
    std::vector<std::thread> threads;
    const QString path = db.path();
    for (size_t h = 0; h < helpers; ++h) {
        threads.emplace_back([&readItems, path] {
            try {
                Database own = Database::openReadOnly(path);
                readItems(own);
            } catch (const std::exception&) {
                // The caller's thread reads what this one could not.
            }
        });
    }
    readItems(db);
    for (std::thread& thread : threads)
        thread.join();
}

#pragma once

#include <QString>

#include <stdexcept>

/// Data that cannot be read or written, with the cause in words for the user.
class KyIOError : public std::runtime_error
{
public:
    explicit KyIOError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

/// Runs `job`, and turns its failure into a KyIOError that reads: Cannot <verb> "<path>": <cause>
template <class Job>
auto kyWithFile(const char* verb, const QString& path, const Job& job)
{
    const auto failure = [&](const char* cause) {
        return KyIOError(QString("Cannot %1 \"%2\": %3").arg(verb, path, cause));
    };
    try {
        return job();
    } catch (const std::bad_alloc&) {
        throw failure("there is not enough memory");
    } catch (const std::exception& error) {
        throw failure(error.what());
    }
}

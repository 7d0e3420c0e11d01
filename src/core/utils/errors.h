#pragma once

#include <QString>
#include <stdexcept>

namespace vantor {

// Base of the failures the program carries as values: loaders catch these and
// put message() into their holder's state.
class VantorError : public std::runtime_error {
public:
    explicit VantorError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A value of the wrong JSON type where the format allows no fallback, or text
// that is not JSON at all.
class FormatError : public VantorError {
public:
    using VantorError::VantorError;
};

// An operation asked for something the current state does not have
// (for example an unknown paper id).
class StateError : public VantorError {
public:
    using VantorError::VantorError;
};

// A file could not be read or written.
class FileError : public VantorError {
public:
    using VantorError::VantorError;
};

// The text of any exception, for error lines and holder states.
QString errorText(const std::exception& error);

}  // namespace vantor

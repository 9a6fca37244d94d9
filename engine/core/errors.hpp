#pragma once

#include <stdexcept>

namespace engine {

// The error kinds that game and library rules raise. Each derives from the standard type that
// fits it, so callers may catch either.

// A required value is missing or empty.
class MissingValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A key was looked up that a map or list does not hold.
class KeyNotFoundError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A key was added twice to a map that holds each key once.
class DuplicateKeyError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A text is not a number of the expected form.
class FormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A number is outside the range of its type.
class OverflowError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A file could not be read or written.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine

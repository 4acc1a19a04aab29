#pragma once
// Errors travel as values: a text to show and a code that tells the kind. The
// text sits in `domain` for the record operations' sake; screens read it
// through message().

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace base {

struct Error {
    std::string domain;
    long code = 0;

    // The text to show the member.
    const std::string& message() const { return domain; }

    bool operator==(const Error&) const = default;
};

// Holds a value or an Error.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::move(value)) {}  // NOLINT: implicit by design
    Result(Error error) : data_(std::move(error)) {}  // NOLINT: implicit by design

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(data_); }
    const T& value() const& { return std::get<0>(data_); }
    T&& value() && { return std::get<0>(std::move(data_)); }
    const Error& error() const { return std::get<1>(data_); }
    T valueOr(T fallback) const { return ok() ? std::get<0>(data_) : std::move(fallback); }

private:
    std::variant<T, Error> data_;
};

// A Result with no value.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : error_(std::move(error)) {}  // NOLINT: implicit by design
    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *error_; }
    void ignore() const {}

private:
    std::optional<Error> error_;
};

}  // namespace base

// Returns the error of `expr` (a Status or Result) from the enclosing function.
#define KOVI_TRY(expr)                                \
    do {                                              \
        auto&& kovi_try_result_ = (expr);             \
        if (!kovi_try_result_.ok()) return kovi_try_result_.error(); \
    } while (0)

/*
 * Lets callers handle results of different data types through IOperationResult, with the data
 * passed as std::any. Success is derived from the absence of an error, so a new or reset result
 * already counts as successful. Error and data are independent: setting one does not change the
 * other.
 */
#pragma once
// The outcome of an operation: an error, or none (success), and optionally data.
#include <any>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/base/TypeName.h"

namespace core {

struct OperationError {
    std::string message;
};

class IOperationResult {
public:
    virtual ~IOperationResult() = default;
    virtual const std::optional<OperationError>& Error() const = 0;
    // Passing nullopt clears the error and makes the result successful again; an error with an
    // empty message is still a failure.
    virtual void SetError(std::optional<OperationError> error) = 0;
    virtual bool Success() const = 0;
    virtual std::any GetData() const = 0;
    virtual void Reset() = 0;
    virtual void SetData(const std::any& data) = 0;
};

// OperationResult<> (or plain `OperationResult r;`) has no data; OperationResult<T> carries a T.
template <class T = void>
class OperationResult;

template <>
class OperationResult<void> : public IOperationResult {
public:
    const std::optional<OperationError>& Error() const override { return _error; }
    void SetError(std::optional<OperationError> error) override { _error = std::move(error); }
    bool Success() const override { return !_error.has_value(); }
    std::any GetData() const override { return {}; }
    void Reset() override { _error.reset(); }
    // There is nowhere to keep data, so any value is ignored without an exception, unlike in the
    // typed version.
    void SetData(const std::any&) override {}

private:
    std::optional<OperationError> _error;
};

template <class T>
class OperationResult : public IOperationResult {
public:
    const std::optional<OperationError>& Error() const override { return _error; }
    void SetError(std::optional<OperationError> error) override { _error = std::move(error); }
    bool Success() const override { return !_error.has_value(); }
    std::any GetData() const override { return Data; }
    void Reset() override {
        Data = T{};
        _error.reset();
    }
    // Throws std::invalid_argument when `data` does not hold a T.
    void SetData(const std::any& data) override {
        // The type must match exactly: an int given to an OperationResult<long> throws. The check
        // comes before the assignment, so a rejected value leaves `Data` as it was.
        const T* value = std::any_cast<T>(&data);
        if (!value)
            throw std::invalid_argument("OperationResult of " + engine::TypeName<T>() + " cannot hold a " +
                                        engine::DemangleTypeName(data.type()));
        Data = *value;
    }

    T Data{};

private:
    std::optional<OperationError> _error;
};

}  // namespace core

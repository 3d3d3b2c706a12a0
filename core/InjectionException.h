#pragma once
#include <exception>
#include <stdexcept>
#include <string>

namespace core {

// The injector's error: a message and, optionally, the failure underneath.
class InjectionException : public std::runtime_error {
public:
    explicit InjectionException(const std::string& message, std::exception_ptr inner = nullptr)
        : std::runtime_error(message), _inner(std::move(inner)) {}
    const std::exception_ptr& Inner() const { return _inner; }
    // The inner error's message, or "" without one.
    std::string InnerMessage() const;

private:
    std::exception_ptr _inner;
};

}  // namespace core

#pragma once
// A 32-bit signed integer kept masked in memory: the bytes that hold it are
// the value XOR a key drawn once per run, so the plain number never sits in
// the object. This only defeats the naive memory search for an exact value
// (type the balance, search, spend, search again); the key lives in the same
// process, and anyone who reads the code or watches values change can undo
// it. It is a speed bump, not protection.
//
// Apart from its bytes it behaves as an int32_t: arithmetic wraps in two's
// complement (never undefined), it compares with other protected integers and
// plain ints, and it formats as decimal digits through engine::Format.
#include <compare>
#include <cstdint>
#include <iosfwd>

#include "engine/base/Format.h"

namespace services::player {

class ProtectedInt {
public:
    ProtectedInt() : ProtectedInt(0) {}
    ProtectedInt(int32_t value) : _masked(Mask(value)) {}  // NOLINT: converts like a plain int

    int32_t Value() const { return Unmask(_masked); }
    explicit operator int32_t() const { return Value(); }
    // Lets engine::Format / Log take it as a plain integer argument.
    operator engine::FormatArg() const { return engine::FormatArg(Value()); }

    ProtectedInt& operator=(int32_t value) {
        _masked = Mask(value);
        return *this;
    }
    ProtectedInt& operator+=(ProtectedInt other) { return *this = Wrap(Bits() + other.Bits()); }
    ProtectedInt& operator-=(ProtectedInt other) { return *this = Wrap(Bits() - other.Bits()); }
    ProtectedInt& operator++() { return *this += 1; }
    ProtectedInt& operator--() { return *this -= 1; }
    ProtectedInt operator++(int) {
        ProtectedInt before = *this;
        ++*this;
        return before;
    }
    ProtectedInt operator--(int) {
        ProtectedInt before = *this;
        --*this;
        return before;
    }
    ProtectedInt operator-() const { return Wrap(0u - Bits()); }

    friend ProtectedInt operator+(ProtectedInt a, ProtectedInt b) { return a += b; }
    friend ProtectedInt operator-(ProtectedInt a, ProtectedInt b) { return a -= b; }

    friend bool operator==(ProtectedInt a, ProtectedInt b) { return a._masked == b._masked; }
    friend std::strong_ordering operator<=>(ProtectedInt a, ProtectedInt b) { return a.Value() <=> b.Value(); }

    // The per-run key; exposed for tests that check the bytes are masked.
    static uint32_t Key();

private:
    uint32_t Bits() const { return static_cast<uint32_t>(Value()); }
    static ProtectedInt Wrap(uint32_t bits) { return ProtectedInt(static_cast<int32_t>(bits)); }
    static uint32_t Mask(int32_t value) { return static_cast<uint32_t>(value) ^ Key(); }
    static int32_t Unmask(uint32_t masked) { return static_cast<int32_t>(masked ^ Key()); }

    uint32_t _masked;
};

// For test output and streams: the plain decimal value.
std::ostream& operator<<(std::ostream& out, ProtectedInt value);

}  // namespace services::player

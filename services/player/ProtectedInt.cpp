#include "services/player/ProtectedInt.h"

#include <ostream>
#include <random>

namespace services::player {

uint32_t ProtectedInt::Key() {
    // Never 0, so a masked value never equals its plain value for every number.
    static const uint32_t key = [] {
        std::random_device device;
        uint32_t drawn = 0;
        while (drawn == 0) drawn = device();
        return drawn;
    }();
    return key;
}

std::ostream& operator<<(std::ostream& out, ProtectedInt value) {
    return out << value.Value();
}

}  // namespace services::player

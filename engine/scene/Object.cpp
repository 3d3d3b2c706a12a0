/*
 * Numbers objects from 1 and gives each a control block that its destructor clears, so handles
 * read null.
 */
#include "engine/scene/Object.h"

namespace engine {

namespace {
uint64_t NextInstanceId() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

Object::Object() : _control(std::make_shared<ObjectControl>()), _instanceId(NextInstanceId()) {
    _control->object = this;
}

Object::~Object() {
    _control->object = nullptr;
}

}  // namespace engine

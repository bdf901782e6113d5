/*
 * Gives each object a fresh id and its own life flag, which copying and assignment never carry
 * over.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {

namespace {
uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

Object::Object() : _id(NextId()), _life(std::make_shared<detail::Life>()) {}

Object::Object(const Object& other)
    : Name(other.Name), _id(NextId()), _life(std::make_shared<detail::Life>()) {}

Object& Object::operator=(const Object& other) {
    // Assignment copies values, never identity.
    Name = other.Name;
    return *this;
}

Object::~Object() {
    // Other holders of the shared Life block can outlive the object and read this.
    _life->Alive = false;
}

}  // namespace engine

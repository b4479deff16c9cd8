/*
 * Hands out nonzero 32-bit ids from one atomic counter, and deletes a Ref when release drops its
 * count from one to zero.
 */
#include "engine/Ref.h"

#include <atomic>
#include <cassert>

namespace bw {

namespace {
std::atomic<uint32_t> g_nextId{1};
}

uint32_t nextObjectId() {
    uint32_t id = g_nextId.fetch_add(1);
    if (id == 0) id = g_nextId.fetch_add(1);  // wrap-around: 0 is reserved for "nobody"
    return id;
}

Ref::Ref() : _id(nextObjectId()) {}

Ref::~Ref() = default;

void Ref::release() {
    assert(_references > 0);
    if (--_references == 0) delete this;
}

}  // namespace bw

#pragma once
// A table from short names to values for names looked up far more often than booked (the
// property names and type names of every description element): open addressing with a
// byte hash, so a lookup is one pass over the name, one slot and one compare, and a name
// pugixml holds is looked up without a string of its own.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <class Value>
class NameTable {
public:
    NameTable() : _slots(kInitialSlots) {}

    // The value booked under `name`, or null.
    const Value* find(std::string_view name) const { return probe(name.data(), name.size(), hash(name)); }
    // The same for a name ended by a zero, hashed and measured in one pass.
    const Value* find(const char* name) const {
        uint32_t h = kHashStart;
        size_t length = 0;
        for (; name[length]; ++length) h = step(h, static_cast<unsigned char>(name[length]));
        return probe(name, length, h);
    }

    // A name booked again takes the new value.
    void set(std::string_view name, Value value) {
        if ((_used + 1) * 2 > _slots.size()) grow();
        place(std::string(name), std::move(value), hash(name));
    }

    template <class F>
    void forEach(F&& f) const {
        for (const Slot& slot : _slots)
            if (slot.used) f(slot.name, slot.value);
    }

private:
    static constexpr size_t kInitialSlots = 256;
    struct Slot {
        std::string name;
        Value value{};
        uint32_t hash = 0;
        bool used = false;
    };

    // FNV-1a.
    static constexpr uint32_t kHashStart = 2166136261u;
    static uint32_t step(uint32_t h, unsigned char c) { return (h ^ c) * 16777619u; }
    static uint32_t hash(std::string_view name) {
        uint32_t h = kHashStart;
        for (unsigned char c : name) h = step(h, c);
        return h;
    }
    size_t mask() const { return _slots.size() - 1; }

    const Value* probe(const char* name, size_t length, uint32_t h) const {
        for (size_t i = h & mask();; i = (i + 1) & mask()) {
            const Slot& slot = _slots[i];
            if (!slot.used) return nullptr;
            if (slot.hash == h && slot.name.size() == length &&
                (length == 0 || std::memcmp(slot.name.data(), name, length) == 0))
                return &slot.value;
        }
    }

    void place(std::string name, Value value, uint32_t h) {
        for (size_t i = h & mask();; i = (i + 1) & mask()) {
            Slot& slot = _slots[i];
            if (!slot.used) {
                slot.name = std::move(name);
                slot.value = std::move(value);
                slot.hash = h;
                slot.used = true;
                ++_used;
                return;
            }
            if (slot.hash == h && slot.name == name) {
                slot.value = std::move(value);
                return;
            }
        }
    }

    void grow() {
        std::vector<Slot> old(_slots.size() * 2);
        old.swap(_slots);
        _used = 0;
        for (Slot& slot : old)
            if (slot.used) place(std::move(slot.name), std::move(slot.value), slot.hash);
    }

    std::vector<Slot> _slots;
    size_t _used = 0;
};

#pragma once
// A list whose elements never move once made: kept in blocks, the first inside the list
// itself (its size chosen by the owner), each further one a single allocation.
// Elements need not be copyable or movable.
#include <cstddef>
#include <new>
#include <utility>

namespace FiniteState {

template <class T, size_t FirstBlock = 10>
class StableList {
public:
    StableList() {
        Block* first = new (_firstBlock) Block();
        first->capacity = FirstBlock;
        _head = _tail = first;
    }
    StableList(const StableList&) = delete;
    StableList& operator=(const StableList&) = delete;
    ~StableList() {
        Block* block = _head;
        while (block) {
            Block* next = block->next;
            for (size_t i = 0; i < block->used; ++i) block->items()[i].~T();
            const bool inside = reinterpret_cast<unsigned char*>(block) == _firstBlock;
            block->~Block();
            if (!inside) ::operator delete(block);
            block = next;
        }
    }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (_tail->used == _tail->capacity) grow();
        T* made = new (_tail->items() + _tail->used) T(std::forward<Args>(args)...);
        ++_tail->used;
        return *made;
    }

    // The first element `match` accepts, or null.
    template <class Match>
    T* find(Match match) const {
        for (Block* block = _head; block; block = block->next)
            for (size_t i = 0; i < block->used; ++i)
                if (match(block->items()[i])) return &block->items()[i];
        return nullptr;
    }

private:
    struct alignas(alignof(std::max_align_t)) Block {
        Block* next = nullptr;
        size_t capacity = 0;
        size_t used = 0;
        T* items() { return reinterpret_cast<T*>(this + 1); }
    };
    static_assert(alignof(T) <= alignof(Block), "elements follow the block header");

    void grow() {
        const size_t capacity = _tail->capacity * 2;
        void* memory = ::operator new(sizeof(Block) + capacity * sizeof(T));
        Block* block = new (memory) Block();
        block->capacity = capacity;
        _tail->next = block;
        _tail = block;
    }

    alignas(Block) unsigned char _firstBlock[sizeof(Block) + FirstBlock * sizeof(T)];
    Block* _head = nullptr;
    Block* _tail = nullptr;
};

}  // namespace FiniteState
